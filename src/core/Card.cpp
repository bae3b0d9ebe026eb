/*
 * Runs the life of a card under the pointer: dragging, dropping on a target, viewing enlarged,
 * flying between places and being discarded. Input enters at _on_Card_gui_input, which starts
 * coroutines for clicks, flights and views. A dragged card moves to a layer under the root and a
 * viewed one to an overlay, and both remember the holder, index and scale to go back to.
 * moving_self_ marks the card's own moves, so that notification can tell when another owner took
 * it. While is_busy is set, left presses wait in events until the flight ends.
 */
#include "core/Card.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

#include "core/Global.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/Canvas.h"
#include "engine/GameView.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/ScrollBox.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "engine/Tween.h"

namespace core {

// Every card carries an area; a packed card must be able to rebuild it.
GLOAM_REGISTER_CLASS(engine::Area, "collision_layer", "collision_mask", "monitoring", "input_pickable", "rect");
GLOAM_REGISTER_CLASS(Card, "title", "type", "image_size", "srcfile", "viewable", "draggable",
                     "idle_position");

namespace {

const QString LEFT = QStringLiteral("ui_leftclick");
const QString RIGHT = QStringLiteral("ui_rightclick");
// is_lifted and AwayForSave recognise the layer by this name, directly under the root.
const QString DRAG_LAYER = QStringLiteral("CardDragLayer");

QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue<engine::Node*>(n);
}

// A map counts as true when it has entries, which QVariant::toBool would not tell; an unset
// property counts as false.
bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.metaType().id() == QMetaType::QVariantMap) return !v.toMap().isEmpty();
    return v.toBool();
}

// The global scale of the space a node gives its children (1 for plain nodes up to the root).
QPointF space_scale(const engine::Node* n) {
    const engine::CanvasItem* item = qobject_cast<const engine::CanvasItem*>(n);
    if (!item && n) item = engine::CanvasItem::parent_item_of(n);
    if (!item) return {1.0, 1.0};
    const QTransform t = item->get_global_transform();
    // These are the lengths of the two transformed axes, so a rotation does not matter: scaled by
    // 0.5 and turned by 90 degrees, m11 is 0 and m12 is 0.5 in size, which gives 0.5.
    return {std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22())};
}

QPointF parent_scale(const engine::Node* n) {
    return space_scale(n ? n->get_parent() : nullptr);
}

// A list entry sits in a content node whose own parent is the ScrollBox, hence the step to the
// grandparent.
bool in_scroll_list(const engine::Node* parent) {
    return parent && qobject_cast<const engine::ScrollBox*>(parent->get_parent()) != nullptr;
}

}  // namespace

// The screen-filling control of one view: it takes every pointer event so that nothing under the
// view reacts, and hands them to the viewed card.
class CardViewOverlay : public engine::Control {
public:
    explicit CardViewOverlay(Card* card) : card_(card) {
        set_name(QStringLiteral("CardView"));
        set_mouse_filter(MouseFilter::Stop);
    }

protected:
    void _gui_input(engine::InputEvent& event) override {
        // card_ turns null if the card is freed first; the event then goes no further.
        if (card_) card_->_on_Card_gui_input(event);
    }

private:
    QPointer<Card> card_;
};

// ---- The drop-target table ----

const QStringList& target_method() {
    // The index in this table is the bit of the collision layer, so the order must not change: bit
    // 4 (layer value 16) stands for use_on_Room.
    static const QStringList table{
        QStringLiteral("use_on_Loot"),     QStringLiteral("use_on_HeroTab"),
        QStringLiteral("use_on_HeroSlot"), QStringLiteral("use_on_Damage"),
        QStringLiteral("use_on_Room"),     QStringLiteral("use_on_Monster"),
        QStringLiteral("use_on_LootSlot"), QStringLiteral("use_on_Ability"),
        QStringLiteral("use_on_Luck"),     QStringLiteral("use_on_Inventory"),
    };
    return table;
}

QString get_layer_method(const engine::Node* node, uint32_t layer) {
    if (!node) return {};
    const QStringList& table = target_method();
    // The lowest set bit whose method the node has wins: for layer 48 (bits 4 and 5) use_on_Room
    // is tried before use_on_Monster. Bits from 10 up are ignored.
    for (int bit = 0; bit < table.size(); ++bit) {
        if (!((layer >> bit) & 1u)) continue;
        const auto* card = qobject_cast<const Card*>(node);
        if (card ? card->has_use_method(table[bit]) : node->has_method(table[bit].toLatin1())) return table[bit];
    }
    return {};
}

bool is_hero(const engine::Node* node) {
    if (!node) return false;
    if (node->is_in_group(QStringLiteral("Hero"))) return true;
    // Walks up the class chain by name, so a subclass of Hero counts too, in any namespace, and
    // this code needs no Hero type.
    for (const QMetaObject* m = node->metaObject(); m; m = m->superClass()) {
        const QByteArray name(m->className());
        if (name == "Hero" || name.endsWith("::Hero")) return true;
    }
    return false;
}

namespace {

engine::Area* area_of(engine::Node* node) {
    if (auto* c = qobject_cast<Card*>(node)) return c->area2D();
    return qobject_cast<engine::Area*>(node->get_node_or_null(QStringLiteral("Area2D")));
}

bool incapacitated(const engine::Node* hero) {
    // A property the hero lacks reads as an invalid QVariant and counts as false.
    return truthy(hero->property("is_dead")) || truthy(hero->property("is_asleep")) ||
           truthy(hero->property("is_ensnared"));
}

}  // namespace

