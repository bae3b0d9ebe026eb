// The stat-up effects and the step that shows them when a stat of the active hero rises on the board.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPointer>

#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "heroes/HeroEffect.h"
#include "heroes/HeroFixtures.h"

using heroes::Hero;
using heroes::HeroEffect;

TEST(HeroEffectScenes, EachHasItsArtAndSound) {
    for (const char* path : {"Effects/LevelUp", "Effects/Heal", "Effects/StatGlow"}) {
        SCOPED_TRACE(path);
        std::unique_ptr<engine::Node> n(engine::SceneRegistry::instance(QLatin1String(path)));
        auto* fx = qobject_cast<HeroEffect*>(n.get());
        ASSERT_NE(fx, nullptr);
        EXPECT_FALSE(fx->picture()->get_texture()->is_null());
        if (!fx->get_sound().isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(fx->sound_player()->get_stream()))
                << fx->sound_player()->get_stream().toStdString();
        }
        EXPECT_GT(fx->duration, 0.0);
    }
}

namespace {

// A board with the stat boxes the effects light up, each with its "LightUp" animation.
class StatUpWorld : public hero_fixtures::HeroWorld {
protected:
    void SetUp() override {
        HeroWorld::SetUp();
        auto* board = add<engine::Node>(root(), QStringLiteral("GameBoard"));
        auto* stats = add<engine::Node>(board, QStringLiteral("Stats"));
        for (const char* name :
             {"PrimaryAbility", "SecondaryAbility", "TertiaryAbility", "Vitality", "Luck", "Health", "XP"}) {
            auto* box = add<engine::Node>(stats, QLatin1String(name));
            auto* player = add<engine::AnimationPlayer>(box, QStringLiteral("AnimationPlayer"));
            player->add_animation(engine::Animation(QStringLiteral("LightUp"), LIGHT_UP));
            players[QLatin1String(name)] = player;
        }
        hero = make_party({QStringLiteral("Crusader")}).first();  // strength first
    }
    static constexpr double LIGHT_UP = 0.4;
    std::map<QString, engine::AnimationPlayer*> players;
    Hero* hero = nullptr;
};

QStringList effects_of(const Hero* h) {
    QStringList out;
    for (engine::Node* c : h->get_children())
        if (qobject_cast<HeroEffect*>(c)) out << c->get_scene_file_path() + QLatin1Char(':') + c->get_name();
    return out;
}

}  // namespace

TEST_F(StatUpWorld, RisesShowTheirEffectAndLightTheirBox) {
    EXPECT_EQ(hero->get_stat_node(QStringLiteral("strength")), players["PrimaryAbility"]->get_parent());
    EXPECT_EQ(hero->get_stat_node(QStringLiteral("agility")), players["TertiaryAbility"]->get_parent());
    EXPECT_EQ(hero->get_stat_node(QStringLiteral("gold")), nullptr);

    auto raise = hero->modify_stat(QStringLiteral("strength"), 1);
    advance(0.05);
    ASSERT_EQ(effects_of(hero).size(), 1);
    EXPECT_TRUE(effects_of(hero).first().startsWith(QStringLiteral("Effects/LevelUp")));
    EXPECT_EQ(hero->get_child(0)->get_scene_file_path(), QStringLiteral("Effects/LevelUp"));
    EXPECT_TRUE(raise.is_pending());
    advance(0.2);  // past the audio latency: the box lights up and the step waits for it
    EXPECT_TRUE(players["PrimaryAbility"]->is_playing());
    EXPECT_TRUE(raise.is_pending());
    finish(raise);
    EXPECT_FALSE(players["PrimaryAbility"]->is_playing());
    advance(2.0);
    EXPECT_TRUE(effects_of(hero).isEmpty());  // the effect freed itself

    // A heal of one point shows no effect but lights the box; more shows the heal.
    hero->health = 1;
    finish(hero->modify_stat(QStringLiteral("health"), 1));
    EXPECT_TRUE(effects_of(hero).isEmpty());
    auto heal = hero->modify_stat(QStringLiteral("health"), 2);
    advance(0.05);
    EXPECT_TRUE(effects_of(hero).first().startsWith(QStringLiteral("Effects/Heal")));
    finish(heal);

    // Experience: one chime while the last still sounds, at -3 dB.
    advance(2.0);
    auto a = hero->modify_stat(QStringLiteral("xp"), 2);
    auto b = hero->modify_stat(QStringLiteral("xp"), 3);
    advance(0.05);
    const QStringList xp = effects_of(hero);
    ASSERT_EQ(xp.size(), 1);
    EXPECT_EQ(xp.first(), QStringLiteral("Effects/StatGlow:xpSFX"));
    auto* chime = qobject_cast<HeroEffect*>(hero->get_node_or_null(QStringLiteral("xpSFX")));
    ASSERT_NE(chime, nullptr);
    EXPECT_TRUE(chime->sound_player()->get_stream().endsWith(QStringLiteral("/sound/xp_up.wav")));
    EXPECT_DOUBLE_EQ(chime->sound_player()->get_volume_db(), -3.0);
    finish(a);
    finish(b);
    EXPECT_EQ(hero->xp, 5);

    // Not the active hero: no board step at all.
    global->active_hero = 5;
    advance(2.0);
    auto luck = hero->modify_stat(QStringLiteral("luck"), 1);
    advance(0.05);
    EXPECT_TRUE(effects_of(hero).isEmpty());
    finish(luck);
    EXPECT_FALSE(players["Luck"]->is_playing());
}
