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
#include "core/GuiButton.h"
#include "core/LootDeck.h"
#include "engine/AudioServer.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "frontend/ConfirmDialog.h"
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

    // The party, in its order.
    virtual std::vector<const char*> hero_ids() const { return {"Crusader", "Rogue"}; }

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
        for (const char* id : hero_ids()) {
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

    // Whether an exit card on the screen counts as the room in play.
    bool exits_count = false;
    rooms::Room* visible_room() const {
        for (Node* c : panel()->get_children())
            if (auto* r = qobject_cast<rooms::Room*>(c);
                r && r->is_visible() && (exits_count || r->type != QLatin1String("Black")))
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

    // Brings the room on the screen to the moment of its visit.
    void reach(Moment moment) {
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
    }

    // Saves and continues the save; `before` is what the run held.
    void save_and_continue(QStringList& before) {
        before = cards();
        engine::Task<bool> saving = g->save_game(true);
        ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }));
        ASSERT_TRUE(saving.result());
        g->initialized = true;
        engine::Task<bool> loading = g->load_game(true);
        ASSERT_TRUE(run_until([&] { return !loading.is_pending(); }));
        ASSERT_TRUE(loading.result());
        advance(0.1);
        EXPECT_EQ(changed(before, cards()).toStdString(), "") << "just continued";
    }

    // Enters the room through the map, stops at the moment, saves, and continues the save; with
    // `saves` above one the continued visit is brought to the same moment and saved again.
    void save_and_continue_at(const QString& scene_name, Moment moment, int saves = 1) {
        board::MapRoomBase* at = room_holding(scene_name);
        ASSERT_NE(at, nullptr) << scene_name.toStdString();
        const QString at_name = at->get_name();  // the map is rebuilt by the continue
        click(at);
        QStringList before;
        for (int i = 0; i < saves; ++i) {
            reach(moment);
            if (HasFatalFailure()) return;
            // An act that ends at once leaves the room: the continue puts it away.
            const bool put_away = visible_room() && visible_room()->is_leaving();
            save_and_continue(before);
            if (HasFatalFailure()) return;
            const QStringList errors = take_errors();
            ASSERT_TRUE(errors.isEmpty())
                << "continued " << i + 1 << " times: " << errors.join(QLatin1Char('\n')).toStdString();
            if (put_away || moment == Moment::Leaving) break;
            // The visit holds the party until it is over: no hero is free to lead off meanwhile.
            for (heroes::Hero* h : party()) EXPECT_FALSE(h->resting) << h->get_name().toStdString();
        }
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
    int saves;  // saved and continued this many times at the moment
};

class SaveMidVisitTable : public SaveMidVisit, public testing::WithParamInterface<Case> {};

