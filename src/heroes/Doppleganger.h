#pragma once
#include <QPointer>

#include "heroes/Monster.h"

namespace engine {
class AnimationPlayer;
}

namespace heroes {

// A monster that copies the hero it faces ("Global/Monsters/Doppleganger", group "copy_hero").
// The summoning ability sets `hero` before the card enters the tree; on entering, the card takes
// the hero's health, attack and damage, fights with a copy of the hero's figure (under
// "CardFace/Hallway") and cries with the hero's voice.
class Doppleganger : public Monster {
    Q_OBJECT
    Q_PROPERTY(QObject* hero READ get_hero WRITE set_hero)
    Q_PROPERTY(QObject* animPlayer READ anim_player_object)

public:
    // Added to the copied hero's attack value.
    static constexpr int ATTACK_BONUS = 5;
    // The copied strike lands this late when the strike names no moment of its own.
    static constexpr double DEFAULT_ATTACK_DELAY = 0.3;
    // The hurt sound is heard this long after it is started, whatever the device's latency.
    static constexpr double SOUND_LEAD = 0.1;

    Doppleganger();
    ~Doppleganger() override;

    QObject* get_hero() const;
    void set_hero(QObject* hero);
    engine::AnimationPlayer* animPlayer() const { return anim_; }
    QObject* anim_player_object() const;

    engine::Task<> jump_card() override;
    engine::Task<> bounce_card() override;

    // The moment a figure's strike lands: the second key of the first method track of its
    // "CombatAttack" (track 0 without one); DEFAULT_ATTACK_DELAY when there is no such key.
    static double strike_moment(const engine::AnimationPlayer* player);

protected:
    void _enter_tree() override;

private:
    void copy_hero();
    void copy_figure(Hero* hero);
    void back_to_stance_once();
    // Whether the card is being put under a combat screen rather than in a pile or a viewer.
    bool joining_fight() const;
    void tell_no_hero();

    QPointer<Hero> hero_;
    QPointer<engine::AnimationPlayer> anim_;
    bool copied_ = false;
    bool stance_hooked_ = false;
    // Each said once per card, however often it moves.
    bool told_at_rest_ = false;
    bool told_in_fight_ = false;
};

}  // namespace heroes
