#include <gtest/gtest.h>

#include <QPointer>

#include "core/Deck.h"
#include "core/ScrollPopup.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/InputDispatcher.h"
#include "frontend/Hints.h"
#include "heroes/DamageToken.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/HeroChecks.h"
#include "rooms/RoomFixtures.h"
#include "scoring/GameScore.h"
#include "scoring/PlayerData.h"

using heroes::Dice;
using heroes::Hero;
using heroes::HeroChecks;
using room_fixtures::TrapRoom;

namespace {

class RoomTest : public room_fixtures::RoomWorld {
protected:
    void SetUp() override {
        RoomWorld::SetUp();
        party = make_party({"Crusader", "Rogue"});
        ASSERT_EQ(party.size(), 2);
    }
    Dice* die_of(Hero* h) { return HeroChecks::pending_d10(*h); }
    // Waits for the hero's check die and accepts `face` with its button.
    void accept(Hero* h, int face) {
        ASSERT_TRUE(run_until([&] { return die_of(h) != nullptr; })) << h->get_name().toStdString();
        Dice* die = die_of(h);
        die->die_roll = face;
        die->update_num(0);
        click(die->button("Accept"));
        advance(0.5);
    }
    // Room damage waits for the hero to accept its token: accepted with a click once it shows,
    // or on the token itself while the card is minimised (`direct`).
    void take_hit(Hero* h, bool direct = false) {
        ASSERT_TRUE(run_until([&] { return h->get_taking_damage() != nullptr; }))
            << h->get_name().toStdString();
        auto* token = qobject_cast<heroes::DamageTokenBase*>(h->get_taking_damage());
        ASSERT_NE(token, nullptr);
        if (direct)
            token->_on_Damage_pressed();
        else
            click(token);
        advance(0.5);
    }
    // The whole visit is over: the leave path ran to its end.
    bool left(rooms::Room* r) { return r->left_event().fired(); }
    void double_click(const engine::CanvasItem* item) {
        click(item);
        click(item);
    }
    int popups() {
        int n = 0;
        for (engine::Node* c : root()->get_children())
            if (qobject_cast<core::ScrollPopup*>(c) && !c->is_queued_for_deletion()) ++n;
        return n;
    }

    QList<Hero*> party;
};

TEST_F(RoomTest, TheDefaultEncounterEndsOnTheFirstDoubleClickAndTheCardGoesToTheDiscard) {
    auto* room = make_room<rooms::Room>("Hall");
    enter(room);
    EXPECT_FALSE(room->is_busy);
    EXPECT_TRUE(room->hide_button()->is_visible());
    EXPECT_EQ(room->get_position(), QPointF(100, 40));
    double_click(room);
    advance(0.1);
    EXPECT_EQ(resolved, 1);
    EXPECT_FALSE(room->hide_button()->is_visible());  // hidden from the start of the spin-back
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_EQ(room->spins(), 1);
    EXPECT_EQ(in_discard(room), 1);
}

// The leave button pressed while a check of the act is out: the act finds the visit over when the
// die is accepted and does nothing more.
TEST_F(RoomTest, LeavingDuringTheActEndsTheVisitOnce) {
    // By the leave button; or from outside (a teleport) and then once more by another caller.
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside);
        resolved = 0;
        auto* room = make_room<TrapRoom>(outside ? QStringLiteral("Teleported") : QStringLiteral("Tripwire"));
        enter(room);
        click(room->right_button());
        ASSERT_TRUE(run_until([&] { return die_of(party[0]) != nullptr; }));
        if (outside) {
            room->_on_LeftButton_pressed();
            advance(0.1);
            room->_on_LeftButton_pressed();
        } else {
            click(room->left_button());
        }
        advance(0.2);
        EXPECT_EQ(resolved, 1);
        accept(party[0], 1);
        advance(3.0);
        EXPECT_EQ(die_of(party[1]), nullptr);  // the loop stopped
        EXPECT_TRUE(left(room));
        EXPECT_EQ(resolved, 1);
        EXPECT_EQ(room->leaves(), 1);
        EXPECT_EQ(room->spins(), 1);
        EXPECT_EQ(in_discard(room), 1);
        EXPECT_EQ(party[0]->xp, 0);  // no reward after the leave
        global->active_hero = 0;
    }
}

TEST_F(RoomTest, TheActEndsWithOneLeaveAndExperienceIsGivenOncePerHeroOverVisits) {
    auto* room = make_room<TrapRoom>("Tripwire");
    room->persistent = true;
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        enter(room);
        click(room->right_button());
        accept(party[0], 1);
        accept(party[1], 1);
        ASSERT_TRUE(run_until([&] { return left(room); }));
        EXPECT_EQ(resolved, visit + 1);
        EXPECT_EQ(room->spins(), visit + 1);
    }
    EXPECT_EQ(party[0]->xp, 1);
    EXPECT_EQ(party[1]->xp, 1);
    EXPECT_EQ(room->xp_given, QStringList({party[0]->get_name(), party[1]->get_name()}));
    EXPECT_EQ(in_discard(room), 0);
    EXPECT_TRUE(room->is_in_group("Save"));
    EXPECT_EQ(game->game_score()->get_score("Room"), 10);
}

