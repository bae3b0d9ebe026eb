#pragma once
#include <QPointer>
#include <QString>

#include "core/ScrollPopup.h"
#include "engine/Button.h"

namespace engine {
class AnimationPlayer;
class Sprite;
class TooltipBox;
class Tween;
}  // namespace engine

namespace heroes {

// A button of the die: its art, a glow that pulses while the pointer is over it and shrinks for a
// moment when pressed, and a tooltip. The small plain tooltip always shows; with hints on the
// parchment one shows below the pointer as well.
class DieButton : public engine::Button {
    Q_OBJECT
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(QString icon READ get_icon WRITE set_icon)

public:
    static constexpr double BELOW_POINTER = 101;
    static constexpr double PRESS_SCALE = 0.8;
    static constexpr double PRESS_SECONDS = 0.1;

    DieButton();

    QString get_icon() const { return icon_; }
    // The button's art (an SVG path) and the glow behind it, sized to the button.
    void set_icon(const QString& path);

    Q_INVOKABLE void _on_mouse_entered();
    Q_INVOKABLE void _on_mouse_exited();
    Q_INVOKABLE void _on_pressed();

    engine::Sprite* glow() const { return glow_; }
    engine::AnimationPlayer* animation_player() const { return anim_; }
    engine::TooltipBox* plain_tip() const { return plain_tip_; }
    core::ScrollPopup* scroll_tip() const { return scroll_tip_.data(); }

    QString tooltip;

protected:
    void _mouse_entered() override;
    void _mouse_exited() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void layout_glow();
    void show_tips(const QPointF& pointer);

    QString icon_;
    engine::Sprite* glow_ = nullptr;
    engine::AnimationPlayer* anim_ = nullptr;
    engine::Tween* tween_ = nullptr;
    engine::TooltipBox* plain_tip_ = nullptr;
    QPointer<core::ScrollPopup> scroll_tip_;
    bool tip_pending_ = false;
};

}  // namespace heroes
