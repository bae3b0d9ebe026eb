/*
 * Stores timed keys on tracks and works out a property's value at a given moment. The three
 * key-adding calls share one insert, which checks a key and files it in time order; the lookups
 * need that order for their binary search. Each track also remembers whether its keys share one
 * value type, so doubles and points can be read directly. Set the length before adding keys,
 * because each is checked against it on arrival.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Tween.h"

namespace engine {

// The returned index is what the key-adding calls take; tracks are only appended, so it stays
// valid.
int Animation::add_property_track(const QString& path, const QByteArray& property,
                                  Interpolation interpolation) {
    tracks_.push_back(Track{TrackType::Property, path, property, interpolation, {}});
    return track_count() - 1;
}

int Animation::add_method_track(const QString& path) {
    tracks_.push_back(Track{TrackType::Method, path, {}, Interpolation::Nearest, {}});
    return track_count() - 1;
}

int Animation::add_sound_track(const QString& path) {
    tracks_.push_back(Track{TrackType::Sound, path, {}, Interpolation::Nearest, {}});
    return track_count() - 1;
}

bool Animation::insert(int track, TrackType type, Key key) {
    if (track < 0 || track >= track_count() || tracks_[size_t(track)].type != type) {
        Log::error(QStringLiteral("Animation %1: no track %2 of that kind").arg(name_).arg(track));
        return false;
    }
    // NaN compares false with both bounds, so it needs the finite test; let in, it would break the
    // time order.
    if (!std::isfinite(key.time) || key.time < 0.0 || key.time > length_) {
        Log::error(QStringLiteral("Animation %1: key at %2 s lies outside 0..%3 s")
                       .arg(name_)
                       .arg(key.time)
                       .arg(length_));
        return false;
    }
    Track& t = tracks_[size_t(track)];
    const int value_type = key.value.typeId();
    // Worked out before the insertion, while an empty list still marks the first key. A point
    // added after two doubles turns the type to 0, and later keys cannot bring it back.
    t.key_type = t.keys.empty() || t.key_type == value_type ? value_type : 0;
    // A key at a time already used goes after the earlier ones, so at that time the last one added
    // wins.
    auto at = std::upper_bound(t.keys.begin(), t.keys.end(), key.time,
                               [](double x, const Key& k) { return x < k.time; });
    t.keys.insert(at, std::move(key));
    return true;
}

bool Animation::add_key(int track, double time, const QVariant& value) {
    Key k;
    k.time = time;
    k.value = value;
    return insert(track, TrackType::Property, std::move(k));
}

bool Animation::add_call(int track, double time, const QByteArray& method, const QVariantList& args) {
    Key k;
    k.time = time;
    k.method = method;
    k.args = args;
    return insert(track, TrackType::Method, std::move(k));
}

bool Animation::add_sound(int track, double time, const QString& stream) {
    Key k;
    k.time = time;
    k.value = stream;
    return insert(track, TrackType::Sound, std::move(k));
}

QVariant Animation::value_at(int track, double time) const {
    if (track < 0 || track >= track_count()) return {};
    const Track& t = tracks_[size_t(track)];
    if (t.keys.empty()) return {};
    auto next = std::upper_bound(t.keys.begin(), t.keys.end(), time,
                                 [](double x, const Key& k) { return x < k.time; });
    if (next == t.keys.begin()) return next->value;
    auto prev = std::prev(next);
    if (next == t.keys.end() || t.interpolation == Interpolation::Nearest) return prev->value;
    const double span = next->time - prev->time;
    const double f = span > 0 ? (time - prev->time) / span : 1.0;
    return Tween::lerp(prev->value, next->value, f);
}

namespace {

// value_at for keys that all hold a T: the same key search and the same mix as Tween::lerp.
template <class T>
bool typed_at(const Animation::Track& t, double time, T* out) {
    // The exact type match makes the raw cast below valid; on a mismatch out is left untouched and
    // value_at can still be used.
    if (t.keys.empty() || t.key_type != QMetaType::fromType<T>().id()) return false;
    const auto value = [](const Animation::Key& k) { return *static_cast<const T*>(k.value.constData()); };
    auto next = std::upper_bound(t.keys.begin(), t.keys.end(), time,
                                 [](double x, const Animation::Key& k) { return x < k.time; });
    if (next == t.keys.begin()) {
        *out = value(*next);
        return true;
    }
    auto prev = std::prev(next);
    if (next == t.keys.end() || t.interpolation == Animation::Interpolation::Nearest) {
        *out = value(*prev);
        return true;
    }
    const double span = next->time - prev->time;
    // Keys of 10 at 1 s and 20 at 3 s, read at 1.5 s, give f = 0.25 and a result of 12.5.
    const double f = span > 0 ? (time - prev->time) / span : 1.0;
    const T a = value(*prev), b = value(*next);
    *out = a + (b - a) * f;
    return true;
}

}  // namespace

// The bounds tests come first, so a bad index never reaches the track list.
bool Animation::double_at(int track, double time, double* out) const {
    return track >= 0 && track < track_count() && typed_at(tracks_[size_t(track)], time, out);
}

bool Animation::point_at(int track, double time, QPointF* out) const {
    return track >= 0 && track < track_count() && typed_at(tracks_[size_t(track)], time, out);
}

}  // namespace engine
