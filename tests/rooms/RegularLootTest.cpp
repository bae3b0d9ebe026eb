// The regular rooms that give or sell loot: the dark room, the devil's offers and the gold seam.
#include <gtest/gtest.h>

#include "board/HeroTab.h"
#include "board/Heroes.h"
#include "core/Deck.h"
#include "core/LootDeck.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "rooms/RegularFixtures.h"
#include "rooms/regular/DarkRoom.h"
#include "rooms/regular/DealWithTheDevil.h"
#include "rooms/regular/GoldDeposits.h"

using heroes::Hero;

namespace {

class RegularLoot : public room_fixtures::RegularWorld {
protected:
    void SetUp() override {
        RegularWorld::SetUp();
        for (Hero* h : party) {
            h->vitality = 6;
            h->set_stat_max(QStringLiteral("health"), 6);
            h->health = 6;
            h->luck = 0;
        }
    }
    bool holds(const Hero* h, const engine::Node* card) const { return card->get_parent() == h->inventory(); }
    QStringList titles_in(const Hero* h) const {
        QStringList out;
        for (engine::Node* c : h->inventory()->get_children())
            if (auto* card = qobject_cast<core::Card*>(c)) out.append(card->title);
        return out;
    }
};

// A light bought with a torch or a scroll finds two cards, once per hero; the leave button is
// gone from the use until the finds are in, and the room ends when every hero has lit one.
TEST_F(RegularLoot, TheDarkRoomTradesEachLightForTwoFinds) {
    core::Deck* deck = game->loot_deck();
    deck_loot(deck, "Silver Cup");
    deck_loot(deck, "Iron Key");
    deck_loot(deck, "Old Map");
    auto* room = scene_room<rooms::DarkRoom>("Global/Rooms/DarkRoom");
    enter(room);
    EXPECT_TRUE(room->left_button()->is_visible());
    EXPECT_FALSE(room->right_button()->is_visible());
    take_lines();
    loot::Loot* torch = give_loot(party[0], "Torch", QPointF(1500, 800));
    double_click(torch);
    advance(0.1);
    EXPECT_TRUE(room->is_done(party[0]));  // recorded before the wait
    EXPECT_FALSE(room->left_button()->is_visible());
    ASSERT_TRUE(run_until([&] { return room->left_button()->is_visible(); }));
    EXPECT_EQ(titles_in(party[0]), (QStringList{"Old Map", "Iron Key"}));
    EXPECT_EQ(take_lines(), (QStringList{"Crusader found Old Map", "Crusader found Iron Key"}));
    EXPECT_EQ(score("Item Use"), 10);
    // The same hero has no second light here.
    loot::Loot* again = give_loot(party[0], "Light Scroll", QPointF(1700, 800));
    double_click(again);
    advance(0.3);
    EXPECT_TRUE(holds(party[0], again));
    // The next hero's light finds what the deck still has, and ends the room.
    make_active(1);
    loot::Loot* scroll = give_loot(party[1], "Light Scroll", QPointF(1500, 800));
    double_click(scroll);
    ASSERT_TRUE(run_until([&] { return left(room); }));
    EXPECT_EQ(titles_in(party[1]), QStringList{"Silver Cup"});
    EXPECT_EQ(deck->get_child_count(), 0);
    EXPECT_EQ(room->leaves(), 1);
    EXPECT_EQ(resolved, 1);
}

class DevilTest : public RegularLoot {
protected:
    void SetUp() override {
        RegularLoot::SetUp();
        // The hero panel on the board: its tabs are where a player drops a taken card.
        heroes_panel =
            qobject_cast<board::Heroes*>(engine::SceneRegistry::instance(QStringLiteral("GameBoard/Heroes")));
        ASSERT_NE(heroes_panel, nullptr);
        heroes_panel->set_position(QPointF(900, 20));  // beside the room card, as on the board
        board->add_child(heroes_panel);
        advance(1.0);
    }
    rooms::DealWithTheDevil* open(int cards) {
        for (int i = 0; i < cards; ++i) deck_loot(game->loot_deck(), QStringLiteral("Offer %1").arg(i));
        auto* room = scene_room<rooms::DealWithTheDevil>("Global/Rooms/DealWithTheDevil");
        enter(room);
        EXPECT_TRUE(run_until([&] { return !room->is_busy; }));
        advance(0.2);
        return room;
    }
    core::Card* offer(rooms::DealWithTheDevil* room, int hero) { return room->Loots.value(hero).data(); }
    // The player takes the card offered to the tab's hero onto that hero's tab.
    void take(core::Card* card, int hero) {
        make_active(hero);
        room_->_update_active_hero(hero);
        advance(0.1);
        drag_onto(card, heroes_panel->tab(hero));
        advance(0.2);
    }
    board::Heroes* heroes_panel = nullptr;
    rooms::DealWithTheDevil* room_ = nullptr;
};

// The price is a d6 less one, paid in experience first; what is missing is taken as unblockable
// damage. Taking the last offer ends the room by itself.
TEST_F(DevilTest, TheDevilsPriceIsTheRollLessOnePaidInXpThenHealth) {
    const struct { int xp, face, xp_after, damage; } rows[] = {{2, 6, 0, 3}, {2, 1, 2, 0}, {5, 4, 2, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.xp << " xp, rolled " << r.face);
        party[0]->xp = r.xp;
        party[0]->health = 6;
        resolved = 0;
        room_ = open(1);
        core::Card* card = offer(room_, 0);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->is_visible());
        EXPECT_EQ(offer(room_, 1), nullptr);  // the deck had nothing more for the second hero
        take(card, 0);
        EXPECT_FALSE(room_->left_button()->is_visible());
        accept(party[0], r.face, 6);
        if (r.damage > 0) accept_damage(party[0]);
        ASSERT_TRUE(run_until([&] { return left(room_); }));
        EXPECT_TRUE(holds(party[0], card));
        EXPECT_EQ(party[0]->xp, r.xp_after);
        EXPECT_EQ(party[0]->health, 6 - r.damage);
        EXPECT_EQ(resolved, 1);
    }
}

