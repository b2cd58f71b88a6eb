// The contents panel of the built application's reader, driven with real
// keys and clicks on the X display the tests run on: it opens with the book,
// closes with its key and opens again from the toolbar, a nested chapter
// chosen in it with the keys or the mouse is shown, and the marked entry
// follows the pages as they turn; on an EPUB, a PDF's outline, a
// fixed-layout book, and right-to-left and vertical books whose entries
// point into the middle of a chapter.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/ScreenRegions.h"
#include "support/Waits.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using apptest::RunningApplication;
using testsupport::EpubSection;
using testsupport::EpubWriter;

const QString kBookTitle = QStringLiteral("Four Lights");
// Each marked place opens with a block of its own colour, found on the screen.
const QColor kTitleColour(0x1a, 0x9e, 0x3a);
const QColor kLighthouseColour(0x7a, 0x1f, 0xb0);
// The row lines and the panel's ground.
const QColor kRowLine(0xDA, 0xDA, 0xDA);
// The toolbar's contents button while the panel is open.
const QColor kToolbarTint(0x00, 0x7F, 0xAD);

QString sentences(const QString &title, int count)
{
    QString body;
    for (int i = 0; i < count; ++i)
        body += EpubWriter::paragraph(
            QStringLiteral("%1: the keeper climbed the stair at dusk and trimmed the wick, and the beam went out "
                           "over the water to the boats that waited beyond the bar, line %2.")
                .arg(title)
                .arg(i + 1));
    return body;
}

QString block(const QColor &colour, const QString &id = QString(), const QString &size = QStringLiteral("height: 220px"))
{
    return QStringLiteral("<div%1 style=\"%2; background: %3\"></div>")
        .arg(id.isEmpty() ? QString() : QStringLiteral(" id=\"%1\"").arg(id), size, colour.name());
}

EpubSection section(const QString &id, const QString &title, int level, int paragraphs, const QColor &mark = QColor())
{
    EpubSection s(id, title, level);
    if (mark.isValid())
        s.body = block(mark);
    s.body += sentences(title, paragraphs);
    return s;
}

// A navigation document of two chapters, each with one entry that points
// into its middle: "#<fragment>" of its own file.
QString navigation(const QString &language, const QStringList &chapters, const QStringList &inner,
                   const QStringList &fragments)
{
    QString items;
    for (int i = 0; i < chapters.size(); ++i)
        items += QStringLiteral("<li><a href=\"text/c%1.xhtml\">%2</a><ol><li><a href=\"text/c%1.xhtml#%3\">%4</a></li></ol></li>")
                     .arg(i + 1)
                     .arg(chapters[i], fragments[i], inner[i]);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
                          "lang=\"%1\" xml:lang=\"%1\"><head><title>Contents</title></head><body>"
                          "<nav epub:type=\"toc\" id=\"toc\"><ol>%2</ol></nav></body></html>")
        .arg(language, items);
}

// ---- the books ----------------------------------------------------------------

// A title page, marked as such, then two parts of two chapters each.
bool writeLights(const QString &path)
{
    return EpubWriter()
        .setTitle(kBookTitle)
        .addLandmark({ QStringLiteral("titlepage"), QStringLiteral("text/title.xhtml"), QStringLiteral("Title Page") })
        .addLandmark({ QStringLiteral("bodymatter"), QStringLiteral("text/part1.xhtml"), QStringLiteral("Part One") })
        .addSection(section(QStringLiteral("title"), QStringLiteral("Title Page"), 1, 2, kTitleColour))
        .addSection(section(QStringLiteral("part1"), QStringLiteral("Part One"), 1, 4))
        .addSection(section(QStringLiteral("harbour"), QStringLiteral("The Harbour"), 2, 30))
        .addSection(section(QStringLiteral("bar"), QStringLiteral("The Bar"), 2, 30))
        .addSection(section(QStringLiteral("part2"), QStringLiteral("Part Two"), 1, 4))
        .addSection(section(QStringLiteral("lighthouse"), QStringLiteral("The Lighthouse"), 2, 40, kLighthouseColour))
        .addSection(section(QStringLiteral("return"), QStringLiteral("The Return"), 2, 30))
        .write(path);
}