void hide_card(engine::Node* node) {
    auto* item = qobject_cast<engine::CanvasItem*>(node);
    if (!item) return;
    item->set_visible(false);
    // Hiding also sets the mask to NONE; show_card sets a mask again only for cards in the Loot
    // group.
    if (engine::Area* a = area_of(node)) a->set_collision_mask(CardMask::NONE);
}

void show_card(engine::Node* node) {
    auto* item = qobject_cast<engine::CanvasItem*>(node);
    if (!item) return;
    item->set_visible(true);
    if (!node->is_in_group(QStringLiteral("Loot"))) return;
    engine::Area* a = area_of(node);
    // A card still in the Adding group is shown raised but keeps the mask NONE until show_card
    // runs again without that group.
    if (node->is_in_group(QStringLiteral("Adding"))) {
        if (a) a->set_collision_mask(CardMask::NONE);
        item->set_z_index(10);
        return;
    }
    item->set_z_index(0);
    if (!a) return;
    const engine::Node* holder = node->get_parent();
    // A lifted card's parent is the drag layer, so holder() is asked for the place it came from;
    // the parent of that place is the one that may be a hero.
    if (auto* c = qobject_cast<Card*>(node)) holder = c->holder();
    const engine::Node* owner = holder ? holder->get_parent() : nullptr;
    if (is_hero(owner)) {
        a->set_collision_mask(incapacitated(owner) ? CardMask::INCAPACITATED : CardMask::IN_PLAY);
    } else if (a->get_collision_mask() != CardMask::OFFERED) {
        // A card laid out for the party to take keeps the mask its container gave it.
        a->set_collision_mask(CardMask::IN_PLAY);
    }
}

namespace {
// Stops at each card and does not look for cards inside it. The child list is copied, so the walk
// holds even if fn changes the parent's children.
void walk_cards(engine::Node* parent, void (*fn)(engine::Node*)) {
    if (!parent) return;
    for (engine::Node* child : std::vector<engine::Node*>(parent->get_children())) {
        if (child->is_in_group(QStringLiteral("Card")))
            fn(child);
        else
            walk_cards(child, fn);
    }
}
}  // namespace

void hide_cards(engine::Node* parent) {
    walk_cards(parent, &hide_card);
}

void show_cards(engine::Node* parent) {
    walk_cards(parent, &show_card);
}

// ---- Card ----

Card::Card() {
    set_name(QStringLiteral("Card"));
    set_mouse_filter(MouseFilter::Stop);
    // walk_cards finds cards by this group.
    add_to_group(QStringLiteral("Card"));
}

Card::~Card() = default;

void Card::set_idle_position(const QPointF& p) {
    idle_position_ = p;
    // The point (0, 0) means no idle place, so the card will not fly back; drag_card sets
    // fly_back_ itself and so accepts (0, 0) as a home.
    fly_back_ = !p.isNull();
}

engine::Node* Card::holder() const {
    if (is_lifted() && drag_home_) return drag_home_;
    return get_parent();
}

engine::Node* Card::viewed_from() const {
    if (!overlay_) return nullptr;
    // On the way back from a view save_ is already cleared, and returning_to_ gives the answer
    // until the card has landed.
    return save_.valid ? save_.parent.data() : returning_to_.data();
}

bool Card::is_lifted() const {
    const engine::Node* p = get_parent();
    return p && p->get_name() == DRAG_LAYER && p->get_parent() == (get_tree() ? get_tree()->root() : nullptr);
}

Global* Card::global() const {
    return Global::of(this);
}

double Card::anim_speed() const {
    const Global* g = global();
    const double s = g ? g->ANIM_SPEED : 1.0;
    // Waits are multiplied by this factor and highlight_card divides by it, so zero or less falls
    // back to 1.
    return s > 0 ? s : 1.0;
}

bool Card::on_mobile() const {
    if (const Global* g = global()) return g->is_mobile_OS();
    const QString os = Global::os_name();
    return os == QLatin1String("Android") || os == QLatin1String("iOS");
}

void Card::log_line(const QString& line) const {
    if (Global* g = global()) g->append_log(line);
}

qint64 Card::clock_msec() const {
    // Click timing uses the tree's clock; outside a tree it stands at 0.
    return get_tree() ? get_tree()->ticks_msec() : 0;
}

bool Card::play_sound(const QString& name) {
    auto* p = qobject_cast<engine::AudioPlayer*>(get_node_or_null(name));
    if (!p || !p->is_inside_tree()) return false;
    p->play();
    return true;
}

void Card::_enter_tree() {
    bind_parts();
    // A path set beforehand is kept; only an empty one is filled from the scene.
    if (srcfile.isEmpty() && !get_scene_file_path().isEmpty()) srcfile = get_scene_file_path();
}

