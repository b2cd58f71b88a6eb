/*
 * Drives a real table view in a small window with integer rows and checks height reports, row
 * lookup, selection, focus, keys and clicks. The tests share a fixture that owns the window and
 * the data source and records each reported height. Content goes in through setContentData, which
 * asks the source for cells, and the tests then reach those cells by row number. Tests that depend
 * on keyboard focus show the window first and wait until it is exposed or active.
 */
#include "app/views/lists/BasicTableCellView.h"
#include "app/views/lists/BasicTableView.h"
#include "app/views/lists/BasicTableViewDataSource.h"
#include "support/Waits.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace pagemoor;

namespace {

// Rows for integers: n >= 0 a row with a button, -1 a heading row without
// focusable items, -2 no cell at all.
class RowSource : public QObject, public BasicTableViewDataSource
{
public:
    // The cell is returned without a parent and the source keeps no pointer to it. The row's
    // number goes into the object name, the item's value into the button text.
    BasicTableCellView *cellView(BasicTableView *, int row, const QVariant &item) override
    {
        const int value = item.toInt();
        if (value == -2)
            return nullptr;
        auto *cell = new BasicTableCellView;
        cell->setObjectName(QStringLiteral("row%1").arg(row));
        cell->setFixedHeight(value == -1 ? 24 : 40);
        auto *layout = new QHBoxLayout(cell);
        if (value == -1) {
            layout->addWidget(new QLabel("Heading", cell));
        } else {
            auto *button = new QPushButton(QStringLiteral("Item %1").arg(value), cell);
            layout->addWidget(button);
            cell->setItemsResponders({ button });
        }
        return cell;
    }
};

// The window owns the table through the parent link. The height callback captures this, which
// stays valid because a struct holding a QWidget can be neither copied nor moved.
struct Table
{
    QWidget window;
    BasicTableView *table = new BasicTableView(&window);
    RowSource source;
    QList<std::optional<qreal>> heights;

    Table()
    {
        table->setGeometry(0, 0, 300, 200);
        window.resize(300, 200);
        table->setup("test", &source,
                     [this](std::optional<qreal> height) { heights.append(height); });
    }

    // Null when the row has no cell, so a test can check for that.
    BasicTableCellView *cell(int row) const
    {
        return qobject_cast<BasicTableCellView *>(table->rowView(row));
    }
    // Needs a row that has a cell, as the result of cell() is used unchecked. A heading row has no
    // responders and gives null.
    QWidget *button(int row) const { return cell(row)->itemsResponders().value(0); }
};

QVariantList ints(std::initializer_list<int> values)
{
    QVariantList list;
    for (int v : values)
        list.append(v);
    return list;
}

// Rows 0 to count - 1.
QVariantList firstRows(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(i);
    return list;
}

} // namespace

TEST(BasicTableView, ReportsItsHeightAtOnceAndAgainASecondLater)
{
    Table t;
    t.table->setContentData({});
    // The first report has to be there as soon as setContentData returns; the size is asserted
    // because the next line reads the entry.
    ASSERT_EQ(t.heights.size(), 1);
    EXPECT_EQ(t.heights.at(0), 0.0);
    ASSERT_TRUE(testsupport::waitFor([&] { return t.heights.size() >= 2; }, 5000));
    ASSERT_EQ(t.heights.size(), 2);
    EXPECT_EQ(t.heights.at(1), 0.0);

    // Emptied so that the counts below cover the second content alone.
    t.heights.clear();
    t.table->setContentData(ints({ 1, -1, 2 }));
    ASSERT_EQ(t.heights.size(), 1);
    // Two item rows of 40 and one heading of 24: 40 + 24 + 40 = 104, so nothing is added between
    // rows.
    EXPECT_EQ(t.heights.at(0), 104.0);
    EXPECT_EQ(t.table->numberOfRows(), 3);
    EXPECT_TRUE(testsupport::waitFor([&] { return t.heights.size() >= 2; }, 5000));
    EXPECT_EQ(t.heights.size(), 2);
}

