#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "board/PathBase.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/AudioServer.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/PathFollower.h"
#include "engine/SceneRegistry.h"
#include "support/RunInPlay.h"
#include "engine/SceneTree.h"
#include "engine/Tween.h"
#include "rooms/Room.h"
#include "scoring/GameStats.h"
#include "support/World.h"

using namespace board;
using engine::Node;
using testing_support::World;

namespace {

// A panel whose rooms hold a card until the test lets it go: what a room card's encounter does.
class HoldingPanel : public DungeonMap {
    Q_OBJECT
public:
    engine::Event release;
    int entered = 0;
    bool hold = true;

protected:
    engine::Task<bool> resolve_room_of(MapRoomBase* maproom) override {
        ++entered;
        if (!hold) {
            maproom->set_explored();
            co_return false;
        }
        release = engine::Event(this);
        co_await release;
        maproom->set_explored();
        co_return true;
    }
};

// The profile as the hints see it: each hint given once.
class HintBook : public Node {
    Q_OBJECT
public:
    QSet<QString> shown;
    Q_INVOKABLE bool do_hint(const QString& key) {
        if (shown.contains(key)) return false;
        shown.insert(key);
        return true;
    }
};

class DungeonMapWorld : public World {
protected:
    // An unexplored room next to the entrance that turns up a card of its colour.
    core::Global* g = nullptr;
    core::Game* game = nullptr;
    core::GameBoard* board = nullptr;
    std::vector<engine::CanvasItem*> heroes;

    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        g = new core::Global;
        root()->add_child(g);
        game = qobject_cast<core::Game*>(engine::SceneRegistry::instance("Global/Game"));
        ASSERT_NE(game, nullptr);
        game->set_name("Game");
        g->add_child(game);
        g->move_child(game, 0);
        // These walks meet no room cards (their heroes are stand-ins): a map room without a card
        // is explored at once.
        for (const QString& c : core::Game::ROOM_COLOURS)
            if (c != QLatin1String("Black"))
                for (Node* n : std::vector<Node*>(game->room_deck(c)->get_children())) n->free();
        auto* party = add<Node>(root(), "Party");
        for (int i = 0; i < 2; ++i) {
            auto* h = add<engine::CanvasItem>(party, QStringLiteral("Hero%1").arg(i));
            add<engine::CanvasItem>(h, "Mini");
            h->setProperty("num", i);
            h->setProperty("health", 5);
            h->setProperty("group", 0);
            h->setProperty("resting", false);
            h->setProperty("teleporting", false);
            heroes.push_back(h);
            g->Heroes.append(h);
        }
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }
    // The named map card on top of the map deck, then the board with its panel.
    template <class P = DungeonMap>
    P* start(const QString& top, double anim_speed = 1.0) {
        core::Deck* deck = game->map_deck();
        if (Node* card = deck->get_card(top)) deck->move_child(card, deck->get_child_count() - 1);
        g->ANIM_SPEED = anim_speed;
        board = new core::GameBoard;
        auto* panel = new P;
        board->add_child(panel);
        root()->add_child(board);
        advance(0.5);
        return panel;
    }
    static MapRoomBase* room_of(const Node* h) {
        return qobject_cast<MapRoomBase*>(h->property("maproom").value<Node*>());
    }
    static bool resting(const Node* h) { return h->property("resting").toBool(); }
};

struct Walk {
    const char* card;
    bool back_home;  // walk out to a neighbour, then back to the entrance
};

}  // namespace

