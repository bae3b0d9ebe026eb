/*
 * Reads the hint texts from a JSON object into `info` and looks them up by key. The constructor
 * loads the standard file, and load() can later replace the whole map with another.
 */
#include "frontend/Hints.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"

namespace frontend {

GLOAM_REGISTER_CLASS(Hints);
GLOAM_REGISTER_SCENE("Tutorial/Hints", Hints);

Hints::Hints() : info(engine::Value::map()) {
    set_name(QStringLiteral("Hints"));
    load(engine::Storage::data_path(QLatin1String(TEXTS_FILE)));
}

// A value that is not a string also gives an empty text, since `info` can be set from outside
// through its property.
QString Hints::text_for(const QString& key) const {
    const engine::Value v = info.value(engine::Value(key));
    return v.type() == engine::Value::Type::String ? v.to_string() : QString();
}

bool Hints::load(const QString& file) {
    QByteArray bytes;
    // Files over the limit of 1 MiB or unreadable ones fail without a line in the log here.
    if (engine::Storage::read_file(file, &bytes, 1024 * 1024) != engine::Storage::Error::Ok) return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (!doc.isObject()) {
        engine::Log::error(
            QStringLiteral("The hint texts %1 are not an object of texts (%2)").arg(file, err.errorString()));
        return false;
    }
    engine::Value texts = engine::Value::map();
    const QJsonObject obj = doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // One bad entry costs only itself: {"a": "x", "b": 3} keeps "a", logs "b" and still
        // returns true.
        if (!it.value().isString()) {
            engine::Log::error(QStringLiteral("The hint texts %1: \"%2\" is not a text").arg(file, it.key()));
            continue;
        }
        texts.insert(it.key(), it.value().toString());
    }
    // Replaces the map as a whole, so keys of an earlier file do not linger.
    info = texts;
    return true;
}

}  // namespace frontend
