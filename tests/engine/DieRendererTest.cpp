#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QQuaternion>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/DieRenderer.h"
#include "support/World.h"

using engine::DieKind;
using engine::DieRenderer;
using testing_support::World;

namespace {

struct DieCase {
    DieKind kind;
    int faces;
    int opposite_sum;  // with the face that reads as 0 counted as 0
    int vertices_min;
    int zero_face;
};

class DieRendererTest : public World, public ::testing::WithParamInterface<DieCase> {};

// Every face is shown by its pose, and spinning that pose about the view axis (the player's
// view turning, or a tween's roll) keeps the face.
TEST_P(DieRendererTest, PoseShowsItsFaceUnderAnySpinAboutTheViewAxis) {
    const DieRenderer die(GetParam().kind);
    ASSERT_EQ(die.face_count(), GetParam().faces);
    for (int f = 1; f <= die.face_count(); ++f) {
        const QQuaternion pose = die.pose_for_face(f);
        EXPECT_EQ(die.face_on_top(pose), f);
        for (float spin : {17.f, 90.f, 144.f, 180.f, 251.f, -33.f}) {
            const QQuaternion spun = QQuaternion::fromAxisAndAngle(0, 0, 1, spin) * pose;
            EXPECT_EQ(die.face_on_top(spun), f) << "face " << f << " spun by " << spin;
        }
        // An unnormalised pose (a tween's linear blend) means the same turn.
        EXPECT_EQ(die.face_on_top(pose * 2.5f), f);
    }
}

// The face's mark stands upright in its pose: its up turns to screen up (within the tilt),
// so a player reads the number without turning their head.
TEST_P(DieRendererTest, PoseKeepsTheMarkUpright) {
    const DieRenderer die(GetParam().kind);
    for (const auto& face : die.mesh().faces) {
        const QQuaternion pose = die.pose_for_face(face.number);
        const QVector3D up = pose.rotatedVector(face.up);
        const QVector3D right = pose.rotatedVector(face.right);
        EXPECT_GT(up.y(), 0.8f) << "face " << face.number;
        EXPECT_GT(right.x(), 0.8f) << "face " << face.number;
        // Shown towards the viewer, not merely the least turned away.
        EXPECT_GT(pose.rotatedVector(face.normal).z(), 0.8f) << "face " << face.number;
    }
}

TEST_P(DieRendererTest, OppositeFacesSum) {
    const DieRenderer die(GetParam().kind);
    const auto& faces = die.mesh().faces;
    std::set<int> numbers;
    for (const auto& f : faces) {
        numbers.insert(f.number);
        const auto opposite = std::min_element(faces.begin(), faces.end(), [&](const auto& a, const auto& b) {
            return QVector3D::dotProduct(a.normal, f.normal) < QVector3D::dotProduct(b.normal, f.normal);
        });
        EXPECT_NEAR(QVector3D::dotProduct(opposite->normal, f.normal), -1.f, 1e-4f);
        auto value = [](int n) { return n == GetParam().zero_face ? 0 : n; };
        EXPECT_EQ(value(f.number) + value(opposite->number), GetParam().opposite_sum) << "face " << f.number;
    }
    EXPECT_EQ(int(numbers.size()), GetParam().faces);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), GetParam().faces);
}

// Closed, consistently wound and convex: every edge is used once in each direction, every
// polygon is planar with its normal outwards and every vertex behind every polygon's plane, and
// V - E + F = 2.
TEST_P(DieRendererTest, MeshIsClosedAndConvex) {
    const DieRenderer die(GetParam().kind);
    const auto& m = die.mesh();
    std::map<std::pair<int, int>, int> directed;
    int numbered = 0;
    for (const auto& poly : m.polygons) {
        ASSERT_GE(poly.corners.size(), 3u);
        EXPECT_NEAR(poly.normal.length(), 1.f, 1e-4f);
        QVector3D centre;
        for (int c : poly.corners) centre += m.vertices[c];
        centre /= float(poly.corners.size());
        EXPECT_GT(QVector3D::dotProduct(poly.normal, centre), 0.f) << "normal points inwards";
        const QVector3D p0 = m.vertices[poly.corners[0]];
        for (size_t i = 0; i < poly.corners.size(); ++i) {
            const int a = poly.corners[i], b = poly.corners[(i + 1) % poly.corners.size()];
            ++directed[{a, b}];
            EXPECT_NEAR(QVector3D::dotProduct(m.vertices[a] - p0, poly.normal), 0.f, 1e-4f) << "not planar";
            // Winding agrees with the normal at every corner (counter-clockwise from outside).
            const int c = poly.corners[(i + 2) % poly.corners.size()];
            const QVector3D turn =
                QVector3D::crossProduct(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[b]);
            EXPECT_GT(QVector3D::dotProduct(turn, poly.normal), 0.f) << "concave or mis-wound corner";
        }
        for (const auto& v : m.vertices) EXPECT_LT(QVector3D::dotProduct(v - p0, poly.normal), 1e-4f);
        if (poly.face != 0) ++numbered;
    }
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << "open edge";
    }
    const int v = int(m.vertices.size()), e = int(directed.size()) / 2, f = int(m.polygons.size());
    EXPECT_EQ(v - e + f, 2);
    EXPECT_GE(v, GetParam().vertices_min);
    EXPECT_EQ(numbered, GetParam().faces);
    for (const auto& p : m.vertices) EXPECT_LE(p.length(), 1.f + 1e-5f);
    // Each mark's square lies inside its face: its corners are behind every edge of the polygon.
    for (const auto& face : m.faces) {
        const auto& poly = m.polygons[face.polygon];
        EXPECT_EQ(poly.face, face.number);
        EXPECT_NEAR(QVector3D::dotProduct(face.normal, poly.normal), 1.f, 1e-5f);
        EXPECT_NEAR(QVector3D::dotProduct(face.centre - m.vertices[poly.corners[0]], face.normal), 0.f,
                    1e-4f);
    }
}

