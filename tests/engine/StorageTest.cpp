/*
 * Exercises the static Storage functions against the user folder that World provides. Relative
 * paths land in that folder, so tests write with short names and compare with user_dir(). Calls
 * report an Error value and, on failure, one printed line, and both are checked. The tests also
 * look at what is left on disk, since a failed or interrupted call must leave the earlier content
 * as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/Storage.h"
#include "support/World.h"

using engine::Storage;
using testing_support::World;

namespace {

// Adds a directory listing helper and clears the simulated write failure after each test.
class StorageTest : public World {
protected:
    // The failure switch is static, and a failed assertion can leave a test while it is still on.
    // Clearing it here keeps later writes from failing too.
    void TearDown() override {
        Storage::set_fail_before_rename(false);
        World::TearDown();
    }
    // Only the files themselves: a leftover temporary file of an atomic write would show here.
    QStringList entries(const QString& dir) {
        QStringList e;
        // A failed listing is recorded as a test failure and the test goes on with whatever the
        // list holds.
        EXPECT_EQ(Storage::list_dir(dir, &e), Storage::Error::Ok);
        return e;
    }
};

TEST_F(StorageTest, UserFolderFollowsTheEnvironmentAndRelativePathsLandInIt) {
    EXPECT_EQ(Storage::user_dir(), QDir::cleanPath(user_dir()));
    EXPECT_EQ(Storage::user_path("Save/savefile"), Storage::user_dir() + "/Save/savefile");
    EXPECT_EQ(Storage::user_path("/abs/file"), QStringLiteral("/abs/file"));
    // None of the parent folders is created first: write_file makes Campaign1/Dungeon itself.
    ASSERT_EQ(Storage::write_file("Campaign1/Dungeon/savefile", "abc"), Storage::Error::Ok);
    EXPECT_TRUE(QFileInfo::exists(user_dir() + "/Campaign1/Dungeon/savefile"));
}

TEST_F(StorageTest, DataFolderIsTheSourceTreeUnlessOverridden) {
    // The test executable has no data/ beside it, so the build's source tree serves.
    EXPECT_EQ(Storage::data_dir(), QStringLiteral(GLOAM_SOURCE_DATA_DIR));
    EXPECT_TRUE(QFileInfo(Storage::data_path("data")).isDir());
    EXPECT_EQ(Storage::generated_dir(), QStringLiteral(GLOAM_GENERATED_DIR));
    // The variable takes effect on the next call, without a restart, and the folder need not exist
    // because only the path text is built.
    qputenv("GLOAMHOLD_DATA_DIR", "/opt/gloam");
    EXPECT_EQ(Storage::data_path("data/scenes"), QStringLiteral("/opt/gloam/data/scenes"));
    // The environment belongs to the whole process, so later tests would look for data in the
    // wrong place if this stayed set.
    qunsetenv("GLOAMHOLD_DATA_DIR");
}

TEST_F(StorageTest, FoldersAreMadeListedAndRemovedWithEverythingInThem) {
    ASSERT_EQ(Storage::make_dir("Save/Global/Game"), Storage::Error::Ok);
    ASSERT_EQ(Storage::make_dir("Save/Global/Game"), Storage::Error::Ok);  // already there: fine
    ASSERT_EQ(Storage::write_file("Save/Global/Game.scn", "x"), Storage::Error::Ok);
    ASSERT_EQ(Storage::write_file("Save/Global/Game/LootDeck.scn", "y"), Storage::Error::Ok);
    // Qt's directory listings leave out dot files by default, so a removal built on a plain
    // listing would miss this one and could not delete Save.
    ASSERT_EQ(Storage::write_file("Save/.hidden", "z"), Storage::Error::Ok);
    ASSERT_EQ(Storage::write_file("savefile", "s"), Storage::Error::Ok);
    // The listing has files and folders by bare name and does not descend: LootDeck.scn inside
    // Game is absent.
    EXPECT_EQ(entries("Save/Global"), (QStringList{"Game", "Game.scn"}));
    ASSERT_EQ(Storage::remove_dir("Save"), Storage::Error::Ok);
    EXPECT_FALSE(Storage::exists("Save"));
    // The file beside Save must survive the removal of the folder.
    EXPECT_TRUE(Storage::exists("savefile"));
    ASSERT_EQ(Storage::remove_file("savefile"), Storage::Error::Ok);
    EXPECT_EQ(entries(user_dir()), QStringList());
}

TEST_F(StorageTest, WriteReplacesWholeAndReadGivesItBack) {
    QByteArray big(3 * 1024 * 1024, '\0');
    // The bytes repeat within each 512-byte block, and every block starts one higher than the
    // last: index 0 gives 0, 512 gives 1, 1024 gives 2. A dropped or swapped block therefore shows
    // up in the comparison.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char(i * 7 + (i >> 9));
    // The order matters: the short text after 3 MiB would expose old bytes left behind the new
    // end, and the empty array checks that an empty file is a valid result.
    for (const QByteArray& data : {QByteArray(), QByteArray("first"), big, QByteArray("short again")}) {
        ASSERT_EQ(Storage::write_file("file", data), Storage::Error::Ok);
        QByteArray back;
        ASSERT_EQ(Storage::read_file("file", &back), Storage::Error::Ok);
        EXPECT_EQ(back, data);
    }
    EXPECT_EQ(entries(user_dir()), QStringList{"file"});
}

// A write that fails just before the rename reports CommitFailed. An existing file keeps its old
// content, and a new one does not appear at all.
TEST_F(StorageTest, InterruptedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_EQ(Storage::write_file("Save/savefile", "the good save"), Storage::Error::Ok);
    Storage::set_fail_before_rename(true);
    EXPECT_EQ(Storage::write_file("Save/savefile", "half a new save"), Storage::Error::CommitFailed);
    EXPECT_EQ(Storage::write_file("Save/fresh", "never there"), Storage::Error::CommitFailed);
    Storage::set_fail_before_rename(false);
    const QStringList errors = take_errors();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("Error writing file " + user_dir() + "/Save/savefile")) << errors[0].toStdString();
    QByteArray back;
    ASSERT_EQ(Storage::read_file("Save/savefile", &back), Storage::Error::Ok);
    EXPECT_EQ(back, QByteArray("the good save"));
    // One entry means that neither "fresh" nor a temporary file of either attempt is left.
    EXPECT_EQ(entries("Save"), QStringList{"savefile"});
}

// The table pairs a failing call with its error value and the start of its line. The calls are
// lambdas that run later in the loop and use data and listing by reference, so both are declared
// before the table. "read over the limit" reads the one byte of afile with a limit of 0. "write
// under a file" fails while making the parent, so its line names the directory afile/sub and not
// the file x.
TEST_F(StorageTest, EachFailurePrintsOneLineNamingOperationAndPath) {
    ASSERT_EQ(Storage::write_file("afile", "x"), Storage::Error::Ok);
    ASSERT_EQ(Storage::make_dir("adir"), Storage::Error::Ok);
    const QString u = user_dir();
    QByteArray data;
    QStringList listing;
    struct Case {
        const char* name;
        std::function<Storage::Error()> run;
        Storage::Error want;
        QString line;
    } cases[] = {
        {"read missing", [&] { return Storage::read_file("nope", &data); }, Storage::Error::NotFound,
         "Error opening file " + u + "/nope"},
        {"read a folder", [&] { return Storage::read_file("adir", &data); }, Storage::Error::OpenFailed,
         "Error opening file " + u + "/adir"},
        {"read over the limit", [&] { return Storage::read_file("afile", &data, 0); }, Storage::Error::TooLarge,
         "Error reading file " + u + "/afile"},
        {"remove missing file", [&] { return Storage::remove_file("nope"); }, Storage::Error::NotFound,
         "Error removing file " + u + "/nope"},
        {"remove a folder as a file", [&] { return Storage::remove_file("adir"); }, Storage::Error::RemoveFailed,
         "Error removing file " + u + "/adir"},
        {"remove missing folder", [&] { return Storage::remove_dir("nodir"); }, Storage::Error::NotFound,
         "Error removing directory " + u + "/nodir"},
        {"list missing folder", [&] { return Storage::list_dir("nodir", &listing); }, Storage::Error::NotFound,
         "Error opening directory " + u + "/nodir"},
        {"folder under a file", [&] { return Storage::make_dir("afile/sub"); }, Storage::Error::CreateFailed,
         "Error creating directory " + u + "/afile/sub"},
        {"write under a file", [&] { return Storage::write_file("afile/sub/x", "y"); }, Storage::Error::CreateFailed,
         "Error creating directory " + u + "/afile/sub"},
        {"write over a folder", [&] { return Storage::write_file("adir", "y"); }, Storage::Error::OpenFailed,
         "Error opening file " + u + "/adir"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(), c.want) << c.name;
        const QStringList errors = take_errors();
        ASSERT_EQ(errors.size(), 1) << c.name;
        // Only the start is compared, which leaves room for a reason after the path.
        EXPECT_TRUE(errors[0].startsWith(c.line)) << c.name << ": " << errors[0].toStdString();
    }
    // Nothing that failed touched what was there.
    ASSERT_EQ(Storage::read_file("afile", &data), Storage::Error::Ok);
    // The failing reads above were given the same buffer, so it is read afresh before this
    // comparison.
    EXPECT_EQ(data, QByteArray("x"));
    EXPECT_TRUE(Storage::is_dir("adir"));
}

}  // namespace
