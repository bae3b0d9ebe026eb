/*
 * Shows an amount of damage as a button and reports once when the player accepts it. The base
 * class holds the art, amount, tooltip and acceptance; accepting hides the token, fires its event
 * and then emits the signal. The token stays accepted until rearm gives it a fresh event. The
 * blockable kind also offers a drop area while it is visible and decides which loot cards may be
 * used on it, while the unblockable kind sets different art.
 */
#include "heroes/DamageToken.h"

#include "core/Card.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/Area.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"

namespace heroes {

GLOAM_REGISTER_CLASS(DamageTokenBase);
GLOAM_REGISTER_CLASS(DamageToken);
GLOAM_REGISTER_CLASS(UnblockableToken);
GLOAM_REGISTER_SCENE("Global/GUI/Damage", DamageToken);
GLOAM_REGISTER_SCENE("Global/GUI/Damage2", UnblockableToken);

namespace {

core::Global* global_of(const engine::Node* n) {
    return qobject_cast<core::Global*>(n->get_node_or_null(QStringLiteral("/root/Global")));
}

engine::Sprite* centred_sprite(const QString& name, int z) {
    auto* s = new engine::Sprite;
    s->set_name(name);
    s->set_centered(true);
    s->set_position(QPointF(DamageTokenBase::SIZE / 2, DamageTokenBase::SIZE / 2));
    s->set_z_index(z);
    return s;
}

}  // namespace

DamageTokenBase::DamageTokenBase() {
    set_size(QSizeF(SIZE, SIZE));
    accepted_event_ = engine::Event(this);

    glow1_ = centred_sprite(QStringLiteral("Glow1"), -1);
    glow1_->set_scale(QPointF(1.25, 1.25));
    add_child(glow1_);
    glow2_ = centred_sprite(QStringLiteral("Glow2"), TOP_Z);
    glow2_->set_modulate(QColor(255, 255, 255, 70));
    add_child(glow2_);

    label_ = new engine::Label;
    label_->set_name(QStringLiteral("Amount"));
    label_->set_mouse_filter(MouseFilter::Ignore);
    // The box is 140 square, so its middle lies at the token's centre across and 4 pixels above it
    // in height.
    label_->set_position(QPointF(SIZE / 2 - 70, SIZE / 2 - 74));
    label_->set_size(QSizeF(140, 140));
    label_->set_font_family(QStringLiteral("DejaVu Serif Condensed"));
    label_->set_bold(true);
    label_->set_font_size(96);
    label_->set_font_color(QColor(0xe8, 0xd9, 0xb5));
    label_->set_outline_size(6);
    label_->set_outline_color(QColor(0x14, 0x11, 0x0f));
    label_->set_align(engine::Label::Align::Center);
    label_->set_valign(engine::Label::Align::Center);
    label_->set_z_index(TOP_Z);
    // Written straight to the label, because set_damage(0) would accept the token at once.
    label_->set_text(QStringLiteral("0"));
    add_child(label_);

    area_ = new engine::Area;
    area_->set_name(QStringLiteral("Area2D"));
    area_->set_rect(QRectF(20, 20, SIZE - 40, SIZE - 40));
    // Layer and mask start at zero, so the area takes no part in collisions until a token kind
    // gives it a layer.
    area_->set_collision_layer(0);
    area_->set_collision_mask(0);
    add_child(area_);

    connect(this, &engine::Button::pressed, this, &DamageTokenBase::_on_Damage_pressed);
    connect(this, &engine::CanvasItem::visibility_changed, this, [this]() { update_layer(); });
}

DamageTokenBase::~DamageTokenBase() {
    close_tip();
}

void DamageTokenBase::set_art(const QString& path) {
    art_ = path;
    set_picture(State::Normal, engine::Picture::load(path));
}

void DamageTokenBase::set_glow_art(const QString& path) {
    glow_art_ = path;
    const auto pic = engine::Picture::load(path);
    glow1_->set_texture(pic);
    glow2_->set_texture(pic);
}

void DamageTokenBase::set_damage(int amt) {
    // Negative amounts count as 0, and 0 accepts the token without a press, since there is nothing
    // left to take. On a token already accepted only the number changes; it does not show again.
    amount_ = std::max(amt, 0);
    label_->set_text(QString::number(amount_));
    if (amount_ == 0 && !accepted) _on_Damage_pressed();
}

void DamageTokenBase::_on_Damage_pressed() {
    // A second press before a second wait was asked for changes nothing.
    if (accepted) return;
    // Set before hiding, firing and emitting, so that anything those reach which presses again, or
    // sets the damage to 0, stops at the check above.
    accepted = true;
    close_tip();
    hide();
    accepted_event_.fire();
    emit on_Damage_accepted(this);
}

void DamageTokenBase::rearm() {
    accepted = false;
    // A new event replaces the fired one, so a second wait must fetch the event after this call.
    // Call rearm before set_damage: while accepted is still true, an amount of 0 would not be
    // accepted for the new wait.
    accepted_event_ = engine::Event(this);
    show();
}

void DamageTokenBase::_mouse_entered() {
    Button::_mouse_entered();
    tip_pending_ = true;
}

void DamageTokenBase::_mouse_exited() {
    Button::_mouse_exited();
    tip_pending_ = false;
    close_tip();
}

// The tooltip opens where the first pointer event after entering says the pointer is.
void DamageTokenBase::_gui_input(engine::InputEvent& event) {
    if (tip_pending_ && event.is_pointer()) {
        // Cleared even if no tip opens, so the conditions are tried once per entry and not on
        // every pointer move.
        tip_pending_ = false;
        core::Global* g = global_of(this);
        if (!tooltip.isEmpty() && g && g->HINTS_ON && !tip_) {
            auto* tip = new core::ScrollPopup;
            tip->set_text(tooltip, 600);
            // The tip hangs under Global and not under the token, so hiding or freeing the token
            // does not remove it. That is why pressing, leaving and the destructor each call
            // close_tip.
            g->add_child(tip);
            tip->set_global_position(event.position + QPointF(0, TIP_BELOW_POINTER));
            tip_ = tip;
        }
    }
    Button::_gui_input(event);
}

void DamageTokenBase::close_tip() {
    if (auto* tip = qobject_cast<core::ScrollPopup*>(tip_.data())) tip->close();
    tip_ = nullptr;
}

// ---- Blockable ----

const QStringList& DamageToken::use_list() {
    // Cards with these titles work on any blockable token, whether or not it comes from an attack.
    static const QStringList list{QStringLiteral("Shield Scroll"), QStringLiteral("Hand of God"),
                                  QStringLiteral("Gauntlet of Power")};
    return list;
}

DamageToken::DamageToken() {
    set_art(QStringLiteral("assets/art/ui/damage/blockable.svg"));
    set_glow_art(QStringLiteral("assets/art/ui/damage/glow_blockable.svg"));
    // Called by hand for the starting state, since the base class's connection reacts only to
    // later visibility changes.
    update_layer();
}

void DamageToken::update_layer() {
    // Only a shown token, the active hero's, can be blocked by dragging a card onto it.
    if (engine::Area* a = area2D()) a->set_collision_layer(is_visible() ? core::UseBit::Damage : 0);
}

// Answers whether the dragged card may be used on this token. Listed titles and armor pass at
// once, henchmen pass only when the token is in the "attack" group, and other cards are refused
// without a hint.
bool DamageToken::on_Loot_use_target(engine::Node* loot) {
    if (!loot) return false;
    if (use_list().contains(loot->property("title").toString())) return true;
    if (loot->is_in_group(QStringLiteral("Armor"))) return true;
    if (!loot->is_in_group(QStringLiteral("Henchmen"))) return false;
    if (is_in_group(QStringLiteral("attack"))) return true;
    // Henchmen only stand in against an attack: the first time, say why the card is refused.
    core::Global* g = global_of(this);
    const QString text = g ? g->do_hint(QStringLiteral("Henchmen")) : QString();
    if (!text.isEmpty()) {
        auto* popup = new core::ScrollPopup;
        // A token 600 wide gives a text width of 500, while one 500 wide gives 420 and not 400.
        const double token_w = get_global_rect().width();
        // A token at the hero's scale is narrow; the hint keeps a readable width.
        popup->set_text(text, std::max(token_w - 100, 420.0));
        popup->popup_exclusive = true;
        g->add_child(popup);
        popup->set_global_position(get_global_position());
        // The drag is ended here only when the hint appears; a refusal without hint text leaves
        // the card in the player's hand.
        if (auto* card = qobject_cast<core::Card*>(loot)) card->stop_dragging();
    }
    return false;
}

// ---- Unblockable ----

UnblockableToken::UnblockableToken() {
    // No collision layer is set in this constructor, so the zero from the base constructor stands.
    set_art(QStringLiteral("assets/art/ui/damage/unblockable.svg"));
    set_glow_art(QStringLiteral("assets/art/ui/damage/glow_unblockable.svg"));
}

}  // namespace heroes
