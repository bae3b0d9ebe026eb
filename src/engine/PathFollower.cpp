/*
 * Places an item on the curve of its parent. Every setter stores its value and ends in follow(),
 * which asks the parent for the point and angle at the stored distance and writes them to the
 * item. Parenting hooks the curve's change signal to follow() as well.
 */
#include "engine/PathFollower.h"

#include <cmath>

#include "engine/PathLine.h"

namespace engine {

PathLine* PathFollower::line() const {
    return qobject_cast<PathLine*>(get_parent());
}

void PathFollower::notification(Notification what) {
    CanvasItem::notification(what);
    if (what == Notification::Parented) {
        if (hooked_) disconnect(hooked_, nullptr, this, nullptr);
        hooked_ = line();
        if (hooked_) connect(hooked_, &PathLine::curve_changed, this, &PathFollower::follow);
        follow();
    } else if (what == Notification::Unparented) {
        if (hooked_) disconnect(hooked_, nullptr, this, nullptr);
        hooked_ = nullptr;
    }
}

void PathFollower::set_offset(double d) {
    if (!std::isfinite(d)) return;
    offset_ = d;
    follow();
}

double PathFollower::get_unit_offset() const {
    const PathLine* l = line();
    const double len = l ? l->get_length() : 0.0;
    return len > 0 ? offset_ / len : 0.0;
}

void PathFollower::set_unit_offset(double u) {
    if (!std::isfinite(u)) return;
    const PathLine* l = line();
    // The fraction becomes a distance at once, so if the curve's length changes later, the
    // distance is kept and not the fraction.
    set_offset(u * (l ? l->get_length() : 0.0));
}

void PathFollower::set_rotate(bool r) {
    rotate_ = r;
    follow();
}

void PathFollower::set_loop(bool l) {
    loop_ = l;
    follow();
}

void PathFollower::follow() {
    const PathLine* l = line();
    if (!l || l->get_point_count() == 0) return;
    const double len = l->get_length();
    double d = offset_;
    // fmod keeps the sign, so adding len and wrapping again lifts negatives: with len 100, -30
    // gives 70, and 250 gives 50.
    if (loop_ && len > 0) d = std::fmod(std::fmod(d, len) + len, len);
    double angle = 0.0;
    set_position(l->position_at(d, rotate_ ? &angle : nullptr));
    if (rotate_) set_rotation_degrees(angle);
}

}  // namespace engine
