/*
 * Builds node trees from scene paths, using classes registered in code and JSON descriptions read
 * from files. Registration fills one mutex-guarded State with classes, paths and problems.
 * instance() runs a Builder, which collects a scene's description and those of its bases, chooses
 * the root class, creates the node through its factory and applies the descriptions from the last
 * base back to the scene's own, recursing into nested scenes. Property values are converted from
 * JSON to the type the Qt meta-object reports. A bad property is logged and skipped, while a
 * structural fault ends the build with one logged message and null.
 */
#include "engine/SceneRegistry.h"

#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPointF>
#include <QRectF>
#include <QScopeGuard>
#include <cmath>
#include <mutex>

#include "engine/CanvasItem.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Storage.h"
#include "engine/Timer.h"
#include "engine/Value.h"

namespace engine {
namespace {

struct ClassEntry {
    const QMetaObject* meta = nullptr;
    // Null for a class that cannot be created, such as an abstract one; a later registration may
    // supply it.
    SceneRegistry::Factory factory = nullptr;
    QStringList saved;
};

struct PathEntry {
    const QMetaObject* meta = nullptr;
};

QString short_name(const QString& full) {
    const int colon = full.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? full.mid(colon + 1) : full;
}

// The registry's shared data. After construction the fields are used with mutex held; add_class()
// and find() expect the caller to hold it.
struct State {
    std::mutex mutex;
    QHash<QString, ClassEntry> classes;  // by full meta-object name
    QHash<QString, QString> short_names;  // name without namespace -> full name; empty when ambiguous
    QHash<QString, PathEntry> paths;
    QStringList problems;
    QString dir_override;
    // Keeps failures and missing files as well as descriptions, so a path is read again only after
    // the cache is cleared.
    QHash<QString, SceneRegistry::DescriptionResult> cache;

    // Calls add_class() directly: register_class() would go through state(), which is still
    // constructing this object.
    State() {
        // The engine's own node kinds, so code-built nodes of them pack and unpack. Registered here
        // rather than from static objects: the engine is a static library and would drop those.
        add_class(&Node::staticMetaObject, SceneRegistry::factory_of<Node>(), {});
        add_class(&CanvasItem::staticMetaObject, SceneRegistry::factory_of<CanvasItem>(),
                  {"position", "rotation_degrees", "scale", "pivot_offset", "z_index", "z_as_relative", "visible",
                   "modulate", "self_modulate", "light_mask"});
        add_class(&Control::staticMetaObject, SceneRegistry::factory_of<Control>(), {"size", "mouse_filter"});
        add_class(&Timer::staticMetaObject, SceneRegistry::factory_of<Timer>(), {"wait_time", "one_shot", "autostart"});
    }

    // Registering a class again merges: a non-null factory replaces the old one and new saved
    // fields are added. A different meta-object under the same name is recorded as a problem and
    // changes nothing.
    void add_class(const QMetaObject* meta, SceneRegistry::Factory factory, const QStringList& saved) {
        const QString name = QString::fromLatin1(meta->className());
        auto it = classes.find(name);
        if (it == classes.end()) {
            classes.insert(name, {meta, factory, saved});
            const QString s = short_name(name);
            if (s != name) {
                // With a::Door and b::Door registered, Door maps to an empty string and finds
                // neither, and it stays ambiguous from then on.
                const auto sn = short_names.constFind(s);
                if (sn == short_names.constEnd())
                    short_names.insert(s, name);
                else if (*sn != name)
                    short_names.insert(s, QString());
            }
            return;
        }
        if (it->meta != meta) {
            problems.append(QStringLiteral("class %1 registered twice with different meta-objects").arg(name));
            return;
        }
        if (factory) it->factory = factory;
        for (const QString& f : saved)
            if (!it->saved.contains(f)) it->saved.append(f);
    }

