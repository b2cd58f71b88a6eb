// Read aloud in the built application, with real input on the X display and
// a real voice: a speech-dispatcher of the test's own whose eSpeak NG voices
// write what they say, and the sound of it, into files. A PDF book is opened;
// read aloud starts from the toolbar's More menu: the bar appears, the first
// sentence is spoken and marked on the page, and the pages turn as it reads
// on; it pauses and resumes from the bar; the speed goes up from the View
// menu's read-aloud commands and the voice changes in the settings' Voice
// tab; closing the book stops the speech and takes the bar away. An EPUB
// book is read aloud from a word selected on its page, through the
// selection menu: speech starts at the word's sentence, each sentence is
// marked on the page, and it goes on into the next chapter. In light and in
// dark.
#include "ReaderScreenTest.h"
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/ScreenRegions.h"
#include "support/SpeechDispatcher.h"
#include "support/Waits.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;

const QString kBookId = QStringLiteral("harbour-log");

// Pages of four short sentences, one a line: long enough to be still reading
// when the voice changes.
constexpr int kPages = 8;

QStringList pageLines(int page)
{
    static const char *words[] = { "one", "two", "three", "four", "five", "six", "seven", "eight" };
    QStringList lines;
    for (int line = 1; line <= 4; ++line)
        lines << QStringLiteral("Page %1 line %2 of the log.").arg(QLatin1String(words[page])).arg(line);
    return lines;
}

bool writeBook(const QString &path)
{
    testsupport::PdfWriter writer;
    writer.setTitle(QStringLiteral("Harbour Log")).setPageCount(kPages).setPageSize(500, 700).setLineFontSize(20)
        .setLineSpacing(120, 44);
    for (int page = 0; page < kPages; ++page)
        writer.setPageLines(page, pageLines(page));
    return writer.write(path);
}

// The EPUB book: a chapter whose second and third paragraphs have borders
// of colours of their own at their left (found on the screen; the night
// mode keeps borders, not backgrounds), then a short chapter.
const QString kEpubId = QStringLiteral("harbour-tales");
const QString kWordSentence = QStringLiteral("Harbour bells rang twice across the sleeping water.");
const QString kNextChapter = QStringLiteral("The boats went out at first light.");
const QColor kWordParagraph(0xff, 0x80, 0x00);
const QColor kFollowingParagraph(0x00, 0x80, 0xff);

bool writeEpub(const QString &path)
{
    testsupport::EpubSection first(QStringLiteral("quay"), QStringLiteral("The Quay"));
    first.style = QStringLiteral("p { font-size: 1.4em; line-height: 1.6; }"
                                 ".word { border-left: 12px solid #ff8000; padding-left: 8px; }"
                                 ".following { border-left: 12px solid #0080ff; padding-left: 8px; }");
    first.body = QStringLiteral("<p>Lanterns swung over the quay.</p><p class=\"word\">%1</p>"
                                "<p class=\"following\">Gulls answered from the breakwater. The fog lifted slowly.</p>"
                                "<p>Nobody spoke.</p>")
                     .arg(kWordSentence);
    testsupport::EpubSection second(QStringLiteral("sea"), QStringLiteral("Open Sea"));
    second.body = QStringLiteral("<p>%1</p>").arg(kNextChapter);
    return testsupport::EpubWriter().setTitle(QStringLiteral("Harbour Tales")).addSection(first).addSection(second).write(path);
}

// A signed-in home with the book in its library and a speech service of its own.
class ReadAloudHome : public apptest::AppHome
{
public:
    explicit ReadAloudHome(const QStringList &settings, bool epub = false)
        : apptest::AppHome(settings), m_speech(QDir(m_dir.path()).filePath(QStringLiteral("speech")), 0.8)
    {
        const QString id = epub ? kEpubId : kBookId;
        const QString book = m_dir.filePath(id + (epub ? QStringLiteral(".epub") : QStringLiteral(".pdf")));
        m_ready = testsupport::SpeechDispatcher::available() && (epub ? writeEpub(book) : writeBook(book))
            && apptest::storeSignedInAccount(m_dir.path(), QStringLiteral("log@example.org"), { { book, id, true } })
            && apptest::storeContentsClosed(m_dir.path(), { id }) && m_speech.start();
        m_environment.insert(QStringLiteral("SPEECHD_ADDRESS"), m_speech.address());
    }
    bool isReady() const { return isValid() && m_ready; }
    testsupport::SpeechDispatcher &speech() { return m_speech; }

private:
    testsupport::SpeechDispatcher m_speech;
    bool m_ready = false;
};