// The room's item used while the first hero's check is out passes that check and starts no second
// act; a second item while the use is pending is refused and stays with the hero.
TEST_F(RoomTest, AForcedPassDuringTheActAndASecondItemDuringThePendingUse) {
    auto* room = make_room<TrapRoom>("Tripwire");
    loot::Loot* rope = give_loot(party[0], "Rope", QPointF(1500, 800));
    loot::Loot* rope2 = give_loot(party[0], "Rope", QPointF(1700, 800));
    enter(room);
    click(room->right_button());
    ASSERT_TRUE(run_until([&] { return die_of(party[0]) != nullptr; }));
    Dice* die = die_of(party[0]);
    die->die_roll = 10;  // a failing face: only the forced pass can make it pass
    die->update_num(0);
    double_click(rope);
    advance(0.1);
    EXPECT_EQ(rope->get_parent(), static_cast<engine::Node*>(game->discard()));
    EXPECT_TRUE(room->use_pending());
    double_click(rope2);
    advance(0.1);
    EXPECT_EQ(rope2->get_parent(), party[0]->inventory());  // refused while the use is pending
    ASSERT_TRUE(run_until([&] { return room->uses == 1; }));
    advance(0.5);
    EXPECT_EQ(room->passes, 1);
    EXPECT_EQ(room->fails, 0);
    accept(party[1], 10);
    take_hit(party[1]);
    ASSERT_TRUE(run_until([&] { return left(room); }));
    advance(1.0);
    EXPECT_EQ(room->acts, 1);
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(room->spins(), 1);
    EXPECT_EQ(in_discard(room), 1);
    EXPECT_EQ(room->fails, 1);
    EXPECT_EQ(game->game_score()->get_score("Item Use"), 5);
}

// Used before the act, the item starts the act itself, once; a later act button press is gone.
TEST_F(RoomTest, AForcedPassBeforeTheActStartsItOnce) {
    auto* room = make_room<TrapRoom>("Tripwire");
    loot::Loot* rope = give_loot(party[0], "Rope", QPointF(1500, 800));
    enter(room);
    double_click(rope);
    ASSERT_TRUE(run_until([&] { return room->uses == 1; }));
    EXPECT_EQ(room->acts, 1);
    EXPECT_FALSE(room->right_button()->is_visible());
    room->forced_pass();  // the die is out: nothing more
    ASSERT_TRUE(run_until([&] { return die_of(party[0]) != nullptr; }));
    room->forced_pass();
    advance(0.5);
    accept(party[1], 1);
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_EQ(room->acts, 1);
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(room->spins(), 1);
}

TEST_F(RoomTest, AKeptCardShowsThePersistentHintOnItsFirstLeaveOnly) {
    add<scoring::PlayerData>(global, "PlayerData");
    add<frontend::Hints>(global, "Hints");
    auto* room = make_room<rooms::Room>("Shrine");
    room->persistent = true;
    enter(room);
    double_click(room);
    advance(1.5);
    EXPECT_EQ(resolved, 0);  // the panel goes on only once the hint is closed
    ASSERT_EQ(popups(), 1);
    for (engine::Node* c : root()->get_children())
        if (auto* p = qobject_cast<core::ScrollPopup*>(c)) p->close();
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(in_discard(room), 0);
    EXPECT_FALSE(room->is_visible());
    EXPECT_EQ(room->get_position(), QPointF(300, 300));  // back on its map room, under the panel
    EXPECT_EQ(room->get_parent(), panel);

    enter(room);
    double_click(room);
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_EQ(resolved, 2);
    EXPECT_EQ(popups(), 0);
}

TEST_F(RoomTest, AMinimisedRoomWaitsForTheClickBeforeItSpinsBack) {
    auto* room = make_room<TrapRoom>("Tripwire");
    enter(room);
    click(room->right_button());
    ASSERT_TRUE(run_until([&] { return die_of(party[0]) != nullptr; }));
    click(room->hide_button());
    advance(0.5);
    EXPECT_TRUE(room->is_minimized);
    EXPECT_EQ(room->get_scale(), QPointF(0, 0));
    EXPECT_TRUE(board->get_node("DungeonMap/Map")->property("visible").toBool());
    // The act ends while the card is small: accepted straight on the dice (a failing roll's
    // damage straight on its token).
    die_of(party[0])->die_roll = 1;
    die_of(party[0])->_on_Accept_pressed();
    ASSERT_TRUE(run_until([&] { return die_of(party[1]) != nullptr; }));
    die_of(party[1])->die_roll = 10;
    die_of(party[1])->_on_Accept_pressed();
    take_hit(party[1], true);
    advance(3.0);
    EXPECT_EQ(resolved, 0);
    EXPECT_EQ(room->spins(), 0);
    click_at(QPointF(50, 50));
    advance(0.5);
    EXPECT_FALSE(room->is_minimized);
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(room->spins(), 1);
}