void Card::bind_parts() {
    auto* area = qobject_cast<engine::Area*>(get_node_or_null(QStringLiteral("Area2D")));
    if (!area) {
        // A card built in code gets an area over its rectangle that takes part in nothing yet.
        area = new engine::Area;
        area->set_name(QStringLiteral("Area2D"));
        area->set_collision_layer(0);
        area->set_collision_mask(0);
        add_child(area);
    }
    // Only an area without a shape gets the card's rectangle, so one that came with its own shape
    // keeps it.
    if (area->get_shape() == engine::Area::Shape::None && !get_size().isEmpty())
        area->set_rect(QRectF(QPointF(), get_size()));
    // This runs on each entry into the tree; connecting the same area again would deliver every
    // contact twice.
    if (area != area_) {
        if (area_) QObject::disconnect(area_, nullptr, this, nullptr);
        area_ = area;
        connect(area, &engine::Area::area_entered, this, [this](engine::Area* a) { on_area_entered(a); });
        connect(area, &engine::Area::area_exited, this, [this](engine::Area* a) { on_area_exited(a); });
    }
    face_ = qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("CardFace")));
}

void Card::notification(engine::Notification what) {
    engine::Control::notification(what);
    // Moves the card makes itself are bracketed by moving_self_ and stop at this test.
    if (what != engine::Notification::Unparented || moving_self_) return;
    // Someone else moved the card: its new owner decides where it lies, so a view or a drag in
    // progress lets go of it.
    drag_home_ = nullptr;
    if (overlay_) end_view_state();
}

void Card::_gui_input(engine::InputEvent& event) {
    route_gui_input(event);
}

// ---- Input ----

void Card::_on_Card_gui_input(engine::InputEvent& event) {
    const bool left_press = event.is_action_pressed(LEFT);
    const bool left_release = event.is_action_released(LEFT);
    const bool button_event =
        event.type == engine::InputEvent::Type::MouseButton || event.type == engine::InputEvent::Type::Touch;

    // During a flight only left presses are kept, for _on_Card_busy_done to replay; drags and
    // right clicks are dropped.
    if (is_busy) {
        if (left_press) {
            events.push_back(event);
        } else if (left_release) {
            long_press = false;
            // The press of a click made during the flight must not act on its own afterwards.
            if (!events.empty() && events.back().is_action_pressed(LEFT)) events.pop_back();
        }
        return;
    }

    // The release of the press that opened the view belongs to that press.
    if (swallow_release_ != Qt::NoButton && button_event && !event.pressed) {
        // A touch counts as the left button; the release of a different button is not swallowed.
        const Qt::MouseButton b =
            event.type == engine::InputEvent::Type::Touch ? Qt::LeftButton : event.button;
        if (b == swallow_release_) {
            swallow_release_ = Qt::NoButton;
            return;
        }
    }

    // In a view, the press or release of any button closes it, which is why the opening release is
    // swallowed above.
    if (button_event && is_card_enlarged()) {
        unenlarge_card();
    } else if (event.type == engine::InputEvent::Type::Drag) {
        if (draggable && !is_card_enlarged()) drag_card(event);
    } else if (is_double_click(event)) {
        // Clearing both flags makes the waits started by the first press end without opening a
        // view.
        long_press = false;
        single_click = false;
        if (has_method("on_double_click") && get_tree() && get_tree()->root()->get_node_or_null("GameBoard"))
            call("on_double_click");
    } else if (left_release && is_dragging && !is_card_enlarged() && !(Global::TAP_TO_VIEW && single_click)) {
        // With TAP_TO_VIEW, a release while single_click is still set was a tap with a tremble,
        // not a drag, and does not get here.
        drop();
    } else if (is_short_press(event)) {
        long_press = false;
        if (has_method("on_short_press")) call("on_short_press");
    } else if (on_mobile() && !is_card_enlarged()) {
        // Any event left over comes here; the waits themselves return false for everything but a
        // left press.
        view_after_press(event);
    }

    if (event.is_action_pressed(RIGHT) && viewable && !is_card_enlarged()) {
        // Set before the call, because enlarge_card clears it again when no view can open.
        swallow_release_ = Qt::RightButton;
        enlarge_card();
    }
}

// Also records the time of the press, which is_short_press reads later. Presses at 0, 200 and 400
// ms with a delay of 300 give false, true, true.
bool Card::is_double_click(const engine::InputEvent& event, int delay) {
    if (!event.is_action_pressed(LEFT)) return false;
    const qint64 now = clock_msec();
    const bool twice = has_pressed_ && now - last_press < delay;
    last_press = now;
    has_pressed_ = true;
    return twice;
}

bool Card::is_short_press(const engine::InputEvent& event, int delay) const {
    // has_pressed_ keeps a release without an earlier press from being measured against a time
    // that was never taken.
    return event.is_action_released(LEFT) && has_pressed_ && clock_msec() - last_press < delay;
}

// single_click is the mark of a pending click: a double click or a drag past the threshold clears
// it, and the wait then returns false without calling on_single_click.
engine::Task<bool> Card::is_single_click(engine::InputEvent event, int delay) {
    if (!event.is_action_pressed(LEFT) || single_click) co_return false;
    single_click = true;
    const uint64_t mine = ++single_click_gen_;
    // The wait stretches with the animation factor: a delay of 300 at a factor of 2 lasts 0.6 s.
    co_await engine::wait(delay * anim_speed() / 1000.0);
    // The flag now belongs to a later press, so it is left as it is.
    if (mine != single_click_gen_) co_return false;
    const bool still = single_click;
    if (still && has_method("on_single_click")) call("on_single_click");
    single_click = false;
    co_return still;
}

