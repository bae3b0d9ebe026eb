// What pending damage looks like: a blockable token on one hero as the blow lands, an unblockable
// one on another, and a fallen hero's map figure. Set GLOAM_TEST_PNG_DIR to keep the picture.
#include <gtest/gtest.h>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "heroes/DamageToken.h"
#include "heroes/Hero.h"
#include "heroes/HeroDamage.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

using heroes::Hero;
using heroes::HeroDamage;

namespace {

class DamageLook : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
    }
    Hero* hero_at(const QString& id, QPointF at) {
        Hero* h = testing_support::dealt_hero(game, id);
        testing_support::join_party(global, h);
        h->show();
        h->place_hero(at, QPointF(0.8, 0.8));
        return h;
    }
    // Reddish pixels: the tokens are blood and ember on a dark figure.
    static int reddish(const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 110 && c.red() > c.green() + 50 && c.red() > c.blue() + 50) ++n;
            }
        return n;
    }
    core::Global* global = nullptr;
    core::Game* game = nullptr;
};

TEST_F(DamageLook, TokensOnHeroesAndAFallenMapFigure) {
    global->active_hero = 0;
    Hero* a = hero_at(QStringLiteral("Crusader"), QPointF(560, 560));
    Hero* b = hero_at(QStringLiteral("Sorceress"), QPointF(1360, 560));
    const QRect token_a(560 - 110, 560 - 110, 220, 220), token_b(1360 - 110, 560 - 110, 220, 220);
    const QImage before = render();

    const engine::Task<> hit = HeroDamage::take_damage(*a, 3, true);
    global->active_hero = 1;
    const engine::Task<> burn = HeroDamage::take_damage(*b, 5, false, QStringLiteral("Impact"), false);
    advance(0.1);
    ASSERT_NE(a->get_taking_damage(), nullptr);
    ASSERT_NE(b->get_taking_damage(), nullptr);
    qobject_cast<heroes::DamageTokenBase*>(a->get_taking_damage())->show();
    // The blow landing on the first hero while the tokens wait.
    const engine::Task<> hurt = HeroDamage::hero_hurt(*a, QStringLiteral("Impact"));
    advance(0.08);

    // The fallen map figure beside them.
    auto* mini = add<engine::Sprite>(root(), "DeadMini");
    mini->set_texture(engine::Picture::load(QLatin1String(HeroDamage::DEAD_MINI)));
    mini->set_position(QPointF(960, 900));

    const QImage img = render();
    keep(img, QStringLiteral("damage_tokens"));
    EXPECT_GT(reddish(img, token_a), reddish(before, token_a) + 300);
    EXPECT_GT(reddish(img, token_b), reddish(before, token_b) + 300);
    EXPECT_GT(count_not(img, QRect(900, 810, 120, 180), Qt::black, 8), 2000);
    // The amount is drawn: parchment-light figures on the token's dark red seat.
    int light = 0;
    for (int y = 530; y < 590; ++y)
        for (int x = 1330; x < 1390; ++x)
            if (img.pixelColor(x, y).green() > 180) ++light;
    EXPECT_GT(light, 300);
}

}  // namespace
