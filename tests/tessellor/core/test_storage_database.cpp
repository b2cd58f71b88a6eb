// Opening stores: damaged files, foreign and newer files, upgrades of older
// layouts, a second owner, and durability when the writer is killed.
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using namespace tessellor;

namespace {

// An unreadable or absent file gives an empty array instead of a 32-byte digest, so a caller can
// tell it from the hash of an empty file.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Runs SQL on a file outside the store's own code, as an older version or
// another program would have written it.
void runSql(const QString &path, const char *sql)
{
    // sqlite3_open creates the file when it does not exist, so the same helper can build a foreign
    // file from nothing or alter a store already on disk.
    sqlite3 *db = nullptr;
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but goes
    // on with its next line, so later checks may fail as a consequence.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // SQLite allocates the error text, so it has to go back through sqlite3_free, which also
    // accepts the null pointer left by a successful run.
    sqlite3_free(error);
    // The connection is closed before returning, so the store code that opens the file next does
    // not compete with it.
    sqlite3_close(db);
}

// Turns a failing open into its error kind, so a test can compare it on one line. Only
// TessellorError is caught; another exception type would leave the helper and fail the test by
// itself.
TessellorError::Kind openError(const QString &path, StorageDatabase::UpgradePolicy upgrade)
{
    try {
        StorageDatabase::open(path, upgrade);
    } catch (const TessellorError &error) {
        EXPECT_FALSE(error.text().isEmpty());
        return error.kind();
    }
    // The value returned below merely satisfies the signature. The failure is recorded first, so a
    // wrongly successful open fails the test even where the caller expects invalidArgument.
    ADD_FAILURE() << "opening " << path.toStdString() << " did not fail";
    return TessellorError::Kind::invalidArgument;
}

// The first layout: attribute values without their kind.
constexpr auto layoutVersion1 = R"(
    CREATE TABLE entity(id INTEGER PRIMARY KEY,
        parent_id INTEGER REFERENCES entity(id) ON DELETE CASCADE,
        name TEXT NOT NULL, UNIQUE(parent_id, name));
    CREATE TABLE attribute(entity_id INTEGER NOT NULL REFERENCES entity(id) ON DELETE CASCADE,
        key TEXT NOT NULL, value ANY, PRIMARY KEY(entity_id, key)) WITHOUT ROWID;
    INSERT INTO entity VALUES(1, NULL, '');
    INSERT INTO entity VALUES(2, 1, 'user');
    INSERT INTO entity VALUES(3, 2, 'BookStateEntity_9');
    INSERT INTO entity VALUES(4, 1, 'second');
    INSERT INTO attribute VALUES(2, 'ConfirmOnQuit', 1);
    INSERT INTO attribute VALUES(2, 'zoom', 1.5);
    INSERT INTO attribute VALUES(3, 'title', 'A Book');
    INSERT INTO attribute VALUES(3, 'blob', x'00ff');
    PRAGMA user_version = 1;
)";

} // namespace

