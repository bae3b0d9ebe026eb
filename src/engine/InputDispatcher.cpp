/*
 * Raw events enter through feed(), which stamps the time and sends them to the gesture path (left
 * button or finger 0) or straight to delivery. The pointer functions keep the state of the one
 * held pointer and end in deliver(), which matches actions and then runs _input, the gui pass and
 * _unhandled_input over a cached front-to-back order. Handlers may free nodes or change the tree
 * meanwhile, so targets sit in QPointers, the order is shared, and a DeleteWatch is asked before
 * an entry's node is touched. Long presses come from the tree's frame signal instead of from
 * input.
 */
#include "engine/InputDispatcher.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "engine/Area.h"
#include "engine/CanvasItem.h"
#include "engine/Log.h"
#include "engine/SceneTree.h"

namespace engine {

namespace {

double distance(const QPointF& a, const QPointF& b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Whether an ancestor that clips its children hides the point.
bool clipped_out(const Node* n, const QPointF& pos) {
    // The walk starts at the parent, so a node's own clipping does not hide the node itself.
    // Ancestors that are not canvas items are stepped over without ending the walk.
    for (Node* p = n->get_parent(); p; p = p->get_parent()) {
        auto* c = qobject_cast<CanvasItem*>(p);
        if (c && c->clips_children() && !c->draw_bounds().contains(c->to_local(pos))) return true;
    }
    return false;
}

// Plain nodes in between are skipped, so a control nested under a non-control still finds its
// parent control. A null node gives null.
Control* parent_control(Node* n) {
    for (Node* p = n ? n->get_parent() : nullptr; p; p = p->get_parent())
        if (auto* c = qobject_cast<Control*>(p)) return c;
    return nullptr;
}

}  // namespace

// Whether the node's class has input handlers of its own rather than Node's empty ones. Only a few
// classes do, and offering every event to every node of a large tree cost more than the handlers.
// GCC can name the function a virtual call would reach; elsewhere every node counts as a listener.
InputDispatcher::InputDispatcher(SceneTree* tree, QObject* parent) : QObject(parent), tree_(tree) {
    map_ = InputMap::defaults();
    // Style hints need a gui application; without one the threshold keeps its initial 10. The
    // floor of 1 matters because a threshold of 0 would turn a move of no distance into a drag.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        drag_threshold_ = std::max(1, QGuiApplication::styleHints()->startDragDistance());
    if (tree)
        frame_hook_ = connect(tree, &SceneTree::process_frame, this, &InputDispatcher::check_long_press);
}

InputDispatcher::~InputDispatcher() = default;

void InputDispatcher::set_long_press_time(double seconds) {
    // Written as a negated comparison so that NaN is refused too. Infinity has to go as well,
    // since it cannot be rounded to an integer below.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::error(QStringLiteral("InputDispatcher: long press time %1 s is not a positive time; kept %2 s")
                       .arg(seconds)
                       .arg(get_long_press_time()));
        return;
    }
    // Stored as microseconds, the unit compared with the tree's unscaled clock: 0.5 s becomes
    // 500000.
    long_press_ticks_ = int64_t(std::llround(seconds * 1e6));
}

void InputDispatcher::feed(InputEvent e) {
    if (!tree_) return;
    // Replaces whatever time the caller set, so that double clicks are measured on one clock.
    e.time_msec = tree_->ticks_msec();
    switch (e.type) {
        case InputEvent::Type::Key:
            deliver(e, nullptr);
            return;
        case InputEvent::Type::MouseButton:
            if (e.button == Qt::LeftButton) {
                e.pressed ? pointer_down(e) : pointer_up(e);
                return;
            }
            // While the left press is held, other buttons and the wheel go to the node that took
            // it, even if the pointer has left that node.
            deliver(e, down_ ? target_.data() : hit_test(e.position));
            return;
        case InputEvent::Type::Touch:
            if (e.touch_index == 0) {
                e.pressed ? pointer_down(e) : pointer_up(e);
                return;
            }
            // Further fingers are delivered to whatever lies under them and leave the gesture
            // state alone.
            deliver(e, hit_test(e.position));
            return;
        case InputEvent::Type::MouseMotion:
            pointer_move(e);
            return;
        case InputEvent::Type::Drag:
            if (e.touch_index == 0) {
                pointer_move(e);
                return;
            }
            deliver(e, hit_test(e.position));
            return;
        case InputEvent::Type::LongPress:
            // A LongPress fed from outside is delivered without setting long_pressed_, so the
            // release will not report it.
            deliver(e, hit_test(e.position));
            return;
    }
}

