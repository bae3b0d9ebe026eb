#pragma once
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/CanvasItem.h"
#include "engine/InputEvent.h"
#include "engine/Task.h"

namespace core {

class Global;

// Bits of the drop-target table: a target's collision layer holds the bit of the use method it
// takes, a card's collision mask the bits of the targets it may be dropped on.
namespace UseBit {
constexpr uint32_t Loot = 1u << 0;
constexpr uint32_t HeroTab = 1u << 1;
constexpr uint32_t HeroSlot = 1u << 2;
constexpr uint32_t Damage = 1u << 3;
constexpr uint32_t Room = 1u << 4;
constexpr uint32_t Monster = 1u << 5;
constexpr uint32_t LootSlot = 1u << 6;
constexpr uint32_t Ability = 1u << 7;
constexpr uint32_t Luck = 1u << 8;
constexpr uint32_t Inventory = 1u << 9;
}  // namespace UseBit

// Card masks in use.
namespace CardMask {
constexpr uint32_t IN_PLAY = 510;       // every target but use_on_Loot and use_on_Inventory
constexpr uint32_t INCAPACITATED = 10;  // portrait tabs and damage tokens only
constexpr uint32_t OFFERED = 518;       // tabs, the hero slot and the inventory bar
constexpr uint32_t NONE = 0;            // hidden, flying, discarded or stacked
}  // namespace CardMask

// The use methods by bit, in table order: where a target's layer holds several bits, the first
// entry the card defines wins.
const QStringList& target_method();
// The first entry of target_method whose bit is in `layer` and which `node` defines; "" if none.
QString get_layer_method(const engine::Node* node, uint32_t layer);

// Which targets a card may be dropped on follows from whether it is shown, and for loot from where
// it is and who holds it.
void hide_card(engine::Node* node);
void show_card(engine::Node* node);
void hide_cards(engine::Node* parent);
void show_cards(engine::Node* parent);
// Whether a node is one of the party's heroes (only a hero's state can take a card out of play).
bool is_hero(const engine::Node* node);

// The base of every card on the board: turns the input that reaches it into presses, clicks and
// drags, shows itself enlarged for reading, moves with short flights during which it is busy and
// defers presses, and carries out a drop through the use protocol (the target is asked, then the
// card's use method with the check flag, and only then does it act).
//
// A dragged card is lifted onto a layer at the top of the tree for the drag (drawing stacks an item
// only among its siblings), and is back under its holder before the drop is decided.
class Card : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QSizeF image_size MEMBER image_size)
    Q_PROPERTY(QString srcfile MEMBER srcfile)
    Q_PROPERTY(bool viewable MEMBER viewable)
    Q_PROPERTY(bool is_busy MEMBER is_busy)
    Q_PROPERTY(QPointF idle_position READ get_idle_position WRITE set_idle_position)
    Q_PROPERTY(bool draggable MEMBER draggable)
    Q_PROPERTY(bool is_dragging MEMBER is_dragging)
    Q_PROPERTY(QString use_method MEMBER use_method)
    Q_PROPERTY(qint64 last_press MEMBER last_press)
    Q_PROPERTY(bool long_press MEMBER long_press)
    Q_PROPERTY(bool single_click MEMBER single_click)
    Q_PROPERTY(engine::Node* use_target READ get_use_target)
    Q_PROPERTY(bool enlarged READ is_card_enlarged)