const QColor kChartC(0xc2, 0x18, 0x5b);
const QColor kChartD(0x00, 0x89, 0x7b);

// Eight pages; the outline has two parts of two chapters, the second
// part's chapters on pages of their own colours.
bool writeCharts(const QString &path)
{
    testsupport::PdfWriter pdf;
    pdf.setTitle(QStringLiteral("Harbour Charts")).setPageCount(8).setPageColor(5, kChartC).setPageColor(6, kChartD);
    pdf.addOutline({ QStringLiteral("Part I"), 1, 0.0, { { QStringLiteral("Chapter A"), 1, 0.0, {} }, { QStringLiteral("Chapter B"), 2, 0.0, {} } } });
    pdf.addOutline({ QStringLiteral("Part II"), 4, 0.0, { { QStringLiteral("Chapter C"), 5, 0.0, {} }, { QStringLiteral("Chapter D"), 6, 0.0, {} } } });
    return pdf.write(path);
}

const QColor kPlateC(0x6a, 0x1b, 0x9a);
const QColor kPlateD(0xef, 0x6c, 0x00);

// Fixed pages, one page to each entry: two parts of two plates.
bool writePlates(const QString &path)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("A Book of Plates"));
    writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
    writer.addMeta(QStringLiteral("rendition:spread"), QStringLiteral("none"));
    const struct
    {
        const char *id;
        const char *title;
        int level;
        QColor colour;
    } pages[] = {
        { "p1", "Part One", 1, QColor(0x45, 0x5a, 0x64) }, { "p2", "Plate A", 2, QColor(0x8d, 0x6e, 0x63) },
        { "p3", "Plate B", 2, QColor(0x9e, 0x9d, 0x24) },  { "p4", "Part Two", 1, QColor(0x37, 0x47, 0x4f) },
        { "p5", "Plate C", 2, kPlateC },                   { "p6", "Plate D", 2, kPlateD },
    };
    for (const auto &page : pages) {
        EpubSection s(QString::fromLatin1(page.id), QString::fromLatin1(page.title), page.level);
        s.viewport = QStringLiteral("width=600, height=800");
        s.style = QStringLiteral("html, body { margin: 0; padding: 0; width: 600px; height: 800px; }");
        s.body = block(page.colour, QString(), QStringLiteral("width: 600px; height: 800px"));
        writer.addSection(s);
    }
    return writer.write(path);
}

const QColor kDeepHebrew(0x2e, 0x7d, 0x32);

// Right-to-left pages; each chapter's inner entry points to a block far
// into it, beyond the first screens.
bool writeRoads(const QString &path)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("ספר הדרכים")).setLanguage("he").setPageProgressionDirection("rtl")
        .setContentDirection("rtl");
    for (int c = 1; c <= 2; ++c) {
        EpubSection s(QStringLiteral("c%1").arg(c), QStringLiteral("פרק %1").arg(c));
        const QString words = QStringLiteral("מילים של האחו רצות לאורך הדף.");
        s.body = EpubWriter::paragraphs(QStringLiteral("c%1a").arg(c), 40, words)
            + block(c == 2 ? kDeepHebrew : QColor(0x90, 0xa4, 0xae), QStringLiteral("deep"))
            + EpubWriter::paragraphs(QStringLiteral("c%1b").arg(c), 10, words);
        writer.addSection(s);
    }
    writer.setNavDocument(navigation(QStringLiteral("he"), { QStringLiteral("פרק 1"), QStringLiteral("פרק 2") },
                                     { QStringLiteral("אמצע"), QStringLiteral("הסוף") },
                                     { QStringLiteral("deep"), QStringLiteral("deep") }));
    return writer.write(path);
}

const QColor kDeepVertical(0xd8, 0x43, 0x15);

