#pragma once
// What the benchmarks share: their frame-time figures and their main.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <vector>

namespace bench {

// The median and 99th percentile of frame times (milliseconds) as the counters the notes quote.
inline void report_frames(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(0.99 * double(ms.size())))];
}

// An application on the offscreen platform (unless the caller chose one) around the benchmarks.
inline int run_benchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
