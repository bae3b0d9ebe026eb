// Cost of drawing one die into a fresh transparent picture, as the die widget does every frame
// while the die turns.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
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

void BM_D6(benchmark::State& state) {
    render_image(state, engine::DieKind::D6);
}
void BM_D10(benchmark::State& state) {
    render_image(state, engine::DieKind::D10);
}

}  // namespace

BENCHMARK(BM_D6)->Arg(160)->Arg(200)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_D10)->Arg(160)->Arg(200)->Arg(256)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
