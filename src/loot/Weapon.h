#pragma once
#include "loot/Loot.h"

namespace loot {

// A weapon: held, it counts towards its hero's weapon damage when it is of the hero's primary
// ability (its ability group); used, most members are spent on a monster for an extra blow. The
// first weapon seen while more of them would help the active hero brings the "Weapon" hint.
class Weapon : public Loot {
    Q_OBJECT
    // The generated sound its use plays ("hit_slash"...).
    Q_PROPERTY(QString use_sound READ get_use_sound WRITE set_use_sound)

public:
    // Where the hint opens: above the middle of the view.
    static constexpr double HINT_RISE = 300;
    static constexpr double HINT_WIDTH = 900;

    Weapon();
    QString get_use_sound() const { return use_sound_; }
    void set_use_sound(const QString& sound);
    engine::Task<> draw_card_to_room(QPointF pos, QPointF scale) override;
    engine::Task<> place_card(QPointF pos, QPointF scale, bool reset_face = false, double dur = 0.3,
                              int z_index_start = -1, int z_index_end = -1) override;
    engine::Task<> enlarge_card(QPointF offset = {}) override;
    // Offers the hint once, while the active hero's weapon damage is below its lowest ability and
    // the card is not among its weapons (or is being looked at).
    engine::Task<> _check_hint(bool inventory = false);

private:
    QString use_sound_;
};

// Spent on a pending blow: three less damage.
class GauntletOfPower : public Weapon {
    Q_OBJECT
public:
    static constexpr int BLOCK = 3;
    static constexpr double USE_SFX_DELAY = 0.2;
    uint32_t use_bits() const override { return BASE_USES | core::UseBit::Damage; }
    bool use_on_Damage(engine::Node* token, bool check = false) override;
};

// A weapon only for weapon damage: it has no use anywhere. While it is offered it can still be
// taken, and a toll can still take it.
class InertWeapon : public Weapon {
    Q_OBJECT
public:
    bool use_on_HeroTab(engine::Node* tab, bool check = false) override;
    bool use_on_HeroSlot(engine::Node* slot, bool check = false) override;
    bool use_on_Inventory(engine::Node* bar, bool check = false) override;
    bool use_on_Room(engine::Node* room, bool check = false) override;
    bool use_on_Monster(engine::Node* monster, bool check = false) override;
    bool use_on_LootSlot(engine::Node* slot, bool check = false) override;
};

// Spent on the hero slot to take back one scroll of the discard pile through a loot selection;
// a cancelled choice returns the book.
class BookOfSpells : public Weapon {
    Q_OBJECT
public:
    bool use_on_HeroSlot(engine::Node* slot, bool check = false) override;
    bool use_on_Inventory(engine::Node* bar, bool check = false) override;

private:
    engine::Task<> fetch_scroll();
};

}  // namespace loot
