#include "core/SaveGame.h"

#include "core/Card.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMetaProperty>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "core/Game.h"
#include "core/Global.h"
#include "engine/CanvasItem.h"
#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/PackedScene.h"
#include "engine/ResourceLoader.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneResource.h"
#include "engine/SceneTree.h"
#include "engine/Value.h"
#include "scoring/GameStats.h"

namespace core {

using engine::Log;
using engine::Node;
using engine::PackedScene;
using engine::Storage;
using engine::Value;

namespace {

const QString NEW_SUFFIX = QStringLiteral(".new");
const QString OLD_SUFFIX = QStringLiteral(".old");
const QString SAVE_GROUP = QStringLiteral("Save");
const QString STOP_GROUP = QStringLiteral("Stop");

std::optional<SaveGame::SwapStep>& stop_after() {
    static std::optional<SaveGame::SwapStep> step;
    return step;
}

// One save or restore at a time: another one meanwhile would pack or swap a run half rebuilt.
class Busy {
public:
    Busy() { running() = true; }
    ~Busy() { running() = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    static bool& running() {
        static bool r = false;
        return r;
    }
};

// Saves being written by their threads; nothing else touches save files meanwhile.
std::atomic<int> g_writes_in_flight{0};

// Real time a save may take to reach the disk before the waiting step gives up on it.
constexpr auto WRITE_TIMEOUT = std::chrono::seconds(20);

bool stops_after(SaveGame::SwapStep step) {
    return stop_after() && *stop_after() == step;
}

// The scene a node is rebuilt from when saved by reference: a card's srcfile, else its scene.
QString reference_scene(const Node* n) {
    if (n->is_in_group(QStringLiteral("Card"))) {
        const QString src = n->property("srcfile").toString();
        if (!src.isEmpty()) return src;
    }
    return n->get_scene_file_path();
}

bool from_scene_file(const Node* n) {
    return !reference_scene(n).isEmpty();
}

// The path from `ancestor` down to `n` ("." for the ancestor itself).
QString path_below(const Node* ancestor, const Node* n) {
    QStringList names;
    for (const Node* p = n; p && p != ancestor; p = p->get_parent()) names.prepend(p->get_name());
    return names.isEmpty() ? QStringLiteral(".") : names.join(QLatin1Char('/'));
}

bool unsaved(const Node* n) {
    return n->is_in_group(QLatin1String(SaveGame::UNSAVED_GROUP));
}

void mark_all(const Node* n, QSet<const Node*>* held) {
    held->insert(n);
    for (const Node* c : n->get_children())
        if (!unsaved(c)) mark_all(c, held);
}

// Builds the record tree of a save root and packs its nodes saved with state, each under a file
// name unique in the save.
class Packing {
public:
    explicit Packing(bool debug) : debug_(debug) {}

    SaveRecord save_scene(Node* node, bool root, const std::vector<Node*>* only_children = nullptr) {
        SaveRecord r;
        r.name = node->get_name();
        if (root) r.parent = node->get_parent() ? node->get_parent()->get_path() : QStringLiteral("/root");
        ++count_;
        // The reader refuses what it could not rebuild safely; better to say so now than to write
        // a save that will not load.
        if (!SaveFormat::is_node_name(r.name) && problem_.isEmpty())
            problem_ =
                QStringLiteral("the node name \"%1\" at %2 cannot be saved").arg(r.name, node->get_path());
        // A scene path the reader would not take is packed with state instead.
        if (!root && from_scene_file(node) && !node->is_in_group(SAVE_GROUP) &&
            SaveFormat::is_scene_path(reference_scene(node))) {
            r.scene = reference_scene(node);
            return r;
        }
        QSet<const Node*> held;
        std::vector<Node*> subs;
        if (only_children) {
            subs = *only_children;
            held.insert(node);
        } else {
            subs = SaveGame::get_sub_scenes(node, node, &held, debug_);
        }
        held.insert(node);
        for (Node* sub : subs) {
            SaveRecord s = save_scene(sub, false);
            s.parent = path_below(node, sub->get_parent());
            r.subs.push_back(std::move(s));
        }
        const PackedScene::Filter holds = [&held](const Node* c) { return held.contains(c); };
        QByteArray bytes;
        if (debug_)
            bytes = PackedScene::pack(node, holds).to_text().toUtf8();
        else
            bytes = PackedScene::pack_cbor(node, holds);
        r.scene = file_for(node);
        files_.emplace_back(r.scene, std::move(bytes));
        return r;
    }