// Gives every test a directory of its own. m_path only names a file in it: nothing exists there
// until a test opens a store or writes the file itself.
class StorageOpenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("store.sqlite"));
    }
    // Deletes the directory with its contents when the fixture is destroyed, which happens after
    // the local store objects of the test body are gone.
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(StorageOpenTest, DamagedFilesAreReportedAndLeftAlone)
{
    struct Case {
        const char *what;
        QByteArray content;
    };
    // A real store whose pages were overwritten in the middle.
    QByteArray damaged;
    {
        // Builds the material for the third case below. The store is closed before its file is
        // read, so the bytes copied are those a finished store leaves behind.
        auto db = StorageDatabase::open(m_path, StorageDatabase::UpgradePolicy::perform);
        auto root = db->root();
        // Two hundred children with 200 characters each make about 40,000 characters of text,
        // enough to spread the file over many pages.
        for (int i = 0; i < 200; ++i)
            root->getOrCreateChild(QStringLiteral("child%1").arg(i))->setText(QString(200, QLatin1Char('x')), "t");
        db->close();
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        damaged = file.readAll();
        // The overwriting loop starts at offset 4196 and stops 100 bytes before the end. A file of
        // more than 8192 bytes leaves it a range of nearly 4000 bytes or more to damage.
        ASSERT_GT(damaged.size(), 8192);
        // The first 4096 bytes stay intact, including SQLite's 100-byte file header, so the file
        // still presents itself as a database and the damage has to be noticed further in. From
        // there every seventh byte changes: 4196, 4203, 4210 and so on.
        for (int i = 4096 + 100; i < damaged.size() - 100; i += 7)
            damaged[i] = static_cast<char>(0xA5);
        QFile::remove(m_path);
    }
    // The first two contents lack the header SQLite expects at the start of a file; the third has
    // it. Both ways of being unreadable must lead to the same error kind.
    const Case cases[] = {
        {"text file", QByteArray("this is not a database at all, just some words\n").repeated(100)},
        {"random header", QByteArray(4096, '\x5a')},
        {"damaged pages", damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        // Hashed after close(), which writes out what QFile still buffers. An earlier hash could
        // differ from the final content and fail the comparison for no good reason.
        const QByteArray before = fileHash(m_path);
        // The policy is perform, which permits changing a file, so leaving a damaged one untouched
        // does not depend on the caller having asked for caution.
        EXPECT_EQ(openError(m_path, StorageDatabase::UpgradePolicy::perform), TessellorError::Kind::storageCorrupt);
        EXPECT_EQ(fileHash(m_path), before) << "a damaged store must not be replaced";
    }
}

TEST_F(StorageOpenTest, ForeignAndNewerFilesAreRefused)
{
    // This is a sound SQLite database with somebody else's table, and its user_version is still
    // SQLite's default of 0. It must be refused as storageVersion, not reported as corrupt and not
    // adopted as a new store.
    runSql(m_path, "CREATE TABLE notes(x); INSERT INTO notes VALUES(1);");
    EXPECT_EQ(openError(m_path, StorageDatabase::UpgradePolicy::perform), TessellorError::Kind::storageVersion);

    const QString newer = m_dir.filePath(QStringLiteral("newer.sqlite"));
    // A real store is created and closed first, so its tables are in the current layout. After the
    // next statement only the version number differs, and that number alone has to cause the
    // refusal.
    StorageDatabase::open(newer, StorageDatabase::UpgradePolicy::perform)->close();
    runSql(newer, "PRAGMA user_version = 99");
    // Taken after the version was changed, so the comparison below covers only what the refused
    // open might have done to the file.
    const QByteArray before = fileHash(newer);
    EXPECT_EQ(openError(newer, StorageDatabase::UpgradePolicy::perform), TessellorError::Kind::storageVersion);
    EXPECT_EQ(fileHash(newer), before);
}

TEST_F(StorageOpenTest, UnusablePlacesAreReported)
{
    // An ordinary file takes the place of a directory here. A store path below it cannot be
    // created whatever the permissions of the user running the test.
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(openError(m_dir.filePath(QStringLiteral("file/store.sqlite")), StorageDatabase::UpgradePolicy::perform),
              TessellorError::Kind::storageUnavailable);
    // The path names an existing directory, which cannot be opened as a database file.
    EXPECT_EQ(openError(m_dir.path(), StorageDatabase::UpgradePolicy::perform),
              TessellorError::Kind::storageUnavailable);
    // An empty path is a mistake of the caller and not a condition of the disk, hence a different
    // kind from the two cases above.
    EXPECT_EQ(openError(QString(), StorageDatabase::UpgradePolicy::perform), TessellorError::Kind::invalidArgument);
}

TEST_F(StorageOpenTest, SecondOwnerIsRefusedUntilTheFirstCloses)
{
    // The pointer has to be kept in a variable: the refusal below depends on this owner still
    // being open.
    auto first = StorageDatabase::open(m_path, StorageDatabase::UpgradePolicy::perform);
    first->root()->setInt(1, "n");
    EXPECT_EQ(openError(m_path, StorageDatabase::UpgradePolicy::perform), TessellorError::Kind::storageUnavailable);
    first->close();
    // The first object still exists at this point, so it is close() and not destruction that gives
    // up ownership. Reading 1 also shows that the refused attempt in between did not disturb the
    // stored value.
    auto second = StorageDatabase::open(m_path, StorageDatabase::UpgradePolicy::perform);
    EXPECT_EQ(second->root()->getInt("n"), 1);
}

TEST_F(StorageOpenTest, OlderLayoutIsUpgradedOnlyWhenAllowed)
{
    runSql(m_path, layoutVersion1);
    const QByteArray before = fileHash(m_path);
    // With refuse, an older layout is an error and the file must stay the same byte for byte,
    // which the hash checks. The upgrade further down therefore starts from the untouched old
    // file.
    EXPECT_EQ(openError(m_path, StorageDatabase::UpgradePolicy::refuse), TessellorError::Kind::storageVersion);
    EXPECT_EQ(fileHash(m_path), before);

    auto db = StorageDatabase::open(m_path, StorageDatabase::UpgradePolicy::perform);
    EXPECT_EQ(db->schemaVersion(), StorageDatabase::currentSchemaVersion);
    auto root = db->root();
    auto user = root->find("user");
    ASSERT_TRUE(user);
    // The old layout holds a bare 1 with no kind beside it. After the upgrade it must still read
    // as true through getBool, just as 1.5 reads as a float and the quoted value as text.
    EXPECT_TRUE(user->getBool("ConfirmOnQuit"));
    EXPECT_EQ(user->getFloat("zoom"), 1.5);
    auto book = root->find("user/BookStateEntity_9");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->getText("title"), "A Book");
    // The length is given because the first byte is zero; without it the array would be built from
    // a C string and end up empty.
    EXPECT_EQ(book->getBinary("blob"), QByteArray("\x00\xff", 2));
    // Rows 2 and 4 have the root, row 1, as parent. Row 3 belongs to row 2 and must not be counted
    // here.
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->getChild(1)->name(), "second");
    // The upgraded store takes writes and keeps them.
    EXPECT_TRUE(book->setInt(3, "page"));
    db->close();
    // Opening with refuse succeeds only if the upgrade was written to the file, version number
    // included. The entities obtained above are still held, which does not hinder the new open
    // because the old store was closed.
    db = StorageDatabase::open(m_path, StorageDatabase::UpgradePolicy::refuse);
    EXPECT_EQ(db->root()->find("user/BookStateEntity_9")->getInt("page"), 3);
}

