#include "bot/Strategy.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <deque>

#include "board/DungeonMap.h"
#include "board/HeroTab.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "board/StatBox.h"
#include "board/XPToken.h"
#include "bot/Bot.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Area.h"
#include "engine/Button.h"
#include "frontend/ConfirmDialog.h"
#include "heroes/Combat.h"
#include "heroes/Dice.h"
#include "heroes/Hero.h"
#include "heroes/Monster.h"
#include "loot/Loot.h"

namespace bot {

// QObject::inherits compares class names up the chain; the bot asks it of every node after every
// action, so the answer is kept per class and name (the names are literals).
bool is_a(const QObject* o, const char* kind) {
    // A direct-mapped table: a miss only asks again, so collisions cost time, never answers.
    struct Slot {
        const QMetaObject* mo = nullptr;
        const char* kind = nullptr;
        bool answer = false;
    };
    static Slot table[4096];
    const QMetaObject* mo = o->metaObject();
    const auto h = (reinterpret_cast<uintptr_t>(mo) >> 4) * 31 + (reinterpret_cast<uintptr_t>(kind) >> 2);
    Slot& slot = table[(h ^ (h >> 12)) & 4095];
    if (slot.mo != mo || slot.kind != kind) slot = Slot{mo, kind, o->inherits(kind)};
    return slot.answer;
}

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
        if (is_a(n, kind)) return true;
    return false;
}

