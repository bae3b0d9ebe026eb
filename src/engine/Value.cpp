/*
 * Holds none, bool, 64-bit integer, double, string, vector, rectangle, colour, list and map in a
 * single QCborValue and converts them to and from CBOR, a readable text form and QVariant. CBOR
 * and JSON from outside go through check() and, where needed, normalized(); text is built by
 * TextReader under the same limits. Geometry is a tagged array of doubles, a shape that equality,
 * the writers and the getters all rely on. Getters answer a wrong kind with a fallback or none,
 * while parsers report through an error string that is empty on success.
 */
#include "engine/Value.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QVector2D>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// These three tags are all that is accepted beyond plain CBOR: check() rejects a value with
// another tag, and type() reports one as none.
bool is_geometry_tag(quint64 t) {
    return t == Value::TAG_VECTOR2 || t == Value::TAG_RECT || t == Value::TAG_COLOR;
}

// Two parts for a vector, four for anything else, so ask only with a tag that is_geometry_tag()
// accepts. A new tag with another count needs its own case here, as check() and the text reader
// both size their input by it.
qsizetype tag_arity(quint64 t) { return t == Value::TAG_VECTOR2 ? 2 : 4; }

// The parts are appended as doubles even when whole, because equal() compares types first and
// would tell an integer 3 from a double 3.0.
QCborValue tagged(quint64 tag, std::initializer_list<double> parts) {
    QCborArray a;
    for (double d : parts) a.append(d);
    return QCborValue(QCborTag(tag), a);
}

// Expects a geometry value and an index below its tag_arity(); the getters see to this by testing
// type() first.
double part(const QCborValue& tagged_value, qsizetype i) { return tagged_value.taggedValue()[i].toDouble(); }

// Compares bit patterns, so 0.0 and -0.0 differ, while any two NaNs are equal whatever their
// payload. With a plain == a value holding a NaN would not equal its own copy.
bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Never converts between kinds: integer 1 and double 1.0 are unequal. It recurses through tags,
// lists and maps, so the rules for NaN and for null against undefined hold at each level.
bool equal(const QCborValue& a, const QCborValue& b) {
    if (a.type() != b.type()) {
        // null and undefined are both "none".
        return (a.isNull() || a.isUndefined()) && (b.isNull() || b.isUndefined());
    }
    switch (a.type()) {
        case QCborValue::Integer: return a.toInteger() == b.toInteger();
        case QCborValue::Double: return same_double(a.toDouble(), b.toDouble());
        case QCborValue::String: return a.toString() == b.toString();
        case QCborValue::Tag: return a.tag() == b.tag() && equal(a.taggedValue(), b.taggedValue());
        case QCborValue::Array: {
            const QCborArray x = a.toArray(), y = b.toArray();
            if (x.size() != y.size()) return false;
            for (qsizetype i = 0; i < x.size(); ++i)
                if (!equal(x.at(i), y.at(i))) return false;
            return true;
        }
        // Pairs are matched by position, so order counts: {1: 2, 3: 4} and {3: 4, 1: 2} are
        // unequal. The size test keeps j in range, as only i is compared with the end.
        case QCborValue::Map: {
            const QCborMap x = a.toMap(), y = b.toMap();
            if (x.size() != y.size()) return false;
            for (auto i = x.constBegin(), j = y.constBegin(); i != x.constEnd(); ++i, ++j)
                if (!equal(i.key(), j.key()) || !equal(i.value(), j.value())) return false;
            return true;
        }
        default: return a == b;
    }
}

// ---- checking CBOR that came from outside ----