TEST_F(DungeonMapWorld, WalksTakeTheirCorridorsLengthAtTheGenerationsSpeedInEitherDirection) {
    const std::vector<Walk> walks = {{"Map1", false}, {"MapNew1", false}, {"MapNew4", true}, {"Map2", true}};
    for (const Walk& w : walks) {
        SCOPED_TRACE(std::string(w.card) + (w.back_home ? " and back" : ""));
        // At twice the speed the board's game time runs twice as fast as the frames.
        const double speed = 2.0;
        DungeonMap* panel = start(w.card, speed);
        MapCard* card = panel->get_map();
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->get_name(), w.card);
        MapRoomBase* entrance = card->entrance();
        ASSERT_TRUE(resting(heroes[0]) && resting(heroes[1]));
        EXPECT_EQ(room_of(heroes[0]), entrance);
        MapRoomBase* from = entrance;
        MapRoomBase* to = card->adjacent_rooms(entrance).front();
        auto walk = [&](MapRoomBase* src, MapRoomBase* dst) {
            PathBase* path = card->get_adj_path(src, dst);
            ASSERT_NE(path, nullptr);
            const bool second = !path->is_fwd_only();
            const bool forwards = !second || src->get_name() < dst->get_name();
            const double seconds = path->length() * (second ? 2.0 : 1.0) / DungeonMap::SPEED;
            EXPECT_DOUBLE_EQ(DungeonMap::walk_seconds(path), seconds);
            click(dst);
            EXPECT_FALSE(resting(heroes[0]));
            EXPECT_EQ(heroes[1]->property("exploring").value<Node*>(), path);
            advance(seconds / speed / 4);
            // On its way, from the end the walk starts at.
            const double at = path->path()->get_unit_offset();
            if (forwards)
                EXPECT_TRUE(at > 0.0 && at < 0.6) << at;
            else
                EXPECT_TRUE(at < 1.0 && at > 0.4) << at;
            for (engine::CanvasItem* h : heroes) {
                const QPointF mini = h->get_node_as<engine::CanvasItem>("Mini")->get_global_position();
                EXPECT_LT(QLineF(mini, path->path()->get_global_position()).length(), 1e-6);
            }
            advance(seconds / speed * 3 / 4 - 3.0 / 60);
            EXPECT_EQ(room_of(heroes[0]), src) << "arrived early";
            advance(5.0 / 60);
            EXPECT_EQ(room_of(heroes[0]), dst);
            EXPECT_EQ(room_of(heroes[1]), dst);
            EXPECT_TRUE(resting(heroes[0]));
            EXPECT_TRUE(dst->explored);
            EXPECT_DOUBLE_EQ(path->path()->get_unit_offset(), forwards ? 1.0 : 0.0);
            EXPECT_FALSE(panel->is_exploring());
            // At rest the figures stand on the room's centre.
            EXPECT_LT(QLineF(heroes[0]->get_node_as<engine::CanvasItem>("Mini")->get_global_position(),
                             dst->get_centre())
                          .length(),
                      1e-6);
        };
        walk(from, to);
        advance(0.5);
        if (w.back_home) walk(to, from);
        board->free();
        // The next board deals a new run, as a new game does.
        g->dungeon_level = 1;
        g->initialized = false;
    }
}

TEST_F(DungeonMapWorld, PressesThatMustNotMoveThePartyChangeNothing) {
    HoldingPanel* panel = start<HoldingPanel>("MapNew2");
    MapCard* card = panel->get_map();
    MapRoomBase* entrance = card->entrance();
    const std::vector<MapRoomBase*> near = card->adjacent_rooms(entrance);
    auto unchanged = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(room_of(heroes[0]), entrance);
        EXPECT_FALSE(panel->tween()->is_active());
        for (MapRoomBase* r : near) EXPECT_FALSE(r->explored);
    };
    // The entrance's encounter still runs: the party is in a room and may not leave it.
    EXPECT_EQ(panel->entered, 1);
    EXPECT_FALSE(resting(heroes[0]));
    near.front()->show_room();
    advance(0.5);
    click(near.front());
    advance(0.2);
    unchanged("in a room");
    click(entrance);
    advance(0.2);
    EXPECT_EQ(panel->entered, 1) << "a second exploration started";
    panel->release.fire();
    advance(0.2);
    EXPECT_TRUE(resting(heroes[0]));
    panel->hold = false;

    // Not adjacent: shown, pressed, ignored.
    MapRoomBase* far = nullptr;
    for (MapRoomBase* r : card->get_map_rooms())
        if (r != entrance && std::find(near.begin(), near.end(), r) == near.end()) far = r;
    ASSERT_NE(far, nullptr);
    far->show_room();
    advance(0.5);
    click(far);
    advance(0.2);
    unchanged("not adjacent");

    // The active hero dead.
    heroes[0]->setProperty("health", 0);
    click(near.front());
    advance(0.2);
    unchanged("dead");
    heroes[0]->setProperty("health", 5);

    // Walking: a second press on the way goes nowhere; the walk ends where it was headed.
    card->display_maproom(entrance);
    advance(0.5);
    click(near.front());
    advance(1.0 / 60);
    ASSERT_TRUE(panel->is_exploring());
    if (near.size() > 1) click(near.back());
    run_until([&] { return !panel->is_exploring(); });
    EXPECT_EQ(room_of(heroes[0]), near.front());
    EXPECT_EQ(panel->entered, 2);
}

