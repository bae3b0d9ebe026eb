/*
 * Writes encrypted files through EncryptedFile in World's user folder, then reads them back whole,
 * damaged or with another key, and compares status, data and logged errors. The fixture goes round
 * the class: raw and put_raw touch the stored bytes directly, so a case can spoil a good file and
 * then see that reading did not alter it. Derived keys are cached between calls, so the derivation
 * counter is compared with a value taken inside the case. The error log is shared as well: a case
 * has to take the errors it caused before the next check that counts them.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "engine/EncryptedFile.h"
#include "engine/Storage.h"
#include "support/World.h"

using engine::EncryptedFile;
using engine::Storage;
using engine::Value;
using testing_support::World;
using Status = EncryptedFile::Status;

namespace {

const QString PASS = QStringLiteral("MoleTinyLamps");

class EncryptedFileTest : public World {
protected:
    // EXPECT rather than ASSERT, because ASSERT returns from the function without a value and so
    // compiles only in void functions. A file that does not open fails the case and yields empty
    // bytes.
    QByteArray raw(const QString& name) {
        QFile f(Storage::user_path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Truncate drops the old contents, so a shorter damaged version has no tail left from the
    // longer one before it. The file is closed when f goes out of scope, before the caller reads
    // it.
    void put_raw(const QString& name, const QByteArray& bytes) {
        QFile f(Storage::user_path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Reads a damaged file and checks that the read said so in one line and left the file as it was.
    Status read_damaged(const QByteArray& bytes) {
        put_raw("player.dat", bytes);
        const EncryptedFile::Result r = EncryptedFile::read("player.dat", PASS);
        EXPECT_TRUE(r.data.isEmpty());
        EXPECT_EQ(raw("player.dat"), bytes);
        // Expects exactly one line, so a caller that caused an error earlier must have taken it
        // already.
        const QStringList errors = take_errors();
        EXPECT_EQ(errors.size(), 1);
        // EXPECT_EQ does not stop the function, so errors[0] needs its own guard against an empty
        // list.
        if (!errors.isEmpty()) {
            EXPECT_TRUE(errors[0].startsWith("Error reading encrypted file " + Storage::user_path("player.dat")))
                << errors[0].toStdString();
        }
        return r.status;
    }
};

TEST_F(EncryptedFileTest, BlobsRoundTripAndNeverRepeatTheirBytes) {
    QByteArray big(1 << 20, '\0');
    // The low byte of i * 131 alone would repeat every 256 bytes. The xor with i >> 8 changes the
    // pattern from one 256-byte block to the next, so it repeats only after 65536.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char((i * 131) ^ (i >> 8));
    // The length 18 is given because the text holds a nul: 8 bytes before it, the nul, 9 after.
    // Without it the array would end at the nul.
    for (const QByteArray& plain : {QByteArray(), QByteArray("x"), QByteArray("profile \0 with nul", 18), big}) {
        const QByteArray a = EncryptedFile::encrypt(plain, PASS);
        const QByteArray b = EncryptedFile::encrypt(plain, PASS);
        // The body is as long as the plain data, without padding; the empty input gives just
        // header and tag.
        ASSERT_EQ(a.size(), EncryptedFile::HEADER_BYTES + plain.size() + EncryptedFile::TAG_BYTES);
        EXPECT_NE(a, b);  // a fresh nonce each time
        // Short inputs are left out: an empty one is contained in any blob, and a single "x" can
        // turn up by chance.
        if (plain.size() > 16) {
            EXPECT_FALSE(a.contains(plain.left(16)));
        }
        for (const QByteArray& blob : {a, b}) {
            const EncryptedFile::Result r = EncryptedFile::decrypt(blob, PASS);
            ASSERT_EQ(r.status, Status::Ok);
            EXPECT_EQ(r.data, plain);
        }
    }
}

TEST_F(EncryptedFileTest, ProfileValueRoundTripsThroughTheFile) {
    // Mixes integer keys, nesting, a list and a zero. 0.25 is exact in binary, so the comparison
    // with == needs no tolerance.
    const Value profile = Value::map({{"score", 1234567},
                                      {"dice", Value::map({{6, 17}, {1, 3}, {20, 0}})},
                                      {"hints", Value::list({"drag", "roll"})},
                                      {"ratio", 0.25}});
    ASSERT_EQ(EncryptedFile::write_value("player.dat", profile, PASS), Storage::Error::Ok);
    const EncryptedFile::Result r = EncryptedFile::read_value("player.dat", PASS);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_TRUE(r.value == profile) << r.value.to_text().toStdString();
}

TEST_F(EncryptedFileTest, KeyIsDerivedOncePerPassPhraseAndSalt) {
    ASSERT_EQ(EncryptedFile::write("a.dat", "one", PASS), Storage::Error::Ok);
    // Taken after the first write, which may or may not derive a key depending on what is cached
    // already. From here on, rewriting the file must keep the same salt, or each write would add a
    // derivation.
    const int before = EncryptedFile::derivations();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(EncryptedFile::write("a.dat", "again", PASS), Storage::Error::Ok);
        ASSERT_EQ(EncryptedFile::read("a.dat", PASS).status, Status::Ok);
    }
    EXPECT_EQ(EncryptedFile::derivations(), before);
    // After the cache is cleared a file still reads: its salt is in its header.
    EncryptedFile::clear_key_cache();
    EXPECT_EQ(EncryptedFile::read("a.dat", PASS).data, QByteArray("again"));
    EXPECT_EQ(EncryptedFile::derivations(), before + 1);
}

TEST_F(EncryptedFileTest, WrongPassPhraseIsToldApartFromDamage) {
    ASSERT_EQ(EncryptedFile::write("player.dat", "secret profile", PASS), Storage::Error::Ok);
    const QByteArray good = raw("player.dat");
    // One letter short of the real phrase. WrongKey has to come from a check of the key itself,
    // since a failing tag alone could not tell this from damage.
    EXPECT_EQ(EncryptedFile::read("player.dat", "MoleTinyLamp").status, Status::WrongKey);
    const QStringList errors = take_errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("wrong pass phrase")) << errors[0].toStdString();
    EXPECT_EQ(raw("player.dat"), good);
    // Same bytes but one flipped in the body: the right pass phrase, a damaged file.
    QByteArray bad = good;
    // The text has 14 bytes, so offset 2 lies in the body and not in the tag. The xor yields an
    // int, hence the cast.
    bad[EncryptedFile::HEADER_BYTES + 2] = char(bad[EncryptedFile::HEADER_BYTES + 2] ^ 0x01);
    EXPECT_EQ(read_damaged(bad), Status::Corrupt);
}

TEST_F(EncryptedFileTest, EveryDamageIsReportedAndLeavesTheFileInPlace) {
    ASSERT_EQ(EncryptedFile::write("player.dat", "a profile of some length", PASS), Storage::Error::Ok);
    const QByteArray good = raw("player.dat");
    const int H = EncryptedFile::HEADER_BYTES;
    // Copies the good bytes each time, so every row carries just its own flipped bit.
    auto flipped = [&](int at) {
        QByteArray b = good;
        b[at] = char(b[at] ^ 0x10);
        return b;
    };
    // The statuses show the order of the checks. Bytes that differ from the magic are Foreign even
    // when short ("PK"), while a cut that still agrees with it is Truncated. A flipped salt
    // derives another key, so it reads as WrongKey; nonce, body and tag damage leave the key right
    // and give Corrupt.
    struct Case {
        const char* name;
        QByteArray bytes;
        Status want;
    } cases[] = {
        {"empty", {}, Status::Truncated},
        {"cut in the magic", good.left(5), Status::Truncated},
        {"cut after the magic", good.left(9), Status::Truncated},
        {"cut in the header", good.left(H - 1), Status::Truncated},
        {"header only", good.left(H), Status::Truncated},
        {"cut in the body", good.left(good.size() - 1), Status::Truncated},
        {"a byte appended", good + 'x', Status::Corrupt},
        {"foreign text", QByteArray("{\"score\": 12}"), Status::Foreign},
        {"foreign, short", QByteArray("PK"), Status::Foreign},
        {"magic flipped", flipped(0), Status::Foreign},
        {"newer version", flipped(EncryptedFile::MAGIC_BYTES + 1), Status::UnsupportedVersion},
        {"salt flipped", flipped(EncryptedFile::MAGIC_BYTES + 6), Status::WrongKey},
        {"nonce flipped", flipped(H - 3), Status::Corrupt},
        {"body flipped", flipped(H), Status::Corrupt},
        {"tag flipped", flipped(good.size() - 1), Status::Corrupt},
    };
    for (const Case& c : cases) {
        // Puts the row's name on failures raised inside read_damaged too, which all rows share.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_damaged(c.bytes), c.want) << EncryptedFile::status_name(c.want);
    }
    // A longer length field claims more than is there; a shorter one leaves bytes over.
    QByteArray longer = good, shorter = good;
    longer[EncryptedFile::MAGIC_BYTES + 2] = char(longer[EncryptedFile::MAGIC_BYTES + 2] + 1);
    // This byte must be the low end of the length. Taking 1 from a high byte of 0 would wrap to
    // 0xFF, claim far more than is there and give Truncated instead.
    shorter[EncryptedFile::MAGIC_BYTES + 2] = char(shorter[EncryptedFile::MAGIC_BYTES + 2] - 1);
    EXPECT_EQ(read_damaged(longer), Status::Truncated);
    EXPECT_EQ(read_damaged(shorter), Status::Corrupt);
}

TEST_F(EncryptedFileTest, MissingFileIsQuietAndNotValueIsBadContent) {
    // Needs a user folder without player.dat, though other cases write that name.
    const EncryptedFile::Result r = EncryptedFile::read_value("player.dat", PASS);
    EXPECT_EQ(r.status, Status::Missing);
    EXPECT_TRUE(errors().isEmpty());
    // A lone 0xff encrypts and decrypts without error but is no Value, so the failure belongs to
    // the content and not to the encryption.
    ASSERT_EQ(EncryptedFile::write("player.dat", QByteArray::fromHex("ff"), PASS), Storage::Error::Ok);
    EXPECT_EQ(EncryptedFile::read_value("player.dat", PASS).status, Status::BadContent);
    EXPECT_EQ(take_errors().size(), 1);
}

TEST_F(EncryptedFileTest, FailedWriteKeepsTheOldProfile) {
    ASSERT_EQ(EncryptedFile::write("player.dat", "old", PASS), Storage::Error::Ok);
    engine::Storage::set_fail_before_rename(true);
    // EXPECT lets the case run on after a failure, so the switch below is turned off again and
    // later writes are not affected.
    EXPECT_NE(EncryptedFile::write("player.dat", "new", PASS), Storage::Error::Ok);
    engine::Storage::set_fail_before_rename(false);
    EXPECT_EQ(take_errors().size(), 1);
    EXPECT_EQ(EncryptedFile::read("player.dat", PASS).data, QByteArray("old"));
}

TEST_F(EncryptedFileTest, KeyMadeBeforehandReadsOnlyItsOwnSalt) {
    const EncryptedFile::Key key = EncryptedFile::key_for(PASS, QByteArray(EncryptedFile::SALT_BYTES, 'k'));
    ASSERT_TRUE(key.valid);
    const QByteArray blob = EncryptedFile::encrypt("with a fixed salt", key);
    EXPECT_EQ(EncryptedFile::decrypt(blob, key).data, QByteArray("with a fixed salt"));
    // With a pass phrase the salt comes from the blob's header, so a key made from a chosen salt
    // stays readable.
    EXPECT_EQ(EncryptedFile::decrypt(blob, PASS).data, QByteArray("with a fixed salt"));
    // Same phrase, other salt: a ready-made key is used as it is and not derived anew from the
    // blob.
    const EncryptedFile::Key other = EncryptedFile::key_for(PASS, QByteArray(EncryptedFile::SALT_BYTES, 'j'));
    EXPECT_EQ(EncryptedFile::decrypt(blob, other).status, Status::WrongKey);
}

}  // namespace
