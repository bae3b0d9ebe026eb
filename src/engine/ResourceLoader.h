#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Something loaded from a path: a scene description, a picture, a sound. Immutable once loaded,
// so the worker thread and the main thread can share it.
class Resource {
public:
    explicit Resource(QString path) : path_(std::move(path)) {}
    virtual ~Resource() = default;
    const QString& path() const { return path_; }

private:
    QString path_;
};
using ResourcePtr = std::shared_ptr<const Resource>;

// A load done in stages, so a worker can advance it a step at a time and a progress bar can move.
class InteractiveLoad {
public:
    enum class Status { GoOn, Done, Failed };

    explicit InteractiveLoad(QString path) : path_(std::move(path)) {}
    virtual ~InteractiveLoad() = default;

    const QString& path() const { return path_; }
    virtual int stage_count() const = 0;
    int stage() const { return stage_; }
    // Advances one stage. Call from one thread at a time.
    Status poll();
    // The loaded resource once poll() said Done; null otherwise.
    ResourcePtr result() const { return result_; }

protected:
    // Runs stage `stage` (0-based); returns the finished resource on the last stage, or sets failed.
    virtual Status run_stage(int stage) = 0;
    void finish(ResourcePtr r) { result_ = std::move(r); }

private:
    QString path_;
    int stage_ = 0;
    Status status_ = Status::GoOn;
    ResourcePtr result_;
};

// The platform's loader: loads a path at once or in stages through the kind registered for it, and
// caches every loaded resource, one per path, while anything holds it. Thread-safe.
class ResourceLoader {
public:
    using Factory = std::function<std::unique_ptr<InteractiveLoad>(const QString& path)>;
    using Matcher = std::function<bool(const QString& path)>;

    static ResourceLoader& instance();

    // Later registrations are asked first.
    void register_kind(const QString& name, Matcher matches, Factory make);
    bool can_load(const QString& path) const;

    // Loads now (from the cache when held). Null, with one message naming the path, on failure.
    ResourcePtr load(const QString& path);
    // A staged load; null when no kind can load the path (with a message).
    std::unique_ptr<InteractiveLoad> load_interactive(const QString& path);
    // Puts a finished load's result in the cache (the queue does this for staged loads).
    void store(const ResourcePtr& r);
    bool has_cached(const QString& path) const;
    ResourcePtr cached(const QString& path) const;

private:
    struct Kind {
        QString name;
        Matcher matches;
        Factory make;
    };
    const Kind* kind_for(const QString& path) const;

    mutable std::mutex mutex_;
    std::vector<Kind> kinds_;
    QHash<QString, std::weak_ptr<const Resource>> cache_;
};

}  // namespace engine
