// A fight round by round through the real input path: targeting, the combat die, the monster's
// blow and the hero's, deaths on either side, and a fight broken off from outside.
#include <gtest/gtest.h>

#include "core/GuiButton.h"
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/Sprite.h"
#include "frontend/GameMenu.h"
#include "heroes/CombatFixtures.h"
#include "heroes/DamageToken.h"

using combat_fixtures::CombatWorld;
using heroes::Combat;

namespace {

class CombatTest : public CombatWorld {};

// A miss: the monster strikes the hero, the round ends, and the next round begins with targeting.
TEST_F(CombatTest, MissedRollHurtsTheHeroAndTheFightGoesOn) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    heroes::Monster* rat = make_monster("Giant Rat", 3, hero->get_attack_value() + 4, 1);
    open_fight({rat});
    const int health = hero->health;
    target(rat);
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    EXPECT_EQ(hero->get_fighting(), combat.data());
    ASSERT_NE(die_of(hero), nullptr);
    EXPECT_EQ(die_of(hero)->to_make, 4);
    roll(hero, 2);
    ASSERT_TRUE(reach(Combat::Phase::Damage));
    accept_damage(hero);
    ASSERT_TRUE(
        run_until([&] { return combat->rounds() == 2 && combat->phase() == Combat::Phase::Targeting; }));
    EXPECT_EQ(hero->health, health - 1);
    EXPECT_EQ(record({"level", 1, "heroes", "Crusader", "combat", "miss"}), 1);
    EXPECT_EQ(record({"level", 1, "heroes", "Crusader", "combat", "hit"}), 0);
}

}  // namespace

namespace {

// "Extra monsters" is the number of other monsters in the round; a lone monster has none.
TEST_F(CombatTest, ExtraMonstersCountTheOthers) {
    make_group({"Crusader"});
    auto* a = make_monster("Giant Rat", 3, 5, 1);
    auto* b = make_monster("Cave Bat", 3, 5, 1);
    auto* c = make_monster("Goblin", 3, 5, 1);
    open_fight({a, b, c});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    for (heroes::Monster* m : {a, b, c}) {
        EXPECT_EQ(m->av_mods[heroes::MonsterDuration::ROUND].value("Extra monsters"), 2)
            << m->title.toStdString();
        EXPECT_EQ(m->get_attack_value(), 7);
    }
    combat->free();

    auto* alone = make_monster("Skeleton", 3, 5, 1);
    open_fight({alone});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    EXPECT_FALSE(alone->av_mods[heroes::MonsterDuration::ROUND].contains("Extra monsters"));
    EXPECT_EQ(alone->get_attack_value(), 5);
}

// A room's own music table is the one the fight draws from; a level the table lacks still plays.
TEST_F(CombatTest, CallersMusicTableAndFallbackTrack) {
    make_group({"Crusader"});
    auto* combat_a = qobject_cast<Combat*>(global->new_combat());
    ASSERT_NE(combat_a, nullptr);
    combat = combat_a;
    combat_a->add_monster(make_monster("Giant Rat", 3, 5, 1));
    combat_a->musicLevel = {{"1", QStringList{"battle_d3"}}};
    combat_a->resolve_combat();
    EXPECT_EQ(combat_a->track(), QStringLiteral("battle_d3"));
    EXPECT_TRUE(combat_a->music()->is_playing());
    combat_a->free();

    global->dungeon_level = 9;
    open_fight({make_monster("Cave Bat", 3, 5, 1, 5)});
    EXPECT_TRUE(combat->track().startsWith("battle_"));
    EXPECT_TRUE(prints().join("\n").contains("no music for dungeon level 9"));
}

// A fight broken off from outside while a die waits ends once: "End" plays once, the signal comes
// once, the hero's die is gone and nothing of the round goes on.
TEST_F(CombatTest, EndFromOutsideDuringRollingEndsOnce) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    heroes::Monster* rat = make_monster("Giant Rat", 3, hero->get_attack_value() + 4, 1);
    open_fight({rat});
    target(rat);
    ASSERT_TRUE(run_until([&] { return die_of(hero) && die_of(hero)->is_visible(); }));
    const QPointer<heroes::Dice> die(die_of(hero));
    int ends = 0;
    QObject::connect(combat->animation_player(), &engine::AnimationPlayer::animation_started, combat,
                     [&](const QString& name) { ends += name == "End"; });
    combat->end_combat();
    combat->end_combat();
    EXPECT_EQ(hero->get_rolling_d10(), nullptr);
    EXPECT_EQ(hero->get_fighting(), nullptr);
    ASSERT_TRUE(run_until([&] { return ended > 0; }));
    combat->end_combat();
    advance(3.0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(combat->ended_event().fired());
    EXPECT_TRUE(!die || die->is_released());
    EXPECT_EQ(combat->phase(), Combat::Phase::None);
    EXPECT_EQ(combat->rounds(), 1);
    EXPECT_FALSE(combat->music()->is_playing());
}

// The party's last hero falls to the monster's blow: the game is over and the fight never reports
// its end; waiting on it ends (cancelled) instead of hanging.
TEST_F(CombatTest, LastHeroOfThePartyDyingEndsWithoutTheSignal) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    heroes::Monster* ogre = make_monster("Ogre", 9, hero->get_attack_value() + 4, 99);
    open_fight({ogre});
    target(ogre);
    roll(hero, 2);
    accept_damage(hero);
    ASSERT_TRUE(
        run_until([&] { return combat->is_ended() && !combat->animation_player()->is_playing(); }, 30));
    advance(1.0);
    EXPECT_TRUE(hero->is_dead);
    EXPECT_TRUE(global->game_over);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(combat->ended_event().valid());
    EXPECT_TRUE(combat->ended_event().is_cancelled());
}

