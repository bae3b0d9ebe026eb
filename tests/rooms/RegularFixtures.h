#pragma once
// The regular dungeon's room cards built from their own scenes, played through the input path with
// scripted dice, a log that keeps the player's lines, and loot cards where the rooms look for them.
#include <QStringList>

#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Dice.h"
#include "heroes/HeroChecks.h"
#include "rooms/RoomFixtures.h"

namespace room_fixtures {

class RegularWorld : public RoomWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // The card of a room scene ("Global/Rooms/CaveIn"), laid under the map panel.
    template <class R>
    R* scene_room(const QString& path) {
        auto* r = qobject_cast<R*>(engine::SceneRegistry::instance(path));
        EXPECT_NE(r, nullptr) << path.toStdString();
        if (!r) return nullptr;
        panel->add_child(r);
        QObject::connect(r, &rooms::Room::on_Room_resolved, r, [this] { ++resolved; });
        return r;
    }
    // Waits for the hero's pending ten- (or six-) sided die, shows `face` and presses Accept.
    void accept(heroes::Hero* h, int face, int sides = 10);
    heroes::Dice* die_of(heroes::Hero* h, int sides = 10) const;
    void double_click(const engine::CanvasItem* item) {
        click(item);
        click(item);
    }
    bool left(const rooms::Room* r) const { return r->left_event().fired(); }
    // A loot card waiting hidden in a deck, as the deal leaves it.
    loot::Loot* deck_loot(engine::Node* deck, const QString& title, const QString& name = {});
    void make_active(int n) { global->active_hero = n; }
    // Lines printed for the player since the test began (or the last take).
    QStringList take_lines();
    int score(const QString& category) const;

    QList<heroes::Hero*> party;

private:
    QStringList lines_;
    engine::Log::Sink old_sink_;
};

}  // namespace room_fixtures
