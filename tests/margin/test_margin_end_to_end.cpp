// The margin beside the page in the built application, driven on the X
// display with real input: a passage highlighted with fast highlighting and
// given a note in the workbook shows a button in the margin beside its
// line once the workbook closes; a click on the button expands the margin
// with the note's card, a click on the card's text edits the note in place,
// Return keeps it, more typed right before the window closes is kept too,
// and after a restart the margin shows the whole note. The citation sheet of
// a real book shows each style when its tab is clicked and copies the one
// chosen.

#include "../windows/ReaderScreenTest.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;
using apptest::wordsParagraph;

const QString kEmail = QStringLiteral("margin.reader@example.org");

testsupport::EpubWriter saltMarsh()
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Salt Marsh"));
    testsupport::EpubSection one(QStringLiteral("one"), QStringLiteral("Chapter One"));
    one.body = wordsParagraph("heron") + wordsParagraph("egret") + wordsParagraph("rail");
    writer.addSection(one);
    return writer;
}

class MarginEndToEnd : public apptest::ReaderScreenTest
{
protected:
    // The disc of a note button in the margin (from `left` to the window's
    // right edge): the box of its pixels in the green highlighter's dark colour.
    QRect marginDisc(const QRect &window, int left)
    {
        const QImage screen = m_x.grabScreen();
        const QColor dark(0x33, 0x8d, 0x0c);
        QRect disc;
        for (int y = window.top() + 40; y < window.bottom() - 10; ++y) {
            for (int x = left; x < window.right() - 4; ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (std::abs(c.red() - dark.red()) < 30 && std::abs(c.green() - dark.green()) < 30
                    && std::abs(c.blue() - dark.blue()) < 30)
                    disc = disc.isNull() ? QRect(x, y, 1, 1) : disc.united(QRect(x, y, 1, 1));
            }
        }
        return disc;
    }

    // The top of the highlighted passage on the page (left of `right`).
    int highlightTop(const QRect &window, int right)
    {
        const QImage screen = m_x.grabScreen();
        for (int y = window.top() + 100; y < window.bottom() - 60; ++y) {
            int green = 0;
            for (int x = window.left() + 30; x < right; x += 3)
                green += isHighlighterGreen(screen.pixelColor(x, y)) ? 1 : 0;
            if (green >= 20)
                return y;
        }
        return -1;
    }

    // Where the log last placed note `id`'s button and, expanded, its text.
    static std::optional<std::pair<QRect, QRect>> notePlace(const RunningApplication &app)
    {
        static const QRegularExpression place(QStringLiteral(
            "margin: note \\d+ button at (-?\\d+) (-?\\d+) (\\d+) (\\d+)(?:, text at (-?\\d+) (-?\\d+) (\\d+) (\\d+))?"));
        std::optional<std::pair<QRect, QRect>> last;
        auto matches = place.globalMatch(app.log());
        while (matches.hasNext()) {
            const auto m = matches.next();
            const QRect button(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
            QRect text;
            if (m.lastCapturedIndex() >= 8)
                text = QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt(), m.captured(8).toInt());
            last = std::make_pair(button, text);
        }
        return last;
    }
};

