// Windows and GPU-drawn content on a real X display: a window given its
// first GPU-drawn child (here a Qt Quick view, as a web page is) after it was
// shown gets a new native window; one made ready before it was shown keeps
// its native window and stays drawn, and a window made anew keeps the
// keyboard. A window's frames held while it is set up show what changed in
// one frame as the hold ends.
#include "app/views/windows/GpuContentWindows.h"
#include "app/views/windows/KeyboardKeeper.h"
#include "app/views/windows/WindowFrameHold.h"

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <memory>

using namespace pagemoor;

namespace {

struct Window
{
    explicit Window(const QString &title, QRect frame)
    {
        widget.setWindowTitle(title);
        widget.setGeometry(frame);
        auto *layout = new QVBoxLayout(&widget);
        field = new QLineEdit(&widget);
        layout->addWidget(field);
        widget.show();
    }

    // A GPU-drawn child: the window's native window is made anew for it.
    void addQuickView()
    {
        auto *quick = new QQuickWidget(&widget);
        quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
        widget.layout()->addWidget(quick);
        quick->show();
    }

    QWidget widget;
    QLineEdit *field = nullptr;
};

// Watches `window` with `keeper` while it is given a Qt Quick view: the
// native window must have been made anew.
::testing::AssertionResult madeAnew(KeyboardKeeper &keeper, Window &window)
{
    const WId before = window.widget.winId();
    keeper.keep(&window.widget);
    window.addQuickView();
    if (window.widget.winId() == before)
        return ::testing::AssertionFailure() << "the native window was not made anew";
    return ::testing::AssertionSuccess();
}

TEST(KeyboardKeeper, TheWindowThatHadTheKeyboardHasItAgainAfterItsNativeWindowIsMadeAnew)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system that activates windows";
    Window window(QStringLiteral("kept"), QRect(80, 80, 500, 360));
    window.widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.widget));
    window.field->setFocus();
    KeyboardKeeper keeper;
    QSignalSpy kept(&keeper, &KeyboardKeeper::keyboardKept);
    ASSERT_TRUE(madeAnew(keeper, window));
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == &window.widget; }, 10000))
        << "the window did not get the keyboard back";
    EXPECT_EQ(kept.size(), 1);
    EXPECT_EQ(QGuiApplication::focusWindow(), window.widget.windowHandle());
    EXPECT_EQ(QApplication::focusWidget(), window.field) << "the focused field keeps the focus";
    window.widget.grab().save(testsupport::artifactPath(QStringLiteral("kept-window.png")));
}

TEST(KeyboardKeeper, AWindowWithoutTheKeyboardDoesNotTakeIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system that activates windows";
    Window background(QStringLiteral("behind"), QRect(80, 80, 500, 360));
    Window front(QStringLiteral("in front"), QRect(640, 80, 400, 300));
    front.widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front.widget));
    KeyboardKeeper keeper;
    QSignalSpy kept(&keeper, &KeyboardKeeper::keyboardKept);
    ASSERT_TRUE(madeAnew(keeper, background));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&background.widget));
    testsupport::wait(300); // proves that no activation follows
    EXPECT_EQ(QApplication::activeWindow(), &front.widget);
    EXPECT_TRUE(kept.isEmpty());
}

