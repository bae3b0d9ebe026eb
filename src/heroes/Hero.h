#pragma once
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <map>
#include <optional>

#include "engine/Node.h"
#include "engine/Task.h"
#include "heroes/ModStack.h"

namespace engine {
class AudioPlayer;
class CanvasItem;
class Light2D;
class Sprite;
class SubViewport;
class Timer;
}  // namespace engine

namespace core {
class Global;
}

namespace heroes {

class Animated;

// The one model of every hero. Each hero is a scene of its own ("Global/Heroes/Crusader", ...)
// built on this class with its own values and art; the node's name is the hero id. It holds the
// abilities, health, luck and experience, the modifier stacks, levelling, groups, showing and
// hiding, and the map figure. Checks and dice, damage and death, the inventory and the attack
// build on it through the hooks at the end.
//
// Children the scene builds (the hero and its users look them up by these names):
//   AnimPos/Offset/Rendered/Viewport[/Animated]   the figure, drawn through its own sub-viewport;
//                                                 until the animated figure exists the viewport
//                                                 shows the portrait ("Viewport/Standin")
//   Skills, Inventory                             the skill and loot cards
//   Mini, Mini/Image, Mini/Glow                   the map figure, its picture and its light
//   Portrait                                      the portrait picture (a hidden sprite)
//   DeathSound, PassSound, FailSound, UniqueTimer
class Hero : public engine::Node {
    Q_OBJECT
    // Saved with a run, in this order.
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString gender MEMBER gender)
    Q_PROPERTY(QString attack_anim MEMBER attack_anim)
    Q_PROPERTY(QStringList ability_order MEMBER ability_order)
    Q_PROPERTY(bool fixed_order MEMBER fixed_order)
    Q_PROPERTY(int strength MEMBER strength)
    Q_PROPERTY(int agility MEMBER agility)
    Q_PROPERTY(int intellect MEMBER intellect)
    Q_PROPERTY(int vitality MEMBER vitality)
    Q_PROPERTY(int luck MEMBER luck)
    Q_PROPERTY(int health MEMBER health)
    Q_PROPERTY(int xp MEMBER xp)
    Q_PROPERTY(int group MEMBER group)
    Q_PROPERTY(int num MEMBER num)
    Q_PROPERTY(int dmg MEMBER dmg)
    Q_PROPERTY(int av MEMBER av)
    Q_PROPERTY(int gold MEMBER gold)
    Q_PROPERTY(bool engaged MEMBER engaged)
    Q_PROPERTY(bool is_dead MEMBER is_dead)
    Q_PROPERTY(bool is_dying READ is_dying)
    Q_PROPERTY(QVariant is_ensnared MEMBER is_ensnared)
    Q_PROPERTY(bool is_asleep MEMBER is_asleep)
    Q_PROPERTY(bool teleporting MEMBER teleporting)
    Q_PROPERTY(bool is_solo MEMBER is_solo)
    // The map room node while in play; its node path while a save is written.
    Q_PROPERTY(QVariant maproom READ get_maproom_value WRITE set_maproom_value)
    Q_PROPERTY(int visibility_level MEMBER visibility_level)
    // The bounds (saved too, so a cap the difficulty raised survives a save).
    Q_PROPERTY(QVariantMap stat_max READ get_stat_max_map WRITE set_stat_max_map)
    // Not saved.
    Q_PROPERTY(bool resting MEMBER resting)
    Q_PROPERTY(bool camping MEMBER camping)
    Q_PROPERTY(engine::Node* exploring READ get_exploring WRITE set_exploring)
    Q_PROPERTY(engine::Node* resolving READ get_resolving WRITE set_resolving)
    Q_PROPERTY(engine::Node* rolling_d10 READ get_rolling_d10 WRITE set_rolling_d10)
    Q_PROPERTY(engine::Node* rolling_d6 READ get_rolling_d6 WRITE set_rolling_d6)
    Q_PROPERTY(engine::Node* fighting READ get_fighting WRITE set_fighting)
    Q_PROPERTY(engine::Node* taking_damage READ get_taking_damage WRITE set_taking_damage)
    Q_PROPERTY(engine::Node* losing_loot READ get_losing_loot WRITE set_losing_loot)
    Q_PROPERTY(QStringList checking_ability MEMBER checking_ability)
    // Art the hero's scene gives: the portrait (also the stand-in figure) and the map figure.
    Q_PROPERTY(QString portrait_art READ get_portrait_art WRITE set_portrait_art)
    Q_PROPERTY(QString mini_art READ get_mini_art WRITE set_mini_art)
    // The animated figure's file (data/figures/<figure>.json); until one is given the portrait
    // stands in.
    Q_PROPERTY(QString figure READ get_figure WRITE set_figure)

public:
    // Bits of visibility_level.
    static constexpr int VIEW_RENDERED = 1;
    static constexpr int VIEW_SKILLS = 2;
    static constexpr int VIEW_INVENTORY = 4;
    static constexpr int VIEW_ALL = -1;

