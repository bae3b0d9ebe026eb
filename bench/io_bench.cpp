// Saving and rebuilding a whole run: a subtree of 2,000 nodes with 10 saved fields each, packed,
// encoded as CBOR and written atomically; then read, decoded and rebuilt.
// Budget: under 30 ms to write, under 50 ms to rebuild.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QDir>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "engine/Node.h"
#include "engine/PackedScene.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "engine/Value.h"

namespace {

// Times how a tree of nodes goes to a save file and comes back, first whole and then step by step.
// make_run builds the tree out of card, and the benchmarks pass it through PackedScene, Value and
// Storage, with save_path as the shared place on disk. Each benchmark builds its own tree before
// its timed loop, so each can be run alone. BenchCard's fields have ten different value types, and
// the registration near the end names the same ten.
class BenchCard : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int hp MEMBER hp)
    Q_PROPERTY(qint64 serial MEMBER serial)
    Q_PROPERTY(double weight MEMBER weight)
    Q_PROPERTY(bool persistent MEMBER persistent)
    Q_PROPERTY(QPointF position MEMBER position)
    Q_PROPERTY(QColor tint MEMBER tint)
    Q_PROPERTY(QRectF area MEMBER area)
    Q_PROPERTY(QStringList tags MEMBER tags)
    Q_PROPERTY(QVariant counter MEMBER counter)

public:
    QString title;
    int hp = 0;
    qint64 serial = 0;
    double weight = 0;
    bool persistent = false;
    QPointF position;
    QColor tint;
    QRectF area;
    QStringList tags;
    QVariant counter;
};

// Counts the root and the decks as well: 1 root + 40 decks + 1,959 cards = 2,000.
constexpr int NODES = 2000;
constexpr int DECKS = 40;

struct Freer {
    void operator()(engine::Node* n) const { delete n; }
};
using Owned = std::unique_ptr<engine::Node, Freer>;

// Every value is worked out from i, so each run packs the same data. For i = 20: hp 3, weight 2.5,
// persistent false (20 % 3 is 2), position (30, -15), second tag "level0".
BenchCard* card(int i) {
    auto* c = new BenchCard;
    c->set_name(QStringLiteral("Card%1").arg(i));
    c->title = QStringLiteral("Room of the %1th lantern").arg(i);
    c->hp = i % 17;
    // The cast must come before the shift, as 1 << 40 does not fit a 32-bit int. The result needs
    // more than 32 bits, so the wide integer path is measured too.
    c->serial = (qint64(1) << 40) + i;
    c->weight = i * 0.125;
    c->persistent = i % 3 == 0;
    c->position = QPointF(i * 1.5, -i * 0.75);
    // i % 255 ends at 254, which keeps red below 1.0 and inside the 0 to 1 range fromRgbF takes.
    c->tint = QColor::fromRgbF(float(i % 255) / 255.0f, 0.5f, 0.25f, 1.0f);
    c->area = QRectF(i, i + 1, 220, 340);
    c->tags = {QStringLiteral("regular"), QStringLiteral("level%1").arg(i % 5)};
    c->counter = QVariant(i);
    return c;
}

Owned make_run() {
    Owned root(card(0));
    root->set_name(QStringLiteral("Game"));
    std::vector<engine::Node*> decks;
    for (int d = 0; d < DECKS; ++d) {
        auto* deck = card(d + 1);
        deck->set_name(QStringLiteral("Deck%1").arg(d));
        root->add_child(deck);
        decks.push_back(deck);
    }
    // i % DECKS deals the cards round: 41 goes to deck 1, 1999 to deck 39. Deck 0 gets 48 cards
    // and the others 49 each.
    for (int i = 1 + DECKS; i < NODES; ++i) decks[size_t(i % DECKS)]->add_child(card(i));
    return root;
}

QString save_path() {
    // Static, so all calls give the same path; the folder is made on the first call and removed at
    // program exit.
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/io_bench_XXXXXX"));
    return dir.path() + QStringLiteral("/Save/Global/Game.scn");
}

void BM_PackAndWrite(benchmark::State& state) {
    const Owned run = make_run();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray cbor = engine::PackedScene::pack_cbor(run.get());
        if (engine::Storage::write_file(save_path(), cbor) != engine::Storage::Error::Ok)
            state.SkipWithError("write");
        bytes = cbor.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PackAndWrite)->Unit(benchmark::kMillisecond);

void BM_ReadAndRebuild(benchmark::State& state) {
    {
        // The inner block frees the source tree before timing starts, leaving only its file.
        const Owned run = make_run();
        engine::Storage::write_file(save_path(), engine::PackedScene::pack_cbor(run.get()));
    }
    for (auto _ : state) {
        QByteArray bytes;
        engine::Storage::read_file(save_path(), &bytes);
        Owned back(engine::PackedScene::unpack_cbor(bytes));
        // A null result or a root without its 40 decks counts as a failed rebuild; the cards below
        // the decks are not counted.
        if (!back || back->get_child_count() != DECKS) state.SkipWithError("rebuild");
        state.PauseTiming();
        back.reset();  // freeing is not part of the rebuild
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAndRebuild)->Unit(benchmark::kMillisecond);

// The parts, to see where the time goes.
void BM_PackToCborOnly(benchmark::State& state) {
    const Owned run = make_run();
    for (auto _ : state) benchmark::DoNotOptimize(engine::PackedScene::pack_cbor(run.get()));
}
BENCHMARK(BM_PackToCborOnly)->Unit(benchmark::kMillisecond);

void BM_WriteOnly(benchmark::State& state) {
    const Owned run = make_run();
    // Packed once up front, so the loop times the file write alone.
    const QByteArray cbor = engine::PackedScene::pack_cbor(run.get());
    for (auto _ : state) engine::Storage::write_file(save_path(), cbor);
}
BENCHMARK(BM_WriteOnly)->Unit(benchmark::kMillisecond);

void BM_DecodeOnly(benchmark::State& state) {
    const Owned run = make_run();
    const QByteArray cbor = engine::PackedScene::pack_cbor(run.get());
    for (auto _ : state) benchmark::DoNotOptimize(engine::Value::from_cbor(cbor));
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

void BM_UnpackOnly(benchmark::State& state) {
    const Owned run = make_run();
    // Kept as a Value and not as bytes, so the loop builds nodes without decoding CBOR first.
    const engine::Value packed = engine::PackedScene::pack(run.get());
    for (auto _ : state) {
        Owned back(engine::PackedScene::unpack(packed));
        state.PauseTiming();
        back.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UnpackOnly)->Unit(benchmark::kMillisecond);

// The debug save: the same pack in the text form.
void BM_PackAndWriteText(benchmark::State& state) {
    const Owned run = make_run();
    for (auto _ : state) {
        const QByteArray text = engine::PackedScene::pack(run.get()).to_text().toUtf8();
        // The text goes to a name of its own, beside the binary save and not over it.
        engine::Storage::write_file(save_path() + QStringLiteral(".txt"), text);
    }
}
BENCHMARK(BM_PackAndWriteText)->Unit(benchmark::kMillisecond);

}  // namespace

GLOAM_REGISTER_CLASS(BenchCard, "title", "hp", "serial", "weight", "persistent", "position", "tint", "area",
                     "tags", "counter");

BENCHMARK_MAIN();

#include "io_bench.moc"