// Validates without copying (reading a whole run must stay cheap); sets *normalize when the value
// holds forms that read the same but compare differently (undefined for null, integer parts of a
// vector), which normalized() then rewrites.
bool check(const QCborValue& v, int depth, QString* error, bool* normalize) {
    // The top value has depth 0 and each list or map adds one, so a value may sit inside MAX_DEPTH
    // containers but not one more. This also bounds the recursion of normalized(), which runs
    // after this check has passed.
    if (depth > Value::MAX_DEPTH) {
        *error = QStringLiteral("nested deeper than %1").arg(Value::MAX_DEPTH);
        return false;
    }
    switch (v.type()) {
        // The flag is set but never cleared in this function, so the caller must start it at
        // false; one hit anywhere in the tree is enough.
        case QCborValue::Undefined: *normalize = true; return true;
        case QCborValue::Null:
        case QCborValue::False:
        case QCborValue::True:
        case QCborValue::Integer:
        case QCborValue::Double:
        case QCborValue::String: return true;
        case QCborValue::Tag: {
            const quint64 t = quint64(v.tag());
            const QCborValue inner = v.taggedValue();
            if (!is_geometry_tag(t)) {
                *error = QStringLiteral("unknown tag %1").arg(t);
                return false;
            }
            // toArray() gives an empty array when the content is something else, so it can be
            // taken before the kind is tested. A vector with three parts fails here, as does a
            // rectangle with two.
            const QCborArray a = inner.toArray();
            if (!inner.isArray() || a.size() != tag_arity(t)) {
                *error = QStringLiteral("tag %1 needs %2 numbers").arg(t).arg(tag_arity(t));
                return false;
            }
            for (const QCborValue& p : a) {
                // An integer part is accepted but must be rewritten: stored as it is, it would
                // make the vector unequal to one built from doubles.
                if (p.isInteger()) {
                    *normalize = true;
                } else if (!p.isDouble()) {
                    *error = QStringLiteral("tag %1 holds a non-number").arg(t);
                    return false;
                }
                const double d = p.toDouble();
                // The range test is negated so that NaN, for which both comparisons are false, is
                // rejected along with -0.1 and 1.5. Vectors and rectangles have no such limit and
                // may hold NaN or infinity.
                if (t == Value::TAG_COLOR && !(d >= 0.0 && d <= 1.0)) {
                    *error = QStringLiteral("colour channel out of 0..1");
                    return false;
                }
            }
            return true;
        }
        case QCborValue::Array: {
            const QCborArray a = v.toArray();
            for (const QCborValue& item : a)
                if (!check(item, depth + 1, error, normalize)) return false;
            return true;
        }
        case QCborValue::Map: {
            const QCborMap m = v.toMap();
            QSet<qint64> ints;
            QSet<QString> strings;
            // Up to 16 entries, each key is compared with those before it: at most 15 + 14 + ... +
            // 1 = 120 comparisons and no hashing. Larger maps use the sets, so that the cost does
            // not grow with the square of the size.
            const bool small = m.size() <= 16;
            for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
                const QCborValue k = it.key();
                // The same key rule as in insert() and the text reader. The duplicate test below
                // depends on it, since it takes any key that is not an integer for a string.
                if (!k.isInteger() && !k.isString()) {
                    *error = QStringLiteral("map key that is neither an integer nor a string");
                    return false;
                }
                bool duplicate = false;
                if (small) {
                    for (auto j = m.constBegin(); j != it && !duplicate; ++j) duplicate = j.key() == k;
                } else if (k.isInteger()) {
                    // The lookup must come before the insert, or each key would find itself. With
                    // separate sets, integer 1 and string "1" count as two different keys.
                    duplicate = ints.contains(k.toInteger());
                    ints.insert(k.toInteger());
                } else {
                    duplicate = strings.contains(k.toString());
                    strings.insert(k.toString());
                }
                // Lookups go by key, so a second entry under the same key could be reached by
                // position but not by value().
                if (duplicate) {
                    *error = QStringLiteral("duplicate map key");
                    return false;
                }
                if (!check(it.value(), depth + 1, error, normalize)) return false;
            }
            return true;
        }
        // Byte strings, date-times, URLs and other kinds without a case above end here. A kind
        // added to the accepted ones also needs a branch in type() and write_text().
        default: *error = QStringLiteral("unsupported CBOR item"); return false;
    }
}

// Call this only on a value that check() accepted: it recurses without a depth test and treats the
// content of a tag as a list of numbers.
QCborValue normalized(const QCborValue& v) {
    switch (v.type()) {
        case QCborValue::Undefined: return QCborValue(QCborValue::Null);
        case QCborValue::Tag: {
            // Integer 3 becomes 3.0 here; whole numbers beyond 2^53 may be rounded to a nearby
            // double.
            QCborArray parts;
            for (const QCborValue& p : v.taggedValue().toArray()) parts.append(p.toDouble());
            return QCborValue(v.tag(), parts);
        }
        case QCborValue::Array: {
            QCborArray a;
            for (const QCborValue& item : v.toArray()) a.append(normalized(item));
            return a;
        }
        case QCborValue::Map: {
            QCborMap m;
            const QCborMap in = v.toMap();
            // Keys are copied as they are, since check() admits only integers and strings, which
            // have a single form each. Walking in order keeps the sequence of pairs, on which
            // equal() depends.
            for (auto it = in.constBegin(); it != in.constEnd(); ++it) m.insert(it.key(), normalized(it.value()));
            return m;
        }
        default: return v;
    }
}

// ---- text form: writing ----

void write_double(double d, QString& out) {
    // Spelled as the words that number() reads. The sign of a NaN is dropped, as same_double()
    // ignores it too.
    if (std::isnan(d)) {
        out += QLatin1String("nan");
        return;
    }
    if (std::isinf(d)) {
        out += d < 0 ? QLatin1String("-inf") : QLatin1String("inf");
        return;
    }
    // Without a precision, to_chars gives the shortest digits that read back as the same double,
    // whatever the locale, and needs far fewer than 64 characters. It writes no terminating zero,
    // hence the view with an explicit length.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    const std::string_view s(buf, size_t(r.ptr - buf));
    out += QLatin1String(s.data(), qsizetype(s.size()));
    // Keeps a whole double from reading back as an integer: 3.0 leaves to_chars as "3" and becomes
    // "3.0". 0.5 has a point and 1e+30 an exponent, so both stay as they are.
    if (s.find_first_of(".e") == std::string_view::npos) out += QLatin1String(".0");
}

