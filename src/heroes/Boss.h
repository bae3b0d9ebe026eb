#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>

#include "heroes/Monster.h"

namespace engine {
class AnimationPlayer;
}

namespace heroes {

// An animated monster card that fights alone under the combat screen's BossPos ("Global/Boss",
// group "Boss"). It strikes and flinches with its animations ("Idle", "Attack", "Damaged") instead
// of card movements, shows its information instead of enlarging, and brings its own loot cards.
//
// A boss form (`chained`) is one link of the boss chain: at its death the next card of the boss
// deck joins the same fight at the front, fading in while the slain one fades out. The last link
// burns away as any monster does.
//
// The boss card is landscape: its face is the form's own painted card (`art`), with the animated
// figure in "Frame" drawn over it.
class Boss : public Monster {
    Q_OBJECT
    Q_PROPERTY(QStringList loots MEMBER loots)
    Q_PROPERTY(double attack_start MEMBER attack_start)
    // Where the animation player lies, from the card.
    Q_PROPERTY(QString anim_path MEMBER anim_path)
    Q_PROPERTY(bool chained MEMBER chained)
    Q_PROPERTY(QObject* animPlayer READ anim_player_object)

public:
    static constexpr double WIDTH = 1160.0, HEIGHT = 690.0;
    static constexpr double INFO_WIDTH = 1125.0;
    static constexpr double FLINCH_DELAY = 0.2;
    static constexpr double PREVIEW_IDLE = 4.0;
    // The chain's cross-fade.
    static constexpr double DURATION = 2.0;

    Boss();
    ~Boss() override;

    QStringList loots;
    double attack_start = 0.0;
    QString anim_path = QStringLiteral("Frame/Animated/AnimationPlayer");
    bool chained = false;

    engine::AnimationPlayer* animPlayer() const { return anim_; }
    QObject* anim_player_object() const;

    void monster_attack() override;
    engine::Task<> jump_card() override;
    engine::Task<> bounce_card() override;
    engine::Task<> enlarge_card(QPointF offset = {}) override;
    engine::Task<> monster_death(bool dissolve = true) override;
    engine::Task<> drop_loot() override;
    engine::Task<> divide_loot() override;

    // The boss's own cards become its loot, handed out first entry first.
    void _seed_loot();
    // The boss that follows this one into the fight (set once its death began).
    engine::Node* next_boss() const { return next_; }

protected:
    void _enter_tree() override;
    engine::Task<engine::Node*> take_loot_card() override;
    engine::Task<> after_loot_shared() override;

private:
    void lay_out_card();
    engine::Task<> play_through(QString animation);
    engine::Task<> attack_sound_after(double seconds);
    engine::Task<> preview_loop();
    void bring_in_next();

    QPointer<engine::AnimationPlayer> anim_;
    // Scene paths of the cards still to hand out, first entry first.
    QStringList seeded_;
    QPointer<engine::Node> next_;
    bool laid_out_ = false;
    bool previewing_ = false;
};

}  // namespace heroes
