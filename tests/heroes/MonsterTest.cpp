/*
 * Follows a monster from entering a fight to the end of its death: sharing or dropping experience
 * and loot, scoring, stat changes, damage abilities and the texts it shows. Most tests make a
 * monster, set up the heroes and the loot deck, and then start a coroutine. Where only the result
 * matters, finish or kill runs it to its end; where the middle of a death matters, the test holds
 * the task and advances time itself. Hero health, credit and deck contents are settled before the
 * death or division starts, since they decide who gets what.
 */
#include "board/XPToken.h"
#include "core/LootDeck.h"
#include "core/ScrollPopup.h"
#include "engine/Area.h"
#include "engine/Label.h"
#include "heroes/MonsterFixtures.h"
#include "scoring/GameScore.h"

using heroes::Hero;
using heroes::Monster;
using heroes::MonsterDuration;
using monster_fixtures::FakeCombat;
using monster_fixtures::MonsterWorld;

namespace {

// Sets each hero's unspent experience so the division's order is the party order.
void order_party(const QList<Hero*>& party, int count) {
    // The key is read while xp is zero, so subtracting it cancels whatever else the hero brings to
    // it. With xp counting one for one in the key, the heroes land on 20, 40 and 60, far enough
    // apart that the few points shared out here cannot change their order. The xp left behind is
    // arbitrary and may be negative, so callers compare gains against a value noted beforehand.
    for (int i = 0; i < count; ++i) {
        Hero* h = party[i];
        h->xp = 0;
        h->xp = 20 * (i + 1) - Monster::xpSort::key(*h);
    }
}

QList<Hero*> first(const QList<Hero*>& party, int n) {
    return party.mid(0, n);
}

// Counts a monster's announcements of one signal.
struct Count {
    int n = 0;
    int count() const { return n; }
};
// The counter lives exactly as long as the monster: the destroyed signal deletes it. A reference
// to it must not be read once the monster is freed.
Count* count_signal(Monster* m, void (Monster::*sig)(engine::Node*)) {
    auto* c = new Count;
    QObject::connect(m, sig, m, [c](engine::Node*) { ++c->n; });
    QObject::connect(m, &QObject::destroyed, [c] { delete c; });
    return c;
}

// Replaces the whole list instead of adding to it, for a test that calls divide_loot directly. The
// order given here need not be the order of sharing, which follows the sort key.
void credit(Monster* m, const QList<Hero*>& heroes) {
    m->heroes.clear();
    for (Hero* h : heroes) m->heroes.append(h);
}

}  // namespace