void write_string(const QString& s, QString& out) {
    out += QLatin1Char('"');
    // Walks UTF-16 code units, so a character beyond U+FFFF is met as two surrogates and written
    // as two escapes, which TextReader::string() puts back one after the other.
    for (QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
            case '"': out += QLatin1String("\\\""); break;
            case '\\': out += QLatin1String("\\\\"); break;
            case '\n': out += QLatin1String("\\n"); break;
            case '\r': out += QLatin1String("\\r"); break;
            case '\t': out += QLatin1String("\\t"); break;
            default:
                // Control characters and surrogates (paired or lone) are escaped as code units, so
                // any QString comes back unit for unit.
                if (u < 0x20 || u == 0x7f || c.isSurrogate())
                    out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    out += QLatin1Char('"');
}

// Writes the form that TextReader accepts, without adding line breaks. The value must have passed
// check() or been built by the constructors, because a tag that is neither vector nor rectangle is
// written as a colour.
void write_text(const QCborValue& v, QString& out) {
    switch (v.type()) {
        case QCborValue::False: out += QLatin1String("false"); break;
        case QCborValue::True: out += QLatin1String("true"); break;
        case QCborValue::Integer: out += QString::number(v.toInteger()); break;
        case QCborValue::Double: write_double(v.toDouble(), out); break;
        case QCborValue::String: write_string(v.toString(), out); break;
        case QCborValue::Tag: {
            const quint64 t = quint64(v.tag());
            out += t == Value::TAG_VECTOR2 ? QLatin1String("vec2(")
                   : t == Value::TAG_RECT  ? QLatin1String("rect(")
                                           : QLatin1String("color(");
            const QCborArray a = v.taggedValue().toArray();
            for (qsizetype i = 0; i < a.size(); ++i) {
                if (i) out += QLatin1String(", ");
                write_double(a.at(i).toDouble(), out);
            }
            out += QLatin1Char(')');
            break;
        }
        case QCborValue::Array: {
            out += QLatin1Char('[');
            bool first = true;
            for (const QCborValue& item : v.toArray()) {
                if (!first) out += QLatin1String(", ");
                first = false;
                write_text(item, out);
            }
            out += QLatin1Char(']');
            break;
        }
        case QCborValue::Map: {
            out += QLatin1Char('{');
            bool first = true;
            const QCborMap m = v.toMap();
            for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
                if (!first) out += QLatin1String(", ");
                first = false;
                // Keys go through the same function, which quotes strings and leaves integers
                // bare, so 1 and "1" stay distinct in the text.
                write_text(it.key(), out);
                out += QLatin1String(": ");
                write_text(it.value(), out);
            }
            out += QLatin1Char('}');
            break;
        }
        // Null and undefined share one spelling, in line with equal().
        default: out += QLatin1String("null"); break;
    }
}

// ---- text form: reading ----

class TextReader {
public:
    // Keeps a reference, not a copy, so the text must outlive the reader. Use one reader for one
    // text, because the position and the error are never reset.
    explicit TextReader(const QString& text) : s_(text) {}

