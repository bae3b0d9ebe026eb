/*
 * Keeps the score book of a run: points by category and entry name, and counts of die rolls.
 * add_to_score is the way in for points, also for add_max_to_score and add_end_bonuses, while
 * get_score and get_itemized work out sums and text from the entries on demand. Item uses and die
 * rolls are passed on to GameStats, and die rolls to the player's profile as well, when those
 * exist.
 */
#include "scoring/GameScore.h"

#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "scoring/GameStats.h"
#include "scoring/PlayerData.h"
#include "scoring/Run.h"

namespace scoring {

GLOAM_REGISTER_CLASS(GameScore, "score", "die_stats");
GLOAM_REGISTER_SCENE("Scoring/GameScore", GameScore);

// Total is left out on purpose: get_score adds it up from the categories, and a stored one would
// take the place of that sum.
const QStringList GameScore::CATEGORIES = {"Room",   "Monster",  "Level",     "Item Use", "Primary Ability",
                                           "Damage", "Vitality", "Inventory", "Prestige"};
const QString GameScore::TOTAL = QStringLiteral("Total");
const QString GameScore::ITEM_USE = QStringLiteral("Item Use");

namespace {

// These names must match CATEGORIES; a different spelling would open a category of its own.
const QString PRESTIGE = QStringLiteral("Prestige");
const QString INVENTORY = QStringLiteral("Inventory");
const QString VITALITY = QStringLiteral("Vitality");
constexpr int PRESTIGE_POINTS = 10;
constexpr int INVENTORY_POINTS = 1;

// A known die's name and its number of faces; 0 for any other die.
int faces_of(const QString& die) {
    if (die == QLatin1String("d10")) return 10;
    if (die == QLatin1String("d6")) return 6;
    return 0;
}

}  // namespace

GameScore::GameScore() : score(fresh_score()), die_stats(fresh_die_stats()) {}

engine::Value GameScore::fresh_score() {
    engine::Value s = engine::Value::map();
    for (const QString& c : CATEGORIES) s.insert(c, engine::Value::map());
    return s;
}

// Index 0 holds the number of rolls and index n the count of face n, hence 11 entries for a d10
// and 7 for a d6.
engine::Value GameScore::fresh_die_stats() {
    engine::Value d10 = engine::Value::list(), d6 = engine::Value::list();
    for (int i = 0; i <= 10; ++i) d10.append(0);
    for (int i = 0; i <= 6; ++i) d6.append(0);
    return engine::Value::map({{"d10", d10}, {"d6", d6}});
}

void GameScore::_enter_tree() {
    // A rebuilt run keeps what its save restored.
    if (Run::global_bool(this, "initialized")) return;
    score = fresh_score();
    die_stats = fresh_die_stats();
}

// Without uniquify an entry of the same name is replaced, not added to: 5 and then 10 leaves 10.
// With it, a second "Torch" is stored as "Torch2" and a third as "Torch3".
void GameScore::add_to_score(const QString& category, const QString& name, int points, bool uniquify) {
    engine::Value entries = score.value(category);
    // A missing or malformed category starts as an empty map, and the insert below puts it into
    // the book.
    if (!entries.is_map()) entries = engine::Value::map();
    QString key = name;
    for (int n = 2; uniquify && entries.contains(key); ++n) key = name + QString::number(n);
    entries.insert(key, points);
    score.insert(category, entries);

    if (category == ITEM_USE) {
        // Uses the plain name, not key, so a number added for uniqueness stays out of the
        // statistics. Only a name with exactly one " on " is recorded.
        const QStringList parts = name.split(QStringLiteral(" on "));
        if (parts.size() == 2) {
            if (GameStats* record = GameStats::beside(this)) {
                record->add_to_stat({"level", Run::global_int(this, "dungeon_level"), "inventory", parts[0],
                                     "used", parts[1]},
                                    1);
            }
        }
    }
}

// Keeps the best entry of a category. If it holds 15, adding 25 drops the 15 and stores 25, while
// adding 10 changes nothing; on a tie the older entry stays.
void GameScore::add_max_to_score(const QString& category, const QString& name, int points) {
    if (score.contains(category)) {
        const engine::Value entries = score.value(category);
        engine::Value kept = engine::Value::map();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.value_at(i).to_int() >= points) kept.insert(entries.key_at(i), entries.value_at(i));
        }
        score.insert(category, kept);
        if (kept.size() > 0) return;
    }
    add_to_score(category, name, points);
}

