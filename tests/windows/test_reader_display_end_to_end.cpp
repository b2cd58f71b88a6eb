// The reader's navigation bar and display settings in the built application,
// driven on the X display with real clicks and key presses on a book of the
// account's library: the location slider dragged with its tooltip, a page
// chosen by its printed number in the go-to-page sheet, bookmarks set with
// the button and the key; then every display setting changed from the View
// menu, from the Reader Preferences sheet (the content controls of an EPUB
// book) and from the reader options of a PDF book, each time keeping the
// reader's place: the place the reader stores after the change shows the
// page that held the place before it. The page colours are saved as
// screenshots.
#include "StoredBookState.h"
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/Waits.h"

#include "tessellor/books/Cfi.h"

#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using apptest::RunningApplication;

const QString kEpubId = QStringLiteral("tide-almanac");
const QString kEpubTitle = QStringLiteral("The Tide Almanac");
const QString kPdfId = QStringLiteral("harbour-charts");
const QString kPdfTitle = QStringLiteral("Harbour Charts");

// The almanac: three chapters of 48 paragraphs each, a printed page every
// eight paragraphs (pages 1 to 18: page n begins chapter (n - 1) / 6 at its
// paragraph (n - 1) % 6 * 8 + 1).
constexpr int kChapters = 3;
constexpr int kParagraphs = 48;
constexpr int kParagraphsPerPage = 8;

QString paragraphText(int chapter, int number)
{
    static const QStringList sentences = {
        QStringLiteral("The tide turned an hour after the lamps were lit along the harbour wall."),
        QStringLiteral("Fishing boats came in low with the evening catch and their sails furled."),
        QStringLiteral("Gulls followed them to the quay and settled on the mooring posts one by one."),
        QStringLiteral("The keeper wrote the height of the water in the almanac before the light went round."),
    };
    QString text = QStringLiteral("Entry %1 of chapter %2.").arg(number).arg(chapter);
    for (int i = 0; i < 4; ++i)
        text += QLatin1Char(' ') + sentences[(number + i) % sentences.size()];
    return text;
}

bool writeAlmanac(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(kEpubTitle).setIdentifier(QStringLiteral("urn:uuid:5b0a7d52-7c1e-4f0e-9d2a-6a1f0c3e2b11"));
    int page = 0;
    for (int chapter = 1; chapter <= kChapters; ++chapter) {
        testsupport::EpubSection section(QStringLiteral("c%1").arg(chapter), QStringLiteral("Chapter %1").arg(chapter));
        for (int p = 1; p <= kParagraphs; ++p) {
            const QString id = QStringLiteral("c%1-p%2").arg(chapter).arg(p);
            section.body += testsupport::EpubWriter::paragraph(paragraphText(chapter, p), id);
            if ((p - 1) % kParagraphsPerPage == 0)
                writer.addPageListEntry(QString::number(++page), QStringLiteral("text/c%1.xhtml#%2").arg(chapter).arg(id));
        }
        writer.addSection(section);
    }
    return writer.write(path);
}

bool writeCharts(const QString &path)
{
    testsupport::PdfWriter writer;
    writer.setTitle(kPdfTitle).setPageCount(6).addPageLabelRange(0, 'r').addPageLabelRange(2, 'D');
    for (int page = 0; page < 6; ++page)
        writer.setPageLines(page, { QStringLiteral("Chart %1 of the harbour approaches.").arg(page + 1),
                                    QStringLiteral("Soundings in fathoms at low water.") });
    return writer.write(path);
}

// Where a stored place of the almanac stands: its chapter (0-based spine
// step) and its paragraph (0 for the chapter's heading).
struct Place
{
    int chapter = -1;
    int paragraph = -1;
};

Place placeOf(const QString &cfi)
{
    // epubcfi(/6/<item>!/4/2/<child>...): the body, its section, the section's
    // child, each step perhaps with its id.
    static const QRegularExpression steps(
        QStringLiteral("^epubcfi\\(/6/(\\d+)(?:\\[[^\\]]*\\])?!/4(?:\\[[^\\]]*\\])?/2(?:\\[[^\\]]*\\])?/(\\d+)"));
    const auto match = steps.match(cfi);
    if (!match.hasMatch())
        return {};
    return { match.captured(1).toInt() / 2 - 1, match.captured(2).toInt() / 2 - 1 };
}

