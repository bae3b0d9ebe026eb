#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Value.h"

namespace core {

// One scene record of a save: [PARENT, NAME, PACKED_SCENE, SUB_SCENES].
//   parent  absolute for the root of a tree ("/root", the board's path), else relative to the node
//           of the record that holds it ("." for a direct child)
//   scene   a game data scene the node is rebuilt from (by reference), or "Save/<file>" naming a
//           packed scene in the save folder (with state)
//   subs    the records of the node's sub-scenes, in tree order; none for a node by reference
struct SaveRecord {
    QString parent;
    QString name;
    QString scene;
    std::vector<SaveRecord> subs;

    bool is_packed() const;
    // This record and every record below it.
    qint64 count() const;
    engine::Value to_value() const;
};

// A save file: three values one after the other, the record count, the global object's record
// tree and the dungeon map panel's (or none when no board was open).
struct SaveContents {
    qint64 num_scenes = 0;
    SaveRecord global;
    std::optional<SaveRecord> board;
};

// Writing and reading save files. Nothing read is trusted: the reader checks the whole file
// (kinds, counts, depth, names, parent paths and scene names) before anyone builds a node from it.
class SaveFormat {
public:
    static constexpr const char* FOLDER = "Save";
    static constexpr const char* PACKED_EXT = ".pack";
    static constexpr const char* TEXT_EXT = ".pack.txt";
    static constexpr qint64 MAX_RECORDS = 200000;
    static constexpr int MAX_DEPTH = 64;
    static constexpr int MAX_NAME = 255;
    static constexpr qint64 MAX_FILE_BYTES = 64 * 1024 * 1024;

    static QByteArray encode(const SaveContents& save);

    using SceneCheck = std::function<bool(const QString&)>;
    // False with the reason in *error when the bytes are not a whole, sound save. `known_scene`
    // says whether a game data scene path exists; `board_path` is the only parent the map
    // panel's record may name.
    static bool decode(const QByteArray& bytes, SaveContents* out, QString* error,
                       const SceneCheck& known_scene,
                       const QString& board_path = QStringLiteral("/root/GameBoard"));

    // A node name as it may appear in a record: not empty, no path separator, no control
    // character, not "." or "..".
    static bool is_node_name(const QString& name);
    // A relative path of node names ("." alone, or names joined by "/").
    static bool is_relative_node_path(const QString& path);
    // A game data scene path: names of letters, digits, '_', '-' and blanks joined by "/".
    static bool is_scene_path(const QString& path);
    // "Save/..." with clean file names, ending in one of the packed extensions.
    static bool is_packed_file(const QString& scene);
    // A node name made safe as part of a file name (anything outside letters, digits, '_', '-'
    // and blanks becomes '_'; an empty result becomes "_").
    static QString clean_file_name(const QString& name);
};

}  // namespace core
