/*
 * Follows a damage token from its creation to its acceptance, and checks which cards may change it
 * on the way. The token is either handled on its own or raised by a real hit on the first hero;
 * cards are then dragged or clicked onto it and the hit is finished. Health at the end shows how
 * much got through, and the card's use count shows whether the token took it. Between the two
 * stands the token's collision layer, which decides whether a dragged card can find it.
 */
#include <gtest/gtest.h>

#include "damage_fixtures.h"
#include "engine/Area.h"
#include "engine/Label.h"

using heroes::DamageToken;
using heroes::DamageTokenBase;
using heroes::Hero;
using heroes::HeroDamage;

namespace {

class DamageTokenTest : public damage_fixtures::DamageWorld {
protected:
    // Health is fixed at 6 so that the results below can be read as 6 less what got through.
    void SetUp() override {
        DamageWorld::SetUp();
        party = make_damage_party({"Crusader", "Rogue"});
        ASSERT_EQ(party.size(), 2);
        hero = party[0];
        hero->health = 6;
    }
    // Starts a damage and gets past its first-time hint; the token then waits for the player.
    engine::Task<> start(int amt, QVariant is_attack, bool blockable = true) {
        // The third argument tells an attack from other harm, which decides whether henchmen may
        // help. The last one chooses between a token that takes cards and one that does not.
        engine::Task<> t =
            HeroDamage::take_damage(*hero, amt, is_attack, QStringLiteral("Impact"), blockable);
        advance(0.1);
        close_popups();
        return t;
    }
    QList<Hero*> party;
    Hero* hero = nullptr;
};

// Uses a bare token with no hero or scene around it. Reaching 0 accepts it without a click, and a
// negative amount is raised to 0 first. Acceptance is final, so later presses or settings must not
// signal it again.
TEST_F(DamageTokenTest, ANegativeAmountShowsZeroAndAcceptsAtOnce) {
    DamageToken token;
    int accepted = 0;
    QObject::connect(&token, &DamageTokenBase::on_Damage_accepted, [&](engine::Node*) { ++accepted; });
    token.set_damage(4);
    EXPECT_FALSE(token.accepted);
    token.set_damage(-3);
    EXPECT_EQ(token.get_amount(), 0);
    EXPECT_EQ(token.amount_label()->get_text(), "0");
    EXPECT_TRUE(token.accepted);
    EXPECT_FALSE(token.is_visible());
    EXPECT_TRUE(token.accepted_event().fired());
    // Pressed again, or set to 0 again: still one acceptance.
    token._on_Damage_pressed();
    token.set_damage(0);
    EXPECT_EQ(accepted, 1);
}

// Armour takes its value off the token and the rest remains to be accepted by hand. If nothing
// remains, the task must end without a click.
TEST_F(DamageTokenTest, ArmourDraggedOntoTheTokenLessensItAndAtZeroEndsTheWait) {
    struct Case {
        int amount, armour, left;
        bool waits;
    };
    // Armour 2 against 3 leaves 1 and the hit waits; against 1 it would leave -1, which counts as
    // 0 and ends the wait.
    for (const Case c : {Case{3, 2, 1, true}, Case{1, 2, 0, false}}) {
        SCOPED_TRACE(c.amount);
        hero->health = 6;
        auto* armour = guard_card(hero, QStringLiteral("Chain Mail"), {QStringLiteral("Armor")}, c.armour);
        const engine::Task<> t = start(c.amount, true);
        DamageTokenBase* token = token_of(hero);
        ASSERT_NE(token, nullptr);
        drag_onto(armour, token);
        advance(0.5);
        EXPECT_EQ(armour->uses, 1);
        // An accepted token may already have left the hero, so a missing one is read as 0.
        EXPECT_EQ(token_of(hero) ? token_of(hero)->get_amount() : 0, c.left);
        EXPECT_EQ(t.is_pending(), c.waits);
        if (c.waits) click(token_of(hero));
        finish(t);
        EXPECT_EQ(hero->health, 6 - c.left);
    }
}

// The harm here is not an attack, yet the scroll cancels all 4 points, so this use is not bound to
// attacks as a henchman's is. The token itself is never clicked.
TEST_F(DamageTokenTest, ADoubleClickedShieldIsUsedOnThePendingDamage) {
    add<engine::CanvasItem>(root(), "GameBoard");
    auto* shield = guard_card(hero, QStringLiteral("Shield Scroll"), {QStringLiteral("Scroll")});
    const engine::Task<> t = start(4, false);
    click(shield);
    click(shield);
    finish(t);
    EXPECT_EQ(shield->uses, 1);
    EXPECT_EQ(hero->health, 6);
}

// One henchman is tried against a trap twice and then against an attack. The hint belongs to the
// first refusal alone, and a refused card must return to the inventory unused so that it can serve
// later.
TEST_F(DamageTokenTest, HenchmenBlockOnlyAttacksAndTheFirstRefusalExplainsWhy) {
    auto* henchman = guard_card(hero, QStringLiteral("Hired Sword"), {QStringLiteral("Henchmen")});
    // A trap: the henchman is refused, once with the hint, and flies back.
    engine::Task<> trap = start(2, false);
    int hints_seen = 0;
    QObject::connect(global, &engine::Node::child_entered_tree, [&](engine::Node* n) {
        if (qobject_cast<core::ScrollPopup*>(n)) ++hints_seen;
    });
    drag_onto(henchman, token_of(hero));
    advance(0.2);
    // No use has been counted although the card was dropped on the token, so the refusal came
    // before the card's own use ran.
    EXPECT_EQ(henchman->uses, 0);
    EXPECT_EQ(hints_seen, 1);
    close_popups();
    drag_onto(henchman, token_of(hero));
    advance(0.5);
    EXPECT_EQ(hints_seen, 1);
    EXPECT_EQ(henchman->holder(), hero->inventory());
    click(token_of(hero));
    finish(trap);
    EXPECT_EQ(hero->health, 4);
    // An attack: the henchman takes the blow.
    const engine::Task<> attack = start(3, true);
    drag_onto(henchman, token_of(hero));
    finish(attack);
    // The trap took 6 down to 4, and the attack of 3 leaves it there.
    EXPECT_EQ(henchman->uses, 1);
    EXPECT_EQ(hero->health, 4);
}

// Cards find the token through its collision layer. The layer has to follow the hero's visibility,
// or a card could be dropped on a token that nobody sees.
TEST_F(DamageTokenTest, OnlyAShownBlockableTokenTakesCards) {
    auto* armour = guard_card(hero, QStringLiteral("Chain Mail"), {QStringLiteral("Armor")}, 2);
    const engine::Task<> t = start(3, true);
    DamageTokenBase* token = token_of(hero);
    EXPECT_EQ(token->area2D()->get_collision_layer(), core::UseBit::Damage);
    hero->hide();
    EXPECT_EQ(token->area2D()->get_collision_layer(), 0u);
    hero->show();
    EXPECT_EQ(token->area2D()->get_collision_layer(), core::UseBit::Damage);
    click(token);
    finish(t);

    // Unblockable: no drop test, no layer; the armour lands back in the inventory.
    const engine::Task<> u = start(3, true, false);
    DamageTokenBase* plain = token_of(hero);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->is_in_group(QStringLiteral("unblockable")));
    // The unblockable token lacks the drop test altogether and has layer 0, so the armour has
    // nothing to land on and the amount stays at 3.
    EXPECT_FALSE(plain->has_method("on_Loot_use_target"));
    EXPECT_EQ(plain->area2D()->get_collision_layer(), 0u);
    drag_onto(armour, plain);
    advance(0.5);
    EXPECT_EQ(armour->uses, 0);
    EXPECT_EQ(plain->get_amount(), 3);
    click(plain);
    finish(u);
    // Neither hit was lessened: both tokens were accepted at their full 3.
    EXPECT_EQ(hero->health, 6 - 3 - 3);
}

}  // namespace
