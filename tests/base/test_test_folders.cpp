// The test main gives every run of a test program folders of its own: a fresh
// temporary folder inside the TMPDIR the test command names, with the home,
// settings and runtime folders inside it, and the folder for pictures meant
// for people.
#include "support/TestArtifacts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

TEST(TestFolders, EveryRunWorksInAFreshFolderOfItsOwn)
{
    const QString temp = QDir::tempPath();
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(QStringLiteral("run-")))
        << temp.toStdString();
    if (!qEnvironmentVariableIsEmpty("PAGEMOOR_TEST_ARTIFACTS")) { // started by the test command
        EXPECT_TRUE(temp.contains(QStringLiteral("/test-tmp/test_test_folders/")))
            << temp.toStdString();
    }

    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        EXPECT_TRUE(qEnvironmentVariable(name).startsWith(temp + QLatin1Char('/'))) << name;
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    EXPECT_TRUE(settings.startsWith(temp + QLatin1Char('/'))) << settings.toStdString();
}

TEST(TestFolders, SocketsGoToAShortRuntimeFolderOfTheRunsOwn)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(runtime.isEmpty());
    const QFileInfo info(runtime);
    EXPECT_TRUE(info.isDir());
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("pagemoor-test-"))) << runtime.toStdString();
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions()) << "only its owner may use it";
    // Room for an application's folder and its socket within a socket address's 107 bytes.
    const QString socket = QDir(runtime).filePath(QStringLiteral("app-XXXXXX/pagemoor-60000.socketXXXXXX/s"));
    EXPECT_LT(QFile::encodeName(socket).size(), 107) << socket.toStdString();
    EXPECT_FALSE(runtime.startsWith(QDir::tempPath())) << "not under the build folder";
}

TEST(TestFolders, PicturesForPeopleGoToTheTestsArtifactFolder)
{
    const QString path = testsupport::artifactPath(QStringLiteral("probe.png"));
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("probe.png"));
    const QString folder = qEnvironmentVariable("PAGEMOOR_TEST_ARTIFACTS");
    if (!folder.isEmpty()) {
        EXPECT_EQ(QFileInfo(folder).fileName(), QStringLiteral("test_test_folders"));
        EXPECT_EQ(QFileInfo(path).path(), folder);
    }
    EXPECT_FALSE(path.startsWith(QDir::tempPath())) << "kept after the run";
}

} // namespace
