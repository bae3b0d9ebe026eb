// The face-triggered abilities in a fight on the board: each run against the hero as the specials
// phase runs it, its dice answered and its blows accepted through the real input path.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <QFileInfo>

#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "heroes/CombatFixtures.h"
#include "heroes/HeroChecks.h"
#include "heroes/SpecialAbilty.h"
#include "loot/Loot.h"

using combat_fixtures::CombatWorld;
using heroes::Combat;
using heroes::Hero;
using heroes::HeroChecks;
using heroes::Monster;
using heroes::MonsterDuration;
using heroes::SpecialAbilty;

namespace {

class AbilityWorld : public CombatWorld {
public:
    using CombatWorld::combat;

    // A monster with one ability icon of that face, in an open fight with the party; the round has
    // begun, so the icon may fire.
    SpecialAbilty* fight_with(const QString& method, int face, int health = 30, int max_health = 30) {
        monster = make_monster(QStringLiteral("Brute"), max_health, 4, 2);
        monster->health = health;
        icon = new SpecialAbilty;
        icon->set_name(QStringLiteral("Special%1").arg(face));
        icon->set_use_method(method);
        monster->add_child(icon);
        open_fight({monster});
        EXPECT_TRUE(reach(Combat::Phase::Targeting));
        return icon;
    }

    // Ends the fight from outside, as a teleport does, and waits for its end.
    void end_fight() {
        combat->end_combat();
        EXPECT_TRUE(run_until([&] { return ended > 0; }, 20.0));
    }

    static void set_vitality(Hero* h, int v) {
        h->vitality = v;
        h->set_stat_max(QStringLiteral("health"), v);
        h->health = v;
    }

    // Runs the ability against `target`, answering its dice with `faces` in order and accepting
    // every blow; `during_roll` runs while the first die is up, `on_blow` as each blow comes. False
    // when it does not finish, or asks for more or fewer dice than given.
    bool fire(Hero* target, QList<int> faces, const std::function<void()>& during_roll = {},
              const std::function<void(Hero*)>& on_blow = {}) {
        engine::Task<> step = icon->use_ability(target);
        bool rolled = false;
        for (int n = 0; n < 40 && !step.is_done(); ++n) {
            heroes::Dice* die = nullptr;
            Hero* hurt = nullptr;
            run_until(
                [&] {
                    if (step.is_done()) return true;
                    for (Hero* h : party) {
                        for (heroes::Dice* d : {HeroChecks::pending_d6(*h), HeroChecks::pending_d10(*h)})
                            if (d && !d->accepted && d->is_visible() && !d->is_turning()) {
                                die = d;
                                return true;
                            }
                        auto* t = qobject_cast<heroes::DamageTokenBase*>(h->get_taking_damage());
                        if (t && !t->accepted && t->is_visible()) {
                            hurt = h;
                            return true;
                        }
                    }
                    return false;
                },
                20.0);
            if (die) {
                if (faces.isEmpty()) {
                    ADD_FAILURE() << "a die nobody expected";
                    return false;
                }
                die->die_roll = faces.takeFirst();
                die->update_num(0.0);
                if (!rolled && during_roll) during_roll();
                rolled = true;
                advance(0.05);
                click(die->button(QStringLiteral("Accept")));
                advance(0.05);
            } else if (hurt) {
                if (on_blow) on_blow(hurt);
                accept_damage(hurt);
            }
        }
        return step.is_done() && faces.isEmpty();
    }

