#pragma once
#include "core/ScrollPopup.h"

namespace core {

class GuiButton;

// The parchment popup with an "Accept" button under its text; releasing the button closes it.
class ScrollPopupAccept : public ScrollPopup {
    Q_OBJECT

public:
    static constexpr double BUTTON_W = 220, BUTTON_H = 64, GAP = 24;

    ScrollPopupAccept();
    GuiButton* close_button() const { return close_; }

protected:
    void relayout() override;

private:
    GuiButton* close_ = nullptr;
};

}  // namespace core
