#include "bot/Strategy.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <deque>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "bot/Bot.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Button.h"
#include "heroes/Hero.h"

namespace bot {
namespace {

// The share of the pick each aim gets when it is on offer. A fight and the way on weigh the
// same; a look at something or a setting is an occasional aside.
constexpr double SHARE[AIMS] = {60, 60, 10, 3, 1.2, 0.25};
// After this many actions without progress the asides weigh more, so that a screen whose way on
// the strategy does not know is still left by some other action.
constexpr int STALL_ASIDES = 25;
// Actions on one level before the bot heads for the exit whatever is left unexplored.
constexpr int LEVEL_PATIENCE = 300;

bool inside(const engine::Node* n, const char* kind) {
    for (; n; n = n->get_parent())
        if (n->inherits(kind)) return true;
    return false;
}

const engine::Node* ancestor(const engine::Node* n, const char* kind) {
    for (; n; n = n->get_parent())
        if (n->inherits(kind)) return n;
    return nullptr;
}

QString button_text(const engine::Node* n) {
    const auto* b = qobject_cast<const engine::Button*>(n);
    return b ? b->get_text() : QString();
}

board::MapCard* map_of(core::Global* global) {
    if (!global) return nullptr;
    auto* panel = qobject_cast<board::DungeonMap*>(
        global->get_node_or_null(QStringLiteral("/root/GameBoard/DungeonMap")));
    return panel ? panel->get_map() : nullptr;
}

heroes::Hero* active_hero(core::Global* global) {
    if (!global || global->Heroes.isEmpty()) return nullptr;
    return qobject_cast<heroes::Hero*>(global->Heroes.value(global->active_hero).data());
}

bool coloured(const board::MapRoomBase* r) {
    return !r->type.isEmpty() && r->type != QLatin1String("Black") && !r->is_safe();
}

// The map card of the level is the last one when the map deck holds no further card.
bool last_level(core::Global* global) {
    auto* game = global ? qobject_cast<core::Game*>(global->get_game()) : nullptr;
    core::Deck* maps = game ? game->map_deck() : nullptr;
    return maps && maps->get_child_count() == 0;
}

}  // namespace

const char* aim_name(Aim a) {
    static const char* const NAMES[AIMS] = {"onward", "fight", "use", "look", "tune", "away"};
    return NAMES[int(a)];
}

QStringList Coverage::lines() const {
    QStringList out;
    for (const auto& [kind, n] : kinds) out << QStringLiteral("%1 %2").arg(n, 6).arg(kind);
    return out;
}

// ---- What an action is

static QString class_of(const engine::Node* n) {
    return n ? QString::fromLatin1(n->metaObject()->className()) : QStringLiteral("-");
}

QString kind_of(const Action& a) {
    static const char* const GESTURES[] = {"click",  "double-click", "long-press", "drag",
                                           "slider", "key",          "other"};
    QString s = QString::fromLatin1(GESTURES[int(a.gesture)]) + QLatin1Char(' ');
    if (!a.subject) return s + a.what;
    s += class_of(a.subject);
    // Buttons of the screens are told apart by their words; loot by its family.
    if (const auto* c = qobject_cast<const core::Card*>(a.subject)) {
        if (c->inherits("loot::Loot") && !c->type.isEmpty()) s += QStringLiteral(" (%1)").arg(c->type);
    } else if (const QString t = button_text(a.subject);
               !t.isEmpty() && !a.subject->inherits("board::MapRoomBase")) {
        s += QStringLiteral(" \"%1\"").arg(t);
    }
    if (a.object) s += QStringLiteral(" onto ") + class_of(a.object);
    return s;
}

Aim aim_of(const Action& a, bool in_fight) {
    const engine::Node* n = a.subject;
    switch (a.gesture) {
        case Gesture::Key:
        case Gesture::Slider:
            return Aim::Tune;
        case Gesture::DoubleClick:
            // A double click on an ability or the luck box buys a point of it with experience.
            if (n && n->inherits("board::StatBox") && !n->inherits("board::XPToken")) return Aim::Use;
            return Aim::Look;
        case Gesture::LongPress:
            return Aim::Look;
        case Gesture::Drag:
            return Aim::Use;
        case Gesture::Other:
            return Aim::Onward;
        case Gesture::Click:
            break;
    }
    if (!n) return Aim::Onward;
    if (n->inherits("heroes::DieButton") || n->inherits("heroes::DamageTokenBase")) return Aim::Fight;
    if (n->inherits("heroes::Monster")) return in_fight ? Aim::Fight : Aim::Look;
    if (n->inherits("board::MapRoomBase") || n->inherits("frontend::Title") ||
        n->inherits("core::ScrollPopup") || n->inherits("core::TextPopup"))
        return Aim::Onward;
    const QString text = button_text(n);
    if (inside(n, "frontend::GameMenu")) {
        if (text == QLatin1String("Settings")) return Aim::Tune;
        if (text == QLatin1String("Statistics")) return Aim::Look;
        // Outside a run the menu's New Game and Continue Game are the way on.
        const bool in_run = n->get_node_or_null(QStringLiteral("/root/GameBoard")) != nullptr;
        if (!in_run && (text == QLatin1String("New Game") || text == QLatin1String("Continue Game")))
            return Aim::Onward;
        return Aim::Away;
    }
    if (inside(n, "frontend::Settings")) return text == QLatin1String("Done") ? Aim::Onward : Aim::Tune;
    if (inside(n, "frontend::ConfirmDialog")) return Aim::Onward;
    if (n->inherits("rooms::Room")) return Aim::Onward;  // a click on a room card acts as its button
    if (n->get_parent() && n->get_parent()->inherits("rooms::Room")) {
        const QString name = n->get_name();
        if (name == QLatin1String("LeftButton") || name == QLatin1String("RightButton")) return Aim::Onward;
        return Aim::Look;  // the hide button folds the card away for a look at the board
    }
    if (n->get_name() == QLatin1String("SettingsButton") || n->get_name() == QLatin1String("LinkButton"))
        return Aim::Tune;
    if (n->inherits("core::Card") || n->inherits("board::StatBox") || n->inherits("board::InventorySlot") ||
        n->inherits("board::HeroTab") || n->inherits("board::ViewRoomsButton") ||
        n->get_name() == QLatin1String("TipBox"))
        return Aim::Look;
    return Aim::Onward;  // the other buttons of a screen: take, fight, close, next
}

// ---- Preferences

void Strategy::reset(uint64_t seed) {
    rng_.seed(seed ^ 0x5bd1e995ull);
    // Some players look into every room, others make for the stairs.
    explore_share_ = 0.45 + double(rng_() % 56) / 100.0;
    fingerprint_ = 0;
    stalled_ = 0;
    level_steps_ = 0;
    level_seen_ = 0;
    tried_.clear();
}

bool Strategy::level_done(core::Global* global) const {
    board::MapCard* map = map_of(global);
    if (!map) return false;
    int rooms = 0, explored = 0, red_left = 0;
    for (const board::MapRoomBase* r : map->get_map_rooms()) {
        if (!coloured(r)) continue;
        ++rooms;
        if (r->explored || r->removed)
            ++explored;
        else if (r->type == QLatin1String("Red"))
            ++red_left;
    }
    // The stairs of the last level lead down only once every red room is explored.
    if (last_level(global) && red_left > 0) return false;
    if (level_steps_ > LEVEL_PATIENCE) return true;
    return explored >= explore_share_ * rooms;
}

// The next map room on a shortest walk to the goal: an unexplored room while the level is not
// done, the exit once it is.
Strategy::Nav Strategy::navigate(core::Global* global) const {
    Nav nav;
    board::MapCard* map = map_of(global);
    heroes::Hero* hero = active_hero(global);
    if (!map || !hero) return nav;
    nav.here = qobject_cast<board::MapRoomBase*>(hero->get_maproom());
    if (!nav.here) return nav;
    const bool done = level_done(global);
    board::MapRoomBase* exit = map->exit();
    // A room card left untaken stays on its map room: a player who left it goes elsewhere first.
    const auto goal = [&](const board::MapRoomBase* r) {
        if (r == exit) return done;
        return !done && !r->explored && !r->removed && !r->holds_kept_card() && coloured(r);
    };
    // A kept card (the stairs left untaken, a room to come back to) waits in the own room.
    if (nav.here->holds_kept_card() && goal(nav.here)) {
        nav.here_is_goal = true;
        return nav;
    }
    QHash<const board::MapRoomBase*, board::MapRoomBase*> first;  // room -> first step towards it
    std::deque<board::MapRoomBase*> queue;
    first.insert(nav.here, nullptr);
    queue.push_back(nav.here);
    board::MapRoomBase* fallback = nullptr;  // the first step towards the exit, when no goal is left
    while (!queue.empty()) {
        board::MapRoomBase* r = queue.front();
        queue.pop_front();
        for (board::MapRoomBase* next : map->adjacent_rooms(r)) {
            if (!next || next->removed || first.contains(next)) continue;
            board::MapRoomBase* step = r == nav.here ? next : first.value(r);
            first.insert(next, step);
            if (goal(next)) {
                nav.next = step;
                return nav;
            }
            if (next == exit && !fallback) fallback = step;
            queue.push_back(next);
        }
    }
    nav.next = fallback;  // nothing left to explore within reach: the way out
    return nav;
}

double Strategy::onward_weight(const Action& a, core::Global* global, const Nav& nav) const {
    const engine::Node* n = a.subject;
    if (!n) return a.weight;
    if (n->inherits("board::MapRoomBase")) {
        if (n == nav.next || (n == nav.here && nav.here_is_goal)) return 40;
        return 1;
    }
    const engine::Node* room = n->inherits("rooms::Room") ? n : n->get_parent();
    if (room && room->inherits("rooms::Room") && a.gesture == Gesture::Click) {
        // At the exit: down when the level is done, else back to the rooms still to see.
        const bool exit = room->inherits("rooms::ExitCard") || room->inherits("rooms::Stairs");
        const bool done = exit && level_done(global);
        if (n == room) return 2;
        if (n->get_name() == QLatin1String("RightButton")) return exit ? (done ? 30 : 2) : 12;
        if (n->get_name() == QLatin1String("LeftButton")) return exit ? (done ? 1 : 12) : 2;
    }
    const QString text = button_text(n);
    if (n->inherits("frontend::Title")) return 5;
    if (inside(n, "frontend::GameMenu")) {
        // A saved run is mostly continued: the save is there to be tested.
        if (text == QLatin1String("Continue Game")) return 20;
        return text == QLatin1String("New Game") ? 4 : 2;
    }
    // The party's difficulty is chosen now and then before the run starts.
    if (n->inherits("frontend::DifficultyButton")) return 10;
    if (n->inherits("core::ScrollPopup") || n->inherits("core::TextPopup")) return 3;
    return a.weight;
}

double Strategy::use_weight(const Action& a, core::Global* global) const {
    const engine::Node* card = a.subject;
    const engine::Node* to = a.object;
    if (card && a.gesture == Gesture::DoubleClick) {
        const heroes::Hero* hero = active_hero(global);
        return hero && hero->xp > 0 ? 6 : 0.5;
    }
    if (!card || !to) return a.weight;
    const bool onto_person =
        inside(to, "heroes::Hero") || inside(to, "board::HeroSlot") || inside(to, "board::HeroTab");
    if (card->inherits("board::XPToken")) {
        // Experience spent on abilities and luck is what carries a party through the deep levels.
        if (to->inherits("board::StatBox") && !to->inherits("board::XPToken")) return 10;
        return onto_person ? 4 : 1;
    }
    const auto* loot = qobject_cast<const core::Card*>(card);
    if (!loot) return a.weight;
    if (inside(to, "heroes::Monster")) return 8;  // weapons and scrolls in a fight
    if (onto_person) {
        const heroes::Hero* hero = active_hero(global);
        const bool low =
            hero && hero->health * 3 <= std::max(3, hero->get_stat_max(QStringLiteral("health")));
        if (loot->type == QLatin1String("Potion")) return low ? 30 : 2;
        return 4;
    }
    return 1;  // rooms, damage tokens, other slots: what some cards are for
}

void Strategy::weigh(std::vector<Action>& offered, core::Global* global, int restarts) {
    bool in_fight = false, in_menu = false;
    for (const Action& a : offered) {
        if (a.subject && ancestor(a.subject, "heroes::Combat")) in_fight = true;
        if (a.subject && inside(a.subject, "frontend::GameMenu")) in_menu = true;
    }
    in_fight_ = in_fight;
    const Nav nav = navigate(global);
    std::array<double, AIMS> sum{};
    std::vector<Aim> aims;
    aims.reserve(offered.size());
    for (Action& a : offered) {
        const Aim aim = aim_of(a, in_fight);
        aims.push_back(aim);
        switch (aim) {
            case Aim::Onward:
                a.weight = onward_weight(a, global, nav);
                break;
            case Aim::Use:
                a.weight = use_weight(a, global);
                break;
            case Aim::Fight:
                if (a.subject && a.subject->inherits("heroes::DieButton")) {
                    const QString name = a.subject->get_name();
                    a.weight = name == QLatin1String("Accept")   ? 10
                               : name == QLatin1String("Reroll") ? 3
                                                                 : 1.5;
                } else {
                    a.weight = 10;
                }
                break;
            case Aim::Tune:
                a.weight = 1;
                break;
            case Aim::Away: {
                // Saving and continuing is what a run should survive; quitting a run for good or
                // starting over is rarer.
                const QString text = button_text(a.subject);
                a.weight = text == QLatin1String("Save & Quit") ? 10
                           : text == QLatin1String("Exit Game") ? 1.5
                                                                : 0.5;
                break;
            }
            default:
                break;
        }
        // The same action again and again while nothing changes is a loop: each repeat weighs less.
        if (auto it = tried_.find(a.what); it != tried_.end()) a.weight /= 1.0 + 2.0 * it.value();
        sum[int(aim)] += a.weight;
    }
    std::array<double, AIMS> share;
    std::copy(std::begin(SHARE), std::end(SHARE), share.begin());
    if (in_menu) {
        // The game menu is open: mostly back to the game, now and then a save, a quit or settings.
        share[int(Aim::Onward)] = 75;
        share[int(Aim::Tune)] = 8;
        // Outside a run the only way away is Exit Game.
        const bool in_run = global && global->get_node_or_null(QStringLiteral("/root/GameBoard"));
        share[int(Aim::Away)] = in_run ? 10 : 2;
        // A few saves and quits a game: more would leave it no time to end.
        if (restarts >= 3) share[int(Aim::Away)] = 0.5;
    }
    if (stalled_ > STALL_ASIDES) {
        share[int(Aim::Use)] *= 3;
        share[int(Aim::Look)] *= 3;
        share[int(Aim::Tune)] *= 3;
    }
    for (size_t i = 0; i < offered.size(); ++i) {
        const int k = int(aims[i]);
        if (sum[k] > 0) offered[i].weight = share[k] * offered[i].weight / sum[k];
    }
}

// What the game looks like in the few numbers that change when it moves on.
int Strategy::note_progress(core::Global* global) {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    if (global) {
        mix(uint64_t(global->dungeon_level));
        mix(uint64_t(global->active_hero));
        mix(uint64_t(global->Heroes.size()));
        for (const QPointer<engine::Node>& p : global->Heroes) {
            const auto* hero = qobject_cast<const heroes::Hero*>(p.data());
            if (!hero) continue;
            mix(uint64_t(hero->health));
            mix(uint64_t(hero->xp));
            mix(uintptr_t(hero->get_maproom()));
            mix(uintptr_t(hero->get_resolving()));
        }
        if (board::MapCard* map = map_of(global)) {
            for (const board::MapRoomBase* r : map->get_map_rooms())
                mix(uint64_t(r->explored) * 2 + r->removed);
        }
        mix(uintptr_t(global->get_node_or_null(QStringLiteral("/root/GameBoard/Combat"))));
    }
    if (h == fingerprint_) {
        ++stalled_;
    } else {
        fingerprint_ = h;
        stalled_ = 0;
        tried_.clear();
    }
    if (global && global->dungeon_level != level_seen_) {
        level_seen_ = global->dungeon_level;
        level_steps_ = 0;
    }
    ++level_steps_;
    return stalled_;
}

bool Strategy::busy(core::Global* global) const {
    const heroes::Hero* hero = active_hero(global);
    if (hero && hero->get_exploring() != nullptr) return true;
    // A room card flipping in or spinning back to its map room.
    auto* panel = global ? global->get_node_or_null(QStringLiteral("/root/GameBoard/DungeonMap")) : nullptr;
    if (!panel) return false;
    for (const engine::Node* c : panel->get_children()) {
        const auto* room = qobject_cast<const core::Card*>(c);
        if (room && room->inherits("rooms::Room") && room->is_busy) return true;
    }
    return false;
}

// The screen an action is on: the nearest of the screens and popups that stand over the board,
// else what stands under the root (the board, the title, the global object's menus).
static QString screen_of(const engine::Node* n) {
    static const char* const SCREENS[] = {
        "frontend::GameMenu",    "frontend::Settings", "frontend::ConfirmDialog", "heroes::Combat",
        "heroes::LootSelection", "heroes::LootToll",   "board::ViewCards",        "frontend::HeroSelect",
        "scoring::ScorePanel",   "board::EndScreen",   "core::ScrollPopup",       "core::TextPopup"};
    const engine::Node* top = nullptr;
    for (const engine::Node* p = n; p; p = p->get_parent()) {
        for (const char* k : SCREENS)
            if (p->inherits(k)) return class_of(p);
        if (p->get_parent() && !p->get_parent()->get_parent()) top = p;
    }
    return top ? class_of(top) : QStringLiteral("-");
}

void Strategy::count(const Action& a) {
    ++coverage_.kinds[kind_of(a)];
    if (a.subject) {
        ++coverage_.kinds[QStringLiteral("screen ") + screen_of(a.subject)];
        for (const engine::Node* p = a.subject; p; p = p->get_parent())
            if (p->inherits("core::Card")) {
                ++coverage_.kinds[QStringLiteral("card ") + class_of(p)];
                break;
            }
    }
    ++tried_[a.what];
    ++coverage_.aims[int(aim_of(a, in_fight_))];
}

}  // namespace bot
