// A figure file is read once and shared: every figure that wears it, first or later, and a figure
// that changes to another and back, must come out the same as one built fresh.
#include <gtest/gtest.h>

#include <QStringList>

#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Sprite.h"
#include "heroes/Animated.h"
#include "heroes/Skeleton.h"
#include "support/World.h"

using heroes::Animated;

namespace {

class FigureRig : public testing_support::World {};

void nodes_of(const engine::Node* n, const QString& at, QStringList& out) {
    for (const engine::Node* c : n->get_children()) {
        const QString path = at + QLatin1Char('/') + c->get_name();
        QString line = path;
        if (auto* item = qobject_cast<const engine::CanvasItem*>(c))
            line += QStringLiteral(" @%1,%2").arg(item->get_position().x()).arg(item->get_position().y());
        if (auto* s = qobject_cast<const engine::Sprite*>(c)) line += QLatin1Char(' ') + s->get_texture_path();
        if (auto* a = qobject_cast<const engine::AudioPlayer*>(c)) line += QLatin1Char(' ') + a->get_stream();
        out << line;
        nodes_of(c, path, out);
    }
}

void animations_of(const engine::AnimationPlayer* player, QStringList& out) {
    for (const QString& name : player->get_animation_list()) {
        const engine::Animation* a = player->get_animation(name);
        out << QStringLiteral("%1 %2 %3").arg(name).arg(a->length()).arg(a->loop());
        for (const engine::Animation::Track& t : a->tracks()) {
            QString line = QStringLiteral("  %1:%2").arg(t.path, QString::fromLatin1(t.property));
            for (const engine::Animation::Key& k : t.keys)
                line += QStringLiteral(" %1=%2%3").arg(k.time).arg(k.value.toString(), QString::fromLatin1(k.method));
            out << line;
        }
    }
}

// Everything a figure built: its nodes, their places and art, and both players' animations.
QStringList built(const Animated* fig) {
    QStringList out;
    nodes_of(fig, QString(), out);
    animations_of(fig->anim_player(), out);
    animations_of(fig->skeleton()->anim_player(), out);
    out << fig->death_stance << fig->collapse_anim;
    return out;
}

}  // namespace

TEST_F(FigureRig, EveryWearerOfAFileIsBuiltAlike) {
    auto* first = add<Animated>(root(), "First");
    first->set_figure(QStringLiteral("crusader"));
    const QStringList fresh = built(first);
    ASSERT_GT(fresh.size(), 20);

    auto* second = add<Animated>(root(), "Second");
    second->set_figure(QStringLiteral("crusader"));
    EXPECT_EQ(built(second), fresh);

    // Another figure and back: nothing of the other is left, nothing of the first is lost.
    first->set_figure(QStringLiteral("monk"));
    const QStringList other = built(first);
    EXPECT_NE(other, fresh);
    first->set_figure(QStringLiteral("crusader"));
    EXPECT_EQ(built(first), fresh);
    EXPECT_TRUE(errors().isEmpty());
}
