// The grid: keyboard selection by item, row and section, Tab running off the
// ends, Return handed to the item, focus look, clicks, and scrolling.
#include "CollectionFixture.h"

#include "app/style/AccessibilitySettings.h"
#include "app/views/lists/QNCollectionView.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// 4 items per row: width 4 * 100 + 3 * 10 + insets.
struct Grid
{
    // Owns the view, which the constructor makes as a child of this window, so the raw pointer
    // needs no delete.
    QWidget window;
    QNCollectionView *view;
    TestGridSource source;

    // Takes the item count of each section: {6, 0, 9} is three sections with an empty one in the
    // middle. Four items of 100 with gaps of 10 take 430 of the 450 pixels and a fifth would need
    // 540, so a row holds four. The index paths expected in the tests rest on that.
    explicit Grid(QList<int> sections) : source(std::move(sections))
    {
        window.resize(450, 400);
        view = new QNCollectionView(&window);
        view->setGeometry(0, 0, 450, 400);
        view->setItemSize(QSize(100, 80));
        view->setMinimumInteritemSpacing(10);
        view->setSectionInset(QMargins(0, 30, 0, 10));
        view->setDataSource(&source);
        window.show();
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Empty when nothing is selected, as after deselectAll(); dereferencing it then is undefined.
    std::optional<IndexPath> current() const { return view->currentIndexPath(); }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view, Qt::Key(k), mods); }
};

} // namespace

// With sections of 6 and 5 items the last item is {1, 4}. Down goes there and Up goes to {0, 0},
// each with a beep, while the Tab and sideways keys go to {0, 0} silently.
TEST(QNCollectionView, KeysWithoutSelectionStartAtTheEnds)
{
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        IndexPath expected;
        int beeps;
    };
    const Case cases[] = {
        { "tab", Qt::Key_Tab, {}, { 0, 0 }, 0 },
        { "shift-tab", Qt::Key_Backtab, Qt::ShiftModifier, { 0, 0 }, 0 },
        { "left", Qt::Key_Left, {}, { 0, 0 }, 0 },
        { "right", Qt::Key_Right, {}, { 0, 0 }, 0 },
        { "up", Qt::Key_Up, {}, { 0, 0 }, 1 },
        { "down", Qt::Key_Down, {}, { 1, 4 }, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid for each case, so neither the selection nor the beep count of one key carries
        // over to the next.
        Grid g({ 6, 5 });
        g.view->deselectAll();
        QSignalSpy beeps(g.view, &QNCollectionView::beeped);
        g.key(c.key, c.mods);
        // Must be fatal: the next line dereferences the optional.
        ASSERT_TRUE(g.current());
        EXPECT_EQ(*g.current(), c.expected);
        EXPECT_EQ(beeps.count(), c.beeps);
    }
}

