// A run saved while a room card is on the board, at each moment of its visit, and continued: no
// card is lost or doubled, and the continued room can be played to its end.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "engine/AudioServer.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "rooms/Room.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

using engine::Node;

// The party flow's steps the board calls by name, as no-ops.
class MidVisitGlobal : public core::Global {
    Q_OBJECT

public:
    Q_INVOKABLE void prune_heroes() {}
    Q_INVOKABLE void won_game() {}
};
GLOAM_REGISTER_CLASS(MidVisitGlobal);

class SideBarStub : public Node {
    Q_OBJECT

public:
    Q_INVOKABLE void popup_centered() {}
    Q_INVOKABLE void _on_GameBoard_item_rect_changed() {}
};

enum class Moment { Flipping, Visiting, Acting, Leaving };

const char* name_of(Moment m) {
    switch (m) {
        case Moment::Flipping:
            return "flipping in";
        case Moment::Visiting:
            return "visiting";
        case Moment::Acting:
            return "acting";
        case Moment::Leaving:
            return "spinning back";
    }
    return "";
}

class SaveMidVisit : public testing_support::World {
protected:
    MidVisitGlobal* g = nullptr;
    core::GameBoard* board = nullptr;

    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        g = new MidVisitGlobal;
        g->initialized = true;  // no start-up loads
        root()->add_child(g);
        g->initialized = false;
        g->HINTS_ON = false;
        auto* game =
            qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
        ASSERT_NE(game, nullptr);
        g->add_child(game);
        g->move_child(game, 0);
        for (const char* id : {"Crusader", "Rogue"}) {
            heroes::Hero* h = testing_support::dealt_hero(game, QLatin1String(id));
            ASSERT_NE(h, nullptr);
            testing_support::join_party(g, h);
        }
        board = qobject_cast<core::GameBoard*>(
            engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard")));
        ASSERT_NE(board, nullptr);
        if (Node* real = board->get_node_or_null(QStringLiteral("SideBar"))) real->free();
        add<SideBarStub>(board, QStringLiteral("SideBar"));
        root()->add_child(board);
        advance(1.0);
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }

    core::Game* game() const { return qobject_cast<core::Game*>(g->get_game()); }
    board::DungeonMap* panel() const { return board->get_dungeon_map(); }
    QList<heroes::Hero*> party() const {
        QList<heroes::Hero*> out;
        for (const QPointer<Node>& h : g->Heroes)
            if (auto* hero = qobject_cast<heroes::Hero*>(h.data())) out.append(hero);
        return out;
    }

    // Every card of the run by title, sorted: what a save must keep.
    QStringList cards() {
        QStringList titles;
        std::function<void(Node*)> walk = [&](Node* n) {
            if (auto* c = qobject_cast<core::Card*>(n); c && !c->is_look_only()) titles.append(c->title);
            for (Node* child : n->get_children()) walk(child);
        };
        walk(root());
        titles.sort();
        return titles;
    }
    // What changed between two counts, empty when nothing did.
    static QString changed(const QStringList& before, const QStringList& now) {
        QStringList lost = before, gained = now;
        for (const QString& t : now) lost.removeOne(t);
        for (const QString& t : before) gained.removeOne(t);
        if (lost.isEmpty() && gained.isEmpty()) return {};
        return QStringLiteral("lost [%1], gained [%2]")
            .arg(lost.join(QStringLiteral(", ")), gained.join(QStringLiteral(", ")));
    }

    // A map room next to the entrance that turns up the named room card of its colour's deck.
    board::MapRoomBase* room_holding(const QString& scene_name) {
        board::MapCard* card = panel()->get_map();
        if (!card) return nullptr;
        for (const QString& colour : core::Game::ROOM_COLOURS) {
            core::Deck* deck = game()->room_deck(colour);
            if (!deck) continue;
            for (Node* c : deck->get_children())
                if (c->get_name().startsWith(scene_name)) {
                    board::MapRoomBase* at = card->adjacent_rooms(card->entrance()).front();
                    at->type = colour;
                    at->room_name = c->get_name();
                    return at;
                }
        }
        return nullptr;
    }

