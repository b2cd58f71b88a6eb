// In-book search in the built application, driven on the X display with real
// input: Find (Ctrl+F) opens the search panel with the keyboard in its field,
// the typed word is searched when Return is pressed, the hits come grouped by
// chapter with the word marked in each snippet, and a click on a hit moves the
// book to its page with the word marked there. An English, an Arabic (typed
// without its vowel marks) and a Japanese book are searched. Screenshots of
// each step go to the test's artifact folder. A contents entry typed in the
// field is offered in its drop-down and, chosen by the keys, moves the book.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"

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
        const bool shown = QTest::qWaitFor(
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
        ASSERT_TRUE(QTest::qWaitFor(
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
                    second.body = QStringLiteral("<p>名前はまだ無い。</p><p>猫の名前を考える。</p>");
                    writer.addSection(first).addSection(second);
                } });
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
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !testsupport::regionsOf(m_x.grabScreen(), page, isMark, QSize(6, 6), 2, 6).isEmpty(); }, 20000))
        << "the typed text is not marked on the page";
    screenshot(QStringLiteral("typeahead-4-chapter-shown"));
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

} // namespace