    // Wants exactly one value with optional white space around it; the 2 in "1 2" is an error. As
    // leftover text is looked for last, *out may already be filled when this returns false.
    bool read(QCborValue* out) {
        skip_space();
        if (!value(out, 0)) return false;
        skip_space();
        if (pos_ != s_.size()) return fail(QStringLiteral("unexpected text after the value"));
        return true;
    }
    QString error() const { return error_; }

private:
    bool fail(const QString& what) {
        if (!error_.isEmpty()) return false;
        int line = 1, column = 1;
        for (qsizetype i = 0; i < pos_ && i < s_.size(); ++i) {
            if (s_[i] == QLatin1Char('\n')) {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error_ = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(what);
        return false;
    }
    bool at_end() const { return pos_ >= s_.size(); }
    // At the end this gives the null character, which matches nothing the parser looks for, so
    // callers can look ahead without a range test of their own.
    QChar peek() const { return at_end() ? QChar() : s_[pos_]; }
    void skip_space() {
        while (!at_end() && (peek() == QLatin1Char(' ') || peek() == QLatin1Char('\n') ||
                             peek() == QLatin1Char('\t') || peek() == QLatin1Char('\r')))
            ++pos_;
    }
    // Skips space before the character but not after it; the next reader does that.
    bool expect(char c) {
        skip_space();
        if (peek() != QLatin1Char(c)) return fail(QStringLiteral("expected '%1'").arg(QLatin1Char(c)));
        ++pos_;
        return true;
    }
    // Matches whole words and moves pos_ only on success, so alternatives can be tried in turn:
    // "nullable" does not match "null", nor "infinity" "inf".
    bool word(QLatin1String w) {
        if (s_.mid(pos_, w.size()) != w) return false;
        const qsizetype end = pos_ + w.size();
        if (end < s_.size() && (s_[end].isLetterOrNumber() || s_[end] == QLatin1Char('_'))) return false;
        pos_ = end;
        return true;
    }

    // Chooses the reader by the first character and leaves pos_ just after the value. Depth is
    // counted as in check(), so text and CBOR allow the same nesting.
    bool value(QCborValue* out, int depth) {
        if (depth > Value::MAX_DEPTH) return fail(QStringLiteral("nested deeper than %1").arg(Value::MAX_DEPTH));
        skip_space();
        if (at_end()) return fail(QStringLiteral("expected a value"));
        const QChar c = peek();
        if (c == QLatin1Char('"')) {
            QString str;
            if (!string(&str)) return false;
            *out = str;
            return true;
        }
        if (c == QLatin1Char('[')) return list(out, depth);
        if (c == QLatin1Char('{')) return map(out, depth);
        // The letters n and i stand for nan and inf. null has to be tried before number(), which
        // does not know it. isDigit() also accepts digits of other scripts, which number() then
        // refuses.
        if (c == QLatin1Char('-') || c == QLatin1Char('+') || c.isDigit() || c == QLatin1Char('n') ||
            c == QLatin1Char('i')) {
            if (word(QLatin1String("null"))) {
                *out = QCborValue(QCborValue::Null);
                return true;
            }
            return number(out, true);
        }
        if (word(QLatin1String("true"))) return (*out = QCborValue(true)), true;
        if (word(QLatin1String("false"))) return (*out = QCborValue(false)), true;
        if (word(QLatin1String("vec2"))) return geometry(out, Value::TAG_VECTOR2);
        if (word(QLatin1String("rect"))) return geometry(out, Value::TAG_RECT);
        if (word(QLatin1String("color"))) return geometry(out, Value::TAG_COLOR);
        return fail(QStringLiteral("expected a value"));
    }

    // Numbers: integers have only digits (and a sign); anything with '.', 'e' or nan/inf is a double.
    bool number(QCborValue* out, bool allow_int) {
        skip_space();
        const qsizetype start = pos_;
        bool negative = false;
        // The sign is passed first so that nan or inf can follow it. For ordinary digits a minus
        // goes back into the token further down.
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+')) {
            negative = peek() == QLatin1Char('-');
            ++pos_;
        }
        if (word(QLatin1String("nan"))) {
            *out = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (word(QLatin1String("inf"))) {
            *out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            return true;
        }
        bool is_double = false;
        // Collects loosely and leaves the judgement to from_chars: 1.2.3 is taken whole and
        // refused because parsing stops before its end. A sign is taken only right after an
        // exponent letter, so 1-2 ends at the minus.
        while (!at_end()) {
            const QChar c = peek();
            if (c.isDigit() && c.unicode() < 128) {
                ++pos_;
            } else if (c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E')) {
                is_double = true;
                ++pos_;
                if ((c != QLatin1Char('.')) && (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))) ++pos_;
            } else {
                break;
            }
        }
        const qsizetype digits_start = start + ((s_[start] == QLatin1Char('+')) ? 1 : 0);
        if (pos_ == digits_start || (pos_ == digits_start + 1 && negative))
            return fail(QStringLiteral("expected a number"));
        if (pos_ - start > 400) return fail(QStringLiteral("number too long"));
        // from_chars accepts a leading minus but no plus, so digits_start lies after a plus: +5
        // gives the token 5, while -5 stays -5. Latin-1 loses nothing, as only ASCII characters
        // were collected.
        const QByteArray token = s_.mid(digits_start, pos_ - digits_start).toLatin1();
        const char* b = token.constData();
        const char* e = b + token.size();
        // geometry() passes allow_int as false, so vec2(1, 2) stores 1.0 and 2.0, the same parts
        // that tagged() would give.
        if (is_double || !allow_int) {
            double d = 0;
            const auto r = std::from_chars(b, e, d);
            if (r.ec == std::errc::result_out_of_range) {
                // Overflow reads as infinity and underflow as zero, as a C library would.
                d = std::strtod(token.constData(), nullptr);
            } else if (r.ec != std::errc() || r.ptr != e) {
                return fail(QStringLiteral("malformed number"));
            }
            *out = d;
            return true;
        }
        // A whole number that is too large does not fall back to double: 9223372036854775807 is
        // read, 9223372036854775808 is an error.
        qint64 i = 0;
        const auto r = std::from_chars(b, e, i);
        if (r.ec == std::errc::result_out_of_range) return fail(QStringLiteral("integer out of 64-bit range"));
        if (r.ec != std::errc() || r.ptr != e) return fail(QStringLiteral("malformed number"));
        *out = i;
        return true;
    }

    // Called with pos_ just after the name. Its parts are doubles in the number and range that
    // check() demands, so the result needs no normalizing.
    bool geometry(QCborValue* out, quint64 tag) {
        if (!expect('(')) return false;
        QCborArray parts;
        const qsizetype n = tag_arity(tag);
        for (qsizetype i = 0; i < n; ++i) {
            if (i && !expect(',')) return false;
            QCborValue d;
            if (!number(&d, false)) return false;
            // nan and inf are valid numbers to the parser, so it is this test that keeps them out
            // of colours.
            if (tag == Value::TAG_COLOR && !(d.toDouble() >= 0.0 && d.toDouble() <= 1.0))
                return fail(QStringLiteral("colour channel out of 0..1"));
            parts.append(d);
        }
        if (!expect(')')) return false;
        *out = QCborValue(QCborTag(tag), parts);
        return true;
    }

    // Called with pos_ on the opening bracket; *out is set once the closing one has been read. A
    // value must follow each comma, so [1, ] fails inside value().
    bool list(QCborValue* out, int depth) {
        ++pos_;
        QCborArray a;
        skip_space();
        if (peek() == QLatin1Char(']')) {
            ++pos_;
            *out = a;
            return true;
        }
        for (;;) {
            QCborValue item;
            if (!value(&item, depth + 1)) return false;
            a.append(item);
            skip_space();
            if (peek() == QLatin1Char(',')) {
                ++pos_;
                continue;
            }
            if (peek() == QLatin1Char(']')) {
                ++pos_;
                break;
            }
            return fail(QStringLiteral("expected ',' or ']'"));
        }
        *out = a;
        return true;
    }

    // Works like list(), with a key required after each comma. Pairs are stored in the order of
    // the text, which matters to equal().
    bool map(QCborValue* out, int depth) {
        ++pos_;
        QCborMap m;
        skip_space();
        if (peek() == QLatin1Char('}')) {
            ++pos_;
            *out = m;
            return true;
        }
        for (;;) {
            skip_space();
            QCborValue key;
            // Kept so that an error about the key points to its start and not to the character
            // after it.
            const qsizetype key_pos = pos_;
            if (peek() == QLatin1Char('"')) {
                QString s;
                if (!string(&s)) return false;
                key = s;
            } else if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+') || peek().isDigit()) {
                if (!number(&key, true)) return false;
                // number() can also yield a double, as for 1.5 or -inf, and a double is not
                // allowed as a key.
                if (!key.isInteger()) {
                    pos_ = key_pos;
                    return fail(QStringLiteral("map keys are integers or strings"));
                }
            } else {
                return fail(QStringLiteral("map keys are integers or strings"));
            }
            // Must come before the insert, which would silently replace the earlier value.
            if (m.contains(key)) {
                pos_ = key_pos;
                return fail(QStringLiteral("duplicate map key"));
            }
            if (!expect(':')) return false;
            QCborValue item;
            if (!value(&item, depth + 1)) return false;
            m.insert(key, item);
            skip_space();
            if (peek() == QLatin1Char(',')) {
                ++pos_;
                continue;
            }
            if (peek() == QLatin1Char('}')) {
                ++pos_;
                break;
            }
            return fail(QStringLiteral("expected ',' or '}'"));
        }
        *out = m;
        return true;
    }