TEST_F(MarginEndToEnd, NoteButtonBesideItsTextAndCardEditsTheNoteInPlace)
{
    apptest::CatalogueBookHome home(kEmail, QStringLiteral("9780000000368"), saltMarsh());
    ASSERT_TRUE(home.isReady());
    QString fqid;
    qsizetype savedLength = 0;
    const QString note = QStringLiteral("Herons nest here");
    const QString added = QStringLiteral(" and wade");
    const QString late = QStringLiteral(" at dusk");
    {
        RunningApplication app(home);
        const auto window = openBook(app, &fqid);
        ASSERT_TRUE(window.has_value());
        pointInto(*window);
        ASSERT_TRUE(app.waitForLog("margin: 0 note buttons")) << app.log().toStdString();

        ASSERT_TRUE(turnOnFastHighlighting(app));
        const QList<QRect> lines = textLines(*window, 120); // not the margin's strip at the right
        ASSERT_GE(lines.size(), 6) << "the page shows no text";
        const QRect line = lines[5];
        ASSERT_TRUE(highlightAcross(line));

        // A note on it, in the workbook; the workbook closed again.
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
        ASSERT_TRUE(app.waitForLog("opening workbook panel")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("workbook rows: 1 chapters, 1 highlights, 0 with notes")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("workbook focus: Close Workbook Panel")) << app.log().toStdString();
        ASSERT_TRUE(tabTo(app, QStringLiteral("Highlights & Notes (list)")));
        m_x.key(QStringLiteral("Down"));
        ASSERT_TRUE(addNoteByKeys(app));
        m_x.type(note);
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog("workbook rows: 1 chapters, 1 highlights, 1 with notes")) << app.log().toStdString();
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });

        // The margin shows the note's button beside the highlighted line.
        ASSERT_TRUE(app.waitForLog("margin: 1 note buttons")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog(QStringLiteral("margin: note button for a note of %1 characters").arg(note.size())))
            << app.log().toStdString();
        QRect disc;
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                disc = marginDisc(*window, window->right() - 90);
                return disc.width() >= 14 && disc.height() >= 14 && std::abs(disc.center().y() - (line.top() + 18)) <= 10;
            },
            20000))
            << "the disc " << QDebug::toString(disc).toStdString() << " beside the line "
            << QDebug::toString(line).toStdString();
        screenshot(QStringLiteral("01-note-button-beside-its-line"));

        // A click on it: the margin expands with the note's card.
        const int expansions = app.count(QStringLiteral("margin: expanded"));
        m_x.click(disc.center());
        ASSERT_TRUE(app.waitForLog("margin: expanded", expansions + 1)) << app.log().toStdString();
        // The expanded margin places the card after it says it expanded.
        auto place = notePlace(app);
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return (place = notePlace(app)).has_value() && !place->second.isEmpty(); }, 20000))
            << app.log().toStdString();
        // The button still stands beside its line; its card beside it.
        EXPECT_LE(std::abs(place->first.center().y() - (line.top() + 18)), 10) << QDebug::toString(place->first).toStdString();
        EXPECT_GT(place->second.left(), place->first.right());
        screenshot(QStringLiteral("02-margin-expanded-with-card"));

        // The card edits the note in place: a click on its text, more typed, Return.
        m_x.click(QPoint(place->second.left() + 20, place->second.top() + 6));
        m_x.key(QStringLiteral("End"), { QStringLiteral("Control_L") });
        m_x.type(added);
        screenshot(QStringLiteral("03-note-edited-in-place"));
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("margin: note saved (%1 characters)").arg(note.size() + added.size())))
            << app.log().toStdString();
        screenshot(QStringLiteral("04-note-saved"));
        savedLength = note.size() + added.size();

        // More typed right before the window closes is kept as well.
        place = notePlace(app);
        m_x.click(QPoint(place->second.left() + 20, place->second.top() + 6));
        m_x.key(QStringLiteral("End"), { QStringLiteral("Control_L") });
        m_x.type(late);
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog("WindowManager::close()")) << app.log().toStdString();
        EXPECT_TRUE(app.stop());
    }
    {
        // After a restart the margin, expanded as it was left, shows the whole note.
        RunningApplication app(home);
        const auto window = openBook(app, &fqid);
        ASSERT_TRUE(window.has_value());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("margin: note button for a note of %1 characters")
                                       .arg(savedLength + late.size())))
            << app.log().toStdString();
        // Once the page has settled beside the expanded margin, the button
        // stands beside the passage again.
        QRect disc;
        int top = -1;
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                top = highlightTop(*window, window->center().x());
                disc = marginDisc(*window, window->center().x());
                return top > 0 && disc.height() >= 14 && std::abs(disc.center().y() - (top + 18)) <= 10;
            },
            20000))
            << "the disc " << QDebug::toString(disc).toStdString() << " beside the passage at " << top;
        screenshot(QStringLiteral("05-after-restart"));
        EXPECT_TRUE(app.stop());
    }
}

