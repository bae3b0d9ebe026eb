/*
 * Gives map cards their shared behaviour, built on the room lists and adjacency that the
 * subclasses supply. Entering the tree ties the rooms' presses to a signal of the card, and
 * display_maproom turns adjacency into rooms shown or hidden. Pointer input feeds two kinds of
 * parchment: a short tip, whose single slot is shared by cards and rooms alike, and the longer
 * "DungeonMap" hint, tracked per card. The hint code runs as coroutines that wait for a long press
 * or for the popup to close, so the flags guarding it are set before the wait.
 */
#include "board/MapCard.h"

#include <cmath>

#include "board/MapRoomBase.h"
#include "board/PathBase.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/Area.h"
#include "engine/InputEvent.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Signals.h"
#include "engine/Sprite.h"

namespace board {

// Kinds a saved map card holds (its face; the card base registers its area), so a rebuilt card
// gets them back.
GLOAM_REGISTER_CLASS(engine::Sprite, "texture_path", "centered", "offset");
GLOAM_REGISTER_CLASS(MapCard);

namespace {

// A parchment popup the way the global services open one (above everything, exclusive or not).
core::ScrollPopup* open_scroll(const QString& text, const QPointF& gpos, engine::Node* parent, bool exclusive,
                               double max_width) {
    if (text.isEmpty() || !parent) return nullptr;
    auto* popup = new core::ScrollPopup;
    popup->set_text(text, max_width);
    popup->popup_exclusive = exclusive;
    popup->set_z_index(core::ScrollPopup::Z_ORDER);
    popup->set_z_as_relative(false);
    parent->add_child(popup);
    popup->set_global_position(gpos);
    return popup;
}

// One slot for the whole program, so a tip opened by a room replaces one opened by a card. The
// QPointer turns null once the popup is destroyed, so a closed tip needs no clearing here.
QPointer<core::ScrollPopup>& open_tip() {
    static QPointer<core::ScrollPopup> tip;
    return tip;
}

}  // namespace

core::ScrollPopup* MapCard::show_tooltip(engine::CanvasItem* owner, const QString& text,
                                         const QPointF& pointer, bool only_with_hints) {
    const core::Global* g = owner ? core::Global::of(owner) : nullptr;
    // Without a Global the hints setting cannot be read, and the tip is shown regardless.
    if (!owner || text.isEmpty() || (only_with_hints && g && !g->HINTS_ON)) return nullptr;
    if (core::ScrollPopup* old = open_tip().data()) old->close();
    core::ScrollPopup* tip = open_scroll(text, pointer + QPointF(0, TIP_BELOW), owner, false, TIP_WIDTH);
    if (!tip) return nullptr;
    // Parented to the node, yet read at the screen's own size whatever the node's scale.
    const QTransform t = owner->get_global_transform();
    // The length of each transformed axis is its scale even when the node is rotated. A card drawn
    // at half size gives 0.5, so the tip is scaled by 2 and ends up at 1. A zero scale is left
    // alone, as it has no inverse.
    const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    if (sx > 0 && sy > 0) tip->set_scale(QPointF(1 / sx, 1 / sy));
    tip->set_global_position(pointer + QPointF(0, TIP_BELOW));
    open_tip() = tip;
    return tip;
}

void MapCard::close_tooltip(const engine::Node* owner) {
    core::ScrollPopup* tip = open_tip().data();
    // The parent tells whose tip it is: a node the pointer leaves late must not close the tip
    // another node has opened since.
    if (tip && tip->get_parent() == owner) tip->close();
}

void MapCard::_mouse_entered() {
    tip_pending_ = true;
}

void MapCard::_mouse_exited() {
    tip_pending_ = false;
    close_tooltip(this);
}

MapCard::MapCard() {
    add_to_group(QStringLiteral("Map"));
    set_size(QSizeF(600, 825));
    // A map card waits in the map deck, off the board, until the panel lays it out and shows it.
    set_visible(false);
    // Made here and not on entering the tree, because set_face_texture uses face_ without a check.
    face_ = new engine::Sprite;
    face_->set_name(QStringLiteral("CardFace"));
    face_->set_centered(false);
    add_child(face_);
}

void MapCard::set_face_texture(const QString& path) {
    face_texture_ = path;
    face_->set_texture_path(path);
}

MapRoomBase* MapCard::find_room(const QString& name) const {
    for (MapRoomBase* r : get_map_rooms())
        if (r->get_name() == name) return r;
    return nullptr;
}

void MapCard::_enter_tree() {
    Card::_enter_tree();
    // This cannot move to the constructor: get_map_rooms is pure virtual there, and the rooms are
    // not yet children.
    hook_rooms();
    if (core::Global* g = core::Global::of(this)) g->update_anim_speed(this);
    _reset_hint();
}

void MapCard::hook_rooms() {
    for (MapRoomBase* r : get_map_rooms())
        engine::hookup(r, "pressed", this, "_on_MapRoom_pressed", {QVariant::fromValue<engine::Node*>(r)});
}

// A null room leaves the list empty and so hides them all. The room itself is not among its
// neighbours, hence the separate test for a kept card.
void MapCard::display_maproom(MapRoomBase* maproom) {
    std::vector<MapRoomBase*> shown;
    if (maproom) shown = adjacent_rooms(maproom);
    if (maproom && maproom->holds_kept_card()) shown.push_back(maproom);
    for (MapRoomBase* r : get_map_rooms()) {
        if (std::find(shown.begin(), shown.end(), r) != shown.end())
            r->show_room();
        else
            r->hide_room();
    }
}

void MapCard::show_maprooms() {
    for (MapRoomBase* r : get_map_rooms()) r->show_room();
}

void MapCard::hide_maprooms() {
    for (MapRoomBase* r : get_map_rooms()) r->hide_room();
}

// Explored rooms do not count: with two "Red" rooms, the answer turns false once both are
// explored.
bool MapCard::any_maprooms_of(const QString& type) const {
    for (const MapRoomBase* r : get_map_rooms())
        if (r->type == type && !r->explored) return true;
    return false;
}

void MapCard::_on_MapRoom_pressed(engine::Node* maproom) {
    emit on_MapRoom_pressed(maproom);
}

void MapCard::_reset_hint() {
    const core::Global* g = core::Global::of(this);
    hint_given = g && g->has_hint(QStringLiteral("DungeonMap"));
}

void MapCard::route_gui_input(engine::InputEvent& event) {
    // The first pointer event after the pointer came over the card says where the tip goes.
    if (tip_pending_ && event.is_pointer()) {
        tip_pending_ = false;
        show_tooltip(this, tooltip, event.position);
    }
    _on_Card_gui_input(event);
    _on_Map_gui_input(event);
}

// The event is taken by value because the coroutine can outlive the caller's reference while it
// waits for a long press.
engine::Task<> MapCard::_on_Map_gui_input(engine::InputEvent event) {
    core::Global* g = core::Global::of(this);
    if (!g || !event.is_pointer()) co_return;
    if (!hint_given) {
        const QString text = g->do_hint(QStringLiteral("DungeonMap"));
        if (!text.isEmpty() && g->has_hint(QStringLiteral("Primary"))) {
            // Set before the wait, so that pointer events arriving while the popup is open do not
            // ask for the first hint again. The side bar is told only after the popup has gone.
            hint_given = true;
            co_await show_hint_popup(text, true);
            if (engine::Node* bar = get_node_or_null(QStringLiteral("/root/GameBoard/SideBar")))
                if (bar->has_method("show_hint")) bar->call("show_hint");
            co_return;
        }
    }
    if (event.is_action_released(QStringLiteral("ui_leftclick"))) {
        long_press = false;
        co_return;
    }
    // A right click opens the hint at once; a left click has to be held, since a short one belongs
    // to the card's other input.
    bool wanted = event.is_action_pressed(QStringLiteral("ui_rightclick"));
    if (!wanted && event.is_action_pressed(QStringLiteral("ui_leftclick"))) {
        const bool held = co_await g->is_long_press(event, this);
        wanted = held;
    }
    if (!wanted) co_return;
    co_await show_hint_popup(g->get_hint(QStringLiteral("DungeonMap")), false);
}

engine::Task<> MapCard::show_hint_popup(QString text, bool exclusive) {
    // One parchment at a time: presses while it is open do not pile more up.
    if (hint_popup_) co_return;
    // The popup hangs on the Global, or on the tree root without one. With neither, open_scroll
    // gets a null parent and nothing opens. It is placed at the card's top right corner.
    engine::Node* parent = core::Global::of(this);
    if (!parent) parent = get_tree() ? get_tree()->root() : nullptr;
    core::ScrollPopup* popup =
        open_scroll(text, to_global(QPointF(get_size().width(), 0)), parent, exclusive, HINT_WIDTH);
    if (!popup) co_return;
    hint_popup_ = popup;
    // Finishing only when the popup leaves the tree is what lets a caller put work after the
    // co_await that must follow its closing.
    co_await engine::try_await(engine::signal(popup, &engine::Node::tree_exited));
}

}  // namespace board