    // Appends to *out, which the callers pass in empty, and stops just after the closing quote.
    // Surrogates are not checked for a partner, so a lone one escaped by write_string() survives
    // the round trip.
    bool string(QString* out) {
        ++pos_;  // opening quote
        for (;;) {
            if (at_end()) return fail(QStringLiteral("unterminated string"));
            const QChar c = s_[pos_++];
            if (c == QLatin1Char('"')) return true;
            // A raw line break or tab between the quotes is refused; it has to be escaped, as
            // write_string() does.
            if (c.unicode() < 0x20) return fail(QStringLiteral("control character in a string"));
            if (c != QLatin1Char('\\')) {
                out->append(c);
                continue;
            }
            if (at_end()) return fail(QStringLiteral("unterminated string"));
            const QChar e = s_[pos_++];
            switch (e.unicode()) {
                case '"': out->append(QLatin1Char('"')); break;
                case '\\': out->append(QLatin1Char('\\')); break;
                case '/': out->append(QLatin1Char('/')); break;
                case 'n': out->append(QLatin1Char('\n')); break;
                case 'r': out->append(QLatin1Char('\r')); break;
                case 't': out->append(QLatin1Char('\t')); break;
                case 'b': out->append(QLatin1Char('\b')); break;
                case 'f': out->append(QLatin1Char('\f')); break;
                case 'u': {
                    // Makes sure that all four digits exist, so the loop below cannot run past the
                    // end of the text.
                    if (pos_ + 4 > s_.size()) return fail(QStringLiteral("short \\u escape"));
                    uint u = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int digit = QChar(s_[pos_ + k]).unicode() < 128
                                              ? QByteArray("0123456789abcdef").indexOf(char(s_[pos_ + k].toLower().unicode()))
                                              : -1;
                        if (digit < 0) return fail(QStringLiteral("bad \\u escape"));
                        u = u * 16 + uint(digit);
                    }
                    pos_ += 4;
                    out->append(QChar(char16_t(u)));
                    break;
                }
                // Steps back so that the reported column is that of the unknown letter.
                default: --pos_; return fail(QStringLiteral("unknown escape"));
            }
        }
    }

    const QString& s_;
    qsizetype pos_ = 0;
    QString error_;
};

QCborValue key_of(const Value& key) { return key.cbor(); }

}  // namespace

Value::Value(QPointF p) : v_(tagged(TAG_VECTOR2, {p.x(), p.y()})) {}
Value::Value(QRectF r) : v_(tagged(TAG_RECT, {r.x(), r.y(), r.width(), r.height()})) {}
// An invalid colour leaves v_ at its default, which reads as none. Converting to RGB first means
// that a colour given in HSV is also stored as red, green, blue and alpha.
Value::Value(const QColor& c) {
    if (c.isValid()) {
        const QColor rgb = c.toRgb();
        v_ = tagged(TAG_COLOR, {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()});
    }
}

Value Value::list(std::initializer_list<Value> items) {
    QCborArray a;
    for (const Value& v : items) a.append(v.v_);
    return Value(QCborValue(a));
}

Value Value::map() { return Value(QCborValue(QCborMap())); }

// Goes through insert(), so a pair whose key is neither integer nor string is skipped, and of two
// equal keys the later value wins.
Value Value::map(std::initializer_list<std::pair<Value, Value>> items) {
    Value m = map();
    for (const auto& [k, v] : items) m.insert(k, v);
    return m;
}

// Goes by the stored CBOR type and, for geometry, by the tag alone; the number of parts was
// settled when the value was built or checked.
Value::Type Value::type() const {
    switch (v_.type()) {
        case QCborValue::False:
        case QCborValue::True: return Type::Bool;
        case QCborValue::Integer: return Type::Int;
        case QCborValue::Double: return Type::Double;
        case QCborValue::String: return Type::String;
        case QCborValue::Array: return Type::List;
        case QCborValue::Map: return Type::Map;
        case QCborValue::Tag:
            switch (quint64(v_.tag())) {
                case TAG_VECTOR2: return Type::Vector2;
                case TAG_RECT: return Type::Rect;
                case TAG_COLOR: return Type::Color;
                default: return Type::None;
            }
        default: return Type::None;
    }
}

const char* Value::type_name(Type t) {
    switch (t) {
        case Type::None: return "none";
        case Type::Bool: return "bool";
        case Type::Int: return "int";
        case Type::Double: return "double";
        case Type::String: return "string";
        case Type::Vector2: return "vector";
        case Type::Rect: return "rectangle";
        case Type::Color: return "colour";
        case Type::List: return "list";
        case Type::Map: return "map";
    }
    return "?";
}

bool Value::to_bool(bool fallback) const { return v_.isBool() ? v_.toBool() : fallback; }
// Strict: a double is not rounded and a bool does not become 0 or 1; both give the fallback.
qint64 Value::to_int(qint64 fallback) const { return v_.isInteger() ? v_.toInteger() : fallback; }
// Unlike the other getters, this accepts a second kind, since an integer can stand in for a
// double. Above 2^53 neighbouring integers may give the same double.
double Value::to_double(double fallback) const {
    if (v_.isDouble()) return v_.toDouble();
    if (v_.isInteger()) return double(v_.toInteger());
    return fallback;
}
QString Value::to_string(const QString& fallback) const { return v_.isString() ? v_.toString() : fallback; }
QPointF Value::to_vector2(QPointF fallback) const {
    return type() == Type::Vector2 ? QPointF(part(v_, 0), part(v_, 1)) : fallback;
}
QRectF Value::to_rect(QRectF fallback) const {
    return type() == Type::Rect ? QRectF(part(v_, 0), part(v_, 1), part(v_, 2), part(v_, 3)) : fallback;
}
QColor Value::to_color(const QColor& fallback) const {
    if (type() != Type::Color) return fallback;
    return QColor::fromRgbF(float(part(v_, 0)), float(part(v_, 1)), float(part(v_, 2)), float(part(v_, 3)));
}

