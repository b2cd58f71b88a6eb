// A hostile book and a neighbour on the same computer, against the built
// application on the X display the tests run on: a side-loaded book whose
// sections try every frame of theirs to reach a peer over WebRTC is opened
// from its card, and again when the application reopens it at its next
// start, while listeners on this machine hear nothing; a book file whose
// name holds a line break leaves one line in the log; and everything the
// application keeps for the reader, files an earlier run left readable
// included, is the reader's alone.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/PeerTricks.h"
#include "support/Waits.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using apptest::RunningApplication;

const QColor kCover(40, 170, 90);

bool isHostileCover(const QColor &color)
{
    return apptest::alike(color, kCover);
}

// Files and folders below `root` that others than their owner may use.
QStringList openToOthers(const QString &root)
{
    QStringList found;
    const auto check = [&](const QString &path) {
        struct stat info;
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISLNK(info.st_mode)
            && (info.st_mode & 077) != 0)
            found << QStringLiteral("%1 %2").arg(path).arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    };
    if (!QFileInfo::exists(root))
        return found;
    check(root);
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        check(entries.next());
    return found;
}

class HostileHome : public apptest::SignedInHome
{
public:
    explicit HostileHome(const testsupport::LoopbackListeners &listeners)
        : apptest::SignedInHome(QStringLiteral("neighbour@example.org"))
    {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Open Windows"));
        writer.setCoverFile(QStringLiteral("cover.png"), coverPng(kCover), QStringLiteral("image/png"));
        testsupport::EpubSection frames(QStringLiteral("frames"), QStringLiteral("Frames"));
        frames.body = listeners.framesBody(QStringLiteral("quiet.xhtml"), QStringLiteral("loud.xhtml"));
        frames.scripted = true;
        writer.addSection(frames);
        testsupport::EpubSection quiet(QStringLiteral("quiet"), QString());
        quiet.body = QStringLiteral("<p>quiet document shown</p>");
        quiet.inSpine = false;
        writer.addSection(quiet);
        testsupport::EpubSection loud(QStringLiteral("loud"), QString());
        loud.body = QStringLiteral("<p>loud document shown</p>") + listeners.scriptOfItsOwn();
        loud.scripted = true;
        loud.inSpine = false;
        writer.addSection(loud);
        m_written = writer.write(sideLoadedFolder() + QStringLiteral("/open-windows.epub"));
    }

    bool isReady() const { return apptest::SignedInHome::isReady() && m_written; }

private:
    bool m_written = false;
};

using HostileEndToEnd = apptest::AppScreenTest;

} // namespace

TEST_F(HostileEndToEnd, AHostileBookReachesNoPeerAndWhatIsKeptIsTheReadersAlone)
{
    testsupport::LoopbackListeners listeners;
    ASSERT_TRUE(listeners.listening());
    HostileHome home(listeners);
    ASSERT_TRUE(home.isReady());
    // What an earlier version left for others to read, before files were kept private.
    const QString legacy = home.path(QStringLiteral("data/Pagemoor/Pagemoor/legacy"));
    ASSERT_TRUE(QDir().mkpath(legacy));
    QFile notes(legacy + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    ASSERT_TRUE(notes.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(legacy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(home.path(QStringLiteral("config/Pagemoor/Pagemoor.conf")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // A book file whose name holds a line break and what looks like a line of the log.
    const QString oddName = home.path(QStringLiteral("Odd\n2026-12-17 08:00:00 +0000 [Error  ] Forged.cpp:1 f()  forged.epub"));
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Odd Name"), oddName));

    {
        RunningApplication app(home);
        ASSERT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
        const auto library = waitForLibrary();
        ASSERT_TRUE(library.has_value()) << app.log().toStdString();
        openFromCard(*library, isHostileCover);
        ASSERT_TRUE(readerShown(app, 1));
        screenshot(QStringLiteral("01-hostile-book-open"));
        // Every trick had its chance: nothing may arrive. This wait proves an absence.
        EXPECT_FALSE(testsupport::waitFor([&] { return listeners.heardAnything(); }, 3000));

        // The odd file, handed over as a second launch hands a file, is imported
        // and named on one line of the log.
        ASSERT_TRUE(app.handOver(oddName));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("Odd\\n2026-12-17 08:00:00 +0000 [Error  ] Forged.cpp:1 f()  forged.epub")))
            << app.log().toStdString();
        for (const QString &line : app.log().split(u'\n'))
            EXPECT_FALSE(line.startsWith(QStringLiteral("2026-12-17 08:00:00"))) << "a forged line: " << line.toStdString();
        app.killHard();
    }
    {
        // The next start reopens the book: still nothing gets out.
        RunningApplication app(home);
        ASSERT_TRUE(waitForLibrary().has_value()) << app.log().toStdString();
        ASSERT_TRUE(readerShown(app, 1)) << "not reopened at the start";
        EXPECT_TRUE(app.log().contains(QStringLiteral("from reopenSession")));
        screenshot(QStringLiteral("02-hostile-book-reopened"));
        EXPECT_FALSE(testsupport::waitFor([&] { return listeners.heardAnything(); }, 3000));
        ASSERT_TRUE(app.stop());
    }

    // Whatever the application, its framework and its web engine keep for the
    // reader, and what the earlier run left, is the reader's alone.
    QStringList open;
    for (const QString &root : { QStringLiteral("data/Pagemoor"), QStringLiteral("config/Pagemoor"),
                                 QStringLiteral("cache/Pagemoor"), QStringLiteral("data/Books/Pagemoor") })
        open << openToOthers(home.path(root));
    EXPECT_TRUE(open.isEmpty()) << open.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(legacy + QStringLiteral("/notes.txt")));
}
