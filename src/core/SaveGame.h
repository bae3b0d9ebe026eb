#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/SaveFormat.h"
#include "engine/Storage.h"
#include "engine/Task.h"

namespace engine {
class Node;
}

namespace core {

class Global;

// Saving a run as a tree of scene records and rebuilding it (called from Global).
//
// A node saved by reference (from a scene file and not in group "Save") is noted by its scene
// only. Any other node is packed with its saved fields (each class lists them with
// GLOAM_REGISTER_CLASS) into a file of the save folder, together with its descendants that come
// from no scene file and those in group "Stop" (whole); its other descendants get records of
// their own. Node pointer fields are packed as paths and set again once the whole run is back.
//
// For a class to keep its state: list the fields in GLOAM_REGISTER_CLASS (a pointer to another
// node is a property of a node pointer type, listed the same way); a node whose state must
// survive joins group "Save" (in its scene, or put there by its owner); cards a saved node lays
// out inside itself join "Stop" and are packed with it.
//
// The global object's record holds only its fields and its game scene: its other children are
// the program's services, which a saved run never brings back.
//
// Files: a save file and its "Save" folder are written under fresh names ("savefile.new",
// "Save.new") and then swapped in: the old folder is put aside, the new one takes its place and
// the rename of the new file over the old one is the single commit point. recover() finishes or
// undoes a swap that was cut off, so a crash at any instant leaves the old save or the new one.
class SaveGame {
public:
    static constexpr const char* SAVE_FILE = "savefile";
    static constexpr const char* BOARD_PATH = "/root/GameBoard";
    // Nodes in this group (popups, hints: what lives only while its maker waits on it) are left
    // out of a save with their subtrees, so a continued run never shows a dead copy of one.
    static constexpr const char* UNSAVED_GROUP = "Unsaved";

    // Writes the save of the current run; completes with whether it is in place (the files go to
    // disk on a thread of their own while frames go on; a disk that has not taken them within
    // 20 s counts as a failure, and the thread then never commits). With
    // restore_ptrs the run goes on afterwards (the party is as it was); without it the caller
    // is about to quit.
    static engine::Task<bool> save_game(Global& g, bool restore_ptrs = false);
    // Rebuilds the run from its save after reading and checking all of it; on any failure the
    // current run is kept as it was and the reason printed. With rmSave the regular or quest
    // save read is removed once the rebuild succeeded.
    static engine::Task<bool> load_game(Global& g, bool rmSave = true);

    // What a save of the current tree holds, without writing anything: the records and the
    // packed scenes by file name (relative to the save folder's parent, "Save/...").
    struct Packed {
        SaveContents contents;
        std::vector<std::pair<QString, QByteArray>> files;
        QString problem;  // why the run cannot be saved as it is, if it cannot
    };
    static Packed pack_run(Global& g);

    // The sub-scenes below `node` while packing `root`, in tree order; every node the root's
    // packed scene holds is added to `held`. Prints the "Stopping at" lines when debug is on.
    static std::vector<engine::Node*> get_sub_scenes(engine::Node* node, engine::Node* root,
                                                     QSet<const engine::Node*>* held, bool debug = false);
    // Writes the packed scenes of a save under `folder` ("Save/Global/Game.pack" goes to
    // folder/Global/Game.pack), flushed to disk together; false (reported) when one failed. With
    // `beside` (the folder's parent) names without the "Save/" prefix go there, in the same flush.
    static bool save_packed_scenes(const std::vector<std::pair<QString, QByteArray>>& files,
                                   const QString& folder, const QString& beside = {});
    // Sets every writable property the source's class declares (below engine::Node) on the
    // target that has a property of that name.
    static void copy_script_vars(const QObject* source, QObject* target);

    // Whether the save file exists (after settling a cut-off swap).
    static bool savefile_exists(const QString& file = QLatin1String(SAVE_FILE));
    // A save or restore is running; another one now would be refused.
    static bool busy();
    // Removes the save file if present and, with rmSave, the "Save" folder beside it, and what a
    // cut-off swap left. False when something could not be removed.
    static bool remove_savefile(const QString& file = QLatin1String(SAVE_FILE), bool rmSave = true);
    // Removes a folder with everything in it.
    static engine::Storage::Error remove_dir(const QString& dir = QLatin1String(SaveFormat::FOLDER));
    // Finishes or undoes a swap of this save that was cut off (nothing while a save is being
    // written).
    static void recover(const QString& file = QLatin1String(SAVE_FILE));
    // recover() for the regular save and every campaign slot's hub and quest saves.
    static void recover_all();

    // The save folder beside a save file.
    static QString folder_of(const QString& file);
    // Campaign slot files: the hub save, or the quest save in "Dungeon".
    static QString campaign_file(int slot, bool quest);

    // Test hook: a save stops right after this step of the swap, as if the program died there.
    enum class SwapStep { FolderWritten, FileWritten, OldAside, FolderIn, Committed };
    static void set_stop_after(std::optional<SwapStep> step);

private:
    struct WriteJob;
    static void settle(const QString& file);
    static bool write_save(const QString& file, const Packed& packed, QString* why, WriteJob* job);
    static void run_write_job(std::shared_ptr<WriteJob> job, QString file, Packed packed);
};

}  // namespace core