const engine::Node* ancestor(const engine::Node* n, const char* kind) {
    for (; n; n = n->get_parent())
        if (is_a(n, kind)) return n;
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

// The active hero is down to a third of its health.
bool weak(core::Global* global) {
    const heroes::Hero* hero = active_hero(global);
    return hero && hero->health * 3 <= std::max(3, hero->get_stat_max(QStringLiteral("health")));
}

// A hero that one more trap of this level or one more blow would bring near its death.
bool hurt(const heroes::Hero* hero, core::Global* global) {
    const int level = global ? std::max(1, global->dungeon_level) : 1;
    return hero && (hero->health * 2 <= hero->vitality || hero->health <= level + 1);
}

// Living heroes of the party who stand in another map room than the active hero.
int left_behind(core::Global* global) {
    const heroes::Hero* a = active_hero(global);
    if (!a) return 0;
    int n = 0;
    for (const QPointer<engine::Node>& p : global->Heroes) {
        const auto* h = qobject_cast<const heroes::Hero*>(p.data());
        if (h && h != a && h->is_alive() && h->get_maproom() != a->get_maproom()) ++n;
    }
    return n;
}

// The living heroes who walk with the active hero.
std::vector<const heroes::Hero*> walking_group(core::Global* global) {
    std::vector<const heroes::Hero*> out;
    const heroes::Hero* a = active_hero(global);
    if (!a) return out;
    for (const QPointer<engine::Node>& p : global->Heroes) {
        const auto* h = qobject_cast<const heroes::Hero*>(p.data());
        if (h && h->is_alive() && (h == a || h->group == a->group)) out.push_back(h);
    }
    return out;
}

// The least health of the heroes who would walk into the next room.
int least_health(core::Global* global) {
    int least = 1 << 20;
    for (const heroes::Hero* h : walking_group(global)) least = std::min(least, h->health);
    return least;
}

// A room whose harm falls on every hero who enters and cannot be left unmet: a trap bites for the
// dungeon level, a potion of the laboratory may cost three health. A party that one such bite
// would cost a hero keeps out of it; the fights of the red rooms it cannot skip.
bool risky_for(const board::MapRoomBase* r, core::Global* global) {
    const int level = global ? std::max(1, global->dungeon_level) : 1;
    // No card of the game wards off a trap yet: its bite is sure, its reward two experience.
    if (r->type == QLatin1String("Yellow")) return least_health(global) <= 2 * level + 1;
    if (r->type == QLatin1String("Blue")) return least_health(global) <= 3;
    return false;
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
        if (is_a(c, "loot::Loot") && !c->type.isEmpty()) s += QStringLiteral(" (%1)").arg(c->type);
    } else if (const QString t = button_text(a.subject);
               !t.isEmpty() && !is_a(a.subject, "board::MapRoomBase")) {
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
            if (n && is_a(n, "board::StatBox") && !is_a(n, "board::XPToken")) return Aim::Use;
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
    if (is_a(n, "heroes::DieButton") || is_a(n, "heroes::DamageTokenBase") ||
        is_a(n, "loot::PanelPart"))
        return Aim::Fight;
    if (is_a(n, "heroes::Monster")) return in_fight ? Aim::Fight : Aim::Look;
    if (is_a(n, "board::MapRoomBase") || is_a(n, "frontend::Title") ||
        is_a(n, "core::ScrollPopup") || is_a(n, "core::TextPopup"))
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
    if (is_a(n, "rooms::Room")) return Aim::Onward;  // a click on a room card acts as its button
    if (n->get_parent() && is_a(n->get_parent(), "rooms::Room")) {
        const QString name = n->get_name();
        if (name == QLatin1String("LeftButton") || name == QLatin1String("RightButton")) return Aim::Onward;
        return Aim::Look;  // the hide button folds the card away for a look at the board
    }
    if (n->get_name() == QLatin1String("SettingsButton") || n->get_name() == QLatin1String("LinkButton"))
        return Aim::Tune;
    if (is_a(n, "core::Card") || is_a(n, "board::StatBox") || is_a(n, "board::InventorySlot") ||
        is_a(n, "board::HeroTab") || is_a(n, "board::ViewRoomsButton") ||
        n->get_name() == QLatin1String("TipBox"))
        return Aim::Look;
    return Aim::Onward;  // the other buttons of a screen: take, fight, close, next
}

// ---- Preferences

void Strategy::reset(uint64_t seed) {
    rng_.seed(seed ^ 0x5bd1e995ull);
    // Some players look into every room, others make for the stairs.
    explore_share_ = 0.45 + double(rng_() % 56) / 100.0;
    // Most careful players take the easy road; every difficulty is still played.
    static constexpr int DIFFICULTIES[8] = {2, 2, 2, 2, 1, 1, 0, 0};
    difficulty_ = DIFFICULTIES[rng_() % 8];
    fingerprint_ = 0;
    stalled_ = 0;
    level_steps_ = 0;
    level_seen_ = 0;
    tried_.clear();
}

bool Strategy::level_done(core::Global* global) const {
    board::MapCard* map = map_of(global);
    if (!map) return false;
    int rooms = 0, explored = 0, red_left = 0, open = 0;
    for (const board::MapRoomBase* r : map->get_map_rooms()) {
        if (!coloured(r)) continue;
        ++rooms;
        if (r->explored || r->removed)
            ++explored;
        else if (r->type == QLatin1String("Red"))
            ++red_left;
        if (!r->explored && !r->removed && !risky_for(r, global)) ++open;
    }
    // The stairs of the last level lead down only once every red room is explored.
    if (last_level(global) && red_left > 0) return false;
    if (level_steps_ > LEVEL_PATIENCE) return true;
    // What is left would only hurt a party this weak.
    if (open == 0) return true;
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
        return !done && !r->explored && !r->removed && !r->holds_kept_card() && coloured(r) &&
               !risky_for(r, global);
    };
    // A kept card (the stairs left untaken, a room to come back to) waits in the own room.
    if (nav.here->holds_kept_card() && goal(nav.here)) {
        nav.here_is_goal = true;
        return nav;
    }
    // A room walked into is explored: the walk keeps out of rooms that would hurt on the way,
    // unless no other way is left.
    board::MapRoomBase* fallback = nullptr;  // the first step towards the exit, when no goal is left
    for (const bool careful : {true, false}) {
        QHash<const board::MapRoomBase*, board::MapRoomBase*> first;  // room -> first step to it
        std::deque<board::MapRoomBase*> queue;
        first.insert(nav.here, nullptr);
        queue.push_back(nav.here);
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
                if (careful && !next->explored && coloured(next) && risky_for(next, global)) continue;
                queue.push_back(next);
            }
        }
        if (fallback) break;
    }
    nav.next = fallback;  // nothing left to explore within reach: the way out
    return nav;
}

