#pragma once
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

#include "engine/CanvasItem.h"
#include "engine/Task.h"
#include "heroes/CombatRules.h"

namespace engine {
class AnimationPlayer;
class AudioPlayer;
class Sprite;
}  // namespace engine

namespace core {
class Global;
}

namespace heroes {

class Dice;
class Hero;

// The combat screen ("Global/GUI/Combat"): one fight between the heroes of the active hero's group
// and a list of monster cards, round by round. In a round the player picks a monster for the hero
// who fights (targeting), the hero rolls against the difference of attack values (rolling), the
// monster's ability of that face fires (specials), the blows fall with the monster striking first
// (damage), and slain monsters share out their experience and loot (loot).
//
// The fight's caller fills Monsters (add_monster, add_boss), starts resolve_combat, waits for the
// end (ended_event, or on_Combat_ended after checking is_ended) and frees the screen. Every step is
// owned by the screen, so a freed screen takes its waits with it; end_combat may come from outside
// (a teleport) at any point and ends the fight once.
//
// Children: "Battleground" (the backdrop without a boss), "Background" (where monster cards are
// laid out), "MonsterPos", "BossPos", "Music", "AnimationPlayer" (with "End").
class Combat : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QVariantList Monsters READ get_monsters_list)
    Q_PROPERTY(QString combatPhase READ get_combat_phase)
    Q_PROPERTY(QVariantMap musicLevel MEMBER musicLevel)
    Q_PROPERTY(engine::Node* monsterPos READ monster_pos)
    Q_PROPERTY(engine::Node* bossPos READ boss_pos)
    Q_PROPERTY(bool ended READ is_ended)

public:
    // Slots of a round entry.
    enum Slot { INDEX = 0, MONSTER = 1, ROLL = 2, SPECIAL = 3, DAMAGE = 4 };
    Q_ENUM(Slot)
    enum class Phase { None, Targeting, Rolling, Specials, Damage, Loot };

    static constexpr double WIDTH = 1280, HEIGHT = 820;
    static constexpr double DIE_SCALE = 0.715;
    static constexpr double DIE_DOWN = 4.5;  // the die stands high on the card
    static constexpr double ENTRY_GAP = 0.75;
    static constexpr double CARD_GAP = 24;  // pixels between monster cards side by side
    static constexpr double PLACE_SECONDS = 0.3;
    static constexpr double END_SECONDS = 0.6;
    static constexpr double ROLL_HINT_WIDTH = 1255;
    static constexpr double DIE_HINT_WIDTH = 700;
    static constexpr const char* BOSS_GROUP = "Boss";
    static constexpr const char* MUSIC_DIR = "/music/";

    // One hero's part of the round: its target, its accepted face and the steps it has done.
    struct RoundEntry {
        QPointer<Hero> hero;
        int index = 0;
        QPointer<engine::Node> monster;
        int roll = 0;
        bool special = false;
        bool damage = false;
        bool has(Slot s) const;
    };

    Combat();
    ~Combat() override;

    // ---- Filling and running ----
    QList<QPointer<engine::Node>> Monsters;
    std::vector<RoundEntry> Round;
    QHash<const Hero*, CombatResult> Result;
    // Dungeon level (as text) to its music tracks; a caller may replace it before the fight.
    QVariantMap musicLevel;

    // A regular monster joins the fight under MonsterPos; a boss goes first, under BossPos.
    Q_INVOKABLE void add_monster(engine::Node* monster);
    Q_INVOKABLE void add_boss(engine::Node* boss);
    // Runs the whole fight. Returns to its caller at the fight's first wait, once every fighter
    // has entered and the first round is set up.
    Q_INVOKABLE engine::Task<> resolve_combat();
    // Ends the fight, once however often and from wherever it is called.
    Q_INVOKABLE engine::Task<> end_combat();
    bool is_ended() const { return ending_; }
    // Latched: fires with on_Combat_ended; cancelled when the game is over instead, or when the
    // screen goes first, so no caller waits on a fight that will never report.
    engine::Event ended_event() const { return ended_event_; }

    // ---- The round ----
    Q_INVOKABLE void engage(engine::Node* hero);
    Q_INVOKABLE void disengage(engine::Node* hero);
    // Whether every hero of the round has the slot set; an empty round counts as not done for
    // MONSTER and done for the others. The slot by number or name ("MONSTER", ...).
    Q_INVOKABLE bool is_done(const QVariant& slot) const;
    bool is_done(Slot slot) const;
    Q_INVOKABLE bool targeting_open() const;
    // The first hero of the active group, in party order, in the round with the slot unset; else
    // the active hero's index.
    Q_INVOKABLE int get_next_hero(const QVariant& slot) const;
    int get_next_hero(Slot slot) const;
    // The monster's ability of the hero's face this round (its accepted face, else its pending
    // die's face), or null.
    Q_INVOKABLE engine::Node* get_special_ability(engine::Node* hero, engine::Node* monster) const;
    // Stores the die's face as the hero's roll and works its result out again.
    Q_INVOKABLE void update_Result(engine::Node* hero, engine::Node* d10);
    CombatResult get_result(const Hero* hero, int face) const;
    Q_INVOKABLE engine::Task<> place_monsters();
    // A monster hurt outside the damage phase (a card, a room) dies now or in the loot phase.
    Q_INVOKABLE void on_monster_damage(engine::Node* monster);

    // A dying monster's heroes leave the round; returns them (as nodes).
    Q_INVOKABLE QVariantList release_targeting(engine::Node* monster);

    Q_INVOKABLE void _on_targeted(engine::Node* monster);
    Q_INVOKABLE void _on_monster_is_dead(engine::Node* monster);
    Q_INVOKABLE void _on_hero_is_dead(engine::Node* hero);
    Q_INVOKABLE void _update_active_hero(int h);

    // By name, for cards and rooms: the hero's five slots (empty when not in the round), its
    // result, and a changed result.
    Q_INVOKABLE QVariantList get_round(engine::Node* hero) const;
    Q_INVOKABLE bool hero_is_hit(engine::Node* hero) const;
    Q_INVOKABLE bool monster_is_hit(engine::Node* hero) const;
    Q_INVOKABLE void set_result(engine::Node* hero, bool hero_is_hit, bool monster_is_hit);

    RoundEntry* entry_of(const Hero* hero);
    const RoundEntry* entry_of(const Hero* hero) const;
    Phase phase() const { return phase_; }
    QString get_combat_phase() const;
    QVariantList get_monsters_list() const;
    QList<engine::Node*> monsters() const;
    // The living heroes of the active group, in party order.
    QList<Hero*> group_heroes() const;
    // The track the fight plays (empty before it begins or without music).
    QString track() const { return track_; }
    int rounds() const { return rounds_; }

    engine::CanvasItem* monster_pos() const { return monster_pos_; }
    engine::CanvasItem* boss_pos() const { return boss_pos_; }
    engine::Control* background() const { return background_; }
    engine::Sprite* battleground() const { return battleground_; }
    engine::AudioPlayer* music() const { return music_; }
    engine::AnimationPlayer* animation_player() const { return anim_; }

    // A card that already stands where it should start from (a duplicate in the middle of the
    // screen): the next layout slides it to its place instead of dealing it in.
    Q_INVOKABLE void take_as_placed(engine::Node* card);

