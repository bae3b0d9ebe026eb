// Frames of the inventory bar laying out 40 cards with their flights, at 1920x1080, software
// drawing of what changed: the slot widths tween and every card flies to its new place, as when
// a slot is expanded or collapsed. Prints the median and 99th percentile of a frame.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <vector>

#include "board/InventoryBar.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Canvas.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"

namespace {

void BM_InventoryLayout40(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Canvas canvas(&tree);
    auto* global = new core::Global;
    global->initialized = true;
    tree.root()->add_child(global);
    global->initialized = false;
    auto* game = qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
    global->add_child(game);
    global->move_child(game, 0);
    auto* hero =
        qobject_cast<heroes::Hero*>(engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/Rogue")));
    game->hero_deck()->add_child(hero);
    global->Heroes = {hero};
    global->active_hero = 0;
    auto* bar = qobject_cast<board::InventoryBar*>(engine::SceneRegistry::instance("GameBoard/InventoryBar"));
    bar->fresh_run = false;
    bar->set_position(QPointF(80, 830));
    tree.root()->add_child(bar);
    const QStringList types = bar->get_slot_types();
    for (int i = 0; i < 40; ++i) {
        auto* c = new loot::Loot;
        c->type = types[i % types.size()];
        c->title = QStringLiteral("Card %1").arg(i);
        hero->inventory()->add_child(c);
    }
    QImage frame;
    // One expand and collapse first: the card faces are composed and cached on their first frame.
    for (int f = 0; f < 48; ++f) {
        if (f % 24 == 0) {
            bar->slot_for(types[0])->set_selected(f == 0);
            bar->size_inventory(false);
        }
        tree.step_frame();
        canvas.render_changes(frame);
    }
    std::vector<double> ms;
    int layout = 0;
    for (auto _ : state) {
        // A new layout every 24 frames: the weapon slot expanded, then collapsed again.
        if (ms.size() % 24 == 0) {
            bar->slot_for(types[0])->set_selected(layout++ % 2 == 0);
            bar->size_inventory(false);
        }
        const auto t0 = std::chrono::steady_clock::now();
        tree.step_frame();
        canvas.render_changes(frame);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    bench::report_frames(state, ms);
}

BENCHMARK(BM_InventoryLayout40)->Iterations(480)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
