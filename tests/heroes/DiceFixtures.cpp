/*
 * Builds the node tree the dice tests run in, adds dice to it, and reads back face counts and
 * upcoming faces.
 */
#include "DiceFixtures.h"

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "heroes/Dice.h"

namespace fixtures {

void DiceWorld::SetUp() {
    DrawWorld::SetUp();
    global = add<DiceGlobal>(root(), "Global");
    game = add<engine::Node>(global, "Game");
    book = add<scoring::GameScore>(game, "Score");
    record = add<scoring::GameStats>(game, "GameStats");
}

heroes::Dice* DiceWorld::make_die(int sides, int target, const QString& ability, bool combat) {
    // Any number of sides but 6 gives the D10.
    auto* die = qobject_cast<heroes::Dice*>(engine::SceneRegistry::instance(
        sides == 6 ? QStringLiteral("Global/GUI/D6") : QStringLiteral("Global/GUI/D10")));
    EXPECT_NE(die, nullptr);
    if (!die) return nullptr;
    // Set before add_child, since the die rolls as it enters the tree.
    die->to_make = target;
    die->is_ability_check = ability;
    die->is_combat_roll = combat;
    root()->add_child(die);
    return die;
}

int DiceWorld::counted(int sides, int face) const {
    return book->die_stats.value(QStringLiteral("d%1").arg(sides)).at(face).to_int();
}

int DiceWorld::next_face(int sides) {
    // The draw is made on a copy, so the rules generator itself does not advance.
    engine::Random peek = engine::Random::rules();
    return int(peek.range(1, sides));
}

}  // namespace fixtures
