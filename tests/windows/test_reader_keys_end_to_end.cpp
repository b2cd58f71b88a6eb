// The keyboard of the built application's reader, driven with real key
// presses on the X display the tests run on: the keys that come right after
// a book's first page has been drawn reach the reader. The window was made
// ready for the book's GPU-drawn page, so its native window stays (it would
// otherwise be made anew and leave the screen and the keyboard for a while):
// the window's shortcuts work at once, and the page keys turn the page as
// soon as it shows, not only once the reader has finished setting up around it.
#include "support/AppProcess.h"
#include "StoredSignIn.h"
#include "support/EpubWriter.h"
#include "support/ScreenRegions.h"
#include "support/Waits.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using apptest::RunningApplication;

const QString kBookTitle = QStringLiteral("Lantern Harbour");
// The first page of the book opens with a block of this colour, found on the
// screen once the page has been drawn; the second page has none.
const QRgb kMarkColour = qRgb(0x1a, 0x9e, 0x3a);

// A home whose account is signed in already, ready once the book side-loaded
// into it is written.
class KeysHome : public apptest::SignedInHome
{
public:
    KeysHome() : apptest::SignedInHome(QStringLiteral("keys@example.org")) {}

    bool isReady() const { return apptest::SignedInHome::isReady() && m_bookWritten; }

protected:
    bool m_bookWritten = false;
};

// A home whose account is signed in already, with one side-loaded book of a
// long first section.
class HarbourHome : public KeysHome
{
public:
    HarbourHome()
    {
        const QString folder = sideLoadedFolder();
        testsupport::EpubSection first(QStringLiteral("harbour"), QStringLiteral("The Harbour"));
        first.style = QStringLiteral(".mark { height: 220px; background: #1a9e3a; }");
        first.body = QStringLiteral("<div class=\"mark\"></div>");
        for (int i = 0; i < 60; ++i)
            first.body += testsupport::EpubWriter::paragraph(
                QStringLiteral("The lamps along the quay were lit one after another, and the boats came in "
                               "under them with their sails down, paragraph %1.")
                    .arg(i + 1));
        m_bookWritten = testsupport::EpubWriter()
                            .setTitle(kBookTitle)
                            .addSection(first)
                            .addSections(3, 20)
                            .write(folder + "/lantern-harbour.epub");
    }

};

// A home with one side-loaded book whose last chapter, like one of a real
// manual, is not well-formed XML: an address in angle brackets in its text.
// That chapter opens with a block of the mark's colour; the others have none.
class QuarryHome : public KeysHome
{
public:
    QuarryHome()
    {
        testsupport::EpubSection last(QStringLiteral("contact"), QStringLiteral("Contact"));
        last.document = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Contact</title>"
            "<style>.mark { height: 220px; background: #1a9e3a; }</style></head><body>"
            "<div class=\"mark\"></div><h1>Contact</h1>"
            "<p>Questions go to the quarry's list, <quarry-notes@lists.example.org>, in English.</p>"
            "</body></html>");
        m_bookWritten = testsupport::EpubWriter()
                            .setTitle(QStringLiteral("Quarry Notes"))
                            .addSections(4, 20)
                            .addSection(last)
                            .write(sideLoadedFolder() + "/quarry-notes.epub");
    }

};

