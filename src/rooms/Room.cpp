/*
 * Carries a room card through a visit: its parts are built on entering the tree, explore_flip
 * brings it in from the map, start_visit opens the visit, and leave_path closes it and spins the
 * card back. Most of this runs as coroutines, so start_visit hands out a visit number and code
 * that resumes after a wait tests it with visit_over before touching anything. The flags is_busy,
 * leaving_ and act_started_ keep minimising, leaving and acting from running twice or across each
 * other. Checks, damage, rewards and item use are helpers for a room's own encounter to call
 * between start and leave. A visit cut short goes through discard_with_board, rewind_visit or
 * finish_leaving instead, which set by hand what the cancelled path would have set.
 */
#include "rooms/Room.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "core/Party.h"
#include "core/ScrollPopup.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/CardFace.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "engine/Tween.h"
#include "heroes/Dice.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "loot/Loot.h"
#include "scoring/GameScore.h"

namespace rooms {

GLOAM_REGISTER_CLASS(RoomImage);
// The words of a card are rebuilt from its fields, not packed.
GLOAM_REGISTER_CLASS(engine::Label);
GLOAM_REGISTER_CLASS(Room, "persistent", "advance_on_click", "xp_given");
GLOAM_REGISTER_SCENE("Global/Room", Room);
GLOAM_REGISTER_CLASS(RoomEnlargeSFX);
GLOAM_REGISTER_SCENE("Global/Rooms/RoomEnlargeSFX", RoomEnlargeSFX);
GLOAM_REGISTER_CLASS(RoomUnenlargeSFX);
GLOAM_REGISTER_SCENE("Global/Rooms/RoomUnenlargeSFX", RoomUnenlargeSFX);

namespace {

// The hook lives in a function static, so it is built on first use and can be set from other
// static initialisers. It starts empty, which fight tests for.
Room::FightHook& fight_hook() {
    static Room::FightHook hook;
    return hook;
}

// Turns a bare sound name into a file path: "room_enlarge_a" becomes the generated folder plus
// "/sound/room_enlarge_a.wav". The name must come without folder or extension.
QString sound_path(const QString& name) {
    return engine::Storage::generated_dir() + QStringLiteral("/sound/") + name + QStringLiteral(".wav");
}

// The node name matters here: the room finds its players again by name, so it must match the
// string used in the lookup.
engine::AudioPlayer* add_player(engine::Node* parent, const QString& name, const QString& sound) {
    auto* p = new engine::AudioPlayer;
    p->set_name(name);
    p->set_stream(sound_path(sound));
    p->set_bus(QStringLiteral("SFX"));
    parent->add_child(p);
    return p;
}

engine::Button* make_button(engine::Node* parent, const QString& name, const QString& text, QRectF r) {
    auto* b = new engine::Button;
    b->set_name(name);
    b->set_text(text);
    b->set_font_size(44);
    b->set_position(r.topLeft());
    b->set_size(r.size());
    parent->add_child(b);
    return b;
}

// A card rebuilt from a save has its parts back with their place but not their look or words.
void restyle_button(engine::Button* b, const QString& text) {
    // The size is set again because it does not come back with the card. The words are filled in
    // only where empty, so a text the button already carries is kept.
    b->set_font_size(44);
    if (b->get_text().isEmpty()) b->set_text(text);
}

void style_label(engine::Label* l, QRectF r, int px, bool bold) {
    l->set_position(r.topLeft());
    l->set_size(r.size());
    l->set_font_size(px);
    l->set_bold(bold);
    l->set_autowrap(true);
    l->set_font_color(QColor(0x2b, 0x1d, 0x12));
    l->set_align(engine::Label::Align::Center);
    l->set_valign(engine::Label::Align::Center);
    // The labels lie over the card, so they must not take the mouse, or clicks on the words would
    // stop there.
    l->set_mouse_filter(engine::Control::MouseFilter::Ignore);
}

engine::Label* make_label(engine::Node* parent, const QString& name, QRectF r, int px, bool bold) {
    auto* l = new engine::Label;
    l->set_name(name);
    style_label(l, r, px, bold);
    parent->add_child(l);
    return l;
}

// Where the face's words go, from the frame's slots (fallbacks for a frame without them).
QRectF frame_slot(const QString& frame, const QString& id, QRectF fallback) {
    // A face with a frame and nothing else is enough to ask where a slot lies. An empty rectangle
    // means the frame has no such slot, and the fallback is used.
    engine::CardFace::Description d;
    d.frame = frame;
    const engine::CardFace face(d);
    const QRectF r = face.slot(id);
    return r.isEmpty() ? fallback : r;
}

}  // namespace

// ---- RoomImage ----

RoomImage::RoomImage() {
    set_size(QSizeF(Room::SIZE, Room::SIZE));
    set_mouse_filter(MouseFilter::Ignore);
}

// An empty path drops the back picture; draw then leaves that side blank, since it checks the
// picture before painting.
void RoomImage::set_reverse(const QString& path) {
    reverse_ = path;
    back_ = path.isEmpty() ? nullptr : engine::Picture::load(path);
    queue_redraw();
}

void RoomImage::set_mask(const QString& m) {
    mask_ = m;
    queue_redraw();
}

// Values outside 0..1 are clamped. Everything up to 0.5 looks the same, back face-on, because draw
// only starts the turn there.
void RoomImage::set_time(double t) {
    time_ = std::clamp(t, 0.0, 1.0);
    queue_redraw();
}

void RoomImage::set_face(const QString& path) {
    face_path_ = path;
    face_ = path.isEmpty() ? nullptr : engine::Picture::load(path);
    queue_redraw();
}

// Takes a picture composed in memory instead of one loaded by set_face. There is no file behind
// it, so face_path_ stays as it was.
void RoomImage::set_face_picture(std::shared_ptr<engine::Picture> p) {
    face_ = std::move(p);
    queue_redraw();
}

void RoomImage::draw(QPainter& painter) {
    const QSizeF sz = get_size();
    // 0.5..1.0 is half a turn: back face-on, edge-on at 0.75, face face-on.
    const double phase = std::clamp((time_ - 0.5) / 0.5, 0.0, 1.0);
    // The cosine gives the visible share of the width. At time 0.875 the phase is 0.75 and the
    // width about 0.71; at 0.75 the phase is 0.5 and the width 0, the edge-on moment, where the
    // next line has nothing to paint.
    const double width = std::abs(std::cos(phase * M_PI));
    if (width < 0.01) return;
    const bool back = shows_back();
    const std::shared_ptr<engine::Picture>& pic = back ? back_ : face_;
    // The narrowed picture stays centred: with width 0.5 it starts a quarter of the way in and
    // covers half the card.
    const QRectF dest(sz.width() * (1.0 - width) / 2.0, 0, sz.width() * width, sz.height());
    painter.save();
    if (mask_ == QLatin1String(MASK_BLUR)) {
        // A blurred outline: the picture drawn faintly a little larger, then whole but inset.
        painter.setOpacity(painter.opacity() * 0.35);
        if (pic) draw_picture(painter, *pic, dest.adjusted(-18, -18, 18, 18));
        // Dividing by 0.35 first takes the faint pass's factor out again. From an opacity of 1.0
        // the first pass paints at 0.35 and this one at 0.85, not at 0.35 times 0.85.
        painter.setOpacity(painter.opacity() / 0.35 * 0.85);
        if (pic) draw_picture(painter, *pic, dest.adjusted(10, 10, -10, -10));
    } else {
        if (mask_ == QLatin1String(MASK_EDGE)) {
            QPainterPath clip;
            // The horizontal corner radius shrinks with the width, so the rounded corners turn
            // with the card instead of eating into a narrow one.
            clip.addRoundedRect(dest, 40 * width, 40);
            painter.setClipPath(clip);
        }
        if (pic) draw_picture(painter, *pic, dest);
    }
    // Turning away darkens it.
    if (width < 0.999) painter.fillRect(dest, QColor(0, 0, 0, int(120 * (1.0 - width))));
    painter.restore();
}

// ---- Room ----

Room::Room() {
    set_size(QSizeF(SIZE, SIZE));
    add_to_group(QStringLiteral("Card"));
    add_to_group(QStringLiteral("Room"));
    gem_tooltip = QStringLiteral(
        "Kept room: it stays on its map room and is met again on every visit, "
        "until its business is done.");
}

// No colour gives an empty path, not a default back; explore_flip skips setting the reverse for a
// room without a type.
QString Room::back_picture(const QString& colour) {
    if (colour.isEmpty()) return {};
    return QStringLiteral("assets/art/cards/backs/room_") + colour.toLower() + QStringLiteral(".svg");
}

// Unlike the back, the frame falls back to red, so a face can be composed and its slots read even
// when the type is empty.
QString Room::frame_picture(const QString& colour) {
    const QString c = colour.isEmpty() ? QStringLiteral("red") : colour.toLower();
    return QStringLiteral("assets/art/cards/frames/room_") + c + QStringLiteral(".svg");
}

QString Room::get_description() const {
    return description_;
}

// The field is the lasting copy and the label only shows it. Before the label exists the text
// waits in the field until ensure_parts copies it over.
void Room::set_description(const QString& text) {
    description_ = text;
    if (engine::Label* l = description_label()) l->set_text(text);
}

QString Room::get_act_text() const {
    return act_text_;
}

void Room::set_act_text(const QString& text) {
    act_text_ = text;
    if (engine::Button* b = right_button()) b->set_text(text);
}

// Composes the face anew only if the card already has its parts; otherwise the art is picked up
// when the card enters the tree.
void Room::set_art(const QString& path) {
    art_ = path;
    if (image()) ensure_parts();
}

QString Room::sound_file(const QString& name) {
    return sound_path(name);
}

// Before the player exists only the name is stored, and ensure_parts hands it over when it makes
// the player.
void Room::set_enter_sound_name(const QString& name) {
    enter_sound_name_ = name;
    if (engine::AudioPlayer* p = enter_sound()) p->set_stream(sound_path(name));
}

void Room::set_ambient_sound_name(const QString& name) {
    ambient_sound_name_ = name;
    if (engine::AudioPlayer* p = ambient_sound()) p->set_stream(sound_path(name));
}

// The parts are looked up by node name on every call and no pointer is kept, so a card rebuilt
// with its children works like a new one. Before ensure_parts has run the result is null.
RoomImage* Room::image() const {
    return qobject_cast<RoomImage*>(get_node_or_null(QStringLiteral("Image")));
}
engine::Label* Room::title_label() const {
    return qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("Title")));
}
engine::Label* Room::description_label() const {
    return qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("Description")));
}
engine::Button* Room::left_button() const {
    return qobject_cast<engine::Button*>(get_node_or_null(QStringLiteral("LeftButton")));
}
engine::Button* Room::right_button() const {
    return qobject_cast<engine::Button*>(get_node_or_null(QStringLiteral("RightButton")));
}
engine::Button* Room::hide_button() const {
    return qobject_cast<engine::Button*>(get_node_or_null(QStringLiteral("HideButton")));
}
// The node is named "Peristent", spelled exactly so where it is created too; both strings have to
// change together.
engine::CanvasItem* Room::persistent_gem() const {
    return qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("Peristent")));
}
engine::AudioPlayer* Room::enter_sound() const {
    return qobject_cast<engine::AudioPlayer*>(get_node_or_null(QStringLiteral("EnterSound")));
}
engine::AudioPlayer* Room::ambient_sound() const {
    return qobject_cast<engine::AudioPlayer*>(get_node_or_null(QStringLiteral("AmbientSound")));
}

