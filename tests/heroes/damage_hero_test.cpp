/*
 * Runs the damage rules against a party of three real hero scenes and checks what each step leaves
 * behind. A typical test starts a hit as a task, finds the token it hangs on the hero, clicks it,
 * and lets the task finish before reading health, strikes, score or loot. Deaths, corpse looting,
 * power-ups, snares and the hurt reaction are called directly, without a hit before them. The
 * tests share one global state and one party, so a loop that plays a scene twice has to put back
 * what the first pass changed. A task must be kept while its token waits, since its pending state
 * is what shows the hit as unresolved.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPointer>

#include "core/Deck.h"
#include "core/LootDeck.h"
#include "damage_fixtures.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Storage.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/HeroChecks.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"

using heroes::DamageTokenBase;
using heroes::Hero;
using heroes::HeroDamage;

namespace {

// Holds a party of three whose first member takes the blows. The other two are there to inherit
// henchmen, lead the group, or be looted after a death.
class HeroDamageTest : public damage_fixtures::DamageWorld {
protected:
    // The level is set to 1 before the party is made, because the death penalty and the key under
    // which damage is recorded both depend on it. Popups are counted from the end of this setup,
    // so those made while the heroes are built do not show in the count.
    void SetUp() override {
        DamageWorld::SetUp();
        global->dungeon_level = 1;
        party = make_damage_party({"Crusader", "Rogue", "Monk"});
        ASSERT_EQ(party.size(), 3);
        hero = party[0];
        QObject::connect(global, &engine::Node::child_entered_tree, [this](engine::Node* n) {
            if (qobject_cast<core::ScrollPopup*>(n)) ++popups_made;
        });
    }
    // Starts a hit on the first hero and returns while it is still unresolved. The short step
    // gives the token and its first-time hint time to appear, and closing the popups leaves the
    // token free to be clicked. The caller must hold the returned task and accept the token to
    // bring it to an end.
    engine::Task<> start(int amt, QVariant is_attack, bool blockable = true) {
        engine::Task<> t =
            HeroDamage::take_damage(*hero, amt, is_attack, QStringLiteral("Impact"), blockable);
        advance(0.1);
        close_popups();
        return t;
    }
    // Makes a new monster on every call, so a test that calls this in a loop frees the old one
    // itself.
    damage_fixtures::Striker* striker() { return add<damage_fixtures::Striker>(root(), "Goblin"); }
    // Goes straight to the death rules with health at 0, so no token, last chance or monster
    // strike takes part. Calling it twice for one hero reports the same death twice, which the
    // test of the last death relies on.
    void kill(Hero* h) {
        h->health = 0;
        finish(HeroDamage::on_hero_death(*h));
    }
    QList<Hero*> party;
    Hero* hero = nullptr;
    // Grows when a scroll popup is added directly under the global node. It is not reset between
    // steps of a test.
    int popups_made = 0;
};

// A hit of 0 takes the short way: no token, no popup, no hurt sound and no loss of health. The
// monster's attack still has to be played, so the call is not finished at once. With the striker's
// delay of 0.3 seconds it must end within the 0.5 allowed here.
TEST_F(HeroDamageTest, NoDamageAsksNothingButTheMonsterStillStrikes) {
    auto* goblin = striker();
    const int health = hero->health;
    const engine::Task<> t = HeroDamage::take_damage(*hero, 0, QVariant::fromValue<engine::Node*>(goblin));
    // Only the monster's strike delay stands between the call and its end.
    ASSERT_TRUE(run_until([&] { return !t.is_pending(); }, 0.5));
    EXPECT_EQ(goblin->strikes, 1);
    EXPECT_EQ(popups_made, 0);
    EXPECT_EQ(hero->health, health);
    EXPECT_EQ(hero->get_taking_damage(), nullptr);
    EXPECT_EQ(hero->get_node_or_null("HurtSound"), nullptr);
}

// Plays the same lethal hit twice. A free hero needs two acceptances, with a warning and a
// highlighted henchman between them; an ensnared hero has no such pause and falls on the first
// click.
TEST_F(HeroDamageTest, ALethalHitOffersTheLastChanceUnlessTheHeroIsEnsnared) {
    for (const bool ensnared : {false, true}) {
        SCOPED_TRACE(ensnared);
        // The first pass ends with a dead hero at 0 health, so both values are restored before the
        // second. A damage of 5 against 5 health lands exactly on 0, the smallest hit that is
        // lethal here.
        hero->is_dead = false;
        hero->health = 5;
        hero->is_ensnared = ensnared;
        auto* henchman = guard_card(hero, QStringLiteral("Hired Sword"), {QStringLiteral("Henchmen")});
        auto* goblin = striker();
        const engine::Task<> t = start(5, QVariant::fromValue<engine::Node*>(goblin));
        DamageTokenBase* token = token_of(hero);
        ASSERT_NE(token, nullptr);
        // For the ensnared hero this single click must settle the hit, and for the free hero it
        // may only raise the warning.
        click(token);
        advance(0.1);
        if (!ensnared) {
            // The hit stands until accepted a second time; the henchman is offered meanwhile.
            EXPECT_TRUE(t.is_pending());
            EXPECT_TRUE(token->is_visible());
            EXPECT_FALSE(token->accepted);
            EXPECT_TRUE(henchman->is_highlighted());
            EXPECT_NE(hero->get_node_or_null("DeathSaveWarning"), nullptr);
            EXPECT_EQ(goblin->strikes, 0);
            click(token);
        }
        // By now both cases have used up their acceptances. The strike count is read after this
        // point because the monster must not hit while the last chance is open, and must then hit
        // exactly once.
        finish(t);
        EXPECT_FALSE(henchman->is_highlighted());
        EXPECT_EQ(goblin->strikes, 1);
        EXPECT_EQ(hero->health, 0);
        EXPECT_TRUE(hero->is_dead);
        advance(0.1);
        EXPECT_EQ(hero->get_node_or_null("DeathSaveWarning"), nullptr);
        // The henchman went to the next hero of the group.
        EXPECT_EQ(henchman->get_parent(), party[1]->inventory());
        // The henchman now belongs to another hero and the death has moved the lead and the group.
        // Both cards are freed and the whole party is put back into group 0 under the first hero,
        // or the second pass would start from the wrong active hero.
        henchman->free();
        goblin->free();
        global->active_hero = 0;
        for (Hero* h : party) h->group = 0;
    }
    // The record adds up over both passes: 5 + 5 = 10.
    EXPECT_EQ(record({"level", 1, "heroes", hero->get_name(), "damage"}), 10);
}

// The damage keeps a reference to its attacker across a wait, and the attacker may be gone when
// the wait ends. The hit must still be taken in full and the task must still finish, without
// calling into the freed node.
TEST_F(HeroDamageTest, AMonsterFreedDuringTheWaitDoesNotStrike) {
    auto* goblin = striker();
    const engine::Task<> t = start(2, QVariant::fromValue<engine::Node*>(goblin));
    // A teleport ends the fight and frees its monsters while the damage waits.
    goblin->free();
    click(token_of(hero));
    finish(t);
    // Compared with vitality because the hero starts this test unhurt.
    EXPECT_EQ(hero->health, hero->vitality - 2);
}

// Checks the penalty first as a plain function of level and game kind, then through a real death
// that writes it to the score.
TEST_F(HeroDamageTest, TheDeathPenaltyFollowsTheLevelAndTheGame) {
    struct Case {
        int level;
        bool campaign;
        int penalty;
    };
    // In a regular game the cost halves from level 1 to 2 and is gone from level 3. A campaign
    // starts at -400 and stretches further: level 3 still costs -200, level 4 costs -100 and level
    // 5 nothing.
    for (const Case c : {Case{1, false, -200}, Case{2, false, -100}, Case{3, false, 0}, Case{5, false, 0},
                         Case{1, true, -400}, Case{3, true, -200}, Case{4, true, -100}, Case{5, true, 0}})
        EXPECT_EQ(HeroDamage::death_penalty(c.level, c.campaign), c.penalty) << c.level << " " << c.campaign;
    // As the score book sees it: the first death on level 1 of a regular game.
    kill(hero);
    // This is the row for level 1 outside a campaign, and the entry's text carries the hero's name
    // and the level.
    EXPECT_EQ(game->game_score()->get_score("Prestige"), -200);
    EXPECT_TRUE(game->game_score()->has("Prestige", hero->get_name() + " killed on L1"));
    EXPECT_FALSE(global->game_over);
}

// The game ends when no hero of the party is left alive, and the inventory is scored at that
// moment. Reporting the same death again must not add to the score.
TEST_F(HeroDamageTest, TheLastDeathLosesTheGameOnce) {
    // The last hero needs something to own, or the inventory score could be 0 and a second scoring
    // of it would go unseen.
    give_loot(party[2], "Old Boot", {}, nullptr);
    kill(party[0]);
    kill(party[1]);
    EXPECT_FALSE(global->game_over);
    kill(party[2]);
    EXPECT_TRUE(global->game_over);
    const int inventory = game->game_score()->get_score("Inventory");
    EXPECT_GT(inventory, 0);
    // The last death costs no prestige; a second report of it changes nothing.
    EXPECT_EQ(game->game_score()->get_score("Prestige"), -400);
    // Two deaths at -200 each make the -400. This repeated call would raise the inventory score or
    // lower the prestige if the end of the game were handled twice.
    kill(party[2]);
    EXPECT_EQ(game->game_score()->get_score("Inventory"), inventory);
    EXPECT_EQ(game->game_score()->get_score("Prestige"), -400);
}

// The second hero is already dead, so the heir has to be found by skipping it. Just the henchman
// changes hands; the armour stays with the body, which is why both inventories end up with one
// card.
TEST_F(HeroDamageTest, HenchmenGoToTheFirstLivingMateAndItLeadsTheGroup) {
    guard_card(hero, QStringLiteral("Hired Sword"), {QStringLiteral("Henchmen")});
    guard_card(hero, QStringLiteral("Chain Mail"), {QStringLiteral("Armor")});
    party[1]->health = 0;
    party[1]->is_dead = true;
    kill(hero);
    EXPECT_EQ(party[2]->inventory()->get_children().size(), 1u);
    EXPECT_EQ(hero->inventory()->get_children().size(), 1u);
    EXPECT_EQ(global->active_hero, 2);
    // The heir's group number equals its own place in the party, 2, while the fallen hero keeps
    // group 0. The two are therefore no longer moved as one group.
    EXPECT_EQ(party[2]->group, 2);
    EXPECT_EQ(hero->group, 0);
    EXPECT_TRUE(hero->resting);
}

// A hero can die while a die, a toll and a damage token are all open. Each of them has to be freed
// and its slot on the hero cleared, and a task still waiting on one has to be released.
TEST_F(HeroDamageTest, ADeathLetsGoOfEverythingItLeftPending) {
    auto* die = add<hero_fixtures::PendingDie>(hero, "D10");
    auto* toll = add<engine::Node>(hero, "LootToll");
    hero->set_rolling_d10(die);
    hero->set_losing_loot(toll);
    const engine::Task<> waiting = start(2, false);
    // Weak pointers are taken before the death, since the plain ones could not show afterwards
    // whether the nodes were freed.
    const QPointer<engine::Node> d(die), l(toll), token(token_of(hero));
    ASSERT_TRUE(token);
    kill(hero);
    advance(0.1);
    EXPECT_FALSE(d);
    EXPECT_FALSE(l);
    EXPECT_FALSE(token);
    EXPECT_EQ(hero->get_rolling_d10(), nullptr);
    EXPECT_EQ(hero->get_taking_damage(), nullptr);
    EXPECT_EQ(hero->get_losing_loot(), nullptr);
    // The damage that was waiting on the token ends instead of waiting for ever.
    EXPECT_FALSE(waiting.is_pending());
}

// Looting needs three things at once: the taker rests, the other is dead, and both stand in the
// same room. The second hero meets all of them and loses both cards; the third is dead but lies in
// the hall and keeps its tonic.
TEST_F(HeroDamageTest, ARestingHeroTakesTheLootOfAComradeFallenInTheSameRoom) {
    auto* crypt = add<engine::Node>(root(), "Crypt");
    auto* hall = add<engine::Node>(root(), "Hall");
    for (Hero* h : party) h->set_maproom(crypt);
    give_loot(party[1], "Dagger", {"Weapon"}, nullptr);
    give_loot(party[1], "Rope", {"Equipment"}, nullptr);
    give_loot(party[2], "Tonic", {"Potion"}, nullptr);
    party[1]->health = 0;
    party[1]->is_dead = true;
    party[2]->health = 0;
    party[2]->is_dead = true;
    party[2]->set_maproom(hall);
    hero->resting = true;
    HeroDamage::_check_corpses(*hero);
    EXPECT_EQ(hero->inventory()->get_children().size(), 2u);
    EXPECT_EQ(party[1]->inventory()->get_children().size(), 0u);
    EXPECT_EQ(party[2]->inventory()->get_children().size(), 1u);
    EXPECT_TRUE(prints().contains(hero->get_name() + " took loot from " + party[1]->get_name()));
    // Not while on the move.
    party[2]->set_maproom(crypt);
    // The third hero now lies in the right room, so resting is the one condition that fails and
    // the one this call tests.
    hero->resting = false;
    HeroDamage::_check_corpses(*hero);
    EXPECT_EQ(party[2]->inventory()->get_children().size(), 1u);
}

// Power level 4 must bring the primary ability to at least 7, the second to at least 4, and add 2
// to vitality. Weapons come along from the decks, but just those of the primary ability.
TEST_F(HeroDamageTest, APowerUpRaisesTheAbilitiesAndTakesWeaponsOfThePrimaryOne) {
    const QString primary = hero->ability_order.value(0), second = hero->ability_order.value(1);
    ASSERT_FALSE(primary.isEmpty());
    // Only these weapons lie in the decks.
    for (engine::Node* deck :
         {static_cast<engine::Node*>(game->loot_deck()), static_cast<engine::Node*>(game->specialty_deck())})
        for (engine::Node* c : std::vector<engine::Node*>(deck->get_children()))
            if (c->is_in_group("Weapon")) c->free();
    QList<engine::Node*> weapons;
    // Blades 0 and 2 get the primary ability's group and blade 1 the second's. Blade 2 is added
    // last and is expected first in the inventory, which pins down that the deck is searched from
    // its end.
    for (int i = 0; i < 3; ++i) {
        auto* w = new hero_fixtures::PassiveLoot;
        w->title = QStringLiteral("Blade %1").arg(i);
        w->add_to_group("Weapon");
        w->add_to_group(i == 1 ? second : primary);
        game->specialty_deck()->add_child(w);
        weapons.append(w);
    }
    const int vitality = hero->vitality;
    finish(HeroDamage::power_up(*hero, 4));
    close_popups();
    EXPECT_GE(hero->stat(primary), 7);
    EXPECT_GE(hero->stat(second), 4);
    EXPECT_EQ(hero->vitality, vitality + 2);
    // Only the primary ability's weapons, the last found first.
    ASSERT_EQ(hero->inventory()->get_children().size(), 2u);
    EXPECT_EQ(hero->inventory()->get_children()[0], weapons[2]);
    EXPECT_EQ(hero->inventory()->get_children()[1], weapons[0]);
}

// Runs the struggle twice on the same snare: a failed roll costs health and leaves the hero
// caught, a passed one frees it. The failing case has to come first, because the pass removes the
// snare that both need.
TEST_F(HeroDamageTest, AFailedStruggleWithASnareCostsItsDamageAndAPassFreesTheHero) {
    auto* combat = add<engine::Node>(root(), "Combat");
    hero->set_fighting(combat);
    hero->health = 6;
    hero->vitality = 6;
    // The snare is a map naming the ability tested, the modifier on the roll and the damage of a
    // failure. The last value, 3, is what the token must show below.
    hero->is_ensnared = QVariantMap{{"ability", "agility"}, {"mod", 0}, {"dmg", 3}};
    for (const bool passes : {false, true}) {
        SCOPED_TRACE(passes);
        engine::Task<bool> tries = HeroDamage::untangle(*hero);
        advance(0.1);
        close_popups();
        heroes::Dice* die = heroes::HeroChecks::pending_d10(*hero);
        ASSERT_NE(die, nullptr);
        // The roll is set by hand in place of chance. Low is good: 1 passes and 10 fails. The
        // display is updated before Accept is clicked, so the die stands on the forced number.
        die->die_roll = passes ? 1 : 10;
        die->update_num(0);
        click(die->button("Accept"));
        advance(0.2);
        close_popups();
        // The die has gone from over the figure.
        ASSERT_TRUE(run_until([&] { return heroes::HeroChecks::pending_d10(*hero) == nullptr; }));
        advance(0.5);
        close_popups();
        if (!passes) {
            DamageTokenBase* token = token_of(hero);
            ASSERT_NE(token, nullptr);
            // Armour and henchmen are no help against a snare, so the token has to be of the
            // unblockable kind.
            EXPECT_TRUE(token->is_in_group("unblockable"));
            EXPECT_EQ(token->get_amount(), 3);
            click(token);
        }
        ASSERT_TRUE(run_until([&] { return !tries.is_pending(); }));
        EXPECT_EQ(tries.result(), passes);
        // The same value holds for both passes: the failure takes 6 down to 3, and the success
        // afterwards costs nothing.
        EXPECT_EQ(hero->health, 3);
        EXPECT_EQ(HeroDamage::is_incapacitated(*hero), !passes);
    }
    // Free already: nothing to struggle with.
    const engine::Task<bool> again = HeroDamage::untangle(*hero);
    EXPECT_TRUE(again.is_done());
    EXPECT_FALSE(again.result());
}

// First checks the delays worked out from the audio latency, then that a cut-off animation does
// not hold the reaction up.
TEST_F(HeroDamageTest, TheHurtReactionIsTimedToTheLatencyAndEndsWhenItsAnimationIsReplaced) {
    for (const auto& [latency, sound_at, anim_at] :
         {std::tuple{0.3, 0.0, 0.2}, std::tuple{0.05, 0.05, 0.0}, std::tuple{0.1, 0.0, 0.0}}) {
        // The rows centre on a latency of 0.1. Above it the animation is held back by the
        // difference, so 0.3 gives 0.2; below it the sound is held back, so 0.05 gives 0.05. In
        // each row at least one of the two starts at once.
        const auto [s, a] = HeroDamage::hurt_timing(latency);
        EXPECT_NEAR(s, sound_at, 1e-9) << latency;
        EXPECT_NEAR(a, anim_at, 1e-9) << latency;
    }
    // A figure whose hurt animation runs long and is cut off by another.
    engine::Node* viewport = hero->get_node_or_null("AnimPos/Offset/Rendered/Viewport");
    ASSERT_NE(viewport, nullptr);
    // A stand-in player of its own in place of the scene's figure.
    if (engine::Node* own = viewport->get_node_or_null("Animated")) own->free();
    auto* figure = add<engine::CanvasItem>(viewport, "Animated");
    auto* player = add<engine::AnimationPlayer>(figure, "AnimationPlayer");
    // At 20 seconds this animation cannot run out during the test, so the end of the reaction must
    // come from its being replaced.
    player->add_animation(engine::Animation("IdleDamage", 20.0));
    player->add_animation(engine::Animation("Idle", 1.0, true));
    const engine::Task<> hurt = HeroDamage::hero_hurt(*hero, "Impact");
    advance(0.5);
    EXPECT_EQ(player->get_current_animation(), "IdleDamage");
    EXPECT_TRUE(hurt.is_pending());
    player->play("Idle");
    ASSERT_TRUE(run_until([&] { return !hurt.is_pending(); }, 2.0));
    advance(0.1);
    EXPECT_EQ(hero->get_node_or_null("HurtSound"), nullptr);
}

// The cry is waited for, and a cry cut short (its player taken off the board mid-sound) lets the
// reaction go on instead of waiting for an end that never comes.
TEST_F(HeroDamageTest, TheHurtReactionWaitsForItsCryAndGoesOnWhenTheCryIsCutShort) {
    // The first pass lets the cry play to its end, the second takes its player off the hero while
    // it sounds. The reaction has to finish in both.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        const engine::Task<> hurt = HeroDamage::hero_hurt(*hero, "Impact");
        auto* cry = qobject_cast<engine::AudioPlayer*>(hero->get_node_or_null("HurtSound"));
        ASSERT_NE(cry, nullptr);
        ASSERT_TRUE(run_until([&] { return cry->is_playing(); }, 1.0));
        advance(0.05);
        EXPECT_TRUE(hurt.is_pending());
        const QPointer<engine::AudioPlayer> guard(cry);
        // The event is taken while the player still exists, so that it can be asked later even if
        // the player has been freed by then.
        const engine::Event ran_out = cry->finished_event();
        if (cut) {
            // Moving the player to another parent stops its sound without its running out, which
            // is the case a wait for the normal end alone would miss.
            cry->reparent(add<engine::Node>(root(), "Shelf"));
            EXPECT_FALSE(cry->is_playing());
        } else {
            ASSERT_TRUE(run_until([&] { return !guard || !guard->is_playing(); }, 10.0));
            // Played to its end, not freed under the hero's cry.
            EXPECT_TRUE(ran_out.fired());
        }
        ASSERT_TRUE(run_until([&] { return !hurt.is_pending(); }, 10.0));
        EXPECT_TRUE(hurt.is_done());
        advance(0.1);
        // The cry is over in any case, and its player went with it.
        EXPECT_TRUE(guard.isNull());
    }
}

// The counts must agree with the sound files on disk, or a random pick could name a missing one.
// Numbering starts at 1 and includes the count itself. Male has more hurt sounds, 11 to 5, but
// fewer death sounds, 4 to 5.
TEST_F(HeroDamageTest, EverySoundTheSetsNameExistsAndWoundsFollowHalfTheVitality) {
    for (const QString& gender : {QStringLiteral("Male"), QStringLiteral("female")}) {
        EXPECT_EQ(HeroDamage::hurt_sound_count(gender), gender == "Male" ? 11 : 5);
        EXPECT_EQ(HeroDamage::death_sound_count(gender), gender == "female" ? 5 : 4);
        const QString dir = engine::Storage::generated_dir() + "/sound/";
        for (int n = 1; n <= HeroDamage::hurt_sound_count(gender); ++n)
            EXPECT_TRUE(QFileInfo::exists(dir + HeroDamage::hurt_sound(gender, n)))
                << gender.toStdString() << n;
        for (int n = 1; n <= HeroDamage::death_sound_count(gender); ++n)
            EXPECT_TRUE(QFileInfo::exists(dir + HeroDamage::death_sound(gender, n)))
                << gender.toStdString() << n;
    }
    struct Case {
        int vitality, health;
        bool wounded;
    };
    // Exactly half counts as wounded, so 2 of 4 is and 3 of 4 is not. With an odd vitality of 5
    // the half is 2.5, which puts 2 below the line and 3 above it.
    for (const Case c : {Case{4, 2, true}, Case{4, 3, false}, Case{5, 2, true}, Case{5, 3, false}}) {
        hero->vitality = c.vitality;
        hero->health = c.health;
        EXPECT_EQ(HeroDamage::is_wounded(*hero), c.wounded) << c.vitality << "/" << c.health;
    }
}

}  // namespace
