#pragma once
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QTransform>
#include <QVariant>
#include <memory>

namespace engine {

// A named effect with named parameters, applied on the CPU to the cached pictures of the items
// that draw with it. Parameters are dynamic properties, so tweens drive them by name
// ("time", "reverse", ...). Effects:
//   "flip"          a picture turning about its vertical centre line: `time` 0 face-on, 1 edge-on;
//                   `reverse` runs it back (edge-on at 0, face-on at 1), with the other edge near.
//   "burn_dissolve" `time` 0 whole, 1 gone; a noise threshold with a glowing ember rim (`edge`).
//   "greyscale"     `amount` 0..1 of the way to grey.
class Material : public QObject {
    Q_OBJECT
    Q_PROPERTY(double time READ get_time WRITE set_time)
    Q_PROPERTY(bool reverse READ is_reverse WRITE set_reverse)
    Q_PROPERTY(double amount READ get_amount WRITE set_amount)
    Q_PROPERTY(double edge READ get_edge WRITE set_edge)
public:
    enum class Effect { None, Flip, BurnDissolve, Greyscale };

    explicit Material(const QString& effect);
    static std::shared_ptr<Material> make(const QString& effect) {
        return std::make_shared<Material>(effect);
    }
    // A copy with the same parameters, so that items animate apart.
    std::shared_ptr<Material> duplicate() const;

    Effect effect() const { return effect_; }
    QString effect_name() const;
    void set_param(const QByteArray& name, const QVariant& value) { setProperty(name.constData(), value); }
    QVariant get_param(const QByteArray& name) const { return property(name.constData()); }
    double number(const QByteArray& name, double fallback = 0.0) const;

    // The parameters the effects read (other names are kept as dynamic properties).
    double get_time() const { return time_; }
    void set_time(double t);
    bool is_reverse() const { return reverse_; }
    void set_reverse(bool r);
    double get_amount() const { return amount_; }
    void set_amount(double a);
    double get_edge() const { return edge_; }
    void set_edge(double e);
    // Flip: false while the picture stands edge-on (nothing to draw).
    bool flip_visible() const;

    // Changes whenever a parameter changes; part of the keys of cached effect results.
    uint64_t version() const { return version_; }
    // Whether the effect changes pixels (flip only moves them).
    bool changes_pixels() const;
    // The picture with the effect applied (premultiplied ARGB in and out).
    QImage apply(const QImage& in) const;
    // Flip: the transform from `dest` to where the turned picture lies, and how much it darkens.
    QTransform flip_transform(const QRectF& dest) const;
    double flip_shade() const;

signals:
    void changed();

protected:
    bool event(QEvent* e) override;

private:
    void bump();
    Effect effect_ = Effect::None;
    uint64_t version_ = 1;
    double time_ = 0.0;
    bool reverse_ = false;
    double amount_ = 1.0;
    double edge_ = 0.08;
};

}  // namespace engine
