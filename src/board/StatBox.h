#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/Sprite.h"

#include "core/Tipbox.h"
#include "engine/Task.h"

namespace engine {
class AnimationPlayer;
class Area;
class Label;
class Sprite;
class InputEvent;
}  // namespace engine

namespace board {

// A box of the hero panel showing one of the active hero's figures. Hovering opens its tooltip
// (when hints are on); a rise of the stat lights it up ("StatIncrease", animation "LightUp").
class StatBox : public core::Tipbox {
    Q_OBJECT
    Q_PROPERTY(qint64 last_press MEMBER last_press)
    Q_PROPERTY(bool single_click MEMBER single_click)

public:
    static constexpr double W = 110, H = 96;
    explicit StatBox(const QString& art = {}, QSizeF size = {W, H});

    qint64 last_press = 0;
    bool single_click = false;

    engine::Sprite* frame() const { return frame_; }
    engine::Sprite* glow_sprite() const { return glow_; }
    engine::AnimationPlayer* stat_increase() const { return increase_; }
    // The glow's player "animGlow" (boxes without a glow have none).
    engine::AnimationPlayer* anim_glow() const { return anim_glow_; }

protected:
    // Adds the glow ("Glow" picture, "animGlow" with `anims` that pulse it and "RESET").
    void add_glow(const QString& art, const QStringList& anims);
    void add_area(uint32_t layer);
    // Opens the tooltip text below a point after `delay` seconds, unless a later press cancelled it.
    engine::Task<> tip_after(QPointF at, double delay);

    QPointer<engine::Sprite> frame_, glow_, flash_;
    QPointer<engine::AnimationPlayer> increase_, anim_glow_;
    QPointer<engine::Area> area_;
};

// The attack value and weapon damage boxes: the figure and a glow others light by name.
class AV : public StatBox {
    Q_OBJECT
public:
    AV();
    engine::Label* current() const { return current_; }
    Q_INVOKABLE void glow(bool start = true);
    // The name the hints call.
    Q_INVOKABLE void set_glow(bool on) { glow(on); }
    bool is_glowing() const;
    engine::Sprite* icon() const { return icon_; }

private:
    QPointer<engine::Label> current_;
    QPointer<engine::Sprite> icon_;
};

// One of the four ability boxes, in the hero's own order.
class Ability : public StatBox {
    Q_OBJECT
    Q_PROPERTY(int order MEMBER order)
public:
    Ability();
    int order = 0;
    static QString icon_for(const QString& ability);

    // The stat the box shows for the active hero ("" without one).
    QString stat() const;
    engine::Label* current() const { return current_; }
    engine::Label* xp_cost() const { return xp_cost_; }
    core::Tipbox* xp_indent() const { return xp_indent_; }
    engine::Sprite* icon() const { return icon_; }

    Q_INVOKABLE void _update_active_hero(int h);
    Q_INVOKABLE void update_glow();
    Q_INVOKABLE void update_ability(int value, int cost, bool alive);
    Q_INVOKABLE bool on_XP_use_target(engine::Node* token);
    Q_INVOKABLE void set_glow(bool on);

protected:
    void _gui_input(engine::InputEvent& event) override;
    void _enter_tree() override;

private:
    void on_indent_input(engine::InputEvent* event);
    engine::Task<> indent_tip(QPointF at);
    QPointer<engine::Label> current_, xp_cost_;
    QPointer<core::Tipbox> xp_indent_;
    QPointer<engine::Sprite> icon_;
    uint64_t click_gen_ = 0;
};

// The luck box: widens to show its raise cost while the pointer is over it.
class Luck : public StatBox {
    Q_OBJECT
    Q_PROPERTY(bool showing MEMBER showing)
    Q_PROPERTY(bool hiding MEMBER hiding)
public:
    static constexpr double NARROW = 100, WIDE = 200;
    Luck();
    bool showing = false;
    bool hiding = false;
    engine::Label* amount() const { return amount_; }
    Q_INVOKABLE bool on_XP_use_target(engine::Node* token);
    Q_INVOKABLE void _update_xpCost();

protected:
    void _gui_input(engine::InputEvent& event) override;
    void _mouse_entered() override;
    void _mouse_exited() override;

private:
    engine::Task<> tween_width(double to);
    engine::Task<> click_tip(QPointF at);
    void set_wide(bool inside);
    QPointer<engine::Label> amount_, cost_;
    QPointer<engine::NinePatch> plate_;
};

class Health : public StatBox {
    Q_OBJECT
public:
    Health();
    engine::Label* amount() const { return amount_; }

protected:
    void _gui_input(engine::InputEvent& event) override;

private:
    QPointer<engine::Label> amount_;
};

}  // namespace board
