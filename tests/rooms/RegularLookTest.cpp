// Every regular room card flipped in on the board, face up with its own art, words and buttons.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "core/Global.h"
#include "engine/Button.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "rooms/Room.h"
#include "support/DrawWorld.h"

namespace {

class RegularLook : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        global = new core::Global;
        global->initialized = true;
        root()->add_child(global);
        global->initialized = false;
        board = add<engine::CanvasItem>(root(), "GameBoard");
        auto* ground = new engine::Sprite(solid(QColor(0x3a, 0x2e, 0x22), QSizeF(1920, 1080)));
        ground->set_centered(false);
        board->add_child(ground);
        panel = add<engine::CanvasItem>(board, "DungeonMap");
        panel->set_scale(QPointF(0.75, 0.75));
    }
    core::Global* global = nullptr;
    engine::CanvasItem* board = nullptr;
    engine::CanvasItem* panel = nullptr;
};

TEST_F(RegularLook, EachRoomShowsItsOwnArtUnderItsTitle) {
    const char* names[] = {"AlchemistLab", "BatSwarm",     "CaveIn",           "CombatTraining",
                           "CrushingWall", "DarkRoom",     "DealWithTheDevil", "Encounter",
                           "GoldDeposits", "GolemRubyEyes"};
    // The buttons each room starts with: a room without its leave button is left through its act.
    const QSet<QString> leave{"CombatTraining", "DarkRoom", "DealWithTheDevil", "GolemRubyEyes"};
    const QSet<QString> act{"AlchemistLab", "BatSwarm",     "CaveIn",       "CrushingWall",
                            "Encounter",    "GoldDeposits", "GolemRubyEyes"};
    QSet<QByteArray> arts;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto* room = qobject_cast<rooms::Room*>(
            engine::SceneRegistry::instance(QStringLiteral("Global/Rooms/") + QLatin1String(name)));
        ASSERT_NE(room, nullptr);
        panel->add_child(room);
        const engine::Task<> flip = room->explore_flip(QPointF(1900, 1100), QPointF(530, 40));
        ASSERT_TRUE(run_until([&] { return !flip.is_pending(); }));
        room->resolve_room();
        advance(0.2);
        EXPECT_EQ(room->left_button()->is_visible(), leave.contains(QLatin1String(name)));
        EXPECT_EQ(room->right_button()->is_visible(), act.contains(QLatin1String(name)));
        EXPECT_FALSE(room->right_button()->get_text().isEmpty());
        const QImage img = render();
        keep(img, QStringLiteral("room_") + QLatin1String(name).toString().toLower());
        // The art window, in the card's own units (the frame's slot), on the canvas.
        const QRectF art =
            room->get_global_transform().mapRect(QRectF(70, 266, 985, 470)).adjusted(20, 20, -20, -20);
        const QImage window = img.copy(art.toRect());
        EXPECT_GT(
            count_not(window, window.rect(), window.pixelColor(window.width() / 2, window.height() / 2), 40),
            window.width() * window.height() / 30);  // a picture, not a flat fill
        const QByteArray sum = QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char*>(window.constBits()), int(window.sizeInBytes())),
            QCryptographicHash::Sha1);
        EXPECT_FALSE(arts.contains(sum)) << "the same picture as another room";
        arts.insert(sum);
        room->free();
    }
}

}  // namespace