TEST_F(DungeonMapWorld, AtTheLevelsEndTheNextMapIsLaidAndTheOldOneGoesAfterTheMove) {
    DungeonMap* panel = start("Map3");
    QPointer<MapCard> old = panel->get_map();
    // An exit card left in the black deck means there is a level below.
    add<Node>(game->room_deck("Black"), "Exit2");
    panel->_on_level_done();
    EXPECT_EQ(g->dungeon_level, 2);
    MapCard* next = panel->get_map();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, old.data());
    EXPECT_EQ(room_of(heroes[0]), next->entrance());
    EXPECT_TRUE(next->is_in_group("Save"));
    EXPECT_TRUE(old);  // still there this frame
    advance(0.1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(panel->banner(2)->is_visible());
    EXPECT_FALSE(panel->banner(1)->is_visible());

    // The black deck empty: that was the last level; no map is laid out.
    for (Node* c : std::vector<Node*>(game->room_deck("Black")->get_children())) c->free();
    panel->_on_level_done();
    EXPECT_EQ(panel->get_map(), nullptr);
    EXPECT_EQ(g->dungeon_level, 2);
}

TEST_F(DungeonMapWorld, AnEmptyMapDeckIsReportedAndLaysNothingOut) {
    for (Node* c : std::vector<Node*>(game->map_deck()->get_children())) c->free();
    DungeonMap* panel = start("none");
    EXPECT_EQ(panel->get_map(), nullptr);
    const QStringList errs = take_errors();
    ASSERT_EQ(errs.size(), 1);
    EXPECT_TRUE(errs[0].contains("map deck holds no map card")) << errs[0].toStdString();
}

#include "DungeonMapTest.moc"

TEST_F(DungeonMapWorld, AnEmptiedRoomIsRemovedOnlyOnceNobodyRestsInIt) {
    DungeonMap* panel = start("Map5");
    MapCard* card = panel->get_map();
    MapRoomBase* entrance = card->entrance();
    // A room one step in, with a way on that is not back to the entrance.
    MapRoomBase* a = nullptr;
    MapRoomBase* b = nullptr;
    for (MapRoomBase* r : card->adjacent_rooms(entrance)) {
        if (r->is_safe()) continue;
        for (MapRoomBase* n : card->adjacent_rooms(r))
            if (n != entrance && !n->is_safe() && !a) a = r, b = n;
    }
    ASSERT_TRUE(a && b);
    auto go = [&](MapRoomBase* to) {
        to->show_room();
        advance(0.4);
        click(to);
        run_until([&] { return !panel->is_exploring(); });
    };
    go(a);
    ASSERT_EQ(room_of(heroes[0]), a);
    // The second hero stays in A as a group of its own while the first walks on.
    heroes[1]->setProperty("group", 1);
    go(b);
    EXPECT_EQ(room_of(heroes[0]), b);
    EXPECT_FALSE(a->removed) << "removed under a resting hero";
    // Now the second one comes along: leaving A empties it, and the map drops it.
    heroes[1]->setProperty("group", 0);
    heroes[1]->setProperty("maproom", QVariant::fromValue<Node*>(b));
    // Pressing the room one stands in, explored and empty of others, removes it; the party stays.
    go(b);
    EXPECT_TRUE(b->removed);
    EXPECT_EQ(room_of(heroes[0]), b);
    EXPECT_TRUE(resting(heroes[0]));
    // The entrance is never removed, however often it is left.
    EXPECT_FALSE(entrance->removed);
}

TEST_F(DungeonMapWorld, TheLevelSoundComesBeforeTheBannerOnLevelOneAndAfterItBelow) {
    g->AUDIO_LATENCY = 0.1;
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        g->dungeon_level = level;
        auto* panel = new DungeonMap;
        auto* holder = add<engine::CanvasItem>(root(), "Holder");
        holder->add_child(panel);
        auto* sound = panel->get_node_as<engine::AudioPlayer>("LevelSound");
        const bool sound_first = level == 1;
        EXPECT_EQ(sound->is_playing(), sound_first);
        EXPECT_EQ(panel->level_anim()->is_playing(), !sound_first);
        advance(0.45);  // past 0.5 less the latency
        EXPECT_TRUE(sound->is_playing());
        EXPECT_TRUE(panel->level_anim()->is_playing());
        EXPECT_EQ(panel->level_anim()->get_current_animation(), QStringLiteral("L%1").arg(level));
        holder->free();
    }
}

