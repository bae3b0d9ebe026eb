// What the monster cards look like: every card of the first level's deck as the board lays it out
// (0.28) and as the combat screen shows it (0.45), and a card burning away at its death.
// Set GLOAM_TEST_PNG_DIR to keep the pictures.
#include <gtest/gtest.h>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"
#include "heroes/Monster.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

using heroes::Monster;

namespace {

class MonsterLook : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
    }
    // One card of each distinct monster in a level's deck, in deck order.
    QList<Monster*> distinct(int level) {
        QList<Monster*> out;
        QStringList seen;
        for (engine::Node* n : game->monster_deck(level)->get_children()) {
            auto* m = qobject_cast<Monster*>(n);
            if (!m || seen.contains(m->title)) continue;
            seen.append(m->title);
            out.append(m);
        }
        return out;
    }
    // Lays the cards in rows under the root, shown.
    void lay_out(const QList<Monster*>& cards, double scale, QPointF origin, int per_row) {
        for (int i = 0; i < cards.size(); ++i) {
            Monster* m = cards[i];
            m->get_parent()->remove_child(m);
            root()->add_child(m);
            m->set_visible(true);
            m->set_scale(QPointF(scale, scale));
            m->set_position(origin + QPointF((i % per_row) * (Monster::CARD_WIDTH * scale + 16),
                                             (i / per_row) * (Monster::CARD_HEIGHT * scale + 16)));
        }
    }
    core::Global* global = nullptr;
    core::Game* game = nullptr;
};

}  // namespace

TEST_F(MonsterLook, EveryFirstLevelCardAtTheBoardAndCombatScales) {
    const QList<Monster*> cards = distinct(1);
    ASSERT_GE(cards.size(), 6);
    QList<Monster*> small;
    for (Monster* m : cards) {
        auto* copy = qobject_cast<Monster*>(engine::SceneRegistry::instance(m->srcfile));
        ASSERT_NE(copy, nullptr) << m->srcfile.toStdString();
        game->monster_deck(1)->add_child(copy);
        small.append(copy);
    }
    lay_out(cards, 0.45, QPointF(16, 16), 6);
    const int rows = int((cards.size() + 5) / 6);
    lay_out(small, 0.28, QPointF(16, 16 + rows * (Monster::CARD_HEIGHT * 0.45 + 16) + 24), 10);
    const QImage img = render();
    keep(img, QStringLiteral("monsters_level1.png"));
    for (Monster* m : cards + small) {
        SCOPED_TRACE(m->title.toStdString());
        EXPECT_EQ(m->health_label()->get_text(), QString::number(m->max_health));
        EXPECT_EQ(m->av_label()->get_text(), QString::number(m->base_attack));
        // The card is drawn: most of its rectangle is not the black background.
        const double sc = m->get_scale().x();
        const QRect r(m->get_position().toPoint(),
                      QSize(int(Monster::CARD_WIDTH * sc), int(Monster::CARD_HEIGHT * sc)));
        EXPECT_GT(count_not(img, r, Qt::black, 8), r.width() * r.height() * 8 / 10);
    }
}

TEST_F(MonsterLook, CardBurnsAwayAtItsDeath) {
    QList<Monster*> cards = distinct(1);
    ASSERT_FALSE(cards.isEmpty());
    Monster* m = cards.first();
    lay_out({m}, 0.75, QPointF(200, 100), 1);
    const QRect r(QPoint(200, 100), QSize(int(Monster::CARD_WIDTH * 0.75), int(Monster::CARD_HEIGHT * 0.75)));
    const int whole = count_not(render(), r, Qt::black, 8);
    const engine::Task<> death = m->monster_death();
    advance(Monster::DURATION * 0.6);
    const QImage mid = render();
    keep(mid, QStringLiteral("monster_burning.png"));
    const int burning = count_not(mid, r, Qt::black, 8);
    EXPECT_LT(burning, whole * 9 / 10);
    EXPECT_GT(burning, whole / 10);
    EXPECT_TRUE(run_until([&] { return !death.is_pending(); }, 20.0));
}
