/*
 * Turns the JSON text of a scene into a SceneDescription, or into one error message. parse()
 * checks the size and the JSON syntax, then hands the top-level object to a Parser, whose methods
 * read one kind of key at a time and return false at the first fault. children() calls itself for
 * nested lists, carrying the place for messages and the depth. The result is handed out only when
 * the entire input passed, so output left half filled by a failed step is dropped.
 */
#include "engine/SceneDescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace engine {
namespace {

struct Parser {
    QString error;
    int nodes = 0;

    // Returns false so that a check can report and leave in one statement. The first message is
    // kept; an empty where stands for the root.
    bool fail(const QString& where, const QString& what) {
        if (error.isEmpty()) error = where.isEmpty() ? what : where + QStringLiteral(": ") + what;
        return false;
    }

    // An unknown key is a fault, so a misspelt one is reported instead of being ignored.
    bool keys_known(const QJsonObject& o, const QStringList& allowed, const QString& where) {
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            if (!allowed.contains(it.key())) return fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
        return true;
    }

    // A missing key is fine and leaves *out as it was, which is empty for a new description; a
    // JSON null is not a string and fails.
    bool text(const QJsonObject& o, const char* key, QString* out, const QString& where) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return true;
        if (!v.isString()) return fail(where, QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key)));
        *out = v.toString();
        return true;
    }

    bool groups(const QJsonObject& o, QStringList* out, const QString& where) {
        const QJsonValue v = o.value(QLatin1String("groups"));
        if (v.isUndefined()) return true;
        if (!v.isArray()) return fail(where, QStringLiteral("\"groups\" must be a list of strings"));
        for (const QJsonValue& g : v.toArray()) {
            if (!g.isString() || g.toString().isEmpty())
                return fail(where, QStringLiteral("\"groups\" must be a list of strings"));
            out->append(g.toString());
        }
        return true;
    }

    bool properties(const QJsonObject& o, std::vector<SceneDescription::Property>* out, const QString& where) {
        const QJsonValue v = o.value(QLatin1String("properties"));
        if (v.isUndefined()) return true;
        if (!v.isObject()) return fail(where, QStringLiteral("\"properties\" must be an object"));
        const QJsonObject p = v.toObject();
        out->reserve(size_t(p.size()));
        for (auto it = p.constBegin(); it != p.constEnd(); ++it) {
            if (it.key().isEmpty()) return fail(where, QStringLiteral("empty property name"));
            out->push_back({it.key(), it.value()});
        }
        return true;
    }

    bool children(const QJsonObject& o, std::vector<SceneDescription::Child>* out, const QString& where, int depth) {
        const QJsonValue v = o.value(QLatin1String("children"));
        if (v.isUndefined()) return true;
        if (!v.isArray()) return fail(where, QStringLiteral("\"children\" must be a list"));
        // The root's list has depth 1, so lists down to level 64 pass and one at level 65 fails;
        // this also bounds the recursion.
        if (depth > SceneDescription::MAX_DEPTH)
            return fail(where, QStringLiteral("children nested deeper than %1").arg(SceneDescription::MAX_DEPTH));
        const QJsonArray list = v.toArray();
        QStringList names;
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Until the name has been checked, messages give the position counted from 1, such as
            // hall/child 3; afterwards they use the name in its place.
            const QString at = (where.isEmpty() ? QString() : where + QLatin1Char('/')) +
                               QStringLiteral("child %1").arg(i + 1);
            // The count runs over the entire tree, not per list: the 20000th child passes and the
            // next one fails.
            if (++nodes > SceneDescription::MAX_NODES)
                return fail(at, QStringLiteral("more than %1 children in all").arg(SceneDescription::MAX_NODES));
            if (!list[i].isObject()) return fail(at, QStringLiteral("a child must be an object"));
            const QJsonObject c = list[i].toObject();
            SceneDescription::Child child;
            if (!keys_known(c, {"name", "type", "scene", "groups", "properties", "children"}, at)) return false;
            if (!text(c, "name", &child.name, at)) return false;
            if (child.name.isEmpty()) return fail(at, QStringLiteral("a child needs a \"name\""));
            // Names are joined with slashes to form places in the tree, so a slash inside one
            // would be ambiguous.
            if (child.name.contains(QLatin1Char('/')) || child.name.contains(QLatin1Char(':')) ||
                child.name == QLatin1String(".") || child.name == QLatin1String(".."))
                return fail(at, QStringLiteral("bad child name \"%1\"").arg(child.name));
            // Sibling names must differ, since a derived scene finds a base scene's child by its
            // name.
            if (names.contains(child.name))
                return fail(at, QStringLiteral("two children named \"%1\"").arg(child.name));
            names.append(child.name);
            const QString named = (where.isEmpty() ? QString() : where + QLatin1Char('/')) + child.name;
            if (!text(c, "type", &child.type, named) || !text(c, "scene", &child.scene, named)) return false;
            // Having neither is allowed: such a child adds to one from the base scene, or becomes
            // a plain Node.
            if (!child.type.isEmpty() && !child.scene.isEmpty())
                return fail(named, QStringLiteral("a child has a \"type\" or a \"scene\", not both"));
            if (!groups(c, &child.groups, named) || !properties(c, &child.properties, named) ||
                !children(c, &child.children, named, depth + 1))
                return false;
            out->push_back(std::move(child));
        }
        return true;
    }
};

}  // namespace

std::shared_ptr<const SceneDescription> SceneDescription::parse(const QString& path, const QByteArray& json,
                                                                QString* error) {
    auto set_error = [&](const QString& e) {
        if (error) *error = e;
        return nullptr;
    };
    // Checked before parsing, so an oversized input costs no JSON work; exactly 4194304 bytes
    // still passes.
    if (json.size() > MAX_BYTES) return set_error(QStringLiteral("larger than %1 bytes").arg(MAX_BYTES));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError)
        return set_error(QStringLiteral("JSON error at offset %1: %2").arg(pe.offset).arg(pe.errorString()));
    if (!doc.isObject()) return set_error(QStringLiteral("the top level must be an object"));
    const QJsonObject o = doc.object();
    auto d = std::make_shared<SceneDescription>();
    d->path = path;
    Parser p;
    // The first failing step ends the chain and leaves its message in p.error.
    if (!p.keys_known(o, {"extends", "type", "groups", "properties", "children"}, {}) ||
        !p.text(o, "extends", &d->extends, {}) || !p.text(o, "type", &d->type, {}) ||
        !p.groups(o, &d->groups, {}) || !p.properties(o, &d->properties, {}) ||
        !p.children(o, &d->children, {}, 1))
        return set_error(p.error);
    // Catches the direct case; longer cycles involve other descriptions and are found while
    // building.
    if (d->extends == path) return set_error(QStringLiteral("extends itself"));
    return d;
}

}  // namespace engine
