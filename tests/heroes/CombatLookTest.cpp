// What a fight against three monsters looks like at each phase: the backdrop and cards while
// targeting, the die on the target while rolling, the pending blow, and the screen's fade at the
// end. Set GLOAM_TEST_PNG_DIR to keep the pictures.
#include <gtest/gtest.h>

#include "heroes/CombatFixtures.h"

using combat_fixtures::CombatLookWorld;
using heroes::Combat;

namespace {

class CombatLook : public CombatLookWorld {
protected:
    // Pixels inside the rectangle that are not near-black: something is drawn there.
    static int lit(const QImage& img, const QRect& r) { return count_not(img, r, QColor(0, 0, 0), 24); }
};

TEST_F(CombatLook, ThreeMonstersThroughARound) {
    auto party = make_group({"Crusader"});
    heroes::Hero* hero = party[0];
    hero->place_hero(QPointF(1760, 600));
    // Three of the first level's monsters, as a room draws them.
    combat = qobject_cast<Combat*>(global->new_combat());
    ASSERT_NE(combat, nullptr);
    QList<heroes::Monster*> drawn;
    for (int i = 0; i < 3; ++i) drawn << qobject_cast<heroes::Monster*>(global->draw_monster(combat, 0));
    ASSERT_FALSE(drawn.contains(nullptr));
    heroes::Monster *a = drawn[0], *b = drawn[1], *c = drawn[2];
    QObject::connect(combat, &Combat::on_Combat_ended, combat, [this] { ++ended; });
    combat->resolve_combat();
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    ASSERT_TRUE(run_until([&] { return !a->is_busy && !b->is_busy && !c->is_busy; }));
    advance(0.5);
    const QRectF screen(combat->get_global_position(), combat->get_size());
    QImage img = render();
    keep(img, "combat_targeting");
    EXPECT_GT(lit(img, screen.toRect()), int(screen.width() * screen.height() / 8));
    // Three cards side by side inside the backdrop, none overlapping another.
    QList<QRectF> cards;
    for (heroes::Monster* m : {a, b, c}) {
        const QRectF r(m->get_global_position(), m->get_size() * m->get_scale().x());
        EXPECT_TRUE(screen.contains(r)) << m->title.toStdString();
        for (const QRectF& o : cards) EXPECT_FALSE(o.intersects(r)) << m->title.toStdString();
        cards << r;
    }

    target(b);
    ASSERT_TRUE(run_until([&] { return die_of(hero) && die_of(hero)->is_visible() && !die_of(hero)->is_turning(); }));
    advance(0.3);
    img = render();
    keep(img, "combat_rolling");
    const QRectF die(die_of(hero)->get_global_rect());
    EXPECT_TRUE(cards[1].intersects(die));

    roll(hero, 1);  // always the hero alone
    ASSERT_TRUE(run_until([&] { return hero->get_taking_damage() != nullptr; }));
    advance(0.3);
    keep(render(), "combat_damage");
    accept_damage(hero);

    ASSERT_TRUE(run_until([&] { return combat->rounds() == 2 && combat->phase() == Combat::Phase::Targeting; }))
        << combat->get_combat_phase().toStdString() << " round " << combat->rounds() << " taking "
        << (hero->get_taking_damage() != nullptr) << " health " << hero->health;
    combat->end_combat();
    advance(Combat::END_SECONDS / 2);
    img = render();
    keep(img, "combat_ending");
    ASSERT_TRUE(run_until([&] { return ended > 0; }));
}

}  // namespace
