#pragma once
#include <QString>
#include <memory>

#include "engine/ResourceLoader.h"

namespace engine {

class Node;
class SceneDescription;

// A registered scene path, loaded: its description read and parsed (on whichever thread loaded
// it), ready for the main thread to build nodes from. A path with a class but no description file
// holds no description and builds the class alone.
class SceneResource : public Resource {
public:
    SceneResource(QString path, std::shared_ptr<const SceneDescription> description)
        : Resource(std::move(path)), description_(std::move(description)) {}

    const std::shared_ptr<const SceneDescription>& description() const { return description_; }
    // A new node tree of the scene, or null (reported). Main thread only.
    Node* instance() const;

    // Whether the path names a scene: a class registered for it or a description file.
    static bool is_scene_path(const QString& path);
    // Registers the "scene" kind with the loader (done once by ResourceLoader::instance()).
    static void register_kind(ResourceLoader& loader);

private:
    std::shared_ptr<const SceneDescription> description_;
};

}  // namespace engine