// What each utterance said, and with which voice and at which rate.
QStringList texts(const QStringList &spoken)
{
    QStringList out;
    for (const QString &line : spoken)
        out << line.section(QLatin1Char('|'), 2);
    return out;
}

bool isInk(const QColor &c)
{
    return c.red() < 110 && c.green() < 110 && c.blue() < 110;
}

struct Look
{
    const char *name;
    bool dark;
};

class ReadAloudEndToEnd : public apptest::ReaderScreenTest, public ::testing::WithParamInterface<Look>
{
protected:
    // The toolbar's More button ("..."): the rightmost ink at the window's
    // top right, in the toolbar's row below the menu bar and the tabs.
    std::optional<QPoint> moreButton(const QRect &window)
    {
        const QRect strip(window.right() - 160, window.top() + 58, 150, 44);
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 800);
        const bool dark = GetParam().dark;
        for (int x = strip.right(); x > strip.left(); --x) {
            for (int y = strip.top(); y < strip.bottom(); ++y) {
                const QColor c = screen.pixelColor(x, y);
                if (dark ? c.lightness() > 170 && c.saturation() < 40 : isInk(c))
                    return QPoint(x - 6, y);
            }
        }
        return std::nullopt;
    }

    // The bar's buttons, where the bar lays them out.
    static QPoint playPause(const QRect &bar) { return bar.topLeft() + QPoint(160, 36); }
    static QPoint settings(const QRect &bar) { return bar.topLeft() + QPoint(284, 36); }

    // A click beside the page gives the book's window the keyboard back from
    // the read-aloud windows; waits until it has it.
    ::testing::AssertionResult keyboardToTheBook(const QRect &library)
    {
        const unsigned long bar = m_x.windowId(QStringLiteral("Read Aloud"));
        const unsigned long settings = m_x.windowId(QStringLiteral("Read Aloud Settings"));
        m_x.click(QPoint(library.left() + 30, library.center().y()));
        const bool moved = testsupport::waitFor(
            [&] {
                const unsigned long focus = m_x.focusWindow();
                return focus > 1 && focus != bar && focus != settings;
            },
            10000);
        if (!moved)
            return ::testing::AssertionFailure() << "the book's window did not take the keyboard";
        return ::testing::AssertionSuccess();
    }

    // The first line of the page's text on the screen: the first run of rows
    // with ink on the page (the largest white region of the window; the PDF
    // page is white in either look), the bar floating over it left out.
    std::optional<QRect> firstLine(const QRect &window, const QRect &bar)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 800);
        const auto pages = testsupport::regionsOf(
            screen, window, [](const QColor &c) { return c.lightness() > 245; }, QSize(200, 200), 4);
        if (pages.isEmpty())
            return std::nullopt;
        QRect page = pages.first();
        for (const QRect &candidate : pages) {
            if (candidate.width() * candidate.height() > page.width() * page.height())
                page = candidate;
        }
        // Below the menu bar, the tabs and the toolbar, which may join the page's white.
        QRect line;
        for (int y = std::max(page.top(), window.top() + 110); y <= page.bottom(); ++y) {
            int left = -1;
            int right = -1;
            for (int x = page.left() + 4; x < page.right() - 4; ++x) {
                if (!bar.contains(x, y) && isInk(screen.pixelColor(x, y))) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            }
            if (left >= 0)
                line = line.isNull() ? QRect(left, y, right - left + 1, 1) : line.united(QRect(left, y, right - left + 1, 1));
            else if (!line.isNull() && line.height() >= 6 && line.width() >= 40) // a line of words, not an arrow
                return line;
            else
                line = QRect();
        }
        return std::nullopt;
    }
};

} // namespace

