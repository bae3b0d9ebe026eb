#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class AudioPlayer;
class Label;
class NinePatch;
class Sprite;
class Timer;
}  // namespace engine

namespace core {
class GuiButton;
}

namespace scoring {

class GameScore;

// One row of the score panel: a score-book category named by the node ("Room", "Monster", ...,
// or "Total" for the grand total). Shown once per panel; it finishes (emits `updated`) once, after
// its delay or at once when the player skips.
class SubScore : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(double delay MEMBER delay)

public:
    static constexpr double DEFAULT_DELAY = 0.5;
    static constexpr double ROW_HEIGHT = 54;
    static constexpr double POPUP_SHIFT = 100;

    SubScore();

    double delay = DEFAULT_DELAY;

    // "+12", "+0", "-200".
    static QString signed_points(int points);

    Q_INVOKABLE void update_score();
    // Starts the row's one-shot timer and returns it.
    Q_INVOKABLE engine::Timer* set_timer(double seconds);
    // Ends the row's wait now (the panel's skip); nothing when it is not waiting.
    void skip();
    bool is_waiting() const;
    bool has_finished() const { return finished_; }
    // The points the row showed (0 before it was shown).
    int points() const { return points_; }

    engine::Label* name_label() const { return name_; }
    engine::Label* value_label() const { return value_; }
    engine::Timer* timer() const { return timer_; }
    void set_row_width(double w);

signals:
    void updated();

protected:
    void _enter_tree() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    GameScore* score_book() const;
    void finish();

    engine::Label* name_ = nullptr;
    engine::Label* value_ = nullptr;
    engine::Timer* timer_ = nullptr;
    engine::AudioPlayer* sfx_ = nullptr;
    int points_ = 0;
    bool shown_ = false;
    bool finished_ = false;
};

// The panel that closes every game on its victory or defeat screen: it shows up two seconds after
// its screen, counts up the rows one after the other, then the total, and offers the button that
// ends the screen. A left press on it skips the waits between rows.
class ScorePanel : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    // The rows in screen order (score-book categories); the total row always comes last.
    Q_PROPERTY(QStringList categories READ get_categories WRITE set_categories)

public:
    static constexpr int Z_ORDER = 109;
    static constexpr double WIDTH = 698;
    static constexpr double SHOW_AFTER = 2.0;
    static constexpr double EPIC_DIE_ERROR = -1.0;
    static constexpr const char* VICTORY = "Victory!";

    ScorePanel();

    QString title = QLatin1String(VICTORY);
    QStringList get_categories() const { return categories_; }
    void set_categories(const QStringList& c);

    engine::Label* title_label() const { return title_; }
    // "victory", "epic_victory", "legendary_victory".
    engine::CanvasItem* decoration(const QString& name) const;
    QList<SubScore*> rows() const;
    SubScore* total_row() const { return total_; }
    core::GuiButton* finished_button() const { return finished_button_; }

    Q_INVOKABLE void _on_Total_updated();
    Q_INVOKABLE void _on_Finished_pressed();
    // Every row ends its wait now; the rows still to come follow without one.
    Q_INVOKABLE void skip();

signals:
    void update();
    void finished();

protected:
    void _enter_tree() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void build_rows();
    void relayout();
    void choose_title();
    engine::Task<> show_later();

    QStringList categories_;
    engine::NinePatch* back_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Control* rows_box_ = nullptr;
    SubScore* total_ = nullptr;
    core::GuiButton* finished_button_ = nullptr;
    bool entered_ = false;
    bool finish_sent_ = false;
};

}  // namespace scoring
