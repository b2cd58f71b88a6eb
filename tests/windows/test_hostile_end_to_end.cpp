// A hostile book and a neighbour on the same computer, against the built
// application on the X display the tests run on: a side-loaded book whose
// sections try every frame of theirs to reach a peer over WebRTC is opened
// from its card, and again when the application reopens it at its next
// start, while listeners on this machine hear nothing; a book file whose
// name holds a line break leaves one line in the log; and everything the
// application keeps for the reader, files an earlier run left readable
// included, is the reader's alone. A side-loaded book of very large
// one-paragraph sections is imported, opened and searched: its large section
// says in its place that it is too large to show, its text is found, its index
// stays small and the application's memory bounded. A book put in the
// side-loaded folder by hand that the reader refuses to open says why and goes
// when asked.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/LargeEpub.h"
#include "support/PeerTricks.h"
#include "support/ProcessMemory.h"
#include "support/Waits.h"

#include "tessellor/search/BookSearchIndex.h"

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

TEST_F(HostileEndToEnd, ABookOfHugeSectionsOpensSaysWhatItCannotShowAndIsSearched)
{
    // In the dark appearance (the reader's own book view test shows the light one).
    apptest::SignedInHome home(QStringLiteral("large@example.org"), { QStringLiteral("Appearance=2") });
    ASSERT_TRUE(home.isReady());
    testsupport::LargeEpub large;
    large.sections = 3;
    large.sectionBytes = 40LL * 1024 * 1024;
    const QString book = home.sideLoadedFolder() + QStringLiteral("/large-sections.epub");
    ASSERT_TRUE(QDir().mkpath(home.sideLoadedFolder()));
    ASSERT_TRUE(large.write(book));
    const qint64 bookSize = QFileInfo(book).size();

    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value()) << app.log().toStdString();
    const QString pid = QString::number(app.m_process.processId());
    const qint64 baseline = testsupport::residentBytesOf(pid);
    ASSERT_TRUE(openCardByKeys(*library, 0));
    ASSERT_TRUE(readerShown(app, 1));
    screenshot(QStringLiteral("03-huge-sections-first-page"));

    // The first section is one page: the next key turns to the first large one.
    pointInto(*library);
    m_x.key(QStringLiteral("Right"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("too large to show: its file is"), 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("askQuestion: Page load failed"), 1, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("04-huge-section-too-large"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("failed to load - handling ok"), 1, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("05-huge-section-too-large-told"));

    // Searched: the word is found where the index keeps the book's text.
    m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("search field has the keyboard"))) << app.log().toStdString();
    m_x.type(QString::fromLatin1(large.marker));
    m_x.key(QStringLiteral("Return"));
    const qint64 cap = tessellor::BookSearchIndex::maxIndexedText(bookSize);
    int kept = 0;
    for (int n = 0; n < large.sections; ++n) {
        kept += n * large.sectionBytes + large.markerOffset() < cap;
        kept += (n + 1) * large.sectionBytes - large.marker.size() < cap;
    }
    const QString found = QStringLiteral("search results for '%1': %2 hits").arg(QString::fromLatin1(large.marker)).arg(kept);
    ASSERT_TRUE(app.waitForLog(found, 1, 180000)) << found.toStdString() << "\n" << app.log().toStdString();
    screenshot(QStringLiteral("06-huge-sections-searched"));
    const qint64 grew = testsupport::peakResidentBytes(pid) - baseline;
    EXPECT_LT(grew, 500LL * 1024 * 1024) << grew / (1024 * 1024) << " MB";
    QDirIterator indexes(home.path(QStringLiteral("cache")), { QStringLiteral("*.search") }, QDir::Files,
                         QDirIterator::Subdirectories);
    ASSERT_TRUE(indexes.hasNext());
    const QString index = indexes.next();
    EXPECT_LT(QFileInfo(index).size(), 3 * bookSize) << QFileInfo(index).size() << " of " << bookSize;
    ASSERT_TRUE(app.stop());
}

TEST_F(HostileEndToEnd, ABookAddedByHandThatCannotOpenSaysWhyAndIsRemovedWhenAsked)
{
    apptest::SignedInHome home(QStringLiteral("remover@example.org"));
    ASSERT_TRUE(home.isReady());
    // Its package names a chapter outside the book's own folder (its card has
    // no cover: the library reads nothing of a book it refuses).
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Escaping Plover")).addSections(2);
    writer.setDefect(testsupport::EpubWriter::Defect::pathTraversal);
    const QString file = home.sideLoadedFolder() + QStringLiteral("/escaping.epub");
    ASSERT_TRUE(writer.write(file));

    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value()) << app.log().toStdString();
    ASSERT_TRUE(openCardByKeys(*library, 0));
    ASSERT_TRUE(app.waitForLog(QStringLiteral(
        "askQuestion: The book \u201cEscaping Plover\u201d could not be opened. This book cannot be opened. "
        "The book container holds an entry outside itself. Would you like to remove it from your library?")))
        << app.log().toStdString();
    EXPECT_FALSE(app.log().contains(QStringLiteral("Download again")));
    // The reader's tab has closed and the question has the keyboard, as a
    // person sees it before answering.
    ASSERT_TRUE(app.waitForLog("Deinit of TessellorCoordinator")) << app.log().toStdString();
    // (The question's window is the one besides the library's.)
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const unsigned long keys = m_x.focusWindow();
            return keys > 1 && keys != libraryWindowId();
        },
        10000))
        << "keyboard: " << m_x.focusWindow() << ", library: " << libraryWindowId() << "\n"
        << app.log().toStdString();
    screenshot(QStringLiteral("03-unopenable-book-question"));
    // Return answers the question's first choice: the book and its file go.
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(testsupport::waitFor([&] { return !QFile::exists(file); }, 20000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("library books: 0", 1, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("04-unopenable-book-removed"));
    EXPECT_TRUE(app.stop());
}