bool GameScore::has(const QString& category, const QString& name) const {
    return score.value(category).contains(name);
}

int GameScore::vitality_bonus(int adjusted_vitality) {
    switch (adjusted_vitality) {
        case 7:
            return 5;
        case 8:
            return 10;
        case 9:
            return 15;
        case 10:
            return 25;
        case 11:
            return 40;
        default:
            return 0;
    }
}

// Meant to run once per run: a second call would add every card again under a new number.
void GameScore::add_end_bonuses() {
    const int difficulty = Run::global_int(this, "difficulty");
    for (engine::Node* hero : Run::heroes(this)) {
        const int vitality = Run::int_property(hero, "vitality");
        // Vitality 10 at difficulty 1 counts as 9 and earns 15. Since add_max_to_score is used,
        // only the best hero's bonus remains; a bonus of 0 makes no entry.
        if (const int bonus = vitality_bonus(vitality - difficulty))
            add_max_to_score(VITALITY, QString::number(vitality) + QStringLiteral(" ->"), bonus);
        for (engine::Node* card : Run::inventory(hero)) {
            // Henchmen and treasures earn 10 each, other cards 1. Names are made unique so that
            // two cards with the same title both count.
            if (card->is_in_group(QStringLiteral("Henchmen")) ||
                card->is_in_group(QStringLiteral("Treasure")))
                add_to_score(PRESTIGE, Run::title(card), PRESTIGE_POINTS, true);
            else
                add_to_score(INVENTORY, Run::title(card), INVENTORY_POINTS, true);
        }
    }
}

int GameScore::get_score(const QString& category) const {
    // The recursion goes one level deep, because this branch runs only when Total is not itself a
    // key of the book.
    if (category == TOTAL && !score.contains(TOTAL)) {
        int total = 0;
        for (qsizetype i = 0; i < score.size(); ++i) total += get_score(score.key_at(i).to_string());
        return total;
    }
    const engine::Value entries = score.value(category);
    qint64 sum = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) sum += entries.value_at(i).to_int();
    return int(sum);
}

QString GameScore::get_itemized(const QString& category) const {
    const engine::Value entries = score.value(category);
    QStringList lines;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qint64 points = entries.value_at(i).to_int();
        // A plus sign is put before zero and gains, as in "Torch  +5"; a negative number brings
        // its own minus.
        lines.append(entries.key_at(i).to_string() + QStringLiteral("  ") +
                     (points >= 0 ? QStringLiteral("+") : QString()) + QString::number(points));
    }
    return lines.join(QLatin1Char('\n'));
}

void GameScore::clear() {
    // Empties each category but keeps its key, so the indices stay valid during the loop. The die
    // counts are not touched.
    for (qsizetype i = 0; i < score.size(); ++i) score.insert(score.key_at(i), engine::Value::map());
}

void GameScore::add_to_die_stats(int sides, int roll) {
    const QString die = QStringLiteral("d%1").arg(sides);
    // Dice other than d6 and d10 are ignored, as are impossible faces such as 7 on a d6, so the
    // index below stays inside the list.
    if (faces_of(die) == 0 || roll < 1 || roll > sides) return;
    engine::Value counts = die_stats.value(die);
    if (counts.size() != sides + 1) {
        engine::Log::error(
            QStringLiteral("Score book: die_stats \"%1\" is not a list of %2 counts; counting from zero")
                .arg(die)
                .arg(sides + 1));
        counts = fresh_die_stats().value(die);
    }
    // A 4 on a d6 raises index 0, the total, and index 4.
    counts.set_at(0, counts.at(0).to_int() + 1);
    counts.set_at(roll, counts.at(roll).to_int() + 1);
    die_stats.insert(die, counts);

    if (PlayerData* profile = Run::profile(this)) profile->add_to_die_stats(sides, roll);
    if (GameStats* record = GameStats::beside(this)) {
        record->add_to_stat({"dieStats", die, "total"}, 1);
        record->add_to_stat({"dieStats", die, roll}, 1);
    }
}

}  // namespace scoring
