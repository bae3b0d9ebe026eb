/*
 * Checks engine::Value from the outside: the CBOR and text forms, exact equality, map order, the
 * refusal of malformed input, and the bridge to QVariant. Most tests walk a table of named cases
 * and call a writer, a reader or both, then compare with ==, which tells kinds apart and so also
 * catches an integer that came back as a double. The readers return a ValueResult whose ok() has
 * to be checked before its value means anything. sample_record() is the nested value that the
 * round-trip, sequence, truncation and QVariant tests share.
 */
#include <gtest/gtest.h>

#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Value.h"

using engine::Value;

namespace {

// The smallest positive integer a double cannot hold: 9007199254740993 becomes 9007199254740992 if
// it passes through one, so a detour through double shows up as a wrong last digit. The cast comes
// before the shift because shifting a plain int by 53 is undefined.
constexpr qint64 TWO_53_PLUS_1 = (qint64(1) << 53) + 1;

// The record holds what a careless map would lose: integer keys out of order (6, 1, 4), a negative
// key, an empty value, and both the string key "1" and the integer key 1, which have to stay two
// entries.
Value sample_record() {
    // Shaped like the game record: die faces keyed by number (not in key order), categories in order.
    Value faces = Value::map({{6, 3}, {1, 10}, {4, 0}});
    Value cats = Value::map({{"Rooms", 12}, {"Monsters", 30}, {"Loot", -2}});
    return Value::map({{"faces", faces},
                       {"categories", cats},
                       {"levels", Value::map({{5, Value::list({1.5, "x"})}, {-1, Value()}})},
                       {"1", "string one"},
                       {1, "integer one"}});
}

// One row of the round-trip table; the name goes into the failure trace, since many of the values
// print alike.
struct Case {
    const char* name;
    Value value;
    bool text_only = false;  // CBOR text is UTF-8, which cannot hold a lone surrogate
};

// Gathers the edges of the value kinds: both ends of the int64 range, integers next to whole
// doubles, both zeros, non-finite numbers, empty containers and maps whose order is not sorted
// order. A new kind of Value needs a row here to get its round trip tested.
std::vector<Case> every_kind() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A high surrogate followed by an ordinary letter has no partner, so the string is legal in a
    // QString but has no valid UTF-8 form.
    QString lone;
    lone.append(QChar(char16_t(0xD800)));
    lone.append(QLatin1Char('x'));
    // Some rows differ only in kind or sign, such as "zero", "double zero" and "negative zero".
    // The row "2^53+1 as double" has already been rounded to 9007199254740992.0 when Value
    // receives it; what it checks is that so large a whole number is still read back as a double.
    return {
        {"none", Value()},
        {"true", Value(true)},
        {"false", Value(false)},
        {"zero", Value(0)},
        {"negative", Value(-17)},
        {"int64 min", Value(std::numeric_limits<qint64>::min())},
        {"int64 max", Value(std::numeric_limits<qint64>::max())},
        {"2^53+1", Value(TWO_53_PLUS_1)},
        {"-(2^53+1)", Value(-TWO_53_PLUS_1)},
        {"double zero", Value(0.0)},
        {"negative zero", Value(-0.0)},
        {"whole double", Value(1.0)},
        {"tenth", Value(0.1)},
        {"third", Value(1.0 / 3.0)},
        {"huge", Value(1e300)},
        {"max", Value(std::numeric_limits<double>::max())},
        {"denormal", Value(std::numeric_limits<double>::denorm_min())},
        {"2^53+1 as double", Value(double(TWO_53_PLUS_1))},
        {"nan", Value(nan)},
        {"inf", Value(inf)},
        {"-inf", Value(-inf)},
        {"empty string", Value("")},
        {"escapes", Value(QStringLiteral("quote \" backslash \\ newline \n tab \t nul %1 del \x7f").arg(QChar(0)))},
        {"unicode", Value(QStringLiteral(u"Gl\u00f6am \u6f22 \U0001F600"))},
        {"lone surrogate", Value(lone), true},
        {"looks like a number", Value("42")},
        {"vector", Value(QPointF(1.5, -2.0))},
        {"vector of inf", Value(QPointF(inf, -0.0))},
        {"rect", Value(QRectF(-1, 2.25, 300, 0.5))},
        {"colour", Value(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f))},
        {"opaque colour", Value(QColor(255, 128, 0))},
        {"empty list", Value::list()},
        {"list", Value::list({1, 1.0, "1", true, Value(), Value::list({Value::list()})})},
        {"empty map", Value::map()},
        {"int keys in insertion order", Value::map({{3, "c"}, {1, "a"}, {2, "b"}})},
        {"string keys in insertion order", Value::map({{"zeta", 1}, {"alpha", 2}})},
        {"mixed keys", Value::map({{"1", 1}, {1, 2}, {-5, 3}, {std::numeric_limits<qint64>::min(), 4}})},
        {"record", sample_record()},
    };
}

