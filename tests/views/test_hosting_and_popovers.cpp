/*
 * Checks widgets whose size or position is worked out by code: a hosted Qt Quick root that follows
 * its container, a text bubble that measures its text, and a row of cards that pages sideways. Two
 * helpers serve the scrolling tests: one builds the row, the other sends wheel events through the
 * application so that they can travel from widget to parent. The accessibility settings are one
 * shared instance, so a test that depends on reduced motion or keyboard access sets it first.
 * Results that arrive through animation or a later resize are polled with a time limit; the others
 * are read straight after the call.
 */
#include "app/style/AccessibilitySettings.h"
#include "app/views/containers/FullSizeHosting.h"
#include "app/views/containers/FullSizeHostingController.h"
#include "app/views/containers/FullSizeHostingView.h"
#include "app/views/popovers/InfoViewController.h"
#include "app/views/scrolling/HorizontalScrollState.h"
#include "app/views/scrolling/NavigableHorizontalScrollView.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pagemoor;

namespace {

void wheel(QWidget *target, QPoint angle)
{
    const QPointF local(5, 5);
    // The pixel delta is left null, so the receiver has only the angle to go by; 120 is one notch
    // of an ordinary wheel. The event can live on the stack because notify() delivers it before
    // returning.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered as the window system delivers it, so an unused event goes
    // on to the parent widgets.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// Builds a row without a parent, for the scroll view under test to take. Cards have a fixed size,
// so the width is predictable: 8 cards need 8 * 120 + 7 * 30 = 1170 pixels, more than two views of
// 500.
QWidget *cards(int count)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(30);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        auto *card = new QPushButton(QStringLiteral("Book %1").arg(i + 1));
        card->setFixedSize(120, 300);
        layout->addWidget(card);
    }
    // A widget not yet shown has a default size unrelated to its layout; this gives it the size
    // its cards need.
    row->adjustSize();
    return row;
}

} // namespace

TEST(FullSizeHosting, TheLayoutSwitchRunsOnceAndHostedRootsFillTheirContainer)
{
    // Offscreen tests have no GPU: the scene graph draws in software.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const bool before = isHostingScrollViewLayoutFixInstalled();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    FullSizeHostingController host("import QtQuick\nRectangle { width: 40; height: 30; color: \"teal\" }",
                                   QUrl("qrc:/test/"));
    EXPECT_FALSE(host.hostingView()->sizeHint().isValid()); // no size of its own
    EXPECT_EQ(host.view(), host.hostingView());
    EXPECT_TRUE(isHostingScrollViewLayoutFixInstalled());
    installHostingScrollViewLayoutFix(); // again: nothing changes
    EXPECT_TRUE(isHostingScrollViewLayoutFixInstalled());
    Q_UNUSED(before);

    layout->addWidget(host.view());
    window.resize(320, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem *root = host.hostingView()->rootObject();
    ASSERT_NE(root, nullptr);
    // The root declares 40 by 30, so reaching 320 by 200 shows that the container decides. The
    // second resize below shows that it goes on following, not just at first show.
    EXPECT_TRUE(testsupport::waitFor([&] { return root->width() == 320 && root->height() == 200; }, 2000));
    window.resize(500, 260);
    EXPECT_TRUE(testsupport::waitFor([&] { return root->width() == 500 && root->height() == 260; }, 2000));
}

TEST(InfoViewController, SizesTheLabelToTheText)
{
    InfoViewController info;
    info.view();
    info.setPopup(true);
    info.mainView()->setColorArrow(true);
    QFont font;
    font.setPixelSize(13);

    info.setText({"Word", font});
    EXPECT_EQ(info.label()->width(), 200);
    EXPECT_EQ(info.label()->height(), int(std::ceil(QFontMetricsF(font).height())));
    EXPECT_EQ(info.labelLeading(), 10);
    // isHidden() reads the widget's own flag. isVisible() would be false here whatever the flag,
    // as the bubble itself has not been shown yet.
    EXPECT_TRUE(info.imageView()->isHidden());

    const QString longText = "A text that needs several lines at two hundred pixels of width, "
                             "so the bubble grows to hold all of it.";
    info.setText({longText, font});
    // The rectangle fixes only the width at 200; the height of 0 does not limit the result, which
    // grows by a line for each wrap.
    const qreal measured = QFontMetricsF(font)
                               .boundingRect(QRectF(0, 0, 200, 0), Qt::TextWordWrap, longText)
                               .height();
    EXPECT_EQ(info.label()->height(), int(std::ceil(measured)));
    // Guards the sample itself: it must wrap to at least three lines, or the growth would go
    // untested. The 1 allows for rounding.
    EXPECT_GE(info.label()->height(), 3 * QFontMetricsF(font).lineSpacing() - 1);

    QFont system;
    system.setPixelSize(16);
    // Empty text without a font still gets one line's height, that of a 16 pixel font, so the
    // label does not collapse.
    info.setText({QString(), std::nullopt});
    EXPECT_EQ(info.label()->height(), int(std::ceil(QFontMetricsF(system).height())));

    QPixmap image(34, 34);
    image.fill(Qt::yellow);
    info.setText({"With a picture", font}, image);
    EXPECT_EQ(info.labelLeading(), 54);
    EXPECT_FALSE(info.imageView()->isHidden());
    EXPECT_EQ(info.label()->x(), 54);
    info.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info.view()));
    info.view()->grab().save(testsupport::artifactPath("views2-info.png"));
    // Leaving the picture out must clear the one set before and move the label back from 54 to 10.
    info.setText({"Without", font});
    EXPECT_EQ(info.labelLeading(), 10);
    EXPECT_TRUE(info.imageView()->isHidden());
}

