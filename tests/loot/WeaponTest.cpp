/*
 * Drops weapon cards on monsters, the hero slot and a damage token in a fight put together by
 * hand, then reads back health, the die, the card's parent, xp and the score or stats records. The
 * fixture hangs a combat on the board; monsters are listed in it first, then the first hero is
 * paired with one of them, then a card is put in an inventory and dragged. A drop's effects play
 * out over simulated time, so the world has to be advanced before results are read. Tests that
 * loop over rows clear the combat's monster list before freeing the monsters in it.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <optional>

#include "core/Deck.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "heroes/Combat.h"
#include "heroes/DamageToken.h"
#include "heroes/Dice.h"
#include "heroes/Monster.h"
#include "loot/CursedWeapon.h"
#include "loot/LootFixture.h"
#include "loot/Weapons.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"

using heroes::Hero;
using heroes::Monster;

namespace {

// The helpers write the combat's Round and Monsters directly, so a test decides exactly who fights
// whom and which face lies on the die.
class WeaponTest : public loot_fixture::LootWorld {
protected:
    void SetUp() override {
        LootWorld::SetUp();
        start();
        combat = qobject_cast<heroes::Combat*>(engine::SceneRegistry::instance("Global/GUI/Combat"));
        ASSERT_NE(combat, nullptr);
        board->add_child(combat);
    }
    void TearDown() override {
        // The pointer is null if the combat was destroyed during the test. Otherwise both lists
        // are emptied first, so the combat goes into the world's teardown with no hero or monster
        // still listed.
        if (combat) {
            combat->Round.clear();
            combat->Monsters.clear();
        }
        LootWorld::TearDown();
    }
    template <class T = loot::Loot>
    T* card(const QString& path, engine::Node* parent) {
        // A missing scene and one of another class both come out as null here. EXPECT is used
        // because a fatal assertion cannot stand in a function that returns a value, so the caller
        // may get null.
        auto* c = qobject_cast<T*>(engine::SceneRegistry::instance(path));
        EXPECT_NE(c, nullptr) << path.toStdString();
        if (c) parent->add_child(c);
        return c;
    }
    // A monster of the fight, laid where a dragged card can meet it.
    Monster* monster(int health, int xp = 1, double x = 900) {
        auto* m = qobject_cast<Monster*>(engine::SceneRegistry::instance("Global/Monsters/Cultist"));
        EXPECT_NE(m, nullptr);
        if (!m) return nullptr;
        board->add_child(m);
        m->set_scale(QPointF(0.3, 0.3));
        // Tests with several monsters pass x values 300 apart, so that a drag can be aimed at one
        // of them.
        m->set_position(QPointF(x, 250));
        // The maximum stays at least 1 even when a caller asks for a health of 0.
        m->max_health = std::max(health, 1);
        m->health = health;
        m->xp = xp;
        m->loot = 0;
        combat->Monsters.append(m);
        m->enter_combat(combat);
        return m;
    }
    // The first hero fights `m`, rolling `face` against it (no die when face is 0).
    heroes::Dice* fight(Monster* m, int face) {
        // Sets the link directly instead of calling enter_combat, through which cursed cards
        // change the monsters.
        party[0]->set_fighting(combat);
        heroes::Combat::RoundEntry e;
        e.hero = party[0];
        e.monster = m;
        // Replaces the whole round with one entry: further monsters stand only in combat->Monsters
        // and the other heroes have no entry.
        combat->Round = {e};
        if (face == 0) return nullptr;
        auto* die = new heroes::Dice;
        die->is_combat_roll = true;
        die->set_monster(m);
        party[0]->add_child(die);
        die->die_roll = face;
        party[0]->set_rolling_d10(die);
        return die;
    }
    // Lets the effects of a drop run, puts away the popups they raised and gives the closing a
    // moment more. Effects that take longer need a larger s.
    void settle(double s = 1.5) {
        advance(s);
        close_popups();
        advance(0.1);
    }
    engine::Node* discard() const { return game->discard(); }

    QPointer<heroes::Combat> combat;
};

// Strength comes first in the order, so it is the primary ability, and agility's 2 is the lowest
// and sets the cap. Three strength weapons give min(3, 2) = 2, two give 2 and one gives 1. The
// Javelin, Crossbow and StaffOfStriking row holds three cards as well but gives 1, so the number
// held does not decide alone.
TEST_F(WeaponTest, WeaponDamageCountsThePrimaryAbilitysWeaponsCappedByTheLowestAbility) {
    Hero* h = party[0];
    h->ability_order = {"strength", "agility", "intellect", "vitality"};
    h->strength = 5;
    h->agility = 2;
    h->intellect = 4;
    h->vitality = 4;
    struct Row {
        QStringList weapons;
        int damage;
    };
    const Row rows[] = {
        {{"BattleAxe", "Mace", "WarHammer"}, 2},
        {{"BattleAxe", "Mace"}, 2},
        {{"BattleAxe"}, 1},
        {{"Javelin", "Crossbow", "StaffOfStriking"}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.weapons.join(",").toStdString());
        QList<loot::Loot*> held;
        for (const QString& w : r.weapons) held.append(card("Global/Loot/" + w, h->inventory()));
        EXPECT_EQ(h->get_weapon_damage(), r.damage);
        // Freed so that the next row counts its own weapons only.
        for (loot::Loot* c : held) c->free();
    }

    // Spending one of three through a blow leaves two, and the damage stays 2.
    Monster* m = monster(4);
    fight(m, 0);
    card("Global/Loot/BattleAxe", h->inventory());
    auto* mace = card("Global/Loot/Mace", h->inventory());
    card("Global/Loot/WarHammer", h->inventory());
    activate(0);
    close_popups();
    // The blow takes 1 from the monster's 4, not the hero's weapon damage of 2. The two weapons
    // left still reach the cap: min(2, 2) = 2.
    drag_onto(mace, m);
    settle();
    EXPECT_EQ(mace->get_parent(), discard());
    EXPECT_EQ(m->health, 3);
    EXPECT_EQ(h->get_weapon_damage(), 2);
}

TEST_F(WeaponTest, ABlowDealsItsDamageAndChangesOnlyADieStillRolledAgainstTheMonster) {
    struct Row {
        const char* weapon;
        int face;          // 0: no die rolled against the monster
        bool accepted;     // the die was accepted before the drop
        bool used;         // the card was spent
        int health_after;  // from 3
        int face_after;    // -1: thrown again
    };
    // The BattleAxe deals 1 and turns a 5 into a 6; with the die accepted the 5 stays, but the
    // damage is still dealt. The ThrowingBlades and StaffOfStriking rows show that a face stops at
    // 10. Crossbow and staff deal no damage, and the Crossbow, which turns a 5 into a 7, is
    // refused and kept when there is no die or it was accepted. The WarHammer deals 2 and leaves
    // the die alone.
    const Row rows[] = {
        {"BattleAxe", 5, false, true, 2, 6}, {"BattleAxe", 0, false, true, 2, 0},
        {"BattleAxe", 5, true, true, 2, 5},  {"ThrowingBlades", 10, false, true, 2, 10},
        {"Halberd", 4, false, true, 2, -1},  {"Javelin", 0, false, true, 2, 0},
        {"Crossbow", 5, false, true, 3, 7},  {"Crossbow", 0, false, false, 3, 0},
        {"Crossbow", 5, true, false, 3, 5},  {"StaffOfStriking", 9, false, true, 3, 10},
        {"WarHammer", 5, false, true, 1, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.weapon) + " face " + std::to_string(r.face) +
                     (r.accepted ? " accepted" : ""));
        Monster* m = monster(3);
        heroes::Dice* die = fight(m, r.face);
        if (die && r.accepted) die->_on_Accept_pressed();
        auto* weapon = card("Global/Loot/" + QString(r.weapon), party[0]->inventory());
        activate(0);
        close_popups();
        // The face a throw would give next.
        engine::Random next = engine::Random::rules();
        // Drawn from a separate generator object, so the rules' own one has not moved on when the
        // Halberd throws. It must be taken right before the drop, since any draw in between would
        // make the expected face wrong.
        const int thrown = int(next.range(1, 10));
        drag_onto(weapon, m);
        settle();
        EXPECT_EQ(weapon->get_parent() == discard(), r.used);
        EXPECT_EQ(m->health, r.health_after);
        // Rows with face 0 have no die, so their face_after is not looked at.
        if (die) {
            EXPECT_EQ(die->die_roll, r.face_after == -1 ? thrown : r.face_after);
            die->free();
        }
        party[0]->set_rolling_d10(nullptr);
        // A spent card already lies in the discard; a refused one would stay in the hero's
        // inventory for the next row.
        if (!r.used) weapon->free();
        combat->Monsters.clear();
        m->free();
    }
}

TEST_F(WeaponTest, ADieAcceptedWhileTheBlowSoundsIsLeftAlone) {
    Monster* m = monster(3);
    heroes::Dice* die = fight(m, 5);
    auto* axe = card("Global/Loot/BattleAxe", party[0]->inventory());
    activate(0);
    close_popups();
    // The latency leaves a gap between the drop and its effect, and the accept falls into it. The
    // die therefore has to be looked at when the blow lands, not when the card is dropped: it
    // stays 5 instead of becoming 6, while the monster still loses 1.
    global->AUDIO_LATENCY = 0.3;
    drag_onto(axe, m);
    die->_on_Accept_pressed();
    settle();
    EXPECT_EQ(die->die_roll, 5);
    EXPECT_EQ(m->health, 2);
}

TEST_F(WeaponTest, LuckTurnsIntoABlowAndTheCardStays) {
    Monster* m = monster(3);
    fight(m, 0);
    auto* luck = card<loot::LuckDamage>("Global/Loot/LuckDamage", party[0]->inventory());
    ASSERT_NE(luck, nullptr);
    party[0]->luck = 1;
    activate(0);
    close_popups();
    drag_onto(luck, m);
    settle();
    EXPECT_EQ(luck->get_parent(), party[0]->inventory());
    EXPECT_EQ(party[0]->luck, 0);
    EXPECT_EQ(m->health, 2);
    const engine::Value& record = game->game_stats()->data;
    // The luck spent on damage is recorded per dungeon level and hero name, so one use must read 1
    // on this path.
    EXPECT_EQ(record.value("level")
                  .value(global->dungeon_level)
                  .value("heroes")
                  .value(party[0]->get_name())
                  .value("luck")
                  .value("damage")
                  .to_int(),
              1)
        << record.to_text().toStdString();
    // Without luck it is refused.
    EXPECT_FALSE(luck->use_on_Monster(m, true));
    // The direct call above checks the answer alone; this drag takes the player's way, where the
    // refusal also prints a message.
    drag_onto(luck, m);
    settle();
    EXPECT_EQ(m->health, 2);
    EXPECT_TRUE(prints().contains("Unable to use " + luck->title + " on " + m->get_name()));
}

TEST_F(WeaponTest, TheWandStrikesEveryMonsterOfTheFightOnceWhereverItIsUsed) {
    for (bool on_slot : {true, false}) {
        SCOPED_TRACE(on_slot ? "hero slot" : "monster");
        // None falls, so the fight has no one to lay out again before they go.
        QList<Monster*> ms = {monster(4, 1, 700), monster(3, 1, 1000), monster(2, 1, 1300)};
        // Only the first monster is in the round. The other two are struck because they are in the
        // combat's monster list, each losing 1: 4, 3, 2 become 3, 2, 1.
        fight(ms[0], 0);
        auto* wand = card("Global/Loot/WandOfLightning", party[0]->inventory());
        activate(0);
        close_popups();
        if (on_slot)
            drag_onto(wand, panel->hero_slot());
        else
            drag_onto(wand, ms[1]);
        settle(3.0);
        EXPECT_EQ(wand->get_parent(), discard());
        EXPECT_EQ(ms[0]->health, 3);
        EXPECT_EQ(ms[1]->health, 2);
        EXPECT_EQ(ms[2]->health, 1);
        combat->Monsters.clear();
        for (Monster* m : ms) m->free();
    }
    // Outside a fight it is refused.
    party[0]->set_fighting(nullptr);
    auto* wand = card<loot::WandOfLightning>("Global/Loot/WandOfLightning", party[0]->inventory());
    EXPECT_FALSE(wand->use_on_HeroSlot(panel->hero_slot(), true));
}

// What sets these cards apart is their parent: they hang under an Owner node, not in a hero's
// inventory. Dropping one on the hero slot must move it to the inventory and tell the owner where
// it went, with no strike and no scroll fetched.
TEST_F(WeaponTest, AnOfferedWandOrBookIsTakenNotUsed) {
    Monster* m = monster(3);
    fight(m, 0);
    // A scroll the book could fetch, were it used.
    loot::Loot* scroll = probe(discard(), "Light Scroll", {"Scroll"}, "Scroll");
    core::hide_card(scroll);
    for (const char* path : {"Global/Loot/WandOfLightning", "Global/Loot/BookOfSpells"}) {
        SCOPED_TRACE(path);
        auto* owner = add<loot_fixture::Owner>(board, "Display");
        auto* offered = card(path, owner);
        offered->set_scale(QPointF(0.3, 0.3));
        offered->set_position(QPointF(400, 300));
        offered->set_idle_position(QPointF(400, 300));
        core::show_card(offered);
        // The mask lets the card meet the hero slot, the tabs and the inventory, but names no
        // monster.
        offered->area2D()->set_collision_mask(core::UseBit::HeroSlot | core::UseBit::HeroTab |
                                              core::UseBit::Inventory);
        drag_onto(offered, panel->hero_slot());
        settle(2.0);
        EXPECT_EQ(offered->get_parent(), party[0]->inventory());
        EXPECT_EQ(m->health, 3);
        EXPECT_TRUE(owner->told.contains("HeroSlot"));
        EXPECT_EQ(scroll->get_parent(), discard());
        owner->free();
    }
}

TEST_F(WeaponTest, TheHornKillsAtOnceScoresAndCreditsTheLivingHeroes) {
    party[2]->health = 0;
    party[2]->is_dead = true;
    Monster* m = monster(5, 2);
    fight(m, 0);
    auto* horn = card("Global/Loot/HornOfBlasting", party[0]->inventory());
    activate(0);
    close_popups();
    const int xp0 = party[0]->xp, xp1 = party[1]->xp, xp2 = party[2]->xp;
    // The monster may be destroyed in the course of its death, so the wait below accepts either a
    // null pointer or is_dead.
    const QPointer<Monster> target(m);
    drag_onto(horn, m);
    // Kept very short, so that the checks below meet the monster while it is still dying.
    advance(0.05);
    // Dying from the drop on: nothing else is taken meanwhile.
    EXPECT_TRUE(m->is_dying);
    EXPECT_FALSE(m->on_Loot_use_target(horn));
    ASSERT_TRUE(run_until(
        [&] {
            close_popups();
            return !target || target->is_dead;
        },
        20.0));
    const engine::Value entries = game->game_score()->score.value("Item Use");
    EXPECT_EQ(entries.value("Horn of Blasting on " + m->title).to_int(), 10);
    // The fight credits every living hero of the group, and only them.
    EXPECT_EQ(party[0]->xp + party[1]->xp, xp0 + xp1 + 2);
    // The monster's xp of 2 reaches the two living heroes as 1 each; the dead third hero gains
    // nothing.
    EXPECT_EQ(party[0]->xp, xp0 + 1);
    EXPECT_EQ(party[2]->xp, xp2);
}

TEST_F(WeaponTest, CursedWeaponsStrengthenTheMonstersOfEveryFightTheirHolderEnters) {
    struct Row {
        QStringList first, second;  // cards of the first two heroes
        int xp;
        int health, damage, attack;  // gains of each monster
    };
    // Copies of a dagger or sword do not add up: two daggers raise damage by 1, just as the single
    // dagger beside two swords does, and those two swords raise attack by 1. The book's gain
    // depends on the monster's xp: 2 health at xp 2, but 4 at xp 3 and at xp 5.
    const Row rows[] = {
        {{"CursedDagger"}, {"CursedDagger"}, 1, 0, 1, 0},
        {{"CursedSword"}, {"CursedSword", "CursedDagger"}, 1, 0, 1, 1},
        {{"BookOfDamned"}, {"BookOfDamned"}, 2, 2, 0, 0},
        {{"BookOfDamned"}, {"BookOfDamned"}, 3, 4, 0, 0},
        {{"BookOfDamned", "BookOfDamned"}, {}, 5, 4, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE((r.first + r.second).join(",").toStdString() + " xp " + std::to_string(r.xp));
        QList<loot::Loot*> made;
        for (const QString& n : r.first) made.append(card("Global/Cursed/" + n, party[0]->inventory()));
        for (const QString& n : r.second) made.append(card("Global/Cursed/" + n, party[1]->inventory()));
        QList<Monster*> ms = {monster(2, r.xp, 700), monster(2, r.xp, 1000)};
        // Read before any hero enters, since entering is what raises these values.
        const int av = ms[0]->get_attack_value(), dmg = ms[0]->get_damage();
        for (Hero* h : party) h->enter_combat(combat);
        for (Monster* m : ms) {
            EXPECT_EQ(m->health, 2 + r.health);
            // Maximum and current health rise together: with a gain of 4, both go from 2 to 6.
            EXPECT_EQ(m->max_health, 2 + r.health);
            EXPECT_EQ(m->get_damage(), dmg + r.damage);
            EXPECT_EQ(m->get_attack_value(), av + r.attack);
        }
        // Heroes, list, monsters and cards are all cleared away, or the next row would start with
        // this row's curses still held.
        for (Hero* h : party) h->set_fighting(nullptr);
        combat->Monsters.clear();
        for (Monster* m : ms) m->free();
        for (loot::Loot* c : made) c->free();
    }
}

TEST_F(WeaponTest, TheGauntletOfPowerOnABlowOfTwoAcceptsItAtOnce) {
    auto* gauntlet = card("Global/Loot/GauntletOfPower", party[0]->inventory());
    activate(0);
    const int health = party[0]->health;
    // The task stays unfinished while the damage token waits for an answer, so it is kept here to
    // ask later whether it is done.
    const engine::Task<> t = party[0]->take_damage(2, true);
    advance(0.2);
    close_popups();
    advance(0.1);
    const QPointer<heroes::DamageTokenBase> token =
        qobject_cast<heroes::DamageTokenBase*>(party[0]->get_taking_damage());
    ASSERT_NE(token, nullptr);
    drag_onto(gauntlet, token);
    // Nobody presses the token, so the task can only end because the gauntlet settled the damage.
    // Unchanged health shows that the whole 2 was taken off.
    ASSERT_TRUE(run_until([&] { return t.is_done(); }, 3.0));
    EXPECT_EQ(gauntlet->get_parent(), discard());
    EXPECT_EQ(party[0]->health, health);
}

// Being in the Weapon group makes this card payment for a toll, not a means to strike. Each target
// is asked directly, and a real drag onto a monster then has to leave it in the inventory.
TEST_F(WeaponTest, TheMonksGauntletHasNoUseAnywhere) {
    Monster* m = monster(3);
    fight(m, 0);
    auto* fist = card("Global/Loot/GauntletOfPowerMonk", party[0]->inventory());
    EXPECT_NE(fist->title, "Gauntlet of Power");
    EXPECT_TRUE(fist->is_in_group("Weapon"));
    EXPECT_FALSE(fist->use_on_Monster(m, true));
    EXPECT_FALSE(fist->use_on_HeroSlot(panel->hero_slot(), true));
    EXPECT_FALSE(fist->use_on_HeroTab(panel->tab(1), true));
    EXPECT_FALSE(fist->use_on_Inventory(bar, true));
    // A toll that asks for a weapon can still be paid with it.
    EXPECT_TRUE(fist->use_on_LootSlot(bar, true));
    // Asked by method name: the card must not even offer a use on damage, which is where the other
    // gauntlet works.
    EXPECT_FALSE(fist->has_use_method("use_on_Damage"));
    activate(0);
    drag_onto(fist, m);
    settle();
    EXPECT_EQ(fist->get_parent(), party[0]->inventory());
}

}  // namespace
