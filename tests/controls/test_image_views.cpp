/*
 * Checks the kit's image views: when a press is reported, where drops go, how images are tinted,
 * and how download progress and percent rings are drawn. Small helpers send made-up mouse, key and
 * drag events through Qt, and the tests read the outcome back from signals, counters, properties
 * or grabbed pixels. FakeDropView stands at the receiving end of the drop tests. Where an effect
 * comes late, the tests wait for it with an upper limit.
 */
#include "app/controls/dragdrop/DragAndDropRelayView.h"
#include "app/controls/dragdrop/DragAndDropTarget.h"
#include "app/controls/dragdrop/DragSourceImageView.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/images/DownloadProgressImageView.h"
#include "app/controls/images/PercentCircleView.h"
#include "app/controls/images/TintedImageView.h"
#include "app/views/basic/BasicView.h"

#include "base/CurrentValueSubject.h"
#include "support/Waits.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Through the window, so Qt itself makes the press, release, double-click
// and release of a real double click.
void doubleClick(QWidget *w, QPoint pos)
{
    // The event goes to the native window, so the position is translated into the window's
    // coordinates. The widget must have been shown before, as windowHandle() is null until the
    // native window exists.
    QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), pos));
}

constexpr int doubleClickMs = 120;

QImage square(const QColor &color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

void key(QWidget *to, QEvent::Type type, int code)
{
    // Delivery is direct and synchronous, so a press and its release can be sent apart and the
    // state checked in between.
    QKeyEvent event(type, code, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// A drop target that takes drags carrying URLs and counts what reaches it.
class FakeDropView : public QWidget, public DragAndDropTarget
{
public:
    bool shouldAllowDrag(const QMimeData &data) const override { return data.hasUrls(); }
    void relayDragEnter(QDragEnterEvent *event) override
    {
        ++entered;
        event->acceptProposedAction();
    }
    void relayDragLeave() override { ++left; }
    bool relayDrop(QDropEvent *event) override
    {
        // Counts URLs, not drops: one drop of two files would add 2.
        dropped += event->mimeData()->urls().size();
        event->acceptProposedAction();
        return true;
    }
    int entered = 0, left = 0, dropped = 0;
};

// Sends a drag enter and a drop of `data` to `view`; answers whether the drop was accepted.
bool dropOn(QWidget *view, const QMimeData &data)
{
    // Qt's drag events start out ignored, so an accepted one shows that a handler took it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    if (!enter.isAccepted())
        return false;
    // Qt hands a drop to the widget that accepted the enter before it, so the two events must keep
    // this order.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    return drop.isAccepted();
}

} // namespace

TEST(BasicImageView, KeysPressOnReleaseAndClicksFollowTheDoubleClickTiming)
{
    // The hint belongs to the whole application, not to this view.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickMs);
    BasicImageView view;
    view.setAcceptsFirst(true);
    view.resize(40, 40);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    QSignalSpy pressed(&view, &BasicImageView::pressed);

    key(&view, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_TRUE(view.haveKeyDown());
    key(&view, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(pressed.count(), 1);
    // A release without its press does not press.
    key(&view, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);

    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
    // A single click is held back, since a second one could still turn it into a double click. The
    // count is therefore 1 here and 2 after the wait.
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_TRUE(pressed.wait(1000));
    EXPECT_EQ(pressed.count(), 2);

    doubleClick(&view, QPoint(10, 10));
    // The double click reports without a wait and counts as one press: 2 becomes 3.
    EXPECT_EQ(pressed.count(), 3);
    // No late single click: a fixed time, as it proves something does not happen.
    testsupport::wait(doubleClickMs * 3);
    EXPECT_EQ(pressed.count(), 3);
}

TEST(BasicImageView, HiddenViewsLeaveTheAccessibilityTree)
{
    QWidget window;
    auto *view = new TintedImageView(&window);
    window.show();
    EXPECT_TRUE(view->isAccessibilityElement());
    // The window stays shown, so it is the view's own visibility that changes the answer.
    view->hide();
    EXPECT_FALSE(view->isAccessibilityElement());
    view->show();
    EXPECT_TRUE(view->isAccessibilityElement());
}

TEST(BasicImageView, DropsGoToTheScreensTargetOrAreRefused)
{
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QDir::tempPath() + "/book.epub") });

    FakeDropView target;
    auto *inside = new BasicImageView(&target);
    EXPECT_TRUE(dropOn(inside, files));
    EXPECT_EQ(target.dropped, 1);

    // A plain QWidget is no DragAndDropTarget, so the view inside it has nobody to pass the drag
    // to.
    QWidget plainScreen;
    auto *outside = new BasicImageView(&plainScreen);
    EXPECT_FALSE(dropOn(outside, files));

    DragAndDropRelayView relay;
    EXPECT_FALSE(dropOn(&relay, files)); // no drop view given
    FakeDropView library;
    relay.setViewForDragAndDrop(&library);
    EXPECT_TRUE(dropOn(&relay, files));
    EXPECT_EQ(library.dropped, 1);
    QMimeData text;
    text.setText("not a file");
    // The drop view is still set, but hasUrls() is false for plain text, so shouldAllowDrag turns
    // it down.
    EXPECT_FALSE(dropOn(&relay, text));
}

TEST(TintedImageView, TintsAndKeepsUntintedImagesAsTheyAre)
{
    TintedImageView view;
    view.setBaseImage({square(Qt::black, 4), QColor(Qt::red)});
    EXPECT_EQ(QColor(view.image().pixel(1, 1)).rgb(), QColor(Qt::red).rgb());
    view.setBaseImage({square(Qt::black, 4), std::nullopt});
    // The explicit refresh must not bring back the red of the image before.
    view.refreshImage();
    EXPECT_EQ(QColor(view.image().pixel(1, 1)).rgb(), QColor(Qt::black).rgb());
}

TEST(DownloadProgressImageView, FollowsTheStateWithTheValueOfEachChange)
{
    using State = std::optional<DownloadState>;
    base::CurrentValueSubject<State> state(DownloadState::bookInCloud());
    QWidget card;
    auto *overlay = new BasicView(&card);
    auto *indicator = new DownloadProgressImageView(&card);
    QStringList announced;
    indicator->setAnnouncer([&](const QString &text) { announced << text; });
    card.resize(100, 140);
    indicator->setGeometry(30, 50, 40, 40);
    // A child counts as visible only while its parents are shown, so the card is shown before any
    // visibility check.
    card.show();

    indicator->configure(state.publisher(), overlay);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_TRUE(indicator->toolTip().isEmpty());

    // The first progress notice counts and shows its own value.
    state.send(DownloadState::downloading(0.25f));
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(overlay->isVisible());
    // The angles fit 360 × (1 − share): 0.25 gives 270 and 0.75 gives 90.
    EXPECT_DOUBLE_EQ(indicator->endAngle(), 270);
    EXPECT_EQ(indicator->toolTip(), "Downloading, 25%");
    state.send(DownloadState::downloading(0.75f));
    EXPECT_DOUBLE_EQ(indicator->endAngle(), 90);
    EXPECT_EQ(indicator->toolTip(), "Downloading, 75%");
    // Announced once: the next is within 5 seconds.
    EXPECT_EQ(announced, QStringList{"Downloading, 25%"});

    state.send(DownloadState::bookOnDevice());
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(indicator->toolTip(), "Downloaded Book");
    EXPECT_EQ(indicator->accessibleName(), "Downloaded Book");
    EXPECT_FALSE(indicator->image().isNull());

    // Bound to another book, the first one's changes no longer arrive.
    base::CurrentValueSubject<State> other(std::nullopt);
    indicator->configure(other.publisher(), nullptr);
    EXPECT_FALSE(indicator->isVisible());
    // Were the old subscription still alive, this value would make the indicator visible again.
    state.send(DownloadState::downloading(0.5f));
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(indicator->coverBlurView(), nullptr);
}

TEST(DownloadProgressImageView, ArcCoversTheDownloadedShareFromTheTop)
{
    DownloadProgressImageView indicator;
    indicator.fillColor = Qt::red;
    indicator.resize(40, 40);
    indicator.setAnnouncer([](const QString &) {});
    indicator.showProgress(0.25f);
    const QImage image = indicator.grab().toImage();
    // Radius 18 around (20, 20): a quarter from the top clockwise reaches the right.
    auto red = [&](int x, int y) { return QColor(image.pixel(x, y)).red() > 200 && QColor(image.pixel(x, y)).green() < 80; };
    // 18 × cos 45° is about 12.7, so this is pixel (32, 7), inside the quarter. The next two, (7,
    // 7) and (20, 38), lie outside it. The limits 200 and 80 leave room for smoothed edges.
    EXPECT_TRUE(red(int(20 + 18 * std::cos(M_PI / 4)), int(20 - 18 * std::sin(M_PI / 4))));
    EXPECT_FALSE(red(int(20 - 18 * std::cos(M_PI / 4)), int(20 - 18 * std::sin(M_PI / 4))));
    EXPECT_FALSE(red(20, 38));
}

TEST(PercentCircleView, AnimatesToTheNewShareAndGeometryFollowsTheWidths)
{
    PercentCircleView view;
    view.resize(60, 60);
    view.setupLayers(6, 7);
    // Centre (29, 30) and radius 26: the ring's box runs from (3, 4) to (55, 56), within the 60 by
    // 60 view.
    EXPECT_EQ(view.circleRect(), QRectF(29 - 26, 30 - 26, 52, 52));
    view.setPercent(0.2f);
    // The first animation has to end before the second starts, or the lower bound of 0.2 below
    // would not hold.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return std::abs(view.shownProgress() - 0.2f) < 1e-6f; }, 5000));
    view.setPercent(0.5f);
    // Halfway through the animation the ring shows a share in between.
    auto *animation = view.findChild<QVariantAnimation *>();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
    // Pausing stops the clock, so the halfway time stays put while the share is read, however slow
    // the machine is.
    animation->pause();
    animation->setCurrentTime(animation->duration() / 2);
    EXPECT_GT(view.shownProgress(), 0.2f);
    EXPECT_LT(view.shownProgress(), 0.5f);
    animation->resume();
    ASSERT_TRUE(
        testsupport::waitFor([&] { return std::abs(view.shownProgress() - 0.5f) < 1e-6f; }, 5000));
    EXPECT_FLOAT_EQ(view.shownProgress(), 0.5f);
}
