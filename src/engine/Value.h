#pragma once
#include <QByteArray>
#include <QCborValue>
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace engine {

struct ValueResult;

// The one value type of saves, settings, the profile and the game record: none, bool, 64-bit
// integer, double, string, 2D vector, rectangle, colour, list, and map. Maps keep insertion order
// and take integer or string keys (the game record keys die faces by number). Stored as a
// QCborValue; vectors, rectangles and colours are tagged arrays of doubles.
//
// Binary form: CBOR. Text form (to_text/from_text), one value, whitespace free:
//   null  true  false  42  -7  1.5  -0.0  1e+300  nan  inf  -inf  "text \"escaped\" \u0001"
//   vec2(1.0, 2.5)  rect(x, y, w, h)  color(r, g, b, a)   (colour channels 0..1)
//   [1, "a", [2]]   {1: "one", "key": 2.0}               (maps in insertion order)
// A double is always written with a '.', an exponent or as nan/inf, so it reads back as a double,
// with the shortest digits that give back the same bits. An integer never has them.
class Value {
public:
    enum class Type { None, Bool, Int, Double, String, Vector2, Rect, Color, List, Map };

    // Readers refuse deeper nesting and larger inputs than these.
    static constexpr int MAX_DEPTH = 256;
    static constexpr qsizetype MAX_INPUT_BYTES = 64 * 1024 * 1024;
    // Private CBOR tags for the geometric kinds.
    static constexpr quint64 TAG_VECTOR2 = 39001;
    static constexpr quint64 TAG_RECT = 39002;
    static constexpr quint64 TAG_COLOR = 39003;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(qint64(i)) {}
    Value(qint64 i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(const QString& s) : v_(s) {}
    Value(const char* utf8) : v_(QString::fromUtf8(utf8)) {}
    Value(QPointF p);
    Value(QRectF r);
    // An invalid colour becomes none (and none gives an invalid QColor back).
    Value(const QColor& c);

    static Value list(std::initializer_list<Value> items = {});
    static Value map();
    // Builds a map from key/value pairs in that order; keys must be Int or String values.
    static Value map(std::initializer_list<std::pair<Value, Value>> items);

    Type type() const;
    bool is_none() const { return type() == Type::None; }
    bool is_int() const { return v_.isInteger(); }
    bool is_double() const { return v_.isDouble(); }
    bool is_number() const { return is_int() || is_double(); }
    bool is_string() const { return v_.isString(); }
    bool is_list() const { return v_.isArray(); }
    bool is_map() const { return v_.isMap(); }
    static const char* type_name(Type t);

    // Conversions return the fallback for a value of another kind (an Int widens to double).
    bool to_bool(bool fallback = false) const;
    qint64 to_int(qint64 fallback = 0) const;
    double to_double(double fallback = 0.0) const;
    QString to_string(const QString& fallback = {}) const;
    QPointF to_vector2(QPointF fallback = {}) const;
    QRectF to_rect(QRectF fallback = {}) const;
    QColor to_color(const QColor& fallback = {}) const;

    // Lists and maps: size() is the number of items or pairs (0 for other kinds).
    qsizetype size() const;
    // List items; out of range gives none.
    Value at(qsizetype index) const;
    void append(const Value& item);  // a none value becomes an empty list first
    void set_at(qsizetype index, const Value& item);
    QList<Value> items() const;

    // Map entries in insertion order; `key` is an Int or String value.
    bool contains(const Value& key) const;
    Value value(const Value& key) const;
    Value key_at(qsizetype index) const;
    Value value_at(qsizetype index) const;
    // Replaces an existing key's value in place, or appends the pair. A none value becomes a map.
    void insert(const Value& key, const Value& item);
    void remove(const Value& key);

    // Exact equality: kinds must match (1 != 1.0), doubles compare by bits except that every NaN
    // equals every NaN, maps compare in order.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    QByteArray to_cbor() const;
    QString to_text() const;
    // Exactly one value; trailing bytes are an error.
    static ValueResult from_cbor(const QByteArray& bytes);
    static ValueResult from_text(const QString& text);
    // Several values written one after the other (as the save file does); at most max_values.
    static QList<Value> from_cbor_sequence(const QByteArray& bytes, QString* error, int max_values = 16);

    const QCborValue& cbor() const { return v_; }
    // Checks that a CBOR value only uses this type's kinds (no byte strings, foreign tags, other
    // key kinds, too deep nesting); on failure returns none and sets *error.
    static Value from_cbor_value(const QCborValue& v, QString* error);

    // QVariant bridge for properties. to_variant(type) converts to that property type (invalid
    // QVariant when it cannot); with no type: natural Qt types, Int as qint64, lists as
    // QVariantList, maps as a QVariant holding engine::Value (QVariantMap would lose the order and
    // the integer keys).
    QVariant to_variant(QMetaType type = QMetaType()) const;
    static Value from_variant(const QVariant& v, bool* ok = nullptr);

private:
    explicit Value(QCborValue v) : v_(std::move(v)) {}
    QCborValue v_{QCborValue::Null};
};

struct ValueResult {
    Value value;
    QString error;  // empty when the input was read
    bool ok() const { return error.isEmpty(); }
};

}  // namespace engine

Q_DECLARE_METATYPE(engine::Value)
