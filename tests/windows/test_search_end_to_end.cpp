// In-book search in the built application, driven on the X display with real
// input: Find (Ctrl+F) opens the search panel with the keyboard in its field,
// the typed word is searched when Return is pressed, the hits come grouped by
// chapter with the word marked in each snippet, and a click on a hit moves the
// book to its page with the word marked there. An English, an Arabic (typed
// without its vowel marks) and a Japanese book are searched. Screenshots of
// each step go to the test's artifact folder. A contents entry typed in the
// field is offered in its drop-down and, chosen by the keys, moves the book.
// A figure's row shows the figure's thumbnail, and a highlight's row (its
// note holds the word) the highlight's colour beside its text.
#include "ReaderScreenTest.h"
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/RepeatedSpineBook.h"
#include "support/Waits.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using apptest::RunningApplication;
using testsupport::EpubSection;
using testsupport::EpubWriter;

// The colour of a marked word, in the results and on the page.
bool isMark(const QColor &color)
{
    return qAbs(color.red() - 0xf4) < 14 && qAbs(color.green() - 0xed) < 14 && qAbs(color.blue() - 0x75) < 24;
}

struct SearchedBook
{
    QString id;
    QString typed;      // what the person types
    bool plainKeys;     // typed on the keyboard's own keys
    int hits;           // occurrences in the book
    std::function<void(EpubWriter &)> write;
};

class SearchEndToEnd : public apptest::AppScreenTest
{
protected:
    // A home signed in with the one book `write` makes, as `id`.
    static bool prepareHome(const apptest::AppHome &home, const QString &id,
                            const std::function<void(EpubWriter &)> &write)
    {
        const QString path = home.path(id + QStringLiteral(".epub"));
        EpubWriter writer;
        write(writer);
        return home.isValid() && writer.write(path)
            && apptest::storeSignedInAccount(home.path(), QStringLiteral("search@example.org"), { { path, id, true } });
    }

    // Opens the library's one book, then Edit ▸ Find by its key: the panel
    // opens with the keyboard in its field. Gives the window and the book's
    // first place; screenshots are named after `id`.
    ::testing::AssertionResult openAndFind(RunningApplication &app, const QString &id, QRect *window, QString *start)
    {
        if (!app.waitForLog(QStringLiteral("library books: 1"), 1, 60000))
            return ::testing::AssertionFailure() << "no library\n" << app.log().toStdString();
        const auto library = waitForLibrary();
        if (!library || !openCardByKeys(*library, 0))
            return ::testing::AssertionFailure() << "the book's card did not open";
        *window = *library;
        if (!app.waitForLog(QStringLiteral("reading position of ") + id, 1, 90000)
            || !app.waitForLog(QStringLiteral("reader panels:"), 1, 60000))
            return ::testing::AssertionFailure() << "the book did not open\n" << app.log().toStdString();
        *start = waitForNewPlace(app, id, QString());
        if (start->isEmpty())
            return ::testing::AssertionFailure() << "the book has no place";
        screenshot(id + QStringLiteral("-1-open"));
        pointInto(*window);
        m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L") });
        if (!app.waitForLog(QStringLiteral("opening search panel")))
            return ::testing::AssertionFailure() << "Find did not open the search panel\n" << app.log().toStdString();
        if (!app.waitForLog(QStringLiteral("search field has the keyboard")))
            return ::testing::AssertionFailure() << "the search field has not the keyboard\n" << app.log().toStdString();
        screenshot(id + QStringLiteral("-2-panel"));
        return ::testing::AssertionSuccess();
    }

