// A reflowable book's view under test: a real web engine showing the fixture
// book, with helpers that wait on its reports and act as a person would.
#pragma once

#include "FixtureBook.h"
#include "RecordingDelegate.h"

#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "support/PageFrames.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tessellor;

class SchemeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerBookScheme(); }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new SchemeEnvironment);

// How long the web engine may take to answer: a page laid out, a script
// run. A fresh engine on a machine busy with other work takes tens of seconds.
constexpr int engineWait = 60000;

struct Reader
{
    explicit Reader(const fixture::Options &options = {}, QSize size = QSize(800, 600))
        : Reader(fixture::book(options), size)
    {
    }
    Reader(std::shared_ptr<const BookViewSource> book, QSize size) : source(std::move(book))
    {
        controller = ViewerBookViewController::create(source);
        epub = static_cast<EpubBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&delegate);
        controller->view()->resize(size);
        controller->view()->show();
    }

    // Runs `action` and waits for the navigation report it must produce.
    ::testing::AssertionResult navigation(const std::function<void()> &action)
    {
        const int before = delegate.count("didNavigate");
        action();
        if (!testsupport::waitFor(
                [&] { return delegate.count("didNavigate") > before && !epub->isLoading(); },
                engineWait))
            return ::testing::AssertionFailure() << "no navigation report";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult open(const std::optional<BookViewLocation> &at = std::nullopt)
    {
        return navigation([&] { epub->start(at); });
    }

    // What the page shows at a location.
    QVariantMap probe(const std::optional<BookViewLocation> &location)
    {
        QSignalSpy spy(epub, &EpubBookViewController::probed);
        epub->probe(location, "t");
        if (!spy.wait(engineWait))
            return {};
        return spy.takeFirst().at(0).toMap();
    }

    // Presses on one point, drags through the text to another and lets go,
    // as a hand would. The events go to the view itself: moving the system's
    // pointer would add motion of its own, without the button, mid-drag.
    void dragInView(QPoint from, QPoint to)
    {
        QWidget *target = epub->webView()->focusProxy();
        ASSERT_NE(target, nullptr);
        auto send
            = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
                  QMouseEvent event(type, at, target->mapToGlobal(at), button, held, {});
                  QApplication::sendEvent(target, &event);
                  testsupport::wait(20);
              };
        send(QEvent::MouseMove, from, Qt::NoButton, {});
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 8; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 8, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, {});
    }

    QString titleAfterSettling()
    {
        // A script that should not run gets the chance to: a fixed time, as it proves something
        // does not happen.
        testsupport::wait(600);
        return epub->webView()->page()->title();
    }

    QVariant runInPage(const QString &code)
    {
        bool answered = false;
        const QVariant result
            = testsupport::runInPage(epub->webView()->page(), code, &answered, engineWait);
        EXPECT_TRUE(answered) << "no answer to " << code.left(80).toStdString();
        return result;
    }

    // Waits until the facing page (the left of two pages of vertical text
    // side by side, a frame of the section's own) has its document laid
    // out as the section's and the page has drawn it.
    [[nodiscard]] bool facingPageShown()
    {
        return testsupport::waitFor(
                   [&] {
                       return runInPage(QStringLiteral(
                                            "(function(){var f=document.querySelector('iframe[data-pagemoor-added]');"
                                            "var d=f&&f.contentDocument;return !!d&&/[?]facing$/.test(d.URL)&&"
                                            "d.readyState==='complete'&&!!d.getElementById('pagemoor-layout');})()"))
                           .toBool();
                   },
                   engineWait)
            && framesDrawn();
    }

    // Waits until the page has drawn two frames from now: what a script just
    // changed (a scroll, a highlight) is on the screen and where input lands.
    bool framesDrawn() { return testsupport::pageFramesDrawn(epub->webView()->page(), engineWait); }

    // Waits until the view's picture shows what `shows` looks for (a colour
    // in a box, a mark where it belongs), and saves the last one taken as
    // `name` under the build's test artifacts for eyes. The view takes the
    // engine's frame of a new layout on the engine's time: on a busy machine
    // the page's animation frames ran on and the view's picture stayed the
    // same for a while before that frame came. So what is checked is
    // awaited on the screen, never a quiet screen.
    [[nodiscard]] bool screenShows(const QString &name, const std::function<bool(const QImage &)> &shows,
                                   QImage *last = nullptr)
    {
        QImage shot;
        const bool shown = testsupport::waitFor(
            [&] {
                shot = controller->view()->grab().toImage();
                return shows(shot);
            },
            engineWait);
        shot.save(testsupport::artifactPath(name));
        if (last)
            *last = shot;
        return shown;
    }

    // Clicks the element with `id` as a person would, with the mouse.
    void click(const QString &id) { clickOn(id, false); }
    void doubleClick(const QString &id) { clickOn(id, true); }
    void clickOn(const QString &id, bool twice)
    {
        const QVariantList r
            = runInPage(QStringLiteral(
                            "(function(){var e=document.getElementById('%1');"
                            "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                            "return [r.left+Math.min(r.width/2,20), r.top+r.height/2];})()")
                            .arg(id))
                  .toList();
        ASSERT_EQ(r.size(), 2);
        ASSERT_TRUE(framesDrawn()) << "the scroll to " << id.toStdString() << " is drawn";
        QWidget *target = epub->webView()->focusProxy();
        ASSERT_NE(target, nullptr);
        const QPoint at(int(r[0].toDouble() * epub->webView()->zoomFactor()),
                        int(r[1].toDouble() * epub->webView()->zoomFactor()));
        QTest::mouseMove(target, at);
        if (!twice) {
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            return;
        }
        // Two presses close in time and place, as the web engine counts them.
        const quint64 start = QDateTime::currentMSecsSinceEpoch();
        int step = 0;
        for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                   QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            event.setTimestamp(start + 40 * step++);
            QApplication::sendEvent(target, &event);
        }
    }

    RecordingDelegate delegate;
    std::shared_ptr<const BookViewSource> source;
    std::unique_ptr<ViewerBookViewController> controller;
    EpubBookViewController *epub = nullptr;
};

} // namespace
