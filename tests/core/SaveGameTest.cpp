/*
 * Saves a small built run to disk, changes or damages things, loads it again and compares a text
 * description of the state before and after. build_run makes the run, describe turns it into
 * lines, mutate changes what a load must bring back, and the save and load helpers start a task
 * and run the world until it ends. Further tests cut the save short at chosen steps, make the
 * folder read-only, edit the files and use campaign slots. The stop point and the write failure
 * are static switches, so they have to be cleared after use.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "SaveFixtures.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/LootDeck.h"
#include "core/ResourceQueue.h"
#include "core/SaveFormat.h"
#include "core/SaveGame.h"
#include "core/ScrollPopup.h"
#include "engine/AudioServer.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneResource.h"
#include "engine/SceneTree.h"
#include "engine/Storage.h"
#include "engine/Timer.h"
#include "frontend/GameMenu.h"
#include "scoring/GameStats.h"
#include "support/World.h"

using core::Game;
using core::Global;
using core::SaveFormat;
using core::SaveGame;
using engine::Node;
using save_fixtures::Card;
using save_fixtures::Hero;
using save_fixtures::MapRoom;
using save_fixtures::StopCard;
using testing_support::World;

namespace {

// Joins the names in tree order, so a changed order shows in the description as well as a missing
// child.
QString names_of(const Node* n) {
    QStringList out;
    for (const Node* c : n->get_children()) out << c->get_name();
    return out.join(QLatin1Char(','));
}

// Paths rather than pointers go into the description, because a rebuilt node has a new address but
// must have the old path.
QString path_or_none(const Node* n) {
    return n ? n->get_path() : QStringLiteral("none");
}

// Holds the global object and the helpers that build, describe, save and load a run. The tree owns
// g and restart replaces it, so a copy of the pointer must not be used after a restart.
class SaveWorld : public World {
protected:
    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        g = new Global;
        root()->add_child(g);
        // Waits for start-up to end, so that it cannot run into the building of a run.
        ASSERT_TRUE(run_until([&] { return g->startup_finished().fired(); }));
    }
    void TearDown() override {
        // A test that ends early on a failed assertion may leave these switches on, and they would
        // then spoil the saves of the next test.
        SaveGame::set_stop_after(std::nullopt);
        engine::Storage::set_fail_before_rename(false);
        engine::AudioServer::get().reset();
        World::TearDown();
    }

    // Builds a node from a registered scene, names it and hangs it under the parent, which then
    // owns it. The scene decides the class and T is checked against it: TestSave/Gem makes a
    // StopCard, so that is the T to ask for when its own members are needed.
    template <class T = Card>
    T* card(const QString& scene, const QString& name, Node* parent) {
        auto* c = qobject_cast<T*>(engine::SceneRegistry::instance(scene));
        EXPECT_TRUE(c) << scene.toStdString();
        // Card and StopCard have a srcfile and are told their scene; for Hero, which has none, the
        // statement is left out at compile time.
        if constexpr (requires { c->srcfile; }) c->srcfile = scene;
        c->set_name(name);
        parent->add_child(c);
        return c;
    }

    // A new global object, as at the next program start.
    void restart() {
        // Freed first, so that two global objects never stand under the root together. The game
        // below it goes too, while the board, a child of the root, stays.
        g->free();
        g = new Global;
        root()->add_child(g);
        ASSERT_TRUE(run_until([&] { return g->startup_finished().fired(); }));
    }

    // Asked for afresh on each call, since a load puts a new game in place of the old one.
    Game* game() const { return qobject_cast<Game*>(g->get_game()); }
    // Needs a game to exist; gives null when the hero deck has no hero of that name.
    Hero* hero(const QString& name) const {
        return qobject_cast<Hero*>(game()->hero_deck()->get_node_or_null(name));
    }
    Node* board() { return root()->get_node_or_null(QStringLiteral("GameBoard")); }

    // The children's order is part of the description: DungeonMap is the third of four and must
    // come back between BoardOverlay and SideBar.
    void add_board() {
        auto* b = qobject_cast<save_fixtures::Board*>(
            engine::SceneRegistry::instance(QStringLiteral("TestSave/Board")));
        b->set_name(QStringLiteral("GameBoard"));
        root()->add_child(b);
        add<Node>(b, "Background");
        add<Node>(b, "BoardOverlay");
        b->set_map(add<engine::CanvasItem>(b, "DungeonMap"));
        add<Node>(b, "SideBar");
    }

    // Three decks in a known order, three heroes (two in the party, the second active, one on a
    // map room) with inventories, a map card with a kept room card that laid out a "Stop" card.
    void build_run(bool with_board = true) {
        // Lowered while the run is half built and raised again at the end of the method.
        g->initialized = false;
        auto* gm = qobject_cast<Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
        g->add_child(gm);
        g->move_child(gm, 0);
        // The fixture's own heroes stand in for the roster a fresh game deals.
        for (Node* dealt : std::vector<Node*>(gm->hero_deck()->get_children())) dealt->free();
        // The numbers are shuffled on purpose of the check: if a load sorted the cards or dealt
        // them anew, the names in the description would come out in another order.
        for (int i : {7, 2, 11, 0, 5, 9, 1, 4, 10, 3, 8, 6})
            card(QStringLiteral("TestSave/Potion"), QStringLiteral("Potion%1").arg(i), gm->loot_deck());
        for (int i : {3, 1, 4, 0, 2})
            card(QStringLiteral("TestSave/Sword"), QStringLiteral("Sword%1").arg(i), gm->monster_deck(3));
        for (int i : {2, 0, 1})
            card(QStringLiteral("TestSave/Trader"), QStringLiteral("Room%1").arg(i),
                 gm->room_deck(QStringLiteral("Red")));
        Hero* monk = card<Hero>(QStringLiteral("TestSave/Hero"), QStringLiteral("Monk"), gm->hero_deck());
        Hero* rogue = card<Hero>(QStringLiteral("TestSave/Hero"), QStringLiteral("Rogue"), gm->hero_deck());
        Hero* knight = card<Hero>(QStringLiteral("TestSave/Hero"), QStringLiteral("Knight"), gm->hero_deck());
        // Being in Save is what gives a node a packed file with its state. Cards outside the group
        // are written as a reference to their scene, as Flask is.
        for (Hero* h : {monk, rogue, knight}) h->add_to_group(QStringLiteral("Save"));
        knight->strength = 5;
        rogue->strength = 4;
        card(QStringLiteral("TestSave/Sword"), QStringLiteral("Blade"), knight->inventory());
        Card* flask = card(QStringLiteral("TestSave/Potion"), QStringLiteral("Flask"), knight->inventory());
        flask->charges = 8;  // saved by reference: comes back as the scene has it
        Card* amulet = card(QStringLiteral("TestSave/Sword"), QStringLiteral("Amulet"), knight->inventory());
        amulet->add_to_group(QStringLiteral("Save"));
        // Amulet is in Save, so its 9 charges must survive, while Flask goes back from 8 to the 3
        // a new card has.
        amulet->charges = 9;
        card(QStringLiteral("TestSave/Potion"), QStringLiteral("Tonic"), rogue->inventory());
        card(QStringLiteral("TestSave/Sword"), QStringLiteral("Dirk"), rogue->inventory());
        // The party's order differs from the deck's, which is Monk, Rogue, Knight, and Monk is not
        // in it, so a load cannot derive the party from the deck. Index 1 makes Rogue the active
        // hero.
        g->Heroes = {knight, rogue};
        g->active_hero = 1;
        g->dungeon_level = 3;
        g->difficulty = 1;
        // Negative and fractional, yet exact in binary, so it reads the same after a round trip.
        g->dieError = -0.5;
        if (with_board) {
            add_board();
            Node* map = board()->get_node("DungeonMap");
            Card* map_card = card(QStringLiteral("TestSave/MapCard"), QStringLiteral("MapCard"), map);
            map_card->add_to_group(QStringLiteral("Save"));
            map_card->charges = 7;
            // Just Room2 gets another colour, a card and a hero; the other three keep the default
            // Red, so a value restored to the wrong room would show.
            for (int i = 0; i < 4; ++i) add<MapRoom>(map_card, QStringLiteral("Room%1").arg(i));
            auto* room2 = qobject_cast<MapRoom*>(map_card->get_node("Room2"));
            room2->colour = QStringLiteral("Blue");
            Card* trader = card(QStringLiteral("TestSave/Trader"), QStringLiteral("Trader"), room2);
            trader->add_to_group(QStringLiteral("Save"));
            trader->charges = 1;
            // The trader is a child of the room and also the target of its pointer, so a load has
            // to rebuild the node and aim the pointer at the new one.
            room2->set_persistent(trader);
            auto* gem = card<StopCard>(QStringLiteral("TestSave/Gem"), QStringLiteral("Gem"), trader);
            // Stop keeps Gem inside the trader's packed scene. Shard goes along below it and keeps
            // its 6 charges, although it is in no saving group itself.
            gem->add_to_group(QStringLiteral("Stop"));
            gem->charges = 5;
            card(QStringLiteral("TestSave/Potion"), QStringLiteral("Shard"), gem)->charges = 6;
            // Ties a hero under the global object to a room under the board, so this pointer can
            // be restored only when both nodes exist.
            knight->set_maproom(room2);
        }
        g->initialized = true;
    }

    // Everything the rules need back after a rebuild, as text, one line per thing.
    std::string describe() { return state_lines().join(QLatin1Char('\n')).toStdString(); }
    // Looks the nodes up again on each call, so the same code describes the run before a save and
    // the rebuilt one after a load. Without a game it stops after two lines, and without a board
    // it leaves the board's lines out.
    QStringList state_lines() {
        QStringList out;
        out << QStringLiteral("global level %1 difficulty %2 dieError %3 active %4 campaign %5")
                   .arg(g->dungeon_level)
                   .arg(g->difficulty)
                   .arg(g->dieError)
                   .arg(g->active_hero)
                   .arg(g->campaign);
        Game* gm = game();
        if (!gm) return out << QStringLiteral("no game");
        for (const QString& d : Game::deck_names()) out << d + QStringLiteral(": ") + names_of(gm->deck(d));
        QStringList party;
        for (const auto& h : g->Heroes) party << path_or_none(h);
        out << QStringLiteral("party ") + party.join(QLatin1Char(','));
        for (Node* n : gm->hero_deck()->get_children()) {
            auto* h = qobject_cast<Hero*>(n);
            QStringList inv;
            for (Node* c : h->inventory()->get_children()) {
                // Charges are written for cards in Save, as in Amulet(9) beside a plain Flask. The
                // others may come back with their scene's value, so writing theirs would make
                // equal runs look different.
                const bool saved = c->is_in_group(QStringLiteral("Save"));
                inv << c->get_name() +
                           (saved ? QStringLiteral("(%1)").arg(qobject_cast<Card*>(c)->charges) : QString());
            }
            out << QStringLiteral("hero %1 strength %2 room %3 inventory %4")
                       .arg(h->get_name())
                       .arg(h->strength)
                       .arg(path_or_none(h->get_maproom()), inv.join(QLatin1Char(',')));
        }
        if (Node* b = board()) {
            out << QStringLiteral("board ") + names_of(b);
            if (Node* mc = b->get_node_or_null(QStringLiteral("DungeonMap/MapCard"))) {
                out << QStringLiteral("map card %1").arg(qobject_cast<Card*>(mc)->charges);
                for (Node* r : mc->get_children()) {
                    auto* room = qobject_cast<MapRoom*>(r);
                    out << QStringLiteral("room %1 %2 kept %3 holds %4")
                               .arg(room->get_name(), room->colour, path_or_none(room->get_persistent()),
                                    names_of(room));
                }
            }
            if (auto* trader = qobject_cast<Card*>(
                    b->get_node_or_null(QStringLiteral("DungeonMap/MapCard/Room2/Trader")))) {
                auto* gem = qobject_cast<StopCard*>(trader->get_node_or_null(QStringLiteral("Gem")));
                // A missing gem gives -1 for both numbers, since the shard is looked up below it;
                // the fixture's own charges are positive.
                out << QStringLiteral("trader %1 gem %2 shard %3")
                           .arg(trader->charges)
                           .arg(gem ? gem->charges : -1)
                           .arg(gem ? qobject_cast<Card*>(gem->get_node("Shard"))->charges : -1);
            }
        }
        return out;
    }

    // Changes a rebuild must undo.
    void mutate() {
        // Needs a built run with a Knight and a party of two. It touches a deck, a hero's field
        // and pointer, the global numbers and the party's order, and leaves the board alone.
        game()->loot_deck()->draw_to(game()->discard());
        hero(QStringLiteral("Knight"))->strength = 99;
        hero(QStringLiteral("Knight"))->set_maproom(nullptr);
        g->dungeon_level = 4;
        g->active_hero = 0;
        // Rogue moves from index 1 to 0 and active_hero went from 1 to 0 as well, so the active
        // hero is the same one under another index. A load has to bring back both the list and the
        // index, or the wrong hero becomes active.
        std::swap(g->Heroes[0], g->Heroes[1]);
    }

    // True only if the task finished and its result is true. A wait that runs out and a refused
    // save both give false, so tests read the errors to learn the reason.
    bool save(bool restore = true) {
        engine::Task<bool> t = g->save_game(restore);
        if (!run_until([&] { return !t.is_pending(); })) return false;
        return t.is_done() && t.result();
    }
    // With rm false the save stays on disk and can be loaded again. With true the continued game
    // uses it up, apart from the hub save of a campaign slot, which stays.
    bool load(bool rm = true) {
        g->initialized = true;
        engine::Task<bool> t = g->load_game(rm);
        if (!run_until([&] { return !t.is_pending(); })) return false;
        return t.is_done() && t.result();
    }

public:
    // Public because a later test's edit helpers call it through a SaveWorld reference, which C++
    // does not allow for a protected member, even from a derived test class.
    QString user_file(const QString& rel) const { return QDir(user_dir()).filePath(rel); }

protected:
    // Counts printed lines equal to the whole text, over everything recorded so far, so a test
    // with several saves expects their sum.
    int prints_of(const QString& line) const { return int(prints().count(line)); }

    Global* g = nullptr;
};

// The game scene is saved with state and its decks, score book and record inside its packed
// scene: a deck made from a scene file of its own would come back empty.
TEST_F(SaveWorld, TheGameSceneCarriesItsDecksInItsOwnPack) {
    std::unique_ptr<Node> gm(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
    ASSERT_TRUE(gm);
    EXPECT_TRUE(gm->is_in_group(QStringLiteral("Save")));
    // The 2 stands for the score book and the record, which sit beside the decks.
    ASSERT_EQ(gm->get_child_count(), int(Game::deck_names().size()) + 2);
    for (Node* c : gm->get_children())
        EXPECT_TRUE(c->get_scene_file_path().isEmpty()) << c->get_name().toStdString();
}

// The parameter becomes the global object's DEBUG flag: off for compact packed files, on for text
// files.
class SaveRoundTrip : public SaveWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveRoundTrip, TheRebuiltRunIsTheSavedOne) {
    const bool debug = GetParam();
    g->DEBUG = debug;
    build_run();
    // Compared twice below: after the save, to show that the live run is unchanged, and after the
    // load.
    const std::string before = describe();
    ASSERT_TRUE(save());
    EXPECT_EQ(prints_of(QStringLiteral("Game saved!")), 1);
    // Pointers stayed pointers in the live run.
    EXPECT_EQ(describe(), before);
    const QString ext = QLatin1String(debug ? SaveFormat::TEXT_EXT : SaveFormat::PACKED_EXT);
    for (const char* f : {"Global", "Global/Game", "Global/Game/HeroDeck/Knight",
                          "Global/Game/HeroDeck/Knight/Inventory/Amulet", "GameBoard/DungeonMap",
                          "GameBoard/DungeonMap/MapCard", "GameBoard/DungeonMap/MapCard/Room2/Trader"})
        EXPECT_TRUE(QFileInfo::exists(user_file(QStringLiteral("Save/") + QLatin1String(f) + ext))) << f;
    // A "Stop" card is packed inside its room card; a by-reference card has no file.
    EXPECT_FALSE(QFileInfo::exists(
        user_file(QStringLiteral("Save/GameBoard/DungeonMap/MapCard/Room2/Trader/Gem") + ext)));
    EXPECT_FALSE(QFileInfo::exists(
        user_file(QStringLiteral("Save/Global/Game/HeroDeck/Knight/Inventory/Flask") + ext)));
    EXPECT_EQ(prints_of(QStringLiteral("Stopping at /root/GameBoard/DungeonMap/MapCard/Room2/Trader:Gem")),
              debug ? 1 : 0);
    if (debug) {
        QFile text(user_file(QStringLiteral("Save/Global/Game") + ext));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        EXPECT_TRUE(text.readAll().startsWith("{\"format\""));
    }

    // Decoded here for num_scenes, which tells how many scene_loaded signals the load below must
    // send.
    QByteArray bytes;
    ASSERT_EQ(engine::Storage::read_file(user_file("savefile"), &bytes), engine::Storage::Error::Ok);
    core::SaveContents contents;
    QString why;
    ASSERT_TRUE(SaveFormat::decode(bytes, &contents, &why, &engine::SceneResource::is_scene_path))
        << why.toStdString();

    mutate();
    Node* old_game = game();
    // A QPointer turns null when its object is deleted, so it can show that the old Knight is
    // gone. old_game is a plain pointer, which is compared but not followed after the load.
    QPointer<Node> old_knight = hero(QStringLiteral("Knight"));
    std::vector<uint64_t> loaded_at;
    // Notes the frame of each signal. The live global object is kept through a load, so the
    // connection lasts to the end.
    QObject::connect(g, &Global::scene_loaded, g, [&] { loaded_at.push_back(tree().frame_count()); });
    const uint64_t start = tree().frame_count();
    const QPointer<core::ResourceQueue> queue = g->resource_queue();
    const int root_children = root()->get_child_count();
    // The copy of the global object built from the save never joins the tree: no second loader,
    // profile or menus start.
    int globals_seen = 0;
    g->initialized = true;
    engine::Task<bool> restoring = g->load_game(true);
    // Looks at the root each time the condition is tried, so a second global object is noticed
    // even if it is gone again when the restore ends.
    ASSERT_TRUE(run_until([&] {
        int globals = 0;
        for (Node* c : root()->get_children()) globals += qobject_cast<Global*>(c) ? 1 : 0;
        globals_seen = std::max(globals_seen, globals);
        return !restoring.is_pending();
    }));
    ASSERT_TRUE(restoring.result());
    EXPECT_EQ(globals_seen, 1);
    EXPECT_EQ(g->resource_queue(), queue.data());
    EXPECT_EQ(root()->get_child_count(), root_children);
    EXPECT_EQ(prints_of(QStringLiteral("Game loaded!")), 1);
    EXPECT_NE(game(), old_game);
    EXPECT_TRUE(old_knight.isNull());
    EXPECT_EQ(describe(), before);

    // One scene_loaded per record, a frame after every eight; the bar's frame comes first.
    ASSERT_EQ(qint64(loaded_at.size()), contents.num_scenes);
    // Integer division makes groups of eight: signals 0 to 7 come in frame start, 8 to 15 in the
    // next. With 20 records the last would come at start + 2 and the restore would end at start +
    // 4.
    for (size_t i = 0; i < loaded_at.size(); ++i) EXPECT_EQ(loaded_at[i], start + i / 8) << i;
    EXPECT_EQ(tree().frame_count(), start + 2 + loaded_at.size() / 8);
    EXPECT_FALSE(root()->get_node_or_null(QStringLiteral("ProgressBar")));
    // The board's pointer must lead to the DungeonMap now in the tree, not to the one the load
    // replaced.
    EXPECT_EQ(qobject_cast<save_fixtures::Board*>(board())->get_map(), board()->get_node("DungeonMap"));

    // Kept state, fresh state and groups.
    auto* flask = qobject_cast<Card*>(hero(QStringLiteral("Knight"))->inventory()->get_node("Flask"));
    // Flask is made anew from its scene: hidden in the inventory, with default charges and outside
    // Save.
    EXPECT_FALSE(flask->is_visible());
    EXPECT_EQ(flask->charges, 3);
    EXPECT_FALSE(flask->is_in_group(QStringLiteral("Save")));
    EXPECT_TRUE(
        hero(QStringLiteral("Knight"))->inventory()->get_node("Amulet")->is_in_group(QStringLiteral("Save")));
    auto* gem = qobject_cast<StopCard*>(board()->get_node("DungeonMap/MapCard/Room2/Trader/Gem"));
    // One signal must give one poke: 0 would mean that the gem did not connect itself on entering
    // the tree, 2 that a second connection came back with it.
    emit gem->poked();
    EXPECT_EQ(gem->pokes, 1);
    EXPECT_TRUE(gem->is_in_group(QStringLiteral("Stop")));
    // Continue Game removes the save it read.
    EXPECT_FALSE(SaveGame::savefile_exists());
    EXPECT_FALSE(QFileInfo::exists(user_file("Save")));
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveRoundTrip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Text" : "Compact"; });

// A popup open at the save, or a timer a wait runs (a long press being timed), belongs to a wait
// that does not survive it: the live run keeps it, the continued run has none (and no half-rebuilt
// parchment, no error about a class it cannot rebuild), wherever it hung.
TEST_F(SaveWorld, OpenPopupsAndPendingTimersAreLeftOutOfTheSave) {
    build_run();
    const std::string before = describe();
    // Three kinds of host: a card with a file of its own, a room below it, and a Stop card packed
    // inside another card.
    const char* hosts[] = {"DungeonMap/MapCard", "DungeonMap/MapCard/Room2",
                           "DungeonMap/MapCard/Room2/Trader/Gem"};
    // Guarded pointers, because the load is expected to delete these nodes and the checks after it
    // ask whether they have turned null.
    std::vector<QPointer<core::ScrollPopup>> open;
    for (const char* host : hosts) {
        auto* popup = new core::ScrollPopup;
        popup->set_text(QStringLiteral("A hint"));
        board()->get_node(QLatin1String(host))->add_child(popup);
        open.emplace_back(popup);
    }
    // Five seconds are meant to outlast the save, so that the timers are still waiting when it is
    // done.
    std::vector<QPointer<engine::SceneTimer>> timers;
    for (const char* host : hosts)
        timers.emplace_back(g->create_timer(5.0, board()->get_node(QLatin1String(host))));
    ASSERT_TRUE(save());
    for (const auto& p : open) EXPECT_TRUE(p && p->is_inside_tree());
    for (const auto& t : timers) EXPECT_TRUE(t && t->is_inside_tree());
    ASSERT_TRUE(load());
    for (const auto& p : open) EXPECT_TRUE(p.isNull());
    for (const auto& t : timers) EXPECT_TRUE(t.isNull());
    EXPECT_EQ(describe(), before);
    for (const char* host : hosts) {
        EXPECT_FALSE(board()->get_node(QLatin1String(host))->get_node_or_null(QStringLiteral("ScrollPopup")))
            << host;
        EXPECT_FALSE(board()->get_node(QLatin1String(host))->get_node_or_null(QStringLiteral("SceneTimer")))
            << host;
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SaveWorld, SavingWithoutABoardAndKeepingTheSave) {
    // Without a board Knight stands in no room, so its line reads none and the map lines are
    // missing.
    build_run(false);
    const std::string before = describe();
    ASSERT_TRUE(save());
    mutate();
    ASSERT_TRUE(load(false));
    EXPECT_EQ(describe(), before);
    EXPECT_TRUE(SaveGame::savefile_exists());
    // A hub save loaded while a board is open takes the board away.
    add_board();
    // Reads the same file a second time, which works because the first load was told to keep it.
    ASSERT_TRUE(load(false));
    EXPECT_FALSE(board());
    EXPECT_EQ(describe(), before);
}

TEST_F(SaveWorld, ContinuePressedAgainDuringTheRestoreDoesNothing) {
    build_run();
    ASSERT_TRUE(save(false));
    // The global object may already have a menu, so one is added only if it is missing.
    auto* menu = qobject_cast<frontend::GameMenu*>(g->get_node_or_null(QStringLiteral("GameMenu")));
    if (!menu) menu = add<frontend::GameMenu>(g, "GameMenu");
    menu->popup_centered();
    click(menu->choice("Continue Game"));
    // The player brings the menu back while the save is still being read.
    menu->popup_centered();
    // Both choices are off while the restore runs, so the click below has nothing to start.
    EXPECT_TRUE(menu->choice("Continue Game")->is_disabled());
    EXPECT_TRUE(menu->choice("Save & Quit")->is_disabled());
    click(menu->choice("Continue Game"));
    ASSERT_TRUE(run_until([&] { return prints_of(QStringLiteral("Game loaded!")) == 1; }));
    // Gives a second restore, had one begun, time to print its line or leave an error before these
    // are checked.
    advance(0.5);
    EXPECT_TRUE(take_errors().isEmpty());
    EXPECT_EQ(prints_of(QStringLiteral("Game loaded!")), 1);
    menu->popup_centered();
    EXPECT_FALSE(menu->choice("Save & Quit")->is_disabled());
}

TEST_F(SaveWorld, PlayTimeCarriesAcrossASaveAndContinue) {
    build_run();
    // The length is kept in minutes: 90 seconds give 1.5, and the 30 after the load bring it to
    // 2.0. The tolerance of 0.01, or 0.6 seconds, leaves room for the frames that saving and
    // loading take.
    advance(90);
    ASSERT_TRUE(save(false));
    // A save asked for while the restore waits for a frame is refused, not packed half-built.
    g->initialized = true;
    engine::Task<bool> restoring = g->load_game(true);
    // The refusal below can be tested only while the load is still at work, so a load that ended
    // at once stops the test here.
    ASSERT_TRUE(restoring.is_pending());
    EXPECT_FALSE(save());
    EXPECT_EQ(take_errors().filter(QStringLiteral("a save or restore is under way")).size(), 1);
    ASSERT_TRUE(run_until([&] { return !restoring.is_pending(); }));
    ASSERT_TRUE(restoring.result());
    scoring::GameStats* stats = game()->game_stats();
    EXPECT_NEAR(stats->data.value("gameLength").to_double(), 1.5, 0.01);
    EXPECT_DOUBLE_EQ(stats->data.value("dieError").to_double(), -0.5);
    advance(30);
    // Brings the recorded length up to date, so that the last 30 seconds are in it when it is
    // read.
    stats->update_time_elapsed();
    EXPECT_NEAR(stats->data.value("gameLength").to_double(), 2.0, 0.01);
}

// A save that fails or is cut off leaves the live run as it is and a whole save on disk: the old
// one before the commit, the new one after it.
TEST_F(SaveWorld, FailedOrCutOffSavesLeaveAWholeSave) {
    // A case uses one of two ways to fail: stop ends the save after the given step, and
    // fail_writes makes writing a file fail before its rename.
    struct Case {
        const char* name;
        std::optional<SaveGame::SwapStep> stop;
        bool fail_writes;
        bool new_wins;
    };
    const Case cases[] = {
        {"writes fail", std::nullopt, true, false},
        {"cut after the folder", SaveGame::SwapStep::FolderWritten, false, false},
        {"cut after the file", SaveGame::SwapStep::FileWritten, false, false},
        {"cut with the old folder aside", SaveGame::SwapStep::OldAside, false, false},
        {"cut with the new folder in", SaveGame::SwapStep::FolderIn, false, false},
        {"cut after the commit", SaveGame::SwapStep::Committed, false, true},
    };
    build_run();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A round begins with a whole save of whatever state the round before left, so the cases
        // need no common starting point.
        ASSERT_TRUE(save());
        const std::string old_state = describe();
        mutate();
        const std::string new_state = describe();
        SaveGame::set_stop_after(c.stop);
        engine::Storage::set_fail_before_rename(c.fail_writes);
        EXPECT_FALSE(save());
        // Switched off before the restart, so that settling the leftovers runs undisturbed.
        SaveGame::set_stop_after(std::nullopt);
        engine::Storage::set_fail_before_rename(false);
        const QStringList errors = take_errors();
        EXPECT_EQ(errors.filter(QStringLiteral("Error saving game")).size(), 1)
            << errors.join('\n').toStdString();
        EXPECT_EQ(describe(), new_state);
        // The next start of the program settles the swap.
        restart();
        // The names in use while old and new are being swapped; none may remain after a start.
        for (const char* left : {"savefile.new", "Save.new", "Save.old"})
            EXPECT_FALSE(QFileInfo::exists(user_file(left))) << left;
        ASSERT_TRUE(load(false));
        EXPECT_EQ(describe(), c.new_wins ? new_state : old_state);
    }
    // Six rounds with one complete save each. The failed or cut saves print nothing, not even the
    // one stopped after its commit.
    EXPECT_EQ(prints_of(QStringLiteral("Game saved!")), 6);
}

// Makes a folder read-only for as long as it lives: by its mode, and for root (whom modes do not
// stop) with the file system's immutable flag.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& dir) : dir_(dir) {
        QFile::setPermissions(dir_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        if (::geteuid() == 0) immutable_ = set_immutable(true);
        // Trying to create a file decides whether it worked, since root is not held by the mode
        // and a file system may not know the immutable flag. If the file can be made, it is
        // removed and works() is false.
        QFile probe(dir_ + QStringLiteral("/probe"));
        works_ = !probe.open(QIODevice::WriteOnly);
        if (!works_) probe.remove();
    }
    ~ReadOnlyFolder() {
        // The flag has to go first, because the mode of an immutable folder cannot be changed. For
        // the same reason the constructor sets the mode before the flag.
        if (immutable_) set_immutable(false);
        QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool works() const { return works_; }

private:
    bool set_immutable(bool on) {
        const int fd = ::open(QFile::encodeName(dir_).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // Changes one bit and keeps the folder's other flags. If they could not be read, ok is
        // false and the && below stops the second call from writing flags built on 0.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    QString dir_;
    bool immutable_ = false;
    bool works_ = false;
};

TEST_F(SaveWorld, AReadOnlyFolderKeepsTheOldSave) {
    build_run();
    ASSERT_TRUE(save());
    const std::string old_state = describe();
    mutate();
    const std::string new_state = describe();
    {
        // Lives in this block only, so the folder is writable again before the tear-down.
        // GTEST_SKIP returns from the test and so runs the destructor as well.
        ReadOnlyFolder read_only(user_dir());
        if (!read_only.works()) GTEST_SKIP() << "this file system cannot make a folder read-only";
        EXPECT_FALSE(save());
        EXPECT_EQ(take_errors().filter(QStringLiteral("Error saving game")).size(), 1);
        EXPECT_EQ(describe(), new_state);
        // The old save still loads from the read-only folder, and is kept.
        ASSERT_TRUE(load(false));
        EXPECT_EQ(describe(), old_state);
    }
    EXPECT_TRUE(SaveGame::savefile_exists());
}

// What the reader would refuse is caught when saving: a name that moves along a path fails the save, a
// scene path the reader would not take is packed with state instead.
TEST_F(SaveWorld, WhatTheReaderWouldRefuseIsCaughtWhenSaving) {
    build_run();
    auto* dirk = qobject_cast<Card*>(hero(QStringLiteral("Rogue"))->inventory()->get_node("Dirk"));
    // Dirk was built from TestSave/Sword and only its note of that is changed. The 11 charges,
    // unlike the default 3, show whether its state was packed.
    dirk->srcfile = QStringLiteral("TestSave/Sword.old");
    dirk->charges = 11;
    ASSERT_TRUE(save());
    const std::string saved = describe();
    // Renamed after the good save, so the load below reads a save in which the card is still
    // called Blade.
    hero(QStringLiteral("Knight"))->inventory()->get_node("Blade")->set_name(QStringLiteral(".."));
    EXPECT_FALSE(save());
    EXPECT_EQ(take_errors().filter(QStringLiteral("the node name \"..\"")).size(), 1);
    ASSERT_TRUE(load(false));
    // The odd card came back with its state, and in "Save" as every packed node does.
    std::string expected = saved;
    // Rogue's line. Dirk was outside Save when the text was taken, so its charges were not
    // written; after the load it is in the group and the line ends in Dirk(11). The newline ties
    // the match to the end of the line.
    const std::string dirk_line = "inventory Tonic,Dirk\n";
    ASSERT_NE(expected.find(dirk_line), std::string::npos);
    expected.replace(expected.find(dirk_line), dirk_line.size(), "inventory Tonic,Dirk(11)\n");
    EXPECT_EQ(describe(), expected);
}

// Takes a record (and what it holds) out of a save, keeping the count right.
void drop_record(core::SaveContents& c, core::SaveRecord* holder, const QString& name) {
    auto& subs = holder->subs;
    const auto it =
        std::find_if(subs.begin(), subs.end(), [&](const core::SaveRecord& r) { return r.name == name; });
    ASSERT_NE(it, subs.end()) << name.toStdString();
    // Counted before the erase, which makes the iterator invalid. With the old total left in place
    // the save would be refused for its record count, and the case would not show the check it is
    // for.
    c.num_scenes -= it->count();
    subs.erase(it);
}

// Saves that are damaged or point outside the tree are refused before the current run is touched.
TEST_F(SaveWorld, BadSavesAreRefusedAndTheRunKept) {
    using Edit = std::function<void(SaveWorld&)>;
    // Decodes the save, edits it and encodes it again, so the file is well formed and the edited
    // value is what gets it refused.
    const auto rewrite = [](SaveWorld& w, const std::function<void(core::SaveContents&)>& change) {
        QByteArray bytes;
        ASSERT_EQ(engine::Storage::read_file(w.user_file("savefile"), &bytes), engine::Storage::Error::Ok);
        core::SaveContents c;
        QString why;
        ASSERT_TRUE(SaveFormat::decode(bytes, &c, &why, &engine::SceneResource::is_scene_path));
        change(c);
        ASSERT_EQ(engine::Storage::write_file(w.user_file("savefile"), SaveFormat::encode(c)),
                  engine::Storage::Error::Ok);
    };
    // Changes the raw bytes of a file, for damage that encoding could not produce.
    const auto overwrite = [](SaveWorld& w, const QString& file,
                              const std::function<QByteArray(QByteArray)>& change) {
        QByteArray bytes;
        ASSERT_EQ(engine::Storage::read_file(w.user_file(file), &bytes), engine::Storage::Error::Ok);
        ASSERT_EQ(engine::Storage::write_file(w.user_file(file), change(bytes)), engine::Storage::Error::Ok);
    };
    const struct {
        const char* name;
        Edit edit;
        const char* reason;
    } cases[] = {
        {"truncated",
         [&](SaveWorld& w) { overwrite(w, "savefile", [](QByteArray b) { return b.left(b.size() / 2); }); },
         ""},
        {"garbage",
         [&](SaveWorld& w) { overwrite(w, "savefile", [](QByteArray b) { return b.fill('\x9f'); }); }, ""},
        {"a parent outside the tree",
         [&](SaveWorld& w) {
             rewrite(w, [](core::SaveContents& c) { c.global.subs[0].subs[0].parent = "../../GameBoard"; });
         },
         "leaves the tree"},
        {"a map under another node",
         [&](SaveWorld& w) { rewrite(w, [](core::SaveContents& c) { c.board->parent = "/root/Global"; }); },
         "not the board"},
        {"a scene outside the data",
         [&](SaveWorld& w) {
             rewrite(w, [](core::SaveContents& c) {
                 c.global.subs[0].subs.back().scene = "../../../etc/passwd";
             });
         },
         "neither a game scene"},
        {"a packed file outside the folder",
         [&](SaveWorld& w) {
             // Starts in the Save folder, steps out of it with .. and has the ending of a packed
             // file, so neither the start nor the ending may be enough to accept it.
             rewrite(w, [](core::SaveContents& c) { c.global.subs[0].scene = "Save/../savefile.pack"; });
         },
         "neither a game scene"},
        {"a name that is a path",
         [&](SaveWorld& w) {
             rewrite(w, [](core::SaveContents& c) { c.global.subs[0].name = "Game/../../Title"; });
         },
         "not usable"},
        {"a wrong count", [&](SaveWorld& w) { rewrite(w, [](core::SaveContents& c) { c.num_scenes += 1; }); },
         "record count"},
        {"a party member the save does not hold",
         [&](SaveWorld& w) {
             // The game's record holds the heroes directly, without one for the deck between them,
             // so Rogue is looked for there.
             rewrite(w, [](core::SaveContents& c) { drop_record(c, &c.global.subs[0], "Rogue"); });
         },
         "the party names /root/Global/Game/HeroDeck/Rogue"},
        {"a kept room card the save does not hold",
         [&](SaveWorld& w) {
             // subs[0] is the map card's record. The trader's record is directly below it,
             // although in the tree Room2 stands between the two.
             rewrite(w, [](core::SaveContents& c) { drop_record(c, &c.board->subs[0], "Trader"); });
         },
         "persistent of Room2 points at"},
        {"a missing packed scene",
         [&](SaveWorld& w) { QFile::remove(w.user_file("Save/Global/Game/HeroDeck/Knight.pack")); },
         "cannot be read"},
        {"a damaged packed scene",
         [&](SaveWorld& w) {
             // The file is still there but keeps just its first 9 bytes, so it can be opened and
             // fails on its content.
             overwrite(w, "Save/GameBoard/DungeonMap/MapCard.pack", [](QByteArray b) { return b.left(9); });
         },
         "damaged"},
    };
    build_run();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good save replaces the files damaged or removed in the round before.
        ASSERT_TRUE(save());
        // Makes the live run differ from the save, so a load that went through in part would show.
        // From the second round on the hero and the level are already changed, and the drawn card
        // and swapped party make the difference.
        mutate();
        const std::string state = describe();
        Node* live_game = game();
        c.edit(*this);
        EXPECT_FALSE(load());
        const QStringList errors = take_errors();
        // Exactly one line must say that the game is kept, and the case's own reason must appear
        // among the errors.
        EXPECT_TRUE(errors.filter(QStringLiteral("the current game is kept")).size() == 1 &&
                    errors.filter(QLatin1String(c.reason)).size() >= 1)
            << errors.join('\n').toStdString();
        // The same node and not just an equal description: a refused load must not have rebuilt
        // the game.
        EXPECT_EQ(game(), live_game);
        EXPECT_EQ(describe(), state);
        EXPECT_TRUE(SaveGame::savefile_exists());
        EXPECT_FALSE(root()->get_node_or_null(QStringLiteral("ProgressBar")));
    }
}

TEST_F(SaveWorld, CampaignSlotsSaveTheHubOrTheQuest) {
    Node* slot_list = add<Node>(add<Node>(g, "CampaignMenu"), "CampaignSlots");
    // Indexed by slot number, so entry 0 is not used; slots 1 and 2 get a record and slot 3 has
    // none. The slot nodes only point at these objects, which belong to the test.
    save_fixtures::CampaignRecord records[3];
    for (int i = 1; i <= 2; ++i)
        add<Node>(slot_list, QStringLiteral("Slot%1").arg(i))
            ->setProperty("campaign", QVariant::fromValue<QObject*>(&records[i]));
    // board chooses between a quest and a hub save; written is the file that must appear, absent
    // the one that belongs to the other kind.
    const struct {
        int slot;
        bool board;
        const char* written;
        const char* absent;
    } cases[] = {
        {2, true, "Campaign2/Dungeon/savefile", "Campaign2/savefile"},
        {2, false, "Campaign2/savefile", "Campaign2/Dungeon/savefile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // Begins with an empty folder. Otherwise the quest file of the first round could still be
        // there when the second checks that it is absent.
        QDir(user_dir()).removeRecursively();
        QDir().mkpath(user_dir());
        // build_run adds a new game and board without looking for old ones, so those of the last
        // round go first.
        if (Node* b = board()) b->free();
        if (Node* old = game()) old->free();
        build_run(c.board);
        g->campaign = c.slot;
        records[c.slot].saved_to.clear();
        ASSERT_TRUE(save());
        EXPECT_TRUE(QFileInfo::exists(user_file(c.written)));
        EXPECT_TRUE(
            QFileInfo::exists(QFileInfo(user_file(c.written)).path() + QStringLiteral("/Save/Global.pack")));
        EXPECT_FALSE(QFileInfo::exists(user_file(c.absent)));
        EXPECT_EQ(records[c.slot].inProgress, c.board);
        // The list was cleared before the save, so a single path also shows that the record was
        // saved just once.
        EXPECT_EQ(records[c.slot].saved_to,
                  QStringList{user_file(QStringLiteral("Campaign%1/campaign").arg(c.slot))});
    }
    EXPECT_EQ(prints_of(QStringLiteral("Saving campaign in slot 2...")), 2);
    EXPECT_EQ(prints_of(QStringLiteral("Campaign saved!")), 2);

    // Slot 1 says a quest is in progress but has only its hub save: the hub comes back, the flag
    // goes and the hub save stays.
    if (Node* b = board()) b->free();
    game()->free();
    build_run(false);
    g->campaign = 1;
    ASSERT_TRUE(save());
    const std::string hub = describe();
    // Raised after the save, because saving without a board puts the flag at false.
    records[1].inProgress = true;
    mutate();
    ASSERT_TRUE(load());
    EXPECT_EQ(describe(), hub);
    EXPECT_FALSE(records[1].inProgress);
    EXPECT_TRUE(SaveGame::savefile_exists(SaveGame::campaign_file(1, false)));
    EXPECT_EQ(prints_of(QStringLiteral("Campaign loaded!")), 1);

    // A slot whose folder cannot be made: the save fails and says so.
    QFile blocker(user_file("Campaign3"));
    // Opening it creates a plain file with the folder's name, which stops the folder from being
    // made even for root, whom permissions would not hold.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    g->campaign = 3;
    EXPECT_FALSE(save());
    EXPECT_EQ(take_errors().filter(QStringLiteral("Error saving campaign in slot 3")).size(), 1);
    // Still 3: two from the table and one from the hub of slot 1. The failed save adds none.
    EXPECT_EQ(prints_of(QStringLiteral("Campaign saved!")), 3);
}

}  // namespace
