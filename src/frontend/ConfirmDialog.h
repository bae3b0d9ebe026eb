#pragma once
#include <QString>

#include "engine/CanvasItem.h"

namespace engine {
class Label;
class NinePatch;
}  // namespace engine

namespace core {
class GuiButton;
}

namespace frontend {

// A question with two answers. Its maker sets `dialog_text` and adds it to the window; it pops up
// centred, emits done(true) when confirmed and done(false) when cancelled, then frees itself.
class ConfirmDialog : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QString dialog_text READ get_dialog_text WRITE set_dialog_text)

public:
    static constexpr double WIDTH = 760, MIN_HEIGHT = 340;
    static constexpr int Z_ORDER = 120;

    ConfirmDialog();
    QString get_dialog_text() const { return text_; }
    void set_dialog_text(const QString& text);

    core::GuiButton* ok_button() const { return ok_; }
    core::GuiButton* cancel_button() const { return cancel_; }

    Q_INVOKABLE void confirm() { answer(true); }
    Q_INVOKABLE void cancel() { answer(false); }

signals:
    void done(bool confirmed);

protected:
    void _ready() override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void answer(bool yes);
    void relayout();

    QString text_;
    engine::NinePatch* back_ = nullptr;
    engine::Label* label_ = nullptr;
    core::GuiButton* ok_ = nullptr;
    core::GuiButton* cancel_ = nullptr;
    bool answered_ = false;
};

}  // namespace frontend
