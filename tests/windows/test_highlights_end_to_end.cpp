// Highlights in the built application's reader, driven with real mouse drags,
// clicks and keys on the X display the tests run on, in a reflowable book, a
// fixed-layout book and a PDF: a sentence selected by dragging gets the
// selection menu beside it, is highlighted in a chosen colour, gets a note
// and is copied, and a word's definition shows; the highlight stays on the
// same words when the book is closed and opened again, when the application
// starts again and when the text grows; it is deleted from its own menu,
// after the question its note brings. A word without a definition, and no
// dictionary: the definition's popup says so and offers the web search.
#include "ReaderScreenTest.h"
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/ScreenSettling.h"
#include "support/Waits.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using apptest::RunningApplication;

const QString kBookId = QStringLiteral("tide-tables");
const QString kSentence = QStringLiteral("Salt wind crossed the harbour at dawn.");
// The sentence's paragraph is drawn on this colour, found on the screen.
const QColor kParagraph(0xcf, 0xe8, 0xff);
// A paragraph of one word, to look up, on this colour.
const QColor kWordParagraph(0xff, 0xe0, 0xc0);

const QString kTables
    = QStringLiteral("The tables give the hours of high and low water for every day of the year, line %1.");

// The kinds of book the highlights are made in: each holds the sentence on
// its paragraph's colour and, below it, the word on its own.
enum class BookKind { reflowable, fixedLayout, pdf };

struct BookCase
{
    const char *name;
    BookKind kind;
    // Notes are written in the margin beside the page; else in a note window
    // (the margin shows the notes of reflowable pages only).
    bool notesInMargin;
};

const BookCase kBooks[] = {
    { "Reflowable", BookKind::reflowable, true },
    { "FixedLayout", BookKind::fixedLayout, false },
    { "Pdf", BookKind::pdf, false },
};

const QString kStyle = QStringLiteral(".target { background: #cfe8ff; font-size: 1.6em; line-height: 1.6; }"
                                      ".word { background: #ffe0c0; font-size: 1.6em; line-height: 1.6; }");

QString firstPageBody(int tables, const QString &word)
{
    QString body = QStringLiteral("<p class=\"target\">%1</p><p class=\"word\">%2</p>").arg(kSentence, word);
    for (int i = 0; i < tables; ++i)
        body += testsupport::EpubWriter::paragraph(kTables.arg(i + 1));
    return body;
}

bool writeBook(BookKind kind, const QString &path, const QString &word = QStringLiteral("harbour"))
{
    switch (kind) {
    case BookKind::reflowable: {
        testsupport::EpubSection first(QStringLiteral("tides"), QStringLiteral("Tides"));
        first.style = kStyle;
        first.body = firstPageBody(8, word);
        return testsupport::EpubWriter()
            .setTitle(QStringLiteral("Tide Tables"))
            .addSection(first)
            .addSections(2, 6)
            .write(path);
    }
    case BookKind::fixedLayout: {
        // Pages of a fixed size, one at a time, the text set in pixels.
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Tide Tables"))
            .addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"))
            .addMeta(QStringLiteral("rendition:spread"), QStringLiteral("none"));
        for (int page = 0; page < 3; ++page) {
            testsupport::EpubSection section(QStringLiteral("page%1").arg(page + 1),
                                             page == 0 ? QStringLiteral("Tides") : QStringLiteral("Page %1").arg(page + 1));
            section.viewport = QStringLiteral("width=700, height=900");
            section.style = QStringLiteral("body { margin: 40px; font-size: 18px; width: 620px; }") + kStyle;
            section.body = page == 0 ? firstPageBody(6, word) : testsupport::EpubWriter::paragraph(kTables.arg(page));
            writer.addSection(section);
        }
        return writer.write(path);
    }
    case BookKind::pdf: {
        QStringList lines { kSentence, word };
        for (int i = 0; i < 8; ++i)
            lines << kTables.arg(i + 1).left(48);
        testsupport::PdfWriter writer;
        writer.setTitle(QStringLiteral("Tide Tables"))
            .setPageCount(3)
            .setPageSize(500, 700)
            .setLineFontSize(20)
            .setLineSpacing(120, 44)
            .setPageLines(0, lines)
            .setLineBackground(0, 0, kParagraph)
            .setLineBackground(0, 1, kWordParagraph);
        return writer.write(path);
    }
    }
    return false;
}