// Vertical writing; each chapter's inner entry points to a block far into it.
bool writeVertical(const QString &path)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("縦書きの物語")).setLanguage("ja").setPageProgressionDirection("rtl");
    writer.addFile("css/vertical.css",
                   "html { -epub-writing-mode: vertical-rl; writing-mode: vertical-rl; font-size: 14pt;"
                   " margin: 1em auto; padding: 0 1em; max-height: 28em; }\n"
                   "body { margin: 0; }\np { margin: 0; line-height: 1.75; text-indent: 1em; }\n",
                   "text/css");
    for (int c = 1; c <= 2; ++c) {
        EpubSection s(QStringLiteral("c%1").arg(c), QStringLiteral("第%1章").arg(c));
        s.styleSheets = QStringList { QStringLiteral("../css/vertical.css") };
        const QString words = QStringLiteral("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。");
        s.body = EpubWriter::paragraphs(QStringLiteral("c%1a").arg(c), 30, words)
            + block(c == 2 ? kDeepVertical : QColor(0x90, 0xa4, 0xae), QStringLiteral("deep"),
                    QStringLiteral("width: 220px; height: 300px"))
            + EpubWriter::paragraphs(QStringLiteral("c%1b").arg(c), 10, words);
        writer.addSection(s);
    }
    writer.setNavDocument(navigation(QStringLiteral("ja"), { QStringLiteral("第1章"), QStringLiteral("第2章") },
                                     { QStringLiteral("途中"), QStringLiteral("終わり") },
                                     { QStringLiteral("deep"), QStringLiteral("deep") }));
    return writer.write(path);
}

// A home signed in already with one side-loaded book, written by `write`.
class BookHome : public apptest::SignedInHome
{
public:
    BookHome(const QString &file, const std::function<bool(const QString &)> &write)
        : apptest::SignedInHome(QStringLiteral("contents@example.org"))
    {
        m_bookWritten = write(sideLoadedFolder() + QLatin1Char('/') + file);
    }

    bool isReady() const { return apptest::SignedInHome::isReady() && m_bookWritten; }

private:
    bool m_bookWritten = false;
};

bool alike(QRgb pixel, const QColor &colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) < tolerance && std::abs(qGreen(pixel) - colour.green()) < tolerance
        && std::abs(qBlue(pixel) - colour.blue()) < tolerance;
}

class ContentsEndToEnd : public apptest::AppScreenTest
{
protected:
    // The widths of the side panels the reader logged, in order.
    static QList<int> contentsWidths(const RunningApplication &app)
    {
        static const QRegularExpression line(QStringLiteral("reader panels: (\\d+) \\| (\\d+)"));
        QList<int> widths;
        auto matches = line.globalMatch(app.log());
        while (matches.hasNext())
            widths << matches.next().captured(1).toInt();
        return widths;
    }

    // Waits until the contents panel was logged open (or closed) after `after` width reports.
    [[nodiscard]] bool contentsShown(const RunningApplication &app, bool open, qsizetype after)
    {
        return testsupport::waitFor(
            [&] {
                const QList<int> widths = contentsWidths(app);
                return widths.size() > after && (widths.last() > 85) == open;
            },
            20000);
    }

    // Opens the library's one book by keys; gives the window's frame once
    // the book's contents panel is installed, open.
    std::optional<QRect> openBook(RunningApplication &app, int topLevelEntries)
    {
        if (!app.waitForLog("library books: 1", 1, 60000) || !app.waitForLog("have bookOpenHistory")) {
            ADD_FAILURE() << "no library\n" << app.log().toStdString();
            return std::nullopt;
        }
        const auto library = waitForLibrary();
        if (!library)
            return std::nullopt;
        EXPECT_TRUE(openCardByKeys(*library, 0));
        // A book opened the first time shows its contents.
        const QString installed = QStringLiteral("contents panel installed with %1 top-level entries, open").arg(topLevelEntries);
        if (!app.waitForLog(installed, 1, 90000) || !contentsShown(app, true, 0)) {
            ADD_FAILURE() << "no open contents with " << topLevelEntries << " entries\n" << app.log().toStdString();
            return std::nullopt;
        }
        return library;
    }

    // The contents panel on the screen: the window's leading side, as wide
    // as the reader last logged it.
    QRect panelOf(const RunningApplication &app, const QRect &window) const
    {
        const QList<int> widths = contentsWidths(app);
        return QRect(window.left(), window.top(), widths.isEmpty() ? 0 : widths.last(), window.height());
    }

