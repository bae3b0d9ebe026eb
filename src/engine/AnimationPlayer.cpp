/*
 * Moves a play head along one named animation and writes what lies under it to nodes. play()
 * resolves the tracks' targets through bind(), puts the head at its starting end and turns
 * processing on. _process() then works out the head from the tree's game ticks, applies the
 * property tracks and has fire_keys() run the method and sound keys in the stretch just passed.
 * The vectors filled by bind() share the track numbering of the current animation. A key's call
 * can stop, replace or delete the player, so fire_keys() tells its caller whether to go on.
 */
#include "engine/AnimationPlayer.h"

#include <QMetaProperty>
#include <cmath>

#include "engine/AudioPlayer.h"
#include "engine/CanvasItem.h"
#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/SceneTree.h"

namespace engine {

namespace {
// A frame that spans more loops than this (a huge delta) skips the keys of the extra loops.
constexpr int MAX_WRAPS_PER_FRAME = 4;

// A derived class keeps the property indexes of its bases, so an index found on CanvasItem holds
// for the items derived from it and can be kept for the whole run.
int rotation_property() {
    static const int index = CanvasItem::staticMetaObject.indexOfProperty("rotation_degrees");
    return index;
}
int position_property() {
    static const int index = CanvasItem::staticMetaObject.indexOfProperty("position");
    return index;
}

// Figures turn and move many items every frame: those two properties of an item are set straight,
// not through the meta-object's conversions. False: not one of them, write it the general way.
bool write_transform(QObject* target, int index, const QVariant& v) {
    if (index != rotation_property() && index != position_property()) return false;
    // Another class can have an unrelated property at the same index, so the number means
    // something only once the target proves to be a CanvasItem.
    auto* item = qobject_cast<CanvasItem*>(target);
    if (!item) return false;
    // The type must match exactly: an int key of 90 is refused here and goes through the general
    // write, which converts it.
    if (index == rotation_property() && v.metaType() == QMetaType::fromType<double>()) {
        item->set_rotation_degrees(v.toDouble());
        return true;
    }
    if (index == position_property() && v.metaType() == QMetaType::fromType<QPointF>()) {
        item->set_position(v.toPointF());
        return true;
    }
    return false;
}
}  // namespace

AnimationPlayer::AnimationPlayer() {
    // Out of the tree a play makes no progress, so whoever waits for its end is let go.
    connect(this, &Node::tree_exiting, this, [this] { ended_event_.fire(); });
}

int64_t AnimationPlayer::now_ticks() const {
    const SceneTree* t = get_tree();
    return t ? t->game_ticks() : 0;
}

// Starts a new straight line for the head: anchor position plus seconds since the anchor times
// speed. From 0.5 at speed 2, half a second later gives 1.5. It must follow every jump of
// position_, or the next _process() pulls the head back to the old line.
void AnimationPlayer::rebase() {
    anchor_tick_ = now_ticks();
    anchor_pos_ = position_;
    anchor_speed_ = speed_ * custom_speed_;
}

void AnimationPlayer::add_animation(const Animation& animation) {
    // Adding a name again replaces the animation but keeps its place in the list.
    if (!animations_.contains(animation.name())) order_ << animation.name();
    animations_.insert(animation.name(), animation);
}

void AnimationPlayer::remove_animation(const QString& name) {
    // Stopped while the animation still exists, so waiters are released. current_ keeps the name,
    // after which its length reads 0 and seek() does nothing.
    if (name == current_) stop();
    animations_.remove(name);
    order_.removeAll(name);
}

// The pointer leads into the hash, so adding or removing an animation can leave it dangling; don't
// hold it across a call that may do either.
const Animation* AnimationPlayer::get_animation(const QString& name) const {
    auto it = animations_.constFind(name);
    return it == animations_.constEnd() ? nullptr : &*it;
}

QStringList AnimationPlayer::get_animation_list() const {
    return order_;
}

double AnimationPlayer::get_current_animation_length() const {
    const Animation* a = get_animation(current_);
    return a ? a->length() : 0.0;
}

void AnimationPlayer::bind(const Animation& a) {
    // Cleared to full size first: when the root or a node is not found, the track keeps a null
    // target and is passed over later.
    targets_.assign(size_t(a.track_count()), nullptr);
    property_index_.assign(size_t(a.track_count()), -1);
    direct_.assign(size_t(a.track_count()), Direct::None);
    Node* root = get_node(root_node_);
    if (!root) return;
    for (int i = 0; i < a.track_count(); ++i) {
        const Animation::Track& t = a.track(i);
        Node* n = t.path.isEmpty() || t.path == QLatin1String(".") ? root : root->get_node(t.path);
        if (!n) continue;
        if (t.type == Animation::TrackType::Property &&
            n->metaObject()->indexOfProperty(t.property.constData()) < 0 &&
            !n->dynamicPropertyNames().contains(t.property)) {
            Log::error(QStringLiteral("Animation %1: %2 has no property %3")
                           .arg(a.name(), t.path, QString::fromLatin1(t.property)));
            continue;
        }
        targets_[size_t(i)] = n;
        // Looked up once: a property set by name every frame searches the class's properties.
        if (t.type == Animation::TrackType::Property) {
            // A dynamic property has no index and stays at -1, so apply_properties() sets it by
            // name.
            const int index = n->metaObject()->indexOfProperty(t.property.constData());
            if (index >= 0 && n->metaObject()->property(index).isWritable())
                property_index_[size_t(i)] = index;
            // An item's turn or place from keys of the property's own type needs no QVariant.
            if (n->has_kind(Node::CANVAS_ITEM)) {
                // Direct is set only under the kind check above, which is what apply_properties()
                // relies on for its static_cast.
                if (index == rotation_property() && t.key_type == QMetaType::Double)
                    direct_[size_t(i)] = Direct::Rotation;
                else if (index == position_property() && t.key_type == QMetaType::QPointF)
                    direct_[size_t(i)] = Direct::Position;
            }
        }
    }
}

void AnimationPlayer::play(const QString& name, double custom_speed) {
    const Animation* a = get_animation(name);
    if (!a) {
        Log::error(QStringLiteral("AnimationPlayer %1: no animation named \"%2\"").arg(get_name(), name));
        return;
    }
    if (!std::isfinite(custom_speed) || custom_speed == 0.0) custom_speed = 1.0;
    current_ = name;
    custom_speed_ = custom_speed;
    bind(*a);
    // The sign of both speeds together picks the end to start from: a custom speed of 1 with a
    // scale of -2 starts at the full length.
    position_ = custom_speed * speed_ < 0 ? a->length() : 0.0;
    playing_ = true;
    // Makes the first stretch include its own starting point; otherwise a key at time 0 would not
    // fire.
    at_start_ = true;
    rebase();
    // Waiters on the previous play hold the old event, so it has to fire before a fresh one takes
    // its place.
    ended_event_.fire();
    finished_event_ = Event(this);
    ended_event_ = Event(this);
    // Shows the first pose at once instead of a frame later.
    apply_properties(position_);
    set_process(true);
    emit animation_started(name);
}

// Releases waiters on ended_event_ but leaves finished_event_ unfired. The name, head and targets
// stay, so seek() still works on a stopped player.
void AnimationPlayer::stop() {
    playing_ = false;
    set_process(false);
    ended_event_.fire();
}

void AnimationPlayer::seek(double seconds) {
    const Animation* a = get_animation(current_);
    if (!a || !std::isfinite(seconds)) return;
    if (targets_.size() != size_t(a->track_count())) bind(*a);
    position_ = std::clamp(seconds, 0.0, a->length());
    // Right after play() this flag is still set; clearing it keeps a key lying exactly at the
    // sought time from firing on the next frame.
    at_start_ = false;
    rebase();
    apply_properties(position_);
}

void AnimationPlayer::apply_properties(double time) {
    const Animation* a = get_animation(current_);
    if (!a) return;
    for (int i = 0; i < a->track_count() && size_t(i) < targets_.size(); ++i) {
        const Animation::Track& t = a->track(i);
        QObject* target = targets_[size_t(i)];
        if (t.type != Animation::TrackType::Property || !target || t.keys.empty()) continue;
        const Direct direct = size_t(i) < direct_.size() ? direct_[size_t(i)] : Direct::None;
        // (An animation replaced under the same name since the bind takes the general way.)
        if (double deg = 0; direct == Direct::Rotation && a->double_at(i, time, &deg)) {
            static_cast<CanvasItem*>(target)->set_rotation_degrees(deg);
            continue;
        }
        if (QPointF at; direct == Direct::Position && a->point_at(i, time, &at)) {
            static_cast<CanvasItem*>(target)->set_position(at);
            continue;
        }
        const int index = size_t(i) < property_index_.size() ? property_index_[size_t(i)] : -1;
        if (index >= 0) {
            const QVariant v = a->value_at(i, time);
            if (!write_transform(target, index, v)) target->metaObject()->property(index).write(target, v);
        } else
            target->setProperty(t.property.constData(), a->value_at(i, time));
    }
}

bool AnimationPlayer::fire_keys(double from, double to, bool inclusive, bool backwards) {
    const Animation* a = get_animation(current_);
    if (!a) return false;
    // Gather first: a call may change the player's animations.
    struct Due {
        double time;
        int track;
        size_t key;
    };
    std::vector<Due> due;
    for (int i = 0; i < a->track_count(); ++i) {
        const Animation::Track& t = a->track(i);
        if (t.type == Animation::TrackType::Property) continue;
        for (size_t k = 0; k < t.keys.size(); ++k) {
            const double kt = t.keys[k].time;
            // The stretch leaves out its start and takes in its end, so neighbouring frames share
            // no key: for 0.10 to 0.12 to 0.14, a key at 0.12 fires in the first only. Backwards
            // from 0.5 to 0.3, keys at 0.4 and 0.3 fire and one at 0.5 does not.
            const bool in = backwards ? (kt >= to && (kt < from || (inclusive && kt == from)))
                                      : (kt <= to && (kt > from || (inclusive && kt == from)));
            if (in) due.push_back(Due{kt, i, k});
        }
    }
    // Stable, so keys at the same time fire in track order, whichever way the head runs.
    std::stable_sort(due.begin(), due.end(), [backwards](const Due& x, const Due& y) {
        return backwards ? x.time > y.time : x.time < y.time;
    });
    if (due.empty()) return true;
    // A called method may remove this animation or start another, which would pull the keys and
    // targets from under the loop. The copied QPointers also turn null if an earlier key deletes a
    // later target.
    const Animation copy = *a;
    const std::vector<QPointer<QObject>> targets = targets_;
    const QString playing = current_;
    const QPointer<AnimationPlayer> self(this);
    for (const Due& d : due) {
        const Animation::Track& t = copy.track(d.track);
        const Animation::Key& key = t.keys[d.key];
        QObject* target = size_t(d.track) < targets.size() ? targets[size_t(d.track)].data() : nullptr;
        if (!target) continue;
        if (t.type == Animation::TrackType::Method) {
            if (auto* n = qobject_cast<Node*>(target))
                n->call(key.method, key.args);
            else if (call_method(target, key.method, key.args) != CallResult::Ok)
                Log::error(QStringLiteral("Animation %1: call %2 failed")
                               .arg(copy.name(), QString::fromLatin1(key.method)));
        } else if (auto* p = qobject_cast<AudioPlayer*>(target)) {
            // set_stream() stops the player and reads the file header again, so it is called only
            // for a different stream.
            const QString stream = key.value.toString();
            if (!stream.isEmpty() && stream != p->get_stream()) p->set_stream(stream);
            p->play();
        }
        // self is tested first because the members are gone if the call deleted this player.
        if (!self || !playing_ || current_ != playing) return false;
    }
    return true;
}

void AnimationPlayer::_process(double delta) {
    if (!playing_) return;
    const Animation* a = get_animation(current_);
    if (!a) {
        stop();
        return;
    }
    const double len = a->length();
    const bool loop = a->loop() && len > 0;
    const double speed = speed_ * custom_speed_;
    if (speed != anchor_speed_) {
        // The new speed counts from the previous frame, where the play head is now.
        const int64_t t = now_ticks();
        rebase();
        // Backdating the anchor by delta lets this frame run at the new speed: with a delta of
        // 0.02 s and a speed of 2, the head moves 0.04.
        anchor_tick_ = t - int64_t(std::llround(delta * double(SceneTree::TICKS_PER_SECOND)));
    }
    const double target = anchor_pos_ + double(now_ticks() - anchor_tick_) /
                                            double(SceneTree::TICKS_PER_SECOND) * anchor_speed_;
    const double step = target - position_;
    // A zero step takes its direction from the speed. Otherwise a backwards play still standing at
    // its length would pass for a forward one that had reached the end, and finish at once.
    const bool backwards = step < 0 || (step == 0 && speed < 0);
    const bool inclusive = at_start_;
    at_start_ = false;
    const double from = position_;
    double to = from + step;
    const QPointer<AnimationPlayer> self(this);
    const QString name = current_;

    if (!backwards && to < len) {
        // Head and properties move before the keys fire, so a called method sees the nodes as they
        // are at the new position.
        position_ = to;
        apply_properties(to);
        fire_keys(from, to, inclusive, false);
        return;
    }
    if (backwards && to > 0) {
        position_ = to;
        apply_properties(to);
        fire_keys(from, to, inclusive, true);
        return;
    }
    if (!loop) {
        position_ = backwards ? 0.0 : len;
        apply_properties(position_);
        if (!fire_keys(from, position_, inclusive, backwards)) return;
        // The play is closed before anyone is told, and the signal comes last, so a slot may call
        // play() again without this code undoing it.
        playing_ = false;
        set_process(false);
        finished_event_.fire();
        ended_event_.fire();
        emit animation_finished(name);
        return;
    }
    // Looping: run to the end, wrap, and go on from the other end.
    double edge = backwards ? 0.0 : len;
    if (!fire_keys(from, edge, inclusive, backwards)) return;
    // What is left to travel past the edge. With length 2, a forward target of 2.3 leaves 0.3 and
    // the head ends at 0.3; a backward target of -0.3 ends at 1.7.
    double rest = std::abs(to - edge);
    // Runs at least once, so a head landing exactly on the edge still moves to the other end and
    // fires the keys there.
    for (int wraps = 0; rest > 0 || wraps == 0; ++wraps) {
        const double start = backwards ? len : 0.0;
        const double span = std::min(rest, len);
        const double end = backwards ? start - span : start + span;
        // Inclusive, because the stretch before the wrap did not cover the point where the new lap
        // starts.
        if (wraps < MAX_WRAPS_PER_FRAME && !fire_keys(start, end, true, backwards)) return;
        rest -= span;
        position_ = end;
        if (rest <= 0) break;
    }
    if (!backwards && position_ >= len) position_ = std::fmod(position_, len);
    if (!self) return;
    // The old line runs on past the edge, so the next frame needs an anchor inside the new lap.
    rebase();
    apply_properties(position_);
}

}  // namespace engine
