// Saving and rebuilding a whole run at level 3 with full decks, headless on the virtual clock: the
// figures are the work itself (records, packing, files, building nodes), the frame waits of a
// restore being steps of the virtual clock. The cards are stand-ins with a small scene description
// each (art, title and back children), as heavy as a card scene is expected to be.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "core/SaveGame.h"
#include "engine/CanvasItem.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Storage.h"

namespace bench_save {

// Measures saving a full run and loading it back through core::Global. Run builds the whole game
// in a temporary user folder: decks, party and board, with Card and MapRoom nodes standing in for
// the real ones. save_game and load_game return tasks that go on as frames are stepped, so the
// benchmarks start a task, call step_until and then check its result. Each benchmark owns a Run,
// whose destructor undoes the process-wide settings for the next one.
class Card : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString srcfile MEMBER srcfile)
    Q_PROPERTY(int value MEMBER value)

public:
    // Done in the constructor, so every card is in the group however it is created, by the
    // registry too.
    Card() { add_to_group(QStringLiteral("Card")); }
    QString title;
    QString srcfile;
    int value = 0;
};

// A room that refers to another node through a property, so a save has to deal with a link between
// nodes as well as plain values.
class MapRoom : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(bool explored MEMBER explored)
    Q_PROPERTY(engine::Node* persistent READ get_persistent WRITE set_persistent)

public:
    bool explored = false;
    engine::Node* get_persistent() const { return persistent_; }
    void set_persistent(engine::Node* n) { persistent_ = n; }

private:
    // A QPointer does not own its node and turns null when the node is deleted, so the getter then
    // returns null and not a dangling pointer.
    QPointer<engine::Node> persistent_;
};

// Names title and value; srcfile is a property of Card but is not in this list.
GLOAM_REGISTER_CLASS(Card, "title", "value");
GLOAM_REGISTER_CLASS(MapRoom, "explored", "persistent");
// Four scene names for one class. Each has its description file written by write_descriptions
// under the same path.
GLOAM_REGISTER_SCENE("BenchSave/Loot", Card);
GLOAM_REGISTER_SCENE("BenchSave/Monster", Card);
GLOAM_REGISTER_SCENE("BenchSave/Room", Card);
GLOAM_REGISTER_SCENE("BenchSave/Map", Card);

}  // namespace bench_save

namespace {

using bench_save::Card;
using engine::Node;

// Must match the last parts of the BenchSave scene names registered above, since one description
// file is written per entry.
const char* const CARD_SCENES[] = {"Loot", "Monster", "Room", "Map"};

// Fills dir with a complete set of scene descriptions: copies of the existing ones first, then the
// four card scenes.
void write_descriptions(const QString& dir) {
    // The game's own descriptions come along: the override replaces the data folder.
    const QString data = engine::Storage::data_path(QStringLiteral("data/scenes"));
    QDirIterator it(data, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // Keeps the path below the data folder: a/b.json there becomes dir/a/b.json, so scene
        // names still lead to their files.
        const QString to = dir + QLatin1Char('/') + QDir(data).relativeFilePath(from);
        // QFile::copy does not create folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
    for (const char* s : CARD_SCENES) {
        QDir().mkpath(dir + QStringLiteral("/BenchSave"));
        QFile f(dir + QStringLiteral("/BenchSave/%1.json").arg(QLatin1String(s)));
        f.open(QIODevice::WriteOnly);
        // %1 becomes the scene's name as the title. With its three children, each card instance is
        // four nodes.
        f.write(QStringLiteral(R"({"properties": {"title": "%1", "value": 2},
            "children": [{"name": "Art", "type": "engine::CanvasItem", "properties": {"z_index": 1}},
                         {"name": "Title", "type": "engine::CanvasItem"},
                         {"name": "Back", "type": "engine::CanvasItem", "properties": {"visible": false}}]})")
                    .arg(QLatin1String(s))
                    .toUtf8());
    }
}

struct Run {
    std::unique_ptr<QTemporaryDir> user_dir, scene_dir;
    std::unique_ptr<engine::SceneTree> tree;
    core::Global* g = nullptr;
    int records = 0;

    // Makes a card from its scene description and names it before adding it to the parent. srcfile
    // is filled in by hand with the scene name, as the description does not set it.
    Card* card(const QString& scene, const QString& name, Node* parent) {
        auto* c = qobject_cast<Card*>(engine::SceneRegistry::instance(scene));
        c->srcfile = scene;
        c->set_name(name);
        parent->add_child(c);
        return c;
    }

    // A task only moves on while frames are stepped. The limit of 30 seconds is wall time, since
    // the tree's own clock may be virtual; when it runs out the task is still pending, so callers
    // check is_done() before result().
    void step_until(const engine::Task<bool>& t) {
        QElapsedTimer wall;
        wall.start();
        while (t.is_pending() && wall.elapsed() < 30000) tree->step_frame();
    }

