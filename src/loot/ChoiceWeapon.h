#pragma once
#include <QPointer>
#include <QString>

#include "core/ScrollPopup.h"
#include "engine/CanvasItem.h"
#include "loot/Weapon.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace core {
class GuiButton;
}  // namespace core

namespace heroes {
class Dice;
class Hero;
class Monster;
}  // namespace heroes

namespace loot {

// One choice on a weapon's panel: a medallion with a big figure and a caption. A left release on it
// is the choice; a right press asks what it does.
class PanelPart : public engine::Control {
    Q_OBJECT
public:
    static constexpr double SIZE = 160;
    PanelPart(const QString& name, const QString& picture, const QString& caption);
    engine::Label* figure() const { return figure_; }
    engine::Label* caption() const { return caption_; }
    // What a right press explains (scene text).
    QString tip;

signals:
    void chosen();
    void explain();

protected:
    void _gui_input(engine::InputEvent& event) override;

private:
    engine::Label* figure_ = nullptr;
    engine::Label* caption_ = nullptr;
};

// The board a weapon's panel is laid on, beside the enlarged card: a heading, a line of text, its
// parts and buttons. A left press on the board itself, between the parts, asks what the panel is for.
class WeaponPanel : public engine::Control {
    Q_OBJECT
public:
    static constexpr double WIDTH = 460, HEIGHT = 620;
    // Where it lies in the card's frame: right of the card, a little below its top.
    static constexpr double LEFT = 630, TOP = 100;
    static constexpr double PART_TOP = 210, PART_GAP = 60;
    static constexpr double BUTTON_W = 170, BUTTON_H = 64, BUTTON_TOP = 520;

    explicit WeaponPanel(const QString& heading);
    engine::Label* heading() const { return heading_; }
    engine::Label* line() const { return line_; }
    engine::Label* note() const { return note_; }
    // Parts side by side in a row, left then right.
    PanelPart* add_part(const QString& name, const QString& picture, const QString& caption, int column);
    core::GuiButton* add_button(const QString& name, const QString& text, int column, int columns);
    PanelPart* part(const QString& name) const;
    core::GuiButton* button(const QString& name) const;
    // Shows `text` in a scroll popup beside the panel; one explanation at a time.
    void show_tip(const QString& text);
    core::ScrollPopup* tip_popup() const { return tip_; }
    QString tip;

signals:
    void explain();

protected:
    void _gui_input(engine::InputEvent& event) override;
    void _exit_tree() override;

private:
    engine::Label* heading_ = nullptr;
    engine::Label* line_ = nullptr;
    engine::Label* note_ = nullptr;
    QPointer<core::ScrollPopup> tip_;
};

// A weapon that asks before it strikes: used on a monster a combat die is rolled against, it holds
// that die and opens a panel beside the enlarged card with the die's change, Accept and Cancel.
// Changed or accepted, the monster's attack falls by 1 for the round and the blow follows; a
// cancelled choice leaves card, die and monster as they were. The card will not shrink back while
// the panel waits.
class ChoiceWeapon : public Weapon {
    Q_OBJECT
    Q_PROPERTY(bool using READ is_using)
    // Scene texts of the panel: what it is for, and what each part does.
    Q_PROPERTY(QString panel_tip MEMBER panel_tip)
    Q_PROPERTY(QString change_tip MEMBER change_tip)
    Q_PROPERTY(QString accept_tip MEMBER accept_tip)

public:
    static constexpr int AV_CHANGE = -1;

    // While the panel is open.
    bool is_using() const { return using_; }
    // The combat die the choice acts on, kept while the panel is open.
    QPointer<heroes::Dice> d10;
    QString panel_tip, change_tip, accept_tip;

    bool use_on_Monster(engine::Node* monster, bool check = false) override;
    engine::Task<> unenlarge_card() override;
    WeaponPanel* panel() const;

signals:
    void done(bool cancel);

protected:
    // The part that changes the die: its node name, caption and picture, and the change.
    virtual QString change_name() const = 0;
    virtual QString change_caption() const = 0;
    virtual QString change_picture() const = 0;
    virtual void change_die(heroes::Dice& die) = 0;
    // The blow that follows: the wait after the use sound, and the effect.
    virtual double blow_delay() const;
    virtual QString blow_anim() const { return QStringLiteral("Cut"); }

private:
    engine::Task<> choose(QPointer<heroes::Monster> monster, QPointer<heroes::Hero> hero);
    void open_panel();
    void close_panel();
    bool using_ = false;
};

// Its choice is +1 on the die.
class Flail : public ChoiceWeapon {
    Q_OBJECT
protected:
    QString change_name() const override { return QStringLiteral("Plus"); }
    QString change_caption() const override { return QStringLiteral("+1"); }
    QString change_picture() const override;
    void change_die(heroes::Dice& die) override;
};

// Its choice is throwing the die again.
class FlameWhip : public ChoiceWeapon {
    Q_OBJECT
public:
    static constexpr double EXTRA_DELAY = 0.3;

protected:
    QString change_name() const override { return QStringLiteral("Reroll"); }
    QString change_caption() const override { return QStringLiteral("Re-roll"); }
    QString change_picture() const override;
    void change_die(heroes::Dice& die) override;
    double blow_delay() const override;
    QString blow_anim() const override { return QStringLiteral("Impact"); }
};

// Shared by the weapons with a panel: the monster a fight's die is rolled against, the die itself.
heroes::Dice* die_against(engine::Node* hero, engine::Node* monster);
// Whether a rule may still change the die: it is there and not yet accepted.
bool die_open(const heroes::Dice* die);

}  // namespace loot
