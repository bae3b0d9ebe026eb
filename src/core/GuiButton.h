#pragma once
#include "engine/Button.h"

namespace engine {
class AudioPlayer;
}

namespace core {

// The shared text button: shows its node name when given no text, and plays a hover and a press
// sound through the global object's sound throttling.
class GuiButton : public engine::Button {
    Q_OBJECT

public:
    GuiButton();

    engine::AudioPlayer* hover_sfx() const { return hover_; }
    engine::AudioPlayer* button_sfx() const { return click_; }

protected:
    void _enter_tree() override;
    void _mouse_entered() override;

private:
    void play(engine::AudioPlayer* sfx);

    engine::AudioPlayer* hover_ = nullptr;
    engine::AudioPlayer* click_ = nullptr;
};

}  // namespace core
