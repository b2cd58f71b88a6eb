// The outline: row views made only for the rows on screen, keyboard focus
// on a row's view and its first control, selection by row, animated
// expansion with the disclosure buttons kept in step, identity lookup.
#include "OutlineFixture.h"

#include "app/style/AccessibilitySettings.h"
#include "support/Waits.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A shown, active window holding one outline over a model of `chapters` top items with `entries`
// children each, all closed at first. Each test builds its own, and calls settle() after a change
// that finishes on a later turn of the event loop.
struct Shown {
    QWidget window;
    BasicOutlineView *outline;
    QStandardItemModel *model;

    Shown(int chapters, int entries)
    {
        window.resize(420, 360);
        outline = new BasicOutlineView(&window);
        outline->setGeometry(0, 0, 420, 360);
        model = makeOutlineModel(chapters, entries, &window);
        outline->setModel(model);
        installTestCells(outline);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A widget only reports hasFocus() in the active window, so the focus checks depend on
        // this step.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
    }
    void settle()
    {
        // Handling one turn's events can queue more for the next, so a single pass may leave the
        // outline half updated.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST(BasicOutlineView, MakesViewsOnlyForRowsOnScreenOverThousandsOfRows)
{
    Shown s(3000, 3);
    // The qualified name runs Qt's own expansion at once; BasicOutlineView::expandAll puts it off
    // to a later turn.
    s.outline->QTreeView::expandAll();
    s.settle();
    // 3000 chapters and 3000 * 3 entries make 12000 rows.
    EXPECT_EQ(s.outline->numberOfRows(), 12000);
    // Whole rows that fit the height, plus two for rows cut at the top and bottom. Were rows 24
    // high, 360 / 24 + 2 would allow 17 views.
    const int onScreen = 360 / s.outline->rowHeight() + 2;
    EXPECT_LE(s.outline->liveCellCount(), onScreen);

    s.outline->verticalScrollBar()->setValue(s.outline->verticalScrollBar()->maximum() / 2);
    s.settle();
    EXPECT_LE(s.outline->liveCellCount(), onScreen);
    // The scroll value counts pixels, so the division gives the topmost row; one further down is
    // not cut by the top edge.
    const int row = s.outline->verticalScrollBar()->value() / s.outline->rowHeight() + 1;
    auto *cell = s.outline->viewAtRow(row, false);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isVisible());
    const QModelIndex index = s.outline->itemAtRow(row);
    // With all chapters open, rows come in blocks of four, a chapter and its three entries. Which
    // kind lands here depends on the row height, so both cell types are tried.
    QString shown = dynamic_cast<TestEntryCell *>(cell) ? dynamic_cast<TestEntryCell *>(cell)->title->text()
                                                        : dynamic_cast<TestChapterCell *>(cell)->title->text();
    EXPECT_EQ(shown, index.data().toString()) << "a reused view shows its new row";
}

TEST(BasicOutlineView, SelectRowMovesTheFocusToTheRowsFirstControl)
{
    Shown s(20, 2);
    const int before = s.outline->selectedRow();
    // All chapters are closed, so valid rows are 0 to 19; -1 and 20 lie just outside. Both are
    // refused and leave the selection as it was.
    EXPECT_FALSE(s.outline->selectRow(-1));
    EXPECT_FALSE(s.outline->selectRow(s.outline->numberOfRows()));
    EXPECT_EQ(s.outline->selectedRow(), before);

    ASSERT_TRUE(s.outline->selectRow(3));
    auto *chapter = dynamic_cast<TestChapterCell *>(s.outline->focusedItemView());
    ASSERT_NE(chapter, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return chapter->disclosure->hasFocus(); }));
    EXPECT_EQ(s.outline->selectedRow(), 3);

    // Real keys: Down moves to the next row, Up back, Right expands.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The key went to the focused disclosure button, not to the outline, so the outline has to act
    // on keys its rows' controls receive.
    EXPECT_EQ(s.outline->selectedRow(), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(s.outline->selectedRow(), 3);
    // The checks after the click do not wait, so the expansion must not animate. The setting is
    // shared by the whole process and is put back at once, or the toggle test would find no
    // animation.
    AccessibilitySettings::instance().setReduceMotion(true);
    QTest::mouseClick(chapter->disclosure, Qt::LeftButton);
    AccessibilitySettings::instance().setReduceMotion(false);
    EXPECT_TRUE(chapter->disclosure->isChecked());
    EXPECT_TRUE(s.outline->isExpanded(s.outline->itemAtRow(3)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Chapter 3 is open now, so row 4 is its first entry and no longer the next chapter.
    auto *entry = dynamic_cast<TestEntryCell *>(s.outline->focusedItemView());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return entry->open->hasFocus(); }));

    // Tab walks the row's own controls through the focus chain.
    EXPECT_TRUE(entry->focusNextItemResponder(false));
    EXPECT_TRUE(entry->note->hasFocus());
    // The note is the row's last control; false says that the focus found no further one in this
    // row.
    EXPECT_FALSE(entry->focusNextItemResponder(false));

    // Return activates the row.
    QSignalSpy pressed(entry, &BasicTableCellView::pressed);
    QTest::keyClick(s.outline, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
}

TEST(BasicOutlineView, GainingFocusSelectsTheFirstRowOrNothing)
{
    {
        // Each case has its own scope, so this window is gone before the empty one asks for
        // activation.
        Shown s(5, 1);
        s.outline->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(s.outline->selectedRow(), 0);
        EXPECT_NE(s.outline->focusedItemView(), nullptr);
    }
    {
        Shown s(0, 0);
        s.outline->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(s.outline->selectedRow(), -1);
    }
}

