#pragma once
#include "rooms/Room.h"

namespace rooms {

// The ceiling gives way: each hero of the group tests agility to dodge the falling rock.
class CaveIn : public Room {
    Q_OBJECT
    Q_PROPERTY(QStringList use_list MEMBER use_list CONSTANT)
public:
    static constexpr int XP = 2;
    static constexpr int USE_POINTS = 5;
    static constexpr int ROOM_POINTS = 2;
    static constexpr double USE_AFTER = 2.0;
    const QStringList use_list{QStringLiteral("Transmute Scroll")};

    CaveIn();
    QList<QPointer<heroes::Hero>> transmute;  // spared by a scroll during this act

    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE void use_Loot(engine::Node* loot);

private:
    engine::Task<> act();
    engine::Task<> use(core::Card* card);
    static engine::Task<> on_result(Room* r, CheckOutcome out);
};

}  // namespace rooms