TEST_F(DungeonMapWorld, ARestoredPanelKeepsTheAmbientTracksStillToCome) {
    DungeonMap* fresh = start("Map1");
    // Fourteen shuffled, one taken for the first level.
    EXPECT_EQ(fresh->ambients.size(), 13);
    QStringList all = fresh->ambients;
    all.sort();
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 13);
    const QStringList left =
        QStringList{"Sounds/MapAmbient/MapAmbient3.ogg", "Sounds/MapAmbient/MapAmbient9.ogg"};
    g->initialized = true;
    auto* restored = new DungeonMap;
    restored->ambients = left;
    add<engine::CanvasItem>(root(), "Restored")->add_child(restored);
    advance(0.1);
    EXPECT_EQ(restored->ambients, left);
    EXPECT_EQ(restored->get_map(), nullptr);  // the saved map card comes back with the saved panel
}

TEST_F(DungeonMapWorld, ClickingTheTipBoxUnrollsItsTipBelowThePointer) {
    g->HINTS_ON = false;  // the tip box answers a click, hints on or off
    DungeonMap* panel = start("Map1");
    click(panel->tip_box());
    advance(0.1);
    core::ScrollPopup* tip = nullptr;
    for (Node* c : panel->get_children())
        if (auto* p = qobject_cast<core::ScrollPopup*>(c)) tip = p;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->get_text(), panel->tip_box()->property("tooltip").toString());
    EXPECT_FALSE(tip->popup_exclusive);
    EXPECT_NEAR(tip->get_global_position().y(), center_of(panel->tip_box()).y() + 101, 1.0);
}

namespace {

// A card of the level as the panel sees it (rooms, their loot, the exit): only its groups and type count.
class LevelCard : public core::Card {};

}  // namespace

TEST_F(DungeonMapWorld, TheLevelsEndDiscardsItsRoomCardsAndTheirLootButLeavesTheExitAlone) {
    DungeonMap* panel = start("Map2");
    auto card = [](Node* parent, const QString& name, const QString& group, const QString& type = {}) {
        auto* c = new LevelCard;
        c->set_name(name);
        c->add_to_group(group);
        c->type = type;
        parent->add_child(c);
        return c;
    };
    LevelCard* kept = card(panel, "Crypt", "Room", "Purple");
    kept->add_to_group("Save");
    LevelCard* loot = card(kept, "Dagger", "Loot");
    loot->add_to_group("Stop");
    LevelCard* exit = card(panel, "Stairs", "Room", "Black");
    exit->add_to_group("Save");
    add<Node>(game->room_deck("Black"), "Exit2");
    panel->_on_level_done();
    advance(0.1);
    core::Deck* discard = game->discard();
    EXPECT_EQ(kept->get_parent(), discard);
    EXPECT_EQ(loot->get_parent(), discard);
    EXPECT_FALSE(kept->is_in_group("Save"));
    EXPECT_FALSE(loot->is_in_group("Stop"));
    EXPECT_EQ(exit->get_parent(), panel);
    EXPECT_TRUE(exit->is_in_group("Save"));
}

TEST_F(DungeonMapWorld, TheGamesOwnHeroesWalkAndRestTheSameWay) {
    // The party drawn from the hero deck instead of stand-ins.
    g->Heroes.clear();
    std::vector<Node*> real;
    for (Node* h : game->hero_deck()->get_children()) {
        if (real.size() == 2) break;
        h->setProperty("num", int(real.size()));
        h->setProperty("group", 0);
        ASSERT_GT(h->property("health").toInt(), 0) << h->get_name().toStdString();
        real.push_back(h);
        g->Heroes.append(h);
    }
    ASSERT_EQ(real.size(), 2u);
    DungeonMap* panel = start("MapNew3");
    MapCard* card = panel->get_map();
    for (Node* h : real) {
        EXPECT_EQ(room_of(h), nullptr) << "a hero reports its room as a path";
        EXPECT_EQ(h->get_node_or_null(h->property("maproom").toString()), card->entrance());
        EXPECT_TRUE(resting(h));
    }
    MapRoomBase* to = card->adjacent_rooms(card->entrance()).front();
    click(to);
    run_until([&] { return !panel->is_exploring(); });
    for (Node* h : real) {
        EXPECT_EQ(h->get_node_or_null(h->property("maproom").toString()), to);
        EXPECT_TRUE(resting(h));
        EXPECT_EQ(h->property("exploring").value<Node*>(), nullptr);
    }
    EXPECT_TRUE(to->explored);
}

