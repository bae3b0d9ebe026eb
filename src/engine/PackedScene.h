#pragma once
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "engine/Value.h"

namespace engine {

class Node;

// A node subtree as a Value: for each node its class, name, saved fields (the ones its class
// registered with SceneRegistry, bases' included), children in order, scene path and groups.
//
//   {"format": "gloamhold.packed", "version": 1,
//    "classes": [["fixtures::Chest", ["title", "hp", ...]], ...],   class name and its saved fields
//    "root": NODE}
//   NODE = [class index, name, [field values in the class's order], [children NODE...],
//           scene path, [groups]]
// Trailing entries that are empty are left out. Field names are written once per class, not per
// node, which keeps a whole run small and quick to read.
//
// Unpacking builds a node that has a scene path from that scene (so what its description sets
// comes back), then sets the saved fields and makes its children exactly the packed ones, in the
// packed order: a packed child that the scene already built is reused, one it built that is not
// in the pack is dropped. A node without a scene path is built from its class. A class that is
// not registered, or a field that is no longer a property, is reported (one line each, naming
// it) and skipped; the rest still loads.
//
// A saved field of a node pointer type (engine::Node* or a class derived from it) is stored as the
// node's absolute path, none for a null pointer. Unpacking cannot point it anywhere yet, since what
// it points at may be rebuilt later or elsewhere: it is left null and listed as a Link for the
// caller to resolve once everything is back in the tree.
class PackedScene {
public:
    static constexpr int VERSION = 1;

    // Decides, for each child of a packed node, whether the pack holds it (and its subtree, by
    // the same rule); null holds everything.
    using Filter = std::function<bool(const Node*)>;

    struct Link {
        QPointer<Node> node;
        QByteArray property;
        QString path;
    };

    // The pack written straight to CBOR (what a save writes: pack(root).to_cbor(), byte for byte,
    // without building the value tree first).
    static QByteArray pack_cbor(const Node* root, const Filter& include = {});
    static Value pack(const Node* root, const Filter& include = {});
    // Null when the root itself cannot be built (reported). Pointer fields found are appended to
    // `links` when given.
    static Node* unpack(const Value& packed, std::vector<Link>* links = nullptr);
    static Node* unpack_cbor(const QByteArray& bytes, std::vector<Link>* links = nullptr);

    // Points each link at the node its absolute path names, looked up in from's tree. A path that
    // is not absolute, finds nothing, is refused by `allowed` or names a node of the wrong class is
    // reported and the field stays null. Returns how many links were set.
    static int resolve_links(const std::vector<Link>& links, const Node* from,
                             const std::function<bool(const Node*)>& allowed = {});
};

}  // namespace engine