// The group's last hero dies while a hero of another group lives: the fight ends and says so.
TEST_F(CombatTest, GroupsLastHeroDyingEndsTheFight) {
    auto party = make_party({"Crusader", "Rogue"});
    party[0]->group = 0;
    party[1]->group = 1;
    party[0]->show();
    heroes::Hero* hero = party[0];
    heroes::Monster* ogre = make_monster("Ogre", 9, hero->get_attack_value() + 4, 99);
    open_fight({ogre});
    target(ogre);
    roll(hero, 2);
    accept_damage(hero);
    ASSERT_TRUE(run_until([&] { return ended > 0; }, 30));
    EXPECT_TRUE(hero->is_dead);
    EXPECT_FALSE(global->game_over);
    EXPECT_EQ(party[1]->get_fighting(), nullptr);
    advance(2.0);
    EXPECT_EQ(ended, 1);
}

// A hero dies with its die still up while a mate lives: the die goes with it and the round goes
// on to the next, where the mate fights.
TEST_F(CombatTest, HeroDyingWithItsDieUpLeavesTheRoundGoingOn) {
    auto party = make_group({"Crusader", "Rogue"});
    heroes::Hero* hero = party[0];
    heroes::Monster* rat = make_monster("Giant Rat", 9, hero->get_attack_value() + 4, 1);
    open_fight({rat});
    target(rat);
    ASSERT_TRUE(run_until([&] { return die_of(hero) && die_of(hero)->is_visible(); }));
    const QPointer<heroes::Dice> die(die_of(hero));
    // A trap springs while the die is up.
    hero->take_damage(hero->health, false, "Impact", false);
    accept_damage(hero);
    ASSERT_TRUE(run_until([&] { return hero->is_dead; }, 30));
    ASSERT_TRUE(
        run_until([&] { return combat->rounds() == 2 && combat->phase() == Combat::Phase::Targeting; }, 30));
    EXPECT_TRUE(!die || die->is_released() || die->is_queued_for_deletion());
    EXPECT_FALSE(combat->is_ended());
    EXPECT_EQ(global->active_hero, party[1]->num);
    target(rat);
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    EXPECT_NE(die_of(party[1]), nullptr);
    EXPECT_EQ(ended, 0);
}

}  // namespace

namespace {

// A whole fight won: the hero's hit brings the monster to 0, it dies in the loot phase, and the
// fight reports its end once. The record counts the one accepted roll once, however often a card
// has the result worked out again before the die is accepted.
TEST_F(CombatTest, HitKillsTheMonsterInTheLootPhaseAndTheFightEnds) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    heroes::Monster* rat = make_monster("Giant Rat", 1, hero->get_attack_value() + 4, 1);
    open_fight({rat});
    target(rat);
    ASSERT_TRUE(run_until([&] { return die_of(hero) && die_of(hero)->is_visible(); }));
    for (int i = 0; i < 3; ++i) combat->update_Result(hero, die_of(hero));
    roll(hero, 9);
    ASSERT_TRUE(reach(Combat::Phase::Damage));
    EXPECT_FALSE(combat->hero_is_hit(hero));
    EXPECT_TRUE(combat->monster_is_hit(hero));
    ASSERT_TRUE(run_until([&] { return rat->health == 0; }, 20));
    EXPECT_FALSE(rat->is_dying);  // not before the loot phase
    ASSERT_TRUE(run_until([&] { return ended > 0; }, 30));
    EXPECT_TRUE(rat->is_dead);
    EXPECT_TRUE(combat->monsters().isEmpty());
    EXPECT_EQ(hero->get_fighting(), nullptr);
    EXPECT_EQ(record({"level", 1, "heroes", "Crusader", "combat", "hit"}), 1);
    EXPECT_EQ(record({"level", 1, "heroes", "Crusader", "combat", "tie"}), 0);
    EXPECT_EQ(record({"level", 1, "heroes", "Crusader", "combat", "miss"}), 0);
    advance(2.0);
    EXPECT_EQ(ended, 1);
}