engine::Task<bool> Card::is_long_press(engine::InputEvent event, int delay) {
    if (!event.is_action_pressed(LEFT) || long_press) co_return false;
    long_press = true;
    const uint64_t mine = ++long_press_gen_;
    co_await engine::wait(delay * anim_speed() / 1000.0);
    // A later press started a wait of its own: this one was cancelled before it.
    if (mine != long_press_gen_) co_return false;
    // A finger that trembled less than the threshold still counts as holding still; a short press
    // or an ended drag has cleared long_press by now.
    const bool held = long_press && (!is_dragging || distance_sq_from_idle() < DRAG_THRESHOLD_SQ);
    long_press = false;
    co_return held;
}

engine::Task<> Card::view_after_press(engine::InputEvent event) {
    // Started in both modes, because is_single_click also calls on_single_click; only TAP_TO_VIEW
    // uses its result.
    engine::Task<bool> click = is_single_click(event);
    bool open = false;
    if (Global::TAP_TO_VIEW) {
        open = co_await click;
    } else {
        open = co_await is_long_press(event);
    }
    // The state is tested again, since the card may have changed during the wait.
    if (!open || !viewable || is_card_enlarged()) co_return;
    // The finger that opened the view is still down; its lifting must not close it again.
    swallow_release_ = Qt::LeftButton;
    co_await enlarge_card();
}

double Card::distance_sq_from_idle() const {
    // The distance stays squared, to match DRAG_THRESHOLD_SQ: a move of (3, 4) gives 25. On the
    // drag layer the position is first turned into the holder's coordinates, where idle_position_
    // is kept.
    QPointF here = get_position();
    if (is_lifted() && drag_home_) {
        if (auto* home = qobject_cast<engine::CanvasItem*>(drag_home_.data()))
            here = home->to_local(get_global_position());
        else
            here = get_global_position();
    }
    const QPointF d = here - idle_position_;
    return d.x() * d.x() + d.y() * d.y();
}

// ---- Dragging ----

void Card::drag_card(const engine::InputEvent& event) {
    if (!is_dragging) {
        log_line(QStringLiteral("%1: begin dragging @%2").arg(title).arg(clock_msec()));
        play_sound(QStringLiteral("DragSFX"));
        // Taken before the lift, while the position is still in the holder's coordinates.
        idle_position_ = get_position();
        fly_back_ = true;
        placed_ = true;
        lift_for_drag();
        if (area_) area_->set_monitoring(true);
    }
    set_global_position(get_global_position() + event.relative);
    is_dragging = true;
    // Moving past the threshold makes it a drag, so the pending tap no longer opens the view.
    if (Global::TAP_TO_VIEW && distance_sq_from_idle() >= DRAG_THRESHOLD_SQ) single_click = false;
}

void Card::lift_for_drag() {
    // Already up (a flight back from a drag): its home is still the one it was lifted from, never
    // the layer itself, which would leave it there for good.
    if (is_lifted()) {
        set_z_index(TOP_Z);
        return;
    }
    engine::Node* home = get_parent();
    engine::Node* root = get_tree() ? get_tree()->root() : nullptr;
    // Holder, index and scale are kept for land_from_drag; they are set even when there is no tree
    // and the card stays where it is.
    drag_home_ = home;
    drag_home_index_ = get_index();
    drag_home_scale_ = get_scale();
    set_z_index(TOP_Z);
    if (!home || !root) return;
    auto* layer = qobject_cast<engine::CanvasItem*>(root->get_node_or_null(DRAG_LAYER));
    if (!layer) {
        layer = new engine::CanvasItem;
        layer->set_name(DRAG_LAYER);
        root->add_child(layer);
    }
    // The layer goes last among the root's children, after any added since the previous drag.
    root->move_child(layer, root->get_child_count() - 1);
    // Place and holder scale are read before the move. A card at scale 1 in a holder at 0.5 gets
    // 0.5 on the layer and so keeps its size on screen.
    const QPointF at = get_global_position();
    const QPointF ps = parent_scale(this);
    moving_self_ = true;
    reparent(layer);
    moving_self_ = false;
    set_scale(QPointF(drag_home_scale_.x() * ps.x(), drag_home_scale_.y() * ps.y()));
    set_global_position(at);
}

// Puts the card back under its holder at the point where it was let go; the way to the idle place
// is left to fly_home. A second call finds the card landed and only switches the monitoring off.
void Card::land_from_drag() {
    if (area_) area_->set_monitoring(false);
    if (!is_lifted() || !drag_home_) return;
    engine::Node* home = drag_home_;
    const QPointF at = get_global_position();
    moving_self_ = true;
    reparent(home);
    // Siblings may have gone meanwhile, so the old index is limited to what the holder has now.
    home->move_child(this, std::clamp(drag_home_index_, 0, home->get_child_count() - 1));
    moving_self_ = false;
    set_scale(drag_home_scale_);
    set_global_position(at);
}

void Card::set_use_target(engine::Node* target, engine::Area* area, const QString& method) {
    use_target_ = target;
    use_area_ = area;
    use_method = method;
}

void Card::clear_use_target() {
    use_target_ = nullptr;
    use_area_ = nullptr;
    use_method.clear();
}

bool Card::use_target_still_there() const {
    // The target was noted earlier in the drag; by the drop it may be freed, out of the tree, on
    // another layer or no longer overlapping.
    if (!use_target_ || !use_area_ || !area_) return false;
    if (!use_target_->is_inside_tree() || use_target_->is_queued_for_deletion() ||
        !use_area_->is_inside_tree())
        return false;
    if (!(use_area_->get_collision_layer() & area_->get_collision_mask())) return false;
    return area_->overlaps(*use_area_);
}

