#pragma once
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>

#include "engine/Node.h"
#include "engine/Value.h"

namespace scoring {

class GameStats;

// What outlasts a game, kept encrypted in player.dat in the user folder: the lifetime score and
// its rank ladder (which unlocks heroes and party slots), lifetime die counts, the record of every
// game, the hints already shown and the achievements. The node "PlayerData" under the global
// object; loads when it first enters the tree.
class PlayerData : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(engine::Value player_data READ get_player_data)

public:
    static const QString FILE_NAME;
    // The build's pass phrase (GLOAM_PROFILE_PASSPHRASE).
    static const QString PASS_PHRASE;
    static constexpr int RANKS = 22;
    static constexpr int MAX_RANK = RANKS - 1;

    struct Rank {
        qint64 score;
        const char* name;
    };
    static const std::array<Rank, RANKS> UNLOCK_LEVEL;
    struct HeroUnlock {
        const char* hero;
        int rank;
    };
    static const std::array<HeroUnlock, 14> HERO_UNLOCK_LEVEL;
    struct SlotUnlock {
        int party;
        int rank;
    };
    static const std::array<SlotUnlock, 4> SLOT_LEVELS;

    PlayerData();
    ~PlayerData() override;

    const engine::Value& get_player_data() const { return player_data_; }
    // Gains waiting to be added to the lifetime score (not saved).
    const QList<qint64>& score_queue() const { return score_queue_; }

    // Replaces the profile with the file's (the defaults when there is none or it is unreadable).
    Q_INVOKABLE bool load_data();
    // Writes the whole profile atomically; with update_score, applies the score queue first. Only
    // the tavern's rank bar and leaving the tree with a queue ask for that: the profile's own
    // saves (records, hints) leave the queue for the tavern to show as a rank-up. Returns whether
    // the file was written (a failure is logged).
    Q_INVOKABLE bool save_data(bool update_score = true);

    Q_INVOKABLE qint64 get_player_score() const;
    Q_INVOKABLE void add_to_player_score(qint64 amount);
    Q_INVOKABLE qint64 update_player_score();

    Q_INVOKABLE int get_unlock_level() const;
    Q_INVOKABLE int get_next_unlock_level(int index) const;
    Q_INVOKABLE bool is_unlocked(int index) const;
    Q_INVOKABLE int get_max_hero_slots() const;
    Q_INVOKABLE bool hero_unlocked(const QString& hero_id) const;
    Q_INVOKABLE QString get_hero_name(int index) const;
    Q_INVOKABLE QString get_rank_name(int index) const;
    Q_INVOKABLE qint64 get_rank_score(int index) const;
    // A stable hash of the rank's name, and the colour of its bar made from it.
    static quint32 rank_hash(int index);
    static QColor rank_color(int index);
    // The three candidate colours of a rank that the preview lays out.
    static std::array<QColor, 3> rank_candidates(int index);

    Q_INVOKABLE void add_to_die_stats(int sides, int roll);
    Q_INVOKABLE engine::Value get_die_stats(const QString& die) const;

    // Stores a record by its "gameId" (moving it to the end of "games") and saves.
    Q_INVOKABLE void save_game_stats(const engine::Value& record);
    // The same for a running game's record, which every later save refreshes from the live node.
    void save_game_stats(GameStats* live);
    Q_INVOKABLE engine::Value get_games();

    Q_INVOKABLE bool has_hint(const QString& key) const;
    // True the first time for a key (recorded and saved); false once shown or with all hints off.
    Q_INVOKABLE bool do_hint(const QString& key);
    Q_INVOKABLE void reset_hints();

    Q_INVOKABLE void add_achievement(const QString& title);
    Q_INVOKABLE bool is_achieved(const QString& title) const;

    QString file_path() const;

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    // Run on its own (under the root), the profile lays out its rank colours to look at.
    void build_colour_preview();
    void refresh_live_records();
    bool keep_bad_file_aside();
    bool list_contains(const char* key, const QString& text) const;

    engine::Value player_data_;
    QList<qint64> score_queue_;
    QList<QPointer<GameStats>> live_records_;
    bool loaded_ = false;
    // The file on disk could not be read whole: keep it before it is first overwritten.
    bool bad_file_ = false;
};

}  // namespace scoring
