#pragma once

#include "app/figures/FiguresInTOCItem.h"
#include "app/views/lists/QNCollectionView.h"
#include "app/views/lists/QNCollectionViewDataSource.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <set>

namespace pagemoor {

// Fills the flashcard figure picker's grid: one section per chapter under a
// header with the chapter's title, one 84 by 84 thumbnail per figure, and the
// index path of a picked thumbnail handed to the picker's action. Selection
// is the grid's own: the chosen thumbnail shows the keyboard focus.
class FigurePickerViewControllerDataSource : public QObject, public QNCollectionViewDataSource
{
    Q_OBJECT

public:
    using ActionMethod = std::function<void(const IndexPath &)>;
    static constexpr QSize itemSize{84, 84};
    static constexpr QSize headerReferenceSize{1000, 35};

    explicit FigurePickerViewControllerDataSource(QObject *parent = nullptr);
    ~FigurePickerViewControllerDataSource() override;

    // Stores the groups, the grid (which takes this source and the
    // thumbnail size) and the pick action, and reloads the grid.
    virtual void configure(QList<FiguresInTOCItem> figures, QNCollectionView *collectionView,
                           ActionMethod actionMethod);
    // New groups: the grid's selection is cleared and the grid reloaded.
    virtual void update(QList<FiguresInTOCItem> figures);

    const QList<FiguresInTOCItem> &figures() const { return m_figures; }
    QNCollectionView *collectionView() const { return m_collectionView; }

    int numberOfSections() const override;
    int numberOfItems(int section) const override;
    QNCollectionViewItem *makeItem(const IndexPath &path) override;
    void configure(QNCollectionViewItem *item, const IndexPath &path) override;
    QSize headerSize(int section) const override;
    QWidget *makeHeader(int section) override;
    void configureHeader(QWidget *header, int section) override;

    // The chosen thumbnail is selected and shows the keyboard focus; a
    // deselected one hides it.
    void didSelectItems(const std::set<IndexPath> &paths);
    void didDeselectItems(const std::set<IndexPath> &paths);

private:
    QPointer<QNCollectionView> m_collectionView;
    QList<FiguresInTOCItem> m_figures;
    ActionMethod m_actionMethod;
};

} // namespace pagemoor
