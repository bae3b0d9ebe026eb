/*
 * Builds the opening screen and hands over to the game menu. A left click reaches
 * launch_game_menu, which starts load_menus unless a load is already running; that coroutine adds
 * the missing menu parts under the global object one after another, hooks the game menu's close
 * signal to _close, and pops the menu up. _close fades the screen out and frees it. The
 * launching_, close_hooked_ and closing_ flags keep repeated clicks and signals from starting the
 * same work twice.
 */
#include "frontend/Title.h"

#include "core/Global.h"
#include "core/ResourceQueue.h"
#include "core/Version.h"
#include "engine/GameView.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "frontend/GameMenu.h"

namespace frontend {

GLOAM_REGISTER_CLASS(Title);
GLOAM_REGISTER_SCENE("GameBoard/Title", Title);

namespace {

struct MenuPart {
    // The node name under the global object; load_menus recognises a part that is already there by
    // it.
    const char* name;
    const char* path;
    bool desktop_only;
};
// Parts load one at a time in this order, so PlayerData is in place, if it loads, before a menu is
// requested.
const MenuPart MENU_PARTS[] = {{"PlayerData", "Scoring/PlayerData", false},
                               {"TopEdge", "Global/TopEdge", true},
                               {"GameMenu", "GameMenu/GameMenu", false},
                               {"Settings", "GameMenu/Settings", false},
                               {"CampaignMenu", "GameMenu/CampaignMenu", false}};

constexpr int TITLE_PX = 120;
constexpr double CLOSE_FADE = 0.5;
constexpr int VERSION_PX = 36;

}  // namespace

Title::Title() {
    set_name(QStringLiteral("Title"));
    set_size({double(engine::GameView::DESIGN_WIDTH), double(engine::GameView::DESIGN_HEIGHT)});
    // The dungeon wall behind the name, dimmed so the gold reads.
    auto* wall = new engine::NinePatch;
    wall->set_name(QStringLiteral("Wall"));
    wall->set_texture_path(QStringLiteral("assets/art/common/textures/stone.svg"));
    wall->set_size(get_size());
    wall->set_modulate(QColor(0x9a, 0x90, 0x86));
    // The wall fills the screen, so it has to ignore the mouse to leave clicks to the title's own
    // _gui_input.
    wall->set_mouse_filter(MouseFilter::Ignore);
    add_child(wall);
    auto* title = new engine::Label(QLatin1String(core::GAME_TITLE));
    title->set_name(QStringLiteral("TitleText"));
    title->set_font_size(TITLE_PX);
    title->set_font_color(QColor(0xd4, 0xa4, 0x3a));
    title->set_bold(true);
    title->set_outline_size(5);
    title->set_outline_color(QColor(0x14, 0x11, 0x0f));
    title->set_size({double(engine::GameView::DESIGN_WIDTH), TITLE_PX * 1.5});
    title->set_align(engine::Label::Align::Center);
    title->set_position({0, 380});
    add_child(title);
    auto* version = new engine::Label(QStringLiteral(" v") + QLatin1String(core::VERSION));
    version->set_name(QStringLiteral("Version"));
    version->set_font_size(VERSION_PX);
    version->set_font_color(QColor(0xe8, 0xd9, 0xb5));
    version->set_outline_size(3);
    version->set_outline_color(QColor(0x14, 0x11, 0x0f));
    version->set_size({double(engine::GameView::DESIGN_WIDTH), VERSION_PX * 1.5});
    version->set_align(engine::Label::Align::Center);
    version->set_position({0, 540});
    add_child(version);
}

void Title::_gui_input(engine::InputEvent& event) {
    if (event.is_action_pressed(QStringLiteral("ui_leftclick"))) launch_game_menu();
}

void Title::launch_game_menu() {
    if (launching_) return;
    load_menus();
}

engine::Task<> Title::load_menus() {
    core::Global* global = core::Global::of(this);
    if (!global) co_return;
    launching_ = true;
    // The global object can be freed during an await, so it is held weakly and tested after each
    // load.
    QPointer<core::Global> g(global);
    for (const MenuPart& part : MENU_PARTS) {
        if (!g) co_return;
        if (g->get_node_or_null(QLatin1String(part.name))) continue;
        if (part.desktop_only && g->is_mobile_OS()) continue;
        const core::LoadedScene loaded = co_await g->get_resource(QLatin1String(part.path));
        // A part that fails to load is skipped and the others still go on; as no node has its
        // name, the next launch tries it again.
        if (!g || !loaded.instance) continue;
        loaded.instance->set_name(QLatin1String(part.name));
        g->add_child(loaded.instance);
    }
    launching_ = false;
    if (!g) co_return;
    engine::Node* menu = g->get_node_or_null(QStringLiteral("GameMenu"));
    if (auto* game_menu = qobject_cast<GameMenu*>(menu); game_menu && !close_hooked_) {
        // A later launch finds the same menu and must not connect to it a second time.
        close_hooked_ = true;
        connect(game_menu, &GameMenu::close, this, [this] { _close(); });
    }
    if (menu && menu->has_method("popup_centered")) menu->call("popup_centered");
}

engine::Task<> Title::_close() {
    if (closing_) co_return;
    // Never cleared again, because the title frees itself at the end of this method.
    closing_ = true;
    set_mouse_filter(MouseFilter::Ignore);  // the screens behind it take the clicks from now on
    QPointer<core::Global> g(core::Global::of(this));
    if (g) {
        co_await g->fade(this, CLOSE_FADE, 1.0, 0.0);
    }
    if (g)
        if (core::ResourceQueue* q = g->resource_queue())
            q->remove_from_cache(QStringLiteral("GameBoard/Title"));
    queue_free();
}

}  // namespace frontend
