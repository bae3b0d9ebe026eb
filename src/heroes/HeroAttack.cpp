/*
 * Drives a hero's figure through a fight with coroutines that start an animation and wait until it
 * ends or gives way to another. Entering combat records the fight on the hero and tells the
 * inventory cards; the stance update picks the pose that fits the hero's wounds and fight. A
 * strike waits for the figure's hit signal, then plays an effect on the monster while that monster
 * bounces. No state is kept here: everything is read from the hero and its animation player, and
 * guarded pointers are tested again after a wait because nodes may have gone meanwhile.
 */
#include "heroes/HeroAttack.h"

#include <QPointer>

#include "core/Global.h"
#include "engine/AnimationPlayer.h"
#include "engine/CanvasItem.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/Signals.h"
#include "engine/Timer.h"
#include "heroes/Animated.h"
#include "heroes/Hero.h"
#include "heroes/HitEffect.h"
#include "heroes/Monster.h"
#include "loot/Loot.h"

namespace heroes {

namespace {

const QString IDLE = QStringLiteral("IdleStance");
const QString COMBAT = QStringLiteral("CombatStance");
const QString WOUNDED = QStringLiteral("WoundedStance");
const QString IDLE_TO_COMBAT = QStringLiteral("Idle_to_Combat");
const QString COMBAT_TO_IDLE = QStringLiteral("Combat_to_Idle");

// QVariant::fromValue stores the static type of its argument, so the cast makes the variant hold a
// QObject* whatever kind of node is passed.
QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue(static_cast<QObject*>(n));
}

// An event fired when the player ends `name` or starts anything else; either way what the caller
// waits for is over. Fired at once when the player is not playing `name` now.
engine::Event end_or_change(engine::Node* owner, engine::AnimationPlayer* player, const QString& name) {
    engine::Event done(owner);
    if (!player || !player->is_playing() || player->get_current_animation() != name) {
        done.fire();
        return done;
    }
    auto fire = [done]() mutable { done.fire(); };
    // The owner is the context object of these connections, so they end with it and no handler
    // runs on behalf of a hero that is gone.
    QObject::connect(player, &engine::AnimationPlayer::animation_finished, owner, fire,
                     Qt::SingleShotConnection);
    // Not single-shot: a restart of `name` itself would use the connection up, and the later start
    // of something else would then go unnoticed.
    QObject::connect(player, &engine::AnimationPlayer::animation_started, owner,
                     [done, name](const QString& started) mutable {
                         if (started != name) done.fire();
                     });
    QObject::connect(player, &QObject::destroyed, owner, fire, Qt::SingleShotConnection);
    return done;
}

// Plays a transition (when the figure has it and stands in `from`) and waits until it is over.
engine::Task<> transition(Hero& hero, engine::AnimationPlayer* player, QString from, QString via) {
    if (player->get_current_animation() != from || !player->has_animation(via)) co_return;
    player->play(via);
    // The wait is set up after play(), because end_or_change fires at once when `via` is not yet
    // the current animation.
    const engine::Event over = end_or_change(&hero, player, via);
    co_await engine::try_await(over);
}

}  // namespace

// Stances, the two transitions and the Unique flourishes are not in the list, so update_stance may
// replace those at any moment.
bool HeroAttack::is_in_progress(const QString& animation) {
    static const QStringList IN_PROGRESS = {
        QStringLiteral("CombatAttack"),    QStringLiteral("WoundedAttack"), QStringLiteral("CombatDamage"),
        QStringLiteral("IdleDamage"),      QStringLiteral("WoundedDamage"), QStringLiteral("Angry"),
        QStringLiteral("CombatAngry"),     QStringLiteral("IdleAngry"),     QStringLiteral("Celebrate"),
        QStringLiteral("CombatCelebrate"), QStringLiteral("IdleCelebrate")};
    return IN_PROGRESS.contains(animation);
}

