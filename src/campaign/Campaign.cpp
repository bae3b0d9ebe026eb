/*
 * Holds the campaign record and moves it to and from disk. Saving reads the properties listed in
 * field_names into one map and writes that as CBOR; loading builds a fresh record and lays the
 * stored fields over its defaults. update_quest merges a quest's result into quests_unlocked and
 * pays out gold through update_gold, which also tells the "update_gold" group. A field is saved
 * only if it is both a property and in field_names.
 */
#include "campaign/Campaign.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaProperty>

#include "core/Global.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Storage.h"

namespace campaign {

using engine::Log;
using engine::Storage;
using engine::Value;

GLOAM_REGISTER_CLASS(Campaign, "version", "filename", "datetime", "quest", "quests_unlocked", "inProgress",
                     "gold", "heroBudget", "availHeroes", "partyHeroes", "music_track", "music_pos");
GLOAM_REGISTER_SCENE("Campaign/campaign", Campaign);

// Unwraps engine values at every depth, so the record's maps and lists hold plain Qt types. A
// wrapped map or list is converted first and then walked again, because its items may be wrapped
// too.
QVariant plain_variant(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Value>()) {
        const Value inner = v.value<Value>();
        if (inner.is_map()) return plain_variant(inner.to_variant(QMetaType::fromType<QVariantMap>()));
        if (inner.is_list()) return plain_variant(inner.to_variant(QMetaType::fromType<QVariantList>()));
        return inner.to_variant();
    }
    if (v.typeId() == QMetaType::QVariantMap) {
        QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it) it.value() = plain_variant(it.value());
        return m;
    }
    if (v.typeId() == QMetaType::QVariantList) {
        QVariantList l = v.toList();
        for (QVariant& item : l) item = plain_variant(item);
        return l;
    }
    return v;
}

Campaign::Campaign() {
    set_name(QLatin1String(FILE_NAME));
    filename = Storage::user_path(QLatin1String(FILE_NAME));
    const QDateTime now = QDateTime::currentDateTime();
    // Qt counts weekdays from Monday as 1 to Sunday as 7, so the remainder by 7 changes only
    // Sunday.
    datetime = {{QStringLiteral("year"), now.date().year()},
                {QStringLiteral("month"), now.date().month()},
                {QStringLiteral("day"), now.date().day()},
                // Sunday is 0.
                {QStringLiteral("weekday"), now.date().dayOfWeek() % 7},
                {QStringLiteral("hour"), now.time().hour()},
                {QStringLiteral("minute"), now.time().minute()},
                {QStringLiteral("second"), now.time().second()}};
    quest = {{QStringLiteral("Name"), QStringLiteral("0A")},
             {QStringLiteral("Title"), QStringLiteral("The Sewer")},
             {QStringLiteral("Image"), QStringLiteral("Art/Rooms/Sewers/SewerBridge")},
             {QStringLiteral("ImagePos"), QVariantList{0.5, 0.5}}};
    update_quest();
}

// Both directions use this list, and each name must match a declared property exactly, as the
// values are read and written by name.
const QStringList& Campaign::field_names() {
    static const QStringList names = {"version",         "filename",    "datetime",    "quest",
                                      "quests_unlocked", "inProgress",  "gold",        "heroBudget",
                                      "availHeroes",     "partyHeroes", "music_track", "music_pos"};
    return names;
}

Value Campaign::to_value() const {
    Value v = Value::map();
    for (const QString& name : field_names()) v.insert(name, Value::from_variant(property(name.toLatin1())));
    return v;
}

// Returns false only when the value is no map. A single bad field is logged and keeps its default,
// so one damaged entry does not cost the player the whole record.
bool Campaign::apply_value(const Value& v, const QString& source) {
    if (!v.is_map()) return false;
    const QMetaObject* meta = metaObject();
    for (const QString& name : field_names()) {
        if (!v.contains(name)) continue;  // an older file: the record's own default stays
        const QMetaProperty p = meta->property(meta->indexOfProperty(name.toLatin1()));
        const Value item = v.value(name);
        bool fits = true;
        // The stored type is checked before converting, because a QVariant would readily turn the
        // text "12" into the number 12 and hide a damaged field.
        switch (p.metaType().id()) {
            case QMetaType::Bool:
                fits = item.type() == Value::Type::Bool;
                break;
            case QMetaType::Int:
                fits = item.is_int();
                break;
            case QMetaType::Double:
                fits = item.is_number();
                break;
            case QMetaType::QString:
                fits = item.is_string();
                break;
            case QMetaType::QVariantMap:
                fits = item.is_map();
                break;
            // The remaining fields are lists.
            default:
                fits = item.is_list();
                break;
        }
        // A misfit becomes an invalid variant, so the one test below covers a wrong type, a failed
        // conversion and a refused write.
        const QVariant value = fits ? plain_variant(item.to_variant(p.metaType())) : QVariant();
        if (!value.isValid() || !p.write(this, value))
            Log::error(QStringLiteral("%1: the campaign field %2 holds %3; keeping %4")
                           .arg(source, name, item.to_text(), Value::from_variant(p.read(this)).to_text()));
    }
    return true;
}

