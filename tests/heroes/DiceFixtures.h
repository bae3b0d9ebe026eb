#pragma once
// A world with a stand-in global object and a game scene holding the score book and the game
// record, for the dice and the hero checks.
#include <QString>
#include <vector>

#include "engine/Node.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"
#include "support/DrawWorld.h"

namespace heroes {
class Dice;
}

namespace fixtures {

class DiceGlobal : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(double dieError MEMBER dieError)
    Q_PROPERTY(bool HINTS_ON MEMBER HINTS_ON)
    Q_PROPERTY(bool ALL_HINTS_OFF MEMBER ALL_HINTS_OFF)
    Q_PROPERTY(double AUDIO_LATENCY MEMBER AUDIO_LATENCY)
    Q_PROPERTY(int dungeon_level MEMBER dungeon_level)
    Q_PROPERTY(int difficulty MEMBER difficulty)
    Q_PROPERTY(int active_hero MEMBER active_hero)
public:
    double dieError = 0.0;
    bool HINTS_ON = false;
    bool ALL_HINTS_OFF = false;
    double AUDIO_LATENCY = 0.0;
    int dungeon_level = 1;
    int difficulty = 0;
    int active_hero = 0;
};

// A monster card's side of a combat die: which faces it was asked to light its abilities for.
class GlowingMonster : public engine::Node {
    Q_OBJECT
public:
    Q_INVOKABLE void on_D10_update_specials(int face) { faces.push_back(face); }
    std::vector<int> faces;
};

// A monster card's attack value, as the combat die's target reads it.
class FightingMonster : public engine::Node {
    Q_OBJECT
public:
    Q_INVOKABLE int get_attack_value() const { return av; }
    int av = 3;
};

class DiceWorld : public testing_support::DrawWorld {
protected:
    void SetUp() override;

    // A die of the scene "Global/GUI/D10" or "Global/GUI/D6" under the root (it rolls as it enters).
    heroes::Dice* make_die(int sides, int target = 0, const QString& ability = {}, bool combat = false);
    // The count of a face (0: all faces) of a die in the score book.
    int counted(int sides, int face = 0) const;
    // The face the rules generator gives next on a die of `sides`, without drawing it.
    static int next_face(int sides);

    DiceGlobal* global = nullptr;
    engine::Node* game = nullptr;
    scoring::GameScore* book = nullptr;
    scoring::GameStats* record = nullptr;
};

}  // namespace fixtures