// Each offer shows only while its own hero is active; a card offered to one hero cannot be taken
// onto another's tab.
TEST_F(DevilTest, EachOfferBelongsToItsOwnHero) {
    room_ = open(2);
    core::Card* mine = offer(room_, 0);
    core::Card* theirs = offer(room_, 1);
    ASSERT_TRUE(mine && theirs);
    EXPECT_TRUE(mine->is_visible());
    EXPECT_FALSE(theirs->is_visible());
    global->change_active_hero(1);
    advance(0.2);
    EXPECT_FALSE(mine->is_visible());
    EXPECT_TRUE(theirs->is_visible());
    EXPECT_FALSE(room_->use_Loot_on_HeroTab(theirs, heroes_panel->tab(0), true));
    EXPECT_TRUE(room_->use_Loot_on_HeroTab(theirs, heroes_panel->tab(1), true));
    EXPECT_FALSE(room_->use_Loot_on_HeroSlot(mine, nullptr, true));  // the active hero is the other
    // Leaving with offers still lying there throws them away.
    click(room_->left_button());
    ASSERT_TRUE(run_until([&] { return left(room_); }));
    EXPECT_EQ(mine->get_parent(), static_cast<engine::Node*>(game->discard()));
    EXPECT_EQ(theirs->get_parent(), static_cast<engine::Node*>(game->discard()));
    EXPECT_TRUE(room_->Loots.isEmpty());
}

// Two heroes paying at once: the room waits for the last payer and leaves once.
TEST_F(DevilTest, TwoHeroesPayingAtOnceLeaveOnce) {
    room_ = open(2);
    core::Card* a = offer(room_, 0);
    core::Card* b = offer(room_, 1);
    take(a, 0);
    ASSERT_TRUE(run_until([&] { return die_of(party[0], 6) != nullptr; }));
    take(b, 1);
    ASSERT_TRUE(run_until([&] { return die_of(party[1], 6) != nullptr; }));
    EXPECT_EQ(room_->taking_loot.size(), 2);
    accept(party[1], 1, 6);
    advance(1.0);
    EXPECT_EQ(resolved, 0);  // the first hero's price is still out
    EXPECT_FALSE(room_->left_button()->is_visible());
    accept(party[0], 1, 6);
    ASSERT_TRUE(run_until([&] { return left(room_); }));
    advance(2.0);
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(room_->leaves(), 1);
    EXPECT_EQ(room_->spins(), 1);
    EXPECT_TRUE(holds(party[0], a));
    EXPECT_TRUE(holds(party[1], b));
}