TEST(Value, EveryKindRoundTripsThroughCborAndText) {
    for (const Case& c : every_kind()) {
        SCOPED_TRACE(c.name);
        // The ASSERT lines end the whole test at the first value that cannot be read, because
        // there is nothing to compare after that; the EXPECT lines let the remaining cases run.
        const engine::ValueResult cbor = Value::from_cbor(c.value.to_cbor());
        ASSERT_TRUE(cbor.ok()) << cbor.error.toStdString();
        EXPECT_EQ(cbor.value.type(), c.value.type());
        // For the lone surrogate the CBOR trip has to succeed and give back a string, but the
        // characters may differ. The text trip below has no such exception and must be exact.
        if (!c.text_only) {
            EXPECT_TRUE(cbor.value == c.value) << c.value.to_text().toStdString() << " came back as "
                                               << cbor.value.to_text().toStdString();
        }

        const QString text = c.value.to_text();
        const engine::ValueResult back = Value::from_text(text);
        ASSERT_TRUE(back.ok()) << text.toStdString() << ": " << back.error.toStdString();
        EXPECT_TRUE(back.value == c.value) << text.toStdString() << " came back as "
                                           << back.value.to_text().toStdString();
        EXPECT_EQ(back.value.type(), c.value.type());
        // Writing is deterministic: the text of what was read is the text that was written.
        EXPECT_EQ(back.value.to_text(), text);
    }
}