    bool pending_die() const {
        for (heroes::Hero* h : party())
            if (heroes::HeroChecks::pending_d10(*h) || heroes::HeroChecks::pending_d6(*h)) return true;
        return false;
    }

    rooms::Room* visible_room() const {
        for (Node* c : panel()->get_children())
            if (auto* r = qobject_cast<rooms::Room*>(c);
                r && r->is_visible() && r->type != QLatin1String("Black"))
                return r;
        return nullptr;
    }

    // Plays the room on the screen to its end as a player would: every die shows 1 and is
    // accepted, damage is taken, the act button is pressed, and the leave button once nothing
    // else is asked. False when the panel never takes control back.
    bool play_out(std::function<bool()> until = {}) {
        const auto done = [&] { return until ? until() : !panel()->is_exploring() && !visible_room(); };
        for (int i = 0; i < 600 && !done(); ++i) {
            bool acted = false;
            for (heroes::Hero* h : party()) {
                for (const int sides : {10, 6}) {
                    heroes::Dice* die =
                        sides == 6 ? heroes::HeroChecks::pending_d6(*h) : heroes::HeroChecks::pending_d10(*h);
                    auto* accept = die ? die->button("Accept") : nullptr;
                    if (!accept || !accept->is_visible_in_tree()) continue;
                    die->die_roll = 1;
                    die->update_num(0);
                    click(accept);
                    acted = true;
                }
                auto* token = qobject_cast<engine::CanvasItem*>(h->get_taking_damage());
                if (!acted && token && token->is_visible_in_tree()) {
                    token->call("_on_Damage_pressed");
                    acted = true;
                }
            }
            rooms::Room* room = visible_room();
            if (!acted && room && !room->is_busy) {
                if (room->right_button()->is_visible_in_tree()) {
                    click(room->right_button());
                } else if (room->left_button()->is_visible_in_tree()) {
                    click(room->left_button());
                }
            }
            advance(0.1);
        }
        return done();
    }

    // Enters the room through the map, stops at the moment, saves, and continues the save.
    void save_and_continue_at(const QString& scene_name, Moment moment) {
        board::MapRoomBase* at = room_holding(scene_name);
        ASSERT_NE(at, nullptr) << scene_name.toStdString();
        const QString at_name = at->get_name();  // the map is rebuilt by the continue
        click(at);
        ASSERT_TRUE(run_until([&] { return visible_room() != nullptr; }, 20.0));
        rooms::Room* room = visible_room();
        if (moment == Moment::Flipping) {
            advance(rooms::Room::FLIP_DUR / 2);
        } else {
            ASSERT_TRUE(run_until(
                [&] {
                    return !room->is_busy && (room->left_button()->is_visible_in_tree() ||
                                              room->right_button()->is_visible_in_tree());
                },
                20.0));
            advance(0.2);
        }
        if (moment == Moment::Acting) {
            ASSERT_TRUE(room->right_button()->is_visible_in_tree()) << "no act to start";
            click(room->right_button());
            ASSERT_TRUE(run_until([&] { return pending_die() || room->is_leaving(); }, 20.0));
            advance(0.2);
        }
        if (moment == Moment::Leaving) {
            ASSERT_TRUE(play_out([&] { return room->is_leaving(); }));
            advance(rooms::Room::SPIN_DUR / 2);
            ASSERT_TRUE(room->is_visible());
        }
        const QStringList before = cards();
        engine::Task<bool> saving = g->save_game(true);
        ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }));
        ASSERT_TRUE(saving.result());
        g->initialized = true;
        engine::Task<bool> loading = g->load_game(true);
        ASSERT_TRUE(run_until([&] { return !loading.is_pending(); }));
        ASSERT_TRUE(loading.result());
        advance(0.1);
        EXPECT_EQ(changed(before, cards()).toStdString(), "") << "just continued";

        ASSERT_TRUE(play_out()) << "the continued room never let the party go";
        EXPECT_EQ(changed(before, cards()).toStdString(), "") << "after the room";
        EXPECT_TRUE(panel()->get_map()->is_visible());
        auto* where = qobject_cast<board::MapRoomBase*>(party().front()->get_maproom());
        ASSERT_NE(where, nullptr);
        EXPECT_EQ(where->get_name(), at_name);
        EXPECT_TRUE(where->explored || where->get_persistent());
        for (heroes::Hero* h : party()) EXPECT_TRUE(h->resting) << h->get_name().toStdString();
        EXPECT_TRUE(take_errors().isEmpty());
    }
};

