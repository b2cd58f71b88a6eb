// What the built application's reader keeps of each book from one opening
// to the next, driven with real input on the X display the tests run on: a
// PDF's zoom and fit chosen in the reader's display preferences come back
// when it is opened again, and after the application was ended and started
// again. (A right-hand panel's choice comes back too, once the panels'
// subsystems give the reader a panel to choose.)
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/PdfWriter.h"
#include "support/Waits.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using apptest::RunningApplication;

// The EPUB's cover and the PDF's pages have colours of their own: a person
// tells the cards apart by them, and the PDF's page is found on the screen
// by its colour, so its size there shows its zoom.
const QColor kEpubCover(230, 120, 20);
const QColor kPdfPage(150, 110, 210);

bool isEpubCover(const QColor &color)
{
    return apptest::alike(color, kEpubCover);
}

bool isPdfPage(const QColor &color)
{
    return apptest::alike(color, kPdfPage);
}

class StateHome : public apptest::SignedInHome
{
public:
    StateHome() : apptest::SignedInHome(QStringLiteral("state@example.org"))
    {
        m_booksWritten = writeBook(QStringLiteral("Heron Lake"), sideLoadedFolder() + "/heron-lake.epub", kEpubCover, 4)
            && testsupport::PdfWriter()
                   .setTitle(QStringLiteral("Salt Marsh Survey"))
                   .setPageCount(6)
                   .setPageColor(kPdfPage)
                   .write(sideLoadedFolder() + "/salt-marsh.pdf");
    }

    bool isReady() const { return apptest::SignedInHome::isReady() && m_booksWritten; }

private:
    bool m_booksWritten = false;
};

class ReaderStateEndToEnd : public apptest::AppScreenTest
{
protected:
    QRect startedLibrary(RunningApplication &app)
    {
        EXPECT_TRUE(app.waitForLog("library books: 2", 1, 60000)) << app.log().toStdString();
        EXPECT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
        EXPECT_TRUE(app.waitForLog("have bookOpenHistory")) << app.log().toStdString();
        const auto frame = waitForLibrary();
        EXPECT_TRUE(frame.has_value());
        return frame.value_or(QRect());
    }

