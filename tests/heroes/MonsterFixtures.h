#pragma once
// Monsters in a run: the global object with a game scene and a party, a combat screen as far as a
// monster sees it, loot cards to deal, and ability icons that change a blow.
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include "heroes/HeroFixtures.h"
#include "heroes/Monster.h"
#include "heroes/SpecialAbilty.h"

namespace monster_fixtures {

// The combat screen's side of a monster: who targets it, the phase, and what it is told.
class FakeCombat : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(QString combatPhase MEMBER combatPhase)
public:
    QString combatPhase = QStringLiteral("rolling");
    QList<QPointer<engine::Node>> targeting;  // heroes whose target is the monster
    QList<QPointer<engine::Node>> released;
    int targeted = 0;
    int dead = 0;
    Q_INVOKABLE void _on_targeted(engine::Node*) { ++targeted; }
    Q_INVOKABLE void _on_monster_is_dead(engine::Node*) { ++dead; }
    Q_INVOKABLE QVariantList release_targeting(engine::Node*) {
        QVariantList out;
        for (const QPointer<engine::Node>& h : targeting)
            if (h) {
                out.append(QVariant::fromValue<engine::Node*>(h.data()));
                released.append(h);
            }
        targeting.clear();
        return out;
    }
};

// A loot card that picks its own taker among the sorted heroes.
class PickyLoot : public loot::Loot {
    Q_OBJECT
public:
    int pick = 0;
    int on_divide_loot(const QList<engine::Node*>&, int) override { return pick; }
};

// A damage-changing ability: takes `cut` off the blow after a short wait.
class Warding : public heroes::SpecialAbilty {
    Q_OBJECT
public:
    int cut = 0;
    QList<int> seen;
    engine::Task<int> on_take_damage(int amt) override;
};

// A pending die or token as a hero leaves it while a monster dies.
class Pending : public engine::Node {
    Q_OBJECT
public:
    int accepted = 0;
    int damage = -1;
    Q_INVOKABLE void _on_Accept_pressed() { ++accepted; }
    Q_INVOKABLE void set_damage(int amt) { damage = amt; }
};

class MonsterWorld : public hero_fixtures::HeroWorld {
protected:
    void SetUp() override;
    // A monster card under the root with these stats, in the tree.
    heroes::Monster* make_monster(const QString& title, int health, int attack, int damage, int xp, int loot);
    // Loot cards on top of the loot deck, the last given on top.
    QList<loot::Loot*> stock_loot(const QStringList& titles);
    // Runs the death to its end (fails the test when it does not end).
    void kill(heroes::Monster* m);
    int score_of(const QString& name) const;
    QStringList score_names() const;

    QList<heroes::Hero*> party;
};

}  // namespace monster_fixtures
