#pragma once
#include <QPointer>
#include <QString>

#include "engine/CanvasItem.h"

namespace core {

class ScrollPopup;

// Gives a control a tooltip shown as a parchment popup below the pointer (when hints are on).
// Only one such tooltip is open at a time, and it closes when the pointer leaves its control.
class Tipbox : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QString tooltip MEMBER tooltip)

public:
    static constexpr double BELOW_POINTER = 101;

    Tipbox();

    // The open tooltip of any tip box, or null.
    static ScrollPopup* open_tip();
    // Opens this box's tooltip at a canvas point (the pointer); what hovering does.
    void show_tip(const QPointF& pointer);

    QString tooltip;

protected:
    void _mouse_entered() override;
    void _mouse_exited() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    QPointer<ScrollPopup> tip_;
    bool pending_ = false;
};

}  // namespace core
