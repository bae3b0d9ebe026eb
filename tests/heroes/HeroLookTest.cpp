// What the heroes look like: each hero's figure (its portrait, through the figure's sub-viewport)
// on the hero slot's scale, and its map figure lit by its glow when active, grey when not.
// Set GLOAM_TEST_PNG_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <QPainter>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Light2D.h"
#include "engine/Material.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "heroes/Hero.h"
#include "heroes/HeroEffect.h"
#include "scoring/PlayerData.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

using heroes::Hero;

namespace {

// Mean brightness (0..255) of a picture's region.
double brightness(const QImage& img, const QRect& r) {
    double sum = 0;
    int n = 0;
    const QRect a = r & img.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            sum += (c.red() + c.green() + c.blue()) / 3.0;
            ++n;
        }
    return n ? sum / n : 0.0;
}

class HeroLook : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        global = testing_support::start_global(root());
        auto* game =
            qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
        ASSERT_NE(game, nullptr);
        global->add_child(game);
        global->move_child(game, 0);
        deck = game->hero_deck();
    }
    core::Global* global = nullptr;
    engine::Node* deck = nullptr;
};

}  // namespace

TEST_F(HeroLook, FiguresAndMapFiguresOfEveryHero) {
    QList<Hero*> all;
    for (const auto& entry : scoring::PlayerData::HERO_UNLOCK_LEVEL) {
        auto* h = qobject_cast<Hero*>(
            engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/") + QLatin1String(entry.hero)));
        ASSERT_NE(h, nullptr);
        deck->add_child(h);
        all.append(h);
    }
    // The map figures stand on the map's parchment, as on the dungeon map.
    for (int row = 0; row < 2; ++row) {
        auto* map = add<engine::Sprite>(root(), QStringLiteral("Map%1").arg(row));
        map->set_texture(solid(QColor(0xc9, 0xb4, 0x8a), QSizeF(1920, 110)));
        map->set_centered(false);
        map->set_position(QPointF(0, 410 + row * 500));
        map->set_z_index(-1);
    }
    // Two rows of seven figures on the hero slot's scale, and under each its map figure twice:
    // lit and active on the left, grey on the right.
    QList<QRect> active_boxes, inactive_boxes, figure_boxes;
    for (int i = 0; i < all.size(); ++i) {
        Hero* h = all[i];
        const int col = i % 7, row = i / 7;
        const QPointF slot(140 + col * 260, 300 + row * 500);
        global->Heroes = {h};
        global->active_hero = 0;
        h->num = 0;
        h->show();
        h->place_hero(slot);
        h->initialize_mini();
        h->update_mini(true);
        figure_boxes.append(QRectF(slot - QPointF(100, 260), QSizeF(200, 250)).toRect());

        // The glowing copy stays where the hero's own map figure is; the grey one is a second
        // hero of the same scene beside it.
        const QPointF mini_at(slot.x() - 55, slot.y() + 170);
        h->mini()->set_position(mini_at);
        auto* twin = qobject_cast<Hero*>(engine::SceneRegistry::instance(h->get_scene_file_path()));
        deck->add_child(twin);
        twin->num = 1;
        twin->hide();
        twin->initialize_mini();
        twin->update_mini(false);
        twin->mini()->set_position(QPointF(slot.x() + 45, slot.y() + 170 + 24));  // undo num 1's offset shift
        const QPointF a = h->mini()->to_global(h->mini_image()->get_offset());
        const QPointF b = twin->mini()->to_global(twin->mini_image()->get_offset());
        active_boxes.append(QRectF(a - QPointF(28, 40), QSizeF(56, 80)).toRect());
        inactive_boxes.append(QRectF(b - QPointF(28, 40), QSizeF(56, 80)).toRect());
    }
    advance(0.1);
    const QImage img = render();
    keep(img, QStringLiteral("heroes_figures_and_minis"));
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]->get_name().toStdString());
        // The figure is drawn (through the sub-viewport; a slim figure in dark clothes lights
        // less of its box than a portrait did), and the lit map figure is brighter than its grey
        // twin.
        EXPECT_GT(brightness(img, figure_boxes[i]), 6.0);
        EXPECT_GT(brightness(img, active_boxes[i]), brightness(img, inactive_boxes[i]) + 8.0);
    }
}

TEST_F(HeroLook, AMaterialOnTheRenderedFigureTakesAllOfIt) {
    auto* h = qobject_cast<Hero*>(engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/Sorceress")));
    ASSERT_NE(h, nullptr);
    deck->add_child(h);
    global->Heroes = {h};
    h->show();
    h->place_hero(QPointF(400, 500), QPointF(1, 1));
    advance(0.1);
    const QRect box(200, 40, 400, 440);
    auto colourful = [&](const QImage& img) {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); y += 4)
            for (int x = box.left(); x <= box.right(); x += 4) {
                const QColor c = img.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24)
                    ++n;
            }
        return n;
    };
    const QImage before = render();
    EXPECT_GT(colourful(before), 500);
    auto grey = engine::Material::make(QStringLiteral("greyscale"));
    grey->set_amount(1.0);
    h->rendered()->set_material(grey);
    advance(0.1);
    const QImage after = render();
    keep(after, QStringLiteral("hero_figure_greyscale"));
    EXPECT_EQ(colourful(after), 0);
}

TEST_F(HeroLook, StatUpEffectsOverTheFigure) {
    const char* paths[] = {"Effects/LevelUp", "Effects/Heal", "Effects/StatGlow"};
    QList<QRect> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* h =
            qobject_cast<Hero*>(engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/DwarfMiner")));
        ASSERT_NE(h, nullptr);
        h->set_name(QStringLiteral("Dwarf%1").arg(i));
        deck->add_child(h);
        h->show();
        const QPointF feet(320 + i * 640, 800);
        h->place_hero(feet);
        auto* fx =
            qobject_cast<heroes::HeroEffect*>(engine::SceneRegistry::instance(QLatin1String(paths[i])));
        ASSERT_NE(fx, nullptr);
        fx->set_sound({});
        h->add_child(fx);
        fx->set_global_position(feet - QPointF(0, 0.458 * Hero::FIGURE_H / 2));
        boxes.append(QRectF(feet - QPointF(60, 0.458 * Hero::FIGURE_H / 2 + 60), QSizeF(120, 120)).toRect());
    }
    const QImage before = render();
    advance(0.35);
    const QImage during = render();
    keep(during, QStringLiteral("hero_stat_up_effects"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_GT(brightness(during, boxes[i]), brightness(before, boxes[i]) + 10.0);
    }
}
