#pragma once
// A fight on the board: the run's party from the real hero scenes, monster cards in the level
// decks, and the combat screen the global object opens. The player's part goes through the real
// input path: clicking a monster targets it, the die's Accept button and the damage token accept.
#include <QList>
#include <QPointer>

#include "heroes/Combat.h"
#include "heroes/Dice.h"
#include "heroes/HeroFixtures.h"
#include "heroes/Monster.h"

namespace combat_fixtures {

class CombatWorld : public hero_fixtures::HeroWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A monster card on top of the level's deck.
    heroes::Monster* make_monster(const QString& title, int health, int attack, int damage, int level = 1);
    // Opens a fight on the board with these monsters and starts it.
    heroes::Combat* open_fight(const QList<heroes::Monster*>& monsters);
    // The party fights in one group; the first is active.
    QList<heroes::Hero*> make_group(const QStringList& ids);

    // Waits until the active hero may pick, then clicks the monster's card.
    void target(heroes::Monster* monster);
    // Waits for the hero's combat die, sets its face as a card may, and presses Accept.
    void roll(heroes::Hero* hero, int face);
    // Waits for the hero's pending damage and presses the token.
    void accept_damage(heroes::Hero* hero);
    // Steps until the phase is running (fails the test on time-out).
    bool reach(heroes::Combat::Phase phase, double timeout = 20.0);
    heroes::Dice* die_of(heroes::Hero* hero) const;

    QPointer<heroes::Combat> combat;
    engine::Node* board = nullptr;
    int ended = 0;
};

}  // namespace combat_fixtures
