// One frame of the dungeon map at 1920x1080, software drawing of what changed: a map card with
// every room shown (each room's gem and glow lights on), a figure walking a corridor; and the same
// while the rooms fade in and out as the party moves on. Prints the median and 99th percentile.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "board/PathBase.h"
#include "engine/Canvas.h"
#include "engine/PathFollower.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"

namespace {

// Draws a map scene frame by frame and times each frame. MapBoard sets up the tree, the canvas,
// the map card and a figure on a path; step moves the figure and renders what changed into the one
// QImage kept between frames. run builds a fresh board for each benchmark, collects a time per
// step and hands the list to the shared frame report.
struct MapBoard {
    engine::SceneTree tree;
    // Declared after tree, so it is destroyed before the tree it points to.
    std::unique_ptr<engine::Canvas> canvas = std::make_unique<engine::Canvas>(&tree);
    board::MapCard* card = nullptr;
    engine::Sprite* figure = nullptr;
    board::PathBase* path = nullptr;
    QImage frame;
    int frame_no = 0;

    explicit MapBoard(const char* scene) {
        card = qobject_cast<board::MapCard*>(engine::SceneRegistry::instance(QLatin1String(scene)));
        card->set_position(QPointF(660, 40));
        tree.root()->add_child(card);
        card->show();
        card->show_maprooms();
        board::MapRoomBase* e = card->entrance();
        // The walk leads from the entrance to its first neighbour, so the scene must have an
        // entrance with at least one adjacent room.
        path = card->get_adj_path(e, card->adjacent_rooms(e).front());
        figure = new engine::Sprite(engine::Picture::from_painter(QSizeF(44, 44), [](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(0xb3, 0x36, 0x2c));
            p.drawEllipse(QRectF(4, 4, 36, 36));
        }));
        figure->set_z_index(5);
        tree.root()->add_child(figure);
        // These frames count in frame_no too, so the first timed frame is number 121.
        for (int i = 0; i < 120; ++i) step(false);  // warm the picture caches
    }

    // The figure and the rooms change before step_frame and render_changes, so a frame's cost
    // includes drawing its own changes.
    void step(bool moving_on) {
        ++frame_no;
        // The offset runs from 0 to 89/90 and jumps back to the start: frame 45 gives 0.5, frame
        // 90 gives 0.
        path->path()->set_unit_offset((frame_no % 90) / 90.0);
        figure->set_global_position(path->path()->get_global_position());
        if (moving_on && frame_no % 30 == 0) {
            const auto rooms = card->get_map_rooms();
            // One room every 30th frame, taken in turn. With 8 rooms, frame 300 gives 10 % 8 =
            // room 2. The list must not be empty, as its size is the divisor.
            card->display_maproom(rooms[size_t(frame_no / 30) % rooms.size()]);
        }
        tree.step_frame();
        canvas->render_changes(frame);
    }
};

void report(benchmark::State& state, std::vector<double>& ms) {
    bench::report_frames(state, ms);
}

void run(benchmark::State& state, const char* scene, bool moving_on) {
    MapBoard b(scene);
    std::vector<double> ms;
    for (auto _ : state) {
        // The clock is read right around step, so the growth of ms stays out of the figures.
        const auto t0 = std::chrono::steady_clock::now();
        b.step(moving_on);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, ms);
}

void BM_MapWalk(benchmark::State& state) {
    run(state, "Global/Maps/Map5", false);
}
void BM_MapNewWalk(benchmark::State& state) {
    run(state, "Global/Maps/MapNew5", false);
}
void BM_MapWalkWhileRoomsFade(benchmark::State& state) {
    run(state, "Global/Maps/Map5", true);
}

// A fixed count makes the runs comparable: timed frames are 121 to 720, and the fading variant
// changes a room 20 times in them (150, 180, up to 720).
BENCHMARK(BM_MapWalk)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapNewWalk)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapWalkWhileRoomsFade)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