// The place `after` still shows the page that held `before`: it lies at or
// before it, in the same chapter, less than `slack` paragraphs (a page and a
// half at most) before it.
::testing::AssertionResult keepsPlace(const QString &before, const QString &after, int slack)
{
    const auto was = tessellor::Cfi::parse(before);
    const auto now = tessellor::Cfi::parse(after);
    if (!was || !now)
        return ::testing::AssertionFailure() << "not a place: " << before.toStdString() << " / " << after.toStdString();
    if (now->compare(*was) > 0)
        return ::testing::AssertionFailure() << "the page now begins after the place: " << after.toStdString()
                                             << " after " << before.toStdString();
    const Place a = placeOf(before);
    const Place b = placeOf(after);
    if (a.chapter != b.chapter || b.paragraph < a.paragraph - slack)
        return ::testing::AssertionFailure() << "the place left the page: " << after.toStdString() << " for "
                                             << before.toStdString();
    return ::testing::AssertionSuccess();
}

// The colour most pixels of `area` have (quantised to 8 levels a channel):
// a page's background.
QColor dominantColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 3)
        for (int x = inside.left(); x <= inside.right(); x += 3)
            ++counts[image.pixel(x, y) & 0xf8f8f8];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

bool near(const QColor &a, const QColor &b, int tolerance = 14)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A home whose account is signed in, its library holding the almanac and the charts.
class LibraryHome : public apptest::AppHome
{
public:
    LibraryHome()
    {
        const QString almanac = m_dir.filePath(QStringLiteral("almanac.epub"));
        const QString charts = m_dir.filePath(QStringLiteral("charts.pdf"));
        m_ready = writeAlmanac(almanac) && writeCharts(charts)
            && apptest::storeSignedInAccount(m_dir.path(), QStringLiteral("keeper@example.org"),
                                             { { almanac, kEpubId, true }, { charts, kPdfId, true } })
            // Nothing beside the almanac's pages: the page, the slider and the spreads have the window's width.
            && apptest::storeContentsClosed(m_dir.path(), { kEpubId });
    }

    bool isReady() const { return isValid() && m_ready; }

private:
    bool m_ready = false;
};

class ReaderDisplayEndToEnd : public apptest::AppScreenTest
{
protected:
    // Starts the application and opens the library's book `id` (downloading
    // it first) from its card: the reader shows it and has stored its first place.
    ::testing::AssertionResult openBook(RunningApplication &app, const QString &id, int card)
    {
        if (!app.waitForLog("library books: 2", 1, 60000))
            return ::testing::AssertionFailure() << "no library\n" << app.log().toStdString();
        // The library's last reload of its list at start-up: a card's menu
        // opened before it acts on a list about to be replaced.
        if (!app.waitForLog("have bookOpenHistory", 1, 60000))
            return ::testing::AssertionFailure() << "no book history\n" << app.log().toStdString();
        const auto frame = waitForLibrary();
        if (!frame)
            return ::testing::AssertionFailure() << "no library window";
        m_window = *frame;
        const int opened = app.count(QStringLiteral("opening ") + id);
        const int installed = app.count(QStringLiteral("contents panel installed with "));
        if (auto result = openCardByKeys(m_window, card); !result)
            return result;
        if (!app.waitForLog(QStringLiteral("opening ") + id, opened + 1, 90000))
            return ::testing::AssertionFailure() << id.toStdString() << " did not open\n" << app.log().toStdString();
        m_id = id;
        if (!app.waitForLog(QStringLiteral("reading position of ") + id, 1, 60000))
            return ::testing::AssertionFailure() << "no place stored\n" << app.log().toStdString();
        if (!apptest::openedWithContentsClosed(app, installed + 1))
            return ::testing::AssertionFailure() << "the contents opened beside the page\n" << app.log().toStdString();
        screenshot(QStringLiteral("00-%1-open").arg(id));
        return ::testing::AssertionSuccess();
    }

