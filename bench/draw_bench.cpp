// One frame of the board at 1920x1080, software drawing into an image the way the window paints
// (only what changed): 80 composed cards at the board's scale, 8 of them flying and turning (lifted over
// the others, as a card in flight is), 3 particle emitters, 4 lights and two dice turning; the same with
// smaller cards and with every card moving. Prints the median and 99th percentile of wall time, the
// drawing thread's CPU time and the whole process's. DRAW_BENCH_PNG=DIR saves each case's last frame
// there, beside the same frame drawn whole.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QQuaternion>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/Canvas.h"
#include "engine/DemoScene.h"
#include "engine/DieView.h"
#include "engine/Light2D.h"
#include "engine/Particles.h"
#include "engine/Picture.h"
#include "engine/PictureBlit.h"
#include "engine/Random.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"

namespace {

constexpr int CARDS = 80;
constexpr int FLYING = 8;
// Cards at the board's scale (168 px wide at rest), and 112 px wide (the size of the first figures).
constexpr double BOARD_CARD = 0.28;
constexpr double SMALL_CARD = 112.0 / 600.0;

struct Board {
    engine::SceneTree tree;
    std::unique_ptr<engine::Canvas> canvas = std::make_unique<engine::Canvas>(&tree);
    std::vector<engine::Sprite*> cards;
    std::vector<QPointF> homes;
    std::vector<engine::DieView*> dice;
    QImage frame;
    int frame_no = 0;

    double card_scale;

    // `card_scale`: cards at rest; flying ones grow to 1.67 times that as they are lifted.
    explicit Board(bool smooth, double card_scale) : card_scale(card_scale) {
        canvas->set_smooth_turning(smooth);
        engine::Random::cosmetic().seed(7);
        auto* board = new engine::Sprite(engine::DemoScene::board_texture());
        board->set_centered(false);
        board->set_position(QPointF(20, 20));
        tree.root()->add_child(board);
        std::vector<std::shared_ptr<engine::Picture>> faces;
        for (int i = 0; i < 7; ++i) faces.push_back(engine::DemoScene::loot_card(i));
        faces.push_back(engine::DemoScene::monster_card());
        for (int i = 0; i < CARDS; ++i) {
            auto* s = new engine::Sprite(faces[size_t(i) % faces.size()]);
            s->set_scale(QPointF(card_scale, card_scale));
            const QPointF home(110 + (i % 16) * 112.0, 140 + (i / 16) * 190.0);
            s->set_position(home);
            s->set_light_mask(i % 2 ? 3 : 1);
            tree.root()->add_child(s);
            cards.push_back(s);
            homes.push_back(home);
        }
        const QPointF lights[] = {{300, 300}, {1500, 250}, {700, 800}, {1400, 850}};
        for (const QPointF& at : lights) {
            if (qEnvironmentVariableIsSet("NOL")) break;
            auto* l = new engine::Light2D;
            l->set_position(at);
            l->set_texture_scale(1.6);
            l->set_color(QColor(0xe0, 0x66, 0x2a));
            l->set_energy(0.6);
            l->set_range_item_cull_mask(2);
            tree.root()->add_child(l);
        }
        for (int i = 0; i < (qEnvironmentVariableIsSet("NOP") ? 0 : 3); ++i) {
            auto* p = new engine::Particles;
            p->set_position(QPointF(400 + i * 500.0, 700));
            p->set_amount(40);
            p->set_lifetime(1.2);
            p->set_particle_size(12);
            tree.root()->add_child(p);
        }
        for (auto kind : {engine::DieKind::D6, engine::DieKind::D10}) {
            if (qEnvironmentVariableIsSet("NOD")) break;
            auto* d = new engine::DieView(kind);
            d->set_position(QPointF(kind == engine::DieKind::D6 ? 1650 : 1460, 880));
            tree.root()->add_child(d);
            dice.push_back(d);
        }
        for (int i = 0; i < 120; ++i) step(FLYING);  // warm the caches and the emitters
    }

