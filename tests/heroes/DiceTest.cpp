/*
 * Checks the dice rules and the live die. The rule table runs DiceOutcome on bare numbers; the
 * other tests put a Dice into the fixture's scene tree, change its face by hand, by reroll or by
 * the Plus and Minus handlers, move time on with advance, and read back mesh, tooltip, signals,
 * roll counts and global->dieError. Where the shown outcome matters, a direct write to die_roll is
 * followed by update_num so the rest of the die catches up.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "DiceFixtures.h"
#include "engine/AudioPlayer.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/DieSphere.h"

using heroes::Dice;
using heroes::DiceOutcome;

namespace {

class DiceTest : public fixtures::DiceWorld {};

// What a die reported: its changes in order and how often it was accepted.
struct Heard {
    // Both connections capture this and use the die as context, so they last as long as the die. A
    // Heard must stay in place and still exist whenever its die emits.
    explicit Heard(Dice* die) {
        QObject::connect(die, &Dice::on_Roll_changed, die, [this](const QString& m) { changes << m; });
        QObject::connect(die, &Dice::on_Roll_accepted, die, [this] { ++accepts; });
    }
    QStringList changes;
    int accepts = 0;
};

// The rules of what a face means: kind x target x face -> effect, text and dice error.
TEST(DiceOutcomeTest, EffectTextAndErrorByKindTargetAndFace) {
    struct Case {
        DiceOutcome::Kind kind;
        int sides, target, face;
        int effect;
        const char* text;
        double error;
    };
    // The last column is 1 for "Pass" or "Monster is hit" and 0 for the rest, minus the chance of
    // success the target alone gives. A rest roll of 7 or more on ten sides has chance 0.4, so
    // failing gives 0 - 0.4 = -0.4. Faces that pass or fail regardless do not enter that chance: a
    // check against 10 counts as certain, so its failing top face gives -1.0.
    const Case cases[] = {
        // Rest rolls pass at or above the target.
        {DiceOutcome::REST, 6, 4, 4, DiceOutcome::SAFE, "Pass", 0.5},
        {DiceOutcome::REST, 6, 4, 3, DiceOutcome::DANGER, "Fail", -0.5},
        {DiceOutcome::REST, 6, 4, 6, DiceOutcome::SAFE, "Pass", 0.5},
        {DiceOutcome::REST, 6, 1, 1, DiceOutcome::SAFE, "Pass", 0.0},
        {DiceOutcome::REST, 10, 7, 6, DiceOutcome::DANGER, "Fail", -0.4},
        // Checks pass at or below; the top face always fails, face 1 always passes.
        {DiceOutcome::CHECK, 10, 5, 3, DiceOutcome::SAFE, "Pass", 0.5},
        {DiceOutcome::CHECK, 10, 5, 5, DiceOutcome::SAFE, "Pass", 0.5},
        {DiceOutcome::CHECK, 10, 5, 6, DiceOutcome::DANGER, "Fail", -0.5},
        {DiceOutcome::CHECK, 10, 10, 10, DiceOutcome::DANGER, "Fail", -1.0},
        {DiceOutcome::CHECK, 10, 10, 9, DiceOutcome::SAFE, "Pass", 0.0},
        {DiceOutcome::CHECK, 10, 1, 1, DiceOutcome::SAFE, "Pass", 0.9},
        // Combat rolls: above hits the monster, equal hits both, below the hero; 1 is always below
        // and 10 always above.
        {DiceOutcome::COMBAT, 10, 4, 3, DiceOutcome::DRAIN, "Hero is hit", -0.6},
        {DiceOutcome::COMBAT, 10, 4, 4, DiceOutcome::WARNING, "Both are hit", -0.6},
        {DiceOutcome::COMBAT, 10, 4, 5, DiceOutcome::FIRE, "Monster is hit", 0.4},
        {DiceOutcome::COMBAT, 10, 1, 1, DiceOutcome::DRAIN, "Hero is hit", -0.9},
        {DiceOutcome::COMBAT, 10, 10, 10, DiceOutcome::FIRE, "Monster is hit", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << c.kind << " target " << c.target << " face " << c.face);
        const int e = DiceOutcome::effect(c.kind, c.sides, c.target, c.face);
        EXPECT_EQ(e, c.effect);
        EXPECT_EQ(DiceOutcome::text(e), QString::fromLatin1(c.text));
        EXPECT_NEAR(DiceOutcome::error(c.kind, c.sides, c.target, e), c.error, 1e-9);
    }
}

// Every face of the orientation tables comes out on top on both dice; the ten-sided die's numerals
// stand upright (pips read the same turned).
TEST_F(DiceTest, EveryTableViewShowsItsFaceUpright) {
    for (int sides : {6, 10}) {
        Dice* die = make_die(sides);
        ASSERT_NE(die, nullptr);
        const auto& renderer = die->mesh()->renderer();
        for (int f = 1; f <= sides; ++f) {
            SCOPED_TRACE(::testing::Message() << "d" << sides << " face " << f);
            const QQuaternion pose = die->pose_for(f);
            EXPECT_EQ(renderer.face_on_top(pose), f);
            const auto& face = renderer.mesh().faces[size_t(f - 1)];
            // For a unit normal, 0.75 allows a tilt of about 41 degrees from the z axis, so a view
            // may lean; the 0.6 below allows about 53 degrees for the numeral's up direction.
            EXPECT_GT(pose.rotatedVector(face.normal).z(), 0.75f);
            if (sides == 10) {
                EXPECT_GT(pose.rotatedVector(face.up).y(), 0.6f);
            }
        }
        die->free();
    }
}

// The die comes straight from the registry because it rolls on entering the tree, and a listener
// must be attached before that to hear it. next_face looks at the coming random face without using
// it up, which is why the die can still roll the expected one.
TEST_F(DiceTest, FirstFaceIsRolledCountedAndReportedBeforeAnyoneListens) {
    const int expected = next_face(10);
    auto* die = qobject_cast<Dice*>(engine::SceneRegistry::instance(QStringLiteral("Global/GUI/D10")));
    ASSERT_NE(die, nullptr);
    Heard heard(die);
    root()->add_child(die);
    EXPECT_EQ(die->die_roll, expected);
    EXPECT_EQ(heard.changes.size(), 1u);  // a listener that connects after entering hears nothing of it
    EXPECT_EQ(counted(10), 1);
    EXPECT_EQ(counted(10, expected), 1);
    EXPECT_EQ(record->data.value("dieStats").value("d10").value("total").to_int(), 1);
    advance(1.0);
    EXPECT_EQ(die->mesh()->get_face_on_top(), expected);
    EXPECT_EQ(die->get_z_index(), Dice::Z_INDEX);
}

TEST_F(DiceTest, RerollToTheSameFaceTumblesAndStillCounts) {
    Dice* die = make_die(10, 5, "strength");
    advance(1.0);
    die->update_effects();
    const double error_first = global->dieError;
    // Make the next random face the one shown.
    die->die_roll = next_face(10);
    die->update_num(0);
    const int face = die->die_roll;
    const std::vector<int> way = Dice::tumble_of(10, face);
    ASSERT_FALSE(way.empty());
    die->reroll();
    EXPECT_EQ(die->die_roll, face);
    EXPECT_EQ(counted(10), 2);
    // The error of the new random face is added again.
    const double err =
        DiceOutcome::error(DiceOutcome::CHECK, 10, 5, DiceOutcome::effect(DiceOutcome::CHECK, 10, 5, face));
    // For example, face 3 passes a check against 5 and adds 0.5, while face 8 fails and adds -0.5.
    EXPECT_NEAR(global->dieError, error_first + err, 1e-9);
    // It passes visibly through the first face of the way before it comes back.
    bool passed_way = false;
    for (int i = 0; i < 60 && die->is_turning(); ++i) {
        advance(1.0 / 60);
        if (die->mesh()->get_face_on_top() == way.front()) passed_way = true;
    }
    EXPECT_TRUE(passed_way);
    EXPECT_FALSE(die->is_turning());
    EXPECT_EQ(die->mesh()->get_face_on_top(), face);
}

TEST_F(DiceTest, QuickRerollsAndChangesDuringATumbleEndOnTheFaceHeld) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Dice* die = make_die(variant == 2 ? 6 : 10);
        advance(1.0);
        // Holding the coming face in advance makes the next reroll land on the same face, which is
        // the case that tumbles.
        die->die_roll = next_face(die->get_sides());
        die->update_num(0);
        die->reroll();  // tumbles
        advance(0.2);
        ASSERT_TRUE(die->is_turning());
        if (variant == 1) {
            // One face away from the tumble's face, moved while it tumbles.
            die->die_roll = die->die_roll == 1 ? 2 : die->die_roll - 1;
            // Face 1 goes to 2 and other faces go down by one, 7 to 6 for example, so the new face
            // exists on the die and differs from the old.
            die->update_num();
        } else {
            die->reroll();
        }
        const int held = die->die_roll;
        ASSERT_TRUE(run_until([&] { return !die->is_turning(); }, 3.0));
        advance(0.5);
        EXPECT_EQ(die->mesh()->get_face_on_top(), held);
        // The exact pose is compared too, since the right face could be on top while the die still
        // leans off its table view.
        EXPECT_EQ(die->mesh()->get_pose(), die->pose_for(held));
        die->free();
    }
}

TEST_F(DiceTest, PlusAndMinusMoveTheOutcomeButNotTheErrorAndStopAtTheEnds) {
    Dice* die = make_die(6, 4);
    Heard heard(die);
    die->die_roll = 3;
    die->error_added = false;
    die->update_num(0);
    EXPECT_EQ(die->shown_effect(), int(DiceOutcome::DANGER));
    // Taken after update_num, so anything the hand-set face did to the error is already included
    // and the presses alone are measured.
    const double error = global->dieError;
    die->_on_Plus_pressed();
    EXPECT_EQ(die->die_roll, 4);
    EXPECT_EQ(die->shown_effect(), int(DiceOutcome::SAFE));
    EXPECT_EQ(die->get_tooltip(), QStringLiteral("Rest Roll\nD6 >= 4?\nPass"));
    EXPECT_DOUBLE_EQ(global->dieError, error);
    die->_on_Minus_pressed();
    EXPECT_EQ(die->get_tooltip(), QStringLiteral("Rest Roll\nD6 >= 4?\nFail"));
    EXPECT_DOUBLE_EQ(global->dieError, error);
    // Two changes for two presses: writing die_roll and calling update_num report nothing.
    ASSERT_EQ(heard.changes.size(), 2u);
    EXPECT_EQ(heard.changes[0], QStringLiteral("plus"));
    EXPECT_EQ(heard.changes[1], QStringLiteral("minus"));

    // At the ends nothing happens and nothing is reported, so no luck is spent.
    die->die_roll = 1;
    die->_on_Minus_pressed();
    die->die_roll = 6;
    die->_on_Plus_pressed();
    EXPECT_EQ(heard.changes.size(), 2u);
    EXPECT_EQ(die->die_roll, 6);
}

TEST_F(DiceTest, WithoutATargetNoOutcomeAndNoError) {
    Dice* die = make_die(10);
    die->reroll();
    die->update_effects();
    die->update_button_visibility(true);
    advance(1.0);
    // -1 is the answer for no outcome at all. The reroll, update_effects and the button update
    // above each had the chance to add an error or a tooltip, and none may without a target.
    EXPECT_EQ(die->shown_effect(), -1);
    EXPECT_TRUE(die->get_tooltip().isEmpty());
    EXPECT_DOUBLE_EQ(global->dieError, 0.0);
    EXPECT_FALSE(die->error_added);
}

TEST_F(DiceTest, CombatDieLightsTheMonsterForEachFaceItShows) {
    auto* monster = add<fixtures::GlowingMonster>(root(), "Skeleton");
    auto* die = qobject_cast<Dice*>(engine::SceneRegistry::instance(QStringLiteral("Global/GUI/D10")));
    // Kind, monster and target are set before the die enters the tree, since it rolls there and
    // the monster must already be known to be lit by that first face.
    die->is_combat_roll = true;
    die->set_monster(monster);
    die->to_make = 4;
    root()->add_child(die);
    ASSERT_FALSE(monster->faces.empty());
    EXPECT_EQ(monster->faces.back(), die->die_roll);
    die->die_roll = 4;
    die->update_num(0);
    EXPECT_EQ(monster->faces.back(), 4);
    EXPECT_EQ(die->get_tooltip(), QStringLiteral("Combat Roll\nD10 > 4?\nBoth are hit"));
    // A monster gone before the die leaves it working.
    monster->free();
    die->_on_Plus_pressed();
    EXPECT_EQ(die->get_tooltip(), QStringLiteral("Combat Roll\nD10 > 4?\nMonster is hit"));
}

TEST_F(DiceTest, ButtonsFollowLuckAndAcceptance) {
    Dice* die = make_die(10, 6, "intellect");
    const QStringList luck = {"Reroll", "Minus", "Plus"};
    // The twin of the Reroll button is spelled ReRoll, so the names live in two lists read by the
    // same index; keep their order equal.
    const QStringList twins = {"ReRoll", "Minus", "Plus"};
    die->update_button_visibility(false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(die->button(luck[i])->is_visible()) << luck[i].toStdString();
        EXPECT_FALSE(die->twin(twins[i])->is_visible()) << twins[i].toStdString();
    }
    EXPECT_TRUE(die->button("Accept")->is_visible());
    die->update_button_visibility(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(die->button(luck[i])->is_visible());

    // The player's press on a shown button goes through the real input path.
    Heard heard(die);
    die->die_roll = 4;
    click(die->button("Plus"));
    ASSERT_EQ(heard.changes.size(), 1u);
    EXPECT_EQ(die->die_roll, 5);
    // A hidden button takes no click.
    die->update_button_visibility(false);
    click(die->button("Plus"));
    EXPECT_EQ(heard.changes.size(), 1u);
    EXPECT_EQ(die->die_roll, 5);
}

TEST_F(DiceTest, AcceptEmitsOnceAfterTheDelayAndHidesEveryButton) {
    Dice* die = make_die(10, 6, "strength");
    die->update_button_visibility(true);
    Heard heard(die);
    click(die->button("Accept"));
    // The press sets accepted at once while the signal waits for ACCEPT_DELAY; the presses that
    // follow fall into that gap.
    EXPECT_TRUE(die->accepted);
    EXPECT_EQ(heard.accepts, 0);
    // A rule accepting too (a monster's death) within the delay changes nothing.
    die->_on_Accept_pressed();
    // Nor do the luck buttons any more.
    die->_on_Reroll_pressed();
    EXPECT_EQ(heard.changes.size(), 0u);
    advance(Dice::ACCEPT_DELAY + 0.05);
    EXPECT_EQ(heard.accepts, 1);
    EXPECT_TRUE(die->roll_accepted_event().fired());
    for (const char* b : {"Accept", "Reroll", "Minus", "Plus"})
        EXPECT_FALSE(die->button(b)->is_visible()) << b;
    die->_on_Accept_pressed();
    advance(1.0);
    EXPECT_EQ(heard.accepts, 1);
}

TEST_F(DiceTest, ADieFreedBeforeItsDelayedAcceptEmitsNothing) {
    Dice* die = make_die(10);
    int emitted = 0;
    QObject::connect(die, &Dice::on_Roll_accepted, [&] { ++emitted; });
    // Taken by value so it can be asked after the die is gone. Being cancelled, rather than merely
    // unfired, tells whoever holds it that no acceptance will come.
    engine::Event accepted = die->roll_accepted_event();
    die->_on_Accept_pressed();
    die->free();
    advance(1.0);
    EXPECT_EQ(emitted, 0);
    EXPECT_TRUE(accepted.is_cancelled());
}

TEST_F(DiceTest, ReleaseHidesAtOnceAndFreesAfterTheClick) {
    Dice* die = make_die(6);
    // QPointer turns null when the object is destroyed, so the test can follow the die's life
    // without touching freed memory.
    QPointer<Dice> guard(die);
    die->_on_Accept_pressed();
    advance(Dice::ACCEPT_DELAY + 0.02);
    ASSERT_TRUE(die->click_sound()->get_length() > 0.0);
    die->click_sound()->play();
    die->release();
    EXPECT_FALSE(die->is_visible());
    advance(1.0 / 60);
    EXPECT_FALSE(guard.isNull());  // the click is still sounding
    advance(die->click_sound()->get_length() + 0.1);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(DiceTest, BounceShrinksTheMeshAndComesBack) {
    Dice* die = make_die(10);
    die->mesh()->bounce_sphere();
    // BOUNCE_SECONDS is the time to the smallest size, not of the whole bounce, so the mesh is
    // measured at the turn. The loose 0.03 leaves room for a frame that does not hit it exactly;
    // back at rest the scale has to be 1 again.
    advance(heroes::DieSphere::BOUNCE_SECONDS);
    EXPECT_NEAR(die->mesh()->get_scale().x(), heroes::DieSphere::BOUNCE_SCALE, 0.03);
    advance(0.3);
    EXPECT_NEAR(die->mesh()->get_scale().x(), 1.0, 1e-6);
    EXPECT_FALSE(die->mesh()->is_bouncing());
}

}  // namespace