TEST(NavigableHorizontalScrollView, ArrowsFadesAndPaging)
{
    // With reduced motion a page step lands at once, so the positions below can be compared right
    // after each call.
    AccessibilitySettings::instance().setReduceMotion(true);
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(false);
    NavigableHorizontalScrollView view(QColor("#eeeeee"), 80, cards(8));
    view.resize(500, 320);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    HorizontalScrollState *state = view.scrollState();
    const qreal document = view.content()->width();
    ASSERT_GT(document, 500);

    EXPECT_FALSE(state->canScrollLeft());
    EXPECT_TRUE(state->canScrollRight());
    EXPECT_FALSE(view.leftFade()->isVisible());
    EXPECT_TRUE(view.rightFade()->isVisible());
    // Pointer elsewhere and no keyboard navigation: no arrows.
    QEvent leave(QEvent::Leave);
    // The real pointer may happen to lie over the view, so leaving is sent by hand.
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isHovering());
    EXPECT_FALSE(view.rightArrow()->isVisible());

    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    EXPECT_TRUE(view.rightArrow()->isVisible());
    EXPECT_FALSE(view.leftArrow()->isVisible());
    view.grab().save(testsupport::artifactPath("views2-scroller-start.png"));

    QTest::mouseClick(view.rightArrow(), Qt::LeftButton);
    EXPECT_EQ(state->visibleX(), 500);
    EXPECT_TRUE(state->canScrollLeft());
    // More steps than the row has: the position must stop at the document's width less the view's,
    // 1170 - 500 = 670 for a document of 1170.
    for (int i = 0; i < 5; ++i)
        view.scrollRight();
    EXPECT_EQ(state->visibleX(), document - 500);
    EXPECT_FALSE(state->canScrollRight());
    EXPECT_FALSE(view.rightArrow()->isVisible());
    view.grab().save(testsupport::artifactPath("views2-scroller-end.png"));

    view.scrollLeft();
    view.scrollLeft();
    view.scrollLeft();
    EXPECT_EQ(state->visibleX(), 0);

    // Within one pixel of an end counts as the end.
    view.scrollArea()->horizontalScrollBar()->setValue(1);
    EXPECT_FALSE(state->canScrollLeft());
    // These settings outlive the test, so both are put back to off for whatever runs next in the
    // process.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(false);
    AccessibilitySettings::instance().setReduceMotion(false);
}

TEST(NavigableHorizontalScrollView, AnimatesAndPassesVerticalWheelsOn)
{
    AccessibilitySettings::instance().setReduceMotion(false);
    QScrollArea outer;
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    auto *row = new NavigableHorizontalScrollView(QColor("#eeeeee"), 80, cards(8));
    row->setFixedSize(500, 320);
    layout->addWidget(row);
    // Makes the column far taller than the 400 pixel outer area, so that a wheel event passed on
    // has somewhere to scroll.
    layout->addSpacing(1000);
    outer.setWidget(column);
    outer.resize(540, 400);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
    HorizontalScrollState *state = row->scrollState();

    row->scrollRight();
    EXPECT_EQ(state->visibleX(), 0); // animating
    EXPECT_TRUE(testsupport::waitFor([&] { return state->visibleX() == 500; }, 2000));

    QWidget *viewport = row->scrollArea()->viewport();
    // Sent to the innermost viewport: the row must leave it unused for it to reach the outer area,
    // and must not move itself.
    wheel(viewport, QPoint(0, -120)); // vertical: the page scrolls
    EXPECT_GT(outer.verticalScrollBar()->value(), 0);
    EXPECT_EQ(state->visibleX(), 500);

    const int page = outer.verticalScrollBar()->value();
    // A tie counts as horizontal. The row stands at 500, short of its right end, so it still has
    // room to move and show that it took the event.
    wheel(viewport, QPoint(-120, -120)); // diagonal with equal deltas: the row
    EXPECT_EQ(outer.verticalScrollBar()->value(), page);
    EXPECT_GT(state->visibleX(), 500);

    // No screen reader: a side that cannot scroll has no arrow.
    EXPECT_FALSE(row->showsArrow(false));
}

TEST(HorizontalScrollState, WithoutContentTheRightSideNeverScrolls)
{
    // The area is declared before the state, so it is destroyed after it. It has no widget, which
    // must give a document width of 0 and no scrolling to either side.
    QScrollArea area;
    area.resize(200, 100);
    HorizontalScrollState state;
    state.attach(&area);
    EXPECT_EQ(state.documentWidth(), 0);
    EXPECT_FALSE(state.canScrollRight());
    EXPECT_FALSE(state.canScrollLeft());
    state.attach(&area); // the same area again: only an update
    state.detach();
    EXPECT_EQ(state.scrollView(), nullptr);
}
