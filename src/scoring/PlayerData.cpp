/*
 * Holds the player's profile in memory as one value tree and writes it back whole on every save.
 * The file is read once, on first entering the tree, and ProfileFormat turns its contents into a
 * profile with every expected key. Score gains wait in a queue until a save asks for them, while
 * ranks, heroes and party slots are worked out from the stored score at each call. Records of
 * running games are followed through weak pointers, and their stored copies are renewed before
 * saves and before the list of games is handed out.
 */
#include "scoring/PlayerData.h"

#include <QFile>
#include <algorithm>

#include "engine/CanvasItem.h"
#include "engine/EncryptedFile.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Storage.h"
#include "scoring/GameStats.h"
#include "scoring/ProfileFormat.h"
#include "scoring/Run.h"

#ifndef GLOAM_PROFILE_PASSPHRASE
#error "GLOAM_PROFILE_PASSPHRASE is set by the build (src/CMakeLists.txt)"
#endif

namespace scoring {

// The profile lives in its own file: a run's save does not carry it.
GLOAM_REGISTER_CLASS(PlayerData);
GLOAM_REGISTER_SCENE("Scoring/PlayerData", PlayerData);

const QString PlayerData::FILE_NAME = QStringLiteral("player.dat");
const QString PlayerData::PASS_PHRASE = QStringLiteral(GLOAM_PROFILE_PASSPHRASE);

// The position in this table is the rank number used everywhere else, and the scores must rise
// from entry to entry. Moving or inserting an entry shifts what the two tables below unlock.
const std::array<PlayerData::Rank, PlayerData::RANKS> PlayerData::UNLOCK_LEVEL = {{
    {0, "Villager"},
    {100, "Wanderer"},
    {200, "Explorer"},
    {300, "Adventurer"},
    {400, "Pathfinder"},
    {500, "Protector"},
    {625, "Liberator"},
    {750, "Savior"},
    {875, "Defender"},
    {1000, "Defender of the Realm"},
    {1250, "Guardian"},
    {1500, "Guardian of the Realm"},
    {1850, "Champion"},
    {2200, "Grand Champion"},
    {2550, "Champion of the Realm"},
    {3050, "Knight"},
    {3550, "Valiant Knight"},
    {4050, "Knight of the Realm"},
    {4800, "Hero"},
    {5550, "Valiant Hero"},
    {6300, "Hero of the Realm"},
    {10000, "Legendary Hero"},
}};

// The number is a rank, not a score: "Monk" at 7 needs UNLOCK_LEVEL[7], which is 750 points. Each
// rank appears at most once, so get_hero_name has one answer per rank.
const std::array<PlayerData::HeroUnlock, 14> PlayerData::HERO_UNLOCK_LEVEL = {{
    {"Crusader", 0},
    {"Rogue", 1},
    {"Sorceress", 2},
    {"DwarfMiner", 4},
    {"ElfRanger", 5},
    {"Monk", 7},
    {"Aristocrat", 9},
    {"Monk Alt", 10},
    {"Crusader Alt", 12},
    {"DwarfMiner Alt", 13},
    {"ElfRanger Alt", 15},
    {"Rogue Alt", 16},
    {"Aristocrat Alt", 18},
    {"Sorcerer", 19},
}};

// Pairs of party size and rank, largest party first, because get_max_hero_slots returns at the
// first rank reached.
const std::array<PlayerData::SlotUnlock, 4> PlayerData::SLOT_LEVELS = {{{4, 21}, {3, 17}, {2, 8}, {1, 0}}};

namespace {

const engine::Value K_SCORE("player_score"), K_GAMES("games"), K_HINTS("hints"),
    K_ACHIEVEMENTS("achievements"), K_GAME_ID("gameId"), K_RESULT("result"), K_LEGACY_LENGTH("time_elasped"),
    K_LENGTH("gameLength");
// The number of GameStats::Result::INCOMPLETE, which a new record carries until game_finished.
constexpr qint64 INCOMPLETE = 1;

int clamp_rank(int index) {
    return std::clamp(index, 0, PlayerData::MAX_RANK);
}

}  // namespace

PlayerData::PlayerData() : player_data_(ProfileFormat::defaults()) {}

PlayerData::~PlayerData() = default;

QString PlayerData::file_path() const {
    return engine::Storage::user_path(FILE_NAME);
}

void PlayerData::_enter_tree() {
    // Entering the tree again must not reload, as that would throw away changes not yet saved,
    // such as die counts.
    if (loaded_) return;
    loaded_ = true;
    load_data();
    if (get_tree() && get_parent() == get_tree()->root()) build_colour_preview();
}

void PlayerData::_exit_tree() {
    // The queue is not part of the file, so gains still waiting here would be lost with the node.
    if (!score_queue_.isEmpty()) save_data(true);
}

bool PlayerData::load_data() {
    const QString path = file_path();
    const engine::EncryptedFile::Result file = engine::EncryptedFile::read(path, PASS_PHRASE);
    // No file is the normal state of a new player: defaults, success, and nothing to keep aside at
    // the first save.
    if (file.status == engine::EncryptedFile::Status::Missing) {
        player_data_ = ProfileFormat::defaults();
        bad_file_ = false;
        return true;
    }
    if (!file.ok()) {  // the reader has said why, naming the file
        player_data_ = ProfileFormat::defaults();
        bad_file_ = true;
        return false;
    }
    const ProfileFormat::Read read = ProfileFormat::read(file.data);
    for (const QString& fault : read.faults)
        engine::Log::error(QStringLiteral("Player profile %1: %2").arg(path, fault));
    // A profile with faults can still be usable, with the damaged parts at their defaults. The
    // flag is set for any fault, so the file that still holds the dropped parts is copied before a
    // save replaces it.
    player_data_ = read.profile;
    bad_file_ = !read.faults.isEmpty();
    return read.usable;
}

bool PlayerData::keep_bad_file_aside() {
    const QString path = file_path();
    if (!QFile::exists(path)) return true;
    QString aside = path + QStringLiteral(".bad");
    // Earlier copies are never replaced: the names tried are player.dat.bad, then player.dat.bad2,
    // player.dat.bad3 and so on until one is free.
    for (int n = 2; QFile::exists(aside); ++n) aside = path + QStringLiteral(".bad") + QString::number(n);
    if (!QFile::copy(path, aside)) {
        engine::Log::error(
            QStringLiteral("Player profile %1: could not keep the unreadable file as %2; not overwriting it")
                .arg(path, aside));
        return false;
    }
    engine::Log::warn(QStringLiteral("Player profile %1 could not be read; kept it as %2").arg(path, aside));
    return true;
}

void PlayerData::refresh_live_records() {
    engine::Value games = player_data_.value(K_GAMES);
    bool changed = false;
    // Runs from the end because removeAt shifts the later entries down. A pointer is null once its
    // game node is gone; the last stored copy of that record then stays as it is.
    for (qsizetype r = live_records_.size() - 1; r >= 0; --r) {
        const GameStats* live = live_records_[r];
        if (!live) {
            live_records_.removeAt(r);
            continue;
        }
        const engine::Value id = live->data.value(K_GAME_ID);
        for (qsizetype i = 0; i < games.size(); ++i) {
            // Only a record already in the list is renewed, at its place; a live record whose id
            // is not found there is not added.
            if (games.at(i).value(K_GAME_ID) == id) {
                if (games.at(i) != live->data) {
                    games.set_at(i, live->data);
                    changed = true;
                }
                break;
            }
        }
    }
    if (changed) player_data_.insert(K_GAMES, games);
}

bool PlayerData::save_data(bool update_score) {
    // Must come before the pruning, which would otherwise judge a game by an outdated result.
    refresh_live_records();
    if (Run::global_bool(this, "DEBUG")) {
        engine::Log::print(QStringLiteral("Pruning abandoned games"));
        engine::Value games = player_data_.value(K_GAMES);
        for (qsizetype i = games.size() - 1; i >= 0; --i) {
            // A record without a result reads as -1 and is kept. A game still running is dropped
            // too; its record comes back when it is stored with a win or a loss.
            if (games.at(i).value(K_RESULT).to_int(-1) == INCOMPLETE) {
                engine::Value kept = engine::Value::list();
                for (qsizetype j = 0; j < games.size(); ++j) {
                    if (j != i) kept.append(games.at(j));
                }
                games = kept;
            }
        }
        player_data_.insert(K_GAMES, games);
    }
    engine::Log::print(QStringLiteral("Saving player data..."));
    if (update_score) update_player_score();
    // The copy has to exist before the write below replaces the file. If copying fails, nothing is
    // written and the flag stays set, so the next save tries again with the changes still in
    // memory.
    if (bad_file_) {
        if (!keep_bad_file_aside()) return false;
        bad_file_ = false;
    }
    return engine::EncryptedFile::write_value(file_path(), player_data_, PASS_PHRASE) ==
           engine::Storage::Error::Ok;
}

qint64 PlayerData::get_player_score() const {
    return player_data_.value(K_SCORE).to_int();
}

void PlayerData::add_to_player_score(qint64 amount) {
    if (amount > 0) score_queue_.append(amount);
}

// Moves the whole queue into the stored score and empties it, so no gain counts twice. With 480
// stored and 15 and 10 waiting, the score becomes 505 and the rank goes from 4 to 5. Nothing is
// written to disk here.
qint64 PlayerData::update_player_score() {
    qint64 score = get_player_score();
    for (qint64 gain : score_queue_) score += gain;
    score_queue_.clear();
    player_data_.insert(K_SCORE, score);
    return score;
}

int PlayerData::get_unlock_level() const {
    const qint64 score = get_player_score();
    int reached = 0;
    for (int i = 0; i < RANKS; ++i) {
        // The last entry within the score wins: 700 points pass 625 but not 750, which gives rank
        // 6.
        if (UNLOCK_LEVEL[size_t(i)].score <= score) reached = i;
    }
    return reached;
}

int PlayerData::get_next_unlock_level(int index) const {
    return std::min(index + 1, MAX_RANK);
}

bool PlayerData::is_unlocked(int index) const {
    // Skins ask with indexes of their own: clamp rather than read past the ladder.
    return get_player_score() >= UNLOCK_LEVEL[size_t(clamp_rank(index))].score;
}

int PlayerData::get_max_hero_slots() const {
    // With 900 points, ranks 21 and 17 (10000 and 4050) are out of reach, but rank 8 needs 875, so
    // the party size is 2.
    for (const SlotUnlock& s : SLOT_LEVELS) {
        if (is_unlocked(s.rank)) return s.party;
    }
    return 1;
}

bool PlayerData::hero_unlocked(const QString& hero_id) const {
    for (const HeroUnlock& h : HERO_UNLOCK_LEVEL) {
        if (hero_id == QLatin1String(h.hero)) return is_unlocked(h.rank);
    }
    return false;
}

QString PlayerData::get_hero_name(int index) const {
    QString found;
    for (const HeroUnlock& h : HERO_UNLOCK_LEVEL) {
        if (h.rank == index) found = QLatin1String(h.hero);
    }
    return found;
}

QString PlayerData::get_rank_name(int index) const {
    return QLatin1String(UNLOCK_LEVEL[size_t(clamp_rank(index))].name);
}

qint64 PlayerData::get_rank_score(int index) const {
    return UNLOCK_LEVEL[size_t(clamp_rank(index))].score;
}

quint32 PlayerData::rank_hash(int index) {
    // FNV-1a of the rank's name: the same on every run and every build.
    quint32 hash = 2166136261u;
    for (char c : QByteArray(UNLOCK_LEVEL[size_t(clamp_rank(index))].name)) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return hash;
}

QColor PlayerData::rank_color(int index) {
    const quint32 hash = rank_hash(index);  // read as red, green, blue, alpha; alpha is dropped
    QColor c = QColor::fromRgb(int(hash >> 24), int((hash >> 16) & 0xff), int((hash >> 8) & 0xff));
    // Dark colours are lifted to half brightness with hue and saturation kept, so no rank ends up
    // nearly black.
    if (c.valueF() < 0.5) c = QColor::fromHsvF(c.hsvHueF(), c.hsvSaturationF(), 0.5);
    return c;
}

std::array<QColor, 3> PlayerData::rank_candidates(int index) {
    const quint32 hash = rank_hash(index);
    return {rank_color(index), QColor::fromHsvF(float(hash % 360) / 360.0f, 0.75f, 0.5f),
            QColor::fromHsvF(float(hash % 1024) / 1024.0f, 0.75f, 0.5f)};
}

void PlayerData::build_colour_preview() {
    // One row per rank and one column per candidate: candidate 2 of rank 3 sits at x 1100, y 195.
    constexpr double WIDTH = 500, HEIGHT = 60, COLUMN = 550, ROW = 65;
    for (int rank = 0; rank < RANKS; ++rank) {
        const std::array<QColor, 3> colours = rank_candidates(rank);
        for (int i = 0; i < 3; ++i) {
            auto* panel = new engine::Control;
            panel->set_name(QStringLiteral("Rank%1_%2").arg(rank).arg(i));
            panel->set_position({COLUMN * i, ROW * rank});
            panel->set_size({WIDTH, HEIGHT});
            panel->set_self_modulate(colours[size_t(i)]);
            add_child(panel);
        }
    }
}

void PlayerData::add_to_die_stats(int sides, int roll) {
    const QString die = QStringLiteral("d%1").arg(sides);
    // The roll is used as an index below, so anything outside 1 to sides must be stopped here. A 7
    // on a d10 raises entry 0, the total, and entry 7.
    if ((sides != 10 && sides != 6) || roll < 1 || roll > sides) return;
    engine::Value counts = player_data_.value(die);
    counts.set_at(0, counts.at(0).to_int() + 1);
    counts.set_at(roll, counts.at(roll).to_int() + 1);
    player_data_.insert(die, counts);
}

engine::Value PlayerData::get_die_stats(const QString& die) const {
    // Without this check, a name such as "games" would hand out another part of the profile.
    if (die != QLatin1String("d10") && die != QLatin1String("d6")) return engine::Value();
    return player_data_.value(die);
}

void PlayerData::save_game_stats(const engine::Value& record) {
    if (!record.contains(K_GAME_ID)) return;
    const engine::Value id = record.value(K_GAME_ID);
    const engine::Value games = player_data_.value(K_GAMES);
    engine::Value kept = engine::Value::list();
    bool removed = false;
    for (const engine::Value& g : games.items()) {
        // Takes out the first record with this id; the new one goes to the end, so the list runs
        // in order of last storing. A record without an id was refused above, as it could not be
        // found again.
        if (!removed && g.value(K_GAME_ID) == id)
            removed = true;
        else
            kept.append(g);
    }
    kept.append(record);
    player_data_.insert(K_GAMES, kept);
    save_data(false);
}

void PlayerData::save_game_stats(GameStats* live) {
    if (!live) return;
    // Listed once however often the game stores itself, so a refresh visits each live node one
    // time.
    if (!live_records_.contains(live)) live_records_.append(live);
    save_game_stats(live->data);
}

engine::Value PlayerData::get_games() {
    refresh_live_records();
    engine::Value games = player_data_.value(K_GAMES);
    bool changed = false;
    for (qsizetype i = 0; i < games.size(); ++i) {
        engine::Value g = games.at(i);
        // Records with the old key get its value moved to "gameLength", replacing one already
        // there. Since the old key is removed, the rewrite and its save happen only once per
        // record.
        if (!g.contains(K_LEGACY_LENGTH)) continue;
        g.insert(K_LENGTH, g.value(K_LEGACY_LENGTH));
        g.remove(K_LEGACY_LENGTH);
        games.set_at(i, g);
        changed = true;
    }
    if (changed) {
        player_data_.insert(K_GAMES, games);
        save_data(false);
    }
    return games;
}

bool PlayerData::list_contains(const char* key, const QString& text) const {
    for (const engine::Value& item : player_data_.value(key).items()) {
        if (item.is_string() && item.to_string() == text) return true;
    }
    return false;
}

bool PlayerData::has_hint(const QString& key) const {
    if (key.isEmpty()) return false;
    // With all hints off every key counts as shown, so do_hint returns false without recording it,
    // and the hint can still appear once hints are back on.
    return Run::global_bool(this, "ALL_HINTS_OFF") || list_contains("hints", key);
}

bool PlayerData::do_hint(const QString& key) {
    if (key.isEmpty() || has_hint(key)) return false;
    engine::Value hints = player_data_.value(K_HINTS);
    hints.append(key);
    player_data_.insert(K_HINTS, hints);
    save_data(false);
    return true;
}

void PlayerData::reset_hints() {
    player_data_.insert(K_HINTS, engine::Value::list());
    save_data(false);
}

void PlayerData::add_achievement(const QString& title) {
    if (title.isEmpty() || is_achieved(title)) return;
    engine::Value list = player_data_.value(K_ACHIEVEMENTS);
    list.append(title);
    // Unlike a hint, an achievement is not saved at once; it stays in memory until some later save
    // writes the profile.
    player_data_.insert(K_ACHIEVEMENTS, list);
}

bool PlayerData::is_achieved(const QString& title) const {
    return !title.isEmpty() && list_contains("achievements", title);
}

}  // namespace scoring
