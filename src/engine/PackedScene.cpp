#include "engine/PackedScene.h"

#include <QHash>
#include <QMetaObject>
#include <QMetaProperty>
#include <QSet>
#include <vector>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneRegistry.h"

namespace engine {
namespace {

const QString FORMAT = QStringLiteral("gloamhold.packed");
const Value K_FORMAT("format"), K_VERSION("version"), K_ROOT("root"), K_CLASS("class"), K_NAME("name"),
    K_SCENE("scene"), K_GROUPS("groups"), K_FIELDS("fields"), K_CHILDREN("children");

struct Field {
    QString name;
    QMetaProperty prop;  // invalid when the class lists a name that is not a property
};

class Packer {
public:
    Value node(const Node* n) {
        Value out = Value::map();
        const QMetaObject* meta = n->metaObject();
        out.insert(K_CLASS, QString::fromLatin1(meta->className()));
        out.insert(K_NAME, n->get_name());
        if (!n->get_scene_file_path().isEmpty()) out.insert(K_SCENE, n->get_scene_file_path());
        if (!n->get_groups().isEmpty()) {
            Value groups = Value::list();
            for (const QString& g : n->get_groups()) groups.append(g);
            out.insert(K_GROUPS, groups);
        }
        Value fields = Value::map();
        for (const Field& f : fields_of(meta)) {
            if (!f.prop.isValid()) continue;
            bool ok = true;
            const Value v = Value::from_variant(f.prop.read(n), &ok);
            if (!ok) {
                report_once(meta, f.name,
                            QStringLiteral("Packing %1: saved field \"%2\" of %3 holds a %4, which cannot be saved; skipped")
                                .arg(n->get_path(), f.name, QLatin1String(meta->className()),
                                     QLatin1String(f.prop.metaType().name())));
                continue;
            }
            fields.insert(f.name, v);
        }
        if (fields.size()) out.insert(K_FIELDS, fields);
        if (n->get_child_count()) {
            Value children = Value::list();
            for (const Node* c : n->get_children()) children.append(node(c));
            out.insert(K_CHILDREN, children);
        }
        return out;
    }

private:
    const std::vector<Field>& fields_of(const QMetaObject* meta) {
        auto it = fields_.find(meta);
        if (it != fields_.end()) return *it;
        std::vector<Field> list;
        for (const QString& name : SceneRegistry::saved_fields(meta)) {
            const int idx = meta->indexOfProperty(name.toUtf8().constData());
            if (idx < 0)
                report_once(meta, name,
                            QStringLiteral("Packing: %1 lists saved field \"%2\", which is not a property; skipped")
                                .arg(QLatin1String(meta->className()), name));
            list.push_back({name, idx < 0 ? QMetaProperty() : meta->property(idx)});
        }
        return *fields_.insert(meta, std::move(list));
    }

    void report_once(const QMetaObject* meta, const QString& field, const QString& line) {
        const QString key = QLatin1String(meta->className()) + QLatin1Char('.') + field;
        if (reported_.contains(key)) return;
        reported_.insert(key);
        Log::error(line);
    }

    QHash<const QMetaObject*, std::vector<Field>> fields_;
    QSet<QString> reported_;
};

class Unpacker {
public:
    Node* make(const Value& v, const QString& where, int depth) {
        if (!v.is_map() || !v.value(K_CLASS).is_string() || !v.value(K_NAME).is_string()) {
            Log::error(QStringLiteral("Packed scene: %1: not a node record; skipped").arg(where));
            return nullptr;
        }
        const QString cls = v.value(K_CLASS).to_string();
        const QString scene = v.value(K_SCENE).to_string();
        Node* n = nullptr;
        // From its scene when it has one, so what the description sets comes back too.
        if (!scene.isEmpty() && (SceneRegistry::class_of_path(scene) || SceneRegistry::load_description(scene).description))
            n = SceneRegistry::instance(scene);
        if (!n) {
            const QMetaObject* meta = SceneRegistry::find_class(cls);
            n = meta ? SceneRegistry::create(meta) : nullptr;
            if (!n) {
                Log::error(QStringLiteral("Packed scene: class %1 is not registered; skipped %2 and its children")
                               .arg(cls, where));
                return nullptr;
            }
            n->set_scene_file_path(scene);
        }
        fill(n, v, where, depth);
        return n;
    }

