/*
 * Moves cards into a hero's inventory, runs the demand that makes a hero give one up, and matches
 * held cards against the current encounter. The class keeps no state: everything is read from the
 * `Hero` passed in and from the groups and properties of its nodes. The two tasks can suspend, so
 * nodes that may vanish meanwhile are held through `QPointer` and tested again. The type queries
 * all rest on `is_type`, and `lose_loot` uses them to decide whether waiting for a payment makes
 * sense. Highlighting takes its titles from `encounter_titles`.
 */
#include "heroes/HeroInventory.h"

#include <QPointer>

#include "core/Card.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/CanvasItem.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"
#include "scoring/GameStats.h"

namespace heroes {

namespace {

// Wrapped as `QObject*`, so the variant has the same metatype whatever the node's class.
QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue(static_cast<QObject*>(n));
}

// Accepts a map, whose keys are the titles, or a list, whose elements are. A value that converts
// to neither gives an empty list.
QStringList titles_of(const QVariant& v) {
    if (v.typeId() == QMetaType::QVariantMap) return v.toMap().keys();
    QStringList out;
    for (const QVariant& x : v.toList()) out.append(x.toString());
    return out;
}

// Returns a separate list, so a caller's loop does not depend on the node's own child list, and a
// null node simply has no children.
QList<engine::Node*> children_of(engine::Node* n) {
    QList<engine::Node*> out;
    if (n)
        for (engine::Node* c : n->get_children()) out.append(c);
    return out;
}

}  // namespace

// An empty `typeAND` demands nothing, but an empty `typeOR` matches nothing, so a caller must name
// at least one alternative.
bool HeroInventory::is_type(const engine::Node* card, const QStringList& typeOR, const QStringList& typeAND) {
    if (!card) return false;
    for (const QString& g : typeAND)
        if (!card->is_in_group(g)) return false;
    for (const QString& g : typeOR)
        if (card->is_in_group(g)) return true;
    return false;
}

engine::Task<> HeroInventory::add_to_inventory(Hero& hero, engine::Node* card, bool adding, bool from_draw) {
    if (!card || !hero.inventory()) co_return;
    const QPointer<engine::Node> guard(card);
    const QString title = card->property("title").toString();
    core::Global* g = hero.global();
    // A drawn card skips both the statistic and the log line; counting it here too would record it
    // twice.
    if (!from_draw) {
        auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
        if (scoring::GameStats* stats = game ? game->game_stats() : nullptr)
            stats->add_to_stat({QStringLiteral("level"), g->dungeon_level, QStringLiteral("inventory"), title,
                                QStringLiteral("acquired"), QStringLiteral("chosen")},
                               1);
        engine::Log::print(hero.get_name() + QStringLiteral(" took ") + title);
    }
    auto* item = qobject_cast<engine::CanvasItem*>(card);
    // Taken before any reparenting, since a new parent changes what the card's local position
    // means. Restoring it below keeps the card where it was on screen.
    const QPointF at = item ? item->get_global_position() : QPointF();
    engine::Task<> reaction;
    // The reaction starts while the card is still under its old parent, and is awaited only after
    // the move. It can run code that destroys the card, hence the guard test that follows.
    if (auto* l = qobject_cast<loot::Loot*>(card)) reaction = l->on_add_to_inventory(&hero);
    if (!guard) co_return;
    if (card->get_parent() != hero.inventory()) {
        if (engine::Node* p = card->get_parent()) p->remove_child(card);
        hero.inventory()->add_child(card);
    }
    if (item) item->set_global_position(at);
    if (adding) card->add_to_group(QLatin1String(ADDING));
    // The idle home is a local position, so it is read only after the card has its new parent and
    // its global position back.
    if (auto* c = qobject_cast<core::Card*>(card)) c->set_idle_home(item->get_position());
    if (reaction.is_pending()) {
        const bool done = co_await engine::try_await(reaction);
        Q_UNUSED(done);
    }
}