// A dictionary server of the test's own, with the English dictionary the
// machine's setup installs, on a free port of this machine.
class DictServer
{
public:
    DictServer()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return;
        port = probe.serverPort();
        probe.close();
        QFile config(m_dir.filePath(QStringLiteral("dictd.conf")));
        if (!m_dir.isValid() || !config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral("global {\nlisten_to 127.0.0.1\nport %1\npid_file %2\n}\n"
                                    "database gcide {\n data /usr/share/dictd/gcide.dict.dz\n"
                                    " index /usr/share/dictd/gcide.index\n}\n")
                         .arg(port)
                         .arg(m_dir.filePath(QStringLiteral("dictd.pid")))
                         .toUtf8());
        config.close();
        // Started by root, the server drops to its own user before it reads
        // its configuration: every folder above the file lets others pass
        // (not list), wherever the checkout lies, and the file may be read.
        config.setPermissions(config.permissions() | QFileDevice::ReadOther);
        for (QDir folder(m_dir.path()); !folder.isRoot(); folder.cdUp()) {
            QFile entry(folder.absolutePath());
            if (!(entry.permissions() & QFileDevice::ExeOther))
                entry.setPermissions(entry.permissions() | QFileDevice::ExeOther);
        }
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("/usr/sbin/dictd"),
                        { QStringLiteral("-d"), QStringLiteral("nodetach"), QStringLiteral("--config"), config.fileName(),
                          QStringLiteral("--locale"), QStringLiteral("C.UTF-8") });
        m_running = m_process.waitForStarted(10000) && testsupport::waitFor([this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            return socket.waitForConnected(200);
        }, 20000);
    }
    ~DictServer() { stop(); }
    // Ends the server: the port no longer answers.
    bool stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
        return testsupport::waitFor([this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            return !socket.waitForConnected(200);
        }, 10000);
    }
    bool isRunning() const { return m_running; }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }
    quint16 port = 0;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_running = false;
};

// A home whose account is signed in, its library holding the book; its
// dictionary is the server on `dictPort`.
class TideHome : public apptest::AppHome
{
public:
    TideHome(BookKind kind, quint16 dictPort, const QString &word = QStringLiteral("harbour"))
        : apptest::AppHome({ QStringLiteral("DictionaryServer=127.0.0.1:%1").arg(dictPort) })
    {
        const QString path
            = m_dir.filePath(kBookId + (kind == BookKind::pdf ? QStringLiteral(".pdf") : QStringLiteral(".epub")));
        m_ready = writeBook(kind, path, word)
               && apptest::storeSignedInAccount(m_dir.path(), QStringLiteral("tides@example.org"), { { path, kBookId, true } });
    }
    bool isReady() const { return isValid() && m_ready; }

