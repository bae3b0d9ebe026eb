/*
 * Turns a node subtree into CBOR and builds it back. Packing walks the tree twice: the first walk
 * numbers the classes it meets so that the class table can be written, and the second writes node
 * records that name a class by index and list field values in the table's order. Unpacking reads
 * the table first, then make() and fill() call each other down the records, building nodes or
 * reusing those a scene already built. Node pointers travel as absolute paths and come back as
 * links, which resolve_links() sets once the rebuilt nodes are in the tree.
 */
#include "engine/PackedScene.h"

#include <QCborArray>
#include <QCborStreamWriter>
#include <QHash>
#include <QMetaObject>
#include <QMetaProperty>
#include <vector>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneRegistry.h"

namespace engine {
namespace {

const QString FORMAT = QStringLiteral("gloamhold.packed");
const Value K_FORMAT("format"), K_VERSION("version"), K_CLASSES("classes"), K_ROOT("root");

// Positions in a node record.
enum NodeEntry : qsizetype { CLASS = 0, NAME, FIELDS, CHILDREN, SCENE, GROUPS, ENTRIES };

// Bounds the recursion between make() and fill(). The root is at depth 0, so a node at depth 100
// is still built but its packed children are not.
constexpr int MAX_NODE_DEPTH = 100;

// One saved field of a class, used in both directions. Its position in the class's list is also
// the position of its value in a node record.
struct Field {
    QString name;
    QMetaProperty prop;  // invalid: not a property (listed by mistake when packing, gone when unpacking)
};

// Writes the pack straight to CBOR: building a QCborValue tree first costs more than the whole
// budget of a save, mostly in one allocation per string and per vector.
class Packer {
public:
    // Both arguments are kept by reference and must outlive the packer.
    Packer(QCborStreamWriter& w, const PackedScene::Filter& include) : w_(w), include_(include) {}

    // Visits the same nodes as node(), under the same filter, so that each class has its index
    // before the table is written. A class first met in node() would get an index past the end of
    // the written table.
    void collect(const Node* n) {
        class_of(n->metaObject());
        for (const Node* c : n->get_children())
            if (holds(c)) collect(c);
    }

    void write_classes() {
        w_.startArray(quint64(order_.size()));
        // Goes by order_, not by the hash, whose iteration order is unspecified: a class's place
        // in this array is the index that node records use.
        for (const QMetaObject* meta : order_) {
            w_.startArray(2);
            w_.append(QLatin1String(meta->className()));
            const ClassInfo& info = classes_[meta];
            w_.startArray(quint64(info.fields.size()));
            for (const Field& f : info.fields) w_.append(f.name);
            w_.endArray();
            w_.endArray();
        }
        w_.endArray();
    }

    // Writes one record and, through its children, the whole subtree. Array lengths are written
    // ahead of the items, so the optional entries and the held children are counted first.
    void node(const Node* n) {
        const QMetaObject* meta = n->metaObject();
        const ClassInfo& info = class_of(meta);
        // Entries are found by position, so a later one forces those before it to be written even
        // when empty. A node with groups but no scene path or children gets 3 + 1 + 1 + 1 = 6
        // entries, with an empty child list and an empty path; one with only children gets 4.
        const bool has_groups = !n->get_groups().isEmpty();
        const bool has_scene = has_groups || !n->get_scene_file_path().isEmpty();
        // The filter is asked here and again when the children are written. It must answer the
        // same both times, or the announced length would not match the items.
        int held = 0;
        for (const Node* c : n->get_children())
            if (holds(c)) ++held;
        const bool has_children = has_scene || held;
        w_.startArray(quint64(3 + (has_children ? 1 : 0) + (has_scene ? 1 : 0) + (has_groups ? 1 : 0)));
        w_.append(info.index);
        w_.append(n->get_name());
        w_.startArray(quint64(info.fields.size()));
        for (const Field& f : info.fields) {
            // A listed name that is no property still takes up its slot with a null, so the values
            // after it stay lined up with the class table.
            if (f.prop.isValid())
                field(n, f, f.prop.read(n));
            else
                w_.append(nullptr);
        }
        w_.endArray();
        if (has_children) {
            w_.startArray(quint64(held));
            for (const Node* c : n->get_children())
                if (holds(c)) node(c);
            w_.endArray();
        }
        if (has_scene) w_.append(n->get_scene_file_path());
        if (has_groups) {
            w_.startArray(quint64(n->get_groups().size()));
            for (const QString& g : n->get_groups()) w_.append(g);
            w_.endArray();
        }
        w_.endArray();
    }

private:
    // The index is the class's position in order_; the fields keep the order in which their values
    // are written.
    struct ClassInfo {
        qint64 index = 0;
        std::vector<Field> fields;
    };