    void searchBook(const SearchedBook &book)
    {
        apptest::AppHome home;
        ASSERT_TRUE(prepareHome(home, book.id, book.write));
        RunningApplication app(home);
        QRect window;
        QString start;
        ASSERT_TRUE(openAndFind(app, book.id, &window, &start));
        if (book.plainKeys)
            m_x.type(book.typed);
        else
            m_x.typeUnicode(book.typed);
        m_x.key(QStringLiteral("Return"));
        const QString found = QStringLiteral("search results for '%1': %2 hits").arg(book.typed).arg(book.hits);
        ASSERT_TRUE(app.waitForLog(found, 1, 60000)) << found.toStdString() << "\n" << app.log().toStdString();
        // The word is marked in each visible hit's snippet, in the panel at the window's right.
        // The panel draws its rows a while after the results are logged: on a busy machine the
        // screen can stand still for a moment before they come.
        const QRect right(window.center().x(), window.top(), window.width() / 2, window.height());
        QList<QRect> marked;
        const bool shown = testsupport::waitFor(
            [&] {
                const QImage results = testsupport::settledScreen([&] { return m_x.grabScreen(); });
                marked = testsupport::regionsOf(results, right, isMark, QSize(6, 6), 2, 6);
                return marked.size() >= std::min(book.hits, 2);
            },
            30000);
        screenshot(book.id + QStringLiteral("-3-results"));
        ASSERT_TRUE(shown) << "no marked hits in the panel (" << marked.size() << " marked)";
        int panelLeft = window.right();
        for (const QRect &mark : marked)
            panelLeft = std::min(panelLeft, mark.left());

        // A click on the first hit shows its page, the word marked on it.
        const QString chosen = QStringLiteral("search result chosen: ");
        m_x.click(marked.first().center());
        ASSERT_TRUE(app.waitForLog(chosen)) << app.log().toStdString();
        const QString moved = waitForNewPlace(app, book.id, start);
        ASSERT_FALSE(moved.isEmpty()) << "the book did not move to the hit\n" << app.log().toStdString();
        const QRect page(window.left(), window.top() + 60, panelLeft - 40 - window.left(), window.height() - 120);
        QList<QRect> onPage;
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                onPage = testsupport::regionsOf(m_x.grabScreen(), page, isMark, QSize(6, 6), 2, 6);
                return !onPage.isEmpty();
            },
            20000))
            << "the hit is not marked on its page";
        screenshot(book.id + QStringLiteral("-4-hit-shown"));

        app.terminate();
        EXPECT_TRUE(app.m_process.waitForFinished(20000));
    }
};

TEST_F(SearchEndToEnd, AnEnglishBookIsSearchedByChapter)
{
    searchBook({ QStringLiteral("whales"), QStringLiteral("leviathan"), true, 3, [](EpubWriter &writer) {
                    writer.setTitle(QStringLiteral("Of Whales"));
                    EpubSection first(QStringLiteral("c1"), QStringLiteral("Loomings"));
                    first.body = EpubWriter::paragraphs(QStringLiteral("a"), 12, QStringLiteral("Call me Ishmael."));
                    EpubSection second(QStringLiteral("c2"), QStringLiteral("The Carpet-Bag"));
                    second.body = EpubWriter::paragraphs(QStringLiteral("b"), 6, QStringLiteral("A quiet harbour."))
                        + QStringLiteral("<p>The Leviathan rose.</p>");
                    EpubSection third(QStringLiteral("c3"), QStringLiteral("The Spouter-Inn"));
                    third.body = QStringLiteral("<p>A painting of a leviathan, and another LEVIATHAN.</p>");
                    writer.addSection(first).addSection(second).addSection(third);
                } });
}

// A manual whose reading order names one file for each of its sections: a
// word of the file is found as often as the file holds it, not once for each
// time the reading order names the file.
TEST_F(SearchEndToEnd, AFileTheReadingOrderNamesManyTimesIsSearchedOnce)
{
    searchBook({ QStringLiteral("manual"), QStringLiteral("lantern"), true, 2,
                 [](EpubWriter &writer) { writer = testsupport::repeatedFileManual(); } });
}

TEST_F(SearchEndToEnd, AnArabicBookIsSearchedWithoutVowelMarks)
{
    searchBook({ QStringLiteral("arabic"), QStringLiteral("كتاب"), false, 2, [](EpubWriter &writer) {
                    writer.setTitle(QStringLiteral("حكايات")).setLanguage(QStringLiteral("ar"))
                        .setPageProgressionDirection(QStringLiteral("rtl")).setContentDirection(QStringLiteral("rtl"));
                    EpubSection first(QStringLiteral("c1"), QStringLiteral("الفصل الأول"));
                    first.body = EpubWriter::paragraphs(QStringLiteral("a"), 12, QStringLiteral("في البداية كانت الكلمة."));
                    EpubSection second(QStringLiteral("c2"), QStringLiteral("الفصل الثاني"));
                    second.body = QStringLiteral("<p>هذا كِتَابٌ جَمِيلٌ.</p><p>قرأت الكتاب كله.</p>");
                    writer.addSection(first).addSection(second);
                } });
}

