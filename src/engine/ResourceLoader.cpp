/*
 * Picks a loader for a path, steps the load to its end and remembers the result by path. load()
 * looks in the cache, else asks load_interactive() for a staged load, polls it until it stops and
 * stores the result; code that polls a staged load itself has to pass the result to store(). One
 * mutex guards the kinds and the cache, and it is released while a load is created or run.
 */
#include "engine/ResourceLoader.h"

#include "engine/Log.h"
#include "engine/SceneResource.h"

namespace engine {

InteractiveLoad::Status InteractiveLoad::poll() {
    if (status_ != Status::GoOn) return status_;
    if (stage_ >= stage_count()) {
        status_ = result_ ? Status::Done : Status::Failed;
        return status_;
    }
    const Status s = run_stage(stage_);
    ++stage_;
    if (s == Status::Failed) {
        result_.reset();
        status_ = Status::Failed;
    } else if (s == Status::Done || stage_ >= stage_count()) {
        // Done needs a result from finish(): a load that ran its stages without one counts as
        // failed.
        status_ = result_ ? Status::Done : Status::Failed;
    }
    return status_;
}

ResourceLoader& ResourceLoader::instance() {
    static ResourceLoader loader;
    // Scenes are the kind every program loads; other kinds register later and are asked first.
    static const bool scenes = (SceneResource::register_kind(loader), true);
    (void)scenes;
    return loader;
}

void ResourceLoader::register_kind(const QString& name, Matcher matches, Factory make) {
    std::lock_guard lock(mutex_);
    for (Kind& k : kinds_)
        if (k.name == name) {
            // A known name is replaced in place and keeps its turn in the search order.
            k.matches = std::move(matches);
            k.make = std::move(make);
            return;
        }
    kinds_.push_back({name, std::move(matches), std::move(make)});
}

// The caller must hold mutex_, and the pointer is good only while it does, since a registration
// can move or change the entry.
const ResourceLoader::Kind* ResourceLoader::kind_for(const QString& path) const {
    for (auto it = kinds_.rbegin(); it != kinds_.rend(); ++it)
        if (it->matches(path)) return &*it;
    return nullptr;
}

bool ResourceLoader::can_load(const QString& path) const {
    std::lock_guard lock(mutex_);
    return kind_for(path) != nullptr;
}

std::unique_ptr<InteractiveLoad> ResourceLoader::load_interactive(const QString& path) {
    Factory make;
    {
        std::lock_guard lock(mutex_);
        // Copies the factory so that it runs unlocked; one that called back into the loader would
        // otherwise deadlock.
        if (const Kind* k = kind_for(path)) make = k->make;
    }
    if (!make) {
        Log::error(QStringLiteral("No loader for the resource \"%1\"").arg(path));
        return nullptr;
    }
    return make(path);
}

ResourcePtr ResourceLoader::load(const QString& path) {
    if (ResourcePtr r = cached(path)) return r;
    std::unique_ptr<InteractiveLoad> load = load_interactive(path);
    if (!load) return nullptr;
    InteractiveLoad::Status s;
    do {
        s = load->poll();
    } while (s == InteractiveLoad::Status::GoOn);
    if (s != InteractiveLoad::Status::Done) {
        Log::error(QStringLiteral("Failed to load the resource \"%1\"").arg(path));
        return nullptr;
    }
    store(load->result());
    return load->result();
}

void ResourceLoader::store(const ResourcePtr& r) {
    if (!r) return;
    std::lock_guard lock(mutex_);
    cache_.insert(r->path(), r);
}

bool ResourceLoader::has_cached(const QString& path) const {
    return cached(path) != nullptr;
}

ResourcePtr ResourceLoader::cached(const QString& path) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.constFind(path);
    // The cache holds weak pointers, so a resource that nobody holds any more gives null here.
    return it == cache_.constEnd() ? nullptr : it->lock();
}

}  // namespace engine