TEST_P(ReadAloudEndToEnd, TheBarSpeaksMarksTurnsPagesAndGoesWithTheBook)
{
    const Look look = GetParam();
    ReadAloudHome home(look.dark ? QStringList { QStringLiteral("Appearance=2") } : QStringList {});
    ASSERT_TRUE(home.isReady()) << "scripts/setup.sh installs speech-dispatcher with eSpeak NG";
    RunningApplication app(home);
    QString fqid;
    const auto library = openBook(app, &fqid);
    ASSERT_TRUE(library.has_value());
    ASSERT_EQ(fqid, kBookId);
    const QString start = storedPlaces(app, fqid).value(storedPlaces(app, fqid).size() - 1);

    // The toolbar's More menu: its first row is Read Aloud.
    const auto more = moreButton(*library);
    ASSERT_TRUE(more.has_value()) << "no More button in the toolbar";
    const QImage before = m_x.grabScreen();
    m_x.click(*more);
    QRect popup;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const QImage now = m_x.grabScreen();
            QRect changed;
            for (int y = more->y() + 16; y < std::min(now.height(), more->y() + 300); y += 2) {
                for (int x = std::max(library->left(), more->x() - 320); x < std::min(library->right(), more->x() + 40); x += 2) {
                    if (now.pixel(x, y) != before.pixel(x, y))
                        changed = changed.united(QRect(x, y, 2, 2));
                }
            }
            popup = changed;
            return changed.height() > 40 && changed.width() > 80;
        },
        10000))
        << "the More menu did not open";
    // Once it has settled on the screen (shown, its rows drawn), its first row.
    testsupport::settledScreen([&] { return m_x.grabScreen(); }, 10000, 500);
    screenshot(QStringLiteral("01-more-menu"));
    m_x.moveTo(QPoint(popup.center().x(), popup.top() + 22));
    testsupport::wait(200); // the pointer's arrival over the row, as a person's hand rests
    m_x.click(QPoint(popup.center().x(), popup.top() + 22));
    const auto bar = waitForWindow(QStringLiteral("Read Aloud"));
    ASSERT_TRUE(bar.has_value()) << "no read-aloud bar\n" << app.log().toStdString();
    EXPECT_EQ(bar->width(), 320);
    const auto line = firstLine(*library, bar->adjusted(-4, -4, 4, 4));
    ASSERT_TRUE(line.has_value()) << "no text on the page";
    const QImage unmarked = m_x.grabScreen().copy(*line);
    screenshot(QStringLiteral("02-bar"));

    // Play: the first sentence (the page's heading) is spoken, and marked on
    // its line while it is.
    m_x.click(playPause(*bar));
    testsupport::SpeechDispatcher &speech = home.speech();
    ASSERT_TRUE(testsupport::waitFor([&] { return !speech.spoken().isEmpty(); }, 30000)) << app.log().toStdString();
    EXPECT_EQ(texts(speech.spoken()).first(), QStringLiteral("Page 1"));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.grabScreen().copy(*line) != unmarked; }, 5000))
        << "the spoken sentence is not marked";
    screenshotNow(QStringLiteral("03-first-sentence-marked"));

    // The page follows: once the first page is read, the second shows.
    ASSERT_TRUE(testsupport::waitFor([&] { return speech.spoken().size() >= 6; }, 60000)) << app.log().toStdString();
    EXPECT_EQ(texts(speech.spoken()).mid(0, 6),
              QStringList { QStringLiteral("Page 1") } + pageLines(0) + QStringList { QStringLiteral("Page 2") });
    const QString turned = waitForNewPlace(app, fqid, start);
    ASSERT_TRUE(turned.contains(QStringLiteral("page=1"))) << turned.toStdString() << "\n" << app.log().toStdString();
    screenshot(QStringLiteral("04-second-page"));

    if (look.dark) {
        // The dark look: the bar and the page with its mark are what was to be seen.
        ASSERT_TRUE(keyboardToTheBook(*library));
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(waitWindowGone(QStringLiteral("Read Aloud"))) << app.log().toStdString();
        app.terminate();
        EXPECT_TRUE(app.m_process.waitForFinished(20000));
        return;
    }

    // Pause: nothing more is said; play again: it goes on.
    m_x.click(playPause(*bar));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Event tts_pause"))) << app.log().toStdString();
    // An utterance the voice had begun as the pause came may still write its
    // line: the count settles first.
    qsizetype paused = speech.spoken().size();
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const qsizetype now = speech.spoken().size();
            if (now != paused) {
                paused = now;
                return false;
            }
            testsupport::wait(600); // a quiet spell, as the condition says
            return speech.spoken().size() == paused;
        },
        10000));
    testsupport::wait(2500); // proves that nothing is said while paused
    EXPECT_EQ(speech.spoken().size(), paused);
    m_x.click(playPause(*bar));
    ASSERT_TRUE(testsupport::waitFor([&] { return speech.spoken().size() > paused; }, 20000)) << app.log().toStdString();

    // Faster, from the View menu's read-aloud commands, in the book's window
    // (a click beside the page gives it the keyboard back from the bar).
    ASSERT_TRUE(keyboardToTheBook(*library));
    ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); }));
    int lit = app.count(QStringLiteral("menu item: "));
    ASSERT_TRUE(lightMenuItem(app, QStringLiteral("Read Aloud"), false, lit));
    m_x.key(QStringLiteral("Right"));
    ASSERT_TRUE(lightMenuItem(app, QStringLiteral("Read Faster"), true, lit));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return speech.spoken().last().section(QLatin1Char('|'), 1, 1).toDouble() > 175.0; }, 20000))
        << speech.spoken().join(QLatin1Char('\n')).toStdString();

    // Another voice, in the settings' Voice tab: its device voice menu, the
    // lowest of the menus drawn in the brand's colour.
    m_x.click(settings(*bar));
    const auto window = waitForWindow(QStringLiteral("Read Aloud Settings"));
    ASSERT_TRUE(window.has_value()) << app.log().toStdString();
    const QImage speedTab = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 10000, 500);
    screenshotNow(QStringLiteral("05-settings-speed"));
    m_x.click(window->topLeft() + QPoint(100, 18));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.grabScreen().copy(*window) != speedTab.copy(*window); }, 10000));
    const QImage voiceTab = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 10000, 500);
    screenshotNow(QStringLiteral("06-settings-voice"));
    // The window has grown to the Voice tab's height.
    const auto voiceWindow = waitForWindow(QStringLiteral("Read Aloud Settings"));
    ASSERT_TRUE(voiceWindow.has_value());
    const auto brand = testsupport::regionsOf(
        voiceTab, *voiceWindow, [](const QColor &c) { return c.blue() > 120 && c.red() < 80 && c.blue() - c.red() > 80; },
        QSize(6, 6), 2);
    ASSERT_FALSE(brand.isEmpty()) << "no voice menu";
    QRect lowest = brand.first();
    for (const QRect &region : brand) {
        if (region.top() > lowest.top())
            lowest = region;
    }
    m_x.click(QPoint(lowest.left() - 80, lowest.center().y()));
    testsupport::wait(500); // the list's opening, as a person looks at it
    screenshotNow(QStringLiteral("07-voice-list"));
    m_x.key(QStringLiteral("Down"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return speech.spoken().last().section(QLatin1Char('|'), 0, 0) == QStringLiteral("en-gb"); }, 20000))
        << speech.spoken().join(QLatin1Char('\n')).toStdString();

    // Closing the book stops the speech and takes the bar (and its settings) away.
    ASSERT_TRUE(keyboardToTheBook(*library));
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Read Aloud"))) << app.log().toStdString();
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Read Aloud Settings"))) << app.log().toStdString();
    const qsizetype closed = speech.spoken().size();
    testsupport::wait(2500); // proves that nothing more is said
    EXPECT_EQ(speech.spoken().size(), closed);
    // And sound came out.
    EXPECT_GT(speech.soundingSamples(), 11025);
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

