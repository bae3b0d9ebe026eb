/*
 * Builds up the record of one game as a single value tree and hands it to the player profile.
 * Entering the tree starts the play clock and, unless a run is being rebuilt, a fresh record with
 * its own id. new_game and new_level then copy settings, heroes and cards out of the run, with the
 * counters going through add_to_stat. game_finished brings the play time up to date before it sets
 * result and score. All three end in store, which does nothing when Run finds no profile.
 */
#include "scoring/GameStats.h"

#include <QDateTime>

#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "scoring/GameScore.h"
#include "scoring/PlayerData.h"
#include "scoring/Run.h"

namespace scoring {

GLOAM_REGISTER_CLASS(GameStats, "_data");
GLOAM_REGISTER_SCENE("Scoring/GameStats", GameStats);

namespace {

constexpr double MSEC_PER_MINUTE = 60000.0;

// Keys are the text "total" and the whole numbers 1 to faces, so die_counts(6) has seven entries,
// all 0.
engine::Value die_counts(int faces) {
    engine::Value m = engine::Value::map({{"total", 0}});
    for (int f = 1; f <= faces; ++f) m.insert(f, 0);
    return m;
}

// Walks `path` from `node`, making maps, and adds `value` at its end. False (and `node` untouched)
// when a key on the way holds something else or the stored value cannot take the addition.
bool add_at(engine::Value& node, const QList<engine::Value>& path, qsizetype at, const engine::Value& value,
            QString* fault) {
    const engine::Value& key = path[at];
    if (at + 1 < path.size()) {
        // child is changed apart from node and put back only once the deeper call has succeeded. A
        // failure at any depth returns before any insert, so the caller's tree stays as it was.
        engine::Value child = node.value(key);
        if (child.is_none()) child = engine::Value::map();
        if (!child.is_map()) {
            *fault = QStringLiteral("%1 holds a %2, not a map")
                         .arg(key.to_text(), engine::Value::type_name(child.type()));
            return false;
        }
        if (!add_at(child, path, at + 1, value, fault)) return false;
        node.insert(key, child);
        return true;
    }
    // The first addition stores the value as it is, and so settles whether the key holds a number
    // or a list. Adding 0 still creates the key.
    if (!node.contains(key)) {
        node.insert(key, value);
        return true;
    }
    const engine::Value stored = node.value(key);
    // Two whole numbers stay whole (2 + 3 = 5); if either is a double, so is the sum (2 + 0.5 =
    // 2.5). A number and a list never mix.
    if (stored.is_int() && value.is_int()) {
        node.insert(key, stored.to_int() + value.to_int());
    } else if (stored.is_number() && value.is_number()) {
        node.insert(key, stored.to_double() + value.to_double());
    } else if (stored.is_list() && value.is_list()) {
        engine::Value joined = stored;
        for (const engine::Value& item : value.items()) joined.append(item);
        node.insert(key, joined);
    } else {
        *fault = QStringLiteral("%1 holds a %2, cannot add a %3")
                     .arg(key.to_text(), engine::Value::type_name(stored.type()),
                          engine::Value::type_name(value.type()));
        return false;
    }
    return true;
}

}  // namespace

GameStats::GameStats() : data(initial_data()) {}

engine::Value GameStats::initial_data() {
    return engine::Value::map(
        {{"gameId", ""},
         {"difficulty", 0},
         {"campaign", 0},
         {"num_heroes", 0},
         {"result", int(Result::INCOMPLETE)},
         {"gameLength", 0.0},
         {"score", 0},
         {"dieError", 0.0},
         {"dieStats", engine::Value::map({{"d10", die_counts(10)}, {"d6", die_counts(6)}})}});
}

QString GameStats::make_game_id() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"));
}

GameStats* GameStats::beside(const engine::Node* sibling) {
    engine::Node* parent = sibling ? sibling->get_parent() : nullptr;
    return parent ? qobject_cast<GameStats*>(parent->get_node_or_null(QStringLiteral("GameStats"))) : nullptr;
}

int64_t GameStats::clock_msec() const {
    return get_tree() ? get_tree()->ticks_msec() : 0;
}

void GameStats::_enter_tree() {
    // Comes before the early return: a rebuilt run must count from now, or the next update would
    // measure from a stale mark.
    time_started = clock_msec();
    // A rebuilt run keeps the record it began, id and all; a record that never had an id is new.
    if (Run::global_bool(this, "initialized") && !get_gameId().isEmpty()) return;
    data = initial_data();
    data.insert("gameId", make_game_id());
}