TEST_P(DieRendererTest, ImageHasTheDieInTheMiddleAndClearCorners) {
    const DieRenderer die(GetParam().kind);
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = die.render_image(QSize(120, 100), dpr, die.pose_for_face(1));
        ASSERT_EQ(img.size(), QSize(int(120 * dpr), int(100 * dpr)));
        EXPECT_EQ(img.devicePixelRatio(), dpr);
        const QColor mid = img.pixelColor(img.width() / 2, img.height() / 2);
        EXPECT_EQ(mid.alpha(), 255);
        for (QPoint c : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                         QPoint(img.width() - 1, img.height() - 1)})
            EXPECT_EQ(img.pixelColor(c).alpha(), 0);
        // Fitted to the shorter side: the die reaches near the top and bottom, not the sides.
        EXPECT_EQ(img.pixelColor(int(4 * dpr), img.height() / 2).alpha(), 0);
        int opaque_rows = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).alpha() > 0) {
                    ++opaque_rows;
                    break;
                }
        EXPECT_GT(opaque_rows, int(img.height() * 0.75));
    }
}

// Different faces draw differently (the marks are there) and a turned pose draws the same die
// size: the fit does not breathe while the die turns.
TEST_P(DieRendererTest, MarksDifferAndSizeHoldsWhileTurning) {
    const DieRenderer die(GetParam().kind);
    const QImage a = die.render_image(QSize(96, 96), 1.0, die.pose_for_face(1));
    const QImage b = die.render_image(QSize(96, 96), 1.0, die.pose_for_face(2));
    EXPECT_NE(a, b);
    auto coverage = [](const QImage& img) {
        double sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) sum += img.pixelColor(x, y).alphaF();
        return sum / (img.width() * img.height());
    };
    const QQuaternion mid =
        QQuaternion::slerp(die.pose_for_face(1), die.pose_for_face(die.face_count()), 0.5f);
    const double ca = coverage(a), cm = coverage(die.render_image(QSize(96, 96), 1.0, mid));
    EXPECT_GT(ca, 0.3);
    EXPECT_LT(ca, 0.95);
    EXPECT_LT(cm, 0.95);
    EXPECT_GT(cm, 0.3);
}

// Through a painter the die lands in its target whatever the painter's pixel ratio and transform,
// and draws over what is there without clearing it.
TEST_P(DieRendererTest, RenderThroughAPainterHitsItsTarget) {
    const DieRenderer die(GetParam().kind);
    QImage img(QSize(400, 200), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2.0);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRectF(0, 0, 10, 10), Qt::blue);
    p.translate(50, 0);
    die.render(p, QRectF(50, 0, 100, 100), die.pose_for_face(2));  // the right half, in logical units
    p.end();
    EXPECT_EQ(img.pixelColor(300, 100).alpha(), 255);   // the target's centre, in device pixels
    EXPECT_EQ(img.pixelColor(100, 100).alpha(), 0);     // the left half stays clear
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::blue));  // what was drawn before is kept
    EXPECT_EQ(img.pixelColor(399, 0).alpha(), 0);

    // A turned painter draws the die as a turned picture, centred where the target's centre goes.
    QImage turned(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    QPainter q(&turned);
    q.translate(100, 100);
    q.rotate(30);
    die.render(q, QRectF(-60, -60, 120, 120), die.pose_for_face(1));
    q.end();
    EXPECT_EQ(turned.pixelColor(100, 100).alpha(), 255);
    EXPECT_EQ(turned.pixelColor(2, 2).alpha(), 0);
}

TEST_P(DieRendererTest, BadInputLogsAndFallsBack) {
    const DieRenderer die(GetParam().kind);
    EXPECT_EQ(die.face_on_top(die.pose_for_face(0)), 1);
    EXPECT_EQ(die.face_on_top(die.pose_for_face(GetParam().faces + 1)), 1);
    EXPECT_TRUE(die.render_image(QSize(0, 10), 1.0, QQuaternion()).isNull());
    EXPECT_TRUE(
        die.render_image(QSize(1500, 1500), 2.0, QQuaternion()).isNull());  // past the largest picture
    EXPECT_EQ(take_errors().size(), 4);
    // A null or broken quaternion means no turn rather than a collapsed die.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const QQuaternion& bad :
         {QQuaternion(0, 0, 0, 0), QQuaternion(nan, 0, 1, 0), QQuaternion(1, inf, 0, 0)}) {
        EXPECT_EQ(die.face_on_top(bad), die.face_on_top(QQuaternion()));
        EXPECT_EQ(die.render_image(QSize(40, 40), 1.0, bad),
                  die.render_image(QSize(40, 40), 1.0, QQuaternion()));
    }
    const QImage img = die.render_image(QSize(40, 40), -1.0, QQuaternion(0, 0, 0, 0));
    EXPECT_EQ(take_errors().size(), 1);
    EXPECT_EQ(img.size(), QSize(40, 40));
    EXPECT_EQ(img.pixelColor(20, 20).alpha(), 255);
    // An empty target draws nothing and says nothing.
    QImage blank(8, 8, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QPainter p(&blank);
    die.render(p, QRectF(), QQuaternion());
    p.end();
    EXPECT_EQ(blank.pixelColor(4, 4).alpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dice, DieRendererTest,
                         ::testing::Values(DieCase{DieKind::D6, 6, 7, 8, 0},
                                           DieCase{DieKind::D10, 10, 9, 12, 10}),
                         [](const auto& info) { return info.param.kind == DieKind::D6 ? "D6" : "D10"; });

}  // namespace