void InputDispatcher::pointer_down(InputEvent& e) {
    if (down_) {
        // A second pointer while the first is held: an event, not a new gesture.
        deliver(e, target_.data());
        return;
    }
    pointer_ = e.position;
    // With a threshold of 10, presses at 1000 and 1200 ms that lie 4 apart make a double click; a
    // second press at 1250 ms is too late, as the gap must stay below 250. The stored press must
    // be read here before the next lines overwrite it.
    e.double_click = e.time_msec - last_press_msec_ < DOUBLE_CLICK_MSEC &&
                     distance(e.position, last_press_pos_) < drag_threshold_;
    last_press_msec_ = e.time_msec;
    last_press_pos_ = e.position;
    down_ = true;
    dragging_ = false;
    long_pressed_ = false;
    down_source_ = e.source;
    down_touch_ = e.touch_index;
    down_pos_ = e.position;
    last_drag_pos_ = e.position;
    down_tick_ = tree_->unscaled_ticks();
    // The gesture state is complete before delivery, so handlers that ask is_gesture_active() or
    // feed more events see the press as held. If nothing is hit the gesture still runs, without a
    // gui pass.
    target_ = hit_test(e.position);
    deliver(e, target_.data());
}

// One raw move gives a MouseMotion and, once the threshold is passed, a Drag to the same target.
// With a threshold of 10 and a press at (100,100), a move to (106,100) gives motion alone; a move
// on to (112,100) gives motion with relative (6,0) and a Drag with relative (12,0), because
// last_drag_pos_ is still the press.
void InputDispatcher::pointer_move(InputEvent& raw) {
    InputEvent e = raw;
    // A finger's move is a motion of the held pointer, like the mouse's with the left button held.
    e.type = InputEvent::Type::MouseMotion;
    if (raw.source == InputEvent::Source::Touch) e.buttons = Qt::LeftButton;
    e.relative = e.position - pointer_;
    pointer_ = e.position;
    if (!down_) {
        // Only the mouse hovers: a move of a finger that is not held leaves hovered_ as it was.
        if (e.source == InputEvent::Source::Mouse) {
            const OrderPtr order = front_to_back();
            const DeleteWatch watch;  // hover handlers may free nodes of the order
            update_hover(*order);
            deliver(e, hit_test(e.position, *order, &watch));
        } else {
            deliver(e, hit_test(e.position));
        }
        return;
    }
    // Held locally because a handler may feed the release, which clears target_, or free the node,
    // which turns this pointer null.
    const QPointer<Node> target = target_;
    deliver(e, target.data());
    if (!down_) return;  // a handler ended the gesture
    // This latches until the release: coming back close to the press does not end the drag.
    if (!dragging_ && distance(e.position, down_pos_) >= drag_threshold_) dragging_ = true;
    if (!dragging_) return;
    InputEvent d;
    d.type = InputEvent::Type::Drag;
    d.source = e.source;
    d.touch_index = down_touch_;
    d.position = e.position;
    d.relative = e.position - last_drag_pos_;
    d.buttons = e.buttons;
    d.modifiers = e.modifiers;
    d.pressed = true;
    d.time_msec = e.time_msec;
    last_drag_pos_ = e.position;
    deliver(d, target.data());
}

void InputDispatcher::pointer_up(InputEvent& e) {
    pointer_ = e.position;
    // A release whose press was not seen here is delivered to what lies under it, with no gesture
    // flags.
    if (!down_) {
        deliver(e, hit_test(e.position));
        return;
    }
    // The flags go onto the event before the state is cleared, and the state is cleared before
    // delivery, so that a handler sees the gesture as over and can start a new one.
    e.was_dragged = dragging_;
    e.was_long_press = long_pressed_;
    const QPointer<Node> target = target_;
    down_ = false;
    dragging_ = false;
    long_pressed_ = false;
    target_ = nullptr;
    deliver(e, target.data());
    // Hover stands still while the press is held, so it catches up here. The order is fetched anew
    // because the release handlers may have changed the tree.
    if (e.source == InputEvent::Source::Mouse) update_hover(*front_to_back());
}