void GameStats::add_to_stat(const QVariantList& path, const QVariant& value) {
    if (path.isEmpty()) return;
    QList<engine::Value> keys;
    for (const QVariant& k : path) {
        const engine::Value key = engine::Value::from_variant(k);
        // Keys are checked while they are collected, before the record is touched, so one bad key
        // drops the whole addition.
        if (!key.is_int() && !key.is_string()) {
            engine::Log::error(
                QStringLiteral("Game record: key %1 of a counter path is not a whole number or text; skipped")
                    .arg(key.to_text()));
            return;
        }
        keys.append(key);
    }
    bool ok = false;
    const engine::Value v = engine::Value::from_variant(value, &ok);
    QString fault;
    if (!ok || !(v.is_number() || v.is_list())) {
        fault = QStringLiteral("the value is not a number or a list");
    } else {
        engine::Value updated = data;
        if (add_at(updated, keys, 0, v, &fault)) {
            data = updated;
            return;
        }
    }
    QStringList shown;
    for (const engine::Value& k : keys) shown.append(k.to_text());
    engine::Log::error(QStringLiteral("Game record: cannot add to %1: %2; skipped")
                           .arg(shown.join(QStringLiteral(", ")), fault));
}

void GameStats::new_game() {
    data.insert("difficulty", Run::global_int(this, "difficulty"));
    data.insert("campaign", Run::global_int(this, "campaign"));
    const QList<engine::Node*> heroes = Run::heroes(this);
    data.insert("num_heroes", int(heroes.size()));
    const int level = Run::global_int(this, "dungeon_level");
    for (engine::Node* hero : heroes) {
        // Counted by title: two starting cards with the same title, with one hero or across
        // heroes, add up to 2 under one key.
        for (engine::Node* card : Run::inventory(hero))
            add_to_stat({"level", level, "inventory", Run::title(card), "acquired", "starting"}, 1);
    }
    store();
}

void GameStats::new_level() {
    const int level = Run::global_int(this, "dungeon_level");
    for (engine::Node* hero : Run::heroes(this)) {
        const QString id = hero->get_name();
        // These entries are sums too, so this must run once per level: a second call on the same
        // level would turn a recorded ability of 3 into 6. Empty ability names are skipped.
        for (const QString& ability : Run::ability_order(hero)) {
            if (ability.isEmpty()) continue;
            add_to_stat({"level", level, "heroes", id, ability, "level"},
                        Run::int_property(hero, ability.toUtf8().constData()));
        }
        add_to_stat({"level", level, "heroes", id, "weapon_damage"}, Run::weapon_damage(hero));
    }
    store();
}

void GameStats::update_time_elapsed() {
    const int64_t now = clock_msec();
    // Adds to the stored minutes instead of replacing them, so earlier sittings count: 12.0 stored
    // and 90000 ms since the mark give 13.5.
    data.insert("gameLength",
                data.value("gameLength").to_double() + double(now - time_started) / MSEC_PER_MINUTE);
    // The mark moves with each update; otherwise the next call would add the same stretch again.
    time_started = now;
    // The run's dice error is already the game's running total: take it, never add it again.
    data.insert("dieError", Run::global_double(this, "dieError"));
}

void GameStats::game_finished(bool won) {
    update_time_elapsed();
    data.insert("result", int(won ? Result::WIN : Result::LOSS));
    const auto* book = get_parent()
                           ? qobject_cast<GameScore*>(get_parent()->get_node_or_null(QStringLiteral("Score")))
                           : nullptr;
    data.insert("score", book ? book->get_score(GameScore::TOTAL) : 0);
    if (Run::global_bool(this, "DEBUG")) {
        for (const QString& line : tree_lines(data)) engine::Log::print(line);
    }
    store();
}

QStringList GameStats::tree_lines(const engine::Value& v, int indent) {
    QStringList out;
    const QString pad(indent, QLatin1Char(' '));
    for (qsizetype i = 0; i < v.size(); ++i) {
        const engine::Value key = v.key_at(i), item = v.value_at(i);
        const QString k = key.is_string() ? key.to_string() : key.to_text();
        if (item.is_map()) {
            out.append(pad + k);
            out.append(tree_lines(item, indent + 2));
        } else {
            out.append(pad + k + QStringLiteral(": ") +
                       (item.is_string() ? item.to_string() : item.to_text()));
        }
    }
    return out;
}

void GameStats::store() {
    // The node itself is passed, not just its data, so the profile can pick up later changes at
    // its own saves.
    PlayerData* profile = Run::profile(this);
    if (!profile) return;
    profile->save_game_stats(this);
    engine::Log::print(QStringLiteral("Saving game stats..."));
}

}  // namespace scoring