TEST(QNCollectionView, TabRunsOffTheEndsAndArrowsMoveByRowsAndSections)
{
    Grid g({ 6, 0, 9 });
    // The row steps below are worked out for four items per row, so another count makes the rest
    // meaningless.
    ASSERT_EQ(g.view->itemsPerRow(), 4);
    QSignalSpy unhandled(g.view, &QNCollectionView::unhandledTab);
    QSignalSpy beeps(g.view, &QNCollectionView::beeped);

    // Item 5 is the last of the six in section 0.
    g.view->selectItems({ { 0, 5 } });
    g.key(Qt::Key_Tab);
    EXPECT_EQ(*g.current(), (IndexPath { 2, 0 })) << "the empty section is skipped";
    g.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(*g.current(), (IndexPath { 0, 5 }));

    g.view->selectItems({ { 2, 8 } });
    g.key(Qt::Key_Tab);
    ASSERT_EQ(unhandled.count(), 1);
    // The signal's argument is the direction: true for Tab past the last item, false for Shift-Tab
    // before the first.
    EXPECT_TRUE(unhandled.at(0).at(0).toBool());
    EXPECT_FALSE(g.current()) << "nothing stays selected";
    // Selected anew because running off the end has cleared the selection.
    g.view->selectItems({ { 0, 0 } });
    g.key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(unhandled.count(), 2);
    EXPECT_FALSE(unhandled.at(1).at(0).toBool());

    // Rows: down by 4, clamped to the section's last item, then next section.
    g.view->selectItems({ { 2, 1 } });
    // 1 + 4 = 5, then 5 + 4 = 9 is past the last item and becomes 8. From 8 there is nowhere to
    // go, so the selection stays and the view beeps.
    g.key(Qt::Key_Down);
    EXPECT_EQ(*g.current(), (IndexPath { 2, 5 }));
    g.key(Qt::Key_Down);
    EXPECT_EQ(*g.current(), (IndexPath { 2, 8 }));
    g.key(Qt::Key_Down);
    EXPECT_EQ(*g.current(), (IndexPath { 2, 8 }));
    // The spy has listened since the start of the test, so this also shows that Tab running off
    // the ends did not beep.
    EXPECT_EQ(beeps.count(), 1) << "the very last item beeps";
    // 8 - 4 = 4, the first item of the middle row.
    g.key(Qt::Key_Up);
    EXPECT_EQ(*g.current(), (IndexPath { 2, 4 }));
    g.key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(*g.current(), (IndexPath { 0, 0 }))
        << "shift-up jumps to the previous non-empty section";
    g.key(Qt::Key_Up);
    EXPECT_EQ(*g.current(), (IndexPath { 0, 0 }));
    EXPECT_EQ(beeps.count(), 2);
    g.key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(*g.current(), (IndexPath { 2, 0 }));
}

// With a single section there is no other one to jump to, so Shift moves by two rows of four: 1 +
// 8 = 9, and back to 1.
TEST(QNCollectionView, OneSectionShiftMovesTwoRowsAndTabCanGoToQt)
{
    Grid g({ 20 });
    g.view->selectItems({ { 0, 1 } });
    g.key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(*g.current(), (IndexPath { 0, 9 }));
    g.key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(*g.current(), (IndexPath { 0, 1 }));

    QSignalSpy unhandled(g.view, &QNCollectionView::unhandledTab);
    // With the override off, Tab on the last item neither emits unhandledTab nor clears the
    // selection, unlike the case with it on.
    g.view->setOverrideTabHandling(false);
    g.view->selectItems({ { 0, 19 } });
    g.key(Qt::Key_Tab);
    EXPECT_EQ(unhandled.count(), 0);
    EXPECT_EQ(*g.current(), (IndexPath { 0, 19 }));
}

TEST(QNCollectionView, FocusLookReturnAndSelectingAnItemObject)
{
    Grid g({ 8 });
    // With this setting on, gaining the focus by Tab selects the first item and gives it the focus
    // look.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    g.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.window));
    g.view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(g.current());
    auto *first = static_cast<TestGridItem *>(g.view->item({ 0, 0 }));
    EXPECT_TRUE(first->focused);

    g.key(Qt::Key_Right);
    auto *second = static_cast<TestGridItem *>(g.view->item({ 0, 1 }));
    EXPECT_FALSE(first->focused);
    EXPECT_TRUE(second->focused);
    // Return and Space each reach the selected item once, hence two calls.
    g.key(Qt::Key_Return);
    g.key(Qt::Key_Space);
    EXPECT_EQ(second->innerFocusCalls, 2);

    EXPECT_TRUE(g.view->selectItem(static_cast<QNCollectionViewItem *>(second)));
    // An item the view did not make: selecting it fails and leaves the selection alone.
    TestGridItem stranger;
    EXPECT_FALSE(g.view->selectItem(static_cast<QNCollectionViewItem *>(&stranger)));
    EXPECT_EQ(*g.current(), (IndexPath { 0, 1 }));

    // Losing the focus removes the look and keeps the selection.
    auto *other = new QWidget(&g.window);
    other->setFocusPolicy(Qt::StrongFocus);
    // A child added to a window already on screen stays hidden until shown, and a hidden widget
    // does not get the focus.
    other->show();
    other->setFocus();
    EXPECT_FALSE(second->focused);
    EXPECT_EQ(*g.current(), (IndexPath { 0, 1 }));

    // Without Full Keyboard Access, gaining the focus changes nothing.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(false);
    // The selection outlived the loss of focus, so it is cleared first; otherwise the check below
    // would see the old one.
    g.view->deselectAll();
    g.view->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(g.current());
    // The settings object is shared by the whole process, so the change would outlast this test.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
}