// A panel drawn by Qt Quick, chosen from a menu with the keys, opens in a
// window made ready for it: the window keeps its native window and the
// screen shows the panel and the rest of the window at once, with the keyboard
// still there. Without being made ready, the window's native window is made
// anew for the panel (the window vanishes until it is drawn again).
TEST(GpuContentWindows, APanelChosenFromAMenuByKeysShowsInTheSameDrawnWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile qml(folder.filePath(QStringLiteral("Panel.qml")));
    ASSERT_TRUE(qml.open(QIODevice::WriteOnly));
    qml.write("import QtQuick\nRectangle { color: \"#1a9e3a\" }\n");
    qml.close();
    for (const bool prepared : { true, false }) {
        SCOPED_TRACE(prepared ? "made ready" : "not made ready");
        QMainWindow window;
        window.setGeometry(60, 60, 640, 420);
        auto *central = new QWidget;
        auto *layout = new QHBoxLayout(central);
        auto *field = new QLineEdit(central);
        layout->addWidget(field);
        window.setCentralWidget(central);
        if (prepared)
            prepareForGpuContent(&window);
        QMenu *book = window.menuBar()->addMenu(QStringLiteral("&Book"));
        book->addAction(QStringLiteral("Open"));
        book->addAction(QStringLiteral("Details"), &window, [&] {
            auto *panel = new QQuickWidget(central);
            panel->setObjectName(QStringLiteral("detailsPanel"));
            panel->setResizeMode(QQuickWidget::SizeRootObjectToView);
            panel->setSource(QUrl::fromLocalFile(qml.fileName()));
            panel->setMinimumWidth(240);
            layout->addWidget(panel);
        });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        const WId before = window.winId();

        book->popup(window.mapToGlobal(QPoint(20, 30)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(book));
        QTest::keyClick(book, Qt::Key_Down);
        QTest::keyClick(book, Qt::Key_Down);
        QTest::keyClick(book, Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitFor([&] { return !book->isVisible(); }));
        auto *panel = window.findChild<QQuickWidget *>(QStringLiteral("detailsPanel"));
        ASSERT_NE(panel, nullptr) << "Details was not chosen";
        if (!prepared) {
            EXPECT_NE(window.winId(), before);
            continue;
        }
        EXPECT_EQ(window.winId(), before) << "the window's native window was made anew";
        // What the screen shows: the panel's colour beside the field, nothing black.
        QImage screen;
        const QRect frame = window.geometry();
        // Where the panel and the field are once the window has laid them out.
        QPoint inPanel;
        QPoint inField;
        const bool drawn = testsupport::waitFor(
            [&] {
                inPanel = panel->mapTo(&window, panel->rect().center());
                inField = field->mapTo(&window, field->rect().center());
                screen = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
                const QColor panelColour = screen.pixelColor(inPanel);
                return std::abs(panelColour.green() - 0x9e) < 8 && std::abs(panelColour.red() - 0x1a) < 8
                    && screen.pixelColor(inField).lightness() > 200;
            },
            10000);
        screen.save(testsupport::artifactPath(QStringLiteral("panel-from-menu.png")));
        ASSERT_TRUE(drawn) << "the window with its panel was not drawn: panel " << screen.pixelColor(inPanel).name().toStdString()
            << " field " << screen.pixelColor(inField).name().toStdString();
        screen.save(testsupport::artifactPath(QStringLiteral("panel-from-menu.png")));
        EXPECT_EQ(QApplication::activeWindow(), &window);
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

// Counts the frames a window draws: the requests that reach the window itself.
class FrameCounter : public QObject
{
public:
    using QObject::QObject;
    int frames = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++frames;
        return false;
    }
};

// A window with a Qt Quick page in it (composed anew for every frame, as a
// book's window is) and a panel beside it whose colour changes.
struct PageAndPanel
{
    explicit PageAndPanel(const QString &qmlFile)
    {
        window.setGeometry(60, 60, 640, 420);
        prepareForGpuContent(&window);
        auto *layout = new QHBoxLayout(&window);
        page = new QQuickWidget(&window);
        page->setResizeMode(QQuickWidget::SizeRootObjectToView);
        page->setSource(QUrl::fromLocalFile(qmlFile));
        layout->addWidget(page);
        panel = new QLabel(&window);
        panel->setAutoFillBackground(true);
        panel->setMinimumWidth(240);
        layout->addWidget(panel);
        paint(QColor(0xf0, 0xf0, 0xf0));
        window.show();
    }

    void paint(QColor colour)
    {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
    }

    // Whether the screen shows the page and the panel in `colour`, where the
    // window has them now; the screen's picture stays in `screen`.
    bool shows(QColor colour)
    {
        const QRect frame = window.geometry();
        screen = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        const QColor seen = screen.pixelColor(panel->mapTo(&window, panel->rect().center()));
        const QColor pageSeen = screen.pixelColor(page->mapTo(&window, page->rect().center()));
        return std::abs(seen.red() - colour.red()) < 8 && std::abs(seen.blue() - colour.blue()) < 8
            && std::abs(pageSeen.green() - 0x9e) < 8;
    }

    // Whether the window came on the screen and was drawn, with a counter of its frames from then on.
    bool drawn(QObject *frameCounter)
    {
        if (!QTest::qWaitForWindowExposed(&window)
            || !testsupport::waitFor([&] { return shows(QColor(0xf0, 0xf0, 0xf0)); }, 10000))
            return false;
        window.installEventFilter(frameCounter);
        return true;
    }

    QWidget window;
    QQuickWidget *page = nullptr;
    QLabel *panel = nullptr;
    QImage screen;
};

// The page's QML, a green rectangle, in `folder`.
QString writePage(const QTemporaryDir &folder)
{
    QFile qml(folder.filePath(QStringLiteral("Page.qml")));
    if (!qml.open(QIODevice::WriteOnly))
        return QString();
    qml.write("import QtQuick\nRectangle { color: \"#1a9e3a\" }\n");
    return qml.fileName();
}

// While the window's frames are held, the panel changes several times on the
// screen's side of nothing; as the hold ends, for each of the ways it ends,
// the screen shows the panel's last colour. A window not on the screen is
// not held.
TEST(WindowFrameHold, ChangesMadeWhileHeldShowTogetherWhenTheHoldEnds)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system";
    {
        QWidget hidden;
        WindowFrameHold hold(&hidden, 10000);
        EXPECT_FALSE(hold.isHolding()) << "a window not shown is held";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString qml = writePage(folder);
    ASSERT_FALSE(qml.isEmpty());

    enum class End { released, key, click, longest };
    const struct
    {
        End end;
        const char *name;
    } cases[] = { { End::released, "released" },
                  { End::key, "a key" },
                  { End::click, "a click" },
                  { End::longest, "its longest time" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PageAndPanel shown(qml);
        QWidget &window = shown.window;
        FrameCounter counter;
        ASSERT_TRUE(shown.drawn(&counter)) << "the window was not drawn";

        WindowFrameHold hold(&window, c.end == End::longest ? 1500 : 60000);
        ASSERT_TRUE(hold.isHolding());
        QElapsedTimer clock;
        clock.start();
        for (const QColor colour : { QColor(0xc0, 0x20, 0x20), QColor(0x20, 0x20, 0xc0), QColor(0xe0, 0xa0, 0x10) }) {
            shown.paint(colour);
            testsupport::wait(100);
        }
        if (c.end != End::longest || clock.elapsed() < 1300) {
            EXPECT_EQ(counter.frames, 0) << "a frame was drawn while held";
            EXPECT_TRUE(shown.shows(QColor(0xf0, 0xf0, 0xf0))) << "the screen changed while held";
            shown.screen.save(testsupport::artifactPath(QStringLiteral("held-%1.png").arg(int(c.end))));
        }
        switch (c.end) {
        case End::released:
            hold.release();
            break;
        case End::key:
            QTest::keyClick(&window, Qt::Key_A);
            break;
        case End::click:
            QTest::mouseClick(shown.panel, Qt::LeftButton);
            break;
        case End::longest:
            break;
        }
        if (c.end != End::longest) {
            EXPECT_FALSE(hold.isHolding());
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return shown.shows(QColor(0xe0, 0xa0, 0x10)); }, 10000))
            << "the last change did not show as the hold ended";
        EXPECT_FALSE(hold.isHolding());
        EXPECT_GE(counter.frames, 1);
        shown.screen.save(testsupport::artifactPath(QStringLiteral("hold-ended-%1.png").arg(int(c.end))));
    }
}

// A hold made while a key is handled (a line edit's Return asks for a page)
// is not ended by that key as the line edit passes it on to its window; the
// next key ends it.
TEST(WindowFrameHold, TheKeyWhoseHandlingMadeTheHoldDoesNotEndItTheNextKeyDoes)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system";
    Window shown(QStringLiteral("Return passed on"), QRect(80, 80, 320, 120));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.widget));
    std::unique_ptr<WindowFrameHold> hold;
    QObject::connect(shown.field, &QLineEdit::returnPressed, &shown.widget,
                     [&] { hold = std::make_unique<WindowFrameHold>(&shown.widget, 60000); });
    QTest::keyClick(shown.field, Qt::Key_Return);
    ASSERT_TRUE(hold);
    EXPECT_TRUE(hold->isHolding()) << "the Return that made the hold ended it";
    QCoreApplication::processEvents(); // the event loop's next turn
    EXPECT_TRUE(hold->isHolding());
    QTest::keyClick(shown.field, Qt::Key_A);
    EXPECT_FALSE(hold->isHolding()) << "the next key did not end the hold";
}

