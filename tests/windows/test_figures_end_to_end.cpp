// The figure viewer of the built application, driven with real input on
// the X display: a right click on a figure in the page opens its menu,
// "View image" opens the viewer on that figure, "=" and the wheel zoom it,
// the next button steps to the book's next figure, and closing the book
// closes its viewer; in the light and in the dark look.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/ScreenRegions.h"
#include "support/Waits.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;
using testsupport::EpubWriter;

const QColor kMill(0xc0, 0x39, 0x2b);
const QColor kWeir(0x2e, 0x86, 0xc1);

QByteArray picture(const QColor &colour)
{
    QImage image(480, 320, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool writeMills(const QString &path)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Mills and Weirs"));
    writer.addSection({ QStringLiteral("s1"), QStringLiteral("Mills") });
    writer.addSection({ QStringLiteral("s2"), QStringLiteral("Weirs") });
    testsupport::EpubFigure mill { QStringLiteral("f1"), QStringLiteral("s1"), QStringLiteral("Figure 1 The red mill"),
                                   QStringLiteral("A red mill") };
    mill.imageData = picture(kMill);
    testsupport::EpubFigure weir { QStringLiteral("f2"), QStringLiteral("s2"), QStringLiteral("Figure 2 The blue weir"),
                                   QStringLiteral("A blue weir") };
    weir.imageData = picture(kWeir);
    writer.addFigure(mill).addFigure(weir);
    return writer.write(path);
}

class MillsHome : public apptest::SignedInHome
{
public:
    explicit MillsHome(const QStringList &settings)
        : apptest::SignedInHome(QStringLiteral("figures@example.org"), settings)
    {
        m_written = writeMills(sideLoadedFolder() + QStringLiteral("/mills.epub"));
    }
    bool isReady() const { return apptest::SignedInHome::isReady() && m_written; }

private:
    bool m_written = false;
};

class FiguresEndToEnd : public apptest::AppScreenTest
{
protected:
    // The largest region of `colour` on the screen within `within`.
    std::optional<QRect> regionOf(const QColor &colour, const QRect &within)
    {
        const QImage screen = m_x.grabScreen();
        QRect largest;
        for (const QRect &part : testsupport::regionsOf(screen, within,
                                                        [&](const QColor &c) { return apptest::alike(c, colour); },
                                                        QSize(40, 40)))
            if (part.width() * part.height() > largest.width() * largest.height())
                largest = part;
        return largest.isNull() ? std::nullopt : std::optional<QRect>(largest);
    }

    // The point the last log line starting with `prefix` gives as "x,y".
    static std::optional<QPoint> loggedPoint(const RunningApplication &app, const QString &prefix)
    {
        static const QRegularExpression point(QStringLiteral("(-?\\d+),(-?\\d+)"));
        const auto match = point.match(lastLogged(app, prefix));
        if (!match.hasMatch())
            return std::nullopt;
        return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
    }
};

} // namespace