// Counts list items or map pairs. A string gives 0, not its length.
qsizetype Value::size() const {
    if (v_.isArray()) return v_.toArray().size();
    if (v_.isMap()) return v_.toMap().size();
    return 0;
}

// A bad index and a value that is not a list both give none, which looks the same as a stored
// null; compare with size() to tell them apart.
Value Value::at(qsizetype index) const {
    if (!v_.isArray()) return {};
    const QCborArray a = v_.toArray();
    return index >= 0 && index < a.size() ? Value(a.at(index)) : Value();
}

// A value of another kind, even a string or a number, is replaced by a list of just the new item,
// whereas set_at() leaves a non-list alone.
void Value::append(const Value& item) {
    QCborArray a = v_.toArray();  // empty for a non-list
    v_ = QCborValue();            // drop our reference so the append does not copy the array
    a.append(item.v_);
    v_ = QCborValue(std::move(a));
}

void Value::set_at(qsizetype index, const Value& item) {
    if (!v_.isArray()) return;
    QCborArray a = v_.toArray();
    // The tests have to come before v_ is cleared, or a refused call would lose the list. An index
    // equal to size() does not extend it; that takes append().
    if (index < 0 || index >= a.size()) return;
    v_ = QCborValue();
    a[index] = item.v_;
    v_ = QCborValue(std::move(a));
}

// Returns separate values, so changing the list does not change this one.
QList<Value> Value::items() const {
    QList<Value> out;
    if (!v_.isArray()) return out;
    const QCborArray a = v_.toArray();
    out.reserve(a.size());
    for (const QCborValue& v : a) out.append(Value(v));
    return out;
}

bool Value::contains(const Value& key) const { return v_.isMap() && v_.toMap().contains(key_of(key)); }

// A missing key gives none, as a key stored with null does; contains() tells them apart. The kind
// of the key counts, so string "1" does not find integer 1.
Value Value::value(const Value& key) const {
    if (!v_.isMap()) return {};
    const QCborMap m = v_.toMap();
    const auto it = m.constFind(key_of(key));
    return it == m.constEnd() ? Value() : Value(it.value());
}

// With value_at() and size() this walks a map in its stored order. An index outside 0 to size() -
// 1 gives none.
Value Value::key_at(qsizetype index) const {
    if (!v_.isMap()) return {};
    const QCborMap m = v_.toMap();
    return index >= 0 && index < m.size() ? Value((m.constBegin() + index).key()) : Value();
}

Value Value::value_at(qsizetype index) const {
    if (!v_.isMap()) return {};
    const QCborMap m = v_.toMap();
    return index >= 0 && index < m.size() ? Value((m.constBegin() + index).value()) : Value();
}

// None turns into a map with this one pair, while a list, string or other kind stays unchanged,
// without any notice to the caller. A key already present gets the new value.
void Value::insert(const Value& key, const Value& item) {
    if (!key.is_int() && !key.is_string()) return;
    if (!v_.isMap() && !v_.isNull() && !v_.isUndefined()) return;
    QCborMap m = v_.toMap();
    // Gives up our reference for the same reason as in append(), and only after the tests above,
    // so a refused call changes nothing.
    v_ = QCborValue();
    m.insert(key.v_, item.v_);
    v_ = QCborValue(std::move(m));
}

void Value::remove(const Value& key) {
    if (!v_.isMap()) return;
    QCborMap m = v_.toMap();
    v_ = QCborValue();
    m.remove(key.v_);
    v_ = QCborValue(std::move(m));
}

bool Value::operator==(const Value& other) const { return equal(v_, other.v_); }

// Undefined is encoded as null, so that none has a single form in the bytes at the top level.
QByteArray Value::to_cbor() const { return v_.isUndefined() ? QCborValue(QCborValue::Null).toCbor() : v_.toCbor(); }

QString Value::to_text() const {
    QString out;
    write_text(v_, out);
    return out;
}

// error may be null. An empty error string means success; the returned value cannot show that,
// since a valid null is none as well. The tree is rebuilt only if check() found something to
// rewrite.
Value Value::from_cbor_value(const QCborValue& v, QString* error) {
    QString e;
    bool normalize = false;
    if (!check(v, 0, &e, &normalize)) {
        if (error) *error = e;
        return {};
    }
    if (error) error->clear();
    return Value(normalize ? normalized(v) : v);
}

// Runs the sequence reader with a limit of 1, which makes leftover bytes an error. For the bytes
// 01 02 it reads 1, finds the limit reached at offset 1 and fails.
ValueResult Value::from_cbor(const QByteArray& bytes) {
    QString error;
    const QList<Value> values = from_cbor_sequence(bytes, &error, 1);
    if (!error.isEmpty()) return {{}, error};
    if (values.isEmpty()) return {{}, QStringLiteral("no value (empty input)")};
    return {values.first(), {}};
}

