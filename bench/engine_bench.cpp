// Engine core costs: building and freeing trees, resuming many coroutines, group calls, paths.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "engine/Log.h"
#include "engine/SceneTree.h"
#include "engine/Task.h"

namespace {

// Stands in for a game node: hit is the target of the group call, and being Q_INVOKABLE it is in
// the meta-object and can be found by its name at run time.
class Member : public engine::Node {
    Q_OBJECT
public:
    int hits = 0;
    Q_INVOKABLE void hit(int n) { hits += n; }

    // The coroutine does nothing after the wait, so resuming it costs little beyond the engine's
    // own work. Callers drop the returned Task.
    engine::Task<> sleeper(double seconds) { co_await engine::wait(seconds); }
};

void BM_CreateAndFree10kNodes(benchmark::State& state) {
    engine::SceneTree tree;
    for (auto _ : state) {
        auto* top = new engine::Node;
        top->set_name(QStringLiteral("Top"));
        tree.root()->add_child(top);
        // 100 decks of 99 cards each make 100 * (1 + 99) = 10,000 nodes; the top node is one more,
        // left out of the item count.
        for (int i = 0; i < 100; ++i) {
            auto* deck = new engine::Node;
            deck->set_name(QStringLiteral("Deck"));
            top->add_child(deck);
            for (int j = 0; j < 99; ++j) {
                auto* card = new engine::Node;
                card->set_name(QStringLiteral("Card"));
                deck->add_child(card);
            }
        }
        // Inside the timed loop, so each iteration measures building and freeing together.
        top->free();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CreateAndFree10kNodes)->Unit(benchmark::kMillisecond);

// One frame step that resumes 10,000 suspended coroutines (budget: under 2 ms).
void BM_Resume10kCoroutinesInOneStep(benchmark::State& state) {
    engine::SceneTree tree;
    auto* owner = new Member;
    tree.root()->add_child(owner);
    for (auto _ : state) {
        // Starting the coroutines is kept off the clock; only the step that resumes them is timed.
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) owner->sleeper(0.0);
        state.ResumeTiming();
        tree.step_frame();
    }
    // A single step per batch has to finish every coroutine, or leftovers would pile up and
    // distort later iterations.
    if (engine::live_frames() != 0) state.SkipWithError("frames left suspended");
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kCoroutinesInOneStep)->Unit(benchmark::kMicrosecond);

// A frame step with 10,000 coroutines waiting on later timers (the cost of merely waiting).
void BM_StepWith10kWaiting(benchmark::State& state) {
    engine::SceneTree tree;
    auto* owner = new Member;
    tree.root()->add_child(owner);
    // A million seconds is over eleven days of waiting, far beyond what the steps are meant to
    // reach.
    for (int i = 0; i < 10000; ++i) owner->sleeper(1e6);
    for (auto _ : state) tree.step_frame();
    owner->free();
}
BENCHMARK(BM_StepWith10kWaiting)->Unit(benchmark::kMicrosecond);

void BM_CallGroup1000(benchmark::State& state) {
    engine::SceneTree tree;
    for (int i = 0; i < 1000; ++i) {
        auto* m = new Member;
        m->add_to_group(QStringLiteral("members"));
        tree.root()->add_child(m);
    }
    // One int argument, matching hit(int), built once so that its allocation stays out of the
    // timing.
    const QVariantList args{1};
    for (auto _ : state) tree.call_group(QStringLiteral("members"), "hit", args);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CallGroup1000)->Unit(benchmark::kMicrosecond);

void BM_GetNodeAbsolutePath(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Node* parent = tree.root();
    // Each node becomes the parent of the next, so parent ends as LootDeck and receives the cards.
    for (const char* name : {"Global", "Game", "Decks", "LootDeck"}) {
        auto* n = new engine::Node;
        n->set_name(QString::fromLatin1(name));
        parent->add_child(n);
        parent = n;
    }
    for (int i = 0; i < 100; ++i) {
        auto* card = new engine::Node;
        card->set_name(QStringLiteral("Card"));
        parent->add_child(card);
    }
    // The cards all ask for the name Card, so finding Card57 depends on add_child numbering
    // siblings of the same name.
    const QString path = QStringLiteral("/root/Global/Game/Decks/LootDeck/Card57");
    for (auto _ : state) benchmark::DoNotOptimize(tree.root()->get_node(path));
}
BENCHMARK(BM_GetNodeAbsolutePath);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "engine_bench.moc"