    static constexpr double PLACE_SCALE = 0.458;
    // The figure's picture: the portrait art stands in for the animated figure until it exists.
    static constexpr double FIGURE_W = 480, FIGURE_H = 600;
    static constexpr const char* STANDIN_PATH = "AnimPos/Offset/Rendered/Viewport/Standin";
    static constexpr double HINT_MARGIN = 24;
    // The experience chime of the stat-up effect.
    static constexpr const char* XP_SOUND = "xp_up";
    static constexpr double XP_SOUND_DB = -3.0;
    static constexpr double UNIQUE_SECONDS = 15.0;
    static constexpr int ABILITY_MAX = 10;
    static constexpr int VITALITY_MAX = 11;
    static constexpr int LEVEL_COST = 5;  // vitality and luck
    static const QStringList ABILITIES;   // strength, agility, intellect, vitality

    Hero();
    ~Hero() override;

    // ---- Fields ----
    QString title = QStringLiteral("hero name");
    QString gender = QStringLiteral("female");
    QString attack_anim = QStringLiteral("Impact");
    QStringList ability_order{QString(), QString(), QString(), QString()};
    bool fixed_order = true;
    int strength = 2;
    int agility = 2;
    int intellect = 2;
    int vitality = 4;
    int luck = 1;
    int health = 4;
    int xp = 0;
    int group = 0;
    int num = 0;
    int dmg = 1;
    int av = 3;
    int gold = 100;
    bool engaged = true;
    bool is_dead = false;
    QVariant is_ensnared = false;
    bool is_asleep = false;
    bool teleporting = false;
    bool is_solo = false;
    int visibility_level = VIEW_ALL;

    bool resting = true;
    bool camping = false;
    QStringList checking_ability;

    // ---- Modifier stacks, keyed by the title of the card that set them ----
    HeroModStack av_mods;
    HeroModStack dmg_mods;
    std::map<QString, HeroAbilityStack> ability_mods;  // per ability
    std::map<QString, HeroAbilityStack> ability_mins;  // per ability
    std::map<QString, HeroModStack> av_mins;           // per ability

    template <class D, int N>
    static int get_mod_value(const ModStack<D, N>& stack) {
        return stack.sum();
    }
    template <class D, int N>
    static int get_min_value(const ModStack<D, N>& stack) {
        return stack.floor();
    }
    template <class D, int N>
    static QString get_mod_list(const ModStack<D, N>& stack) {
        return stack.list();
    }
    // The same by name, for scene data and cards that reach the hero by name: stack is "av_mods",
    // "dmg_mods", "ability_mods", "ability_mins" or "av_mins" (the last three with an ability).
    Q_INVOKABLE void set_mod(const QString& stack, int duration, const QString& label, int value,
                             const QString& ability = {});
    Q_INVOKABLE int get_mod(const QString& stack, int duration, const QString& label,
                            const QString& ability = {}) const;
    Q_INVOKABLE int get_stack_value(const QString& stack, const QString& ability = {}) const;
    Q_INVOKABLE QString get_stack_list(const QString& stack, const QString& ability = {}) const;

    Q_INVOKABLE void get_passive_mods(bool shared = true);
    Q_INVOKABLE void clear_room_mods();
    Q_INVOKABLE void clear_combat_mods();
    Q_INVOKABLE void clear_round_mods();

    // ---- Stats ----
    // A stat by field name ("strength", "health", "xp", ...); 0 for an unknown name.
    int stat(const QString& name) const;
    // The bounds; no entry means no bound.
    std::optional<int> stat_min(const QString& name) const;
    std::optional<int> stat_max(const QString& name) const;
    Q_INVOKABLE int get_stat_max(const QString& name) const;
    Q_INVOKABLE void set_stat_max(const QString& name, int value);
    // The difficulty's share for this hero: luck + 2d, vitality and its cap + d, health + d.
    Q_INVOKABLE void apply_difficulty(int d);

