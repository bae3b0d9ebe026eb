// Monsters calling others into a fight, the always-on abilities that answer a blow, and the
// initiative that makes a hero of the group target a lone boss at once.
#include <gtest/gtest.h>

#include "core/ScrollPopup.h"
#include "engine/Area.h"
#include "engine/SceneRegistry.h"
#include "engine/Timer.h"
#include "heroes/CombatFixtures.h"
#include "heroes/HeroChecks.h"
#include "heroes/HeroDamage.h"
#include "heroes/PersistentAbility.h"
#include "heroes/SpecialAbilty.h"

using combat_fixtures::CombatWorld;
using heroes::Combat;
using heroes::Monster;
using heroes::PersistentAbility;
using heroes::SpecialAbilty;

namespace {

class SummonTest : public CombatWorld {
protected:
    template <class Icon = SpecialAbilty>
    Icon* give(Monster* m, const QString& name, const QString& method, const QVariantList& args = {},
               const QStringList& groups = {}) {
        const bool persistent = std::is_same_v<Icon, PersistentAbility>;
        auto* icon = qobject_cast<Icon*>(engine::SceneRegistry::instance(
            persistent ? "Global/Monsters/PersistentAbility" : "Global/Monsters/SpecialAbilty"));
        EXPECT_NE(icon, nullptr);
        if (!icon) return nullptr;
        icon->set_name(name);
        icon->set_use_method(method);
        icon->args = args;
        for (const QString& g : groups) icon->add_to_group(g);
        m->add_child(icon);
        return icon;
    }

    // A fight with a boss in front (when given) and the regular monsters beside it.
    Combat* open_with_boss(Monster* boss, const QList<Monster*>& others) {
        combat = qobject_cast<Combat*>(global->new_combat());
        EXPECT_NE(combat, nullptr);
        if (!combat) return nullptr;
        boss->add_to_group("Boss");
        combat->add_boss(boss);
        for (Monster* m : others) combat->add_monster(m);
        QObject::connect(combat, &Combat::on_Combat_ended, combat, [this] { ++ended; });
        combat->resolve_combat();
        return combat;
    }

    QList<Monster*> titled(const QString& title) const {
        QList<Monster*> out;
        for (engine::Node* n : combat->monsters())
            if (auto* m = qobject_cast<Monster*>(n); m && m->title == title) out.append(m);
        return out;
    }

    void finish(const engine::Task<>& t, double timeout = 10.0) {
        ASSERT_TRUE(run_until([&] { return !t.is_pending(); }, timeout));
    }

    void close_popups() {
        for (engine::Node* c : std::vector<engine::Node*>(global->get_children()))
            if (auto* p = qobject_cast<core::ScrollPopup*>(c)) p->close();
    }

    // Answers the hero's ability check with a pass or a failure (and takes the failure's blow).
    void answer_check(heroes::Hero* hero, bool pass) {
        ASSERT_TRUE(run_until([&] {
            close_popups();
            heroes::Dice* d = heroes::HeroChecks::pending_d10(*hero);
            return d && d->is_visible() && !d->is_turning();
        }));
        heroes::Dice* die = heroes::HeroChecks::pending_d10(*hero);
        die->die_roll = pass ? 1 : 10;
        die->update_num(0);
        advance(0.05);
        click(die->button("Accept"));
        if (!pass) accept_damage(hero);
    }
};

// A regular summoner refuses a title already in the fight; a boss calls it in regardless. Two of
// the same scene in one summon both come.
TEST_F(SummonTest, DuplicateTitlesAreRefusedUnlessTheSummonerIsABoss) {
    struct Case {
        bool boss;
        QVariantList scenes;
        int skeletons, elementals;
    };
    const QVariantList two_elementals{"Global/Monsters/LightningElemental",
                                      "Global/Monsters/LightningElemental"};
    for (const Case& c :
         {Case{false, {"Global/Monsters/Skeleton"}, 1, 0}, Case{true, {"Global/Monsters/Skeleton"}, 2, 0},
          Case{false, two_elementals, 1, 2}}) {
        SCOPED_TRACE(c.boss);
        if (combat) combat->free();
        auto party = make_group({"Crusader"});
        const int av = party[0]->get_attack_value();
        Monster* lich = make_monster("Lich", 9, av + 4, 1);
        Monster* skeleton = make_monster("Skeleton", 3, av + 4, 1);
        auto* icon = give(lich, "Special8", "summon", c.scenes);
        if (c.boss)
            open_with_boss(lich, {skeleton});
        else
            open_fight({lich, skeleton});
        ASSERT_TRUE(reach(Combat::Phase::Targeting));
        const engine::Task<> called = icon->summon(icon->args);
        finish(called);
        EXPECT_EQ(titled("Skeleton").size(), c.skeletons);
        EXPECT_EQ(titled("Lightning Elemental").size(), c.elementals);
        for (Monster* m : titled("Lightning Elemental")) EXPECT_EQ(m->get_combat(), combat.data());
    }
}

// The doppelganger is handed the hero it faces before it enters the fight, and copies it.
TEST_F(SummonTest, TheDoppelgangerKnowsItsHeroOnEntering) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    Monster* witch = make_monster("Ice Witch", 12, hero->get_attack_value() + 4, 1);
    auto* icon = give(witch, "Special8", "doppleganger", {"Global/Monsters/Doppleganger"});
    open_fight({witch});
    target(witch);
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    const engine::Task<> called = icon->doppleganger(icon->args);
    finish(called);
    const QList<Monster*> copies = titled("Doppelganger");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0]->property("hero").value<QObject*>(), hero);
    EXPECT_EQ(copies[0]->max_health, hero->vitality);
}

