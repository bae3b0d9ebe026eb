#pragma once
#include <QPointF>
#include <QSizeF>
#include <QStringList>

#include "engine/Button.h"
#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class Sprite;
}

namespace board {

// One of the side bar's card stacks ("Loot", "Monster", "Room"): NUM copies of its "Sprite"
// fanned one pixel apart, the top one opaque; a click says which kind it stands for.
class CardStack : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(int NUM MEMBER NUM)

public:
    static constexpr double UNDER_ALPHA = 0.15;
    CardStack();
    int NUM = 20;

    void _gui_input(engine::InputEvent& event) override;
    void _mouse_entered() override;
    void _mouse_exited() override;

signals:
    void clicked(const QString& type);

protected:
    void _enter_tree() override;

private:
    bool stacked_ = false;
};

// The full-screen viewer of what the dungeon still holds of one kind: a copy of every card of the
// decks, greyed copies of the discarded ones, laid out in the grid that shows them largest; rooms
// filtered by colour.
class ViewCards : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(int btn_status MEMBER btn_status)

public:
    static constexpr int ALL = 63;
    static constexpr double FADE = 0.3;
    static const QStringList& btn_type();

    // The grid of n cells of size C that fills R best: columns, rows and scale.
    struct Grid {
        int cols = 0, rows = 0;
        double scale = 0.0;
    };
    static Grid choose_grid(int n, QSizeF C, QSizeF R);
    // The filter after a press on the colour of bit `mask`: only it, all again, or it added.
    static int pressed_status(int status, int mask);

    ViewCards();
    int btn_status = ALL;
    engine::Control* cards() const { return cards_; }
    // The copies laid out, in child order.
    std::vector<engine::CanvasItem*> selected() const;

    Q_INVOKABLE void _on_Button_pressed(int btn_msk);
    Q_INVOKABLE void _on_update_buttons(int new_btn_status);
    void _place_cards();
    void close();

signals:
    void update_buttons(int new_btn_status);

protected:
    void _enter_tree() override;

private:
    friend class SideBar;
    engine::Control* panel_ = nullptr;
    engine::Control* cards_ = nullptr;
    engine::Control* buttons_ = nullptr;
    engine::Button* close_ = nullptr;
};

// A colour button of the room viewer: lit while its colour shows.
class ViewRoomsButton : public engine::Button {
    Q_OBJECT

public:
    explicit ViewRoomsButton(int bit = 0);
    int num = 0;
    bool on = true;
    Q_INVOKABLE void _update_buttons(int btn_status);
    void draw(QPainter& painter) override;

signals:
    void on_Button_pressed(int btn_msk);
};

// The bar at the board's edge with the three card stacks; a click opens the viewer of that kind.
// On the board's fixed canvas the whole bar always fits, so it never slides.
class SideBar : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(bool slide_disabled MEMBER slide_disabled)

public:
    SideBar();
    bool active = false;
    bool slide_disabled = false;

    // A copy of a card for looking at only; greyed when grey is above 0.
    static engine::Node* duplicate_card(engine::Node* card, double grey);
    Q_INVOKABLE ViewCards* _on_CardStack_clicked(const QString& type);
    Q_INVOKABLE void _on_GameBoard_item_rect_changed();
    Q_INVOKABLE void show_hint();

protected:
    void _ready() override;

private:
    engine::Task<> fit();
    engine::Task<> unmask(ViewCards* viewer);
};

}  // namespace board