// Counts the exposes that reach `window`, ahead of any other filter made before it.
class ExposeCounter : public QObject
{
public:
    explicit ExposeCounter(QWindow *window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ExposeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int exposes = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose)
            ++exposes;
        return false;
    }

private:
    QWindow *m_window;
};

// Held through exposes (the library's window while a book handed over at the
// start is imported): the window is resized while held and drawn as it is
// then, the hold goes on; another window shown ends it, and the last change
// shows.
TEST(WindowFrameHold, HeldThroughExposesTheWindowIsDrawnAsExposedAndAnotherWindowEndsTheHold)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString qml = writePage(folder);
    ASSERT_FALSE(qml.isEmpty());
    PageAndPanel shown(qml);
    QWidget &window = shown.window;
    FrameCounter counter;
    ASSERT_TRUE(shown.drawn(&counter)) << "the window was not drawn";

    WindowFrameHold hold(&window, 60000, nullptr, WindowFrameHold::Exposes::drawAndHoldOn);
    ASSERT_TRUE(hold.isHolding());
    shown.paint(QColor(0xc0, 0x20, 0x20));
    testsupport::wait(200);
    EXPECT_EQ(counter.frames, 0) << "a frame was drawn while held";
    EXPECT_TRUE(shown.shows(QColor(0xf0, 0xf0, 0xf0))) << "the screen changed while held";

    // The window is drawn as Qt resizes it; the X server's expose of the new
    // part comes after, maybe later: the screen is as exposed once it came.
    ExposeCounter seen(window.windowHandle());
    window.resize(900, 560);
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return window.geometry().width() == 900 && seen.exposes >= 1 && shown.shows(QColor(0xc0, 0x20, 0x20));
        },
        10000))
        << "the window resized while held was not drawn";
    shown.screen.save(testsupport::artifactPath(QStringLiteral("held-resized.png")));
    EXPECT_TRUE(hold.isHolding()) << "an expose ended the hold";
    shown.paint(QColor(0x20, 0x20, 0xc0));
    testsupport::wait(200);
    EXPECT_TRUE(hold.isHolding());
    EXPECT_TRUE(shown.shows(QColor(0xc0, 0x20, 0x20))) << "the screen changed while held";

    QWidget question;
    question.setGeometry(200, 200, 240, 120);
    question.show();
    EXPECT_FALSE(hold.isHolding()) << "another window shown did not end the hold";
    ASSERT_TRUE(testsupport::waitFor([&] { return shown.shows(QColor(0x20, 0x20, 0xc0)); }, 10000))
        << "the last change did not show as the hold ended";
    shown.screen.save(testsupport::artifactPath(QStringLiteral("held-through-exposes-ended.png")));
}