// Experience goes out a point at a time round the sorted heroes; the first loot card goes to the
// hero after the one who got the last point, unless the card picks its own taker.
TEST_F(MonsterWorld, DivisionSharesExperienceRoundTheSortedHeroes) {
    struct Case {
        const char* what;
        int xp, heroes;
        QList<int> gained;
        int taker;
        int pick;  // -1: the round robin's choice
    };
    // With 5 xp among three, the points go to heroes 0, 1, 2, 0, 1, giving 2, 2 and 1; the last
    // went to hero 1, so the card goes to hero 2. With 3 xp between two, hero 0 gets the last
    // point and hero 1 the card. The third case shares the same points, but the card overrides the
    // turn.
    const QList<Case> cases{
        {"5 xp among three", 5, 3, {2, 2, 1}, 2, -1},
        {"3 xp between two", 3, 2, {2, 1}, 1, -1},
        {"the card picks the first", 5, 3, {2, 2, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<Hero*> hs = first(party, c.heroes);
        // Has to come before the gains' starting values are noted, because it rewrites each hero's
        // xp.
        order_party(party, c.heroes);
        QList<int> before;
        for (Hero* h : hs) before.append(h->xp);
        loot::Loot* card = nullptr;
        if (c.pick >= 0) {
            auto* picky = new monster_fixtures::PickyLoot;
            picky->title = QStringLiteral("Lucky Charm");
            picky->pick = c.pick;
            game->loot_deck()->add_child(picky);
            card = picky;
        } else {
            card = stock_loot({QStringLiteral("Silver Goblet")}).first();
        }
        Monster* m = make_monster(QStringLiteral("Goblin"), 3, 4, 1, c.xp, 1);
        credit(m, hs);
        Count& drawn = *count_signal(m, &Monster::loot_drawn);
        finish(m->divide_loot());
        for (int i = 0; i < c.heroes; ++i) EXPECT_EQ(hs[i]->xp - before[i], c.gained[i]) << i;
        EXPECT_EQ(card->get_parent(), hs[c.taker]->inventory());
        EXPECT_EQ(m->xp, 0);
        EXPECT_EQ(m->loot, 0);
        EXPECT_EQ(drawn.count(), 1);
        // A request left in the queue would hold up the next monster that asks this deck for loot.
        EXPECT_TRUE(game->loot_deck()->request_queue().empty());
        // Also deletes the counter, so drawn is not to be used after this.
        m->free();
    }
}

TEST_F(MonsterWorld, TokensSplitExperienceAmongCreditedHeroes) {
    struct Case {
        int xp, heroes;
        std::vector<int> tokens;
    };
    // The remainder goes to the first tokens, so 7 between two is 4 and 3. A hero whose share
    // would be zero gets no token, as with 2 among three, and having no heroes gives an empty
    // list, not a division by zero.
    const QList<Case> cases{{5, 3, {2, 2, 1}}, {2, 3, {1, 1}}, {7, 2, {4, 3}}, {0, 3, {}}, {4, 0, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(Monster::token_amounts(c.xp, c.heroes), c.tokens) << c.xp << "/" << c.heroes;
}

// With loot dropped on the card, the players share it out themselves: cards and tokens lie on the
// monster for the credited heroes, and the death ends once both are taken.
TEST_F(MonsterWorld, DroppedLootWaitsOnTheCardUntilTaken) {
    global->DROP_LOOT = true;
    for (Hero* h : party) h->group = 0;
    party[2]->health = 0;  // a dead hero shares nothing
    const QList<loot::Loot*> cards = stock_loot({QStringLiteral("Rope"), QStringLiteral("Torch")});
    Monster* m = make_monster(QStringLiteral("Orc Warrior"), 5, 5, 2, 5, 2);
    m->set_scale(QPointF(0.5, 0.5));
    // The task is held here, not run through kill, because this death cannot end until the test
    // has taken every card and token.
    const engine::Task<> death = m->monster_death();
    ASSERT_TRUE(run_until([&] { return cards[0]->get_parent() == m && cards[1]->get_parent() == m; }, 20.0));
    advance(0.5);
    EXPECT_TRUE(death.is_pending());

    QList<board::XPToken*> tokens;
    for (engine::Node* c : m->get_children())
        if (auto* t = qobject_cast<board::XPToken*>(c)) tokens.append(t);
    // Two heroes are alive, so the 5 xp makes two tokens, 3 and 2, and not three.
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens[0]->amount()->get_text(), QStringLiteral("3"));
    EXPECT_EQ(tokens[1]->amount()->get_text(), QStringLiteral("2"));
    EXPECT_EQ(tokens[0]->heroes, (QVariantList{0, 1}));
    for (loot::Loot* c : cards) {
        EXPECT_EQ(c->heroes, (QVariantList{0, 1}));
        // The card is a child of the monster, whose own scale is 0.5, so 0.56 * 0.5 gives the size
        // seen.
        EXPECT_NEAR(c->get_scale().x(), 0.56, 1e-6);  // 0.28 on screen
        EXPECT_TRUE(c->area2D()->get_collision_mask() & core::UseBit::HeroTab);
        EXPECT_TRUE(c->area2D()->get_collision_mask() & core::UseBit::HeroSlot);
        EXPECT_TRUE(c->area2D()->get_collision_mask() & core::UseBit::Inventory);
    }
    // stock_loot puts the last title on top, so the second card is dealt first and lies further
    // left.
    EXPECT_LT(cards[1]->get_position().x(), cards[0]->get_position().x()) << "the top card lies first";

    // Only a living credited hero may take a card off the monster.
    auto* tab = new engine::Node;
    // The number counts from zero like the heroes lists above, so 2 is the dead third hero.
    tab->setProperty("num", 2);
    root()->add_child(tab);
    EXPECT_FALSE(m->use_Loot_on_HeroTab(cards[0], tab, true));
    tab->setProperty("num", 1);
    // With true as the last argument the call only asks whether the card may go there; loot is
    // still 2 afterwards. The calls with false further down are the ones that count a card as
    // taken.
    EXPECT_TRUE(m->use_Loot_on_HeroTab(cards[0], tab, true));
    EXPECT_EQ(m->loot, 2);
    // Taking a card: the monster is told, then the card goes to the taker.
    auto take = [&](loot::Loot* card, Hero* hero) {
        // A node has one parent at a time, so the card leaves the monster before it joins the
        // inventory.
        m->remove_child(card);
        hero->inventory()->add_child(card);
    };
    EXPECT_TRUE(m->use_Loot_on_HeroTab(cards[0], tab, false));
    take(cards[0], party[1]);
    EXPECT_TRUE(m->use_Loot_on_HeroSlot(cards[1], nullptr, false));
    take(cards[1], party[0]);
    EXPECT_EQ(m->loot, 0);
    advance(0.5);
    EXPECT_TRUE(death.is_pending()) << "the experience is still on the card";

    // With the cards gone, the tokens are the last thing the death waits for. Taking both brings
    // the monster's xp to 0 and lets the task end.
    tokens[0]->use_on_HeroSlot(nullptr);
    tokens[1]->use_on_HeroSlot(nullptr);
    finish(death);
    EXPECT_EQ(m->xp, 0);
    EXPECT_TRUE(m->is_dead);
    tab->free();
}

// Dropping is switched on, yet one living hero has nobody to share with, so the death takes the
// dividing path: all 3 xp and the card go straight to that hero. Were the loot dropped instead,
// kill would run into its time limit, as nothing here picks it up.
TEST_F(MonsterWorld, LoneLivingHeroGetsEverythingWithoutDrop) {
    global->DROP_LOOT = true;
    party[1]->health = 0;
    party[2]->health = 0;
    const int xp_before = party[0]->xp;
    loot::Loot* card = stock_loot({QStringLiteral("Rope")}).first();
    Monster* m = make_monster(QStringLiteral("Rats"), 2, 3, 1, 3, 1);
    kill(m);
    EXPECT_FALSE(m->dropped_loot);
    EXPECT_EQ(party[0]->xp - xp_before, 3);
    EXPECT_EQ(card->get_parent(), party[0]->inventory());
}

TEST_F(MonsterWorld, BossScoreTable) {
    struct Case {
        int level, difficulty;
        bool campaign;
        int score;
    };
    // Each row starts from a base of 25. The score climbs with the level, 4 to 16 to 100, and
    // either a difficulty of 1 or a campaign brings the 100 back down to 25.
    const QList<Case> cases{
        {6, 0, false, 100}, {1, 0, false, 4}, {3, 0, false, 16}, {6, 1, false, 25}, {6, 0, true, 25}};
    for (const Case& c : cases)
        EXPECT_EQ(Monster::boss_score(25, c.level, c.difficulty, c.campaign), c.score)
            << c.level << c.difficulty;
}

TEST_F(MonsterWorld, BossScoresByLevelAndGivesNoExperience) {
    global->dungeon_level = 6;
    QList<int> before;
    for (Hero* h : party) before.append(h->xp);
    Monster* boss = make_monster(QStringLiteral("Bone King"), 12, 8, 4, 25, 0);
    // The group makes the difference, so it is joined before the death. An ordinary monster scores
    // its plain xp and shares it out; this one turns its 25 into the 100 of the table's level 6
    // row and leaves the heroes' xp alone.
    boss->add_to_group(QStringLiteral("Boss"));
    kill(boss);
    EXPECT_EQ(score_of(QStringLiteral("Bone King")), 100);
    for (int i = 0; i < party.size(); ++i) EXPECT_EQ(party[i]->xp, before[i]);
}

// The score is keyed by name, so without a suffix the second goblin would overwrite the entry of
// the first.
TEST_F(MonsterWorld, SameTitleScoresTwiceUnderUniqueNames) {
    for (int i = 0; i < 2; ++i) kill(make_monster(QStringLiteral("Goblin"), 3, 4, 1, 2, 0));
    EXPECT_EQ(score_names(), (QStringList{QStringLiteral("Goblin"), QStringLiteral("Goblin2")}));
}

TEST_F(MonsterWorld, DamageNeverBelowZeroWhileAttackMayBe) {
    Monster* m = make_monster(QStringLiteral("Ghoul"), 5, 3, 2, 4, 1);
    // Damage sums to 2 - 3 - 2 = -3 and is shown as 0, while attack sums to 3 - 5 = -2 and stays
    // negative.
    m->dmg_mods[MonsterDuration::COMBAT].set(QStringLiteral("Slow Scroll"), -3);
    m->dmg_mods[MonsterDuration::ROUND].set(QStringLiteral("Dragon Scales"), -2);
    m->av_mods[MonsterDuration::ROUND].set(QStringLiteral("Flail"), -5);
    EXPECT_EQ(m->get_damage(), 0);
    EXPECT_EQ(m->get_attack_value(), -2);
    // The modifiers were written straight into the maps, so the labels are brought up to date by
    // hand before they are read.
    m->update_stats();
    EXPECT_EQ(m->dmg_label()->get_text(), QStringLiteral("0"));
    EXPECT_EQ(m->av_label()->get_text(), QStringLiteral("-2"));
    // Only the round's modifiers go. Attack returns to 3, but the combat modifier still gives 2 -
    // 3 = -1, so damage remains 0.
    m->clear_round_mods();
    EXPECT_EQ(m->get_attack_value(), 3);
    EXPECT_EQ(m->get_damage(), 0);
}

TEST_F(MonsterWorld, ModifyStatKeepsHealthInBoundsAndRefusesOtherFields) {
    Monster* m = make_monster(QStringLiteral("Ghoul"), 5, 3, 2, 4, 1);
    EXPECT_EQ(m->health, 5);
    // Out-of-range changes are accepted and clamped, not refused: 5 + 4 stops at the maximum of 5,
    // and 5 - 9 stops at 0. Once the maximum has grown to 7, adding 9 stops at 7.
    EXPECT_TRUE(m->modify_stat(QStringLiteral("health"), 4));
    EXPECT_EQ(m->health, 5);
    EXPECT_TRUE(m->modify_stat(QStringLiteral("health"), -9));
    EXPECT_EQ(m->health, 0);
    EXPECT_FALSE(m->is_dying) << "the fight decides about a death";
    EXPECT_TRUE(m->modify_stat(QStringLiteral("max_health"), 2));
    EXPECT_TRUE(m->modify_stat(QStringLiteral("health"), 9));
    EXPECT_EQ(m->health, 7);
    EXPECT_EQ(m->health_label()->get_text(), QStringLiteral("7"));
    // Each refusal returns false and reports one error. The errors are collected inside the loop
    // so that every field is checked for its own.
    for (const char* field : {"is_dead", "dropped_loot", "title", "av"}) {
        EXPECT_FALSE(m->modify_stat(QLatin1String(field), 1)) << field;
        EXPECT_EQ(take_errors().size(), 1) << field;
    }
    EXPECT_FALSE(m->is_dead);
    EXPECT_FALSE(m->dropped_loot);
}

// Blows that land while the death runs must not score, share or die again.
TEST_F(MonsterWorld, SecondDeathDuringTheFirstDoesNothing) {
    order_party(party, 3);
    QList<int> before;
    for (Hero* h : party) before.append(h->xp);
    // Two cards for a monster that owes one: a second share would take the spare card too, which
    // the deck count at the end would show.
    stock_loot({QStringLiteral("Rope"), QStringLiteral("Torch")});
    Monster* m = make_monster(QStringLiteral("Wolf"), 3, 5, 1, 4, 1);
    Count& dead = *count_signal(m, &Monster::monster_is_dead);
    const engine::Task<> first_death = m->monster_death();
    advance(0.5);
    m->is_dying = true;  // as a slaying card leaves it
    const engine::Task<> second = m->monster_death();
    EXPECT_FALSE(second.is_pending()) << "a second death returns at once";
    finish(first_death);
    // The guard has to hold after the death has finished as well as while it runs.
    const engine::Task<> third = m->monster_death();
    EXPECT_FALSE(third.is_pending());
    // Gives anything a repeated death might have started time to show before the totals are
    // checked.
    advance(1.0);
    EXPECT_EQ(score_names(), QStringList{QStringLiteral("Wolf")});
    int gained = 0;
    for (int i = 0; i < party.size(); ++i) gained += party[i]->xp - before[i];
    EXPECT_EQ(gained, 4);
    EXPECT_EQ(game->loot_deck()->get_children().size(), 1u) << "one card taken";
    EXPECT_EQ(dead.count(), 1);
}

// A card marks the monster dying before it asks for the death; the death still runs.
TEST_F(MonsterWorld, DeathRunsForAMonsterACardMarkedDying) {
    Monster* m = make_monster(QStringLiteral("Vampire"), 10, 8, 3, 8, 0);
    // This means is_dying cannot serve as the sign that a death is already running. A
    // monster_death that returned early on that flag would leave this monster unscored and never
    // dead.
    m->is_dying = true;
    kill(m);
    EXPECT_EQ(score_of(QStringLiteral("Vampire")), 8);
}

// An empty loot deck gives nothing, and the requests queued behind still get their turn.
TEST_F(MonsterWorld, EmptyLootDeckAtDeathEndsTheDeathAndFreesTheQueue) {
    // SetUp has already emptied the deck, so both ways of giving out loot find nothing. The
    // monsters carry no xp, which leaves no tokens to wait for, and the drop case can end only if
    // the unfilled loot count is cleared.
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped" : "divided");
        global->DROP_LOOT = drop;
        Monster* a = make_monster(QStringLiteral("Ogre"), 8, 6, 3, 0, 2);
        Monster* b = make_monster(QStringLiteral("Troll"), 8, 6, 3, 0, 1);
        Count& drawn_a = *count_signal(a, &Monster::loot_drawn);
        // Both deaths start before either is run on, so the requests of the second wait behind
        // those of the first.
        const engine::Task<> da = a->monster_death();
        const engine::Task<> db = b->monster_death();
        EXPECT_TRUE(run_until([&] { return !da.is_pending() && !db.is_pending(); }, 30.0));
        EXPECT_TRUE(a->is_dead);
        EXPECT_TRUE(b->is_dead);
        EXPECT_EQ(a->loot, 0);
        EXPECT_EQ(b->loot, 0);
        EXPECT_GE(drawn_a.count(), 1);
        EXPECT_TRUE(game->loot_deck()->request_queue().empty());
    }
}

// The fight the monster entered is the one told of its death, even with no hero fighting.
TEST_F(MonsterWorld, DeathReachesTheFightItEnteredAndReleasesItsHeroes) {
    auto* combat = add<FakeCombat>(root(), QStringLiteral("Combat"));
    combat->combatPhase = QStringLiteral("specials");
    auto* die = add<monster_fixtures::Pending>(root(), QStringLiteral("D10"));
    auto* d6 = add<monster_fixtures::Pending>(root(), QStringLiteral("D6"));
    auto* token = add<monster_fixtures::Pending>(root(), QStringLiteral("Damage"));
    // The hero starts with two dice and a damage token pending. The death must settle them, or he
    // would go on waiting for a fight that is over.
    party[1]->set_rolling_d10(die);
    party[1]->set_rolling_d6(d6);
    party[1]->set_taking_damage(token);
    combat->targeting.append(party[1]);
    // With no fight set on this hero, the monster has to rely on the one it was given in
    // enter_combat.
    party[0]->set_fighting(nullptr);

    Monster* m = make_monster(QStringLiteral("Harpy"), 6, 7, 2, 0, 0);
    m->enter_combat(combat);
    EXPECT_EQ(m->get_combat(), combat);
    // Gives the list an entry, so the later check for an empty list proves that the death cleared
    // it.
    m->specials_of(MonsterDuration::ROUND).append(m);
    kill(m);
    EXPECT_EQ(combat->dead, 1);
    EXPECT_EQ(combat->released.size(), 1);
    EXPECT_EQ(die->accepted, 1);
    EXPECT_EQ(d6->accepted, 1);
    // The token starts at -1, so 0 shows that it was really told to do no damage.
    EXPECT_EQ(token->damage, 0);
    EXPECT_TRUE(m->specials_of(MonsterDuration::ROUND).isEmpty());
    // An empty layer keeps pointer and card checks from finding the dead monster.
    EXPECT_EQ(m->area2D()->get_collision_layer(), 0u);
    EXPECT_EQ(m->get_parent(), game->discard());
}

TEST_F(MonsterWorld, EnteringAFightSetsTheDifficultyTheLayerAndTheFightsAbilities) {
    global->difficulty = 2;
    auto* combat = add<FakeCombat>(root(), QStringLiteral("Combat"));
    Monster* m = make_monster(QStringLiteral("Medusa"), 9, 7, 3, 8, 1);
    auto* gaze = new heroes::SpecialAbilty;
    gaze->set_name(QStringLiteral("Special9"));
    gaze->set_use_method(QStringLiteral("paralyze"));
    m->add_child(gaze);
    auto* armour = new heroes::SpecialAbilty;
    armour->set_name(QStringLiteral("Armour"));
    // Persistent abilities stay out of the fight's list, which is why only the gaze is expected
    // there.
    armour->add_to_group(QStringLiteral("Persistent"));
    m->add_child(armour);
    m->enter_combat(combat);
    // Entering twice must change nothing: the modifier is kept under its label and stays -2, so
    // attack is 7 - 2 = 5 and not 3, and the gaze is listed once.
    m->enter_combat(combat);
    EXPECT_EQ(m->get_attack_value(), 5);
    EXPECT_EQ(m->get_mod(QStringLiteral("av_mods"), 0, QLatin1String(Monster::DIFFICULTY_LABEL)), -2);
    EXPECT_TRUE(m->area2D()->get_collision_layer() & core::UseBit::Monster);
    ASSERT_EQ(m->specials_of(MonsterDuration::COMBAT).size(), 1);
    EXPECT_EQ(m->specials_of(MonsterDuration::COMBAT).first(), gaze);

    // A press on the card targets it for the fight, once per press.
    m->set_position(QPointF(100, 100));
    m->set_scale(QPointF(0.45, 0.45));
    click(m);
    advance(0.1);
    EXPECT_EQ(combat->targeted, 1);
}

TEST_F(MonsterWorld, DieFaceLightsOnlyItsAbilityOfTheRound) {
    Monster* m = make_monster(QStringLiteral("Troll"), 10, 7, 3, 7, 1);
    QList<heroes::SpecialAbilty*> icons;
    for (int face : {8, 9, 10}) {
        auto* icon = new heroes::SpecialAbilty;
        // The number at the end of the name ties the icon to a die face.
        icon->set_name(QStringLiteral("Special%1").arg(face));
        icon->set_use_method(QStringLiteral("regen"));
        m->add_child(icon);
        icons.append(icon);
    }
    // Only the abilities for 8 and 9 are still available this round; the one for 10 is left out,
    // as if it had fired.
    m->specials_of(MonsterDuration::ROUND) = {icons[0], icons[1]};
    m->on_D10_update_specials(9);
    EXPECT_FALSE(icons[0]->is_lit());
    EXPECT_TRUE(icons[1]->is_lit());
    // A new face also puts out the light of the one before, even when its own ability cannot
    // light.
    m->on_D10_update_specials(10);
    EXPECT_FALSE(icons[1]->is_lit());
    EXPECT_FALSE(icons[2]->is_lit()) << "fired already this round";
}

// The damage-changing abilities each change the amount in turn, waited for one after another.
TEST_F(MonsterWorld, DamageAbilitiesTransformTheBlowInOrder) {
    Monster* m = make_monster(QStringLiteral("Wraith"), 10, 7, 3, 6, 1);
    auto* a = new monster_fixtures::Warding;
    a->cut = 2;
    a->add_to_group(QStringLiteral("on_Damaged"));
    m->add_child(a);
    auto* b = new monster_fixtures::Warding;
    b->cut = 3;
    b->add_to_group(QStringLiteral("on_Damaged"));
    m->add_child(b);
    // The abilities work in the order they were added: 7 - 2 = 5 reaches the second, and 5 - 3 = 2
    // reaches the monster, so health goes from 10 to 8.
    finish(m->take_damage(7));
    EXPECT_EQ(a->seen, QList<int>{7});
    EXPECT_EQ(b->seen, QList<int>{5});
    EXPECT_EQ(m->health, 8);
    // Here 4 becomes 2, and then 2 - 3 is held at 0. A negative result would have healed the
    // monster.
    finish(m->take_damage(4));
    EXPECT_EQ(m->health, 8) << "a blow wholly warded off";
}

TEST_F(MonsterWorld, TakesCardsOfItsWeaknessesOrForEveryMonster) {
    Monster* m = make_monster(QStringLiteral("Werewolf"), 7, 7, 3, 6, 1);
    m->use_list = {QStringLiteral("Wolfsbane")};
    auto make = [&](const QString& title, const QString& group) {
        auto* card = new loot::Loot;
        card->title = title;
        if (!group.isEmpty()) card->add_to_group(group);
        root()->add_child(card);
        return card;
    };
    // This card is in no group, so its title in the use list is all that lets it through; the axe
    // gets in by its group alone.
    loot::Loot* bane = make(QStringLiteral("Wolfsbane"), {});
    loot::Loot* axe = make(QStringLiteral("Battle Axe"), QStringLiteral("target_Monster"));
    loot::Loot* garlic = make(QStringLiteral("Garlic"), {});
    EXPECT_TRUE(m->on_Loot_use_target(bane));
    EXPECT_TRUE(m->on_Loot_use_target(axe));
    EXPECT_FALSE(m->on_Loot_use_target(garlic));
    // A dying monster refuses even the cards it took a moment ago, so none is spent on it.
    m->is_dying = true;
    EXPECT_FALSE(m->on_Loot_use_target(bane));
    EXPECT_FALSE(m->on_Loot_use_target(axe));
}

TEST_F(MonsterWorld, InformationNamesModifiersAbilitiesAndWeaknesses) {
    struct Case {
        QStringList titles;
        QString text;
    };
    const QList<Case> cases{
        {{QStringLiteral("Axe"), QStringLiteral("Bow"), QStringLiteral("Club")},
         QStringLiteral("Weaknesses: Axe, Bow and Club")},
        {{QStringLiteral("Axe"), QStringLiteral("Bow")}, QStringLiteral("Weaknesses: Axe and Bow")},
        {{QStringLiteral("Axe")}, QStringLiteral("Weaknesses: Axe")},
        {{}, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(Monster::weakness_text(c.titles), c.text);

    Monster* m = make_monster(QStringLiteral("Fire Elemental"), 9, 8, 4, 8, 1);
    m->use_list = {QStringLiteral("Frost Wand")};
    m->av_mods[MonsterDuration::COMBAT].set(QStringLiteral("Frenzy"), 2);
    // A modifier of zero has no effect on the value and must not appear in the text.
    m->av_mods[MonsterDuration::ROUND].set(QStringLiteral("Nothing"), 0);
    // Two faces share one ability, and the text must describe it once. The abilities appear in the
    // order the icons were added, not by face, so the strike of 9 and 10 comes before the ring of
    // 8.
    for (const auto& [name, method] :
         {std::pair{"Special9", "flame_strike"}, std::pair{"Special10", "flame_strike"},
          std::pair{"Special8", "ring_of_fire"}}) {
        auto* icon = new heroes::SpecialAbilty;
        icon->set_name(QLatin1String(name));
        icon->set_use_method(QLatin1String(method));
        m->add_child(icon);
    }
    // Attack is 8 + 2 = 10 and lists its parts because it has a modifier; damage has none, so it
    // is a single line.
    EXPECT_EQ(m->info_text(),
              QStringLiteral("Fire Elemental\nHealth: 9\n"
                             "Attack Value: 10\nbase attack value 8\nFrenzy +2\n\n"
                             "Damage: 4\n\n"
                             "Flame Strike: Hero takes D6 damage.\n\n"
                             "Ring Of Fire: Gain +1 MAV until the end of combat (may be cumulative).\n\n"
                             "Weaknesses: Frost Wand"));
}

// A click on the attack box explains the attack value with its modifiers.
TEST_F(MonsterWorld, ClickOnTheAttackBoxShowsItsModifiers) {
    Monster* m = make_monster(QStringLiteral("Minotaur"), 10, 8, 4, 7, 1);
    m->av_mods[MonsterDuration::COMBAT].set(QStringLiteral("Combat Training"), 1);
    m->set_position(QPointF(200, 100));
    m->set_scale(QPointF(0.75, 0.75));
    // The click goes to the box inside the card, not to the card as a whole, as the box has its
    // own explanation.
    click(qobject_cast<engine::CanvasItem*>(m->get_node_or_null(QStringLiteral("AV"))));
    advance(1.0);
    bool found = false;
    // The popup is looked for by type and exact text among the monster's children. Its first line
    // gives the base value of 8, with the +1 listed below and not added in.
    for (engine::Node* c : m->get_children())
        if (auto* p = qobject_cast<core::ScrollPopup*>(c))
            found = found || p->get_text() == QStringLiteral("Monster Attack Value 8\nCombat Training +1");
    EXPECT_TRUE(found);
}
