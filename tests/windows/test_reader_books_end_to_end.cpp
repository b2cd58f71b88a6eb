// Published kinds of EPUB 3 books read in the built application, driven on
// the X display with real key presses and the View menu: vertical writing
// with the book's own style sheet, pictures placed in the reading order,
// fixed-layout spreads with printed page numbers, and right-to-left pages,
// each scrolled and as Double Page. Screenshots of each go to the test's
// artifact folder.
#include "KindsOfBooks.h"
#include "support/PdfWriter.h"
#include "support/Waits.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace apptest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

// One short section, on a printed page of its own: Go to Page has a page to go to.
bool writeShortText(const QString &path)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("A Quiet Book"));
    EpubSection section(QStringLiteral("s0"), QStringLiteral("Evening"));
    section.body = EpubWriter::paragraphs(QStringLiteral("p"), 2, QStringLiteral("Quiet."));
    writer.addSection(section);
    writer.setPageCount(1);
    return writer.write(path);
}

// Four pages of a few lines.
bool writeChartsPdf(const QString &path)
{
    testsupport::PdfWriter writer;
    writer.setTitle(QStringLiteral("Low Charts")).setPageCount(4);
    for (int page = 0; page < 4; ++page)
        writer.setPageLines(page, { QStringLiteral("Chart %1 of the shallows.").arg(page + 1) });
    return writer.write(path);
}

