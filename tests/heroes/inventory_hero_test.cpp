#include <gtest/gtest.h>

#include "damage_fixtures.h"
#include "engine/SceneRegistry.h"
#include "heroes/HeroInventory.h"
#include "scoring/GameStats.h"

using heroes::Hero;
using heroes::HeroInventory;

namespace inventory_test {

// A toll as far as the hero sees it: the kinds it takes and the signal that it is paid.
class TestToll : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QStringList typeOR MEMBER typeOR)
    Q_PROPERTY(QStringList typeAND MEMBER typeAND)
public:
    // The size is set here because a control built in code has no scene to give it one.
    TestToll() { set_size(QSizeF(600, 825)); }
    QStringList typeOR, typeAND;
signals:
    // Emitted by the test in place of a player paying; the waiting task listens for it.
    void loot_given();
};

// A room whose use lists and drop test the test sets.
class TestRoom : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(QVariant use_list MEMBER use_list)
    Q_PROPERTY(QVariant has_list MEMBER has_list)
public:
    QVariant use_list, has_list;
    QStringList refuses;
    // Refuses cards by title, which lets a card be on the use list and still be turned down. It is
    // invokable so that it can be called by name on a plain node.
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* card) {
        return !refuses.contains(card->property("title").toString());
    }
};

GLOAM_REGISTER_CLASS(TestToll);
// Without this entry the name passed to the toll tests below could not be turned into a toll.
GLOAM_REGISTER_SCENE("Test/LootToll", TestToll);

// Two heroes are enough here: one who acts and a mate whose henchman can serve the group.
class HeroInventoryTest : public damage_fixtures::DamageWorld {
protected:
    void SetUp() override {
        DamageWorld::SetUp();
        party = make_damage_party({"Crusader", "Rogue"});
        ASSERT_EQ(party.size(), 2);
        hero = party[0];
    }
    QList<Hero*> party;
    Hero* hero = nullptr;
};

// Brings in one card as a choice and one as a draw. The chosen one is counted in the statistics
// and announced; the drawn one is neither, but is marked as being added.
TEST_F(HeroInventoryTest, ACardTakenInIsCountedByItsWayInAndKeepsItsPlace) {
    auto* offer = add<engine::CanvasItem>(root(), "Offer");
    offer->set_position(QPointF(640, 200));
    for (const bool drawn : {false, true}) {
        auto* card = new hero_fixtures::PassiveLoot;
        card->title = drawn ? "Rope" : "Dagger";
        card->set_position(QPointF(60, 80));
        offer->add_child(card);
        finish(HeroInventory::add_to_inventory(*hero, card, drawn, drawn));
        EXPECT_EQ(card->get_parent(), hero->inventory());
        // The offer at (640, 200) plus the card's own (60, 80) gives (700, 280). The change of
        // parent must keep this global place, or the card would jump on screen.
        EXPECT_EQ(card->get_global_position(), QPointF(700, 280));
        // The local position does change with the parent, so the resting place has to be taken
        // anew from it.
        EXPECT_EQ(card->get_idle_position(), card->get_position());
        EXPECT_EQ(card->is_in_group("Adding"), drawn);
        EXPECT_EQ(record({"level", global->dungeon_level, "inventory", card->title, "acquired", "chosen"}),
                  drawn ? 0 : 1);
        EXPECT_EQ(prints().contains(hero->get_name() + " took " + card->title), !drawn);
    }
}