    // The PDF's page as it is on the screen within `window`, once the screen
    // has settled (a null rectangle when no page is there). The reader lays
    // its page out once more 1.5 s after a change of the room around it (a
    // panel, the navigation bar, a scroll bar), so the page counts as
    // settled when the screen stayed the same for longer than that.
    QRect pdfPage(const QRect &window)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 2000);
        const QList<QRect> pages = testsupport::regionsOf(screen, window, isPdfPage, QSize(60, 60));
        QRect largest;
        for (const QRect &page : pages) {
            if (page.width() * page.height() > largest.width() * largest.height())
                largest = page;
        }
        return largest;
    }

    // Waits until the PDF's page on the screen passes `wanted`; gives the
    // page found last, which the caller tests again (it does not pass when
    // the wait ran out).
    [[nodiscard]] QRect waitForPdfPage(const QRect &window, const std::function<bool(const QRect &)> &wanted,
                                       int ms = 30000)
    {
        QRect page;
        if (!testsupport::waitFor([&] { return wanted(page = pdfPage(window)); }, ms))
            std::cout << "The PDF's page stayed at " << page.width() << "x" << page.height() << ".\n";
        return page;
    }

    // Within the sampling grid's step.
    static bool sameLength(int a, int b) { return std::abs(a - b) <= 8; }
    static bool sameSize(const QRect &page, const QSize &size)
    {
        return sameLength(page.width(), size.width()) && sameLength(page.height(), size.height());
    }

    // The right end of the reader's toolbar (search, display, workbook and
    // More buttons) as the person sees it, under the menu bar and the tabs.
    QImage toolbarButtons(const QRect &window)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        return screen.copy(QRect(window.right() - 200, window.top() + 56, 200, 42));
    }

    // Opens the reader's display preferences (Ctrl+Shift+P) and gives its
    // window, the keys on its first control (the Display tab).
    std::optional<QRect> openDisplayPreferences(const RunningApplication &app, const QRect &window, int count)
    {
        pointInto(window);
        m_x.key(QStringLiteral("p"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
        EXPECT_TRUE(app.waitForLog(QStringLiteral("reader command: Reader Preferences"), count)) << app.log().toStdString();
        const auto sheet = waitForWindow(QStringLiteral("Reader Preferences"));
        if (!sheet)
            return sheet;
        // A click on its empty foot gives it the keyboard (no window manager
        // here does that when it opens); the keys wait until it has it.
        m_x.click(QPoint(sheet->center().x(), sheet->bottom() - 8));
        if (!waitForKeyboard(QStringLiteral("Reader Preferences"))) {
            ADD_FAILURE() << "the display preferences did not get the keyboard";
            return std::nullopt;
        }
        return sheet;
    }

    // Closes the display preferences with Escape; a click on the reader's
    // tab gives the reader's window the keyboard back.
    ::testing::AssertionResult closeDisplayPreferences(const QRect &window)
    {
        m_x.key(QStringLiteral("Escape"));
        if (!waitWindowGone(QStringLiteral("Reader Preferences")))
            return ::testing::AssertionFailure() << "the display preferences stay";
        m_x.click(QPoint(window.left() + window.width() * 3 / 4, window.top() + 38));
        return ::testing::AssertionSuccess();
    }

    // Presses the key `name` `times` times.
    void press(const QString &name, int times)
    {
        for (int i = 0; i < times; ++i)
            m_x.key(name);
    }

    // Closes the reader's tab in front with Close (Ctrl+W): the `count`th close.
    ::testing::AssertionResult closeTab(const RunningApplication &app, const QRect &window, int count)
    {
        pointInto(window);
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        if (!app.waitForLog(QStringLiteral("WindowManager::close()"), count))
            return ::testing::AssertionFailure() << "the tab did not close\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ReaderStateEndToEnd, PanelZoomAndFitComeBackWithTheirBook)
{
    StateHome home;
    ASSERT_TRUE(home.isReady());
    QRect library;
    QSize fitWidth;
    QImage openButtons;
    {
        RunningApplication app(home);
        library = startedLibrary(app);
        ASSERT_FALSE(library.isNull());

        // The EPUB opens, and its toolbar is the same when it is opened again.
        openFromCard(library, isEpubCover);
        ASSERT_TRUE(readerShown(app, 1));
        screenshot(QStringLiteral("01-epub"));
        openButtons = toolbarButtons(library);
        ASSERT_TRUE(closeTab(app, library, 1));
        openFromCard(library, isEpubCover);
        ASSERT_TRUE(readerShown(app, 2));
        EXPECT_TRUE(testsupport::waitFor([&] { return toolbarButtons(library) == openButtons; }, 20000))
            << "the toolbar changed from one opening to the next";
        screenshot(QStringLiteral("03-epub-reopened"));
        ASSERT_TRUE(closeTab(app, library, 2));

        // The PDF opens fitted to its height; a smaller zoom is chosen in the
        // display preferences: the keyboard starts on the Display tab and goes
        // past the Highlighters tab, Fit Width, Fit Height and Zoom to the zoom
        // slider, which three steps move down.
        openFromCard(library, isPdfPage);
        ASSERT_TRUE(readerShown(app, 3));
        const QRect fitted = waitForPdfPage(library, [](const QRect &page) { return !page.isNull(); });
        ASSERT_FALSE(fitted.isNull()) << "no PDF page on the screen";
        screenshot(QStringLiteral("04-pdf-fit-height"));
        ASSERT_TRUE(openDisplayPreferences(app, library, 1).has_value());
        press(QStringLiteral("Tab"), 5);
        press(QStringLiteral("Left"), 3);
        // The preferences cover the page's top: its width tells its zoom.
        const auto narrower = [&](const QRect &page) { return !page.isNull() && page.width() < fitted.width() - 8; };
        ASSERT_TRUE(narrower(waitForPdfPage(library, narrower))) << "the page did not zoom out";
        screenshot(QStringLiteral("05-pdf-zoomed"));
        ASSERT_TRUE(closeDisplayPreferences(library));
        const QRect zoomed = pdfPage(library);
        ASSERT_TRUE(narrower(zoomed));

        // Closed and opened again: the page has the zoom it was left at.
        ASSERT_TRUE(closeTab(app, library, 3));
        openFromCard(library, isPdfPage);
        ASSERT_TRUE(readerShown(app, 4));
        const QRect reopened = waitForPdfPage(library, [&](const QRect &page) { return sameSize(page, zoomed.size()); });
        screenshot(QStringLiteral("06-pdf-reopened-zoomed"));
        EXPECT_TRUE(sameSize(reopened, zoomed.size()))
            << "reopened at " << reopened.width() << "x" << reopened.height() << ", left at " << zoomed.width() << "x"
            << zoomed.height();

        // Fit Width, chosen in the display preferences, then the application quits.
        ASSERT_TRUE(openDisplayPreferences(app, library, 2).has_value());
        press(QStringLiteral("Tab"), 2);
        m_x.key(QStringLiteral("space"));
        const auto wider = [&](const QRect &page) { return page.width() > fitted.width() + 8; };
        ASSERT_TRUE(wider(waitForPdfPage(library, wider))) << "the page was not fitted to the width";
        screenshot(QStringLiteral("07-pdf-fit-width"));
        ASSERT_TRUE(closeDisplayPreferences(library));
        const QRect wide = pdfPage(library);
        fitWidth = wide.size();
        EXPECT_TRUE(app.stop());
    }
    {
        // Started again: the PDF's tab comes back by itself, fitted to its width.
        RunningApplication app(home);
        library = startedLibrary(app);
        ASSERT_FALSE(library.isNull());
        ASSERT_TRUE(readerShown(app, 1));
        const QRect restored = waitForPdfPage(library, [&](const QRect &page) { return sameSize(page, fitWidth); });
        screenshot(QStringLiteral("08-restarted-pdf-fit-width"));
        EXPECT_TRUE(sameSize(restored, fitWidth))
            << "restored at " << restored.width() << "x" << restored.height() << ", left at " << fitWidth.width() << "x"
            << fitWidth.height();

        // The EPUB, opened from its card, shows the toolbar it showed before.
        ASSERT_TRUE(closeTab(app, library, 1));
        openFromCard(library, isEpubCover);
        ASSERT_TRUE(readerShown(app, 2));
        EXPECT_TRUE(testsupport::waitFor([&] { return toolbarButtons(library) == openButtons; }, 20000))
            << "the toolbar changed after the restart";
        screenshot(QStringLiteral("09-restarted-epub"));
        EXPECT_TRUE(app.stop());
    }
}

// The library is asked whether a newer version of a book exists 10 seconds
// after the book's window opened, without showing its errors, and then not
// again for two days, in that window or the next: the time of the last check
// is kept with the book.
TEST_F(ReaderStateEndToEnd, AnOpenBookIsCheckedForANewerVersionOnceInTwoDays)
{
    StateHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    const QRect library = startedLibrary(app);
    ASSERT_FALSE(library.isNull());

    openFromCard(library, isEpubCover);
    QString epub;
    ASSERT_TRUE(readerShown(app, 1, &epub));
    const QString epubCheck = QStringLiteral("checkForBookUpdate(%1,false)").arg(epub);
    ASSERT_TRUE(app.waitForLog(epubCheck, 1, 60000)) << app.log().toStdString();

    // Opened again: its window's first check finds the last one a moment
    // old and does not ask. The PDF, opened after it, is asked 10 seconds
    // later, when the EPUB's window has had its first check.
    ASSERT_TRUE(closeTab(app, library, 1));
    openFromCard(library, isEpubCover);
    ASSERT_TRUE(readerShown(app, 2));
    openFromCard(library, isPdfPage);
    QString pdf;
    ASSERT_TRUE(readerShown(app, 3, &pdf));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("checkForBookUpdate(%1,false)").arg(pdf), 1, 60000))
        << app.log().toStdString();
    EXPECT_EQ(app.count(epubCheck), 1) << "the book was asked about again within two days\n" << app.log().toStdString();
    EXPECT_TRUE(app.stop());
}

} // namespace
