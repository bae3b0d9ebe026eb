#pragma once
#include "engine/Button.h"

namespace engine {

// A toggle button drawn as a box with a check mark and its text beside it.
class CheckBox : public Button {
    Q_OBJECT
public:
    CheckBox() { set_toggle_mode(true); }

protected:
    void paint_state(QPainter& p, const QSizeF& size, State s) const override;
};

}  // namespace engine
