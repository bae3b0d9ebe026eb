#pragma once
#include <QString>

#include "engine/Value.h"

namespace engine {

class Node;

// A node subtree as a Value: for each node its class, name, scene path, groups, saved fields (the
// ones its class registered with SceneRegistry, bases' included) and children in order.
//
//   {"format": "gloamhold.packed", "version": 1, "root": NODE}
//   NODE = {"class": "engine::CanvasItem", "name": "Card", "scene": "Global/Rooms/Trapdoor",
//           "groups": ["Save"], "fields": {"position": vec2(1.0, 2.0), ...}, "children": [NODE...]}
// ("scene", "groups", "fields" and "children" are left out when empty.)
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

    static Value pack(const Node* root);
    // Null when the root itself cannot be built (reported).
    static Node* unpack(const Value& packed);
};

}  // namespace engine