// A home with one side-loaded book whose first chapter opens with a block of
// the mark's colour and whose last chapter is damaged in the archive: its
// entry claims more bytes than it holds. The book opens, and that chapter
// fails to load when the reader goes there.
class DamagedEndHome : public KeysHome
{
public:
    DamagedEndHome()
    {
        testsupport::EpubSection first(QStringLiteral("quay"), QStringLiteral("The Quay"));
        first.style = QStringLiteral(".mark { height: 220px; background: #1a9e3a; }");
        first.body = QStringLiteral("<div class=\"mark\"></div>")
            + testsupport::EpubWriter::paragraph(QStringLiteral("The boats came in under the lamps."));
        QByteArray bytes = testsupport::EpubWriter()
                               .setTitle(QStringLiteral("Tide Ledger"))
                               .setCompressed(false)
                               .addSection(first)
                               .addSections(3, 20)
                               .addSection(testsupport::EpubSection(QStringLiteral("ledger"),
                                                                    QStringLiteral("The Ledger")))
                               .toByteArray();
        const int patched
            = testsupport::EpubWriter::growStoredEntry(bytes, QStringLiteral("OEBPS/text/ledger.xhtml"), 16);
        QFile file(sideLoadedFolder() + "/tide-ledger.epub");
        m_bookWritten = patched == 2 && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

};

// A home with one side-loaded book of a long first chapter and a last
// chapter of formulas (its package says it holds MathML), which opens with a
// block of the mark's colour.
class FormulasEndHome : public KeysHome
{
public:
    FormulasEndHome()
    {
        // Where End's place is made ahead the reader's own stage notes tell.
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tessellor.stages.debug=true"));
        testsupport::EpubSection first(QStringLiteral("tides"), QStringLiteral("The Tides"));
        for (int i = 0; i < 60; ++i)
            first.body += testsupport::EpubWriter::paragraph(
                QStringLiteral("The water rose twice a day along the harbour wall, paragraph %1.").arg(i + 1));
        testsupport::EpubSection last(QStringLiteral("reckoning"), QStringLiteral("The Reckoning"));
        last.mathml = true;
        last.style = QStringLiteral(".mark { height: 220px; background: #1a9e3a; }");
        last.body = QStringLiteral("<div class=\"mark\"></div>");
        for (int i = 0; i < 20; ++i)
            last.body += QStringLiteral("<p>The height after %1 hours: <math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
                                        "<mi>h</mi><mo>=</mo><mfrac><mi>a</mi><mn>%1</mn></mfrac></math>.</p>")
                             .arg(i + 1);
        m_bookWritten = testsupport::EpubWriter()
                            .setTitle(QStringLiteral("Tide Tables"))
                            .addSection(first)
                            .addSections(2, 20)
                            .addSection(last)
                            .write(sideLoadedFolder() + "/tide-tables.epub");
    }

};

// A home with one side-loaded book of one guide in three editions, each in
// a folder of its own ("de/guide/", "guide/", "uk/guide/", in that reading
// order), whose contents, beside the folders, name the English files
// without their folder ("kde.xhtml#symbols" for "guide/kde.xhtml"), as a
// real packaging guide's do. Only the English last chapter has the mark's
// colour, at the place the last entry names, far into the chapter.
class EditionsHome : public KeysHome
{
public:
    EditionsHome()
    {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Packaging Notes"));
        const QStringList names = { QStringLiteral("index"), QStringLiteral("setup"), QStringLiteral("kde") };
        for (const QString &folder : { QStringLiteral("de/guide/"), QStringLiteral("guide/"), QStringLiteral("uk/guide/") }) {
            for (const QString &name : names) {
                testsupport::EpubSection section(folder.section(u'/', 0, 0) + u'-' + name, name);
                section.href = folder + name + QStringLiteral(".xhtml");
                section.style = QStringLiteral(".mark { height: 220px; background: #1a9e3a; }");
                for (int i = 0; i < 30; ++i)
                    section.body += testsupport::EpubWriter::paragraph(
                        QStringLiteral("The package is built, signed and uploaded, step %1.").arg(i + 1));
                section.body += folder == u"guide/" && name == u"kde"
                    ? QStringLiteral("<div class=\"mark\" id=\"symbols\"></div>")
                    : QStringLiteral("<div id=\"symbols\"></div>");
                writer.addSection(section);
            }
        }
        writer.setNavDocument(QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
            "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title></head><body>"
            "<nav epub:type=\"toc\"><ol><li><a href=\"guide/index.xhtml\">Packaging Notes</a><ol>"
            "<li><a href=\"setup.xhtml\">Getting set up</a></li><li><a href=\"kde.xhtml\">KDE packaging</a><ol>"
            "<li><a href=\"kde.xhtml#symbols\">Library symbols</a></li></ol></li></ol></li></ol></nav>"
            "</body></html>"));
        m_bookWritten = writer.write(sideLoadedFolder() + "/packaging-notes.epub");
    }

};