// Summoned cards wait unseen, out of reach of dropped cards, and count as extra monsters only from
// the next round, when the layout shows them again.
TEST_F(SummonTest, SummonedMonstersStayHiddenUntilTheNextLayout) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    const int av = hero->get_attack_value();
    Monster* giant = make_monster("Storm Giant", 20, av + 4, 1);
    auto* icon = give(giant, "Special10", "lightning_storm",
                      {"Global/Monsters/LightningElemental", "Global/Monsters/LightningElemental"});
    ASSERT_NE(icon, nullptr);
    open_fight({giant});
    target(giant);
    // The storm's face: the round's specials call the elementals in.
    roll(hero, 10);
    ASSERT_TRUE(run_until([&] { return titled("Lightning Elemental").size() == 2 && !giant->is_busy; }));
    ASSERT_TRUE(run_until([&] { return combat->phase() == Combat::Phase::Damage; }));
    const QList<Monster*> elementals = titled("Lightning Elemental");
    for (Monster* m : elementals) {
        EXPECT_FALSE(m->is_visible());
        EXPECT_EQ(m->area2D()->get_collision_layer(), 0u);
    }
    EXPECT_FALSE(giant->av_mods[heroes::MonsterDuration::ROUND].contains("Extra monsters"));

    // The round ends and the next one lays the cards out.
    ASSERT_TRUE(run_until(
        [&] { return combat && combat->rounds() == 2 && combat->phase() == Combat::Phase::Targeting; }));
    ASSERT_TRUE(run_until([&] { return !elementals[0]->is_busy && !elementals[1]->is_busy; }));
    for (Monster* m : elementals) {
        EXPECT_TRUE(m->is_visible());
        EXPECT_NE(m->area2D()->get_collision_layer() & core::UseBit::Monster, 0u);
    }
    EXPECT_EQ(giant->av_mods[heroes::MonsterDuration::ROUND].value("Extra monsters"),
              heroes::CombatRules::extra_monsters(3));
}

// Each always-on ability's answer to a blow, through the monster's own take_damage.
TEST_F(SummonTest, PersistentAbilitiesChangeTheBlow) {
    make_group({"Crusader"});
    struct Case {
        const char* method;
        int health, max, blow, after;
    };
    for (const Case& c : {Case{"spectral_armor", 10, 10, 7, 8}, Case{"spectral_armor", 10, 10, 3, 10},
                          Case{"spectral_aura", 10, 10, 5, 7}, Case{"spectral_aura", 10, 10, 1, 10},
                          Case{"absorb_energy", 10, 10, 8, 5}, Case{"absorb_energy", 4, 10, 8, 2},
                          Case{"absorb_energy", 10, 10, 4, 6}, Case{"mirror_image", 10, 10, 3, 7}}) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.blow) + " at " +
                     std::to_string(c.health));
        Monster* m = make_monster("Wraith", c.max, 5, 1);
        auto* icon = give<PersistentAbility>(m, "Persistent", c.method, {}, {"on_Damaged"});
        m->health = c.health;
        icon->start();
        const engine::Task<> hit = m->take_damage(c.blow);
        finish(hit);
        EXPECT_EQ(m->health, c.after);
        // Lit by the blow, dark again a second later.
        EXPECT_TRUE(icon->is_lit());
        advance(PersistentAbility::LIT_SECONDS + 0.1);
        EXPECT_FALSE(icon->is_lit());
        m->free();
    }
}

