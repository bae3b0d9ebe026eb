#pragma once
#include <QEasingCurve>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <vector>

#include "engine/Node.h"
#include "engine/Task.h"

namespace engine {

// Interpolates properties (by name) or calls a function per step, on game time, while in the tree.
class Tween : public Node {
    Q_OBJECT
    Q_PROPERTY(double speed_scale READ get_speed_scale WRITE set_speed_scale)

public:
    enum class Trans { Linear, Sine, Quint, Quart, Quad, Expo, Elastic, Cubic, Circ, Bounce, Back };
    Q_ENUM(Trans)
    enum class Ease { In, Out, InOut, OutIn };
    Q_ENUM(Ease)

    Tween();

    // Drives `property` of `target` from `from` (an invalid value: its current value at start)
    // to `to`. Numbers, points, sizes, rectangles, colours and vectors interpolate.
    bool interpolate_property(QObject* target, const QByteArray& property, const QVariant& from,
                              const QVariant& to, double duration, Trans trans = Trans::Linear,
                              Ease ease = Ease::InOut, double delay = 0.0);
    // Calls `step` with the interpolated value at every frame (and once with `to` at the end).
    // `context` bounds the call's lifetime: nothing is called once it is gone.
    bool interpolate_method(QObject* context, std::function<void(const QVariant&)> step, const QVariant& from,
                            const QVariant& to, double duration, Trans trans = Trans::Linear,
                            Ease ease = Ease::InOut, double delay = 0.0);
    bool interpolate_callback(QObject* context, double delay, std::function<void()> fn);

    bool start();
    bool stop_all();
    bool resume_all();
    bool remove_all();
    // Removes the tracks that drive `property` of `target` (all of its tracks when empty).
    bool remove(QObject* target, const QByteArray& property = {});
    bool seek(double time);
    bool is_active() const { return active_; }
    double tell() const { return time_; }
    double get_runtime() const;
    double get_speed_scale() const { return speed_; }
    void set_speed_scale(double s) { speed_ = s; }

    // Latched: fires when the run started by the latest start() has finished.
    Event finished_event() const { return finished_; }

    static double ease(double t, Trans trans, Ease ease);
    static QVariant lerp(const QVariant& a, const QVariant& b, double t);

signals:
    void tween_started(QObject* target, const QByteArray& key);
    void tween_step(QObject* target, const QByteArray& key, double elapsed, const QVariant& value);
    void tween_completed(QObject* target, const QByteArray& key);
    void tween_all_completed();

protected:
    void _process(double delta) override;

private:
    struct Track {
        QPointer<QObject> target;
        QByteArray property;
        std::function<void(const QVariant&)> step;
        std::function<void()> callback;
        QVariant from, to;
        bool from_current = false;
        double duration = 0, delay = 0;
        Trans trans = Trans::Linear;
        Ease ease = Ease::InOut;
        bool started = false, finished = false;
    };
    static Track make_track(QObject* target, const QVariant& from, const QVariant& to, double duration,
                            Trans trans, Ease e, double delay);
    bool add(Track t);
    void apply(Track& t, double local_time);

    std::vector<Track> tracks_;
    double time_ = 0.0;
    double speed_ = 1.0;
    bool active_ = false;
    Event finished_;
};

}  // namespace engine