// A monster a card brings to 0 dies at once while nobody has picked it; once its hero picked it,
// it waits for the loot phase. A death during targeting lowers the others' "Extra monsters".
TEST_F(CombatTest, MonsterKilledByACardDiesNowOrInTheLootPhase) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    const int av = hero->get_attack_value();
    auto* a = make_monster("Giant Rat", 2, av + 4, 1);
    auto* b = make_monster("Cave Bat", 2, av + 4, 1);
    auto* c = make_monster("Goblin", 2, av + 4, 1);
    open_fight({a, b, c});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    ASSERT_TRUE(run_until([&] { return !a->is_busy && !b->is_busy && !c->is_busy; }));
    // A card kills the bat while the hero is still choosing.
    a->health = 0;
    a->update_stats();
    combat->on_monster_damage(a);
    EXPECT_TRUE(a->is_dying);
    ASSERT_TRUE(run_until([&] { return a->is_dead; }, 20));
    EXPECT_EQ(combat->monsters(), (QList<engine::Node*>{b, c}));
    for (heroes::Monster* m : {b, c})
        EXPECT_EQ(m->av_mods[heroes::MonsterDuration::ROUND].value("Extra monsters"), 1)
            << m->title.toStdString();

    target(b);
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    b->health = 0;
    combat->on_monster_damage(b);
    EXPECT_FALSE(b->is_dying);
    roll(hero, 2);
    accept_damage(hero);
    ASSERT_TRUE(reach(Combat::Phase::Loot));
    ASSERT_TRUE(run_until([&] { return b->is_dying || b->is_dead; }, 10));
    ASSERT_TRUE(
        run_until([&] { return combat->rounds() == 2 && combat->phase() == Combat::Phase::Targeting; }, 30));
    EXPECT_TRUE(b->is_dead);
    EXPECT_EQ(combat->monsters(), QList<engine::Node*>{c});
    EXPECT_FALSE(c->av_mods[heroes::MonsterDuration::ROUND].contains("Extra monsters"));
}

// The monster strikes first: a blow that kills the hero leaves the monster untouched.
TEST_F(CombatTest, HeroKilledByTheMonstersBlowDoesNotStrikeBack) {
    auto party = make_group({"Crusader", "Rogue"});
    heroes::Hero* hero = party[0];
    heroes::Monster* ogre = make_monster("Ogre", 5, hero->get_attack_value() + 4, 99);
    int strikes = 0;
    QObject::connect(hero, &heroes::Hero::hero_attacking, hero, [&] { ++strikes; });
    open_fight({ogre});
    target(ogre);
    roll(hero, 4);  // equal to the target: both are hit
    ASSERT_TRUE(reach(Combat::Phase::Damage));
    EXPECT_TRUE(combat->hero_is_hit(hero));
    EXPECT_TRUE(combat->monster_is_hit(hero));
    accept_damage(hero);
    ASSERT_TRUE(run_until([&] { return hero->is_dead; }, 30));
    ASSERT_TRUE(
        run_until([&] { return combat->rounds() == 2 && combat->phase() == Combat::Phase::Targeting; }, 30));
    EXPECT_EQ(ogre->health, 5);
    EXPECT_EQ(strikes, 0);
    EXPECT_EQ(record({"level", 1, "heroes", "Crusader", "combat", "tie"}), 1);
}

}  // namespace