// The way out shows only once the visit begins: a leave while the card flips in would run beside
// the visit that starts next and take the room to the discard pile with an offer still on it.
// Leaving at any moment of the deal throws every offer away.
TEST_F(DevilTest, NoLeaveBeforeTheVisitAndNoOfferStaysOnTheRoomWhenLeaving) {
    for (const int frames : {-1, 1, 10, 30, 50, 70, 100, 140}) {
        SCOPED_TRACE(frames);
        resolved = 0;
        for (int i = 0; i < 2; ++i) deck_loot(game->loot_deck(), QStringLiteral("Offer %1").arg(i));
        auto* room = scene_room<rooms::DealWithTheDevil>("Global/Rooms/DealWithTheDevil");
        room->set_visible(true);
        const engine::Task<> flip = room->explore_flip(QPointF(300, 300), QPointF(100, 40));
        if (frames < 0) {
            advance(0.2);
            ASSERT_TRUE(flip.is_pending());
            EXPECT_FALSE(room->left_button()->is_visible_in_tree());
            // Pressed all the same (its signal, as a key would): nothing leaves.
            emit room->left_button()->pressed();
            advance(0.1);
            EXPECT_FALSE(room->is_leaving());
        }
        ASSERT_TRUE(run_until([&] { return !flip.is_pending(); }));
        room->resolve_room();
        advance((frames < 0 ? 30 : frames) / 60.0);
        ASSERT_TRUE(run_until([&] { return room->left_button()->is_visible_in_tree(); }));
        click(room->left_button());
        ASSERT_TRUE(run_until([&] { return left(room); }));
        advance(3.0);
        QStringList on_room;
        for (engine::Node* c : room->get_children())
            if (auto* card = qobject_cast<core::Card*>(c)) on_room << card->title;
        EXPECT_TRUE(on_room.isEmpty()) << on_room.join(", ").toStdString();
        EXPECT_EQ(resolved, 1);
        for (engine::Node* c : game->loot_deck()->get_children()) c->free();
    }
}

class GoldTest : public RegularLoot {
protected:
    loot::Loot* bag() { return deck_loot(game->specialty_deck(), "Bag of Gold", "BagOfGold"); }
    QString miner_line() {
        for (const QString& l : take_lines())
            if (l.endsWith(QLatin1String(" mined a Bag of Gold"))) return l;
        return {};
    }
};

// Only the first tool in party order mines, one bag at most, and the tools stay.
TEST_F(GoldTest, TheFirstToolInPartyOrderMinesOneBag) {
    const struct {
        QStringList pack0, pack1;
        int miner;  // -1: nobody
    } rows[] = {
        {{}, {"Rope"}, -1},
        {{"Rope"}, {"Pick Axe"}, 1},
        {{"Battle Axe"}, {"Pick Axe", "Halberd"}, 0},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(n);
        for (Hero* h : party)
            for (engine::Node* c : h->inventory()->get_children()) c->free();
        for (const QString& t : r.pack0) give_loot(party[0], t, QPointF(1500, 800));
        for (const QString& t : r.pack1) give_loot(party[1], t, QPointF(1500, 800));
        loot::Loot* gold = bag();
        auto* room = scene_room<rooms::GoldDeposits>("Global/Rooms/GoldDeposits");
        room->set_name(QStringLiteral("Gold%1").arg(n++));
        enter(room);
        take_lines();
        click(room->right_button());
        ASSERT_TRUE(run_until([&] { return left(room); }));
        if (r.miner < 0) {
            EXPECT_EQ(gold->get_parent(), static_cast<engine::Node*>(game->specialty_deck()));
            EXPECT_TRUE(miner_line().isEmpty());
        } else {
            EXPECT_TRUE(holds(party[r.miner], gold));
            EXPECT_EQ(miner_line(), party[r.miner]->get_name() + QStringLiteral(" mined a Bag of Gold"));
            EXPECT_EQ(titles_in(party[r.miner]).size(), (r.miner ? r.pack1 : r.pack0).size() + 1);
        }
        if (gold->get_parent() == game->specialty_deck()) gold->free();
    }
    EXPECT_EQ(score("Item Use"), 10);  // "Pick Axe on Gold Deposits" and "Battle Axe on ..."
}

// A Horn of Blasting blows the seam first: its own sound, 2 s, then the blasted sound and a
// quicker dig (0.5 s instead of 0.9 s).
TEST_F(GoldTest, TheHornBlastsBeforeItMines) {
    const struct {
        const char* tool;
        double at;
        const char* sound;
    } rows[] = {
        {"Pick Axe", rooms::GoldDeposits::MINE_DELAY, "mining1"},
        {"Horn of Blasting", rooms::GoldDeposits::HORN_WAIT + rooms::GoldDeposits::BLASTED_DELAY, "mining2"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tool);
        for (engine::Node* c : party[0]->inventory()->get_children()) c->free();
        give_loot(party[0], r.tool, QPointF(1500, 800));
        bag();
        auto* room = scene_room<rooms::GoldDeposits>("Global/Rooms/GoldDeposits");
        room->set_name(QString::fromLatin1(r.tool).remove(QLatin1Char(0x20)));
        enter(room);
        take_lines();
        click(room->right_button());
        advance(r.at - 0.1);
        EXPECT_TRUE(miner_line().isEmpty());
        advance(0.2);
        EXPECT_EQ(miner_line(), QStringLiteral("Crusader mined a Bag of Gold"));
        EXPECT_TRUE(
            room->enter_sound()->get_stream().endsWith(QLatin1String(r.sound) + QStringLiteral(".wav")));
        ASSERT_TRUE(run_until([&] { return left(room); }));
    }
}

}  // namespace