struct Case {
    const char* room;
    Moment moment;
};

class SaveMidVisitTable : public SaveMidVisit, public testing::WithParamInterface<Case> {};

TEST_P(SaveMidVisitTable, TheContinuedRoomKeepsItsCardsAndCanBeFinished) {
    save_and_continue_at(QLatin1String(GetParam().room), GetParam().moment);
}

std::vector<Case> cases() {
    const struct {
        const char* room;
        bool has_act;
    } rooms[] = {{"DealWithTheDevil", false}, {"CaveIn", true},       {"CrushingWall", true},
                 {"DarkRoom", false},         {"GoldDeposits", true}, {"CombatTraining", false},
                 {"AlchemistLab", true}};
    std::vector<Case> out;
    for (const auto& r : rooms)
        for (const Moment m : {Moment::Flipping, Moment::Visiting, Moment::Acting, Moment::Leaving})
            if (m != Moment::Acting || r.has_act) out.push_back({r.room, m});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Rooms, SaveMidVisitTable, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             QString n = QLatin1String(info.param.room) + QLatin1Char('_') +
                                         QLatin1String(name_of(info.param.moment));
                             n.remove(QLatin1Char(' '));
                             return n.toStdString();
                         });

// The offers lying on the devil's card come back as the same offers, each to its own hero.
TEST_F(SaveMidVisit, TheDevilOffersTheSameCardsAgainAfterContinue) {
    board::MapRoomBase* at = room_holding(QStringLiteral("DealWithTheDevil"));
    ASSERT_NE(at, nullptr);
    click(at);
    ASSERT_TRUE(run_until(
        [&] {
            return visible_room() && !visible_room()->is_busy &&
                   visible_room()->left_button()->is_visible_in_tree();
        },
        20.0));
    QStringList offered;
    for (Node* c : visible_room()->get_children())
        if (auto* card = qobject_cast<core::Card*>(c); card && card->is_in_group(QStringLiteral("Loot")))
            offered.append(card->title);
    ASSERT_EQ(offered.size(), 2);
    engine::Task<bool> saving = g->save_game(true);
    ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }));
    g->initialized = true;
    engine::Task<bool> loading = g->load_game(true);
    ASSERT_TRUE(run_until([&] { return !loading.is_pending(); }));
    ASSERT_TRUE(run_until(
        [&] {
            return visible_room() && !visible_room()->is_busy &&
                   visible_room()->left_button()->is_visible_in_tree();
        },
        20.0));
    // The card reads as it did: its title and rules text are on it again.
    rooms::Room* room = visible_room();
    EXPECT_EQ(room->title_label()->get_text().toStdString(), "Deal with the Devil");
    EXPECT_FALSE(room->description_label()->get_text().isEmpty());
    EXPECT_DOUBLE_EQ(room->title_label()->get_modulate().alphaF(), 1.0);
    EXPECT_DOUBLE_EQ(room->description_label()->get_modulate().alphaF(), 1.0);
    QStringList again;
    for (Node* c : visible_room()->get_children())
        if (auto* card = qobject_cast<core::Card*>(c); card && card->is_in_group(QStringLiteral("Loot")))
            again.append(card->title);
    EXPECT_EQ(again.join(QLatin1Char(',')).toStdString(), offered.join(QLatin1Char(',')).toStdString());
}

}  // namespace

#include "SaveMidVisitTest.moc"
