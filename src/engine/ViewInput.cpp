/*
 * Events caught on the view and its viewport are rewritten as InputEvents in design coordinates
 * and fed to the dispatcher. Pointer and touch events are taken from the viewport and keys from
 * the view; whatever else arrives passes through untouched. Signals come back from the dispatcher
 * to drive the pointer pictures, and each resize of the view refreshes the drag threshold and the
 * pictures' scale.
 */
#include "engine/ViewInput.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>

#include "engine/GameView.h"
#include "engine/InputDispatcher.h"
#include "engine/InputEvent.h"
#include "engine/MouseCursors.h"

namespace engine {

ViewInput::ViewInput(GameView* view, InputDispatcher* dispatcher, QObject* parent)
    : QObject(parent), view_(view), dispatcher_(dispatcher) {
    if (!view || !dispatcher) return;
    view->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    // Without tracking, Qt sends moves only while a button is held, so hovering would go
    // unreported.
    view->viewport()->setMouseTracking(true);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &GameView::view_resized, this, &ViewInput::update_scale);
    // The signal only tells of later resizes, so the first threshold is set here; cursors_ is
    // still null at this point.
    update_scale();
    connect(dispatcher, &InputDispatcher::cursor_shape_changed, this, [this](int shape) {
        if (cursors_) cursors_->set_shape(Qt::CursorShape(shape));
    });
    connect(dispatcher, &InputDispatcher::event_delivered, this, [this](InputEvent* e) {
        // The member is read when the signal fires, so set_cursors may come after these
        // connections or not at all.
        if (!cursors_) return;
        if (e->is_action_pressed(QStringLiteral("ui_leftclick")) ||
            e->is_action_pressed(QStringLiteral("ui_rightclick")))
            cursors_->set_arrow_selected(true);
        else if (e->is_action_released(QStringLiteral("ui_leftclick")) ||
                 e->is_action_released(QStringLiteral("ui_rightclick")))
            cursors_->set_arrow_selected(false);
    });
}

ViewInput::~ViewInput() {
    if (view_) {
        view_->removeEventFilter(this);
        view_->viewport()->removeEventFilter(this);
    }
}

// The pointer is kept but not owned: the caller keeps the object alive while it is set here. The
// scale is handed over at once because earlier calls to update_scale had no cursors to tell.
void ViewInput::set_cursors(MouseCursors* cursors) {
    cursors_ = cursors;
    if (cursors_ && view_) {
        cursors_->attach(view_->viewport());
        const double s = view_->view_scale();
        cursors_->update_for_scale(QPointF(s, s));
    }
}

void ViewInput::update_scale() {
    if (!view_ || !dispatcher_) return;
    const double s = view_->view_scale();
    // Dividing by the scale keeps the distance constant on screen: 10 window pixels at scale 0.5
    // become 20 design units. A zero scale leaves the old threshold in place.
    if (s > 0) dispatcher_->set_drag_threshold(QGuiApplication::styleHints()->startDragDistance() / s);
    if (cursors_) cursors_->update_for_scale(QPointF(s, s));
}

// Gives a new finger the lowest index not in use. With Qt ids 7 and 9 down as 0 and 1, lifting 7
// frees 0 for the next finger while 9 stays 1. Without `create`, an unknown id gives -1 and the
// caller drops the event.
int ViewInput::touch_index(int point_id, bool create) {
    auto it = touch_ids_.constFind(point_id);
    if (it != touch_ids_.constEnd()) return *it;
    if (!create) return -1;
    int index = 0;
    const QList<int> used = touch_ids_.values();
    while (used.contains(index)) ++index;
    touch_ids_.insert(point_id, index);
    return index;
}

bool ViewInput::eventFilter(QObject* watched, QEvent* event) {
    if (!view_ || !dispatcher_) return false;
    const bool on_viewport = watched == view_->viewport();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            if (!on_viewport) return false;
            auto* me = static_cast<QMouseEvent*>(event);
            // Qt sends a double click in place of the second press, so it counts as a press;
            // otherwise that click would have a release only.
            const bool pressed = event->type() != QEvent::MouseButtonRelease;
            InputEvent e = InputEvent::mouse_button(
                me->button(), pressed, view_->to_design(me->position().toPoint()), me->buttons());
            e.buttons = me->buttons();
            e.modifiers = me->modifiers();
            dispatcher_->feed(e);
            return true;
        }
        case QEvent::MouseMove: {
            if (!on_viewport) return false;
            auto* me = static_cast<QMouseEvent*>(event);
            InputEvent e =
                InputEvent::mouse_motion(view_->to_design(me->position().toPoint()), me->buttons());
            e.modifiers = me->modifiers();
            dispatcher_->feed(e);
            return true;
        }
        case QEvent::Wheel: {
            if (!on_viewport) return false;
            auto* we = static_cast<QWheelEvent*>(event);
            // Qt reports 120 per ordinary wheel notch, so a delta of -240 gives -2 steps. The
            // division drops any remainder.
            const int steps = we->angleDelta().y() / 120;
            if (steps != 0)
                dispatcher_->feed(InputEvent::mouse_wheel(view_->to_design(we->position().toPoint()), steps));
            return true;
        }
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: {
            if (!on_viewport) return false;
            auto* te = static_cast<QTouchEvent*>(event);
            for (const QEventPoint& p : te->points()) {
                const QPointF pos = view_->to_design(p.position().toPoint());
                if (p.state() == QEventPoint::Pressed) {
                    dispatcher_->feed(InputEvent::touch(touch_index(p.id(), true), true, pos));
                } else if (p.state() == QEventPoint::Updated) {
                    const int i = touch_index(p.id(), false);
                    if (i >= 0) dispatcher_->feed(InputEvent::touch_drag(i, pos));
                } else if (p.state() == QEventPoint::Released || event->type() == QEvent::TouchCancel) {
                    // The release is fed under the finger's index before the id is forgotten,
                    // since forgetting it frees the index for the next press.
                    const int i = touch_index(p.id(), false);
                    if (i >= 0) dispatcher_->feed(InputEvent::touch(i, false, pos));
                    touch_ids_.remove(p.id());
                }
            }
            // Qt sends the rest of a touch sequence only to a widget that accepted its beginning.
            event->accept();
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            if (on_viewport) return false;  // keys reach the view itself
            auto* ke = static_cast<QKeyEvent*>(event);
            dispatcher_->feed(InputEvent::key_event(ke->key(), event->type() == QEvent::KeyPress,
                                                    ke->modifiers(), ke->isAutoRepeat()));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