void InputDispatcher::check_long_press() {
    // A drag rules out a later long press, but a drag can still start after one; the release then
    // reports both.
    if (!down_ || dragging_ || long_pressed_ || !tree_) return;
    if (tree_->unscaled_ticks() - down_tick_ < long_press_ticks_) return;
    // Set before delivery, so a press gives at most one LongPress from here, even if a handler
    // leads back into this check.
    long_pressed_ = true;
    InputEvent e;
    e.type = InputEvent::Type::LongPress;
    e.source = down_source_;
    e.touch_index = down_touch_;
    e.position = pointer_;
    e.buttons = Qt::LeftButton;
    e.pressed = true;
    e.time_msec = tree_->ticks_msec();
    deliver(e, target_.data());
}

// What a node is to the gui pass.
InputDispatcher::Kind InputDispatcher::kind_of(const Node* n) const {
    // The more specific kinds are tested first, so that a control or area that also counts as a
    // canvas item is not taken for a mere canvas item.
    if (n->has_kind(Node::CONTROL)) return Kind::Control;
    if (n->has_kind(Node::AREA)) return Kind::Area;
    if (n->has_kind(Node::CANVAS_ITEM)) return Kind::CanvasItem;
    return Kind::Plain;
}

// Entries hold raw node pointers, so a cached order may be reused only while the root and both
// versions are unchanged. The caller must have checked tree_ first.
bool InputDispatcher::order_current() const {
    return order_ && order_->root == tree_->root() &&
           order_->input_version == tree_->input_version() && order_->z_version == tree_->z_version();
}

// The result is never null: without a tree or root it is an empty order, so callers dereference it
// unchecked.
InputDispatcher::OrderPtr InputDispatcher::front_to_back() const {
    if (!tree_ || !tree_->root()) return std::make_shared<const Order>();
    if (order_current()) return order_;
    auto order = std::make_shared<Order>();
    order->root = tree_->root();
    order->input_version = tree_->input_version();
    order->z_version = tree_->z_version();
    // Tree order with each node's effective z. Only the nodes an event can reach are kept: the
    // controls and areas of the gui pass and the few nodes with input handlers of their own. The
    // walk goes down only into subtrees that hold one.
    using Item = Walked;
    std::vector<Item>& flat = scratch_flat_;
    std::vector<Item>& stack = scratch_stack_;
    flat.clear();
    stack.clear();
    // The root enters with z 0; its own z index is not read.
    stack.push_back(Item{tree_->root(), 0});
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        if (it.n->takes_input()) flat.push_back(it);
        const auto& kids = it.n->get_children();
        // Children are pushed last to first, so the first child is popped first and the walk
        // visits a parent, then each child with its whole subtree, in tree order.
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) {
            if (!(*k)->input_reach()) continue;
            int z = it.z;
            if ((*k)->has_kind(Node::CANVAS_ITEM)) {
                const auto* c = static_cast<const CanvasItem*>(*k);
                // Under a parent at z 2, a child with index 3 lands at 5 if relative and at 3 if
                // not. A node that is no canvas item hands its parent's z on to its children.
                z = c->is_z_relative() ? it.z + c->get_z_index() : c->get_z_index();
            }
            stack.push_back(Item{*k, z});
        }
    }
    // Tree order is drawing order within a z level: the last drawn is the front-most. So the order
    // is the reversed tree order bucketed by z, highest first; a tree holds only a few z levels.
    std::vector<int> levels;
    for (const Item& it : flat)
        if ((levels.empty() || levels.back() != it.z) &&
            std::find(levels.begin(), levels.end(), it.z) == levels.end())
            levels.push_back(it.z);
    std::sort(levels.begin(), levels.end(), std::greater<>());
    // A counting sort by level. For A (z 0), B (z 5), C (z 0) in tree order, levels is {5, 0} and
    // start, once summed, is {0, 1, 3}: B's level begins at slot 0 and the level of A and C at
    // slot 1.
    std::vector<size_t> start(levels.size() + 1, 0);
    std::vector<uint32_t> level_of(flat.size());
    size_t l = 0;  // neighbours in tree order mostly share a z
    for (size_t i = 0; i < flat.size(); ++i) {
        if (levels[l] != flat[i].z)
            l = size_t(std::find(levels.begin(), levels.end(), flat[i].z) - levels.begin());
        level_of[i] = uint32_t(l);
        ++start[l + 1];
    }
    for (size_t l = 1; l < start.size(); ++l) start[l] += start[l - 1];
    std::vector<size_t> sorted(flat.size());
    // Reading from the back puts later nodes first within a level: C takes slot 1, B slot 0 and A
    // slot 2, giving B, C, A.
    for (size_t i = flat.size(); i-- > 0;) sorted[start[level_of[i]]++] = i;
    std::vector<Entry>& out = order->entries;
    out.reserve(flat.size());
    for (const size_t index : sorted) {
        const Item& it = flat[index];
        Entry en{it.n, it.z};
        // The static casts trust the kind flags, so a node that reports CONTROL or AREA must
        // really be of that class.
        switch (kind_of(it.n)) {
            case Kind::Control:
                en.control = static_cast<Control*>(it.n);
                break;
            case Kind::Area:
                en.area = static_cast<Area*>(it.n);
                break;
            default:
                break;
        }
        const Node::InputHandlers h = it.n->input_handlers();
        en.input = h.input;
        en.unhandled = h.unhandled;
        out.push_back(std::move(en));
    }
    order_ = order;
    return order_;
}