signals:
    void on_Combat_ended();
    void combat_roll(engine::Node* die);
    void targeting_done();
    void rolling_done();
    void specials_done();
    void damage_done();

protected:
    void _enter_tree() override;

private:
    void build();
    core::Global* global() const;
    Hero* active() const;
    void make_active(int h);

    void begin_combat();
    void begin_round();
    engine::Task<> run_round();
    void end_round();
    void start_phase(Phase p);
    // The running phase is over: its signal goes out once, and the round goes on.
    void finish_phase();
    // After a hero or monster left: a phase that is now done finishes.
    void check_phase_done();
    void check_end_of_targeting_phase();
    void refresh_extra_monsters();
    void set_cursors(bool pointing);

    engine::Task<> _check_targeting();
    engine::Task<> combat_roll(Hero* hero);
    engine::Task<> roll_hint(QString key, QPointF at, double max_width, QString glow_box);
    engine::Task<> monster_special_ability(Hero* hero);
    engine::Task<> take_damage(Hero* hero);
    engine::Task<> check_for_loot();
    void record_roll(const Hero* hero, const CombatResult& r);
    void drop_pending_die(Hero* hero);
    bool is_looting() const;
    bool lies_here(const engine::Node* monster) const;
    void leave_round(const Hero* hero);
    engine::Task<> lay_out(engine::Task<> before);

    Phase phase_ = Phase::None;
    bool started_ = false;
    bool ending_ = false;
    bool phase_signalled_ = true;
    engine::Event phase_event_;
    engine::Event ended_event_;
    QString track_;
    int rounds_ = 0;
    QList<QPointer<Hero>> fighters_;
    // Cards laid out once already: a card's position says nothing about that.
    QList<QPointer<engine::Node>> placed_;
    engine::Task<> layout_;

    engine::Sprite* battleground_ = nullptr;
    engine::Control* background_ = nullptr;
    engine::CanvasItem* monster_pos_ = nullptr;
    engine::CanvasItem* boss_pos_ = nullptr;
    engine::AudioPlayer* music_ = nullptr;
    engine::AnimationPlayer* anim_ = nullptr;
};

}  // namespace heroes