void Card::drop() {
    const bool present = use_target_still_there();
    // Guarded pointers, since the calls below may free the target; each step tests it again.
    const QPointer<engine::Node> target = present ? use_target_.data() : nullptr;
    const QString method = use_method;
    const QPointer<engine::Area> area = use_area_;
    land_from_drag();
    // Landing ends the area's watch, which lets go of the target; the use still needs it.
    if (target) set_use_target(target, area, method);
    if (target && !method.isEmpty() && has_use_method(method) &&
        target->has_method("on_Loot_use_target")) {
        const QByteArray m = method.toLatin1();
        // First the target is asked, then the card's own method is tried with true as a test, and
        // only if both agree is it called without that argument to act.
        bool yes = target->call("on_Loot_use_target", {node_arg(this)}).toBool();
        if (yes && target) yes = call(m, {node_arg(target), true}).toBool();
        if (yes && target) {
            // The acting call ends the drag itself.
            call(m, {node_arg(target)});
            return;
        }
        engine::Log::print(
            QStringLiteral("Unable to use %1 on %2").arg(title, target ? target->get_name() : QString()));
        play_sound(QStringLiteral("CantUseSFX"));
    }
    stop_dragging();
}

engine::Task<> Card::stop_dragging() {
    log_line(QStringLiteral("%1: stopped dragging @%2").arg(title).arg(clock_msec()));
    // A card at (0, 0), where discard() leaves it, makes no drop sound.
    if (!get_position().isNull()) play_sound(QStringLiteral("DropSFX"));
    is_dragging = false;
    long_press = false;
    land_from_drag();
    clear_use_target();
    if (highlighted_) unhighlight_card();
    // fly_back_ is false for a discarded card, which stays in the pile; a card that does not fly
    // only loses its raised z-index.
    if (fly_back_ && !is_card_enlarged()) {
        co_await fly_home();
    } else if (!is_card_enlarged() && get_z_index() == TOP_Z) {
        set_z_index(0);
    }
    // Reached after the flight has ended, with Global looked up at that time.
    if (Global* g = global(); g && g->has_method("change_active_hero"))
        g->call("change_active_hero", {g->active_hero});
}

engine::Task<> Card::fly_home() {
    // Where idle_position lies on the canvas, at the scale the card has there.
    const QPointF here = get_position();
    // Moved to the idle place for a moment, only to read its global position, then put back.
    set_position(idle_position_);
    const QPointF home_global = get_global_position();
    set_position(here);
    const QPointF ps = parent_scale(this);
    const QPointF scale_there(get_scale().x() * ps.x(), get_scale().y() * ps.y());
    // The flight back passes over the holder's neighbours: it is drawn on the top layer too.
    lift_for_drag();
    if (is_lifted() && !drag_home_) {
        // Its holder went while it was held: there is no home to fly back to.
        leave_drag_layer();
        co_return;
    }
    // Without a tree or a parent lift_for_drag leaves the card where it is; it then flies within
    // its own parent's coordinates.
    if (!is_lifted()) {
        co_await place_card(idle_position_, get_scale(), false, PLACE_DUR, TOP_Z, 0);
        co_return;
    }
    QPointF target = home_global;
    if (auto* layer = qobject_cast<engine::CanvasItem*>(get_parent())) target = layer->to_local(home_global);
    co_await place_card(target, scale_there, false, PLACE_DUR, TOP_Z, 0);
    // Someone else may have taken the card meanwhile; then it stays with them.
    if (!is_lifted()) co_return;
    if (!drag_home_) {
        // Its holder went while it flew back.
        leave_drag_layer();
        co_return;
    }
    land_from_drag();
    // Set once more in the holder's coordinates, free of rounding from the way through global
    // ones.
    set_position(idle_position_);
}

void Card::leave_drag_layer() {
    // Stranded on the drag layer a card would be out of play: the discard pile takes it.
    engine::Node* root = get_tree() ? get_tree()->root() : nullptr;
    // The root was looked up first, because a card outside the tree can no longer reach it.
    get_parent()->remove_child(this);
    root_fallback(root);
}

// ---- Moves ----

engine::Task<> Card::place_card(QPointF pos, QPointF scale, bool reset_face, double dur, int z_index_start,
                                int z_index_end) {
    // Finishes when the card has arrived. The immediate placement of a card never placed leaves
    // the z-index alone and sends no busy_done.
    Q_UNUSED(reset_face);
    if (!placed_ && get_position().isNull()) {
        // Never placed: there is nowhere to fly from.
        set_position(pos);
        set_scale(scale);
        placed_ = true;
        co_return;
    }
    placed_ = true;
    is_busy = true;
    auto* tween = new engine::Tween;
    tween->set_name(QStringLiteral("PlaceTween"));
    add_child(tween);
    tween->interpolate_property(this, "position", get_position(), pos, dur);
    tween->interpolate_property(this, "scale", get_scale(), scale, dur);
    // A negative z-index argument means leave it as it is.
    if (z_index_start >= 0) set_z_index(z_index_start);
    tween->start();
    // The tween may be gone by the time the wait ends, hence the guard.
    const QPointer<engine::Tween> guard(tween);
    const engine::Event done = tween->finished_event();
    co_await engine::try_await(done);
    if (guard) guard->queue_free();
    // A tween cut short still leaves the card where it was going.
    set_position(pos);
    set_scale(scale);
    if (z_index_end >= 0) set_z_index(z_index_end);
    // Comes last, so queued presses act on a card already at its final place and depth.
    _on_Card_busy_done();
}