// Can be run again at no cost to what is there: missing parts are created, and existing words and
// buttons are styled afresh. It runs on each entry into the tree and again from set_art, and code
// that uses the part accessors without a null check relies on it having run.
void Room::ensure_parts() {
    const QString frame = frame_picture(type);
    if (!image()) {
        auto* img = new RoomImage;
        img->set_name(QStringLiteral("Image"));
        add_child(img);
        // The picture goes first among the children, beneath the words and buttons added after it.
        move_child(img, 0);
    }
    // The frame without words: the labels over it fade apart from the picture.
    engine::CardFace::Description d;
    d.frame = frame;
    d.art = art_;
    image()->set_face_picture(engine::CardFace::make(d));
    const QRectF title_at = frame_slot(frame, QStringLiteral("slot_title"), QRectF(160, 60, 805, 110));
    const QRectF rules_at = frame_slot(frame, QStringLiteral("slot_rules"), QRectF(140, 700, 845, 250));
    if (engine::Label* l = title_label())
        style_label(l, title_at, 64, true);
    else
        make_label(this, QStringLiteral("Title"), title_at, 64, true);
    if (engine::Label* l = description_label())
        style_label(l, rules_at, 40, false);
    else
        make_label(this, QStringLiteral("Description"), rules_at, 40, false);
    // Also on a card rebuilt from a save, whose labels come back empty.
    title_label()->set_text(title);
    description_label()->set_text(description_);
    // The way out shows once a visit begins (start_visit), not while the card flips in.
    const QString act = act_text_.isEmpty() ? QStringLiteral("Act") : act_text_;
    if (engine::Button* b = left_button())
        restyle_button(b, QStringLiteral("Leave"));
    else
        make_button(this, QStringLiteral("LeftButton"), QStringLiteral("Leave"), QRectF(150, 1140, 330, 100))
            ->set_visible(false);
    if (engine::Button* b = right_button())
        restyle_button(b, act);
    else
        make_button(this, QStringLiteral("RightButton"), act, QRectF(645, 1140, 330, 100))
            ->set_visible(false);
    if (engine::Button* b = hide_button())
        restyle_button(b, QStringLiteral("\u2013"));
    else
        make_button(this, QStringLiteral("HideButton"), QStringLiteral("\u2013"), QRectF(1140, 0, 90, 90));
    if (!persistent_gem()) {
        auto* gem = new engine::Control;
        gem->set_name(QStringLiteral("Peristent"));
        gem->set_position(QPointF(40, 40));
        gem->set_size(QSizeF(90, 90));
        add_child(gem);
        auto* pic = new engine::Sprite(engine::Picture::load(
            QStringLiteral("assets/art/common/marks/room_") +
            (type.isEmpty() ? QStringLiteral("red") : type.toLower()) + QStringLiteral(".svg")));
        pic->set_name(QStringLiteral("Icon"));
        pic->set_centered(false);
        gem->add_child(pic);
        // A picture that failed to load, or has no size, would mean a division by zero below.
        // Otherwise the icon is stretched to the 90 by 90 gem: one of 180 by 180 gets the scale
        // 0.5.
        if (pic->get_texture() && !pic->get_texture()->size().isEmpty()) {
            const QSizeF s = pic->get_texture()->size();
            pic->set_scale(QPointF(90.0 / s.width(), 90.0 / s.height()));
        }
        connect(gem, &engine::Control::gui_input, this,
                [this](engine::InputEvent* e) { _on_Peristent_gui_input(e); });
    }
    if (!enter_sound()) add_player(this, QStringLiteral("EnterSound"), enter_sound_name_);
    if (!ambient_sound()) {
        engine::AudioPlayer* a = add_player(this, QStringLiteral("AmbientSound"), ambient_sound_name_);
        // The ambient sound repeats until leave_path or discard_with_board stops it, and sits 8 dB
        // under its recorded level.
        a->set_loop(true);
        a->set_volume_db(-8.0);
    }
    // These two players serve _on_HideButton_pressed, which plays them by these names. The flip
    // and the spin use separate nodes that free themselves.
    if (!get_node_or_null(QStringLiteral("EnlargeSFX")))
        add_player(this, QStringLiteral("EnlargeSFX"), QStringLiteral("room_enlarge_a"));
    if (!get_node_or_null(QStringLiteral("UnenlargeSFX")))
        add_player(this, QStringLiteral("UnenlargeSFX"), QStringLiteral("room_unenlarge_a"));
    persistent_gem()->set_visible(persistent);
    // The button row hangs below the card's frame, over the inventory bar, which a hero with many
    // slots stretches far enough to cover it: the buttons must stay on top to be seen and pressed.
    for (engine::Button* b : {left_button(), right_button()})
        if (b) b->set_z_index(BUTTON_Z);
}