// A hold made on a window held already (the reader's, as it starts in the
// library's window held for it) takes over: the earlier one ends without a
// frame, nothing shows until the later one ends, then the last change does.
TEST(WindowFrameHold, AHoldMadeOnAHeldWindowTakesOverWithoutAFrameBetween)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString qml = writePage(folder);
    ASSERT_FALSE(qml.isEmpty());
    PageAndPanel shown(qml);
    FrameCounter counter;
    ASSERT_TRUE(shown.drawn(&counter)) << "the window was not drawn";

    auto first = std::make_unique<WindowFrameHold>(&shown.window, 60000, nullptr,
                                                   WindowFrameHold::Exposes::drawAndHoldOn);
    ASSERT_TRUE(first->isHolding());
    shown.paint(QColor(0xc0, 0x20, 0x20));
    testsupport::wait(200);
    WindowFrameHold second(&shown.window, 60000);
    EXPECT_FALSE(first->isHolding()) << "the earlier hold goes on";
    EXPECT_TRUE(second.isHolding());
    first.reset();
    shown.paint(QColor(0x20, 0x20, 0xc0));
    testsupport::wait(300);
    EXPECT_EQ(counter.frames, 0) << "a frame was drawn between the holds";
    EXPECT_TRUE(shown.shows(QColor(0xf0, 0xf0, 0xf0))) << "the screen changed between the holds";
    shown.screen.save(testsupport::artifactPath(QStringLiteral("held-over.png")));

    second.release();
    ASSERT_TRUE(testsupport::waitFor([&] { return shown.shows(QColor(0x20, 0x20, 0xc0)); }, 10000))
        << "the last change did not show as the later hold ended";
    EXPECT_GE(counter.frames, 1);
}