TEST_F(SearchEndToEnd, AJapaneseBookIsSearchedInsideItsRuns)
{
    searchBook({ QStringLiteral("japanese"), QStringLiteral("名前"), false, 2, [](EpubWriter &writer) {
                    writer.setTitle(QStringLiteral("吾輩は猫である")).setLanguage(QStringLiteral("ja"));
                    EpubSection first(QStringLiteral("c1"), QStringLiteral("第一章"));
                    first.body = EpubWriter::paragraphs(QStringLiteral("a"), 12, QStringLiteral("吾輩は猫である。"));
                    EpubSection second(QStringLiteral("c2"), QStringLiteral("第二章"));
                    // A long lead-in before the word: the row still shows it.
                    second.body = QStringLiteral("<p>%1名前はまだ無い。</p><p>猫の名前を考える。</p>")
                                      .arg(QStringLiteral("吾輩は猫である。").repeated(8));
                    writer.addSection(first).addSection(second);
                } });
}

// The hit chosen last is the current page while the book shows it, however
// the book view tells its move there; the reader's own turn drops the mark;
// the panel's × closes the panel.
TEST_F(SearchEndToEnd, TheChosenHitStaysMarkedUntilTheReaderTurnsAndTheCrossClosesThePanel)
{
    apptest::AppHome home;
    const QString id = QStringLiteral("marked");
    ASSERT_TRUE(prepareHome(home, id, [](EpubWriter &writer) {
        writer.setTitle(QStringLiteral("Of Whales"));
        EpubSection first(QStringLiteral("c1"), QStringLiteral("Loomings"));
        first.body = EpubWriter::paragraphs(QStringLiteral("a"), 12, QStringLiteral("Call me Ishmael."));
        EpubSection second(QStringLiteral("c2"), QStringLiteral("The Carpet-Bag"));
        second.body = EpubWriter::paragraphs(QStringLiteral("b"), 8, QStringLiteral("A quiet harbour."))
            + QStringLiteral("<p>The Leviathan rose.</p>")
            + EpubWriter::paragraphs(QStringLiteral("c"), 30, QStringLiteral("The sea went on and on."));
        writer.addSection(first).addSection(second);
    }));
    RunningApplication app(home);
    QRect window;
    QString start;
    ASSERT_TRUE(openAndFind(app, id, &window, &start));
    m_x.type(QStringLiteral("leviathan"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("search results for 'leviathan': 1 hits"), 1, 60000)) << app.log().toStdString();
    const QRect right(window.center().x(), window.top(), window.width() / 2, window.height());
    QList<QRect> marked;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            marked = testsupport::regionsOf(testsupport::settledScreen([&] { return m_x.grabScreen(); }), right, isMark,
                                            QSize(6, 6), 2, 6);
            return !marked.isEmpty();
        },
        30000));
    const QString went = QStringLiteral("search results: the current page's mark went");
    m_x.click(marked.first().center());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("search result chosen: ")));
    const QString moved = waitForNewPlace(app, id, start);
    ASSERT_FALSE(moved.isEmpty()) << app.log().toStdString();
    // The book view tells the place it settles at, perhaps more than once:
    // nothing of it is the reader leaving the hit.
    testsupport::wait(1500);
    EXPECT_EQ(app.count(went), 0) << app.log().toStdString();
    screenshot(QStringLiteral("marked-1-hit-shown"));

    // Go ▸ Next Page: the reader goes on, the mark goes.
    ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("g"), { QStringLiteral("Alt_L") }); },
                               QStringLiteral("Next Page"), true));
    ASSERT_TRUE(app.waitForLog(went, 1, 20000)) << app.log().toStdString();

    // The × closes the panel.
    const QRegularExpression closePlace(QStringLiteral("search panel close button at (-?\\d+) (-?\\d+) (\\d+) (\\d+)"));
    const auto found = closePlace.match(app.log());
    ASSERT_TRUE(found.hasMatch()) << app.log().toStdString();
    const QRect close(found.captured(1).toInt(), found.captured(2).toInt(), found.captured(3).toInt(),
                      found.captured(4).toInt());
    const int closed = app.count(QStringLiteral("Trailing vc set to none"));
    m_x.click(close.center());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Trailing vc set to none"), closed + 1, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("marked-2-panel-closed"));
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// A contents entry typed in the search field: the drop-down offers it, the
// keys walk down to it and Return moves the book to its chapter, the typed
// text marked on the page; the search field keeps the text.
TEST_F(SearchEndToEnd, AContentsEntryTypedIsOfferedAndMovesTheBookThere)
{
    apptest::AppHome home;
    const QString id = QStringLiteral("typeahead");
    ASSERT_TRUE(prepareHome(home, id, [](EpubWriter &writer) {
        writer.setTitle(QStringLiteral("Of Whales"));
        EpubSection first(QStringLiteral("c1"), QStringLiteral("Loomings"));
        first.body = EpubWriter::paragraphs(QStringLiteral("a"), 12, QStringLiteral("Call me Ishmael."));
        EpubSection second(QStringLiteral("c2"), QStringLiteral("The Carpet-Bag"));
        second.body = EpubWriter::paragraphs(QStringLiteral("b"), 12, QStringLiteral("A quiet harbour."));
        EpubSection third(QStringLiteral("c3"), QStringLiteral("The Spouter-Inn"));
        third.body = EpubWriter::paragraphs(QStringLiteral("c"), 12, QStringLiteral("A painting of a whale."));
        writer.addSection(first).addSection(second).addSection(third);
    }));
    RunningApplication app(home);
    QRect window;
    QString start;
    ASSERT_TRUE(openAndFind(app, id, &window, &start));
    m_x.type(QStringLiteral("spout"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("search type-ahead: 1 contents entries for 'spout'"), 1, 20000))
        << app.log().toStdString();
    screenshot(QStringLiteral("typeahead-3-offered"));

    // Down to the "Search for" line, Down to the entry, Return.
    m_x.key(QStringLiteral("Down"));
    m_x.key(QStringLiteral("Down"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("search contents entry chosen: "), 1, 20000)) << app.log().toStdString();
    const QString moved = waitForNewPlace(app, id, start);
    ASSERT_FALSE(moved.isEmpty()) << "the book did not move to the chapter\n" << app.log().toStdString();
    EXPECT_TRUE(moved.contains(QStringLiteral("[c3-"))) << moved.toStdString();
    // The chapter's heading holds the typed text: marked on the page.
    const QRect page(window.left(), window.top() + 60, window.width() / 2, window.height() - 120);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return !testsupport::regionsOf(m_x.grabScreen(), page, isMark, QSize(6, 6), 2, 6).isEmpty(); }, 20000))
        << "the typed text is not marked on the page";
    screenshot(QStringLiteral("typeahead-4-chapter-shown"));
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// The figure and workbook tabs of a search: a highlight given a note in the
// workbook, then a search for a word of the note and of a figure's caption.
// The figure's row shows its thumbnail (the book's sea-green picture), the
// highlight's row a line in the highlighter's green; a click on the
// highlight's row moves the book there.
class SearchRowsEndToEnd : public apptest::ReaderScreenTest
{
protected:
    // Where the log last placed the tab whose label begins with `label`.
    static std::optional<QRect> tabPlace(const RunningApplication &app, const QString &label)
    {
        const QRegularExpression place(QStringLiteral("search tab: %1[^\\n]* at (-?\\d+) (-?\\d+) (\\d+) (\\d+)")
                                           .arg(QRegularExpression::escape(label)));
        std::optional<QRect> last;
        auto matches = place.globalMatch(app.log());
        while (matches.hasNext()) {
            const auto m = matches.next();
            last = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        }
        return last;
    }

