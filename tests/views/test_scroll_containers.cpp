/*
 * Drives real widgets and checks how scroll views, view controllers and announcements behave
 * together. Box controllers supply views of known height and colour, which panes, wrappers and
 * stacks adopt; the checks then read parents, sizes and scroll values. Wheel turns go through
 * wheel(), which imitates the window system so that unused events climb to outer widgets. Reports
 * to assistive technology are caught in two places: a scroll view subclass that lists the views it
 * reports, and a global list filled by an accessibility handler, which has to be installed before
 * announcing and removed afterwards.
 */
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/accessibility/AccessibilityHiddenViewController.h"
#include "app/views/accessibility/AccessibiltyFrameProtocol.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/PanelPaneViewController.h"
#include "app/views/containers/RoundWrapperViewController.h"
#include "app/views/containers/StackViewController.h"
#include "app/views/containers/ViewController.h"
#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/views/scrolling/BasicScrollView.h"
#include "app/views/scrolling/ForwardingScrollView.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pagemoor;

namespace {

// A controller whose view is a fixed-size coloured box.
class BoxController : public ViewController
{
public:
    // An invalid colour, the default, leaves the background unset. With basic false the view is a
    // bare QWidget, which has no background colour for a container to take over.
    explicit BoxController(int height, QColor color = {}, bool basic = true)
        : m_height(height), m_color(color), m_basic(basic)
    {
    }

protected:
    QWidget *loadView() override
    {
        QWidget *view = m_basic ? new BasicView : new QWidget;
        if (auto *basic = qobject_cast<BasicView *>(view); basic && m_color.isValid())
            basic->setBackgroundColor(m_color);
        // A layout overrides the size set here, so the minimum height is what keeps the box from
        // being squeezed in a stack.
        view->resize(200, m_height);
        view->setMinimumHeight(m_height);
        return view;
    }

private:
    int m_height;
    QColor m_color;
    bool m_basic;
};

// Stands in for a listening screen reader and records the layout reports.
class ObservedScrollView : public BasicScrollView
{
public:
    using BasicScrollView::BasicScrollView;
    bool screenReader = false;
    QList<QWidget *> moved;

protected:
    // The answer comes from the flag, so the checks do not depend on whether a screen reader runs
    // on the machine.
    bool isScreenReaderRunning() const override { return screenReader; }
    void postLayoutChanged(QWidget *view) override
    {
        moved.append(view);
        BasicScrollView::postLayoutChanged(view);
    }
};

class FrameController : public BoxController, public AccessibiltyFrameProtocol
{
public:
    FrameController() : BoxController(30) {}
    void updateAccessibilityFrames() override { ++updates; }
    int updates = 0;
};

// Sends one wheel turn to the target. The angle is in eighths of a degree, so 120 is one 15-degree
// notch, and a negative y scrolls down. There is no pixel delta and no phase, as with a plain
// mouse wheel.
void wheel(QWidget *target, QPoint angle)
{
    const QPointF local(5, 5);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered as the window system delivers it, so an unused event goes
    // on to the parent widgets.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // Calls notify() directly because sendEvent() would clear the spontaneous mark just set, and
    // QApplication passes just spontaneous wheel events up to the parents.
    qApp->notify(target, &event);
}


} // namespace

TEST(ViewController, EnclosingControllerWalksUpFromTheNextResponder)
{
    QWidget window;
    BoxController outer(100);
    outer.view()->setParent(&window);
    // The label has no controller, so the walk climbs to its parent, the view of outer. The window
    // has neither a controller nor a parent, which ends the walk with null.
    auto *inner = new QLabel(outer.view());
    EXPECT_EQ(enclosingViewController(outer.view()), &outer);
    EXPECT_EQ(enclosingViewController(inner), &outer);
    EXPECT_EQ(enclosingViewController(&window), nullptr);
    EXPECT_EQ(enclosingViewController(&outer), nullptr); // never the responder itself
}

