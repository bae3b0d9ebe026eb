/*
 * Fixes the bar's size and place at construction, and restarts the count from zero whenever it
 * enters the tree, reading its maximum from the global node.
 */
#include "core/LoadProgressBar.h"

#include "engine/GameView.h"
#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(LoadProgressBar);
GLOAM_REGISTER_SCENE("Global/GUI/ProgressBar", LoadProgressBar);

LoadProgressBar::LoadProgressBar() {
    set_name(QStringLiteral("ProgressBar"));
    const QSizeF size(960, 48);
    set_size(size);
    set_position(
        QPointF((engine::GameView::DESIGN_WIDTH - size.width()) / 2, engine::GameView::DESIGN_HEIGHT * 0.8));
}

void LoadProgressBar::_enter_tree() {
    set_z_index(Z_ORDER);
    engine::Node* global = get_node_or_null(QStringLiteral("/root/Global"));
    const QVariant n = global ? global->property("num_scenes") : QVariant();
    set_min(0);
    set_max(n.isValid() ? n.toDouble() : 0.0);
    set_value(0);
    // Without this signal the bar stays at 0. The unique connection keeps a second entry from
    // counting each scene twice.
    if (global && global->metaObject()->indexOfSignal("scene_loaded()") >= 0)
        connect(global, SIGNAL(scene_loaded()), this, SLOT(on_scene_loaded()), Qt::UniqueConnection);
}

}  // namespace core
