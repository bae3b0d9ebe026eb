/*
 * Builds the boxes of the hero panel in code and turns mouse input on them into tips and changes
 * to the active hero. Animation tracks find their targets by node name, so a picture's name and
 * its track must change together. On most boxes a left press raises the flag single_click and
 * waits; a double click in the meantime lowers it, which cancels the tip, and acts on the hero
 * instead. The hero is looked up afresh for each such action, and without one nothing is changed.
 */
#include "board/StatBox.h"

#include "board/HeroesCommon.h"
#include "core/Card.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"

namespace board {

GLOAM_REGISTER_CLASS(AV, "tooltip");
GLOAM_REGISTER_CLASS(Ability, "tooltip", "order");
GLOAM_REGISTER_CLASS(Luck, "tooltip");
GLOAM_REGISTER_CLASS(Health, "tooltip");

namespace {
const QString ART = QStringLiteral("assets/art/ui/panel/");
constexpr double GLOW_MARGIN = 14;

QColor alpha(double a) {
    QColor c(Qt::white);
    c.setAlphaF(a);
    return c;
}

// True for the press and not for the release, so one click starts one tip.
bool left_press(const engine::InputEvent& e) {
    return e.type == engine::InputEvent::Type::MouseButton && e.pressed && e.button == Qt::LeftButton;
}
}  // namespace

// ---- StatBox ----

StatBox::StatBox(const QString& art, QSizeF size) {
    set_size(size);
    frame_ = make_picture(this, QStringLiteral("Frame"),
                          art.isEmpty() ? ART + QStringLiteral("box_stat.svg") : art);
    // The flash of a rise, over the frame.
    flash_ = make_picture(this, QStringLiteral("Flash"), ART + QStringLiteral("box_flash.svg"));
    flash_->set_modulate(alpha(0.0));
    increase_ = new engine::AnimationPlayer;
    increase_->set_name(QStringLiteral("StatIncrease"));
    add_child(increase_);
    engine::Animation light(QStringLiteral("LightUp"), 0.8);
    const int t = light.add_property_track(QStringLiteral("Flash"), "modulate");
    // Full light after 0.15 s, then a slow fade until 0.8 s. It ends as transparent as it began,
    // so nothing has to hide the flash afterwards.
    light.add_key(t, 0.0, alpha(0.0));
    light.add_key(t, 0.15, alpha(1.0));
    light.add_key(t, 0.8, alpha(0.0));
    increase_->add_animation(light);
}

// Makes one pulse for each name, all alike: the name of the one playing tells what the glow is
// for. Meant to be called once for a box, since each call creates another picture and player.
void StatBox::add_glow(const QString& art, const QStringList& anims) {
    glow_ = make_picture(this, QStringLiteral("Glow"), art, QPointF(-GLOW_MARGIN, -GLOW_MARGIN));
    glow_->set_modulate(alpha(0.0));
    glow_->set_z_index(-1);
    anim_glow_ = new engine::AnimationPlayer;
    anim_glow_->set_name(QStringLiteral("animGlow"));
    add_child(anim_glow_);
    for (const QString& name : anims) {
        engine::Animation a(name, 1.2, true);
        const int t = a.add_property_track(QStringLiteral("Glow"), "modulate");
        a.add_key(t, 0.0, alpha(0.35));
        a.add_key(t, 0.6, alpha(1.0));
        a.add_key(t, 1.2, alpha(0.35));
        anim_glow_->add_animation(a);
    }
    // Playing RESET takes over from a pulse and puts the light out; a pulse merely stopped could
    // leave the glow half lit.
    engine::Animation reset(QStringLiteral("RESET"), 0.01);
    const int t = reset.add_property_track(QStringLiteral("Glow"), "modulate");
    reset.add_key(t, 0.0, alpha(0.0));
    anim_glow_->add_animation(reset);
}

void StatBox::add_area(uint32_t layer) {
    area_ = new engine::Area;
    area_->set_name(QStringLiteral("Area2D"));
    // The size is copied at this moment, so the box must have its size first, and a box that
    // changes width later must set the rectangle again, as Luck does.
    area_->set_rect(QRectF(QPointF(), get_size()));
    area_->set_collision_layer(layer);
    area_->set_collision_mask(0);
    area_->set_input_pickable(false);
    add_child(area_);
}

engine::Task<> StatBox::tip_after(QPointF at, double delay) {
    const QPointer<StatBox> guard(this);
    // While the flag is up, further presses start no second tip, and a double click that lowers it
    // cancels this one. The box may be freed during the wait, hence the guard.
    single_click = true;
    co_await engine::wait(delay);
    if (!guard) co_return;
    if (single_click) open_text_popup(this, tooltip, at);
    single_click = false;
}

// ---- AV ----

AV::AV() : StatBox(ART + QStringLiteral("box_ability.svg")) {
    icon_ = make_picture(this, QStringLiteral("Icon"), ART + QStringLiteral("icon_av.svg"), QPointF(6, 8));
    current_ = make_figure_label(this, QStringLiteral("Current"), QRectF(40, 14, 66, 68), 44);
    add_glow(ART + QStringLiteral("glow_box.svg"), {QStringLiteral("glow")});
}

void AV::glow(bool start) {
    if (anim_glow_) anim_glow_->play(start ? QStringLiteral("glow") : QStringLiteral("RESET"));
}

bool AV::is_glowing() const {
    // RESET runs on the same player, so playing alone does not mean glowing; the name has to match
    // too.
    return anim_glow_ && anim_glow_->is_playing() &&
           anim_glow_->get_current_animation() == QLatin1String("glow");
}

// ---- Ability ----

QString Ability::icon_for(const QString& ability) {
    // Strength stands in while no ability is known: the constructor asks with an empty name.
    return ART + QStringLiteral("icon_%1.svg").arg(ability.isEmpty() ? QStringLiteral("strength") : ability);
}

Ability::Ability() : StatBox(ART + QStringLiteral("box_ability.svg")) {
    add_to_group(QStringLiteral("update_active_hero"));
    icon_ = make_picture(this, QStringLiteral("Icon"), icon_for({}), QPointF(6, 8));
    current_ = make_figure_label(this, QStringLiteral("Current"), QRectF(48, 4, 60, 58), 42);
    // A tip box of its own, so that the cost strip can have a different tip and a different double
    // click from the box around it.
    auto* indent = new core::Tipbox;
    indent->set_name(QStringLiteral("XpIndent"));
    indent->set_position(QPointF(6, 62));
    indent->set_size(QSizeF(W - 12, 30));
    indent->tooltip = QStringLiteral("experience cost to raise this ability\ndouble-click to raise it");
    add_child(indent);
    xp_indent_ = indent;
    xp_cost_ = make_figure_label(indent, QStringLiteral("xpCost"), QRectF(30, 0, W - 48, 30), 22);
    make_picture(indent, QStringLiteral("Gem"), ART + QStringLiteral("icon_xp_small.svg"), QPointF(4, 3));
    connect(indent, &engine::Control::gui_input, this, &Ability::on_indent_input);
    // One pulse for each ability, since the box stands for a place in the hero's order and a swap
    // can bring another ability there.
    add_glow(ART + QStringLiteral("glow_box.svg"), heroes::Hero::ABILITIES);
    add_area(core::UseBit::Ability);
}

void Ability::_enter_tree() {
    core::Tipbox::_enter_tree();
}

QString Ability::stat() const {
    const heroes::Hero* h = active_of(global_of(this));
    // No active hero, or an order beyond the list, gives an empty name.
    return h ? h->ability_order.value(order) : QString();
}

void Ability::_update_active_hero(int h) {
    const core::Global* g = global_of(this);
    const QList<heroes::Hero*> party = party_of(g);
    // An index outside the party leaves the box showing what it showed before.
    if (h < 0 || h >= party.size()) return;
    heroes::Hero* hero = party[h];
    const QString name = hero->ability_order.value(order);
    if (icon_) icon_->set_texture_path(icon_for(name));
    update_ability(hero->stat(name), hero->get_xp_cost(name), hero->is_alive());
    QString tip = QStringLiteral("ability: ") + name;
    // Place 0 holds the primary ability, 1 and 2 can trade with it, and 3 is not swapped here but
    // carries the health limit. A hero with a fixed order gets no hint about swapping.
    if (order == 0) tip = QStringLiteral("primary ") + tip;
    if (!hero->fixed_order) {
        if (order == 0)
            tip += QStringLiteral("\nDouble-click another ability to change your primary ability");
        else if (order < 3)
            tip += QStringLiteral("\nDouble-click to make this your primary ability");
    }
    if (order == 3) tip += QStringLiteral("\nmaximum health limit");
    tooltip = tip;
    update_glow();
}

void Ability::update_ability(int value, int cost, bool alive) {
    // A dead hero shows neither figure; a living one with cost 0 shows the value but no cost.
    if (current_) current_->set_text(alive ? QString::number(value) : QString());
    if (xp_cost_) xp_cost_->set_text(alive && cost != 0 ? QString::number(cost) : QString());
}

void Ability::update_glow() {
    const heroes::Hero* h = active_of(global_of(this));
    const QString name = stat();
    if (!anim_glow_) return;
    // The pulse is looked up by the ability's name, so a name that add_glow() was not given ends
    // in RESET instead of a missing animation.
    if (h && !name.isEmpty() && h->checking_ability.contains(name) && anim_glow_->has_animation(name))
        anim_glow_->play(name);
    else
        anim_glow_->play(QStringLiteral("RESET"));
}

void Ability::set_glow(bool on) {
    const QString name = stat();
    // Lights or darkens the box whatever the hero is checking; the next update_glow() decides
    // anew.
    if (anim_glow_) anim_glow_->play(on && anim_glow_->has_animation(name) ? name : QStringLiteral("RESET"));
}

bool Ability::on_XP_use_target(engine::Node*) {
    heroes::Hero* h = active_of(global_of(this));
    return h && h->level_ability(order, true);
}

void Ability::_gui_input(engine::InputEvent& event) {
    core::Tipbox::_gui_input(event);
    if (event.type != engine::InputEvent::Type::MouseButton) return;
    core::Global* g = global_of(this);
    heroes::Hero* h = active_of(g);
    if (!g || !h) return;
    // Place 0 is primary already and place 3 is not swapped, so there, and for a hero with a fixed
    // order, a press can only lead to the tip.
    if (!h->fixed_order && (order == 1 || order == 2) && g->is_double_click(event, this, 250)) {
        last_press = 0;
        single_click = false;
        engine::Node* combat = h->get_fighting();
        // Swapping is open outside a fight, and within one as long as is_done does not answer true
        // for "MONSTER". A fight without that method keeps it closed.
        const bool targeting_open =
            !combat ||
            (combat->has_method("is_done") && !combat->call("is_done", {QStringLiteral("MONSTER")}).toBool());
        if (targeting_open) {
            // With order 2, the list A, B, C, D becomes C, B, A, D.
            h->ability_order.swapItemsAt(0, order);
            // The hero stays the same, but the swap concerns two boxes, so the active hero is
            // requested again rather than this box alone refreshed.
            request_active_hero(g, g->active_hero);
        }
        return;
    }
    if (left_press(event) && !single_click) tip_after(event.position, 0.25);
}

void Ability::on_indent_input(engine::InputEvent* event) {
    if (!event || event->type != engine::InputEvent::Type::MouseButton) return;
    core::Global* g = global_of(this);
    heroes::Hero* h = active_of(g);
    if (!g || !h) return;
    // The press belongs to the mark, not to the box under it.
    event->set_handled();
    if (g->is_double_click(*event, this, 250)) {
        last_press = 0;
        single_click = false;
        // Unlike the swap, this is not limited to certain places and is open to a hero with a
        // fixed order.
        h->level_ability(order, false);
    } else if (left_press(*event) && !single_click) {
        indent_tip(event->position);
    }
    // On phones a third quick press raises again.
    if (left_press(*event) && g->is_mobile_OS()) last_press = get_tree() ? get_tree()->ticks_msec() : 0;
}

engine::Task<> Ability::indent_tip(QPointF at) {
    const QPointer<Ability> guard(this);
    // The strip shares this flag with the box around it, so while one tip is waiting a press on
    // the other starts nothing.
    single_click = true;
    // Twice the double-click window of 250 ms, so a second press has had its chance well before
    // the tip opens.
    co_await engine::wait(0.5);
    if (!guard) co_return;
    if (single_click && xp_indent_) open_text_popup(xp_indent_, xp_indent_->tooltip, at);
    single_click = false;
}

// ---- Luck ----

Luck::Luck() : StatBox(ART + QStringLiteral("box_luck.svg"), QSizeF(NARROW, H)) {
    // The plate stretches with the box; its corners keep their size.
    frame_->set_visible(false);
    plate_ = new engine::NinePatch;
    plate_->set_name(QStringLiteral("Plate"));
    plate_->set_texture_path(ART + QStringLiteral("box_luck.svg"));
    plate_->set_patch_margins(QMarginsF(18, 18, 18, 18));
    plate_->set_size(get_size());
    plate_->set_mouse_filter(MouseFilter::Ignore);
    add_child(plate_);
    // Added last, the plate would cover the flash; at index 0 it lies under the box's other parts.
    move_child(plate_, 0);
    make_picture(this, QStringLiteral("Icon"), ART + QStringLiteral("icon_luck.svg"), QPointF(4, 8));
    amount_ = make_figure_label(this, QStringLiteral("amount"), QRectF(40, 14, 58, 68), 42);
    cost_ = make_figure_label(this, QStringLiteral("xpCost"), QRectF(98, 12, 94, 72), 21);
    cost_->set_text(QStringLiteral("%1 xp\nper luck").arg(heroes::Hero::LEVEL_COST));
    cost_->set_visible(false);
    add_area(core::UseBit::Luck);
}

bool Luck::on_XP_use_target(engine::Node*) {
    heroes::Hero* h = active_of(global_of(this));
    return h && h->level_luck(true);
}

void Luck::_update_xpCost() {
    const core::Global* g = global_of(this);
    // Called when the tip closes: the pointer may have moved in or out while the popup was open,
    // so its present place decides the width.
    set_wide(g && g->is_inside(this));
}

void Luck::set_wide(bool inside) {
    if (inside) {
        if (showing) return;
        showing = true;
        hiding = false;
        tween_width(WIDE);
    } else {
        if (hiding) return;
        showing = false;
        hiding = true;
        tween_width(NARROW);
    }
}

engine::Task<> Luck::tween_width(double to) {
    const QPointer<Luck> guard(this);
    const double from = get_size().width();
    constexpr int STEPS = 18;  // 0.3 s
    // The cost text appears before the first step of widening and goes after the last step of
    // narrowing, so it is there during the whole movement.
    if (to > from && cost_) cost_->set_visible(true);
    for (int i = 1; i <= STEPS; ++i) {
        co_await engine::wait(0.3 / STEPS);
        if (!guard) co_return;
        // From 100 to 190, step 9 of 18 gives 145. Each width is computed from the starting one,
        // so rounding errors do not add up over the steps.
        set_size(QSizeF(from + (to - from) * i / STEPS, H));
        if (plate_) plate_->set_size(get_size());
    }
    if (to <= from && cost_) cost_->set_visible(false);
    // The area is resized once, at the end; during the movement it keeps its former width.
    if (area_) area_->set_rect(QRectF(QPointF(), get_size()));
    showing = false;
    hiding = false;
}

engine::Task<> Luck::click_tip(QPointF at) {
    const QPointer<Luck> guard(this);
    single_click = true;
    co_await engine::wait(0.5);
    if (!guard || !single_click) co_return;
    single_click = false;
    engine::Node* popup = open_text_popup(this, tooltip, at);
    if (popup) connect(popup, &engine::Node::tree_exiting, this, &Luck::_update_xpCost);
}

// Entering and leaving say where the pointer is before the global object has seen the event.
void Luck::_mouse_entered() {
    core::Tipbox::_mouse_entered();
    set_wide(true);
}

void Luck::_mouse_exited() {
    core::Tipbox::_mouse_exited();
    set_wide(false);
}

void Luck::_gui_input(engine::InputEvent& event) {
    core::Tipbox::_gui_input(event);
    if (event.type != engine::InputEvent::Type::MouseButton) return;
    core::Global* g = global_of(this);
    heroes::Hero* h = active_of(g);
    if (!g || !h) return;
    // Tested first, because the second press of a double click is itself a left press and could
    // otherwise be taken for the start of a tip.
    if (g->is_double_click(event, this, 250)) {
        last_press = 0;
        single_click = false;
        h->level_luck(false);
    } else if (left_press(event) && !single_click) {
        click_tip(event.position);
    }
}

// ---- Health ----

Health::Health() : StatBox(ART + QStringLiteral("box_health.svg")) {
    make_picture(this, QStringLiteral("Icon"), ART + QStringLiteral("icon_health.svg"), QPointF(6, 8));
    amount_ = make_figure_label(this, QStringLiteral("amount"), QRectF(44, 14, 62, 68), 42);
}

void Health::_gui_input(engine::InputEvent& event) {
    core::Tipbox::_gui_input(event);
    // A double click has no meaning of its own here, so the tip opens at once instead of waiting
    // for a second press.
    if (left_press(event)) open_text_popup(this, tooltip, event.position);
}

}  // namespace board
