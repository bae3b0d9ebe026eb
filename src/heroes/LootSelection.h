#pragma once
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include "engine/Button.h"
#include "engine/CanvasItem.h"
#include "engine/NinePatch.h"
#include "engine/Task.h"

namespace loot {
class Loot;
}

namespace heroes {

// An overlay offering a few cards, one per title, over a cloud of smoke: the player gives one to a
// hero through a portrait tab, the hero slot or the inventory bar, and every other card offered
// goes to the discard pile; Cancel discards them all. It vets every use of the cards it lays out
// (the owner side of the use protocol) and reports the outcome once through `done`.
class LootSelection : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(bool msg MEMBER msg)

public:
    static constexpr int DRAW_Z = 100;
    static constexpr double FADE = 0.3;
    static constexpr double CARD_SCALE = 0.28;
    static constexpr double CARD_W = 168.0, CARD_H = 231.0;  // a card at CARD_SCALE
    static constexpr double SIDE_MARGIN = 100.0, SMOKE_PAD = 75.0, CANCEL_OFFSET = 25.0;
    static constexpr double SMOKE_EDGE = 96.0;
    static constexpr double CANCEL_W = 180.0, CANCEL_H = 60.0;

    LootSelection();

    // The candidates, set before the overlay enters the tree.
    QList<QPointer<loot::Loot>> loots;
    bool msg = false;

    // The grid for n cards on an overlay `width` wide: rows, and cards per row (a real number).
    struct Grid {
        int rows = 0;
        double per_row = 0;
        QSizeF smoke;
    };
    static Grid grid_for(int n, double width);
    // Where candidate i lies, relative to the smoke's centre.
    static QPointF cell(int i, const Grid& grid);

    Q_INVOKABLE bool use_Loot_on_HeroTab(engine::Node* card, engine::Node* tab, bool check);
    Q_INVOKABLE bool use_Loot_on_HeroSlot(engine::Node* card, engine::Node* slot, bool check);
    Q_INVOKABLE bool use_Loot_on_Inventory(engine::Node* card, engine::Node* bar, bool check);
    Q_INVOKABLE void update_size(QSizeF area);
    Q_INVOKABLE void _on_Cancel_pressed();

    engine::NinePatch* smoke() const { return smoke_; }
    engine::Button* cancel_button() const { return cancel_; }
    // Whether closing has begun (done was emitted).
    bool is_closing() const { return closing_; }

signals:
    void done(bool cancelled);

protected:
    void _ready() override;

private:
    bool take(engine::Node* card, bool check);
    void close(bool cancelled);
    engine::Task<> fade_in();
    engine::Task<> fade_out();
    QPointer<engine::NinePatch> smoke_;
    QPointer<engine::Button> cancel_;
    // Namesakes left where they lay; closing discards those nobody put back in a deck.
    QList<QPointer<loot::Loot>> duplicates_;
    bool closing_ = false;
};

}  // namespace heroes