    // The rows of the panel's outline on the screen, top to bottom: each
    // ends on its grey line, which runs from the row's leading edge (the
    // header's line starts further in).
    QList<QRect> contentsRows(const QRect &panel)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 10000, 600)
                                  .convertToFormat(QImage::Format_RGB32);
        const int x = panel.left() + 4;
        QList<int> lines;
        for (int y = panel.top() + 120; y < panel.bottom() - 40 && y < screen.height(); ++y) {
            const bool line = alike(screen.pixel(x, y), kRowLine, 6) && alike(screen.pixel(x + 60, y), kRowLine, 6);
            if (line && (lines.isEmpty() || lines.last() < y - 1))
                lines << y;
        }
        QList<QRect> rows;
        for (int i = 0; i < lines.size(); ++i) {
            const int top = i == 0 ? lines[0] - (lines.size() > 1 ? lines[1] - lines[0] : 40) : lines[i - 1] + 1;
            rows << QRect(panel.left(), top, panel.width(), lines[i] - top);
        }
        return rows;
    }

    // Presses `key` until the log says the keyboard is on `wanted` (a row
    // path, its control and title, "2 chevron Part Two"); each press waits
    // for the log to say where it went.
    ::testing::AssertionResult keyTo(const RunningApplication &app, const QString &key, const QString &wanted)
    {
        const QString line = QStringLiteral("contents focus: ");
        const int seen = app.count(line);
        m_x.key(key);
        if (!testsupport::waitFor([&] { return app.count(line) > seen; }, 10000))
            return ::testing::AssertionFailure() << key.toStdString() << " moved the keyboard nowhere\n"
                                                 << app.log().toStdString();
        if (!testsupport::waitFor([&] { return lastLogged(app, line).startsWith(wanted); }, 5000))
            return ::testing::AssertionFailure() << key.toStdString() << " went to " << lastLogged(app, line).toStdString()
                                                 << ", not " << wanted.toStdString();
        return ::testing::AssertionSuccess();
    }

    // Waits until at least `pixels` of `colour` are on the screen.
    [[nodiscard]] bool shown(const QColor &colour, int ms = 30000, int pixels = 2000)
    {
        return testsupport::waitFor([&] { return testsupport::pixelsOfColour(m_x.grabScreen(), colour) > pixels; }, ms);
    }

    // The page takes the keys with a click; Page Down turns it until the
    // log marks `entry`.
    ::testing::AssertionResult turnUntilMarked(const RunningApplication &app, const QRect &window, const QString &entry)
    {
        m_x.click(QPoint(window.left() + window.width() * 3 / 4, window.top() + window.height() / 2));
        const QString line = QStringLiteral("contents: current entry ") + entry + QLatin1Char('\n');
        for (int turn = 0; turn < 40; ++turn) {
            m_x.key(QStringLiteral("Next"));
            if (testsupport::waitFor([&] { return app.log().contains(line); }, 3000))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the mark did not follow the pages to " << entry.toStdString() << "\n"
                                             << app.log().toStdString();
    }
};

