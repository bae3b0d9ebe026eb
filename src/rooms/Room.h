#pragma once
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "core/Card.h"
#include "engine/Task.h"

namespace engine {
class Button;
class Label;
class Tween;
class AudioPlayer;
}  // namespace engine

namespace heroes {
class Hero;
}

// The saved fields of a room card: what the rules change, and what its scene gave it (a kept card
// is rebuilt from its fields, not from its scene).
#define GLOAM_ROOM_FIELDS                                                                               \
    "persistent", "advance_on_click", "xp_given", "description", "act_text", "art", "enter_sound_name", \
        "ambient_sound_name"

namespace rooms {

// The room's picture drawn through its flip: `time` 0.5 shows the back (`reverse`), 1.0 the face,
// turning edge-on between; `mask` softens ("blur") or trims ("edge") the outline. Each card owns
// its own, so one card's flip never shows on another.
class RoomImage : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(QString reverse READ get_reverse WRITE set_reverse)
    Q_PROPERTY(QString mask READ get_mask WRITE set_mask)
    Q_PROPERTY(double time READ get_time WRITE set_time)
    Q_PROPERTY(QString face READ get_face WRITE set_face)

public:
    static constexpr const char* MASK_BLUR = "blur";
    static constexpr const char* MASK_EDGE = "edge";

    RoomImage();
    QString get_reverse() const { return reverse_; }
    void set_reverse(const QString& path);
    QString get_mask() const { return mask_; }
    void set_mask(const QString& m);
    double get_time() const { return time_; }
    void set_time(double t);
    QString get_face() const { return face_path_; }
    void set_face(const QString& path);
    void set_face_picture(std::shared_ptr<engine::Picture> p);
    // Whether the back shows now (the flip has not passed edge-on).
    bool shows_back() const { return time_ < 0.75; }

    void draw(QPainter& painter) override;

private:
    QString reverse_, mask_, face_path_;
    double time_ = 1.0;
    std::shared_ptr<engine::Picture> back_, face_;
};

// The base of every room card: the flip in from its map room and the spin back, minimising, the
// default encounter, the leave path, staying on the map, the click hooks, and the helpers the room
// scripts build their encounters from.
//
// One visit runs from resolve_room to the end of the leave path. The leave path runs at most once
// per visit however many acts, item uses and buttons ask for it; every step of a room script
// checks `visit_over(visit)` after each wait and stops when the visit has ended.
class Room : public core::Card {
    Q_OBJECT
    Q_PROPERTY(bool persistent MEMBER persistent)
    Q_PROPERTY(bool advance_on_click MEMBER advance_on_click)
    Q_PROPERTY(QPointF map_pos MEMBER map_pos)
    Q_PROPERTY(bool is_minimized MEMBER is_minimized)
    Q_PROPERTY(QStringList xp_given MEMBER xp_given)
    Q_PROPERTY(QString description READ get_description WRITE set_description)
    Q_PROPERTY(QString act_text READ get_act_text WRITE set_act_text)
    // The illustration in the face's art window, and the generated sounds of the two players.
    Q_PROPERTY(QString art READ get_art WRITE set_art)
    Q_PROPERTY(QString enter_sound_name READ get_enter_sound_name WRITE set_enter_sound_name)
    Q_PROPERTY(QString ambient_sound_name READ get_ambient_sound_name WRITE set_ambient_sound_name)

public:
    static constexpr double SIZE = 1125.0;
    static constexpr double FLIP_DUR = 1.3;
    static constexpr double FLIP_TIME_START = 0.4;
    static constexpr double FLIP_FADE_START = 1.0;
    static constexpr double SPIN_DUR = 1.3;
    static constexpr double SPIN_FADE_DUR = 0.3;
    static constexpr double SPIN_TURN_START = 0.3;
    static constexpr double SPIN_BLUR_AT = 0.25;
    static constexpr double MINIMISE_DUR = 0.3;
    static constexpr double HINT_WIDTH = 700.0;
    static constexpr double GEM_TIP_SHIFT = 100.0;
    // Scale of a loot card lying on the room, before the room's own scale.
    static constexpr double OFFERED_SCALE = 0.28;

    Room();

