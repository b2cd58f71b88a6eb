#pragma once

#include "app/views/lists/BasicTableCellView.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace pagemoor {

class ReusingTableView;

// Makes the cells of a ReusingTableView: for a row, its cell, configured for
// the row's item, taken from the table's cells of that kind that no longer
// show (ReusingTableView::makeView) or made anew; and what a row is thought
// to measure before its cell has been laid out. The table owns the cells.
class ReusingTableViewDataSource
{
public:
    virtual ~ReusingTableViewDataSource() = default;
    virtual BasicTableCellView *cellView(ReusingTableView *tableView, int row, const QVariant &item) = 0;
    virtual int estimatedRowHeight(ReusingTableView *tableView, int row, const QVariant &item)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(row);
        Q_UNUSED(item);
        return 44;
    }
};

// The one-column list of the panels for long lists: only the rows in sight
// have cells, and a cell that scrolls out of sight is handed to the next row
// that comes in (configured again by the data source), so that a list of
// thousands of rows costs what the rows on the screen cost. Rows are as tall
// as their cells ask at the table's width (heightForWidth, else the size
// hint), and follow a cell that asks for another height. Like BasicTableView
// it keeps its selected row apart from the row with the selected look, moves
// it with the arrow keys and by clicks, and hands Return and Space to the
// selected row's cell. GUI thread only.
class ReusingTableView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using ResizedCallback = std::function<void(std::optional<qreal>)>;

    explicit ReusingTableView(QWidget *parent = nullptr);
    ~ReusingTableView() override;

    void setup(const QString &debugName, ReusingTableViewDataSource *dataSource, ResizedCallback onResized = {});
    QString debugName() const { return m_debugName; }
    ReusingTableViewDataSource *dataSource() const { return m_dataSource; }

    // New rows: every cell is handed back and the rows in sight configured
    // anew; the selection is cleared (but for a row with the keyboard, which
    // keeps it on the same control) and the new height reported.
    void setContentData(const QVariantList &items);
    const QVariantList &contentData() const { return m_contentData; }
    int numberOfRows() const { return int(m_contentData.size()); }
    // Configures the cell of a row in sight again.
    void reloadRow(int row);

    // A cell of that kind that no longer shows a row, or null; a cell made
    // anew is given its kind with setReuseIdentifier().
    BasicTableCellView *makeView(const QString &identifier);
    static void setReuseIdentifier(BasicTableCellView *cell, const QString &identifier);

    // The cell of a row in sight, or null.
    BasicTableCellView *rowView(int row) const;
    // The row whose cell it is, or -1.
    int rowOf(const QWidget *cell) const;
    // The rows with cells, in order.
    QList<int> shownRows() const;
    // Where a row lies in the list (from the list's top).
    QRect rowRect(int row) const;
    int rowAt(int y) const;
    void scrollRowToVisible(int row);

    int selectedRow() const { return m_selectedRow; }
    std::optional<int> rowWithSelectedState() const { return m_rowWithSelectedState; }
    void deselectAll() { m_selectedRow = -1; }
    // Scrolls the row into sight, gives its cell the keyboard (and, when
    // asked, the cell's first control) and the selected look.
    BasicTableCellView *selectRow(int row, bool focusFirstItem);
    // Tab from inside the list: to the selected row's next control, else to
    // the scroll bar when it scrolls, else past the list.
    void tabFromSelectedRow();
    // The control Shift+Tab out of the list reaches: the one set, while it
    // can take the keyboard, else the one before the list in the window's
    // Tab order that takes it, past the views that hold the list (none when
    // there is none).
    QWidget *keyViewBefore() const;
    void setKeyViewBefore(QWidget *control) { m_keyViewBefore = control; }
    void clearSelectedStateRow();
    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);
    // The palette colour under the rows, by its asset name ("PaletteAllOnes"
    // unless set), for the present appearance.
    void setGroundColorName(const QString &name);

    // The height of all rows.
    qreal fittingHeight() const;
    // How many cells were made by the data source's own hand or configured (for the tests and benchmarks).
    int configuredCells() const { return m_configured; }
    int cellCount() const;

signals:
    // The rows in sight were placed (after a scroll, a resize or new rows).
    void rowsLaidOut();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QPointer<QWidget> m_keyViewBefore;
    void layoutRows();
    void applyGround();
    void scheduleLayout();
    void recomputeOffsets();
    void updateScrollBar();
    void release(int row);
    BasicTableCellView *cellFor(int row);
    int measure(BasicTableCellView *cell) const;
    void reportHeight();
    // Gives the list the keyboard without handing it on to a row.
    void holdFocus();
    // Gives a row's control (by its place in the row's chain) the keyboard
    // again, or the row when it has no such control.
    void refocus(int row, int item);

    ReusingTableViewDataSource *m_dataSource = nullptr;
    ResizedCallback m_onResized;
    QString m_debugName;
    QVariantList m_contentData;
    std::vector<int> m_heights;
    std::vector<int> m_tops;
    bool m_offsetsDirty = true;
    std::map<int, QPointer<BasicTableCellView>> m_shown;
    QMultiHash<QString, QPointer<BasicTableCellView>> m_pool;
    QList<QPointer<BasicTableCellView>> m_remeasure;
    int m_selectedRow = -1;
    QString m_groundColorName = QStringLiteral("PaletteAllOnes");
    std::optional<int> m_rowWithSelectedState;
    bool m_acceptsFirst = true;
    bool m_layingOut = false;
    bool m_layoutScheduled = false;
    bool m_holdingFocus = false;
    int m_configured = 0;
};

} // namespace pagemoor
