// The hero panel as drawn: four heroes (active, linked, ensnared, dead) and the stat boxes while
// experience is dragged onto them and an ability rises.
#include <gtest/gtest.h>

#include "board/HeroPanelFixture.h"
#include "board/HeroTab.h"
#include "board/Heroes.h"
#include "board/StatBox.h"
#include "board/XPToken.h"
#include "core/Deck.h"
#include "engine/InputDispatcher.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

namespace {

double brightness(const QImage& img, const QRect& r) {
    double sum = 0;
    int n = 0;
    const QRect a = r & img.rect();
    for (int y = a.top(); y <= a.bottom(); y += 2)
        for (int x = a.left(); x <= a.right(); x += 2) {
            const QColor c = img.pixelColor(x, y);
            sum += (c.red() + c.green() + c.blue()) / 3.0;
            ++n;
        }
    return n ? sum / n : 0.0;
}

QRect rect_of(const engine::Control* c) {
    return QRectF(c->get_global_position(), c->get_size()).toRect();
}

class HeroPanelLook : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        core::Game* game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
        global->HINTS_ON = false;
        auto* room = new engine::Node;
        game->add_child(room);
        const QStringList ids = {QStringLiteral("Crusader"), QStringLiteral("Rogue"),
                                 QStringLiteral("Sorceress"), QStringLiteral("Monk")};
        for (const QString& id : ids) {
            heroes::Hero* h = testing_support::dealt_hero(game, id);
            ASSERT_NE(h, nullptr);
            testing_support::join_party(global, h);
            h->group = h->num;
            h->set_maproom(room);
            party.append(h);
        }
        party[1]->group = 0;           // linked to the active hero
        party[2]->is_ensnared = true;  // held fast
        party[3]->health = 0;          // fallen
        party[0]->xp = 17;
        auto* board = new core::GameBoard;
        board->set_name(QStringLiteral("GameBoard"));
        root()->add_child(board);
        auto* floor = add<engine::Sprite>(root(), QStringLiteral("Floor"));
        floor->set_texture(solid(QColor(0x2a, 0x24, 0x20), QSizeF(1920, 1080)));
        floor->set_centered(false);
        root()->move_child(floor, 0);
        panel =
            qobject_cast<board::Heroes*>(engine::SceneRegistry::instance(QStringLiteral("GameBoard/Heroes")));
        ASSERT_NE(panel, nullptr);
        panel->set_position(QPointF(40, 60));
        board->add_child(panel);
        advance(1.0);
        // Showing the active hero and hiding the others is the party's part.
        for (heroes::Hero* h : party)
            if (h->num != 0) h->hide();
        party[0]->show();
    }
    core::Global* global = nullptr;
    board::Heroes* panel = nullptr;
    QList<heroes::Hero*> party;
};

TEST_F(HeroPanelLook, FourHeroesAndARaiseUnderWay) {
    // The experience box's copy held over the luck box, and the primary ability lighting up.
    auto* xp = qobject_cast<board::XPToken*>(panel->stat_box(QStringLiteral("XP")));
    auto* luck = qobject_cast<board::Luck*>(panel->stat_box(QStringLiteral("Luck")));
    auto* primary = qobject_cast<board::Ability*>(panel->stat_box(QStringLiteral("PrimaryAbility")));
    auto* av = qobject_cast<board::AV*>(panel->stat_box(QStringLiteral("AV")));
    const QPointF from = center_of(xp), to = center_of(luck) + QPointF(40, 26);
    input().mouse_move(from);
    input().mouse_press(from);
    tree().step_frame();
    for (int i = 1; i <= 10; ++i) {
        input().mouse_move(from + (to - from) * (i / 10.0));
        tree().step_frame();
    }
    ASSERT_NE(xp->clone(), nullptr);
    EXPECT_TRUE(xp->clone()->is_highlighted());
    primary->stat_increase()->play(QStringLiteral("LightUp"));
    av->glow(true);
    advance(0.3);
    const QImage img = render();
    keep(img, QStringLiteral("hero_panel"));
    input().mouse_release(to);
    tree().step_frame();

    // The active tab is lit, the fallen hero's skull is darker than a living portrait, and the
    // lit box is brighter than its neighbour.
    const QRect tab0 = rect_of(panel->tab(0)), tab3 = rect_of(panel->tab(3));
    EXPECT_GT(brightness(img, tab0.adjusted(-8, -8, 8, 8)), 40.0);
    EXPECT_LT(brightness(img, tab3), brightness(img, tab0));
    auto* second = qobject_cast<board::Ability*>(panel->stat_box(QStringLiteral("SecondaryAbility")));
    EXPECT_GT(brightness(img, rect_of(primary)), brightness(img, rect_of(second)) + 10.0);
}

}  // namespace

namespace {

// The luck box widened under the pointer to show its raise cost, beside an asleep hero's tab.
TEST_F(HeroPanelLook, LuckWidensUnderThePointer) {
    party[2]->is_ensnared = false;
    party[2]->is_asleep = true;
    panel->_update_active_hero(0);
    auto* luck = qobject_cast<board::Luck*>(panel->stat_box(QStringLiteral("Luck")));
    input().mouse_move(center_of(luck));
    advance(0.1);
    input().mouse_move(center_of(luck) + QPointF(2, 0));
    advance(0.6);
    EXPECT_DOUBLE_EQ(luck->get_size().width(), board::Luck::WIDE);
    const QImage img = render();
    keep(img, QStringLiteral("hero_panel_luck"));
    EXPECT_EQ(panel->tab(2)->status_player()->get_current_animation(), QStringLiteral("Sleep"));
    input().mouse_move(QPointF(1800, 1000));
    advance(0.6);
    EXPECT_DOUBLE_EQ(luck->get_size().width(), board::Luck::NARROW);
}

}  // namespace
