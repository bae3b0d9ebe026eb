/*
 * Plugs scenes into the resource loader: a staged load parses the description and wraps it in a
 * SceneResource, and nodes are created later, when instance() is called on that result. The parsed
 * description is shared and const, so one loaded scene can be instanced many times without parsing
 * again.
 */
#include "engine/SceneResource.h"

#include <QFileInfo>

#include "engine/Log.h"
#include "engine/SceneRegistry.h"

namespace engine {

namespace {

// Two stages: read and parse the description, then hand it over.
class SceneLoad : public InteractiveLoad {
public:
    using InteractiveLoad::InteractiveLoad;
    int stage_count() const override { return 2; }

protected:
    Status run_stage(int stage) override {
        if (stage == 0) {
            SceneRegistry::DescriptionResult r = SceneRegistry::load_description(path());
            if (!r.error.isEmpty()) {
                Log::error(QStringLiteral("The scene \"%1\" has a bad description: %2").arg(path(), r.error));
                return Status::Failed;
            }
            description_ = std::move(r.description);
            // A null description without an error is no failure in itself: the path passes if a
            // class is registered for it, and fails when it has neither.
            if (!description_ && !SceneRegistry::class_of_path(path())) {
                Log::error(QStringLiteral("The scene \"%1\" is not registered").arg(path()));
                return Status::Failed;
            }
            return Status::GoOn;
        }
        finish(std::make_shared<SceneResource>(path(), description_));
        return Status::Done;
    }

private:
    std::shared_ptr<const SceneDescription> description_;
};

}  // namespace

Node* SceneResource::instance() const {
    if (description_) return SceneRegistry::instance(path(), *description_);
    return SceneRegistry::instance(path());
}

bool SceneResource::is_scene_path(const QString& path) {
    if (path.isEmpty()) return false;
    // The file check runs just for paths that have no class.
    return SceneRegistry::class_of_path(path) != nullptr ||
           QFileInfo::exists(SceneRegistry::description_file(path));
}

void SceneResource::register_kind(ResourceLoader& loader) {
    loader.register_kind(
        QStringLiteral("scene"), [](const QString& p) { return is_scene_path(p); },
        [](const QString& p) { return std::make_unique<SceneLoad>(p); });
}

}  // namespace engine
