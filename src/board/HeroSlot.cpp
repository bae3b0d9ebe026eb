/*
 * Decides what may be dropped on the active hero's place on the board and says where the figure
 * stands. The two use_target methods answer yes or no for a card or experience, looking up the
 * active hero afresh on each call, so the slot keeps no hero of its own. A click on the slot shows
 * its tooltip.
 */
#include "board/HeroSlot.h"

#include "board/HeroesCommon.h"
#include "core/Card.h"
#include "core/Global.h"
#include "engine/Area.h"
#include "engine/InputEvent.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"

namespace board {

GLOAM_REGISTER_CLASS(HeroSlot, "tooltip");

HeroSlot::HeroSlot() {
    set_name(QStringLiteral("HeroSlot"));
    set_size(QSizeF(W, H));
    area_ = new engine::Area;
    area_->set_name(QStringLiteral("Area2D"));
    area_->set_rect(QRectF(0, 0, W, H));
    area_->set_collision_layer(core::UseBit::HeroSlot);
    // The area looks for nothing itself; it is there to be found on the HeroSlot layer.
    area_->set_collision_mask(0);
    area_->set_input_pickable(false);
    add_child(area_);
}

QPointF HeroSlot::centre() const {
    const QTransform t = get_global_transform();
    // The size is in local units, so half of it is scaled to the canvas first: at scale 0.5 the
    // centre lies 75 right of and 142.5 below the slot's corner. Reading the scale off the
    // diagonal assumes an unrotated slot.
    const QPointF s(t.m11(), t.m22());
    return get_global_position() +
           QPointF(get_size().width() * s.x() / 2.0, get_size().height() * s.y() / 2.0);
}

bool HeroSlot::on_Loot_use_target(engine::Node* loot) {
    if (!loot) return false;
    if (auto* c = qobject_cast<core::Card*>(loot); c && c->is_card_enlarged()) return false;
    engine::Node* holder = loot->get_parent();
    // A card names its own holder, which replaces the parent node. A holder with a rule for this
    // slot has the final word, and none of the checks below run.
    if (auto* c = qobject_cast<core::Card*>(loot)) holder = c->holder();
    if (holder && holder->has_method("use_Loot_on_HeroSlot"))
        return holder->call("use_Loot_on_HeroSlot", {node_arg(loot), node_arg(this), true}).toBool();
    heroes::Hero* a = active_of(global_of(this));
    if (!a) return false;
    // Camping Gear needs a hero who is out of combat and either resting or in a safe room. Passing
    // this is not enough: the closing test still applies.
    if (loot->property("title").toString() == QLatin1String("Camping Gear")) {
        engine::Node* room = a->get_maproom();
        const bool safe = room && room->has_method("is_safe") && room->call("is_safe").toBool();
        if (a->get_fighting() || !(a->resting || safe)) return false;
    }
    if (loot->is_in_group(QStringLiteral("Skill")) &&
        !heroes::HeroChecks::skill_check(*a, loot->property("minimum").toInt()))
        return false;
    return a->is_alive() && loot->is_in_group(QStringLiteral("target_HeroSlot"));
}

bool HeroSlot::on_XP_use_target(engine::Node* xp) {
    heroes::Hero* a = active_of(global_of(this));
    const QVariantList credited = xp ? xp->property("heroes").toList() : QVariantList();
    // Experience that credits nobody is refused, as is experience that does not credit the active
    // hero.
    return a && !credited.isEmpty() && credits(credited, a->num) && a->is_alive();
}

void HeroSlot::_gui_input(engine::InputEvent& event) {
    if (event.type == engine::InputEvent::Type::MouseButton && !event.pressed &&
        event.button == Qt::LeftButton)
        open_text_popup(this, tooltip, event.position);
}

}  // namespace board