TEST_F(StorageOpenTest, RefusedWriteIsReportedAndLosesNothing)
{
    // Simulates the full disk through a process-wide file size limit. Limit and signal handling
    // must both be put back before the test goes on, or they would affect the later tests in the
    // same process.
    auto db = StorageDatabase::open(m_path, StorageDatabase::UpgradePolicy::perform);
    auto entity = db->root()->getOrCreateChild("book");
    ASSERT_TRUE(entity->setText("kept", "title"));
    ASSERT_TRUE(entity->setBinary(QByteArray(100, 'a'), "cover"));

    // A full disk, as far as this process can tell: files may not grow.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process. Ignored, it lets
    // the write call fail with an error that the store can report, so this has to come before the
    // limit is lowered.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit goes down, to 262,144 bytes. The hard limit stays as it was, so an
    // unprivileged process may raise the soft one again afterwards.
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The value of 2,097,152 bytes is eight times the limit, so it cannot fit. The outcome is only
    // stored here and is checked once the limit is lifted, which keeps the test's own output clear
    // of the restriction.
    const bool refused = !entity->setBinary(QByteArray(2 * 1024 * 1024, 'b'), "cover");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(refused) << "the write cannot have reached the disk";
    // Neither the cache nor the store took the refused value.
    EXPECT_EQ(entity->getBinary("cover"), QByteArray(100, 'a'));
    EXPECT_EQ(entity->getText("title"), "kept");
    // With room again, the store goes on working.
    EXPECT_TRUE(entity->setInt(7, "page"));
    db->close();
    // The checks before this point could be answered from memory. Reading through a new store
    // shows that the old cover, and the write made after the refusal, are what the file holds.
    db = StorageDatabase::open(m_path, StorageDatabase::UpgradePolicy::refuse);
    auto reopened = db->root()->find("book");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->getBinary("cover"), QByteArray(100, 'a'));
    EXPECT_EQ(reopened->getInt("page"), 7);
}