    // Tries the full name, then the short one; an unknown and an ambiguous short name both give
    // null.
    const QMetaObject* find(const QString& name) const {
        const auto it = classes.constFind(name);
        if (it != classes.constEnd()) return it->meta;
        const QString full = short_names.value(name);
        if (full.isEmpty()) return nullptr;
        return classes.value(full).meta;
    }
};

State& state() {
    // Built on first use, so registrations made during static initialisation find it ready
    // whatever their order.
    static State s;
    return s;
}

QString json_kind(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Null: return QStringLiteral("null");
        case QJsonValue::Bool: return QStringLiteral("a truth value");
        case QJsonValue::Double: return QStringLiteral("the number ") + QString::number(v.toDouble(), 'g', 17);
        case QJsonValue::String: return QStringLiteral("the string \"%1\"").arg(v.toString().left(40));
        case QJsonValue::Array: return QStringLiteral("a list of %1").arg(v.toArray().size());
        case QJsonValue::Object: return QStringLiteral("an object");
        default: return QStringLiteral("nothing");
    }
}

// Accepts a list of exactly n numbers. On failure out may be partly written, so callers must not
// read it.
bool numbers(const QJsonValue& v, qsizetype n, double* out) {
    if (!v.isArray()) return false;
    const QJsonArray a = v.toArray();
    if (a.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (!a[i].isDouble()) return false;
        out[i] = a[i].toDouble();
    }
    return true;
}

bool integral(const QJsonValue& v, qint64* out) {
    if (!v.isDouble()) return false;
    const QVariant x = v.toVariant();
    // Numbers kept as 64-bit integers are taken as they are: going through double would turn
    // 9007199254740993 into 9007199254740992.
    if (x.typeId() == QMetaType::LongLong) {
        *out = x.toLongLong();
        return true;
    }
    const double d = v.toDouble();
    // Takes 1e3 but not 2.5; NaN fails the first test. The bound lies just under 2 to the 63rd, so
    // the cast stays in range.
    if (!(std::floor(d) == d) || std::fabs(d) >= 9.2e18) return false;
    *out = qint64(d);
    return true;
}

// JSON as written in descriptions -> a QVariant of the property's type (invalid when it does not fit).
QVariant json_to_property(const QJsonValue& json, const QMetaProperty& prop) {
    // Chooses the accepted JSON shape from the property's type, builds a Value, and lets Value
    // convert to the exact type at the end.
    const QMetaType type = prop.metaType();
    const int id = type.id();
    // Enums take a key name or a whole number; a flag property also takes names joined with a bar,
    // such as A|B.
    if (prop.isEnumType()) {
        qint64 i = 0;
        if (json.isString()) {
            bool ok = false;
            const QByteArray keys = json.toString().toUtf8();
            const int v = prop.isFlagType() ? prop.enumerator().keysToValue(keys.constData(), &ok)
                                            : prop.enumerator().keyToValue(keys.constData(), &ok);
            return ok ? QVariant(v) : QVariant();
        }
        return integral(json, &i) ? QVariant(int(i)) : QVariant();
    }
    double n[4];
    Value v;
    switch (id) {
        case QMetaType::QPointF:
        case QMetaType::QPoint:
        case QMetaType::QSizeF:
        case QMetaType::QSize:
        case QMetaType::QVector2D:
            if (!numbers(json, 2, n)) return {};
            v = Value(QPointF(n[0], n[1]));
            break;
        case QMetaType::QRectF:
        case QMetaType::QRect:
            if (!numbers(json, 4, n)) return {};
            v = Value(QRectF(n[0], n[1], n[2], n[3]));
            break;
        case QMetaType::QColor: {
            QColor c;
            // A string goes to QColor's own name parsing, such as #ff8000. A list has three or
            // four parts from 0 to 1; three get alpha 1, so [1, 0.5, 0] becomes 1, 0.5, 0, 1.
            if (json.isString()) {
                c = QColor(json.toString());
            } else if (numbers(json, 4, n) || (numbers(json, 3, n) && ((n[3] = 1.0), true))) {
                for (double x : n)
                    if (!(x >= 0.0 && x <= 1.0)) return {};
                c = QColor::fromRgbF(float(n[0]), float(n[1]), float(n[2]), float(n[3]));
            }
            if (!c.isValid()) return {};
            v = Value(c);
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort: {
            qint64 i = 0;
            if (!integral(json, &i)) return {};
            v = Value(i);
            break;
        }
        default: {
            QString error;
            v = Value::from_cbor_value(QCborValue::fromJsonValue(json), &error);
            if (!error.isEmpty()) return {};
        }
    }
    return v.to_variant(type);
}

// Sets one property from JSON; returns the fault, or an empty string.
QString set_property(QObject* obj, const QString& name, const QJsonValue& json) {
    const QMetaObject* mo = obj->metaObject();
    const QString cls = QString::fromLatin1(mo->className());
    const int idx = mo->indexOfProperty(name.toUtf8().constData());
    if (idx < 0) return QStringLiteral("%1 has no property \"%2\"").arg(cls, name);
    const QMetaProperty prop = mo->property(idx);
    if (!prop.isWritable()) return QStringLiteral("property \"%1\" of %2 is read-only").arg(name, cls);
    const QVariant v = json_to_property(json, prop);
    // An invalid variant normally means the JSON did not fit. The exception is null for a QVariant
    // property, where an empty variant is the right value.
    if (!v.isValid() && !(json.isNull() && prop.metaType().id() == QMetaType::QVariant))
        return QStringLiteral("property \"%1\" of %2 takes %3, not %4")
            .arg(name, cls, QLatin1String(prop.metaType().name()), json_kind(json));
    if (!prop.write(obj, v)) return QStringLiteral("property \"%1\" of %2 refused the value").arg(name, cls);
    return {};
}

// Carries out one instance() call. build() and apply() call each other for nested scenes while
// stack_ holds the paths under construction; a failed step returns null or false, and the reason
// stays in fault.
class Builder {
public:
    QString fault;           // the first fault that stops the build
    QStringList fault_chain;  // the nested scenes being built when it happened

    Node* build(const QString& path, const SceneDescription* given) {
        // With a, b and c under construction, asking for b again reports b -> c -> b. Without this
        // check the recursion would not end.
        if (stack_.contains(path)) {
            QStringList cycle = stack_.mid(stack_.indexOf(path));
            cycle.append(path);
            return stop(QStringLiteral("cycle of nested scenes: ") + cycle.join(QStringLiteral(" -> ")));
        }
        stack_.append(path);
        // Pops however the function returns. A return through stop() copies the stack before this
        // runs, so fault_chain still contains this path.
        const auto pop = qScopeGuard([this] { stack_.removeLast(); });

        // A given description is wrapped without ownership, so it must outlive the build and is
        // not freed here.
        SceneRegistry::DescriptionResult own;
        if (given)
            own.description = std::shared_ptr<const SceneDescription>(std::shared_ptr<void>(), given);
        else
            own = SceneRegistry::load_description(path);
        if (!own.error.isEmpty()) return stop(own.error);
        const QMetaObject* registered = SceneRegistry::class_of_path(path);
        if (!registered && !own.description) return stop(QStringLiteral("unknown scene"));

        // The description chain, own first, then each base; the class is the first one named.
        std::vector<std::shared_ptr<const SceneDescription>> chain;
        const QMetaObject* meta = registered;
        QStringList seen{path};
        // A class registered for the path wins. Otherwise the first one found going outwards is
        // kept: this description's type, then its base's registered class, then that base's type,
        // and so on.
        for (auto d = own.description; d;) {
            chain.push_back(d);
            if (!meta && !d->type.isEmpty()) {
                meta = SceneRegistry::find_class(d->type);
                if (!meta) return stop(QStringLiteral("unknown class \"%1\"").arg(d->type));
            }
            if (d->extends.isEmpty()) break;
            const QString base = d->extends;
            // seen catches a extending b extending a. stack_ catches a base that is itself being
            // built, such as a scene nested in a that extends a, which would nest without end.
            if (seen.contains(base) || stack_.contains(base)) {
                seen.append(base);
                return stop(QStringLiteral("cycle of base scenes: ") + seen.join(QStringLiteral(" -> ")));
            }
            seen.append(base);
            const SceneRegistry::DescriptionResult b = SceneRegistry::load_description(base);
            if (!b.error.isEmpty()) return stop(QStringLiteral("base scene %1: %2").arg(base, b.error));
            const QMetaObject* base_class = SceneRegistry::class_of_path(base);
            if (!b.description && !base_class) return stop(QStringLiteral("unknown base scene %1").arg(base));
            if (!meta) meta = base_class;
            // Null when the base has a class in code but no description, which ends the walk.
            d = b.description;
        }
        if (!meta) meta = &Node::staticMetaObject;
        Node* node = SceneRegistry::create(meta);
        if (!node)
            return stop(QStringLiteral("class %1 cannot be built (abstract or not registered)")
                            .arg(QLatin1String(meta->className())));
        node->set_name(path.section(QLatin1Char('/'), -1));
        // Bases come first, so that a derived description overwrites their properties and can find
        // their children by name.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (!apply(node, path, QString(), (*it)->properties, (*it)->groups, (*it)->children)) {
                delete node;
                return nullptr;
            }
        }
        node->set_scene_file_path(path);
        return node;
    }

private:
    Node* stop(const QString& why) {
        // The stack is copied now, because it is unwound by the time finish() reports.
        if (fault.isEmpty()) {
            fault = why;
            fault_chain = stack_;
        }
        return nullptr;
    }

