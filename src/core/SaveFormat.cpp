/*
 * Turns a save's record trees into bytes and back, refusing input that breaks the format. encode
 * writes three CBOR values in a row; decode reads them and sends both record trees through one
 * Reader, which checks each record before descending into its children and counts them all for
 * comparison with the stored number. The static name and path tests at the end carry the rules for
 * strings, and the Reader relies on them. The caller's result is written only after the last check
 * has passed.
 */
#include "core/SaveFormat.h"

namespace core {

using engine::Value;

namespace {

// Positions within a record's list, in the order SaveRecord::to_value writes them; ENTRIES comes
// last and so equals the list's required length, 4.
enum Entry : qsizetype { PARENT = 0, NAME, PACKED_SCENE, SUB_SCENES, ENTRIES };

const QString SAVE_PREFIX = QStringLiteral("Save/");

// ASCII only, and without the dot, so neither ".." nor an extension passes as part of a segment.
bool is_file_char(QChar c, bool allow_tilde) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
           c == QLatin1Char('-') || c == QLatin1Char(' ') || (allow_tilde && c == QLatin1Char('~'));
}

bool clean_segments(const QString& path, bool allow_tilde) {
    if (path.isEmpty()) return false;
    // The split keeps empty parts, so a leading, trailing or doubled slash is refused: "a//b"
    // gives "a", "" and "b".
    for (const QString& seg : path.split(QLatin1Char('/'))) {
        if (seg.isEmpty() || seg.size() > SaveFormat::MAX_NAME) return false;
        for (QChar c : seg)
            if (!is_file_char(c, allow_tilde)) return false;
    }
    return true;
}

// Checks and copies record trees. One instance serves the whole file, so the record limit and the
// count span both trees. It keeps a reference to the scene check, which must outlive it.
class Reader {
public:
    Reader(const SaveFormat::SceneCheck& known, QString* error) : known_(known), error_(error) {}

    bool record(const Value& v, SaveRecord* out, bool root, int depth, const QString& where) {
        // A root has depth 0, so 64 levels may lie below it. Testing depth and count before
        // anything else bounds the recursion.
        if (depth > SaveFormat::MAX_DEPTH) return fail(where, QStringLiteral("records nested too deep"));
        if (++count_ > SaveFormat::MAX_RECORDS) return fail(where, QStringLiteral("too many records"));
        if (!v.is_list() || v.size() != ENTRIES) return fail(where, QStringLiteral("not a scene record"));
        const Value parent = v.at(PARENT), name = v.at(NAME), scene = v.at(PACKED_SCENE),
                    subs = v.at(SUB_SCENES);
        if (!parent.is_string() || !name.is_string() || !scene.is_string() || !subs.is_list())
            return fail(where, QStringLiteral("a record entry of the wrong kind"));
        out->parent = parent.to_string();
        out->name = name.to_string();
        out->scene = scene.to_string();
        // The place named in messages, grown by one name per level: a root "A" with a child "B"
        // gives "/A" and then "/A/B".
        const QString at = where + QLatin1Char('/') + out->name;
        if (!SaveFormat::is_node_name(out->name))
            return fail(where, QStringLiteral("the node name \"%1\" is not usable").arg(out->name));
        // A root's parent is checked by the caller, who knows which absolute path it must be.
        if (!root && !SaveFormat::is_relative_node_path(out->parent))
            return fail(
                at, QStringLiteral("the parent path \"%1\" leaves the tree being rebuilt").arg(out->parent));
        if (SaveFormat::is_packed_file(out->scene)) {
            // A packed node and its sub-records.
        } else if (!SaveFormat::is_scene_path(out->scene) || !known_ || !known_(out->scene)) {
            return fail(at, QStringLiteral("the scene \"%1\" is neither a game scene nor a file of the save")
                                .arg(out->scene));
        } else if (subs.size() > 0) {
            return fail(at, QStringLiteral("a scene saved by reference holds records"));
        }
        // Sized once before descending, so the element addresses handed to the recursive calls
        // stay valid.
        out->subs.resize(size_t(subs.size()));
        for (qsizetype i = 0; i < subs.size(); ++i)
            if (!record(subs.at(i), &out->subs[size_t(i)], false, depth + 1, at)) return false;
        return true;
    }

    qint64 count() const { return count_; }

    // Returns false in every case, so a check can report and leave in one statement; a null
    // `error_` drops the message.
    bool fail(const QString& where, const QString& why) {
        if (error_) *error_ = where.isEmpty() ? why : QStringLiteral("%1: %2").arg(where, why);
        return false;
    }

private:
    const SaveFormat::SceneCheck& known_;
    QString* error_;
    qint64 count_ = 0;
};

}  // namespace

bool SaveRecord::is_packed() const {
    return SaveFormat::is_packed_file(scene);
}

qint64 SaveRecord::count() const {
    // Starts at 1 for the record itself, so a record with two childless children gives 3.
    qint64 n = 1;
    for (const SaveRecord& s : subs) n += s.count();
    return n;
}

