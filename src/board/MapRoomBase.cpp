#include "board/MapRoomBase.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

#include "board/MapCard.h"
#include "core/Card.h"
#include "core/Global.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/InputEvent.h"
#include "engine/Light2D.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"

namespace board {

// Engine kinds a map room is built of, so that a saved card gets them back.
GLOAM_REGISTER_CLASS(engine::Light2D, "enabled", "energy", "color", "texture_scale", "range_item_cull_mask");
GLOAM_REGISTER_CLASS(engine::AnimationPlayer);
GLOAM_REGISTER_CLASS(engine::Button, "disabled");
GLOAM_REGISTER_CLASS(MapRoomBase, "type", "room_name", "explored", "removed", "persistent", "gem_texture");

const QStringList& MapRoomBase::colours() {
    static const QStringList c{QStringLiteral("Red"),   QStringLiteral("Yellow"), QStringLiteral("White"),
                               QStringLiteral("Green"), QStringLiteral("Blue"),   QStringLiteral("Purple"),
                               QStringLiteral("Black")};
    return c;
}

QString MapRoomBase::gem_texture_of(const QString& type) {
    if (!colours().contains(type)) return {};
    return QStringLiteral("assets/art/maps/gem_%1.svg").arg(type.toLower());
}

namespace {

engine::Animation fade(const QString& name, bool in, double seconds) {
    engine::Animation a(name, seconds);
    const int vis =
        a.add_property_track(QStringLiteral("."), "visible", engine::Animation::Interpolation::Nearest);
    const int mod = a.add_property_track(QStringLiteral("."), "modulate");
    const QColor clear(255, 255, 255, 0), full(255, 255, 255, 255);
    a.add_key(vis, 0.0, true);
    // Hidden only at the very end, so the fade shows.
    if (!in) a.add_key(vis, seconds, false);
    a.add_key(mod, 0.0, in ? clear : full);
    a.add_key(mod, seconds, in ? full : clear);
    return a;
}

}  // namespace

MapRoomBase::MapRoomBase() {
    // Its marks and kept card outlive a save: packed with its state, not rebuilt from its scene.
    add_to_group(QStringLiteral("Save"));
    set_size(QSizeF(96, 96));
    set_pivot_offset(QPointF(48, 48));
    // The glow lights the parchment around the gem, not the gem: lit by it the stone washes out.
    set_light_mask(GEM_LIGHT_MASK);
    glow_ = new engine::Light2D;
    glow_->set_name(QStringLiteral("Glow"));
    glow_->set_position(QPointF(48, 48));
    glow_->set_texture_scale(0.6);
    glow_->set_range_item_cull_mask(1);
    glow_->set_energy(0.0);
    add_child(glow_);
    anim_ = new engine::AnimationPlayer;
    anim_->set_name(QStringLiteral("AnimationPlayer"));
    anim_->add_animation(fade(QStringLiteral("show"), true, SHOW_SECONDS));
    anim_->add_animation(fade(QStringLiteral("hide"), false, SHOW_SECONDS));
    add_child(anim_);
}

void MapRoomBase::_enter_tree() {
    // The colour comes from scene data after construction: pick the gem once it is known.
    apply_gem();
}

void MapRoomBase::set_gem_texture(const QString& path) {
    gem_texture_ = path;
    apply_gem();
}

void MapRoomBase::apply_gem() {
    const QString path = gem_texture_.isEmpty() ? gem_texture_of(type) : gem_texture_;
    gem_ = explored || path.isEmpty() ? nullptr : engine::Picture::load(path);
    set_picture(State::Normal, gem_);
}

engine::Node* MapRoomBase::get_persistent() const {
    return persistent_.data();
}

void MapRoomBase::set_persistent(engine::Node* room) {
    persistent_ = room;
}

bool MapRoomBase::holds_kept_card() const {
    engine::Node* room = get_persistent();
    return room && room->is_in_group(QStringLiteral("Room"));
}

QPointF MapRoomBase::get_centre() const {
    return to_global(QPointF(get_size().width() / 2, get_size().height() / 2));
}

void MapRoomBase::set_explored() {
    explored = true;
    // A kept card solved here is done with: it must not come back on the next visit.
    persistent_ = nullptr;
    gem_ = nullptr;
    set_picture(State::Normal, nullptr);
    if (glow_) glow_->set_color(QColor(255, 255, 255));
}

void MapRoomBase::show_room() {
    if (shown_) return;
    shown_ = true;
    anim_->play(QStringLiteral("show"));
}

void MapRoomBase::hide_room() {
    if (!shown_) return;
    shown_ = false;
    anim_->play(QStringLiteral("hide"));
}

void MapRoomBase::draw(QPainter& painter) {
    // A texture button: without its gem (explored) it shows nothing, but still takes presses.
    if (gem_) Button::draw(painter);
}

void MapRoomBase::_mouse_entered() {
    Button::_mouse_entered();
    tip_pending_ = true;
}

void MapRoomBase::_mouse_exited() {
    Button::_mouse_exited();
    tip_pending_ = false;
    MapCard::close_tooltip(this);
}

void MapRoomBase::_gui_input(engine::InputEvent& event) {
    if (tip_pending_ && event.is_pointer()) {
        tip_pending_ = false;
        MapCard::show_tooltip(this, tooltip, event.position);
    }
    // A press acts on the room: its tip has done its work.
    if (event.is_action_pressed(QStringLiteral("ui_leftclick"))) MapCard::close_tooltip(this);
    Button::_gui_input(event);
    if (event.is_action_released(QStringLiteral("ui_leftclick"))) long_press = false;
    if (event.is_action_released(QStringLiteral("ui_rightclick"))) right_up_.fire();
    if (!holds_kept_card() || is_disabled()) return;
    if (event.is_action_pressed(QStringLiteral("ui_rightclick"))) {
        right_up_ = engine::Event(this);
        _view_card(get_persistent());
    } else if (event.is_action_pressed(QStringLiteral("ui_leftclick")))
        view_on_long_press(event);
}

engine::Task<> MapRoomBase::view_on_long_press(engine::InputEvent event) {
    core::Global* g = core::Global::of(this);
    if (!g) co_return;
    const bool held = co_await g->is_long_press(event, this);
    if (held && holds_kept_card() && !is_disabled()) _view_card(get_persistent());
}

engine::Task<> MapRoomBase::_view_card(engine::Node* room) {
    QPointer<core::Card> kept = qobject_cast<core::Card*>(room);
    if (!kept || !kept->get_parent()) co_return;
    set_disabled(true);
    // The view closes at the next button anywhere: not at the release of the press that opened it.
    if (right_up_.is_pending()) co_await engine::try_await(right_up_);
    const QString src = !kept                     ? QString()
                        : kept->srcfile.isEmpty() ? kept->get_scene_file_path()
                                                  : kept->srcfile;
    auto* copy = kept && kept->get_parent() ? qobject_cast<core::Card*>(engine::SceneRegistry::instance(src))
                                            : nullptr;
    if (!copy) {
        set_disabled(false);
        co_return;
    }
    copy->set_material(nullptr);
    copy->set_look_only();
    copy->set_visible(true);
    // The map room holds the copy, not the kept card's holder: there it would be one of the game's
    // cards for the moments it lies there, and in a save.
    add_child(copy);
    const QTransform from = kept->get_global_transform(), here = get_global_transform();
    const double here_x = std::max(std::hypot(here.m11(), here.m12()), 1e-9);
    const double here_y = std::max(std::hypot(here.m21(), here.m22()), 1e-9);
    copy->set_scale(QPointF(std::hypot(from.m11(), from.m12()) / here_x,
                            std::hypot(from.m21(), from.m22()) / here_y));
    copy->set_global_position(kept->get_global_position());
    QPointer<core::Card> guard(copy);
    co_await engine::try_await(copy->enlarge_card());
    if (guard && guard->is_enlarged()) {
        QPointer<engine::Control> overlay(guard->is_enlarged());
        co_await engine::try_await(engine::signal(overlay.data(), &engine::Node::tree_exited));
    }
    if (guard) guard->queue_free();
    set_disabled(false);
}

}  // namespace board
