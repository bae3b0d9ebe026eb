/*
 * Drives dice checks and rolls from request to settled result. A typical test starts one through
 * HeroChecks, fetches the pending die from the hero, forces a face, presses Accept and runs the
 * clock until the task is done. The outcome comes back in a list shared between test and roll,
 * while side effects are read from the hero's levels, luck and dice slots and from the record. The
 * die is there as soon as the starting call returns, so a test can inspect, accept or free it
 * before a frame passes. The remaining tests cover skill checks, checking marks, sounds, combat
 * targets and figure animations, which need no accepted die.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "DiceFixtures.h"
#include "core/ScrollPopup.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/SceneRegistry.h"
#include "frontend/Hints.h"
#include "heroes/CheckRules.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/HeroChecks.h"
#include "heroes/HeroFixtures.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"
#include "scoring/PlayerData.h"

using heroes::Dice;
using heroes::Hero;
using heroes::HeroChecks;
using heroes::HeroDuration;

namespace {

// Adds a two-hero party and the helpers for settling dice and handling hints to the shared hero
// world. The first hero is the one most tests act on; the second serves where a hero other than
// the active one must roll.
class HeroChecksTest : public hero_fixtures::HeroWorld {
protected:
    void SetUp() override {
        // The base world comes first, because making the party builds on it.
        HeroWorld::SetUp();
        party = make_party({"Crusader", "Rogue"});
        // A fatal failure in SetUp makes gtest skip the test body, so no test indexes a party that
        // is too short.
        ASSERT_EQ(party.size(), 2);
        hero = party[0];
    }
    // Builds the key under which a check's outcome is counted. It reads the dungeon level at the
    // time of the call, so the level must still be the one the check ran on.
    QVariantList check_path(const QString& ability, bool passed) const {
        return heroes::CheckRules::record_path(global->dungeon_level, hero->get_name(), ability, passed);
    }
    // Sets the pending die to a face and presses its accept, as the player or a room does.
    void accept(Dice* die, int face) {
        // Writing the face directly takes chance out of the test: the check then reports this
        // number and not the rolled one. The die must not be null, so callers that doubt it assert
        // first.
        die->die_roll = face;
        die->update_num(0);
        click(die->button("Accept"));
    }
    // Counts the popups that are still live. One that is closed but waiting for deletion remains
    // among the children for a while and must not count as open.
    int open_hints() const {
        int n = 0;
        for (engine::Node* c : global->get_children())
            if (qobject_cast<core::ScrollPopup*>(c) && !c->is_queued_for_deletion()) ++n;
        return n;
    }
    void close_hints() {
        // Loops over a copy of the child list, since closing a popup may change the list being
        // walked.
        for (engine::Node* c : std::vector<engine::Node*>(global->get_children()))
            if (auto* p = qobject_cast<core::ScrollPopup*>(c)) p->close();
        // Gives a waiting check time to carry on and open its next hint, which the hints test
        // looks for straight after this call.
        advance(0.1);
    }

    QList<Hero*> party;
    Hero* hero = nullptr;
};

TEST_F(HeroChecksTest, CheckShowsTheClampedLevelAndPassesOnTheLevelAtAcceptance) {
    // The target is strength plus modifier, held within 1 to 10, and a face passes when it is not
    // above it. Strength 4 with -2 gives 2, so 3 fails and 2 passes. Strength 10 with +2 shows 10,
    // yet a face of 10 still fails while 9 passes. Strength 1 with -2 shows 1, and a face of 1
    // passes although the level is -1.
    struct Case {
        int strength, mod, face;
        int target;
        bool passed;
    } cases[] = {
        {4, 0, 4, 4, true},     {4, 0, 5, 4, false},  {4, -2, 3, 2, false}, {4, -2, 2, 2, true},
        {10, 2, 10, 10, false}, {10, 2, 9, 10, true}, {1, -2, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "strength " << c.strength << " mod " << c.mod << " face " << c.face);
        hero->strength = c.strength;
        // The list already holds an entry, to prove that the check puts its pass flag and face in
        // front of the caller's own data and does not replace it.
        auto result = std::make_shared<QVariantList>(QVariantList{"caller"});
        engine::Task<int> check = HeroChecks::ability_check(*hero, "strength", c.mod, result);
        Dice* die = HeroChecks::pending_d10(*hero);
        ASSERT_NE(die, nullptr);
        EXPECT_EQ(die->to_make, c.target);
        EXPECT_EQ(die->is_ability_check, QStringLiteral("strength"));
        EXPECT_EQ(die->get_parent(), hero);
        EXPECT_NEAR(die->get_scale().x(), HeroChecks::DIE_SCALE, 1e-9);
        // The level itself is not clamped: strength 10 with +2 reads 12 here while the die shows
        // 10.
        EXPECT_EQ(hero->get_ability_level("strength"), c.strength + c.mod);
        // A QPointer turns null when its object is destroyed, so the test can later ask whether
        // the die is gone without touching freed memory.
        QPointer<Dice> guard(die);
        accept(die, c.face);
        // Must be fatal, because the lines below read the result of a task that has to be
        // finished.
        ASSERT_TRUE(run_until([&] { return check.is_done(); }));
        EXPECT_EQ(check.result(), c.face);
        EXPECT_EQ(*result, (QVariantList{c.passed, c.face, "caller"}));
        EXPECT_EQ(hero->get_rolling_d10(), nullptr);
        EXPECT_EQ(hero->get_ability_level("strength"), c.strength);  // the modifier is gone again
        advance(1.0);
        EXPECT_TRUE(guard.isNull());
    }
    // Each outcome counted once, the other key present with 0.
    EXPECT_EQ(record(check_path("strength", true)), 4);
    EXPECT_EQ(record(check_path("strength", false)), 3);
}

TEST_F(HeroChecksTest, TheTargetFollowsTheLevelWhileTheDieIsOut) {
    hero->agility = 3;
    auto result = std::make_shared<QVariantList>();
    engine::Task<int> check = HeroChecks::ability_check(*hero, "agility", 0, result);
    Dice* die = HeroChecks::pending_d10(*hero);
    EXPECT_EQ(die->to_make, 3);
    hero->ability_mods["agility"][HeroDuration::ROOM].set("Sticky Floor", -2);
    // The modifier is written straight into the hero's table, so the die is told to work out its
    // target again: 3 - 2 = 1.
    HeroChecks::update_dice(*hero);
    EXPECT_EQ(die->to_make, 1);
    // Face 1 forced by a card passes even below level 1.
    hero->ability_mods["agility"][HeroDuration::ROOM].set("Sticky Floor", -5);
    accept(die, 1);
    ASSERT_TRUE(run_until([&] { return check.is_done(); }));
    EXPECT_EQ(result->front(), QVariant(true));
}

TEST_F(HeroChecksTest, DifficultyStaysInTheRoomSlotAfterTheCheck) {
    global->difficulty = 2;
    hero->vitality = 5;
    // Read before the check starts, because the check itself adds the difficulty to the hero's
    // room modifiers.
    const int before = hero->get_ability_level("vitality");
    auto result = std::make_shared<QVariantList>();
    engine::Task<int> check = HeroChecks::ability_check(*hero, "vitality", -2, result);
    Dice* die = HeroChecks::pending_d10(*hero);
    // Both amounts count while the die is out: +2 from the difficulty and -2 from the check's own
    // modifier, which cancel out. Afterwards the -2 goes and the +2 stays until the room modifiers
    // are cleared.
    EXPECT_EQ(die->to_make, before + 2 - 2);
    accept(die, 3);
    ASSERT_TRUE(run_until([&] { return check.is_done(); }));
    EXPECT_EQ(hero->get_ability_level("vitality"), before + 2);
    EXPECT_EQ(hero->ability_mods["vitality"][HeroDuration::ROOM].value("Difficulty setting"), 2);
    hero->clear_room_mods();
    EXPECT_EQ(hero->get_ability_level("vitality"), before);
}

// Three luck points on one die: luck -3, the record +3, the first face free; at 0 luck the buttons
// go at once, so a second press in the same frame changes nothing.
TEST_F(HeroChecksTest, LuckPaysForEachChangeAndTheButtonsGoAtZero) {
    hero->luck = 3;
    auto result = std::make_shared<QVariantList>();
    engine::Task<int> check = HeroChecks::ability_check(*hero, "strength", 0, result);
    Dice* die = HeroChecks::pending_d10(*hero);
    EXPECT_EQ(hero->luck, 3);  // the first face was free
    EXPECT_TRUE(die->button("Reroll")->is_visible());
    // Common start of the record keys; the kind of change is appended below, so reroll, plus and
    // minus are counted apart.
    const QVariantList luck = {"level", global->dungeon_level, "heroes", hero->get_name(), "luck"};
    click(die->button("Reroll"));
    advance(0.6);
    // A face in the middle of the range leaves room for one step up and one step down, so neither
    // press is stopped by the end of the die.
    die->die_roll = 5;
    click(die->button("Plus"));
    advance(0.1);
    EXPECT_EQ(hero->luck, 1);
    click(die->button("Minus"));
    // Three points paid for three changes: the reroll took luck from 3 to 2, plus to 1 and minus
    // to 0.
    EXPECT_EQ(hero->luck, 0);
    EXPECT_FALSE(die->button("Reroll")->is_visible());
    EXPECT_FALSE(die->button("Plus")->is_visible());
    const int face = die->die_roll;
    click(die->button("Minus"));  // at once again, before the stat change's frame has passed
    EXPECT_EQ(die->die_roll, face);
    EXPECT_EQ(hero->luck, 0);
    EXPECT_EQ(record(luck + QVariantList{"reroll"}), 1);
    EXPECT_EQ(record(luck + QVariantList{"plus"}), 1);
    // Still 1 after two presses of Minus, since the second came at 0 luck and was neither paid for
    // nor counted.
    EXPECT_EQ(record(luck + QVariantList{"minus"}), 1);
    accept(die, face);
    ASSERT_TRUE(run_until([&] { return check.is_done(); }));
}

TEST_F(HeroChecksTest, ADieAcceptedDuringTheHintsDoesNotHangTheCheck) {
    // Both nodes go in before the check starts, as this test needs the check to find hints to
    // show.
    add<scoring::PlayerData>(global, "PlayerData");
    add<frontend::Hints>(global, "Hints");
    auto result = std::make_shared<QVariantList>();
    engine::Task<int> check = HeroChecks::ability_check(*hero, "intellect", 0, result);
    Dice* die = HeroChecks::pending_d10(*hero);
    advance(0.1);
    ASSERT_EQ(open_hints(), 1);  // "AbilityCheck"
    // A room forces the pass while the hint is still open.
    accept(die, 1);
    advance(0.5);
    // The die is settled, but the check still waits for its hints. It has to remember the
    // acceptance, because the press will not come a second time.
    EXPECT_FALSE(check.is_done());
    close_hints();
    ASSERT_EQ(open_hints(), 1);  // then "Die"
    close_hints();
    ASSERT_TRUE(run_until([&] { return check.is_done(); }));
    EXPECT_EQ(*result, (QVariantList{true, 1}));
    // The next check of the profile asks for no hint.
    engine::Task<int> again = HeroChecks::ability_check(*hero, "intellect", 0, result);
    advance(0.1);
    EXPECT_EQ(open_hints(), 0);
    accept(HeroChecks::pending_d10(*hero), 2);
    ASSERT_TRUE(run_until([&] { return again.is_done(); }));
}

// A room cancels the check by freeing its die: nothing completes, nothing is recorded, the check's
// own modifier goes, and the hero carries on.
TEST_F(HeroChecksTest, ACancelledCheckCompletesNothing) {
    const int before = hero->get_ability_level("strength");
    auto result = std::make_shared<QVariantList>();
    engine::Task<int> check = HeroChecks::ability_check(*hero, "strength", 3, result);
    Dice* die = HeroChecks::pending_d10(*hero);
    EXPECT_EQ(hero->get_ability_level("strength"), before + 3);
    // Freed at once, not queued, so the waiting check loses its die with no acceptance. The hero's
    // slot is then cleared by hand.
    die->free();
    hero->set_rolling_d10(nullptr);
    advance(1.0);
    EXPECT_FALSE(check.is_done());
    // The list is filled on completion only, so a caller can tell a cancelled check by its staying
    // empty.
    EXPECT_TRUE(result->isEmpty());
    EXPECT_EQ(record(check_path("strength", true)) + record(check_path("strength", false)), 0);
    EXPECT_EQ(hero->get_ability_level("strength"), before);
    // The hero can check again.
    engine::Task<int> next = HeroChecks::ability_check(*hero, "strength", 0, result);
    accept(HeroChecks::pending_d10(*hero), 2);
    ASSERT_TRUE(run_until([&] { return next.is_done(); }));
}

TEST_F(HeroChecksTest, ASixSidedRollKeepsTheCombatDieInViewAndGivesItBack) {
    // A pending combat die on its monster card, and a pending six-sided one.
    auto* monster = add<engine::Node>(root(), "Skeleton");
    Dice* combat = qobject_cast<Dice*>(engine::SceneRegistry::instance("Global/GUI/D10"));
    combat->is_combat_roll = true;
    combat->set_monster(monster);
    combat->set_position(QPointF(1300, 60));
    root()->add_child(combat);
    // The hero has one slot for each kind of die. A new roll borrows the slot while it is out and
    // must put the earlier die back afterwards.
    hero->set_rolling_d10(combat);
    Dice* old_d6 = qobject_cast<Dice*>(engine::SceneRegistry::instance("Global/GUI/D6"));
    old_d6->set_position(QPointF(1300, 560));
    root()->add_child(old_d6);
    hero->set_rolling_d6(old_d6);

    // Unlike an ability check, a plain roll appends its face: starting from 7, a roll of 5 gives
    // 7, 5.
    auto roll = std::make_shared<QVariantList>(QVariantList{7});
    engine::Task<> task = HeroChecks::roll_d6(*hero, roll, 4);
    Dice* die = HeroChecks::pending_d6(*hero);
    // The roll brings its own die and leaves the one already waiting in the slot untouched.
    ASSERT_NE(die, old_d6);
    EXPECT_EQ(die->to_make, 4);
    EXPECT_TRUE(combat->is_visible());
    EXPECT_FALSE(old_d6->is_visible());
    // Compares the first eight characters only, so the rest of the text can change without
    // breaking the test.
    EXPECT_EQ(die->get_tooltip().left(8), QStringLiteral("Rest Rol"));
    accept(die, 5);
    ASSERT_TRUE(run_until([&] { return task.is_done(); }));
    EXPECT_EQ(*roll, (QVariantList{7, 5}));
    EXPECT_EQ(hero->get_rolling_d10(), combat);
    EXPECT_EQ(hero->get_rolling_d6(), old_d6);
    EXPECT_TRUE(old_d6->is_visible());

    // A ten-sided roll hides the combat die too; a die accepted meanwhile is not shown again.
    engine::Task<> second = HeroChecks::roll_d10(*hero, roll);
    EXPECT_FALSE(combat->is_visible());
    // Settles the hidden six-sided die while the ten-sided roll is still out, by calling its
    // handler directly.
    old_d6->_on_Accept_pressed();
    accept(HeroChecks::pending_d10(*hero), 9);
    ASSERT_TRUE(run_until([&] { return second.is_done(); }));
    // The same list has been used for both rolls and now holds 7, 5, 9, so the newest face is the
    // last.
    EXPECT_EQ(roll->back(), QVariant(9));
    EXPECT_EQ(hero->get_rolling_d10(), combat);
    EXPECT_TRUE(combat->is_visible());
    EXPECT_FALSE(old_d6->is_visible());  // settled meanwhile: not brought back
}

TEST_F(HeroChecksTest, ACancelledFreeRollGivesTheOtherDiceBack) {
    Dice* old_d6 = qobject_cast<Dice*>(engine::SceneRegistry::instance("Global/GUI/D6"));
    root()->add_child(old_d6);
    hero->set_rolling_d6(old_d6);
    auto roll = std::make_shared<QVariantList>();
    // Places the die freely: under the given parent instead of the hero, with its own position and
    // scale.
    engine::Task<> task = HeroChecks::roll_d10(*hero, roll, 0, root(), QPointF(960, 540), QPointF(1, 1));
    Dice* die = HeroChecks::pending_d10(*hero);
    EXPECT_EQ(die->get_parent(), root());
    // The position passed in is the die's centre, while the node's own position is its top left
    // corner, hence the half width and half height.
    EXPECT_EQ(die->get_global_position() + QPointF(Dice::WIDTH / 2, Dice::HEIGHT / 2), QPointF(960, 540));
    // Here the slot is not cleared by hand. The roll has to notice that its die is gone and
    // restore the slots itself, back to an empty ten-sided one and the old six-sided die.
    die->free();
    advance(1.0);
    EXPECT_FALSE(task.is_done());
    EXPECT_TRUE(roll->isEmpty());
    EXPECT_EQ(hero->get_rolling_d10(), nullptr);
    EXPECT_EQ(hero->get_rolling_d6(), old_d6);
    EXPECT_TRUE(old_d6->is_visible());
}

TEST_F(HeroChecksTest, SkillCheckUsesThePrimaryAbilityWithoutModifiers) {
    hero->strength = 4;  // the crusader's primary ability
    hero->ability_mods["strength"][HeroDuration::ROOM].set("Blessing", 5);
    EXPECT_TRUE(HeroChecks::skill_check(*hero, 4));
    // With the modifier counted the level would be 9 and 5 would pass; failing at 5 shows that the
    // bare 4 is used.
    EXPECT_FALSE(HeroChecks::skill_check(*hero, 5));
}

TEST_F(HeroChecksTest, CheckingMarksAndThePassFailSound) {
    HeroChecks::set_checking_ability(*hero, "agility");
    HeroChecks::set_checking_ability(*hero, "agility");
    HeroChecks::set_checking_ability(*hero, "strength");
    // The repeated "agility" is kept once, and the marks stay in the order they were set.
    EXPECT_EQ(hero->checking_ability, (QStringList{"agility", "strength"}));
    HeroChecks::set_checking_ability(*hero);
    EXPECT_TRUE(hero->checking_ability.isEmpty());

    for (bool passed : {true, false}) {
        auto* sound = hero->get_node_as<engine::AudioPlayer>(passed ? "PassSound" : "FailSound");
        HeroChecks::hero_passfail(*hero, passed);
        EXPECT_TRUE(sound->is_playing());
        // A length check as well, so that a sound with next to nothing in it does not pass as
        // playing.
        EXPECT_GT(sound->get_length(), 0.1);
        advance(1.0);
    }
}

TEST_F(HeroChecksTest, AnotherHerosCheckDieWaitsHidden) {
    auto result = std::make_shared<QVariantList>();
    engine::Task<int> check = HeroChecks::ability_check(*party[1], "agility", 0, result);
    Dice* die = HeroChecks::pending_d10(*party[1]);
    ASSERT_NE(die, nullptr);
    // The die exists and can be fetched, but stays out of view while its hero is not the active
    // one.
    EXPECT_FALSE(die->is_visible());
    party[0]->hide();
    // The switch is made with the heroes and the active index alone. Nothing is called on the die,
    // so its appearing has to follow from its hero's.
    global->active_hero = 1;
    party[1]->show();
    EXPECT_TRUE(die->is_visible());
    accept(die, 2);
    ASSERT_TRUE(run_until([&] { return check.is_done(); }));
}

// A combat die's target follows the attack values while the hero fights.
TEST_F(HeroChecksTest, CombatDieTargetIsTheMonstersAttackOverTheHeros) {
    auto* monster = add<fixtures::FightingMonster>(root(), "Ogre");
    auto* combat = add<engine::Node>(root(), "Combat");
    Dice* die = qobject_cast<Dice*>(engine::SceneRegistry::instance("Global/GUI/D10"));
    die->is_combat_roll = true;
    die->set_monster(monster);
    root()->add_child(die);
    hero->set_rolling_d10(die);
    hero->set_fighting(combat);
    const int hav = hero->get_attack_value();
    // The target is the monster's value minus the hero's, held within 1 to 10: a lead of 4 gives
    // 4, -3 gives 1 and 15 gives 10.
    for (int mav : {hav + 4, hav - 3, hav + 15}) {
        monster->av = mav;
        HeroChecks::update_dice(*hero);
        EXPECT_EQ(die->to_make, std::clamp(mav - hav, 1, 10)) << mav;
    }
}

// The cheer or sulk by the figure's animations: combat ones only in a fight, and a looping sulk
// is told about and played once.
TEST_F(HeroChecksTest, PassFailPicksTheFiguresAnimation) {
    auto* viewport = hero->get_node("AnimPos/Offset/Rendered/Viewport");
    // A stand-in player of its own in place of the scene's figure.
    if (engine::Node* own = viewport->get_node_or_null("Animated")) own->free();
    // Takes the name "Animated" under the viewport, which is why an existing node of that name is
    // freed outright beforehand.
    auto* figure = add<engine::Node>(viewport, "Animated");
    auto* player = add<engine::AnimationPlayer>(figure, "AnimationPlayer");
    // Combat and plain versions exist side by side, so the choice shows which rule was applied and
    // not merely what was available. "IdleAngry" is the one set to loop.
    for (const char* name : {"CombatCelebrate", "Celebrate", "IdleAngry", "Angry"})
        player->add_animation(engine::Animation(name, 0.5, QByteArray(name) == "IdleAngry"));
    HeroChecks::hero_passfail(*hero, true);
    EXPECT_EQ(player->get_current_animation(), QStringLiteral("Celebrate"));
    // Any node will do as the opponent here; what matters is that the hero counts as fighting.
    hero->set_fighting(figure);
    HeroChecks::hero_passfail(*hero, true);
    EXPECT_EQ(player->get_current_animation(), QStringLiteral("CombatCelebrate"));
    HeroChecks::hero_passfail(*hero, false);
    EXPECT_EQ(player->get_current_animation(), QStringLiteral("IdleAngry"));
    // The loop flag is cleared on the animation itself, so the sulk ends after one run.
    EXPECT_FALSE(player->get_animation("IdleAngry")->loop());
    EXPECT_TRUE(prints().contains(QStringLiteral("Crusader IdleAngry animation is looping")));
    // The figure was only borrowed as an opponent, so the fight is ended before the world is torn
    // down.
    hero->set_fighting(nullptr);
}

}  // namespace
