#include "engine/DieRenderer.h"

#include <QFont>
#include <QGuiApplication>
#include <QMatrix3x3>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/Log.h"

namespace engine {

namespace {

// Camera distance in mesh radii: mild perspective, enough to read as a solid without distortion.
constexpr double EYE_DISTANCE = 5.5;

// Palette: bone die with ink pips, blood-red die with gold numerals, stone-black outline.
const QVector3D OUTLINE{0x14 / 255.f, 0x11 / 255.f, 0x0f / 255.f};
const QVector3D BONE{0xf0 / 255.f, 0xe4 / 255.f, 0xc6 / 255.f};
const QVector3D INK{0x2b / 255.f, 0x1d / 255.f, 0x12 / 255.f};
const QVector3D BLOOD_BODY{0xa0 / 255.f, 0x20 / 255.f, 0x1e / 255.f};
const QVector3D BLOOD_PIP{0x8e / 255.f, 0x1b / 255.f, 0x1b / 255.f};
const QVector3D GOLD{0xe8 / 255.f, 0xb8 / 255.f, 0x48 / 255.f};

// Torchlight from the upper left, a little in front; a cool dim ambient for the shadow side.
const QVector3D KEY_DIR = QVector3D(-0.45f, 0.55f, 1.0f).normalized();
const QVector3D KEY_COLOUR{1.00f, 0.84f, 0.62f};
const QVector3D AMBIENT{0.30f, 0.27f, 0.31f};
const QVector3D SPECULAR{1.00f, 0.92f, 0.78f};

struct BaseSolid {
    std::vector<QVector3D> vertices;
    std::vector<std::vector<int>> faces;  // cyclic, any winding: fixed by orient()
    std::vector<int> numbers;             // per face
    std::vector<QVector3D> ups;           // per face: the mark's up, roughly (projected in the plane)
    std::vector<QVector3D> mark_centres;  // per face
    std::vector<float> mark_half_sizes;   // per face
};

QVector3D newell_normal(const std::vector<QVector3D>& v, const std::vector<int>& poly) {
    QVector3D n;
    for (size_t i = 0; i < poly.size(); ++i) {
        const QVector3D& a = v[poly[i]];
        const QVector3D& b = v[poly[(i + 1) % poly.size()]];
        n += QVector3D((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                       (a.x() - b.x()) * (a.y() + b.y()));
    }
    return n.normalized();
}

QVector3D centroid(const std::vector<QVector3D>& v, const std::vector<int>& poly) {
    QVector3D c;
    for (int i : poly) c += v[i];
    return c / float(poly.size());
}

// The solids are convex and centred on the origin, so outwards is away from the origin.
void orient(const std::vector<QVector3D>& v, std::vector<int>& poly) {
    if (QVector3D::dotProduct(newell_normal(v, poly), centroid(v, poly)) < 0)
        std::reverse(poly.begin(), poly.end());
}

// Cuts every edge and corner of a convex solid: each face shrinks in its plane by `inset`, each
// edge becomes a strip between the two shrunk edges (two parallel segments, so planar) and each
// corner a small polygon (a triangle, or a regular polygon at a symmetric pole).
DieRenderer::Mesh chamfer(BaseSolid base, float inset) {
    DieRenderer::Mesh m;
    const auto& bv = base.vertices;
    for (auto& f : base.faces) orient(bv, f);

    std::vector<std::vector<int>> shrunk(base.faces.size());
    std::map<std::pair<int, int>, std::pair<int, int>> directed;  // edge a->b: face, corner of a
    for (size_t fi = 0; fi < base.faces.size(); ++fi) {
        const auto& f = base.faces[fi];
        const QVector3D n = newell_normal(bv, f);
        const int k = int(f.size());
        std::vector<QVector3D> inward(k);
        for (int i = 0; i < k; ++i) {
            const QVector3D e = (bv[f[(i + 1) % k]] - bv[f[i]]).normalized();
            inward[i] = QVector3D::crossProduct(n, e);
        }
        for (int i = 0; i < k; ++i) {
            const QVector3D& m1 = inward[(i + k - 1) % k];
            const QVector3D& m2 = inward[i];
            const QVector3D p = bv[f[i]] + inset * (m1 + m2) / (1.f + QVector3D::dotProduct(m1, m2));
            shrunk[fi].push_back(int(m.vertices.size()));
            m.vertices.push_back(p);
            directed[{f[i], f[(i + 1) % k]}] = {int(fi), i};
        }
    }

    auto add_polygon = [&](std::vector<int> corners, int face) {
        orient(m.vertices, corners);
        DieRenderer::Polygon poly;
        poly.normal = newell_normal(m.vertices, corners);
        poly.corners = std::move(corners);
        poly.face = face;
        m.polygons.push_back(std::move(poly));
    };

    for (size_t fi = 0; fi < base.faces.size(); ++fi) add_polygon(shrunk[fi], base.numbers[fi]);

    for (const auto& [edge, fc] : directed) {
        const auto [a, b] = edge;
        if (a > b) continue;
        const auto it = directed.find({b, a});
        if (it == directed.end()) continue;  // an open base solid; the closed-mesh test catches it
        const auto [f, i] = fc;
        const auto [g, j] = it->second;
        const int kf = int(base.faces[f].size()), kg = int(base.faces[g].size());
        add_polygon({shrunk[f][i], shrunk[f][(i + 1) % kf], shrunk[g][j], shrunk[g][(j + 1) % kg]}, 0);
    }

    for (int v = 0; v < int(bv.size()); ++v) {
        std::vector<int> around;
        for (size_t fi = 0; fi < base.faces.size(); ++fi) {
            const auto& f = base.faces[fi];
            for (size_t i = 0; i < f.size(); ++i)
                if (f[i] == v) around.push_back(shrunk[fi][i]);
        }
        if (around.size() < 3) continue;
        const QVector3D axis = bv[v].normalized();
        QVector3D e1 =
            QVector3D::crossProduct(axis, std::abs(axis.x()) < 0.9f ? QVector3D(1, 0, 0) : QVector3D(0, 1, 0))
                .normalized();
        const QVector3D e2 = QVector3D::crossProduct(axis, e1);
        std::sort(around.begin(), around.end(), [&](int p, int q) {
            const QVector3D dp = m.vertices[p] - bv[v], dq = m.vertices[q] - bv[v];
            return std::atan2(QVector3D::dotProduct(dp, e2), QVector3D::dotProduct(dp, e1)) <
                   std::atan2(QVector3D::dotProduct(dq, e2), QVector3D::dotProduct(dq, e1));
        });
        add_polygon(around, 0);
    }

    // Scale to the unit sphere so both dice fill a target alike.
    float radius = 0;
    for (const auto& p : m.vertices) radius = std::max(radius, p.length());
    for (auto& p : m.vertices) p /= radius;

    const int count = int(base.faces.size());
    m.faces.resize(count);
    for (int fi = 0; fi < count; ++fi) {
        DieRenderer::Face& face = m.faces[base.numbers[fi] - 1];
        face.number = base.numbers[fi];
        face.polygon = fi;
        face.normal = m.polygons[fi].normal;
        face.centre = base.mark_centres[fi] / radius;
        const QVector3D up = base.ups[fi] - QVector3D::dotProduct(base.ups[fi], face.normal) * face.normal;
        face.up = up.normalized();
        face.right = QVector3D::crossProduct(face.up, face.normal);
        face.half_size = base.mark_half_sizes[fi] / radius;
    }
    return m;
}

DieRenderer::Mesh make_cube() {
    BaseSolid b;
    for (int i = 0; i < 8; ++i)
        b.vertices.push_back(QVector3D(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    // Faces by axis and side; 1, 2 and 3 meet counter-clockwise at the (+,+,+) corner, opposites sum to 7.
    struct Side {
        int axis, sign, number;
        QVector3D up;
    };
    const Side sides[] = {{0, +1, 1, {0, 1, 0}}, {1, +1, 2, {0, 0, -1}}, {2, +1, 3, {0, 1, 0}},
                          {0, -1, 6, {0, 1, 0}}, {1, -1, 5, {0, 0, 1}},  {2, -1, 4, {0, 1, 0}}};
    for (const Side& s : sides) {
        std::vector<int> corners;
        for (int i = 0; i < 8; ++i)
            if (((i >> s.axis) & 1) == (s.sign > 0 ? 1 : 0)) corners.push_back(i);
        std::swap(corners[2], corners[3]);  // binary order 0,1,2,3 -> cyclic 0,1,3,2
        QVector3D n;
        n[s.axis] = float(s.sign);
        b.faces.push_back(corners);
        b.numbers.push_back(s.number);
        b.ups.push_back(s.up);
        b.mark_centres.push_back(n);
        b.mark_half_sizes.push_back(0.80f);
    }
    return chamfer(b, 0.16f);
}

DieRenderer::Mesh make_trapezohedron() {
    // Ring corners alternate above and below the equator; the poles' height makes every kite
    // planar: h = a (1 + cos 36) / (1 - cos 36).
    const float a = 0.105f;
    const float c36 = std::cos(float(M_PI) / 5.f);
    const float h = a * (1.f + c36) / (1.f - c36);
    BaseSolid b;
    b.vertices.push_back({0, h, 0});   // 0: top pole
    b.vertices.push_back({0, -h, 0});  // 1: bottom pole
    for (int k = 0; k < 10; ++k) {
        const float phi = float(k) * float(M_PI) / 5.f;
        b.vertices.push_back({std::sin(phi), k % 2 == 0 ? a : -a, std::cos(phi)});
    }
    auto ring = [](int k) { return 2 + (k % 10 + 10) % 10; };
    // Odd numbers round the top pole, even round the bottom; the kite opposite upper kite j is
    // lower kite j + 2, so the tables keep opposite faces summing to 11.
    const int upper[5] = {1, 9, 5, 3, 7};
    const int lower[5] = {8, 4, 10, 2, 6};
    const float t_mark = 0.60f;  // along the kite's long axis, from the pole
    for (int half = 0; half < 2; ++half) {
        for (int j = 0; j < 5; ++j) {
            const int pole = half == 0 ? 0 : 1;
            const int first = half == 0 ? 2 * j : 2 * j + 1;
            const std::vector<int> kite = {pole, ring(first), ring(first + 1), ring(first + 2)};
            const QVector3D apex = b.vertices[pole], tip = b.vertices[ring(first + 1)];
            const QVector3D centre = apex + t_mark * (tip - apex);
            b.faces.push_back(kite);
            b.numbers.push_back(half == 0 ? upper[j] : lower[j]);
            b.ups.push_back(apex - centre);
            b.mark_centres.push_back(centre);
            b.mark_half_sizes.push_back(0.40f);
        }
    }
    return chamfer(b, 0.045f);
}

// Pip layouts in mark space, y down.
std::vector<QPointF> pips(int n) {
    const qreal o = 0.52;
    switch (n) {
        case 1:
            return {{0, 0}};
        case 2:
            return {{-o, -o}, {o, o}};
        case 3:
            return {{-o, -o}, {0, 0}, {o, o}};
        case 4:
            return {{-o, -o}, {o, -o}, {-o, o}, {o, o}};
        case 5:
            return {{-o, -o}, {o, -o}, {0, 0}, {-o, o}, {o, o}};
        default:
            return {{-o, -o}, {o, -o}, {-o, 0}, {o, 0}, {-o, o}, {o, o}};
    }
}

QPainterPath numeral(int n) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStretch(QFont::SemiCondensed);
    font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::Bold);
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, QString::number(n));
    // Digit height fills most of the mark square; wide numbers are narrowed to fit.
    const QRectF br = path.boundingRect();
    if (br.isEmpty()) return path;
    const bool underline = n == 6 || n == 9;
    const qreal height = underline ? 1.35 : 1.55;
    qreal scale = height / br.height();
    if (br.width() * scale > 1.7) scale = 1.7 / br.width();
    QTransform t;
    t.scale(scale, scale);
    t.translate(-br.center().x(), -br.center().y());
    path = t.map(path);
    if (underline) {
        const QRectF g = path.boundingRect();
        path.translate(0, -0.12);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(g.left() - 0.05, g.bottom() + 0.02, g.width() + 0.1, 0.14), 0.05, 0.05);
        path = path.united(bar);
    }
    return path;
}

// One polygon for a whole path under the odd-even rule: the subpaths are strung together by
// jumps from start to start, and the way back retraces those jumps, so they enclose nothing.
// Flattened finely enough for a mark a few hundred pixels tall.
QPolygonF flatten(const QPainterPath& path) {
    constexpr qreal FINE = 48.0;
    QPolygonF out;
    QPolygonF starts;
    for (const QPolygonF& sub : path.toSubpathPolygons(QTransform::fromScale(FINE, FINE))) {
        if (sub.isEmpty()) continue;
        for (const QPointF& pt : sub) out << pt / FINE;
        if (sub.front() != sub.back()) out << sub.front() / FINE;
        starts << sub.front() / FINE;
    }
    for (qsizetype i = starts.size() - 2; i >= 0; --i) out << starts[i];
    return out;
}

QVector3D shade(const QVector3D& albedo, const QVector3D& n, float specular_strength) {
    const float diffuse = std::max(0.f, QVector3D::dotProduct(n, KEY_DIR));
    const QVector3D half = (KEY_DIR + QVector3D(0, 0, 1)).normalized();
    const float spec = specular_strength * std::pow(std::max(0.f, QVector3D::dotProduct(n, half)), 28.f);
    QVector3D c = albedo * (AMBIENT + KEY_COLOUR * diffuse) + SPECULAR * spec;
    return QVector3D(std::clamp(c.x(), 0.f, 1.f), std::clamp(c.y(), 0.f, 1.f), std::clamp(c.z(), 0.f, 1.f));
}

QColor to_colour(const QVector3D& c, qreal alpha = 1.0) {
    return QColor::fromRgbF(c.x(), c.y(), c.z(), alpha);
}

// Andrew's monotone chain; the projection of a convex solid is convex, so this is its outline.
int convex_hull(QPointF* pts, int n, QPointF* out) {
    std::sort(pts, pts + n, [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    for (int i = n - 2, lo = k + 1; i >= 0; --i) {
        while (k >= lo && cross(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    return std::max(0, k - 1);
}

// Grows a convex outline (counter-clockwise on screen, y down) outwards by `width`: the die's
// dark rim as one filled polygon, far cheaper than stroking with a wide pen. Sharp corners are
// bevelled so a miter never spikes.
int grow_convex(const QPointF* in, int n, qreal width, QPointF* out) {
    if (n < 3) return 0;
    auto normal = [](const QPointF& a, const QPointF& b) {
        const QPointF d = b - a;
        const qreal len = std::hypot(d.x(), d.y());
        return len > 0 ? QPointF(d.y() / len, -d.x() / len) : QPointF();
    };
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF& prev = in[(i + n - 1) % n];
        const QPointF& cur = in[i];
        const QPointF& next = in[(i + 1) % n];
        const QPointF n1 = normal(prev, cur), n2 = normal(cur, next);
        const qreal dot = n1.x() * n2.x() + n1.y() * n2.y();
        if (dot > 0.5) {
            const QPointF m = (n1 + n2) / (1 + dot);
            out[k++] = cur + m * width;
        } else {
            out[k++] = cur + n1 * width;
            const QPointF mid = n1 + n2;
            const qreal ml = std::hypot(mid.x(), mid.y());
            if (ml > 1e-6) out[k++] = cur + mid / ml * width;
            out[k++] = cur + n2 * width;
        }
    }
    return k;
}

struct Poses {
    std::vector<QQuaternion> by_face;
};

const DieRenderer::Mesh& mesh_for(DieKind kind) {
    static const DieRenderer::Mesh cube = make_cube();
    static const DieRenderer::Mesh d10 = make_trapezohedron();
    return kind == DieKind::D6 ? cube : d10;
}

const Poses& poses(DieKind kind) {
    auto build = [](DieKind k, QQuaternion tilt) {
        const DieRenderer::Mesh& m = mesh_for(k);
        Poses p;
        for (const auto& f : m.faces)
            p.by_face.push_back(tilt * QQuaternion::fromAxes(f.right, f.up, f.normal).conjugated());
        return p;
    };
    // Tilted so the viewer looks a little down onto the die and sees a side or two.
    static const Poses d6 = build(DieKind::D6, QQuaternion::fromAxisAndAngle(1, 0, 0, 20.f) *
                                                   QQuaternion::fromAxisAndAngle(0, 1, 0, -24.f));
    static const Poses d10 = build(DieKind::D10, QQuaternion::fromAxisAndAngle(1, 0, 0, 22.f));
    return kind == DieKind::D6 ? d6 : d10;
}

}  // namespace

DieRenderer::DieRenderer(DieKind kind) : kind_(kind), mesh_(&mesh_for(kind)) {}

int DieRenderer::face_count() const {
    return int(mesh_->faces.size());
}

QQuaternion DieRenderer::pose_for_face(int face) const {
    const auto& table = poses(kind_).by_face;
    if (face < 1 || face > int(table.size())) {
        Log::error(QStringLiteral("DieRenderer: face %1 is out of range 1..%2; showing face 1")
                       .arg(face)
                       .arg(table.size()));
        return table.front();
    }
    return table[face - 1];
}

int DieRenderer::face_on_top(const QQuaternion& pose) const {
    const QQuaternion q = pose.lengthSquared() > 0 ? pose.normalized() : QQuaternion();
    int best = 1;
    float best_z = -2.f;
    for (const auto& f : mesh_->faces) {
        const float z = q.rotatedVector(f.normal).z();
        if (z > best_z) {
            best_z = z;
            best = f.number;
        }
    }
    return best;
}

const DieRenderer::Marks& DieRenderer::marks(DieKind kind) {
    auto build = [](DieKind k) {
        Marks m;
        const int count = k == DieKind::D6 ? 6 : 10;
        for (int n = 1; n <= count; ++n) {
            if (k == DieKind::D6) {
                // The single pip is large and blood red, as on old bone dice; each pip sits in a
                // darker rim that reads as a drilled hollow.
                const qreal r = n == 1 ? 0.30 : 0.19;
                QPainterPath dots, rims;
                for (const QPointF& c : pips(n)) {
                    dots.addEllipse(c, r, r);
                    rims.addEllipse(c, r + 0.05, r + 0.05);
                }
                m.outline.push_back(flatten(rims));
                m.fill.push_back(n == 1 ? QPolygonF() : flatten(dots));
                m.accent.push_back(n == 1 ? flatten(dots) : QPolygonF());
            } else {
                const QPainterPath glyph = numeral(n);
                QPainterPathStroker stroker;
                stroker.setWidth(0.22);
                stroker.setJoinStyle(Qt::RoundJoin);
                stroker.setCapStyle(Qt::RoundCap);
                m.outline.push_back(flatten(stroker.createStroke(glyph).united(glyph)));
                m.fill.push_back(flatten(glyph));
                m.accent.push_back(QPolygonF());
            }
        }
        return m;
    };
    static const Marks d6 = build(DieKind::D6);
    static const Marks d10 = build(DieKind::D10);
    return kind == DieKind::D6 ? d6 : d10;
}

void DieRenderer::render(QPainter& p, const QRectF& target, const QQuaternion& pose) const {
    if (!target.isValid() || target.isEmpty()) return;
    const Mesh& m = *mesh_;
    const QQuaternion q = pose.lengthSquared() > 0 ? pose.normalized() : QQuaternion();
    const QMatrix3x3 r = q.toRotationMatrix();
    auto rotate = [&r](const QVector3D& v) {
        return QVector3D(r(0, 0) * v.x() + r(0, 1) * v.y() + r(0, 2) * v.z(),
                         r(1, 0) * v.x() + r(1, 1) * v.y() + r(1, 2) * v.z(),
                         r(2, 0) * v.x() + r(2, 1) * v.y() + r(2, 2) * v.z());
    };

    const qreal side = std::min(target.width(), target.height());
    const qreal line = std::max<qreal>(0.75, side / 110.0);
    const qreal radius = side * 0.5 - line * 1.2;
    const qreal focal = radius * std::sqrt(EYE_DISTANCE * EYE_DISTANCE - 1.0);
    const QPointF centre = target.center();
    auto project = [&](const QVector3D& w) {
        const qreal k = focal / (EYE_DISTANCE - w.z());
        return QPointF(centre.x() + w.x() * k, centre.y() - w.y() * k);
    };

    const int nv = int(m.vertices.size());
    QVarLengthArray<QVector3D, 64> world(nv);
    QVarLengthArray<QPointF, 64> screen(nv);
    for (int i = 0; i < nv; ++i) {
        world[i] = rotate(m.vertices[i]);
        screen[i] = project(world[i]);
    }

    struct Visible {
        int polygon;
        float depth;
        QVector3D normal;
    };
    QVarLengthArray<Visible, 64> visible;
    const QVector3D eye(0, 0, float(EYE_DISTANCE));
    for (int i = 0; i < int(m.polygons.size()); ++i) {
        const Polygon& poly = m.polygons[i];
        const QVector3D n = rotate(poly.normal);
        if (QVector3D::dotProduct(n, eye - world[poly.corners[0]]) <= 0) continue;
        float depth = 0;
        for (int c : poly.corners) depth += world[c].z();
        visible.push_back({i, depth / float(poly.corners.size()), n});
    }
    std::sort(visible.begin(), visible.end(),
              [](const Visible& a, const Visible& b) { return a.depth < b.depth; });

    QVarLengthArray<QPointF, 64> sorted(screen.begin(), screen.end());
    QVarLengthArray<QPointF, 130> hull(2 * nv + 2);
    const int hull_n = convex_hull(sorted.data(), nv, hull.data());
    QVarLengthArray<QPointF, 400> rim(3 * hull_n + 3);
    const int rim_n = grow_convex(hull.data(), hull_n, line, rim.data());

    const bool d6 = kind_ == DieKind::D6;
    const QVector3D body = d6 ? BONE : BLOOD_BODY;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // A dark underlay closes the hairline seams between neighbouring faces and reads as engraving.
    p.setPen(Qt::NoPen);
    p.setBrush(to_colour(OUTLINE));
    p.drawConvexPolygon(rim.data(), rim_n);

    QVarLengthArray<QPointF, 8> pts;
    for (const Visible& v : visible) {
        const Polygon& poly = m.polygons[v.polygon];
        pts.resize(int(poly.corners.size()));
        for (int c = 0; c < int(poly.corners.size()); ++c) pts[c] = screen[poly.corners[c]];
        p.setBrush(to_colour(shade(body, v.normal, d6 ? 0.30f : 0.45f)));
        p.drawConvexPolygon(pts.data(), int(pts.size()));
    }

    const Marks& mk = marks(kind_);
    const QPolygonF square({QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)});
    for (const Visible& v : visible) {
        const int number = m.polygons[v.polygon].face;
        if (number == 0) continue;
        const Face& f = m.faces[number - 1];
        const QVector3D c = rotate(f.centre);
        // Fade marks that turn edge-on, where the squeezed glyph would only flicker.
        const float facing = QVector3D::dotProduct(v.normal, (eye - c).normalized());
        const qreal alpha = std::clamp((facing - 0.08) / 0.22, 0.0, 1.0);
        if (alpha <= 0) continue;
        const QVector3D rr = rotate(f.right) * f.half_size, uu = rotate(f.up) * f.half_size;
        const QPolygonF quad(
            {project(c - rr + uu), project(c + rr + uu), project(c + rr - uu), project(c - rr - uu)});
        QTransform t;
        if (!QTransform::quadToQuad(square, quad, t)) continue;
        const QVector3D light = shade(QVector3D(1, 1, 1), v.normal, 0.f);
        auto fill = [&](const QPolygonF& shape, const QVector3D& colour) {
            if (shape.isEmpty()) return;
            p.setBrush(to_colour(colour, alpha));
            p.drawPolygon(t.map(shape), Qt::OddEvenFill);
        };
        if (d6) {
            fill(mk.outline[number - 1], shade(body * 0.55f, v.normal, 0.f));
            fill(mk.fill[number - 1], INK * light * 1.2f);
            fill(mk.accent[number - 1], BLOOD_PIP * light * 1.25f);
        } else {
            fill(mk.outline[number - 1], INK * 0.8f);
            fill(mk.fill[number - 1], shade(GOLD, v.normal, 0.6f));
        }
    }

    p.restore();
}

QImage DieRenderer::render_image(QSize size, qreal device_pixel_ratio, const QQuaternion& pose) const {
    if (size.isEmpty() || size.width() > 4096 || size.height() > 4096) {
        Log::error(
            QStringLiteral("DieRenderer: cannot render a die at %1x%2").arg(size.width()).arg(size.height()));
        return {};
    }
    if (!(device_pixel_ratio > 0) || device_pixel_ratio > 8) {
        Log::error(
            QStringLiteral("DieRenderer: pixel ratio %1 is out of range; using 1").arg(device_pixel_ratio));
        device_pixel_ratio = 1;
    }
    QImage img((QSizeF(size) * device_pixel_ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(device_pixel_ratio);
    img.fill(Qt::transparent);
    QPainter p(&img);
    render(p, QRectF(QPointF(0, 0), QSizeF(size)), pose);
    return img;
}

}  // namespace engine
