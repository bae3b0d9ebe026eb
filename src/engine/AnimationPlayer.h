#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "engine/Animation.h"
#include "engine/Node.h"
#include "engine/Task.h"

namespace engine {

// Plays named animations on game time (so it follows the time scale and pauses with the game).
// Tracks find their nodes from the root node (the player's parent by default) when play() starts.
// Method and sound keys fire once as the play head passes them; property tracks are applied every
// frame and on seek. Stopping leaves the properties as they are at the play head.
class AnimationPlayer : public Node {
    Q_OBJECT
    Q_PROPERTY(double playback_speed READ get_speed_scale WRITE set_speed_scale)
    Q_PROPERTY(QString current_animation READ get_current_animation)
    Q_PROPERTY(QString root_node READ get_root_node WRITE set_root_node)

public:
    AnimationPlayer();

    void add_animation(const Animation& animation);
    bool has_animation(const QString& name) const { return animations_.contains(name); }
    void remove_animation(const QString& name);
    const Animation* get_animation(const QString& name) const;
    QStringList get_animation_list() const;

    QString get_root_node() const { return root_node_; }
    void set_root_node(const QString& path) { root_node_ = path; }

    // Plays from the start (or, with a negative speed, from the end). An unknown name logs and
    // does nothing.
    Q_INVOKABLE void play(const QString& name, double custom_speed = 1.0);
    Q_INVOKABLE void stop();
    // Moves the play head; properties take their values there, no method or sound key fires.
    Q_INVOKABLE void seek(double seconds);
    Q_INVOKABLE bool is_playing() const { return playing_; }
    QString get_current_animation() const { return current_; }
    double get_current_animation_position() const { return position_; }
    double get_current_animation_length() const;
    double get_speed_scale() const { return speed_; }
    void set_speed_scale(double s) { speed_ = s; }

    // Latched per play(): fires when that play reaches its end (never for a looping one).
    Event finished_event() const { return finished_event_; }
    // Latched per play(): fires when that play is over in any way (it reached its end, was
    // stopped, replaced by another play or its player left the tree), so a wait on it cannot
    // outlive the animation.
    Event ended_event() const { return ended_event_; }

signals:
    void animation_started(const QString& name);
    void animation_finished(const QString& name);

protected:
    void _process(double delta) override;

private:
    void bind(const Animation& a);
    // Positions come from the tree's integer game ticks since an anchor, so a second of frames
    // is exactly a second of animation; the anchor moves on seek, loop and speed changes.
    void rebase();
    int64_t now_ticks() const;
    void apply_properties(double time);
    // Fires method and sound keys with lo < t <= hi (lo <= t when `inclusive`), in time order
    // for a forward run and reverse order backwards.
    bool fire_keys(double lo, double hi, bool inclusive, bool backwards);

    QHash<QString, Animation> animations_;
    QStringList order_;
    QString root_node_ = QStringLiteral("..");
    QString current_;
    double position_ = 0.0;
    double speed_ = 1.0;
    double custom_speed_ = 1.0;
    bool playing_ = false;
    bool at_start_ = false;
    int64_t anchor_tick_ = 0;
    double anchor_pos_ = 0.0;
    double anchor_speed_ = 1.0;
    std::vector<QPointer<QObject>> targets_;  // one per track of the current animation
    std::vector<int> property_index_;         // per track: its target's writable property, or -1
    enum class Direct : uint8_t { None, Rotation, Position };
    std::vector<Direct> direct_;  // per track: an item's turn or place, set without a QVariant
    Event finished_event_;
    Event ended_event_;
};

}  // namespace engine