public:
    static constexpr double PLACE_DUR = 0.2;
    // Squared distance from idle_position beyond which a held card counts as moved.
    static constexpr double DRAG_THRESHOLD_SQ = 200.0;
    // Draw order of a card being dragged or viewed.
    static constexpr int TOP_Z = 100;
    // Scale of a card inside a scrolling card list while it flies out of it and back.
    static constexpr double LIST_SCALE = 0.28;
    // How much a highlighted face brightens.
    static constexpr double HIGHLIGHT_GAIN = 1.35;
    static constexpr int DOUBLE_CLICK_MS = 250;
    static constexpr int SHORT_PRESS_MS = 250;
    static constexpr int SINGLE_CLICK_MS = 350;
    static constexpr int LONG_PRESS_MS = 250;

    Card();
    ~Card() override;

    // ---- Fields ----
    QString title;
    QString type;
    QSizeF image_size;
    QString srcfile;
    bool viewable = false;
    bool is_busy = false;
    bool draggable = false;
    bool is_dragging = false;
    QString use_method;
    qint64 last_press = 0;
    bool long_press = false;
    bool single_click = false;
    // Left presses that came while the card was busy, oldest first.
    std::vector<engine::InputEvent> events;

    // Where the card lay when a drag began. Setting (0, 0) means the card does not fly back when
    // the drag ends; a drag that starts at (0, 0) still flies back there.
    QPointF get_idle_position() const { return idle_position_; }
    void set_idle_position(const QPointF& p);
    bool flies_back() const { return fly_back_; }
    // Where the card now lies in its holder, to fly back to after a drag even at the origin.
    void set_idle_home(const QPointF& p) {
        idle_position_ = p;
        fly_back_ = true;
        placed_ = true;
    }
    // The card has been laid somewhere by a flight of its own.
    void mark_placed() { placed_ = true; }
    // Whether the card was ever placed (a card at the origin that never was arrives without a flight).
    bool was_placed() const { return placed_; }

    // The restore record of a view: parent, index among its children, scale, global position.
    struct ViewSave {
        QPointer<engine::Node> parent;
        int index = 0;
        QPointF scale{1.0, 1.0};
        QPointF global_position;
        bool valid = false;
    };
    const ViewSave& view_save() const { return save_; }

    // A save packs the run where each card belongs. Cards being viewed or dragged stand in the
    // places they belong to for that moment (their view or drag scale undone), then go back to
    // the view or drag as they were.
    class AwayForSave {
    public:
        explicit AwayForSave(engine::Node* root);
        ~AwayForSave();
        AwayForSave(const AwayForSave&) = delete;
        AwayForSave& operator=(const AwayForSave&) = delete;

    private:
        struct Away {
            QPointer<Card> card;
            QPointer<engine::Node> from;
            int index = 0;
            QPointF scale, global_position;
        };
        std::vector<Away> away_;
    };

    engine::Area* area2D() const { return area_; }
    engine::CanvasItem* card_face() const { return face_; }
    // The view overlay while the card is shown enlarged, else null.
    engine::Control* is_enlarged() const { return overlay_; }
    bool is_card_enlarged() const { return overlay_ != nullptr; }
    // The place an enlarged card belongs to, also while it flies back there; else null.
    engine::Node* viewed_from() const;
    engine::Node* get_use_target() const { return use_target_; }
    engine::Area* get_use_area() const { return use_area_; }
    // The node the card belongs to: its parent, or while lifted for a drag the parent it came from.
    engine::Node* holder() const;
    bool is_lifted() const;

    // ---- Input ----
    // The input entry; the view overlay routes its events here too.
    void _on_Card_gui_input(engine::InputEvent& event);
    bool is_double_click(const engine::InputEvent& event, int delay = DOUBLE_CLICK_MS);
    bool is_short_press(const engine::InputEvent& event, int delay = SHORT_PRESS_MS) const;
    engine::Task<bool> is_single_click(engine::InputEvent event, int delay = SINGLE_CLICK_MS);
    engine::Task<bool> is_long_press(engine::InputEvent event, int delay = LONG_PRESS_MS);

    // ---- Dragging and the drop ----
    void drag_card(const engine::InputEvent& event);
    // Ends a drag: the card flies back to idle_position unless that is (0, 0).
    engine::Task<> stop_dragging();

    // ---- Moves ----
    virtual engine::Task<> place_card(QPointF pos, QPointF scale, bool reset_face = false, double dur = 0.3,
                                      int z_index_start = -1, int z_index_end = -1);
    virtual void _on_Card_busy_done();

    // ---- Viewing ----
    virtual engine::Task<> enlarge_card(QPointF offset = {});
    virtual engine::Task<> unenlarge_card();
    // A copy made only to be looked at (a viewer's, a map room's view) is no card of the game: a
    // save leaves it out, and once the place it was viewed from is gone it goes too, rather than
    // joining the discard pile.
    void set_look_only() { add_to_group(QStringLiteral("LookOnly")); }
    bool is_look_only() const { return is_in_group(QStringLiteral("LookOnly")); }

    // ---- Looks ----
    Q_INVOKABLE void highlight_card(const QString& anim = QStringLiteral("Green"));
    Q_INVOKABLE void unhighlight_card();
    bool is_highlighted() const { return highlighted_; }
    QString highlight_anim() const { return highlight_anim_; }

    // ---- Discard and type ----
    // Parks the card in the game scene's Discard deck: mask 0, hidden, drag ended, at the origin.
    Q_INVOKABLE void discard();
    // Families extend it (loot: the record, the use sound); the base discards.
    virtual engine::Task<> use_Default(bool play_sfx = true, double preSfx_delay = 0.0,
                                       double postSfx_delay = 0.0);
    Q_INVOKABLE bool is_type(const QStringList& typeOR, const QStringList& typeAND = {}) const;
    // Whether the card has the use method of the drop-target table named `method`. "Has none" and
    // "answers no" differ: a target's bits are skipped for methods a card lacks. Families declare
    // theirs (loot: use_bits); the base asks the meta-object.
    virtual bool has_use_method(const QString& method) const;

    // Gives the card the halo that highlighting lights: "Glow" with its player "Glow/anim" and the
    // animations "Green", "Red" and "RESET". `around` is the card's rectangle; the halo's art adds
    // its margin round it.
    void add_glow(const QRectF& around);
    // Adds a sound player child named `name` playing a generated sound ("click", "card_slide"...).
    engine::AudioPlayer* add_sound(const QString& name, const QString& sound, double volume_db = 0.0);

    // Plays a child sound player by name where the card has it.
    bool play_sound(const QString& name);

