#pragma once
#include <QFont>
#include <QPointer>
#include <QString>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class AudioPlayer;
class Label;
class NinePatch;
class Timer;
class Tween;
}  // namespace engine

namespace core {

// A parchment that unrolls from left to right to show a hint or a description. Its maker fills it
// (set_text), places it and adds it; it waits out the sound latency, sizes itself to the text,
// keeps itself on screen and unrolls. A mouse button on it closes it; leaving it closes it too
// unless it is exclusive. Hiding frees it.
class ScrollPopup : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(bool popup_exclusive MEMBER popup_exclusive)
    Q_PROPERTY(double unroll READ get_unroll WRITE set_unroll)

public:
    static constexpr int Z_ORDER = 110;
    static constexpr double UNROLL_SECONDS = 0.6;  // when the unrolling sound is missing
    static constexpr double PAD_X = 64, PAD_Y = 40;
    static constexpr double END_WIDTH = 34;  // each rolled end
    static constexpr const char* FONT_FAMILY = "EB Garamond";
    static constexpr int FONT_PX = 30;

    ScrollPopup();
    // The font of the popup's text.
    static QFont text_font();

    // The text and the widest the text may be before it wraps (0: no limit).
    void set_text(const QString& text, double max_width = 720);
    QString get_text() const;
    // The label at a fixed width, wrapping its text there.
    void set_label_width(double width);
    // The unrolling lasts as long as its sound.
    double unroll_duration() const;

    // 0 while rolled up, 1 once fully open.
    double get_unroll() const { return unroll_; }
    void set_unroll(double u);
    bool is_unrolled() const { return unrolled_; }
    // The parchment's full size once laid out (body plus padding).
    QSizeF body_size() const;

    engine::NinePatch* body() const { return body_; }
    engine::Label* label() const { return label_; }
    engine::Control* right_end() const { return end_; }
    engine::Control* left_end() const { return left_; }
    engine::AudioPlayer* sfx() const { return sfx_; }

    // Lays out and places the popup on the 1920x1080 screen: centred when it stands at the
    // origin, otherwise pulled left and up just enough to end at the screen's edge, and never to
    // negative coordinates when it is larger than the screen.
    void place();

    // Releasing the optional "Close" button.
    Q_INVOKABLE void _on_Close_released() { close(); }
    void close();

    bool popup_exclusive = false;

    bool clips_children() const override { return true; }

protected:
    // Lays the body out around the label (and whatever a layout adds below it).
    virtual void relayout();
    void _ready() override;
    void _gui_input(engine::InputEvent& event) override;
    void _mouse_entered() override { hovered_ = true; }
    void _mouse_exited() override;
    // A control on the parchment that takes the pointer (a button): moving onto it is not leaving.
    void track_hover(engine::Control* child);

private:
    engine::Task<> open();
    engine::Task<> close_if_left();

    engine::NinePatch* body_ = nullptr;
    engine::Label* label_ = nullptr;
    engine::Control* end_ = nullptr;
    engine::Control* left_ = nullptr;
    engine::AudioPlayer* sfx_ = nullptr;
    engine::Timer* latency_ = nullptr;
    engine::Tween* tween_ = nullptr;
    QString text_;
    double unroll_ = 0.0;
    bool started_ = false;
    bool unrolled_ = false;
    bool hovered_ = false;
    bool child_hovered_ = false;
};

}  // namespace core
