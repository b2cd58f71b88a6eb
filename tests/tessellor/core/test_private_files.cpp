// What the framework keeps for the person is theirs alone: its store is made
// private whatever the process's file mode mask, and what earlier runs left is
// tightened without following links out of the tree.
#include "tessellor/core/PrivateFiles.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessellor;

namespace {

// Permission bits with setuid, setgid and sticky, read by lstat so that a link reports itself and
// not its target. If the path can't be read the result is 07777, which matches no mode expected
// below, so a missing file fails its check instead of passing unnoticed.
mode_t modeOf(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 07777;
    return info.st_mode & 07777;
}

// Runs with the mask a desktop usually gives (group and others may read).
class SharedMask : public ::testing::Test
{
protected:
    // With 022 a file requested as 0666 ends up 0644 and a folder 0755, so a 0600 or 0700 seen
    // later must come from the code under test. The mask belongs to the whole process, hence the
    // restore in TearDown.
    void SetUp() override { m_old = ::umask(022); }
    void TearDown() override { ::umask(m_old); }
    mode_t m_old = 0;
};

// Sets the mode explicitly after closing, since the mask trims only the mode given at creation.
// The file then has exactly the bits the test asked for.
bool writeFile(const QString &path, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
        return false;
    file.close();
    return file.setPermissions(permissions);
}

} // namespace

TEST_F(SharedMask, TheStoreAndItsJournalAreTheOwnersAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("data/tessellor");
    const QString path = folder + "/storage.sqlite";
    {
        auto store = StorageDatabase::open(path, StorageDatabase::UpgradePolicy::perform);
        // A write, so that the journal files exist too.
        store->root()->getOrCreateChild("reading")->setInt(7, "place");
        // The two side files are SQLite's own and may be absent, so each is checked only if it
        // exists. This must happen while the store is open, because closing the last connection
        // normally removes them.
        for (const QString &file : { path, path + "-wal", path + "-shm" }) {
            if (QFileInfo::exists(file)) {
                EXPECT_EQ(modeOf(file), mode_t(0600)) << file.toStdString();
            }
        }
    }
    // Neither folder existed before open(), so both modes are the store's doing.
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(dir.filePath("data")), mode_t(0700)) << "a parent the store made";
}

TEST_F(SharedMask, EarlierFilesAreTightenedAndLinksLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath("Pagemoor");
    const QString outside = dir.filePath("outside.txt");
    ASSERT_TRUE(QDir().mkpath(root + "/Pagemoor/tessellor/deeper"));
    ASSERT_TRUE(writeFile(root + "/Pagemoor/tessellor/storage.sqlite", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(writeFile(root + "/Pagemoor/tessellor/deeper/tool", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(writeFile(root + "/Pagemoor.conf", QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup | QFile::ReadOther));
    ASSERT_TRUE(writeFile(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::link(outside, root + "/Pagemoor/link-to-outside"));
    ASSERT_TRUE(QFile::link(dir.path(), root + "/Pagemoor/link-to-parent"));

    // Four folders at 0755 (root, Pagemoor, tessellor, deeper) and three files at 0644, 0705 and
    // 0624 make seven changes. The two links add nothing to the count.
    EXPECT_EQ(privatefiles::tighten(root), 7);
    EXPECT_EQ(modeOf(root + "/Pagemoor/tessellor/storage.sqlite"), mode_t(0600));
    // 0705 becomes 0700: group and others lose their bits, but the owner's execute bit stays, so
    // the tool can still be run.
    EXPECT_EQ(modeOf(root + "/Pagemoor/tessellor/deeper/tool"), mode_t(0700));
    EXPECT_EQ(modeOf(root + "/Pagemoor.conf"), mode_t(0600));
    // Links are left out because link-to-parent leads back above root, and a link's own mode would
    // fail the 0700 check.
    QDirIterator folders(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    EXPECT_EQ(modeOf(root), mode_t(0700));
    while (folders.hasNext()) {
        const QString folder = folders.next();
        EXPECT_EQ(modeOf(folder), mode_t(0700)) << folder.toStdString();
    }
    // What a link points at is not the application's: it stays as it was.
    EXPECT_EQ(modeOf(outside), mode_t(0644));
    EXPECT_EQ(modeOf(dir.path()) & 0077, mode_t(0)) << "the temporary folder itself is private already";
    // Again: nothing is left to change.
    EXPECT_EQ(privatefiles::tighten(root), 0);
    // A folder that doesn't exist is no error; it counts as nothing changed.
    EXPECT_EQ(privatefiles::tighten(dir.filePath("missing")), 0);
}

TEST_F(SharedMask, AfterRestrictingNewFilesAndFoldersArePrivate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    privatefiles::restrictNewFiles();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("a/b")));
    ASSERT_TRUE(writeFile(dir.filePath("a/b/file"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // Opened without explicit permissions, so unlike the file written above, its mode shows what a
    // new file gets by default.
    QFile plain(dir.filePath("a/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(modeOf(dir.filePath("a")), mode_t(0700));
    EXPECT_EQ(modeOf(dir.filePath("a/b")), mode_t(0700));
    EXPECT_EQ(modeOf(dir.filePath("a/plain")), mode_t(0600));
}