    // The order matters: environment and scene descriptions first, then the tree and Global, then
    // the game with its cards, then the party and at last the board, which the heroes refer to.
    explicit Run(engine::SceneTree::ClockMode mode = engine::SceneTree::ClockMode::Virtual) {
        user_dir = std::make_unique<QTemporaryDir>();
        scene_dir = std::make_unique<QTemporaryDir>();
        // Set before Global exists, so that nothing it does at startup comes before the switch to
        // the temporary folder.
        qputenv("GLOAMHOLD_USER_DIR", user_dir->path().toUtf8());
        write_descriptions(scene_dir->path());
        // Has to precede the first instance() call, since the BenchSave scenes are described only
        // in this folder.
        engine::SceneRegistry::set_description_dir(scene_dir->path());
        tree = std::make_unique<engine::SceneTree>(mode);
        g = new core::Global;
        tree->root()->add_child(g);
        // Steps frames until startup has finished, but at most 10,000, so a startup that never
        // ends cannot hang the benchmark.
        for (int i = 0; i < 10000 && !g->startup_finished().fired(); ++i) tree->step_frame();
        auto* game =
            qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
        g->add_child(game);
        g->move_child(game, 0);
        // The decks of a regular game: about 350 cards.
        const QString loot = QStringLiteral("BenchSave/Loot");
        // Loot makes 172 cards over four decks (110 + 30 + 12 + 20); the prefixes and numbers keep
        // the names in a deck distinct.
        for (int i = 0; i < 110; ++i) card(loot, QStringLiteral("Loot%1").arg(i), game->loot_deck());
        for (int i = 0; i < 30; ++i) card(loot, QStringLiteral("Special%1").arg(i), game->specialty_deck());
        for (int i = 0; i < 12; ++i) card(loot, QStringLiteral("Cursed%1").arg(i), game->cursed_deck());
        for (int i = 0; i < 20; ++i) card(loot, QStringLiteral("Spent%1").arg(i), game->discard());
        // 5 levels of 16 monsters, 80 in all, named Monster1_0 to Monster5_15.
        for (int l = 1; l <= 5; ++l)
            for (int i = 0; i < 16; ++i)
                card(QStringLiteral("BenchSave/Monster"), QStringLiteral("Monster%1_%2").arg(l).arg(i),
                     game->monster_deck(l));
        for (int i = 0; i < 6; ++i)
            card(QStringLiteral("BenchSave/Monster"), QStringLiteral("Boss%1").arg(i), game->boss_deck());
        // 14 rooms for each colour, named by the colour and a number.
        for (const QString& c : core::Game::ROOM_COLOURS)
            for (int i = 0; i < 14; ++i)
                card(QStringLiteral("BenchSave/Room"), c + QString::number(i), game->room_deck(c));
        for (int i = 0; i < 3; ++i)
            card(QStringLiteral("BenchSave/Map"), QStringLiteral("Map%1").arg(i), game->map_deck());
        // The party: four heroes of the dealt roster (the rest pruned, as an embark does), eight
        // cards each, two of them kept with state.
        std::vector<Node*> roster(game->hero_deck()->get_children());
        // roster is a copy of the child list, so freeing heroes does not disturb the loop.
        for (size_t i = 4; i < roster.size(); ++i) roster[i]->free();
        // Drops the pointers just freed. The min matters with fewer than four heroes: a plain
        // resize(4) would add null pointers, which the next loop would use.
        roster.resize(std::min<size_t>(roster.size(), 4));
        for (size_t h = 0; h < roster.size(); ++h) {
            Node* hero = roster[h];
            hero->add_to_group(QStringLiteral("Save"));
            // A hero that already has an Inventory keeps it; otherwise a plain node takes its
            // place, so the items have a parent either way.
            Node* inv = hero->get_node_or_null(QStringLiteral("Inventory"));
            if (!inv) {
                inv = new Node;
                inv->set_name(QStringLiteral("Inventory"));
                hero->add_child(inv);
            }
            for (int i = 0; i < 8; ++i) {
                Card* item = card(loot, QStringLiteral("Item%1_%2").arg(h).arg(i), inv);
                // Items 0 and 1 join the Save group, which makes 8 kept items for four heroes.
                if (i < 2) item->add_to_group(QStringLiteral("Save"));
            }
            g->Heroes.append(hero);
        }
        g->dungeon_level = 3;
        // The board: a map card of 24 rooms, three of them holding kept room cards.
        Node* board = engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard"));
        board->set_name(QStringLiteral("GameBoard"));
        tree->root()->add_child(board);
        auto* overlay = new Node;
        overlay->set_name(QStringLiteral("BoardOverlay"));
        board->add_child(overlay);
        auto* map = new engine::CanvasItem;
        map->set_name(QStringLiteral("DungeonMap"));
        board->add_child(map);
        Card* map_card = card(QStringLiteral("BenchSave/Map"), QStringLiteral("MapCard"), map);
        map_card->add_to_group(QStringLiteral("Save"));
        for (int r = 0; r < 24; ++r) {
            auto* room = new bench_save::MapRoom;
            room->set_name(QStringLiteral("Room%1").arg(r));
            map_card->add_child(room);
            // True for r = 3, 11 and 19, which gives the three rooms with a kept card.
            if (r % 8 == 3) {
                Card* kept = card(QStringLiteral("BenchSave/Room"), QStringLiteral("Kept%1").arg(r), room);
                kept->add_to_group(QStringLiteral("Save"));
                // The kept card is now tied to its room twice, as a child and through the
                // persistent property.
                room->set_persistent(kept);
            }
        }
        // All heroes are placed in Room3, the first room with a kept card. This has to follow the
        // room loop, because get_node looks the room up by name. The cast to QObject* fixes the
        // type stored in the QVariant.
        for (const auto& hero : g->Heroes)
            hero->setProperty("maproom",
                              QVariant::fromValue<QObject*>(map_card->get_node(QStringLiteral("Room3"))));
        // Set last, when decks, party and board are in place.
        g->initialized = true;
    }