    // Web addresses the application opens go to a program of the test's
    // own, the home's handler of web addresses and its browser, which
    // writes each one as a line of `openedAddresses()`.
    bool recordOpenedAddresses()
    {
        const QString recorder = m_dir.filePath(QStringLiteral("record-address"));
        QFile script(recorder);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(m_dir.filePath(QStringLiteral("opened"))).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        QDir().mkpath(m_dir.filePath(QStringLiteral("data/applications")));
        QFile desktop(m_dir.filePath(QStringLiteral("data/applications/record-address.desktop")));
        QFile handlers(m_dir.filePath(QStringLiteral("config/mimeapps.list")));
        if (!desktop.open(QIODevice::WriteOnly) || !handlers.open(QIODevice::WriteOnly))
            return false;
        desktop.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Record\nExec=%1 %u\n"
                                     "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
                          .arg(recorder)
                          .toUtf8());
        handlers.write("[Default Applications]\nx-scheme-handler/http=record-address.desktop\n"
                       "x-scheme-handler/https=record-address.desktop\n");
        m_environment.insert(QStringLiteral("BROWSER"), recorder);
        m_environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        m_environment.remove(QStringLiteral("DESKTOP_SESSION"));
        return true;
    }
    QStringList openedAddresses() const
    {
        QFile file(m_dir.filePath(QStringLiteral("opened")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    bool m_ready = false;
};

bool near(const QColor &c, const QColor &to)
{
    return std::abs(c.red() - to.red()) < 6 && std::abs(c.green() - to.green()) < 6 && std::abs(c.blue() - to.blue()) < 6;
}

bool isParagraph(const QColor &c)
{
    return near(c, kParagraph);
}

// A highlight's colour over the paragraph: neither the paragraph's colour
// nor its letters (the paragraph's colour darkened, each channel in the
// same proportion), nor the page, nor the word paragraph.
bool isHighlight(const QColor &c)
{
    const int off = std::abs(c.red() * kParagraph.green() - c.green() * kParagraph.red())
                  + std::abs(c.blue() * kParagraph.green() - c.green() * kParagraph.blue());
    const int spread = std::max({ c.red(), c.green(), c.blue() }) - std::min({ c.red(), c.green(), c.blue() });
    return off > 20 * 255 && c.lightness() > 60 && spread > 30 && !near(c, kWordParagraph);
}

class HighlightsEndToEnd : public apptest::ReaderScreenTest, public ::testing::WithParamInterface<BookCase>
{
protected:
    // The sentence's paragraph on the screen: the largest region of its
    // colour, or of a highlight over it, that starts where the word's
    // paragraph below it starts. Without that paragraph in sight no page
    // shows (a cover of the library, say, has highlight-like colours too).
    std::optional<QRect> paragraph(const QImage &screen)
    {
        const auto words = testsupport::regionsOf(
            screen, screen.rect(), [](const QColor &c) { return near(c, kWordParagraph); }, QSize(200, 20));
        const auto regions = testsupport::regionsOf(
            screen, screen.rect(), [](const QColor &c) { return isParagraph(c) || isHighlight(c); }, QSize(200, 20));
        std::optional<QRect> found;
        for (const QRect &region : regions) {
            const bool aboveWord = std::any_of(words.begin(), words.end(), [&](const QRect &word) {
                return std::abs(word.left() - region.left()) <= 8 && word.top() > region.top()
                    && word.top() - region.bottom() < 120;
            });
            if (aboveWord && (!found || region.width() * region.height() > found->width() * found->height()))
                found = region;
        }
        return found;
    }

    // The share of the paragraph's box that a highlight covers.
    static double highlightedShare(const QImage &screen, const QRect &box)
    {
        int highlighted = 0;
        int all = 0;
        for (int y = box.top() + 2; y < box.bottom() - 2; y += 2) {
            for (int x = box.left() + 2; x < box.right() - 2; x += 2) {
                ++all;
                if (isHighlight(screen.pixelColor(x, y)))
                    ++highlighted;
            }
        }
        return all ? double(highlighted) / all : 0.0;
    }

    // Waits until the paragraph shows, and is highlighted (or not).
    ::testing::AssertionResult paragraphHighlighted(bool highlighted, QRect *where = nullptr)
    {
        std::optional<QRect> box;
        double share = 0;
        const bool seen = testsupport::waitFor(
            [&] {
                const QImage screen = m_x.grabScreen();
                // The highlight covers the paragraph's own colour: look for
                // it a little wider than what shows of it.
                box = paragraph(screen);
                if (!box)
                    return false;
                share = highlightedShare(screen, *box);
                return highlighted ? share > 0.25 : share < 0.05;
            },
            30000);
        if (where && box)
            *where = *box;
        if (!seen)
            return ::testing::AssertionFailure()
                << (box ? "the paragraph's highlighted share stayed " + std::to_string(share) : "no paragraph shown");
        return ::testing::AssertionSuccess();
    }

    // The paragraph's place on a screen that has settled, where pointer
    // actions may go: a page that opened with its contents panel is laid
    // out again for the width the panel leaves it, its text moved.
    ::testing::AssertionResult settledParagraph(bool highlighted, QRect *where)
    {
        for (int look = 0; look < 10; ++look) {
            QRect seen;
            if (auto shown = paragraphHighlighted(highlighted, &seen); !shown)
                return shown;
            const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
            const auto settled = paragraph(screen);
            if (settled && *settled == seen) {
                *where = seen;
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "the paragraph kept moving";
    }

    ::testing::AssertionResult openBook(RunningApplication &app, int times)
    {
        return openFirstCard(app, QStringLiteral("contents panel installed"), times, times == 1, &m_window);
    }

    // Opens the menu of the highlight with a click on its words.
    ::testing::AssertionResult openHighlightMenu(RunningApplication &app, const QRect &box)
    {
        const int before = app.count(QStringLiteral("selection menu shown for a highlight"));
        m_x.click(QPoint(box.left() + 30, box.center().y()));
        if (!app.waitForLog(QStringLiteral("selection menu shown for a highlight"), before + 1, 20000))
            return ::testing::AssertionFailure() << "no menu for the highlight\n" << app.log().toStdString();
        if (!menuHasKeys())
            return ::testing::AssertionFailure() << "the highlight's menu did not get the keyboard";
        return ::testing::AssertionSuccess();
    }

    // The window the book shows in: its own, or the library's as a tab.
    unsigned long readerWindow()
    {
        const unsigned long own = m_x.windowId(QStringLiteral("Tide Tables"));
        return own ? own : libraryWindowId();
    }

    // Keys typed before the menu (a window without a title) has the keyboard
    // would go to the page: waits until a window other than the reader's has it.
    [[nodiscard]] bool menuHasKeys()
    {
        const unsigned long reader = readerWindow();
        return reader && testsupport::waitFor(
            [&] {
                const unsigned long focused = m_x.focusWindow();
                return focused > 1 && focused != reader;
            },
            10000);
    }

    // The names of what had the keyboard in the selection menu, in order.
    static QStringList menuFocus(const RunningApplication &app)
    {
        static const QRegularExpression line(QStringLiteral("selection menu focus: ([^\\t\\n]*)"));
        QStringList names;
        auto matches = line.globalMatch(app.log());
        while (matches.hasNext())
            names.append(matches.next().captured(1));
        return names;
    }

    // Presses Space on the control that `wanted` picks (from its name and
    // that of the control that had the keyboard first) in the menu opened
    // after the menu's `from`th keyboard move, moving there with Tab, each
    // Tab once the menu logged where the one before went.
    ::testing::AssertionResult pressInMenu(const RunningApplication &app, qsizetype from,
                                           const std::function<bool(const QString &, const QString &)> &wanted)
    {
        if (!testsupport::waitFor([&] { return menuFocus(app).size() > from; }, 10000))
            return ::testing::AssertionFailure() << "nothing in the menu has the keyboard\n" << app.log().toStdString();
        const QString first = menuFocus(app).at(from);
        for (int i = 0; i < 30; ++i) {
            const QStringList names = menuFocus(app);
            if (wanted(names.last(), first)) {
                m_x.key(QStringLiteral("space"));
                return ::testing::AssertionSuccess();
            }
            m_x.key(QStringLiteral("Tab"));
            if (!testsupport::waitFor([&] { return menuFocus(app).size() > names.size(); }, 10000))
                continue; // the Tab went nowhere: another
        }
        return ::testing::AssertionFailure() << "the menu's keys never reached the control\n" << app.log().toStdString();
    }

    // The reader's window takes the keyboard back by itself once a popup
    // over it closed.
    ::testing::AssertionResult readerGetsKeysBack()
    {
        const unsigned long window = readerWindow();
        if (!window)
            return ::testing::AssertionFailure() << "no reader window";
        if (!testsupport::waitFor([&] { return m_x.focusWindow() == window; }, 10000))
            return ::testing::AssertionFailure() << "no window has the keyboard but " << m_x.focusWindow();
        return ::testing::AssertionSuccess();
    }

    // The reader's window has the keyboard, given it with the pointer and the
    // window manager where it does not have it yet.
    ::testing::AssertionResult readerHasKeys()
    {
        const unsigned long window = readerWindow();
        if (!window)
            return ::testing::AssertionFailure() << "no reader window";
        pointInto(m_window);
        if (m_x.focusWindow() != window)
            m_x.focusWindow(window);
        if (!testsupport::waitFor([&] { return m_x.focusWindow() == window; }, 10000))
            return ::testing::AssertionFailure() << "the reader window did not get the keyboard";
        return ::testing::AssertionSuccess();
    }

    QRect m_window;
};

TEST_P(HighlightsEndToEnd, ASentenceIsHighlightedNotedCopiedKeptAndDeleted)
{
    DictServer dictionary;
    ASSERT_TRUE(dictionary.isRunning()) << "dictd (scripts/setup.sh installs it): " << dictionary.output().toStdString();
    TideHome home(GetParam().kind, dictionary.port);
    ASSERT_TRUE(home.isReady());
    QRect box;
    static const QRegularExpression shown(QStringLiteral("selection menu shown for a selection with (\\d+) swatches"));
    {
        RunningApplication app(home);
        ASSERT_TRUE(openBook(app, 1));
        const bool plain = settledParagraph(false, &box);
        screenshot(QStringLiteral("1-opened"));
        ASSERT_TRUE(plain) << app.log().toStdString();
        const int windows = m_x.viewableWindows();

        // A double click selects the one word; Define, below the swatches,
        // the highlighter button, Add Note and Copy, shows its definition.
        const auto words = testsupport::regionsOf(m_x.grabScreen(), QRect(QPoint(0, 0), QSize(4000, 4000)),
                                                  [](const QColor &c) { return near(c, kWordParagraph); }, QSize(120, 20));
        ASSERT_FALSE(words.isEmpty()) << "no word paragraph on the screen";
        const QPoint word(words.first().left() + 25, words.first().center().y());
        qsizetype focusFrom = menuFocus(app).size();
        m_x.click(word);
        m_x.click(word);
        ASSERT_TRUE(testsupport::waitFor([&] { return shown.match(app.log()).hasMatch(); }, 20000)) << app.log().toStdString();
        const int swatchCount = shown.match(app.log()).captured(1).toInt();
        screenshot(QStringLiteral("1-word-menu"));
        ASSERT_TRUE(menuHasKeys()) << "the word's menu did not get the keyboard";
        ASSERT_TRUE(pressInMenu(app, focusFrom, [](const QString &name, const QString &) { return name == QStringLiteral("Define"); }));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("definition shown: defined"), 1, 20000)) << app.log().toStdString();
        screenshot(QStringLiteral("1-definition"));
        m_x.key(QStringLiteral("Escape"));
        // The drag goes to the page once the definition has gone (a press on
        // its window, over the sentence, would not start a selection); the
        // page's window has the keyboard again.
        ASSERT_TRUE(testsupport::waitFor([&] { return m_x.viewableWindows() <= windows; }, 10000))
            << "the definition stayed";
        ASSERT_TRUE(readerGetsKeysBack());

        // A drag across the sentence selects it; the menu appears beside it.
        ASSERT_TRUE(settledParagraph(false, &box));
        const int y = box.center().y();
        focusFrom = menuFocus(app).size();
        m_x.moveTo(QPoint(box.left() + 2, y));
        m_x.sync();
        m_x.press(1);
        m_x.sync();
        // Small steps first: the drag starts where the button went down.
        for (int x = box.left() + 6; x < box.left() + 40; x += 6)
            m_x.moveTo(QPoint(x, y));
        for (int x = box.left() + 40; x < box.right() - 3; x += 40)
            m_x.moveTo(QPoint(x, y));
        m_x.moveTo(QPoint(box.right() - 3, y));
        m_x.release(1);
        ASSERT_TRUE(app.waitForLog(QStringLiteral("selection menu shown for a selection"), 2, 20000)) << app.log().toStdString();
        ASSERT_GE(swatchCount, 2) << "the account's highlighters";
        screenshot(QStringLiteral("2-selection-menu"));
        ASSERT_TRUE(menuHasKeys()) << "the selection menu did not get the keyboard";
        // Beside the sentence: below it or above it, over its columns.
        const auto menu = m_x.frameOf(m_x.focusWindow());
        ASSERT_TRUE(menu.has_value());
        EXPECT_TRUE(menu->left() < box.right() && menu->right() > box.left()
                    && ((menu->top() >= box.bottom() - 20 && menu->top() - box.bottom() < 60)
                        || (menu->bottom() <= box.top() + 20 && box.top() - menu->bottom() < 60)))
            << "menu at " << menu->x() << "," << menu->y() << " " << menu->width() << "x" << menu->height()
            << ", sentence at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();

        // The second colour: Tab from the first swatch, Space.
        ASSERT_TRUE(pressInMenu(app, focusFrom, [](const QString &name, const QString &first) {
            return name != first && name.startsWith(QStringLiteral("Create ")) && name.endsWith(QStringLiteral(" highlight"));
        }));
        // "Create <name> highlight": the highlighter chosen.
        const QString chosen = menuFocus(app).last().mid(7).chopped(10);
        ASSERT_TRUE(app.waitForLog(QStringLiteral("selection menu: selection highlighted"), 1, 20000)) << app.log().toStdString();
        ASSERT_TRUE(paragraphHighlighted(true, &box)) << app.log().toStdString();
        screenshot(QStringLiteral("3-highlighted"));

        // Its menu: past the swatches and the highlighter button to Add Note.
        // The note is written in the margin beside the page, Return saving
        // it; or in the note window, Ctrl+Return saving it.
        focusFrom = menuFocus(app).size();
        ASSERT_TRUE(openHighlightMenu(app, box));
        screenshot(QStringLiteral("4-highlight-menu"));
        // The highlight is the chosen highlighter's: its swatch, first, deletes it.
        ASSERT_TRUE(testsupport::waitFor([&] { return menuFocus(app).size() > focusFrom; }, 10000)) << app.log().toStdString();
        EXPECT_EQ(menuFocus(app).at(focusFrom), QStringLiteral("Delete %1 highlight").arg(chosen));
        const QString editing = QStringLiteral("margin: a note's editor has the keyboard");
        const int editors = app.count(editing);
        ASSERT_TRUE(pressInMenu(app, focusFrom, [](const QString &name, const QString &) { return name == QStringLiteral("Add Note"); }));
        if (GetParam().notesInMargin) {
            ASSERT_TRUE(app.waitForLog(editing, editors + 1, 20000)) << app.log().toStdString();
        } else {
            ASSERT_TRUE(app.waitForLog(QStringLiteral("highlight note editor opened"), 1, 20000)) << app.log().toStdString();
            ASSERT_TRUE(waitForKeyboard(QStringLiteral("Note"))) << "the note window did not get the keyboard";
        }
        m_x.type(QStringLiteral("Check the spring tides"));
        screenshot(QStringLiteral("5-note"));
        if (GetParam().notesInMargin) {
            m_x.key(QStringLiteral("Return"));
            ASSERT_TRUE(app.waitForLog(QStringLiteral("margin: note saved (22 characters)"), 1, 20000)) << app.log().toStdString();
        } else {
            m_x.key(QStringLiteral("Return"), { QStringLiteral("Control_L") });
            ASSERT_TRUE(app.waitForLog(QStringLiteral("highlight note saved (22 characters)"), 1, 20000)) << app.log().toStdString();
        }
        // A margin opened beside the page leaves it narrower.
        ASSERT_TRUE(settledParagraph(true, &box)) << app.log().toStdString();

        // Copy, one row further: the clipboard holds the sentence as plain text.
        QGuiApplication::clipboard()->clear();
        focusFrom = menuFocus(app).size();
        ASSERT_TRUE(openHighlightMenu(app, box));
        ASSERT_TRUE(pressInMenu(app, focusFrom, [](const QString &name, const QString &) { return name == QStringLiteral("Copy"); }));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("selection menu: text copied"), 1, 20000)) << app.log().toStdString();
        ASSERT_TRUE(testsupport::waitFor([&] { return QGuiApplication::clipboard()->text() == kSentence; }, 10000))
            << "clipboard: " << QGuiApplication::clipboard()->text().toStdString();

        // Closed and opened again: the highlight is on the same words.
        ASSERT_TRUE(readerHasKeys());
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog(QStringLiteral("WindowManager::close()"), 1, 20000)) << app.log().toStdString();
        ASSERT_TRUE(openBook(app, 2));
        ASSERT_TRUE(paragraphHighlighted(true, &box)) << "after reopening";
        screenshot(QStringLiteral("6-reopened"));
        app.terminate();
        ASSERT_TRUE(app.m_process.waitForFinished(20000));
    }

    // The application started again: still there; with bigger text, still on its words.
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, 1));
    ASSERT_TRUE(settledParagraph(true, &box)) << "after a restart";
    if (GetParam().notesInMargin) {
        ASSERT_TRUE(app.waitForLog(QStringLiteral("margin: note button for a note of 22 characters"), 1, 20000))
            << app.log().toStdString();
    }
    screenshot(QStringLiteral("7-restarted"));
    const QRect before = box;
    ASSERT_TRUE(readerHasKeys());
    m_x.key(QStringLiteral("equal"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("reader command: Increase text size"), 1, 20000)) << app.log().toStdString();
    std::optional<QRect> now;
    const bool grew = testsupport::waitFor(
        [&] {
            now = paragraph(m_x.grabScreen());
            return now && now->height() > before.height();
        },
        30000);
    screenshot(QStringLiteral("8-bigger-text"));
    ASSERT_TRUE(grew) << "the text did not grow: " << before.height() << " high before, "
                      << (now ? now->height() : -1) << " after\n" << app.log().toStdString();
    ASSERT_TRUE(paragraphHighlighted(true, &box)) << "with bigger text";

    // Its own swatch, first in its menu, deletes it: the note asks first.
    ASSERT_TRUE(openHighlightMenu(app, box));
    m_x.key(QStringLiteral("space"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("asking before deleting a highlight with a note"), 1, 20000))
        << app.log().toStdString();
    EXPECT_FALSE(app.log().contains(QStringLiteral("highlight deleted")));
    screenshot(QStringLiteral("9-question"));
    // Return answers Delete once the question has the keys.
    bool deleted = false;
    for (int i = 0; i < 10 && !deleted; ++i) {
        m_x.key(QStringLiteral("Return"));
        deleted = app.waitForLog(QStringLiteral("highlight deleted"), 1, 2000);
    }
    ASSERT_TRUE(deleted) << app.log().toStdString();
    ASSERT_TRUE(paragraphHighlighted(false, &box)) << "after deleting";
    screenshot(QStringLiteral("10-deleted"));
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