// An expose the X server sent for all of the window before the hold began
// (the one of the window's coming on the screen comes so on a busy machine,
// after Qt drew the window as it mapped) reaches the window while held: it
// neither ends the hold nor draws through it, in either way of holding. One
// of a part of the window, sent as well before the hold, is what the display
// lost: it ends the hold and the window is drawn.
TEST(WindowFrameHold, AnExposeOfAllOfTheWindowSentBeforeTheHoldNeitherEndsItNorDrawsThroughIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system";
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString qml = writePage(folder);
    ASSERT_FALSE(qml.isEmpty());
    const QColor red(0xc0, 0x20, 0x20);
    using Exposes = WindowFrameHold::Exposes;
    const struct
    {
        const char *name;
        Exposes exposes;
        bool allOfIt;
    } cases[] = { { "all of it, held until an expose", Exposes::end, true },
                  { "all of it, held through exposes", Exposes::drawAndHoldOn, true },
                  { "a part of it, held until an expose", Exposes::end, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PageAndPanel shown(qml);
        FrameCounter counter;
        ASSERT_TRUE(shown.drawn(&counter)) << "the window was not drawn";
        QWindow *handle = shown.window.windowHandle();

        // The server sends the expose at once (the window's contents stay:
        // it has no background of its own); the application reads it once
        // the hold has begun.
        const QSize size = handle->size() * handle->devicePixelRatio();
        xcb_clear_area(x11->connection(), 1, xcb_window_t(handle->winId()), 0, 0,
                       c.allOfIt ? 0 : size.width() / 4, c.allOfIt ? 0 : size.height() / 4);
        WindowFrameHold hold(&shown.window, 60000, nullptr, c.exposes);
        ASSERT_TRUE(hold.isHolding());
        ExposeCounter seen(handle);
        shown.paint(red);
        ASSERT_TRUE(testsupport::waitFor([&] { return seen.exposes >= 1; }, 10000)) << "the expose did not come";
        if (c.allOfIt) {
            testsupport::wait(200);
            EXPECT_TRUE(hold.isHolding()) << "the expose ended the hold";
            EXPECT_EQ(counter.frames, 0) << "a frame was drawn while held";
            EXPECT_TRUE(shown.shows(QColor(0xf0, 0xf0, 0xf0))) << "the screen changed while held";
            shown.screen.save(testsupport::artifactPath(QStringLiteral("held-at-early-expose-%1.png").arg(int(c.exposes))));
            hold.release();
        } else {
            // The expose of the window's coming on the screen may reach it
            // first, on a busy machine, and is passed over; the part's comes
            // after it.
            EXPECT_TRUE(testsupport::waitFor([&] { return !hold.isHolding(); }, 10000))
                << "the expose of what the display lost did not end the hold";
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return shown.shows(red); }, 10000))
            << "the change did not show as the hold ended";
        shown.screen.save(testsupport::artifactPath(QStringLiteral("after-early-expose-%1-%2.png")
                                                        .arg(int(c.exposes))
                                                        .arg(c.allOfIt ? QStringLiteral("all") : QStringLiteral("part"))));
    }
}