    ~Run() {
        // The tree goes first, while the user folder, the descriptions and the environment
        // variable are still there for nodes being destroyed.
        tree.reset();
        engine::SceneRegistry::set_description_dir(QString());
        // Without this, the next Run could get scenes cached from a folder that is about to be
        // deleted.
        engine::SceneRegistry::clear_cache();
        qunsetenv("GLOAMHOLD_USER_DIR");
    }
};

void BM_SaveRun(benchmark::State& state) {
    Run run;
    int frames = 0;
    for (auto _ : state) {
        // Taken before save_game, so frames stepped inside the call would count too.
        const uint64_t f0 = run.tree->frame_count();
        engine::Task<bool> t = run.g->save_game(true);
        run.step_until(t);
        // A pending task means the time limit was reached; a false result means the save itself
        // reported failure. Either one marks the benchmark as failed.
        if (!t.is_done() || !t.result()) state.SkipWithError("the save failed");
        // Overwritten each time, so the counter shows the frames of the last save.
        frames = int(run.tree->frame_count() - f0);
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_SaveRun)->Unit(benchmark::kMillisecond);

// As the program saves: the files go to disk on their own thread while frames go on (here as
// fast as they can be stepped, so the CPU figure is mostly stepping). main_ms is the step's own
// work before it waits: packing the run and handing it over.
void BM_SaveRunWhileFramesGoOn(benchmark::State& state) {
    Run run(engine::SceneTree::ClockMode::Real);
    int frames = 0;
    double main_ms = 0;
    for (auto _ : state) {
        const uint64_t f0 = run.tree->frame_count();
        QElapsedTimer call;
        call.start();
        engine::Task<bool> t = run.g->save_game(true);
        // Read as soon as save_game returns, before any frame is stepped. Nanoseconds to
        // milliseconds: 2,500,000 becomes 2.5.
        main_ms += double(call.nsecsElapsed()) / 1e6;
        run.step_until(t);
        if (!t.is_done() || !t.result()) state.SkipWithError("the save failed");
        frames = int(run.tree->frame_count() - f0);
    }
    state.counters["frames"] = frames;
    // main_ms is a sum over all iterations, so it is divided here; frames is the last value and is
    // not.
    state.counters["main_ms"] = main_ms / double(state.iterations());
}
BENCHMARK(BM_SaveRunWhileFramesGoOn)->Unit(benchmark::kMillisecond);

void BM_RebuildRun(benchmark::State& state) {
    Run run;
    // Gives load_game something to read; this save is finished before timing starts.
    engine::Task<bool> first = run.g->save_game(true);
    run.step_until(first);
    int frames = 0;
    for (auto _ : state) {
        const uint64_t f0 = run.tree->frame_count();
        // Set again before each load, so every iteration starts with the same flag whatever the
        // last load left.
        run.g->initialized = true;
        engine::Task<bool> t = run.g->load_game(false);
        run.step_until(t);
        if (!t.is_done() || !t.result()) state.SkipWithError("the rebuild failed");
        frames = int(run.tree->frame_count() - f0);
    }
    state.counters["frames"] = frames;
    // Packed once more after the loop, just to count the records and files, so it costs no
    // measured time.
    const core::SaveGame::Packed packed = core::SaveGame::pack_run(*run.g);
    run.g->hero_paths.clear();
    state.counters["records"] = double(packed.contents.num_scenes);
    state.counters["files"] = double(packed.files.size());
}
BENCHMARK(BM_RebuildRun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // hero figures draw into scenes of their own
    // Drops the Print lines of saves and loads, which would otherwise mix with the results; other
    // levels still reach stderr.
    engine::Log::set_sink([](engine::Log::Level level, const QString& line) {
        if (level != engine::Log::Level::Print) fprintf(stderr, "%s\n", qPrintable(line));
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "save_bench.moc"
