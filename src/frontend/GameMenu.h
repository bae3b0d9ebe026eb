#pragma once
#include <QPointer>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class Label;
class NinePatch;
}  // namespace engine

namespace core {
class GuiButton;
}

namespace frontend {

// A dark veil over the whole screen behind a popup.
class Shade : public engine::Control {
    Q_OBJECT

public:
    QRectF draw_bounds() const override { return QRectF(QPointF(), get_size()); }
    void draw(QPainter& painter) override;
};

// The game menu, "/root/Global/GameMenu": a popup the key handler, the top edge strip and the
// board pop up centred. Its choices call into the run; the parts of the run that later pieces of
// the game bring (new_game, load_game, save_game, the statistics screen) are called by name, and
// a missing one is reported in one line.
class GameMenu : public engine::Control {
    Q_OBJECT

public:
    static constexpr double WIDTH = 640;
    static constexpr double HEIGHT = 788;
    static constexpr const char* SAVE_FILE = "savefile";

    GameMenu();
    // Shows the menu in the middle of the design screen, its choices brought up to date.
    Q_INVOKABLE void popup_centered();
    // Whether a node of that name hangs under the root.
    Q_INVOKABLE bool has_scene(const QString& name) const;
    // Whether a regular game can be continued.
    bool savefile_exists() const;
    // Enables the choices that make sense now: Continue with a save, Abandon Quest in a campaign
    // quest, Save & Quit while a run is on and no victory or defeat screen shows.
    void update_choices();

    core::GuiButton* choice(const QString& name) const;

    // The choices.
    engine::Task<> new_game();
    engine::Task<> continue_game();
    engine::Task<> abandon_quest();
    engine::Task<> save_and_quit();
    void exit_game();
    engine::Task<> statistics();
    // Not a choice of the run: the settings popup, in place of the menu.
    void open_settings();

signals:
    // A choice takes over the screen.
    void close();

private:
    engine::Node* global() const;
    void free_run_screens();

    // Continue Game runs until the save is restored; pressing it again meanwhile does nothing.
    bool continuing_ = false;
    Shade* shade_ = nullptr;
    engine::NinePatch* back_ = nullptr;
    engine::Label* title_ = nullptr;
};

}  // namespace frontend
