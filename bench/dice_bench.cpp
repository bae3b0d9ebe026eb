// Cost of drawing one die, as the die widget does every frame while the die turns: into a fresh
// transparent picture, and through a painter onto a larger one; and a whole 1920x1080 frame of the
// game's die widget rolling again and again over the board (buttons, outcome halo and its sparks).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QQuaternion>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/Canvas.h"
#include "engine/DemoScene.h"
#include "engine/DieRenderer.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "heroes/Dice.h"

namespace {

void render_image(benchmark::State& state, engine::DieKind kind) {
    const engine::DieRenderer die(kind);
    const int px = int(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        // A turning pose, so culling, sorting and the marks change from frame to frame.
        const float t = float(frame++ % 60) / 60.f;
        const QQuaternion pose =
            QQuaternion::slerp(die.pose_for_face(1), die.pose_for_face(die.face_count()), t);
        QImage img = die.render_image(QSize(px, px), 1.0, pose);
        benchmark::DoNotOptimize(img.constBits());
    }
}

// The widget's way: through a painter onto a larger picture, the die drawn into a target there.
void BM_D10_painter(benchmark::State& state) {
    const engine::DieRenderer die(engine::DieKind::D10);
    const int px = int(state.range(0));
    QImage canvas(px * 3, px * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    int frame = 0;
    for (auto _ : state) {
        const float t = float(frame++ % 60) / 60.f;
        QPainter p(&canvas);
        die.render(p, QRectF(px * 0.7, px * 0.4, px, px),
                   QQuaternion::slerp(die.pose_for_face(3), die.pose_for_face(8), t));
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

void BM_D6(benchmark::State& state) {
    render_image(state, engine::DieKind::D6);
}
void BM_D10(benchmark::State& state) {
    render_image(state, engine::DieKind::D10);
}

// The widget as a hero shows it (scale 0.515), on a monster card (0.715) and at full size, rolled
// again whenever it comes to rest, so every frame draws a turning die.
void BM_RollingDieFrame(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Canvas canvas(&tree);
    auto* board = new engine::Sprite(engine::DemoScene::board_texture());
    board->set_centered(false);
    board->set_position(QPointF(20, 20));
    tree.root()->add_child(board);
    auto* die = qobject_cast<heroes::Dice*>(engine::SceneRegistry::instance(
        state.range(1) == 6 ? QStringLiteral("Global/GUI/D6") : QStringLiteral("Global/GUI/D10")));
    const double scale = double(state.range(0)) / 1000.0;
    die->to_make = 5;
    die->is_ability_check = QStringLiteral("strength");
    die->set_scale(QPointF(scale, scale));
    die->set_position(QPointF(760, 400));
    tree.root()->add_child(die);
    die->update_button_visibility(true);
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    auto step = [&] {
        if (!die->is_turning()) die->reroll();
        tree.step_frame();
        canvas.render_changes(frame);
    };
    for (int i = 0; i < 120; ++i) step();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    bench::report_frames(state, ms);
}

}  // namespace

BENCHMARK(BM_RollingDieFrame)
    ->Args({515, 10})
    ->Args({715, 10})
    ->Args({1000, 10})
    ->Args({515, 6})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_D6)->Arg(160)->Arg(200)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_D10)->Arg(160)->Arg(200)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_D10_painter)->Arg(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
