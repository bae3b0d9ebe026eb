#pragma once
// The headless world: a scene tree on a virtual clock, a fixed seed, a temporary user data folder
// and a log that counts error lines.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneTree.h"

namespace testing_support {

class World : public ::testing::Test {
protected:
    static constexpr uint64_t SEED = 20261231;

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
    QStringList errors_;
    QStringList prints_;
    engine::Log::Sink previous_sink_;
};

}  // namespace testing_support