Animated* HeroAttack::figure(const Hero& hero) {
    return qobject_cast<Animated*>(
        hero.get_node_or_null(QStringLiteral("AnimPos/Offset/Rendered/Viewport/Animated")));
}

engine::AnimationPlayer* HeroAttack::figure_player(const Hero& hero) {
    Animated* fig = figure(hero);
    return fig ? fig->anim_player() : nullptr;
}

// The old combat modifiers are cleared before the cards hear of the fight, so whatever a card adds
// in its handler is not wiped again. A null combat skips the death hookup, but the cards are still
// told.
void HeroAttack::enter_combat(Hero& hero, engine::Node* combat) {
    hero.set_fighting(combat);
    hero.clear_combat_mods();
    if (combat) {
        // Once only, however many fights the same combat screen holds.
        if (core::Global* g = hero.global())
            g->hookup(&hero, "hero_is_dead", combat, "_on_hero_is_dead", {});
        else if (combat->has_method("_on_hero_is_dead"))
            engine::hookup(&hero, "hero_is_dead", combat, "_on_hero_is_dead", {});
    }
    if (engine::Node* inv = hero.inventory()) {
        // The loop runs over a copy of the list, so a card that leaves the inventory in its
        // handler does not upset the iteration.
        const std::vector<engine::Node*> cards = inv->get_children();
        for (engine::Node* card : cards) {
            if (auto* l = qobject_cast<loot::Loot*>(card))
                l->on_enter_combat(combat);
            else if (card->has_method("on_enter_combat"))
                card->call("on_enter_combat", {node_arg(combat)});
        }
    }
    hero.check_for_use_items();
}

engine::Task<> HeroAttack::update_stance(Hero& hero) {
    // Guarded because the figure can be replaced or freed while a transition is awaited; the
    // pointer is tested again before the stance is played.
    QPointer<engine::AnimationPlayer> player = figure_player(hero);
    if (!player) co_return;
    if (player->is_playing() && is_in_progress(player->get_current_animation())) co_return;
    QString stance;
    // Wounds outrank the fight, and there is no transition into or out of the wounded pose. A hero
    // in IdleStance who joins a fight plays Idle_to_Combat and then CombatStance; one in
    // WoundedStance who has healed goes straight to CombatStance.
    if (hero.is_wounded()) {
        stance = WOUNDED;
    } else if (hero.get_fighting()) {
        co_await transition(hero, player, IDLE, IDLE_TO_COMBAT);
        stance = COMBAT;
    } else {
        co_await transition(hero, player, COMBAT, COMBAT_TO_IDLE);
        stance = IDLE;
    }
    // Something that started during the transition (a strike, a blow) is left to run.
    if (!player || (player->is_playing() && is_in_progress(player->get_current_animation()))) co_return;
    // Leaves a stance that is already running alone, so repeated updates do not restart it.
    if (player->is_playing() && player->get_current_animation() == stance) co_return;
    if (player->has_animation(stance)) player->play(stance);
}

