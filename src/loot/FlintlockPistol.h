#pragma once
#include <QPointer>
#include <array>

#include "loot/ChoiceWeapon.h"

namespace loot {

// A shot whose damage is bought with experience. Used on a monster with health, it opens a panel
// beside the enlarged card and buys damage up to the monster's health (at most 5) as far as the
// hero's experience goes; the player buys or gives back steps by clicking the damage and the
// experience, then shoots or cancels. The experience is only taken when the shot is fired, so a
// panel left open through a save, an exit or the card's end costs nothing, and nothing is ever
// handed back (which the record would count as experience gained).
class FlintlockPistol : public Weapon {
    Q_OBJECT
    Q_PROPERTY(int dmg MEMBER dmg)
    Q_PROPERTY(int xp MEMBER xp)
    Q_PROPERTY(bool shooting READ is_shooting)
    Q_PROPERTY(QString panel_tip MEMBER panel_tip)
    Q_PROPERTY(QString damage_tip MEMBER damage_tip)
    Q_PROPERTY(QString xp_tip MEMBER xp_tip)

public:
    static constexpr int MAX_DMG = 5;
    // Entry d: the experience that raises the shot from d to d + 1.
    static constexpr std::array<int, 6> xp_cost{0, 1, 2, 2, 3, 0};

    // The shot's damage, and the experience it will cost.
    int dmg = 1;
    int xp = 0;
    bool is_shooting() const { return shooting_; }
    QString panel_tip, damage_tip, xp_tip;

    bool use_on_Monster(engine::Node* monster, bool check = false) override;
    engine::Task<> unenlarge_card() override;
    WeaponPanel* panel() const;

    // The steps the panel's clicks make: one more step when the hero can pay for it and the shot
    // is below 5; the last step given back. Whether anything changed.
    bool buy_step();
    bool give_back_step();
    // The experience the hero has beyond what the shot already will cost.
    int xp_left() const;

signals:
    void done(bool cancel);

private:
    engine::Task<> shoot(QPointer<heroes::Monster> monster, QPointer<heroes::Hero> hero);
    void open_panel();
    void redraw_panel();
    bool shooting_ = false;
    QPointer<heroes::Hero> shooter_;
};

}  // namespace loot