signals:
    void busy_done();

protected:
    void _enter_tree() override;
    void _gui_input(engine::InputEvent& event) override;
    void notification(engine::Notification what) override;
    // Where the card's input goes first; families with a handler of their own override it.
    virtual void route_gui_input(engine::InputEvent& event) { _on_Card_gui_input(event); }
    // Runs the use protocol for a left release while dragging.
    virtual void drop();
    // The card's area met or left another area (the loot base picks its targets here).
    virtual void on_area_entered(engine::Area* /*area*/) {}
    virtual void on_area_exited(engine::Area* /*area*/) {}
    // Lets the remembered target go when its area is left, and picks another one still overlapped.
    void set_use_target(engine::Node* target, engine::Area* area, const QString& method);
    void clear_use_target();
    // Whether the remembered target still exists and its area still overlaps the card's.
    bool use_target_still_there() const;

    Global* global() const;
    double anim_speed() const;
    bool on_mobile() const;
    void log_line(const QString& line) const;
    qint64 clock_msec() const;

private:
    friend class CardViewOverlay;
    void bind_parts();
    void lift_for_drag();
    void land_from_drag();
    void leave_drag_layer();
    void end_view_state();
    void root_fallback(engine::Node* root);
    engine::Task<> view_after_press(engine::InputEvent event);
    engine::Task<> fly_home();
    double distance_sq_from_idle() const;

    QPointF idle_position_;
    bool fly_back_ = false;
    bool placed_ = false;
    bool has_pressed_ = false;
    bool highlighted_ = false;
    QString highlight_anim_;
    ViewSave save_;
    QPointer<engine::Node> returning_to_;  // the view's place while the card flies back to it
    QPointer<engine::Area> area_;
    QPointer<engine::CanvasItem> face_;
    QPointer<engine::Control> overlay_;
    QPointer<engine::Node> use_target_;
    QPointer<engine::Area> use_area_;
    QPointer<engine::Node> drag_home_;
    int drag_home_index_ = 0;
    QPointF drag_home_scale_{1.0, 1.0};
    uint64_t single_click_gen_ = 0;
    uint64_t long_press_gen_ = 0;
    // The button whose release belongs to the press that opened the view.
    Qt::MouseButton swallow_release_ = Qt::NoButton;
    bool moving_self_ = false;
};

}  // namespace core