void Card::_on_Card_busy_done() {
    // Cleared before the signal, because a waiting enlarge_card may start a new flight from it;
    // the loop then stops and keeps the rest queued.
    is_busy = false;
    emit busy_done();
    while (!events.empty() && !is_busy) {
        engine::InputEvent e = events.front();
        // The event is copied and removed first, since handling it can itself change the queue.
        events.erase(events.begin());
        log_line(QStringLiteral("%1: (delayed event)%2 @%3").arg(title, e.to_string()).arg(clock_msec()));
        _on_Card_gui_input(e);
    }
}

// ---- Viewing ----

engine::Task<> Card::enlarge_card(QPointF offset) {
    if (is_busy) co_await engine::signal(this, &Card::busy_done);
    engine::Node* root = get_tree() ? get_tree()->root() : nullptr;
    // Tested after the wait, as another view may have opened meanwhile. With no view to open there
    // is no release to swallow.
    if (is_card_enlarged() || !root || !get_parent()) {
        swallow_release_ = Qt::NoButton;
        co_return;
    }
    // A card held still on a phone opens while its drag has begun: the view belongs to its holder.
    if (is_lifted()) land_from_drag();
    if (is_in_group(QStringLiteral("Loot"))) unhighlight_card();
    log_line(QStringLiteral("Viewing %1 @%2").arg(title).arg(clock_msec()));
    play_sound(QStringLiteral("EnlargeSFX"));
    // This is the place unenlarge_card returns to; one that is still saved is not overwritten.
    if (!save_.valid) {
        save_.parent = get_parent();
        save_.index = get_index();
        save_.scale = get_scale();
        save_.global_position = get_global_position();
        save_.valid = true;
    }
    // Asked before the move, while the list is still the parent.
    const bool from_list = in_scroll_list(get_parent());

    auto* overlay = new CardViewOverlay(this);
    overlay->set_size(QSizeF(engine::Canvas::WIDTH, engine::Canvas::HEIGHT));
    // One below the card, whose flight uses TOP_Z.
    overlay->set_z_index(TOP_Z - 1);
    root->add_child(overlay);
    const QPointF at = get_global_position();
    const QPointF ps = parent_scale(this);
    moving_self_ = true;
    reparent(overlay);
    moving_self_ = false;
    overlay_ = overlay;
    set_global_position(at);
    // Out of a scroll list the card starts its flight at LIST_SCALE, whatever scale its holder
    // has.
    if (from_list)
        set_scale(QPointF(LIST_SCALE, LIST_SCALE));
    else
        set_scale(QPointF(get_scale().x() * ps.x(), get_scale().y() * ps.y()));

    const double height = overlay->get_size().height();
    double art = image_size.height() > 0 ? image_size.height() : get_size().height();
    // A card that knows no size of its art is shown at the screen's height.
    if (art <= 0) art = height;
    double window = engine::GameView::DESIGN_HEIGHT;
    if (Global* g = global(); g && g->get_view()) window = std::max(1, g->get_view()->height());
    // On a phone the art fills the height. Elsewhere a window taller than the art holds it down:
    // with an overlay 1080 high and art of 825, a window of 720 gives 1080 / 825 = 1.31, and one
    // of 1440 gives 1080 / 1440 = 0.75.
    const double factor = on_mobile() ? height / art : height / std::max(window, art);
    const QSizeF shown = get_size() * factor;
    // The position is the top left corner, so half of the free space goes on either side.
    const QPointF target =
        QPointF((overlay->get_size().width() - shown.width()) / 2, (height - shown.height()) / 2) + offset;
    co_await place_card(target, QPointF(factor, factor), false, PLACE_DUR, TOP_Z, TOP_Z);
}

engine::Task<> Card::unenlarge_card() {
    // A second call during the way back ends here, because save_ is cleared before the first
    // co_await.
    if (!save_.valid) co_return;
    log_line(QStringLiteral("Done viewing %1 @%2").arg(title).arg(clock_msec()));
    play_sound(QStringLiteral("UnenlargeSFX"));
    const ViewSave s = save_;
    save_ = ViewSave{};
    returning_to_ = s.parent;
    swallow_release_ = Qt::NoButton;
    const QPointer<engine::Control> overlay = overlay_;
    const bool to_list = in_scroll_list(s.parent);
    if (s.parent && overlay && get_parent() == overlay) {
        // The flight runs in overlay coordinates, so the holder's present scale is multiplied in:
        // a saved 1 in a holder at 0.5 gives 0.5.
        const QPointF ps = space_scale(s.parent);
        const QPointF scale =
            to_list ? QPointF(LIST_SCALE, LIST_SCALE) : QPointF(s.scale.x() * ps.x(), s.scale.y() * ps.y());
        co_await place_card(overlay->to_local(s.global_position), scale, false, PLACE_DUR, TOP_Z, 0);
    }
    // Tested again after the flight: if someone took the card meanwhile, it stays with them.
    if (overlay && get_parent() == overlay) {
        engine::Node* parent = s.parent;
        engine::Node* root = get_tree() ? get_tree()->root() : nullptr;
        moving_self_ = true;
        if (parent) {
            reparent(parent);
            parent->move_child(this, std::clamp(s.index, 0, parent->get_child_count() - 1));
        } else {
            overlay->remove_child(this);
        }
        moving_self_ = false;
        if (parent) {
            // Entries of a scroll list go back to scale 1, not to the saved one.
            set_scale(to_list ? QPointF(1.0, 1.0) : s.scale);
            set_global_position(s.global_position);
        } else {
            // The place it was viewed from went away: nothing holds it but the discard pile.
            engine::Log::print(QStringLiteral("%1: its place went while it was viewed").arg(title));
            root_fallback(root);
        }
    }
    returning_to_ = nullptr;
    // Only this view's overlay is let go; if overlay_ points to another by now, it is kept.
    if (overlay_ == overlay) overlay_ = nullptr;
    if (overlay) overlay->queue_free();
    // A view opened during a drag left is_dragging set; that drag is ended here.
    if (is_dragging) co_await stop_dragging();
}

