#pragma once
#include <QPointer>
#include "core/Tipbox.h"
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/Sprite.h"

#include "engine/Button.h"

namespace engine {
class AnimationPlayer;
class Area;
class AudioPlayer;
class CanvasItem;
class Sprite;
}  // namespace engine
namespace core {
class Tipbox;
}
namespace heroes {
class Hero;
}

namespace board {

// A portrait tab of the hero panel, one per party place: pressing it makes its hero the active
// one, its link button links and unlinks heroes, and cards and experience dropped on it go to
// its hero.
class HeroTab : public engine::Button {
    Q_OBJECT
    Q_PROPERTY(int num MEMBER num)
    Q_PROPERTY(QString tooltip MEMBER tooltip)

public:
    static constexpr double W = 150, H = 186;
    // The portrait sits inside the plate at this scale (portraits are 480 x 600).
    static constexpr double PORTRAIT_SCALE = 0.2875;
    static constexpr const char* SKULL = "assets/art/heroes/portraits/portrait_skull.svg";
    static const QString ENSNARED_TIP;
    static const QString ASLEEP_TIP;
    HeroTab();

    int num = 0;
    QString tooltip;

    heroes::Hero* hero() const;
    engine::Sprite* portrait() const { return portrait_; }
    engine::Sprite* highlight() const { return highlight_; }
    engine::Button* fight_button() const { return fight_; }
    engine::Button* link_button() const { return link_; }
    engine::Area* hero_drop() const { return drop_; }
    engine::CanvasItem* status_effects() const { return status_; }
    engine::AnimationPlayer* status_player() const { return status_anim_; }
    core::Tipbox* tipbox() const { return tipbox_; }
    // Which link mark shows: "Linked", "Unlinked", "Nolink".
    QString link_mark() const;

    Q_INVOKABLE void _on_HeroTab_pressed();
    Q_INVOKABLE void _on_FightButton_toggled(bool button_pressed);
    Q_INVOKABLE void _on_LinkButton_pressed();
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE bool on_XP_use_target(engine::Node* xp);
    Q_INVOKABLE void update_portraits(heroes::Hero* hero, heroes::Hero* ahero);
    Q_INVOKABLE void update_links(heroes::Hero* hero, heroes::Hero* ahero);

signals:
    void update_all_links();

protected:
    void _enter_tree() override;
    void _gui_input(engine::InputEvent& event) override;
    void _mouse_entered() override;
    void _mouse_exited() override;

private:
    bool hover_pending_ = false;
    QPointer<engine::Node> hover_tip_;
    bool linkable(const heroes::Hero* hero, const heroes::Hero* ahero) const;
    void set_mark(const QString& name);

    QPointer<engine::Sprite> portrait_, frame_, highlight_;
    QPointer<engine::Button> fight_, link_;
    QPointer<engine::Area> drop_;
    QPointer<engine::CanvasItem> status_;
    QPointer<engine::AnimationPlayer> status_anim_;
    QPointer<core::Tipbox> tipbox_;
    QPointer<engine::AudioPlayer> tab_sfx_, link_sfx_;
};

}  // namespace board