// The parts are checked on every entry, but the signals are connected on the first one alone. A
// card that leaves the tree and returns would otherwise answer each press twice.
void Room::_enter_tree() {
    core::Card::_enter_tree();
    ensure_parts();
    if (entered_) return;
    entered_ = true;
    connect(left_button(), &engine::Button::pressed, this, [this] { _on_LeftButton_pressed(); });
    // A class that offers a method named _on_RightButton_pressed handles the press itself;
    // otherwise run_act does. The clicks and forced_pass choose in the same way, so these places
    // must stay in step.
    connect(right_button(), &engine::Button::pressed, this, [this] {
        if (has_method("_on_RightButton_pressed"))
            call("_on_RightButton_pressed");
        else
            run_act();
    });
    connect(hide_button(), &engine::Button::pressed, this, [this] { _on_HideButton_pressed(); });
}

// The image is not in the list because the flip handles it through its mask and time, and the hide
// button is switched on and off instead of faded.
QList<engine::CanvasItem*> Room::fading_parts() const {
    QList<engine::CanvasItem*> parts;
    for (engine::CanvasItem* c :
         {static_cast<engine::CanvasItem*>(title_label()),
          static_cast<engine::CanvasItem*>(description_label()),
          static_cast<engine::CanvasItem*>(persistent_gem()), static_cast<engine::CanvasItem*>(left_button()),
          static_cast<engine::CanvasItem*>(right_button())})
        if (c) parts.append(c);
    return parts;
}

// Only the alpha is replaced, so a tint already on a part survives the fade.
void Room::set_parts_alpha(double a) {
    for (engine::CanvasItem* c : fading_parts()) {
        QColor m = c->get_modulate();
        m.setAlphaF(a);
        c->set_modulate(m);
    }
    QColor s = get_self_modulate();
    s.setAlphaF(a);
    set_self_modulate(s);
}

// Null when there is no Global, when no hero stands under the active number, when that hero is
// gone, or when the node is not a Hero. Callers have to check.
heroes::Hero* Room::active_hero() const {
    core::Global* g = core::Global::of(this);
    if (!g) return nullptr;
    return qobject_cast<heroes::Hero*>(g->Heroes.value(g->active_hero).data());
}

// The group is that of the active hero at the moment of the call, and empty without one. Code that
// switches the active hero in a loop must take the list beforehand.
QList<heroes::Hero*> Room::group_heroes() const {
    heroes::Hero* h = active_hero();
    return h ? h->heroes_in_group() : QList<heroes::Hero*>{};
}

// Goes through change_active_hero where Global has it, so whatever hangs on the switch takes
// place; setting the number directly is the fallback.
void Room::make_active(heroes::Hero* hero) {
    core::Global* g = core::Global::of(this);
    if (!g || !hero) return;
    if (g->has_method("change_active_hero"))
        g->call("change_active_hero", {hero->num});
    else
        g->active_hero = hero->num;
}

// ---- Flip in and spin back ----