    // The pixels of `area` on the screen that `wanted` accepts.
    int countOnScreen(const QRect &area, const std::function<bool(const QColor &)> &wanted)
    {
        const QImage screen = m_x.grabScreen();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += screen.rect().contains(x, y) && wanted(screen.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
};

TEST_F(SearchRowsEndToEnd, AFiguresRowShowsItsThumbnailAndAHighlightsRowItsColour)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Salt Marsh"));
    EpubSection one(QStringLiteral("one"), QStringLiteral("Chapter One"));
    one.body = apptest::wordsParagraph("heron") + apptest::wordsParagraph("egret") + apptest::wordsParagraph("rail");
    writer.addSection(one);
    writer.addFigure({ QStringLiteral("fig1"), QStringLiteral("one"), QStringLiteral("Figure 1 A heron at its nest"),
                       QStringLiteral("A grey bird") });
    apptest::CatalogueBookHome home(QStringLiteral("search.rows@example.org"), QStringLiteral("9780000000369"), writer);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    QString fqid;
    const auto window = openBook(app, &fqid);
    ASSERT_TRUE(window.has_value());
    pointInto(*window);

    // A highlight, and a note on it in the workbook; the workbook closed again.
    ASSERT_TRUE(turnOnFastHighlighting(app));
    const QList<QRect> lines = textLines(*window, 120);
    ASSERT_GE(lines.size(), 6) << "the page shows no text";
    ASSERT_TRUE(highlightAcross(lines[5]));
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
    ASSERT_TRUE(app.waitForLog("opening workbook panel")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("workbook rows: 1 chapters, 1 highlights, 0 with notes")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("workbook focus: Close Workbook Panel")) << app.log().toStdString();
    ASSERT_TRUE(tabTo(app, QStringLiteral("Highlights & Notes (list)")));
    m_x.key(QStringLiteral("Down"));
    ASSERT_TRUE(addNoteByKeys(app));
    m_x.type(QStringLiteral("Herons nest here"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("workbook rows: 1 chapters, 1 highlights, 1 with notes")) << app.log().toStdString();
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });

    // Find, then the word of the note and of the figure's caption.
    pointInto(*window);
    m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("opening search panel"))) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("search field has the keyboard"))) << app.log().toStdString();
    m_x.type(QStringLiteral("nest"));
    m_x.key(QStringLiteral("Return"));
    const QRegularExpression found(QStringLiteral("search results for 'nest': \\d+ hits, 1 figures, 1 in the workbook"));
    ASSERT_TRUE(testsupport::waitFor([&] { return found.match(app.log()).hasMatch(); }, 60000)) << app.log().toStdString();
    std::optional<QRect> figuresTab, workbookTab, contentTab;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            contentTab = tabPlace(app, QStringLiteral("Content"));
            figuresTab = tabPlace(app, QStringLiteral("Figures"));
            workbookTab = tabPlace(app, QStringLiteral("Workbook"));
            return contentTab && figuresTab && workbookTab;
        },
        20000))
        << app.log().toStdString();
    // The panel's results, below its tabs.
    const QRect results(contentTab->left() - 10, contentTab->bottom() + 4, window->right() - contentTab->left() + 10,
                        window->bottom() - contentTab->bottom() - 10);

    // The figures' tab: the figure's row with the book's picture in its box.
    const auto seaGreen = [](const QColor &c) {
        return std::abs(c.red() - 46) < 24 && std::abs(c.green() - 139) < 24 && std::abs(c.blue() - 87) < 24;
    };
    m_x.click(figuresTab->center());
    ASSERT_TRUE(testsupport::waitFor([&] { return countOnScreen(results, seaGreen) > 40 * 20; }, 20000))
        << "no thumbnail in the figures' tab";
    screenshot(QStringLiteral("rows-1-figures"));

    // The workbook's tab: the highlight's row with its colour line.
    m_x.click(workbookTab->center());
    ASSERT_TRUE(testsupport::waitFor([&] { return countOnScreen(results, isHighlighterGreen) > 3 * 30; }, 20000))
        << "no highlight colour in the workbook's tab";
    screenshot(QStringLiteral("rows-2-workbook"));
    EXPECT_EQ(countOnScreen(results, seaGreen), 0);

    // A click on the highlight's row chooses it.
    QRect line;
    const QImage screen = m_x.grabScreen();
    for (int y = results.top(); y <= results.bottom() && line.isNull(); ++y)
        for (int x = results.left(); x <= results.right() && line.isNull(); ++x)
            if (isHighlighterGreen(screen.pixelColor(x, y)))
                line = QRect(x, y, 1, 1);
    ASSERT_FALSE(line.isNull());
    const int chosen = app.count(QStringLiteral("search result chosen: "));
    m_x.click(QPoint(line.left() + 80, line.top() + 14));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("search result chosen: "), chosen + 1)) << app.log().toStdString();

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

} // namespace