TEST(BasicScrollView, FocusAndBorder)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *scroll = new BasicScrollView(&window);
    auto *last = new QLineEdit(&window);
    for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(scroll), static_cast<QWidget *>(last)})
        layout->addWidget(w);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(first->nextInFocusChain(), scroll);

    scroll->setAcceptsFirst(false);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last);

    // The width is stored first: 0 is drawn until a layer is wanted, then 1. The later 4 stays
    // stored too, since turning the layer off does not copy it.
    scroll->setBorderWidth(1);
    EXPECT_EQ(scroll->layerBorderWidth(), 0);
    scroll->setWantsLayer(true);
    EXPECT_EQ(scroll->layerBorderWidth(), 1);
    scroll->setBorderWidth(4);
    scroll->setWantsLayer(false); // leaves the drawn border as it was
    EXPECT_EQ(scroll->layerBorderWidth(), 1);
}

TEST(BasicScrollView, TellsAssistiveTechnologiesAfterAScroll)
{
    QWidget window;
    auto *scroll = new ObservedScrollView(&window);
    scroll->setGeometry(0, 0, 200, 100);
    auto *document = new QWidget;
    auto *column = new QVBoxLayout(document);
    auto *label = new QLabel("Row", document);
    column->addWidget(label);
    FrameController framed;
    column->addWidget(framed.view());
    // Sits inside the framed view, so the walk up from it also ends at framed; that is the second
    // of the two updates.
    auto *framedChild = new QLabel("inside", framed.view());
    Q_UNUSED(framedChild);
    // 600 high in a view of 100 leaves some 500 to scroll, enough for both wheel turns. Being
    // resizable, the document would otherwise fit itself to the viewport and leave nothing to
    // scroll.
    document->setMinimumHeight(600);
    scroll->setWidget(document);
    scroll->setWidgetResizable(true);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    wheel(scroll->viewport(), QPoint(0, -120));
    EXPECT_TRUE(testsupport::waitFor([&] { return scroll->verticalScrollBar()->value() > 0; }, 5000));
    EXPECT_TRUE(scroll->moved.isEmpty());
    EXPECT_EQ(framed.updates, 0);

    scroll->screenReader = true;
    wheel(scroll->viewport(), QPoint(0, -120));
    EXPECT_TRUE(scroll->moved.isEmpty()); // not during the scroll itself
    // The views are told one turn later, the controller of a framed view a turn after that.
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            return scroll->moved.contains(document) && scroll->moved.contains(label)
                && framed.updates >= 2;
        },
        5000));
    EXPECT_TRUE(scroll->moved.contains(document));
    EXPECT_TRUE(scroll->moved.contains(label));
    // The framed view goes to its controller instead of being reported as a layout change.
    EXPECT_FALSE(scroll->moved.contains(framed.view()));
    // Asked once for its own view and once for its child.
    EXPECT_EQ(framed.updates, 2);

    // Without a document the update finds nothing to do.
    ObservedScrollView empty;
    empty.screenReader = true;
    empty.updateAccessibilityAfterScroll();
    testsupport::wait(10); // a fixed time, as it proves something does not happen
    EXPECT_TRUE(empty.moved.isEmpty());
}

TEST(ForwardingScrollView, TakesOverWhatANestedScrollAreaCannotUse)
{
    ForwardingScrollView outer;
    EXPECT_TRUE(outer.wantsForwardedScrollEvents(Qt::Horizontal));
    EXPECT_TRUE(outer.wantsForwardedScrollEvents(Qt::Vertical));
    auto *document = new QWidget;
    document->setMinimumSize(300, 1000);
    auto *inner = new QScrollArea(document);
    inner->setGeometry(0, 0, 280, 150);
    auto *innerDocument = new QWidget;
    innerDocument->setMinimumSize(260, 400);
    inner->setWidget(innerDocument);
    outer.setWidget(document);
    outer.resize(320, 300);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));

    QScrollBar *innerBar = inner->verticalScrollBar();
    // At its end the inner area has no use for a turn downwards, so the event goes on to the outer
    // one; from the top it would scroll itself and the outer bar would stay at 0.
    innerBar->setValue(innerBar->maximum());
    wheel(inner->viewport(), QPoint(0, -120));
    EXPECT_GT(outer.verticalScrollBar()->value(), 0);
}