    // Asked about children only: the root is packed whatever the filter would say of it.
    bool holds(const Node* c) const { return !include_ || include_(c); }

    // A pointer to a node is kept as the node's absolute path: an address means nothing in a file.
    void pointer(const Node* n, const Field& f, const QVariant& v) {
        // The variant holds the pointer itself, so constData() is the address of that pointer. A
        // null pointer and an object that is not a Node both fail the cast and are stored as null.
        const QObject* o = *static_cast<QObject* const*>(v.constData());
        const Node* target = qobject_cast<const Node*>(o);
        if (!target) {
            w_.append(nullptr);
            return;
        }
        if (!target->is_inside_tree()) {
            Log::error(
                QStringLiteral("Packing %1: saved field \"%2\" points at %3, which is not in the tree; "
                               "saved as none")
                    .arg(n->get_path(), f.name, target->get_name()));
            w_.append(nullptr);
            return;
        }
        w_.append(target->get_path());
    }

    // A CBOR tag applies to the item that follows it, so tag and array together count as one item
    // in the enclosing field list. The point (3, 4) becomes the tag and then [3.0, 4.0].
    void tagged(quint64 tag, std::initializer_list<double> parts) {
        w_.append(QCborTag(tag));
        w_.startArray(quint64(parts.size()));
        for (double d : parts) w_.append(d);
        w_.endArray();
    }

    // The common kinds directly, as Value would encode them; the rest through Value.
    void field(const Node* n, const Field& f, const QVariant& v) {
        // Each path below must append exactly one item, since node() has already announced the
        // number of fields. Pointers are recognised by flag because each node pointer type has a
        // type id of its own, which the switch could not list.
        if (v.metaType().flags() & QMetaType::PointerToQObject) {
            pointer(n, f, v);
            return;
        }
        switch (v.typeId()) {
            case QMetaType::Bool:
                w_.append(v.toBool());
                return;
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::UShort:
                // The kinds listed here fit a qint64 without loss. Unsigned long and unsigned long
                // long are left to the default branch.
                w_.append(qint64(v.toLongLong()));
                return;
            case QMetaType::Double:
            case QMetaType::Float:
                w_.append(v.toDouble());
                return;
            case QMetaType::QString:
                w_.append(v.toString());
                return;
            case QMetaType::QPointF: {
                const QPointF p = v.toPointF();
                tagged(Value::TAG_VECTOR2, {p.x(), p.y()});
                return;
            }
            case QMetaType::QRectF: {
                const QRectF r = v.toRectF();
                tagged(Value::TAG_RECT, {r.x(), r.y(), r.width(), r.height()});
                return;
            }
            case QMetaType::QStringList: {
                const QStringList l = v.toStringList();
                w_.startArray(quint64(l.size()));
                for (const QString& s : l) w_.append(s);
                w_.endArray();
                return;
            }
            default:
                break;
        }
        bool ok = true;
        const Value value = Value::from_variant(v, &ok);
        // The failure is reported, but the value is still written below so that the field's slot
        // is filled.
        if (!ok)
            Log::error(
                QStringLiteral("Packing %1: saved field \"%2\" of %3 holds a %4, which cannot be saved")
                    .arg(n->get_path(), f.name, QLatin1String(n->metaObject()->className()),
                         QLatin1String(f.prop.metaType().name())));
        value.cbor().toCbor(w_);
    }

