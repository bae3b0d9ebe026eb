/*
 * Checks collision areas in a running scene tree. The first test asks direct questions (do two
 * areas overlap, which ones does a mask find, which lie under a point), and these answer at once
 * after a move. The second turns on monitoring and advances a frame after each move, so that
 * entered and exited signals have a chance to be emitted. Both build their rectangles through the
 * fixture's helper, which places them under the root.
 */
#include <gtest/gtest.h>

#include <QPolygonF>

#include "engine/Area.h"
#include "support/World.h"

using engine::Area;
using testing_support::World;

namespace {

class Areas : public World {
protected:
    // The rectangle is split: its size becomes the local shape at the origin and its top left
    // becomes the node's position. A later set_position therefore moves the shape without changing
    // it.
    Area* rect_area(const QString& name, QRectF r, uint32_t layer, uint32_t mask = 0) {
        auto* a = add<Area>(root(), name);
        a->set_rect(QRectF(QPointF(), r.size()));
        a->set_position(r.topLeft());
        a->set_collision_layer(layer);
        a->set_collision_mask(mask);
        return a;
    }
};

TEST_F(Areas, OverlapFollowsShapesTransformsAndMasks) {
    Area* probe = rect_area("Probe", QRectF(0, 0, 100, 100), 0, 0xffffffff);
    struct Case {
        const char* what;
        QPointF pos;
        double rotation;
        bool overlaps;
    } cases[] = {
        {"apart", {150, 0}, 0, false},
        {"edge to edge does not overlap", {100, 0}, 0, false},
        {"corner inside", {90, 90}, 0, true},
        // A diamond whose box meets the probe's corner while the shape does not.
        {"turned box overlaps, shape does not", {100, 100}, 45, false},
        {"turned and close", {100, 60}, 45, true},
    };
    Area* other = rect_area("Other", QRectF(0, 0, 60, 60), 1);
    // Turning happens about the middle of the 60x60 box. At (100, 100) the centre is (130, 130)
    // and the diamond reaches 42.4 along each axis, so its box starts at 87.6, inside the probe.
    // The probe's corner is 30 + 30 = 60 away by the diamond's own measure, so the shapes stay
    // apart.
    other->set_pivot_offset(QPointF(30, 30));
    for (const Case& c : cases) {
        other->set_position(c.pos);
        other->set_rotation_degrees(c.rotation);
        EXPECT_EQ(probe->overlaps(*other), c.overlaps) << c.what;
        EXPECT_EQ(!probe->get_overlapping_areas().empty(), c.overlaps) << c.what;
    }
    // The mask picks layers.
    other->set_position(QPointF(10, 10));
    other->set_rotation_degrees(0);
    EXPECT_EQ(probe->get_overlapping_areas(2).size(), 0u);
    // Bits count from zero: bit 1 has the value 2, so the layer goes from 1 to 3 and mask 2 now
    // finds it.
    other->set_collision_layer_bit(1, true);
    EXPECT_EQ(probe->get_overlapping_areas(2).size(), 1u);

    // A concave polygon: an L whose notch holds the point.
    auto* ell = add<Area>(root(), "L");
    ell->set_polygon(QPolygonF({{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}}));
    ell->set_position(QPointF(500, 500));
    ell->set_collision_layer(4);
    EXPECT_TRUE(ell->has_global_point(QPointF(510, 590)));
    EXPECT_FALSE(ell->has_global_point(QPointF(580, 580)));
    auto hits = Area::get_areas_at_point(&tree(), QPointF(510, 590), 4);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], ell);
    EXPECT_TRUE(Area::get_areas_at_point(&tree(), QPointF(580, 580), 4).empty());
    // In the notch: the boxes meet, the shapes do not.
    probe->set_rect(QRectF(0, 0, 30, 30));
    probe->set_position(QPointF(560, 560));
    EXPECT_FALSE(probe->overlaps(*ell));
    probe->set_position(QPointF(520, 560));
    EXPECT_TRUE(probe->overlaps(*ell));
}

TEST_F(Areas, MonitoringReportsEnteredAndExitedOnBothSides) {
    // Target and OtherKind lie in the same place, and just the layer tells them apart: mask 2
    // matches Target's layer 2 but not layer 4.
    Area* mover = rect_area("Mover", QRectF(0, 0, 50, 50), 0, 2);
    Area* target = rect_area("Target", QRectF(200, 0, 50, 50), 2);
    Area* other_kind = rect_area("OtherKind", QRectF(200, 0, 50, 50), 4);
    QStringList log;
    auto watch = [&](Area* a) {
        QObject::connect(a, &Area::area_entered,
                         [&log, a](Area* o) { log << a->get_name() + "+" + o->get_name(); });
        QObject::connect(a, &Area::area_exited,
                         [&log, a](Area* o) { log << a->get_name() + "-" + o->get_name(); });
    };
    watch(mover);
    watch(target);
    watch(other_kind);
    // Target is not monitoring and has an empty mask, yet it emits too: the mover's monitoring
    // drives both sides.
    mover->set_monitoring(true);
    // The mover overlaps the target from x = 160 to 240, five steps in a row, and still one entry
    // and one exit are logged.
    for (int x = 0; x <= 400; x += 20) {
        mover->set_position(QPointF(x, 0));
        advance(1.0 / 60);
    }
    EXPECT_EQ(log, (QStringList{"Mover+Target", "Target+Mover", "Mover-Target", "Target-Mover"}));
    // A target freed under the mover is reported gone at once.
    log.clear();
    mover->set_position(QPointF(210, 0));
    advance(1.0 / 60);
    // The exit must be logged inside free, before another frame runs. The freed target sends no
    // exit of its own, so the log stops at three lines, and the frame after it adds nothing.
    target->free();
    EXPECT_EQ(log, (QStringList{"Mover+Target", "Target+Mover", "Mover-Target"}));
    EXPECT_TRUE(mover->get_monitored_areas().empty());
    advance(1.0 / 60);
    EXPECT_EQ(log.size(), 3);
}

}  // namespace
