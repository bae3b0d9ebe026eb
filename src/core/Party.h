#pragma once
#include <QList>

#include "engine/Node.h"
#include "engine/Task.h"

namespace core {

class Global;

// Choosing the active hero among the party of the global object. The party is `Heroes` in order,
// each hero's `num` its index; heroes are reached through their fields by name, so this layer
// needs nothing of the hero model.
class Party {
public:
    // Whether the hero at `h` may become active now. Out of range, or a freed hero: no.
    static bool valid_hero_select(const Global& g, int h);
    // The next index after the active one, wrapping, that may be selected; after one full cycle
    // without one, the active index itself (also for an empty party: 0).
    static int get_next_hero(const Global& g);
    // Makes the hero at `h` active when allowed: the old one hides, the new one shows, refreshes
    // its modifiers and dice, and "update_active_hero" hears of it. A dying active hero is waited
    // for first.
    static engine::Task<> change_active_hero(Global& g, int h);
    // The living heroes in the active hero's map room, and in its group, in party order.
    static QList<engine::Node*> get_heroes_in_maproom(const Global& g);
    static QList<engine::Node*> get_heroes_in_group(const Global& g);
    // The hero at `h`, or null.
    static engine::Node* hero_at(const Global& g, int h);
};

}  // namespace core
