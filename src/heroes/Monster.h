#pragma once
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <vector>

#include "core/Card.h"
#include "engine/Task.h"
#include "heroes/ModStack.h"

namespace engine {
class AudioPlayer;
class CanvasItem;
class Label;
}  // namespace engine

namespace core {
class ScrollPopup;
}

namespace loot {
class Loot;
}

namespace heroes {

class Hero;

// The durations of a monster's modifiers. A type of its own, so a hero's duration never indexes
// a monster's stack (a hero's ROUND is 3, which a monster's two slots do not have).
enum class MonsterDuration : int { COMBAT = 0, ROUND = 1 };
using MonsterModStack = ModStack<MonsterDuration, 2>;

// The card model of every monster the party fights ("Global/Monster"). Each monster is a scene of
// its own ("Global/Monsters/<Name>") that only sets values: stats, loot, weaknesses, art, sounds and
// its ability icons. It holds the stats and modifier stacks, takes damage, strikes and flinches,
// and at its death scores, and shares out its experience and loot among the credited heroes.
//
// The fight it joins is remembered when it enters it (enter_combat), so its death never depends on
// which hero happens to be active. The combat screen is reached by name; from it the monster uses:
//   _on_targeted(monster), _on_monster_is_dead(monster)   connected when it enters
//   release_targeting(monster) -> QVariantList             at its death: takes the heroes who
//                                                          target it out of the round table and
//                                                          returns them
//   combatPhase (property, "specials" in the specials phase)
//
// Children it builds when the scene has none (looked up by these names):
//   CardFace (the composed face, drawing with the flip material), CardBack, Glow, Area2D,
//   Health/amount, AV/Current, DMG/Current (the labels) with their boxes AV and DMG,
//   EnterCombatSound, AttackSound, DeathSound.
// Ability icons are the children in group "Special".
class Monster : public core::Card {
    Q_OBJECT
    Q_PROPERTY(QString attack_anim MEMBER attack_anim)
    Q_PROPERTY(double attack_delay MEMBER attack_delay)
    Q_PROPERTY(int max_health MEMBER max_health)
    Q_PROPERTY(int base_attack MEMBER base_attack)
    Q_PROPERTY(int base_damage MEMBER base_damage)
    Q_PROPERTY(int xp MEMBER xp)
    Q_PROPERTY(int loot MEMBER loot)
    Q_PROPERTY(QStringList use_list MEMBER use_list)
    Q_PROPERTY(int health MEMBER health)
    Q_PROPERTY(int av MEMBER av)
    Q_PROPERTY(int dmg MEMBER dmg)
    Q_PROPERTY(bool dropped_loot MEMBER dropped_loot)
    Q_PROPERTY(bool is_dying MEMBER is_dying)
    Q_PROPERTY(bool is_dead MEMBER is_dead)
    // The dungeon level whose deck it belongs to; picks the card back.
    Q_PROPERTY(int level MEMBER level)
    // The illustration in the art window.
    Q_PROPERTY(QString art READ get_art WRITE set_art)
    // Logical sound names (generated WAVs under the sound folder).
    Q_PROPERTY(QString enter_sound MEMBER enter_sound)
    Q_PROPERTY(QString attack_sound MEMBER attack_sound)
    Q_PROPERTY(QString death_sound MEMBER death_sound)
    // The credited heroes as nodes.
    Q_PROPERTY(QVariantList heroes READ get_heroes_value WRITE set_heroes_value)
    Q_PROPERTY(engine::Node* combat READ get_combat)

public:
    static constexpr double CARD_WIDTH = 600.0;
    static constexpr double CARD_HEIGHT = 825.0;
    // The burn-dissolve at death.
    static constexpr double DURATION = 2.0;
    static constexpr double INFO_WIDTH = 752.0;
    static constexpr double ENLARGE_SHIFT = -376.0;
    static constexpr double POPUP_DROP = 101.0;
    // Where loot and tokens lie on a slain monster, in the monster card's units.
    static constexpr double LOOT_LEFT = 75.0;
    static constexpr double TOKEN_TOP = 75.0;
    static constexpr double LOOT_SCALE = 0.28;
    static constexpr const char* DIFFICULTY_LABEL = "Difficulty setting";
    static constexpr const char* SCORE_CATEGORY = "Monster";