class ReaderBooksEndToEnd : public BookScreenTest
{
protected:
    // Both halves of the page's view hold lines: two pages stand side by
    // side.
    ::testing::AssertionResult twoPagesShow()
    {
        QString why;
        if (testsupport::waitFor([&] {
                const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
                const QRect area = pageArea(screen);
                const auto ink = [&](const QRect &part) {
                    int count = 0;
                    for (int y = part.top(); y <= part.bottom(); y += 2)
                        for (int x = part.left(); x <= part.right(); x += 2)
                            count += QColor(screen.pixel(x, y)).lightness() < 100;
                    return count;
                };
                const int half = area.width() / 2;
                const int left = ink(QRect(area.left(), area.top(), half - 20, area.height()));
                const int right = ink(QRect(area.left() + half + 20, area.top(), half - 20, area.height()));
                why = QStringLiteral("%1 and %2 dark pixels on the left and the right half").arg(left).arg(right);
                return left > 300 && right > 300;
            }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << why.toStdString();
    }

    // Reads the book as a person does: a screenshot of its first screen,
    // then of the next ones turned with the keys, scrolled and then as
    // Double Page.
    // `linesRunDown`, for a book of text: its lines stand whole on every
    // screen, clear of the bars.
    void readBook(const QString &id, const std::function<bool(const QString &)> &write, int turns,
                  std::optional<bool> linesRunDown = std::nullopt)
    {
        const auto whole = [&](const QString &screen) {
            if (linesRunDown) {
                EXPECT_TRUE(linesStandWhole(*linesRunDown)) << screen.toStdString();
            }
        };
        // Vertical lines stand as two pages in Double Page, side by side.
        const auto twoPages = [&](const QString &screen) {
            if (linesRunDown && *linesRunDown) {
                EXPECT_TRUE(twoPagesShow()) << screen.toStdString();
            }
        };
        OneBookHome home(id, write);
        ASSERT_TRUE(home.isReady());
        RunningApplication app(home);
        ASSERT_TRUE(openBook(app, id));
        ASSERT_TRUE(apptest::openedWithContentsClosed(app)) << app.log().toStdString();
        screenshot(QStringLiteral("%1-scrolled-0").arg(id));
        whole(QStringLiteral("scrolled, first"));
        for (int i = 1; i <= turns; ++i) {
            ASSERT_TRUE(turn(app)) << "turn " << i;
            screenshot(QStringLiteral("%1-scrolled-%2").arg(id).arg(i));
            whole(QStringLiteral("scrolled, turn %1").arg(i));
        }
        ASSERT_TRUE(doublePage(app));
        screenshot(QStringLiteral("%1-double-page-0").arg(id));
        whole(QStringLiteral("double page, first"));
        twoPages(QStringLiteral("double page, first"));
        for (int i = 1; i <= turns; ++i) {
            ASSERT_TRUE(turn(app)) << "turn " << i;
            screenshot(QStringLiteral("%1-double-page-%2").arg(id).arg(i));
            whole(QStringLiteral("double page, turn %1").arg(i));
            twoPages(QStringLiteral("double page, turn %1").arg(i));
        }
        app.terminate();
        EXPECT_TRUE(app.m_process.waitForFinished(20000));
    }
};

// With the reader's scrolling setting on, vertical writing and right-to-left
// pages read on with the page key into the next section: the place moves on
// at every press, and the lines on the screen stay whole, clear of the bars.
TEST_F(ReaderBooksEndToEnd, BooksReadOnWithContinuousScrolling)
{
    const struct
    {
        const char *id;
        std::function<bool(const QString &)> write;
        bool vertical;
    } books[] = { { "vertical-story", writeVertical, true }, { "book-of-roads", writeRightToLeft, false } };
    for (const auto &book : books) {
        const QString id = QString::fromLatin1(book.id);
        SCOPED_TRACE(book.id);
        OneBookHome home(id, book.write);
        ASSERT_TRUE(home.isReady());
        RunningApplication app(home);
        ASSERT_TRUE(openBook(app, id));
        ASSERT_TRUE(apptest::openedWithContentsClosed(app)) << app.log().toStdString();
        ASSERT_TRUE(continuousScrolling(app));
        screenshot(id + QStringLiteral("-continuous-0"));
        EXPECT_TRUE(linesStandWhole(book.vertical)) << "first screen";
        int presses = 0;
        while (!storedPlaces(app, m_id).last().startsWith(QStringLiteral("epubcfi(/6/4")) && presses < 30) {
            ++presses;
            const QString from = storedPlaces(app, m_id).last();
            ASSERT_TRUE(turn(app)) << "press " << presses;
            const QString on = storedPlaces(app, m_id).last();
            EXPECT_GT(cfiOrder(on, from), 0) << on.toStdString() << " is not after " << from.toStdString();
            screenshot(id + QStringLiteral("-continuous-%1").arg(presses));
            EXPECT_TRUE(linesStandWhole(book.vertical)) << "press " << presses;
        }
        EXPECT_TRUE(storedPlaces(app, m_id).last().startsWith(QStringLiteral("epubcfi(/6/4")))
            << "the second section not reached in " << presses << " presses: " << storedPlaces(app, m_id).last().toStdString();
        app.terminate();
        EXPECT_TRUE(app.m_process.waitForFinished(20000));
    }
}

// A fixed-layout spread fitted to the width (the scrolling setting is not
// offered for a book of fixed pages): both pages whole and side by side in
// the page's view, no side scroll bar under them, and the page key turns a
// spread at a press.
TEST_F(ReaderBooksEndToEnd, ASpreadFittedToTheWidthStandsWholeWithNoSideScrollBar)
{
    OneBookHome home(QStringLiteral("picture-spreads"), writeSpreads);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, QStringLiteral("picture-spreads")));
    ASSERT_TRUE(apptest::openedWithContentsClosed(app)) << app.log().toStdString();
    const auto scrollingOffered = [&] {
        return app.log().contains(QStringLiteral("menu item: Continuous Scrolling"));
    };
    m_x.click(QPoint(m_window.left() + 40, m_window.center().y()));
    const int times = app.count(QStringLiteral("reader command: Fit Width"));
    ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); },
                               QStringLiteral("Fit Width"), true));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("reader command: Fit Width"), times + 1)) << app.log().toStdString();
    EXPECT_FALSE(scrollingOffered()) << "the View menu offers Continuous Scrolling for fixed pages";
    const QColor *colours = spreadColours;
    // Pages 2k + 1 and 2k + 2 whole (600 by 800 each) side by side in the
    // page's view, and no scroll bar's track (a long run of one grey) in the
    // rows under them.
    QString why;
    const auto spreadStands = [&](int k) {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        const QRect area = pageArea(screen);
        const auto near = [](const QColor &c, const QColor &colour) {
            return std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                + std::abs(c.blue() - colour.blue()) <= 6;
        };
        const auto left = testsupport::regionsOf(screen, area, [&](const QColor &c) { return near(c, colours[(2 * k) % 4]); },
                                                 QSize(100, 100), 2);
        const auto right = testsupport::regionsOf(screen, area,
                                                  [&](const QColor &c) { return near(c, colours[(2 * k + 1) % 4]); },
                                                  QSize(100, 100), 2);
        if (left.size() != 1 || right.size() != 1) {
            why = QStringLiteral("%1 and %2 boxes of the pages' colours").arg(left.size()).arg(right.size());
            return false;
        }
        const QRect both = left[0] | right[0];
        if (std::abs(left[0].width() * 4 - left[0].height() * 3) > 16
            || std::abs(right[0].width() * 4 - right[0].height() * 3) > 16 || std::abs(left[0].right() + 1 - right[0].left()) > 3
            || !area.contains(both)) {
            why = QStringLiteral("pages at %1,%2 %3x%4 and %5,%6 %7x%8 in a view at %9,%10 %11x%12")
                      .arg(left[0].x()).arg(left[0].y()).arg(left[0].width()).arg(left[0].height())
                      .arg(right[0].x()).arg(right[0].y()).arg(right[0].width()).arg(right[0].height())
                      .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
            return false;
        }
        for (int y = both.bottom() + 1; y <= area.bottom(); ++y) {
            int run = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                const bool track = c.red() == c.green() && c.green() == c.blue() && c.red() >= 225 && c.red() <= 244;
                run = track ? run + 1 : 0;
                if (run >= 200) {
                    why = QStringLiteral("a scroll bar's track at row %1").arg(y);
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(testsupport::waitFor([&] { return spreadStands(0); }, 30000)) << why.toStdString();
    screenshot(QStringLiteral("spread-fit-width-0"));
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(turn(app, QStringLiteral("Next"))) << "press " << press;
        EXPECT_EQ(storedPlaces(app, m_id).last(), QStringLiteral("epubcfi(/6/%1)").arg(2 + 4 * press));
        EXPECT_TRUE(testsupport::waitFor([&] { return spreadStands(press); }, 20000)) << why.toStdString();
        EXPECT_TRUE(app.waitForLog(QStringLiteral("page field shows: %1").arg(2 * press + 1))) << app.log().toStdString();
        screenshot(QStringLiteral("spread-fit-width-%1").arg(press));
    }
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

TEST_F(ReaderBooksEndToEnd, VerticalWritingReadsScrolledAndAsDoublePage)
{
    readBook(QStringLiteral("vertical-story"), writeVertical, 2, true);
}

TEST_F(ReaderBooksEndToEnd, PicturesInTheReadingOrderReadScrolledAndAsDoublePage)
{
    readBook(QStringLiteral("book-of-plates"), writePictures, 2);
}

TEST_F(ReaderBooksEndToEnd, RightToLeftPagesReadScrolledAndAsDoublePage)
{
    readBook(QStringLiteral("book-of-roads"), writeRightToLeft, 2, false);
}

// The arrows go the way the book's pages go: in a right-to-left book the
// left arrow turns on and the right one back, scrolled and as Double Page.
TEST_F(ReaderBooksEndToEnd, InARightToLeftBookTheLeftArrowTurnsOnAndTheRightOneBack)
{
    OneBookHome home(QStringLiteral("book-of-roads"), writeRightToLeft);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, QStringLiteral("book-of-roads")));
    ASSERT_TRUE(apptest::openedWithContentsClosed(app)) << app.log().toStdString();
    for (const bool facing : { false, true }) {
        SCOPED_TRACE(facing ? "Double Page" : "scrolled");
        if (facing) {
            ASSERT_TRUE(doublePage(app));
        }
        const QString from = storedPlaces(app, m_id).last();
        ASSERT_TRUE(turn(app, QStringLiteral("Left")));
        const QString on = storedPlaces(app, m_id).last();
        EXPECT_GT(cfiOrder(on, from), 0) << on.toStdString() << " is not after " << from.toStdString();
        screenshot(QStringLiteral("left-arrow-%1").arg(facing ? "double-page" : "scrolled"));
        ASSERT_TRUE(turn(app, QStringLiteral("Right")));
        const QString back = storedPlaces(app, m_id).last();
        EXPECT_LT(cfiOrder(back, on), 0) << back.toStdString() << " is not before " << on.toStdString();
    }
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

TEST_F(ReaderBooksEndToEnd, EveryPressOfTheRightArrowTurnsASpreadAndEverySpreadSitsAlike)
{
    OneBookHome home(QStringLiteral("picture-spreads"), writeSpreads);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, QStringLiteral("picture-spreads")));
    ASSERT_TRUE(apptest::openedWithContentsClosed(app)) << app.log().toStdString();
    const QColor *colours = spreadColours;
    // Where a page's colour shows on the screen, to the pixel.
    const auto boxOf = [&](const QImage &screen, QColor colour) {
        QRect box;
        const QRect area = m_window.intersected(screen.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                if (std::abs(qRed(line[x]) - colour.red()) + std::abs(qGreen(line[x]) - colour.green())
                        + std::abs(qBlue(line[x]) - colour.blue()) <= 6)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    // Spread `k` shows pages 2k + 1 and 2k + 2 side by side, fitted whole
    // (600 by 800 each, meeting at the spine, neither cut nor padded), in
    // the place of the first spread: the box of both pages, or an empty one.
    QRect first;
    const auto spreadSits = [&](int k, QRect *both) {
        const QImage screen = m_x.grabScreen().convertToFormat(QImage::Format_RGB32);
        const QRect left = boxOf(screen, colours[(2 * k) % 4]);
        const QRect right = boxOf(screen, colours[(2 * k + 1) % 4]);
        if (left.isEmpty() || right.isEmpty() || !near(left.top(), right.top())
            || !near(left.bottom(), right.bottom()) || !near(left.right() + 1, right.left())
            || !near(left.width(), right.width()) || std::abs(left.width() * 4 - left.height() * 3) > 8)
            return false;
        *both = left | right;
        return first.isNull()
            || (near(both->left(), first.left()) && near(both->top(), first.top())
                && near(both->right(), first.right()) && near(both->bottom(), first.bottom()));
    };
    // A key pressed while the first spread still loads is the load's to
    // answer: the presses start once pages 1 and 2 are on the screen.
    QRect both;
    EXPECT_TRUE(testsupport::waitFor([&] { return spreadSits(0, &both); }, 60000))
        << "pages 1 and 2 do not show side by side, fitted: " << both.x() << "," << both.y() << " "
        << both.width() << "x" << both.height();
    screenshot(QStringLiteral("spreads-0"));
    ASSERT_FALSE(both.isEmpty());
    first = both;
    // The page field names the first page of the spread shown.
    EXPECT_TRUE(app.waitForLog("page field shows: 1")) << app.log().toStdString();
    // Pages 1 and 2, 3 and 4, 5 and 6, 7 and 8: one spread a press, each
    // where the first one stands.
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(turn(app, QStringLiteral("Right"))) << "press " << press;
        EXPECT_EQ(storedPlaces(app, m_id).last(), QStringLiteral("epubcfi(/6/%1)").arg(2 + 4 * press));
        EXPECT_TRUE(testsupport::waitFor([&] { return spreadSits(press, &both); }, 20000))
            << "pages " << 2 * press + 1 << " and " << 2 * press + 2 << " stand at " << both.x() << "," << both.y()
            << " " << both.width() << "x" << both.height() << ", the first spread at " << first.x() << ","
            << first.y() << " " << first.width() << "x" << first.height();
        EXPECT_TRUE(app.waitForLog(QStringLiteral("page field shows: %1").arg(2 * press + 1)))
            << app.log().toStdString();
        screenshot(QStringLiteral("spreads-%1").arg(press));
    }
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// Started in the dark appearance, the reader window has no light surface
// left (a page of a few short lines shows little light text, the contents
// panel beside it a few light titles), and the toolbar's icons at its right
// end stand out light on it.
TEST_F(ReaderBooksEndToEnd, InTheDarkAppearanceNoSurfaceStaysLightAndTheToolbarIconsShow)
{
    OneBookHome home(QStringLiteral("quiet-book"), writeShortText, { QStringLiteral("Appearance=2") },
                     OneBookHome::Contents::open);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, QStringLiteral("quiet-book")));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("top-level entries, open"), 1, 60000)) << app.log().toStdString();
    const auto lightPixels = [](const QImage &image, const QRect &area) {
        int count = 0;
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += QColor(image.pixel(x, y)).lightness() > 200;
        return count;
    };
    // The icons stand at the toolbar's right end: right of the tab's centred
    // title, left of its close button, above the page.
    const QRect icons(m_window.right() - 150, m_window.top(), 110, m_window.height() / 10);
    QImage screen;
    int share = 0;
    int iconPixels = 0;
    EXPECT_TRUE(testsupport::waitFor([&] {
        screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        share = 100 * lightPixels(screen, m_window) / std::max(1, m_window.width() * m_window.height());
        iconPixels = lightPixels(screen, icons);
        return share < 3 && iconPixels >= 40;
    }, 30000)) << share << "% light, " << iconPixels << " light pixels of icons";
    screenshot(QStringLiteral("dark-appearance"));

    // A window or sheet drawn dark with its words light on it: little of it
    // light, and light text there.
    const auto darkWithLightText = [&](const QRect &area, int *light) {
        const QImage now = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        *light = lightPixels(now, area);
        return *light >= 40 && 100 * *light / std::max(1, area.width() * area.height()) < 10;
    };
    int light = 0;
    // The Go to Page sheet (Ctrl+G).
    pointInto(m_window);
    const int sheets = app.count(QStringLiteral("Presenting sheet"));
    m_x.key(QStringLiteral("g"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Presenting sheet"), sheets + 1)) << app.log().toStdString();
    const auto sheet = waitForWindow(QStringLiteral("Go to Page..."));
    ASSERT_TRUE(sheet.has_value()) << app.log().toStdString();
    EXPECT_TRUE(testsupport::waitFor([&] { return darkWithLightText(*sheet, &light); }, 20000))
        << light << " light pixels of " << sheet->width() * sheet->height();
    screenshot(QStringLiteral("dark-go-to-page"));
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("Go to Page..."), 20000));
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Go to Page...")));

    // The settings window (Ctrl+,): its check boxes' titles light on its dark ground.
    pointInto(m_window);
    m_x.key(QStringLiteral("comma"), { QStringLiteral("Control_L") });
    const auto settings = waitForWindow(QStringLiteral("Settings"));
    ASSERT_TRUE(settings.has_value()) << app.log().toStdString();
    EXPECT_TRUE(testsupport::waitFor([&] { return darkWithLightText(*settings, &light); }, 20000))
        << light << " light pixels of " << settings->width() * settings->height();
    screenshot(QStringLiteral("dark-settings"));
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// In the dark appearance a PDF's pages stand apart on a dark ground: as
// Double Page, pages 2 and 3 side by side are two light boxes with no light
// between them.
TEST_F(ReaderBooksEndToEnd, InTheDarkAppearanceAPdfsPagesStandApartOnADarkGround)
{
    OneBookHome home(QStringLiteral("low-charts"), writeChartsPdf, { QStringLiteral("Appearance=2") },
                     OneBookHome::Contents::closed, QStringLiteral(".pdf"));
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, QStringLiteral("low-charts")));
    m_x.click(QPoint(m_window.left() + 40, m_window.center().y()));
    const int times = app.count(QStringLiteral("reader command: Double Page"));
    ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); },
                               QStringLiteral("Double Page"), true));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("reader command: Double Page"), times + 1)) << app.log().toStdString();
    // The first page stands alone; the next press shows pages 2 and 3.
    ASSERT_TRUE(turn(app, QStringLiteral("Right")));
    QList<QRect> pages;
    QImage screen;
    EXPECT_TRUE(testsupport::waitFor([&] {
        screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        pages = testsupport::regionsOf(screen, m_window, [](const QColor &c) { return c.lightness() > 240; },
                                       QSize(150, 200));
        if (pages.size() < 2)
            return false;
        // The ground between the two pages, down their height.
        const QRect between(pages[0].right() + 2, pages[0].top(), pages[1].left() - pages[0].right() - 3,
                            pages[0].height());
        if (between.width() < 2)
            return false;
        for (int y = between.top(); y <= between.bottom(); y += 3)
            for (int x = between.left(); x <= between.right(); ++x)
                if (QColor(screen.pixel(x, y)).lightness() > 120)
                    return false;
        return true;
    }, 30000)) << pages.size() << " light boxes on the screen";
    screenshot(QStringLiteral("dark-pdf"));
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

} // namespace
