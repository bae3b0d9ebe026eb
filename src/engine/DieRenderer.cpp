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
#include <climits>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/Log.h"

namespace engine {

namespace {

// Camera distance in mesh radii: mild perspective, enough to read as a solid without distortion.
constexpr double EYE_DISTANCE = 5.5;
// The largest picture of a die, in device pixels: beyond any use, and it bounds the scratch buffers.
constexpr int MAX_SIDE = 2048;
// Marks whose unit is smaller than this many pixels use the coarse outlines.
constexpr qreal COARSE_MARK_PIXELS = 24.0;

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
    // Odd numbers round the top pole, even round the bottom, numbered as the common ten-sided dice
    // are: 10 stands for 0 and opposite faces sum to 9 (the kite opposite upper kite j is lower
    // kite j + 2). In the sense a turn about +Y carries them: 1, 7, 3, 5, 9 above and 4, 10, 8, 2,
    // 6 below.
    const int upper[5] = {1, 7, 3, 5, 9};
    const int lower[5] = {4, 10, 8, 2, 6};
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

// One polygon for a whole path: the subpaths are strung together by jumps from start to start,
// and the way back retraces those jumps, so they enclose nothing. Each subpath is wound by how
// deeply it nests (outlines one way, holes the other), so the non-zero rule of the filler gives the
// path's odd-even shape whatever the path operations left. Flattened finely enough for a mark a few
// hundred pixels tall.
QPolygonF flatten(const QPainterPath& path, qreal fine) {
    QList<QPolygonF> subs = path.toSubpathPolygons(QTransform::fromScale(fine, fine));
    auto area = [](const QPolygonF& poly) {
        qreal a = 0;
        for (qsizetype i = 0; i < poly.size(); ++i) {
            const QPointF& p = poly[i];
            const QPointF& q = poly[(i + 1) % poly.size()];
            a += p.x() * q.y() - q.x() * p.y();
        }
        return a;
    };
    for (qsizetype i = 0; i < subs.size(); ++i) {
        if (subs[i].size() < 3) continue;
        int depth = 0;
        for (qsizetype j = 0; j < subs.size(); ++j)
            if (j != i && subs[j].size() >= 3 && subs[j].containsPoint(subs[i].front(), Qt::OddEvenFill))
                ++depth;
        if ((area(subs[i]) > 0) != (depth % 2 == 0)) std::reverse(subs[i].begin(), subs[i].end());
    }
    QPolygonF out;
    QPolygonF starts;
    for (const QPolygonF& sub : subs) {
        if (sub.size() < 3) continue;
        for (const QPointF& pt : sub) out << pt / fine;
        if (sub.front() != sub.back()) out << sub.front() / fine;
        starts << sub.front() / fine;
    }
    for (qsizetype i = starts.size() - 2; i >= 0; --i) out << starts[i];
    return out;
}

QVector3D shade(const QVector3D& albedo, const QVector3D& n, float specular_strength) {
    const float diffuse = std::max(0.f, QVector3D::dotProduct(n, KEY_DIR));
    const QVector3D half = (KEY_DIR + QVector3D(0, 0, 1)).normalized();
    const float spec = specular_strength * std::pow(std::max(0.f, QVector3D::dotProduct(n, half)), 28.f);
    QVector3D c = albedo * (AMBIENT + KEY_COLOUR * diffuse) + SPECULAR * spec;
    // A soft shoulder above 0.8 keeps the lit faces of the bone die from burning out to one flat yellow.
    auto knee = [](float v) {
        return v < 0.8f ? std::max(v, 0.f) : 0.8f + 0.2f * (1.f - std::exp((0.8f - v) * 5.f));
    };
    return QVector3D(knee(c.x()), knee(c.y()), knee(c.z()));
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

// Premultiplied ARGB of a colour in 0..1 with an opacity.
QRgb premultiplied(const QVector3D& c, float alpha = 1.f) {
    auto byte = [](float v) { return int(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return qPremultiply(qRgba(byte(c.x()), byte(c.y()), byte(c.z()), byte(alpha)));
}

// A small anti-aliased polygon filler: each edge adds the exact signed area it covers to a cell
// buffer, a running sum along each row turns that into coverage (non-zero rule: holes wind the
// other way), and the colour is blended over the picture. About a tenth of the cost of the
// general path filler for the dozens of small polygons of a die.
class Raster {
public:
    explicit Raster(QImage& img)
        : pixels_(img.bits()),
          bytes_per_line_(img.bytesPerLine()),
          w_(img.width()),
          h_(img.height()),
          stride_(w_ + 2) {
        thread_local std::vector<float> cells;
        thread_local std::vector<Row> rows;
        const size_t need = size_t(stride_) * size_t(h_ + 1);
        if (cells.size() < need) cells.assign(need, 0.f);
        if (rows.size() < size_t(h_)) rows.assign(h_, Row{});
        cells_ = cells.data();
        rows_ = rows.data();
    }

    // Fills a closed polygon (non-zero rule) with a premultiplied colour.
    void fill(const QPointF* pts, int n, QRgb colour) {
        if (n < 3 || qAlpha(colour) == 0 || w_ <= 0 || h_ <= 0) return;
        int y0 = h_, y1 = -1;
        for (int i = 0; i < n; ++i) edge(pts[i], pts[(i + 1) % n], y0, y1);
        blend(y0, std::min(y1, h_ - 1), colour);
    }

private:
    // The cells an edge touched in one row, as a few intervals: between them the coverage holds,
    // so the blend never walks the empty inside of a shape cell by cell.
    static constexpr int SPANS = 12;
    struct Row {
        int count = 0;
        int lo = INT_MAX, hi = -1;
        std::array<std::pair<int, int>, SPANS> spans;
    };

    void touch(int y, int x0, int x1, int& ymin, int& ymax) {
        Row& r = rows_[y];
        r.lo = std::min(r.lo, x0);
        r.hi = std::max(r.hi, x1);
        if (r.count < SPANS) r.spans[r.count] = {x0, x1};
        ++r.count;
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }

    void edge(QPointF a, QPointF b, int& ymin, int& ymax) {
        const float xmax = float(w_) - 0.001f;
        float ax = std::clamp(float(a.x()), 0.f, xmax), ay = float(a.y());
        float bx = std::clamp(float(b.x()), 0.f, xmax), by = float(b.y());
        if (!std::isfinite(ax + ay + bx + by) || std::abs(ay - by) <= 1e-6f) return;
        float dir = 1.f;
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
            dir = -1.f;
        }
        const float dxdy = (bx - ax) / (by - ay);
        float x = ax;
        if (ay < 0) x -= ay * dxdy;
        const int ystart = std::max(0, int(ay));
        const int yend = std::min(h_, int(std::ceil(by)));
        for (int y = ystart; y < yend; ++y) {
            float* row = cells_ + size_t(y) * stride_;
            const float dy = std::min(float(y + 1), by) - std::max(float(y), ay);
            const float xnext = std::clamp(x + dxdy * dy, 0.f, xmax);
            const float d = dy * dir;
            const float x0 = std::min(x, xnext), x1 = std::max(x, xnext);
            // x0 and x1 are clamped to be non-negative, where truncation is floor; the library's
            // floor and ceil are calls on this target and cost more than the rest of the row.
            const int x0i = int(x0);
            const float x0floor = float(x0i);
            const int x1i = int(x1) + (float(int(x1)) < x1 ? 1 : 0);
            const float x1ceil = float(x1i);
            if (x1i <= x0i + 1) {
                const float xmf = 0.5f * (x + xnext) - x0floor;
                row[x0i] += d - d * xmf;
                row[x0i + 1] += d * xmf;
                touch(y, x0i, x0i + 1, ymin, ymax);
            } else {
                const float s = 1.f / (x1 - x0);
                const float x0f = x0 - x0floor;
                const float a0 = 0.5f * s * (1.f - x0f) * (1.f - x0f);
                const float x1f = x1 - x1ceil + 1.f;
                const float am = 0.5f * s * x1f * x1f;
                row[x0i] += d * a0;
                if (x1i == x0i + 2) {
                    row[x0i + 1] += d * (1.f - a0 - am);
                } else {
                    const float a1 = s * (1.5f - x0f);
                    row[x0i + 1] += d * (a1 - a0);
                    for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
                    const float a2 = a1 + float(x1i - x0i - 3) * s;
                    row[x1i - 1] += d * (1.f - a2 - am);
                }
                row[x1i] += d * am;
                touch(y, x0i, x1i, ymin, ymax);
            }
            x = xnext;
        }
    }

    static uint coverage(float acc) { return uint(std::min(1.f, std::abs(acc)) * 255.f + 0.5f); }

    void put(QRgb* dst, int from, int to, uint c, QRgb colour) const {
        to = std::min(to, w_);
        if (c == 0 || from >= to) return;
        if (c == 255 && qAlpha(colour) == 255) {
            std::fill(dst + from, dst + to, colour);
            return;
        }
        const uint src = c == 255 ? colour : byte_mul(colour, c);
        const uint keep = 255 - qAlpha(src);
        for (int i = from; i < to; ++i) dst[i] = src + byte_mul(dst[i], keep);
    }

    void blend(int y0, int y1, QRgb colour) {
        for (int y = y0; y <= y1; ++y) {
            Row& r = rows_[y];
            if (r.hi < 0) continue;
            float* row = cells_ + size_t(y) * stride_;
            QRgb* dst = reinterpret_cast<QRgb*>(pixels_ + size_t(y) * bytes_per_line_);
            auto* spans = r.spans.data();
            int count = r.count;
            if (count > SPANS) {  // too many crossings to track: one span over the whole row
                spans[0] = {r.lo, r.hi};
                count = 1;
            }
            for (int i = 1; i < count; ++i)  // a handful of spans: insertion sort
                for (int j = i; j > 0 && spans[j] < spans[j - 1]; --j) std::swap(spans[j], spans[j - 1]);
            float acc = 0;
            int x = spans[0].first;
            for (int i = 0; i < count; ++i) {
                const int a = spans[i].first, b = spans[i].second;
                if (a > x) put(dst, x, a, coverage(acc), colour);  // the calm run between edges
                for (int c = std::max(a, x); c <= b; ++c) {
                    acc += row[c];
                    row[c] = 0;
                    put(dst, c, c + 1, coverage(acc), colour);
                }
                x = std::max(x, b + 1);
            }
            r = Row{};
        }
    }

    // Each channel of a premultiplied pixel times a / 255, two channels at a time.
    static uint byte_mul(uint x, uint a) {
        uint t = (x & 0xff00ff) * a;
        t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
        t &= 0xff00ff;
        x = ((x >> 8) & 0xff00ff) * a;
        x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
        x &= 0xff00ff00;
        return x | t;
    }

    uchar* pixels_;
    qsizetype bytes_per_line_;
    int w_, h_, stride_;
    float* cells_;
    Row* rows_;
};

// A pose as a unit quaternion; a null or broken one (a tween fed bad values) means no turn.
QQuaternion usable(const QQuaternion& pose) {
    const float len = pose.lengthSquared();
    if (!(len > 1e-12f) || !std::isfinite(len)) return QQuaternion();
    return pose.normalized();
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
    const QQuaternion q = usable(pose);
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
            QPainterPath fill, outline, accent;
            if (k == DieKind::D6) {
                // The single pip is large and blood red, as on old bone dice; each pip sits in a
                // darker rim that reads as a drilled hollow.
                const qreal r = n == 1 ? 0.30 : 0.19;
                for (const QPointF& c : pips(n)) {
                    (n == 1 ? accent : fill).addEllipse(c, r, r);
                    outline.addEllipse(c, r + 0.05, r + 0.05);
                }
            } else {
                fill = numeral(n);
                QPainterPathStroker stroker;
                stroker.setWidth(0.22);
                stroker.setJoinStyle(Qt::RoundJoin);
                stroker.setCapStyle(Qt::RoundCap);
                outline = stroker.createStroke(fill).united(fill);
            }
            for (auto [level, fine] : {std::pair{&m.coarse, 12.0}, std::pair{&m.fine, 36.0}})
                level->push_back({flatten(fill, fine), flatten(outline, fine), flatten(accent, fine)});
        }
        return m;
    };
    static const Marks d6 = build(DieKind::D6);
    static const Marks d10 = build(DieKind::D10);
    return kind == DieKind::D6 ? d6 : d10;
}

void DieRenderer::draw(QImage& img, const QRectF& target, const QQuaternion& pose) const {
    const Mesh& m = *mesh_;
    const QQuaternion q = usable(pose);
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

    Raster raster(img);
    // A dark underlay, a little larger than the die, is its outline; it also shows as a fine
    // engraved line where two faces meet, between their anti-aliased edges.
    raster.fill(rim.data(), rim_n, premultiplied(OUTLINE));
    QVarLengthArray<QPointF, 8> pts;
    for (const Visible& v : visible) {
        const Polygon& poly = m.polygons[v.polygon];
        const int n = int(poly.corners.size());
        pts.resize(n);
        for (int c = 0; c < n; ++c) pts[c] = screen[poly.corners[c]];
        raster.fill(pts.data(), n, premultiplied(shade(body, v.normal, d6 ? 0.30f : 0.45f)));
    }

    const Marks& mk = marks(kind_);
    QPolygonF mapped;
    const QPolygonF square({QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)});
    for (const Visible& v : visible) {
        const int number = m.polygons[v.polygon].face;
        if (number == 0) continue;
        const Face& f = m.faces[number - 1];
        const QVector3D c = rotate(f.centre);
        // Fade marks that turn edge-on, where the squeezed glyph would only flicker.
        const float facing = QVector3D::dotProduct(v.normal, (eye - c).normalized());
        const float alpha = std::clamp((facing - 0.08f) / 0.22f, 0.f, 1.f);
        if (alpha <= 0) continue;
        const QVector3D rr = rotate(f.right) * f.half_size, uu = rotate(f.up) * f.half_size;
        const QPolygonF quad(
            {project(c - rr + uu), project(c + rr + uu), project(c + rr - uu), project(c - rr - uu)});
        QTransform t;
        if (!QTransform::quadToQuad(square, quad, t)) continue;
        // One mark unit in pixels decides the level of detail.
        const QPointF across = quad[1] - quad[0];
        const Mark& mark =
            (std::hypot(across.x(), across.y()) < 2 * COARSE_MARK_PIXELS ? mk.coarse : mk.fine)[number - 1];
        const QVector3D light = shade(QVector3D(1, 1, 1), v.normal, 0.f);
        auto fill = [&](const QPolygonF& shape, const QVector3D& colour) {
            if (shape.isEmpty()) return;
            // Mapped by hand: QTransform maps a polygon through a perspective by way of a path.
            mapped.resize(shape.size());
            for (qsizetype i = 0; i < shape.size(); ++i) {
                const qreal x = shape[i].x(), y = shape[i].y();
                const qreal w = 1.0 / (t.m13() * x + t.m23() * y + t.m33());
                mapped[i] = QPointF((t.m11() * x + t.m21() * y + t.m31()) * w,
                                    (t.m12() * x + t.m22() * y + t.m32()) * w);
            }
            raster.fill(mapped.constData(), int(mapped.size()), premultiplied(colour, alpha));
        };
        if (d6) {
            fill(mark.outline, shade(body * 0.55f, v.normal, 0.f));
            fill(mark.fill, INK * light * 1.2f);
            fill(mark.accent, BLOOD_PIP * light * 1.25f);
        } else {
            fill(mark.outline, INK * 0.8f);
            fill(mark.fill, shade(GOLD, v.normal, 0.6f));
        }
    }
}

void DieRenderer::render(QPainter& p, const QRectF& target, const QQuaternion& pose) const {
    if (!p.isActive() || !target.isValid() || target.isEmpty()) return;
    const QTransform device = p.deviceTransform();
    const qreal ratio = p.device() ? p.device()->devicePixelRatio() : 1.0;
    if (device.type() <= QTransform::TxScale) {
        // Drawn at the device's own pixels and copied in unscaled: the cheap path of the raster engine.
        const QRectF pixels = device.mapRect(target);
        const QRect whole = pixels.toAlignedRect();
        if (whole.width() > MAX_SIDE || whole.height() > MAX_SIDE) return;
        QImage buffer(whole.size(), QImage::Format_ARGB32_Premultiplied);
        buffer.fill(Qt::transparent);
        draw(buffer, pixels.translated(-whole.topLeft()), pose);
        p.save();
        p.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        p.drawImage(whole.topLeft(), buffer);
        p.restore();
        return;
    }
    // A turned or sheared painter: drawn at its scale, then transformed as a picture.
    const qreal scale = std::sqrt(std::abs(device.determinant()));
    const QSize size =
        (target.size() * scale).toSize().boundedTo(QSize(MAX_SIDE, MAX_SIDE)).expandedTo(QSize(1, 1));
    QImage buffer(size, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    draw(buffer, QRectF(QPointF(0, 0), QSizeF(size)), pose);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, buffer);
    p.restore();
}

QImage DieRenderer::render_image(QSize size, qreal device_pixel_ratio, const QQuaternion& pose) const {
    if (!(device_pixel_ratio > 0) || device_pixel_ratio > 8) {
        Log::error(
            QStringLiteral("DieRenderer: pixel ratio %1 is out of range; using 1").arg(device_pixel_ratio));
        device_pixel_ratio = 1;
    }
    const QSizeF pixels = QSizeF(size) * device_pixel_ratio;
    if (size.isEmpty() || pixels.width() > MAX_SIDE || pixels.height() > MAX_SIDE) {
        Log::error(QStringLiteral("DieRenderer: cannot render a die of %1x%2 at pixel ratio %3")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(device_pixel_ratio));
        return {};
    }
    QImage img((QSizeF(size) * device_pixel_ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(device_pixel_ratio);
    img.fill(Qt::transparent);
    draw(img, QRectF(QPointF(0, 0), QSizeF(img.size())), pose);
    return img;
}

}  // namespace engine
