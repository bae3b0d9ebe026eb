#pragma once
// For the game's tests (not the engine's): a run in play under the window's root.
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Node.h"
#include "engine/SceneRegistry.h"

namespace testing_support {

// The global object, its start-up stopped before the background loads, with a freshly dealt game
// scene as its first child. Returns the game scene, or null when it cannot be built.
inline core::Game* start_run(engine::Node* root, core::Global*& global) {
    global = new core::Global;
    global->initialized = true;
    root->add_child(global);
    global->initialized = false;
    auto* game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
    if (!game) return nullptr;
    global->add_child(game);
    global->move_child(game, 0);
    return game;
}

}  // namespace testing_support
