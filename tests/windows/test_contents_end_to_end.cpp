// The contents panel of the built application's reader, driven with real
// keys and clicks on the X display the tests run on: it opens with the book,
// closes and opens again with its key, a nested chapter chosen in it with
// the keyboard is shown, and the marked entry follows the pages as they turn.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;

const QString kBookTitle = QStringLiteral("Four Lights");
// Each marked section opens with a block of its own colour, found on the screen.
const QRgb kTitleColour = qRgb(0x1a, 0x9e, 0x3a);
const QRgb kLighthouseColour = qRgb(0x7a, 0x1f, 0xb0);

testsupport::EpubSection section(const QString &id, const QString &title, int level, int paragraphs,
                                 const QString &mark = QString())
{
    testsupport::EpubSection s(id, title, level);
    if (!mark.isEmpty()) {
        s.style = QStringLiteral(".mark { height: 220px; background: %1; }").arg(mark);
        s.body = QStringLiteral("<div class=\"mark\"></div>");
    }
    for (int i = 0; i < paragraphs; ++i)
        s.body += testsupport::EpubWriter::paragraph(
            QStringLiteral("%1: the keeper climbed the stair at dusk and trimmed the wick, and the beam went out "
                           "over the water to the boats that waited beyond the bar, line %2.")
                .arg(title)
                .arg(i + 1));
    return s;
}

// A home signed in already with one side-loaded book: a title page, then two
// parts of two chapters each.
class LightsHome : public apptest::SignedInHome
{
public:
    LightsHome() : apptest::SignedInHome(QStringLiteral("contents@example.org"))
    {
        m_bookWritten = testsupport::EpubWriter()
                            .setTitle(kBookTitle)
                            .addSection(section(QStringLiteral("title"), QStringLiteral("Title Page"), 1, 2, QStringLiteral("#1a9e3a")))
                            .addSection(section(QStringLiteral("part1"), QStringLiteral("Part One"), 1, 4))
                            .addSection(section(QStringLiteral("harbour"), QStringLiteral("The Harbour"), 2, 30))
                            .addSection(section(QStringLiteral("bar"), QStringLiteral("The Bar"), 2, 30))
                            .addSection(section(QStringLiteral("part2"), QStringLiteral("Part Two"), 1, 4))
                            .addSection(section(QStringLiteral("lighthouse"), QStringLiteral("The Lighthouse"), 2, 40, QStringLiteral("#7a1fb0")))
                            .addSection(section(QStringLiteral("return"), QStringLiteral("The Return"), 2, 30))
                            .write(sideLoadedFolder() + "/four-lights.epub");
    }

    bool isReady() const { return apptest::SignedInHome::isReady() && m_bookWritten; }

private:
    bool m_bookWritten = false;
};

int pixelsOf(const QImage &screen, QRgb colour)
{
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = line[x];
            if (std::abs(qRed(pixel) - qRed(colour)) < 8 && std::abs(qGreen(pixel) - qGreen(colour)) < 8
                && std::abs(qBlue(pixel) - qBlue(colour)) < 8)
                ++count;
        }
    }
    return count;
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
        return QTest::qWaitFor(
            [&] {
                const QList<int> widths = contentsWidths(app);
                return widths.size() > after && (widths.last() > 85) == open;
            },
            20000);
    }
};

TEST_F(ContentsEndToEnd, TheContentsOpenWithTheBookGoToANestedChapterAndFollowThePages)
{
    LightsHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("have bookOpenHistory")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    ASSERT_TRUE(openCardByKeys(*library, 0));
    ASSERT_TRUE(app.waitForLog("opening sideloaded-", 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixelsOf(m_x.grabScreen(), kTitleColour) > 2000; }, 90000))
        << "the title page was not drawn\n" << app.log().toStdString();

    // A book opened the first time shows its contents: the title page is the
    // panel's title, the two parts are its rows.
    ASSERT_TRUE(app.waitForLog("contents panel installed with 2 top-level entries, open", 1, 30000))
        << app.log().toStdString();
    ASSERT_TRUE(contentsShown(app, true, 0)) << app.log().toStdString();
    screenshot(QStringLiteral("1-contents-open"));

    // Its key closes it and opens it again; opened so, its entries have the keys.
    const unsigned long window = m_x.windowId(kBookTitle) ? m_x.windowId(kBookTitle)
                                                          : m_x.windowId(QStringLiteral("My Library"));
    ASSERT_NE(window, 0UL);
    const auto frame = m_x.windowFrame(kBookTitle) ? m_x.windowFrame(kBookTitle) : library;
    ASSERT_TRUE(frame.has_value());
    pointInto(*frame);
    qsizetype reports = contentsWidths(app).size();
    m_x.key(QStringLiteral("t"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
    ASSERT_TRUE(contentsShown(app, false, reports)) << app.log().toStdString();
    screenshot(QStringLiteral("2-contents-closed"));
    reports = contentsWidths(app).size();
    m_x.key(QStringLiteral("t"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
    ASSERT_TRUE(contentsShown(app, true, reports)) << app.log().toStdString();

    // Down to Part Two, open it, down to The Lighthouse, Return: the chapter shows.
    m_x.key(QStringLiteral("Down"));
    m_x.key(QStringLiteral("Right"));
    m_x.key(QStringLiteral("Down"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("contents: go to", 1, 20000)) << app.log().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixelsOf(m_x.grabScreen(), kLighthouseColour) > 2000; }, 30000))
        << "the chosen chapter was not shown\n" << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("contents: current entry 2.1", 1, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("3-nested-chapter"));

    // The page takes the keys back with a click; its pages turn until the
    // next chapter is the marked entry.
    const QRect shown = *frame;
    m_x.click(QPoint(shown.left() + shown.width() * 3 / 4, shown.top() + shown.height() / 2));
    bool followed = false;
    for (int turn = 0; turn < 30 && !followed; ++turn) {
        m_x.key(QStringLiteral("Next"));
        followed = app.waitForLog("contents: current entry 2.2", 1, 3000);
    }
    ASSERT_TRUE(followed) << "the marked entry did not follow the pages\n" << app.log().toStdString();
    screenshot(QStringLiteral("4-followed"));

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

} // namespace