    void fill(Node* n, const Value& v, const QString& where, int depth) {
        n->set_name(v.value(K_NAME).to_string());
        const Value groups = v.value(K_GROUPS);
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (groups.at(i).is_string()) n->add_to_group(groups.at(i).to_string());
        const Value fields = v.value(K_FIELDS);
        const QMetaObject* meta = n->metaObject();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString name = fields.key_at(i).to_string();
            const int idx = meta->indexOfProperty(name.toUtf8().constData());
            if (idx < 0 || name.isEmpty()) {
                Log::error(QStringLiteral("Packed scene: %1: %2 has no property \"%3\" any more; skipped")
                               .arg(where, QLatin1String(meta->className()), name));
                continue;
            }
            const QMetaProperty prop = meta->property(idx);
            const Value stored = fields.value_at(i);
            const QVariant x = stored.to_variant(prop.metaType());
            // Only a QVariant property can hold "nothing".
            const bool takes_none = prop.metaType().id() == QMetaType::QVariant;
            if ((!x.isValid() && !takes_none) || !prop.isWritable() || !prop.write(n, x))
                Log::error(QStringLiteral("Packed scene: %1: field \"%2\" of %3 takes %4, not a stored %5; skipped")
                               .arg(where, name, QLatin1String(meta->className()),
                                    QLatin1String(prop.metaType().name()), QLatin1String(Value::type_name(stored.type()))));
        }
        const Value children = v.value(K_CHILDREN);
        if (!children.is_list() && !children.is_none())
            Log::error(QStringLiteral("Packed scene: %1: children are not a list; skipped").arg(where));
        if (depth >= MAX_NODE_DEPTH && children.size()) {
            Log::error(QStringLiteral("Packed scene: %1: nested deeper than %2; children skipped").arg(where).arg(MAX_NODE_DEPTH));
            return;
        }
        // Children the scene built are reused by name; the packed list is the whole truth.
        std::vector<Node*> built(n->get_children().begin(), n->get_children().end());
        std::vector<Node*> order;
        for (qsizetype i = 0; i < children.size(); ++i) {
            const Value c = children.at(i);
            const QString name = c.value(K_NAME).to_string();
            const QString at = where + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("#%1").arg(i) : name);
            Node* reuse = nullptr;
            for (Node*& b : built) {
                if (b && b->get_name() == name && QLatin1String(b->metaObject()->className()) == c.value(K_CLASS).to_string()) {
                    reuse = b;
                    b = nullptr;
                    break;
                }
            }
            if (reuse) {
                fill(reuse, c, at, depth + 1);
                order.push_back(reuse);
            } else if (Node* made = make(c, at, depth + 1)) {
                n->add_child(made);
                order.push_back(made);
            }
        }
        for (Node* b : built) {
            if (!b) continue;
            n->remove_child(b);
            delete b;
        }
        for (size_t i = 0; i < order.size(); ++i) n->move_child(order[i], int(i));
    }

    static constexpr int MAX_NODE_DEPTH = 200;
};

}  // namespace

Value PackedScene::pack(const Node* root) {
    Value out = Value::map();
    out.insert(K_FORMAT, FORMAT);
    out.insert(K_VERSION, VERSION);
    out.insert(K_ROOT, root ? Packer().node(root) : Value());
    return out;
}

Node* PackedScene::unpack(const Value& packed) {
    if (!packed.is_map() || packed.value(K_FORMAT).to_string() != FORMAT) {
        Log::error(QStringLiteral("Packed scene: not a packed scene"));
        return nullptr;
    }
    const Value version = packed.value(K_VERSION);
    if (!version.is_int() || version.to_int() != VERSION) {
        Log::error(QStringLiteral("Packed scene: version %1 is not supported").arg(version.to_text()));
        return nullptr;
    }
    const Value root = packed.value(K_ROOT);
    return Unpacker().make(root, root.value(K_NAME).to_string(), 0);
}

}  // namespace engine