    // Applies one level of a description: properties, groups, then children. where is the path
    // below the scene's root, used in messages. Returns false when the build must stop; a property
    // fault is just logged.
    bool apply(Node* node, const QString& scene, const QString& where,
               const std::vector<SceneDescription::Property>& properties, const QStringList& groups,
               const std::vector<SceneDescription::Child>& children) {
        for (const SceneDescription::Property& p : properties) {
            const QString why = set_property(node, p.name, p.value);
            if (!why.isEmpty())
                Log::error(QStringLiteral("Scene %1: %2%3").arg(scene, where.isEmpty() ? QString() : where + QStringLiteral(": "), why));
        }
        for (const QString& g : groups) node->add_to_group(g);
        for (const SceneDescription::Child& c : children) {
            const QString at = where.isEmpty() ? c.name : where + QLatin1Char('/') + c.name;
            // A child with neither type nor scene looks for an existing one of that name and, if
            // there is none, falls through to a plain Node.
            if (c.type.isEmpty() && c.scene.isEmpty()) {
                // A child the base scene already built: this description adds to it.
                Node* existing = nullptr;
                for (Node* k : node->get_children())
                    if (k->get_name() == c.name) existing = k;
                if (existing) {
                    if (!apply(existing, scene, at, c.properties, c.groups, c.children)) return false;
                    continue;
                }
            }
            Node* child = nullptr;
            if (!c.scene.isEmpty()) {
                // Uses this same Builder, so the stack sees cycles that run through nested scenes.
                child = build(c.scene, nullptr);
                if (!child) return false;
            } else {
                const QMetaObject* meta = c.type.isEmpty() ? &Node::staticMetaObject : SceneRegistry::find_class(c.type);
                if (!meta) {
                    stop(QStringLiteral("child %1: unknown class \"%2\"").arg(at, c.type));
                    return false;
                }
                child = SceneRegistry::create(meta);
                if (!child) {
                    stop(QStringLiteral("child %1: class %2 cannot be built").arg(at, c.type));
                    return false;
                }
            }
            child->set_name(c.name);
            if (!apply(child, scene, at, c.properties, c.groups, c.children)) {
                // Not yet attached to node, so deleting node would not free it.
                delete child;
                return false;
            }
            // Attached last, so the child joins with its properties and subtree already in place.
            node->add_child(child);
        }
        return true;
    }

