#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "engine/Node.h"
#include "engine/Value.h"

namespace campaign {

// A value read from data or a file as plain Qt values: nested dictionaries as QVariantMap and
// lists as QVariantList all the way down (the value bridge keeps nested maps as engine::Value).
QVariant plain_variant(const QVariant& v);

// The record of one campaign slot, "Campaign/campaign": which quests are open and with which
// marks, their best scores, the treasury, the party shown on the slot, the last quest and whether
// a quest is under way. It reaches the disk only through save(); the slot entry that holds it
// reads it back with load().
class Campaign : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(QString version MEMBER version)
    Q_PROPERTY(QString filename MEMBER filename)
    Q_PROPERTY(QVariantMap datetime MEMBER datetime)
    Q_PROPERTY(QVariantMap quest MEMBER quest)
    Q_PROPERTY(QVariantMap quests_unlocked MEMBER quests_unlocked)
    Q_PROPERTY(bool inProgress MEMBER inProgress)
    Q_PROPERTY(int gold MEMBER gold)
    Q_PROPERTY(int heroBudget MEMBER heroBudget)
    Q_PROPERTY(QStringList availHeroes MEMBER availHeroes)
    Q_PROPERTY(QVariantList partyHeroes MEMBER partyHeroes)
    Q_PROPERTY(int music_track MEMBER music_track)
    Q_PROPERTY(double music_pos MEMBER music_pos)

public:
    // Marks of a quest entry's "Unlocked".
    static constexpr int VISIBLE = 1, BRONZE = 2, SILVER = 4, GOLD = 8;
    static constexpr const char* FILE_NAME = "campaign";
    static constexpr qint64 MAX_FILE_BYTES = 1024 * 1024;

    // A fresh record: the first quest open, 100 gold, made now.
    Campaign();

    // The twelve fields, in order, by name.
    static const QStringList& field_names();
    engine::Value to_value() const;
    // Takes every field the value holds with the right kind; others keep their values, with one
    // line naming the file and the field. False when the value is no dictionary.
    bool apply_value(const engine::Value& v, const QString& source);

    // Writes the record to `path` (the last file name when empty), making its folder. Returns the
    // path, or the failed step's error code (a whole number) after printing why.
    Q_INVOKABLE QVariant save(const QString& path = {});
    // A record read from a file, or null (reported) when it is missing or unreadable.
    static Campaign* load(const QString& path);

    // Sets the quest's marks (OR-ed in) and pays a new best score's gain and the score bonus as
    // gold; a quest without an entry gets one and nothing is paid.
    Q_INVOKABLE void update_quest(const QString& questName = QStringLiteral("0A"), int unlocked = VISIBLE,
                                  int score = 0);
    // Adds to the treasury and tells every gold display ("update_gold").
    Q_INVOKABLE void update_gold(int amt = 0, const QString& desc = {});
    // The score bonus of a quest: score / (10 × (1 + difficulty)), never below 0.
    static int score_bonus(int score, int difficulty);

    QString version = QStringLiteral("001");
    QString filename;
    QVariantMap datetime;
    QVariantMap quest;
    QVariantMap quests_unlocked;
    bool inProgress = false;
    int gold = 100;
    int heroBudget = 100;
    QStringList availHeroes;
    QVariantList partyHeroes;
    int music_track = 0;
    double music_pos = 0.0;

private:
    int run_difficulty() const;
};

}  // namespace campaign