TEST(BasicOutlineView, ToggleAnimatesTheDisclosureButtonAndKeepsTheRowInPlace)
{
    Shown s(40, 4);
    // Chapter 8 now sits three rows below the top edge, so a jump of the scroll position during
    // the toggle would show as a changed y.
    s.outline->verticalScrollBar()->setValue(5 * s.outline->rowHeight());
    s.settle();
    const QModelIndex chapter = s.outline->itemAtRow(8);
    auto *cell = dynamic_cast<TestChapterCell *>(s.outline->viewAtRow(8, true));
    ASSERT_NE(cell, nullptr);
    const int yBefore = cell->mapTo(&s.window, QPoint()).y();

    bool done = false;
    // The lambda captures by reference, and the coroutine reads those captures after it resumes,
    // so `run` and the locals must outlive it.
    auto run = [&]() -> QCoro::Task<> {
        co_await s.outline->toggleItem(chapter, cell->disclosure);
        done = true;
    };
    // A QCoro task starts running when called, so it has already reached the co_await here. `done`
    // still being false means toggleItem suspended.
    auto task = run();
    EXPECT_FALSE(done) << "the expansion is animated";
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }, 3000));
    EXPECT_TRUE(s.outline->isExpanded(chapter));
    EXPECT_TRUE(cell->disclosure->isChecked());
    EXPECT_DOUBLE_EQ(cell->disclosure->angle(), 180.0);
    s.settle();
    // The row's view is looked up again by item, as the layout change may have given the row
    // another one.
    auto *after = s.outline->viewAtRow(s.outline->rowForItem(chapter), false);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->mapTo(&s.window, QPoint()).y(), yBefore);
    EXPECT_EQ(s.outline->expansionState(), (BasicOutlineView::ExpansionState{true, true, true}));

    // A hidden button is left alone; an item without a row does nothing.
    cell->disclosure->hide();
    done = false;
    // The same call now closes the chapter. The hidden button keeps its 180 degrees, where a
    // visible one would be expected to turn.
    auto again = run();
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }, 3000));
    EXPECT_FALSE(s.outline->isExpanded(chapter));
    EXPECT_DOUBLE_EQ(cell->disclosure->angle(), 180.0);
    auto none = s.outline->toggleItem(QModelIndex(), nullptr);
    EXPECT_TRUE(none.isReady());
}

TEST(BasicOutlineView, ExpandAllCollapseAllAndTheirSummary)
{
    Shown s(6, 2);
    using State = BasicOutlineView::ExpansionState;
    // The flags as checked in this test: all chapters closed sets the first and third, all open
    // the second and third, and a model with nothing to expand sets none.
    EXPECT_EQ(s.outline->expansionState(), (State{true, false, true}));
    s.outline->expandAll();
    EXPECT_EQ(s.outline->numberOfRows(), 6) << "deferred to the next turn";
    s.settle();
    // Six chapters and 6 * 2 entries.
    EXPECT_EQ(s.outline->numberOfRows(), 18);
    EXPECT_EQ(s.outline->expansionState(), (State{false, true, true}));
    auto *first = dynamic_cast<TestChapterCell *>(s.outline->viewAtRow(0, true));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->disclosure->isChecked());
    s.outline->collapseAll();
    s.settle();
    EXPECT_EQ(s.outline->numberOfRows(), 6);

    Shown flat(0, 0);
    flat.model->appendRow(new QStandardItem("Lonely"));
    flat.settle();
    EXPECT_EQ(flat.outline->expansionState(), (State{false, false, false}));
}

TEST(BasicOutlineView, RebuiltItemsAreFoundByIdentity)
{
    Shown s(4, 2);
    s.outline->expandItem(s.outline->itemAtRow(1), nullptr);
    // The same entry rebuilt elsewhere as a new object, with the same identity.
    QStandardItemModel other;
    // The title counts from one and the identity from zero: "c1e1" is the second entry of the
    // second chapter. With only that chapter open, rows 0 and 1 are chapters and its entries are
    // rows 2 and 3.
    auto *copy = new QStandardItem("Entry 2.2");
    copy->setData(QStringLiteral("c1e1"), BasicOutlineView::IdentityRole);
    other.appendRow(copy);
    EXPECT_EQ(s.outline->rowForItem(other.index(0, 0)), 3);
    copy->setData(QStringLiteral("c1e1-changed-note"), BasicOutlineView::IdentityRole);
    // Title and position are unchanged, so a lookup that fell back on either would still find a
    // row.
    EXPECT_EQ(s.outline->rowForItem(other.index(0, 0)), -1);
}

TEST(BasicOutlineView, APendingClickDoesNotActOnAReusedRow)
{
    Shown s(200, 0);
    auto *cell = s.outline->viewAtRow(1, false);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell, s.outline->focusedItemView());
    QSignalSpy pressed(cell, &BasicTableCellView::pressed);
    // Sent to the native window, so Qt itself picks the widget under the point, as for a real
    // click.
    QTest::mouseClick(s.window.windowHandle(), Qt::LeftButton, {}, cell->mapTo(&s.window, QPoint(200, 10)));
    EXPECT_TRUE(cell->hasPendingClick());
    // Moves row 1 far out of view while its click is still held back for a possible double click.
    s.outline->verticalScrollBar()->setValue(100 * s.outline->rowHeight());
    s.settle();
    EXPECT_FALSE(cell->hasPendingClick());
    // No late click: a fixed time, as it proves something does not happen.
    testsupport::wait(QApplication::doubleClickInterval() + 50);
    // The wait outlasted the double-click interval by 50 ms, so a click still held would have been
    // reported by now.
    EXPECT_EQ(pressed.count(), 0);
}
