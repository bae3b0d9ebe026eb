/*
 * Answers fight events for an always-on ability icon: a blow to its monster, or the start of
 * targeting. A blow enters through on_take_damage, which looks the use method up in a table of
 * damage steps, awaits the chosen step and returns the number it gives. Mirror image also starts a
 * separate task that waits for the phase to finish and then adds monsters to the fight. Initiative
 * draws living heroes until one is free to act, then hands the monster to the fight as the target.
 * These tasks suspend, so fight and heroes are held in QPointer and tested again after a wait.
 */
#include "heroes/PersistentAbility.h"

#include <QHash>
#include <algorithm>

#include "core/Global.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/Timer.h"
#include "heroes/Combat.h"
#include "heroes/CombatMonster.h"
#include "heroes/DamageToken.h"
#include "heroes/Hero.h"
#include "heroes/HeroDamage.h"
#include "heroes/Monster.h"
#include "heroes/Summoning.h"

namespace heroes {

GLOAM_REGISTER_CLASS(PersistentAbility, "use_method", "args", "font_color", "glow_color", "reflection_cut");
GLOAM_REGISTER_SCENE("Global/Monsters/PersistentAbility", PersistentAbility);

namespace {

using DamageStep = engine::Task<int> (PersistentAbility::*)(int);

// A new damage step needs a row here as well as its method, because on_take_damage finds steps by
// this table alone. "initiative" has no row: it answers targeting, not a blow.
const QHash<QString, DamageStep>& damage_steps() {
    static const QHash<QString, DamageStep> table{
        {QStringLiteral("spectral_armor"), &PersistentAbility::spectral_armor},
        {QStringLiteral("spectral_aura"), &PersistentAbility::spectral_aura},
        {QStringLiteral("absorb_energy"), &PersistentAbility::absorb_energy},
        {QStringLiteral("spectral_reflection"), &PersistentAbility::spectral_reflection},
        {QStringLiteral("mirror_image"), &PersistentAbility::mirror_image},
    };
    return table;
}

// No hero, no token, a token of another type and an accepted token all give null, so callers need
// only one test.
DamageTokenBase* pending_token(Hero* hero) {
    auto* t = hero ? qobject_cast<DamageTokenBase*>(hero->get_taking_damage()) : nullptr;
    return t && !t->accepted ? t : nullptr;
}

// Takes a plain node so the fight's list can be passed in as it is; null or a node that is not a
// Monster counts as not standing. Health above 0 is not enough, since a monster marked dying or
// dead is out too.
bool standing(const engine::Node* m) {
    const auto* x = qobject_cast<const Monster*>(m);
    return x && x->health > 0 && !x->is_dying && !x->is_dead;
}

}  // namespace

PersistentAbility::PersistentAbility() {
    add_to_group(QStringLiteral("Persistent"));
    auto* t = new engine::Timer;
    t->set_name(QStringLiteral("StopTimer"));
    t->set_one_shot(true);
    t->set_wait_time(LIT_SECONDS);
    add_child(t);
    connect(t, &engine::Timer::timeout, this, &SpecialAbilty::stop);
    stop_timer_ = t;
}

void PersistentAbility::light_briefly() {
    if (stop_timer_) stop_timer_->start(LIT_SECONDS);
}

engine::Task<int> PersistentAbility::on_take_damage(int amt) {
    // An unlisted name gives a null member pointer, which must be caught before the call through
    // it below.
    const DamageStep step = damage_steps().value(get_use_method(), nullptr);
    if (!step) {
        engine::Log::warn(
            QStringLiteral("PersistentAbility: \"%1\" does not change damage; the blow of %2 stands")
                .arg(get_use_method())
                .arg(amt));
        co_return amt;
    }
    const engine::Task<int> changed = (this->*step)(amt);
    const std::optional<int> rest = co_await engine::try_await(changed);
    light_briefly();
    // An empty result means the step gave no number, and the full blow then stands. A step that
    // returned 0 still counts as 0.
    co_return rest.value_or(amt);
}

engine::Task<int> PersistentAbility::spectral_armor(int amt) {
    co_await engine::next_frame();
    // A blow of 7 leaves 2; a blow of 3 leaves 0 rather than -2.
    co_return std::max(amt - ARMOR, 0);
}

engine::Task<int> PersistentAbility::spectral_aura(int amt) {
    co_await engine::next_frame();
    co_return std::max(amt - AURA, 0);
}

engine::Task<int> PersistentAbility::absorb_energy(int amt) {
    co_await engine::next_frame();
    // Looked up after the wait, since the icon may have lost its parent during that frame.
    Monster* m = monster();
    if (!m || amt <= 0) co_return 0;
    // Healing comes before the loss. By the plain sums, a monster at health 4 hit for 8 goes to 7
    // and then 2; the loss first would take it through -1.
    if (amt > ABSORB_LIMIT) m->modify_stat(QStringLiteral("health"), amt - ABSORB_LIMIT);
    m->modify_stat(QStringLiteral("health"), -std::min(amt, ABSORB_LIMIT));
    // The health has already changed above, so returning the blow as well would charge the monster
    // twice.
    co_return 0;
}

engine::Task<int> PersistentAbility::spectral_reflection(int amt) {
    co_await engine::next_frame();
    const QPointer<Hero> hero = summoning::active_hero(this);
    if (amt > 0 && hero && hero->is_alive()) {
        // An open token takes the reflected amount on top of its own, so a token of 3 and a blow
        // of 6 become one token of 9. Without one the hero takes a separate blow. Both routes
        // finish before the monster's share is returned.
        if (const QPointer<DamageTokenBase> token = pending_token(hero)) {
            token->set_damage(token->get_amount() + amt);
            co_await engine::try_await(token->accepted_event());
        } else {
            const engine::Task<> hurt = hero->take_damage(amt, true);
            co_await engine::try_await(hurt);
        }
    }
    // A negative cut counts as 0, so it cannot make the blow larger. With a cut of 2 a blow of 6
    // leaves 4 for the monster, though the hero was charged the full 6.
    co_return std::max(amt - std::max(reflection_cut, 0), 0);
}

engine::Task<int> PersistentAbility::mirror_image(int amt) {
    // Not awaited: the summons waits for the current phase to end, and waiting for it inside a
    // blow of that phase could leave the two waiting on each other.
    if (amt > 0) summon_duplicates();
    co_await engine::next_frame();
    co_return amt;
}

// Waits for one thing only, the first that applies: the Damage phase, an open token above 0 on the
// hero, or the Rolling phase. In any other state it returns at once.
engine::Task<> PersistentAbility::wait_phase_over(QPointer<Combat> fight, QPointer<Hero> hero) {
    if (!fight) co_return;
    if (fight->phase() == Combat::Phase::Damage) {
        // The pointer is tested before each use because the fight may be destroyed between two
        // frames.
        while (fight && !fight->is_ended() && fight->phase() == Combat::Phase::Damage)
            co_await engine::next_frame();
    } else if (const QPointer<DamageTokenBase> token = pending_token(hero);
               token && token->get_amount() > 0) {
        co_await engine::try_await(token->accepted_event());
    } else if (fight->phase() == Combat::Phase::Rolling) {
        while (fight && !fight->is_ended() && fight->phase() == Combat::Phase::Rolling)
            co_await engine::next_frame();
    }
}

engine::Task<> PersistentAbility::summon_duplicates() {
    const QPointer<Hero> hero = summoning::active_hero(this);
    fight_ = hero ? qobject_cast<Combat*>(hero->get_fighting()) : nullptr;
    if (!fight_) fight_ = summoning::fight_of(*this);
    // A local copy, because another summons or an initiative may set fight_ anew while this one
    // waits.
    const QPointer<Combat> fight = fight_;
    const engine::Task<> phase = wait_phase_over(fight, hero);
    co_await engine::try_await(phase);
    if (!fight || fight->is_ended() || !standing(monster())) co_return;

    summoning::play(*this, QStringLiteral("preSFX"), QLatin1String(summoning::SUMMON_SOUND));
    co_await engine::wait(summoning::SUMMON_PAUSE);
    // The pause gave the fight time to end and the monster time to fall, so both are tested again.
    if (!fight || fight->is_ended() || !standing(monster())) co_return;

    // A plain pointer will do: the test above proved the monster is there, and nothing suspends
    // before the loop ends.
    const Monster* self_card = monster();
    const QPointF scale = self_card->get_scale();
    const QRectF screen = fight->get_global_rect();
    for (int i = 0; i < DUPLICATES; ++i) {
        engine::Node* made = engine::SceneRegistry::instance(QLatin1String(DUPLICATE_SCENE));
        auto* m = qobject_cast<Monster*>(made);
        if (!m) {
            engine::Log::error(
                QStringLiteral("Mirror image: \"%1\" is not a monster scene; no duplicate joins")
                    .arg(QLatin1String(DUPLICATE_SCENE)));
            if (made) made->free();
            co_return;
        }
        summoning::join(*fight, *m);
        m->set_scale(scale);
        const QSizeF size = foe::card_size(m);
        const QSizeF card(size.width() * scale.x(), size.height() * scale.y());
        // The position is the card's top left corner, so half the scaled size is taken off the
        // centre. A card of 200 by 300 at scale 0.5 starts 50 left of the centre and 75 above it.
        // Both duplicates land on the same spot until place_monsters runs.
        m->set_global_position(screen.center() - QPointF(card.width() / 2, card.height() / 2));
        m->setProperty("mouse_default_cursor_shape", int(Qt::PointingHandCursor));
        fight->take_as_placed(m);
    }
    co_await engine::next_frame();
    if (!fight) co_return;
    const engine::Task<> laid = fight->place_monsters();
    co_await engine::try_await(laid);
}

namespace {

// Clears the flag however the step ends, cancelled with its icon included.
struct Drawing {
    Drawing(PersistentAbility* icon, bool PersistentAbility::*flag) : icon(icon), flag(flag) {
        icon->*flag = true;
    }
    ~Drawing() {
        if (icon) icon->*flag = false;
    }
    // A copy would clear the flag when it went, while the first holder was still at work.
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    QPointer<PersistentAbility> icon;
    bool PersistentAbility::*flag;
};

}  // namespace

engine::Task<> PersistentAbility::initiative() {
    if (drawing_) co_return;
    // Set before the first wait, so a call that arrives during any wait below finds the flag and
    // leaves.
    const Drawing drawing(this, &PersistentAbility::drawing_);
    co_await engine::next_frame();
    const QPointer<Combat> fight = summoning::fight_of(*this);
    fight_ = fight;
    if (!fight || fight->is_ended() || !fight->targeting_open() || !standing(monster())) co_return;
    // One standing monster outside the boss group is enough to call the draw off, and the icon's
    // own monster is not exempt.
    for (engine::Node* m : fight->monsters())
        if (!m->is_in_group(QLatin1String(Combat::BOSS_GROUP)) && standing(m)) co_return;

    // From here each way out must see the icon put out: the early exits call stop(), the normal
    // end leaves it to the timer.
    start();
    co_await engine::wait(summoning::SUMMON_PAUSE);
    QPointer<Hero> chosen;
    while (!chosen) {
        if (!fight || fight->is_ended() || !fight->targeting_open() || !standing(monster())) {
            stop();
            co_return;
        }
        // Drawn afresh each pass: a hero may have died struggling in the last one.
        const QList<Hero*> living = fight->group_heroes();
        if (living.isEmpty()) {
            stop();
            co_return;
        }
        // The empty list has already returned, so the upper bound is at least 0. A hero who failed
        // to break free stays in the draw and may come up again.
        const QPointer<Hero> hero = living.at(int(engine::Random::rules().range(0, living.size() - 1)));
        if (core::Global* g = core::Global::of(this)) g->change_active_hero(hero->num);
        co_await engine::next_frame();
        if (!hero || !hero->is_alive()) continue;
        if (hero->is_asleep) {
            const engine::Task<> wake = hero->awaken();
            co_await engine::try_await(wake);
            // awaken() returns no result, so success is read from the hero's own state; untangle()
            // below reports it as a bool.
            if (hero && hero->is_alive() && !hero->is_asleep) chosen = hero;
        } else if (HeroDamage::is_incapacitated(*hero)) {
            const engine::Task<bool> escape = hero->untangle();
            const std::optional<bool> freed = co_await engine::try_await(escape);
            if (hero && hero->is_alive() && freed.value_or(false)) chosen = hero;
        } else {
            chosen = hero;
        }
    }
    // The last pass waited after its own test of the fight, hence the new one. The chosen hero is
    // not passed on: he was made the active hero when drawn.
    if (fight && !fight->is_ended()) fight->_on_targeted(monster());
    light_briefly();
}

}  // namespace heroes
