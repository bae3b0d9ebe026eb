#pragma once
#include <QPointer>
#include "engine/Area.h"

#include "engine/CanvasItem.h"

namespace engine {
class Area;
}

namespace board {

// Where the active hero's figure stands: cards and experience dropped here go to the active hero.
class HeroSlot : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QString tooltip MEMBER tooltip)
public:
    // Tall enough that a figure standing on its centre stays inside it.
    static constexpr double W = 300, H = 570;
    HeroSlot();
    QString tooltip;
    engine::Area* area2D() const { return area_; }
    // Where a figure stands: the slot's centre on the canvas.
    QPointF centre() const;

    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE bool on_XP_use_target(engine::Node* xp);

protected:
    void _gui_input(engine::InputEvent& event) override;

private:
    QPointer<engine::Area> area_;
};

}  // namespace board