// While this object lives, viewed and dragged cards sit in the holders they came from, with their
// old index and scale; the destructor puts them back on the overlay or layer. Look-only cards and
// those whose holder is gone stay where they are.
Card::AwayForSave::AwayForSave(engine::Node* root) {
    if (!root) return;
    // Collected first, because moving a card changes the child list being walked.
    std::vector<Card*> cards;
    for (engine::Node* layer : root->get_children()) {
        if (!dynamic_cast<CardViewOverlay*>(layer) && layer->get_name() != DRAG_LAYER) continue;
        for (engine::Node* c : layer->get_children())
            if (auto* card = qobject_cast<Card*>(c)) cards.push_back(card);
    }
    for (Card* card : cards) {
        if (card->is_look_only()) continue;
        const bool viewed = card->overlay_ && card->save_.valid;
        engine::Node* home = viewed ? card->save_.parent.data() : card->drag_home_.data();
        if (!home || !home->is_inside_tree()) continue;
        // Noted before the move, for the destructor.
        away_.push_back(
            {card, card->get_parent(), card->get_index(), card->get_scale(), card->get_global_position()});
        card->moving_self_ = true;
        card->reparent(home);
        home->move_child(card, std::clamp(viewed ? card->save_.index : card->drag_home_index_, 0,
                                          home->get_child_count() - 1));
        card->moving_self_ = false;
        card->set_scale(viewed ? card->save_.scale : card->drag_home_scale_);
        if (viewed) card->set_global_position(card->save_.global_position);
    }
}

Card::AwayForSave::~AwayForSave() {
    // Undone in reverse, because each index was noted after the earlier cards had left. Of two
    // cards A and B on one layer both are noted at 0; putting back B and then A restores the order
    // A, B.
    for (auto it = away_.rbegin(); it != away_.rend(); ++it) {
        if (!it->card || !it->from) continue;
        it->card->moving_self_ = true;
        it->card->reparent(it->from);
        it->from->move_child(it->card, std::clamp(it->index, 0, it->from->get_child_count() - 1));
        it->card->moving_self_ = false;
        it->card->set_scale(it->scale);
        it->card->set_global_position(it->global_position);
    }
}

// Expects a card without a parent, so Global is reached through the root. A look-only card is
// freed and never enters the discard pile.
void Card::root_fallback(engine::Node* root) {
    if (is_look_only()) {
        queue_free();
        return;
    }
    Global* g = root ? Global::of(root) : nullptr;
    engine::Node* game = g ? g->get_game() : nullptr;
    engine::Node* pile = game ? game->get_node_or_null(QStringLiteral("Discard")) : nullptr;
    if (pile) {
        // Added to the pile first, so that discard() can reach the game from inside the tree and
        // finds the card already in place.
        pile->add_child(this);
        discard();
        return;
    }
    // No game to hold it either: it waits hidden under the root, out of play.
    if (root) root->add_child(this);
    if (area_) area_->set_collision_mask(CardMask::NONE);
    set_visible(false);
}

// Forgets the view without moving the card; a later unenlarge_card finds nothing saved and
// returns.
void Card::end_view_state() {
    save_ = ViewSave{};
    swallow_release_ = Qt::NoButton;
    const QPointer<engine::Control> overlay = overlay_;
    overlay_ = nullptr;
    if (overlay) overlay->queue_free();
}

// ---- Looks ----

namespace {
constexpr double GLOW_MARGIN = 40.0;  // the halo art's margin round a 600x825 card
constexpr double GLOW_PULSE = 0.8;

engine::Animation glow_animation(const QString& name, const QColor& dim, const QColor& bright) {
    engine::Animation a(name, GLOW_PULSE, true);
    // The visible key shows the glow, which add_glow hides; RESET hides it again.
    const int shown =
        a.add_property_track(QStringLiteral("."), "visible", engine::Animation::Interpolation::Nearest);
    a.add_key(shown, 0.0, true);
    const int tint = a.add_property_track(QStringLiteral("."), "modulate");
    // The tint ends on the colour it starts with, so the loop has no jump.
    a.add_key(tint, 0.0, dim);
    a.add_key(tint, GLOW_PULSE / 2, bright);
    a.add_key(tint, GLOW_PULSE, dim);
    return a;
}
}  // namespace