    QList<Hero*> party;
    Monster* monster = nullptr;
    SpecialAbilty* icon = nullptr;
};

struct Case {
    const char* name;
    const char* method;
    // Runs before the ability (the party is dealt, the fight open).
    std::function<void(AbilityWorld&)> setup;
    // The dice of each firing, one list per firing.
    QList<QList<int>> firings;
    std::function<void(AbilityWorld&)> check;
    // A card takes the icon out of the round while its first die is up.
    bool cancel_during_roll = false;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class AbilityTable : public AbilityWorld, public testing::WithParamInterface<Case> {
public:
    int health0 = 0;
    int other0 = 0;
};

AbilityTable& T(AbilityWorld& w) {
    return static_cast<AbilityTable&>(w);
}

int round_mod(Hero* h, const char* label) {
    return h->dmg_mods[heroes::HeroDuration::ROUND].value(QLatin1String(label));
}

const Case CASES[] = {
    {"FireBreathOneDealsNothing",
     "fire_breath",
     nullptr,
     {{1}},
     [](AbilityWorld& w) { EXPECT_EQ(T(w).party[0]->health, T(w).health0); }},
    {"FireBreathSixDealsFive",
     "fire_breath",
     nullptr,
     {{6}},
     [](AbilityWorld& w) { EXPECT_EQ(T(w).party[0]->health, T(w).health0 - 5); }},
    {"StompBelowAgilityDealsNothing",
     "stomp",
     [](AbilityWorld& w) {
         Hero* h = T(w).party[0];
         h->agility += 5 - h->get_ability_level(QStringLiteral("agility"));
     },
     {{4}},
     [](AbilityWorld& w) { EXPECT_EQ(T(w).party[0]->health, T(w).health0); }},
    {"StompAboveAgilityDealsTheRest",
     "stomp",
     [](AbilityWorld& w) {
         Hero* h = T(w).party[0];
         h->agility += 5 - h->get_ability_level(QStringLiteral("agility"));
     },
     {{8}},
     [](AbilityWorld& w) { EXPECT_EQ(T(w).party[0]->health, T(w).health0 - 3); }},
    {"RegenNearTheTopGainsTwoWithoutARoll",
     "regen",
     [](AbilityWorld& w) { T(w).monster->health = 29; },
     {{}},
     [](AbilityWorld& w) { EXPECT_EQ(T(w).monster->health, 30); }},
    {"RegenRollsD6PlusOne",
     "regen",
     [](AbilityWorld& w) { T(w).monster->health = 10; },
     {{4}},
     [](AbilityWorld& w) { EXPECT_EQ(T(w).monster->health, 15); }},
    {"RingOfFireAddsUp",
     "ring_of_fire",
     nullptr,
     {{}, {}},
     [](AbilityWorld& w) {
         EXPECT_EQ(T(w).monster->av_mods[MonsterDuration::COMBAT].value(QStringLiteral("Ring Of Fire")), 2);
     }},
    {"FrenzyStaysAtTwo",
     "frenzy",
     nullptr,
     {{}, {}},
     [](AbilityWorld& w) {
         EXPECT_EQ(T(w).monster->av_mods[MonsterDuration::COMBAT].value(QStringLiteral("Frenzy")), 2);
     }},
    {"WallOfIceCutsTheHerosBlow",
     "wall_of_ice",
     nullptr,
     {{}},
     [](AbilityWorld& w) { EXPECT_EQ(round_mod(T(w).party[0], "Wall Of Ice"), -4); }},
    {"StoneFleshCutsByTheMonstersDamage",
     "stone_flesh",
     nullptr,
     {{}},
     [](AbilityWorld& w) {
         EXPECT_EQ(round_mod(T(w).party[0], "Stone Flesh"), -T(w).monster->get_damage());
     }},
    {"EnfeebleLeavesThreeAndGivesBackAtTheEnd",
     "enfeeble",
     [](AbilityWorld& w) { T(w).set_vitality(T(w).party[0], 7); },
     {{}},
     [](AbilityWorld& w) {
         Hero* h = T(w).party[0];
         EXPECT_EQ(h->vitality, 3);
         EXPECT_EQ(h->health, 3);
         T(w).end_fight();
         EXPECT_EQ(h->vitality, 7);
         EXPECT_EQ(h->health, 3);
     }},
    {"EnfeebleOfOneGivesBackNoHealth",
     "enfeeble",
     [](AbilityWorld& w) { T(w).set_vitality(T(w).party[0], 4); },
     {{}},
     [](AbilityWorld& w) {
         Hero* h = T(w).party[0];
         T(w).end_fight();
         EXPECT_EQ(h->vitality, 4);
         EXPECT_EQ(h->health, 3);
     }},
    {"EnfeebleBelowThreeChangesNothing",
     "enfeeble",
     [](AbilityWorld& w) { T(w).set_vitality(T(w).party[0], 2); },
     {{}},
     [](AbilityWorld& w) {
         Hero* h = T(w).party[0];
         EXPECT_EQ(h->vitality, 2);
         T(w).end_fight();
         EXPECT_EQ(h->vitality, 2);
         EXPECT_EQ(h->health, 2);
     }},
    {"DrownCountsArmorAndTreasure",
     "drown",
     [](AbilityWorld& w) {
         Hero* h = T(w).party[0];
         for (engine::Node* c : h->inventory()->get_children()) c->free();
         for (const char* kind : {"Armor", "Treasure", "Weapon", "Treasure"}) {
             auto* card = new loot::Loot;
             card->title = QLatin1String(kind);
             card->add_to_group(QLatin1String(kind));
             h->inventory()->add_child(card);
         }
     },
     {{}},
     [](AbilityWorld& w) { EXPECT_EQ(T(w).party[0]->health, T(w).health0 - 3); }},
    {"GraspSnaresForAStrengthCheckAndSparesTheMonster",
     "grasp",
     [](AbilityWorld& w) { T(w).combat->set_result(T(w).party[0], false, true); },
     {{}},
     [](AbilityWorld& w) {
         const QVariantMap snare = T(w).party[0]->is_ensnared.toMap();
         EXPECT_EQ(snare.value("ability").toString(), QStringLiteral("strength"));
         EXPECT_EQ(snare.value("dmg").toInt(), 3);
         EXPECT_FALSE(T(w).combat->monster_is_hit(T(w).party[0]));
     }},
    {"ReflectAttackTurnsTheHerosBlowBack",
     "reflect_attack",
     [](AbilityWorld& w) { T(w).combat->set_result(T(w).party[0], false, true); },
     {{}},
     [](AbilityWorld& w) {
         Hero* h = T(w).party[0];
         EXPECT_EQ(h->health, T(w).health0 - h->get_weapon_damage());
         EXPECT_FALSE(T(w).combat->monster_is_hit(h));
     }},
    {"CurseWithoutAPrimaryWeaponAsksNothing",
     "curse",
     [](AbilityWorld& w) {
         Hero* h = T(w).party[0];
         for (engine::Node* c : h->inventory()->get_children())
             if (c->is_in_group(QStringLiteral("Weapon"))) c->free();
     },
     {{}},
     [](AbilityWorld& w) { EXPECT_EQ(T(w).party[0]->get_losing_loot(), nullptr); }},
    {"CancelledDuringItsRollDealsNothing",
     "fire_breath",
     nullptr,
     {{6}},
     [](AbilityWorld& w) { EXPECT_EQ(T(w).party[0]->health, T(w).health0); },
     true},
    {"LightningStrikesTheWholeGroup",
     "lightning",
     nullptr,
     {{3}},
     [](AbilityWorld& w) {
         EXPECT_EQ(T(w).party[0]->health, T(w).health0 - 4);
         EXPECT_EQ(T(w).party[1]->health, T(w).other0 - 4);
     }},
    {"LightningCancelledDuringItsRollStrikesNobody",
     "lightning",
     nullptr,
     {{6}},
     [](AbilityWorld& w) {
         EXPECT_EQ(T(w).party[0]->health, T(w).health0);
         EXPECT_EQ(T(w).party[1]->health, T(w).other0);
     },
     true},
};

TEST_P(AbilityTable, Fires) {
    const Case& c = GetParam();
    party = make_group({"Crusader", "Rogue"});
    for (Hero* h : party) set_vitality(h, 9);
    fight_with(QLatin1String(c.method), 3);
    if (c.setup) c.setup(*this);
    health0 = party[0]->health;
    other0 = party[1]->health;
    for (const QList<int>& dice : c.firings) {
        ASSERT_TRUE(icon->in_round());
        ASSERT_TRUE(fire(party[0], dice, [&] {
            if (c.cancel_during_roll) monster->specials_of(MonsterDuration::ROUND).removeAll(icon);
        }));
        // The sounds the ability chose were made.
        for (const char* p : {"preSFX", "postSFX"}) {
            auto* player = qobject_cast<engine::AudioPlayer*>(icon->get_node_or_null(QLatin1String(p)));
            ASSERT_NE(player, nullptr);
            EXPECT_TRUE(QFileInfo::exists(player->get_stream())) << player->get_stream().toStdString();
        }
    }
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Abilities, AbilityTable, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

class AbilityTest : public AbilityWorld {};

// Two heroes enfeebled by one monster both get their vitality back; one who died meanwhile stays
// as death left it.
TEST_F(AbilityTest, EnfeebleGivesEachLivingHeroItsOwnAmountBack) {
    party = make_group({"Crusader", "Rogue", "Monk"});
    set_vitality(party[0], 7);
    set_vitality(party[1], 5);
    set_vitality(party[2], 6);
    fight_with(QStringLiteral("enfeeble"), 2);
    for (Hero* h : party) ASSERT_TRUE(fire(h, {}));
    EXPECT_EQ(party[0]->vitality, 3);
    EXPECT_EQ(party[1]->vitality, 3);
    const engine::Task<> death = party[2]->modify_stat(QStringLiteral("health"), -party[2]->health);
    ASSERT_TRUE(run_until([&] { return death.is_done() && party[2]->is_dead; }, 30.0));
    end_fight();
    EXPECT_EQ(party[0]->vitality, 7);
    EXPECT_EQ(party[1]->vitality, 5);
    EXPECT_EQ(party[2]->vitality, 3);
    EXPECT_EQ(party[2]->health, 0);
}

// A teleport rolled in a real round: the card leaves the fight for the discard pile with nothing
// shared out, and the fight, left without monsters, ends.
TEST_F(AbilityTest, TeleportDiscardsTheMonsterWithoutRewards) {
    party = make_group({"Crusader"});
    Hero* hero = party[0];
    fight_with(QStringLiteral("teleport"), 5);
    const int xp = hero->xp;
    target(monster);
    roll(hero, 5);
    ASSERT_TRUE(run_until([&] { return ended == 1; }, 30.0));
    EXPECT_FALSE(combat->Monsters.contains(monster));
    EXPECT_EQ(monster->get_parent(), game->discard());
    EXPECT_EQ(monster->area2D()->get_collision_layer(), 0u);
    EXPECT_FALSE(monster->is_dead);
    EXPECT_EQ(hero->xp, xp);
}

}  // namespace

namespace {

// An ability's own die in a real round: it comes up beside the accepted combat die, and its blow
// lands before the damage phase.
TEST_F(AbilityTest, AnAbilityRolledInTheRoundThrowsItsOwnDie) {
    party = make_group({"Crusader"});
    Hero* hero = party[0];
    set_vitality(hero, 9);
    hero->agility += 5 - hero->get_ability_level(QStringLiteral("agility"));
    fight_with(QStringLiteral("stomp"), 4);
    const int health = hero->health;
    target(monster);
    roll(hero, 4);
    heroes::Dice* combat_die = die_of(hero);
    ASSERT_TRUE(run_until([&] {
        heroes::Dice* d = HeroChecks::pending_d10(*hero);
        return d && d != combat_die && d->is_visible() && !d->is_turning();
    }));
    heroes::Dice* own = HeroChecks::pending_d10(*hero);
    own->die_roll = 9;
    own->update_num(0.0);
    advance(0.05);
    click(own->button(QStringLiteral("Accept")));
    accept_damage(hero);
    ASSERT_TRUE(reach(Combat::Phase::Damage, 30.0));
    EXPECT_EQ(hero->health, health - 4);
}

}  // namespace

namespace {

// A card that takes the ability's die away ends the ability with nothing dealt, instead of
// holding the fight up.
TEST_F(AbilityTest, AnAbilityWhoseDieIsTakenAwayEndsHarmlessly) {
    party = make_group({"Crusader"});
    Hero* hero = party[0];
    fight_with(QStringLiteral("fire_breath"), 3);
    const int health = hero->health;
    const engine::Task<> step = icon->use_ability(hero);
    ASSERT_TRUE(run_until([&] { return HeroChecks::pending_d6(*hero) != nullptr; }));
    HeroChecks::pending_d6(*hero)->free();
    ASSERT_TRUE(run_until([&] { return step.is_done(); }));
    EXPECT_EQ(hero->health, health);
}

}  // namespace

namespace {

using IconWorld = testing_support::World;

// A lit icon pulses once a second, frame by frame: full glow and the number in its pulse colour
// at each whole second, no glow and the number in its plain colour half way; put out, it hides.
TEST_F(IconWorld, ALitIconPulsesOnceASecond) {
    auto* icon = new SpecialAbilty;
    icon->set_name(QStringLiteral("Special4"));
    icon->set_use_method(QStringLiteral("poison"));
    icon->font_color = QColor(255, 0, 0);
    root()->add_child(icon);
    auto* glow = qobject_cast<engine::CanvasItem*>(icon->get_node_or_null(QStringLiteral("Glow")));
    ASSERT_NE(glow, nullptr);
    icon->start();
    struct {
        double at;
        double glow;
    } const beats[] = {{0.25, 0.5}, {0.5, 0.0}, {0.75, 0.5}, {1.0, 1.0}, {1.5, 0.0}};
    double now = 0.0;
    for (const auto& b : beats) {
        advance(b.at - now);
        now = b.at;
        SCOPED_TRACE(b.at);
        EXPECT_NEAR(icon->time, b.at, 0.02);
        EXPECT_NEAR(glow->get_modulate().alphaF(), b.glow, 0.05);
        // The number turns from its plain colour towards the pulse colour as the glow rises.
        const double red = icon->label()->get_font_color().redF();
        EXPECT_NEAR(red,
                    SpecialAbilty::DEFAULT_FONT_COLOR.redF() +
                        (1.0 - SpecialAbilty::DEFAULT_FONT_COLOR.redF()) * b.glow,
                    0.05);
    }
    EXPECT_TRUE(glow->is_visible());
    icon->stop();
    EXPECT_FALSE(glow->is_visible());
    EXPECT_FALSE(icon->label()->is_visible());
}

}  // namespace

namespace {

// A hero who dies while the bolts go round is passed over: no blow lands on the dead.
TEST_F(AbilityTest, LightningPassesOverAHeroWhoDiedMeanwhile) {
    party = make_group({"Crusader", "Rogue", "Monk"});
    for (Hero* h : party) set_vitality(h, 9);
    fight_with(QStringLiteral("lightning"), 6);
    QList<Hero*> struck;
    ASSERT_TRUE(fire(party[0], {2}, {}, [&](Hero* h) {
        struck.append(h);
        if (h == party[0]) {
            const engine::Task<> death = party[1]->modify_stat(QStringLiteral("health"), -party[1]->health);
            EXPECT_TRUE(run_until([&] { return death.is_done(); }, 30.0));
        }
    }));
    EXPECT_EQ(struck, (QList<Hero*>{party[0], party[2]}));
    EXPECT_EQ(party[0]->health, 6);
    EXPECT_EQ(party[1]->health, 0);
    EXPECT_EQ(party[2]->health, 6);
}

}  // namespace
