#pragma once
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "engine/CanvasItem.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Task.h"

namespace heroes {

class Monster;

// An ability icon on a monster card ("Global/Monsters/SpecialAbilty"; the always-on kind is the
// scene "Global/Monsters/PersistentAbility", in group "Persistent"). A face-triggered icon is
// named "Special" followed by its die face. It shows its ability's glyph and face, carries the
// use method and its arguments, explains itself in its tooltip and on a click, and pulses while
// lit. What each ability does in a fight belongs to the ability rules, not to the icon.
//
// Children: Icon (the glyph), Face (the small face number), Label (the big number, shown while
// lit), Glow, Highlight, preSFX, postSFX, Tipbox.
class SpecialAbilty : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QString use_method READ get_use_method WRITE set_use_method)
    Q_PROPERTY(QVariantList args MEMBER args)
    Q_PROPERTY(QColor font_color MEMBER font_color)
    Q_PROPERTY(QColor glow_color MEMBER glow_color)
    Q_PROPERTY(double time MEMBER time)

public:
    static constexpr double SIZE = 84.0;
    // The period of the pulse.
    static constexpr double DURATION = 1.0;
    static const QColor DEFAULT_FONT_COLOR;
    static constexpr const char* ART_DIR = "assets/art/monsters/abilities/";

    SpecialAbilty();

    QVariantList args;
    QColor font_color = QColor(Qt::red);
    QColor glow_color = QColor(Qt::white);
    double time = 0.0;

    QString get_use_method() const { return use_method_; }
    void set_use_method(const QString& m);

    // Use method -> the description the player reads.
    static const QHash<QString, QString>& Description();
    // The description of `use_method`; the method itself when it has none; "special ability"
    // when empty.
    static QString tooltip_for(const QString& use_method);
    // The die face in the node's name ("Special7" -> 7); 0 for a persistent icon.
    int face() const;
    Monster* monster() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    bool is_lit() const { return lit_; }
    // The triangle wave of the pulse at `seconds`: 1 at each whole period, 0 half way.
    static double pulse(double seconds);

    // How a damage-changing ability (group "on_Damaged") changes a blow to its monster; the icon
    // itself passes it on unchanged. The ability rules override it.
    virtual engine::Task<int> on_take_damage(int amt);

    engine::Label* label() const { return label_; }

    // ---- Summoning (Summoning.cpp) ----
    // Each brings the monsters of the listed scenes into the icon's fight; a regular summoner
    // refuses a title already fighting, a boss does not. The new cards stay hidden until the
    // fight lays its cards out again.
    Q_INVOKABLE engine::Task<> summon(QVariantList scenes);
    Q_INVOKABLE engine::Task<> lightning_storm(QVariantList scenes);
    Q_INVOKABLE engine::Task<> doppleganger(QVariantList scenes);
    // ---- end of summoning ----

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void apply_pulse();
    void refresh_face();

    QString use_method_;
    int base_z_ = 0;
    bool z_taken_ = false;
    bool lit_ = false;
    QPointer<engine::Sprite> icon_, glow_, highlight_;
    QPointer<engine::Label> label_, face_;
    QPointer<engine::Control> tipbox_;
};

}  // namespace heroes
