// One loot card dragged across a full board: 80 composed loot cards on the stone board at the
// board's scale, 12 drop targets (tabs, the hero slot, rooms, monsters), every frame a pointer move
// through the input dispatcher, the card's area queries against every area of the board, the
// green/red halo of the targets it crosses, and the canvas painting what changed. Prints the
// median and 99th percentile of the frame time (wall clock and the drawing thread's CPU).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "core/Card.h"
#include "engine/Area.h"
#include "engine/AudioServer.h"
#include "engine/Canvas.h"
#include "engine/DemoScene.h"
#include "engine/InputDispatcher.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "loot/Loot.h"

namespace {

constexpr int CARDS = 80;
constexpr int TARGETS = 12;

// A drop target that takes every other card kind it is asked about.
class Target : public engine::Control {
    Q_OBJECT
public:
    Target(uint32_t layer, bool takes) : takes_(takes) {
        set_size(QSizeF(220, 260));
        set_mouse_filter(MouseFilter::Ignore);
        auto* a = new engine::Area;
        a->set_name(QStringLiteral("Area2D"));
        a->set_rect(QRectF(0, 0, 220, 260));
        a->set_collision_layer(layer);
        a->set_collision_mask(0);
        add_child(a);
    }
    Q_INVOKABLE bool on_Loot_use_target(engine::Node*) { return takes_; }

private:
    bool takes_;
};

struct Board {
    engine::SceneTree tree;
    std::unique_ptr<engine::Canvas> canvas = std::make_unique<engine::Canvas>(&tree);
    engine::InputDispatcher input{&tree};
    loot::Loot* dragged = nullptr;
    QImage frame;
    QPointF pointer;
    int frame_no = 0;

    Board() {
        auto* board = new engine::Sprite(engine::DemoScene::board_texture());
        board->set_name(QStringLiteral("GameBoard"));
        board->set_centered(false);
        board->set_position(QPointF(20, 20));
        tree.root()->add_child(board);
        const uint32_t layers[] = {core::UseBit::HeroTab, core::UseBit::HeroSlot, core::UseBit::Room,
                                   core::UseBit::Monster};
        for (int i = 0; i < TARGETS; ++i) {
            auto* t = new Target(layers[i % 4], i % 3 != 0);
            t->set_position(QPointF(120 + (i % 6) * 290.0, 60 + (i / 6) * 560.0));
            board->add_child(t);
        }
        const char* kinds[] = {"Treasure", "Weapon", "Scroll", "Equipment", "Armor", "Potion", "Henchmen"};
        auto* hand = new engine::CanvasItem;
        hand->set_name(QStringLiteral("Hand"));
        board->add_child(hand);
        for (int i = 0; i < CARDS; ++i) {
            auto* c = new loot::Loot;
            c->title = QStringLiteral("Card %1").arg(i);
            c->type = QLatin1String(kinds[i % 7]);
            c->set_scale(QPointF(0.28, 0.28));
            c->set_position(QPointF(10 + (i % 16) * 117.0, 40 + (i / 16) * 205.0));
            hand->add_child(c);
            core::show_card(c);
            if (i == 37) dragged = c;
        }
        for (int i = 0; i < 30; ++i) {
            tree.step_frame();
            canvas->render_changes(frame);
        }
        pointer = dragged->get_global_rect().center();
        input.mouse_move(pointer);
        input.mouse_press(pointer);
        step();
    }

    // The pointer sweeps the board back and forth, over the targets and the other cards.
    void step() {
        ++frame_no;
        const double t = frame_no / 60.0;
        pointer = QPointF(960 + 820 * std::sin(t * 0.9), 540 + 420 * std::sin(t * 1.7));
        input.mouse_move(pointer);
        tree.step_frame();
        canvas->render_changes(frame);
    }
};

double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void BM_DragOneCardAcrossTheBoard(benchmark::State& state) {
    engine::AudioServer::get().reset();
    Board board;
    std::vector<double> ms, cpu;
    int lit = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = thread_cpu_ms();
        board.step();
        cpu.push_back(thread_cpu_ms() - c0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        lit += board.dragged->is_highlighted();
    }
    const auto at = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    };
    state.counters["median_ms"] = at(ms, 0.5);
    state.counters["p99_ms"] = at(ms, 0.99);
    state.counters["cpu_median_ms"] = at(cpu, 0.5);
    state.counters["cpu_p99_ms"] = at(cpu, 0.99);
    state.counters["frames_over_target"] = double(lit) / double(ms.size());
    state.counters["still_dragging"] = board.dragged->is_dragging;
}

BENCHMARK(BM_DragOneCardAcrossTheBoard)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}

#include "card_drag_bench.moc"
