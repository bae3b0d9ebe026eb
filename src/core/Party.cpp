/*
 * Picks which party hero is active and hands control from one to another, working on `Heroes`,
 * `active_hero` and `game_over` of the global object. Lookups by index go through hero_at, which
 * turns a bad index or a freed hero into null; hero fields are read by property name, so a missing
 * one counts as 0 or false. valid_hero_select holds the rule, get_next_hero searches with it, and
 * change_active_hero applies it before switching. The two list methods filter the living heroes by
 * the active one's room or group.
 */
#include "core/Party.h"

#include <QPointer>

#include "core/Global.h"
#include "engine/Log.h"
#include "engine/SceneTree.h"

namespace core {

namespace {

bool flag(const engine::Node* n, const char* name) {
    return n && n->property(name).toBool();
}

int number(const engine::Node* n, const char* name) {
    return n ? n->property(name).toInt() : 0;
}

bool alive(const engine::Node* n) {
    return number(n, "health") > 0;
}

// A node pointer wins. The string form is resolved from the hero itself, which needs the tree, so
// outside it the answer is null.
engine::Node* maproom_of(const engine::Node* n) {
    if (!n) return nullptr;
    const QVariant v = n->property("maproom");
    if (auto* room = v.value<engine::Node*>()) return room;
    // A path while a save is read back.
    if (v.typeId() == QMetaType::QString && n->is_inside_tree())
        return const_cast<engine::Node*>(n)->get_node_or_null(v.toString());
    return nullptr;
}

}  // namespace

engine::Node* Party::hero_at(const Global& g, int h) {
    if (h < 0 || h >= g.Heroes.size()) return nullptr;
    return g.Heroes.at(h).data();
}

bool Party::valid_hero_select(const Global& g, int h) {
    engine::Node* target = hero_at(g, h);
    if (!target) return false;
    const engine::Node* active = hero_at(g, g.active_hero);
    // With no active hero there is no group to compare with, so any hero still there will do until
    // the game is over.
    if (!active) return !g.game_over;
    // The order matters: a teleporting hero keeps control even if it is also resting, and a
    // resting one may hand over to any group, without the `game_over` test below.
    if (flag(active, "teleporting")) return h == g.active_hero;
    if (flag(active, "resting")) return true;
    return number(target, "group") == number(active, "group") && !g.game_over;
}

int Party::get_next_hero(const Global& g) {
    const int n = int(g.Heroes.size());
    if (n == 0) return 0;
    const int start = std::clamp(g.active_hero, 0, n - 1);
    for (int step = 1; step <= n; ++step) {
        // With 3 heroes and index 2 active, the steps try 0, 1 and then 2 itself.
        const int h = (start + step) % n;
        if (valid_hero_select(g, h)) return h;
    }
    return start;
}

engine::Task<> Party::change_active_hero(Global& g, int h) {
    if (g.Heroes.isEmpty()) co_return;
    QPointer<engine::Node> current = hero_at(g, g.active_hero);
    if (!current) engine::Log::print(QStringLiteral("Invalid reference of deleted hero object"));
    // A dying active hero finishes its death before another takes over.
    while (current && !alive(current) && !flag(current, "is_dead")) co_await engine::next_frame();
    // Checked after the wait, since the frames that passed may have changed the party, the active
    // index or `game_over`.
    if (!valid_hero_select(g, h)) co_return;
    if (current && current->has_method("hide")) current->call("hide");
    g.active_hero = h;
    if (engine::Node* next = hero_at(g, h)) {
        if (next->has_method("show")) next->call("show");
        if (next->has_method("get_passive_mods")) next->call("get_passive_mods", {true});
        if (next->has_method("update_dice")) next->call("update_dice");
    }
    if (engine::SceneTree* tree = g.get_tree())
        tree->call_group(QStringLiteral("update_active_hero"), "_update_active_hero", {h});
}

QList<engine::Node*> Party::get_heroes_in_maproom(const Global& g) {
    QList<engine::Node*> list;
    const engine::Node* active = hero_at(g, g.active_hero);
    if (!active) return list;
    // This may be null; the list then holds the living heroes that have no room either.
    engine::Node* room = maproom_of(active);
    for (const QPointer<engine::Node>& n : g.Heroes)
        if (n && alive(n) && maproom_of(n) == room) list.append(n.data());
    return list;
}

QList<engine::Node*> Party::get_heroes_in_group(const Global& g) {
    QList<engine::Node*> list;
    const engine::Node* active = hero_at(g, g.active_hero);
    if (!active) return list;
    const int group = number(active, "group");
    for (const QPointer<engine::Node>& n : g.Heroes)
        if (n && alive(n) && number(n, "group") == group) list.append(n.data());
    return list;
}

}  // namespace core
