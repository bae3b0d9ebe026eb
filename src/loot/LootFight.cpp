// The loot card's side of a fight: striking a monster with an effect, damaging it on behalf of a
// hero, and finding the die rolled against it.
#include <QPointer>

#include "engine/AnimationPlayer.h"
#include "engine/SceneRegistry.h"
#include "heroes/Combat.h"
#include "heroes/Hero.h"
#include "heroes/HitEffect.h"
#include "heroes/Monster.h"
#include "loot/Loot.h"

namespace loot {

namespace {
constexpr double BOSS_FLINCH_DELAY = 0.2;
}  // namespace

engine::Task<> Loot::attack_monster(engine::Node* monster_node, engine::Node* hero, QString anim, int dmg) {
    const QPointer<engine::Node> monster(monster_node);
    const QPointer<engine::Node> striker(hero);
    if (!monster) co_return;
    // Abilities that answer a blow light up.
    for (engine::Node* c : monster->get_children())
        if (c->is_in_group(QStringLiteral("on_Damaged")) && c->has_method("start")) c->call("start");

    auto* effect = qobject_cast<heroes::HitEffect*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/GUI/Attack")));
    if (!effect) effect = new heroes::HitEffect;
    monster->add_child(effect);
    if (auto* card = qobject_cast<engine::Control*>(monster.data()))
        effect->set_position(QPointF(card->get_size().width() / 2.0, card->get_size().height() / 2.0));
    const QPointer<heroes::HitEffect> fx(effect);
    if (!effect->player()->has_animation(anim)) anim = QStringLiteral("Impact");
    effect->player()->play(anim);

    if (monster->is_in_group(QStringLiteral("Boss"))) {
        co_await engine::wait(BOSS_FLINCH_DELAY);
        // A boss names its own player; a plain one keeps it as a child.
        auto* player =
            monster
                ? qobject_cast<engine::AnimationPlayer*>(monster->property("animPlayer").value<QObject*>())
                : nullptr;
        if (!player && monster)
            player = qobject_cast<engine::AnimationPlayer*>(
                monster->get_node_or_null(QStringLiteral("AnimationPlayer")));
        const QPointer<engine::AnimationPlayer> boss_anim(player);
        if (player && player->has_animation(QStringLiteral("Damaged"))) {
            player->play(QStringLiteral("Damaged"));
            // Any end will do: a swing of the boss's own may replace the flinch.
            const engine::Event flinched = player->ended_event();
            const bool done = co_await engine::try_await(flinched);
            Q_UNUSED(done);
            if (boss_anim && boss_anim->has_animation(QStringLiteral("Idle")))
                boss_anim->play(QStringLiteral("Idle"));
        }
    } else if (auto* m = qobject_cast<heroes::Monster*>(monster.data())) {
        const engine::Task<> bounce = m->bounce_card();
        const bool bounced = co_await engine::try_await(bounce);
        Q_UNUSED(bounced);
    }
    if (fx && fx->player()->is_playing()) {
        const engine::Event ended = fx->player()->ended_event();
        const bool over = co_await engine::try_await(ended);
        Q_UNUSED(over);
    }
    if (fx) fx->queue_free();
    if (dmg > 0 && monster) co_await monster_damage(monster, striker, dmg);
}

engine::Task<> Loot::monster_damage(engine::Node* monster_node, engine::Node* hero_node, int dmg) {
    const QPointer<heroes::Monster> monster = qobject_cast<heroes::Monster*>(monster_node);
    const QPointer<heroes::Hero> hero = qobject_cast<heroes::Hero*>(hero_node);
    if (!monster) co_return;
    if (hero && !monster->heroes.contains(hero)) monster->heroes.append(hero);
    // The fight is the hero's as it is now: one that ends while the damage is taken is not told.
    const QPointer<heroes::Combat> combat =
        hero ? qobject_cast<heroes::Combat*>(hero->get_fighting()) : nullptr;
    const engine::Task<> taken = monster->take_damage(dmg);
    const bool done = co_await engine::try_await(taken);
    Q_UNUSED(done);
    if (monster && combat && !combat->is_ended()) combat->on_monster_damage(monster);
}

engine::Node* Loot::get_combat_roll(engine::Node* combat_node, engine::Node* monster) {
    const auto* combat = qobject_cast<heroes::Combat*>(combat_node);
    if (!combat || !monster) return nullptr;
    for (const heroes::Combat::RoundEntry& e : combat->Round) {
        if (e.monster != monster) continue;
        return e.hero ? e.hero->get_rolling_d10() : nullptr;
    }
    return nullptr;
}

}  // namespace loot