Value SaveRecord::to_value() const {
    Value list = Value::list();
    for (const SaveRecord& s : subs) list.append(s.to_value());
    // The order here must match Entry, by which the reader picks the values.
    return Value::list({parent, name, scene, list});
}

// The number is written as given: `num_scenes` must equal the records of both trees together, or
// decode refuses the file. A missing board becomes an empty value, which keeps the total at three.
QByteArray SaveFormat::encode(const SaveContents& save) {
    QByteArray out = Value(save.num_scenes).to_cbor();
    out += save.global.to_value().to_cbor();
    out += save.board ? save.board->to_value().to_cbor() : Value().to_cbor();
    return out;
}

bool SaveFormat::decode(const QByteArray& bytes, SaveContents* out, QString* error,
                        const SceneCheck& known_scene, const QString& board_path) {
    Reader reader(known_scene, error);
    if (bytes.size() > MAX_FILE_BYTES) return reader.fail({}, QStringLiteral("larger than a save can be"));
    QString why;
    // One more than the file may hold, so trailing values are seen.
    const QList<Value> values = Value::from_cbor_sequence(bytes, &why, 4);
    if (!why.isEmpty()) return reader.fail({}, why);
    if (values.size() != 3)
        return reader.fail({}, QStringLiteral("%1 values where a save has 3").arg(values.size()));
    const Value count = values[0];
    if (!count.is_int() || count.to_int() < 0 || count.to_int() > MAX_RECORDS)
        return reader.fail({}, QStringLiteral("the record count %1 is not usable").arg(count.to_text()));
    // Filled locally, because a failed record may leave its target half written.
    SaveContents contents;
    contents.num_scenes = count.to_int();
    if (!reader.record(values[1], &contents.global, true, 0, {})) return false;
    if (contents.global.parent != QLatin1String("/root"))
        return reader.fail(
            {},
            QStringLiteral("the global record hangs under \"%1\", not /root").arg(contents.global.parent));
    if (!contents.global.is_packed())
        return reader.fail({}, QStringLiteral("the global record holds no saved state"));
    if (!values[2].is_none()) {
        contents.board.emplace();
        if (!reader.record(values[2], &*contents.board, true, 0, {})) return false;
        if (contents.board->parent != board_path)
            return reader.fail({}, QStringLiteral("the map record hangs under \"%1\", not the board %2")
                                       .arg(contents.board->parent, board_path));
    }
    // Compared only now, when both trees have been walked: a global tree of 5 records and a map
    // tree of 3 need a stored 8.
    if (reader.count() != contents.num_scenes)
        return reader.fail({}, QStringLiteral("the record count says %1 but the file holds %2")
                                   .arg(contents.num_scenes)
                                   .arg(reader.count()));
    // A null `out` makes the call a pure check.
    if (out) *out = std::move(contents);
    return true;
}

// Wider than the rule for file names: dots inside a name and letters beyond ASCII pass, while a
// colon is refused along with both slashes.
bool SaveFormat::is_node_name(const QString& name) {
    if (name.isEmpty() || name.size() > MAX_NAME || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool SaveFormat::is_relative_node_path(const QString& path) {
    if (path == QLatin1String(".")) return true;
    if (path.isEmpty()) return false;
    // Absolute paths fail on their empty first segment, and "./a" or "a/.." on the dot names.
    for (const QString& seg : path.split(QLatin1Char('/')))
        if (!is_node_name(seg)) return false;
    return true;
}

bool SaveFormat::is_scene_path(const QString& path) {
    return clean_segments(path, false);
}

// The extension is cut off before the segments are tested, since they may hold no dot.
// "Save/root/A~2.pack" leaves "root/A~2" and passes; "Save/../A.pack" fails on "..", and
// "Save/.pack" on the empty rest.
bool SaveFormat::is_packed_file(const QString& scene) {
    if (!scene.startsWith(SAVE_PREFIX)) return false;
    QString rest = scene.mid(SAVE_PREFIX.size());
    if (rest.endsWith(QLatin1String(TEXT_EXT)))
        rest.chop(qsizetype(qstrlen(TEXT_EXT)));
    else if (rest.endsWith(QLatin1String(PACKED_EXT)))
        rest.chop(qsizetype(qstrlen(PACKED_EXT)));
    else
        return false;
    return clean_segments(rest, true);
}

QString SaveFormat::clean_file_name(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) out += is_file_char(c, false) ? c : QLatin1Char('_');
    // Keeps 239 characters. Of the 16 left, ".pack.txt" takes 9, which leaves 7 for a "~" and a
    // number of up to six digits. Different names can come out alike, such as "a:b" and "a.b",
    // both "a_b", so a caller that needs distinct files must tell them apart itself.
    if (out.size() > MAX_NAME - 16) out.truncate(MAX_NAME - 16);
    return out.isEmpty() ? QStringLiteral("_") : out;
}

}  // namespace core