    // Looks the class up or, on first sight, numbers it and resolves its saved fields, so a
    // wrongly listed name is reported once per pack and not once per node. The reference points
    // into the hash and is good only until the next insertion; after collect() has run, node()
    // causes none.
    const ClassInfo& class_of(const QMetaObject* meta) {
        auto it = classes_.find(meta);
        if (it != classes_.end()) return *it;
        ClassInfo info;
        // Taken before the class joins order_, so the first class gets 0 and the index matches its
        // position there.
        info.index = qint64(order_.size());
        for (const QString& name : SceneRegistry::saved_fields(meta)) {
            const int idx = meta->indexOfProperty(name.toUtf8().constData());
            if (idx < 0)
                Log::error(QStringLiteral("Packing: %1 lists saved field \"%2\", which is not a property")
                               .arg(QLatin1String(meta->className()), name));
            // Added even when the property was not found: the names in the table and the values in
            // each record must stay equal in number.
            info.fields.push_back({name, idx < 0 ? QMetaProperty() : meta->property(idx)});
        }
        order_.push_back(meta);
        return *classes_.insert(meta, std::move(info));
    }

    QCborStreamWriter& w_;
    const PackedScene::Filter& include_;
    QHash<const QMetaObject*, ClassInfo> classes_;
    std::vector<const QMetaObject*> order_;
};

class Unpacker {
public:
    explicit Unpacker(std::vector<PackedScene::Link>* links) : links_(links) {}

    // Reads the class table; false when it is not one.
    bool read_classes(const Value& table) {
        // Stops at the first malformed entry, because a dropped one would shift the indexes of the
        // classes after it.
        if (!table.is_list()) return false;
        for (qsizetype i = 0; i < table.size(); ++i) {
            const Value entry = table.at(i);
            const Value names = entry.at(1);
            if (!entry.is_list() || entry.size() != 2 || !entry.at(0).is_string() || !names.is_list())
                return false;
            ClassRef ref;
            ref.name = entry.at(0).to_string();
            // Null for a class that is not registered. The entry is kept all the same, since
            // records refer to classes by position, and it is reported only if make() has to
            // create such a node.
            ref.meta = SceneRegistry::find_class(ref.name);
            for (qsizetype f = 0; f < names.size(); ++f) {
                if (!names.at(f).is_string()) return false;
                Field field{names.at(f).to_string(), {}};
                if (ref.meta) {
                    const int idx = ref.meta->indexOfProperty(field.name.toUtf8().constData());
                    if (idx >= 0 && !field.name.isEmpty()) {
                        field.prop = ref.meta->property(idx);
                    } else {
                        Log::error(QStringLiteral("Packed scene: %1 has no property \"%2\" any more; skipped")
                                       .arg(ref.name, field.name));
                    }
                }
                // Kept even without a valid property, to hold its place. With the names title, old
                // and hp, where old is gone, the third value of a record still goes to hp.
                ref.fields.push_back(std::move(field));
            }
            classes_.push_back(std::move(ref));
        }
        return true;
    }

    // Builds the node of one record with its subtree and hands it to the caller, who owns it.
    // Returns null, after a report, when the record is malformed or its class cannot be created;
    // the subtree is then skipped too.
    Node* make(const Value& v, const QString& where, int depth) {
        const ClassRef* cls = record_class(v, where);
        if (!cls) return nullptr;
        const QString scene = v.at(SCENE).to_string();
        Node* n = nullptr;
        // From its scene when it has one, so what the description sets comes back too.
        if (!scene.isEmpty() &&
            (SceneRegistry::class_of_path(scene) || SceneRegistry::load_description(scene).description))
            n = SceneRegistry::instance(scene);
        // Reached when the record has no scene path, when the scene is neither a known class nor a
        // loadable description, and when instancing it gave nothing. The recorded class is then
        // the fallback.
        if (!n) {
            n = cls->meta ? SceneRegistry::create(cls->meta) : nullptr;
            if (!n) {
                Log::error(
                    QStringLiteral("Packed scene: class %1 is not registered; skipped %2 and its children")
                        .arg(cls->name, where));
                return nullptr;
            }
            // Keeps the path on a node built from its class, so that packing it again writes the
            // same path.
            n->set_scene_file_path(scene);
        }
        fill(n, *cls, v, where, depth);
        return n;
    }

private:
    struct ClassRef {
        QString name;
        const QMetaObject* meta = nullptr;
        std::vector<Field> fields;
    };