    // Changes a stat: hurt reaction first for a loss of health, clamping, the game record, the
    // health cap following vitality, death at 0 health (one death however many changes come),
    // the dice, and the board and stat-up effect for the active hero. Callers that need the
    // change done wait for it.
    Q_INVOKABLE engine::Task<> modify_stat(QString name, int amt,
                                           QString hurt_anim = QStringLiteral("Impact"),
                                           bool play_anim = true);

    Q_INVOKABLE int get_attack_value();
    Q_INVOKABLE int get_weapon_damage();
    Q_INVOKABLE int get_lowest_ability() const;
    // An ability's level, or with "combined " before the name the sum over the living heroes of
    // the active group.
    Q_INVOKABLE int get_ability_level(const QString& ability);

    // ---- Experience ----
    Q_INVOKABLE int get_xp_cost(const QString& stat) const;
    Q_INVOKABLE bool can_level();
    Q_INVOKABLE bool level_ability(int order, bool check = false);
    Q_INVOKABLE bool level_luck(bool check = false);

    // ---- Groups ----
    Q_INVOKABLE void link();
    Q_INVOKABLE void unlink();

    // ---- Showing ----
    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    Q_INVOKABLE void update_visibility(bool is_visible);
    Q_INVOKABLE void place_hero(QPointF pos, QPointF scale = QPointF(PLACE_SCALE, PLACE_SCALE));
    Q_INVOKABLE void initialize_mini();
    Q_INVOKABLE void update_mini(bool is_active);
    // The board's stat box of a stat, or null without a board.
    Q_INVOKABLE engine::Node* get_stat_node(const QString& stat) const;
    Q_INVOKABLE engine::Task<> stat_up_anim(QString stat, int amt);

    // A copy of the hero holding only the cards this hero holds now.
    Q_INVOKABLE Hero* duplicate(int flags = 15) const;

    // ---- The run around the hero ----
    core::Global* global() const;
    // The party in order (the global object's Heroes), heroes only.
    QList<Hero*> party() const;
    Hero* active() const;
    bool is_active_hero() const;
    // The living heroes whose group is the active hero's, in party order.
    QList<Hero*> heroes_in_group() const;
    bool is_alive() const { return health > 0; }
    int dungeon_level() const;

    // Map angle of the hero's figure by party place.
    static double mini_angle(int num);
    static QPointF mini_offset(int num);

    // Children.
    engine::Node* inventory() const;
    engine::Node* skills() const;
    engine::CanvasItem* anim_pos() const;
    engine::CanvasItem* rendered() const;
    engine::CanvasItem* mini() const;
    engine::Sprite* mini_image() const;
    engine::Light2D* mini_glow() const;
    engine::Sprite* portrait() const;
    engine::Timer* unique_timer() const;

    QString get_portrait_art() const { return portrait_art_; }
    void set_portrait_art(const QString& path);
    QString get_figure() const { return figure_; }
    void set_figure(const QString& name);
    QString get_mini_art() const { return mini_art_; }
    void set_mini_art(const QString& path);
    engine::Node* get_maproom() const;
    void set_maproom(engine::Node* room);
    QVariant get_maproom_value() const;
    void set_maproom_value(const QVariant& v);
    QVariantMap get_stat_max_map() const;
    void set_stat_max_map(const QVariantMap& m);
    engine::Node* get_exploring() const { return exploring_; }
    void set_exploring(engine::Node* n) { exploring_ = n; }
    engine::Node* get_resolving() const { return resolving_; }
    void set_resolving(engine::Node* n) { resolving_ = n; }
    engine::Node* get_rolling_d10() const { return rolling_d10_; }
    void set_rolling_d10(engine::Node* n) { rolling_d10_ = n; }
    engine::Node* get_rolling_d6() const { return rolling_d6_; }
    void set_rolling_d6(engine::Node* n) { rolling_d6_ = n; }
    engine::Node* get_fighting() const { return fighting_; }
    void set_fighting(engine::Node* n) { fighting_ = n; }
    engine::Node* get_taking_damage() const { return taking_damage_; }
    void set_taking_damage(engine::Node* n) { taking_damage_ = n; }
    engine::Node* get_losing_loot() const { return losing_loot_; }
    void set_losing_loot(engine::Node* n) { losing_loot_ = n; }