// The text alone has to tell the kinds apart: a whole double keeps its ".0", so 1.0 is not written
// as the integer 1, strings are quoted, and map entries appear in insertion order (3 before 1).
TEST(Value, TextFormKeepsKindsVisible) {
    struct Want {
        Value value;
        const char* text;
    } cases[] = {
        {Value(TWO_53_PLUS_1), "9007199254740993"},
        {Value(-TWO_53_PLUS_1), "-9007199254740993"},
        {Value(1.0), "1.0"},
        {Value(-0.0), "-0.0"},
        {Value(0.1), "0.1"},
        {Value(1e300), "1e+300"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "nan"},
        {Value(-std::numeric_limits<double>::infinity()), "-inf"},
        {Value(QPointF(1, 2.5)), "vec2(1.0, 2.5)"},
        {Value(QRectF(0, 0, 3, 4)), "rect(0.0, 0.0, 3.0, 4.0)"},
        {Value::map({{3, "c"}, {1, Value::list({true, Value()})}}), "{3: \"c\", 1: [true, null]}"},
        {Value("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\""},
    };
    for (const Want& w : cases) EXPECT_EQ(w.value.to_text().toStdString(), w.text);
}

// Equality here is stricter than C++'s in one way and looser in another: 0.0 and -0.0 differ
// although doubles compare them equal, and NaN equals NaN although doubles never do. The "nan" row
// of the round-trip test depends on the latter.
TEST(Value, ExactEqualityTellsKindsAndZerosApart) {
    EXPECT_FALSE(Value(1) == Value(1.0));
    EXPECT_FALSE(Value(0.0) == Value(-0.0));
    EXPECT_TRUE(Value(std::nan("")) == Value(-std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Value("1") == Value(1));
    // Order is part of a map's identity: the same two entries inserted the other way round make a
    // different map.
    EXPECT_FALSE(Value::map({{1, 0}, {2, 0}}) == Value::map({{2, 0}, {1, 0}}));
    EXPECT_FALSE(Value::map({{"1", 0}}) == Value::map({{1, 0}}));
    EXPECT_TRUE(Value::list({1, "a"}) == Value::list({1, "a"}));
}

// Positions follow the first insertion of a key. After the four inserts the keys are 9, "b", 2,
// and the second "b" changes only the value at position 1, from 1 to 5.
TEST(Value, MapsKeepInsertionOrderAndReplaceInPlace) {
    Value m = Value::map();
    m.insert(9, "nine");
    m.insert("b", 1);
    m.insert(2, "two");
    m.insert("b", 5);  // replaces, keeps its place
    ASSERT_EQ(m.size(), 3);
    EXPECT_TRUE(m.key_at(0) == Value(9));
    EXPECT_TRUE(m.key_at(1) == Value("b"));
    EXPECT_TRUE(m.value_at(1) == Value(5));
    EXPECT_TRUE(m.key_at(2) == Value(2));
    m.insert(1.5, "refused");  // keys are integers or strings
    m.insert(Value(), "refused");
    EXPECT_EQ(m.size(), 3);
    // Removing the middle entry closes the gap without reordering: 9 and 2 stay in the order they
    // were inserted.
    m.remove("b");
    EXPECT_EQ(m.to_text(), QStringLiteral("{9: \"nine\", 2: \"two\"}"));
}

TEST(Value, SequenceOfValuesReadsBack) {
    // The last value is deliberately an empty one: it has to count as an item of the sequence, not
    // as its end, so three values come back and not two.
    const Value a(3), b = sample_record(), c;
    // A CBOR item tells its own length, so items can simply be joined with no separator between
    // them.
    const QByteArray bytes = a.to_cbor() + b.to_cbor() + c.to_cbor();
    QString error;
    const QList<Value> values = Value::from_cbor_sequence(bytes, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(values.size(), 3);
    EXPECT_TRUE(values[0] == a);
    EXPECT_TRUE(values[1] == b);
    EXPECT_TRUE(values[2] == c);
    // A single-value read refuses the trailing values.
    EXPECT_FALSE(Value::from_cbor(bytes).ok());
}

TEST(Value, CborReaderRefusesGarbage) {
    // One-item arrays nested ten levels past the limit around a single integer. The encoding is
    // complete, so depth is what is wrong with it.
    const QByteArray deep_array = QByteArray(Value::MAX_DEPTH + 10, char(0x81)) + char(0x01);
    // The rows built with QCborValue are well-formed CBOR, so they must be refused by Value's own
    // rules on kinds, tags, keys and ranges. The hex rows set the bytes directly. Those that claim
    // huge sizes have next to nothing behind the claim, so a reader that reserved room by the
    // claimed length would try to allocate gigabytes before finding out.
    struct Bad {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"byte string", QCborValue(QByteArray("raw")).toCbor()},
        {"date tag", QCborValue(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)).toCbor()},
        {"unknown tag", QCborValue(QCborTag(12345), 1).toCbor()},
        {"simple value", QCborValue(QCborSimpleType(99)).toCbor()},
        {"double key", QCborValue(QCborMap{{1.5, 1}}).toCbor()},
        {"byte string key", QCborValue(QCborMap{{QByteArray("k"), 1}}).toCbor()},
        {"duplicate key", QByteArray::fromHex("a2616101616102")},
        {"vector of three", QCborValue(QCborTag(Value::TAG_VECTOR2), QCborArray{1.0, 2.0, 3.0}).toCbor()},
        {"vector of text", QCborValue(QCborTag(Value::TAG_VECTOR2), QCborArray{1.0, "y"}).toCbor()},
        {"rect not a list", QCborValue(QCborTag(Value::TAG_RECT), 4).toCbor()},
        {"colour out of range", QCborValue(QCborTag(Value::TAG_COLOR), QCborArray{2.0, 0.0, 0.0, 1.0}).toCbor()},
        {"colour nan", QCborValue(QCborTag(Value::TAG_COLOR), QCborArray{std::nan(""), 0.0, 0.0, 1.0}).toCbor()},
        {"nested too deep", deep_array},
        {"array claims 2^32 items", QByteArray::fromHex("9b0000000100000000")},
        {"string claims 2^62 bytes", QByteArray::fromHex("7b4000000000000000") + "abc"},
        {"map claims huge", QByteArray::fromHex("bbffffffffffffffff")},
        {"trailing byte", Value(1).to_cbor() + char(0x00)},
        {"break outside container", QByteArray::fromHex("ff")},
        {"reserved additional info", QByteArray::fromHex("1c")},
        {"oversized input", QByteArray(Value::MAX_INPUT_BYTES + 1, char(0))},
    };
    for (const Bad& c : cases) {
        const engine::ValueResult r = Value::from_cbor(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name << " read as " << r.value.to_text().toStdString();
        // A refusal hands back an empty value, so nothing half read reaches a caller.
        EXPECT_TRUE(r.value.is_none()) << c.name;
    }
}

TEST(Value, CborReaderRefusesEveryTruncationAndSurvivesBitFlips) {
    const QByteArray good = sample_record().to_cbor();
    // The prefixes run from no bytes to all but the last. No proper prefix of one CBOR item is
    // itself a complete item, so each of them has to be refused.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(Value::from_cbor(good.left(n)).ok()) << "prefix of " << n << " bytes";
    // A flipped bit may still spell a valid value (a letter of a key); what it must never do is
    // crash, or give a value that does not write back to itself.
    int refused = 0;
    for (qsizetype i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // Starting from a new copy each time keeps the damage to a single bit; a record of n
            // bytes gives 8 * n variants.
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ (1 << bit));
            const engine::ValueResult r = Value::from_cbor(bad);
            if (!r.ok()) {
                ++refused;
                continue;
            }
            // Equality after a second trip shows that an accepted variant is a consistent value,
            // even if it is no longer the record.
            const engine::ValueResult again = Value::from_cbor(r.value.to_cbor());
            ASSERT_TRUE(again.ok());
            EXPECT_TRUE(again.value == r.value);
        }
    }
    // Without this the loop would also pass with a reader that accepts all of the damaged inputs.
    EXPECT_GT(refused, 0);
}

