#pragma once
#include <QPointer>
#include <QString>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class AudioPlayer;
class Sprite;
}  // namespace engine

namespace scoring {
class ScorePanel;
}

namespace board {

// What the victory and the defeat screen share. The screen takes the place of the game board:
// it closes the game record with the result, prints the dice report, shows the score panel and,
// once the player is done with it (or the game menu takes over), fades away and frees itself.
// Only one ending runs: whichever of the panel's end and the menu's close comes first.
class EndScreen : public engine::Control {
    Q_OBJECT

public:
    static constexpr double FADE_OUT = 1.0;
    static constexpr double PANEL_FADE = 0.3;

    explicit EndScreen(bool victory);

    bool is_victory() const { return victory_; }
    // The game scene when the screen was built.
    engine::Node* game() const { return game_.data(); }
    scoring::ScorePanel* score_panel() const;
    engine::AudioPlayer* music() const;
    // Whether the fade-in is over (and the board freed).
    bool is_shown() const { return shown_; }
    bool is_ending() const { return ending_; }

    Q_INVOKABLE void _on_finished();
    Q_INVOKABLE void _close();
    engine::Task<> _fade();

protected:
    void _ready() override;
    // The victory screen's own steps around closing the record: forming a party, placing it.
    virtual void before_record() {}
    virtual void after_record() {}
    // The victory screen's own part of the fade: the figures.
    virtual void fade_hero(engine::Node* hero) { (void)hero; }
    virtual void on_panel_finished() {}
    virtual double fade_in_seconds() const = 0;

    engine::Sprite* add_background(const QString& art);

private:
    engine::Task<> begin();
    engine::Task<> finish_after_panel();
    engine::Task<> close_for_menu();
    // Claims the ending; false when the other one already has it.
    bool claim_ending();

    bool victory_;
    QPointer<engine::Node> game_;
    QPointer<engine::Node> board_;
    QPointer<engine::Node> menu_;
    bool started_ = false;
    bool shown_ = false;
    bool ending_ = false;
};

}  // namespace board
