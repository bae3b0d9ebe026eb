#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace engine {
class Node;
}

namespace scoring {

class PlayerData;

// Loose reads of the run's global object and the heroes, by property and node name, so the
// scoring code does not depend on classes that are built elsewhere. Every reader falls back to a
// safe default when a node or property is missing.
class Run {
public:
    // "/root/Global", or null when `from` is not in a tree or there is none.
    static engine::Node* global(const engine::Node* from);
    // "/root/Global/PlayerData" when it is a profile.
    static PlayerData* profile(const engine::Node* from);

    static int global_int(const engine::Node* from, const char* name, int fallback = 0);
    static double global_double(const engine::Node* from, const char* name, double fallback = 0.0);
    static bool global_bool(const engine::Node* from, const char* name, bool fallback = false);

    // The party in order; empty when there is none.
    static QList<engine::Node*> heroes(const engine::Node* from);
    // A hero's inventory cards in order, skill cards left out.
    static QList<engine::Node*> inventory(const engine::Node* hero);
    static QString title(const engine::Node* card);
    static int int_property(const engine::Node* node, const char* name, int fallback = 0);
    static QStringList ability_order(const engine::Node* hero);
    static int weapon_damage(engine::Node* hero);
};

}  // namespace scoring