TEST_P(ReadAloudEndToEnd, ABookIsReadAloudFromAWordSelectedOnItsPageAndOnIntoTheNextChapter)
{
    const Look look = GetParam();
    ReadAloudHome home(look.dark ? QStringList { QStringLiteral("Appearance=2") } : QStringList {}, true);
    ASSERT_TRUE(home.isReady()) << "scripts/setup.sh installs speech-dispatcher with eSpeak NG";
    RunningApplication app(home);
    QString fqid;
    const auto library = openBook(app, &fqid);
    ASSERT_TRUE(library.has_value());
    ASSERT_EQ(fqid, kEpubId);
    const QString start = storedPlaces(app, fqid).value(storedPlaces(app, fqid).size() - 1);

    // The two paragraphs by their borders, once the page shows them and has settled.
    const auto near = [](const QColor &wanted) {
        return [wanted](const QColor &c) {
            return std::abs(c.red() - wanted.red()) < 12 && std::abs(c.green() - wanted.green()) < 12
                && std::abs(c.blue() - wanted.blue()) < 12;
        };
    };
    QImage opened;
    QList<QRect> words;
    QList<QRect> borders;
    const auto find = [&](const QImage &screen) {
        opened = screen;
        words = testsupport::regionsOf(opened, *library, near(kWordParagraph), QSize(8, 20));
        borders = testsupport::regionsOf(opened, *library, near(kFollowingParagraph), QSize(8, 20));
        return !words.isEmpty() && !borders.isEmpty();
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return find(m_x.grabScreen()); }, 60000))
        << "the paragraphs do not show\n" << app.log().toStdString();
    ASSERT_TRUE(find(testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 800)));
    const QRect following(borders.first().right() + 2, borders.first().top(), 400, borders.first().height());
    const QImage unmarked = opened.copy(following);
    screenshot(QStringLiteral("11-epub-opened"));

    // A double click selects the paragraph's first word; the selection
    // menu's last row reads aloud from it.
    const QPoint word(words.first().right() + 30, words.first().top() + 14);
    m_x.click(word);
    m_x.click(word);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("selection menu shown for a selection"), 1, 20000)) << app.log().toStdString();
    const unsigned long own = m_x.windowId(QStringLiteral("Harbour Tales"));
    const unsigned long reader = own ? own : m_x.windowId(QStringLiteral("My Library"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const unsigned long focus = m_x.focusWindow();
            return focus > 1 && focus != reader;
        },
        10000))
        << "the selection menu did not get the keyboard";
    const auto menu = m_x.frameOf(m_x.focusWindow());
    ASSERT_TRUE(menu.has_value());
    screenshot(QStringLiteral("12-epub-selection-menu"));
    m_x.click(QPoint(menu->center().x(), menu->bottom() - 14));
    const auto bar = waitForWindow(QStringLiteral("Read Aloud"));
    ASSERT_TRUE(bar.has_value()) << "no read-aloud bar\n" << app.log().toStdString();

    // Speech begins at the word's sentence, not at the page's top.
    testsupport::SpeechDispatcher &speech = home.speech();
    ASSERT_TRUE(testsupport::waitFor([&] { return !speech.spoken().isEmpty(); }, 30000)) << app.log().toStdString();
    EXPECT_EQ(texts(speech.spoken()).first(), kWordSentence);
    // The next sentence, in the next paragraph, is marked while it is spoken.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return m_x.grabScreen().copy(following) != unmarked; }, 30000))
        << "the spoken sentence is not marked\n" << speech.spoken().join(QLatin1Char('\n')).toStdString();
    screenshotNow(QStringLiteral("13-epub-sentence-marked"));

    if (!look.dark) {
        // On into the next chapter: the page goes there and it is spoken.
        ASSERT_TRUE(testsupport::waitFor([&] { return texts(speech.spoken()).contains(kNextChapter); }, 60000))
            << speech.spoken().join(QLatin1Char('\n')).toStdString() << "\n" << app.log().toStdString();
        const QString turned = waitForNewPlace(app, fqid, start);
        EXPECT_TRUE(turned.contains(QStringLiteral("/6/4"))) << turned.toStdString();
        screenshot(QStringLiteral("14-epub-next-chapter"));
    }

    // Closing the book stops the speech and takes the bar away.
    ASSERT_TRUE(keyboardToTheBook(*library));
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Read Aloud"))) << app.log().toStdString();
    const qsizetype closed = speech.spoken().size();
    testsupport::wait(2500); // proves that nothing more is said
    EXPECT_EQ(speech.spoken().size(), closed);
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

INSTANTIATE_TEST_SUITE_P(Looks, ReadAloudEndToEnd,
                         ::testing::Values(Look { "Light", false }, Look { "Dark", true }),
                         [](const ::testing::TestParamInfo<Look> &info) { return std::string(info.param.name); });
