#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>

#include "engine/SceneDescription.h"

struct QMetaObject;

namespace engine {

class Node;

// Resource paths ("Global/Rooms/Trapdoor", what saves store as srcfile) and node classes.
//
// A class registers itself from a static object in its .cpp:
//   GLOAM_REGISTER_CLASS(Trapdoor, "persistent", "opened");   // class by name + its saved fields
//   GLOAM_REGISTER_SCENE("Global/Rooms/Trapdoor", Trapdoor);  // a resource path built from it
// Saved fields are the properties a packed scene stores; a class also saves those its bases list.
// A path may have a description data/scenes/<path>.json that sets properties and builds children;
// a path with a description but no class in code names its class with "type" or inherits its
// base's ("extends").
//
// Descriptions are read from description_dir(): the override set by set_description_dir() or
// $GLOAMHOLD_SCENE_DIR, else data/scenes in the read-only data folder.
//
// load_description() is thread-safe (the background loader parses on a worker thread); instance()
// creates nodes and runs on the main thread only.
class SceneRegistry {
public:
    using Factory = Node* (*)();

    static bool register_class(const QMetaObject* meta, Factory factory, const QStringList& saved_fields);
    static bool register_scene(const QString& path, const QMetaObject* meta, Factory factory);

    template <class T>
    static Factory factory_of() {
        if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
            return nullptr;
        else
            return []() -> Node* { return new T; };
    }

    // Paths registered in code, sorted.
    static QStringList registered_paths();
    // Class names registered (full meta-object names), sorted.
    static QStringList registered_classes();
    // Faults found while registering (a path or class registered twice with different classes):
    // static initialisers cannot log safely, so they are kept here for a test and for instance().
    static QStringList registration_problems();

    static const QMetaObject* class_of_path(const QString& path);
    // By full meta-object name ("engine::CanvasItem") or by the name without namespace when only
    // one registered class has it.
    static const QMetaObject* find_class(const QString& name);
    // A new node of a registered class, or null (not registered, or abstract).
    static Node* create(const QMetaObject* meta);
    // Saved fields of a class and of its registered bases, bases first.
    static QStringList saved_fields(const QMetaObject* meta);
    // Saved fields as registered for this very class (not its bases).
    static QStringList own_saved_fields(const QMetaObject* meta);

    static void set_description_dir(const QString& dir);
    static QString description_dir();
    static QString description_file(const QString& path);

    struct DescriptionResult {
        std::shared_ptr<const SceneDescription> description;  // null: none, or a fault (see error)
        QString error;
    };
    // Reads and parses the description of a path once and caches it (a missing file is cached as
    // "none", a bad one with its error). Thread-safe.
    static DescriptionResult load_description(const QString& path);
    static void clear_cache();

    // Builds the scene at `path`: its class, the descriptions of its bases and its own, nested
    // scenes and children; records the path in each scene root's scene_file_path. An unknown path,
    // a cycle of nested scenes, a bad description or an unknown child class logs one line naming
    // the path and the fault and returns null. A property that does not exist or gets a value of
    // the wrong kind logs one line and is left as it was; the rest still loads.
    static Node* instance(const QString& path);
    // The same for a description already parsed (used by the fuzzer and the loader).
    static Node* instance(const QString& path, const SceneDescription& description);
};

}  // namespace engine

#define GLOAM_CONCAT_INNER_(a, b) a##b
#define GLOAM_CONCAT_(a, b) GLOAM_CONCAT_INNER_(a, b)
#define GLOAM_REGISTER_CLASS(Class, ...)                                                                  \
    static const bool GLOAM_CONCAT_(gloam_registered_class_, __COUNTER__) =                              \
        ::engine::SceneRegistry::register_class(&Class::staticMetaObject,                                \
                                                ::engine::SceneRegistry::factory_of<Class>(),            \
                                                QStringList{__VA_ARGS__})
#define GLOAM_REGISTER_SCENE(path, Class)                                                                 \
    static const bool GLOAM_CONCAT_(gloam_registered_scene_, __COUNTER__) =                              \
        ::engine::SceneRegistry::register_scene(QStringLiteral(path), &Class::staticMetaObject,          \
                                                ::engine::SceneRegistry::factory_of<Class>())