// The lists and the scene path are taken by value because they are used after the coroutine may
// have suspended. `hero` is a reference and is also used after the waits, so it must outlive the
// task.
engine::Task<> HeroInventory::lose_loot(Hero& hero, QStringList typeOR, QStringList typeAND,
                                        QString toll_scene) {
    engine::Node* toll = nullptr;
    if (engine::SceneRegistry::class_of_path(toll_scene) ||
        engine::SceneRegistry::load_description(toll_scene).description)
        toll = engine::SceneRegistry::instance(toll_scene);
    if (!toll) {
        // Without a toll the hero could never pay: the demand lapses instead of hanging.
        engine::Log::error(QStringLiteral("%1: no loot toll scene; the toll lapses").arg(toll_scene));
        co_return;
    }
    // Both filters are set before the toll is added to the hero, so they are already in place when
    // it enters the tree.
    toll->setProperty("typeOR", typeOR);
    toll->setProperty("typeAND", typeAND);
    hero.add_child(toll);
    const QPointer<engine::Node> guard(toll);
    if (auto* c = qobject_cast<engine::CanvasItem*>(toll)) {
        c->set_scale(QPointF(TOLL_SCALE, TOLL_SCALE));
        const engine::CanvasItem* fig = hero.anim_pos();
        const QPointF pos = fig ? fig->get_global_position() : QPointF();
        QSizeF size;
        if (auto* ctl = qobject_cast<engine::Control*>(toll)) size = ctl->get_size();
        // `pos` is the middle of the scaled toll: a toll 1000 wide covers 280 at scale 0.28, so
        // its left edge lies 140 to the left. A toll that is not a `Control` has size zero and is
        // placed at `pos` itself.
        c->set_global_position(pos - QPointF(size.width() * TOLL_SCALE / 2, size.height() * TOLL_SCALE / 2));
        if (!hero.is_active_hero()) c->hide();
    }
    hero.set_losing_loot(toll);

    // Latched, so it does not matter who ends the toll or when: the player's card, a card that
    // cancels the demand, the toll's own check when the hero is shown again, or its freeing.
    engine::Event given(&hero);
    // The watcher is a child of the toll and goes with it, while its lambda holds its own handle
    // on `given`. The pending test lets the first report fire the event and ignores later ones,
    // such as `tree_exiting` after `loot_given`.
    auto* watch = new detail::TollWatch(toll, [given]() mutable {
        if (given.is_pending()) given.fire();
    });
    // Connected by name because the toll is only known here as a plain node; a scene lacking the
    // signal still ends the wait through `tree_exiting`.
    if (!QObject::connect(toll, SIGNAL(loot_given()), watch, SLOT(on_given())))
        engine::Log::error(QStringLiteral("%1: the toll has no loot_given signal").arg(toll_scene));
    QObject::connect(toll, &engine::Node::tree_exiting, watch, &detail::TollWatch::on_given);

    core::Global* g = hero.global();
    const QString text = g ? g->do_hint(QStringLiteral("LootToll")) : QString();
    if (!text.isEmpty()) {
        auto* popup = new core::ScrollPopup;
        popup->set_text(text, HINT_WIDTH);
        popup->popup_exclusive = true;
        g->add_child(popup);
        const auto* c = qobject_cast<engine::CanvasItem*>(toll);
        popup->set_global_position((c ? c->get_global_position() : QPointF()) - QPointF(HINT_LEFT, 0));
        // The toll can end while the hint is open. `given` remembers that, so the test below does
        // not start waiting for something already past.
        co_await engine::try_await(engine::signal(popup, &engine::Node::tree_exiting));
    }
    // Checked after the hint, on the state as it is then; the one check, so a void toll can never
    // be reported twice.
    if (guard && given.is_pending() && inventory_has_type(hero, typeOR, typeAND)) {
        const bool ended = co_await engine::try_await(given);
        Q_UNUSED(ended);
    }
    // Cleared only if the hero still points at this toll, so a newer demand recorded during the
    // waits is kept.
    if (hero.get_losing_loot() == guard.data()) hero.set_losing_loot(nullptr);
    if (guard && !guard->is_queued_for_deletion()) guard->queue_free();
}

engine::Node* HeroInventory::inventory_has(const Hero& hero, const QString& title) {
    for (engine::Node* c : children_of(hero.inventory()))
        if (c->property("title").toString() == title) return c;
    return nullptr;
}

bool HeroInventory::inventory_has_type(const Hero& hero, const QStringList& typeOR,
                                       const QStringList& typeAND) {
    if (typeOR.isEmpty()) return false;
    // Henchmen are looked for across every hero in the group, so a card held by another hero
    // satisfies the demand. The other types count only in this hero's own inventory.
    if (typeOR.contains(QStringLiteral("Henchmen"))) {
        for (Hero* h : hero.heroes_in_group())
            for (engine::Node* c : children_of(h->inventory()))
                if (is_type(c, {QStringLiteral("Henchmen")}, typeAND)) return true;
    }
    for (engine::Node* c : children_of(hero.inventory()))
        if (is_type(c, typeOR, typeAND)) return true;
    return false;
}

// A fight takes precedence over a room, and dead or dying monsters add nothing. Titles are simply
// appended, so one can occur more than once.
QStringList HeroInventory::encounter_titles(const Hero& hero) {
    QStringList titles;
    if (engine::Node* combat = hero.get_fighting()) {
        for (const QVariant& m : combat->property("Monsters").toList()) {
            auto* monster = m.value<engine::Node*>();
            if (!monster || monster->property("is_dead").toBool() || monster->property("is_dying").toBool())
                continue;
            titles += titles_of(monster->property("use_list"));
        }
    } else if (engine::Node* room = hero.get_resolving()) {
        for (const char* list : {"use_list", "use_list1", "use_list2", "has_list"}) {
            const QVariant v = room->property(list);
            // A list the room does not define reads as an invalid variant and is skipped.
            if (v.isValid()) titles += titles_of(v);
        }
    }
    return titles;
}

// In a fight a matching title is enough. Outside one the room must also accept the card, and a
// room without `on_Loot_use_target` accepts none.
void HeroInventory::check_for_use_items(Hero& hero) {
    const QStringList titles = encounter_titles(hero);
    if (titles.isEmpty()) return;
    engine::Node* room = hero.get_fighting() ? nullptr : hero.get_resolving();
    for (engine::Node* holder : {hero.inventory(), hero.skills()}) {
        for (engine::Node* c : children_of(holder)) {
            auto* card = qobject_cast<core::Card*>(c);
            if (!card || !titles.contains(card->title)) continue;
            if (room && !(room->has_method("on_Loot_use_target") &&
                          room->call("on_Loot_use_target", {node_arg(card)}).toBool()))
                continue;
            card->highlight_card();
        }
    }
}

}  // namespace heroes