    // The experience an ability costs from 1 up to the index; the division serves the hero who is
    // furthest from a rise first.
    struct xpSort {
        static constexpr std::array<int, 11> XP{0, 0, 1, 3, 6, 11, 19, 31, 47, 67, 92};
        // A hero's unspent experience plus the cost of its primary ability's level.
        static int key(const Hero& hero);
        static bool xp_sort(const Hero* a, const Hero* b);
    };

    Monster();
    ~Monster() override;

    // ---- Fields ----
    QString attack_anim = QStringLiteral("Impact");
    double attack_delay = 0.3;
    int max_health = 0;
    int base_attack = 0;
    int base_damage = 0;
    int xp = 0;
    int loot = 1;
    QStringList use_list;
    int health = 0;
    int av = 0;
    int dmg = 0;
    MonsterModStack av_mods;
    MonsterModStack dmg_mods;
    // COMBAT: the face-triggered icons of this fight; ROUND: those that may still fire this round.
    std::array<QList<QPointer<engine::Node>>, 2> specials;
    bool dropped_loot = false;
    QList<QPointer<Hero>> heroes;
    bool is_dying = false;
    bool is_dead = false;
    int level = 1;
    QString enter_sound = QStringLiteral("monster_enter");
    QString attack_sound = QStringLiteral("monster_attack");
    QString death_sound = QStringLiteral("monster_death");

    QList<QPointer<engine::Node>>& specials_of(MonsterDuration d) { return specials[size_t(int(d))]; }

    // ---- Stats ----
    Q_INVOKABLE void update_stats();
    // The fields modify_stat may change.
    static const QStringList& modifiable_stats();
    // Adds `amt` to a field of modifiable_stats, then keeps health in 0..max_health and refreshes the
    // labels; another name changes nothing and is reported. No death follows: the fight decides.
    Q_INVOKABLE bool modify_stat(const QString& stat, int amt);
    static int get_mod_value(const MonsterModStack& mods) { return mods.sum(); }
    static QString get_mod_list(const MonsterModStack& mods) { return mods.list(); }
    // Stacks by name ("av_mods", "dmg_mods") for rooms and cards that reach the monster by name;
    // duration 0 is COMBAT, 1 ROUND.
    Q_INVOKABLE void set_mod(const QString& stack, int duration, const QString& label, int value);
    Q_INVOKABLE int get_mod(const QString& stack, int duration, const QString& label) const;
    Q_INVOKABLE void clear_round_mods();
    // Not bounded below.
    Q_INVOKABLE int get_attack_value();
    // At least 0.
    Q_INVOKABLE int get_damage();

    // ---- The fight ----
    Q_INVOKABLE void enter_combat(engine::Node* combat);
    engine::Node* get_combat() const { return combat_; }
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE void on_D10_update_specials(int num);
    // The children of `node` (this monster when null) in group "Special", in child order.
    Q_INVOKABLE QList<engine::Node*> get_specials(engine::Node* node = nullptr) const;
    // The damage-changing abilities transform the amount in child order; a positive rest is lost.
    Q_INVOKABLE engine::Task<> take_damage(int amt);
    // A boss and the doppelganger strike and flinch their own way.
    Q_INVOKABLE virtual void monster_attack();
    virtual engine::Task<> jump_card();
    Q_INVOKABLE virtual engine::Task<> bounce_card();
    engine::Task<> draw_card(QPointF pos, QPointF scale);
    Q_INVOKABLE void on_short_press();
    Q_INVOKABLE void on_double_click();

