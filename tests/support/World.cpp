#include "support/World.h"

#include "engine/Random.h"
#include "engine/Task.h"

namespace testing_support {

void World::SetUp() {
    user_dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(user_dir_->isValid());
    qputenv("GLOAMHOLD_USER_DIR", user_dir_->path().toUtf8());
    engine::Random::rules().seed(SEED);
    engine::Random::cosmetic().seed(SEED + 1);
    previous_sink_ = engine::Log::set_sink([this](engine::Log::Level level, const QString& line) {
        if (level == engine::Log::Level::Error)
            errors_.append(line);
        else
            prints_.append(line);
    });
    tree_ = std::make_unique<engine::SceneTree>(engine::SceneTree::ClockMode::Virtual);
}

void World::TearDown() {
    tree_.reset();
    engine::Log::set_sink(previous_sink_);
    EXPECT_TRUE(errors_.isEmpty()) << "unexpected error lines:\n" << errors_.join(QLatin1Char('\n')).toStdString();
    qunsetenv("GLOAMHOLD_USER_DIR");
    user_dir_.reset();
}

bool World::run_until(const std::function<bool()>& done, double timeout) {
    tree_->flush();
    const double end = tree_->game_time() + timeout;
    while (!done()) {
        if (tree_->game_time() >= end) {
            ADD_FAILURE() << "condition not met within " << timeout << " s of game time";
            return false;
        }
        tree_->step_frame();
    }
    return true;
}

QStringList World::take_errors() {
    QStringList e;
    e.swap(errors_);
    return e;
}

}  // namespace testing_support