    // ---- Fields ----
    bool persistent = false;
    bool advance_on_click = true;
    QList<QPointer<heroes::Hero>> bypassed;
    QPointF map_pos;
    bool is_minimized = false;
    // Heroes (by name) already given this room's pass experience, over all visits.
    QStringList xp_given;

    QString get_description() const;
    void set_description(const QString& text);
    QString get_act_text() const;
    void set_act_text(const QString& text);
    QString get_art() const { return art_; }
    void set_art(const QString& path);
    QString get_enter_sound_name() const { return enter_sound_name_; }
    void set_enter_sound_name(const QString& name);
    QString get_ambient_sound_name() const { return ambient_sound_name_; }
    void set_ambient_sound_name(const QString& name);
    // The file of a generated sound by its recipe name.
    static QString sound_file(const QString& name);

    // The back picture of a room colour, "" for none.
    static QString back_picture(const QString& colour);
    static QString frame_picture(const QString& colour);

    // ---- Nodes ----
    RoomImage* image() const;
    engine::Label* title_label() const;
    engine::Label* description_label() const;
    engine::Button* left_button() const;
    engine::Button* right_button() const;
    engine::Button* hide_button() const;
    engine::CanvasItem* persistent_gem() const;
    engine::AudioPlayer* enter_sound() const;
    engine::AudioPlayer* ambient_sound() const;
    QString gem_tooltip;

    // ---- The base's operations ----
    engine::Task<> explore_flip(QPointF sp, QPointF ep);
    // The default encounter: the first click on the card leaves. Room scripts override it and
    // call start_visit() first.
    Q_INVOKABLE virtual engine::Task<> resolve_room();
    engine::Task<> spin_back();
    // The leave path, once per visit; later calls of the same visit wait for the first to end.
    Q_INVOKABLE virtual engine::Task<> _on_LeftButton_pressed();
    Q_INVOKABLE virtual void on_double_click();
    Q_INVOKABLE virtual void on_single_click();
    Q_INVOKABLE engine::Task<> _on_HideButton_pressed();
    Q_INVOKABLE void _on_Peristent_gui_input(engine::InputEvent* event);

    // ---- The visit ----
    // Starts a visit: a new visit number, the act not started, no use pending. Returns the number.
    int start_visit();
    int visit() const { return visit_; }
    // Whether visit `v` has ended (left, or a newer visit began).
    bool visit_over(int v) const { return v != visit_ || leaving_; }
    bool is_leaving() const { return leaving_; }
    // Latched: fires when the leave path of the current visit has completed.
    engine::Event left_event() const { return left_; }
    bool act_started() const { return act_started_; }
    // Marks the act started; false when it already was or the visit is over.
    bool begin_act();
    bool use_pending() const { return use_pending_; }
    // Whether the room may take loot now (not leaving, no use pending).
    bool takes_loot_now() const { return !leaving_ && !use_pending_ && visit_ > 0; }
    // Makes the room a drop target for loot, or not.
    void set_drop_target(bool on);

    // ---- The pattern the room scripts follow ----
    struct CheckOutcome {
        heroes::Hero* hero = nullptr;
        bool passed = false;
        bool excused = false;
    };
    bool is_excused(const heroes::Hero* hero) const;
    // Excuses a hero from this visit's checks (the room's own item spared it).
    void spare(heroes::Hero* hero);
    void mark_ability(const QString& ability);
    // Each hero of the group in turn; `on_result` runs as each check ends (passed or failed). Stops
    // as soon as the visit ends; returns whether it ran to its end.
    engine::Task<bool> check_loop(QString ability,
                                  std::function<engine::Task<>(Room*, CheckOutcome)> on_result);
    // The active hero checks for the whole group. On a pass every hero of the group hears it; on a
    // failure each in turn becomes active and hears it; then the checker is active again. Returns
    // the check's outcome (hero null when the visit ended).
    engine::Task<CheckOutcome> group_check(QString ability,
                                           std::function<engine::Task<>(Room*, CheckOutcome)> on_each = {});
    // Room damage of the dungeon level (not an attack); the drop target is off meanwhile.
    engine::Task<> room_damage(heroes::Hero* hero);
    // Pass experience, once per hero over all visits when `once` is set; returns whether given.
    engine::Task<bool> give_xp(heroes::Hero* hero, int amount, bool once = true, int points = 0);
    void add_score(const QString& category, const QString& key, int points);
    void score_room(int points) { add_score(QStringLiteral("Room"), title, points); }
    // Discards the used card and records its use (no score entry for 0 points); false when refused (a use is
    // pending or the visit is over). Only one use runs at a time; the drop target is off meanwhile.
    engine::Task<bool> item_use(core::Card* loot, int points, bool play_sfx = true, double pre = 0.0,
                                double post = 0.0);
    QPointer<heroes::Hero> item_user;
    // After the room's item was used: passes a pending check, or starts the act when it has not
    // started; anything else is left alone.
    void forced_pass();
    // The top loot card (or a named specialty card) to the hero; nothing when the deck has none.
    engine::Task<bool> loot_reward(heroes::Hero* hero, QString specialty = {});
    // A fight of `count` monsters of the current level plus `mod`, through the combat seam.
    engine::Task<bool> fight(int count, int mod = 0);
    // A loot card laid on the room for the party to take (mask OFFERED).
    engine::Task<> offer_card(core::Card* loot, QPointF pos);

