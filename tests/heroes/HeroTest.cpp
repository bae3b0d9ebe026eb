/*
 * Exercises the rules of a hero's stats, modifiers, levelling, groups, saving and display inside a
 * running game. Tests build a party, write stats and modifier stacks directly, call the hero and
 * read back its values, the score book or the game record. Stat changes are tasks: a test finishes
 * them, or lets the world advance where the work runs on without a task in hand. The dungeon level
 * and active hero on the global object are shared inputs that scores and groups depend on, so they
 * are set before the call they affect.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "core/Card.h"
#include "core/Deck.h"
#include "core/ScrollPopup.h"
#include "engine/Light2D.h"
#include "engine/PackedScene.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/Timer.h"
#include "heroes/HeroFixtures.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"
#include "scoring/PlayerData.h"

using hero_fixtures::HeroWorld;
using heroes::Hero;
using heroes::HeroAbilityStack;
using heroes::HeroDuration;
using heroes::HeroModStack;

namespace {

// Durations of another model's stacks (a monster's COMBAT 0, ROUND 1) must not index a hero's.
enum class OtherDuration : int { COMBAT = 0, ROUND = 1 };
// True when s[d] compiles. Because S and D are template parameters, an index that does not compile
// makes the concept false instead of stopping the build, which is what lets the negative asserts
// below be written.
template <class S, class D>
concept IndexedBy = requires(S& s, D d) {
    s[d];
};
static_assert(IndexedBy<HeroModStack, HeroDuration>);
static_assert(IndexedBy<HeroAbilityStack, HeroDuration>);
static_assert(!IndexedBy<HeroModStack, OtherDuration>);
// A bare number is refused too, so a slot can only be picked through the hero's own enum.
static_assert(!IndexedBy<HeroModStack, int>);
static_assert(!IndexedBy<HeroAbilityStack, OtherDuration>);

// Counts a hero's death signals.
struct DeathCount {
    // The lambda holds this, so the counter must stay at its address while the hero can still
    // signal. Passing h as the context ends the connection when the hero is destroyed.
    explicit DeathCount(Hero* h) {
        QObject::connect(h, &Hero::hero_is_dead, h, [this](Hero*) { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

// The hint popups open on the global object.
int popups(const core::Global* g) {
    // Looks at direct children only; a popup nested deeper is not counted.
    int n = 0;
    for (engine::Node* c : g->get_children())
        if (qobject_cast<core::ScrollPopup*>(c)) ++n;
    return n;
}

// Scores are kept by category, then by entry name, and the name carries the value and the dungeon
// level, as in "2 on L1".
int score_of(scoring::GameScore* book, const QString& category, const QString& name) {
    return book->score.value(category).value(name).to_int();
}

}  // namespace

using HeroModel = HeroWorld;

// Each row gives the starting vitality, health and change, then the expected result. Only a
// requested +1 brings health along: 4/4 becomes 5/5, while +3 gives 7/4. The clamped row shows
// that the request decides, not the effect: 10 + 5 stops at 11, a rise of one, yet health stays at
// 10.
TEST_F(HeroModel, VitalityChangesCarryHealthAndZeroKillsOnce) {
    struct Case {
        const char* what;
        int vitality, health, amt;
        int want_vitality, want_health, want_deaths;
    } cases[] = {
        {"+1 heals the point it adds", 4, 4, 1, 5, 5, 0},
        {"+1 on a wounded hero", 4, 2, 1, 5, 3, 0},
        {"+3 only raises the cap", 4, 4, 3, 7, 4, 0},
        {"below health brings health down", 5, 5, -2, 3, 3, 0},
        {"above health leaves it", 5, 2, -1, 4, 2, 0},
        {"clamped at the cap", 10, 10, 5, 11, 10, 0},
        {"to 0 kills once", 3, 3, -3, 0, 0, 1},
        {"past 0 kills once", 3, 1, -9, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hero* h = make_party({QStringLiteral("Crusader")}).first();
        h->vitality = c.vitality;
        h->health = c.health;
        // Writing the vitality field does not touch the health cap, which is stored separately, so
        // the two are brought into line before the change is made.
        h->set_stat_max(QStringLiteral("health"), c.vitality);
        DeathCount dead(h);
        finish(h->modify_stat(QStringLiteral("vitality"), c.amt));
        advance(0.2);  // the follow-on health change runs on by itself
        EXPECT_EQ(h->vitality, c.want_vitality);
        EXPECT_EQ(h->health, c.want_health);
        // The health cap follows vitality in every row, down to 0 when the hero dies.
        EXPECT_EQ(h->get_stat_max(QStringLiteral("health")), c.want_vitality);
        EXPECT_EQ(h->deaths_started(), c.want_deaths);
        EXPECT_EQ(dead.count(), c.want_deaths);
        EXPECT_EQ(h->is_dead, c.want_deaths > 0);
        // The next row builds its own Crusader, and make_party only clears the list, so this one
        // is freed here.
        h->free();
    }
}

TEST_F(HeroModel, ManyLossesInOneFrameStartOneDeath) {
    Hero* h = make_party({QStringLiteral("Rogue")}).first();
    ASSERT_EQ(h->health, 4);
    DeathCount dead(h);
    // All four changes are started before any is waited for. Taken in order, the first leaves 4 -
    // 3 = 1 health and the second goes past zero, so the vitality loss and the last point fall on
    // a hero already dying.
    const auto a = h->modify_stat(QStringLiteral("health"), -3);
    const auto b = h->modify_stat(QStringLiteral("health"), -3);
    const auto c = h->modify_stat(QStringLiteral("vitality"), -4);
    const auto d = h->modify_stat(QStringLiteral("health"), -1);
    for (const auto* t : {&a, &b, &c, &d}) finish(*t);
    EXPECT_EQ(h->health, 0);
    EXPECT_EQ(h->deaths_started(), 1);
    EXPECT_EQ(dead.count(), 1);
    // A later loss on the dead hero starts nothing new.
    finish(h->modify_stat(QStringLiteral("health"), -1));
    EXPECT_EQ(dead.count(), 1);
}

TEST_F(HeroModel, HealthRiseAndExperienceGoIntoTheRecord) {
    Hero* h = make_party({QStringLiteral("Monk")}).first();
    // The record is kept by dungeon level, so this decides where the gains are looked up below.
    global->dungeon_level = 3;
    h->health = 1;
    finish(h->modify_stat(QStringLiteral("health"), 2));
    finish(h->modify_stat(QStringLiteral("health"), 9));  // capped at 4: one point more
    finish(h->modify_stat(QStringLiteral("health"), -1));
    finish(h->modify_stat(QStringLiteral("xp"), 7));
    finish(h->modify_stat(QStringLiteral("xp"), -2));
    // The debug keys and scene data reach it by name.
    h->call("modify_stat", {QStringLiteral("xp"), 3});
    // No task is kept from the call by name, so the world runs on for a moment before the record
    // is read.
    advance(0.1);
    const engine::Value hero = game->game_stats()->data.value("level").value(3).value("heroes").value("Monk");
    // Only gains are recorded, and only what was really gained: health 2 + 1 = 3, experience 7 + 3
    // = 10. The losses show on the hero alone, whose experience ends at 7 - 2 + 3 = 8.
    EXPECT_EQ(hero.value("health").to_int(), 3);
    EXPECT_EQ(hero.value("xp").to_int(), 10);
    EXPECT_EQ(h->xp, 8);
}

TEST_F(HeroModel, ModifierStacks) {
    HeroModStack s;
    // An empty stack is neutral: no bonus, no floor and no text.
    EXPECT_EQ(Hero::get_mod_value(s), 0);
    EXPECT_EQ(Hero::get_min_value(s), 0);
    EXPECT_EQ(Hero::get_mod_list(s), QString());

    s[HeroDuration::PASSIVE].set(QStringLiteral("Sellsword"), 1);
    s[HeroDuration::ROOM].set(QStringLiteral("Torch"), 2);
    s[HeroDuration::COMBAT].set(QStringLiteral("Curse"), -1);
    s[HeroDuration::ROUND].set(QStringLiteral("Blessing"), 0);
    s[HeroDuration::ROUND].set(QStringLiteral("Sellsword"), 3);  // the same label counts in both slots
    s[HeroDuration::ROOM].set(QStringLiteral("Torch"), 4);       // set again: replaced in place
    EXPECT_EQ(Hero::get_mod_value(s), 1 + 4 - 1 + 0 + 3);
    // The floor is the highest single entry, here Torch with 4, while the value above adds them
    // all up to 7.
    EXPECT_EQ(Hero::get_min_value(s), 4);
    // Every entry starts with a line break and carries its sign. Blessing is left out because it
    // is 0, and Sellsword appears twice, once for each slot that holds it.
    EXPECT_EQ(Hero::get_mod_list(s), QStringLiteral("\nSellsword +1\nTorch +4\nCurse -1\nSellsword +3"));

    HeroModStack negative;
    negative[HeroDuration::ROOM].set(QStringLiteral("Curse"), -3);
    // A floor never goes below 0, even when the only entry is negative.
    EXPECT_EQ(Hero::get_min_value(negative), 0);

    // An ability stack has no combat slots: what is written there counts nowhere.
    HeroAbilityStack ability;
    ability[HeroDuration::COMBAT].set(QStringLiteral("Stray"), 5);
    ability[HeroDuration::ROOM].set(QStringLiteral("Torch"), 1);
    EXPECT_EQ(ability.sum(), 1);

    Hero* h = make_party({QStringLiteral("Crusader")}).first();
    h->strength = 2;
    h->ability_mins[QStringLiteral("strength")][HeroDuration::PASSIVE].set(QStringLiteral("Curse"), -4);
    // A negative minimum does not pull the ability down: strength stays 2.
    EXPECT_EQ(h->get_ability_level(QStringLiteral("strength")), 2);
    h->ability_mins[QStringLiteral("strength")][HeroDuration::ROOM].set(QStringLiteral("Dwarf"), 4);
    h->ability_mods[QStringLiteral("strength")][HeroDuration::PASSIVE].set(QStringLiteral("Curse"), -1);
    // The floor is applied before the modifiers: 2 is lifted to 4, then the curse takes 1, giving
    // 3. The other way round it would be 4.
    EXPECT_EQ(h->get_ability_level(QStringLiteral("strength")), 3);

    // Clearing takes its own slot of every stack and no other.
    h->av_mods[HeroDuration::COMBAT].set(QStringLiteral("Rage"), 2);
    h->av_mods[HeroDuration::ROUND].set(QStringLiteral("Feint"), 1);
    h->av_mins[QStringLiteral("strength")][HeroDuration::ROUND].set(QStringLiteral("Feint"), 6);
    h->clear_round_mods();
    // Feint's +1 is gone and Rage's +2 stays; the floor of 6 sat in the round slot as well, so it
    // drops to 0.
    EXPECT_EQ(h->av_mods.sum(), 2);
    EXPECT_EQ(h->av_mins[QStringLiteral("strength")].floor(), 0);
    h->clear_room_mods();
    // The room's floor of 4 is gone but the passive curse remains: 2 - 1 = 1.
    EXPECT_EQ(h->get_ability_level(QStringLiteral("strength")), 1);
    h->clear_combat_mods();
    EXPECT_EQ(h->av_mods.sum(), 0);
}

// The same 9 is worth 25 points on level 5 and 40 on level 2, and an 8 stores nothing. An entry
// must also beat what the category already holds: 40 points are kept out by an earlier 60 but not
// by an earlier 30.
TEST_F(HeroModel, PrimaryAbilityScore) {
    struct Case {
        int value, level, earlier;  // earlier: points of an entry already stored (0: none)
        bool stored;
        int points;
    } cases[] = {
        {8, 5, 0, false, 0},  {9, 5, 0, true, 25},  {9, 2, 0, true, 40},
        {9, 2, 60, false, 0}, {9, 2, 30, true, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on L%2").arg(c.value).arg(c.level).toStdString());
        scoring::GameScore* book = game->game_score();
        // The book belongs to the game, which all rows share, so an entry from one row would
        // otherwise compete with the next.
        book->clear();
        if (c.earlier)
            book->add_to_score(QStringLiteral("Primary Ability"), QStringLiteral("earlier"), c.earlier);
        Hero* h = make_party({QStringLiteral("Crusader")}).first();
        global->dungeon_level = c.level;
        h->strength = c.value;
        h->av_mods[HeroDuration::COMBAT].set(QStringLiteral("Rage"), 2);
        // Asking for the attack value is also what updates av and stores the score, so it comes
        // before the checks on both. The +2 from Rage counts for the attack (9 + 2 = 11) but not
        // for the entry, which is named after the plain 9.
        EXPECT_EQ(h->get_attack_value(), c.value + 2);
        EXPECT_EQ(h->av, c.value + 2);
        const QString name = QStringLiteral("%1 on L%2").arg(c.value).arg(c.level);
        EXPECT_EQ(book->has(QStringLiteral("Primary Ability"), name), c.stored);
        if (c.stored) {
            EXPECT_EQ(score_of(book, QStringLiteral("Primary Ability"), name), c.points);
        }
        h->free();
    }
}

TEST_F(HeroModel, AttackValueFloorAppliesToThePrimaryOnly) {
    Hero* h = make_party({QStringLiteral("Rogue")}).first();  // agility first
    h->agility = 2;
    h->av_mins[QStringLiteral("strength")][HeroDuration::PASSIVE].set(QStringLiteral("Dwarf"), 7);
    // The floor of 7 belongs to strength, which is not the Rogue's first ability, so the attack
    // value stays at agility 2.
    EXPECT_EQ(h->get_attack_value(), 2);
    h->av_mins[QStringLiteral("agility")][HeroDuration::ROUND].set(QStringLiteral("Feint"), 5);
    h->av_mins[QStringLiteral("agility")][HeroDuration::ROOM].set(QStringLiteral("Curse"), -2);
    // Floors from different slots compete and the highest wins: agility 2 against 5 and -2 gives
    // 5.
    EXPECT_EQ(h->get_attack_value(), 5);
}

TEST_F(HeroModel, WeaponDamageAndItsScore) {
    Hero* h = make_party({QStringLiteral("Crusader")}).first();  // strength first
    scoring::GameScore* book = game->game_score();
    book->clear();
    EXPECT_EQ(h->get_weapon_damage(), 1);  // no weapon at all
    give(h, QStringLiteral("Bow"), {QStringLiteral("Weapon"), QStringLiteral("agility")});
    EXPECT_EQ(h->get_weapon_damage(), 1);  // a weapon of another ability
    // Three weapons of the Crusader's first ability, unlike the bow, so these count towards the
    // damage.
    for (const char* w : {"Sword", "Axe", "Mace"})
        give(h, QLatin1String(w), {QStringLiteral("Weapon"), QStringLiteral("strength")});
    h->agility = 2;  // the lowest of the four
    // Three weapons match, but the lowest ability caps the damage, here agility with 2. Once
    // agility and intellect are 5, all three count.
    EXPECT_EQ(h->get_weapon_damage(), 2);
    EXPECT_EQ(h->dmg, 2);
    EXPECT_EQ(score_of(book, QStringLiteral("Damage"), QStringLiteral("2 on L1")), 5);
    h->agility = 5;
    h->intellect = 5;
    global->dungeon_level = 2;
    EXPECT_EQ(h->get_weapon_damage(), 3);
    // Higher damage takes the place of the old entry instead of joining it, so the one from level
    // 1 is gone afterwards.
    EXPECT_EQ(score_of(book, QStringLiteral("Damage"), QStringLiteral("3 on L2")), 10);
    EXPECT_FALSE(book->has(QStringLiteral("Damage"), QStringLiteral("2 on L1")));
    global->dungeon_level = 3;
    EXPECT_EQ(h->get_weapon_damage(), 3);  // not above the level: nothing more stored
    EXPECT_FALSE(book->has(QStringLiteral("Damage"), QStringLiteral("3 on L3")));
}

TEST_F(HeroModel, LevellingCostsAndRefusals) {
    Hero* h = make_party({QStringLiteral("Crusader")}).first();  // strength, intellect, agility
    struct Cost {
        const char* stat;
        int value, cost;
    } costs[] = {{"strength", 1, 1}, {"strength", 9, 25}, {"strength", 10, 0}, {"intellect", 4, 5},
                 {"vitality", 5, 5}, {"luck", 12, 5},     {"health", 3, 0},    {"gold", 100, 0}};
    // A cost of 0 means the stat cannot be bought, not that it is free: strength has reached its
    // maximum of 10, and health and gold have no price. Further down, level_ability refuses
    // strength 10 even with 100 experience to spend.
    for (const Cost& c : costs) {
        h->setProperty(c.stat, c.value);
        EXPECT_EQ(h->get_xp_cost(QLatin1String(c.stat)), c.cost) << c.stat << " " << c.value;
    }

    // The index counts in the hero's own ability order, so 0 is strength for the Crusader and 1 is
    // intellect. With true as second argument the call only answers whether levelling is possible.
    h->strength = 4;
    h->xp = 4;
    EXPECT_FALSE(h->level_ability(0));  // costs 5
    h->xp = 5;
    EXPECT_TRUE(h->level_ability(0, true));
    EXPECT_EQ(h->xp, 5);  // only asked
    EXPECT_TRUE(h->level_ability(0));
    // The answer comes back at once; the stat and the experience are checked after the world has
    // run on.
    advance(0.1);
    EXPECT_EQ(h->strength, 5);
    EXPECT_EQ(h->xp, 0);

    h->xp = 100;
    h->strength = 10;
    EXPECT_FALSE(h->level_ability(0));  // at the maximum though the cost entry is 0
    h->luck = 40;
    EXPECT_TRUE(h->level_luck());  // luck has no maximum
    advance(0.1);
    EXPECT_EQ(h->luck, 41);
    EXPECT_EQ(h->xp, 95);

    // A pending check or combat roll holds levelling back, with a hint the first time only; a
    // plain roll does not.
    engine::Node* hints = engine::SceneRegistry::instance(QStringLiteral("Tutorial/Hints"));
    ASSERT_NE(hints, nullptr);
    hints->set_name(QStringLiteral("Hints"));
    global->add_child(hints);
    auto* profile = new scoring::PlayerData;
    profile->set_name(QStringLiteral("PlayerData"));
    global->add_child(profile);
    // The die lives on the stack, so the hero has to let go of it before the test ends;
    // set_rolling_d10(nullptr) below does that and also lifts the block.
    hero_fixtures::PendingDie die;
    h->set_rolling_d10(&die);
    h->intellect = 3;
    EXPECT_TRUE(h->level_ability(1, true));
    EXPECT_EQ(popups(global), 0);
    die.is_ability_check = QStringLiteral("strength");
    EXPECT_FALSE(h->level_ability(1));
    EXPECT_EQ(popups(global), 1);
    // Luck is held back by the same pending check, and this second refusal adds no popup, so the
    // count stays at 1.
    EXPECT_FALSE(h->level_luck());
    EXPECT_EQ(popups(global), 1);
    die.is_ability_check.clear();
    die.is_combat_roll = true;
    // A combat roll blocks by itself, with no ability check set, and it also turns the mere
    // question into a no.
    EXPECT_FALSE(h->level_ability(1, true));
    h->set_rolling_d10(nullptr);
    EXPECT_TRUE(h->level_ability(1));
    advance(0.1);
    EXPECT_EQ(h->intellect, 4);
}

// A group carries the number of its lowest member, and each step below keeps to that: linking
// joins the active hero's group, and both linking and unlinking renumber whoever is affected.
TEST_F(HeroModel, LinkAndUnlinkGroups) {
    const auto p = make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue"), QStringLiteral("Monk"),
                               QStringLiteral("Sorceress")});
    global->active_hero = 1;
    p[2]->group = 1;
    p[3]->link();
    EXPECT_EQ(p[0]->group, 0);
    EXPECT_EQ(p[1]->group, 1);
    EXPECT_EQ(p[2]->group, 1);
    EXPECT_EQ(p[3]->group, 1);
    // Hero 1 gave the group its number. It keeps 1 for itself, and the two left behind move to 2,
    // the lower of their numbers.
    p[1]->unlink();
    EXPECT_EQ(p[0]->group, 0);
    EXPECT_EQ(p[1]->group, 1);
    EXPECT_EQ(p[2]->group, 2);
    EXPECT_EQ(p[3]->group, 2);
    // Linking the lone hero 0 while hero 2 leads the group of 2 and 3.
    global->active_hero = 2;
    p[0]->link();
    EXPECT_EQ(p[0]->group, 0);
    EXPECT_EQ(p[2]->group, 0);
    EXPECT_EQ(p[3]->group, 0);
    EXPECT_EQ(p[1]->group, 1);
}

TEST_F(HeroModel, PassiveModifiersShareHenchmenAndCombinedChecksKeepThem) {
    const auto p = make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue"), QStringLiteral("Monk")});
    // make_party gave each hero a group of its own; here the first two share group 0, the active
    // hero's, and the Monk is then taken out again.
    for (Hero* h : p) h->group = 0;
    p[2]->group = 2;  // not in the active group
    p[0]->strength = 2;
    p[1]->strength = 1;
    p[2]->strength = 5;
    give_loot(p[0], QStringLiteral("Dwarf"), {QStringLiteral("Henchmen")}, [](Hero* hero, Hero*) {
        hero->ability_mins[QStringLiteral("strength")][HeroDuration::PASSIVE].set(QStringLiteral("Dwarf"), 4);
    });
    give_passive(p[0], QStringLiteral("War Banner"), {QStringLiteral("allHeroes")},
                 [](Hero* hero, Hero* holder) {
                     // The bonus is written only when a holder is passed in, which is how the
                     // effect tells another hero's banner from the hero's own.
                     if (holder) hero->av_mods[HeroDuration::PASSIVE].set(QStringLiteral("War Banner"), 1);
                 });
    give_passive(p[1], QStringLiteral("Cursed Ring"), {QStringLiteral("Cursed")}, [](Hero* hero, Hero*) {
        hero->ability_mods[QStringLiteral("strength")][HeroDuration::PASSIVE].set(
            QStringLiteral("Cursed Ring"), -1);
    });
    p[1]->av_mods[HeroDuration::PASSIVE].set(QStringLiteral("Stale"), 9);  // rebuilt away

    // Rebuilding starts from empty passive slots; if Stale's 9 survived, the attack sum below
    // would be 10 instead of 1.
    p[1]->get_passive_mods();
    EXPECT_EQ(p[1]->get_ability_level(QStringLiteral("strength")), 3);  // floor 4, curse -1
    EXPECT_EQ(p[1]->av_mods.sum(), 1);                                  // the banner of another holder
    // With false the henchman shared by the Crusader is left out, so the floor of 4 is gone: 1 - 1
    // = 0.
    p[1]->get_passive_mods(false);
    EXPECT_EQ(p[1]->get_ability_level(QStringLiteral("strength")), 0);
    p[1]->get_passive_mods(true);
    p[0]->get_passive_mods(true);
    EXPECT_EQ(p[0]->av_mods.sum(), 0);  // a holder gets no allHeroes bonus from its own card

    // The group sums without the shared henchman, and afterwards every hero has it again.
    EXPECT_EQ(p[1]->get_ability_level(QStringLiteral("combined strength")), 4 + 0);
    // The sum above had to take the Dwarf away from the Rogue for a while. Had it not been put
    // back, this would read 0 instead of 3.
    EXPECT_EQ(p[1]->get_ability_level(QStringLiteral("strength")), 3);
    EXPECT_EQ(p[0]->get_ability_level(QStringLiteral("strength")), 4);
}

TEST_F(HeroModel, EasyHeroRebuiltKeepsItsRaisedVitalityCap) {
    global->difficulty = 2;
    Hero* h = make_party({QStringLiteral("Crusader")}).first();
    ASSERT_EQ(h->vitality, 5);
    h->apply_difficulty(2);
    // At difficulty 2 the vitality cap is 13, where the Crusader in the vitality test stops at 11.
    EXPECT_EQ(h->get_stat_max(QStringLiteral("vitality")), 13);
    EXPECT_EQ(h->vitality, 7);
    EXPECT_EQ(h->health, 7);
    EXPECT_EQ(h->luck, 5);
    // 12 lies above the ordinary cap of 11, so a rebuild that lost the raised cap would show up as
    // a clamped value.
    h->vitality = 12;
    h->health = 12;
    h->set_stat_max(QStringLiteral("health"), 12);
    auto* room = add<engine::Node>(root(), QStringLiteral("MapRoom3"));
    h->set_maproom(room);

    const engine::Value packed = engine::PackedScene::pack(h);
    // The hero is freed before the rebuild, so everything checked below has to come out of the
    // packed value. The room stays in the tree, because the saved path must still lead to it.
    h->free();
    global->Heroes.clear();
    global->initialized = true;  // Continue: the run is rebuilt
    auto* back = qobject_cast<Hero*>(engine::PackedScene::unpack(packed));
    ASSERT_NE(back, nullptr);
    game->hero_deck()->add_child(back);
    global->Heroes.append(back);
    EXPECT_EQ(back->get_name(), QStringLiteral("Crusader"));
    EXPECT_EQ(back->vitality, 12);
    EXPECT_EQ(back->health, 12);
    EXPECT_EQ(back->get_stat_max(QStringLiteral("vitality")), 13);
    EXPECT_EQ(back->get_maproom(), room);  // saved as the room's path
    // A change of 0 still passes through the cap, so 12 survives only if the cap of 13 was
    // restored. The +1 after it then reaches 13 and heals its point.
    finish(back->modify_stat(QStringLiteral("vitality"), 0));
    EXPECT_EQ(back->vitality, 12);
    finish(back->modify_stat(QStringLiteral("vitality"), 1));
    advance(0.1);
    EXPECT_EQ(back->vitality, 13);
    EXPECT_EQ(back->health, 13);

    // A hero rebuilt from a save that has no cap of its own takes it from the run's difficulty.
    auto* older =
        qobject_cast<Hero*>(engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/Crusader")));
    ASSERT_NE(older, nullptr);
    // The stats are set before the hero enters the tree, as loaded ones would be. Entering takes
    // the cap from the difficulty but does not add the vitality and health bonus again: health
    // stays 12.
    older->vitality = 12;
    older->health = 12;
    game->hero_deck()->add_child(older);
    EXPECT_EQ(older->get_stat_max(QStringLiteral("vitality")), 13);
    EXPECT_EQ(older->health, 12);
}

TEST_F(HeroModel, MapFigureAndVisibility) {
    const auto p = make_party({QStringLiteral("Crusader"), QStringLiteral("Rogue"), QStringLiteral("Monk"),
                               QStringLiteral("Sorceress")});
    const QPointF want[] = {{27.4, -82.4}, {-75.2, -106.3}, {75.2, -133.7}, {-27.4, -157.6}};
    for (Hero* h : p) {
        h->initialize_mini();
        SCOPED_TRACE(h->num);
        EXPECT_TRUE(h->mini()->is_visible());
        EXPECT_EQ(h->mini()->get_scale(), QPointF(0.5, 0.5));
        EXPECT_NEAR(h->mini_image()->get_offset().x(), want[h->num].x(), 0.05);
        EXPECT_NEAR(h->mini_image()->get_offset().y(), want[h->num].y(), 0.05);
        // Each hero has a light bit of its own, 4, 8, 16 and 32 for numbers 0 to 3, and its glow
        // reaches only that bit, so a glow never lights a neighbour's figure.
        EXPECT_EQ(h->mini_image()->get_light_mask(), 4 << h->num);
        EXPECT_EQ(h->mini_glow()->get_range_item_cull_mask(), 4 << h->num);
        // Lower numbers are drawn in front: hero 0 gets 4 and hero 3 gets 1.
        EXPECT_EQ(h->mini()->get_z_index(), 4 - h->num);
        h->update_mini(h->num == 0);
    }
    EXPECT_TRUE(p[0]->mini_glow()->is_visible());
    EXPECT_FALSE(p[1]->mini_glow()->is_visible());
    EXPECT_EQ(p[0]->mini_image()->get_modulate(), QColor(Qt::white));
    EXPECT_EQ(p[1]->mini_image()->get_modulate(), QColor::fromRgbF(0.75f, 0.75f, 0.75f));

    // The figure shows only when shown and its level has the rendered bit; cards by their bits.
    Hero* h = p[0];
    auto* skill = new engine::CanvasItem;
    skill->set_name(QStringLiteral("Skill"));
    skill->add_to_group(QStringLiteral("Card"));
    h->skills()->add_child(skill);
    h->hide();
    EXPECT_FALSE(h->rendered()->is_visible());
    EXPECT_FALSE(skill->is_visible());
    // This level has the skills bit but not the rendered one, so showing the hero brings up the
    // skill card and leaves the figure hidden.
    h->visibility_level = Hero::VIEW_SKILLS;
    h->show();
    EXPECT_FALSE(h->rendered()->is_visible());
    EXPECT_TRUE(skill->is_visible());
    // The timer runs only while the hero is shown, even when the figure itself is not.
    EXPECT_FALSE(h->unique_timer()->is_stopped());
    h->hide();
    EXPECT_TRUE(h->unique_timer()->is_stopped());
    h->visibility_level = Hero::VIEW_ALL;
    h->show();
    EXPECT_TRUE(h->rendered()->is_visible());
    h->place_hero(QPointF(300, 400));
    EXPECT_EQ(h->anim_pos()->get_global_position(), QPointF(300, 400));
    // Without a scale argument place_hero falls back to 0.458.
    EXPECT_EQ(h->anim_pos()->get_scale(), QPointF(0.458, 0.458));
}

TEST_F(HeroModel, CopyHoldsOnlyTheCardsTheHeroHoldsNow) {
    Hero* h = make_party({QStringLiteral("Aristocrat")}).first();
    give(h, QStringLiteral("Sellsword"), {QStringLiteral("Henchmen")});
    engine::Node* torch = give(h, QStringLiteral("Torch"), {QStringLiteral("Equipment")});
    h->strength = 7;
    h->xp = 12;
    h->set_stat_max(QStringLiteral("vitality"), 12);
    // The torch leaves the hero after it was given, so a copy made from anything but the present
    // inventory would still contain it.
    torch->reparent(game->discard());
    Hero* copy = h->duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_name(), QStringLiteral("Aristocrat"));
    EXPECT_EQ(copy->title, QStringLiteral("Aristocrat"));
    EXPECT_EQ(copy->strength, 7);
    EXPECT_EQ(copy->xp, 12);
    EXPECT_EQ(copy->get_stat_max(QStringLiteral("vitality")), 12);
    ASSERT_NE(copy->inventory(), nullptr);
    EXPECT_NE(copy->inventory()->get_node_or_null(QStringLiteral("Sellsword")), nullptr);
    EXPECT_EQ(copy->inventory()->get_node_or_null(QStringLiteral("Torch")), nullptr);
    EXPECT_NE(copy->portrait(), nullptr);
    // The copy is never added to the tree here, so freeing it falls to the test.
    copy->free();
}

TEST_F(HeroModel, ShownCardsOfAFallenHeroOnlyGoToTabsAndTokens) {
    Hero* h = make_party({QStringLiteral("Rogue")}).first();
    hero_fixtures::PassiveLoot* dagger =
        give_loot(h, QStringLiteral("Dagger"), {QStringLiteral("Weapon"), QStringLiteral("agility")}, {});
    // Showing and hiding the hero passes on to cards in this group, which is why the dagger joins
    // it before the first hide.
    dagger->add_to_group(QStringLiteral("Card"));
    h->hide();
    EXPECT_FALSE(dagger->is_visible());
    EXPECT_EQ(dagger->area2D()->get_collision_mask(), core::CardMask::NONE);
    h->show();
    EXPECT_TRUE(dagger->is_visible());
    EXPECT_EQ(dagger->area2D()->get_collision_mask(), core::CardMask::IN_PLAY);
    // Setting the flag alone does not touch the cards. The next show, although the hero is already
    // visible, goes over them again and gives the mask for a fallen hero instead of IN_PLAY.
    h->is_dead = true;
    h->show();
    EXPECT_EQ(dagger->area2D()->get_collision_mask(), core::CardMask::INCAPACITATED);
}