    qint64 count() const { return count_; }
    std::vector<std::pair<QString, QByteArray>>& files() { return files_; }
    const QString& problem() const { return problem_; }

private:
    // "Save/" and the names of the node's path after the root, with the packed extension.
    QString file_for(const Node* node) {
        QStringList names;
        for (const Node* p = node; p && p->get_parent(); p = p->get_parent())
            names.prepend(SaveFormat::clean_file_name(p->get_name()));
        QString base = QLatin1String(SaveFormat::FOLDER) + QLatin1Char('/') + names.join(QLatin1Char('/'));
        const QString ext = QLatin1String(debug_ ? SaveFormat::TEXT_EXT : SaveFormat::PACKED_EXT);
        QString name = base + ext;
        // Cleaning can make two names one; a number keeps them apart.
        for (int n = 2; used_.contains(name); ++n) name = base + QStringLiteral("~%1").arg(n) + ext;
        used_.insert(name);
        return name;
    }

    bool debug_;
    QString problem_;
    qint64 count_ = 0;
    QSet<QString> used_;
    std::vector<std::pair<QString, QByteArray>> files_;
};

bool rename_path(const QString& from, const QString& to) {
    // POSIX rename: replaces a file atomically, which is the commit of a save.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void remove_any(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        Storage::remove_dir(path);
    else if (info.exists() || info.isSymLink())
        Storage::remove_file(path);
}

Node* game_board(const Global& g) {
    return g.get_tree() ? g.get_tree()->root()->get_node_or_null(QLatin1String(SaveGame::BOARD_PATH))
                        : nullptr;
}

Node* dungeon_map(Node* board) {
    if (!board) return nullptr;
    const QVariant field = board->property("DungeonMap");
    if (auto* n = qobject_cast<Node*>(field.value<QObject*>())) return n;
    return board->get_node_or_null(QStringLiteral("DungeonMap"));
}

// Sets a node pointer property (of whatever node pointer type it is declared with), if it has one.
void set_node_field(Node* owner, const char* name, Node* value) {
    const int idx = owner->metaObject()->indexOfProperty(name);
    if (idx < 0) return;
    const QMetaProperty prop = owner->metaObject()->property(idx);
    const QMetaObject* wanted = prop.metaType().metaObject();
    if (!(prop.metaType().flags() & QMetaType::PointerToQObject) ||
        (wanted && !value->metaObject()->inherits(wanted)))
        return;
    QObject* object = value;
    prop.write(owner, QVariant(prop.metaType(), &object));
}

// The campaign record of the run's slot, or null.
QObject* campaign_record(const Global& g) {
    return g.campaign > 0 ? g.get_campaign() : nullptr;
}

// Frees a detached subtree unless it was handed on.
class Detached {
public:
    explicit Detached(Node* n = nullptr) : n_(n) {}
    ~Detached() {
        if (n_) n_->free();
    }
    Detached(const Detached&) = delete;
    Detached& operator=(const Detached&) = delete;
    Node* get() const { return n_; }
    Node* release() {
        Node* n = n_;
        n_ = nullptr;
        return n;
    }
    void reset(Node* n) {
        if (n_) n_->free();
        n_ = n;
    }

private:
    Node* n_;
};

struct LoadContext {
    QHash<QString, Value> packs;
    std::vector<PackedScene::Link> links;
    int since_frame = 0;
    QString error;
};

engine::Task<Node*> load_scene(Global& g, const SaveRecord& record, LoadContext& ctx) {
    Detached node;
    if (record.is_packed()) {
        node.reset(PackedScene::unpack(ctx.packs.value(record.scene), &ctx.links));
        if (!node.get()) {
            ctx.error = QStringLiteral("the packed scene %1 could not be rebuilt").arg(record.scene);
            co_return nullptr;
        }
        node.get()->add_to_group(SAVE_GROUP);
    } else {
        engine::ResourceLoader& loader = engine::ResourceLoader::instance();
        if (loader.has_cached(record.scene)) {
            if (auto* s = dynamic_cast<const engine::SceneResource*>(loader.cached(record.scene).get()))
                node.reset(s->instance());
        }
        if (!node.get()) node.reset(engine::SceneRegistry::instance(record.scene));
        if (!node.get()) {
            ctx.error = QStringLiteral("the scene %1 could not be built").arg(record.scene);
            co_return nullptr;
        }
        node.get()->remove_from_group(SAVE_GROUP);
        if (auto* item = qobject_cast<engine::CanvasItem*>(node.get())) item->hide();
    }
    node.get()->set_name(record.name);
    emit g.scene_loaded();
    if (++ctx.since_frame >= Global::progress_update) {
        ctx.since_frame = 0;
        co_await engine::next_frame();
    }
    for (const SaveRecord& sub : record.subs) {
        Node* built = co_await load_scene(g, sub, ctx);
        Detached child(built);
        if (!child.get()) co_return nullptr;
        Node* parent =
            sub.parent == QLatin1String(".") ? node.get() : node.get()->get_node_or_null(sub.parent);
        if (!parent) {
            ctx.error = QStringLiteral("%1: no node %2 to hold %3").arg(record.name, sub.parent, sub.name);
            co_return nullptr;
        }
        if (parent->get_node_or_null(sub.name)) {
            ctx.error =
                QStringLiteral("%1: two nodes named %2 under %3").arg(record.name, sub.name, sub.parent);
            co_return nullptr;
        }
        parent->add_child(child.release());
    }
    co_return node.release();
}

void collect_packed(const SaveRecord& r, QStringList* out) {
    if (r.is_packed()) out->append(r.scene);
    for (const SaveRecord& s : r.subs) collect_packed(s, out);
}

}  // namespace

// What the thread writing a save and the step waiting for it share.
struct SaveGame::WriteJob {
    std::mutex mutex;
    bool cancelled = false;  // the waiter gave up: the thread must not commit
    bool finished = false;
    bool ok = false;
    QString why;
};

// ---------------------------------------------------------------------------------------------
// Packing

std::vector<Node*> SaveGame::get_sub_scenes(Node* node, Node* root, QSet<const Node*>* held, bool debug) {
    std::vector<Node*> subs;
    if (node != root) held->insert(node);
    for (Node* c : node->get_children()) {
        if (unsaved(c)) continue;
        if (from_scene_file(c)) {
            if (c->is_in_group(STOP_GROUP)) {
                // Packed whole with its own state; its behaviour connects itself again when rebuilt
                // (packed scenes keep no connections).
                if (debug)
                    Log::print(QStringLiteral("Stopping at ") + root->get_path() + QLatin1Char(':') +
                               path_below(root, c));
                mark_all(c, held);
            } else {
                subs.push_back(c);
            }
        } else {
            std::vector<Node*> below = get_sub_scenes(c, root, held, debug);
            subs.insert(subs.end(), below.begin(), below.end());
        }
    }
    return subs;
}

SaveGame::Packed SaveGame::pack_run(Global& g) {
    Packing packing(g.DEBUG);
    Packed out;
    g.hero_paths.clear();
    for (const QPointer<Node>& h : g.Heroes)
        if (h && h->is_inside_tree()) g.hero_paths.append(h->get_path());
    std::vector<Node*> run;
    if (Node* game = g.get_game()) run.push_back(game);
    out.contents.global = packing.save_scene(&g, true, &run);
    if (Node* map = dungeon_map(game_board(g))) {
        // A room card in the middle of its visit (or of its leave) is saved with its state and the
        // cards lying on it, whether or not it is kept on its map room afterwards.
        std::vector<Node*> lent;
        QStringList names = map->property("leaving").toStringList();
        names.append(map->property("visiting").toString());
        for (const QString& name : names) {
            Node* room = name.isEmpty() ? nullptr : map->get_node_or_null(name);
            if (!room || room->is_in_group(SAVE_GROUP)) continue;
            room->add_to_group(SAVE_GROUP);
            lent.push_back(room);
        }
        out.contents.board = packing.save_scene(map, true);
        for (Node* room : lent) room->remove_from_group(SAVE_GROUP);
    }
    out.contents.num_scenes = packing.count();
    out.files = std::move(packing.files());
    out.problem = packing.problem();
    return out;
}

bool SaveGame::save_packed_scenes(const std::vector<std::pair<QString, QByteArray>>& files,
                                  const QString& folder, const QString& beside) {
    const QString prefix = QLatin1String(SaveFormat::FOLDER) + QLatin1Char('/');
    const QString base = beside.isEmpty() ? folder : beside;
    const QString into =
        beside.isEmpty() ? QString() : QDir(beside).relativeFilePath(folder) + QLatin1Char('/');
    std::vector<std::pair<QString, QByteArray>> on_disk;
    on_disk.reserve(files.size());
    for (const auto& [name, bytes] : files)
        on_disk.emplace_back(name.startsWith(prefix) ? into + name.mid(prefix.size()) : name, bytes);
    if (Storage::write_files(base, on_disk) != Storage::Error::Ok) {
        Log::error(QStringLiteral("Error saving packed scenes in ") + folder);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Files

QString SaveGame::folder_of(const QString& file) {
    return QFileInfo(Storage::user_path(file)).absolutePath() + QLatin1Char('/') +
           QLatin1String(SaveFormat::FOLDER);
}

QString SaveGame::campaign_file(int slot, bool quest) {
    return QStringLiteral("Campaign%1/").arg(slot) + (quest ? QStringLiteral("Dungeon/") : QString()) +
           QLatin1String(SAVE_FILE);
}

void SaveGame::set_stop_after(std::optional<SwapStep> step) {
    stop_after() = step;
}

void SaveGame::recover(const QString& file) {
    // A save being written is not cut off: leave it to its thread.
    if (g_writes_in_flight.load() > 0) return;
    settle(file);
}

void SaveGame::settle(const QString& file) {
    const QString f = Storage::user_path(file);
    const QString d = folder_of(file);
    const bool uncommitted = QFileInfo::exists(f + NEW_SUFFIX);
    if (uncommitted) {
        // The new file never replaced the old one: the old save stands. Its folder may be aside.
        const bool aside = QFileInfo(d + OLD_SUFFIX).isDir();
        if (aside) {
            if (QFileInfo::exists(d)) remove_any(d);  // the new folder, moved in early
            if (!rename_path(d + OLD_SUFFIX, d)) Log::error(QStringLiteral("Error restoring directory ") + d);
        }
        remove_any(d + NEW_SUFFIX);
        remove_any(f + NEW_SUFFIX);
        return;
    }
    // Committed, or never started: only leftovers go.
    if (!QFileInfo::exists(d) && QFileInfo(d + OLD_SUFFIX).isDir()) {
        rename_path(d + OLD_SUFFIX, d);
    }
    remove_any(d + NEW_SUFFIX);
    remove_any(d + OLD_SUFFIX);
}

void SaveGame::recover_all() {
    recover();
    const QDir user(Storage::user_dir());
    if (!user.exists()) return;
    for (const QString& entry :
         user.entryList({QStringLiteral("Campaign*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int slot = entry.mid(8).toInt(&ok);
        if (!ok) continue;
        recover(campaign_file(slot, false));
        recover(campaign_file(slot, true));
    }
}

bool SaveGame::savefile_exists(const QString& file) {
    recover(file);
    const QFileInfo info(Storage::user_path(file));
    return info.exists() && !info.isDir();
}

bool SaveGame::remove_savefile(const QString& file, bool rmSave) {
    recover(file);
    bool ok = true;
    const QString f = Storage::user_path(file);
    if (QFileInfo::exists(f)) ok = Storage::remove_file(f) == Storage::Error::Ok;
    if (rmSave && QFileInfo(folder_of(file)).isDir())
        ok = remove_dir(folder_of(file)) == Storage::Error::Ok && ok;
    return ok;
}

void SaveGame::run_write_job(std::shared_ptr<WriteJob> job, QString file, Packed packed) {
    QString why;
    const bool ok = write_save(file, packed, &why, job.get());
    {
        std::lock_guard lock(job->mutex);
        job->finished = true;
        job->ok = ok && !job->cancelled;
        if (!job->cancelled) job->why = why;
    }
    --g_writes_in_flight;
}

Storage::Error SaveGame::remove_dir(const QString& dir) {
    return Storage::remove_dir(Storage::user_path(dir));
}

bool SaveGame::write_save(const QString& file, const Packed& packed, QString* why, WriteJob* job) {
    const QString f = Storage::user_path(file);
    const QString d = folder_of(file);
    const QString fnew = f + NEW_SUFFIX, dnew = d + NEW_SUFFIX, dold = d + OLD_SUFFIX;
    settle(file);
    if (QFileInfo::exists(dnew) || QFileInfo::exists(fnew)) {
        *why = QStringLiteral("%1 is in the way").arg(QFileInfo::exists(dnew) ? dnew : fnew);
        return false;
    }
    const auto give_up = [&](const QString& reason) {
        *why = reason;
        remove_any(dnew);
        remove_any(fnew);
        return false;
    };
    if (Storage::make_dir(dnew) != Storage::Error::Ok)
        return give_up(QStringLiteral("cannot create ") + dnew);
    // The folder and the new file go to disk in one flush; the file comes last, and only the
    // rename below makes either count.
    std::vector<std::pair<QString, QByteArray>> files = packed.files;
    if (!stops_after(SwapStep::FolderWritten))
        files.emplace_back(QFileInfo(fnew).fileName(), SaveFormat::encode(packed.contents));
    if (!save_packed_scenes(files, dnew, QFileInfo(f).absolutePath()))
        return give_up(QStringLiteral("cannot write ") + dnew);
    if (stops_after(SwapStep::FolderWritten)) return false;
    if (stops_after(SwapStep::FileWritten)) return false;
    const bool had_folder = QFileInfo::exists(d);
    if (had_folder && !rename_path(d, dold))
        return give_up(QStringLiteral("cannot move ") + d + QStringLiteral(" aside"));
    if (stops_after(SwapStep::OldAside)) return false;
    if (!rename_path(dnew, d)) {
        if (had_folder) rename_path(dold, d);
        return give_up(QStringLiteral("cannot move ") + dnew + QStringLiteral(" into place"));
    }
    if (stops_after(SwapStep::FolderIn)) return false;
    {
        std::unique_lock<std::mutex> lock;
        if (job) lock = std::unique_lock(job->mutex);
        if (job && job->cancelled) {
            settle(file);  // undone as a cut-off swap would be
            *why = QStringLiteral("given up");
            return false;
        }
        if (!rename_path(fnew, f)) {
            // Not committed: put the old folder back.
            remove_any(d);
            if (had_folder) rename_path(dold, d);
            return give_up(QStringLiteral("cannot move ") + fnew + QStringLiteral(" into place"));
        }
    }
    if (stops_after(SwapStep::Committed)) return false;
    remove_any(dold);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Saving and loading

void SaveGame::copy_script_vars(const QObject* source, QObject* target) {
    if (!source || !target) return;
    const QMetaObject* meta = source->metaObject();
    const QMetaObject* tmeta = target->metaObject();
    for (int i = Node::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const int ti = tmeta->indexOfProperty(p.name());
        if (ti < 0 || !tmeta->property(ti).isWritable()) continue;
        tmeta->property(ti).write(target, p.read(source));
    }
}

engine::Task<bool> SaveGame::save_game(Global& g, bool restore_ptrs) {
    if (Busy::running()) {
        Log::error(QStringLiteral("Error saving game: a save or restore is under way"));
        co_return false;
    }
    const Busy busy;
    QString file = QLatin1String(SAVE_FILE);
    QString what = QStringLiteral("game");
    if (g.campaign > 0) {
        const bool in_progress = game_board(g) != nullptr;
        if (QObject* record = campaign_record(g)) {
            record->setProperty("inProgress", in_progress);
            const QString path = Storage::user_path(QStringLiteral("Campaign%1/campaign").arg(g.campaign));
            if (engine::has_method(record, "save")) engine::call_method(record, "save", {path}, nullptr);
        }
        Log::print(QStringLiteral("Saving campaign in slot %1...").arg(g.campaign));
        file = campaign_file(g.campaign, in_progress);
        what = QStringLiteral("campaign in slot %1").arg(g.campaign);
    } else {
        Log::print(QStringLiteral("Saving game..."));
    }
    Game* game = qobject_cast<Game*>(g.get_game());
    // The play time so far goes into the save, so a continued game counts it.
    if (game && game->game_stats()) game->game_stats()->update_time_elapsed();
    if (Node* tutorial = game ? game->get_node_or_null(QStringLiteral("Tutorial")) : nullptr) {
        tutorial->free();  // never saved
        co_await engine::next_frame();
    }
    if (g_writes_in_flight.load() > 0) {
        Log::error(QStringLiteral("Error saving %1: the last save is still being written").arg(what));
        co_return false;
    }
    Packed packed;
    {
        const Card::AwayForSave home(g.get_tree() ? g.get_tree()->root() : nullptr);
        packed = pack_run(g);
    }
    if (!packed.problem.isEmpty()) {
        g.hero_paths.clear();
        Log::error(
            QStringLiteral("Error saving %1: %2; the previous save is kept").arg(what, packed.problem));
        co_return false;
    }
    // The files reach the disk on a thread of their own, so the screens go on meanwhile. On the
    // virtual clock (tests, bots) the step waits for it at once, so runs repeat exactly.
    auto job = std::make_shared<WriteJob>();
    ++g_writes_in_flight;
    std::thread writer(&SaveGame::run_write_job, job, file, std::move(packed));
    const bool at_once = !g.get_tree() || g.get_tree()->clock_mode() == engine::SceneTree::ClockMode::Virtual;
    if (at_once)
        writer.join();
    else
        writer.detach();
    const auto deadline = std::chrono::steady_clock::now() + WRITE_TIMEOUT;
    bool waiting = true;
    while (waiting) {
        {
            std::lock_guard lock(job->mutex);
            if (!job->finished && std::chrono::steady_clock::now() > deadline) {
                job->cancelled = true;
                job->why = QStringLiteral("the disk did not take it within %1 s")
                               .arg(std::chrono::duration_cast<std::chrono::seconds>(WRITE_TIMEOUT).count());
            }
            waiting = !job->finished && !job->cancelled;
        }
        if (waiting) co_await engine::next_frame();
    }
    co_await engine::next_frame();
    bool ok = false;
    QString why;
    {
        std::lock_guard lock(job->mutex);
        ok = job->finished && job->ok;
        why = job->why;
    }
    // The live pointers were never replaced by their paths, so the run goes on with or without
    // restore_ptrs; only the paths packed for the file are dropped.
    g.hero_paths.clear();
    if (!ok || !QFileInfo::exists(Storage::user_path(file))) {
        if (why.isEmpty()) why = QStringLiteral("the swap was cut off");
        Log::error(QStringLiteral("Error saving %1: %2; the previous save is kept").arg(what, why));
        co_return false;
    }
    Log::print(g.campaign > 0 ? QStringLiteral("Campaign saved!") : QStringLiteral("Game saved!"));
    co_return true;
}

bool SaveGame::busy() {
    return Busy::running();
}

engine::Task<bool> SaveGame::load_game(Global& g, bool rmSave) {
    if (Busy::running()) {
        Log::error(QStringLiteral("Error loading the save: a save or restore is under way"));
        co_return false;
    }
    const Busy busy;
    QString file = QLatin1String(SAVE_FILE);
    bool removable = true;
    if (g.campaign > 0) {
        QObject* record = campaign_record(g);
        const QString quest = campaign_file(g.campaign, true);
        if (record && record->property("inProgress").toBool() && savefile_exists(quest)) {
            file = quest;
        } else {
            if (record) record->setProperty("inProgress", false);
            file = campaign_file(g.campaign, false);
            removable = false;  // the hub save stays
        }
    } else {
        Log::print(QStringLiteral("Continuing saved game..."));
    }
    const QString path = Storage::user_path(file);
    const auto fail = [&](const QString& why) {
        Log::error(QStringLiteral("Error loading the save %1: %2; the current game is kept").arg(path, why));
        return false;
    };
    recover(file);

    // Read and check everything before the current run is touched.
    QByteArray bytes;
    if (Storage::read_file(path, &bytes, SaveFormat::MAX_FILE_BYTES) != Storage::Error::Ok)
        co_return fail(QStringLiteral("it cannot be read"));
    SaveContents contents;
    QString why;
    if (!SaveFormat::decode(bytes, &contents, &why, &engine::SceneResource::is_scene_path,
                            QLatin1String(BOARD_PATH)))
        co_return fail(why);
    Node* board = game_board(g);
    if (contents.board && !board)
        co_return fail(QStringLiteral("it holds a dungeon map but no game board is open"));
    LoadContext ctx;
    QStringList files;
    collect_packed(contents.global, &files);
    if (contents.board) collect_packed(*contents.board, &files);
    const QString folder = folder_of(file);
    for (const QString& name : files) {
        if (ctx.packs.contains(name)) continue;
        const QString on_disk = folder + name.mid(qsizetype(qstrlen(SaveFormat::FOLDER)));
        QByteArray packed_bytes;
        if (Storage::read_file(on_disk, &packed_bytes, SaveFormat::MAX_FILE_BYTES) != Storage::Error::Ok)
            co_return fail(QStringLiteral("the packed scene %1 cannot be read").arg(name));
        const engine::ValueResult r = name.endsWith(QLatin1String(SaveFormat::TEXT_EXT))
                                          ? Value::from_text(QString::fromUtf8(packed_bytes))
                                          : Value::from_cbor(packed_bytes);
        if (!r.ok()) co_return fail(QStringLiteral("the packed scene %1 is damaged: %2").arg(name, r.error));
        ctx.packs.insert(name, r.value);
    }

    // The bar counts records as they are rebuilt.
    g.num_scenes = int(contents.num_scenes);
    QPointer<Node> bar = engine::SceneRegistry::instance(QStringLiteral("Global/GUI/ProgressBar"));
    if (bar) g.get_tree()->root()->add_child(bar);
    co_await engine::next_frame();
    g.num_scenes = 0;
    const auto drop_bar = [&bar] {
        if (bar) bar->free();
    };

    Node* built = co_await load_scene(g, contents.global, ctx);
    Detached copy(built);
    auto* copy_global = qobject_cast<Global*>(copy.get());
    Node* new_game =
        copy.get() ? qobject_cast<Game*>(copy.get()->get_node_or_null(QStringLiteral("Game"))) : nullptr;
    if (copy.get() && (!copy_global || !new_game))
        ctx.error = QStringLiteral("the global record holds no game object with a game scene");
    Detached map;
    if (ctx.error.isEmpty() && contents.board) {
        Node* built_map = co_await load_scene(g, *contents.board, ctx);
        map.reset(built_map);
    }
    if (!ctx.error.isEmpty()) {
        drop_bar();
        co_return fail(ctx.error);
    }
    board = game_board(g);  // the frames waited may have changed the screens
    if (contents.board && !board) {
        drop_bar();
        co_return fail(QStringLiteral("the game board went away during the rebuild"));
    }
    // Every pointer of the save must find its node in what was rebuilt, where it will hang.
    {
        const QString game_at = g.get_path() + QStringLiteral("/Game");
        const QString map_at =
            contents.board ? contents.board->parent + QLatin1Char('/') + contents.board->name : QString();
        const auto finds = [&](const QString& path) {
            if (path.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return false;
            const auto under = [&path](Node* n, const QString& at) -> Node* {
                if (!n || at.isEmpty()) return nullptr;
                if (path == at) return n;
                return path.startsWith(at + QLatin1Char('/')) ? n->get_node_or_null(path.mid(at.size() + 1))
                                                              : nullptr;
            };
            return under(new_game, game_at) || under(map.get(), map_at);
        };
        QString dangling;
        for (const QString& hero_path : copy_global->hero_paths)
            if (dangling.isEmpty() && !finds(hero_path))
                dangling = QStringLiteral("the party names %1, which the save does not hold").arg(hero_path);
        for (const PackedScene::Link& l : ctx.links)
            if (dangling.isEmpty() && l.node && !finds(l.path))
                dangling = QStringLiteral("%1 of %2 points at %3, which the save does not hold")
                               .arg(QLatin1String(l.property), l.node->get_name(), l.path);
        if (!dangling.isEmpty()) {
            drop_bar();
            co_return fail(dangling);
        }
    }

    // Everything is built: swap the run in.
    if (board) {
        if (Node* old_map = dungeon_map(board)) old_map->free();
        if (Node* combat = board->get_node_or_null(QStringLiteral("Combat"))) combat->free();
    }
    if (Node* old_game = g.get_game()) old_game->free();
    // The copy stands in for a fresh object of this build: its settings are the current ones
    // (the file is read again below), its switches this build's.
    copy_global->DEBUG = g.DEBUG;
    copy_global->apply_settings(g.settings_value());
    copy_script_vars(copy_global, &g);
    g.reset_unsaved_state();
    // A rebuilt game scene keeps its saved order: it must never set itself up afresh.
    g.initialized = true;
    copy.get()->remove_child(new_game);
    g.add_child(new_game);
    g.move_child(new_game, 0);
    new_game->set_name(QStringLiteral("Game"));
    copy.reset(nullptr);
    drop_bar();
    if (map.get()) {
        Node* overlay = board->get_node_or_null(QStringLiteral("BoardOverlay"));
        Node* m = map.release();
        board->add_child(m);
        m->set_name(contents.board->name);
        if (overlay) board->move_child(m, overlay->get_index() + 1);
        set_node_field(board, "DungeonMap", m);
    } else if (board) {
        board->free();
        board = nullptr;
    }
    Node* new_map = contents.board ? dungeon_map(board) : nullptr;
    const auto rebuilt = [new_game, new_map](const Node* n) {
        return n == new_game || new_game->is_ancestor_of(n) ||
               (new_map && (n == new_map || new_map->is_ancestor_of(n)));
    };
    PackedScene::resolve_links(ctx.links, new_game, rebuilt);
    g.Heroes.clear();
    for (const QString& hero_path : g.hero_paths) {
        Node* hero = hero_path.startsWith(QLatin1Char('/')) ? new_game->get_node_or_null(hero_path) : nullptr;
        if (hero && rebuilt(hero))
            g.Heroes.append(hero);
        else
            Log::error(QStringLiteral("Loading the save %1: no hero at %2; left out of the party")
                           .arg(path, hero_path));
    }
    g.hero_paths.clear();
    if (new_map) g.get_tree()->call_group(QStringLiteral("update_Heroes"), "_update_Heroes", {false});
    if (rmSave && removable) remove_savefile(file);
    const QPointer<Node> map_now(new_map);
    co_await engine::next_frame();
    Log::print(g.campaign > 0 ? QStringLiteral("Campaign loaded!") : QStringLiteral("Game loaded!"));
    g.load_settings();
    g.update_mouse_cursors();
    // A death the save caught goes on first: the panel and a continued visit need the party as
    // that death leaves it (another hero active, or the run lost).
    QList<QPointer<Node>> dying;
    for (const QPointer<Node>& h : g.Heroes)
        if (h && h->has_method("resume_death")) {
            h->call("resume_death");
            if (h->property("is_dying").toBool()) dying.append(h);
        }
    for (const QPointer<Node>& h : dying)
        while (h && h->property("is_dying").toBool()) co_await engine::next_frame();
    if (g.game_over) co_return true;
    if (g.has_method("change_active_hero")) g.call("change_active_hero", {g.active_hero});
    // A visit the save caught goes on only now, with the whole run in place.
    if (map_now && engine::has_method(map_now, "resume_visit"))
        engine::call_method(map_now, "resume_visit", {});
    co_return true;
}

}  // namespace core