TEST_P(SaveMidVisitTable, TheContinuedRoomKeepsItsCardsAndCanBeFinished) {
    save_and_continue_at(QLatin1String(GetParam().room), GetParam().moment, GetParam().saves);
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
        for (const Moment m : {Moment::Flipping, Moment::Visiting, Moment::Acting, Moment::Leaving}) {
            if (m == Moment::Acting && !r.has_act) continue;
            out.push_back({r.room, m, 1});
            // A visit continued is saved again: a room caught leaving is put away by the first.
            if (m != Moment::Leaving) out.push_back({r.room, m, 2});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Rooms, SaveMidVisitTable, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             QString n = QLatin1String(info.param.room) + QLatin1Char('_') +
                                         QLatin1String(name_of(info.param.moment));
                             if (info.param.saves > 1)
                                 n += QStringLiteral("_saved%1times").arg(info.param.saves);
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

// A hero left behind at the entrance while the others visit a room: in the continued visit its tab
// does not take the lead from the room's group, so a second save still finds the visit's room.
// Should a save hold the lead elsewhere, the hero in the room that keeps the card leads again.
TEST_F(SaveMidVisit, AContinuedVisitKeepsTheLeadWithTheGroupInTheRoom) {
    heroes::Hero* crusader = party().at(0);
    heroes::Hero* rogue = party().at(1);
    auto* rogue_tab = board->get_node_or_null(QStringLiteral("Heroes/HeroTab1"));
    ASSERT_NE(rogue_tab, nullptr);
    auto* unlink = qobject_cast<engine::Button*>(rogue_tab->get_node_or_null(QStringLiteral("LinkButton")));
    ASSERT_NE(unlink, nullptr);
    click(unlink);
    ASSERT_NE(rogue->group, crusader->group);
    ASSERT_NE(rogue->get_maproom(), nullptr);
    const QString entrance = rogue->get_maproom()->get_name();  // the map is rebuilt by the continue

    board::MapRoomBase* at = room_holding(QStringLiteral("AlchemistLab"));
    ASSERT_NE(at, nullptr);
    const QString at_name = at->get_name();
    click(at);
    QStringList before;
    // Brought to its visit again, saved and continued: the continue must resume it cleanly.
    const auto save_visiting = [&] {
        reach(Moment::Visiting);
        if (HasFatalFailure()) return;
        save_and_continue(before);
        if (HasFatalFailure()) return;
        const QStringList errors = take_errors();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    };
    for (int i = 0; i < 2; ++i) {
        save_visiting();
        if (HasFatalFailure()) return;
        ASSERT_EQ(g->active_hero, 0);
        // The rebuilt tabs: the left-behind hero's is refused while the room is on the screen.
        auto* tab = qobject_cast<engine::Button*>(board->get_node_or_null(QStringLiteral("Heroes/HeroTab1")));
        ASSERT_NE(tab, nullptr);
        click(tab);
        advance(0.2);
        EXPECT_EQ(g->active_hero, 0) << "after continue " << i + 1;
    }
    // A save whose lead stood outside the room, as older builds let a tab make it, resumes too.
    g->active_hero = 1;
    save_visiting();
    if (HasFatalFailure()) return;
    EXPECT_EQ(g->active_hero, 0);
    ASSERT_TRUE(play_out()) << "the continued room never let the party go";
    EXPECT_EQ(changed(before, cards()).toStdString(), "");
    EXPECT_EQ(party().at(0)->get_maproom()->get_name().toStdString(), at_name.toStdString());
    EXPECT_EQ(party().at(1)->get_maproom()->get_name().toStdString(), entrance.toStdString());
    EXPECT_TRUE(take_errors().isEmpty());
}

// The stairs of a party that left a hero behind, continued after the question whether to abandon
// it was refused: the card reads as before and asks again, and the group can still leave.
TEST_F(SaveMidVisit, ContinuedStairsAskAgainAndCanBeLeft) {
    exits_count = true;
    auto* tab = board->get_node_or_null(QStringLiteral("Heroes/HeroTab1"));
    ASSERT_NE(tab, nullptr);
    click(qobject_cast<engine::Button*>(tab->get_node_or_null(QStringLiteral("LinkButton"))));
    board::MapRoomBase* at = room_holding(QStringLiteral("Stairs"));
    ASSERT_NE(at, nullptr);
    const QString at_name = at->get_name();
    click(at);
    const auto refuse = [&] {
        rooms::Room* stairs = visible_room();
        ASSERT_NE(stairs, nullptr);
        click(stairs->right_button());
        frontend::ConfirmDialog* dialog = nullptr;
        ASSERT_TRUE(run_until([&] {
            dialog = qobject_cast<frontend::ConfirmDialog*>(
                root()->get_node_or_null(QStringLiteral("ConfirmDialog")));
            return dialog && dialog->cancel_button()->is_visible_in_tree();
        }));
        click(dialog->cancel_button());
        ASSERT_TRUE(run_until([&] { return stairs->right_button()->is_visible_in_tree(); }));
    };
    reach(Moment::Visiting);
    refuse();
    if (HasFatalFailure()) return;
    // How the card's words look before the save.
    const auto look = [](rooms::Room* r) {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(r->title_label()->get_font_size())
            .arg(r->title_label()->get_font_color().name())
            .arg(r->description_label()->get_font_size())
            .arg(r->description_label()->get_font_color().name())
            .arg(r->right_button()->get_font_size())
            .toStdString();
    };
    const std::string looked = look(visible_room());
    QStringList before;
    save_and_continue(before);
    if (HasFatalFailure()) return;
    reach(Moment::Visiting);
    if (HasFatalFailure()) return;
    rooms::Room* stairs = visible_room();
    EXPECT_EQ(stairs->title_label()->get_text().toStdString(), "Stairs");
    EXPECT_EQ(stairs->right_button()->get_text().toStdString(), "Descend");
    EXPECT_EQ(stairs->left_button()->get_text().toStdString(), "Leave");
    EXPECT_EQ(look(stairs), looked);
    refuse();
    if (HasFatalFailure()) return;
    click(stairs->left_button());
    ASSERT_TRUE(run_until([&] { return !panel()->is_exploring() && !visible_room(); }, 20.0));
    EXPECT_EQ(changed(before, cards()).toStdString(), "");
    auto* where = qobject_cast<board::MapRoomBase*>(party().front()->get_maproom());
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->get_name().toStdString(), at_name.toStdString());
    EXPECT_EQ(where->get_persistent(), stairs);  // kept for the descent later
    for (heroes::Hero* h : party()) EXPECT_TRUE(h->resting) << h->get_name().toStdString();
    EXPECT_TRUE(take_errors().isEmpty());
}

// Saved while the leading hero's death was under way: the continued run finishes that death and a
// living hero leads on, free to walk the map.
TEST_F(SaveMidVisit, ADeathUnderWayAtTheSaveGoesOnAndTheLivingLead) {
    heroes::Hero* crusader = party().at(0);
    ASSERT_EQ(g->active_hero, 0);
    crusader->modify_stat(QStringLiteral("health"), -crusader->health);
    ASSERT_TRUE(run_until([&] { return crusader->is_dying(); }, 5.0));
    advance(0.05);
    ASSERT_TRUE(crusader->is_dying());
    QStringList before;
    save_and_continue(before);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(run_until([&] { return party().at(0)->is_dead; }, 20.0));
    advance(0.5);
    EXPECT_EQ(g->active_hero, 1);
    heroes::Hero* rogue = party().at(1);
    EXPECT_TRUE(rogue->rendered() && rogue->rendered()->is_visible());
    board::MapRoomBase* at = room_holding(QStringLiteral("CombatTraining"));
    ASSERT_NE(at, nullptr);
    click(at);
    EXPECT_TRUE(run_until([&] { return visible_room() != nullptr; }, 20.0)) << "the map took no press";
    EXPECT_TRUE(take_errors().isEmpty());
}

// A party split three ways: the crusader leads off alone and the rogue links to it on the way,
// while the dwarf stays at the entrance.
class SaveMidVisitSplit : public SaveMidVisit {
protected:
    std::vector<const char*> hero_ids() const override { return {"Crusader", "Rogue", "DwarfMiner"}; }

    engine::Button* tab(int i) const {
        return qobject_cast<engine::Button*>(
            board->get_node_or_null(QStringLiteral("Heroes/HeroTab%1").arg(i)));
    }
    engine::Button* link_button(int i) const {
        engine::Button* t = tab(i);
        return t ? qobject_cast<engine::Button*>(t->get_node_or_null(QStringLiteral("LinkButton"))) : nullptr;
    }

    QString entrance;
    QString at_name;

    // The rogue and the dwarf unlinked, the crusader sent to a Cave In, the rogue linked back
    // while the crusader walks: the card comes up for the crusader and the rogue.
    void walk_in_with_a_late_link() {
        ASSERT_TRUE(link_button(1) && link_button(2));
        click(link_button(1));
        click(link_button(2));
        heroes::Hero* crusader = party().at(0);
        heroes::Hero* rogue = party().at(1);
        heroes::Hero* dwarf = party().at(2);
        ASSERT_NE(rogue->group, crusader->group);
        ASSERT_NE(dwarf->group, crusader->group);
        entrance = crusader->get_maproom()->get_name();
        board::MapRoomBase* at = room_holding(QStringLiteral("CaveIn"));
        ASSERT_NE(at, nullptr);
        at_name = at->get_name();
        click(at);
        ASSERT_TRUE(panel()->is_exploring());
        click(link_button(1));
        ASSERT_EQ(rogue->group, crusader->group) << "the link on the way was refused";
        reach(Moment::Visiting);
    }
};

// The hero linked on the way is held by the visit like the walker: its tab takes the lead, but
// from it the left-behind dwarf's tab does not, and a save then continues the same visit.
TEST_F(SaveMidVisitSplit, AHeroLinkedOnTheWayIsHeldByTheVisit) {
    ASSERT_NO_FATAL_FAILURE(walk_in_with_a_late_link());
    heroes::Hero* rogue = party().at(1);
    EXPECT_EQ(rogue->get_maproom()->get_name(), at_name);
    EXPECT_FALSE(rogue->resting);
    click(tab(1));
    advance(0.2);
    ASSERT_EQ(g->active_hero, 1);
    click(tab(2));
    advance(0.2);
    EXPECT_EQ(g->active_hero, 1) << "the dwarf outside the room took the lead";
    QStringList before;
    ASSERT_NO_FATAL_FAILURE(save_and_continue(before));
    const QStringList errors = take_errors();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(play_out()) << "the continued room never let the party go";
    EXPECT_EQ(changed(before, cards()).toStdString(), "");
    EXPECT_EQ(party().at(0)->get_maproom()->get_name().toStdString(), at_name.toStdString());
    EXPECT_EQ(party().at(1)->get_maproom()->get_name().toStdString(), at_name.toStdString());
    EXPECT_EQ(party().at(2)->get_maproom()->get_name().toStdString(), entrance.toStdString());
    EXPECT_TRUE(take_errors().isEmpty());
}

// A save of a card's first visit whose lead stood outside the room, as a tab once could leave
// it: no map room keeps the card yet, and still the visit goes on with a hero in the room leading.
TEST_F(SaveMidVisitSplit, AFirstVisitSavedWithTheLeadOutsideGoesOn) {
    ASSERT_NO_FATAL_FAILURE(walk_in_with_a_late_link());
    g->active_hero = 2;
    QStringList before;
    ASSERT_NO_FATAL_FAILURE(save_and_continue(before));
    const QStringList errors = take_errors();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(visible_room() != nullptr) << "the visit was put away";
    EXPECT_NE(g->active_hero, 2);
    EXPECT_EQ(party().at(g->active_hero)->get_maproom()->get_name().toStdString(), at_name.toStdString());
    ASSERT_TRUE(play_out()) << "the continued room never let the party go";
    EXPECT_EQ(changed(before, cards()).toStdString(), "");
    EXPECT_EQ(party().at(2)->get_maproom()->get_name().toStdString(), entrance.toStdString());
    for (heroes::Hero* h : party()) EXPECT_TRUE(h->resting) << h->get_name().toStdString();
    EXPECT_TRUE(take_errors().isEmpty());
}

// A run saved while a hero's death is under way (the room's damage took its last health) and
// continued: the death goes on, so that the party, the panel and the room go on without that hero.
class SaveMidDeath : public SaveMidVisit {
protected:
    heroes::Hero* hero(const char* name) const {
        return qobject_cast<heroes::Hero*>(game()->hero_deck()->get_node_or_null(QLatin1String(name)));
    }
    heroes::Hero* active() const {
        return qobject_cast<heroes::Hero*>(g->Heroes.value(g->active_hero).data());
    }

    bool shown(const engine::CanvasItem* c) const { return c && c->is_visible_in_tree(); }

    // Waits until the room on the screen offers its act button.
    void await_act_button() {
        ASSERT_TRUE(run_until(
            [&] {
                return visible_room() && !visible_room()->is_busy && shown(visible_room()->right_button());
            },
            20.0));
    }

    // Presses the room's act button and answers the hero's ten-sided check with `face`.
    void act_and_roll(heroes::Hero* hero, int face) {
        click(visible_room()->right_button());
        ASSERT_TRUE(run_until([&] { return heroes::HeroChecks::pending_d10(*hero) != nullptr; }, 20.0));
        heroes::Dice* die = heroes::HeroChecks::pending_d10(*hero);
        die->die_roll = face;
        die->update_num(0);
        ASSERT_TRUE(run_until([&] { return shown(die->button("Accept")); }));
        click(die->button("Accept"));
    }

    // In a Cave In the crusader fails its dodge with 1 health left (the room's damage on the first
    // level) and takes the damage: its death begins.
    void crusader_fails_the_dodge() {
        board::MapRoomBase* at = room_holding(QStringLiteral("CaveIn"));
        ASSERT_NE(at, nullptr);
        click(at);
        ASSERT_NO_FATAL_FAILURE(await_act_button());
        heroes::Hero* crusader = hero("Crusader");
        ASSERT_EQ(active(), crusader);
        crusader->health = 1;
        ASSERT_NO_FATAL_FAILURE(act_and_roll(crusader, 10));
        // The token, and again after the last chance before a lethal hit, until the health goes.
        ASSERT_TRUE(run_until(
            [&] {
                auto* token = qobject_cast<engine::CanvasItem*>(crusader->get_taking_damage());
                if (shown(token)) click(token);
                return crusader->health == 0;
            },
            20.0));
        ASSERT_TRUE(crusader->is_dying());
    }

    void save_and_continue() {
        engine::Task<bool> saving = g->save_game(true);
        ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }));
        ASSERT_TRUE(saving.result());
        g->initialized = true;
        engine::Task<bool> loading = g->load_game(true);
        ASSERT_TRUE(run_until([&] { return !loading.is_pending(); }, 30.0));
        ASSERT_TRUE(loading.result());
    }
};

