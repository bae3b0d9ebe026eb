#pragma once
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>

#include "engine/CanvasItem.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Task.h"

namespace engine {
class AudioPlayer;
}

namespace heroes {

class Hero;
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

    // ---- Face-triggered abilities (Abilities.cpp) ----
    // The faces a running ability's dice gave, in order.
    std::shared_ptr<QVariantList> roll = std::make_shared<QVariantList>();
    // The hero the running ability is against, and that hero's fight.
    QPointer<Hero> hero;
    QPointer<engine::Node> combat;

    // Runs the ability against the hero: the function named by the use method (with `args` when
    // there are any), the closing sound, the icon put out. A step the combat waits for.
    Q_INVOKABLE engine::Task<> use_ability(engine::Node* target_hero);

    Q_INVOKABLE engine::Task<> absorb_attack();
    Q_INVOKABLE engine::Task<> berserk();
    Q_INVOKABLE engine::Task<> charm();
    Q_INVOKABLE engine::Task<> curse();
    Q_INVOKABLE engine::Task<> dragon_scales();
    Q_INVOKABLE engine::Task<> drown();
    Q_INVOKABLE engine::Task<> energy_drain();
    Q_INVOKABLE engine::Task<> ensnare();
    Q_INVOKABLE engine::Task<> evade();
    Q_INVOKABLE engine::Task<> enfeeble();
    Q_INVOKABLE engine::Task<> extra_attack();
    Q_INVOKABLE engine::Task<> fear();
    Q_INVOKABLE engine::Task<> fire_breath();
    Q_INVOKABLE engine::Task<> flame_strike();
    Q_INVOKABLE engine::Task<> frenzy();
    Q_INVOKABLE engine::Task<> grasp();
    Q_INVOKABLE engine::Task<> hurl_boulder();
    Q_INVOKABLE engine::Task<> hurl_rock();
    Q_INVOKABLE engine::Task<> insanity();
    Q_INVOKABLE engine::Task<> invisibility();
    Q_INVOKABLE engine::Task<> life_drain();
    Q_INVOKABLE engine::Task<> lightning();
    Q_INVOKABLE engine::Task<> melt_armor();
    Q_INVOKABLE engine::Task<> paralyze();
    Q_INVOKABLE engine::Task<> poison();
    Q_INVOKABLE engine::Task<> reflect_attack();
    Q_INVOKABLE engine::Task<> regen();
    Q_INVOKABLE engine::Task<> ring_of_fire();
    Q_INVOKABLE engine::Task<> rust_armor();
    Q_INVOKABLE engine::Task<> sleep();
    Q_INVOKABLE engine::Task<> stomp();
    Q_INVOKABLE engine::Task<> stone_flesh();
    Q_INVOKABLE engine::Task<> tail_swipe();
    Q_INVOKABLE engine::Task<> teleport();
    Q_INVOKABLE engine::Task<> wall_of_ice();
    Q_INVOKABLE engine::Task<> spectral_gaze();

    // Whether the icon may still fire this round: a card that cancels it takes it out of its
    // monster's round specials.
    bool in_round() const;
    // The vitality enfeebling has taken from the hero in its current fight (given back at its end).
    static int enfeebled(const Hero* h);

    // ---- end of face-triggered abilities ----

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

    // The face-triggered abilities' helpers (Abilities.cpp).
    engine::AudioPlayer* player(const char* name) const;
    // Plays the opening sound, when the ability has one.
    void play_pre(const QString& sound);
    // The closing sound this run plays instead of the scene's own.
    void choose_post(const QString& sound);
    bool monster_is_hit() const;
    void monster_misses_out();
    engine::Task<> loot_toll(QStringList typeOR, QStringList typeAND = {});
    engine::Task<> ability_loss(QString stat);
    engine::Task<> damage_reduction(QString label, int amt);
    engine::Task<> snare(QVariant how);
    engine::Task<> attack_modifier(int amt, bool cumulative);
    // A die roll of the hero's: its face, or 0 when the hero or die went first.
    engine::Task<int> hero_roll(int sides);
    QString post_default_;
};

}  // namespace heroes