    // A class this build does not register still matches the node its parent built by the same
    // name: its owner holds it (often by a plain pointer), so it must be kept, not replaced.
    static bool built_as(const Node* n, const ClassRef& cls) {
        // The class must match exactly; a derived class does not count as the same node.
        if (cls.meta) return n->metaObject() == cls.meta;
        return QLatin1String(n->metaObject()->className()) == cls.name;
    }

    // Checks a record's shape before anything is read from it: 3 to 6 entries, with the optional
    // ones checked only when present. Child records are not looked into here; each is checked when
    // its turn comes. The result points into classes_, which no longer grows once the table is
    // read, so it stays valid through the recursion.
    const ClassRef* record_class(const Value& v, const QString& where) {
        const Value index = v.at(CLASS);
        if (!v.is_list() || v.size() < FIELDS + 1 || v.size() > ENTRIES || !index.is_int() ||
            index.to_int() < 0 || index.to_int() >= qint64(classes_.size()) || !v.at(NAME).is_string() ||
            !v.at(FIELDS).is_list() || !(v.size() <= CHILDREN || v.at(CHILDREN).is_list()) ||
            !(v.size() <= SCENE || v.at(SCENE).is_string()) ||
            !(v.size() <= GROUPS || v.at(GROUPS).is_list())) {
            Log::error(QStringLiteral("Packed scene: %1: not a node record; skipped").arg(where));
            return nullptr;
        }
        return &classes_[size_t(index.to_int())];
    }

