/*
 * Runs a list of tracks against one shared clock, time_. The interpolate functions append tracks,
 * start() activates processing, and _process() advances the clock and hands it to apply(), less
 * the track's delay. apply() turns that local time into eased progress, then a value, and passes
 * it to a step function or a property; callback tracks just run once their delay has passed. When
 * no track is left unfinished, the list is emptied, the clock returns to 0 and finished_ fires
 * before tween_all_completed. Steps and slots may change the list or free the tween during a pass,
 * so the loops go by index and watch a QPointer to the tween.
 */
#include "engine/Tween.h"

#include <QColor>
#include <QPointF>
#include <QQuaternion>
#include <QRectF>
#include <QSizeF>
#include <QVector2D>
#include <QVector3D>
#include <algorithm>

#include "engine/Log.h"

namespace engine {
namespace {

QEasingCurve::Type curve_type(Tween::Trans trans, Tween::Ease ease) {
    using T = Tween::Trans;
    using E = Tween::Ease;
    auto pick = [ease](QEasingCurve::Type in, QEasingCurve::Type out, QEasingCurve::Type inout,
                       QEasingCurve::Type outin) {
        switch (ease) {
            case E::In: return in;
            case E::Out: return out;
            case E::InOut: return inout;
            case E::OutIn: return outin;
        }
        return inout;
    };
    switch (trans) {
        case T::Linear: return QEasingCurve::Linear;
        case T::Sine: return pick(QEasingCurve::InSine, QEasingCurve::OutSine, QEasingCurve::InOutSine, QEasingCurve::OutInSine);
        case T::Quint: return pick(QEasingCurve::InQuint, QEasingCurve::OutQuint, QEasingCurve::InOutQuint, QEasingCurve::OutInQuint);
        case T::Quart: return pick(QEasingCurve::InQuart, QEasingCurve::OutQuart, QEasingCurve::InOutQuart, QEasingCurve::OutInQuart);
        case T::Quad: return pick(QEasingCurve::InQuad, QEasingCurve::OutQuad, QEasingCurve::InOutQuad, QEasingCurve::OutInQuad);
        case T::Expo: return pick(QEasingCurve::InExpo, QEasingCurve::OutExpo, QEasingCurve::InOutExpo, QEasingCurve::OutInExpo);
        case T::Elastic: return pick(QEasingCurve::InElastic, QEasingCurve::OutElastic, QEasingCurve::InOutElastic, QEasingCurve::OutInElastic);
        case T::Cubic: return pick(QEasingCurve::InCubic, QEasingCurve::OutCubic, QEasingCurve::InOutCubic, QEasingCurve::OutInCubic);
        case T::Circ: return pick(QEasingCurve::InCirc, QEasingCurve::OutCirc, QEasingCurve::InOutCirc, QEasingCurve::OutInCirc);
        case T::Bounce: return pick(QEasingCurve::InBounce, QEasingCurve::OutBounce, QEasingCurve::InOutBounce, QEasingCurve::OutInBounce);
        case T::Back: return pick(QEasingCurve::InBack, QEasingCurve::OutBack, QEasingCurve::InOutBack, QEasingCurve::OutInBack);
    }
    return QEasingCurve::Linear;
}

template <class T>
T mix(const T& a, const T& b, double t) {
    return a + (b - a) * t;
}

}  // namespace

Tween::Tween() { set_name(QStringLiteral("Tween")); }

// Only the input is clamped. Curves such as Back and Elastic can return values below 0 or above 1,
// so an eased value may overshoot its end points on the way.
double Tween::ease(double t, Trans trans, Ease e) {
    t = std::clamp(t, 0.0, 1.0);
    if (trans == Trans::Linear) return t;
    return QEasingCurve(curve_type(trans, e)).valueForProgress(t);
}

QVariant Tween::lerp(const QVariant& a, const QVariant& b, double t) {
    // The type of b decides the result and a is converted to it, so an int start with a double end
    // gives doubles.
    switch (b.typeId()) {
        case QMetaType::Double: return mix(a.toDouble(), b.toDouble(), t);
        case QMetaType::Float: return float(mix(a.toDouble(), b.toDouble(), t));
        // Rounds to nearest instead of truncating: from 0 to 5 at t = 0.5 gives 2.5, which becomes
        // 3.
        case QMetaType::Int: return int(std::lround(mix(a.toDouble(), b.toDouble(), t)));
        case QMetaType::LongLong: return qlonglong(std::llround(mix(a.toDouble(), b.toDouble(), t)));
        case QMetaType::QPointF: return mix(a.toPointF(), b.toPointF(), t);
        // Mixed in floating point, so only the final result is rounded to whole coordinates.
        case QMetaType::QPoint: return mix(QPointF(a.toPoint()), QPointF(b.toPoint()), t).toPoint();
        case QMetaType::QSizeF: return mix(a.toSizeF(), b.toSizeF(), t);
        case QMetaType::QVector2D: return mix(a.value<QVector2D>(), b.value<QVector2D>(), float(t));
        case QMetaType::QVector3D: return mix(a.value<QVector3D>(), b.value<QVector3D>(), float(t));
        case QMetaType::QQuaternion:
            // Rotations are interpolated along the arc, which keeps them unit length; a
            // componentwise mix would not.
            return QQuaternion::slerp(a.value<QQuaternion>(), b.value<QQuaternion>(), float(t));
        case QMetaType::QRectF: {
            const QRectF ra = a.toRectF(), rb = b.toRectF();
            return QRectF(mix(ra.topLeft(), rb.topLeft(), t), mix(ra.size(), rb.size(), t));
        }
        case QMetaType::QColor: {
            const QColor ca = a.value<QColor>(), cb = b.value<QColor>();
            return QColor::fromRgbF(float(mix(ca.redF(), cb.redF(), t)), float(mix(ca.greenF(), cb.greenF(), t)),
                                    float(mix(ca.blueF(), cb.blueF(), t)), float(mix(ca.alphaF(), cb.alphaF(), t)));
        }
        // Types without a blend, such as strings or bools, hold a until t reaches 1 and then
        // switch to b.
        default: return t < 1.0 ? a : b;
    }
}

Tween::Track Tween::make_track(QObject* target, const QVariant& from, const QVariant& to, double duration,
                              Trans trans, Ease e, double delay) {
    Track t;
    t.target = target;
    t.from = from;
    t.to = to;
    t.duration = duration;
    t.delay = delay;
    t.trans = trans;
    t.ease = e;
    return t;
}

bool Tween::add(Track t) {
    // Written as a negated >= so that NaN, for which every comparison is false, is rejected
    // together with negative values. Zero is accepted for both.
    if (!(t.duration >= 0) || !(t.delay >= 0)) {
        Log::error(QStringLiteral("Tween '%1': negative or invalid duration").arg(get_name()));
        return false;
    }
    tracks_.push_back(std::move(t));
    return true;
}

bool Tween::interpolate_property(QObject* target, const QByteArray& property, const QVariant& from,
                                 const QVariant& to, double duration, Trans trans, Ease e, double delay) {
    // The property must be declared in the target's meta-object; a dynamic property set by name
    // alone is refused here.
    if (!target || target->metaObject()->indexOfProperty(property.constData()) < 0) {
        Log::error(QStringLiteral("Tween '%1': no property \"%2\" to interpolate")
                       .arg(get_name(), QString::fromLatin1(property)));
        return false;
    }
    Track t = make_track(target, from, to, duration, trans, e, delay);
    t.property = property;
    // Only noted here. apply() reads the current value when the track first runs, so a delayed
    // track starts from whatever the property holds after its delay.
    t.from_current = !from.isValid();
    return add(std::move(t));
}

bool Tween::interpolate_method(QObject* context, std::function<void(const QVariant&)> step, const QVariant& from,
                               const QVariant& to, double duration, Trans trans, Ease e, double delay) {
    Track t = make_track(context, from, to, duration, trans, e, delay);
    t.step = std::move(step);
    return add(std::move(t));
}

// Duration stays 0, so the track takes up just its delay in get_runtime() and completes in the
// pass that runs fn.
bool Tween::interpolate_callback(QObject* context, double delay, std::function<void()> fn) {
    Track t;
    t.target = context;
    t.callback = std::move(fn);
    t.delay = delay;
    return add(std::move(t));
}

bool Tween::start() {
    if (finished_.is_pending()) finished_.cancel();  // a restart replaces the previous run
    // A fresh event per run, so whoever waits on it is not released by the latched state of an
    // earlier one. The clock and the tracks are left as they are, so a position set by seek()
    // beforehand is where the run begins.
    finished_ = Event(this);
    active_ = true;
    set_process(true);
    // With no tracks the run is over at once: the event and the signal fire inside start(), before
    // it returns.
    if (tracks_.empty()) {
        active_ = false;
        set_process(false);
        finished_.fire();
        emit tween_all_completed();
    }
    return true;
}

bool Tween::stop_all() {
    // Tracks and clock are kept, so resume_all() goes on from the same position.
    active_ = false;
    set_process(false);
    return true;
}

bool Tween::resume_all() {
    if (tracks_.empty()) return false;
    active_ = true;
    set_process(true);
    return true;
}

bool Tween::remove_all() {
    tracks_.clear();
    time_ = 0;
    active_ = false;
    set_process(false);
    return true;
}

bool Tween::remove(QObject* target, const QByteArray& property) {
    const auto n = std::erase_if(tracks_, [&](const Track& t) {
        return t.target == target && (property.isEmpty() || t.property == property);
    });
    return n > 0;
}

double Tween::get_runtime() const {
    double r = 0;
    // Tracks run in parallel, so the longest one counts: delay 1 with duration 2 beats delay 0
    // with duration 2.5, giving 3. This is in tween time; at speed scale 2 those 3 seconds pass in
    // 1.5 of game time.
    for (const Track& t : tracks_) r = std::max(r, t.delay + t.duration);
    return r;
}

void Tween::apply(Track& t, double local) {
    // A target that is gone, or was null from the beginning, ends its track without calling
    // anything, so it cannot hold up the rest of the run.
    if (!t.target) {
        t.finished = true;
        return;
    }
    if (!t.started) {
        t.started = true;
        if (t.from_current && !t.property.isEmpty()) t.from = t.target->property(t.property.constData());
        emit tween_started(t.target, t.property);
    }
    if (t.callback) {
        t.finished = true;
        t.callback();
        return;
    }
    // A zero duration counts as complete, which also avoids dividing by zero. With duration 2, a
    // local time of 0.5 gives 0.25.
    const double progress = t.duration > 0 ? std::clamp(local / t.duration, 0.0, 1.0) : 1.0;
    // The end uses the stored target value itself, so easing and rounding leave no error in the
    // final state.
    const QVariant value = progress >= 1.0 ? t.to : lerp(t.from, t.to, ease(progress, t.trans, t.ease));
    // Copies: a step may add tracks and move this one.
    QPointer<QObject> target = t.target;
    const QByteArray property = t.property;
    auto step = t.step;
    // Set before the step runs, because t may no longer refer to this track afterwards.
    if (progress >= 1.0) t.finished = true;
    if (step)
        step(value);
    else
        target->setProperty(property.constData(), value);
    // The step may have destroyed the target, and the QPointer is null then.
    if (target) emit tween_step(target, property, local, value);
}

bool Tween::seek(double time) {
    time_ = std::max(0.0, time);
    QPointer<Tween> self(this);
    for (size_t i = 0; i < tracks_.size() && self; ++i) {
        Track& t = tracks_[i];
        if (t.callback) continue;  // seeking never fires callbacks
        if (time_ >= t.delay) {
            // Cleared so that a finished track takes the value for the new time; apply() sets it
            // again if that time lies at or past its end.
            t.finished = false;
            apply(t, time_ - t.delay);
        }
    }
    return true;
}

void Tween::_process(double delta) {
    if (!active_) return;
    time_ += delta * speed_;
    QPointer<Tween> self(this);
    bool all_done = true;
    // The size is read again on each turn, so tracks added by a step or slot join this same pass.
    for (size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        if (t.finished) continue;
        if (time_ < t.delay) {
            all_done = false;
            continue;
        }
        // Taken before apply(), since the completion signal needs them even if the list has
        // changed by then.
        QPointer<QObject> target = t.target;
        const QByteArray key = t.property;
        apply(t, time_ - t.delay);
        if (!self) return;  // a step freed the tween
        if (i >= tracks_.size()) break;
        if (tracks_[i].finished)
            emit tween_completed(target, key);
        else
            all_done = false;
        if (!self) return;
    }
    // A handler that called stop_all() or remove_all() has cleared active_, and such a run is not
    // reported as finished.
    if (all_done && active_) {
        active_ = false;
        set_process(false);
        // Emptied before anyone is told, so a handler can add tracks and call start() without
        // having its new run wiped.
        tracks_.clear();
        time_ = 0;
        finished_.fire();
        emit tween_all_completed();
    }
}

}  // namespace engine
