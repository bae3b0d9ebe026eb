#pragma once
// For the game's tests (not the engine's): a run in play under the window's root.
#include <gtest/gtest.h>

#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Node.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"

namespace testing_support {

// The global object under the root, its start-up stopped before the background loads.
inline core::Global* start_global(engine::Node* root) {
    auto* global = new core::Global;
    global->initialized = true;
    root->add_child(global);
    global->initialized = false;
    return global;
}

// The global object as above, with a freshly dealt game scene as its first child. Returns the game
// scene, or null when it cannot be built.
inline core::Game* start_run(engine::Node* root, core::Global*& global) {
    global = start_global(root);
    auto* game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
    if (!game) return nullptr;
    global->add_child(game);
    global->move_child(game, 0);
    return game;
}

// The hero a fresh run dealt into the hero deck under this id, as the party flow takes it; one
// made from its scene and put into the deck when the deck has none.
inline heroes::Hero* dealt_hero(core::Game* game, const QString& id) {
    for (engine::Node* n : game->hero_deck()->get_children())
        if (n->get_name() == id)
            if (auto* dealt = qobject_cast<heroes::Hero*>(n)) return dealt;
    auto* hero =
        qobject_cast<heroes::Hero*>(engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/") + id));
    EXPECT_NE(hero, nullptr) << id.toStdString();
    if (hero) game->hero_deck()->add_child(hero);
    return hero;
}

// The hero joins the end of the party, numbered by its place there.
inline void join_party(core::Global* global, heroes::Hero* hero) {
    hero->num = int(global->Heroes.size());
    global->Heroes.append(hero);
}

// An unexplored room of a dealt colour next to the map's entrance, or null.
inline board::MapRoomBase* coloured_room_next_to_entrance(board::MapCard* card) {
    for (board::MapRoomBase* r : card->adjacent_rooms(card->entrance()))
        if (!r->is_safe() && !r->explored && core::Game::ROOM_COLOURS.contains(r->type)) return r;
    return nullptr;
}

}  // namespace testing_support
