#pragma once
#include <QString>
#include <QStringList>

#include "engine/Node.h"
#include "engine/Value.h"

namespace scoring {

// The itemised score of one game: categories of named entries worth points, in the order they
// were made, and the game's dice counts. The node "Score" of the game scene; passes every counted
// roll on to the player profile and the game record beside it ("GameStats").
class GameScore : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(engine::Value score MEMBER score)
    Q_PROPERTY(engine::Value die_stats MEMBER die_stats)

public:
    static const QStringList CATEGORIES;
    static const QString TOTAL;
    static const QString ITEM_USE;

    GameScore();

    // category -> (entry name -> points), both in insertion order.
    engine::Value score;
    // "d10": 11 counts, "d6": 7 counts; index 0 counts every roll of that die.
    engine::Value die_stats;

    Q_INVOKABLE void add_to_score(const QString& category, const QString& name, int points,
                                  bool uniquify = false);
    Q_INVOKABLE void add_max_to_score(const QString& category, const QString& name, int points);
    Q_INVOKABLE bool has(const QString& category, const QString& name) const;
    Q_INVOKABLE void add_end_bonuses();
    Q_INVOKABLE int get_score(const QString& category) const;
    Q_INVOKABLE QString get_itemized(const QString& category) const;
    Q_INVOKABLE void clear();
    Q_INVOKABLE void add_to_die_stats(int sides, int roll);
    Q_INVOKABLE engine::Value get_die_stats() const { return die_stats; }

    // Points for a hero's vitality less the difficulty index; 0 when the table has no entry.
    static int vitality_bonus(int adjusted_vitality);
    static engine::Value fresh_score();
    static engine::Value fresh_die_stats();

protected:
    void _enter_tree() override;
};

}  // namespace scoring