// An ability freed while another one answers the same blow is skipped: the blow goes on without it.
TEST_F(SummonTest, AnAbilityFreedDuringABlowIsSkipped) {
    make_group({"Crusader"});
    Monster* m = make_monster("Wraith", 10, 5, 1);
    auto* absorb = give<PersistentAbility>(m, "Persistent", "absorb_energy", {}, {"on_Damaged"});
    auto* armour = give<PersistentAbility>(m, "Persistent2", "spectral_armor", {}, {"on_Damaged"});
    absorb->start();
    armour->start();
    const engine::Task<> hit = m->take_damage(8);
    ASSERT_TRUE(hit.is_pending());
    armour->free();
    finish(hit);
    EXPECT_EQ(m->health, 5);  // halved by the absorb only
    m->free();
}

// The reflection adds the blow to the hero's pending damage (or deals it as a fresh attack) and
// the monster loses the blow less its aura.
TEST_F(SummonTest, ReflectionMakesTheActiveHeroPayTheBlow) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    hero->health = hero->vitality = 30;
    Monster* m = make_monster("Spectral Knight", 12, 5, 1);
    give<PersistentAbility>(m, "Persistent", "spectral_reflection", {}, {"on_Damaged"});

    const engine::Task<> pending = hero->take_damage(3, true);
    advance(0.2);
    auto* token = qobject_cast<heroes::DamageTokenBase*>(hero->get_taking_damage());
    ASSERT_NE(token, nullptr);
    const engine::Task<> hit = m->take_damage(6);
    advance(0.2);
    EXPECT_EQ(token->get_amount(), 9);
    EXPECT_TRUE(hit.is_pending());
    accept_damage(hero);
    finish(hit);
    finish(pending);
    EXPECT_EQ(m->health, 8);

    // No pending damage: the hero takes the blow as an attack of its own.
    const int before = hero->health;
    const engine::Task<> again = m->take_damage(5);
    accept_damage(hero);
    finish(again);
    EXPECT_EQ(m->health, 5);
    EXPECT_LT(hero->health, before);
}

// A hurt monster with mirror images calls two duplicates into the fight, who slide from the
// middle of the screen to their places; not when its fight has ended in the meantime.
TEST_F(SummonTest, MirrorImagesJoinOnlyWhileTheFightGoesOn) {
    auto party = make_group({"Crusader"});
    const int av = party[0]->get_attack_value();
    Monster* boss = make_monster("Sazithel", 20, av + 4, 1);
    give<PersistentAbility>(boss, "Persistent", "mirror_image", {}, {"on_Damaged"});
    open_with_boss(boss, {});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    const engine::Task<> miss = boss->take_damage(0);
    finish(miss);
    advance(1.5);
    EXPECT_TRUE(titled("Mirror Image").isEmpty());

    const engine::Task<> hit = boss->take_damage(2);
    finish(hit);
    ASSERT_TRUE(run_until([&] { return titled("Mirror Image").size() == 2; }));
    advance(0.05);
    const QList<Monster*> images = titled("Mirror Image");
    for (Monster* m : images) {
        EXPECT_TRUE(m->is_visible());
        EXPECT_EQ(m->get_combat(), combat.data());
    }
    ASSERT_TRUE(run_until([&] { return !images[0]->is_busy && !images[1]->is_busy; }));
    EXPECT_NE(images[0]->get_position(), images[1]->get_position());
    EXPECT_EQ(boss->area2D()->get_collision_layer(), 0u);

    // Hurt again, but the fight is over before the duplicates come; then it is gone altogether.
    const engine::Task<> late = boss->take_damage(2);
    finish(late);
    const engine::Task<> over = combat->end_combat();
    finish(over);
    advance(1.5);
    EXPECT_EQ(titled("Mirror Image").size(), 2);
    const engine::Task<> last = boss->take_damage(2);
    combat->free();
    advance(1.5);
    EXPECT_FALSE(last.is_pending());
}

// Initiative waits while a regular monster stands; then a living hero of the group is drawn and
// targets the boss at once, an ensnared or sleeping hero only once free.
TEST_F(SummonTest, InitiativePicksAFreeLivingHero) {
    auto party = make_group({"Crusader", "Rogue"});
    heroes::Hero* alive = party[0];
    heroes::Hero* dead = party[1];
    const int av = alive->get_attack_value();
    dead->health = 0;
    dead->is_dead = true;
    Monster* boss = make_monster("Sazithel", 20, av + 4, 1);
    auto* icon = give<PersistentAbility>(boss, "Persistent", "initiative", {}, {"on_Targeting"});
    Monster* guard = make_monster("Skeleton", 3, av + 4, 1);
    open_with_boss(boss, {guard});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    advance(2.0);
    EXPECT_FALSE(icon->is_lit());
    EXPECT_EQ(combat->phase(), Combat::Phase::Targeting);
    EXPECT_TRUE(combat->Round.empty());

    // The guard falls while targeting is open: the boss takes the initiative.
    guard->health = 0;
    combat->on_monster_damage(guard);
    ASSERT_TRUE(run_until([&] { return icon->is_lit(); }, 20));
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    ASSERT_EQ(combat->Round.size(), 1u);
    EXPECT_EQ(combat->Round[0].hero, alive);
    EXPECT_EQ(combat->Round[0].monster, boss);
    advance(PersistentAbility::LIT_SECONDS + 0.1);
    EXPECT_FALSE(icon->is_lit());
}

