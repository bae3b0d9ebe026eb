#pragma once
// The headless world: a scene tree on a virtual clock, a fixed seed, a temporary user data folder
// and a log that counts error lines. Its input helpers go through the engine's input dispatcher,
// as the window's events do: positions are design coordinates, hit testing is the engine's own.
#include <gtest/gtest.h>

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneTree.h"

namespace engine {
class CanvasItem;
class InputDispatcher;
}  // namespace engine

namespace testing_support {

class World : public ::testing::Test {
protected:
    static constexpr uint64_t SEED = 20261231;

    World();
    ~World() override;

    void SetUp() override;
    void TearDown() override;

    engine::SceneTree& tree() { return *tree_; }
    engine::Node* root() { return tree_->root(); }

    // Steps whole frames of the virtual clock.
    void advance(double seconds) { tree_->advance(seconds); }
    // Steps frames until `done` holds; fails the test when `timeout` seconds pass first.
    bool run_until(const std::function<bool()>& done, double timeout = 10.0);

    // Error lines logged since the test began (the test fails on unexpected ones unless taken).
    const QStringList& errors() const { return errors_; }
    const QStringList& prints() const { return prints_; }
    // Returns and forgets the error lines so far: for tests that expect errors.
    QStringList take_errors();
    QString user_dir() const { return user_dir_->path(); }

    // The dispatcher the helpers below feed (made on first use; drive it directly for odd cases).
    engine::InputDispatcher& input();
    // Where a node is on the canvas: the centre of its rectangle, shape or drawn bounds.
    static QPointF center_of(const engine::CanvasItem* node);
    // Press and release of the left button at the node's centre, a frame apart.
    void click(const engine::CanvasItem* node);
    void click_at(const QPointF& pos);
    // Press at the node's centre, move to `to` in `frames` whole frames, release there.
    void drag(const engine::CanvasItem* node, const QPointF& to, int frames = 12);
    void drag_between(const QPointF& from, const QPointF& to, int frames = 12);
    void drag_onto(const engine::CanvasItem* node, const engine::CanvasItem* target, int frames = 12);
    // Press at the node's centre, hold past the long-press time, release.
    void long_press(const engine::CanvasItem* node);
    // Press and release of the first key bound to an action (fails the test when it has none).
    void key(const QString& action);
    void key(int qt_key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Saves what the tree's canvas shows (fails the test when the tree has no canvas).
    bool screenshot(const QString& path);

    template <class T, class... A>
    T* add(engine::Node* parent, const QString& name, A&&... args) {
        auto* n = new T(std::forward<A>(args)...);
        n->set_name(name);
        parent->add_child(n);
        return n;
    }

private:
    std::unique_ptr<QTemporaryDir> user_dir_;
    std::unique_ptr<engine::SceneTree> tree_;
    std::unique_ptr<engine::InputDispatcher> input_;
    QStringList errors_;
    QStringList prints_;
    engine::Log::Sink previous_sink_;
};

}  // namespace testing_support