int markPixels(const QImage &screen)
{
    return testsupport::pixelsOfColour(screen, QColor::fromRgb(kMarkColour));
}

class ReaderKeys : public apptest::AppScreenTest
{
protected:
    QRect startedLibrary(RunningApplication &app)
    {
        EXPECT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
        // The library has reloaded its list for the last time at start (a
        // card's menu opened before that may belong to a card that is gone).
        EXPECT_TRUE(app.waitForLog("have bookOpenHistory")) << app.log().toStdString();
        const auto frame = waitForLibrary();
        EXPECT_TRUE(frame.has_value());
        return frame.value_or(QRect());
    }

    // Waits until the book's first page is on the screen and gives that
    // picture (a null picture when it did not come).
    QImage firstPageDrawn()
    {
        QImage screen;
        if (!testsupport::waitFor([&] { return markPixels(screen = m_x.grabScreen()) > 2000; }, 90000))
            return QImage();
        return screen;
    }

    // Opens the library's only book by the keyboard and waits until its
    // first page has reported its place.
    ::testing::AssertionResult openedAtItsStart(const RunningApplication &app, const QRect &library)
    {
        if (!openCardByKeys(library, 0))
            return ::testing::AssertionFailure() << "the book's card did not open";
        if (!app.waitForLog("opening sideloaded-", 1, 60000))
            return ::testing::AssertionFailure() << "the book did not open\n" << app.log().toStdString();
        if (!testsupport::waitFor([&] { return !storedPlaces(app).isEmpty(); }, 90000))
            return ::testing::AssertionFailure() << "the book's first page did not report its place\n"
                                                 << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Opens the library's only book at its start, where the mark is not,
    // and presses End, which the reader takes as its command: the mark shows.
    ::testing::AssertionResult endShowsTheMark(RunningApplication &app)
    {
        const QRect library = startedLibrary(app);
        if (library.isNull())
            return ::testing::AssertionFailure() << "no library";
        if (auto opened = openedAtItsStart(app, library); !opened)
            return opened;
        if (const int pixels = markPixels(m_x.grabScreen()))
            return ::testing::AssertionFailure() << "the book's start shows " << pixels << " pixels of the mark";
        screenshot(QStringLiteral("1-first-page"));
        m_x.key(QStringLiteral("End"));
        if (!app.waitForLog("reader command: End of Book"))
            return ::testing::AssertionFailure() << "End was not the reader's command\n" << app.log().toStdString();
        if (!testsupport::waitFor([&] { return markPixels(m_x.grabScreen()) > 2000; }, 60000))
            return ::testing::AssertionFailure() << "End did not show the mark\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    static QStringList storedPlaces(const RunningApplication &app)
    {
        QStringList places;
        static const QRegularExpression stored(QStringLiteral("reading position of sideloaded-\\S+: (\\S+)"));
        auto matches = stored.globalMatch(app.log());
        while (matches.hasNext())
            places << matches.next().captured(1);
        return places;
    }
};

TEST_F(ReaderKeys, KeysRightAfterTheFirstPageShowsReachTheReaderAndTheWindow)
{
    HarbourHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    const QRect library = startedLibrary(app);
    ASSERT_FALSE(library.isNull());

    // The window's first book: its first page shows, and Close (Ctrl+W) typed
    // at that moment closes the book's tab, although the window's native
    // window was made anew for the book's page.
    const unsigned long libraryWindow = libraryWindowId();
    ASSERT_NE(libraryWindow, 0UL);
    ASSERT_TRUE(openCardByKeys(library, 0));
    ASSERT_TRUE(app.waitForLog("opening sideloaded-", 1, 60000)) << app.log().toStdString();
    const QImage opened = firstPageDrawn();
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_FALSE(opened.isNull()) << "the first page was not drawn\n" << app.log().toStdString();
    ASSERT_TRUE(opened.save(m_artifacts + "/1-first-page.png"));
    // The window was made ready for the book's page: it is the same native
    // window, which never left the screen (nor took the keyboard with it).
    const unsigned long readingWindow = m_x.windowId(kBookTitle);
    EXPECT_EQ(readingWindow ? readingWindow : libraryWindowId(), libraryWindow);
    ASSERT_TRUE(app.waitForLog("WindowManager::close()", 1, 20000))
        << "Close typed as the first page showed was lost\n" << app.log().toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return markPixels(m_x.grabScreen()) == 0; }, 20000));
    screenshot(QStringLiteral("2-closed"));

    // Opened again: the right arrow typed as soon as the first page shows
    // turns it.
    ASSERT_TRUE(openCardByKeys(library, 0));
    ASSERT_TRUE(app.waitForLog("opening sideloaded-", 2, 60000)) << app.log().toStdString();
    const QImage reopened = firstPageDrawn();
    const int placesBefore = int(storedPlaces(app).size());
    m_x.key(QStringLiteral("Right"));
    ASSERT_FALSE(reopened.isNull()) << "the first page was not drawn\n" << app.log().toStdString();
    ASSERT_TRUE(reopened.save(m_artifacts + "/3-first-page-again.png"));
    ASSERT_TRUE(testsupport::waitFor([&] { return markPixels(m_x.grabScreen()) == 0; }, 20000))
        << "the right arrow typed as the first page showed did not turn it\n" << app.log().toStdString();
    // The reader keeps its new place, away from the book's start.
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            const QStringList places = storedPlaces(app);
            return places.size() > placesBefore && places.last() != places.first();
        },
        20000))
        << "the reader's place did not move\n" << app.log().toStdString();
    screenshot(QStringLiteral("4-turned"));

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// End goes to the book's last chapter, which is not well-formed XML: it shows
// (read as HTML), not the sheet of a section that cannot be shown.
TEST_F(ReaderKeys, EndShowsALastChapterThatIsNotWellFormedXml)
{
    QuarryHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(endShowsTheMark(app));
    screenshot(QStringLiteral("2-end"));
    EXPECT_FALSE(app.log().contains("Page load failed at")) << app.log().toStdString();

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// End in a book whose last chapter holds formulas, pressed while the reader
// reads the long first chapter: the last chapter, made ahead meanwhile, is
// raised without a load of its own, shows its start, and is the place kept.
TEST_F(ReaderKeys, EndRaisesAChapterOfFormulasMadeAheadWhileTheReaderReads)
{
    FormulasEndHome home;
    ASSERT_TRUE(home.isReady());
    // The stage marks come on the application's error output.
    RunningApplication app(home, {}, QProcess::MergedChannels);
    const auto marked = [&](const QString &mark) {
        return testsupport::waitFor([&] { return app.output().contains(mark); }, 60000);
    };
    const QRect library = startedLibrary(app);
    ASSERT_FALSE(library.isNull());
    ASSERT_TRUE(openedAtItsStart(app, library));
    ASSERT_TRUE(marked(QStringLiteral("section 3 made ahead, at End's place"))) << app.output().toStdString();
    ASSERT_TRUE(marked(QStringLiteral("section 3 made ahead laid out"))) << app.output().toStdString();
    EXPECT_EQ(markPixels(m_x.grabScreen()), 0);
    screenshot(QStringLiteral("1-first-page"));
    m_x.key(QStringLiteral("End"));
    ASSERT_TRUE(app.waitForLog("reader command: End of Book")) << app.log().toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return markPixels(m_x.grabScreen()) > 2000; }, 60000))
        << "End did not show the last chapter's start\n" << app.output().toStdString();
    screenshot(QStringLiteral("2-end"));
    EXPECT_TRUE(app.output().contains(QStringLiteral("section 3 made ahead: swapped in"))) << app.output().toStdString();
    EXPECT_FALSE(app.output().contains(QStringLiteral("section 3 asked for"))) << "the last chapter was loaded anew";
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return storedPlaces(app).value(storedPlaces(app).size() - 1).startsWith(QLatin1String("epubcfi(/6/8!")); },
        20000))
        << app.log().toStdString();

    EXPECT_TRUE(app.stop());
}

