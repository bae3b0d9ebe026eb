/*
 * Builds the world the monster tests run in: a party of three in one group, an emptied loot deck,
 * and helpers that put monsters and loot cards into the tree. SetUp has to run first, because the
 * helpers rely on the game and the root it prepares. A test typically stocks cards, makes a
 * monster and runs its death with kill, then reads the result back through the score helpers,
 * which look only at the score's Monster section.
 */
#include "core/Deck.h"
#include "heroes/MonsterFixtures.h"

#include "core/LootDeck.h"
#include "engine/SceneRegistry.h"
#include "scoring/GameScore.h"

namespace monster_fixtures {

GLOAM_REGISTER_CLASS(FakeCombat);
GLOAM_REGISTER_CLASS(PickyLoot);
GLOAM_REGISTER_CLASS(Warding);

// Notes the blow before cutting it, so a test can see what the ability before it passed on. With a
// cut of 2 a blow of 7 leaves as 5; a cut larger than the blow gives 0, not healing.
engine::Task<int> Warding::on_take_damage(int amt) {
    seen.append(amt);
    co_await engine::wait(0.1);
    co_return std::max(0, amt - cut);
}

void MonsterWorld::SetUp() {
    HeroWorld::SetUp();
    party = make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue"), QStringLiteral("Sorceress")});
    ASSERT_EQ(party.size(), 3);
    // Every hero in the active hero's group: the credited heroes are the group.
    for (heroes::Hero* h : party) h->group = 0;
    // The tests stock the loot deck themselves: the game's own loot leaves it.
    if (core::Deck* deck = game ? game->loot_deck() : nullptr)
        for (engine::Node* c : std::vector<engine::Node*>(deck->get_children())) c->free();
}

heroes::Monster* MonsterWorld::make_monster(const QString& title, int health, int attack, int damage, int xp,
                                            int loot) {
    auto* m = new heroes::Monster;
    m->title = title;
    m->max_health = health;
    m->base_attack = attack;
    m->base_damage = damage;
    m->xp = xp;
    m->loot = loot;
    m->set_name(QString(title).remove(QLatin1Char(' ')));
    root()->add_child(m);
    return m;
}

QList<loot::Loot*> MonsterWorld::stock_loot(const QStringList& titles) {
    QList<loot::Loot*> out;
    for (const QString& t : titles) {
        auto* card = new loot::Loot;
        card->title = t;
        card->set_name(QString(t).remove(QLatin1Char(' ')));
        game->loot_deck()->add_child(card);
        out.append(card);
    }
    return out;
}

void MonsterWorld::kill(heroes::Monster* m) {
    // The task stays in a local so that its state can be polled while frames run.
    const engine::Task<> death = m->monster_death();
    EXPECT_TRUE(run_until([&] { return !death.is_pending(); }, 30.0));
    EXPECT_TRUE(m->is_dead);
}

int MonsterWorld::score_of(const QString& name) const {
    return game->game_score()->score.value(QStringLiteral("Monster")).value(name).to_int();
}

QStringList MonsterWorld::score_names() const {
    QStringList out;
    const engine::Value entries = game->game_score()->score.value(QStringLiteral("Monster"));
    for (qsizetype i = 0; i < entries.size(); ++i) out.append(entries.key_at(i).to_string());
    return out;
}

}  // namespace monster_fixtures
