#pragma once
#include <QMap>

#include "rooms/Room.h"

namespace rooms {

// A devil offers each hero a card; taking it costs a six-sided roll less one in experience, and
// what the hero cannot pay in experience it pays in health.
class DealWithTheDevil : public Room {
    Q_OBJECT
public:
    static constexpr QPointF OFFER_CENTRE{562.0, 501.0};  // the middle of the picture

    DealWithTheDevil();
    QMap<int, QPointer<core::Card>> Loots;      // hero number to the card offered to that hero
    QList<QPointer<heroes::Hero>> taking_loot;  // heroes still paying

    engine::Task<> resolve_room() override;
    engine::Task<> _on_LeftButton_pressed() override;
    Q_INVOKABLE void _update_active_hero(int h);
    Q_INVOKABLE bool use_Loot_on_HeroTab(engine::Node* loot, engine::Node* tab, bool check);
    Q_INVOKABLE bool use_Loot_on_HeroSlot(engine::Node* loot, engine::Node* slot, bool check);
    Q_INVOKABLE bool use_Loot_on_Inventory(engine::Node* loot, engine::Node* bar, bool check);

private:
    engine::Task<> offer(int v);
    engine::Task<> pay(QPointer<heroes::Hero> hero);
    bool take(engine::Node* loot, heroes::Hero* hero, bool check);
    bool offered_to(const engine::Node* loot, const heroes::Hero* hero) const;
};

}  // namespace rooms
