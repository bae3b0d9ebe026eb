#pragma once
#include <QHash>
#include <QString>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class CheckBox;
class Label;
class NinePatch;
class Slider;
}  // namespace engine

namespace frontend {

// The settings popup, "/root/Global/Settings": sliders and switches for the settings of the global
// object. A change applies at once: a volume to its bus, the animation speed to the clock and to
// the group "update_anim_speed", the particle share to the emitters and to the group
// "update_lights", full screen to the window, the hints switch to the profile or to the group
// "reset_hint". Closing saves the settings and has the group "update_game_skin" redraw the skin.
// The skin slider stops at the last skin the player has unlocked.
class Settings : public engine::Control {
    Q_OBJECT

public:
    static constexpr double WIDTH = 860;
    static constexpr double HEIGHT = 980;

    Settings();
    Q_INVOKABLE void popup_centered();
    // Applies one setting by its key, with its side effect; returns whether the key is a setting.
    Q_INVOKABLE bool set_setting(const QString& key, const QVariant& value);
    // Saves, broadcasts the skin and hides.
    Q_INVOKABLE void close();
    // The highest skin index the player may choose.
    int max_unlocked_skin() const;

    engine::Slider* slider(const QString& key) const { return sliders_.value(key); }
    engine::CheckBox* check(const QString& key) const { return checks_.value(key); }

protected:
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void refresh();
    void add_slider(const QString& key, const QString& label, double min, double max, double step, double y);
    void add_check(const QString& key, const QString& label, double x, double y);

    engine::NinePatch* back_ = nullptr;
    engine::Label* skin_name_ = nullptr;
    QHash<QString, engine::Slider*> sliders_;
    QHash<QString, engine::CheckBox*> checks_;
    bool refreshing_ = false;
};

}  // namespace frontend