engine::Task<> Room::explore_flip(QPointF sp, QPointF ep) {
    // Busy for the whole flight, which makes _on_HideButton_pressed return at once. Two tweens on
    // the card's scale would fight each other.
    is_busy = true;
    hide_button()->set_visible(false);
    auto* sfx = qobject_cast<engine::Node*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/Rooms/RoomEnlargeSFX")));
    if (sfx) add_child(sfx);
    // Remembered for the way back: spin_back shrinks the card into this same point.
    map_pos = sp;
    set_z_index(1);
    RoomImage* img = image();
    if (!type.isEmpty()) img->set_reverse(back_picture(type));
    img->set_mask(QLatin1String(RoomImage::MASK_BLUR));
    // The tween below only takes the time on from here, so the back must be face-on before the
    // first frame is drawn.
    img->set_time(0.5);
    set_parts_alpha(0.0);
    set_scale(QPointF(0, 0));
    set_position(sp);

    auto* tween = new engine::Tween;
    tween->set_name(QStringLiteral("FlipTween"));
    add_child(tween);
    tween_ = tween;
    tween->interpolate_property(this, "position", sp, ep, FLIP_DUR);
    tween->interpolate_property(this, "scale", QPointF(0, 0), QPointF(1, 1), FLIP_DUR);
    // The turn starts FLIP_TIME_START late and is shorter by the same amount, so it ends together
    // with the move and the growth. The fade below is timed in the same way.
    tween->interpolate_property(img, "time", 0.5, 1.0, FLIP_DUR - FLIP_TIME_START,
                                engine::Tween::Trans::Linear, engine::Tween::Ease::InOut, FLIP_TIME_START);
    // The tween calls this back over many frames, so it holds a guarded pointer and does nothing
    // once the room is gone.
    const QPointer<Room> self(this);
    tween->interpolate_method(
        this,
        [self](const QVariant& v) {
            if (self) self->set_parts_alpha(v.toDouble());
        },
        0.0, 1.0, FLIP_DUR - FLIP_FADE_START, engine::Tween::Trans::Linear, engine::Tween::Ease::InOut,
        FLIP_FADE_START);
    tween->interpolate_callback(img, FLIP_FADE_START,
                                [img] { img->set_mask(QLatin1String(RoomImage::MASK_EDGE)); });
    tween->start();
    co_await tween->finished_event();
    hide_button()->set_visible(true);
    img->set_mask(QString());
    tween->queue_free();
    set_z_index(0);
    // Cleared before _on_Card_busy_done is called, so that the handler finds the card idle.
    is_busy = false;
    _on_Card_busy_done();
}

engine::Task<> Room::spin_back() {
    ++spins_;
    is_busy = true;
    hide_button()->set_visible(false);
    auto* sfx = qobject_cast<engine::Node*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/Rooms/RoomUnenlargeSFX")));
    if (sfx) add_child(sfx);
    RoomImage* img = image();
    img->set_mask(QLatin1String(RoomImage::MASK_EDGE));
    const QPointF pivot(get_size().width() / 2, get_size().height() / 2);
    // Turning about the centre without a jump: the position moves by the pivot's shift.
    const QPointF here = get_position();
    // Without this the card would turn and shrink about its top left corner instead of its centre.
    set_pivot_offset(pivot);
    auto* tween = new engine::Tween;
    tween->set_name(QStringLiteral("SpinTween"));
    add_child(tween);
    tween_ = tween;
    const QPointer<Room> self(this);
    tween->interpolate_method(
        this,
        [self](const QVariant& v) {
            if (self) self->set_parts_alpha(v.toDouble());
        },
        1.0, 0.0, SPIN_FADE_DUR);
    // At scale zero the card shrinks to its pivot, which lies at position plus pivot. Taking the
    // pivot off the target makes that point map_pos exactly.
    tween->interpolate_property(this, "position", here, map_pos - pivot, SPIN_DUR);
    tween->interpolate_property(this, "scale", QPointF(1, 1), QPointF(0, 0), SPIN_DUR);
    // 720 degrees are two whole turns, so the reset to 0 afterwards does not change the angle.
    tween->interpolate_property(this, "rotation_degrees", 0.0, 720.0, SPIN_DUR - SPIN_TURN_START,
                                engine::Tween::Trans::Linear, engine::Tween::Ease::InOut, SPIN_TURN_START);
    tween->interpolate_callback(img, SPIN_BLUR_AT,
                                [img] { img->set_mask(QLatin1String(RoomImage::MASK_BLUR)); });
    tween->start();
    co_await tween->finished_event();
    // With the pivot back at the corner the position has to become map_pos itself for the shrunk
    // card to stay on the same point. The scale is left at zero; explore_flip sets its own start
    // values.
    set_pivot_offset(QPointF());
    set_rotation_degrees(0);
    set_position(map_pos);
    tween->queue_free();
    is_busy = false;
}

// ---- The visit ----

int Room::start_visit() {
    // Every visit gets a new number. A coroutine left over from an earlier visit holds the old
    // one, and its visit_over test keeps it from acting in this one.
    ++visit_;
    leaving_ = false;
    act_started_ = false;
    use_pending_ = false;
    item_user = nullptr;
    // A fresh event for each visit, so that waiting for this leave is not answered by the end of
    // the last one.
    left_ = engine::Event(this);
    if (engine::Button* b = left_button()) b->set_visible(true);
    persistent_gem()->set_visible(persistent);
    // Marks the whole group as busy with this room. leave_path and discard_with_board undo it for
    // the heroes that still point here.
    for (heroes::Hero* h : group_heroes()) h->set_resolving(this);
    return visit_;
}

// Claims the one act a visit allows. It returns false before the first visit, while leaving, or
// when the act has begun already, and the caller must then do nothing.
bool Room::begin_act() {
    if (leaving_ || act_started_ || visit_ == 0) return false;
    act_started_ = true;
    if (engine::Button* b = right_button()) b->set_visible(false);
    return true;
}

// Asking for the target while the card is leaving still gives layer 0. Code that resumes late can
// therefore call this with true and not open a departing room to items again.
void Room::set_drop_target(bool on) {
    if (area2D()) area2D()->set_collision_layer(on && !leaving_ ? core::UseBit::Room : 0u);
}

engine::Task<> Room::resolve_room() {
    const int v = start_visit();
    co_await default_encounter(v);
}

// The plain visit: the first click on the card ends it. The Leave button may have ended it during
// the wait, and then there is nothing left to do here.
engine::Task<> Room::default_encounter(int v) {
    co_await engine::signal(this, &Room::on_Room_clicked);
    if (visit_over(v)) co_return;
    co_await _on_LeftButton_pressed();
}

// Empty here, so a room that provides no act of its own does nothing when the right button, a
// click or forced_pass arrives.
void Room::run_act() {}

engine::Task<> Room::_on_LeftButton_pressed() {
    // Before the first visit there is nothing to leave: a leave then would run beside the visit
    // that starts next and take the card away from under it.
    if (visit_ == 0) co_return;
    if (leaving_) {
        // A second request of the same visit: it ends when the first does.
        if (left_.is_pending()) co_await engine::try_await(left_);
        co_return;
    }
    // Set before the first wait, so any further request takes the branch above and does not start
    // a second leave_path.
    leaving_ = true;
    co_await leave_path();
}