// Reads items that follow one another without an enclosing array. It is all or nothing: an error
// drops the values read so far. Empty input gives an empty list without an error, so from_cbor()
// has to test for that itself.
QList<Value> Value::from_cbor_sequence(const QByteArray& bytes, QString* error, int max_values) {
    QList<Value> out;
    QString e;
    if (bytes.size() > MAX_INPUT_BYTES) {
        e = QStringLiteral("input of %1 bytes is larger than the limit of %2").arg(bytes.size()).arg(MAX_INPUT_BYTES);
    } else {
        // Qt's stream reader stops after one top-level item, so each value gets a reader of its own
        // over the rest of the bytes (without copying them).
        qsizetype offset = 0;
        while (offset < bytes.size()) {
            // Tested while bytes are still left, so exactly max_values items are accepted and one
            // byte more is an error.
            if (out.size() >= max_values) {
                e = QStringLiteral("more than %1 values (trailing bytes at offset %2)").arg(max_values).arg(offset);
                break;
            }
            QCborStreamReader reader(QByteArray::fromRawData(bytes.constData() + offset, bytes.size() - offset));
            const QCborValue v = QCborValue::fromCbor(reader);
            if (reader.lastError() != QCborError::NoError) {
                // The reader counts from its own start, so an error 3 bytes into an item that
                // begins at 10 is reported at 13.
                e = QStringLiteral("CBOR error at offset %1: %2")
                        .arg(offset + reader.currentOffset())
                        .arg(reader.lastError().toString());
                break;
            }
            // Without progress the loop would read the same place again and never end.
            if (reader.currentOffset() <= 0) {
                e = QStringLiteral("CBOR error at offset %1: no item").arg(offset);
                break;
            }
            offset += reader.currentOffset();
            QString why;
            // Success is judged by the message and not by the value, as a valid null also comes
            // back as none.
            const Value checked = from_cbor_value(v, &why);
            if (!why.isEmpty()) {
                e = QStringLiteral("value %1: %2").arg(out.size() + 1).arg(why);
                break;
            }
            out.append(checked);
        }
    }
    if (!e.isEmpty()) out.clear();
    if (error) *error = e;
    return out;
}

// The result is wrapped without check(), because the reader itself enforces depth, key kinds,
// unique keys, colour range and double parts. A new rule in check() needs its counterpart in
// TextReader.
ValueResult Value::from_text(const QString& text) {
    if (text.size() > MAX_INPUT_BYTES) return {{}, QStringLiteral("text larger than the limit")};
    TextReader reader(text);
    QCborValue v;
    if (!reader.read(&v)) return {{}, reader.error()};
    return {Value(v), {}};
}

// ---- QVariant bridge ----

namespace {

// bool and QChar are left out because they map to kinds of their own; the plain char types count
// as small numbers.
bool is_integer_type(int id) {
    switch (id) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar: return true;
        default: return false;
    }
}

// The form used when no target type is named. None becomes an invalid QVariant, inside a list too.
QVariant natural(const Value& v) {
    switch (v.type()) {
        case Value::Type::None: return {};
        case Value::Type::Bool: return v.to_bool();
        case Value::Type::Int: return QVariant::fromValue<qlonglong>(v.to_int());
        case Value::Type::Double: return v.to_double();
        case Value::Type::String: return v.to_string();
        case Value::Type::Vector2: return v.to_vector2();
        case Value::Type::Rect: return v.to_rect();
        case Value::Type::Color: return v.to_color();
        case Value::Type::List: {
            QVariantList l;
            for (const Value& item : v.items()) l.append(natural(item));
            return l;
        }
        // A map stays a Value, because a QVariantMap has string keys in sorted order and would
        // lose both integer keys and the stored sequence.
        case Value::Type::Map: return QVariant::fromValue(v);
    }
    return {};
}

}  // namespace

// An invalid QVariant means that the value does not fit the type. For the types listed below the
// kind must match: the string "5" does not become an integer, nor the integer 5 a string.
QVariant Value::to_variant(QMetaType type) const {
    if (!type.isValid() || type.id() == QMetaType::QVariant) return natural(*this);
    const int id = type.id();
    // Compared here and not in the switch, since the id of a custom type is assigned at run time
    // and cannot be a case label.
    if (type == QMetaType::fromType<Value>()) return QVariant::fromValue(*this);
    if (id == QMetaType::QCborValue) return QVariant::fromValue(v_);
    if (id == QMetaType::QCborMap) return is_map() ? QVariant::fromValue(v_.toMap()) : QVariant();
    if (id == QMetaType::QCborArray) return is_list() ? QVariant::fromValue(v_.toArray()) : QVariant();
    const Type t = this->type();
    if (is_integer_type(id) || (type.flags() & QMetaType::IsEnumeration)) {
        // Enumerations are taken from integers, not from names, and the number is not compared
        // with the enumerators.
        if (t != Type::Int) return {};
        QVariant out = QVariant::fromValue<qlonglong>(to_int());
        if (type.flags() & QMetaType::IsEnumeration) return out;  // QMetaProperty::write takes an int
        if (!out.convert(type)) return {};
        // Refuse values the narrower type cannot hold.
        if (out.toLongLong() != to_int() && !(id == QMetaType::ULongLong && to_int() >= 0)) return {};
        return out;
    }
    switch (id) {
        case QMetaType::Bool: return t == Type::Bool ? QVariant(to_bool()) : QVariant();
        case QMetaType::Double: return is_number() ? QVariant(to_double()) : QVariant();
        case QMetaType::Float: return is_number() ? QVariant(float(to_double())) : QVariant();
        case QMetaType::QString: return t == Type::String ? QVariant(to_string()) : QVariant();
        case QMetaType::QPointF: return t == Type::Vector2 ? QVariant(to_vector2()) : QVariant();
        // Integer targets round to the nearest whole number: vec2(1.6, 2.2) gives QPoint(2, 2).
        // QSize and QRect round as well.
        case QMetaType::QPoint: return t == Type::Vector2 ? QVariant(to_vector2().toPoint()) : QVariant();
        case QMetaType::QSizeF:
            return t == Type::Vector2 ? QVariant(QSizeF(to_vector2().x(), to_vector2().y())) : QVariant();
        case QMetaType::QSize:
            return t == Type::Vector2 ? QVariant(QSizeF(to_vector2().x(), to_vector2().y()).toSize()) : QVariant();
        case QMetaType::QVector2D:
            return t == Type::Vector2 ? QVariant(QVector2D(to_vector2())) : QVariant();
        case QMetaType::QRectF: return t == Type::Rect ? QVariant(to_rect()) : QVariant();
        case QMetaType::QRect: return t == Type::Rect ? QVariant(to_rect().toRect()) : QVariant();
        case QMetaType::QColor:
            // An invalid colour was packed as none.
            return t == Type::Color ? QVariant(to_color()) : t == Type::None ? QVariant(QColor()) : QVariant();
        case QMetaType::QVariantList: return t == Type::List ? natural(*this) : QVariant();
        case QMetaType::QStringList: {
            if (t != Type::List) return {};
            QStringList l;
            for (const Value& item : items()) {
                // One item of another kind refuses the whole list; nothing is skipped or turned
                // into text.
                if (!item.is_string()) return {};
                l.append(item.to_string());
            }
            return l;
        }
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: {
            if (t != Type::Map) return {};
            QVariantMap m;
            for (qsizetype i = 0; i < size(); ++i) {
                const Value k = key_at(i);
                // Integer key 7 becomes "7" and stays a string if the result goes back through
                // from_variant(). Nested maps arrive as Value objects, because natural() leaves
                // them so.
                m.insert(k.is_int() ? QString::number(k.to_int()) : k.to_string(), natural(value_at(i)));
            }
            QVariant out(m);
            if (id == QMetaType::QVariantHash && !out.convert(type)) return {};
            return out;
        }
        default: {
            // Other targets are left to the conversions that QVariant knows; none, or a kind
            // without such a conversion, gives an invalid result.
            QVariant out = natural(*this);
            if (!out.isValid() || !out.convert(type)) return {};
            return out;
        }
    }
}

