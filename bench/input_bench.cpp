// A dragged card over a full board: one frame's overlap query against 200 drop targets.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "engine/Area.h"
#include "engine/CanvasItem.h"
#include "engine/InputDispatcher.h"
#include "engine/SceneTree.h"

namespace {

struct Board {
    engine::SceneTree tree;
    engine::Area* card_area = nullptr;
    engine::Control* card = nullptr;

    Board() {
        auto* board = new engine::CanvasItem;
        tree.root()->add_child(board);
        // 20 x 10 targets in rows of panels, some turned, under a parent each (as cards in decks are).
        for (int i = 0; i < 200; ++i) {
            auto* holder = new engine::CanvasItem;
            holder->set_position(QPointF(40 + (i % 20) * 92, 40 + (i / 20) * 100));
            board->add_child(holder);
            auto* a = new engine::Area;
            a->set_rect(QRectF(0, 0, 80, 90));
            a->set_collision_layer(1u << (i % 10));
            a->set_collision_mask(0);
            if (i % 7 == 0) {
                a->set_pivot_offset(QPointF(40, 45));
                a->set_rotation_degrees(12);
            }
            holder->add_child(a);
        }
        card = new engine::Control;
        card->set_size(QSizeF(100, 140));
        card->set_scale(QPointF(0.75, 0.75));
        board->add_child(card);
        card_area = new engine::Area;
        card_area->set_rect(QRectF(0, 0, 100, 140));
        card_area->set_collision_layer(0);
        card_area->set_collision_mask(510);
        card->add_child(card_area);
    }
};

void BM_DraggedCardOverlapQuery(benchmark::State& state) {
    Board b;
    int frame = 0;
    size_t found = 0;
    for (auto _ : state) {
        b.card->set_position(QPointF(100 + (frame * 7) % 1700, 100 + (frame * 3) % 900));
        ++frame;
        auto hits = b.card_area->get_overlapping_areas();
        found += hits.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits_per_query"] = double(found) / double(frame);
}
BENCHMARK(BM_DraggedCardOverlapQuery);

// The whole frame of a drag through the dispatcher: one motion event, its drag event, the
// monitoring area's update.
void BM_DragFrameThroughDispatcher(benchmark::State& state) {
    Board b;
    b.card_area->set_monitoring(true);
    engine::InputDispatcher input(&b.tree);
    input.set_drag_threshold(4);
    input.mouse_press(QPointF(120, 120));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        input.mouse_move(QPointF(120 + (frame * 7) % 1700, 120 + (frame * 3) % 900));
        b.tree.step(16667);
    }
}
BENCHMARK(BM_DragFrameThroughDispatcher);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