TEST_F(SaveMidDeath, ADeathCaughtBySaveGoesOnAfterContinue) {
    ASSERT_NO_FATAL_FAILURE(crusader_fails_the_dodge());
    ASSERT_FALSE(hero("Crusader")->is_dead);
    ASSERT_NO_FATAL_FAILURE(save_and_continue());

    // The continued run: the crusader dies and the rogue takes over, its stats on the panel.
    heroes::Hero* crusader = hero("Crusader");
    heroes::Hero* rogue = hero("Rogue");
    ASSERT_TRUE(crusader && rogue);
    EXPECT_TRUE(crusader->is_dead);
    EXPECT_FALSE(crusader->rendered()->is_visible()) << "the burnt body stands on the board again";
    EXPECT_EQ(active(), rogue);
    auto* health =
        qobject_cast<engine::Label*>(board->get_node_or_null(QStringLiteral("Heroes/Stats/Health/amount")));
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->get_text(), QString::number(rogue->health));

    // The room starts again for the rogue alone, readable, and lets it go after its dodge.
    ASSERT_NO_FATAL_FAILURE(await_act_button());
    rooms::Room* room = visible_room();
    // Its words in the card's own type, and on its buttons.
    EXPECT_EQ(room->title_label()->get_text(), QStringLiteral("Cave In"));
    EXPECT_DOUBLE_EQ(room->title_label()->get_modulate().alphaF(), 1.0);
    for (engine::Label* l : {room->title_label(), room->description_label()}) {
        EXPECT_EQ(l->get_font_color(), QColor(0x2b, 0x1d, 0x12)) << l->get_name().toStdString();
        EXPECT_GE(l->get_font_size(), 40) << l->get_name().toStdString();
        EXPECT_EQ(l->get_align(), engine::Label::Align::Center) << l->get_name().toStdString();
    }
    EXPECT_EQ(room->right_button()->get_text(), room->get_act_text());
    EXPECT_FALSE(room->left_button()->get_text().isEmpty());
    EXPECT_FALSE(room->hide_button()->get_text().isEmpty());
    ASSERT_NO_FATAL_FAILURE(act_and_roll(rogue, 1));
    ASSERT_TRUE(run_until([&] { return !panel()->is_exploring() && !visible_room(); }, 30.0));
    EXPECT_TRUE(rogue->resting);
    EXPECT_TRUE(take_errors().isEmpty());
}