engine::Task<> Room::leave_path() {
    ++leaves_;
    // Taken before any wait: start_visit replaces left_, and the event fired at the end has to be
    // the one this visit's waiters hold.
    const engine::Event done = left_;
    left_button()->set_visible(false);
    right_button()->set_visible(false);
    if (area2D()) area2D()->set_collision_layer(0);
    for (heroes::Hero* h : group_heroes()) heroes::HeroChecks::set_checking_ability(*h);
    // While minimised the card is at scale zero and _on_HideButton_pressed still has to grow it
    // back. Spinning now would put two tweens on the scale, so the leave waits for restoring_done.
    if (is_minimized) co_await engine::signal(this, &Room::restoring_done);
    // Read once: what the panel sees at the signal is what this path does at its end.
    const bool keep = persistent;
    if (keep) co_await persistent_hint();
    // Comes after the hint is closed but before the spin, so listeners hear of the result while
    // the card is still on screen.
    emit on_Room_resolved();
    co_await spin_back();
    bypassed.clear();
    if (engine::AudioPlayer* s = enter_sound()) s->stop();
    if (engine::AudioPlayer* s = ambient_sound()) s->stop();
    // All heroes are searched, not just the group, because the active hero and so the group may
    // have changed during the visit. One who has moved on to another room is left alone.
    if (core::Global* g = core::Global::of(this))
        for (const QPointer<engine::Node>& n : g->Heroes)
            if (auto* h = qobject_cast<heroes::Hero*>(n.data()); h && h->get_resolving() == this)
                h->set_resolving(nullptr);
    set_visible(false);
    if (keep) {
        add_to_group(QStringLiteral("Save"));
    } else {
        co_await use_Default(false);
    }
    // Fired last, so whoever waited on the leave resumes with the card hidden and its heroes
    // released.
    engine::Event fire = done;
    fire.fire();
}

// Shows the hint for a kept room and returns once it is closed. An empty text means there is no
// hint to show, and the leave goes on without a pause.
engine::Task<> Room::persistent_hint() {
    core::Global* g = core::Global::of(this);
    const QString text = g ? g->do_hint(QStringLiteral("Persistent")) : QString();
    if (text.isEmpty()) co_return;
    auto* popup = new core::ScrollPopup;
    popup->set_name(QStringLiteral("PersistentHint"));
    popup->set_text(text, HINT_WIDTH);
    popup->popup_exclusive = true;
    // The hint hangs under the root, not the card, so the card's scale does not affect it. Global
    // is the fallback outside a tree and cannot be null here, since no Global gives an empty text.
    engine::Node* top = get_tree() ? get_tree()->root() : g;
    top->add_child(popup);
    const engine::CanvasItem* gem = persistent_gem();
    const auto* gc = qobject_cast<const engine::Control*>(gem);
    const double gem_h = gc ? gc->get_size().height() : 0.0;
    // The point just under the gem, in screen terms: its lower left corner is taken through the
    // card's own move and scale.
    popup->set_global_position(gem->get_global_transform().map(QPointF(0, gem_h)));
    co_await engine::try_await(engine::signal(popup, &engine::Node::tree_exiting));
}

// ---- Clicks ----

void Room::on_double_click() {
    // The signal goes out before the button is looked at. A handler that leaves the room hides the
    // button, and then no act follows.
    emit on_Room_clicked();
    if (right_button()->is_visible()) {
        if (has_method("_on_RightButton_pressed"))
            call("_on_RightButton_pressed");
        else
            run_act();
    }
}

void Room::on_single_click() {
    // In this mode a single tap does nothing to the visit, and on_double_click is the way to act.
    if (core::Global::TAP_TO_VIEW) return;
    emit on_Room_clicked();
    // A single click starts the act only in rooms that set advance_on_click; elsewhere it just
    // sends the signal.
    if (advance_on_click && right_button()->is_visible()) {
        if (has_method("_on_RightButton_pressed"))
            call("_on_RightButton_pressed");
        else
            run_act();
    }
}

void Room::_on_Peristent_gui_input(engine::InputEvent* event) {
    // Answers a press of the left or right button alone. The release of the same click would
    // otherwise open a second tip.
    if (!event || !event->pressed || event->type != engine::InputEvent::Type::MouseButton) return;
    if (event->button != Qt::LeftButton && event->button != Qt::RightButton) return;
    auto* popup = new core::ScrollPopup;
    popup->set_name(QStringLiteral("GemTip"));
    popup->set_text(gem_tooltip, 0);
    add_child(popup);
    popup->set_position(persistent_gem()->get_position() + QPointF(GEM_TIP_SHIFT, 0));
}

// ---- Minimising ----

// The screen-wide catch of the click that brings the card back.
class RestoreOverlay : public engine::Control {
public:
    engine::Event clicked;
    RestoreOverlay() : clicked(this) {
        set_name(QStringLiteral("RestoreOverlay"));
        set_mouse_filter(MouseFilter::Stop);
        set_size(QSizeF(1920, 1080));
        // High above the board and the room's own buttons, so a click meant to bring the card back
        // does not press something under it.
        set_z_index(4000);
    }

protected:
    void _gui_input(engine::InputEvent& e) override {
        if (e.type == engine::InputEvent::Type::MouseButton && e.pressed &&
            (e.button == Qt::LeftButton || e.button == Qt::RightButton))
            clicked.fire();
    }
};

// One call covers the whole round: shrink, wait for a click, grow back. is_busy stays set
// throughout, so a second press of the button in between is ignored.
engine::Task<> Room::_on_HideButton_pressed() {
    if (is_busy) co_return;
    is_busy = true;
    is_minimized = true;
    struct Figure {
        // A hero's figure may disappear while the card is minimised, so it is held by a guarded
        // pointer and skipped if gone.
        QPointer<engine::CanvasItem> mini;
        bool visible;
        double alpha;
    };
    std::vector<Figure> figures;
    engine::Node* board = get_tree() ? get_tree()->root()->get_node_or_null("GameBoard") : nullptr;
    auto* map = qobject_cast<engine::CanvasItem*>(
        board ? board->get_node_or_null(QStringLiteral("DungeonMap/Map")) : nullptr);
    if (map) map->set_visible(true);
    if (core::Global* g = core::Global::of(this)) {
        for (const QPointer<engine::Node>& n : g->Heroes) {
            auto* h = qobject_cast<heroes::Hero*>(n.data());
            engine::CanvasItem* mini = h ? h->mini() : nullptr;
            if (!mini) continue;
            // The look has to be recorded before the next lines change it, or the old visibility
            // and alpha could not be put back.
            figures.push_back({mini, mini->is_visible(), mini->get_modulate().alphaF()});
            mini->set_visible(true);
            QColor m = mini->get_modulate();
            m.setAlphaF(1.0);
            mini->set_modulate(m);
        }
    }
    auto* overlay = new RestoreOverlay;
    engine::Node* top = get_tree() ? get_tree()->root() : this;
    top->add_child(overlay);
    const QPointer<RestoreOverlay> guard(overlay);
    restore_overlay_ = overlay;

    auto* tween = new engine::Tween;
    add_child(tween);
    tween->interpolate_property(this, "scale", QPointF(1, 1), QPointF(0, 0), MINIMISE_DUR);
    tween->start();
    play_sound(QStringLiteral("UnenlargeSFX"));
    co_await tween->finished_event();
    co_await engine::try_await(overlay->clicked);

    tween->interpolate_property(this, "scale", QPointF(0, 0), QPointF(1, 1), MINIMISE_DUR);
    for (const Figure& f : figures) {
        if (!f.mini) continue;
        // Visibility returns at once and the alpha glides back: a figure that stood at 0.4 was
        // raised to 1.0 and fades to 0.4 again while the card grows.
        f.mini->set_visible(f.visible);
        QColor from = f.mini->get_modulate();
        QColor to = from;
        to.setAlphaF(f.alpha);
        tween->interpolate_property(f.mini, "modulate", from, to, MINIMISE_DUR);
    }
    tween->start();
    play_sound(QStringLiteral("EnlargeSFX"));
    co_await tween->finished_event();
    if (guard) guard->queue_free();
    tween->queue_free();
    if (map) map->set_visible(false);
    // Both flags are cleared before the signal. A leave waiting in leave_path goes straight into
    // spin_back, which sets is_busy itself, and clearing it afterwards would undo that.
    is_busy = false;
    is_minimized = false;
    emit restoring_done();
}