double Strategy::onward_weight(const Action& a, core::Global* global, const Nav& nav) const {
    const engine::Node* n = a.subject;
    if (!n) return a.weight;
    // The map and the room card wait while a fight is on: a click there is a player's idle one.
    if (in_fight_ && (is_a(n, "board::MapRoomBase") || is_a(n, "rooms::Room") ||
                      (n->get_parent() && is_a(n->get_parent(), "rooms::Room"))))
        return 0.2;
    if (is_a(n, "board::MapRoomBase")) {
        if (n == nav.next || (n == nav.here && nav.here_is_goal)) return 40;
        return 1;
    }
    const engine::Node* room = is_a(n, "rooms::Room") ? n : n->get_parent();
    if (room && is_a(room, "rooms::Room") && a.gesture == Gesture::Click) {
        // At the exit: down when the level is done, else back to the rooms still to see.
        const bool exit = is_a(room, "rooms::ExitCard") || is_a(room, "rooms::Stairs");
        const bool done = exit && level_done(global);
        if (n == room) {
            // The card acts as the button it shows; while it shows none (its act under way) a
            // click on it does nothing.
            for (const char* name : {"LeftButton", "RightButton"}) {
                const auto* b = qobject_cast<const engine::Button*>(room->get_node_or_null(QLatin1String(name)));
                if (b && b->is_visible_in_tree() && !b->is_disabled()) return 2;
            }
            return 0.2;
        }
        // A party on its last legs leaves a fight it may choose, and a danger it may run from.
        const bool right = n->get_name() == QLatin1String("RightButton");
        if (!exit && hurt(active_hero(global), global)) {
            const auto* b = qobject_cast<const engine::Button*>(
                room->get_node_or_null(right ? QStringLiteral("LeftButton") : QStringLiteral("RightButton")));
            if (b && b->is_visible_in_tree() && !b->is_disabled()) return right ? 2 : 12;
        }
        if (right) return exit ? (done ? 30 : 2) : 12;
        if (n->get_name() == QLatin1String("LeftButton")) return exit ? (done ? 1 : 12) : 2;
    }
    const QString text = button_text(n);
    if (is_a(n, "frontend::Title")) return 5;
    if (inside(n, "frontend::GameMenu")) {
        // A saved run is mostly continued: the save is there to be tested.
        if (text == QLatin1String("Continue Game")) return 20;
        return text == QLatin1String("New Game") ? 4 : 2;
    }
    // The party's difficulty is chosen now and then before the run starts.
    if (is_a(n, "frontend::DifficultyButton"))
        return global && global->difficulty == difficulty_ ? 0.5 : 60;
    if (is_a(n, "core::ScrollPopup") || is_a(n, "core::TextPopup")) return 3;
    return a.weight;
}

// What a drop would do, as the card's highlight shows it while dragged over the target.
static bool loot_takes(const Action& a) {
    auto* loot = qobject_cast<loot::Loot*>(a.subject);
    if (!loot || !a.object || !a.drop || !loot->area2D()) return false;
    const QString method =
        core::get_layer_method(loot, a.drop->get_collision_layer() & loot->area2D()->get_collision_mask());
    return loot->can_use_on(a.object, a.drop, method);
}

double Strategy::use_weight(const Action& a, core::Global* global, bool& good) const {
    good = false;
    const engine::Node* card = a.subject;
    const engine::Node* to = a.object;
    heroes::Hero* hero = active_hero(global);
    if (card && a.gesture == Gesture::DoubleClick) {
        // The luck box buys a point of luck; the other boxes swap the primary ability.
        if (is_a(card, "board::Luck") && hero && hero->xp >= heroes::Hero::LEVEL_COST) return 6;
        return 0.5;
    }
    if (!card || !to) return a.weight;
    const bool onto_person =
        inside(to, "heroes::Hero") || inside(to, "board::HeroSlot") || inside(to, "board::HeroTab");
    if (const auto* token = qobject_cast<const board::XPToken*>(card)) {
        // Experience spent on abilities and luck is what carries a party through the deep levels:
        // the primary ability hits, vitality holds more health.
        if (const auto* box = qobject_cast<const board::Ability*>(to)) {
            const QString stat = hero ? hero->ability_order.value(box->order) : QString();
            const int cost = hero && !stat.isEmpty() ? hero->get_xp_cost(stat) : 0;
            const auto hi = hero ? hero->stat_max(stat) : std::nullopt;
            if (cost > 0 && hero->xp >= cost && !(hi && hero->stat(stat) >= *hi)) {
                // Nothing else heals: a point of vitality is a point of health back, so a hurt
                // hero saves for it rather than spend on the cheaper abilities.
                const bool vitality = stat == QLatin1String("vitality");
                if (hurt(hero, global)) {
                    good = vitality || hero->xp >= cost + heroes::Hero::LEVEL_COST;
                    return vitality ? 50 : good && box->order == 0 ? 10 : 1;
                }
                good = true;
                return box->order == 0 ? 30 : vitality ? 15 : 6;
            }
            return 0.3;
        }
        if (is_a(to, "board::Luck")) {
            good = hero && hero->xp >= heroes::Hero::LEVEL_COST;
            return good ? 6 : 0.3;
        }
        // A slain monster's token goes to the heroes it credits.
        if (onto_person) {
            good = !token->heroes.isEmpty();
            return good ? 20 : 0.5;
        }
        return 1;
    }
    const auto* loot = qobject_cast<const core::Card*>(card);
    if (!loot) return a.weight;
    const bool takes = loot_takes(a);
    if (!takes) return 0.3;               // refused: the card flies back, as a player's mistaken drop does
    if (inside(to, "heroes::Monster")) {  // weapons and scrolls in a fight
        good = true;
        return 20;
    }
    if (is_a(to, "heroes::DamageTokenBase")) {  // armour and blocks on a pending blow
        good = true;
        return 25;
    }
    if (onto_person) {
        // A weapon of the primary ability adds to damage only in the hands of a hero whose primary
        // ability it is: a careful party hands it over.
        if (loot->is_in_group(QStringLiteral("Weapon"))) {
            const auto* holder = qobject_cast<const heroes::Hero*>(ancestor(loot, "heroes::Hero"));
            const auto* tab = qobject_cast<const board::HeroTab*>(ancestor(to, "board::HeroTab"));
            const heroes::Hero* taker = tab ? tab->hero() : nullptr;
            const auto wields = [loot](const heroes::Hero* h) {
                return h && h->is_alive() && !h->ability_order.isEmpty() &&
                       loot->is_in_group(h->ability_order.first());
            };
            if (taker && taker != holder && wields(taker) && !wields(holder)) {
                good = true;
                return 25;
            }
            return 0.5;
        }
        const bool low = weak(global);
        if (loot->type == QLatin1String("Potion")) {
            good = low;
            return low ? 40 : 1;
        }
        return 3;  // to another hero, or used on the slot
    }
    return 2;  // rooms, other slots: what some cards are for
}

