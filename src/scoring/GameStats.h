#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

#include "engine/Node.h"
#include "engine/Value.h"

namespace scoring {

class GameScore;

// The record of one game: its settings, result, score, play time, dice and a tree of counters by
// level, hero and item. The node "GameStats" of the game scene; stored into the player profile at
// the start of the game, of each level and at the end.
class GameStats : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(engine::Value _data MEMBER data)

public:
    enum class Result { LOSS = 0, INCOMPLETE = 1, WIN = 2 };
    Q_ENUM(Result)

    GameStats();

    engine::Value data;
    // The millisecond clock at the last update of the play time.
    int64_t time_started = 0;

    Q_INVOKABLE void new_game();
    Q_INVOKABLE void new_level();
    // Adds `value` at the key path (whole numbers and texts), making missing maps on the way:
    // numbers are summed, a list is appended to the stored list.
    Q_INVOKABLE void add_to_stat(const QVariantList& path, const QVariant& value = QVariant(0));
    Q_INVOKABLE void game_finished(bool won = false);
    // Adds the minutes since the last update and takes the run's dice error. The run's save calls
    // it too, so the play time before a save and quit is kept.
    Q_INVOKABLE void update_time_elapsed();
    Q_INVOKABLE QString get_gameId() const { return data.value("gameId").to_string(); }
    Q_INVOKABLE void store();

    // The record of a new game, counters zeroed and no id yet.
    static engine::Value initial_data();
    // "YYYY_MM_DD_hh_mm_ss" of the local time now.
    static QString make_game_id();
    // The record beside a score book or another node of the game scene, or null.
    static GameStats* beside(const engine::Node* sibling);
    // The record as an indented tree, one line per key.
    static QStringList tree_lines(const engine::Value& v, int indent = 0);

protected:
    void _enter_tree() override;

private:
    int64_t clock_msec() const;
};

}  // namespace scoring
