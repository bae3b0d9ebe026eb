#pragma once
// Small stand-ins for the global object, heroes and loot cards, and a world with a game scene
// holding the score book and the game record.
#include <QStringList>
#include <QVariantList>

#include "engine/Node.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"
#include "scoring/PlayerData.h"
#include "support/World.h"

namespace fixtures {

class FakeGlobal : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(int difficulty MEMBER difficulty)
    Q_PROPERTY(int dungeon_level MEMBER dungeon_level)
    Q_PROPERTY(int campaign MEMBER campaign)
    Q_PROPERTY(double dieError MEMBER dieError)
    Q_PROPERTY(bool initialized MEMBER initialized)
    Q_PROPERTY(bool ALL_HINTS_OFF MEMBER ALL_HINTS_OFF)
    Q_PROPERTY(bool DEBUG MEMBER DEBUG)
    Q_PROPERTY(QVariantList Heroes MEMBER Heroes)
public:
    int difficulty = 0;
    int dungeon_level = 1;
    int campaign = 0;
    double dieError = 0.0;
    bool initialized = false;
    bool ALL_HINTS_OFF = false;
    bool DEBUG = false;
    QVariantList Heroes;
};

class FakeCard : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
public:
    QString title;
};

class FakeHero : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(int vitality MEMBER vitality)
    Q_PROPERTY(int strength MEMBER strength)
    Q_PROPERTY(int agility MEMBER agility)
    Q_PROPERTY(int intellect MEMBER intellect)
    Q_PROPERTY(QStringList ability_order MEMBER ability_order)
public:
    FakeHero();
    // Adds a card to the hero's inventory, in the given groups.
    FakeCard* give(const QString& title, const QStringList& groups = {});
    Q_INVOKABLE int get_weapon_damage() const { return weapon_damage; }

    int vitality = 4;
    int strength = 2;
    int agility = 2;
    int intellect = 2;
    QStringList ability_order{"strength", "agility", "intellect", "vitality"};
    int weapon_damage = 1;
};

class ScoringWorld : public testing_support::World {
protected:
    void SetUp() override;

    // Under the global object: the profile (loads player.dat as it enters).
    scoring::PlayerData* add_profile();
    // A game scene "Game" under the global object with "Score" and "GameStats".
    void add_game();
    FakeHero* add_hero(const QString& id, int vitality = 4);

    FakeGlobal* global = nullptr;
    engine::Node* game = nullptr;
    scoring::GameScore* book = nullptr;
    scoring::GameStats* record = nullptr;
};

}  // namespace fixtures