// A party keeps together: the heroes go down the stairs as one, and a hero left behind is fetched
// rather than abandoned. Splitting the party stays possible, but rare.
void Strategy::party_weight(Action& a, Aim& aim, core::Global* global) const {
    const engine::Node* n = a.subject;
    if (!n || a.gesture != Gesture::Click) return;
    const heroes::Hero* active = active_hero(global);
    if (const auto* dialog =
            qobject_cast<const frontend::ConfirmDialog*>(ancestor(n, "frontend::ConfirmDialog"))) {
        if (dialog->get_dialog_text().contains(QLatin1String("left behind")) && left_behind(global) > 0)
            a.weight = n->get_name() == QLatin1String("Cancel") ? 20 : 0.5;
        return;
    }
    const auto* tab =
        qobject_cast<const board::HeroTab*>(is_a(n, "board::HeroTab") ? n : n->get_parent());
    if (!tab || !active) return;
    const heroes::Hero* h = tab->hero();
    if (!h || !h->is_alive()) return;
    const bool same_room = h->get_maproom() == active->get_maproom();
    if (n->get_name() == QLatin1String("LinkButton")) {
        if (h != active && same_room && h->group != active->group) {
            aim = Aim::Onward;  // joins a hero met again
            a.weight = 30;
        } else {
            a.weight = 0.05;  // splits the party
        }
    } else if (n->get_name() == QLatin1String("FightButton")) {
        a.weight = h->engaged ? 0.3 : 20;  // a hero kept out of the fight is a blow less
    } else if (n == tab && in_fight_) {
        // A hero caught in a web or asleep breaks free from its tab; another hero's tab moves the
        // fight on to the one whose die waits.
        aim = Aim::Fight;
        const bool stuck =
            h->is_asleep || h->is_ensnared.toBool() || h->is_ensnared.typeId() == QMetaType::QVariantMap;
        const bool waits =
            h != active && (h->get_rolling_d10() || h->get_rolling_d6() || h->get_taking_damage());
        a.weight = stuck ? 8 : waits ? 6 : 0.3;
    } else if (n == tab && !same_room && level_done(global)) {
        aim = Aim::Onward;  // the level is done: fetch the hero left behind
        a.weight = 30;
    }
}

// A roll a player keeps when it is good and tries to mend with luck when it is not.
double Strategy::die_weight(const Action& a) {
    const QString name = a.subject->get_name();
    const heroes::Dice* dice = nullptr;
    for (const engine::Node* p = a.subject->get_parent(); p && !dice; p = p->get_parent())
        dice = qobject_cast<const heroes::Dice*>(p);
    const bool accept = name == QLatin1String("Accept");
    if (!dice || !dice->has_target() || dice->die_roll <= 0)
        return accept ? 10 : name == QLatin1String("Reroll") ? 3 : 1.5;
    const heroes::DiceOutcome::Kind kind = dice->kind();
    const auto good = [&](int face) {
        return heroes::DiceOutcome::is_good(
            kind, heroes::DiceOutcome::effect(kind, dice->get_sides(), dice->to_make, face));
    };
    if (good(dice->die_roll)) return accept ? 30 : 0.5;
    if (accept) return 3;
    // One up or down that turns the roll good beats a new roll.
    const bool plus = name == QLatin1String("Plus"), minus = name == QLatin1String("Minus");
    if (plus || minus) return good(dice->die_roll + (plus ? 1 : -1)) ? 12 : 1;
    return 6;
}