// Covers three ways a toll can end: nobody can pay, it is paid, or it is freed while it waits.
TEST_F(HeroInventoryTest, AHenchmanTollWaitsOnlyWhileTheGroupHasOne) {
    // Nobody has a henchman: the toll ends by itself, after the first-time hint is read.
    engine::Task<> none = HeroInventory::lose_loot(*hero, {"Henchmen"}, {}, "Test/LootToll");
    advance(0.1);
    // Even a toll that nobody can pay holds its task until the hint has been closed.
    EXPECT_TRUE(none.is_pending());
    EXPECT_EQ(open_popups(), 1);
    close_popups();
    finish(none);
    EXPECT_EQ(hero->get_losing_loot(), nullptr);

    // The mate's henchman serves the group: the toll waits until it is paid, and a second report
    // of the payment changes nothing.
    give_loot(party[1], "Hired Sword", {"Henchmen"}, nullptr);
    const engine::Task<> one = HeroInventory::lose_loot(*hero, {"Henchmen"}, {}, "Test/LootToll");
    advance(0.3);
    EXPECT_TRUE(one.is_pending());
    auto* toll = qobject_cast<TestToll*>(hero->get_losing_loot());
    ASSERT_NE(toll, nullptr);
    EXPECT_EQ(toll->typeOR, QStringList{"Henchmen"});
    const QPointer<TestToll> guard(toll);
    // The second emit comes before the task is run on, so it reaches the toll while the first
    // payment is still being settled.
    emit toll->loot_given();
    emit toll->loot_given();
    finish(one);
    advance(0.1);
    EXPECT_FALSE(guard);
    EXPECT_EQ(hero->get_losing_loot(), nullptr);
    // A toll taken away while it waits (its hero died) ends the wait too.
    const engine::Task<> gone = HeroInventory::lose_loot(*hero, {"Henchmen"}, {}, "Test/LootToll");
    advance(0.1);
    hero->get_losing_loot()->free();
    // The payment signal can no longer come, so the task has to notice that the toll itself is
    // gone.
    finish(gone);
}

// Of two cards with one title the first is returned. Skills lie under another node and must not be
// found, neither by title nor by kind.
TEST_F(HeroInventoryTest, TitlesAndKindsAreFoundInTheInventoryOnly) {
    auto* first = give_loot(hero, "Potion of Healing", {"Potion"}, nullptr);
    give_loot(hero, "Potion of Healing", {"Potion"}, nullptr);
    auto* skill = new hero_fixtures::PassiveLoot;
    skill->title = "Backstab";
    skill->add_to_group("Skill");
    hero->skills()->add_child(skill);
    EXPECT_EQ(HeroInventory::inventory_has(*hero, "Potion of Healing"), first);
    EXPECT_EQ(HeroInventory::inventory_has(*hero, "Backstab"), nullptr);
    // In the first list one match is enough, so a potion satisfies potion or weapon. The second
    // list must hold as well, and an empty request finds nothing.
    EXPECT_TRUE(HeroInventory::inventory_has_type(*hero, {"Potion", "Weapon"}));
    EXPECT_FALSE(HeroInventory::inventory_has_type(*hero, {"Potion"}, {"Treasure"}));
    EXPECT_FALSE(HeroInventory::inventory_has_type(*hero, {}));
    EXPECT_FALSE(HeroInventory::inventory_has_type(*hero, {"Skill"}));
}

// Four cards cover the cases: the rope is on the use list, the crowbar on the other list, the
// lantern is listed but refused, and the dagger is on neither.
TEST_F(HeroInventoryTest, TheRoomsListsLightTheCardsItTakes) {
    auto* room = add<TestRoom>(root(), "Room");
    // One list is a map keyed by title and the other a plain list, so both shapes have to be
    // understood.
    room->use_list = QVariantMap{{"Rope", 1}, {"Lantern", 2}};
    room->has_list = QVariantList{"Crowbar"};
    room->refuses = {"Lantern"};
    auto* rope = give_loot(hero, "Rope", {"Equipment"}, nullptr);
    auto* lantern = give_loot(hero, "Lantern", {"Equipment"}, nullptr);
    auto* crowbar = give_loot(hero, "Crowbar", {"Equipment"}, nullptr);
    auto* dagger = give_loot(hero, "Dagger", {"Weapon"}, nullptr);
    // The lists are read from the room the hero is resolving, so this must be set before the
    // check.
    hero->set_resolving(room);
    HeroInventory::check_for_use_items(*hero);
    EXPECT_TRUE(rope->is_highlighted());
    EXPECT_FALSE(lantern->is_highlighted());
    EXPECT_TRUE(crowbar->is_highlighted());
    EXPECT_FALSE(dagger->is_highlighted());
}

}  // namespace inventory_test

#include "inventory_hero_test.moc"
