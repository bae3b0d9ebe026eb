#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>

#include "engine/Button.h"
#include "engine/Task.h"

namespace engine {
class Area;
class Label;
class Sprite;
}  // namespace engine

namespace heroes {

// Pending damage a hero must accept before its health falls: a button over the hero's figure that
// shows the amount and waits for a press. Its acceptance is latched, so a wait that starts after
// the press (or after a card took the amount to 0) still ends.
//
// Children: "Area2D" (the drop area), "Amount" (the number), "Glow1" and "Glow2" (the glow).
class DamageTokenBase : public engine::Button {
    Q_OBJECT
    Q_PROPERTY(int amount READ get_amount WRITE set_damage)
    Q_PROPERTY(bool accepted MEMBER accepted)
    Q_PROPERTY(engine::Node* monster READ get_monster WRITE set_monster)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(QString art READ get_art WRITE set_art)
    Q_PROPERTY(QString glow_art READ get_glow_art WRITE set_glow_art)

public:
    static constexpr double SIZE = 300;
    // The amount and the brighter glow stand above cards laid over the figure.
    static constexpr int TOP_Z = 10;
    static constexpr double TIP_BELOW_POINTER = 101;

    DamageTokenBase();
    ~DamageTokenBase() override;

    int get_amount() const { return amount_; }
    // Never below 0; at 0 the token accepts itself.
    Q_INVOKABLE void set_damage(int amt);
    // The press handler, also called directly: accepts the damage and hides the token.
    Q_INVOKABLE void _on_Damage_pressed();
    // Makes the token wait for a second acceptance (the last chance before a lethal hit).
    void rearm();
    // Fires on the acceptance of the current wait; latched.
    engine::Event accepted_event() const { return accepted_event_; }
    virtual bool is_blockable() const { return false; }

    engine::Node* get_monster() const { return monster_; }
    void set_monster(engine::Node* m) { monster_ = m; }
    QString get_art() const { return art_; }
    void set_art(const QString& path);
    QString get_glow_art() const { return glow_art_; }
    void set_glow_art(const QString& path);

    engine::Area* area2D() const { return area_; }
    engine::Label* amount_label() const { return label_; }

    bool accepted = false;
    QString tooltip;

signals:
    void on_Damage_accepted(engine::Node* token);

protected:
    void _gui_input(engine::InputEvent& event) override;
    void _mouse_entered() override;
    void _mouse_exited() override;
    virtual void update_layer() {}

private:
    void close_tip();

    int amount_ = 0;
    QPointer<engine::Node> monster_;
    QString art_, glow_art_;
    engine::Area* area_ = nullptr;
    engine::Label* label_ = nullptr;
    engine::Sprite* glow1_ = nullptr;
    engine::Sprite* glow2_ = nullptr;
    engine::Event accepted_event_;
    QPointer<engine::Node> tip_;
    bool tip_pending_ = false;
};

// The blockable token ("Global/GUI/Damage"): a drop target for armour, henchmen against an attack
// and the protective cards of its list, but only while it is shown.
class DamageToken : public DamageTokenBase {
    Q_OBJECT
public:
    static const QStringList& use_list();
    DamageToken();
    bool is_blockable() const override { return true; }
    // The drop test of the use protocol; also asked while a card is dragged over the token.
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);

protected:
    void update_layer() override;
};

// The unblockable token ("Global/GUI/Damage2"): only waits for the click.
class UnblockableToken : public DamageTokenBase {
    Q_OBJECT
public:
    UnblockableToken();
};

}  // namespace heroes