// Returns the path as a string on success and the error code as an int on failure, so callers must
// look at the type of the result.
QVariant Campaign::save(const QString& path_in) {
    const QString path = path_in.isEmpty() ? filename : path_in;
    // Set before to_value runs, so the file holds the path it is written to, and a later save
    // without a path goes there again.
    filename = path;
    const QString folder = QFileInfo(path).absolutePath();
    if (!Storage::is_dir(folder)) {
        const Storage::Error e = Storage::make_dir(folder);
        if (e != Storage::Error::Ok) {
            Log::error(QStringLiteral("Error creating directory ") + folder);
            return int(e);
        }
    }
    QStringList entries;
    if (const Storage::Error e = Storage::list_dir(folder, &entries); e != Storage::Error::Ok) {
        Log::error(QStringLiteral("Error opening directory ") + folder);
        return int(e);
    }
    if (const Storage::Error e = Storage::write_file(path, to_value().to_cbor()); e != Storage::Error::Ok) {
        Log::error(QStringLiteral("Error:%1 saving campaign %2").arg(int(e)).arg(path));
        return int(e);
    }
    return path;
}

// Returns a new record without a parent, which the caller owns, or null when the file cannot be
// read, is not valid CBOR or holds no map.
Campaign* Campaign::load(const QString& path) {
    QByteArray bytes;
    if (Storage::read_file(path, &bytes, MAX_FILE_BYTES) != Storage::Error::Ok) {
        Log::error(QStringLiteral("The campaign record %1 could not be read").arg(path));
        return nullptr;
    }
    const engine::ValueResult r = Value::from_cbor(bytes);
    // The constructor fills in the defaults that fields absent from the file will keep.
    auto* record = new Campaign;
    if (!r.ok() || !record->apply_value(r.value, path)) {
        Log::error(QStringLiteral("The campaign record %1 is damaged (%2); the slot stays empty")
                       .arg(path, r.ok() ? QStringLiteral("no dictionary") : r.error));
        delete record;
        return nullptr;
    }
    return record;
}

// The divisor grows with the difficulty: a score of 250 gives 25 at 0, 12 at 1 and 8 at 2, as the
// division drops the remainder. Difficulties outside 0..2 are clamped, and a negative score gives
// 0.
int Campaign::score_bonus(int score, int difficulty) {
    return std::max(0, score / (10 * (1 + std::clamp(difficulty, 0, 2))));
}

int Campaign::run_difficulty() const {
    const core::Global* g = core::Global::of(this);
    // Without the global node the bonus is reckoned at difficulty 0, its highest rate.
    return g ? g->difficulty : 0;
}

void Campaign::update_quest(const QString& questName, int unlocked, int score) {
    // The first entry for a quest only records the result; no gold is paid, however high the
    // score.
    if (!quests_unlocked.contains(questName)) {
        quests_unlocked.insert(questName, QVariantMap{{QStringLiteral("Unlocked"), unlocked},
                                                      {QStringLiteral("Highscore"), score}});
        return;
    }
    QVariantMap entry = quests_unlocked.value(questName).toMap();
    // The unlocked flags are joined bit by bit, so nothing once unlocked is lost: 1 stored and 2
    // new give 3.
    entry.insert(QStringLiteral("Unlocked"), entry.value(QStringLiteral("Unlocked")).toInt() | unlocked);
    const int best = entry.value(QStringLiteral("Highscore")).toInt();
    if (score > best) entry.insert(QStringLiteral("Highscore"), score);
    // entry is a copy and has to be put back. This comes before the gold is paid, so whoever hears
    // of the payment already finds the new high score.
    quests_unlocked.insert(questName, entry);
    if (score > best) {
        Log::print(QStringLiteral("You earned %1 gold for achieving a new high score").arg(score - best));
        // Only the gain over the old best is paid, and the score bonus comes on top: from 100 to
        // 250 at difficulty 0 gives 150 and then 25.
        update_gold(score - best, QStringLiteral("Achieved high score"));
    }
    const int bonus = score_bonus(score, run_difficulty());
    if (bonus != 0) {
        Log::print(QStringLiteral("You earned %1 gold for achieving a score of %2").arg(bonus).arg(score));
        update_gold(bonus, QStringLiteral("Quest score bonus"));
    }
}

// The sum changes before the group is called, so listeners reading gold see the new total. Outside
// a tree only the number changes.
void Campaign::update_gold(int amt, const QString& desc) {
    gold += amt;
    if (engine::SceneTree* t = get_tree())
        t->call_group(QStringLiteral("update_gold"), "_update_gold",
                      {QVariant::fromValue(static_cast<QObject*>(this)), amt, desc});
}

}  // namespace campaign