    // A click beside the page (on the closed contents side) gives the window
    // the keyboard back from a sheet that has closed; keys wait until it has it.
    [[nodiscard]] bool focusReader()
    {
        const QPoint beside(m_window.left() + 40, m_window.center().y());
        m_x.click(beside);
        return testsupport::waitFor(
            [&] {
                const unsigned long focus = m_x.focusWindow();
                const std::optional<QRect> frame = m_x.frameOf(focus);
                // With no window given the keyboard, the one under the pointer has it.
                return focus == 1 || (frame && frame->contains(beside));
            },
            20000);
    }

    QString lastPlace(const RunningApplication &app) const
    {
        const QStringList places = storedPlaces(app, m_id);
        return places.isEmpty() ? QString() : places.last();
    }

    // The place the reader keeps once the screen and the place have settled:
    // no newer place comes within the reader's second.
    [[nodiscard]] QString settledPlace(const RunningApplication &app)
    {
        testsupport::settledScreen([&] { return m_x.grabScreen(); });
        QString place;
        const bool settled = testsupport::waitFor(
            [&] {
                const QString before = lastPlace(app);
                testsupport::wait(1500); // proves no newer place follows within the reader's second
                place = lastPlace(app);
                return place == before;
            },
            20000);
        return settled ? place : QString();
    }

    // Goes to the printed page `label` with the go-to-page sheet (Ctrl+G) and
    // waits for the place the reader settles at.
    QString goToPage(const RunningApplication &app, const QString &label, const QString &shot = QString())
    {
        if (!focusReader())
            return QString();
        const int sheets = app.count(QStringLiteral("Presenting sheet"));
        const QString before = lastPlace(app);
        m_x.key(QStringLiteral("g"), { QStringLiteral("Control_L") });
        if (!app.waitForLog(QStringLiteral("Presenting sheet"), sheets + 1))
            return QString();
        // A person types once the sheet is up and has the keyboard: on a busy machine it
        // comes a while after it is presented, and keys sent before go to the page.
        if (!waitForKeyboard(QStringLiteral("Go to Page..."), 20000))
            return QString();
        const QImage sheet = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        if (!shot.isEmpty())
            sheet.save(m_artifacts + "/" + shot + ".png");
        m_x.type(label);
        m_x.key(QStringLiteral("Return"));
        if (waitForNewPlace(app, m_id, before).isEmpty())
            return QString();
        return settledPlace(app);
    }

    // The page area of the reader (without the toolbar and the navigation bar).
    QRect pageArea() const { return m_window.adjusted(m_window.width() / 8, 120, -m_window.width() / 8, -60); }

    // Runs `action` and waits until the page area looks different.
    ::testing::AssertionResult changesThePage(const std::function<void()> &action)
    {
        const QImage before = testsupport::settledScreen([&] { return m_x.grabScreen(); }).copy(pageArea());
        action();
        if (!testsupport::waitFor([&] { return m_x.grabScreen().copy(pageArea()) != before; }, 20000))
            return ::testing::AssertionFailure() << "the page did not change";
        return ::testing::AssertionSuccess();
    }

    // The View menu of the menu bar, opened with Alt+V on its first enabled
    // item: `moves` presses of the down arrow (of the up arrow when negative:
    // they go round to the menu's end), then for a submenu the right arrow
    // and `down` presses; Return chooses. Disabled items are passed over.
    // Chooses an item of the View menu (or of its Page Color menu) by its
    // name: the keys move down the menu until the application logs that
    // item as the one under them.
    void chooseFromViewMenu(const RunningApplication &app, const QString &item, bool inPageColor)
    {
        ASSERT_TRUE(focusReader()) << "the reader did not get the keyboard";
        const auto openView = [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); };
        if (!inPageColor) {
            ASSERT_TRUE(chooseMenuItem(app, openView, item, true));
            return;
        }
        int lit = app.count(QStringLiteral("menu item: "));
        ASSERT_TRUE(menuOpens(openView));
        ASSERT_TRUE(lightMenuItem(app, QStringLiteral("Page Color"), true, lit));
        ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("Right")); }));
        ASSERT_TRUE(lightMenuItem(app, item, true, lit));
        m_x.key(QStringLiteral("Return"));
    }

    QRect m_window;
    QString m_id;
};

