// A hero's animated figure on the board: the hero at the slot's scale, its figure drawn through
// its sub-viewport every frame while it plays its combat stance, strikes and burns. Prints the
// median and 99th percentile of the frame time (the tree's step and the canvas's painting).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/AnimationPlayer.h"
#include "engine/Canvas.h"
#include "engine/DemoScene.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "heroes/Animated.h"
#include "heroes/Hero.h"

namespace {

// range(0): 0 the combat stance looping, 1 strike after strike, 2 the burn and collapse.
void BM_FigureFrame(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Canvas canvas(&tree);
    auto* board = new engine::Sprite(engine::DemoScene::board_texture());
    board->set_centered(false);
    tree.root()->add_child(board);
    auto* hero = qobject_cast<heroes::Hero*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/Heroes/Crusader")));
    tree.root()->add_child(hero);
    hero->place_hero(QPointF(700, 900));
    heroes::Animated* fig = hero->figure();
    engine::AnimationPlayer* p = fig->anim_player();
    const int mode = int(state.range(0));
    p->play(QStringLiteral("CombatStance"));
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int frames = 0;
    auto step = [&] {
        if (mode == 1 && !p->is_playing()) p->play(QStringLiteral("CombatAttack"));
        if (mode == 2 && frames % 200 == 0) {
            fig->set_material(nullptr);
            fig->death_animation();
        }
        ++frames;
        tree.step_frame();
        canvas.render_changes(frame);
    };
    for (int i = 0; i < 60; ++i) step();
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

BENCHMARK(BM_FigureFrame)->Arg(0)->Arg(1)->Arg(2)->Iterations(400)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
