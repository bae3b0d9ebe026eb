/*
 * A strip as wide as the design turns input into a call of popup_centered on Global/GameMenu, when
 * that node exists and has the method.
 */
#include "frontend/TopEdge.h"

#include "engine/GameView.h"
#include "engine/InputEvent.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"

namespace frontend {

GLOAM_REGISTER_CLASS(TopEdge);
GLOAM_REGISTER_SCENE("Global/TopEdge", TopEdge);

TopEdge::TopEdge() {
    set_name(QStringLiteral("TopEdge"));
    set_size({double(engine::GameView::DESIGN_WIDTH), HEIGHT});
}

void TopEdge::_gui_input(engine::InputEvent& event) {
    const bool touch_drag =
        event.type == engine::InputEvent::Type::Drag && event.source == engine::InputEvent::Source::Touch;
    // Bare pointer movement must not open the menu. A drag with the mouse still does, since the
    // first test needs a touch source.
    if (touch_drag || event.type == engine::InputEvent::Type::MouseMotion || !get_tree()) return;
    if (engine::Node* menu = get_tree()->root()->get_node_or_null(QStringLiteral("Global/GameMenu")))
        if (menu->has_method("popup_centered")) menu->call("popup_centered");
}

}  // namespace frontend
