#pragma once
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "engine/Node.h"
#include "engine/Value.h"

namespace core {

class ResourceQueue;

// The one node that lives from program start to program end, "/root/Global": the fixed switches,
// the settings, the run state, start-up, and the services every screen and card uses.
class Global : public engine::Node {
    Q_OBJECT
    // Settings, read and written by name.
    Q_PROPERTY(double MASTER_VOL MEMBER MASTER_VOL)
    Q_PROPERTY(double SFX_VOL MEMBER SFX_VOL)
    Q_PROPERTY(double MUSIC_VOL MEMBER MUSIC_VOL)
    Q_PROPERTY(double AUDIO_LATENCY MEMBER AUDIO_LATENCY)
    Q_PROPERTY(double ANIM_SPEED MEMBER ANIM_SPEED)
    Q_PROPERTY(bool DROP_LOOT MEMBER DROP_LOOT)
    Q_PROPERTY(bool AUTO_LINK MEMBER AUTO_LINK)
    Q_PROPERTY(bool EXP_CARDS MEMBER EXP_CARDS)
    Q_PROPERTY(bool HINTS_ON MEMBER HINTS_ON)
    Q_PROPERTY(bool FULLSCREEN MEMBER FULLSCREEN)
    Q_PROPERTY(int GAME_SKIN MEMBER GAME_SKIN)
    Q_PROPERTY(int DIFFICULTY MEMBER DIFFICULTY)
    Q_PROPERTY(double GPU_PARTICLES MEMBER GPU_PARTICLES)
    Q_PROPERTY(bool ALL_HINTS_OFF MEMBER ALL_HINTS_OFF)
    // Run fields (saved with a game).
    Q_PROPERTY(int campaign MEMBER campaign)
    Q_PROPERTY(int active_hero MEMBER active_hero)
    Q_PROPERTY(int dungeon_level MEMBER dungeon_level)
    Q_PROPERTY(int difficulty MEMBER difficulty)
    Q_PROPERTY(bool seeded MEMBER seeded)
    Q_PROPERTY(bool initialized MEMBER initialized)
    Q_PROPERTY(double dieError MEMBER dieError)
    // The party, as nodes, for code that reaches the run by name.
    Q_PROPERTY(QVariantList Heroes READ get_heroes_list)
    // Not saved.
    Q_PROPERTY(int num_scenes MEMBER num_scenes)
    Q_PROPERTY(bool game_over MEMBER game_over)
    // A fixed switch of the build; a property so that tests can turn the debug aids on.
    Q_PROPERTY(bool DEBUG MEMBER DEBUG)

public:
    static constexpr const char* VERSION = "1.07.13";
    static constexpr bool SINGLE_COMBAT = true;
    static constexpr bool ENCOUNTERS_PERSISTENT = false;
    static constexpr bool TAP_TO_VIEW = false;
    static constexpr bool FREE_RES = false;
    static constexpr int progress_update = 8;
    static constexpr int SFX_QUEUE_MAX = 30;
    static constexpr double SFX_MIN_DELAY = 0.05;
    static constexpr int SKIN_COUNT = 6;
    static constexpr const char* SETTINGS_FILE = "settings";

    // The fourteen setting keys, in the order the settings file keeps them.
    static const QStringList& setting_keys();

    Global();
    ~Global() override;

    // The settings file: one dictionary of the fourteen keys in order.
    engine::Value settings_value() const;
    // Writes the settings file atomically; false (with a message naming the file) when it failed.
    Q_INVOKABLE bool save_settings(const QString& file = QLatin1String(SETTINGS_FILE));
    // Reads and applies the settings file if there is one; see apply_settings.
    Q_INVOKABLE void load_settings(const QString& file = QLatin1String(SETTINGS_FILE));
    // Applies the fourteen keys of a dictionary, each checked for its kind and clamped to its
    // range; anything else in it is ignored. A value that does not fit keeps the setting as it
    // was, with one line naming the key. Returns whether the value was a dictionary.
    bool apply_settings(const engine::Value& settings, const QString& source = {});

    // 20·log10 of a linear volume, floored so that silence is -80 dB.
    static double linear_to_db(double linear);

    // A copy of the image resized by the factors, capped so that no side exceeds max_px.
    static QImage scale_texture(const QImage& image, QPointF scale, int max_px = 256);

    // Settings.
    double MASTER_VOL = 1.0;
    double SFX_VOL = 1.0;
    double MUSIC_VOL = 1.0;
    double AUDIO_LATENCY = 0.1;
    double ANIM_SPEED = 1.0;
    bool DROP_LOOT = false;
    bool AUTO_LINK = true;
    bool EXP_CARDS = true;
    bool HINTS_ON = true;
    bool FULLSCREEN = false;
    int GAME_SKIN = 0;
    int DIFFICULTY = 0;
    double GPU_PARTICLES = 1.0;
    bool ALL_HINTS_OFF = false;

    QVariantList get_heroes_list() const;

    // Run fields.
    QList<QPointer<engine::Node>> Heroes;
    int campaign = 0;
    int active_hero = 0;
    int dungeon_level = 1;
    int difficulty = 0;
    bool seeded = false;
    bool initialized = false;
    double dieError = 0.0;

    int num_scenes = 0;
    bool game_over = false;
    bool DEBUG = false;

signals:
    void scene_loaded();
    void hero_added();
    void new_combat(engine::Node* combat);
};

}  // namespace core