    // ---- Viewing ----
    engine::Task<> enlarge_card(QPointF offset = {}) override;
    Q_INVOKABLE core::ScrollPopup* display_info(double max_width = INFO_WIDTH);
    QString info_text() const;
    // "Weaknesses: A, B and C"; empty for none.
    static QString weakness_text(const QStringList& titles);
    // "Absorb Attack" for absorb_attack.
    static QString method_label(const QString& use_method);

    // ---- Death and the sharing out ----
    // Completes when the monster is dead (after monster_is_dead). A second call while dying or
    // dead returns at once.
    Q_INVOKABLE virtual engine::Task<> monster_death(bool dissolve = true);
    // Lays the loot and experience tokens on the card for the players to share out, and waits until
    // both are taken.
    Q_INVOKABLE virtual engine::Task<> drop_loot();
    // Experience a point at a time round the sorted heroes, then the loot cards.
    Q_INVOKABLE virtual engine::Task<> divide_loot();
    Q_INVOKABLE bool use_Loot_on_HeroSlot(engine::Node* card, engine::Node* slot, bool check = false);
    Q_INVOKABLE bool use_Loot_on_HeroTab(engine::Node* card, engine::Node* tab, bool check = false);

    // The latched death: valid once the death began, fired when it is over.
    engine::Event death_event() const { return death_; }

    // The amounts of the experience tokens: min(n, xp) tokens, the remainder on the first ones.
    static std::vector<int> token_amounts(int xp, int heroes);
    // A boss's score: 4·L² with L = max(dungeon_level - 1, 1) in a regular game on difficulty 0,
    // else its experience.
    static int boss_score(int xp, int dungeon_level, int difficulty, bool campaign);
    // How far the hit reaction has shrunk the card `elapsed` seconds in (0 before it starts).
    static double bounce_offset(double elapsed);

    QString get_art() const { return art_; }
    void set_art(const QString& path);
    QVariantList get_heroes_value() const;
    void set_heroes_value(const QVariantList& list);

    engine::Label* health_label() const;
    engine::Label* av_label() const;
    engine::Label* dmg_label() const;

signals:
    void monster_is_dead(engine::Node* monster);
    void loot_drawn(engine::Node* monster);
    void targeted(engine::Node* monster);

protected:
    void _enter_tree() override;
    // The card the next share of loot is: the loot deck's top, once the queue gives this monster its
    // turn. A boss hands out cards of its own.
    virtual engine::Task<engine::Node*> take_loot_card();
    // Runs in the death once the loot is shared out, before the card goes to the discard pile.
    virtual engine::Task<> after_loot_shared();
    // The strike after the attack sound's latency.
    engine::Task<> strike();

private:
    int* stat_field(const QString& stat);
    MonsterModStack* stack_by_name(const QString& stack);
    const MonsterModStack* stack_by_name(const QString& stack) const;
    engine::CanvasItem* glow() const;
    void end_busy();
    void set_parts_alpha(double a);
    void open_stat_popup(const QString& box, QPointF at);
    QList<Hero*> living_credited() const;
    void release_engaged(engine::Node* combat);
    void post_score();
    void announce_empty_deck();
    engine::Task<> deal_loot(Hero* hero, engine::Node* card);
    bool has_shares_left() const;
    // Whether a share still belongs to this card: lying on it, or lifted off it for a drag or a view.
    bool holds(const engine::Node* share) const;
    // What is still lying on the card when it leaves play goes with it to the discard pile.
    void clear_leftover_shares();
    bool use_Loot(engine::Node* card, Hero* hero, bool check);
    QString back_path() const;
    void compose_face();
    void layout_icons();
    void bind_sounds();

    QString art_;
    QPointer<engine::Node> combat_;
    // The loot cards laid on the card at the death, for the players to take.
    QList<QPointer<loot::Loot>> laid_;
    engine::Event death_;
    bool entered_ = false;
};

}  // namespace heroes
