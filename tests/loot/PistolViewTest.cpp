// The flintlock's shot panel as a player with no experience meets it in a fight: the enlarged card
// holds the screen until Shoot or Cancel, and nothing under the view may be moved meanwhile.
#include <gtest/gtest.h>

#include <QPointer>

#include "board/HeroTab.h"
#include "core/Deck.h"
#include "core/GuiButton.h"
#include "engine/SceneRegistry.h"
#include "heroes/Combat.h"
#include "heroes/Monster.h"
#include "loot/ChoiceWeapon.h"
#include "loot/FlintlockPistol.h"
#include "loot/LootFixture.h"

namespace {

class PistolViewTest : public loot_fixture::CultistFight {
protected:

    template <class T>
    T* held(const char* path) {
        auto* c = qobject_cast<T*>(engine::SceneRegistry::instance(QString::fromLatin1(path)));
        EXPECT_NE(c, nullptr) << path;
        if (c) party[0]->inventory()->add_child(c);
        return c;
    }

};

TEST_F(PistolViewTest, WithNoExperienceTheViewSwallowsEveryPressUnderItAndShootStillFires) {
    party[0]->xp = 0;
    monster->health = 4;
    auto* gun = held<loot::FlintlockPistol>("Global/Loot/FlintlockPistol");
    auto* jerkin = held<loot::Loot>("Global/Loot/LeatherJerkin");
    ASSERT_TRUE(gun && jerkin);
    activate(0);
    const auto others_held = party[1]->inventory()->get_child_count();

    drag_onto(gun, monster);
    ASSERT_TRUE(run_until([&] { return gun->is_card_enlarged() && !gun->is_busy; }, 3.0));
    advance(0.1);
    close_popups();
    auto* shot = gun->panel();
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(gun->is_shooting());
    EXPECT_EQ(gun->dmg, 1);

    // Presses where the other cards, the monster and the tabs lie under the view meet the view,
    // which keeps the card up and lets nothing below move. The jerkin is made small enough to meet
    // one tab alone: without the view this drag would hand it to the second hero.
    jerkin->set_scale(QPointF(0.2, 0.2));
    const QPointF jerkin_at = center_of(jerkin);
    const QPointF monster_at = center_of(monster);
    drag_between(jerkin_at, center_of(panel->tab(1)));
    click_at(monster_at);
    drag_between(jerkin_at, monster_at);
    advance(1.0);
    // The price cannot go up without experience, nor down below the first point.
    click(shot->part("Damage"));
    click(shot->part("XP"));
    advance(0.5);
    EXPECT_TRUE(gun->is_card_enlarged());
    EXPECT_TRUE(gun->is_shooting());
    EXPECT_EQ(gun->dmg, 1);
    EXPECT_EQ(gun->xp, 0);
    EXPECT_EQ(jerkin->get_parent(), party[0]->inventory());
    EXPECT_EQ(party[1]->inventory()->get_child_count(), others_held);
    EXPECT_EQ(monster->health, 4);

    click(shot->button("Shoot"));
    ASSERT_TRUE(run_until([&] { return !gun->is_card_enlarged() && !gun->is_busy; }, 3.0));
    ASSERT_TRUE(run_until([&] { return monster->health == 3; }, 5.0));
    EXPECT_FALSE(gun->is_shooting());
    EXPECT_EQ(party[0]->xp, 0);
    EXPECT_EQ(gun->get_parent(), game->discard());
    EXPECT_EQ(jerkin->get_parent(), party[0]->inventory());
    EXPECT_EQ(root()->get_node_or_null("CardView"), nullptr);
}

}  // namespace