namespace {

// A boss beside the monsters it summoned cannot be picked or given cards until they are gone.
TEST_F(CombatTest, BossWaitsBehindItsSummonedMonsters) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    const int av = hero->get_attack_value();
    heroes::Monster* boss = make_monster("Lich", 9, av + 4, 1);
    boss->add_to_group("Boss");
    heroes::Monster* imp = make_monster("Imp", 2, av + 4, 1);
    combat = qobject_cast<Combat*>(global->new_combat());
    ASSERT_NE(combat, nullptr);
    combat->add_boss(boss);
    combat->add_monster(imp);
    QObject::connect(combat, &Combat::on_Combat_ended, combat, [this] { ++ended; });
    combat->resolve_combat();
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    ASSERT_TRUE(run_until([&] { return !imp->is_busy; }));
    EXPECT_EQ(boss->get_parent(), combat->boss_pos());
    EXPECT_FALSE(combat->battleground()->is_visible());
    EXPECT_EQ(boss->area2D()->get_collision_layer(), 0u);
    click(boss);
    advance(0.5);
    EXPECT_TRUE(combat->get_round(hero).value(Combat::MONSTER).value<engine::Node*>() == nullptr);

    // The imp falls to a card; the boss stands alone and may be picked.
    imp->health = 0;
    combat->on_monster_damage(imp);
    ASSERT_TRUE(run_until([&] { return imp->is_dead; }, 20));
    advance(0.5);
    EXPECT_NE(boss->area2D()->get_collision_layer() & core::UseBit::Monster, 0u);
    target(boss);
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    EXPECT_EQ(die_of(hero)->get_monster(), boss);
}

}  // namespace

namespace {

// Whether a card was laid out is the fight's own record, not its position: a card that lay
// somewhere before the fight still makes its entry, and later layouts only move it.
TEST_F(CombatTest, CardsEnterOnceWhereverTheyLay) {
    make_group({"Crusader"});
    heroes::Monster* rat = make_monster("Giant Rat", 3, 9, 1);
    heroes::Monster* bat = make_monster("Cave Bat", 3, 9, 1);
    bat->set_position(QPointF(200, 150));
    open_fight({rat, bat});
    advance(0.05);
    // The last card enters first, from left of the board.
    EXPECT_TRUE(bat->is_busy);
    EXPECT_LT(bat->get_position().x(), 0.0);
    ASSERT_TRUE(run_until([&] { return !rat->is_busy && !bat->is_busy; }));
    const QPointF laid = bat->get_position();
    rat->health = 0;
    combat->on_monster_damage(rat);
    ASSERT_TRUE(run_until([&] { return rat->is_dead; }, 20));
    // Alone now: moved to the middle, without a second entry.
    advance(0.05);
    EXPECT_GT(bat->get_position().x(), 0.0);
    ASSERT_TRUE(run_until([&] { return !bat->is_busy; }));
    EXPECT_LT(bat->get_position().x(), laid.x());
}

// A card freed while the others still enter (a room clearing it, say) is skipped, not touched.
TEST_F(CombatTest, ACardFreedDuringTheEntriesIsSkipped) {
    make_group({"Crusader"});
    heroes::Monster* rat = make_monster("Giant Rat", 3, 9, 1);
    heroes::Monster* bat = make_monster("Cave Bat", 3, 9, 1);
    heroes::Monster* goblin = make_monster("Goblin", 3, 9, 1);
    open_fight({rat, bat, goblin});
    advance(0.05);
    ASSERT_TRUE(goblin->is_busy);
    ASSERT_FALSE(rat->is_busy);  // the first card enters last
    const QPointer<heroes::Monster> gone(rat);
    rat->free();
    ASSERT_TRUE(run_until([&] { return !bat->is_busy && !goblin->is_busy; }));
    advance(1.0);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(bat->is_visible());
    EXPECT_TRUE(goblin->is_visible());
    EXPECT_TRUE(take_errors().isEmpty());
}

// A fight is not saved, so the menu offers no Save & Quit while one is open.
TEST_F(CombatTest, SaveAndQuitWaitsForTheFightToEnd) {
    make_group({"Crusader"});
    auto* menu = qobject_cast<frontend::GameMenu*>(global->get_node_or_null(QStringLiteral("GameMenu")));
    if (!menu) menu = add<frontend::GameMenu>(global, "GameMenu");
    open_fight({make_monster("Giant Rat", 3, 5, 1)});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    ASSERT_EQ(combat->get_path(), QStringLiteral("/root/GameBoard/Combat"));
    menu->popup_centered();
    EXPECT_TRUE(menu->choice("Save & Quit")->is_disabled());
    menu->hide();
    combat->free();
    menu->popup_centered();
    EXPECT_FALSE(menu->choice("Save & Quit")->is_disabled());
}

}  // namespace
