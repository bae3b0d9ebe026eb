#pragma once
#include <QByteArray>
#include <QString>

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
class PackedScene {
public:
    static constexpr int VERSION = 1;

    // The pack written straight to CBOR (what a save writes: pack(root).to_cbor(), byte for byte,
    // without building the value tree first).
    static QByteArray pack_cbor(const Node* root);
    static Value pack(const Node* root);
    // Null when the root itself cannot be built (reported).
    static Node* unpack(const Value& packed);
    static Node* unpack_cbor(const QByteArray& bytes);
};

}  // namespace engine