// The last hero's death caught by the save: the continued run is lost, not left waiting.
TEST_F(SaveMidDeath, TheLastHerosDeathEndsTheContinuedRun) {
    heroes::Hero* rogue = hero("Rogue");
    rogue->health = 0;  // fell earlier
    rogue->is_dead = true;
    ASSERT_NO_FATAL_FAILURE(crusader_fails_the_dodge());
    ASSERT_NO_FATAL_FAILURE(save_and_continue());
    EXPECT_TRUE(hero("Crusader")->is_dead);
    EXPECT_TRUE(g->game_over);
    EXPECT_FALSE(panel()->is_exploring());
    EXPECT_TRUE(take_errors().isEmpty());
}

// A hero that died before the save: its figure burnt away and does not come back with the run.
TEST_F(SaveMidDeath, ABodyBurntBeforeTheSaveStaysAway) {
    ASSERT_NO_FATAL_FAILURE(crusader_fails_the_dodge());
    ASSERT_TRUE(run_until([&] { return hero("Crusader")->is_dead; }, 30.0));
    ASSERT_NO_FATAL_FAILURE(save_and_continue());
    advance(0.5);
    ASSERT_TRUE(hero("Crusader")->is_dead);
    EXPECT_FALSE(hero("Crusader")->rendered()->is_visible());
    EXPECT_TRUE(hero("Rogue")->rendered()->is_visible());
    EXPECT_TRUE(take_errors().isEmpty());
}

}  // namespace

#include "SaveMidVisitTest.moc"