    // Applies a record to a node that already exists, whether new, built by a scene or reused:
    // name, groups and fields first, then the children.
    void fill(Node* n, const ClassRef& cls, const Value& v, const QString& where, int depth) {
        n->set_name(v.at(NAME).to_string());
        // Groups are only added; those the node already got from its scene stay.
        const Value groups = v.at(GROUPS);
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (groups.at(i).is_string()) n->add_to_group(groups.at(i).to_string());
        const Value fields = v.at(FIELDS);
        // The loop below stops at the shorter of the two lists: with five values for three fields,
        // the first three are still set.
        if (fields.size() != qsizetype(cls.fields.size()))
            Log::error(QStringLiteral("Packed scene: %1: %2 fields where %3 has %4; the rest skipped")
                           .arg(where)
                           .arg(fields.size())
                           .arg(cls.name)
                           .arg(cls.fields.size()));
        // The class table names this node's class; the node may have come from a scene whose class
        // changed since, so look the property up on what was actually built.
        const bool same_class = n->metaObject() == cls.meta;
        for (qsizetype i = 0; i < fields.size() && i < qsizetype(cls.fields.size()); ++i) {
            const Field& f = cls.fields[size_t(i)];
            QMetaProperty prop = f.prop;
            // Also the way for an unregistered class, whose meta is null: a reused node of that
            // class gets its fields by name.
            if (!same_class) {
                const int idx = n->metaObject()->indexOfProperty(f.name.toUtf8().constData());
                prop = idx < 0 ? QMetaProperty() : n->metaObject()->property(idx);
            }
            if (!prop.isValid()) continue;  // reported with the class table
            const Value stored = fields.at(i);
            if (prop.metaType().flags() & QMetaType::PointerToQObject) {
                pointer_field(n, prop, stored, where);
                continue;
            }
            const QVariant x = stored.to_variant(prop.metaType());
            // Only a QVariant property can hold "nothing".
            const bool takes_none = prop.metaType().id() == QMetaType::QVariant;
            // A value that does not convert is never written, so the field keeps what the node was
            // built with and the loop goes on to the next one.
            if ((!x.isValid() && !takes_none) || !prop.isWritable() || !prop.write(n, x))
                Log::error(
                    QStringLiteral("Packed scene: %1: field \"%2\" of %3 takes %4, not a stored %5; skipped")
                        .arg(where, f.name, QLatin1String(n->metaObject()->className()),
                             QLatin1String(prop.metaType().name()),
                             QLatin1String(Value::type_name(stored.type()))));
        }
        const Value children = v.at(CHILDREN);
        // Returns before any matching, so children that the scene built stay as they are. An empty
        // packed list goes on instead, so that those children are removed.
        if (depth >= MAX_NODE_DEPTH && children.size()) {
            Log::error(QStringLiteral("Packed scene: %1: nested deeper than %2; children skipped")
                           .arg(where)
                           .arg(MAX_NODE_DEPTH));
            return;
        }
        // Children the scene built are reused by name; the packed list is the whole truth.
        std::vector<Node*> built(n->get_children().begin(), n->get_children().end());
        // The packed children that were really built or reused, in packed order. Skipped records
        // leave no gap, so an index here is the child's final position.
        std::vector<Node*> order;
        order.reserve(size_t(children.size()));
        for (qsizetype i = 0; i < children.size(); ++i) {
            const Value c = children.at(i);
            // Used for matching and in reports. A third child without a name, under Chest, is
            // reported as Chest/#2, as the count starts at 0.
            const QString name = c.at(NAME).to_string();
            const QString at =
                where + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("#%1").arg(i) : name);
            Node* reuse = nullptr;
            // With nothing to reuse, the record check is left to make(), so a bad record is not
            // reported twice.
            if (!built.empty()) {
                const ClassRef* child_class = record_class(c, at);
                // A record that fails here claims no built child, so one of the same name is
                // dropped below.
                if (!child_class) continue;
                // Clearing the slot lets a built child be claimed only once, even if two packed
                // children share a name, and keeps it from being deleted below.
                for (Node*& b : built) {
                    if (b && b->get_name() == name && built_as(b, *child_class)) {
                        reuse = b;
                        b = nullptr;
                        break;
                    }
                }
                // Filled in place and not rebuilt, so pointers that its parent holds to it stay
                // valid.
                if (reuse) {
                    fill(reuse, *child_class, c, at, depth + 1);
                    order.push_back(reuse);
                    continue;
                }
            }
            if (Node* made = make(c, at, depth + 1)) {
                n->add_child(made);
                order.push_back(made);
            }
        }
        // What is left matched no packed child by both name and class. It is detached before it is
        // deleted, so the parent keeps no pointer to it.
        for (Node* b : built) {
            if (!b) continue;
            n->remove_child(b);
            delete b;
        }
        // Working from the front, each move takes a child from further back, so positions already
        // settled stay put. If A and C remain and the pack says C, A, then C moves to 0 and A is
        // already at 1.
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i]->get_index() != int(i)) n->move_child(order[i], int(i));
    }

    // Left null until the caller resolves it: its target may not be built yet.
    void pointer_field(Node* n, const QMetaProperty& prop, const Value& stored, const QString& where) {
        if (!stored.is_none() && !stored.is_string()) {
            Log::error(
                QStringLiteral("Packed scene: %1: field \"%2\" points at a node, not a stored %3; skipped")
                    .arg(where, QLatin1String(prop.name()), QLatin1String(Value::type_name(stored.type()))));
            return;
        }
        // A variant made from the type alone holds a null pointer of that type; it replaces
        // whatever the constructor or the scene had put there.
        if (prop.isWritable()) prop.write(n, QVariant(prop.metaType()));
        // A stored null needs no link. A property that is not writable still gets one, and
        // resolve_links() reports it.
        if (stored.is_string() && links_) links_->push_back({n, QByteArray(prop.name()), stored.to_string()});
    }

    std::vector<ClassRef> classes_;
    std::vector<PackedScene::Link>* links_;
};

}  // namespace

// The order is fixed: collect() fills the class table, write_classes() writes it, and node()
// relies on its indexes. A null root still gives a complete map, with an empty table and a null
// root, which unpack() reports and answers with null.
QByteArray PackedScene::pack_cbor(const Node* root, const Filter& include) {
    QByteArray out;
    QCborStreamWriter w(&out);
    Packer packer(w, include);
    if (root) packer.collect(root);
    w.startMap(4);
    w.append(QLatin1String("format"));
    w.append(FORMAT);
    w.append(QLatin1String("version"));
    w.append(qint64(VERSION));
    w.append(QLatin1String("classes"));
    packer.write_classes();
    w.append(QLatin1String("root"));
    if (root)
        packer.node(root);
    else
        w.append(nullptr);
    w.endMap();
    return out;
}