TEST_F(RoomTest, TheFlipSoundsPickAPlayerAndFreeThemselves) {
    auto* room = make_room<rooms::Room>("Hall");
    room->set_visible(true);
    const engine::Task<> flip = room->explore_flip(QPointF(300, 300), QPointF(100, 40));
    auto* sfx = qobject_cast<rooms::RoomEnlargeSFX*>(room->get_node_or_null("RoomEnlargeSFX"));
    ASSERT_NE(sfx, nullptr);
    EXPECT_GE(sfx->chosen(), 0);
    EXPECT_LT(sfx->chosen(), 9);
    const QPointer<rooms::RoomEnlargeSFX> guard(sfx);
    ASSERT_TRUE(run_until([&] { return guard.isNull(); }, 5.0));
}

// A card taken away while its spin-back sound plays (to the discard, to its map room) stops the
// sound; the sound node must not wait on for an end that will never come.
TEST_F(RoomTest, TheSpinBackSoundEndsWhenItsCardMovesAway) {
    auto* room = make_room<rooms::Room>("Hall");
    room->set_visible(true);
    const engine::Task<> spin = room->spin_back();
    auto* sfx = qobject_cast<rooms::RoomUnenlargeSFX*>(room->get_node_or_null("RoomUnenlargeSFX"));
    ASSERT_NE(sfx, nullptr);
    const QPointer<rooms::RoomUnenlargeSFX> guard(sfx);
    advance(rooms::RoomUnenlargeSFX::LEAD + 0.1);
    auto* player = qobject_cast<engine::AudioPlayer*>(sfx->get_child(sfx->chosen()));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->is_playing());
    room->get_parent()->remove_child(room);
    game->discard()->add_child(room);
    advance(0.1);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(run_until([&] { return !spin.is_pending(); }));
}

}  // namespace

namespace {

// A double click always presses a visible act button; a single tap on a phone only when the room
// advances on a click. Either way the room hears of the click.
TEST_F(RoomTest, ClicksPressTheActButtonAsTheRoomAllows) {
    const struct {
        const char* os;
        bool advance, twice;
        int acts;
    } rows[] = {{"Linux", false, true, 1}, {"Android", true, false, 1}, {"Android", false, false, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.os << r.advance << r.twice);
        core::Global::set_os_name(r.os);
        auto* room = make_room<TrapRoom>(QStringLiteral("Tripwire%1").arg(r.acts + (r.advance ? 2 : 0)));
        room->advance_on_click = r.advance;
        int clicks = 0;
        QObject::connect(room, &rooms::Room::on_Room_clicked, room, [&clicks] { ++clicks; });
        enter(room);
        click(room);
        if (r.twice) click(room);
        advance(0.6);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(room->acts, r.acts);
        room->free();
    }
    core::Global::set_os_name({});
}

// A kept card forgets who bypassed it when it is left, and spins back to the map room of its
// latest flip.
TEST_F(RoomTest, AKeptCardStartsEachVisitWithoutBypassesAndReturnsToItsLatestMapRoom) {
    auto* room = make_room<rooms::Room>("Shrine");
    room->persistent = true;
    enter(room);
    room->bypassed.append(party[1]);
    EXPECT_TRUE(room->is_excused(party[1]));
    click(room);
    click(room);
    ASSERT_TRUE(run_until([&] { return room->left_event().fired(); }));
    EXPECT_TRUE(room->bypassed.isEmpty());
    room->set_visible(true);
    const engine::Task<> flip = room->explore_flip(QPointF(700, 500), QPointF(100, 40));
    ASSERT_TRUE(run_until([&] { return !flip.is_pending(); }));
    room->resolve_room();
    advance(0.1);
    click(room);
    click(room);
    ASSERT_TRUE(run_until([&] { return room->left_event().fired(); }));
    EXPECT_EQ(room->get_position(), QPointF(700, 500));
    EXPECT_EQ(resolved, 2);
}

}  // namespace

namespace {

// One check for the whole group: a pass rewards everyone, a failure hurts each in turn as the
// active hero; the checker is active again at the end.
TEST_F(RoomTest, AGroupCheckRewardsOrHurtsEveryHeroAndGivesTheTurnBack) {
    for (const int face : {1, 10}) {
        SCOPED_TRACE(face);
        auto* room = make_room<TrapRoom>(QStringLiteral("Pit%1").arg(face));
        room->whole_group = true;
        const int health1 = party[1]->health;
        enter(room);
        click(room->right_button());
        accept(party[0], face);
        if (face == 10) {
            take_hit(party[0]);
            take_hit(party[1]);
        }
        ASSERT_TRUE(run_until([&] { return left(room); }));
        EXPECT_EQ(room->heard, (QList<Hero*>{party[0], party[1]}));
        EXPECT_EQ(die_of(party[1]), nullptr);  // only the active hero rolled
        EXPECT_EQ(global->active_hero, 0);
        if (face == 1) {
            EXPECT_EQ(room->passes, 2);
            EXPECT_EQ(party[1]->xp, 1);
        } else {
            EXPECT_EQ(room->fails, 2);
            EXPECT_EQ(party[1]->health, health1 - global->dungeon_level);
        }
    }
}

}  // namespace
