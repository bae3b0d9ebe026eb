#pragma once
#include <QPointer>
#include <QStringList>

#include "engine/CanvasItem.h"

namespace engine {
class Area;
class Sprite;
}  // namespace engine

namespace heroes {

class Hero;

// A card slot: a picture with a drop area ("Area2D") the size of a card.
class CardSlot : public engine::Control {
    Q_OBJECT
public:
    static constexpr double WIDTH = 600.0, HEIGHT = 825.0;
    CardSlot();
    engine::Area* area2D() const { return area_; }
    engine::Sprite* picture() const { return picture_; }

protected:
    QPointer<engine::Area> area_;
    QPointer<engine::Sprite> picture_;
};

// The slot beside a hero who must give up one card of some kinds: a fitting card dropped on it is
// discarded and pays the toll; a hero with no fitting card owes nothing, and the toll is void.
// It ends once, through `loot_given`, whichever way.
class LootToll : public CardSlot {
    Q_OBJECT
    Q_PROPERTY(QStringList typeOR MEMBER typeOR)
    Q_PROPERTY(QStringList typeAND MEMBER typeAND)
    Q_PROPERTY(QString tooltip MEMBER tooltip)

public:
    static constexpr int DRAW_Z = 10;
    static constexpr double TIP_BELOW_POINTER = 101;
    static constexpr const char* ART = "assets/art/ui/toll/toll_slot.svg";

    LootToll();
    ~LootToll() override;

    QStringList typeOR;
    QStringList typeAND;
    QString tooltip;

    // A skill never pays; any other card pays when it is of the kinds asked for.
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    // Pays with the card: discarded (its use sound only for a henchman), then the toll ends.
    Q_INVOKABLE void use_Loot(engine::Node* loot);
    // Ends the toll at once when the hero holds nothing it could pay with.
    Q_INVOKABLE void check_valid(engine::Node* hero);
    // The same for the hero that holds the toll (its parent), as the hero asks when shown.
    Q_INVOKABLE void check_valid();
    // Ends the toll; a second end is not reported.
    void settle();
    bool is_settled() const { return settled_; }

signals:
    void loot_given();

protected:
    void _gui_input(engine::InputEvent& event) override;
    void _mouse_entered() override;
    void _mouse_exited() override;

private:
    void update_layer();
    void close_tip();
    bool settled_ = false;
    bool tip_pending_ = false;
    QPointer<engine::Node> tip_;
};

}  // namespace heroes