// ok may be null. None is also a regular result, for instance from an invalid QVariant or an
// invalid colour, so only *ok shows that a conversion failed.
Value Value::from_variant(const QVariant& v, bool* ok) {
    if (ok) *ok = true;
    auto fail = [&]() {
        if (ok) *ok = false;
        return Value();
    };
    if (!v.isValid()) return {};
    const QMetaType mt = v.metaType();
    const int id = mt.id();
    if (mt == QMetaType::fromType<Value>()) return v.value<Value>();
    if (id == QMetaType::Nullptr) return {};
    // Must precede the general integer case, where toLongLong() would make values above
    // 9223372036854775807 negative. They are refused, as integers are stored as signed 64-bit
    // numbers.
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return fail();
        return Value(qint64(u));
    }
    if (is_integer_type(id) || (mt.flags() & QMetaType::IsEnumeration)) return Value(qint64(v.toLongLong()));
    switch (id) {
        case QMetaType::Bool: return Value(v.toBool());
        case QMetaType::Double:
        case QMetaType::Float: return Value(v.toDouble());
        case QMetaType::QString: return Value(v.toString());
        case QMetaType::QChar: return Value(QString(v.toChar()));
        case QMetaType::QPointF:
        case QMetaType::QPoint: return Value(v.toPointF());
        case QMetaType::QSizeF:
        // Sizes share the vector kind, so the value does not remember that it was a size; the type
        // asked of to_variant() decides what comes back.
        case QMetaType::QSize: {
            const QSizeF s = v.toSizeF();
            return Value(QPointF(s.width(), s.height()));
        }
        case QMetaType::QVector2D: return Value(v.value<QVector2D>().toPointF());
        case QMetaType::QRectF:
        case QMetaType::QRect: return Value(v.toRectF());
        case QMetaType::QColor: {
            const QColor c = v.value<QColor>();
            return c.isValid() ? Value(c) : Value();
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            Value l = list();
            for (const QVariant& item : v.toList()) {
                bool item_ok = true;
                const Value converted = from_variant(item, &item_ok);
                // One item that cannot be converted fails the whole list, and likewise the whole
                // map below, so no partial result gets out.
                if (!item_ok) return fail();
                l.append(converted);
            }
            return l;
        }
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: {
            // A hash has no order of its own: sort its keys so the result is the same every run.
            const QVariantMap m = v.toMap();
            Value out = map();
            for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
                bool item_ok = true;
                const Value converted = from_variant(it.value(), &item_ok);
                if (!item_ok) return fail();
                out.insert(it.key(), converted);
            }
            return out;
        }
        case QMetaType::QCborValue:
        case QMetaType::QCborMap:
        case QMetaType::QCborArray:
        case QMetaType::QJsonValue:
        case QMetaType::QJsonObject:
        case QMetaType::QJsonArray: {
            // The six forms are all brought to a QCborValue and sent through from_cbor_value(),
            // because they can hold what a Value does not admit, such as a byte string in a
            // QCborMap.
            QCborValue c;
            if (id == QMetaType::QCborValue) c = v.value<QCborValue>();
            else if (id == QMetaType::QCborMap) c = v.value<QCborMap>();
            else if (id == QMetaType::QCborArray) c = v.value<QCborArray>();
            else if (id == QMetaType::QJsonValue) c = QCborValue::fromJsonValue(v.toJsonValue());
            else if (id == QMetaType::QJsonObject) c = QCborMap::fromJsonObject(v.toJsonObject());
            else c = QCborArray::fromJsonArray(v.toJsonArray());
            QString error;
            const Value out = from_cbor_value(c, &error);
            return error.isEmpty() ? out : fail();
        }
        // A type without a case is a failure; it is not turned into text.
        default: return fail();
    }
}

}  // namespace engine
