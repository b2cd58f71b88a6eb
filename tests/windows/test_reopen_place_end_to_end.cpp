// The place a person reads at comes back exactly after the application quit
// and started again, in the built application driven on the X display with
// real keys: a book of the catalogue is downloaded and read some pages on in
// one layout (pages, double page or continuous scrolling; a reflowable book,
// a fixed-layout one or a PDF), the application quits, and started again it
// reopens the book on the same page: the same printed page in the page
// field, the same text on the screen.
#include "KindsOfBooks.h"
#include "StoredBookState.h"
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/Waits.h"

#include "tessellor/platform/local/BookGenerator.h"

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;
using tessellor::BookGenerator;

enum class Kind { reflowable, fixedLayout, fixedLayoutSpreads, pdf };
enum class Layout { pages, doublePage, continuous };

struct Case
{
    const char *name;
    Kind kind;
    Layout layout;
    int turns; // right arrows pressed before the application quits
    const char *goTo = nullptr; // a printed page gone to first (Go to Page...), or none
};

// A reflowable book is read from its printed page 37 on (gone to with Go to Page...).
const Case cases[] = {
    { "Pages", Kind::reflowable, Layout::pages, 3, "37" },
    { "DoublePage", Kind::reflowable, Layout::doublePage, 2, "37" },
    { "Continuous", Kind::reflowable, Layout::continuous, 3, "37" },
    { "FixedLayout", Kind::fixedLayout, Layout::pages, 5 },
    { "FixedLayoutSpreads", Kind::fixedLayoutSpreads, Layout::pages, 2 },
    { "Pdf", Kind::pdf, Layout::pages, 5 },
    { "PdfContinuous", Kind::pdf, Layout::continuous, 5 },
};

const QString kBookId = QStringLiteral("reopened-book");

// Twelve pages of a fixed layout, one at a time, each its printed page.
bool writeFixedPages(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Plates of the Moor"));
    writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
    writer.addMeta(QStringLiteral("rendition:spread"), QStringLiteral("none"));
    for (int i = 0; i < 12; ++i) {
        testsupport::EpubSection page(QStringLiteral("plate%1").arg(i + 1), QString());
        page.viewport = QStringLiteral("width=600, height=800");
        page.style = QStringLiteral("html, body { margin: 0; padding: 0; width: 600px; height: 800px; }");
        page.body = QStringLiteral("<p style=\"margin:0;padding:60px;font-size:160px\">%1</p>").arg(i + 1);
        writer.addSection(page);
    }
    writer.setPageCount(12);
    return writer.write(path);
}

// A home whose account holds the one catalogue book of the case, in the
// cloud, and whose contents panel stays closed: the page has the window.
class CatalogueHome : public apptest::AppHome
{
public:
    explicit CatalogueHome(Kind kind)
    {
        const QString file = m_dir.filePath(kind == Kind::pdf ? QStringLiteral("book.pdf") : QStringLiteral("book.epub"));
        bool written = false;
        switch (kind) {
        case Kind::reflowable:
            written = BookGenerator::writeEpub(file, BookGenerator::Sample::nestedContents);
            break;
        case Kind::fixedLayout:
            written = writeFixedPages(file);
            break;
        case Kind::fixedLayoutSpreads:
            written = apptest::writeSpreads(file);
            break;
        case Kind::pdf:
            written = BookGenerator::writeLabelledPdf(file);
            break;
        }
        m_ready = written
            && apptest::storeSignedInAccount(m_dir.path(), QStringLiteral("reader@example.org"), { { file, kBookId, true } })
            && apptest::storeContentsClosed(m_dir.path(), { kBookId });
    }

    bool isReady() const { return isValid() && m_ready; }

private:
    bool m_ready = false;
};

class ReopenPlaceEndToEnd : public apptest::AppScreenTest, public ::testing::WithParamInterface<Case>
{
protected:
    QString artifactFolder() const override
    {
        return testsupport::artifactPath(QString::fromLatin1(GetParam().name));
    }

    // The page field's label, once the reader has shown a place.
    static QString pageField(const RunningApplication &app) { return lastLogged(app, QStringLiteral("page field shows: ")); }

    // The page as the person sees it: the window without its toolbar and bar.
    QImage page(const QRect &window)
    {
        return testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 1500)
            .copy(window.adjusted(0, 110, 0, -60));
    }

    // The place the reader keeps once it has settled: no newer one within its second.
    [[nodiscard]] QString settledPlace(const RunningApplication &app)
    {
        QString place;
        const bool settled = testsupport::waitFor(
            [&] {
                const QStringList places = storedPlaces(app, kBookId);
                const QString before = places.isEmpty() ? QString() : places.last();
                testsupport::wait(1300); // proves no newer place follows within the reader's second
                const QStringList now = storedPlaces(app, kBookId);
                place = now.isEmpty() ? QString() : now.last();
                return !place.isEmpty() && place == before;
            },
            20000);
        return settled ? place : QString();
    }

    void chooseLayout(const RunningApplication &app, const QRect &window, Layout layout)
    {
        if (layout == Layout::pages)
            return;
        const QString item = layout == Layout::doublePage ? QStringLiteral("Double Page")
                                                          : QStringLiteral("Continuous Scrolling");
        const QString line = QStringLiteral("reader command: ") + item;
        const int before = app.count(line);
        pointInto(window);
        ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); }, item, true));
        ASSERT_TRUE(app.waitForLog(line, before + 1)) << app.log().toStdString();
    }
};