// The citation sheet of a real book, from the reader's Go menu: each style's
// tab, clicked, shows the book's citation in that style, and Copy puts the
// style shown on the clipboard, as rich and as plain text.
class CitationEndToEnd : public apptest::ReaderScreenTest
{
protected:
    // Where the log last placed the sheet's tab, button or page `name`, once
    // the sheet shows its page: the sheet grows for a page taller than the
    // one it was opened for, moving its buttons. None while a page just shown
    // has not had its places logged yet.
    static std::optional<QRect> sheetPlace(const RunningApplication &app, const QString &name)
    {
        const QRegularExpression place(QStringLiteral("citation sheet: %1 at (-?\\d+) (-?\\d+) (\\d+) (\\d+)")
                                           .arg(QRegularExpression::escape(name)));
        const QString log = app.log();
        const qsizetype page = log.lastIndexOf(QStringLiteral("citation page shown: "));
        if (page < 0)
            return std::nullopt;
        std::optional<QRect> last;
        auto matches = place.globalMatch(log.mid(page));
        while (matches.hasNext()) {
            const auto m = matches.next();
            last = QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        }
        return last;
    }
};

// The place read is cited with its page; Go ▸ Copy Link… copies, for a book
// of the embedded platform, the application's own link to that place, and
// the link, handed to the application, brings the book back there.
TEST_F(CitationEndToEnd, ThePlaceReadIsCitedWithItsPageAndItsLinkOpensThere)
{
    apptest::AppHome home;
    ASSERT_TRUE(home.isValid());
    const QString isbn = QStringLiteral("9780000000414");
    const QString path = home.path(isbn + QStringLiteral(".epub"));
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Harbour Charts")).setAuthor(QStringLiteral("Ana Ribeiro"))
        .setPublisher(QStringLiteral("Salt Press")).setDate(QStringLiteral("2019"));
    // A printed page a chapter: a page begins where its chapter does.
    writer.addSections(8, 12).setPageCount(8);
    ASSERT_TRUE(writer.write(path));
    ASSERT_TRUE(apptest::storeSignedInAccount(home.path(), QStringLiteral("place.reader@example.org"),
                                              { { path, isbn, true } }));
    ASSERT_TRUE(apptest::storeContentsClosed(home.path(), { isbn }));
    RunningApplication app(home);
    QString fqid;
    const auto window = openBook(app, &fqid);
    ASSERT_TRUE(window.has_value());
    const QString start = waitForNewPlace(app, fqid, QString());

    // Go to page 5 (Ctrl+G).
    pointInto(*window);
    m_x.key(QStringLiteral("g"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(waitForWindow(QStringLiteral("Go to Page...")).has_value()) << app.log().toStdString();
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("Go to Page..."), 20000));
    m_x.type(QStringLiteral("5"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Go to Page...")));
    const QString atFive = waitForNewPlace(app, fqid, start);
    ASSERT_FALSE(atFive.isEmpty()) << app.log().toStdString();

    // Go ▸ Cite…: the place's page is in the citation.
    pointInto(*window);
    ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("g"), { QStringLiteral("Alt_L") }); },
                               QStringLiteral("Cite\u2026"), true));
    ASSERT_TRUE(app.waitForLog("citation shown: MLA: ", 1, 60000)) << app.log().toStdString();
    const QString cited = lastLogged(app, QStringLiteral("citation shown: MLA: "));
    EXPECT_EQ(cited, QStringLiteral("Ribeiro, Ana. Harbour Charts. Salt Press, 2019, p. 5.")) << cited.toStdString();
    ASSERT_TRUE(app.waitForLog("citation page shown: MLA ", 1, 60000)) << app.log().toStdString();
    std::optional<QRect> cancel, page;
    ASSERT_TRUE(testsupport::waitFor([&] {
        cancel = sheetPlace(app, QStringLiteral("Cancel"));
        page = sheetPlace(app, QStringLiteral("page"));
        return cancel && page;
    }, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("place-1-cited"));
    // The page is whole, its buttons below it.
    EXPECT_GE(cancel->top(), page->bottom());
    m_x.click(cancel->center());
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Citation")));
    // The keyboard is the book's again.
    const QString title = m_x.windowFrame(QStringLiteral("Harbour Charts")) ? QStringLiteral("Harbour Charts")
                                                                           : QStringLiteral("My Library");
    ASSERT_TRUE(waitForKeyboard(title, 20000)) << app.log().toStdString();

    // Go ▸ Copy Link…, Copy: the application's own link to the place.
    pointInto(*window);
    const int sheets = app.count(QStringLiteral("page URL sheet: Copy at"));
    ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("g"), { QStringLiteral("Alt_L") }); },
                               QStringLiteral("Copy Link\u2026"), true));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("page URL sheet: Copy at"), sheets + 1, 20000)) << app.log().toStdString();
    const QRegularExpression copyPlace(QStringLiteral("page URL sheet: Copy at (-?\\d+) (-?\\d+) (\\d+) (\\d+)"));
    QRegularExpressionMatch copy;
    for (auto matches = copyPlace.globalMatch(app.log()); matches.hasNext();)
        copy = matches.next();
    ASSERT_TRUE(copy.hasMatch());
    screenshot(QStringLiteral("place-2-link-sheet"));
    QGuiApplication::clipboard()->clear();
    m_x.click(QRect(copy.captured(1).toInt(), copy.captured(2).toInt(), copy.captured(3).toInt(),
                    copy.captured(4).toInt()).center());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("page URL copied"), 1, 20000)) << app.log().toStdString();
    QString link;
    ASSERT_TRUE(testsupport::waitFor([&] { return !(link = QGuiApplication::clipboard()->text()).isEmpty(); }, 10000));
    // In the brand's own scheme, which the application opens.
    EXPECT_TRUE(link.startsWith(QStringLiteral("pagemoor://") + fqid + QStringLiteral("/epubcfi("))) << link.toStdString();

    // Back to the book's start, then the link handed to the application.
    pointInto(*window);
    m_x.key(QStringLiteral("Home"));
    const QString home_ = waitForNewPlace(app, fqid, atFive);
    ASSERT_FALSE(home_.isEmpty());
    QProcess second;
    second.setProcessEnvironment(home.m_environment);
    second.start(QStringLiteral(PAGEMOOR_APP_PATH), { link });
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("handleFQKLink("), 1, 20000)) << app.log().toStdString();
    EXPECT_EQ(waitForNewPlace(app, fqid, home_), atFive) << app.log().toStdString();
    screenshot(QStringLiteral("place-3-link-opened"));
    EXPECT_TRUE(app.stop());
}