TEST(BasicTableView, FindsRowsOfTheKindEveryRowShares)
{
    Table t;
    EXPECT_EQ(t.table->row(5), -1); // empty table

    t.table->setContentData(ints({ 4, 5, 6, 5 }));
    // The value 5 stands in rows 1 and 3; the first match wins.
    EXPECT_EQ(t.table->row(5), 1);
    EXPECT_EQ(t.table->row(qlonglong(6)), 2); // integers of any width
    EXPECT_EQ(t.table->row(9), -1);
    EXPECT_EQ(t.table->row(QString("5")), -1);

    QVariantList mixed = ints({ 4, 5 });
    mixed.append(QString("x"));
    t.table->setContentData(mixed);
    // The integer 5 is present, but one text row means the rows no longer share the integer kind,
    // so the lookup finds nothing.
    EXPECT_EQ(t.table->row(5), -1);

    // A kind registered by a subsystem: texts compared case-insensitively,
    // tried before integers.
    BasicTableView::registerRowKind(
        { 1, [](const QVariant &v) { return v.typeId() == QMetaType::QString; },
          [](const QVariant &v) { return v.typeId() == QMetaType::QString; },
          [](const QVariant &row, const QVariant &item) {
              return row.toString().compare(item.toString(), Qt::CaseInsensitive) == 0;
          } });
    // The kind was registered on the class, not on this table. "beta" matches "Beta" in row 1 only
    // through the case-insensitive comparison.
    t.table->setContentData({ QString("Alpha"), QString("Beta") });
    EXPECT_EQ(t.table->row(QString("beta")), 1);
}

TEST(BasicTableView, SelectingKeepsTheSelectedLookOnOneRow)
{
    Table t;
    t.table->setContentData(ints({ 0, 1, 2 }));
    t.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window));

    BasicTableCellView *first = t.table->selectRow(0, true);
    ASSERT_EQ(first, t.cell(0));
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(t.table->rowWithSelectedState(), 0);
    EXPECT_EQ(QApplication::focusWidget(), t.button(0));

    t.table->selectRow(2, false);
    EXPECT_FALSE(t.cell(0)->isSelected());
    EXPECT_TRUE(t.cell(2)->isSelected());
    EXPECT_EQ(t.table->selectedRow(), 2);

    // Out of range: nothing selected, but the remembered row's look goes.
    for (int row : { -1, 3 }) {
        // Selected anew in each pass, so that there is a look to remove. With three rows, -1 and 3
        // are the values just outside the range.
        t.table->selectRow(1, false);
        EXPECT_EQ(t.table->selectRow(row, true), nullptr);
        EXPECT_FALSE(t.cell(1)->isSelected());
        EXPECT_FALSE(t.table->rowWithSelectedState().has_value());
    }
}

TEST(BasicTableView, FocusSkipsAHeadingRowAndScrollsToRowsWithoutCells)
{
    Table t;
    t.table->setContentData(ints({ -1, 7, 8 }));
    t.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window));
    t.table->focusFirstRow();
    // Row 0 is a heading without responders, so the first row that can take focus is row 1.
    EXPECT_EQ(t.table->focusedItemView(), t.cell(1));
    EXPECT_EQ(QApplication::focusWidget(), t.button(1));

    QVariantList many;
    for (int i = 0; i < 12; ++i)
        many.append(i);
    // Row 12 gets no cell. The twelve rows above it take 12 * 40 = 480 pixels in a table 200 high,
    // so reaching it needs scrolling.
    many.append(-2);
    t.table->setContentData(many);
    QApplication::processEvents();
    // Null because there is no cell to focus, yet the scroll bar must still have moved.
    EXPECT_EQ(t.table->focusRow(12, true), nullptr);
    EXPECT_GT(t.table->verticalScrollBar()->value(), 0);
}

