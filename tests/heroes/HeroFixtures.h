#pragma once
// A run for heroes: the global object with a game scene (score book, record, hero deck) and a
// party built from the real hero scenes.
#include <QStringList>
#include <QVariant>
#include <functional>

#include "core/Game.h"
#include "core/Global.h"
#include "engine/Node.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"
#include "support/World.h"

namespace hero_fixtures {

// A loot card that writes a passive modifier when asked, as henchmen and curses do.
class PassiveCard : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
public:
    QString title;
    // Called with the hero whose modifiers are rebuilt, and (group "allHeroes") the holder.
    std::function<void(heroes::Hero*, heroes::Hero*)> effect;
    int calls = 0;
    Q_INVOKABLE void passive_use(heroes::Hero* hero) {
        ++calls;
        if (effect) effect(hero, nullptr);
    }
    Q_INVOKABLE void passive_use(heroes::Hero* hero, heroes::Hero* holder) {
        ++calls;
        if (effect) effect(hero, holder);
    }
};

// A loot card of the loot base whose passive hook is given by the test.
class PassiveLoot : public loot::Loot {
    Q_OBJECT
public:
    std::function<void(heroes::Hero*, heroes::Hero*)> effect;
    void passive_use(engine::Node* hero, engine::Node* holder = nullptr) override {
        if (effect) effect(qobject_cast<heroes::Hero*>(hero), qobject_cast<heroes::Hero*>(holder));
    }
};

// A pending die as the checks leave it on the hero.
class PendingDie : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(QString is_ability_check MEMBER is_ability_check)
    Q_PROPERTY(bool is_combat_roll MEMBER is_combat_roll)
public:
    QString is_ability_check;
    bool is_combat_roll = false;
};

class HeroWorld : public testing_support::World {
protected:
    void SetUp() override;
    void TearDown() override;

    // The hero the run dealt into the hero deck (or one from its scene); not yet in the party.
    heroes::Hero* make_hero(const QString& id);
    // The party, numbered in order; the first is active.
    QList<heroes::Hero*> make_party(const QStringList& ids);
    // A card under the hero's inventory, in the given groups.
    engine::Node* give(heroes::Hero* hero, const QString& title, const QStringList& groups);
    PassiveLoot* give_loot(heroes::Hero* hero, const QString& title, const QStringList& groups,
                           std::function<void(heroes::Hero*, heroes::Hero*)> effect);
    PassiveCard* give_passive(heroes::Hero* hero, const QString& title, const QStringList& groups,
                              std::function<void(heroes::Hero*, heroes::Hero*)> effect);
    // Runs a step to its end (fails the test when it does not end).
    void finish(const engine::Task<>& task);
    // The game record's count at a path of keys (texts) and indices (numbers).
    int record(const QVariantList& path) const;

    core::Global* global = nullptr;
    core::Game* game = nullptr;
};

}  // namespace hero_fixtures
