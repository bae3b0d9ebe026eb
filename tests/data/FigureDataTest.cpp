// Every hero's figure file against the rules that play it: each named animation there, the strikes
// calling the hit as the second key of their call track, sound cues naming sounds the figure has
// and that were generated, the death stance and collapse, and every part's art.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "heroes/Animated.h"
#include "heroes/Hero.h"
#include "heroes/Skeleton.h"
#include "scoring/PlayerData.h"
#include "support/World.h"

using heroes::Animated;

namespace {

const QStringList NAMED = {"IdleStance",   "CombatStance", "WoundedStance", "Idle_to_Combat", "Combat_to_Idle",
                           "CombatAttack", "WoundedAttack", "CombatDamage", "WoundedDamage",  "IdleDamage",
                           "Celebrate",    "Angry"};

void sprites_of(engine::Node* n, QList<engine::Sprite*>& out) {
    for (engine::Node* c : n->get_children()) {
        if (auto* s = qobject_cast<engine::Sprite*>(c)) out << s;
        sprites_of(c, out);
    }
}

class FigureData : public testing_support::World {};

}  // namespace

TEST_F(FigureData, EveryHerosFigureHasItsAnimationsCuesSoundsAndArt) {
    for (const auto& entry : scoring::PlayerData::HERO_UNLOCK_LEVEL) {
        const QString id = QLatin1String(entry.hero);
        SCOPED_TRACE(id.toStdString());
        auto* hero =
            qobject_cast<heroes::Hero*>(engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/") + id));
        ASSERT_NE(hero, nullptr);
        root()->add_child(hero);
        Animated* fig = hero->figure();
        ASSERT_NE(fig, nullptr);
        engine::AnimationPlayer* p = fig->anim_player();
        for (const QString& name : NAMED) EXPECT_TRUE(p->has_animation(name)) << name.toStdString();
        EXPECT_FALSE(p->get_animation_list().filter(QRegularExpression(QStringLiteral("^Unique"))).isEmpty());
        EXPECT_TRUE(p->has_animation(fig->death_stance));
        EXPECT_TRUE(fig->skeleton()->anim_player()->has_animation(fig->collapse_anim));
        EXPECT_TRUE(p->get_animation(QStringLiteral("IdleStance"))->loop());

        // Calls: "attack" only in strikes, as their call track's second key; "play" with a sound
        // of the figure that was generated.
        auto check_calls = [&](engine::AnimationPlayer* player, engine::Node* caller) {
            for (const QString& name : player->get_animation_list()) {
                const engine::Animation* a = player->get_animation(name);
                const bool strike = name.endsWith(QLatin1String("Attack"));
                int hits = 0;
                for (const auto& t : a->tracks()) {
                    if (t.type != engine::Animation::TrackType::Method) continue;
                    for (size_t k = 0; k < t.keys.size(); ++k) {
                        const auto& key = t.keys[k];
                        EXPECT_LE(key.time, a->length()) << name.toStdString();
                        if (key.method == "attack") {
                            ++hits;
                            EXPECT_TRUE(strike && k == 1) << name.toStdString();
                        } else {
                            ASSERT_EQ(key.method, QByteArray("play")) << name.toStdString();
                            const QString sfx = key.args.value(0).toString();
                            auto* sound = qobject_cast<engine::AudioPlayer*>(caller->get_node_or_null(sfx));
                            ASSERT_NE(sound, nullptr) << sfx.toStdString();
                            EXPECT_TRUE(QFileInfo::exists(sound->get_stream())) << sound->get_stream().toStdString();
                        }
                    }
                }
                EXPECT_EQ(hits, strike ? 1 : 0) << name.toStdString();
            }
        };
        check_calls(p, fig);
        check_calls(fig->skeleton()->anim_player(), fig);
        QList<engine::Sprite*> parts;
        sprites_of(fig, parts);
        EXPECT_GE(parts.size(), 16);  // the body's parts and the skeleton's bones
        for (engine::Sprite* s : parts) {
            ASSERT_NE(s->get_texture(), nullptr);
            EXPECT_FALSE(s->get_texture()->is_null()) << s->get_texture_path().toStdString();
        }
        hero->free();
    }
    EXPECT_TRUE(errors().isEmpty());
}

// A figure file that is missing or broken is named and leaves the figure (and the portrait
// standing in for it) as they were.
TEST_F(FigureData, AMissingFigureFileIsNamedAndChangesNothing) {
    auto* fig = add<Animated>(root(), "Animated");
    fig->set_figure(QStringLiteral("no_such_figure"));
    const QStringList errs = take_errors();
    ASSERT_EQ(errs.size(), 2);  // the read, and the figure's own line
    EXPECT_TRUE(errs.last().contains(QStringLiteral("no_such_figure.json")));
    EXPECT_TRUE(fig->anim_player()->get_animation_list().isEmpty());
    EXPECT_TRUE(fig->get_figure().isEmpty());
}