// Ends the visit at once, without animation. The cancelled coroutines never reach their own
// clean-up, so their flags, sounds, hero marks and pending event are all settled here.
void Room::discard_with_board() {
    // Nothing of the visit may run on once the card lies in the pile.
    cancel_tasks();
    for (engine::Node* c : std::vector<engine::Node*>(get_children()))
        if (qobject_cast<engine::Tween*>(c)) c->queue_free();
    // The screen-wide catch lies under the root and would outlive the board.
    if (restore_overlay_) restore_overlay_->queue_free();
    restore_overlay_ = nullptr;
    is_minimized = false;
    is_busy = false;
    // Stays set until the next start_visit, so begin_act and set_drop_target refuse whatever still
    // arrives for this card.
    leaving_ = true;
    use_pending_ = false;
    item_user = nullptr;
    bypassed.clear();
    if (engine::AudioPlayer* s = enter_sound()) s->stop();
    if (engine::AudioPlayer* s = ambient_sound()) s->stop();
    if (core::Global* g = core::Global::of(this))
        for (const QPointer<engine::Node>& n : g->Heroes)
            if (auto* h = qobject_cast<heroes::Hero*>(n.data()); h && h->get_resolving() == this) {
                heroes::HeroChecks::set_checking_ability(*h);
                h->set_resolving(nullptr);
            }
    // A spin cut short leaves the card turned about its centre; a later flip starts from its corner.
    set_pivot_offset(QPointF());
    set_rotation_degrees(0);
    set_scale(QPointF(1, 1));
    remove_from_group(QStringLiteral("Save"));
    // Runs over a copy of the child list, since spending a card can take it out of the room in the
    // middle of the loop.
    for (engine::Node* c : std::vector<engine::Node*>(get_children())) {
        auto* loot = qobject_cast<core::Card*>(c);
        if (!loot || !loot->is_in_group(QStringLiteral("Loot"))) continue;
        loot->remove_from_group(QStringLiteral("Stop"));
        loot->use_Default(false);
    }
    // The cancelled leave_path can no longer fire this, and anyone waiting for the room to be left
    // would wait for ever.
    if (left_.is_pending()) {
        engine::Event fire = left_;
        fire.fire();
    }
    set_visible(false);
    use_Default(false);
}

// ---- The pattern ----

bool Room::is_excused(const heroes::Hero* hero) const {
    for (const QPointer<heroes::Hero>& h : bypassed)
        if (h == hero) return true;
    return false;
}

// Excuses a hero from this visit's checks; a null hero or one listed already changes nothing.
// leave_path empties the list, so it does not carry over to the next visit.
void Room::spare(heroes::Hero* hero) {
    if (hero && !is_excused(hero)) bypassed.append(hero);
}

void Room::mark_ability(const QString& ability) {
    for (heroes::Hero* h : group_heroes()) heroes::HeroChecks::set_checking_ability(*h, ability);
}

// Each hero of the group checks alone, one after another, and on_result runs before the next one's
// turn. With three heroes and the second excused there are two rolls but three calls, the second
// marked excused and passed. False means the visit or the checking hero was lost on the way and
// the caller should stop.
engine::Task<bool> Room::check_loop(QString ability,
                                    std::function<engine::Task<>(Room*, CheckOutcome)> on_result) {
    const int v = visit_;
    const QList<heroes::Hero*> group = group_heroes();
    QList<QPointer<heroes::Hero>> members;
    // Copied into guarded pointers before make_active is first called: the waits below may outlive
    // a hero, and the list must not follow the active hero.
    for (heroes::Hero* h : group) members.append(h);
    for (const QPointer<heroes::Hero>& hp : members) {
        co_await engine::next_frame();
        if (visit_over(v)) co_return false;
        heroes::Hero* hero = hp.data();
        if (!hero) continue;
        make_active(hero);
        CheckOutcome out;
        out.hero = hero;
        out.excused = is_excused(hero);
        // An excused hero counts as having passed without a roll, so on_result must look at
        // excused to tell the two apart.
        out.passed = out.excused;
        if (!out.excused) {
            auto result = std::make_shared<QVariantList>();
            co_await heroes::HeroChecks::ability_check(*hero, ability, 0, result);
            if (visit_over(v) || !hp) co_return false;
            // An empty result counts as a failure, so a check that ended without an answer never
            // passes.
            out.passed = !result->isEmpty() && result->front().toBool();
        }
        heroes::HeroChecks::set_checking_ability(*hero);
        if (on_result) co_await on_result(this, out);
        if (visit_over(v)) co_return false;
    }
    co_return true;
}