TEST_F(CitationEndToEnd, EveryStyleOfARealBookIsShownAndTheChosenOneCopied)
{
    const QString manual = QStringLiteral("/usr/share/doc/live-manual/epub/live-manual.en.epub");
    if (!QFileInfo::exists(manual))
        GTEST_SKIP() << "the system's Live Systems Manual is not installed";
    apptest::AppHome home;
    ASSERT_TRUE(home.isValid());
    const QString isbn = QStringLiteral("9780000000369");
    const QString book = home.path(isbn + QStringLiteral(".epub"));
    ASSERT_TRUE(QFile::copy(manual, book));
    ASSERT_TRUE(apptest::storeSignedInAccount(home.path(), QStringLiteral("citation.reader@example.org"),
                                              { { book, isbn, true } }));
    ASSERT_TRUE(apptest::storeContentsClosed(home.path(), { isbn }));
    RunningApplication app(home);
    QString fqid;
    const auto window = openBook(app, &fqid);
    ASSERT_TRUE(window.has_value());
    pointInto(*window);

    // Go ▸ Cite…: the sheet opens on its first style.
    ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("g"), { QStringLiteral("Alt_L") }); },
                               QStringLiteral("Cite\u2026"), true));
    ASSERT_TRUE(app.waitForLog("citation shown: ", 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("citation page shown: ", 1, 60000)) << app.log().toStdString();
    bool withABNT = false;
    ASSERT_TRUE(testsupport::waitFor([&] {
        withABNT = sheetPlace(app, QStringLiteral("ABNT")).has_value();
        return sheetPlace(app, QStringLiteral("Copy")).has_value();
    }, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("citation-1-opened"));
    // ABNT, where the brand offers it, comes first; MLA otherwise.
    QStringList styles = { QStringLiteral("MLA"), QStringLiteral("APA"), QStringLiteral("Harvard"),
                           QStringLiteral("Vancouver") };
    if (withABNT)
        styles.prepend(QStringLiteral("ABNT"));
    const QString opened = lastLogged(app, QStringLiteral("citation shown: "));
    ASSERT_TRUE(opened.startsWith(styles.first() + QStringLiteral(": "))) << opened.toStdString();

    // Each style's tab shows the book in that style: the author, the title, the year.
    QHash<QString, QString> texts;
    texts.insert(styles.first(), opened.mid(styles.first().size() + 2));
    for (const QString &style : std::as_const(styles)) {
        const QString line = QStringLiteral("citation shown: ") + style + QStringLiteral(": ");
        if (style != styles.first()) {
            std::optional<QRect> tab;
            ASSERT_TRUE(testsupport::waitFor([&] { return (tab = sheetPlace(app, style)).has_value(); }, 20000))
                << style.toStdString();
            const int before = app.count(line);
            const QString pageLine = QStringLiteral("citation page shown: ") + style + QLatin1Char(' ');
            const int pagesBefore = app.count(pageLine);
            m_x.click(tab->center());
            ASSERT_TRUE(app.waitForLog(line, before + 1, 60000)) << style.toStdString() << "\n" << app.log().toStdString();
            texts.insert(style, lastLogged(app, line));
            ASSERT_TRUE(app.waitForLog(pageLine, pagesBefore + 1, 60000)) << style.toStdString();
            ASSERT_TRUE(testsupport::waitFor([&] { return sheetPlace(app, QStringLiteral("Copy")).has_value(); }, 20000));
        }
        const QString text = texts.value(style);
        EXPECT_TRUE(text.contains(QStringLiteral("Live Systems Manual"))) << style.toStdString() << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2015")) || style == QStringLiteral("ABNT"))
            << style.toStdString() << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Live Systems Project"), Qt::CaseInsensitive)) << text.toStdString();
        screenshot(QStringLiteral("citation-2-") + style);
    }
    EXPECT_EQ(texts.value(QStringLiteral("APA")), QStringLiteral("Live Systems Project. (2015). Live Systems Manual."));
    EXPECT_NE(texts.value(QStringLiteral("MLA")), texts.value(QStringLiteral("APA")));

    // APA chosen and copied: the clipboard holds that style, rich and plain.
    QGuiApplication::clipboard()->clear();
    const QString apaLine = QStringLiteral("citation page shown: APA ");
    const int shown = app.count(apaLine);
    std::optional<QRect> place;
    ASSERT_TRUE(testsupport::waitFor([&] { return (place = sheetPlace(app, QStringLiteral("APA"))).has_value(); }, 20000));
    m_x.click(place->center());
    ASSERT_TRUE(app.waitForLog(apaLine, shown + 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return (place = sheetPlace(app, QStringLiteral("Copy"))).has_value(); }, 20000));
    m_x.click(place->center());
    ASSERT_TRUE(app.waitForLog("citation copied: APA", 1, 20000)) << app.log().toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return QGuiApplication::clipboard()->text() == texts.value("APA"); }, 10000))
        << "clipboard: " << QGuiApplication::clipboard()->text().toStdString();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->html().contains(QStringLiteral("<em>Live Systems Manual</em>"))) << data->html().toStdString();
    screenshot(QStringLiteral("citation-3-copied"));
    EXPECT_TRUE(app.stop());
}

} // namespace
