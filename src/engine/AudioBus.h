#pragma once
#include <QString>

namespace engine {

// A mixing bus ("Master", "SFX", "Music"): a linear volume and a mute switch.
class AudioBus {
public:
    static constexpr double MIN_LINEAR = 0.0001;  // so silence is -80 dB, not minus infinity
    static constexpr double MIN_DB = -80.0;

    explicit AudioBus(QString name = {}) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    double volume_linear() const { return linear_; }
    // Values outside 0..1 (or not a number) are clamped.
    void set_volume_linear(double v);
    double volume_db() const { return linear_to_db(linear_); }
    void set_volume_db(double db) { set_volume_linear(db_to_linear(db)); }
    bool is_mute() const { return mute_; }
    void set_mute(bool m) { mute_ = m; }

    // 20·log10 of the volume, the volume floored at MIN_LINEAR.
    static double linear_to_db(double linear);
    static double db_to_linear(double db);

private:
    QString name_;
    double linear_ = 1.0;
    bool mute_ = false;
};

}  // namespace engine
