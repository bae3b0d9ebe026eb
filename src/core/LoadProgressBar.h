#pragma once
#include "engine/ProgressBar.h"

namespace core {

// The loading bar shown while scenes or a saved game load: its maximum is the global object's
// `num_scenes` as the loader set it just before adding the bar; each `scene_loaded` adds one.
class LoadProgressBar : public engine::ProgressBar {
    Q_OBJECT

public:
    static constexpr int Z_ORDER = 10;
    LoadProgressBar();

public slots:
    void on_scene_loaded() { set_value(get_value() + 1); }

protected:
    void _enter_tree() override;
};

}  // namespace core