// The writer half of the durability test: runs in a child process, writes
// and acknowledges each write on standard output once the call returned.
TEST(StorageDurability, ChildWriter)
{
    // The variable is set only by the parent test, so an ordinary run of the whole suite skips
    // this body instead of looping for ever.
    const QByteArray path = qgetenv("PAGEMOOR_STORAGE_CHILD_PATH");
    if (path.isEmpty())
        GTEST_SKIP() << "only run as the child of KilledWriterLosesNoAcknowledgedWrite";
    auto db = StorageDatabase::open(QString::fromUtf8(path), StorageDatabase::UpgradePolicy::perform);
    auto root = db->root();
    // There is no end condition: the loop stops when the parent kills the process or a write is
    // refused.
    for (int i = 0;; ++i) {
        // Spreads the writes over 50 children while keeping each key unique. Write 123, for
        // example, goes to child c23 under key k123, and the parent uses the same formula to find
        // it again.
        auto child = root->getOrCreateChild(QStringLiteral("c%1").arg(i % 50));
        // Aborting before the print means that a refused write is not acknowledged.
        if (!child->setInt(i, QStringLiteral("k%1").arg(i)))
            std::abort();
        std::printf("ack %d\n", i);
        // Output to a pipe is block buffered. Without the flush, acknowledgements would sit in the
        // child and be lost when it is killed, and the parent would wait much longer for its
        // count.
        std::fflush(stdout);
    }
}

TEST(StorageDurability, KilledWriterLosesNoAcknowledgedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the full environment, plus the path that switches ChildWriter from
    // skipping to writing.
    env.insert(QStringLiteral("PAGEMOOR_STORAGE_CHILD_PATH"), path);
    child.setProcessEnvironment(env);
    // Keeps the child's error output out of the text that is searched for acknowledgements below.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Starts this same test program again, limited to the writer. applicationFilePath() needs a
    // QCoreApplication to exist in the process.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=StorageDurability.ChildWriter")});
    ASSERT_TRUE(child.waitForStarted());

    QByteArray output;
    int acknowledged = -1;
    // Watching the process state as well ends the loop if the child dies early; otherwise it would
    // wait for a count that can no longer be reached.
    while (acknowledged < 2000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(5000);
        output += child.readAllStandardOutput();
        // Only the last acknowledgement matters, and it counts once its newline has arrived. With
        // "ack 41\nack 4" the search finds the unfinished line and leaves the earlier count in
        // place until more output comes.
        const int last = output.lastIndexOf("ack ");
        if (last >= 0) {
            const int end = output.indexOf('\n', last);
            // For "ack 1999\n" at the start of the output, last is 0 and end is 8, so four
            // characters from position 4 are converted.
            if (end > 0)
                acknowledged = output.mid(last + 4, end - last - 4).toInt();
        }
    }
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished();
    // Collects what the child wrote between the last read and its death. Those writes were
    // acknowledged too and have to be found in the store.
    output += child.readAllStandardOutput();
    // A normal exit would mean that the writer ended by itself, for instance by being skipped, and
    // that nothing was interrupted.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The last complete acknowledgement the child gave before it died.
    const QList<QByteArray> lines = output.split('\n');
    int lastAck = -1;
    for (const QByteArray &line : lines) {
        if (line.startsWith("ack "))
            lastAck = line.mid(4).toInt();
    }
    // Guarantees that the loop below has at least 2001 writes to look for, so the test cannot pass
    // on an empty or very short run.
    ASSERT_GE(lastAck, 2000);

    // The killed owner had no chance to call close(). Opening must succeed all the same, so its
    // hold on the file may not outlast its process.
    auto db = StorageDatabase::open(path, StorageDatabase::UpgradePolicy::refuse);
    auto root = db->root();
    for (int i = 0; i <= lastAck; ++i) {
        auto entity = root->find(QStringLiteral("c%1").arg(i % 50));
        ASSERT_TRUE(entity) << i;
        // Keys are not reused, so each acknowledged write can be checked singly: number 2000 is
        // key k2000 in child c0. Writes after lastAck may or may not have been stored, and neither
        // outcome is an error.
        ASSERT_EQ(entity->getInt(QStringLiteral("k%1").arg(i)), i) << "acknowledged write " << i << " was lost";
    }
}