// Where the navigation bar's slider runs: the row near the bottom of the
// window that the groove covers across the middle of the window (the page's
// text never does), and the groove's ends (the knob leaves a short gap).
struct Groove
{
    int y = -1;
    int left = -1;
    int right = -1;
};

Groove findGroove(const QImage &screen, const QRect &window)
{
    const auto isGroove = [&](int x, int y) { return screen.pixelColor(x, y).lightness() < 240; };
    const int from = window.left() + window.width() / 4;
    const int to = window.left() + window.width() * 3 / 5;
    for (int y = window.bottom() - 40; y <= window.bottom(); ++y) {
        int covered = 0;
        for (int x = from; x < to; ++x)
            covered += isGroove(x, y) ? 1 : 0;
        if (covered < (to - from) * 95 / 100)
            continue;
        const auto end = [&](int x, int direction) {
            int gap = 0;
            while (x + direction > window.left() && x + direction < window.right() && gap < 20) {
                x += direction;
                gap = isGroove(x, y) ? 0 : gap + 1;
            }
            return x - direction * gap;
        };
        return { y, end(from, -1), end(to, 1) };
    }
    return {};
}

// The bookmark button's picture on the bar: the first mark left of the
// slider (the window's side panels are far lighter), with room around it.
QRect bookmarkArea(const QImage &screen, const QRect &window, const Groove &groove)
{
    const QRect strip(window.left(), groove.y - 16, window.width() / 4, 32);
    const auto marks = testsupport::regionsOf(
        screen, strip, [](const QColor &colour) { return colour.lightness() < 200; }, QSize(6, 8), 2);
    return marks.isEmpty() ? QRect() : marks.first().adjusted(-6, -6, 6, 6);
}

// How many pixels of `area` have a strong colour (the filled bookmark in the brand colour).
int colouredPixels(const QImage &screen, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (screen.pixelColor(x, y).saturation() > 90)
                ++count;
    return count;
}

