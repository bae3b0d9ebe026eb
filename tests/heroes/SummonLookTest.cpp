// What a fight looks like when monsters are called into it: the summoned cards unseen until the
// next layout, then laid out beside the others; and mirror images sliding out from the middle.
// Set GLOAM_TEST_PNG_DIR to keep the pictures.
#include <gtest/gtest.h>

#include "engine/SceneRegistry.h"
#include "heroes/CombatFixtures.h"
#include "heroes/PersistentAbility.h"
#include "heroes/SpecialAbilty.h"

using combat_fixtures::CombatLookWorld;
using heroes::Combat;
using heroes::Monster;

namespace {

// The helpers tell being in the fight from being seen: combat->monsters() holds both, card_rects()
// only the visible cards, and the gap between the two counts the summoned cards still waiting.
class SummonLook : public CombatLookWorld {
protected:
    // A wrong path or a root that isn't a Monster records a failure and still returns null, so
    // each test asserts the result before using it.
    Monster* scene_monster(const QString& scene) {
        auto* m = qobject_cast<Monster*>(engine::SceneRegistry::instance(scene));
        EXPECT_NE(m, nullptr) << scene.toStdString();
        return m;
    }
    // Rectangles are in global coordinates. The x scale is applied to width and height alike,
    // which fits evenly scaled cards.
    QList<QRectF> card_rects() const {
        QList<QRectF> out;
        for (engine::Node* n : combat->monsters())
            if (auto* m = qobject_cast<Monster*>(n); m && m->is_visible())
                out << QRectF(m->get_global_position(), m->get_size() * m->get_scale().x());
        return out;
    }
};

TEST_F(SummonLook, SummonedMonstersJoinTheLayout) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    hero->place_hero(QPointF(1760, 600));
    hero->health = hero->vitality = 30;
    Monster* giant = scene_monster("Global/Monsters/StormGiant");
    Monster* lich = scene_monster("Global/Monsters/Lich");
    ASSERT_TRUE(giant && lich);
    combat = qobject_cast<Combat*>(global->new_combat());
    ASSERT_NE(combat, nullptr);
    combat->add_monster(giant);
    combat->add_monster(lich);
    combat->resolve_combat();
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    // Targeting can open while cards are still moving, so wait for both to settle before aiming at
    // one.
    ASSERT_TRUE(run_until([&] { return !giant->is_busy && !lich->is_busy; }));
    target(giant);
    ASSERT_TRUE(reach(Combat::Phase::Rolling));
    auto* storm = qobject_cast<heroes::SpecialAbilty*>(giant->get_node_or_null("Special10"));
    auto* raise = qobject_cast<heroes::SpecialAbilty*>(lich->get_node_or_null("Special8"));
    ASSERT_TRUE(storm && raise);
    // One after the other, as the specials phase of a one-hero round runs them.
    const engine::Task<> a = storm->lightning_storm(storm->args);
    ASSERT_TRUE(run_until([&] { return !a.is_pending(); }, 20));
    // The giant and the lich; the two elementals are in the fight but not counted here.
    EXPECT_EQ(card_rects().size(), 2);
    // The next summon's layout shows the elementals again; only the skeleton waits unseen.
    const engine::Task<> b = raise->summon(raise->args);
    ASSERT_TRUE(run_until([&] { return !b.is_pending(); }, 20));
    advance(0.3);
    // Giant, lich, two elementals and one skeleton make five; without the unseen skeleton, four.
    EXPECT_EQ(combat->monsters().size(), 5);
    EXPECT_EQ(card_rects().size(), 4);
    keep(render(), "summon_hidden");

    // Not the storm's 10, which would call in more elementals and upset the count of five below.
    roll(hero, 1);
    accept_damage(hero);
    ASSERT_TRUE(run_until(
        [&] { return combat && combat->rounds() == 2 && combat->phase() == Combat::Phase::Targeting; }));
    // Cards still sliding would give rectangles from the middle of their way, and the overlap
    // checks below need resting places.
    ASSERT_TRUE(run_until([&] {
        for (engine::Node* n : combat->monsters())
            if (qobject_cast<Monster*>(n)->is_busy) return false;
        return true;
    }));
    advance(0.5);
    const QImage img = render();
    keep(img, "summon_laid_out");
    const QList<QRectF> cards = card_rects();
    ASSERT_EQ(cards.size(), 5);
    const QRectF screen(combat->get_global_position(), combat->get_size());
    for (int i = 0; i < cards.size(); ++i) {
        EXPECT_TRUE(screen.contains(cards[i])) << i;
        // Starting j below i compares each pair once, ten pairs for five cards. Cards that merely
        // touch at an edge don't count as intersecting.
        for (int j = 0; j < i; ++j) EXPECT_FALSE(cards[i].intersects(cards[j])) << i << " " << j;
    }
}

TEST_F(SummonLook, MirrorImagesSlideOutFromTheMiddle) {
    auto party = make_group({"Crusader"});
    party[0]->place_hero(QPointF(1760, 600));
    Monster* boss = scene_monster("Global/Monsters/Wraith");
    ASSERT_NE(boss, nullptr);
    auto* mirror = qobject_cast<heroes::PersistentAbility*>(
        engine::SceneRegistry::instance("Global/Monsters/PersistentAbility"));
    ASSERT_NE(mirror, nullptr);
    mirror->set_name("PersistentMirrorImage");
    mirror->set_use_method("mirror_image");
    // This group is what lets the blow below reach the ability. Name, method and group are all set
    // before the boss gets the ability and enters the fight.
    mirror->add_to_group("on_Damaged");
    boss->add_child(mirror);
    combat = qobject_cast<Combat*>(global->new_combat());
    ASSERT_NE(combat, nullptr);
    combat->add_monster(boss);
    combat->resolve_combat();
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    ASSERT_TRUE(run_until([&] { return !boss->is_busy; }));
    // The blow has to hurt: one of 0 calls no images. The task is kept so that the end of the test
    // can check it has finished.
    const engine::Task<> hit = boss->take_damage(3);
    // The boss and its two images.
    ASSERT_TRUE(run_until([&] { return combat->monsters().size() == 3; }, 10));
    // A short step, so the picture catches the images still on their way.
    advance(0.15);
    keep(render(), "mirror_images_entering");
    ASSERT_TRUE(run_until([&] {
        for (engine::Node* n : combat->monsters())
            if (qobject_cast<Monster*>(n)->is_busy) return false;
        return true;
    }));
    advance(0.3);
    keep(render(), "mirror_images_laid_out");
    EXPECT_EQ(card_rects().size(), 3);
    EXPECT_FALSE(hit.is_pending());
}

}  // namespace
