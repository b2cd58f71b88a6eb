#pragma once

#include "app/style/RotorItemProtocol.h"
#include "app/views/support/IndexPath.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QMargins>
#include <QSize>

#include <optional>
#include <set>

namespace pagemoor {

class QNCollectionViewDataSource;
class QNCollectionViewItem;

// The application's grid: sections of items in a flow layout, with keyboard
// selection (Tab, Shift-Tab, arrows one item at a time, up and down by rows,
// Shift with up and down by sections), a keyboard-focus look drawn by the
// items, `unhandledTab` when Tab runs off either end, Return and Space
// handed to the current item, and scrolling that keeps 25 px clear above a
// section's first item. Item widgets exist only for the places on screen.
class QNCollectionView : public QAbstractScrollArea, public RotorItemProtocol
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)

public:
    static constexpr int sectionTopClearance = 25;

    explicit QNCollectionView(QWidget *parent = nullptr);
    ~QNCollectionView() override;

    // The data source is not owned.
    void setDataSource(QNCollectionViewDataSource *dataSource);
    // Re-reads the sections and items and re-binds the items on screen.
    void reloadData();

    // Flow layout.
    void setItemSize(QSize size);
    QSize itemSize() const { return m_itemSize; }
    void setMinimumInteritemSpacing(int spacing);
    int minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumLineSpacing(int spacing);
    void setSectionInset(QMargins inset);

    bool overrideTabHandling() const { return m_overrideTabHandling; }
    void setOverrideTabHandling(bool on) { m_overrideTabHandling = on; }
    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);

    // The palette's default background, in the current appearance, until one is set.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);

    int numberOfSections() const;
    int numberOfItems(int section) const;
    bool isValid(const IndexPath &path) const;
    // The item shown at `path`, or nullptr when that place is not on screen.
    QNCollectionViewItem *item(const IndexPath &path) const;
    std::optional<IndexPath> indexPath(const QNCollectionViewItem *item) const;
    // The header shown above `section`, or nullptr when it has none on screen.
    QWidget *header(int section) const { return m_headers.value(section); }
    // The item's place in content coordinates.
    QRect frameForItem(const IndexPath &path) const;
    std::optional<IndexPath> indexPathAt(QPoint viewportPosition) const;

    const std::set<IndexPath> &selectionIndexPaths() const { return m_selection; }
    std::optional<IndexPath> currentIndexPath() const;
    void deselectAll();

    // The kit's operations.
    virtual QNCollectionViewItem *currentItem();
    virtual void unfocusItems(const std::set<IndexPath> &paths);
    virtual void selectItems(const std::set<IndexPath> &paths);
    virtual void selectItem(std::optional<IndexPath> path);
    virtual bool selectItem(QNCollectionViewItem *item);
    virtual void focusCurrentItem();
    virtual void selectNextItem();
    virtual void selectPreviousItem();
    virtual void moveSelectionUp(bool shift);
    virtual void moveSelectionDown(bool shift);
    virtual int itemsPerRow() const;

    // Scrolls `paths`' first item to the top (with clearance above a
    // section's first item).
    void scrollToItems(const std::set<IndexPath> &paths);

    QString rotorLabel() const override { return accessibleName(); }
    QObject *rotorTargetElement() const override { return nullptr; }

    int liveItemCount() const { return int(m_items.size()); }

signals:
    // true: Tab went past the last item; false: Shift-Tab before the first.
    void unhandledTab(bool forward);
    void selectionChanged();
    // The system beep was asked for (an edge was hit).
    void beeped();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct SectionLayout {
        int top = 0;
        int headerHeight = 0;
        int itemsTop = 0;
        int count = 0;
        int bottom = 0;
    };

    // Selects {path} scrolled to the top-left and shows its focus look.
    void selectTopLeftAndShowFocus(const IndexPath &path);
    void setSelection(std::set<IndexPath> paths);
    void showFocus(const IndexPath &path, bool show);
    void beep();
    void relayout();
    void updateVisibleItems();
    int columns() const;
    // The first (last) section from `section` on (back) that has items.
    std::optional<int> nonEmptySection(int section, int step) const;
    std::optional<IndexPath> firstPath() const;
    std::optional<IndexPath> lastPath() const;

    QNCollectionViewDataSource *m_dataSource = nullptr;
    QSize m_itemSize{120, 160};
    int m_interitemSpacing = 10;
    int m_lineSpacing = 10;
    QMargins m_sectionInset{10, 10, 10, 10};
    QList<SectionLayout> m_sections;
    int m_contentHeight = 0;

    bool m_overrideTabHandling = true;
    bool m_acceptsFirst = true;
    std::optional<QColor> m_backgroundColor;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;

    std::set<IndexPath> m_selection;
    QHash<IndexPath, QNCollectionViewItem *> m_items;
    QList<QNCollectionViewItem *> m_pool;
    QHash<int, QWidget *> m_headers;
    QList<QWidget *> m_headerPool;
};

} // namespace pagemoor