TEST(BasicTableView, ClicksAndKeysMoveFocusAndPressRows)
{
    Table t;
    t.table->setContentData(ints({ 0, 1, 2 }));
    t.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window));

    // A click leaves no selected row behind, only focus on the row's item.
    QTest::mouseClick(t.cell(1), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(t.table->selectedRow(), -1);
    EXPECT_TRUE(t.cell(1)->isSelected());
    EXPECT_EQ(QApplication::focusWidget(), t.button(1));
    EXPECT_EQ(t.table->focusedItemView(), t.cell(1));

    // The arrow keys move the selection; Return presses the row.
    QTest::keyClick(t.table, Qt::Key_Down);
    // The selected row was -1 before the key, so Down counts from the focused row 1.
    EXPECT_EQ(t.table->selectedRow(), 2);
    EXPECT_TRUE(t.cell(2)->isSelected());
    EXPECT_FALSE(t.cell(1)->isSelected());

    QSignalSpy pressed(t.cell(2), &BasicTableCellView::pressed);
    QTest::keyClick(t.table, Qt::Key_Return);
    EXPECT_GE(pressed.count(), 1);

    // Nothing selected and nothing focused: the key does nothing.
    Table empty;
    empty.table->setContentData(ints({ 0 }));
    QSignalSpy none(empty.cell(0), &BasicTableCellView::pressed);
    // The table was never shown or selected in, so no row can receive the key.
    QTest::keyClick(empty.table, Qt::Key_Space);
    EXPECT_EQ(none.count(), 0);
}

TEST(BasicTableView, BecomingFocusedRestoresTheSelectedRowOnly)
{
    Table t;
    t.table->setContentData(ints({ 0, 1 }));
    t.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window));
    t.window.activateWindow();
    t.table->setFocus();
    EXPECT_FALSE(t.table->rowWithSelectedState().has_value());
    EXPECT_TRUE(t.table->isFirstResponder() || QApplication::focusWidget() == t.table);

    t.table->selectRowIndex(1);
    // Focus goes elsewhere first, because setFocus() on a widget that already has it brings no new
    // focus event.
    t.window.setFocus();
    t.table->setFocus();
    EXPECT_EQ(t.table->rowWithSelectedState(), 1);
    EXPECT_EQ(QApplication::focusWidget(), t.button(1));
}

TEST(BasicTableView, AssistiveSelectionFocusesAndScrollsInnerRows)
{
    Table t;
    t.table->setContentData(firstRows(12));
    t.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.window));

    t.table->setAccessibilitySelectedRow(11); // the last row is not scrolled to
    EXPECT_EQ(t.table->focusedItemView(), t.cell(11));
    // Back to the top, so that a value above 0 can only come from the next call. Row 8 starts at 8
    // * 40 = 320, below the 200 visible pixels.
    t.table->verticalScrollBar()->setValue(0);
    t.table->setAccessibilitySelectedRow(8);
    EXPECT_EQ(t.table->focusedItemView(), t.cell(8));
    EXPECT_GT(t.table->verticalScrollBar()->value(), 0);
}

TEST(BasicTableView, RowsGetNoCellsOnceTheDataSourceIsGone)
{
    Table t;
    auto source = std::make_unique<RowSource>();
    // Replaces the fixture's own source with one the test can destroy early.
    t.table->setDataSource(source.get());
    t.table->setContentData(ints({ 0 }));
    EXPECT_NE(t.cell(0), nullptr);
    source.reset();
    // The same content as before, so the missing cell is due to the source alone.
    t.table->setContentData(ints({ 0 }));
    EXPECT_EQ(t.cell(0), nullptr);
}

TEST(BasicTableView, AListOfThousandsOfRowsMovesByKeysAndClicks)
{
    Table t;
    t.table->setContentData(firstRows(2000));
    t.window.show();
    t.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.window));
    EXPECT_EQ(t.table->numberOfRows(), 2000);

    t.table->focusRow(1990, true);
    // Nine steps from row 1990 end on 1999, the last of the 2000 rows.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(t.table, Qt::Key_Down);
    EXPECT_EQ(t.table->selectedRow(), 1999);
    QTest::keyClick(t.table, Qt::Key_Down); // the last row stays
    EXPECT_EQ(t.table->selectedRow(), 1999);
    QWidget *last = t.cell(1999);
    const int top = t.table->verticalScrollBar()->value();
    // The cell's y is measured in the whole content, not in the viewport, so it is compared with
    // the scroll value: the last row must lie fully in view.
    EXPECT_GE(last->y(), top);
    EXPECT_LE(last->y() + last->height(), top + t.table->viewport()->height());

    QSignalSpy pressed(t.cell(1998), &BasicTableCellView::pressed);
    QTest::mouseClick(t.cell(1998), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(QApplication::focusWidget(), t.button(1998));
    // A single click is published after a delay, so the test waits, while focus has moved at once.
    ASSERT_TRUE(testsupport::waitFor([&] { return pressed.count() == 1; }, 5000));
}
