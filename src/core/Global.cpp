#include "core/Global.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/MouseCursors.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Storage.h"

namespace core {

using engine::Log;
using engine::Storage;
using engine::Value;

GLOAM_REGISTER_CLASS(Global, "campaign", "active_hero", "dungeon_level", "difficulty", "seeded", "initialized",
                     "dieError");
GLOAM_REGISTER_SCENE("Global/Global", Global);

namespace {

enum class Kind { Real, Bool, Whole };

struct SettingSpec {
    const char* key;
    Kind kind;
    double lo, hi;  // range for numbers
};

// Bounds keep a hand-edited or damaged file from breaking the game: volumes and the particle
// share are fractions, speeds must stay positive, skins and difficulties are indexes.
const SettingSpec SETTINGS[] = {
    {"MASTER_VOL", Kind::Real, 0.0, 1.0},      {"SFX_VOL", Kind::Real, 0.0, 1.0},
    {"MUSIC_VOL", Kind::Real, 0.0, 1.0},       {"AUDIO_LATENCY", Kind::Real, 0.0, 2.0},
    {"ANIM_SPEED", Kind::Real, 0.1, 4.0},      {"DROP_LOOT", Kind::Bool, 0, 0},
    {"AUTO_LINK", Kind::Bool, 0, 0},           {"EXP_CARDS", Kind::Bool, 0, 0},
    {"HINTS_ON", Kind::Bool, 0, 0},            {"FULLSCREEN", Kind::Bool, 0, 0},
    {"GAME_SKIN", Kind::Whole, 0, Global::SKIN_COUNT - 1},
    {"DIFFICULTY", Kind::Whole, 0, 2},         {"GPU_PARTICLES", Kind::Real, 0.0, 1.0},
    {"ALL_HINTS_OFF", Kind::Bool, 0, 0},
};

}  // namespace

const QStringList& Global::setting_keys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const SettingSpec& s : SETTINGS) k << QLatin1String(s.key);
        return k;
    }();
    return keys;
}

Global::Global() { set_name(QStringLiteral("Global")); }

Global::~Global() = default;

Value Global::settings_value() const {
    Value v = Value::map();
    for (const SettingSpec& s : SETTINGS) {
        const QVariant p = property(s.key);
        switch (s.kind) {
            case Kind::Real: v.insert(QString::fromLatin1(s.key), p.toDouble()); break;
            case Kind::Bool: v.insert(QString::fromLatin1(s.key), p.toBool()); break;
            case Kind::Whole: v.insert(QString::fromLatin1(s.key), qint64(p.toInt())); break;
        }
    }
    return v;
}

bool Global::apply_settings(const Value& settings, const QString& source) {
    if (!settings.is_map()) return false;
    const QString where = source.isEmpty() ? QStringLiteral("settings") : source;
    for (const SettingSpec& s : SETTINGS) {
        const Value key(QString::fromLatin1(s.key));
        if (!settings.contains(key)) continue;  // a missing key keeps its value
        const Value v = settings.value(key);
        auto reject = [&] {
            Log::error(QStringLiteral("%1: the setting %2 holds %3; keeping %4")
                           .arg(where, QLatin1String(s.key), v.to_text(), property(s.key).toString()));
        };
        switch (s.kind) {
            case Kind::Real: {
                const double d = v.to_double(std::nan(""));
                if (!v.is_number() || !std::isfinite(d)) {
                    reject();
                    break;
                }
                setProperty(s.key, std::clamp(d, s.lo, s.hi));
                break;
            }
            case Kind::Bool:
                if (v.type() != Value::Type::Bool) {
                    reject();
                    break;
                }
                setProperty(s.key, v.to_bool());
                break;
            case Kind::Whole:
                if (!v.is_int()) {
                    reject();
                    break;
                }
                setProperty(s.key, int(std::clamp<qint64>(v.to_int(), qint64(s.lo), qint64(s.hi))));
                break;
        }
    }
    return true;
}

bool Global::save_settings(const QString& file) {
    const QString path = Storage::user_path(file);
    return Storage::write_file(path, settings_value().to_cbor()) == Storage::Error::Ok;
}

void Global::load_settings(const QString& file) {
    const QString path = Storage::user_path(file);
    if (!Storage::exists(path)) return;  // first start: the defaults stay, no skin broadcast
    QByteArray bytes;
    if (Storage::read_file(path, &bytes, 1024 * 1024) == Storage::Error::Ok) {
        const engine::ValueResult r = Value::from_cbor(bytes);
        if (!r.ok())
            Log::error(QStringLiteral("The settings file %1 could not be read (%2); keeping the settings as they are")
                           .arg(path, r.error));
        else if (!apply_settings(r.value, path))
            Log::error(QStringLiteral("The settings file %1 holds no dictionary; keeping the settings as they are")
                           .arg(path));
    }
    if (engine::SceneTree* t = get_tree()) t->call_group(QStringLiteral("update_game_skin"), "_update_game_skin");
}

QVariantList Global::get_heroes_list() const {
    QVariantList out;
    for (const QPointer<engine::Node>& h : Heroes)
        if (h) out.append(QVariant::fromValue(static_cast<QObject*>(h.data())));
    return out;
}

double Global::linear_to_db(double linear) { return 20.0 * std::log10(std::max(linear, 0.0001)); }

QImage Global::scale_texture(const QImage& image, QPointF scale, int max_px) {
    return engine::MouseCursors::scale_image(image, scale, max_px);
}

}  // namespace core
