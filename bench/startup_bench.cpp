// Start-up, headless: from an empty tree to the title screen under the root. The global object
// seeds, reads its settings, builds the cursors and queues the ten start-up scenes; the loader is
// stepped a stage a frame on the virtual clock, so the figure is the work itself, not the waits.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "core/Global.h"
#include "engine/Log.h"
#include "engine/SceneTree.h"

namespace {

void BM_StartUpToTitle(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir user_dir;
        qputenv("GLOAMHOLD_USER_DIR", user_dir.path().toUtf8());
        state.ResumeTiming();

        engine::SceneTree tree;
        core::Global::install(tree.root(), nullptr);
        frames = 0;
        while (!tree.root()->get_node_or_null(QStringLiteral("Title")) && frames < 10000) {
            tree.step_frame();
            ++frames;
        }
        if (frames >= 10000) state.SkipWithError("the title screen never came");
        benchmark::DoNotOptimize(tree.root());
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    engine::Log::set_sink([](engine::Log::Level level, const QString& line) {
        if (level != engine::Log::Level::Print) fprintf(stderr, "%s\n", qPrintable(line));
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
