#pragma once
#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace engine {

// A named animation: tracks on nodes found by path from the player's root node. Property tracks
// hold timed values (linear or step interpolation); method tracks call methods by name at their
// times; sound tracks start sound players at their times. Keys are kept sorted by time.
class Animation {
public:
    enum class TrackType { Property, Method, Sound };
    enum class Interpolation { Linear, Nearest };

    struct Key {
        double time = 0;
        QVariant
            value;  // Property: the value; Method: unused; Sound: the stream path (empty: the player's own)
        QByteArray method;
        QVariantList args;
    };
    struct Track {
        TrackType type = TrackType::Property;
        QString path;  // from the player's root node; "." is the root itself
        QByteArray property;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key> keys;
        // The type every key's value has (QMetaType id), or 0 when they differ or there are none.
        int key_type = 0;
    };

    Animation() = default;
    explicit Animation(QString name, double length = 0.0, bool loop = false)
        : name_(std::move(name)), length_(length), loop_(loop) {}

    const QString& name() const { return name_; }
    void set_name(const QString& n) { name_ = n; }
    double length() const { return length_; }
    void set_length(double seconds) { length_ = seconds > 0 ? seconds : 0.0; }
    bool loop() const { return loop_; }
    void set_loop(bool l) { loop_ = l; }

    int add_property_track(const QString& path, const QByteArray& property,
                           Interpolation interpolation = Interpolation::Linear);
    int add_method_track(const QString& path);
    int add_sound_track(const QString& path);
    // Keys outside 0..length (or on a track that does not exist) are refused and logged.
    bool add_key(int track, double time, const QVariant& value);
    bool add_call(int track, double time, const QByteArray& method, const QVariantList& args = {});
    bool add_sound(int track, double time, const QString& stream = {});

    int track_count() const { return int(tracks_.size()); }
    const Track& track(int i) const { return tracks_[size_t(i)]; }
    const std::vector<Track>& tracks() const { return tracks_; }

    // The value of a property track at a time (before the first key: the first key's value).
    QVariant value_at(int track, double time) const;
    // The same value for a track whose keys all hold doubles or all hold points, without going
    // through QVariant (figures read hundreds of tracks a frame). False: the keys are not of that type.
    bool double_at(int track, double time, double* out) const;
    bool point_at(int track, double time, QPointF* out) const;

private:
    bool insert(int track, TrackType type, Key key);

    QString name_;
    double length_ = 0.0;
    bool loop_ = false;
    std::vector<Track> tracks_;
};

}  // namespace engine
