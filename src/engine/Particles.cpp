/*
 * Simulates an emitter that works in cycles of one lifetime and draws its particles as small
 * cached pictures. Each _process() call ages and moves the live particles, drops the expired ones,
 * emits what the cycle owes by now and refreshes the bounds. draw() picks a picture for each
 * particle by its age from dots_, which dot_for() fills on first use. Size, colours and texture
 * are baked into those pictures, so their setters empty the cache.
 */
#include "engine/Particles.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "engine/Picture.h"
#include "engine/PictureBlit.h"
#include "engine/Random.h"

namespace engine {
namespace {
constexpr double PI = 3.14159265358979323846;
constexpr int RAMP_STEPS = 16;  // colours are quantised so each gets one cached dot picture
}  // namespace

Particles::Particles() {
    // The last colour has alpha 0, so particles fade out as they die.
    ramp_ = {QColor(0xff, 0xd0, 0x6a), QColor(0xe0, 0x66, 0x2a), QColor(0x8e, 0x1b, 0x1b, 0)};
    set_process(true);
}

void Particles::set_emitting(bool e) {
    // Setting the same value again must not restart the running cycle. Switching off leaves the
    // live particles to age out.
    if (e == emitting_) return;
    emitting_ = e;
    if (e) {
        cycle_time_ = 0;
        emitted_in_cycle_ = 0;
    }
}

void Particles::set_amount(int n) {
    amount_ = std::clamp(n, 1, 10000);
    // New particles join at the back, so the youngest are cut.
    if (int(particles_.size()) > amount_) particles_.resize(size_t(amount_));
}

void Particles::set_lifetime(double s) {
    // The lower limit keeps a particle's life above zero, as draw() divides by it.
    if (std::isfinite(s)) lifetime_ = std::max(0.01, s);
}

void Particles::set_speed_scale(double s) {
    if (std::isfinite(s)) speed_scale_ = std::max(0.0, s);
}

void Particles::set_explosiveness(double e) {
    if (std::isfinite(e)) explosiveness_ = std::clamp(e, 0.0, 1.0);
}

void Particles::set_particle_size(double s) {
    if (!std::isfinite(s) || s <= 0) return;
    size_ = s;
    dots_.clear();
    queue_redraw();
}

void Particles::set_color_ramp(const QList<QColor>& ramp) {
    // color_at() needs at least one colour, so an empty ramp becomes plain white.
    ramp_ = ramp.isEmpty() ? QList<QColor>{Qt::white} : ramp;
    dots_.clear();
    queue_redraw();
}

void Particles::set_texture(std::shared_ptr<Picture> texture) {
    texture_ = std::move(texture);
    dots_.clear();
    queue_redraw();
}

void Particles::restart() {
    particles_.clear();
    cycle_time_ = 0;
    emitted_in_cycle_ = 0;
    emitting_ = true;
}

void Particles::emit_one() {
    Random& rng = Random::cosmetic();
    const double base = std::atan2(direction_.y(), direction_.x());
    // The spread is in degrees to either side: a randf() of 0.5 keeps the direction, and 0 turns
    // it by the full spread.
    const double a = base + (rng.randf() * 2 - 1) * spread_ * PI / 180.0;
    const double v = velocity_ * (0.7 + 0.3 * rng.randf());
    Particle p;
    p.vel = QPointF(std::cos(a) * v, std::sin(a) * v);
    p.pos = QPointF((rng.randf() - 0.5) * size_, (rng.randf() - 0.5) * size_);
    p.life = lifetime_ * (0.85 + 0.15 * rng.randf());
    particles_.push_back(p);
}

void Particles::_process(double delta) {
    const double dt = delta * speed_scale_;
    if (dt <= 0) return;
    // Remembered so that the frame in which the last particle dies still updates the bounds and
    // redraws.
    const bool had = !particles_.empty();
    for (Particle& p : particles_) {
        p.age += dt;
        p.vel += gravity_ * dt;
        p.pos += p.vel * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (emitting_) {
        // The round's emissions spread over (1 - explosiveness) of a lifetime.
        cycle_time_ += dt;
        const double window = lifetime_ * (1.0 - explosiveness_);
        // The number that should have been emitted so far in this cycle. With lifetime 1,
        // explosiveness 0.5 and amount 8 the window is 0.5, so 4 are due at 0.25. A window near
        // zero makes all due at once and avoids the division; the small addend keeps rounding from
        // losing a particle.
        const int due = window <= 1e-9
                            ? amount_
                            : std::min(amount_, int(std::floor(cycle_time_ / window * amount_ + 1e-9)));
        // When the live count is at its limit, the shortfall stays owed and is tried again on
        // later frames of the cycle.
        while (emitted_in_cycle_ < due && int(particles_.size()) < amount_) {
            emit_one();
            ++emitted_in_cycle_;
        }
        if (emitted_in_cycle_ >= due) emitted_in_cycle_ = due;
        if (cycle_time_ >= lifetime_) {
            if (one_shot_) {
                emitting_ = false;
            } else {
                // Subtracting keeps the overshoot: a lifetime of 1 reached at 1.03 starts the next
                // cycle at 0.03.
                cycle_time_ -= lifetime_;
                emitted_in_cycle_ = 0;
            }
        }
    }
    if (particles_.empty() && !had) return;
    QRectF b;
    for (const Particle& p : particles_)
        b |= QRectF(p.pos.x() - size_, p.pos.y() - size_, 2 * size_, 2 * size_);
    if (b != bounds_) {
        // Called while bounds_ still holds the old rectangle, so it must stay ahead of the
        // assignment.
        bounds_changing();
        bounds_ = b;
        canvas_changed();
    }
    queue_redraw();
    if (particles_.empty() && !emitting_ && one_shot_) emit finished();
}

QColor Particles::color_at(double t) const {
    if (ramp_.size() == 1) return ramp_[0];
    const double x = std::clamp(t, 0.0, 1.0) * double(ramp_.size() - 1);
    // Stopping at the last pair makes t = 1 work: with three colours x is 2, i is 1 and f is 1,
    // which gives the last colour.
    const int i = std::min(int(x), int(ramp_.size()) - 2);
    const double f = x - i;
    const QColor a = ramp_[i], b = ramp_[i + 1];
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
        float(a.blueF() + (b.blueF() - a.blueF()) * f), float(a.alphaF() + (b.alphaF() - a.alphaF()) * f));
}

const QImage& Particles::dot_for(int step, double scale) {
    if (dots_.empty()) {
        dots_.resize(RAMP_STEPS + 1);
        for (int i = 0; i <= RAMP_STEPS; ++i) {
            const QColor c = color_at(double(i) / RAMP_STEPS);
            const double s = size_;
            // The painting function captures copies, so it does not depend on this object's later
            // state.
            std::shared_ptr<Picture> tex = texture_;
            dots_[size_t(i)] = Picture::from_painter(
                QSizeF(s, s),
                [c, s, tex](QPainter& p) {
                    if (tex && !tex->is_null()) {
                        p.drawImage(QRectF(0, 0, s, s),
                                    tex->image(std::sqrt(std::abs(p.transform().determinant()))));
                        // Keeps the texture's alpha but replaces its colours with the ramp colour,
                        // so the texture acts as a mask.
                        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                        p.fillRect(QRectF(0, 0, s, s), c);
                        return;
                    }
                    QRadialGradient g(QPointF(s / 2, s / 2), s / 2);
                    // The same colour at alpha 0, so the rim fades without darkening.
                    QColor edge = c;
                    edge.setAlpha(0);
                    g.setColorAt(0, c);
                    g.setColorAt(0.5, c);
                    g.setColorAt(1, edge);
                    p.fillRect(QRectF(0, 0, s, s), g);
                },
                QStringLiteral("particle"));
        }
    }
    return dots_[size_t(std::clamp(step, 0, RAMP_STEPS))]->image(scale);
}

void Particles::draw(QPainter& painter) {
    if (particles_.empty()) return;
    const QTransform device = painter.deviceTransform();
    // The square root of the determinant is the length scale: doubling both axes gives 4, so 2.
    const double scale = std::max(0.05, std::sqrt(std::abs(device.determinant())));
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    // The pictures are already in device pixels, so positions are mapped by hand with the
    // transform taken above.
    painter.resetTransform();
    const PixelBlitter blit(painter);
    const bool whole_pixels = blit.usable() && dpr == 1.0;
    for (const Particle& p : particles_) {
        const QImage& img = dot_for(int(std::lround(p.age / p.life * RAMP_STEPS)), scale);
        const QPointF at = device.map(p.pos) - QPointF(img.width() / 2.0, img.height() / 2.0);
        if (whole_pixels && img.format() == QImage::Format_ARGB32_Premultiplied) {
            blit.draw(QPoint(int(std::round(at.x())), int(std::round(at.y()))), img);
            continue;
        }
        // After the reset, painter units are still logical pixels: at a ratio of 2, device pixel
        // 101 is drawn at 50.5.
        painter.drawImage(
            QRectF(QPointF(std::round(at.x()), std::round(at.y())) / dpr, QSizeF(img.size()) / dpr), img);
    }
    painter.restore();
}

}  // namespace engine