TEST_F(FiguresEndToEnd, AFigureRightClickedOpensInTheViewerThatZoomsStepsAndClosesWithItsBook)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString look = QLatin1String(dark ? "dark" : "light");
        MillsHome home(dark ? QStringList { QStringLiteral("Appearance=2") } : QStringList {});
        ASSERT_TRUE(home.isReady());
        RunningApplication app(home);
        for (const char *line : { "library books: 1", "have bookOpenHistory" })
            ASSERT_TRUE(app.waitForLog(QString::fromLatin1(line), 1, 60000)) << app.log().toStdString();
        const auto library = waitForLibrary();
        ASSERT_TRUE(library.has_value());
        ASSERT_TRUE(openCardByKeys(*library, 0));
        ASSERT_TRUE(readerShown(app, 1));

        // The red mill on the page, right-clicked: its menu opens below it.
        std::optional<QRect> mill;
        ASSERT_TRUE(testsupport::waitFor([&] { return (mill = regionOf(kMill, *library)).has_value(); }, 60000))
            << "no figure on the page\n" << app.log().toStdString();
        m_x.click(mill->center(), 3);
        ASSERT_TRUE(app.waitForLog("figure menu opened at", 1, 20000)) << app.log().toStdString();
        EXPECT_TRUE(lastLogged(app, QStringLiteral("figure picked: ")).endsWith(QStringLiteral("images/f1.png")));
        const auto menu = loggedPoint(app, QStringLiteral("figure menu opened at "));
        ASSERT_TRUE(menu.has_value());
        screenshot(look + QStringLiteral("-1-figure-menu"));

        // View image: the viewer opens in a window of its own on the mill.
        ASSERT_TRUE(app.waitForLog("figure menu has the keys", 1, 20000)) << app.log().toStdString();
        m_x.click(*menu + QPoint(80, 25));
        ASSERT_TRUE(app.waitForLog("figure viewer shows OEBPS/images/f1.png", 1, 30000)) << app.log().toStdString();
        const auto viewer = waitForWindow(QStringLiteral("Figure 1"));
        ASSERT_TRUE(viewer.has_value()) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("figure viewer: figure 1 of 2", 1, 30000)) << app.log().toStdString();
        std::optional<QRect> shown;
        ASSERT_TRUE(testsupport::waitFor([&] { return (shown = regionOf(kMill, *viewer)).has_value(); }, 20000));
        screenshot(look + QStringLiteral("-2-viewer"));
        {
            // The viewer's ground follows the look.
            const QImage screen = m_x.grabScreen();
            const QColor ground = screen.pixelColor(viewer->left() + 30, viewer->bottom() - 20);
            EXPECT_EQ(ground.lightness() < 128, dark) << ground.name().toStdString();
        }

        // The help shown at the first opening closes with a click beside it
        // (or has closed as the window came up); a click on the image then
        // gives it the keys, and "=" and "+" (Shift and "=") zoom in.
        ASSERT_TRUE(app.waitForLog("figure viewer help shown", 1, 20000)) << app.log().toStdString();
        m_x.click(shown->center());
        ASSERT_TRUE(app.waitForLog("figure viewer help closed", 1, 20000)) << app.log().toStdString();
        m_x.click(shown->center());
        ASSERT_TRUE(testsupport::waitFor([&] {
            return lastLogged(app, QStringLiteral("figure image ")) == QLatin1String("has the keys");
        }, 20000)) << app.log().toStdString();
        const int zooms = app.count(QStringLiteral("figure magnification: "));
        m_x.key(QStringLiteral("equal"));
        ASSERT_TRUE(app.waitForLog("figure magnification: 1.25", 1, 20000)) << app.log().toStdString();
        m_x.key(QStringLiteral("equal"), { QStringLiteral("Shift_L") });
        ASSERT_TRUE(app.waitForLog("figure magnification: 1.5", 1, 20000)) << app.log().toStdString();
        // A notch of the wheel zooms in a step more.
        m_x.click(shown->center(), 4);
        ASSERT_TRUE(app.waitForLog("figure magnification: 1.75 (wheel)", 1, 20000)) << app.log().toStdString();
        EXPECT_EQ(app.count(QStringLiteral("figure magnification: ")), zooms + 3);
        screenshot(look + QStringLiteral("-3-zoomed"));

        // The next button, shown under the pointer, goes to the weir.
        // (The pointer came into the image pane with the click above.)
        m_x.moveTo(shown->center() + QPoint(10, 10));
        ASSERT_TRUE(app.waitForLog("figure arrows shown", 1, 20000)) << app.log().toStdString();
        const auto next = loggedPoint(app, QStringLiteral("figure arrows shown, next at "));
        ASSERT_TRUE(next.has_value());
        m_x.click(*next);
        ASSERT_TRUE(app.waitForLog("figure viewer shows OEBPS/images/f2.png", 1, 30000)) << app.log().toStdString();
        ASSERT_TRUE(waitForWindow(QStringLiteral("Figure 2")).has_value()) << app.log().toStdString();
        const auto weirWindow = waitForWindow(QStringLiteral("Figure 2"));
        ASSERT_TRUE(weirWindow.has_value());
        EXPECT_TRUE(testsupport::waitFor([&] { return regionOf(kWeir, *weirWindow).has_value(); }, 20000));
        screenshot(look + QStringLiteral("-4-next-figure"));
        // "<" (Shift and ",") goes back to the mill.
        m_x.key(QStringLiteral("comma"), { QStringLiteral("Shift_L") });
        ASSERT_TRUE(app.waitForLog("figure viewer shows OEBPS/images/f1.png", 2, 30000)) << app.log().toStdString();
        ASSERT_TRUE(waitForWindow(QStringLiteral("Figure 1")).has_value()) << app.log().toStdString();

        // The book closed: its viewer closes with it.
        // The reader's window (the library's, the book a tab of it) takes the keys.
        const unsigned long titled = m_x.windowId(QStringLiteral("Mills and Weirs"));
        const unsigned long reader = titled ? titled : m_x.windowId(QStringLiteral("My Library"));
        ASSERT_TRUE(reader);
        m_x.click(QPoint(library->right() - 200, library->bottom() - 150));
        if (m_x.focusWindow() != reader)
            m_x.focusWindow(reader);
        ASSERT_TRUE(testsupport::waitFor([&] { return m_x.focusWindow() == reader; }, 10000));
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog(QStringLiteral("WindowManager::close()"), 1, 20000)) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog(QStringLiteral("figure viewer closed for"), 1, 20000)) << app.log().toStdString();
        EXPECT_TRUE(waitWindowGone(QStringLiteral("Figure 1")));
        app.terminate();
        ASSERT_TRUE(app.m_process.waitForFinished(20000));
    }
}