void Strategy::weigh(std::vector<Action>& offered, core::Global* global, int restarts) {
    bool in_fight = false, in_menu = false;
    for (const Action& a : offered) {
        if (a.subject && ancestor(a.subject, "heroes::Combat")) in_fight = true;
        if (a.subject && inside(a.subject, "frontend::GameMenu")) in_menu = true;
    }
    in_fight_ = in_fight;
    const Nav nav = navigate(global);
    bool any_good_use = false;
    std::array<double, AIMS> sum{};
    std::array<double, AIMS> freshest{};  // of an aim's actions, the least repeated one's factor
    std::vector<Aim> aims;
    aims.reserve(offered.size());
    for (Action& a : offered) {
        aims.push_back(aim_of(a, in_fight));
        Aim& aim = aims.back();
        // The run starts once this player's difficulty is set: while the switch is still out of
        // reach (a menu closing over it), the start is an aside.
        if (!a.subject && global && global->difficulty != difficulty_ &&
            a.what == QLatin1String("start the run from hero selection"))
            aim = Aim::Look;
        // The fight's own buttons move it on.
        if (in_fight && aim == Aim::Onward && a.subject && ancestor(a.subject, "heroes::Combat"))
            aim = Aim::Fight;
        switch (aim) {
            case Aim::Onward:
                a.weight = onward_weight(a, global, nav);
                break;
            case Aim::Use: {
                bool good = false;
                a.weight = use_weight(a, global, good);
                any_good_use = any_good_use || good;
                break;
            }
            case Aim::Fight:
                if (a.subject && is_a(a.subject, "heroes::DieButton")) {
                    a.weight = die_weight(a);
                } else if (a.subject && is_a(a.subject, "loot::PanelPart")) {
                    a.weight = 40;  // the weapon's card stays up and holds its die until chosen
                } else if (const auto* m = qobject_cast<const heroes::Monster*>(a.subject)) {
                    // The monster nearest its death first: one fewer blow comes back each round.
                    a.weight = 30.0 / (1 + std::max(0, m->health));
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
        party_weight(a, aims.back(), global);
        // The same action again and again while nothing changes is a loop: each repeat weighs less.
        double fresh = 1;
        if (auto it = tried_.find(a.what); it != tried_.end()) {
            fresh = 1.0 / (1.0 + 2.0 * it.value());
            a.weight *= fresh;
        }
        freshest[int(aim)] = std::max(freshest[int(aim)], fresh);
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
    // In a fight the map and the room card only wait: their clicks are idle ones.
    if (in_fight && sum[int(Aim::Fight)] > 0) share[int(Aim::Onward)] = 6;
    // A raise, a blow or a block the game would take now is what a player does first.
    if (any_good_use) share[int(Aim::Use)] = 90;
    // An aim whose every action was tried again and again without a change gives way to the others,
    // whose way on the strategy may not know.
    if (stalled_ > STALL_ASIDES)
        for (int k = 0; k < AIMS; ++k) share[k] *= std::max(0.05, freshest[k]);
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
        engine::Node* combat = global->get_node_or_null(QStringLiteral("/root/GameBoard/Combat"));
        mix(uintptr_t(combat));
        // Rounds of missed blows and blocked bites are a fight going on, not a screen stuck.
        if (const auto* c = qobject_cast<const heroes::Combat*>(combat)) mix(uint64_t(c->rounds()));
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
        if (room && is_a(room, "rooms::Room") && room->is_busy) return true;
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
            if (is_a(p, k)) return class_of(p);
        if (p->get_parent() && !p->get_parent()->get_parent()) top = p;
    }
    return top ? class_of(top) : QStringLiteral("-");
}

void Strategy::count(const Action& a) {
    ++coverage_.kinds[kind_of(a)];
    if (a.subject) {
        ++coverage_.kinds[QStringLiteral("screen ") + screen_of(a.subject)];
        for (const engine::Node* p = a.subject; p; p = p->get_parent())
            if (is_a(p, "core::Card")) {
                ++coverage_.kinds[QStringLiteral("card ") + class_of(p)];
                break;
            }
    }
    ++tried_[a.what];
    ++coverage_.aims[int(aim_of(a, in_fight_))];
}

}  // namespace bot