TEST_F(DungeonMapWorld, AnUnexploredRoomTurnsUpItsColoursCardWhichRunsAndIsKeptOrDone) {
    DungeonMap* panel = start("Map5");
    MapCard* card = panel->get_map();
    MapRoomBase* a = testing_support::coloured_room_next_to_entrance(card);
    ASSERT_NE(a, nullptr);
    core::Deck* deck = game->room_deck(a->type);
    ASSERT_NE(deck, nullptr);
    // Under the card the map room names, another on top: the name wins.
    auto* named = new rooms::Room;
    named->set_name("Ossuary");
    named->title = "Ossuary";
    named->type = a->type;
    named->persistent = true;  // kept on the map room until solved
    deck->add_child(named);
    auto* top = new rooms::Room;
    top->set_name("Cellar");
    top->title = "Cellar";
    top->type = a->type;
    deck->add_child(top);
    for (Node* c : {static_cast<Node*>(named), static_cast<Node*>(top)}) core::hide_card(c);  // as a deal leaves them
    a->room_name = "Ossuary";
    int resolving = 0;
    QObject::connect(panel, &DungeonMap::resolving, panel, [&](Node* r) { resolving += r == named; });
    const auto seen = [&] {
        return game->game_stats()->data.value("level").value(g->dungeon_level).value("rooms").to_variant().toStringList();
    };
    const auto visit = [&] {
        const int before = resolving;
        a->show_room();
        advance(0.4);
        click(a);
        return run_until([&] { return resolving > before && named->left_button()->is_visible(); });
    };

    auto* book = add<HintBook>(g, "PlayerData");
    const auto hints = [&] {
        QList<core::ScrollPopup*> out;
        for (Node* c : root()->get_children())
            if (auto* p = qobject_cast<core::ScrollPopup*>(c)) out << p;
        return out;
    };
    ASSERT_TRUE(visit());
    EXPECT_EQ(resolving, 1);
    EXPECT_FALSE(card->is_visible());  // the map card makes way for the room
    // The first room card brings the "Room" hint, under its left button; the player puts it away.
    ASSERT_EQ(hints().size(), 1);
    EXPECT_EQ(hints()[0]->get_text(), g->get_hint("Room"));
    EXPECT_TRUE(book->shown.contains("Room"));
    advance(1.0);  // unrolled
    click(hints()[0]);
    advance(0.5);
    EXPECT_TRUE(hints().isEmpty());
    EXPECT_EQ(heroes[0]->property("resolving").value<Node*>(), named);
    click(named->left_button());
    // A kept card's first leave explains itself first ("Persistent"), and waits for it.
    ASSERT_TRUE(run_until([&] { return hints().size() == 1; }));
    EXPECT_EQ(hints()[0]->get_text(), g->get_hint("Persistent"));
    EXPECT_TRUE(panel->is_exploring());
    advance(1.0);
    click(hints()[0]);
    ASSERT_TRUE(run_until([&] { return !panel->is_exploring(); }));
    EXPECT_TRUE(card->is_visible());
    // Kept: the map room holds it and stays unexplored.
    EXPECT_EQ(a->get_persistent(), named);
    EXPECT_FALSE(a->explored);
    EXPECT_EQ(top->get_parent(), deck);  // the top card was not drawn
    EXPECT_EQ(seen().count("Ossuary"), 1);

    // Back again: the kept card runs once more, uncounted; solved, it leaves the room explored.
    named->persistent = false;
    advance(1.5);  // the card spins back onto its map room
    card->entrance()->show_room();
    advance(0.4);
    click(card->entrance());
    ASSERT_TRUE(run_until([&] { return !panel->is_exploring(); }));
    ASSERT_TRUE(visit());
    EXPECT_EQ(resolving, 2);
    EXPECT_TRUE(hints().isEmpty());  // once only
    click(named->left_button());
    ASSERT_TRUE(run_until([&] { return !panel->is_exploring(); }));
    EXPECT_TRUE(a->explored);
    EXPECT_EQ(a->get_persistent(), nullptr);
    EXPECT_EQ(seen().count("Ossuary"), 1);
}

