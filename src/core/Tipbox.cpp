#include "core/Tipbox.h"

#include "core/ScrollPopup.h"
#include "engine/InputEvent.h"
#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(Tipbox);
GLOAM_REGISTER_SCENE("Global/GUI/Tipbox", Tipbox);

static QPointer<ScrollPopup>& current_tip() {
    static QPointer<ScrollPopup> tip;
    return tip;
}

Tipbox::Tipbox() = default;

ScrollPopup* Tipbox::open_tip() {
    return current_tip().data();
}

static bool hints_on(const engine::Node* n) {
    const engine::Node* g = n->get_node_or_null(QStringLiteral("/root/Global"));
    const QVariant v = g ? g->property("HINTS_ON") : QVariant();
    return !v.isValid() || v.toBool();
}

void Tipbox::show_tip(const QPointF& pointer) {
    if (tooltip.isEmpty() || !hints_on(this)) return;
    // A new tooltip replaces whichever is open, so hovering never piles parchments up.
    if (ScrollPopup* old = current_tip().data()) old->close();
    auto* tip = new ScrollPopup;
    tip->set_text(tooltip, 600);
    add_child(tip);
    tip->set_global_position(pointer + QPointF(0, BELOW_POINTER));
    tip_ = tip;
    current_tip() = tip;
}

void Tipbox::_mouse_entered() {
    pending_ = true;
}

// The first pointer event after entering says where the pointer is: the tooltip opens there,
// once per hover.
void Tipbox::_gui_input(engine::InputEvent& event) {
    if (!pending_ || !event.is_pointer()) return;
    pending_ = false;
    show_tip(event.position);
}

void Tipbox::_mouse_exited() {
    pending_ = false;
    if (tip_) tip_->close();
}

}  // namespace core
