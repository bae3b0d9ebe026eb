// A card drawn to a hero: its pick-up cue, the wait that lets a slow sound output catch up, and
// the trail it leaves along the flight until it lies in the hero's inventory.
#include <gtest/gtest.h>

#include <QPointer>

#include "core/LootDeck.h"
#include "engine/AudioPlayer.h"
#include "loot/FlightTrail.h"
#include "loot/LootFixture.h"

namespace {

class FlightTrailTest : public loot_fixture::LootWorld {
protected:
    void SetUp() override {
        LootWorld::SetUp();
        start();
    }
};

TEST_F(FlightTrailTest, ADrawnCardSoundsWaitsOutTheOutputsDelayAndTrailsSparksUntilPlaced) {
    // The usual delay is allowed for by every cue; a slower output holds the card back the rest.
    for (const double latency : {0.1, 0.4}) {
        SCOPED_TRACE(latency);
        global->AUDIO_LATENCY = latency;
        loot::Loot* card = probe(game->loot_deck(), "Lantern");
        const engine::Task<> draw = global->draw_loot(party[0], card);
        auto* cue = qobject_cast<engine::AudioPlayer*>(card->get_node_or_null("PickupSound"));
        ASSERT_NE(cue, nullptr);
        EXPECT_TRUE(cue->is_playing());
        advance(0.05);
        EXPECT_EQ(card->is_visible(), latency <= 0.1);
        EXPECT_EQ(board->get_node_or_null("DrawPath") != nullptr, latency <= 0.1);
        advance(latency - 0.1);
        ASSERT_EQ(card->get_parent(), board);
        EXPECT_TRUE(card->is_visible());
        EXPECT_TRUE(cue->is_playing());
        const QPointer<loot::FlightTrail> trail =
            qobject_cast<loot::FlightTrail*>(card->get_node_or_null("fxTrail"));
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(card->get_z_index(), loot::Loot::DRAW_Z);
        advance(0.5);
        EXPECT_GE(trail->point_count(), 5);  // the card moved, and the trail kept where it passed
        ASSERT_TRUE(run_until([&] { return !draw.is_pending(); }, 5.0));
        EXPECT_EQ(card->get_parent(), party[0]->inventory());
        advance(0.1);
        EXPECT_TRUE(trail.isNull());
        EXPECT_EQ(card->get_z_index(), 0);
    }
}

// A monster lays the cards it drops on itself after the same flight, and no bar ever places them:
// the sparks must still end with the flight, or the card carries them into the next save.
TEST_F(FlightTrailTest, TheTrailEndsWithTheFlightWhereverTheCardGoesNext) {
    loot::Loot* card = probe(game->loot_deck(), "Lantern");
    const engine::Task<> flight = card->draw_card_to_hero();
    advance(0.3);
    ASSERT_NE(card->get_node_or_null("fxTrail"), nullptr);
    ASSERT_TRUE(run_until([&] { return !flight.is_pending(); }, 5.0));
    advance(0.1);
    EXPECT_EQ(card->get_node_or_null("fxTrail"), nullptr);
}

}  // namespace
