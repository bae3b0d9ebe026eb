#pragma once
#include "engine/CanvasItem.h"

namespace frontend {

// The settings popup, "/root/Global/Settings". Its sliders and switches come with the menus.
class Settings : public engine::Control {
    Q_OBJECT

public:
    static constexpr double WIDTH = 800;
    static constexpr double HEIGHT = 640;

    Settings();
    Q_INVOKABLE void popup_centered();
};

}  // namespace frontend