TEST_F(ContentsEndToEnd, TheContentsOpenWithTheBookGoToANestedChapterAndFollowThePages)
{
    BookHome home(QStringLiteral("four-lights.epub"), writeLights);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    // The title page is the panel's title; the two parts are its rows.
    const auto window = openBook(app, 2);
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(shown(kTitleColour, 90000)) << "the title page was not drawn\n" << app.log().toStdString();
    screenshot(QStringLiteral("1-contents-open"));
    // The title page is no entry of the outline: none is marked.
    const QString markedAtOpen = lastLogged(app, QStringLiteral("contents: current entry "));
    EXPECT_TRUE(markedAtOpen.isEmpty() || markedAtOpen == QStringLiteral("none")) << markedAtOpen.toStdString();

    // The page was laid out once, beside the contents: the reader kept
    // their width from the start, never showing the page at the window's width.
    const QString log = app.log();
    const QList<int> atOpen = contentsWidths(app).mid(
        0, QStringView(log).left(log.indexOf(QStringLiteral("contents panel installed with "))).count(QStringLiteral("reader panels: ")));
    ASSERT_FALSE(atOpen.isEmpty());
    for (const int width : atOpen)
        EXPECT_GT(width, 85) << "the page was laid out without the contents at open";

    // The toolbar's contents button, at its start, is tinted while the panel is open.
    const QRect toolbarStart(window->left(), window->top(), 120, 100);
    const auto tinted = [](const QColor &c) { return apptest::alike(c, kToolbarTint) && c.blue() > 120 && c.red() < 60; };
    QRect button;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            button = QRect();
            for (const QRect &part : testsupport::regionsOf(m_x.grabScreen(), toolbarStart, tinted, QSize(1, 1), 1))
                button = button.united(part);
            return button.width() > 8 && button.height() > 8;
        },
        20000))
        << "no tinted contents button at the toolbar's start";
    const QPoint contentsButton = button.center();

    // Its key closes it, the toolbar's button opens it again; opened so, its
    // first entry has the keys.
    pointInto(*window);
    qsizetype reports = contentsWidths(app).size();
    m_x.key(QStringLiteral("t"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
    ASSERT_TRUE(contentsShown(app, false, reports)) << app.log().toStdString();
    screenshot(QStringLiteral("2-contents-closed"));
    reports = contentsWidths(app).size();
    const int focusLines = app.count(QStringLiteral("contents focus: "));
    m_x.click(contentsButton);
    ASSERT_TRUE(contentsShown(app, true, reports)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("contents focus: "), focusLines + 1)) << app.log().toStdString();
    EXPECT_TRUE(lastLogged(app, QStringLiteral("contents focus: ")).startsWith(QStringLiteral("1 chevron Part One")))
        << lastLogged(app, QStringLiteral("contents focus: ")).toStdString();

    // Down along Part One's title to Part Two's chevron; Right opens it and
    // Right again goes on to its title; Down to The Lighthouse, Return.
    ASSERT_TRUE(keyTo(app, QStringLiteral("Down"), QStringLiteral("1 title Part One")));
    ASSERT_TRUE(keyTo(app, QStringLiteral("Down"), QStringLiteral("2 chevron Part Two")));
    const int opened = app.count(QStringLiteral("contents: expand 2"));
    m_x.key(QStringLiteral("Right"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("contents: expand 2"), opened + 1)) << app.log().toStdString();
    ASSERT_TRUE(keyTo(app, QStringLiteral("Right"), QStringLiteral("2 title Part Two")));
    ASSERT_TRUE(keyTo(app, QStringLiteral("Down"), QStringLiteral("2.1 title The Lighthouse")));
    screenshot(QStringLiteral("3-part-two-open"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("contents: chose 2.1", 1, 20000)) << app.log().toStdString();
    ASSERT_TRUE(shown(kLighthouseColour)) << "the chosen chapter was not shown\n" << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("contents: current entry 2.1\n", 1, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("4-nested-chapter"));

    // The page's keys turn it until the next chapter is the marked entry.
    ASSERT_TRUE(turnUntilMarked(app, *window, QStringLiteral("2.2")));
    screenshot(QStringLiteral("5-followed"));

    // Close Panels (Ctrl+Alt+C) closes the contents too; their own key
    // (Ctrl+Alt+T) opens them again, the entry still marked.
    pointInto(*window);
    reports = contentsWidths(app).size();
    m_x.key(QStringLiteral("c"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
    ASSERT_TRUE(contentsShown(app, false, reports)) << app.log().toStdString();
    reports = contentsWidths(app).size();
    m_x.key(QStringLiteral("t"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
    ASSERT_TRUE(contentsShown(app, true, reports)) << app.log().toStdString();
    EXPECT_EQ(lastLogged(app, QStringLiteral("contents: current entry ")), QStringLiteral("2.2"));
    screenshot(QStringLiteral("6-opened-by-key"));

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// One book of a kind, its nested entry chosen with the mouse: the part's
// chevron opens it, a click on the entry's title goes there.
struct ChosenEntry
{
    const char *name;
    QString file;
    std::function<bool(const QString &)> write;
    int topLevelEntries;
    // The rows shown at open (the way to the first place opens by itself),
    // the row of the part to open, then the row of the entry once it is
    // open, counted from the top of the outline.
    int rowsAtOpen;
    int partRow;
    int entryRow;
    QString entryPath;
    QColor entryColour;
    // The entries that may be marked once it is shown: the entry, or for an
    // entry inside a chapter, the chapter too when the page that shows the
    // entry starts before it.
    QString marked;
    // The entry the mark reaches as the pages turn on (none: not turned).
    QString nextPath;
    QColor nextColour;
};

void PrintTo(const ChosenEntry &entry, std::ostream *out)
{
    *out << entry.name;
}

class ContentsOfEveryKind : public ContentsEndToEnd, public ::testing::WithParamInterface<ChosenEntry>
{
};

TEST_P(ContentsOfEveryKind, AChosenEntryIsShownAndMarked)
{
    const ChosenEntry &c = GetParam();
    BookHome home(c.file, c.write);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    const auto window = openBook(app, c.topLevelEntries);
    ASSERT_TRUE(window.has_value());
    const QRect panel = panelOf(app, *window);
    QList<QRect> rows;
    ASSERT_TRUE(testsupport::waitFor([&] { return (rows = contentsRows(panel)).size() == c.rowsAtOpen; }, 30000))
        << rows.size() << " rows on the screen";
    screenshot(QStringLiteral("1-contents-open"));

    // The part's chevron, at the row's leading edge.
    const QRect part = rows.at(c.partRow);
    const int opened = app.count(QStringLiteral("contents: expand "));
    m_x.click(QPoint(part.left() + 13, part.center().y()));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("contents: expand "), opened + 1)) << app.log().toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return (rows = contentsRows(panel)).size() > c.entryRow; }, 20000))
        << rows.size() << " rows on the screen";
    screenshot(QStringLiteral("2-part-open"));

    // The entry's title, indented one level.
    const QRect entry = rows.at(c.entryRow);
    m_x.click(QPoint(entry.left() + 16 + 34 + 30, entry.center().y()));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("contents: chose ") + c.entryPath, 1, 20000)) << app.log().toStdString();
    ASSERT_TRUE(shown(c.entryColour)) << "the chosen entry's place was not shown\n" << app.log().toStdString();
    const QRegularExpression marked(QStringLiteral("contents: current entry (%1)\n").arg(c.marked));
    ASSERT_TRUE(testsupport::waitFor([&] { return marked.match(app.log()).hasMatch(); }, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("3-entry-shown"));

    if (!c.nextPath.isEmpty()) {
        ASSERT_TRUE(turnUntilMarked(app, *window, c.nextPath));
        EXPECT_TRUE(shown(c.nextColour)) << "the next entry's page is not on the screen";
        screenshot(QStringLiteral("4-followed"));
    }

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

INSTANTIATE_TEST_SUITE_P(
    Books, ContentsOfEveryKind,
    ::testing::Values(
        ChosenEntry { "PdfOutline", QStringLiteral("harbour-charts.pdf"), writeCharts, 2, 2, 1, 2, QStringLiteral("2.1"),
                      kChartC, QStringLiteral("2\\.1"), QStringLiteral("2.2"), kChartD },
        ChosenEntry { "FixedLayout", QStringLiteral("plates.epub"), writePlates, 2, 2, 1, 2, QStringLiteral("2.1"), kPlateC,
                      QStringLiteral("2\\.1"), QStringLiteral("2.2"), kPlateD },
        ChosenEntry { "RightToLeftFragment", QStringLiteral("roads.epub"), writeRoads, 2, 3, 2, 3, QStringLiteral("2.1"),
                      kDeepHebrew, QStringLiteral("2|2\\.1"), QString(), QColor() },
        ChosenEntry { "VerticalFragment", QStringLiteral("vertical.epub"), writeVertical, 2, 3, 2, 3,
                      QStringLiteral("2.1"), kDeepVertical, QStringLiteral("2|2\\.1"), QString(), QColor() }),
    [](const ::testing::TestParamInfo<ChosenEntry> &info) { return std::string(info.param.name); });

} // namespace
