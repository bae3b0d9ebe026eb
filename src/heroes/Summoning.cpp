/*
 * Brings new monster cards into a running fight and provides the small lookups this needs. A
 * summon finds its fight and hero, plays a sound, pauses, builds each scene, joins the accepted
 * monsters, has the fight lay them out and then hides them until they are next shown. The
 * coroutine suspends several times, so fight, hero and cards are held as QPointers, which turn
 * null if their object is deleted during a wait.
 */
#include "heroes/Summoning.h"

#include <QPointer>
#include <memory>

#include "core/Global.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Combat.h"
#include "heroes/Hero.h"
#include "heroes/Monster.h"
#include "heroes/SpecialAbilty.h"

namespace heroes {

namespace summoning {

Combat* fight_of(const SpecialAbilty& icon) {
    const Monster* m = icon.monster();
    return m ? qobject_cast<Combat*>(m->get_combat()) : nullptr;
}

Hero* active_hero(const engine::Node* any) {
    core::Global* g = core::Global::of(any);
    if (!g || g->active_hero < 0 || g->active_hero >= g->Heroes.size()) return nullptr;
    return qobject_cast<Hero*>(g->Heroes.at(g->active_hero).data());
}

// Among the round's entries just those for the icon's own monster count. With entries for heroes B
// and then A, and A active, B is remembered as the fallback but A is returned; were A facing
// another monster, B would be.
Hero* target_of(const SpecialAbilty& icon, Combat* fight) {
    if (icon.hero) return icon.hero;
    Hero* active = active_hero(&icon);
    if (fight) {
        const engine::Node* m = icon.monster();
        Hero* facing = nullptr;
        for (const Combat::RoundEntry& e : fight->Round) {
            if (!e.hero || e.monster != m) continue;
            if (e.hero == active) return active;
            if (!facing) facing = e.hero;
        }
        if (facing) return facing;
    }
    return active;
}

void play(SpecialAbilty& icon, const QString& player, const QString& sound) {
    auto* p = qobject_cast<engine::AudioPlayer*>(icon.get_node_or_null(player));
    if (!p) return;
    p->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") + sound +
                  QStringLiteral(".wav"));
    p->play();
}

bool fights_in(const Combat& fight, const QString& title) {
    for (engine::Node* m : fight.monsters())
        if (m->property("title").toString() == title) return true;
    return false;
}

void join(Combat& fight, Monster& monster) {
    fight.add_monster(&monster);
    monster.enter_combat(&fight);
}

void hide_until_laid_out(Monster& monster) {
    monster.hide();
    engine::Area* area = monster.area2D();
    if (!area) return;
    const uint32_t layers = area->get_collision_layer();
    area->set_collision_layer(0);
    const QPointer<Monster> card(&monster);
    // The handler has to drop its own connection, but the handle exists only once connect has
    // returned; the shared holder lets the handler read it afterwards.
    auto link = std::make_shared<QMetaObject::Connection>();
    *link =
        QObject::connect(&monster, &engine::CanvasItem::visibility_changed, &monster, [card, layers, link] {
            if (!card || !card->is_visible()) return;
            QObject::disconnect(*link);
            // A card that began to die unseen stays out of reach.
            if (card->is_dying || card->is_dead) return;
            // OR keeps any layer the area gained while hidden: saved 5 and current 2 give 7.
            if (engine::Area* a = card->area2D()) a->set_collision_layer(a->get_collision_layer() | layers);
        });
}

}  // namespace summoning

engine::Task<> SpecialAbilty::summon(QVariantList scenes) {
    const QPointer<Combat> fight = summoning::fight_of(*this);
    const QPointer<Hero> hero = summoning::target_of(*this, fight);
    const Monster* summoner = monster();
    // Worked out before the pause, because the raw summoner pointer may dangle after it; nothing
    // past the wait uses it.
    const bool boss = summoner && summoner->is_in_group(QLatin1String(Combat::BOSS_GROUP));
    summoning::play(*this, QStringLiteral("preSFX"), QLatin1String(summoning::SUMMON_SOUND));
    co_await engine::wait(summoning::SUMMON_PAUSE);
    if (!fight || fight->is_ended()) co_return;

    // Titles already fighting; a summon's own list may name one scene twice ("two elementals").
    QStringList present;
    for (engine::Node* m : fight->monsters()) present.append(m->property("title").toString());
    QList<QPointer<Monster>> summoned;
    for (const QVariant& v : scenes) {
        const QString path = v.toString();
        engine::Node* made = engine::SceneRegistry::instance(path);
        auto* m = qobject_cast<Monster*>(made);
        if (!m) {
            engine::Log::error(
                QStringLiteral("Summon: \"%1\" is not a monster scene; nothing is summoned for it")
                    .arg(path));
            // A node of another type has no parent yet to delete it, so it is freed here.
            if (made) made->free();
            continue;
        }
        // Set before join, so the card already has its hero when enter_combat runs.
        if (m->is_in_group(QStringLiteral("copy_hero")))
            m->setProperty("hero", QVariant::fromValue(static_cast<QObject*>(hero.data())));
        // The loop does not add to present, so two copies of a new title both join, while a title
        // that was fighting beforehand is turned away each time it is named. A boss's summons skip
        // this test.
        if (!boss && present.contains(m->title)) {
            m->free();
            continue;
        }
        engine::Log::print(m->title + QStringLiteral(" has been summoned and enters combat"));
        summoning::join(*fight, *m);
        summoned.append(m);
    }
    co_await engine::next_frame();
    if (!fight || summoned.isEmpty()) co_return;
    // Hiding waits until this layout has ended: if a card were hidden earlier and shown by it, the
    // one-time restore of its layers would be used up.
    const engine::Task<> laid = fight->place_monsters();
    co_await engine::try_await(laid);
    for (const QPointer<Monster>& m : summoned)
        if (m) summoning::hide_until_laid_out(*m);
}

engine::Task<> SpecialAbilty::lightning_storm(QVariantList scenes) {
    return summon(std::move(scenes));
}

engine::Task<> SpecialAbilty::doppleganger(QVariantList scenes) {
    return summon(std::move(scenes));
}

}  // namespace heroes