TEST_F(ReaderDisplayEndToEnd, TheSliderTheGoToPageSheetAndBookmarksMoveAndMarkTheReader)
{
    LibraryHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, kEpubId, 0));

    // Page 9, chosen by its number in the go-to-page sheet (Ctrl+G), begins
    // the second chapter's 17th paragraph.
    const QString page9 = goToPage(app, QStringLiteral("9"), QStringLiteral("01-go-to-page-sheet"));
    ASSERT_FALSE(page9.isEmpty()) << app.log().toStdString();
    EXPECT_EQ(placeOf(page9).chapter, 1) << page9.toStdString();
    EXPECT_GE(placeOf(page9).paragraph, 15) << page9.toStdString();
    EXPECT_LE(placeOf(page9).paragraph, 17) << page9.toStdString();
    screenshot(QStringLiteral("02-page-9"));

    // The slider, dragged from a third of its length to four fifths: its
    // tooltip names the chapter and page under the knob while it moves, and
    // the reader goes there, into the third chapter.
    const QImage bar = testsupport::settledScreen([&] { return m_x.grabScreen(); });
    const Groove groove = findGroove(bar, m_window);
    ASSERT_GT(groove.y, 0) << "no slider found on the navigation bar";
    // The tooltip's dark box, drawn in the reader's window just above the groove.
    const auto tooltipShown = [&] {
        const QImage now = m_x.grabScreen();
        for (int y = std::max(0, groove.y - 50); y < groove.y - 4; ++y) {
            for (int x = groove.left; x <= groove.right; ++x) {
                if (now.pixel(x, y) == qRgb(0x34, 0x35, 0x38))
                    return true;
            }
        }
        return false;
    };
    ASSERT_FALSE(tooltipShown()) << "a tooltip before the slider moves";
    const QPoint from(groove.left + (groove.right - groove.left) / 3, groove.y);
    const QPoint to(groove.left + (groove.right - groove.left) * 3 / 4, groove.y);
    m_x.moveTo(from);
    m_x.press(1);
    for (int step = 1; step <= 12; ++step) {
        m_x.moveTo(from + (to - from) * step / 12);
        testsupport::wait(40); // a hand's pace along the bar
    }
    ASSERT_TRUE(testsupport::waitFor(tooltipShown, 10000)) << "no tooltip while the slider moves";
    // The knob and its tooltip at the place the hand stopped (read by eye).
    screenshot(QStringLiteral("03-slider-tooltip"));
    m_x.release(1);
    const QString dragged = waitForNewPlace(app, m_id, page9);
    ASSERT_FALSE(dragged.isEmpty()) << app.log().toStdString();
    const QString afterDrag = settledPlace(app);
    // At the start of a printed page of the third chapter (by eye: the one the tooltip named).
    EXPECT_EQ(placeOf(afterDrag).chapter, 2) << afterDrag.toStdString();
    EXPECT_EQ((placeOf(afterDrag).paragraph - 1) % kParagraphsPerPage, 0) << afterDrag.toStdString();
    screenshot(QStringLiteral("04-after-slider"));

    // Bookmarks: a click on the button marks the page (the button fills and
    // the one-time tip points at the workbook); Ctrl+D there adds nothing
    // more and says so in a corner message; a second click takes the mark
    // away; on the next page Ctrl+D marks it.
    const QRect mark = bookmarkArea(testsupport::settledScreen([&] { return m_x.grabScreen(); }), m_window, groove);
    ASSERT_FALSE(mark.isNull()) << "no bookmark button on the navigation bar";
    const auto marked = [&] { return colouredPixels(m_x.grabScreen(), mark) > 20; };
    ASSERT_FALSE(marked()) << "a new book has no bookmark";
    // The tip opens below the toolbar's workbook button, at the window's right.
    const QRect tipArea(m_window.right() - m_window.width() / 3, m_window.top() + 60, m_window.width() / 3, 260);
    const QImage beforeTip = m_x.grabScreen().copy(tipArea);
    m_x.click(mark.center());
    ASSERT_TRUE(testsupport::waitFor(marked, 10000)) << "the button did not mark the page";
    EXPECT_TRUE(testsupport::waitFor([&] { return m_x.grabScreen().copy(tipArea) != beforeTip; }, 4000)) << "no bookmark tip";
    screenshotNow(QStringLiteral("05-bookmarked-by-button"));
    // The tip closes by itself after a few seconds (a click meanwhile would only close it).
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.grabScreen().copy(tipArea) == beforeTip; }, 15000)) << "the tip stayed";
    pointInto(m_window);
    m_x.key(QStringLiteral("d"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("reader command: Add Bookmark"))) << app.log().toStdString();
    // The corner message comes at the same corner; Escape closes it.
    EXPECT_TRUE(testsupport::waitFor([&] { return m_x.grabScreen().copy(tipArea) != beforeTip; }, 4000))
        << "no corner message";
    screenshotNow(QStringLiteral("06-bookmark-exists"));
    EXPECT_TRUE(marked());
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.grabScreen().copy(tipArea) == beforeTip; }, 10000))
        << "the message stayed";
    m_x.click(mark.center());
    ASSERT_TRUE(testsupport::waitFor([&] { return !marked(); }, 10000)) << "the bookmark stayed";
    screenshot(QStringLiteral("07-bookmark-removed"));
    // Page Down (the keyboard is still in the slider that was dragged) goes on in the book.
    pointInto(m_window);
    m_x.key(QStringLiteral("Next"));
    ASSERT_FALSE(waitForNewPlace(app, m_id, afterDrag).isEmpty()) << app.log().toStdString();
    const QString next = settledPlace(app);
    EXPECT_GT(tessellor::Cfi::parse(next)->compare(*tessellor::Cfi::parse(afterDrag)), 0)
        << next.toStdString() << " is not after " << afterDrag.toStdString();
    ASSERT_FALSE(marked()) << "the next page has no bookmark";
    m_x.key(QStringLiteral("d"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("reader command: Add Bookmark"), 2)) << app.log().toStdString();
    ASSERT_TRUE(testsupport::waitFor(marked, 10000)) << "the key did not mark the page";
    screenshot(QStringLiteral("08-bookmarked-by-key"));

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// The page colours a reader shows (the quantised backgrounds of the page).
const QColor kLight(0xff, 0xff, 0xff);
const QColor kSepia(0xe7, 0xdc, 0xd1);
const QColor kNight(0x2f, 0x2f, 0x38);
const QColor kCyan(0xd8, 0xe8, 0xf0);