    // The death sequence of this death: started once when health reaches 0, however many changes
    // arrive; a hero brought back before it ends may die again later.
    engine::Event start_death();
    bool is_dying() const { return death_.valid() && !death_.fired(); }
    int deaths_started() const { return deaths_started_; }
    // A run rebuilt from a save that caught a death under way (health gone, not yet dead): the
    // death goes on from its start.
    Q_INVOKABLE void resume_death();

    // ---- Hooks of the checks, damage, inventory and attack rules ----
    // The rules live in HeroChecks, HeroDamage and HeroInventory; these are the hero's own names
    // for them, reached by name from cards, rooms and the debug keys.
    virtual engine::Task<> hero_hurt(QString hurt_anim);
    virtual engine::Task<> on_hero_death();
    Q_INVOKABLE virtual void update_dice();
    Q_INVOKABLE virtual void _check_corpses();
    Q_INVOKABLE virtual void check_for_use_items();
    Q_INVOKABLE engine::Task<> take_damage(int amt, QVariant is_attack = false,
                                           QString hurt_anim = QStringLiteral("Impact"), bool blockable = true);
    Q_INVOKABLE bool is_wounded() const;
    Q_INVOKABLE engine::Task<> awaken();
    Q_INVOKABLE engine::Task<bool> untangle();
    Q_INVOKABLE engine::Task<> power_up(int level);
    Q_INVOKABLE engine::Task<> add_to_inventory(engine::Node* card, bool adding = false, bool from_draw = false);
    Q_INVOKABLE engine::Task<> lose_loot(QStringList typeOR, QStringList typeAND = {});
    Q_INVOKABLE engine::Node* inventory_has(const QString& title = {}) const;
    Q_INVOKABLE bool inventory_has_type(const QStringList& typeOR, const QStringList& typeAND = {}) const;

    // ---- The fight and the figure (HeroAttack) ----
    // Joins a combat: `fighting`, COMBAT modifiers cleared, death reported to the combat, the
    // cards' own combat hooks, usable cards lit.
    Q_INVOKABLE virtual void enter_combat(engine::Node* combat);
    // Puts the figure in the stance that fits (wounded, fighting, idle), leaving a strike, hurt,
    // cheer or sulk that is under way to run out. Completes once the stance plays.
    Q_INVOKABLE engine::Task<> update_stance();
    // The strike on a monster card: completes once the hit effect on it has ended; the caller
    // deals the damage.
    Q_INVOKABLE engine::Task<> hero_attack(engine::Node* monster);
    // The idle flourish on each timeout of the UniqueTimer.
    Q_INVOKABLE void _on_UniqueTimer_timeout();
    // The animated figure under the viewport, or null while only the portrait stands in.
    Animated* figure() const;

signals:
    void hero_is_dead(heroes::Hero* hero);
    void hero_attacking();
    // The signals named like the check method and the pending-damage field.
    void ability_check_started(engine::Node* die);
    void taking_damage_started(engine::Node* token);

protected:
    void _enter_tree() override;

private:
    engine::Task<> run_death();
    void offer_hint(const QString& key, const QString& glow_box = {});
    void set_stat(const QString& name, int value);
    void clear_slot(HeroDuration d, bool abilities, bool floors);
    void ensure_ability_stacks();
    HeroModStack* stack_by_name(const QString& stack, const QString& ability);
    const HeroModStack* stack_by_name(const QString& stack, const QString& ability) const;
    HeroAbilityStack* ability_stack_by_name(const QString& stack, const QString& ability);
    const HeroAbilityStack* ability_stack_by_name(const QString& stack, const QString& ability) const;
    void show_cards_of(engine::Node* holder, bool visible);
    void set_pending_visible(engine::Node* n, bool visible);
    void record_stat(const QString& stat, int amount);

    QHash<QString, int> stat_max_;
    bool entered_once_ = false;
    mutable QPointer<engine::Node> maproom_;
    QString maproom_path_;
    QPointer<engine::Node> exploring_, resolving_, rolling_d10_, rolling_d6_, fighting_, taking_damage_,
        losing_loot_;
    QString portrait_art_, mini_art_, figure_;
    engine::Event death_;
    int deaths_started_ = 0;
};

}  // namespace heroes
