#include "support/World.h"

#include "engine/Area.h"
#include "engine/Canvas.h"
#include "engine/CanvasItem.h"
#include "engine/InputDispatcher.h"
#include "engine/Random.h"
#include "engine/Screenshot.h"
#include "engine/Task.h"

namespace testing_support {

World::World() = default;
World::~World() = default;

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
    input_.reset();
    tree_.reset();
    engine::Log::set_sink(previous_sink_);
    EXPECT_TRUE(errors_.isEmpty()) << "unexpected error lines:\n"
                                   << errors_.join(QLatin1Char('\n')).toStdString();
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

namespace testing_support {

engine::InputDispatcher& World::input() {
    if (!input_) input_ = std::make_unique<engine::InputDispatcher>(tree_.get());
    return *input_;
}

QPointF World::center_of(const engine::CanvasItem* node) {
    if (!node) {
        ADD_FAILURE() << "no node to point at";
        return {};
    }
    if (auto* c = qobject_cast<const engine::Control*>(node)) return c->get_global_rect().center();
    if (auto* a = qobject_cast<const engine::Area*>(node); a && a->get_shape() != engine::Area::Shape::None)
        return a->get_global_bounds().center();
    const QRectF bounds = node->draw_bounds();
    if (!bounds.isEmpty()) return node->get_global_transform().mapRect(bounds).center();
    return node->get_global_position();
}

void World::click(const engine::CanvasItem* node) {
    click_at(center_of(node));
}

void World::click_at(const QPointF& pos) {
    input().mouse_move(pos);
    input().mouse_press(pos);
    tree_->step_frame();
    input().mouse_release(pos);
    tree_->step_frame();
}

void World::drag(const engine::CanvasItem* node, const QPointF& to, int frames) {
    drag_between(center_of(node), to, frames);
}

void World::drag_between(const QPointF& from, const QPointF& to, int frames) {
    frames = std::max(1, frames);
    input().mouse_move(from);
    input().mouse_press(from);
    tree_->step_frame();
    for (int i = 1; i <= frames; ++i) {
        input().mouse_move(from + (to - from) * (double(i) / frames));
        tree_->step_frame();
    }
    input().mouse_release(to);
    tree_->step_frame();
}

void World::drag_onto(const engine::CanvasItem* node, const engine::CanvasItem* target, int frames) {
    drag(node, center_of(target), frames);
}

void World::long_press(const engine::CanvasItem* node) {
    const QPointF p = center_of(node);
    input().mouse_move(p);
    input().mouse_press(p);
    // Whole frames past the long-press time: the dispatcher checks it once a frame.
    advance(input().get_long_press_time() + 2.0 / 60);
    input().mouse_release(p);
    tree_->step_frame();
}

void World::key(const QString& action) {
    const engine::InputMap::Action* a = input().input_map().get_action(action);
    if (!a || a->keys.empty()) {
        ADD_FAILURE() << "no key is bound to " << action.toStdString();
        return;
    }
    key(a->keys.front().key, a->keys.front().modifiers);
}

void World::key(int qt_key, Qt::KeyboardModifiers mods) {
    input().tap_key(qt_key, mods);
    tree_->step_frame();
}

bool World::screenshot(const QString& path) {
    engine::Canvas* canvas = engine::Canvas::of(tree_.get());
    if (!canvas) {
        ADD_FAILURE() << "no canvas to take a screenshot of";
        return false;
    }
    return engine::Screenshot::save(engine::Screenshot::of_canvas(*canvas), path);
}

}  // namespace testing_support