engine::Task<> HeroAttack::hero_attack(Hero& hero, engine::Node* monster) {
    // Starts the timer anew with its full 15 seconds, so its next timeout cannot fall just after
    // the strike begins.
    if (engine::Timer* t = hero.unique_timer(); t && t->is_inside_tree()) t->start(UNIQUE_SECONDS);
    emit hero.hero_attacking();
    // The monster can be freed while the strike is awaited; the attack then ends without an
    // effect.
    QPointer<engine::Node> target(monster);
    if (monster)
        for (engine::Node* c : monster->get_children())
            if (c->is_in_group(QStringLiteral("on_Damaged")) && c->has_method("start")) c->call("start");

    const QPointer<Animated> fig = figure(hero);
    if (fig) {
        engine::AnimationPlayer* player = fig->anim_player();
        player->stop();
        const QString strike =
            hero.is_wounded() ? QStringLiteral("WoundedAttack") : QStringLiteral("CombatAttack");
        if (player->has_animation(strike)) {
            // The hit comes from the strike's own call; a strike without it, or one that something
            // else cuts off, ends the wait when it ends.
            engine::Event hit(&hero);
            // Connected before the strike is played, so a hit signalled right at its start is not
            // missed.
            QObject::connect(
                fig, &Animated::attack_done, &hero, [hit]() mutable { hit.fire(); },
                Qt::SingleShotConnection);
            player->play(strike);
            const engine::Event over = end_or_change(&hero, player, strike);
            co_await engine::first_of(hit, over);
        } else {
            engine::Log::error(QStringLiteral("%1: the figure has no %2").arg(hero.title, strike));
        }
    }
    if (!target) co_return;

    auto* effect =
        qobject_cast<HitEffect*>(engine::SceneRegistry::instance(QStringLiteral("Global/GUI/Attack")));
    if (!effect) effect = new HitEffect;
    // As a child of the monster the effect moves with it. On a Control it is centred: a card of
    // 200 by 300 puts it at (100, 150).
    target->add_child(effect);
    if (auto* card = qobject_cast<engine::Control*>(target.data()))
        effect->set_position(QPointF(card->get_size().width() / 2.0, card->get_size().height() / 2.0));
    const QPointer<HitEffect> fx(effect);
    const QString anim =
        effect->player()->has_animation(hero.attack_anim) ? hero.attack_anim : QStringLiteral("Impact");
    effect->player()->play(anim);

    // The effect is already playing, so bounce and effect overlap. If the bounce takes 0.6 seconds
    // and the effect 1.0, the wait below lasts only the remaining 0.4.
    co_await bounce_monster(hero, target);
    if (fx && fx->player()->is_playing()) {
        const engine::Event ended = end_or_change(&hero, fx->player(), anim);
        co_await engine::try_await(ended);
    }
    if (fx) fx->queue_free();
}

engine::Task<> HeroAttack::bounce_monster(Hero& hero, engine::Node* monster) {
    Q_UNUSED(hero);
    if (auto* card = qobject_cast<Monster*>(monster)) {
        const engine::Task<> bounce = card->bounce_card();
        const bool bounced = co_await engine::try_await(bounce);
        Q_UNUSED(bounced);
        co_return;
    }
    // Anything else struck that bounces by name takes the bounce's usual time.
    if (!monster || !monster->has_method("bounce_card")) co_return;
    monster->call("bounce_card");
    // The call by name gives nothing to wait on, so a fixed time stands in for the end of the
    // bounce.
    co_await engine::wait(BOUNCE_SECONDS);
}

engine::Task<> HeroAttack::unique_flourish(Hero& hero) {
    QPointer<engine::AnimationPlayer> player = figure_player(hero);
    if (!player) co_return;
    QStringList flourishes;
    for (const QString& a : player->get_animation_list())
        if (a.startsWith(QLatin1String("Unique"))) flourishes << a;
    // Leaving here also keeps the upper index of the draw below, size - 1, from becoming -1. With
    // three flourishes the draw covers 0 to 2.
    if (flourishes.isEmpty()) co_return;
    // What is drawn never changes a game's course: the cosmetic generator picks.
    const QString pick = flourishes[int(engine::Random::cosmetic().range(0, flourishes.size() - 1))];
    const QString before = player->get_current_animation();
    player->play(pick);
    const engine::Animation* a = player->get_animation(pick);
    // A looping flourish has no end to wait for, so it is left running until something else is
    // played.
    if (!a || a->loop()) co_return;
    const engine::Event over = end_or_change(&hero, player, pick);
    co_await engine::try_await(over);
    // Put back what played before, unless something else (a strike, a blow) took over meanwhile.
    if (!player || player->get_current_animation() != pick || player->is_playing()) co_return;
    if (!before.isEmpty() && player->has_animation(before)) player->play(before);
}

}  // namespace heroes
