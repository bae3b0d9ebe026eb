#pragma once
#include "engine/Node.h"

namespace core {

// The game scene of a run, child 0 "Game" of the global object. Its decks, score book and record
// come with the game scene's own work; until then it is an empty scene start-up can load.
class Game : public engine::Node {
    Q_OBJECT

public:
    Game();
};

}  // namespace core