TEST(PanelPaneViewController, StartsLoadingAndShowsContentAndHeader)
{
    PanelPaneViewController pane;
    pane.view()->resize(300, 400);
    pane.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.view()));
    EXPECT_TRUE(pane.headerView()->isHidden());
    EXPECT_TRUE(pane.contentView()->isHidden());
    EXPECT_EQ(pane.headerView()->maximumHeight(), 0);
    ProgressIndicatorViewController *indicator = pane.progressIndicatorVC();
    EXPECT_EQ(indicator, pane.progressIndicatorVC());
    EXPECT_TRUE(indicator->progressTimer().isActive());

    pane.setContentVC(nullptr); // nothing set yet: nothing changes
    EXPECT_TRUE(pane.contentView()->isHidden());

    BoxController content(100, QColor("#123456"));
    pane.setContentVC(&content);
    EXPECT_FALSE(pane.contentView()->isHidden());
    EXPECT_EQ(content.view()->parentWidget(), pane.contentView());
    // The colour is taken over from the content's BasicView. A bare QWidget has none to give, so
    // after the swap below the old colour stays.
    EXPECT_EQ(pane.contentView()->backgroundColor(), QColor("#123456"));
    QWidget *shown = content.view();
    pane.setContentVC(&content); // same controller: untouched
    EXPECT_EQ(shown->parentWidget(), pane.contentView());

    BoxController plain(50, {}, false);
    pane.setContentVC(&plain);
    EXPECT_EQ(pane.contentView()->backgroundColor(), QColor("#123456"));
    // A controller that is swapped out gets its view back without a parent, so the view does not
    // go down with the pane.
    EXPECT_EQ(content.view()->parentWidget(), nullptr);

    pane.setContentVC(nullptr);
    EXPECT_TRUE(pane.contentView()->isHidden());
    EXPECT_EQ(plain.view()->parentWidget(), nullptr);

    BoxController header(46);
    // The header's room follows its content: a box 46 high opens the row to 46, and null closes it
    // to 0 and hides it again.
    embed(&header, pane.headerView(), true);
    EXPECT_EQ(pane.headerView()->maximumHeight(), 46);
    EXPECT_FALSE(pane.headerView()->isHidden());
    indicator->animate(false);
    QApplication::processEvents();
    pane.view()->grab().save(testsupport::artifactPath("views2-panel-pane.png"));
    embed(nullptr, pane.headerView(), true);
    EXPECT_TRUE(pane.headerView()->isHidden());
    EXPECT_EQ(pane.headerView()->maximumHeight(), 0);
}

TEST(RoundWrapperViewController, WrapsOneChildAtAFixedSize)
{
    QWidget window;
    window.resize(320, 220);
    window.setStyleSheet("background: #dddddd");
    RoundWrapperViewController wrapper;
    wrapper.view()->setParent(&window);
    wrapper.view()->move(20, 20);
    BoxController menu(10, QColor("#ffffff"));
    // The given size beats the box's own 200 by 10 and is put on the content view, the wrapper's
    // view and the child's view alike.
    wrapper.setContentVC(&menu, 252, 140);
    EXPECT_EQ(wrapper.contentVC(), &menu);
    EXPECT_TRUE(wrapper.hasChild(&menu));
    EXPECT_EQ(wrapper.contentView()->size(), QSize(252, 140));
    EXPECT_EQ(wrapper.view()->size(), QSize(252, 140));
    EXPECT_EQ(menu.view()->geometry(), QRect(0, 0, 252, 140));

    wrapper.setContentVC(&menu, 100, 100); // same controller: size ignored
    EXPECT_EQ(wrapper.view()->size(), QSize(252, 140));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.grab().save(testsupport::artifactPath("views2-round-wrapper.png"));

    // Null clears contentVC() but leaves the menu a child and its view in place, unlike the pane,
    // which detaches it.
    wrapper.setContentVC(nullptr, 10, 10);
    EXPECT_EQ(wrapper.contentVC(), nullptr);
    EXPECT_EQ(menu.view()->parentWidget(), wrapper.contentView());
    EXPECT_TRUE(wrapper.hasChild(&menu));
}