TEST(Value, TextReaderRefusesGarbage) {
    // The brackets balance, so only the depth can make this text wrong.
    const QString deep = QString(Value::MAX_DEPTH + 10, QLatin1Char('[')) + QString(Value::MAX_DEPTH + 10, QLatin1Char(']'));
    // The twenty-digit integers lie beyond the int64 limit of about 9.2e18 and are refused, not
    // turned into doubles. A number needs a digit before its point, so ".5" fails while "2." is
    // accepted in the next test. The "raw" row has a real line break inside the quotes; only the
    // escaped form is allowed there.
    const char* cases[] = {
        "",
        "   ",
        "[1, 2",
        "[1 2]",
        "[1,]",
        "{1: }",
        "{1 2}",
        "{1.5: 2}",
        "{true: 1}",
        "{vec2(1.0, 2.0): 1}",
        "{\"a\": 1, \"a\": 2}",
        "{7: 1, 7: 2}",
        "99999999999999999999",
        "-99999999999999999999",
        "vec2(1.0)",
        "vec2(1.0, 2.0, 3.0)",
        "rect(1, 2, 3)",
        "color(2.0, 0.0, 0.0, 1.0)",
        "color(nan, 0.0, 0.0, 1.0)",
        "\"unterminated",
        "\"bad \\x escape\"",
        "\"short \\u12\"",
        "\"\\u+123\"",
        "\"raw\ncontrol\"",
        "[1] x",
        "nul",
        "nullx",
        "truth",
        "1.2.3",
        "1e",
        "-",
        "+",
        ".5",
        "--1",
        "0x10",
        "vec2 1.0, 2.0",
    };
    for (const char* c : cases) {
        const engine::ValueResult r = Value::from_text(QString::fromUtf8(c));
        EXPECT_FALSE(r.ok()) << '"' << c << "\" read as " << r.value.to_text().toStdString();
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_FALSE(Value::from_text(deep).ok());
    // The message says where.
    EXPECT_TRUE(Value::from_text(QStringLiteral("[1,\n  2,\n  x]")).error.startsWith(QStringLiteral("line 3, column 3")));
}

// Since == compares kinds, these rows also fix which kind a spelling gives: "-0" is the integer 0,
// while a point or an exponent makes a double, so "1E3" is 1000.0. Doubles out of range go to
// infinity or zero ("1e999", "1e-999"), unlike integers, which are refused.
TEST(Value, TextReaderTakesWhitespaceAndSpellings) {
    struct Good {
        const char* text;
        Value want;
    } cases[] = {
        {" \n{ 1 :\t[ ] ,\"a\" : { } }\r\n", Value::map({{1, Value::list()}, {"a", Value::map()}})},
        {"+5", Value(5)},
        {"-0", Value(0)},
        {"1E3", Value(1000.0)},
        {"2.", Value(2.0)},
        {"1e999", Value(std::numeric_limits<double>::infinity())},
        {"1e-999", Value(0.0)},
        {"\"\\u00e9\\ud83d\\ude00\\/\"", Value(QStringLiteral(u"\u00e9\U0001F600/"))},
        {"vec2(1, -2)", Value(QPointF(1, -2))},
        {"null", Value()},
    };
    for (const Good& c : cases) {
        const engine::ValueResult r = Value::from_text(QString::fromUtf8(c.text));
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error.toStdString();
        EXPECT_TRUE(r.value == c.want) << c.text << " read as " << r.value.to_text().toStdString();
    }
}

// With a target type the conversion is strict: 3 may widen to 3.0, but 3.0 does not become an int,
// 1 does not become a bool, and 2^40 or a negative number is refused where the target cannot hold
// it. A refusal is an invalid QVariant.
TEST(Value, VariantBridgeKeepsIntegersIntegers) {
    // Typed targets: the property's own type, refused when the kind or range does not fit.
    struct Typed {
        const char* name;
        Value value;
        QMetaType type;
        QVariant want;  // invalid: refused
    } cases[] = {
        {"int to int", Value(7), QMetaType::fromType<int>(), QVariant(7)},
        {"int64 to qint64", Value(TWO_53_PLUS_1), QMetaType::fromType<qint64>(), QVariant(TWO_53_PLUS_1)},
        {"int too big for int", Value(qint64(1) << 40), QMetaType::fromType<int>(), QVariant()},
        {"negative to uint", Value(-1), QMetaType::fromType<uint>(), QVariant()},
        {"double to int", Value(3.0), QMetaType::fromType<int>(), QVariant()},
        {"int to double", Value(3), QMetaType::fromType<double>(), QVariant(3.0)},
        {"string to int", Value("3"), QMetaType::fromType<int>(), QVariant()},
        {"vector to point", Value(QPointF(1, 2)), QMetaType::fromType<QPointF>(), QVariant(QPointF(1, 2))},
        {"vector to size", Value(QPointF(1, 2)), QMetaType::fromType<QSizeF>(), QVariant(QSizeF(1, 2))},
        {"rect to point", Value(QRectF(1, 2, 3, 4)), QMetaType::fromType<QPointF>(), QVariant()},
        {"strings to string list", Value::list({"a", "b"}), QMetaType::fromType<QStringList>(),
         QVariant(QStringList{"a", "b"})},
        {"mixed list to string list", Value::list({"a", 1}), QMetaType::fromType<QStringList>(), QVariant()},
        {"bool to bool", Value(true), QMetaType::fromType<bool>(), QVariant(true)},
        {"int to bool", Value(1), QMetaType::fromType<bool>(), QVariant()},
    };
    for (const Typed& c : cases) {
        const QVariant got = c.value.to_variant(c.type);
        EXPECT_EQ(got.isValid(), c.want.isValid()) << c.name;
        if (c.want.isValid()) {
            // The type is checked on its own because QVariant's == compares numbers of different
            // types by value, so an int 7 would pass for a 64-bit 7.
            EXPECT_EQ(got.metaType(), c.want.metaType()) << c.name;
            EXPECT_EQ(got, c.want) << c.name;
        }
    }
    // Untyped: an Int stays an integer type, a Double a double, and back again.
    EXPECT_EQ(Value(7).to_variant().typeId(), QMetaType::LongLong);
    EXPECT_EQ(Value(7.0).to_variant().typeId(), QMetaType::Double);
    // A QVariant holding a plain int widens to the same integer kind as a 64-bit one, so the two
    // compare equal.
    EXPECT_TRUE(Value::from_variant(QVariant(7)) == Value(7));
    EXPECT_TRUE(Value::from_variant(QVariant(7.0)) == Value(7.0));
    EXPECT_TRUE(Value::from_variant(QVariant(QVariantList{1, 2.0, "x"})) == Value::list({1, 2.0, "x"}));
    // A map with integer keys survives a trip through a QVariant.
    const Value record = sample_record();
    // The record has both "1" and 1 as keys and its order matters. A plain QVariantMap has string
    // keys only and sorts them, so it would merge the two entries and lose the order.
    EXPECT_TRUE(Value::from_variant(record.to_variant()) == record);
    // Starts as true so that a call that never wrote to it would fail the check.
    bool ok = true;
    Value::from_variant(QVariant(QByteArray("raw")), &ok);
    EXPECT_FALSE(ok);
}

}  // namespace
