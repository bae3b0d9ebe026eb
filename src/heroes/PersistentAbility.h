#pragma once
#include <QPointer>

#include "heroes/Combat.h"

#include "engine/Task.h"
#include "engine/Timer.h"
#include "heroes/SpecialAbilty.h"

namespace heroes {

class Hero;

// An always-on ability icon ("Global/Monsters/PersistentAbility", group "Persistent"): it never
// fires on a die face, but answers an event of the fight. In group "on_Damaged" it changes each
// blow its monster takes (on_take_damage runs the use method with the amount and takes what it
// returns); in group "on_Targeting" the fight runs it as targeting begins (initiative).
//
class PersistentAbility : public SpecialAbilty {
    Q_OBJECT
    // What spectral_reflection takes off the blow it hands back; a fragile reflector sets 0 so the
    // weakest weapon still slays it.
    Q_PROPERTY(int reflection_cut MEMBER reflection_cut)

public:
    // How long a lit icon stays lit after the blow it answered.
    static constexpr double LIT_SECONDS = 1.0;
    static constexpr int ARMOR = 5;
    static constexpr int AURA = 2;
    static constexpr int ABSORB_LIMIT = 5;
    static constexpr int DUPLICATES = 2;
    static constexpr const char* DUPLICATE_SCENE = "Global/Monsters/MirrorImage";

    PersistentAbility();

    int reflection_cut = AURA;

    // Runs the use method with the amount; what it returns is what the monster loses. An
    // unknown method passes the blow on unchanged.
    engine::Task<int> on_take_damage(int amt) override;

    // ---- On damage: each takes the blow and returns what the monster is to lose ----
    Q_INVOKABLE engine::Task<int> spectral_armor(int amt);
    Q_INVOKABLE engine::Task<int> spectral_aura(int amt);
    // Up to the limit is taken, the rest heals first; the monster's health changes here.
    Q_INVOKABLE engine::Task<int> absorb_energy(int amt);
    // The active hero pays the blow too.
    Q_INVOKABLE engine::Task<int> spectral_reflection(int amt);
    // A positive blow calls duplicates in, without waiting for them.
    Q_INVOKABLE engine::Task<int> mirror_image(int amt);

    // ---- On targeting ----
    // With only bosses left standing, a random free hero of the group targets this monster at
    // once; an ensnared or asleep hero drawn must first break free.
    Q_INVOKABLE engine::Task<> initiative();

    // Two mirror images join the fight once the phase that hurt the monster is over; nothing
    // when the monster is down or the fight has ended by then.
    Q_INVOKABLE engine::Task<> summon_duplicates();

    Combat* fight() const { return fight_; }
    engine::Timer* stop_timer() const { return stop_timer_; }

private:
    // Lit until the timer runs out.
    void light_briefly();
    engine::Task<> wait_phase_over(QPointer<Combat> fight, QPointer<Hero> hero);

    QPointer<Combat> fight_;
    // One initiative at a time: a death while a hero struggles must not draw a second one.
    bool drawing_ = false;
    QPointer<engine::Timer> stop_timer_;
};

}  // namespace heroes
