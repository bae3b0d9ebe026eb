#pragma once
#include "engine/CanvasItem.h"

namespace frontend {

// The game menu, "/root/Global/GameMenu": a popup the key handler, the top edge strip and the
// board pop up centred. Its choices come with the party flow and saving.
class GameMenu : public engine::Control {
    Q_OBJECT

public:
    static constexpr double WIDTH = 640;
    static constexpr double HEIGHT = 720;

    GameMenu();
    // Shows the menu in the middle of the design screen.
    Q_INVOKABLE void popup_centered();
    // Whether a node of that name hangs under the root.
    Q_INVOKABLE bool has_scene(const QString& name) const;

signals:
    // A choice takes over the screen.
    void close();
};

}  // namespace frontend
