#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace engine {

// A parsed data/scenes/<path>.json: plain, immutable once parsed, so it can be parsed on a worker
// thread and shared from a cache. Property values stay JSON until a node of a known class takes
// them (SceneRegistry converts them to each property's type). The format is described in
// data/scenes/README.md.
struct SceneDescription {
    struct Property {
        QString name;
        QJsonValue value;
    };
    struct Child {
        QString name;
        QString type;   // a registered class name, or empty
        QString scene;  // a nested scene path, or empty (at most one of type and scene)
        QStringList groups;
        std::vector<Property> properties;  // in key order: JSON objects carry no order of their own
        std::vector<Child> children;
    };

    static constexpr qsizetype MAX_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_DEPTH = 64;
    static constexpr int MAX_NODES = 20000;

    QString path;     // the resource path it describes
    QString extends;  // a base scene whose description applies first, or empty
    QString type;     // the root's class when the path has none registered in code
    QStringList groups;
    std::vector<Property> properties;
    std::vector<Child> children;

    // Checks the whole file; on any fault returns null and sets *error (without the path).
    static std::shared_ptr<const SceneDescription> parse(const QString& path, const QByteArray& json,
                                                         QString* error);
};

}  // namespace engine