TEST_P(ReopenPlaceEndToEnd, ABookReadSomePagesOnReopensAfterAQuitOnTheSamePage)
{
    const Case &c = GetParam();
    CatalogueHome home(c.kind);
    ASSERT_TRUE(home.isReady());
    QString label;
    QString place;
    QImage left;
    QRect window;
    QString firstLog; // what the first run did, told when the page differs
    {
        RunningApplication app(home);
        ASSERT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("have bookOpenHistory", 1, 60000)) << app.log().toStdString();
        const auto library = waitForLibrary();
        ASSERT_TRUE(library.has_value());
        window = *library;
        // Downloaded and opened from its card, at its start.
        ASSERT_TRUE(openCardByKeys(window, 0));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("opening %1 at its start").arg(kBookId), 1, 90000))
            << app.log().toStdString();
        ASSERT_FALSE(waitForNewPlace(app, kBookId, QString()).isEmpty()) << app.log().toStdString();
        chooseLayout(app, window, c.layout);
        if (HasFatalFailure())
            return;
        place = settledPlace(app);
        ASSERT_FALSE(place.isEmpty());
        if (c.goTo) {
            const int sheets = app.count(QStringLiteral("Presenting sheet"));
            pointInto(window);
            m_x.key(QStringLiteral("g"), { QStringLiteral("Control_L") });
            ASSERT_TRUE(app.waitForLog(QStringLiteral("Presenting sheet"), sheets + 1)) << app.log().toStdString();
            ASSERT_TRUE(waitForKeyboard(QStringLiteral("Go to Page..."), 20000));
            m_x.type(QString::fromLatin1(c.goTo));
            m_x.key(QStringLiteral("Return"));
            place = waitForNewPlace(app, kBookId, place);
            ASSERT_FALSE(place.isEmpty()) << app.log().toStdString();
            place = settledPlace(app);
        }

        // Some pages on with the right arrow, each key once the one before has moved the place.
        for (int i = 0; i < c.turns; ++i) {
            pointInto(window);
            m_x.key(QStringLiteral("Right"));
            place = waitForNewPlace(app, kBookId, place);
            ASSERT_FALSE(place.isEmpty()) << "key " << i + 1 << " turned nothing\n" << app.log().toStdString();
        }
        place = settledPlace(app);
        ASSERT_FALSE(place.isEmpty());
        label = pageField(app);
        ASSERT_FALSE(label.isEmpty()) << app.log().toStdString();
        left = page(window);
        screenshot(QStringLiteral("1-left"));

        firstLog = app.log();
        // Quit (Ctrl+Q) as a person does, and say so when asked.
        pointInto(window);
        m_x.key(QStringLiteral("q"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog(QStringLiteral("askAppModalQuestion: Quit Pagemoor"))) << app.log().toStdString();
        ASSERT_TRUE(waitForKeyboard(QStringLiteral("Quit Pagemoor"), 20000)) << "the question did not get the keyboard";
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.m_process.waitForFinished(30000)) << "the application did not quit";
        EXPECT_EQ(app.m_process.exitCode(), 0);
    }
    {
        // Started again: the book comes back where it was left.
        RunningApplication app(home);
        ASSERT_TRUE(app.waitForLog(QStringLiteral("opening %1 at %2").arg(kBookId, place), 1, 90000))
            << "expected to reopen at " << place.toStdString() << "\n" << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog(QStringLiteral("page field shows: "), 1, 60000)) << app.log().toStdString();
        // The reader has kept its place anew once its page is up.
        ASSERT_FALSE(waitForNewPlace(app, kBookId, QString()).isEmpty()) << app.log().toStdString();
        const QString reopened = settledPlace(app);
        EXPECT_EQ(pageField(app), label) << "the page left was " << label.toStdString() << "\n" << app.log().toStdString();
        EXPECT_EQ(reopened, place);
        const QImage shown = page(window);
        screenshot(QStringLiteral("2-reopened"));
        EXPECT_EQ(shown, left) << "the page shows other text than the one left\n"
                               << firstLog.toStdString() << "\n----\n" << app.log().toStdString();
        EXPECT_TRUE(app.stop());
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReopenPlaceEndToEnd, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
