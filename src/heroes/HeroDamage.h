#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

#include "engine/Task.h"

namespace engine {
class Node;
}

namespace heroes {

class DamageTokenBase;
class Hero;

// A hero's damage and death: the token the player accepts (after lessening it with cards), the
// last chance before a lethal hit, the hurt reaction and the death sequence, and the status
// rules around them. Every step is owned by the hero it concerns.
class HeroDamage {
public:
    static constexpr double TOKEN_SCALE = 0.715;
    static constexpr double HINT_LEFT = 760;
    static constexpr double HINT_WIDTH = 700;
    static constexpr int MALE_HURT_SOUNDS = 11, OTHER_HURT_SOUNDS = 5;
    static constexpr int FEMALE_DEATH_SOUNDS = 5, OTHER_DEATH_SOUNDS = 4;
    static constexpr const char* WARNING_SOUND = "negative_event.wav";
    static constexpr const char* DEAD_MINI = "assets/art/heroes/minis/dead_hero.svg";
    static constexpr double BOARD_FADE = 3.0, FIGURE_FADE = 1.5;

    // `is_attack`: false for a trap or room, true for an attack without a monster card, or the
    // attacking monster card itself. Completes when the health loss (and any death) is done.
    static engine::Task<> take_damage(Hero& hero, int amt, QVariant is_attack = false,
                                      QString hurt_anim = QStringLiteral("Impact"), bool blockable = true);
    // The last chance before a lethal hit: highlights the cards that could still help and waits
    // for a second acceptance. None for a hero asleep or ensnared.
    static engine::Task<> death_save(Hero& hero, DamageTokenBase* token, bool is_attack, bool blockable);
    // The cards death_save would offer, in inventory then skill order.
    static QList<engine::Node*> death_save_cards(const Hero& hero, bool is_attack, bool blockable);
    static engine::Task<> hero_hurt(Hero& hero, QString hurt_anim);
    static engine::Task<> on_hero_death(Hero& hero);

    static bool is_wounded(const Hero& hero);
    static engine::Task<> awaken(Hero& hero);
    static engine::Task<bool> untangle(Hero& hero);
    static void _check_corpses(Hero& hero);
    // The debug level skip: abilities, vitality and weapons raised to suit `level`.
    static engine::Task<> power_up(Hero& hero, int level);

    // The prestige a death costs (0 or less).
    static int death_penalty(int dungeon_level, bool campaign);
    // Seconds from the start of the hurt reaction to the sound's play call and to the animations'
    // start, so the sound is heard 0.1 s after the animations start.
    static std::pair<double, double> hurt_timing(double audio_latency);
    static int hurt_sound_count(const QString& gender);
    static int death_sound_count(const QString& gender);
    static QString hurt_sound(const QString& gender, int n);
    static QString death_sound(const QString& gender, int n);
    // Whether a snare or sleep keeps the hero from its death save and most card uses.
    static bool is_incapacitated(const Hero& hero);

private:
    static void release_pending(Hero& hero);
    static engine::Task<> defeat(Hero& hero);
};

}  // namespace heroes
