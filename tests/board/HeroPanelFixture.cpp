/*
 * Builds the run that the hero panel's tests play in: the global object under the root, the game
 * as its first child, and one room shared by the whole party. Board and panel do not exist until
 * start_panel makes them, so the box lookups work only after that call. Heroes and loot are real
 * objects placed in the same tree.
 */
#include "board/HeroPanelFixture.h"

#include "board/StatBox.h"
#include "core/Deck.h"
#include "engine/SceneRegistry.h"
#include "support/RunInPlay.h"

namespace panel_fixture {

void PanelWorld::SetUp() {
    World::SetUp();
    global = new core::Global;
    // A run in play: start-up stops before the background loads.
    global->initialized = true;
    root()->add_child(global);
    global->initialized = false;
    global->HINTS_ON = false;
    game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
    ASSERT_NE(game, nullptr);
    global->add_child(game);
    global->move_child(game, 0);
    room = new MapRoom;
    room->set_name(QStringLiteral("RoomA"));
    game->add_child(room);
}

void PanelWorld::TearDown() {
    global = nullptr;
    World::TearDown();
}

QList<heroes::Hero*> PanelWorld::make_party(const QStringList& ids) {
    QList<heroes::Hero*> party;
    global->Heroes.clear();
    // An id that yields no hero is skipped, so the returned party can be shorter than the list of
    // ids.
    for (const QString& id : ids) {
        heroes::Hero* h = testing_support::dealt_hero(game, id);
        if (!h) continue;
        testing_support::join_party(global, h);
        // Each hero starts in a group of its own, keyed by its number.
        h->group = h->num;
        h->set_maproom(room);
        party.append(h);
    }
    global->active_hero = 0;
    return party;
}

void PanelWorld::start_panel() {
    board = new core::GameBoard;
    board->set_name(QStringLiteral("GameBoard"));
    root()->add_child(board);
    panel = qobject_cast<board::Heroes*>(engine::SceneRegistry::instance(QStringLiteral("GameBoard/Heroes")));
    ASSERT_NE(panel, nullptr);
    panel->set_position(QPointF(20, 20));
    board->add_child(panel);
    // Past the double-click time of the clock's start, so a first press is a single one.
    advance(1.0);
}

loot::Loot* PanelWorld::make_loot(engine::Node* parent, const QString& title, const QStringList& groups) {
    auto* card = new loot::Loot;
    card->title = title;
    // The node name is the title without its spaces: "Leather Jerkin" is found as LeatherJerkin,
    // while the title keeps the space.
    card->set_name(QString(title).remove(QLatin1Char(' ')));
    for (const QString& g : groups) card->add_to_group(g);
    parent->add_child(card);
    return card;
}

// Orders 0 to 2 are the three abilities and 3 is Vitality. The result is null if the box found is
// not an Ability.
board::Ability* PanelWorld::ability_box(int order) const {
    static const QStringList NAMES = {QStringLiteral("PrimaryAbility"), QStringLiteral("SecondaryAbility"),
                                      QStringLiteral("TertiaryAbility"), QStringLiteral("Vitality")};
    return box<board::Ability>(NAMES.value(order));
}

}  // namespace panel_fixture