    void step(int moving) {
        ++frame_no;
        const double t = frame_no / 60.0;
        for (int i = 0; i < moving; ++i) {
            engine::Sprite* s = cards[size_t(i * (CARDS / std::max(1, moving))) % cards.size()];
            const double ph = t * 1.3 + i;
            if (i < FLYING) {
                s->set_z_index(1);  // a card in flight is lifted over the board
                s->set_position(QPointF(960 + 700 * std::sin(ph * 0.7), 540 + 350 * std::sin(ph)));
                s->set_rotation_degrees(std::fmod(t * 90 + i * 40, 360));
                const double k = card_scale * (1.0 + 0.67 * (0.5 + 0.5 * std::sin(ph)));
                s->set_scale(QPointF(k, k));
            } else {
                s->set_position(homes[size_t(i)] + QPointF(6 * std::sin(ph), 4 * std::cos(ph)));
            }
        }
        for (size_t d = 0; d < dice.size(); ++d)
            dice[d]->set_pose(
                QQuaternion::fromEulerAngles(float(t * 200 + d * 30), float(t * 150), float(t * 60)));
        tree.step_frame();
        canvas->render_changes(frame);
    }
};

double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double process_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall-clock frame times; the drawing thread's own CPU time (which a busy machine disturbs less);
// and the whole process's, which counts any helper threads the raster engine hands work to.
void report(benchmark::State& state, std::vector<double>& ms, std::vector<double>& cpu,
            std::vector<double>& all_cpu) {
    const auto at = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
    };
    state.counters["median_ms"] = at(ms, 0.5);
    state.counters["p99_ms"] = at(ms, 0.99);
    state.counters["cpu_median_ms"] = at(cpu, 0.5);
    state.counters["cpu_p99_ms"] = at(cpu, 0.99);
    state.counters["proc_cpu_median_ms"] = at(all_cpu, 0.5);
}

// Kept out of line so that a profiler can count the measured frames alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measured_frame*').
[[gnu::noinline]] void measured_frame(Board& board, int moving) {
    board.step(moving);
}

void run(benchmark::State& state, const char* name, int moving, bool smooth = true,
         double card_scale = BOARD_CARD) {
    Board board(smooth, card_scale);
    std::vector<double> ms, cpu, all_cpu;
    double copied = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = thread_cpu_ms(), p0 = process_cpu_ms();
        measured_frame(board, moving);
        copied += double(board.canvas->copied_pixels());
        cpu.push_back(thread_cpu_ms() - c0);
        all_cpu.push_back(process_cpu_ms() - p0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    report(state, ms, cpu, all_cpu);
    // Pixels a frame copied from the layer below, in thousands: the memory traffic the layer costs.
    state.counters["copied_kpx"] = copied / 1000.0 / double(std::max<size_t>(1, ms.size()));
    const QString dir = qEnvironmentVariable("DRAW_BENCH_PNG");
    if (!dir.isEmpty()) {
        board.frame.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        // The same frame drawn whole, to compare with the one painted piece by piece.
        board.canvas->render().save(dir + QLatin1Char('/') + QLatin1String(name) +
                                    QStringLiteral("_whole.png"));
    }
}

void BM_BoardFrame(benchmark::State& state) {
    run(state, "BoardFrame", FLYING);
}
void BM_BoardFrameSmallCards(benchmark::State& state) {
    run(state, "BoardFrameSmallCards", FLYING, true, SMALL_CARD);
}
void BM_BoardFrameAllMoving(benchmark::State& state) {
    run(state, "BoardFrameAllMoving", CARDS);
}
void BM_BoardFrameAllMovingSmallCards(benchmark::State& state) {
    run(state, "BoardFrameAllMovingSmallCards", CARDS, true, SMALL_CARD);
}
// Turning items sampled at the nearest pixel instead of bilinear.
void BM_BoardFrameFastTurning(benchmark::State& state) {
    run(state, "BoardFrameFastTurning", FLYING, false);
}

// One card turned and enlarged, blended over a frame: the sampling alone, without the canvas; with
// the cache level's transparent border read (1) or its edges sampled with bounds checks (0).
void BM_TurnedCardBlit(benchmark::State& state) {
    const std::shared_ptr<engine::Picture> face = engine::DemoScene::loot_card(0);
    const QImage& texels = face->image(BOARD_CARD);
    QImage frame(engine::Canvas::WIDTH, engine::Canvas::HEIGHT, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(0x14, 0x11, 0x0f));
    int turn = 0;
    for (auto _ : state) {
        QPainter p(&frame);
        p.translate(960, 540);
        p.rotate(20 + (turn++ % 40));
        p.scale(1.3, 1.3);
        const QRectF dest(QPointF(-texels.width() / 2.0, -texels.height() / 2.0), QSizeF(texels.size()));
        engine::blit_transformed(p, dest, texels, QRectF(texels.rect()), int(state.range(0)));
    }
}

// DRAW_BENCH_FRAMES=N measures N frames instead (a profiler's short run).
int frames(int n) {
    const int asked = qEnvironmentVariableIntValue("DRAW_BENCH_FRAMES");
    return asked > 0 ? asked : n;
}

BENCHMARK(BM_BoardFrame)->Iterations(frames(1200))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrameSmallCards)->Iterations(frames(1200))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrameAllMoving)->Iterations(frames(600))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrameAllMovingSmallCards)->Iterations(frames(600))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrameFastTurning)->Iterations(frames(1200))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedCardBlit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