    QStringList stack_;
};

// Logs the one message for a failed build. If a nests b, b nests c and c is unknown, it reads:
// Scene a: in b -> c: unknown scene.
Node* finish(Builder& b, const QString& path, Node* node) {
    if (node) return node;
    QString line = QStringLiteral("Scene %1: ").arg(path);
    if (b.fault_chain.size() > 1) line += QStringLiteral("in %1: ").arg(b.fault_chain.mid(1).join(QStringLiteral(" -> ")));
    Log::error(line + b.fault);
    return nullptr;
}

}  // namespace

// The result is true even when the class clashes with an earlier one; registration_problems()
// tells of that.
bool SceneRegistry::register_class(const QMetaObject* meta, Factory factory, const QStringList& saved_fields) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.add_class(meta, factory, saved_fields);
    return true;
}

bool SceneRegistry::register_scene(const QString& path, const QMetaObject* meta, Factory factory) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The class is registered even if the path turns out to be taken below; the path then stays
    // with its first class.
    s.add_class(meta, factory, {});
    const auto it = s.paths.constFind(path);
    if (it != s.paths.constEnd() && it->meta != meta) {
        s.problems.append(QStringLiteral("scene %1 registered to both %2 and %3")
                              .arg(path, QLatin1String(it->meta->className()), QLatin1String(meta->className())));
        return false;
    }
    s.paths.insert(path, {meta});
    return true;
}