// One roll by the active hero decides for the whole group, and on_each is then called for every
// member with that same result. If it fails with three heroes, each is made active in turn for the
// call; if it passes, nobody is switched. An ended visit returns a default outcome.
engine::Task<Room::CheckOutcome> Room::group_check(
    QString ability, std::function<engine::Task<>(Room*, CheckOutcome)> on_each) {
    const int v = visit_;
    CheckOutcome out;
    heroes::Hero* hero = active_hero();
    if (!hero) co_return out;
    // The hero who rolls is kept, because the loop below may make others active and the turn goes
    // back at the end.
    const QPointer<heroes::Hero> hp(hero);
    out.excused = is_excused(hero);
    out.passed = out.excused;
    if (!out.excused) {
        auto result = std::make_shared<QVariantList>();
        co_await heroes::HeroChecks::ability_check(*hero, ability, 0, result);
        if (visit_over(v) || !hp) co_return CheckOutcome{};
        out.passed = !result->isEmpty() && result->front().toBool();
    }
    QList<QPointer<heroes::Hero>> members;
    for (heroes::Hero* h : group_heroes()) {
        heroes::HeroChecks::set_checking_ability(*h);
        members.append(h);
    }
    for (const QPointer<heroes::Hero>& m : members) {
        if (!m || !on_each) continue;
        CheckOutcome each = out;
        each.hero = m.data();
        // Only a failure switches heroes, with a frame between them. The frame is a wait, so the
        // visit and the member are tested again before use.
        if (!out.passed) {
            co_await engine::next_frame();
            if (visit_over(v) || !m) co_return CheckOutcome{};
            make_active(m.data());
        }
        co_await on_each(this, each);
        if (visit_over(v)) co_return CheckOutcome{};
    }
    if (hp) make_active(hp.data());
    co_await engine::next_frame();
    out.hero = hp.data();
    co_return out;
}

// The damage equals the dungeon level, so 3 on level three, and 1 without a Global.
engine::Task<> Room::room_damage(heroes::Hero* hero) {
    if (!hero) co_return;
    core::Global* g = core::Global::of(this);
    const int amount = g ? g->dungeon_level : 1;
    const bool was_target = area2D() && area2D()->get_collision_layer() != 0;
    // No item can be dropped on the room while the hit is being settled. Afterwards the target is
    // reopened only if it was open before, and set_drop_target refuses that if the card is
    // leaving.
    if (was_target) area2D()->set_collision_layer(0);
    // Not an attack: armour may block it, henchmen may not.
    co_await hero->take_damage(amount, false);
    if (was_target) set_drop_target(true);
}

// Returns whether xp was given. With once set, the hero's name is looked up in xp_given, which
// neither start_visit nor leave_path clears, so the limit holds for the card and not just for one
// visit.
engine::Task<bool> Room::give_xp(heroes::Hero* hero, int amount, bool once, int points) {
    if (!hero) co_return false;
    const QString name = hero->get_name();
    if (once && xp_given.contains(name)) co_return false;
    // Recorded before the wait, so a second path through here gives nothing.
    if (once) xp_given.append(name);
    if (points != 0) score_room(points);
    co_await hero->modify_stat(QStringLiteral("xp"), amount);
    co_return true;
}

// Does nothing when there is no Global, game or score, so rooms can call it without checking.
void Room::add_score(const QString& category, const QString& key, int points) {
    core::Global* g = core::Global::of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    if (scoring::GameScore* s = game ? game->game_score() : nullptr) s->add_to_score(category, key, points);
}

// Spends a loot card on the room. Only a true result lets the caller apply the effect: false means
// the card was refused, or the visit ended while it was being spent.
engine::Task<bool> Room::item_use(core::Card* loot, int points, bool play_sfx, double pre, double post) {
    if (!loot || !takes_loot_now()) co_return false;
    const int v = visit_;
    // Marks the use as under way, and the next lines close the drop target, so a second card
    // cannot come in during the wait.
    use_pending_ = true;
    const bool was_target = area2D() && area2D()->get_collision_layer() != 0;
    if (area2D()) area2D()->set_collision_layer(0);
    item_user = active_hero();
    // The score is keyed by both titles: a card "Rope" used on a room "Pit" counts as "Rope on
    // Pit".
    if (points != 0)
        add_score(QStringLiteral("Item Use"), loot->title + QStringLiteral(" on ") + title, points);
    const QPointer<core::Card> card(loot);
    co_await loot->use_Default(play_sfx, pre, post);
    // If a new visit has begun meanwhile, the flag belongs to that visit and must not be cleared
    // from here.
    if (visit_ == v) use_pending_ = false;
    if (visit_over(v)) co_return false;
    if (was_target) set_drop_target(true);
    co_return true;
}

// Pushes a stalled visit on. An open ability check gets a die of 1, which is shown and accepted;
// any other open die is left alone; with no die the act is started unless it already has been.
void Room::forced_pass() {
    if (leaving_) return;
    heroes::Hero* hero = active_hero();
    heroes::Dice* die = hero ? heroes::HeroChecks::pending_d10(*hero) : nullptr;
    if (die && !die->is_ability_check.isEmpty()) {
        die->die_roll = 1;
        die->update_num();
        die->_on_Accept_pressed();
        return;
    }
    if (die) return;
    if (act_started_) return;
    if (has_method("_on_RightButton_pressed"))
        call("_on_RightButton_pressed");
    else
        run_act();
}

// Without a specialty the top card of the loot deck is drawn, with one the named card of the
// specialty deck. False means there was no game, hero, deck or card, and the hero got nothing.
engine::Task<bool> Room::loot_reward(heroes::Hero* hero, QString specialty) {
    core::Global* g = core::Global::of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    if (!game || !hero) co_return false;
    engine::Node* card = nullptr;
    if (specialty.isEmpty()) {
        core::Deck* deck = game->loot_deck();
        card = deck ? deck->top_card() : nullptr;
    } else if (core::Deck* deck = game->specialty_deck()) {
        card = deck->get_card(specialty);
    }
    if (!card) co_return false;
    // The party flow's draw: the card flies to the hero and enters its inventory.
    co_await g->draw_loot(hero, card);
    co_return true;
}

// Hands back the hook it replaces, so a caller can put the old one in place again.
Room::FightHook Room::set_fight_hook(FightHook hook) {
    FightHook old = std::move(fight_hook());
    fight_hook() = std::move(hook);
    return old;
}

// Without a hook the fight is logged and reported as not won, so the caller sees the same false as
// for a lost one.
engine::Task<bool> Room::fight(int count, int mod) {
    if (!fight_hook()) {
        engine::Log::print(QStringLiteral("%1: no combat screen yet; the fight is skipped").arg(title));
        co_return false;
    }
    const bool won = co_await fight_hook()(this, count, mod);
    co_return won;
}

// Lays a loot card on the room for the heroes to take. It leaves its old parent first, and the
// room is busy until it has landed, so it cannot be minimised during the flight.
engine::Task<> Room::offer_card(core::Card* loot, QPointF pos) {
    if (!loot) co_return;
    const QPointer<core::Card> card(loot);
    if (loot->get_parent()) loot->get_parent()->remove_child(loot);
    add_child(loot);
    is_busy = true;
    // The room's own scale is divided out, because the card becomes its child: in a room at 0.5 it
    // gets twice OFFERED_SCALE. The lower bound avoids a division by zero in a card shrunk to
    // nothing.
    const double s = OFFERED_SCALE / std::max(get_scale().x(), 1e-6);
    if (auto* l = qobject_cast<loot::Loot*>(loot)) {
        co_await l->draw_card_to_room(pos, QPointF(s, s));
    } else {
        loot->set_position(pos);
        loot->set_scale(QPointF(s, s));
    }
    is_busy = false;
    // The mask is set once the card has arrived, and only if it still exists after the flight.
    if (card && card->area2D()) card->area2D()->set_collision_mask(core::CardMask::OFFERED);
}

