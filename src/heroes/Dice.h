#pragma once
#include <QPointF>
#include <QPointer>
#include <QQuaternion>
#include <QString>
#include <array>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class AudioPlayer;
class Tween;
}  // namespace engine

namespace core {
class Tipbox;
}

namespace heroes {

class DieButton;
class DieSphere;

// What a face means against a target, for the three kinds of roll. Pure rules, kept apart from the
// widget so the tables can be checked case by case.
struct DiceOutcome {
    enum Kind { REST = 0, CHECK = 1, COMBAT = 2 };
    enum Effect { DANGER = 0, SAFE = 1, DRAIN = 2, WARNING = 3, FIRE = 4 };
    static constexpr int EFFECT_COUNT = 5;

    // 0 below the target, 1 equal, 2 above; checks and combat rolls count the top face as above and
    // face 1 as below whatever the target.
    static int place(Kind kind, int sides, int target, int face);
    // The effect (and text) number of a face.
    static int effect(Kind kind, int sides, int target, int face);
    static QString text(int effect);
    static QString head(Kind kind);
    // The dice error of an outcome: 1 for the good outcome, 0 otherwise, less the chance of the good
    // outcome at that target. Stored game records sum it as it is, forced faces included.
    static double error(Kind kind, int sides, int target, int effect);
    static bool is_good(Kind kind, int effect);
};

// A die that the player rolls by hand: a turning 3D die with reroll, one-up and one-down buttons
// (paid for by the owner, who hears of every change) and an accept button. It rolls once, free, as
// it enters the tree; every random face is counted in the score book's die statistics and, with a
// target, in the run's dice error. The owner lets it go with release(), which hides it at once and
// frees it once the click has sounded.
class Dice : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(int sides READ get_sides WRITE set_sides)
    Q_PROPERTY(int die_roll MEMBER die_roll)
    Q_PROPERTY(bool accepted MEMBER accepted)
    Q_PROPERTY(QString is_ability_check MEMBER is_ability_check)
    Q_PROPERTY(bool is_combat_roll MEMBER is_combat_roll)
    Q_PROPERTY(engine::Node* monster READ get_monster WRITE set_monster)
    Q_PROPERTY(int to_make MEMBER to_make)
    Q_PROPERTY(bool error_added MEMBER error_added)
    // The camera over the die's stage, degrees about the vertical and then the horizontal axis.
    Q_PROPERTY(QPointF camera READ get_camera WRITE set_camera)

public:
    static constexpr double TURN_SECONDS = 0.5;
    static constexpr double ACCEPT_DELAY = 0.2;
    static constexpr int Z_INDEX = 10;
    static constexpr double WIDTH = 360, HEIGHT = 400;

    // A face's place in the orientation table: degrees about the fixed vertical axis, then about
    // the fixed horizontal axis, from the rest pose.
    struct View {
        float y = 0, x = 0;
    };

    Dice();
    ~Dice() override;

    int get_sides() const { return sides_; }
    void set_sides(int sides);
    engine::Node* get_monster() const { return monster_.data(); }
    void set_monster(engine::Node* m) { monster_ = m; }
    QPointF get_camera() const { return camera_; }
    void set_camera(const QPointF& degrees);

    // Orientation and tumble tables of a die of `sides` (6 or 10; anything else reads as 10).
    static View view_of(int sides, int face);
    static QPointF tilt_of(int sides);
    static std::vector<int> tumble_of(int sides, int face);
    // The pose that shows `face`: the rest pose turned by the face's view, then by the tilt, seen
    // through the camera.
    QQuaternion pose_for(int face) const;

    DiceOutcome::Kind kind() const;
    bool has_target() const { return to_make > 0; }

    Q_INVOKABLE void reroll();
    Q_INVOKABLE void roll_plus1();
    Q_INVOKABLE void roll_minus1();
    // Turns the die to `my_roll` (the face shown when 0) over `dur` seconds, stopping any turn or
    // tumble under way, and refreshes the monster's glow and the outcome.
    Q_INVOKABLE void update_num(double dur = TURN_SECONDS, int my_roll = 0);
    Q_INVOKABLE void update_button_visibility(bool enable);
    Q_INVOKABLE void update_effects();

    Q_INVOKABLE void _on_Reroll_pressed(bool sound = true);
    Q_INVOKABLE void _on_Plus_pressed();
    Q_INVOKABLE void _on_Minus_pressed();
    // Accepts the face once; a second call (the player and a rule within the delay) does nothing.
    Q_INVOKABLE void _on_Accept_pressed();

    // The owner is done with the die: it hides now and frees itself once the click has sounded.
    Q_INVOKABLE void release();
    bool is_released() const { return released_; }

    // Latched: fires with on_Roll_accepted, so a wait that starts late still ends; cancelled when
    // the die goes before it is accepted.
    engine::Event roll_accepted_event() const { return accepted_event_; }
    // Whether a turn or tumble is under way.
    bool is_turning() const;
    // The outcome effect shown (-1 for none).
    int shown_effect() const;
    QString get_tooltip() const;

    DieSphere* mesh() const { return mesh_; }
    engine::Control* viewport() const { return viewport_; }
    DieButton* button(const QString& name) const;
    engine::CanvasItem* twin(const QString& name) const;
    engine::CanvasItem* effect_node(int effect) const { return effects_[size_t(effect)]; }
    engine::AudioPlayer* roll_sound() const { return roll_sound_; }
    engine::AudioPlayer* click_sound() const { return click_sound_; }
    core::Tipbox* tipbox() const { return tipbox_; }

    int die_roll = 0;
    bool accepted = false;
    QString is_ability_check;
    bool is_combat_roll = false;
    int to_make = 0;
    bool error_added = false;

signals:
    void on_Roll_changed(const QString& mod);
    void on_Roll_accepted();

protected:
    void _enter_tree() override;
    void _ready() override;

private:
    void build();
    void turn_to(int face, double dur);
    void refresh_specials();
    void play_click();
    void stop_tumble();
    void on_tip_input(engine::InputEvent* event);
    engine::Task<> tumble(int from_face);
    engine::Task<> accept_later();
    engine::Task<> free_after_click();

    int sides_ = 10;
    QPointF camera_;
    QQuaternion rest_;
    QPointer<engine::Node> monster_;
    engine::Control* die_ = nullptr;
    engine::Control* viewport_ = nullptr;
    engine::CanvasItem* spatial_ = nullptr;
    DieSphere* mesh_ = nullptr;
    std::array<engine::CanvasItem*, DiceOutcome::EFFECT_COUNT> effects_{};
    engine::AudioPlayer* roll_sound_ = nullptr;
    engine::AudioPlayer* click_sound_ = nullptr;
    engine::Tween* tween_ = nullptr;
    core::Tipbox* tipbox_ = nullptr;
    engine::Task<> tumble_;
    engine::Event accepted_event_;
    bool accept_pending_ = false;
    bool released_ = false;
    bool rolled_ = false;
};

}  // namespace heroes