// An ability freed while another one's initiative waits is skipped when that wait ends.
TEST_F(SummonTest, AnAbilityFreedWhileTargetingWaitsIsSkipped) {
    auto party = make_group({"Crusader"});
    const int av = party[0]->get_attack_value();
    Monster* boss = make_monster("Sazithel", 20, av + 4, 1);
    auto* first = give<PersistentAbility>(boss, "Persistent", "initiative", {}, {"on_Targeting"});
    auto* second = give<PersistentAbility>(boss, "Persistent2", "initiative", {}, {"on_Targeting"});
    Monster* guard = make_monster("Skeleton", 3, av + 4, 1);
    open_with_boss(boss, {guard});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    advance(2.0);
    second->free();
    guard->health = 0;
    combat->on_monster_damage(guard);
    ASSERT_TRUE(run_until([&] { return first->is_lit(); }, 20));
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    EXPECT_EQ(combat->Round.size(), 1u);
}

TEST_F(SummonTest, InitiativeMakesAHelplessHeroBreakFreeFirst) {
    for (const bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "asleep" : "ensnared");
        if (combat) combat->free();
        auto party = make_group({"Crusader"});
        heroes::Hero* hero = party[0];
        hero->health = hero->vitality = 30;
        if (asleep)
            hero->is_asleep = true;
        else
            hero->is_ensnared = true;
        Monster* boss = make_monster("Sazithel", 20, hero->get_attack_value() + 4, 1);
        give<PersistentAbility>(boss, "Persistent", "initiative", {}, {"on_Targeting"});
        open_with_boss(boss, {});
        ASSERT_TRUE(reach(Combat::Phase::Targeting));
        answer_check(hero, false);
        ASSERT_TRUE(run_until([&] { return hero->health < 30; }));
        EXPECT_TRUE(heroes::HeroDamage::is_incapacitated(*hero));
        EXPECT_EQ(combat->phase(), Combat::Phase::Targeting);
        answer_check(hero, true);
        ASSERT_TRUE(reach(Combat::Phase::Rolling));
        EXPECT_FALSE(heroes::HeroDamage::is_incapacitated(*hero));
        ASSERT_EQ(combat->Round.size(), 1u);
        EXPECT_EQ(combat->Round[0].monster, boss);
    }
}

// Two snared heroes, one too weak to survive a failed struggle: once it has died it is never
// drawn again, and the other breaks free and targets the boss.
TEST_F(SummonTest, InitiativeNeverDrawsAHeroWhoDiedStruggling) {
    auto party = make_group({"Crusader", "Rogue"});
    heroes::Hero* weak = party[0];
    heroes::Hero* strong = party[1];
    weak->health = 2;
    strong->health = strong->vitality = 40;
    weak->is_ensnared = true;
    strong->is_ensnared = true;
    Monster* boss = make_monster("Sazithel", 20, strong->get_attack_value() + 4, 1);
    give<PersistentAbility>(boss, "Persistent", "initiative", {}, {"on_Targeting"});
    open_with_boss(boss, {});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    for (int pass = 0; pass < 12 && combat->phase() == Combat::Phase::Targeting; ++pass) {
        heroes::Hero* drawn = nullptr;
        ASSERT_TRUE(run_until(
            [&] {
                close_popups();
                for (heroes::Hero* h : {weak, strong})
                    if (heroes::Dice* d = heroes::HeroChecks::pending_d10(*h);
                        d && d->is_visible() && !d->is_turning())
                        drawn = h;
                return drawn != nullptr || combat->phase() != Combat::Phase::Targeting;
            },
            20));
        if (!drawn) break;
        ASSERT_FALSE(drawn == weak && !weak->is_alive());
        answer_check(drawn, drawn == strong && !weak->is_alive());
        advance(0.5);
    }
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    EXPECT_FALSE(weak->is_alive());
    ASSERT_EQ(combat->Round.size(), 1u);
    EXPECT_EQ(combat->Round[0].hero, strong);
}

}  // namespace