    // Set by a room whose fight is against monsters of its own (scene paths, and its own music
    // table: dungeon level as text to a list of tracks); empty, the fight draws from the level's
    // deck with the combat's own music.
    QStringList fight_monsters;
    QVariantMap fight_music;
    // The combat seam: opens a fight and completes when it has ended. Unset: no fight (logged).
    using FightHook = std::function<engine::Task<bool>(Room*, int count, int mod)>;
    // Returns the hook it replaces.
    static FightHook set_fight_hook(FightHook hook);

    // The board the card lies on goes away with the game: a visit still running ends at once,
    // without its animations or signals, and the card goes to the discard pile with the loot lying
    // on it. A card is never freed with the board.
    void discard_with_board();

    // ---- A visit caught by a save ----
    // Before the visit starts again in a rebuilt run: the cards the visit laid on the room go back
    // where they came from, so the new visit turns up the same ones.
    Q_INVOKABLE virtual void rewind_visit();
    // For a room whose leave path was under way: kept on its map room or discarded, as that path
    // would have ended.
    Q_INVOKABLE virtual void finish_leaving();

    // Counts for checks of the presentation.
    int spins() const { return spins_; }
    int leaves() const { return leaves_; }

signals:
    void on_Room_resolved();
    void on_Room_clicked();
    void restoring_done();

protected:
    void _enter_tree() override;
    // The room script's act, started by the act button and the click hooks.
    virtual void run_act();
    heroes::Hero* active_hero() const;
    QList<heroes::Hero*> group_heroes() const;
    void make_active(heroes::Hero* hero);

private:
    void ensure_parts();
    void set_parts_alpha(double a);
    QList<engine::CanvasItem*> fading_parts() const;
    static constexpr int BUTTON_Z = 1;
    engine::Task<> leave_path();
    engine::Task<> persistent_hint();
    engine::Task<> default_encounter(int v);

    int visit_ = 0;
    bool leaving_ = false;
    bool act_started_ = false;
    bool use_pending_ = false;
    bool entered_ = false;
    int spins_ = 0;
    int leaves_ = 0;
    engine::Event left_;
    QString description_;
    QString act_text_;
    QString art_;
    QString enter_sound_name_ = QStringLiteral("room_enter");
    QString ambient_sound_name_ = QStringLiteral("room_ambient");
    QPointer<engine::Tween> tween_;
    QPointer<engine::Control> restore_overlay_;
};

// The flip-in sound: one of its players at random, timed so that its peak meets the flip's end.
class RoomEnlargeSFX : public engine::Node {
    Q_OBJECT
public:
    static const std::vector<double>& peaks();
    RoomEnlargeSFX();
    int chosen() const { return chosen_; }

protected:
    void _enter_tree() override;

private:
    engine::Task<> run();
    int chosen_ = -1;
    bool started_ = false;
};

// The spin-back sound.
class RoomUnenlargeSFX : public engine::Node {
    Q_OBJECT
public:
    static constexpr double LEAD = 0.3;
    RoomUnenlargeSFX();
    int chosen() const { return chosen_; }

protected:
    void _enter_tree() override;

private:
    engine::Task<> run();
    int chosen_ = -1;
    bool started_ = false;
};

}  // namespace rooms