QStringList SceneRegistry::registered_paths() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    QStringList out = s.paths.keys();
    out.sort();
    return out;
}

QStringList SceneRegistry::registered_classes() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    QStringList out = s.classes.keys();
    out.sort();
    return out;
}

QStringList SceneRegistry::registration_problems() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.problems;
}

const QMetaObject* SceneRegistry::class_of_path(const QString& path) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.paths.value(path).meta;
}

const QMetaObject* SceneRegistry::find_class(const QString& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.find(name);
}

Node* SceneRegistry::create(const QMetaObject* meta) {
    if (!meta) return nullptr;
    Factory factory = nullptr;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Only the pointer is fetched under the lock; the factory runs outside it, since a
        // constructor that used the registry would deadlock on this mutex.
        factory = s.classes.value(QString::fromLatin1(meta->className())).factory;
    }
    return factory ? factory() : nullptr;
}

QStringList SceneRegistry::saved_fields(const QMetaObject* meta) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<const QMetaObject*> chain;
    for (const QMetaObject* m = meta; m; m = m->superClass()) chain.push_back(m);
    QStringList out;
    // Walks from the root class down, so base fields come first, and a field listed twice keeps
    // its first place.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const QString& f : s.classes.value(QString::fromLatin1((*it)->className())).saved)
            if (!out.contains(f)) out.append(f);
    return out;
}

QStringList SceneRegistry::own_saved_fields(const QMetaObject* meta) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.classes.value(QString::fromLatin1(meta->className())).saved;
}

void SceneRegistry::set_description_dir(const QString& dir) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.dir_override = dir;
    s.cache.clear();
}

// An override wins over the environment variable, which wins over the default folder. The lock is
// taken in here, so callers must not hold it.
QString SceneRegistry::description_dir() {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.dir_override.isEmpty()) return s.dir_override;
    }
    const QString env = qEnvironmentVariable("GLOAMHOLD_SCENE_DIR");
    if (!env.isEmpty()) return env;
    return Storage::data_path(QStringLiteral("data/scenes"));
}

QString SceneRegistry::description_file(const QString& path) {
    return description_dir() + QLatin1Char('/') + path + QStringLiteral(".json");
}

// Gives a description, an error, or neither when there is no file; that is no fault here, because
// the path may have a class in code.
SceneRegistry::DescriptionResult SceneRegistry::load_description(const QString& path) {
    State& s = state();
    {
        // Released before the file work: description_file() locks the same mutex, and other
        // threads need not wait for the read.
        std::lock_guard lock(s.mutex);
        const auto it = s.cache.constFind(path);
        if (it != s.cache.constEnd()) return *it;
    }
    DescriptionResult r;
    // A resource path is a relative path of names: refuse anything that could leave the folder.
    const bool bad_path = path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) ||
                          path.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
                          path.contains(QChar(0));
    const QString file = description_file(path);
    if (bad_path) {
        r.error = QStringLiteral("not a resource path");
    } else if (Storage::exists(file)) {
        QByteArray bytes;
        QString why;
        // read_file prints its own line on failure; the scene's fault names the file.
        if (Storage::read_file(file, &bytes, SceneDescription::MAX_BYTES) != Storage::Error::Ok)
            r.error = QStringLiteral("cannot read %1").arg(file);
        else if (!(r.description = SceneDescription::parse(path, bytes, &why)))
            r.error = QStringLiteral("bad description %1: %2").arg(file, why);
    }
    std::lock_guard lock(s.mutex);
    // Two threads may have parsed the same file at once: the first result stays, so every caller
    // shares one description.
    const auto it = s.cache.constFind(path);
    if (it != s.cache.constEnd()) return *it;
    s.cache.insert(path, r);
    return r;
}

void SceneRegistry::clear_cache() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

Node* SceneRegistry::instance(const QString& path) {
    Builder b;
    return finish(b, path, b.build(path, nullptr));
}

// The given description stands in for the one of path itself and is not cached; its bases and
// nested scenes are loaded as usual.
Node* SceneRegistry::instance(const QString& path, const SceneDescription& description) {
    Builder b;
    return finish(b, path, b.build(path, &description));
}

}  // namespace engine
