#pragma once
#include <QColor>
#include <QList>
#include <memory>
#include <vector>

#include "engine/CanvasItem.h"

namespace engine {

class Picture;

// A small CPU particle emitter on game time. `amount` particles live `lifetime` seconds each and
// are emitted evenly over one lifetime (all at once with explosiveness 1); one_shot emits a single
// round and then stops emitting. Jitter draws from the cosmetic generator only.
class Particles : public CanvasItem {
    Q_OBJECT
    Q_PROPERTY(bool emitting READ is_emitting WRITE set_emitting)
    Q_PROPERTY(int amount READ get_amount WRITE set_amount)
    Q_PROPERTY(double lifetime READ get_lifetime WRITE set_lifetime)
    Q_PROPERTY(double speed_scale READ get_speed_scale WRITE set_speed_scale)
    Q_PROPERTY(bool one_shot READ is_one_shot WRITE set_one_shot)
    Q_PROPERTY(double explosiveness READ get_explosiveness WRITE set_explosiveness)
    Q_PROPERTY(QPointF direction READ get_direction WRITE set_direction)
    Q_PROPERTY(double spread READ get_spread WRITE set_spread)
    Q_PROPERTY(double initial_velocity READ get_initial_velocity WRITE set_initial_velocity)
    Q_PROPERTY(QPointF gravity READ get_gravity WRITE set_gravity)
    Q_PROPERTY(double particle_size READ get_particle_size WRITE set_particle_size)

public:
    struct Particle {
        QPointF pos, vel;
        double age = 0, life = 1;
    };

    Particles();

    bool is_emitting() const { return emitting_; }
    void set_emitting(bool e);
    int get_amount() const { return amount_; }
    void set_amount(int n);
    double get_lifetime() const { return lifetime_; }
    void set_lifetime(double s);
    double get_speed_scale() const { return speed_scale_; }
    void set_speed_scale(double s);
    bool is_one_shot() const { return one_shot_; }
    void set_one_shot(bool b) { one_shot_ = b; }
    double get_explosiveness() const { return explosiveness_; }
    void set_explosiveness(double e);
    QPointF get_direction() const { return direction_; }
    void set_direction(const QPointF& d) { direction_ = d; }
    double get_spread() const { return spread_; }
    void set_spread(double degrees) { spread_ = degrees; }
    double get_initial_velocity() const { return velocity_; }
    void set_initial_velocity(double v) { velocity_ = v; }
    QPointF get_gravity() const { return gravity_; }
    void set_gravity(const QPointF& g) { gravity_ = g; }
    double get_particle_size() const { return size_; }
    void set_particle_size(double s);
    // Colours over a particle's life, evenly spaced (start to end).
    void set_color_ramp(const QList<QColor>& ramp);
    void set_texture(std::shared_ptr<Picture> texture);
    // Clears the living particles and starts a new round.
    void restart();

    int get_alive_count() const { return int(particles_.size()); }
    const std::vector<Particle>& get_particles() const { return particles_; }

    QRectF draw_bounds() const override { return bounds_; }
    void draw(QPainter& painter) override;

signals:
    void finished();

protected:
    void _process(double delta) override;

private:
    void emit_one();
    QColor color_at(double t) const;
    const QImage& dot_for(int ramp_index, double scale);

    bool emitting_ = true;
    int amount_ = 16;
    double lifetime_ = 1.0;
    double speed_scale_ = 1.0;
    bool one_shot_ = false;
    double explosiveness_ = 0.0;
    QPointF direction_{0, -1};
    double spread_ = 45.0;
    double velocity_ = 120.0;
    QPointF gravity_{0, 0};
    double size_ = 10.0;
    QList<QColor> ramp_;
    std::shared_ptr<Picture> texture_;
    std::vector<std::shared_ptr<Picture>> dots_;
    std::vector<Particle> particles_;
    double cycle_time_ = 0.0;  // time into the current emission round
    int emitted_in_cycle_ = 0;
    QRectF bounds_;
};

}  // namespace engine
