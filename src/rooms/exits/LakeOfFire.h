#pragma once
#include <QPointer>
#include <QStringList>

#include "rooms/exits/ExitCard.h"

namespace core {
class Card;
}

namespace rooms {

// What both lakes of fire share: the party crosses through the fire (the active hero rolls a
// six-sided die and each hero of the group takes that much damage, less one at the exit lake),
// on a Flying Carpet (no damage, experience and score), or by giving up any other loot card that
// is no skill. One crossing per visit, whichever way it is asked for first.
class LakeCrossing {
public:
    static constexpr const char* FLYING_CARPET = "Flying Carpet";
    static constexpr int CARPET_XP = 3;
    static constexpr int CARPET_ITEM_POINTS = 10;
    static constexpr int CARPET_ROOM_POINTS = 3;
    static constexpr double CARPET_WAIT = 1.0;

    // Whether the lake takes this card: any loot card that is no skill.
    static bool accepts(const Room* lake, const engine::Node* loot);
    // The fire: the roll less `less`, dealt to each living hero of the active group in turn.
    // Returns the damage dealt to each.
    static engine::Task<int> through_fire(Room* lake, int less);
    // The carpet discarded with its sound, 3 experience, the two score entries (new entries when
    // `uniquify`, else replacing ones of the same name) and the lake no longer kept.
    static engine::Task<> fly_across(Room* lake, core::Card* carpet, bool uniquify);
    // Any other card: given up without a sound.
    static engine::Task<> pay_toll(Room* lake, core::Card* card);
    // Hides the buttons and the drop target: no second way across may start.
    static void close_ways(Room* lake);
};

// The lake of fire of quest 3B: the level's exit, crossed before the descent.
class LakeOfFire3B : public ExitCard {
    Q_OBJECT
    Q_PROPERTY(engine::Node* map READ get_map)
    Q_PROPERTY(bool is_last_level MEMBER last_level)
    Q_PROPERTY(bool red_rooms_explored MEMBER red_rooms_explored)
    Q_PROPERTY(QStringList use_list MEMBER use_list)

public:
    LakeOfFire3B();

    QPointer<engine::Node> map;
    bool last_level = false;
    bool red_rooms_explored = true;
    QStringList use_list{QLatin1String(LakeCrossing::FLYING_CARPET)};
    engine::Node* get_map() const { return map.data(); }
    bool is_crossing() const { return crossing_; }

    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE void use_Loot(engine::Node* loot);
    engine::Task<> _cross_lake();

private:
    engine::Task<> fire();
    engine::Task<> use(core::Card* card);
    bool crossing_ = false;
};

// The lake of fire of quest 9A: a room the party must cross (there is no leaving it otherwise).
class LakeOfFire9A : public Room {
    Q_OBJECT
    Q_PROPERTY(QStringList use_list MEMBER use_list)

public:
    LakeOfFire9A();

    QStringList use_list{QLatin1String(LakeCrossing::FLYING_CARPET)};
    bool is_crossing() const { return crossing_; }

    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE void use_Loot(engine::Node* loot);
    // A hero evaded the room: the card is left at once.
    Q_INVOKABLE void on_Bypassed();

private:
    engine::Task<> fire();
    engine::Task<> use(core::Card* card);
    bool crossing_ = false;
};

}  // namespace rooms
