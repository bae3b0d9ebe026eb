/*
 * Checks how the game scene holds its decks, fills them from a JSON file and decides which ones to
 * shuffle. Tests of structure and file loading keep the game outside the tree, while the shuffle
 * tests deal marker cards first and then hang the game under a holder node, because entering the
 * tree is what triggers dealing and shuffling. The holder's flag separates a fresh run, which
 * shuffles, from a rebuilt one, which must keep the order it was packed with. Orders before and
 * after entry are compared through the marker cards, so cards from the real data file do not
 * disturb the result.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <map>
#include <memory>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/LootDeck.h"
#include "engine/PackedScene.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"
#include "support/World.h"

using core::Deck;
using core::Game;
using engine::Node;
using testing_support::World;

namespace {

QStringList names(const Node* deck) {
    QStringList out;
    for (Node* c : deck->get_children()) out << c->get_name();
    return out;
}

// Every deck of a game gets twelve plainly named cards, so an unshuffled deck reads C0..C11.
void deal(Game* game) {
    for (const QString& d : Game::deck_names())
        for (int i = 0; i < 12; ++i) {
            auto* card = new Node;
            // The deck name goes into the card name, giving for example MapDeck_C11, so a card
            // that strayed into another deck would show up in a comparison.
            card->set_name(QStringLiteral("%1_C%2").arg(d).arg(i));
            game->deck(d)->add_child(card);
        }
}

// The order of the fixture's own cards in every deck (a fresh run also deals the data file's cards).
std::map<QString, QStringList> orders(const Game* game) {
    std::map<QString, QStringList> out;
    // The filter is a case-sensitive substring match that keeps the list order, so any card whose
    // name contains _C counts as a fixture card.
    for (const QString& d : Game::deck_names()) out[d] = names(game->deck(d)).filter(QStringLiteral("_C"));
    return out;
}

class GameTest : public World {
protected:
    // The cast yields null when the scene is missing or is not a Game, so each test asserts the
    // pointer first. The caller owns the result until it adds it to a parent; tests that never do
    // so wrap it in a unique_ptr.
    static Game* make_game() { return qobject_cast<Game*>(engine::SceneRegistry::instance("Global/Game")); }

    // Stands in for the global object: the game scene reads `initialized` from whoever holds it.
    Node* holder(bool initialized) {
        Node* h = add<Node>(root(), initialized ? "Rebuilt" : "Fresh");
        // The flag is in place before the caller adds the game below this node, since the game
        // reads it on entering the tree.
        h->setProperty("initialized", initialized);
        return h;
    }
};

TEST_F(GameTest, HoldsEveryDeckTheRulesName) {
    std::unique_ptr<Game> owned(make_game());
    ASSERT_NE(owned, nullptr);
    Game& game = *owned;
    const QStringList expected = {"LootDeck",      "HeroDeck",       "SpecialtyDeck", "CursedDeck",
                                  "MapDeck",       "Discard",        "L1MonsterDeck", "L2MonsterDeck",
                                  "L3MonsterDeck", "L4MonsterDeck",  "L5MonsterDeck", "BossMonsterDeck",
                                  "RedRoomDeck",   "YellowRoomDeck", "WhiteRoomDeck", "GreenRoomDeck",
                                  "BlueRoomDeck",  "PurpleRoomDeck", "BlackRoomDeck"};
    for (const QString& n : expected) EXPECT_NE(game.deck(n), nullptr) << n.toStdString();
    EXPECT_NE(game.loot_deck(), nullptr);
    EXPECT_NE(game.game_score(), nullptr);
    EXPECT_NE(game.game_stats(), nullptr);
    // The accessor and the node path must lead to the same object, so renaming either child breaks
    // this.
    EXPECT_EQ(game.get_node("Score"), game.game_score());
    EXPECT_EQ(game.get_node("GameStats"), game.game_stats());
    EXPECT_EQ(game.monster_deck(1)->get_name(), "L1MonsterDeck");
    EXPECT_EQ(game.monster_deck(5)->get_name(), "L5MonsterDeck");
    // Levels run from 1 to 5. Level 6 gives null and does not fall through to BossMonsterDeck.
    EXPECT_EQ(game.monster_deck(0), nullptr);
    EXPECT_EQ(game.monster_deck(6), nullptr);
    EXPECT_EQ(game.room_deck("Black")->get_name(), "BlackRoomDeck");
    EXPECT_EQ(game.room_deck("Orange"), nullptr);
    // The 19 decks plus Score and GameStats make 21 children, so an extra deck in the scene fails
    // here even though every expected one is found.
    EXPECT_EQ(game.get_child_count(), expected.size() + 2);
}

// The regular game's deck file: every deck of the scene listed, nothing else, every row a card
// scene that builds, and every card found by its own name in its deck as the copy it is.
TEST_F(GameTest, RegularDeckFileMatchesTheScene) {
    const QString file = Game::deck_file("Global/Game");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    ASSERT_TRUE(doc.isObject());
    QStringList keys = doc.object().keys();
    QStringList decks = Game::deck_names();
    // Both lists are sorted because only the set of names matters, not the order in which the file
    // or the scene gives them.
    std::sort(keys.begin(), keys.end());
    std::sort(decks.begin(), decks.end());
    EXPECT_EQ(keys, decks);

    std::unique_ptr<Game> owned(make_game());
    ASSERT_NE(owned, nullptr);
    Game& game = *owned;
    ASSERT_TRUE(game.fill_decks(file));
    for (const QString& d : Game::deck_names()) {
        for (const QJsonValue& row : doc.object().value(d).toArray()) {
            const QString scene = row.toObject().value("scene").toString();
            // Built only to learn the name that the scene's root node carries; it is freed at the
            // end of each row.
            std::unique_ptr<Node> probe(engine::SceneRegistry::instance(scene));
            ASSERT_NE(probe, nullptr) << scene.toStdString();
            Node* found = game.deck(d)->get_card(probe->get_name());
            ASSERT_NE(found, nullptr) << scene.toStdString();
            // If two different scenes in one deck shared a root name, the lookup by name could
            // return only one of them, and the path would differ for the other row.
            EXPECT_EQ(found->get_scene_file_path(), scene)
                << "a lookup of " << probe->get_name().toStdString() << " in " << d.toStdString()
                << " finds another card";
        }
    }
}

TEST_F(GameTest, BadDeckFileIsReportedAndLeavesDecksAlone) {
    const QString bad = user_dir() + "/bad.json";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"LootDeck\": [");
    // Closing flushes the buffered bytes, so fill_decks reads the whole text from disk.
    f.close();
    std::unique_ptr<Game> owned(make_game());
    ASSERT_NE(owned, nullptr);
    Game& game = *owned;
    // The text stops inside the LootDeck array, so the document does not parse at all. The last
    // check shows that the deck it names got no cards.
    EXPECT_FALSE(game.fill_decks(bad));
    EXPECT_FALSE(game.fill_decks(user_dir() + "/missing.json"));
    const QStringList errs = take_errors();
    ASSERT_EQ(errs.size(), 2);
    EXPECT_TRUE(errs[0].contains("bad.json"));
    EXPECT_TRUE(errs[1].contains("missing.json"));
    EXPECT_EQ(game.loot_deck()->get_child_count(), 0);
}

TEST_F(GameTest, DeckFileDealsCopiesAndReportsUnknownDecks) {
    const QString file = user_dir() + "/decks.json";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Any registered scene serves as a card here.
    f.write(R"({"MapDeck": [{"scene": "Global/Deck", "copies": 3}], "PinkRoomDeck": [], "Discard": [{}]})");
    f.close();
    std::unique_ptr<Game> game(make_game());
    ASSERT_NE(game, nullptr);
    // An unknown deck and a bad row are reported but do not make the call fail; the valid MapDeck
    // row is still dealt.
    EXPECT_TRUE(game->fill_decks(file));
    EXPECT_EQ(game->map_deck()->get_child_count(), 3);
    const QStringList copies = names(game->map_deck());
    EXPECT_EQ(QSet<QString>(copies.begin(), copies.end()).size(), 3);  // each copy its own name
    EXPECT_EQ(game->discard()->get_child_count(), 0);
    const QStringList errs = take_errors();
    ASSERT_EQ(errs.size(), 2);
    // Each problem must be reported exactly once; the order of the two reports is left open.
    EXPECT_TRUE(errs.filter("PinkRoomDeck").size() == 1);
    EXPECT_TRUE(errs.filter("Discard: bad row").size() == 1);
}

TEST_F(GameTest, FreshRunShufflesTheDrawDecksOnly) {
    // Seeded before the game enters the tree, so the rules generator starts from the same point on
    // every run.
    engine::Random::rules().seed(99);
    auto* game = make_game();
    ASSERT_NE(game, nullptr);
    deal(game);
    // Taken while the game is still outside the tree, hence before any shuffle.
    const auto before = orders(game);
    holder(false)->add_child(game);
    const auto after = orders(game);
    // These three stay in dealt order; the other 16 decks must change. With twelve cards, a
    // uniform shuffle would restore the old order once in 479,001,600 tries.
    const QStringList kept = {"HeroDeck", "SpecialtyDeck", "Discard"};
    for (const QString& d : Game::deck_names()) {
        if (kept.contains(d))
            EXPECT_EQ(after.at(d), before.at(d)) << d.toStdString() << " must keep its order";
        else
            EXPECT_NE(after.at(d), before.at(d)) << d.toStdString() << " must be shuffled";
    }
    // The hero deck keeps its order, but the pool of available heroes drawn from it is shuffled.
    // The size check covers the data file's heroes too, and the filter then leaves the twelve
    // dealt ones.
    QStringList pool;
    for (Node* h : game->avail_heroes()) pool << h->get_name();
    EXPECT_EQ(pool.size(), game->hero_deck()->get_child_count());
    pool = pool.filter(QStringLiteral("_C"));
    EXPECT_EQ(pool.size(), 12);
    EXPECT_NE(pool, before.at("HeroDeck"));

    // Moving the scene re-enters the tree but does not shuffle again.
    const auto settled = orders(game);
    game->reparent(root());
    EXPECT_EQ(orders(game), settled);
}

TEST_F(GameTest, DeckWithShuffleOffKeepsOrderOnAFreshRun) {
    auto* game = make_game();
    ASSERT_NE(game, nullptr);
    deal(game);
    // Must be switched off before the game enters the tree, because that is when the shuffle
    // happens.
    game->loot_deck()->enable_shuffle = false;
    // The dealt cards, beside those the game's data deals when it enters.
    const QStringList before = names(game->loot_deck()).filter(QStringLiteral("_C"));
    holder(false)->add_child(game);
    EXPECT_EQ(names(game->loot_deck()).filter(QStringLiteral("_C")), before);
}

TEST_F(GameTest, RebuiltRunKeepsEverySavedOrder) {
    engine::Random::rules().seed(5);
    auto* game = make_game();
    ASSERT_NE(game, nullptr);
    deal(game);
    holder(false)->add_child(game);  // a played run: shuffled once
    // LootDeck shuffles unless told otherwise, so turning it off gives the packed scene a changed
    // value to carry over.
    game->loot_deck()->enable_shuffle = false;
    // Recorded right before packing, so it is exactly the order the packed scene has to reproduce.
    const auto saved = orders(game);
    const engine::Value packed = engine::PackedScene::pack(game);

    auto* rebuilt = qobject_cast<Game*>(engine::PackedScene::unpack(packed));
    ASSERT_NE(rebuilt, nullptr);
    holder(true)->add_child(rebuilt);
    EXPECT_EQ(orders(rebuilt), saved);
    // Shows that packing keeps a deck's settings and not just its cards.
    EXPECT_FALSE(rebuilt->loot_deck()->enable_shuffle);
    QStringList pool;
    for (Node* h : rebuilt->avail_heroes()) pool << h->get_name();
    EXPECT_EQ(pool, names(rebuilt->hero_deck()));  // the pool in deck order, unshuffled
    EXPECT_EQ(pool.filter(QStringLiteral("_C")), saved.at("HeroDeck"));
}

}  // namespace
