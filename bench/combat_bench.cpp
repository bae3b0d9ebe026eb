// A whole fight of three rounds on the virtual clock, headless: a hero against a monster of three
// health, each round targeted, rolled (a hit) and struck through the combat's own handlers, the
// cards entering and the monster dying with its burn and its experience shared out. Prints the
// time per fight, setting up the run excluded.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "engine/AudioServer.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "heroes/Combat.h"
#include "heroes/Dice.h"
#include "heroes/Hero.h"
#include "heroes/Monster.h"

namespace {

struct Run {
    std::unique_ptr<engine::SceneTree> tree = std::make_unique<engine::SceneTree>();
    core::Global* global = nullptr;
    heroes::Hero* hero = nullptr;
    heroes::Monster* monster = nullptr;
    heroes::Combat* combat = nullptr;

    Run() {
        global = new core::Global;
        global->initialized = true;
        tree->root()->add_child(global);
        global->initialized = false;
        auto* game =
            qobject_cast<core::Game*>(engine::SceneRegistry::instance(QStringLiteral("Global/Game")));
        global->add_child(game);
        global->move_child(game, 0);
        auto* board = new core::GameBoard;
        board->set_name(QStringLiteral("GameBoard"));
        tree->root()->add_child(board);
        // The party flow frees the heroes it did not choose; one is left.
        for (engine::Node* h : std::vector<engine::Node*>(game->hero_deck()->get_children()))
            if (!hero && h->get_name() == QLatin1String("Crusader"))
                hero = qobject_cast<heroes::Hero*>(h);
            else
                h->free();
        global->Heroes.append(hero);
        hero->show();
        monster = new heroes::Monster;
        monster->title = QStringLiteral("Ogre");
        monster->max_health = monster->health = 3;
        monster->base_attack = hero->get_attack_value() + 4;
        monster->base_damage = 1;
        monster->xp = 3;
        monster->loot = 0;
        game->monster_deck(1)->add_child(monster);
    }
};

void BM_ThreeRoundFight(benchmark::State& state) {
    QTemporaryDir user;
    qputenv("GLOAMHOLD_USER_DIR", user.path().toUtf8());
    int rounds = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Random::rules().seed(7);
        auto run = std::make_unique<Run>();
        state.ResumeTiming();

        run->combat = qobject_cast<heroes::Combat*>(run->global->new_combat());
        run->global->draw_monster(run->combat, 0);
        bool ended = false;
        QObject::connect(run->combat, &heroes::Combat::on_Combat_ended, run->combat, [&] { ended = true; });
        run->combat->resolve_combat();
        int frame = 0;
        for (; frame < 60 * 120 && !ended; ++frame) {
            heroes::Combat* c = run->combat;
            if (c->phase() == heroes::Combat::Phase::Targeting && !c->is_done(heroes::Combat::MONSTER) &&
                !run->monster->is_busy)
                c->_on_targeted(run->monster);
            if (auto* die = qobject_cast<heroes::Dice*>(run->hero->get_rolling_d10());
                die && die->is_combat_roll && !die->accepted) {
                die->die_roll = 9;
                die->_on_Accept_pressed();
            }
            run->tree->advance(1.0 / 60);
        }
        rounds += run->combat->rounds();
        frames += frame;
        if (!ended) state.SkipWithError("the fight did not end");

        state.PauseTiming();
        run->combat->free();
        run.reset();
        engine::AudioServer::get().reset();
        state.ResumeTiming();
    }
    state.counters["rounds"] = benchmark::Counter(rounds, benchmark::Counter::kAvgIterations);
    // Frames of 1/60 s of game time the fight took.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    qunsetenv("GLOAMHOLD_USER_DIR");
}

}  // namespace

BENCHMARK(BM_ThreeRoundFight)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    return bench::run_benchmarks(argc, argv);
}