TEST_F(ReaderDisplayEndToEnd, EveryDisplaySettingKeepsThePlaceInView)
{
    LibraryHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, kEpubId, 0));

    // Page 11 begins the second chapter's 33rd paragraph, well inside it.
    QString place = goToPage(app, QStringLiteral("11"));
    ASSERT_EQ(placeOf(place).chapter, 1) << place.toStdString();
    ASSERT_GE(placeOf(place).paragraph, 30) << place.toStdString();

    // One change: the page looks different afterwards (unless `same`), its
    // background is `colour` (when given), and the place stays on the page.
    const auto check = [&](const std::string &what, const std::function<void()> &change, bool same,
                           const std::optional<QColor> &colour, const QString &shot) {
        SCOPED_TRACE(what);
        if (same)
            change();
        else
            ASSERT_TRUE(changesThePage(change));
        const QString now = settledPlace(app);
        EXPECT_TRUE(keepsPlace(place, now, 12));
        QImage screen = m_x.grabScreen();
        if (colour) {
            // The sheet lies over a part of the page, so a change seen may be
            // the sheet's own (a swatch taking the keyboard) before the page
            // takes the new colour.
            EXPECT_TRUE(testsupport::waitFor(
                [&] {
                    screen = m_x.grabScreen();
                    return near(dominantColour(screen, pageArea()), *colour);
                },
                20000))
                << dominantColour(screen, pageArea()).name().toStdString() << " for " << colour->name().toStdString();
        }
        if (!shot.isEmpty()) {
            ASSERT_TRUE(screen.save(m_artifacts + "/" + shot + ".png"));
        }
        place = now;
    };

    // The View menu: each item from the keyboard, found by its name (the
    // menu grows as the reader's panels come).
    const struct
    {
        const char *item;
        int moves;
        int down;
        bool same;
        std::optional<QColor> colour;
        const char *shot;
    } menu[] = {
        { "Increase text size", 0, -1, false, {}, "10-menu-larger-text" },
        { "Actual Size", 2, -1, false, {}, "" },
        { "Decrease text size", 1, -1, false, {}, "11-menu-smaller-text" },
        { "Actual Size", 2, -1, false, {}, "" },
        { "Double Page", -5, -1, false, {}, "12-menu-double-page" },
        { "Double Page", -5, -1, false, {}, "" },
        // Scrolling on into the next chapter looks the same inside a chapter.
        { "Continuous Scrolling", -4, -1, true, {}, "13-menu-continuous" },
        { "Continuous Scrolling", -4, -1, true, {}, "" },
        { "Sepia", -3, 1, false, kSepia, "14-menu-sepia" },
        { "Dark", -3, 2, false, kNight, "15-menu-night" },
        { "Cyan", -3, 3, false, kCyan, "16-menu-cyan" },
        { "Light", -3, 0, false, kLight, "17-menu-day" },
        { "Follow Appearance", -3, 4, true, kLight, "" },
    };
    for (const auto &row : menu) {
        const QString line = QStringLiteral("reader command: ") + QLatin1String(row.item);
        const int times = app.count(line);
        check(std::string("View menu: ") + row.item, [&] {
            chooseFromViewMenu(app, QLatin1String(row.item), row.down >= 0);
            ASSERT_TRUE(app.waitForLog(line, times + 1)) << row.item << "\n" << app.log().toStdString();
        }, row.same, row.colour, QLatin1String(row.shot));
        if (HasFatalFailure())
            return;
    }

    // The Reader Preferences sheet (Ctrl+Shift+P): its page colour swatches
    // clicked (found by their colours: Light, Dark, Sepia and Cyan side by
    // side), then its other controls from the keyboard, from the Light
    // swatch along the sheet's tab order.
    place = goToPage(app, QStringLiteral("11"));
    ASSERT_FALSE(place.isEmpty());
    const int sheets = app.count(QStringLiteral("Presenting sheet"));
    ASSERT_TRUE(focusReader()) << "the reader did not get the keyboard";
    m_x.key(QStringLiteral("p"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Presenting sheet"), sheets + 1)) << app.log().toStdString();
    QImage sheet;
    const auto swatch = [&](const QColor &colour) {
        const auto found = testsupport::regionsOf(
            sheet, m_window, [&](const QColor &pixel) { return near(pixel, colour, 6); }, QSize(50, 20), 2);
        return found.isEmpty() ? QRect() : found.first();
    };
    QRect dark, sepia, cyan;
    // The sheet is drawn a while after it is presented: on a busy machine the
    // screen may stay still for a moment before it comes.
    const bool swatchesShown = testsupport::waitFor(
        [&] {
            sheet = testsupport::settledScreen([&] { return m_x.grabScreen(); });
            dark = swatch(QColor(0x00, 0x00, 0x00));
            sepia = swatch(QColor(0xe9, 0xdc, 0xd0));
            cyan = swatch(QColor(0xd4, 0xe9, 0xf1));
            return !(dark.isNull() || sepia.isNull() || cyan.isNull());
        },
        30000);
    ASSERT_TRUE(sheet.save(m_artifacts + "/20-reader-preferences.png"));
    ASSERT_TRUE(swatchesShown) << "no page colour swatches on the sheet";
    const QPoint light = dark.center() - (sepia.center() - dark.center());
    const struct
    {
        QPoint at;
        QColor colour;
        const char *shot;
    } swatches[] = {
        { sepia.center(), kSepia, "21-sheet-sepia" },
        { dark.center(), kNight, "22-sheet-night" },
        { cyan.center(), kCyan, "23-sheet-cyan" },
        { light, kLight, "24-sheet-day" },
    };
    for (const auto &row : swatches) {
        check(std::string("swatch ") + row.shot, [&] { m_x.click(row.at); }, false, row.colour,
              QLatin1String(row.shot));
        if (HasFatalFailure())
            return;
    }

    // The sheet's controls in tab order: Double Page, the small "A", the
    // text-size slider, the large "A", the font, the four swatches, "Use
    // same as app display settings", three margins, three line heights and
    // "Reset to publisher format". The keyboard is on the Light swatch (5).
    const struct
    {
        const char *control;
        int index;
        const char *key;
        const char *shot;
    } controls[] = {
        { "font", 4, "Down", "25-sheet-font" },
        { "larger text", 3, "space", "26-sheet-larger-text" },
        { "smaller text", 1, "space", "" },
        { "double page on", 0, "space", "27-sheet-double-page" },
        { "double page off", 0, "space", "" },
        { "large margin", 12, "space", "28-sheet-large-margin" },
        { "large line height", 15, "space", "29-sheet-large-line-height" },
        { "reset to the publisher's format", 16, "space", "30-sheet-reset" },
    };
    int focus = 5;
    for (const auto &row : controls) {
        check(std::string("sheet: ") + row.control, [&] {
            for (; focus < row.index; ++focus)
                m_x.key(QStringLiteral("Tab"));
            for (; focus > row.index; --focus)
                m_x.key(QStringLiteral("Tab"), { QStringLiteral("Shift_L") });
            m_x.key(QLatin1String(row.key));
        }, false, std::nullopt, QLatin1String(row.shot));
        if (HasFatalFailure())
            return;
    }
    m_x.key(QStringLiteral("Escape"));
}

} // namespace
