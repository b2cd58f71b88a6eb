// A book of the platform's catalogue, opened in the built application by a
// signed-in person who reads, highlights and annotates it with real input on
// the X display: the home with the book, and the reader's screen helpers
// (the page's lines of text, a highlight dragged across one, menus and the
// workbook's keys followed through the log).
#pragma once

#include "StoredBookState.h"
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/Waits.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace apptest {

// A paragraph of forty words, `word` numbered: long enough to fill a few
// lines of the page.
inline QString wordsParagraph(const QString &word)
{
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << word + QString::number(i);
    return QStringLiteral("<p>") + words.join(QLatin1Char(' ')) + QStringLiteral("</p>");
}

// A home whose account `email` is signed in and has the book `writer` makes
// in its library, from the catalogue, as `isbn`, last read with its contents
// panel closed: the page has the window's width beside the trailing panels.
class CatalogueBookHome : public AppHome
{
public:
    CatalogueBookHome(const QString &email, const QString &isbn, const testsupport::EpubWriter &writer)
    {
        const QString book = m_dir.filePath(isbn + QStringLiteral(".epub"));
        m_ready = writer.write(book) && storeSignedInAccount(m_dir.path(), email, { { book, isbn, true } })
            && storeContentsClosed(m_dir.path(), { isbn });
    }
    bool isReady() const { return isValid() && m_ready; }

private:
    bool m_ready = false;
};

class ReaderScreenTest : public AppScreenTest
{
protected:
    // Opens the library's first book by keys and waits for its first page
    // and panels; gives the library's frame, the book's id in `fqid`.
    std::optional<QRect> openBook(RunningApplication &app, QString *fqid)
    {
        const auto library = waitForLibrary();
        if (!library)
            return std::nullopt;
        EXPECT_TRUE(openCardByKeys(*library, 0));
        const QRegularExpression opening(QStringLiteral("opening (\\S+) at"));
        EXPECT_TRUE(testsupport::waitFor([&] { return opening.match(app.log()).hasMatch(); }, 90000)) << app.log().toStdString();
        *fqid = opening.match(app.log()).captured(1);
        EXPECT_FALSE(waitForNewPlace(app, *fqid, QString()).isEmpty()) << app.log().toStdString();
        EXPECT_TRUE(app.waitForLog("reader panels: ")) << app.log().toStdString();
        EXPECT_TRUE(openedWithContentsClosed(app)) << app.log().toStdString();
        return library;
    }

    // Opens the library's first book from its card by keys. On the
    // application's first start (`firstStart`) the library has listed its
    // one book and read the history of open books first. The book is open
    // once the log says `opened` for the `times`th time; the library's frame
    // goes to `library`.
    ::testing::AssertionResult openFirstCard(RunningApplication &app, const QString &opened, int times, bool firstStart,
                                             QRect *library)
    {
        if (firstStart) {
            for (const char *line : { "library books: 1", "have bookOpenHistory" })
                if (!app.waitForLog(QString::fromLatin1(line), 1, 60000))
                    return ::testing::AssertionFailure() << "no \"" << line << "\"\n" << app.log().toStdString();
        }
        const auto frame = waitForLibrary();
        if (!frame)
            return ::testing::AssertionFailure() << "no library window";
        *library = *frame;
        if (auto result = openCardByKeys(*library, 0); !result)
            return result;
        if (!app.waitForLog(opened, times, 90000))
            return ::testing::AssertionFailure() << "the book did not open\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The lines of text of the book's page within `window`: runs of rows
    // with dark pixels, each as wide as its ink; the `rightInset` pixels at
    // the window's right are left out.
    QList<QRect> textLines(const QRect &window, int rightInset = 30)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 1500);
        const QRect page(window.left() + 30, window.top() + 130, window.width() - 30 - rightInset, window.height() - 230);
        QList<QRect> lines;
        QRect current;
        for (int y = page.top(); y <= page.bottom(); ++y) {
            int left = -1, right = -1;
            for (int x = page.left(); x <= page.right(); x += 2) {
                const QColor c = screen.pixelColor(x, y);
                if (c.red() < 90 && c.green() < 90 && c.blue() < 90) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            }
            if (left >= 0) {
                current = current.isNull() ? QRect(left, y, right - left + 1, 1)
                                           : current.united(QRect(left, y, right - left + 1, 1));
            } else if (!current.isNull()) {
                if (current.height() >= 6)
                    lines.append(current);
                current = QRect();
            }
        }
        return lines;
    }

    // Drags across most of a line of text, as a person selects it.
    void selectAcross(const QRect &line)
    {
        const int y = line.center().y();
        m_x.moveTo(QPoint(line.left() + 3, y));
        m_x.press(1);
        for (int x = line.left() + 20; x < line.right() - 20; x += 40)
            m_x.moveTo(QPoint(x, y));
        m_x.moveTo(QPoint(line.right() - 20, y));
        m_x.release(1);
    }

    // The colour of the default highlighter, green, as the page and the
    // workbook show it.
    static bool isHighlighterGreen(const QColor &c)
    {
        return c.green() > 170 && c.green() - c.blue() > 50 && c.green() - c.red() > 20;
    }

    // Drags across a line with fast highlighting on, and waits until the
    // line shows the highlight.
    ::testing::AssertionResult highlightAcross(const QRect &line)
    {
        selectAcross(line);
        const bool shown = testsupport::waitFor(
            [&] {
                const QImage screen = m_x.grabScreen();
                int green = 0;
                for (int x = line.left(); x <= line.right(); x += 4)
                    green += isHighlighterGreen(screen.pixelColor(x, line.center().y())) ? 1 : 0;
                return green > line.width() / 8;
            },
            20000);
        if (!shown)
            return ::testing::AssertionFailure() << "the line at " << line.top() << " shows no highlight";
        return ::testing::AssertionSuccess();
    }

    // Turns fast highlighting on, chosen in the View menu by its name.
    ::testing::AssertionResult turnOnFastHighlighting(const RunningApplication &app)
    {
        const auto chosen = chooseMenuItem(
            app, [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); }, QStringLiteral("Fast Highlighting"),
            true);
        if (!chosen)
            return chosen;
        if (!app.waitForLog("reader command: Fast Highlighting"))
            return ::testing::AssertionFailure() << "fast highlighting not turned on\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Presses Tab (or Shift+Tab) until the log says the workbook's keyboard
    // is on what `name` begins. Each key waits for the log to say where it
    // went; a key that takes the keyboard out of the panel is not logged.
    ::testing::AssertionResult tabTo(const RunningApplication &app, const QString &name, bool back = false)
    {
        const QString line = QStringLiteral("workbook focus: ");
        for (int i = 0; i < 40; ++i) {
            const int seen = app.count(line);
            if (back)
                m_x.key(QStringLiteral("Tab"), { QStringLiteral("Shift_L") });
            else
                m_x.key(QStringLiteral("Tab"));
            if (testsupport::waitFor([&] { return app.count(line) > seen; }, 10000)
                && lastLogged(app, line).startsWith(name))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the keys never reached " << name.toStdString() << "\n"
                                             << app.log().toStdString();
    }

    // Chooses Add Note in the menu of the workbook's selected highlight
    // (`open` opens it; by default the menu key) and waits until the note's
    // editor has the keyboard: keys typed while the menu still holds it
    // would go to the menu.
    ::testing::AssertionResult addNoteByKeys(const RunningApplication &app, std::function<void()> open = {})
    {
        if (!open)
            open = [&] { m_x.key(QStringLiteral("Menu")); };
        const QString editing = QStringLiteral("workbook focus: Highlight note");
        const int before = app.count(editing);
        // The row's action menu opens with the keyboard on its first row.
        const auto chosen = chooseMenuItem(app, open, QStringLiteral("Add Note"), true);
        if (!chosen)
            return chosen;
        if (!app.waitForLog(editing, before + 1))
            return ::testing::AssertionFailure() << "the note's editor has not the keyboard\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }
};

} // namespace apptest
