/*
 * Shows the game's title in large gold letters across the design screen and logs the title with
 * its version once the node is ready. Both take the title from the same constant, so they cannot
 * differ.
 */
#include "frontend/Logo.h"

#include "core/Version.h"
#include "engine/GameView.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"

namespace frontend {

GLOAM_REGISTER_CLASS(Logo);
GLOAM_REGISTER_SCENE("GameBoard/Logo", Logo);

Logo::Logo() {
    set_name(QStringLiteral("Logo"));
    set_size({double(engine::GameView::DESIGN_WIDTH), double(engine::GameView::DESIGN_HEIGHT)});
    auto* title = new engine::Label(QLatin1String(core::GAME_TITLE));
    title->set_name(QStringLiteral("Name"));
    title->set_font_size(140);
    title->set_bold(true);
    title->set_font_color(QColor(0xd4, 0xa4, 0x3a));
    title->set_outline_size(4);
    title->set_outline_color(QColor(0x14, 0x11, 0x0f));
    title->set_align(engine::Label::Align::Center);
    title->set_size({double(engine::GameView::DESIGN_WIDTH), 210});
    // The title's band is 210 high and spans the full width, so it runs from 420 to 630.
    title->set_position({0, 420});
    add_child(title);
}

QString Logo::line() {
    return QLatin1String(core::GAME_TITLE) + QStringLiteral(" v") + QLatin1String(core::VERSION);
}

void Logo::_ready() {
    engine::Log::print(line());
}

}  // namespace frontend