TEST(QNCollectionView, ClickSelectsAndScrollingKeepsClearanceAboveASection)
{
    Grid g({ 40, 40, 40 });
    // Sent to the window, so Qt finds the widget under the point. At the minimum gap item 1 spans
    // x 110 to 210, and the top inset of 30 puts the first row at y 30 to 110.
    QTest::mouseClick(g.window.windowHandle(), Qt::LeftButton, {}, QPoint(160, 70));
    ASSERT_TRUE(g.current());
    EXPECT_EQ(*g.current(), (IndexPath { 0, 1 }));

    g.view->selectItems({ { 1, 0 } });
    // The frame is in content coordinates, while the item's view is placed in the scrolled
    // viewport. Selecting has scrolled to frame.top() less the clearance, so the view's own top
    // equals the clearance.
    const QRect frame = g.view->frameForItem({ 1, 0 });
    EXPECT_EQ(g.view->verticalScrollBar()->value(),
              frame.top() - QNCollectionView::sectionTopClearance);
    auto *item = g.view->item({ 1, 0 });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->view()->geometry().top(), QNCollectionView::sectionTopClearance);
    EXPECT_LE(g.view->liveItemCount(), 4 * 6) << "only items on screen are made";
    // Counts the items created during the whole test, the first screen and the jump to section 1
    // together, out of 120 in the grid.
    EXPECT_LE(g.source.made, 4 * 7);
}

TEST(QNCollectionView, AGridOfThousandsMovesByKeysAndClicksWithOnlyVisibleItemsMade)
{
    // 3,000 items in two sections with an empty one between them.
    Grid g({ 1500, 0, 1500 });
    g.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.window));
    g.view->setFocus(Qt::TabFocusReason);
    // The last row of section 0 holds 1496 to 1499. 1497 + 4 = 1501 is past the end, so Down first
    // stops at 1499 and leaves the section with the next press.
    g.view->selectItems({ { 0, 1497 } });
    g.key(Qt::Key_Down); // clamped to the section's last item
    EXPECT_EQ(*g.current(), (IndexPath { 0, 1499 }));
    g.key(Qt::Key_Down); // over the empty section
    EXPECT_EQ(*g.current(), (IndexPath { 2, 0 }));
    g.key(Qt::Key_Up);
    EXPECT_EQ(*g.current(), (IndexPath { 0, 0 }))
        << "up from a section's first item: the previous section";
    g.key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(*g.current(), (IndexPath { 2, 0 }));
    for (int i = 0; i < 200; ++i)
        g.key(Qt::Key_Down);
    // 200 rows of 4 items from item 0.
    EXPECT_EQ(*g.current(), (IndexPath { 2, 800 }));
    // Content coordinates again: the item is on screen when its frame lies between the scroll
    // value and that value plus the viewport's height.
    const QRect frame = g.view->frameForItem({ 2, 800 });
    const int top = g.view->verticalScrollBar()->value();
    EXPECT_GE(frame.top(), top);
    EXPECT_LE(frame.bottom(), top + g.view->viewport()->height());

    // A click on the item beside it, far down the grid.
    const QPoint beside = g.view->viewport()->mapTo(&g.window, frame.center() + QPoint(110, -top));
    // Item 800 starts a row, as 800 is a multiple of 4. The point is one item and one gap (100 +
    // 10) to the right of its centre, with the scroll value taken off to get from content to
    // viewport coordinates.
    QTest::mouseClick(g.window.windowHandle(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(*g.current(), (IndexPath { 2, 801 }));
    EXPECT_LE(g.view->liveItemCount(), 4 * 6);
    EXPECT_LT(g.source.made, 100) << "items are reused while scrolling";
}