// Parses what pack_cbor() wrote instead of building the value separately, so there is only one
// encoder to keep in step with the format.
Value PackedScene::pack(const Node* root, const Filter& include) {
    const ValueResult r = Value::from_cbor(pack_cbor(root, include));
    if (!r.ok())
        Log::error(QStringLiteral("Packing %1: %2").arg(root ? root->get_path() : QString(), r.error));
    return r.value;
}

Node* PackedScene::unpack_cbor(const QByteArray& bytes, std::vector<Link>* links) {
    const ValueResult r = Value::from_cbor(bytes);
    if (!r.ok()) {
        Log::error(QStringLiteral("Packed scene: %1").arg(r.error));
        return nullptr;
    }
    return unpack(r.value, links);
}

Node* PackedScene::unpack(const Value& packed, std::vector<Link>* links) {
    if (!packed.is_map() || packed.value(K_FORMAT).to_string() != FORMAT) {
        Log::error(QStringLiteral("Packed scene: not a packed scene"));
        return nullptr;
    }
    const Value version = packed.value(K_VERSION);
    // The version must be equal, so older and newer packs are both refused.
    if (!version.is_int() || version.to_int() != VERSION) {
        Log::error(QStringLiteral("Packed scene: version %1 is not supported").arg(version.to_text()));
        return nullptr;
    }
    Unpacker unpacker(links);
    // Must come before make(), which looks classes up by index in this table.
    if (!unpacker.read_classes(packed.value(K_CLASSES))) {
        Log::error(QStringLiteral("Packed scene: the class table is damaged"));
        return nullptr;
    }
    const Value root = packed.value(K_ROOT);
    return unpacker.make(root, root.at(NAME).to_string(), 0);
}

int PackedScene::resolve_links(const std::vector<Link>& links, const Node* from,
                               const std::function<bool(const Node*)>& allowed) {
    int set = 0;
    for (const Link& l : links) {
        // The node may have been deleted since unpacking, which clears the QPointer. Such a link
        // is passed over without a report and is not counted.
        if (!l.node) continue;
        const QMetaObject* meta = l.node->metaObject();
        const int idx = meta->indexOfProperty(l.property.constData());
        const QMetaProperty prop = idx < 0 ? QMetaProperty() : meta->property(idx);
        Node* target = nullptr;
        // A relative path or a null from leaves the target null, and both are reported as no node
        // there.
        if (l.path.startsWith(QLatin1Char('/')) && from) target = from->get_node_or_null(l.path);
        const QMetaObject* wanted = prop.isValid() ? prop.metaType().metaObject() : nullptr;
        // The first test that fails gives the reason. The missing target must be caught before the
        // last two tests, which use the target.
        QString fault;
        if (!prop.isValid() || !prop.isWritable())
            fault = QStringLiteral("it is no writable property");
        else if (!target)
            fault = QStringLiteral("no node there");
        else if (allowed && !allowed(target))
            fault = QStringLiteral("outside what was rebuilt");
        else if (wanted && !target->metaObject()->inherits(wanted))
            fault = QStringLiteral("a %1, not a %2")
                        .arg(QLatin1String(target->metaObject()->className()),
                             QLatin1String(wanted->className()));
        if (!fault.isEmpty()) {
            Log::error(QStringLiteral("Packed scene: %1: field \"%2\" points at %3: %4; left empty")
                           .arg(l.node->get_path(), QLatin1String(l.property), l.path, fault));
            continue;
        }
        // QObject is the first base of every moc class, so the node's address is the pointer's.
        QObject* object = target;
        // The variant takes the property's own pointer type, so the write needs no conversion. It
        // copies the pointer out of the local variable.
        if (prop.write(l.node, QVariant(prop.metaType(), &object))) ++set;
    }
    return set;
}

}  // namespace engine