Node* InputDispatcher::hit_test(const QPointF& pos) const {
    // No handler runs between taking this order and reading it, so no DeleteWatch is needed.
    const OrderPtr order = front_to_back();
    return hit_test(pos, *order);
}

Node* InputDispatcher::hit_test(const QPointF& pos, const Order& order, const DeleteWatch* watch) const {
    for (const Entry& e : order.entries) {
        // This test must stay ahead of any use of the entry's pointers.
        if (watch && watch->deleted(e.node)) continue;  // freed by a handler since the order was taken
        if (Control* c = e.control) {
            // Ignore lets the search go on to what lies behind, while Pass and Stop can both be
            // hit. The walk up the ancestors for clipping comes last, so it runs for nodes that
            // passed the other tests.
            if (c->get_mouse_filter() != Control::MouseFilter::Ignore && c->is_visible_in_tree() &&
                c->has_global_point(pos) && !clipped_out(c, pos))
                return c;
        } else if (Area* a = e.area) {
            if (a->is_input_pickable() && a->is_visible_in_tree() && a->has_global_point(pos) &&
                !clipped_out(a, pos))
                return a;
        }
    }
    return nullptr;
}

void InputDispatcher::deliver(InputEvent& e, Node* gui_target) {
    e.actions = map_.match(e);
    // Key repeats change nothing here, and wheel steps are left out because mouse_wheel() makes a
    // press with no release, which would leave its action held.
    if (!e.echo && (e.type == InputEvent::Type::Key || e.type == InputEvent::Type::Touch ||
                    (e.type == InputEvent::Type::MouseButton && e.wheel_steps == 0))) {
        for (const QString& a : e.actions) {
            if (e.pressed)
                held_actions_.insert(a);
            else
                held_actions_.remove(a);
        }
    }
    if (e.type == InputEvent::Type::MouseButton && e.button != Qt::NoButton)
        buttons_ = e.pressed ? buttons_ | e.button : buttons_ & ~Qt::MouseButtons(e.button);

    const QPointer<Node> target = gui_target;
    const OrderPtr order = front_to_back();
    // Every node of a current order is alive; a handler may free some of them.
    const DeleteWatch watch;
    // Handled is tested on each turn since any handler may set it. The watch is asked before
    // is_inside_tree(), which needs a living node; a node that is alive but has left the tree is
    // skipped.
    for (const Entry& en : order->entries) {
        if (e.is_handled()) break;
        if (en.input && !watch.deleted(en.node) && en.node->is_inside_tree()) en.node->_input(e);
    }
    // If an _input handler freed the target or took it out of the tree, the gui pass is dropped
    // and delivery goes on to _unhandled_input.
    if (!e.is_handled() && e.is_pointer() && target && target->is_inside_tree()) gui_pass(e, target.data());
    for (const Entry& en : order->entries) {
        if (e.is_handled()) break;
        if (en.unhandled && !watch.deleted(en.node) && en.node->is_inside_tree())
            en.node->_unhandled_input(e);
    }
    // The event lives on the caller's stack, so a slot must use the pointer during the call and
    // not keep it.
    emit event_delivered(&e);
}

