#pragma once
#include <QString>
#include <QStringList>

#include "engine/CanvasItem.h"

namespace engine {
class Label;
class NinePatch;
}  // namespace engine

namespace core {

// A parchment showing a long text a page at a time (the game log, the score rows). The wheel and
// a vertical drag scroll it a line at a time; with align_end it opens on the last page. Hiding
// frees it; a plain click on it (one that scrolled nothing) and the menu key put it away.
class TextPopup : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(bool align_end MEMBER align_end)
    Q_PROPERTY(double drag_length MEMBER drag_length)

public:
    static constexpr int Z_ORDER = 109;
    static constexpr int VISIBLE_LINES = 20;
    static constexpr double MARGIN_X = 200, MARGIN_Y = 100;

    TextPopup();

    void set_text(const QString& text);
    int line_count() const { return int(lines_.size()); }
    // Index of the first line shown.
    int first_line() const { return first_; }
    double line_height() const;
    void scroll_up();
    void scroll_down();
    // Centres the popup on the design screen (after it is in the tree and sized).
    Q_INVOKABLE void popup_centered();

    engine::Label* text_label() const { return text_; }

    bool align_end = false;
    double drag_length = 0.0;

protected:
    void _enter_tree() override;
    void _gui_input(engine::InputEvent& event) override;
    // The menu key puts it away.
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void show_page();
    int last_first() const { return std::max(0, line_count() - VISIBLE_LINES); }

    engine::NinePatch* back_ = nullptr;
    engine::Label* text_ = nullptr;
    QStringList lines_;
    int first_ = 0;
    bool dragged_ = false;
};

}  // namespace core