void Card::add_glow(const QRectF& around) {
    if (get_node_or_null(QStringLiteral("Glow"))) return;
    auto* glow = new engine::Sprite;
    glow->set_name(QStringLiteral("Glow"));
    glow->set_texture_path(QStringLiteral("assets/art/cards/glow.svg"));
    glow->set_centered(false);
    const QSizeF art = glow->get_rect().size();
    // Only the part inside the margins is fitted to the card: art 680 wide round a card of 300
    // gives 300 / 600 = 0.5, and the glow then starts 20 to the left. Art no wider than its
    // margins, such as a missing picture, keeps scale 1.
    const double sx = art.width() > 2 * GLOW_MARGIN ? around.width() / (art.width() - 2 * GLOW_MARGIN) : 1.0;
    const double sy =
        art.height() > 2 * GLOW_MARGIN ? around.height() / (art.height() - 2 * GLOW_MARGIN) : 1.0;
    glow->set_scale(QPointF(sx, sy));
    glow->set_position(around.topLeft() - QPointF(GLOW_MARGIN * sx, GLOW_MARGIN * sy));
    glow->set_visible(false);
    add_child(glow);
    move_child(glow, 0);  // behind the face
    auto* player = new engine::AnimationPlayer;
    player->set_name(QStringLiteral("anim"));
    glow->add_child(player);
    player->add_animation(
        glow_animation(QStringLiteral("Green"), QColor(70, 200, 90, 150), QColor(120, 255, 140, 255)));
    player->add_animation(
        glow_animation(QStringLiteral("Red"), QColor(200, 50, 40, 150), QColor(255, 90, 70, 255)));
    engine::Animation reset(QStringLiteral("RESET"), 0.0, false);
    const int shown =
        reset.add_property_track(QStringLiteral("."), "visible", engine::Animation::Interpolation::Nearest);
    reset.add_key(shown, 0.0, false);
    const int tint = reset.add_property_track(QStringLiteral("."), "modulate");
    reset.add_key(tint, 0.0, QColor(Qt::white));
    player->add_animation(reset);
}

// The player becomes a child of the card and play_sound finds it by name; sound is the file name
// without its ending.
engine::AudioPlayer* Card::add_sound(const QString& name, const QString& sound, double volume_db) {
    auto* p = new engine::AudioPlayer;
    p->set_name(name);
    p->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") + sound +
                  QStringLiteral(".wav"));
    p->set_bus(QStringLiteral("SFX"));
    p->set_volume_db(volume_db);
    add_child(p);
    return p;
}

void Card::highlight_card(const QString& anim) {
    highlighted_ = true;
    highlight_anim_ = anim;
    if (face_) face_->set_modulate(QColor::fromRgbF(HIGHLIGHT_GAIN, HIGHLIGHT_GAIN, HIGHLIGHT_GAIN));
    // A card without a glow still tints its face, and one without a face still glows. At an
    // animation factor of 2 the player is given 0.5.
    if (auto* player = qobject_cast<engine::AnimationPlayer*>(get_node_or_null(QStringLiteral("Glow/anim"))))
        player->play(anim, 1.0 / anim_speed());
}

void Card::unhighlight_card() {
    highlighted_ = false;
    highlight_anim_.clear();
    if (auto* player = qobject_cast<engine::AnimationPlayer*>(get_node_or_null(QStringLiteral("Glow/anim"))))
        player->play(QStringLiteral("RESET"));
    if (face_) face_->set_modulate(Qt::white);
}

// ---- Discard and type ----

void Card::discard() {
    if (area_) {
        area_->set_collision_mask(CardMask::NONE);
        area_->set_monitoring(false);
    }
    clear_use_target();
    // Global is looked up before the card leaves its parent; with no pile the card stays under
    // that parent, hidden.
    engine::Node* game = global() ? global()->get_game() : nullptr;
    engine::Node* pile = game ? game->get_node_or_null(QStringLiteral("Discard")) : nullptr;
    if (pile && get_parent() != pile) {
        if (engine::Node* p = get_parent()) p->remove_child(this);
        pile->add_child(this);
    }
    if (overlay_) end_view_state();
    drag_home_ = nullptr;
    set_visible(false);
    is_dragging = false;
    long_press = false;
    set_position(QPointF());
    // This also clears fly_back_, so stop_dragging does not fly the card out of the pile; with
    // placed_ false the next place_card sets it down without a flight.
    set_idle_position(QPointF());
    placed_ = false;
}

engine::Task<> Card::use_Default(bool play_sfx, double preSfx_delay, double postSfx_delay) {
    Q_UNUSED(play_sfx);
    Q_UNUSED(preSfx_delay);
    Q_UNUSED(postSfx_delay);
    discard();
    // Nothing is awaited, but the co_return is what makes this method a coroutine.
    co_return;
}

// The card must be in all groups of typeAND and in at least one of typeOR. An empty typeAND asks
// nothing, while an empty typeOR gives false.
bool Card::is_type(const QStringList& typeOR, const QStringList& typeAND) const {
    for (const QString& g : typeAND)
        if (!is_in_group(g)) return false;
    for (const QString& g : typeOR)
        if (is_in_group(g)) return true;
    return false;
}

}  // namespace core

namespace core {

// drop() and get_layer_method ask this before a use method is called or returned by name.
bool Card::has_use_method(const QString& method) const {
    return has_method(method.toLatin1());
}

}  // namespace core
