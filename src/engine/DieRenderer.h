#pragma once
#include <QImage>
#include <QPolygonF>
#include <QQuaternion>
#include <QRectF>
#include <QSize>
#include <QVector3D>
#include <vector>

class QPainter;

namespace engine {

enum class DieKind { D6, D10 };

// A six- or ten-sided die drawn by a small software 3D pipeline: a chamfered convex mesh, rotated
// by a pose, projected in mild perspective, back faces culled, flat shaded by one warm key light
// plus ambient, the face marks mapped through each face's projected plane so they foreshorten.
// The view looks down -Z from +Z; screen up is +Y. The renderer holds no per-die state, so one
// instance can draw any number of dice in any poses.
class DieRenderer {
public:
    // One convex polygon of the mesh, its corners counter-clockwise seen from outside.
    struct Polygon {
        std::vector<int> corners;
        QVector3D normal;  // unit, outwards
        int face = 0;      // the numbered face it carries (1-based), 0 for a chamfer
    };
    // A numbered face: where its mark sits and which way the mark stands.
    struct Face {
        int number = 0;
        int polygon = -1;
        QVector3D normal;     // unit, outwards
        QVector3D centre;     // centre of the mark, in the face plane
        QVector3D up;         // unit, in the face plane: the mark's up
        QVector3D right;      // unit, in the face plane: up x right = normal
        float half_size = 0;  // half the side of the square the mark is drawn in
    };
    struct Mesh {
        std::vector<QVector3D> vertices;  // fits the unit sphere, centred on the origin
        std::vector<Polygon> polygons;
        std::vector<Face> faces;  // faces[n - 1] is face n
    };

    explicit DieRenderer(DieKind kind);

    DieKind kind() const { return kind_; }
    int face_count() const;  // 6 or 10
    const Mesh& mesh() const { return *mesh_; }

    // The pose that shows `face` (1-based) towards the viewer with its mark upright, tilted a
    // little so the die reads as a solid. A face out of range logs an error and gives face 1.
    QQuaternion pose_for_face(int face) const;
    // The face whose normal, turned by `pose`, points most towards the viewer. Turning a pose
    // about the view axis keeps its face.
    int face_on_top(const QQuaternion& pose) const;
    // Draws the die centred in `target`, scaled to fit its shorter side.
    void render(QPainter& p, const QRectF& target, const QQuaternion& pose) const;
    // A transparent picture of `size` logical pixels at `device_pixel_ratio`, the die drawn in it.
    QImage render_image(QSize size, qreal device_pixel_ratio, const QQuaternion& pose) const;

private:
    // Face marks flattened once into odd-even polygons (subpaths joined by doubled bridges), so a
    // frame maps points through the face's projective transform instead of re-flattening curves.
    struct Marks {
        std::vector<QPolygonF> fill;     // per face, in mark space: the square [-1, 1]^2, y down
        std::vector<QPolygonF> outline;  // per face, drawn under `fill`
        std::vector<QPolygonF> accent;   // per face, drawn in the accent colour (may be empty)
    };
    static const Marks& marks(DieKind kind);

    DieKind kind_;
    const Mesh* mesh_;
};

}  // namespace engine
