#pragma once
#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace frontend {

// The title screen, "/root/Title": the game's name and version. A click (or "ui_cancel") loads
// the profile and the menus under the global object and pops the game menu up.
class Title : public engine::Control {
    Q_OBJECT

public:
    Title();
    // Loads, each only when missing, PlayerData, TopEdge (not on phones), GameMenu, Settings and
    // CampaignMenu under the global object, then pops the game menu up centred.
    Q_INVOKABLE void launch_game_menu();
    engine::Task<> load_menus();
    // On the game menu's close (the first action that replaces the screens): fades out, leaves the
    // loader's cache and frees itself. The board behind it would otherwise stay covered.
    engine::Task<> _close();

protected:
    void _gui_input(engine::InputEvent& event) override;

private:
    bool launching_ = false;
    bool close_hooked_ = false;
    bool closing_ = false;
};

}  // namespace frontend
