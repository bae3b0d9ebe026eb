/*
 * Checks what taking a room off the board does to the rooms and corridors that stay, for both
 * kinds of card: Map, with two one-way corridors per join, and MapNew, with one shared corridor.
 * The MapRemoval tests build a card through layout() and build(), hang it under the root, and
 * compare snapshots of adjacency, corridor counts or corridor points taken on either side of
 * remove_maproom. Their bool parameter, false for Map and true for MapNew, picks names, builder
 * and the direction expected of a corridor. The MapNewLists tests cover the adjacency lists and
 * corridor names of MapNew alone, and two tests pack and unpack a card to see that removals
 * survive.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "MapFixtures.h"
#include "board/Map.h"
#include "board/MapNew.h"
#include "board/MapRoom.h"
#include "board/MapRoomNew.h"
#include "board/Path.h"
#include "board/PathNew.h"
#include "engine/PackedScene.h"
#include "engine/SceneRegistry.h"
#include "support/World.h"

using namespace board;
using namespace map_fixtures;
using testing_support::World;

namespace {

// One layout for both generations; the generation decides the entrance's and exit's names.
struct Layout {
    std::vector<RoomSpec> rooms;
    std::vector<Edge> edges;
};

// The names matter beyond lookup: MapNew names and directs a shared corridor by sorted room names,
// and digits sort before letters, so Room00 and Room11 both come before RoomA.
QString entrance_name(bool second) {
    return second ? QStringLiteral("Room00") : QStringLiteral("Entrance");
}
QString exit_name(bool second) {
    return second ? QStringLiteral("Room11") : QStringLiteral("Exit");
}

// X in the middle, neighbours placed around it, scales differing so joins cross room coordinates.
Layout layout(bool second, const QStringList& around_x, const std::vector<Edge>& extra = {}) {
    const QString en = entrance_name(second), ex = exit_name(second);
    Layout l;
    l.rooms = {{en, {60, 400}, 0.8, QString()},
               {QStringLiteral("RoomA"), {200, 200}, 0.6},
               {QStringLiteral("RoomB"), {420, 220}, 1.0},
               {QStringLiteral("RoomC"), {300, 600}, 0.9},
               {QStringLiteral("RoomX"), {300, 380}, 0.7},
               {ex, {540, 700}, 1.0, QStringLiteral("Black")}};
    // Only these names may use the short forms "EN" and "EX". The edges in `extra` are appended as
    // they are and need real room names.
    for (const QString& n : around_x)
        l.edges.push_back({QStringLiteral("RoomX"), n == "EN" ? en : n == "EX" ? ex : n});
    // The entrance and exit always hang on somewhere, so the card is whole.
    l.edges.push_back({en, QStringLiteral("RoomA")});
    l.edges.push_back({QStringLiteral("RoomC"), ex});
    for (const Edge& e : extra) l.edges.push_back(e);
    return l;
}

// `second` must be the value given to layout(), since the names of the entrance and exit in `l`
// depend on it.
MapCard* build(bool second, const Layout& l) {
    if (second) return make_map_new(l.rooms, l.edges);
    return make_map(l.rooms, l.edges);
}

using Adjacency = QMap<QString, QStringList>;

// Keyed and filled by name, not by pointer, so a snapshot outlives its card and can be compared
// with that of an unpacked copy. The tests compare the lists with sorted ones, so they rely on
// reachable() giving names in sorted order.
Adjacency adjacency(const MapCard* card) {
    Adjacency out;
    for (MapRoomBase* r : card->get_map_rooms()) out.insert(r->get_name(), reachable(card, r));
    return out;
}

// Counts can be compared only within one generation. MapNew holds one node per joined pair, while
// Map sums the corridors leaving each room, so a join counts twice: the four edges of a layout
// with RoomA and RoomB around RoomX give 4 and 8.
int corridor_count(const MapCard* card) {
    if (auto* m = qobject_cast<const MapNew*>(card)) return m->paths_node()->get_child_count();
    int n = 0;
    for (MapRoomBase* r : card->get_map_rooms()) n += int(static_cast<MapRoom*>(r)->get_adj_paths().size());
    return n;
}

class MapRemoval : public World, public ::testing::WithParamInterface<bool> {
protected:
    MapCard* card = nullptr;
    // Adding the card to the tree is part of the setup, as MapNew builds its lists from the
    // corridors on first entry. The card put before is not freed here, so a test that puts several
    // must free each one first.
    void put(MapCard* c) {
        card = c;
        root()->add_child(card);
    }
    MapRoomBase* room(const QString& n) const { return card->find_room(n); }
};

// A row names only the rooms whose reach changes. A room missing from `expect` is held to the
// reach it had before the removal.
struct RemovalCase {
    const char* what;
    QStringList around_x;     // X's neighbours ("EN"/"EX": the entrance/exit)
    std::vector<Edge> extra;  // further corridors
    QString removed;          // the room removed ("EN"/"EX" allowed)
    int removals;             // how often remove_maproom is called
    // Expected reach of each neighbour after the removal (names; "EN"/"EX" translated).
    QMap<QString, QStringList> expect;
    // When false, `expect` is not read: the whole adjacency and the corridor count must stay as
    // they were.
    bool changes;  // whether anything changes at all
};

}  // namespace

TEST_P(MapRemoval, TableOfRemovalsKeepsAdjacencyConsistentBothWays) {
    const bool second = GetParam();
    const QString A = "RoomA", B = "RoomB", C = "RoomC", X = "RoomX";
    // In "three neighbours", RoomA starts with the entrance and RoomX. Losing RoomX gives it RoomB
    // and RoomC instead, and RoomC keeps the exit it had from the fixed edge in layout(). In
    // "neighbours already joined", the corridor between RoomA and RoomB exists beforehand, so the
    // join must not list either room twice.
    const std::vector<RemovalCase> cases = {
        {"one neighbour", {A}, {}, X, 1, {{A, {"EN"}}}, true},
        {"neighbours already joined", {A, B}, {{A, B}}, X, 1, {{A, {"EN", B}}, {B, {A}}}, true},
        {"three neighbours", {A, B, C}, {}, X, 1, {{A, {"EN", B, C}}, {B, {A, C}}, {C, {A, B, "EX"}}}, true},
        {"the entrance", {A, "EN"}, {}, "EN", 1, {}, false},
        {"the exit", {C, "EX"}, {}, "EX", 1, {}, false},
        {"already removed", {A, B}, {}, X, 2, {{A, {"EN", B}}, {B, {A}}}, true},
    };
    auto tr = [&](QString n) {
        return n == "EN" ? entrance_name(second) : n == "EX" ? exit_name(second) : n;
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.what);
        Layout l = layout(second, c.around_x, c.extra);
        put(build(second, l));
        const Adjacency before = adjacency(card);
        const int corridors_before = corridor_count(card);
        // The pointer stays good after the removal, because a removed room remains a node of the
        // card with its `removed` flag set. It is also still a key in `after`.
        MapRoomBase* gone = room(tr(c.removed));
        // With two removals, the second call must change nothing: the row expects the same reach
        // as after one.
        for (int i = 0; i < c.removals; ++i) card->remove_maproom(gone);
        const Adjacency after = adjacency(card);
        if (!c.changes) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(corridor_count(card), corridors_before);
            EXPECT_FALSE(gone->removed);
        } else {
            EXPECT_TRUE(gone->removed);
            // Those standing in the removed room still walk out to each former neighbour.
            EXPECT_EQ(after.value(gone->get_name()), before.value(gone->get_name()));
            for (const QString& n : after.keys()) {
                if (n == gone->get_name()) continue;
                // Nobody walks into the removed room any more.
                EXPECT_FALSE(after.value(n).contains(gone->get_name())) << n.toStdString();
                if (c.expect.contains(n)) {
                    QStringList want;
                    for (const QString& w : c.expect.value(n)) want << tr(w);
                    // Sorting has to follow the translation. RoomC's {RoomA, RoomB, "EX"} becomes
                    // {Room11, RoomA, RoomB} on MapNew and {Exit, RoomA, RoomB} on Map, so the
                    // exit moves to the front.
                    want.sort();
                    EXPECT_EQ(after.value(n), want) << n.toStdString();
                } else {
                    EXPECT_EQ(after.value(n), before.value(n)) << n.toStdString();
                }
                // Both ways: if n reaches m, m reaches n (the removed room aside).
                for (const QString& m : after.value(n)) {
                    if (m != gone->get_name()) {
                        EXPECT_TRUE(after.value(m).contains(n)) << n.toStdString() << "->" << m.toStdString();
                    }
                }
            }
        }
        // Each row gets its own card, since a removal lasts. Freeing it here leaves the root clear
        // for the next put().
        card->free();
    }
}

TEST_P(MapRemoval, AJoinedCorridorRunsWithoutAGapFromNeighbourThroughTheRoomToNeighbour) {
    const bool second = GetParam();
    put(build(second, layout(second, {"RoomA", "RoomB", "RoomC"})));
    // Moved and scaled as it lies on the board: the join must hold in any placement.
    card->set_position(QPointF(130, 40));
    auto* x = room("RoomX");
    // Every ordered pair of neighbours, so MapNew's reversed halves are walked too.
    struct Leg {
        // `first` runs from neighbour a into RoomX and `second` from RoomX out to neighbour b,
        // both in global coordinates. They are copies, so whatever the removal does to the
        // corridors cannot alter the expectation.
        std::vector<QPointF> first, second;
    };
    QMap<QString, Leg> legs;
    const QStringList names{"RoomA", "RoomB", "RoomC"};
    for (const QString& a : names)
        for (const QString& b : names) {
            if (a == b) continue;
            PathBase* p1 = card->get_adj_path(room(a), x);
            PathBase* p2 = card->get_adj_path(x, room(b));
            auto pts1 = p1->global_points(), pts2 = p2->global_points();
            // A shared corridor runs from the name that sorts first. RoomA, RoomB and RoomC all
            // sort before RoomX, so the way in already points the right way, while the way out to
            // RoomB is the corridor RoomB_RoomX and has to be turned round.
            if (second && a > "RoomX") std::reverse(pts1.begin(), pts1.end());
            if (second && b < "RoomX") std::reverse(pts2.begin(), pts2.end());
            legs.insert(a + ">" + b, {pts1, pts2});
        }
    card->remove_maproom(x);
    for (const QString& key : legs.keys()) {
        SCOPED_TRACE(key.toStdString());
        // No room name contains '>', so the key splits back into exactly the two names it was made
        // from.
        const QString a = key.section('>', 0, 0), b = key.section('>', 1, 1);
        PathBase* joined = card->get_adj_path(room(a), room(b));
        ASSERT_NE(joined, nullptr);
        std::vector<QPointF> pts = joined->global_points();
        // A shared corridor runs from the name that sorts first.
        if (second && a > b) std::reverse(pts.begin(), pts.end());
        const Leg& leg = legs.value(key);
        std::vector<QPointF> want = leg.first;
        want.insert(want.end(), leg.second.begin(), leg.second.end());
        // The join keeps the points of both halves, so RoomX's centre appears twice in a row and
        // the size is the plain sum. The sizes must agree before the loop indexes `want` by the
        // length of `pts`.
        ASSERT_EQ(pts.size(), want.size());
        for (size_t i = 0; i < pts.size(); ++i)
            EXPECT_LT(QLineF(pts[i], want[i]).length(), 1e-6) << "point " << i;
        // Seamless where the halves meet (in the removed room's centre), and from centre to centre.
        EXPECT_LT(QLineF(leg.first.back(), leg.second.front()).length(), 1e-6);
        EXPECT_LT(QLineF(pts.front(), room(a)->get_centre()).length(), 1e-6);
        EXPECT_LT(QLineF(pts.back(), room(b)->get_centre()).length(), 1e-6);
    }
}

TEST_P(MapRemoval, GetAdjPathAnswersForNamesInBothOrders) {
    const bool second = GetParam();
    put(build(second, layout(second, {"RoomA", "RoomB"})));
    PathBase* ab = card->get_adj_path(room("RoomA"), room("RoomX"));
    PathBase* ba = card->get_adj_path(room("RoomX"), room("RoomA"));
    ASSERT_TRUE(ab && ba);
    if (second) {
        // One shared corridor, named in sorted order, whichever end one asks from.
        EXPECT_EQ(ab, ba);
        EXPECT_EQ(ab->get_name(), "RoomA_RoomX");
        EXPECT_FALSE(ab->is_fwd_only());
    } else {
        // Two one-way corridors, each a child of its start room named after where it leads.
        EXPECT_NE(ab, ba);
        EXPECT_EQ(ab->get_name(), "RoomX");
        EXPECT_EQ(ab->get_parent(), room("RoomA"));
        EXPECT_EQ(ba->get_name(), "RoomA");
        EXPECT_TRUE(ab->is_fwd_only());
    }
    // RoomA and RoomB are both neighbours of RoomX but have no corridor of their own, and a null
    // pointer is the answer for that in either order. A room asked about itself gets the same.
    EXPECT_EQ(card->get_adj_path(room("RoomA"), room("RoomB")), nullptr);
    EXPECT_EQ(card->get_adj_path(room("RoomB"), room("RoomA")), nullptr);
    EXPECT_EQ(card->get_adj_path(room("RoomA"), room("RoomA")), nullptr);
}

// The generator replaces the default suffixes 0 and 1, so a failing test shows the generation in
// its name.
INSTANTIATE_TEST_SUITE_P(BothGenerations, MapRemoval, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "MapNew" : "Map"; });

namespace {

class MapNewLists : public World {};

}  // namespace

// Joining RoomA and RoomB through RoomX competes with the corridor they already have. The short
// one must keep its points, hence the exact length check, while the detour must take on the
// shorter route.
TEST_F(MapNewLists, AnExistingCorridorIsReplacedOnlyByAShorterJoin) {
    // RoomA and RoomB already joined: once by a short corridor, once by a long detour.
    for (bool detour : {false, true}) {
        SCOPED_TRACE(detour ? "detour" : "short");
        Layout l = layout(true, {"RoomA", "RoomB"}, {{"RoomA", "RoomB"}});
        MapNew* m = make_map_new(l.rooms, l.edges);
        root()->add_child(m);
        PathNew* ab = m->_get_map_path("RoomA", "RoomB");
        if (detour) {
            const QPointF a = m->room("RoomA")->get_centre(), b = m->room("RoomB")->get_centre();
            // The detour starts and ends at the two centres but drops to y 1000 in between, far
            // below the largest y of 700 in layout(), so the way through RoomX is certain to be
            // shorter.
            ab->set_points({QVariantList{a.x(), a.y()}, QVariantList{a.x(), 1000.0},
                            QVariantList{b.x(), 1000.0}, QVariantList{b.x(), b.y()}});
        }
        const double before = ab->length();
        m->remove_maproom(m->room("RoomX"));
        EXPECT_EQ(m->_get_map_path("RoomA", "RoomB"), ab);  // the same corridor node either way
        if (detour)
            EXPECT_LT(ab->length(), before);
        else
            EXPECT_DOUBLE_EQ(ab->length(), before);
        m->free();
    }
}

TEST_F(MapNewLists, APackedAndRebuiltCardKeepsItsListsAndCorridorsAfterRemovals) {
    Layout l = layout(true, {"RoomA", "RoomB", "RoomC"});
    MapNew* m = make_map_new(l.rooms, l.edges);
    root()->add_child(m);
    m->remove_maproom(m->room("RoomX"));
    const Adjacency before = adjacency(m);
    QMap<QString, QVariantList> curves;
    // Corridor names serve as keys because the node pointers of the copy differ from those of the
    // original.
    for (engine::Node* p : m->paths_node()->get_children())
        curves.insert(p->get_name(), qobject_cast<PathNew*>(p)->get_points());

    engine::Node* rebuilt = engine::PackedScene::unpack_cbor(engine::PackedScene::pack_cbor(m));
    m->free();
    auto* copy = qobject_cast<MapNew*>(rebuilt);
    ASSERT_NE(copy, nullptr);
    root()->add_child(copy);
    EXPECT_TRUE(copy->initialized);
    EXPECT_TRUE(copy->room("RoomX")->removed);
    // The corridors into RoomX are still there, yet nobody regains it as a neighbour.
    EXPECT_NE(copy->_get_map_path("RoomA", "RoomX"), nullptr);
    // Building the lists anew from the corridors would put RoomX back into RoomA's list through
    // RoomA_RoomX. The equality therefore shows that the packed lists were kept.
    EXPECT_EQ(adjacency(copy), before);
    QMap<QString, QVariantList> copied;
    for (engine::Node* p : copy->paths_node()->get_children())
        copied.insert(p->get_name(), qobject_cast<PathNew*>(p)->get_points());
    EXPECT_EQ(copied, curves);
}

TEST_F(MapNewLists, ReparentingBuildsTheListsOnceAndKeepsLaterRemovals) {
    Layout l = layout(true, {"RoomA", "RoomB"});
    MapNew* m = make_map_new(l.rooms, l.edges);
    // Lists a scene might carry are not trusted: the corridors decide on the first entry.
    m->room("RoomA")->adj_rooms = {"RoomC"};
    auto* deck = add<engine::Node>(root(), "MapDeck");
    auto* panel = add<engine::CanvasItem>(root(), "DungeonMap");
    deck->add_child(m);
    EXPECT_TRUE(m->initialized);
    const Adjacency built = adjacency(m);
    // The planted RoomC is gone, and the two names come from the corridors Room00_RoomA and
    // RoomA_RoomX.
    EXPECT_EQ(built.value("RoomA"), (QStringList{"Room00", "RoomX"}));
    m->reparent(panel);
    EXPECT_EQ(adjacency(m), built);
    m->remove_maproom(m->room("RoomX"));
    const Adjacency after = adjacency(m);
    // Each reparent takes the card out of the tree and back in. If entering rebuilt the lists
    // every time, the removal of RoomX would be undone here.
    m->reparent(deck);
    m->reparent(panel);
    EXPECT_EQ(adjacency(m), after);
    EXPECT_EQ(m->room("RoomA")->adj_rooms, (QStringList{"Room00", "RoomB"}));
}

TEST_F(MapNewLists, BadCorridorNamesAndSelfAdjacencyAreReportedAndIgnored) {
    Layout l = layout(true, {"RoomA"});
    MapNew* m = make_map_new(l.rooms, l.edges);
    // A valid name has exactly two parts joined by an underscore; these have one and three. They
    // must be hung in before the card enters the tree, because that is when the corridors are
    // read.
    for (const char* bad : {"RoomA", "RoomA_RoomB_RoomC"}) {
        auto* p = new PathNew;
        p->set_name(bad);
        m->paths_node()->add_child(p);
    }
    root()->add_child(m);
    const QStringList errs = take_errors();
    // The filter matches substrings, so the shorter text also finds the message about
    // RoomA_RoomB_RoomC. That is why this check asks for at least one and the next for exactly
    // one.
    EXPECT_TRUE(errs.filter("Map Error: invalid path name RoomA").size() >= 1);
    EXPECT_EQ(errs.filter("Map Error: invalid path name RoomA_RoomB_RoomC").size(), 1);
    EXPECT_EQ(m->room("RoomA")->adj_rooms, (QStringList{"Room00", "RoomX"}));
    m->room("RoomA")->add_adj_room("RoomA");
    // The list holds just this message because the earlier take_errors() emptied what had gathered
    // before.
    EXPECT_EQ(take_errors(), QStringList{"Error: RoomA trying to add self as adj room"});
    EXPECT_EQ(m->room("RoomA")->adj_rooms, (QStringList{"Room00", "RoomX"}));
}

TEST_P(MapRemoval, ACardFromTheGameDataPackedAfterRemovalsComesBackWithTheSameMap) {
    const bool second = GetParam();
    put(qobject_cast<MapCard*>(
        engine::SceneRegistry::instance(second ? "Global/Maps/MapNew3" : "Global/Maps/Map3")));
    ASSERT_NE(card, nullptr);
    // Two rooms out, the busiest first: their neighbours get joined corridors of their own.
    int removed = 0;
    std::vector<MapRoomBase*> rooms = card->get_map_rooms();
    // The order is settled before the first removal, so joins made by that removal cannot change
    // which room comes next. Rooms with equally many neighbours may come in either order.
    std::sort(rooms.begin(), rooms.end(), [this](MapRoomBase* a, MapRoomBase* b) {
        return card->adjacent_rooms(a).size() > card->adjacent_rooms(b).size();
    });
    for (MapRoomBase* r : rooms) {
        if (removed == 2 || r->is_safe()) continue;
        // Marked as explored so that the final count can show that both flags come through
        // packing.
        r->set_explored();
        card->remove_maproom(r);
        ++removed;
    }
    const Adjacency before = adjacency(card);
    const int corridors = corridor_count(card);
    engine::Node* copy = engine::PackedScene::unpack_cbor(engine::PackedScene::pack_cbor(card));
    card->free();
    ASSERT_NE(copy, nullptr);
    put(qobject_cast<MapCard*>(copy));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(adjacency(card), before);
    EXPECT_EQ(corridor_count(card), corridors);
    int still_removed = 0;
    // A room adds one only if it is both removed and explored. The expected 2 also fails if the
    // card offered fewer than two rooms that could be taken.
    for (MapRoomBase* r : card->get_map_rooms()) still_removed += r->removed && r->explored;
    EXPECT_EQ(still_removed, 2);
}