TEST(StackViewController, AddsScrollsToAndRemovesItems)
{
    StackViewController stack;
    stack.view()->resize(220, 150);
    BoxController a(100, QColor("#ffcccc")), b(100, QColor("#ccffcc")), c(100, QColor("#ccccff"));
    BoxController other(10);
    // A child that is not an item, so the two lists can differ: a, b, c, a make four items, while
    // other, a, b, c make four children.
    stack.addChildViewController(&other);
    EXPECT_EQ(stack.addItem(&a), &a);
    stack.addItem(&b);
    stack.addItem(&c);
    stack.addItem(&a); // already a child: appended again, not added as a child twice
    EXPECT_EQ(stack.itemVCs().size(), 4);
    EXPECT_EQ(stack.childViewControllers().size(), 4);
    EXPECT_FALSE(stack.scrollView()->acceptsFirst());

    stack.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stack.view()));
    EXPECT_EQ(c.view()->width(), stack.stackView()->width());
    stack.scrollToItem(&b);
    QApplication::processEvents();
    // QRect::bottom() is the last row inside, so 1 is added to get the edge below: a box 100 high
    // at y 0 has bottom 99 and the bar goes to 100.
    EXPECT_EQ(stack.scrollView()->verticalScrollBar()->value(), b.view()->geometry().bottom() + 1);
    stack.view()->grab().save(testsupport::artifactPath("views2-stack.png"));

    BoxController stranger(20);
    const int before = stack.scrollView()->verticalScrollBar()->value();
    stack.scrollToItem(&stranger);
    EXPECT_EQ(stack.scrollView()->verticalScrollBar()->value(), before);

    // Clears the child controllers as well, including other, which was never an item. The item
    // views lose their parent, so they stay with their own controllers.
    stack.removeAllItems();
    EXPECT_TRUE(stack.itemVCs().isEmpty());
    EXPECT_TRUE(stack.childViewControllers().isEmpty());
    EXPECT_EQ(b.view()->parentWidget(), nullptr);
}

namespace announcements {

// Copies the fields because the event belongs to the caller of the handler. The object pointer is
// compared and never followed, so it does not matter if the widget has gone.
struct Posted {
    QAccessible::Event type;
    QObject *object;
};
// Has to be global: the update handler is a plain function pointer and cannot carry a capture.
QList<Posted> s_posted;
void record(QAccessibleEvent *event)
{
    s_posted.append({event->type(), event->object()});
}

} // namespace announcements
using announcements::s_posted;
using announcements::record;

TEST(Announcements, ReachAssistiveTechnologiesThroughTheWindowsLiveRegion)
{
    QAccessible::installUpdateHandler(record);
    s_posted.clear();
    AccessibilityAnnouncer::announce("Nobody hears this"); // no window at all
    EXPECT_TRUE(s_posted.isEmpty());

    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    AccessibilityAnnouncer::announce("Book downloaded");
    QWidget *region = AccessibilityAnnouncer::liveRegion(&window);
    ASSERT_NE(region, nullptr);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(region);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Book downloaded");
    // The alert itself only leaves the process while an assistive
    // technology listens.
    if (QAccessible::isActive()) {
        EXPECT_TRUE(std::any_of(s_posted.begin(), s_posted.end(), [&](const announcements::Posted &p) {
            return p.type == QAccessible::Alert && p.object == region;
        }));
    }
    // Takes the handler out again; otherwise events from later tests would go on being added to
    // the list.
    QAccessible::installUpdateHandler(nullptr);
}

TEST(AccessibilityHiddenViewController, StartsVisibleToAssistiveTechnologies)
{
    AccessibilityHiddenViewController controller;
    EXPECT_FALSE(controller.hideFromAccessibility());
    controller.setHideFromAccessibility(true);
    EXPECT_TRUE(controller.hideFromAccessibility());
}
