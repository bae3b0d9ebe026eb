/*
 * Shrinks and restores the die with a throwaway tween per bounce, scaling about a pivot that
 * follows the control's centre. bounce_ points at the current tween, and drop_tween_when_done
 * clears and frees it once it has finished.
 */
#include "heroes/DieSphere.h"

#include "engine/SceneRegistry.h"
#include "engine/Tween.h"

namespace heroes {

GLOAM_REGISTER_CLASS(DieSphere);

DieSphere::DieSphere(engine::DieKind kind) : DieView(kind) {
    connect(this, &engine::Control::item_rect_changed, this,
            [this] { set_pivot_offset(QPointF(get_size().width() / 2, get_size().height() / 2)); });
    set_pivot_offset(QPointF(get_size().width() / 2, get_size().height() / 2));
}

void DieSphere::bounce_sphere() {
    // A bounce under way starts over from the size it has now.
    if (bounce_) bounce_->free();
    auto* tween = new engine::Tween;
    add_child(tween);
    bounce_ = tween;
    const QPointF full(1.0, 1.0), small(BOUNCE_SCALE, BOUNCE_SCALE);
    tween->interpolate_property(this, "scale", get_scale(), small, BOUNCE_SECONDS, engine::Tween::Trans::Sine,
                                engine::Tween::Ease::Out);
    // Delayed by BOUNCE_SECONDS, so it starts as the shrinking ends.
    tween->interpolate_property(this, "scale", small, full, BOUNCE_SECONDS, engine::Tween::Trans::Sine,
                                engine::Tween::Ease::In, BOUNCE_SECONDS);
    tween->start();
    drop_tween_when_done(tween);
}

engine::Task<> DieSphere::drop_tween_when_done(engine::Tween* tween) {
    QPointer<engine::Tween> guard(tween);
    const bool finished = co_await engine::try_await(tween->finished_event());
    // A tween replaced by a newer bounce no longer equals bounce_, so a late wake-up cannot clear
    // the newer one.
    if (finished && guard && guard == bounce_) {
        bounce_ = nullptr;
        guard->queue_free();
    }
}

}  // namespace heroes
