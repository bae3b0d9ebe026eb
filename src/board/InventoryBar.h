#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace engine {
class Area;
class AudioPlayer;
class Sprite;
}  // namespace engine

namespace loot {
class Loot;
}

namespace board {

// The bar's sharing of its width among its slots, as numbers only.
struct InventoryLayout {
    enum Mode { FULL = 0, ICON = 1, TOP = 2, MIN = 3 };
    static constexpr double CARD_W = (600 - 75) * 0.28 + 6;  // 153
    static constexpr double ICON_W = 84;
    static constexpr double CARD_SCALE = 0.28;

    struct SlotCounts {
        std::array<int, 4> counts{0, 1, 0, 0};
        int cards() const { return counts[FULL] + counts[TOP] + counts[MIN]; }
    };
    // Widths by mode, how many full cards fit, and each slot's width.
    std::array<double, 4> widths{CARD_W, ICON_W, 0, 0};
    int max_num = 16;
    bool overflow = false;
    std::vector<double> slot_widths;

    static InventoryLayout compute(double bar_width, const std::vector<SlotCounts>& slot_list);
    double slot_size(const SlotCounts& s) const;
    // Where each slot stands when the slots lie side by side from `x0`, one unit apart: what the
    // measuring bar tells the layout.
    static std::vector<double> ruler(double x0, const std::vector<double>& widths, double separation = 1);
};

class InventoryBar;

// One slot of the bar per loot type, named after it: its icon, and its cards laid out beside it.
class InventorySlot : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(int prev_num_cards MEMBER prev_num_cards)
    Q_PROPERTY(QString icon READ get_icon WRITE set_icon)

public:
    static constexpr double FLIGHT = 0.3;
    static constexpr QPointF CARD_OFFSET{9, 11};

    InventorySlot();
    QString get_icon() const { return icon_; }
    void set_icon(const QString& path);

    QList<QPointer<loot::Loot>> cards;
    bool selected = false;
    int prev_num_cards = 0;
    double min_width() const { return get_size().width(); }

    // The card's mode at this layout.
    int add_card(loot::Loot* card);
    engine::Task<> place_cards(double new_width, double new_x, engine::Node* hero);
    void _on_reset_inventory(bool changed_hero);
    void set_selected(bool on);
    engine::Sprite* glow() const { return glow_; }

signals:
    void on_Slot_gui_input(engine::InputEvent event, board::InventorySlot* slot);

protected:
    void _gui_input(engine::InputEvent& event) override;
    void draw(QPainter& p) override;

private:
    QString icon_;
    engine::Sprite* icon_sprite_ = nullptr;
    engine::Sprite* glow_ = nullptr;
    engine::AudioPlayer* on_sfx_ = nullptr;
    engine::AudioPlayer* off_sfx_ = nullptr;
};

// The strip of the board that lays out the active hero's loot by type ("GameBoard/InventoryBar"),
// deals the starting loot on a fresh run, and takes cards offered to the party.
class InventoryBar : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QStringList slot_types READ get_slot_types WRITE set_slot_types)
    Q_PROPERTY(int max_num MEMBER max_num)
    Q_PROPERTY(bool hint_given MEMBER hint_given)
    Q_PROPERTY(int ah MEMBER ah)
    Q_PROPERTY(bool fresh_run MEMBER fresh_run)
    Q_PROPERTY(double bar_width READ get_bar_width WRITE set_bar_width)

public:
    static constexpr double TWEEN = 0.3;
    static constexpr QPointF EXPAND_HINT_AT{830, -200};
    static constexpr double EXPAND_HINT_WIDTH = 1100;
    static constexpr QPointF INVENTORY_HINT_AT{560, -365};
    static constexpr double INVENTORY_HINT_WIDTH = 1440;

    InventoryBar();

    QStringList get_slot_types() const { return slot_types_; }
    void set_slot_types(const QStringList& types);
    double get_bar_width() const { return get_size().width(); }
    void set_bar_width(double w) { set_size(QSizeF(w, get_size().height())); }

    QList<InventorySlot*> Slots() const;
    InventorySlot* slot_for(const QString& type) const;
    QHash<InventorySlot*, double> Slot_sz;
    int max_num = 16;
    bool hint_given = false;
    int ah = 0;
    // Cleared by whoever rebuilds a run from a save before the bar enters the tree.
    bool fresh_run = true;

    Q_INVOKABLE void _update_active_hero(int h);
    engine::Task<> size_inventory(bool changed_hero);
    // The starting loot of the specialty deck, dealt round the party.
    void deal_starting_loot();
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    void _on_slot_input(InventorySlot* slot);
    Q_INVOKABLE void _reset_hint();
    // The "Inventory" hint waits on the input of the hero's cards until it is given.
    Q_INVOKABLE void _hookup_inventory(engine::Node* hero);
    Q_INVOKABLE void _unhookup_inventory(engine::Node* hero);
    engine::Area* area2D() const { return area_; }
    // The last layout's numbers.
    const InventoryLayout& layout() const { return layout_; }
    bool is_laying_out() const { return laying_out_ > 0; }

signals:
    void reset_inventory(bool changed_hero);

protected:
    void _enter_tree() override;

private:
    engine::Node* hero_node(int h) const;
    void arrange(const std::vector<double>& widths);
    void offer_hint(const QString& key, QPointF at, double width);
    engine::Task<> start_run();
    void _on_inventory_card_input(engine::InputEvent* event);

    QStringList slot_types_;
    engine::Area* area_ = nullptr;
    engine::AudioPlayer* sfx_ = nullptr;
    InventoryLayout layout_;
    int laying_out_ = 0;
    bool entered_ = false;
};

}  // namespace board