// Colour of the screen at the middle of `widget`, as grabbed in `screen` of `window`.
QColor seenAt(const QImage &screen, QWidget &window, QWidget *widget)
{
    return screen.pixelColor(widget->mapTo(&window, widget->rect().center()));
}

bool near(QColor seen, QColor colour)
{
    return std::abs(seen.red() - colour.red()) < 8 && std::abs(seen.green() - colour.green()) < 8
        && std::abs(seen.blue() - colour.blue()) < 8;
}

// Ended once the page inside has drawn its next frame (a section that has just
// shown, whose picture the page's view has yet to draw): the window's frame then
// shows the page as drawn and the panel's change together, and nothing before.
// With no Qt Quick view inside what it is given, the hold ends at once; with a
// page that draws nothing, at the longest time given.
TEST(WindowFrameHold, EndedAfterThePagesNextFrameTheWindowShowsThePageAsDrawn)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString qml = writePage(folder);
    ASSERT_FALSE(qml.isEmpty());
    const QColor orange(0xe0, 0xa0, 0x10);
    const QColor violet(0x70, 0x30, 0xa0);
    enum class Page { drawsAFrame, noneInside, drawsNothing };
    const struct
    {
        Page page;
        const char *name;
    } cases[] = { { Page::drawsAFrame, "the page draws a frame" },
                  { Page::noneInside, "no page inside" },
                  { Page::drawsNothing, "the page draws nothing" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PageAndPanel shown(qml);
        QWidget &window = shown.window;
        FrameCounter counter;
        ASSERT_TRUE(shown.drawn(&counter)) << "the window was not drawn";

        WindowFrameHold hold(&window, 60000);
        ASSERT_TRUE(hold.isHolding());
        shown.paint(orange);
        testsupport::wait(100);
        QElapsedTimer clock;
        clock.start();
        // The page may draw a frame of its own meanwhile (a late one of its
        // showing, on a busy machine): that is a next frame of the page too,
        // and the hold may end on it.
        int pageFrames = 0;
        QObject::connect(shown.page->quickWindow(), &QQuickWindow::afterRendering, &counter,
                         [&pageFrames] { ++pageFrames; }, Qt::DirectConnection);
        hold.releaseAfterNextFrameOf(c.page == Page::noneInside ? shown.panel : &window,
                                     c.page == Page::drawsNothing ? 1200 : 60000);
        if (c.page == Page::noneInside) {
            EXPECT_FALSE(hold.isHolding()) << "held without a page to wait for";
        } else {
            testsupport::wait(300);
            const int framesHeld = counter.frames;
            if (hold.isHolding())
                EXPECT_EQ(framesHeld, 0) << "a frame was drawn while held";
            else
                EXPECT_GE(pageFrames, 1) << "ended before the page drew";
            if (c.page == Page::drawsAFrame)
                shown.page->rootObject()->setProperty("color", violet);
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return !hold.isHolding(); }, 10000)) << "the hold did not end";
        if (c.page == Page::drawsNothing && pageFrames == 0) {
            EXPECT_GE(clock.elapsed(), 1100) << "ended before its longest time";
        }
        const QColor page = c.page == Page::drawsAFrame ? violet : QColor(0x1a, 0x9e, 0x3a);
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                shown.shows(orange);
                return near(seenAt(shown.screen, window, shown.panel), orange)
                    && near(seenAt(shown.screen, window, shown.page), page);
            },
            10000))
            << "the page and the panel did not show as the hold ended";
        EXPECT_GE(counter.frames, 1);
        shown.screen.save(testsupport::artifactPath(QStringLiteral("after-page-frame-%1.png").arg(int(c.page))));
    }
}

} // namespace
