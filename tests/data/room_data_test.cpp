// The room cards of the regular game's colour decks, as the game deals them: every row builds a
// room card of its deck's colour with a title, rules text, its own art and sounds that exist, and
// each colour deck holds enough cards to explore every map room of that colour on any map card.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "engine/AudioPlayer.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "rooms/Room.h"
#include "support/World.h"

namespace {

const QStringList COLOURS{"Red", "Yellow", "White", "Green", "Blue", "Purple"};

QJsonObject deck_file() {
    QFile file(engine::Storage::data_path(QStringLiteral("data/decks/Global/Game.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class RoomData : public testing_support::World {};

TEST_F(RoomData, EveryColourDeckDealsRoomsOfItsColourWithTheirOwnArtAndSounds) {
    const QJsonObject decks = deck_file();
    ASSERT_FALSE(decks.isEmpty());
    QSet<QString> arts;
    int cards = 0;
    for (const QString& colour : COLOURS) {
        SCOPED_TRACE(colour.toStdString());
        for (const auto& row : decks.value(colour + QStringLiteral("RoomDeck")).toArray()) {
            const QString scene = row.toObject().value(QStringLiteral("scene")).toString();
            SCOPED_TRACE(scene.toStdString());
            EXPECT_GE(row.toObject().value(QStringLiteral("copies")).toInt(1), 1);
            auto* room = qobject_cast<rooms::Room*>(engine::SceneRegistry::instance(scene));
            ASSERT_NE(room, nullptr);
            root()->add_child(room);
            ++cards;
            EXPECT_EQ(room->type, colour);
            EXPECT_FALSE(room->title.isEmpty());
            EXPECT_GE(room->get_description().size(), 20);
            EXPECT_FALSE(room->get_act_text().isEmpty());
            const auto art = engine::Picture::load(room->get_art());
            EXPECT_TRUE(art && !art->is_null()) << room->get_art().toStdString();
            EXPECT_FALSE(arts.contains(room->get_art())) << "art shared with another card";
            arts.insert(room->get_art());
            for (engine::AudioPlayer* p : {room->enter_sound(), room->ambient_sound()}) {
                ASSERT_NE(p, nullptr);
                EXPECT_TRUE(QFile::exists(p->get_stream())) << p->get_stream().toStdString();
            }
            room->free();
        }
    }
    EXPECT_GE(cards, 10);
    EXPECT_TRUE(take_errors().isEmpty());
}

// Counting copies: a level never runs a colour deck dry before its last map room of that colour.
TEST_F(RoomData, EachColourDeckCoversTheMostRoomsOfItsColourOnAnyMap) {
    const QJsonObject decks = deck_file();
    QHash<QString, int> most;
    for (const auto& row : decks.value(QStringLiteral("MapDeck")).toArray()) {
        const QString scene = row.toObject().value(QStringLiteral("scene")).toString();
        auto* card = qobject_cast<board::MapCard*>(engine::SceneRegistry::instance(scene));
        ASSERT_NE(card, nullptr) << scene.toStdString();
        root()->add_child(card);
        QHash<QString, int> here;
        for (board::MapRoomBase* r : card->get_map_rooms()) ++here[r->type];
        for (auto it = here.cbegin(); it != here.cend(); ++it)
            most[it.key()] = std::max(most[it.key()], it.value());
        card->free();
    }
    for (const QString& colour : COLOURS) {
        int copies = 0;
        for (const auto& row : decks.value(colour + QStringLiteral("RoomDeck")).toArray())
            copies += row.toObject().value(QStringLiteral("copies")).toInt(1);
        EXPECT_GE(copies, most.value(colour)) << colour.toStdString();
        EXPECT_GT(most.value(colour), 0) << colour.toStdString();
    }
}

}  // namespace