// A kept card goes back to its map room spinning, while the map already takes presses: pressing its
// room again then must bring the card back into play, not flip it in only for the old leave to
// hide it afterwards (no map and no card: the game could not go on).
TEST_F(DungeonMapWorld, AKeptCardPressedAgainWhileItSpinsBackComesBackToPlay) {
    DungeonMap* panel = start("Map5");
    MapCard* card = panel->get_map();
    MapRoomBase* a = testing_support::coloured_room_next_to_entrance(card);
    ASSERT_NE(a, nullptr);
    auto* kept = new rooms::Room;
    kept->set_name("Ossuary");
    kept->title = "Ossuary";
    kept->type = a->type;
    kept->persistent = true;
    game->room_deck(a->type)->add_child(kept);
    core::hide_card(kept);
    a->room_name = "Ossuary";
    int resolving = 0;
    QObject::connect(panel, &DungeonMap::resolving, panel, [&](Node* r) { resolving += r == kept; });
    const auto in_play = [&] {
        return kept->is_visible_in_tree() && kept->left_button()->is_visible_in_tree() && !card->is_visible();
    };
    const auto leave = [&] {
        click(kept->left_button());
        return run_until([&] { return !panel->is_exploring() && card->is_visible(); });
    };
    a->show_room();
    advance(0.4);
    click(a);
    ASSERT_TRUE(run_until([&] { return resolving == 1 && in_play(); }));
    // Pressed at once, midway and late in the spin back.
    for (const double into_spin : {0.0, 0.6, 1.1}) {
        SCOPED_TRACE(into_spin);
        const int before = resolving;
        ASSERT_TRUE(leave());
        advance(into_spin);
        ASSERT_TRUE(kept->is_busy) << "the spin back is over before the press";
        ASSERT_EQ(room_of(heroes[0]), a);
        // The spinning card covers the gem from the pointer; a key presses it all the same.
        emit a->pressed();
        ASSERT_TRUE(run_until([&] { return resolving > before && in_play(); }));
        // Stays in play: no leave of the visit before comes after it.
        advance(3.0);
        EXPECT_TRUE(in_play());
        EXPECT_FALSE(kept->is_leaving());
    }
    // And the game goes on: solved this time, the room is done with.
    kept->persistent = false;
    ASSERT_TRUE(leave());
    advance(2.0);
    EXPECT_TRUE(a->explored);
    EXPECT_FALSE(kept->is_visible_in_tree());
}

// The way out of a room is pressed while its card still flips in (or at once as it lands): the
// visit must start and hold the board, and its own Leave must bring the map back. A leave that ran
// beside the flip used to spin the card away unheard, leaving neither map nor card to act on.
TEST_F(DungeonMapWorld, LeavePressedWhileTheCardFlipsInLeavesTheGameAbleToGoOn) {
    DungeonMap* panel = start("Map5");
    MapCard* card = panel->get_map();
    MapRoomBase* a = testing_support::coloured_room_next_to_entrance(card);
    ASSERT_NE(a, nullptr);
    auto* room = qobject_cast<rooms::Room*>(engine::SceneRegistry::instance("Global/Rooms/CombatTraining"));
    ASSERT_NE(room, nullptr);
    room->type = a->type;
    game->room_deck(a->type)->add_child(room);
    core::hide_card(room);
    a->room_name = room->get_name();
    a->show_room();
    advance(0.4);
    click(a);
    // Early in the flip and just before it lands.
    for (const double at : {0.3, 0.9}) {
        advance(at);
        ASSERT_EQ(room->visit(), 0) << "the card has landed before the press at " << at;
        click(room->left_button());
    }
    ASSERT_TRUE(run_until([&] {
        return room->visit() == 1 && room->left_button()->is_visible_in_tree() && !card->is_visible();
    }));
    advance(3.0);
    EXPECT_TRUE(room->is_visible_in_tree());
    EXPECT_FALSE(room->is_leaving());
    EXPECT_EQ(room->leaves(), 0);
    click(room->left_button());
    ASSERT_TRUE(run_until([&] { return !panel->is_exploring() && card->is_visible(); }));
    advance(2.0);
    EXPECT_TRUE(a->explored);
    EXPECT_EQ(room->get_parent(), game->discard());
    EXPECT_EQ(room->leaves(), 1);
}
