#pragma once

#include "app/style/RotorItemProtocol.h"

#include <QPointer>
#include <QScrollArea>
#include <QVariant>

#include <functional>
#include <optional>

#include "app/views/lists/BasicTableCellView.h"

class QVBoxLayout;

namespace pagemoor {

class BasicTableViewDataSource;

// The one-column list of the panels. Rows are items of any type; a data
// source makes each row's cell. The table keeps its own selection (the
// "selected row", moved by the arrow keys and by clicks) apart from the one
// row whose cell shows the selected look, keeps keyboard focus inside the row
// cells, and reports its content height to its owner.
class BasicTableView : public QScrollArea, public RotorItemProtocol
{
    Q_OBJECT

public:
    // How items of one kind find their row: a kind applies when every row and
    // the item are of it; kinds are tried in `order`.
    struct RowKind {
        int order = 0;
        std::function<bool(const QVariant &)> rowIsKind;
        std::function<bool(const QVariant &)> itemIsKind;
        std::function<bool(const QVariant &row, const QVariant &item)> matches;
    };
    // Adds a kind for all tables (the integer kind is built in, order 7).
    static void registerRowKind(RowKind kind);

    explicit BasicTableView(QWidget *parent = nullptr);
    ~BasicTableView() override;

    using ResizedCallback = std::function<void(std::optional<qreal>)>;
    void setup(const QString &debugName, BasicTableViewDataSource *dataSource, ResizedCallback onResized);
    // The data source is held weakly: one that is also a QObject is
    // forgotten when it is destroyed; any other must outlive the table or
    // be replaced by nullptr.
    void setDataSource(BasicTableViewDataSource *dataSource);
    BasicTableViewDataSource *dataSource() const;

    QString debugName() const { return m_debugName; }
    const QVariantList &contentData() const { return m_contentData; }
    bool isFirstResponder() const { return m_isFirstResponder; }
    BasicTableCellView *focusedItemView() const { return m_focusedItemView; }
    std::optional<int> rowWithSelectedState() const { return m_rowWithSelectedState; }
    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);

    // The selected row (-1 for none) apart from the selected look.
    int selectedRow() const { return m_selectedRow; }
    void selectRowIndex(int row);
    void deselectAll();
    int numberOfRows() const { return int(m_contentData.size()); }
    // The row's view as placed in the table, or nullptr.
    QWidget *rowView(int row) const;
    // Height of the rows' content.
    qreal fittingHeight() const;

    virtual int row(const QVariant &item) const;
    virtual void setContentData(const QVariantList &items);
    virtual void focusFirstRow();
    virtual void clearSelectedStateRow();
    virtual BasicTableCellView *focusRow(int row, bool focusFirstItem);
    virtual BasicTableCellView *selectRow(int row, bool focusFirstItem);
    virtual void restoreFocus();
    virtual bool focusSelectedRow();
    virtual void selectionDidChange();
    virtual BasicTableCellView *makeCellView(int row);

    // Selection by an assistive technology.
    void setAccessibilitySelectedRow(int row);

    QString rotorLabel() const override;
    QObject *rotorTargetElement() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void reportHeight();
    void scrollRowToVisible(int row);

    BasicTableViewDataSource *m_dataSource = nullptr;
    QPointer<QObject> m_dataSourceObject;
    bool m_dataSourceIsObject = false;
    QVariantList m_contentData;
    ResizedCallback m_onResized;
    bool m_isFirstResponder = false;
    QString m_debugName;
    QPointer<BasicTableCellView> m_focusedItemView;
    std::optional<int> m_rowWithSelectedState;
    bool m_acceptsFirst = true;
    int m_selectedRow = -1;
    bool m_mouseUpInProgress = false;
    QWidget *m_container = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<QPointer<QWidget>> m_rows;
};

} // namespace pagemoor