// A word the dictionary has no definition of, then the dictionary gone: the
// definition's popup says so each time and offers the web search, which
// opens the search's address with the word encoded in it; the menu's own
// web search opens the same address.
class DefineEndToEnd : public HighlightsEndToEnd
{
};

TEST_P(DefineEndToEnd, SaysWhenThereIsNoDefinitionOrNoDictionary)
{
    DictServer dictionary;
    ASSERT_TRUE(dictionary.isRunning()) << "dictd (scripts/setup.sh installs it): " << dictionary.output().toStdString();
    const QString word = QStringLiteral("Wrackm\u00f8re");
    const QString address = QStringLiteral("https://en.wikipedia.org/wiki/Special:Search?search=Wrackm%C3%B8re");
    TideHome home(GetParam().kind, dictionary.port, word);
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(home.recordOpenedAddresses());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, 1));
    QRect box;
    ASSERT_TRUE(settledParagraph(false, &box)) << app.log().toStdString();
    const int windows = m_x.viewableWindows();

    // The word chosen with a double click, then a row of its menu pressed.
    const auto choose = [&](const QString &row) -> ::testing::AssertionResult {
        const auto words = testsupport::regionsOf(m_x.grabScreen(), QRect(QPoint(0, 0), QSize(4000, 4000)),
                                                  [](const QColor &c) { return near(c, kWordParagraph); }, QSize(120, 20));
        if (words.isEmpty())
            return ::testing::AssertionFailure() << "no word paragraph on the screen";
        const QPoint at(words.first().left() + 25, words.first().center().y());
        const qsizetype from = menuFocus(app).size();
        const int menus = app.count(QStringLiteral("selection menu shown for a selection"));
        m_x.click(at);
        m_x.click(at);
        if (!app.waitForLog(QStringLiteral("selection menu shown for a selection"), menus + 1, 20000))
            return ::testing::AssertionFailure() << "no menu for the word\n" << app.log().toStdString();
        if (!menuHasKeys())
            return ::testing::AssertionFailure() << "the word's menu did not get the keyboard";
        return pressInMenu(app, from, [&](const QString &name, const QString &) { return name == row; });
    };
    // The popup has gone and the page's window has the keyboard again.
    const auto popupGone = [&]() -> ::testing::AssertionResult {
        if (!testsupport::waitFor([&] { return m_x.viewableWindows() <= windows; }, 10000))
            return ::testing::AssertionFailure() << "the popup stayed";
        return readerGetsKeysBack();
    };
    // The recorded addresses reach `count`, each the search of the word.
    const auto opened = [&](int count) -> ::testing::AssertionResult {
        if (!testsupport::waitFor([&] { return home.openedAddresses().size() >= count; }, 20000))
            return ::testing::AssertionFailure() << "no address opened\n" << app.log().toStdString();
        const QStringList addresses = home.openedAddresses();
        if (addresses.size() != count || addresses.count(address) != count)
            return ::testing::AssertionFailure() << "opened: " << addresses.join(QLatin1Char(' ')).toStdString();
        return ::testing::AssertionSuccess();
    };

    // No definition, then no dictionary: the popup says which; its search
    // button has the keyboard.
    const struct
    {
        bool dictionaryGone;
        const char *shown;
        const char *picture;
    } answers[] = {
        { false, "definition shown: no match", "1-no-definition" },
        { true, "definition shown: unreachable", "2-no-dictionary" },
    };
    int searches = 0;
    for (const auto &answer : answers) {
        SCOPED_TRACE(answer.shown);
        if (answer.dictionaryGone) {
            ASSERT_TRUE(dictionary.stop());
        }
        ASSERT_TRUE(choose(QStringLiteral("Define")));
        ASSERT_TRUE(app.waitForLog(QString::fromLatin1(answer.shown), 1, 20000)) << app.log().toStdString();
        screenshot(QString::fromLatin1(answer.picture));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(opened(++searches));
        ASSERT_TRUE(popupGone());
    }

    // The menu's own web search.
    ASSERT_TRUE(choose(QStringLiteral("Search with Wikipedia")));
    ASSERT_TRUE(opened(++searches));
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

INSTANTIATE_TEST_SUITE_P(Books, HighlightsEndToEnd, ::testing::ValuesIn(kBooks),
                         [](const ::testing::TestParamInfo<BookCase> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Dictionary, DefineEndToEnd,
                         ::testing::Values(BookCase { "NoDefinition", BookKind::reflowable, true }),
                         [](const ::testing::TestParamInfo<BookCase> &info) { return std::string(info.param.name); });

} // namespace
