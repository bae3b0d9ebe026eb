#include <gtest/gtest.h>

#include "DiceFixtures.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/SceneRegistry.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/DieSphere.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "support/RunInPlay.h"

using heroes::Dice;

namespace {

class DiceLook : public fixtures::DiceWorld {
protected:
    Dice* place(int sides, int face, QPointF at, double scale, int target = 0, const QString& ability = {},
                bool combat = false) {
        Dice* die = make_die(sides, target, ability, combat);
        die->set_position(at);
        die->set_scale(QPointF(scale, scale));
        die->die_roll = face;
        die->update_button_visibility(true);
        die->update_num(0);
        return die;
    }
};

// Both dice on several faces, with their buttons and outcomes, at the board's sizes and in a
// tumble; kept as pictures to look at. A hidden die draws nothing.
TEST_F(DiceLook, FacesOutcomesAndATumble) {
    const double big = 0.85;
    place(10, 1, QPointF(20, 20), big, 5, "strength");
    place(10, 7, QPointF(330, 20), big, 5, "strength");
    place(10, 10, QPointF(640, 20), big, 5, "strength");
    place(10, 4, QPointF(950, 20), big, 4, {}, true);
    Dice* tumbling = place(10, 9, QPointF(1260, 20), big, 3, {}, true);
    place(10, 3, QPointF(1570, 20), big, 9, {}, true);
    for (int f = 1; f <= 6; ++f) place(6, f, QPointF(20 + (f - 1) * 250, 380), 0.7, 4);
    // The size a hero shows its die at.
    for (int f : {2, 3, 5, 6}) place(10, f, QPointF(1500 + (f % 2) * 190, 330 + (f / 4) * 215), 0.515);
    for (int f : {1, 3, 6}) place(6, f, QPointF(20 + (f - 1) * 190, 700), 0.515, 3);
    Dice* hidden = place(6, 2, QPointF(1300, 800), 0.515);
    hidden->hide();
    advance(0.6);
    // Mid-tumble: a reroll that gives the face shown.
    tumbling->die_roll = next_face(10);
    tumbling->update_num(0);
    tumbling->reroll();
    advance(0.1);
    ASSERT_TRUE(tumbling->is_turning());
    const QImage img = render();
    keep(img, "dice_faces");
    EXPECT_GT(count_not(img, QRect(20, 20, 300, 320), Qt::black, 8), 20000);
    EXPECT_EQ(count_not(img, QRect(1300, 800, 186, 206), Qt::black, 2), 0);
}

// A hero's check in place: the die over the figure at the hero slot's scale, its outcome readable.
using HeroDiceLook = testing_support::DrawWorld;

TEST_F(HeroDiceLook, HeroCheckDieStandsOnTheFigure) {
    auto* global = testing_support::start_global(root());
    auto* game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
    ASSERT_NE(game, nullptr);
    global->add_child(game);
    global->move_child(game, 0);
    auto* hero = qobject_cast<heroes::Hero*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/Crusader")));
    ASSERT_NE(hero, nullptr);
    game->hero_deck()->add_child(hero);
    global->Heroes = {hero};
    global->active_hero = 0;
    hero->show();
    hero->place_hero(QPointF(420, 700));
    auto result = std::make_shared<QVariantList>();
    engine::Task<int> check = heroes::HeroChecks::ability_check(*hero, QStringLiteral("strength"), 0, result);
    heroes::Dice* die = heroes::HeroChecks::pending_d10(*hero);
    ASSERT_NE(die, nullptr);
    die->die_roll = 3;
    die->update_num(0);
    advance(0.6);
    const QImage img = render();
    keep(img, "hero_check");
    // The die is centred on the figure.
    const QRectF r = die->get_global_rect();
    EXPECT_NEAR(r.center().x(), 420, 2);
    EXPECT_NEAR(r.center().y(), 700, 2);
    die->_on_Accept_pressed();
    ASSERT_TRUE(run_until([&] { return check.is_done(); }));
    EXPECT_EQ(*result, (QVariantList{true, 3}));
}

}  // namespace
