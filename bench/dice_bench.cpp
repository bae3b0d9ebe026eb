// Cost of drawing one die, as the die widget does every frame while the die turns: into a fresh
// transparent picture, and through a painter onto a larger one.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuaternion>

#include "engine/DieRenderer.h"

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

}  // namespace

BENCHMARK(BM_D6)->Arg(160)->Arg(200)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_D10)->Arg(160)->Arg(200)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_D10_painter)->Arg(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
