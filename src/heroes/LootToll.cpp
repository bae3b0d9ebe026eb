/*
 * Takes a fitting card dropped on the slot as payment of a toll. Both ways to end, use_Loot with a
 * card and check_valid with a hero who holds nothing fitting, meet in settle, which reports the
 * end through loot_given. Visibility decides whether cards can land, since the drop area has its
 * collision layer only while the slot is shown. The tooltip is armed on mouse entry, opened by a
 * later pointer event, and closed on exit, settlement or destruction.
 */
#include "heroes/LootToll.h"

#include "core/Card.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/Area.h"
#include "engine/InputEvent.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "heroes/Hero.h"
#include "heroes/HeroInventory.h"
#include "loot/Loot.h"

namespace heroes {

GLOAM_REGISTER_CLASS(CardSlot);
GLOAM_REGISTER_CLASS(LootToll, "typeOR", "typeAND");
GLOAM_REGISTER_SCENE("Global/GUI/CardSlot", CardSlot);
GLOAM_REGISTER_SCENE("Global/GUI/LootToll", LootToll);

CardSlot::CardSlot() {
    set_name(QStringLiteral("CardSlot"));
    set_size(QSizeF(WIDTH, HEIGHT));
    picture_ = new engine::Sprite;
    picture_->set_name(QStringLiteral("Picture"));
    picture_->set_centered(false);
    add_child(picture_);
    area_ = new engine::Area;
    area_->set_name(QStringLiteral("Area2D"));
    area_->set_rect(QRectF(0, 0, WIDTH, HEIGHT));
    // With layer and mask at 0 a plain slot detects no drops; LootToll raises the layer itself.
    area_->set_collision_layer(0);
    area_->set_collision_mask(0);
    add_child(area_);
}

LootToll::LootToll() {
    set_name(QStringLiteral("LootToll"));
    set_z_index(DRAW_Z);
    picture_->set_texture_path(QString::fromLatin1(ART));
    tooltip = QStringLiteral("A toll: drag a card of the kind it asks for onto the slot to pay it.");
    // The signal below reports changes only, so the starting state is applied by hand.
    update_layer();
    connect(this, &engine::CanvasItem::visibility_changed, this, [this]() { update_layer(); });
}

LootToll::~LootToll() {
    // The popup is a child of Global, not of the toll, so it would otherwise stay open after the
    // toll is gone.
    close_tip();
}

void LootToll::update_layer() {
    // Only the shown toll, the active hero's, can be paid.
    if (area_) area_->set_collision_layer(is_visible() ? core::UseBit::LootSlot : 0u);
}

bool LootToll::on_Loot_use_target(engine::Node* loot) {
    if (!loot || loot->is_in_group(QStringLiteral("Skill"))) return false;
    return HeroInventory::is_type(loot, typeOR, typeAND);
}

void LootToll::use_Loot(engine::Node* loot) {
    if (settled_) return;
    if (auto* card = qobject_cast<loot::Loot*>(loot)) {
        card->use_Default(card->is_in_group(QStringLiteral("Henchmen")));
    } else if (auto* other = qobject_cast<core::Card*>(loot)) {
        other->discard();
    }
    settle();
}

void LootToll::check_valid(engine::Node* hero) {
    auto* h = qobject_cast<Hero*>(hero);
    if (!h || !HeroInventory::inventory_has_type(*h, typeOR, typeAND)) settle();
}

void LootToll::check_valid() {
    check_valid(get_parent());
}

void LootToll::settle() {
    if (settled_) return;
    // Set before the signal goes out, so a handler that calls back into use_Loot or settle finds
    // the toll already ended.
    settled_ = true;
    close_tip();
    emit loot_given();
}

void LootToll::_mouse_entered() {
    tip_pending_ = true;
}

void LootToll::_mouse_exited() {
    tip_pending_ = false;
    close_tip();
}

// The tooltip opens where the first pointer event after entering says the pointer is.
void LootToll::_gui_input(engine::InputEvent& event) {
    if (!tip_pending_ || !event.is_pointer()) return;
    // Cleared before the checks below, so one entry makes one attempt, even when hints are off.
    tip_pending_ = false;
    auto* g = qobject_cast<core::Global*>(get_node_or_null(QStringLiteral("/root/Global")));
    if (tooltip.isEmpty() || !g || !g->HINTS_ON || tip_) return;
    auto* tip = new core::ScrollPopup;
    tip->set_text(tooltip, 600);
    g->add_child(tip);
    tip->set_global_position(event.position + QPointF(0, TIP_BELOW_POINTER));
    tip_ = tip;
}

void LootToll::close_tip() {
    if (auto* tip = qobject_cast<core::ScrollPopup*>(tip_.data())) tip->close();
    tip_ = nullptr;
}

}  // namespace heroes