// End on a book whose contents leave out the folder of their files goes to
// the place the last entry names, in the edition the contents are of.
TEST_F(ReaderKeys, EndGoesToTheLastEntryOfContentsThatLeaveOutTheirFolder)
{
    EditionsHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(endShowsTheMark(app));
    // The reader keeps that place: in the English last chapter (the sixth of nine).
    EXPECT_TRUE(testsupport::waitFor([&] { return storedPlaces(app).value(storedPlaces(app).size() - 1).startsWith(
                                              QLatin1String("epubcfi(/6/12!")); }, 20000))
        << app.log().toStdString();
    screenshot(QStringLiteral("2-end"));

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// End goes to the book's last chapter, which fails to load: its error sheet
// shows, and of the page buttons over it only Previous (the book has no next
// chapter; the screenshots show it). Answered once the location slider has taken the keyboard back for
// the window (a second after the jump), the sheet closes, and the reader's
// Home key and the Go menu each bring back the book's start.
TEST_F(ReaderKeys, AFailedLastChapterIsLeftByTheKeysAndTheGoMenu)
{
    DamagedEndHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    const QRect library = startedLibrary(app);
    ASSERT_FALSE(library.isNull());
    ASSERT_TRUE(openedAtItsStart(app, library));
    ASSERT_FALSE(firstPageDrawn().isNull()) << "the first page was not drawn\n" << app.log().toStdString();
    // Every chapter is in the contents, the first one too.
    EXPECT_TRUE(app.waitForLog("contents panel installed with 5 top-level entries")) << app.log().toStdString();
    screenshot(QStringLiteral("1-first-page"));

    struct Way
    {
        const char *name;
        std::function<::testing::AssertionResult()> leave;
    };
    const Way ways[] = {
        { "home-key",
          [&] {
              m_x.key(QStringLiteral("Home"));
              return ::testing::AssertionSuccess();
          } },
        { "go-menu",
          [&] {
              return chooseMenuItem(
                  app, [&] { m_x.key(QStringLiteral("g"), { QStringLiteral("Alt_L") }); },
                  QStringLiteral("Beginning of Book"), true);
          } },
    };
    int round = 0;
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ++round;
        const QString step = QString::number(round + 1) + u'-' + QLatin1String(way.name);
        const QString slid = QStringLiteral("book location slider: keyboard");
        const int slidBefore = app.count(slid);
        m_x.key(QStringLiteral("End"));
        // End is the reader's command, or the slider's own key once the
        // slider has the keyboard.
        ASSERT_TRUE(app.waitForLog("Page load failed at epubcfi(/6/10)", round, 60000)) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("askQuestion: Page load failed", round, 20000)) << app.log().toStdString();
        ASSERT_TRUE(testsupport::waitFor([&] { return markPixels(m_x.grabScreen()) == 0; }, 20000));
        // The slider's keyboard comes back under the open sheet.
        ASSERT_TRUE(app.waitForLog(slid, slidBefore + 1, 20000)) << app.log().toStdString();
        screenshot(step + QStringLiteral("-failed"));

        m_x.key(QStringLiteral("Return"));
        // The sheet names the section by its title: the book has no page labels.
        ASSERT_TRUE(app.waitForLog("Page load failed Page \u201cThe Ledger\u201d failed to load - handling ok", round,
                                   20000))
            << "the error sheet did not take the key\n" << app.log().toStdString();
        const int placesBefore = int(storedPlaces(app).size());
        ASSERT_TRUE(way.leave());
        ASSERT_TRUE(testsupport::waitFor([&] { return markPixels(m_x.grabScreen()) > 2000; }, 60000))
            << "the book's start did not show again\n" << app.log().toStdString();
        EXPECT_TRUE(testsupport::waitFor(
            [&] {
                const QStringList places = storedPlaces(app);
                return places.size() > placesBefore && places.last().startsWith(QLatin1String("epubcfi(/6/2!"));
            },
            20000))
            << "the reader did not keep the book's start as its place\n" << app.log().toStdString();
        screenshot(step + QStringLiteral("-start"));
    }
    EXPECT_TRUE(app.log().contains("reader command: Beginning of Book"));

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

} // namespace