// ---- A visit caught by a save ----

namespace {

// Returns a list of its own, so callers can move or discard the cards while walking through it.
std::vector<core::Card*> loot_on(const engine::Node* room) {
    std::vector<core::Card*> out;
    for (engine::Node* c : room->get_children())
        if (auto* card = qobject_cast<core::Card*>(c); card && card->is_in_group(QStringLiteral("Loot")))
            out.push_back(card);
    return out;
}

}  // namespace

// Takes the visit back as if it had not begun. With A and then B laid out, B returns to the deck
// first and A after it, so A is drawn first again.
void Room::rewind_visit() {
    core::Global* g = core::Global::of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    core::Deck* deck = game ? game->loot_deck() : nullptr;
    std::vector<core::Card*> cards = loot_on(this);
    // The last laid goes back first, so the first laid is on top and is drawn first again.
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        core::Card* card = *it;
        card->remove_from_group(QStringLiteral("Stop"));
        // With no deck to return to, the card is discarded so that it does not stay on the room.
        if (!deck) {
            card->discard();
            continue;
        }
        if (card->area2D()) card->area2D()->set_collision_mask(core::CardMask::NONE);
        card->set_visible(false);
        remove_child(card);
        deck->add_child(card);
    }
    // A save lends the room its state for the while of the visit; leaving decides again.
    if (!persistent) remove_from_group(QStringLiteral("Save"));
    is_minimized = false;
    is_busy = false;
    set_visible(false);
}

// Reaches the end state of leave_path without hint, spin or waits. A kept room is hidden and stays
// in the Save group; any other discards the loot still lying on it and then itself.
void Room::finish_leaving() {
    set_visible(false);
    if (persistent) {
        add_to_group(QStringLiteral("Save"));
        return;
    }
    for (core::Card* card : loot_on(this)) {
        card->remove_from_group(QStringLiteral("Stop"));
        card->discard();
    }
    remove_from_group(QStringLiteral("Save"));
    discard();
}

// ---- Sounds of the flip ----

const std::vector<double>& RoomEnlargeSFX::peaks() {
    // Seconds from the start of each sound to its peak. The index is also that of the child player
    // made in the constructor, so list and children must keep the same order and length.
    static const std::vector<double> p{0.47, 0.5, 0.49, 0.4, 0.4, 0.27, 0.35, 0.5, 0.3};
    return p;
}

RoomEnlargeSFX::RoomEnlargeSFX() {
    set_name(QStringLiteral("RoomEnlargeSFX"));
    static const char* sounds[] = {"room_enlarge_a", "room_enlarge_b", "room_enlarge_c"};
    for (size_t i = 0; i < peaks().size(); ++i) {
        auto* p = new engine::AudioPlayer;
        p->set_name(QStringLiteral("SFX%1").arg(i + 1));
        p->set_stream(sound_path(QLatin1String(sounds[i % 3])));
        p->set_bus(QStringLiteral("SFX"));
        // Nine players come from three sounds at three volumes. The remainder picks the sound and
        // the quotient the level: i = 7 is "room_enlarge_b" at -4 dB.
        p->set_volume_db(-2.0 * double(i / 3));
        add_child(p);
    }
}

void RoomEnlargeSFX::_enter_tree() {
    engine::Node::_enter_tree();
    if (started_) return;
    // Set before run, so that entering the tree again does not start a second sound.
    started_ = true;
    chosen_ = int(engine::Random::cosmetic().range(0, int64_t(peaks().size()) - 1));
    run();
}

engine::Task<> RoomEnlargeSFX::run() {
    const core::Global* g = core::Global::of(this);
    const double latency = g ? g->AUDIO_LATENCY : 0.0;
    // The start is moved forward so that the peak falls one second in. With a peak at 0.47 and a
    // latency of 0.05 the wait is 0.48 seconds; a sum below zero means playing at once.
    const double lead = std::max(1.0 - latency - peaks()[size_t(chosen_)], 0.0);
    if (lead > 0) co_await engine::wait(lead);
    auto* p = qobject_cast<engine::AudioPlayer*>(get_child(chosen_));
    // The card may have left the tree meanwhile (discarded); leaving stops the sound, so the wait
    // is on its end in any form, not only on it running out.
    if (p && p->is_inside_tree()) {
        p->play();
        const engine::Event ended = p->ended_event();
        // A sound that never started will not report its end, so waiting without this test could
        // keep the node from ever being freed.
        if (p->is_playing()) co_await ended;
    }
    // Each node plays one sound and removes itself; explore_flip adds a new one for each flip.
    queue_free();
}

RoomUnenlargeSFX::RoomUnenlargeSFX() {
    set_name(QStringLiteral("RoomUnenlargeSFX"));
    static const char* sounds[] = {"room_unenlarge_a", "room_unenlarge_b"};
    for (int i = 0; i < 2; ++i) {
        auto* p = new engine::AudioPlayer;
        p->set_name(QStringLiteral("SFX%1").arg(i + 1));
        p->set_stream(sound_path(QLatin1String(sounds[i])));
        p->set_bus(QStringLiteral("SFX"));
        add_child(p);
    }
}

void RoomUnenlargeSFX::_enter_tree() {
    engine::Node::_enter_tree();
    if (started_) return;
    started_ = true;
    // The children are exactly the players made in the constructor, so their count gives the range
    // and a further sound there needs no change here.
    chosen_ = int(engine::Random::cosmetic().range(0, get_child_count() - 1));
    run();
}

engine::Task<> RoomUnenlargeSFX::run() {
    const core::Global* g = core::Global::of(this);
    // Here one fixed LEAD serves both sounds, less the audio latency and never below zero.
    const double lead = std::max(LEAD - (g ? g->AUDIO_LATENCY : 0.0), 0.0);
    if (lead > 0) co_await engine::wait(lead);
    auto* p = qobject_cast<engine::AudioPlayer*>(get_child(chosen_));
    // The card may have left the tree meanwhile (discarded); leaving stops the sound, so the wait
    // is on its end in any form, not only on it running out.
    if (p && p->is_inside_tree()) {
        p->play();
        const engine::Event ended = p->ended_event();
        if (p->is_playing()) co_await ended;
    }
    queue_free();
}

}  // namespace rooms