void InputDispatcher::gui_pass(InputEvent& e, Node* target) {
    // An Area gets the signal alone: the event does not climb to parents and stays unhandled
    // unless a slot marks it.
    if (auto* a = qobject_cast<Area*>(target)) {
        emit a->input_event(&e);
        return;
    }
    QPointer<Control> c = qobject_cast<Control*>(target);
    // A Pass label inside a Stop panel gets the event first, then the panel, and there it ends.
    // Parents with Ignore are stepped over. The handler and the signal may each free the control,
    // so c is tested again after both, and the filter and parent are read afterwards to respect
    // changes they made.
    while (c && !e.is_handled()) {
        if (c->get_mouse_filter() != Control::MouseFilter::Ignore) {
            c->_gui_input(e);
            if (c) emit c->gui_input(&e);
            if (c && c->get_mouse_filter() == Control::MouseFilter::Stop) e.set_handled();
            if (!c || c->get_mouse_filter() == Control::MouseFilter::Stop) break;
        }
        c = parent_control(c);
    }
}

void InputDispatcher::update_hover(const Order& order) {
    if (down_) return;
    // When the front-most hit is an Area the cast gives null, so an area lying over a control ends
    // that control's hover.
    Control* now = qobject_cast<Control*>(hit_test(pointer_, order));
    if (now != hovered_) {
        QPointer<Control> old = hovered_;
        // Updated before the handlers run, so an exit handler asking get_hovered_control() already
        // gets the new control.
        hovered_ = now;
        // Taken before the exit handlers run: they may free the control the pointer is now on.
        QPointer<Control> fresh = now;
        if (old) {
            old->_mouse_exited();
            if (old) emit old->mouse_exited();
        }
        if (fresh) {
            fresh->_mouse_entered();
            if (fresh) emit fresh->mouse_entered();
        }
    }
    int shape = Qt::ArrowCursor;
    // hovered_ is read again because the handlers above may have freed the control; the shape then
    // falls back to the arrow.
    if (hovered_) {
        const QVariant v = hovered_->property("mouse_default_cursor_shape");
        if (v.isValid() && v.canConvert<int>()) shape = v.toInt();
    }
    if (shape != cursor_shape_) {
        cursor_shape_ = shape;
        emit cursor_shape_changed(shape);
    }
}

// buttons_ is the state before this event; mouse_button() adds or removes the changed button
// itself.
void InputDispatcher::mouse_press(const QPointF& pos, Qt::MouseButton b) {
    feed(InputEvent::mouse_button(b, true, pos, buttons_));
}
void InputDispatcher::mouse_release(const QPointF& pos, Qt::MouseButton b) {
    feed(InputEvent::mouse_button(b, false, pos, buttons_));
}
void InputDispatcher::mouse_move(const QPointF& pos) {
    feed(InputEvent::mouse_motion(pos, buttons_));
}
void InputDispatcher::touch_press(const QPointF& pos, int index) {
    feed(InputEvent::touch(index, true, pos));
}
void InputDispatcher::touch_move(const QPointF& pos, int index) {
    feed(InputEvent::touch_drag(index, pos));
}
void InputDispatcher::touch_release(const QPointF& pos, int index) {
    feed(InputEvent::touch(index, false, pos));
}
void InputDispatcher::key(int k, bool pressed, Qt::KeyboardModifiers mods) {
    feed(InputEvent::key_event(k, pressed, mods));
}
// Both events are delivered before this returns, so an action of the key counts as held just for
// the handlers that run in between.
void InputDispatcher::tap_key(int k, Qt::KeyboardModifiers mods) {
    key(k, true, mods);
    key(k, false, mods);
}

}  // namespace engine
