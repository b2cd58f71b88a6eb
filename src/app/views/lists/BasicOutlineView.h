#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <optional>

class QAbstractButton;

namespace pagemoor {

class BasicTableCellView;

// The two-level list of the application (chapters that expand to their
// entries). Every row is shown by a BasicTableCellView made by the screen's
// cell provider, created only for the rows on screen and reused as the list
// scrolls. The keyboard focus lives on a row's cell and its first inner
// control, not on the list; expansion is driven by the application's own
// disclosure buttons (no branch indicators), animated through
// AnimationContext.
//
// "Rows" are the visible rows, top to bottom, of the expanded tree.
class BasicOutlineView : public QTreeView
{
    Q_OBJECT

public:
    // A model role holding an identity for items that may be rebuilt as new
    // objects (a highlight section or item): rowForItem falls back to it.
    static constexpr int IdentityRole = Qt::UserRole + 0x4944;

    using CellFactory = std::function<BasicTableCellView *(const QModelIndex &index)>;
    using CellConfigure = std::function<void(BasicTableCellView *cell, const QModelIndex &index)>;
    using RowHeightProvider = std::function<int(const QModelIndex &index)>;

    struct ExpansionState {
        bool hasCollapsed = false;
        bool hasExpanded = false;
        bool hasExpandable = false;
        friend bool operator==(const ExpansionState &, const ExpansionState &) = default;
    };

    explicit BasicOutlineView(QWidget *parent = nullptr);
    ~BasicOutlineView() override;

    void setModel(QAbstractItemModel *model) override;
    // `make` builds a row view for an index; `configure` binds a view, new
    // or reused, to an index. Views are reused only between rows of the same
    // depth (chapters with chapters, entries with entries).
    void setCellProvider(CellFactory make, CellConfigure configure);
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    // Rows of their own heights (asked again when the list's width
    // changes); without a provider every row has rowHeight().
    void setRowHeightProvider(RowHeightProvider provider);
    int heightOfRow(const QModelIndex &index) const;
    // Rows whose controls take Up and Down themselves: the list leaves those
    // keys to them.
    void setRowsHandleArrows(bool rows) { m_rowsHandleArrows = rows; }
    // Binds every row view on screen to its item again.
    void reconfigureCells();

    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);
    bool isFirstResponder() const { return m_isFirstResponder; }
    BasicTableCellView *focusedItemView() const { return m_focusedItemView; }
    std::optional<int> pendingRow() const { return m_pendingRow; }

    int numberOfRows() const;
    QModelIndex itemAtRow(int row) const;
    // The row of `item`, else of a row whose identity equals the item's, else -1.
    int rowForItem(const QModelIndex &item) const;
    int rowForIdentity(const QVariant &identity) const;
    int selectedRow() const;
    // The row view of `row`; with `makeIfNecessary`, one is bound to it.
    BasicTableCellView *viewAtRow(int row, bool makeIfNecessary);
    int rowForView(const QWidget *view) const;

    virtual void scrollRowOfViewToVisible(QWidget *view);
    // Deferred to the next turn of the event loop.
    virtual void expandAll();
    virtual void collapseAll();
    virtual void expandItem(const QModelIndex &item, QAbstractButton *disclosureButton);
    virtual QCoro::Task<> animateExpandItem(QModelIndex item, bool expandChildren,
                                            QPointer<QAbstractButton> disclosureButton);
    virtual QCoro::Task<> animateCollapseItem(QModelIndex item, bool collapseChildren,
                                              QPointer<QAbstractButton> disclosureButton);
    virtual QCoro::Task<> toggleItem(QModelIndex item, QPointer<QAbstractButton> disclosureButton);
    virtual void setChapterRowsExpanded(bool expanded);
    virtual bool focusSelectedRow();
    virtual bool selectRow(int row);
    virtual void unfocusSelectedRow();
    virtual ExpansionState expansionState() const;

    // Cells currently made (for tests and benchmarks).
    int liveCellCount() const { return int(m_cells.size()); }

signals:
    // A row was activated with Return or Space.
    void rowActivated(int row);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
    void updateGeometries() override;

private:
    void rebuildRows();
    void scheduleRefresh();
    void refreshCells();
    void releaseAllCells();
    BasicTableCellView *bindCell(int row);
    void placeCell(BasicTableCellView *cell, int row);
    void setButtonExpanded(QAbstractButton *button, bool expanded, class AnimationContext *context);
    void setRowExpanded(int row, bool expanded);

    CellFactory m_make;
    CellConfigure m_configure;
    RowHeightProvider m_rowHeightProvider;
    bool m_rowsHandleArrows = false;
    int m_laidOutWidth = -1;
    int m_rowHeight = 32;
    bool m_acceptsFirst = true;
    bool m_isFirstResponder = false;
    std::optional<int> m_pendingRow;
    QPointer<BasicTableCellView> m_focusedItemView;

    QList<QPersistentModelIndex> m_rows;
    QHash<QPersistentModelIndex, int> m_rowOf;
    QHash<int, BasicTableCellView *> m_cells; // row -> cell
    QHash<BasicTableCellView *, QPersistentModelIndex> m_boundTo;
    QHash<int, QList<BasicTableCellView *>> m_pool; // by depth: rows of one level share a kind
    bool m_refreshQueued = false;
    bool m_rowsDirty = true;
};

} // namespace pagemoor
