/*
 * Feeds a grid with groups of figures: the grid asks back for counts, thumbnails and headers, and
 * the contents come from the stored list of groups. The first configure() hands over the grid and
 * the pick action, so it has to run before update() can refresh anything on screen. A picked
 * thumbnail travels the other way, as an index path passed to the stored action.
 */
#include "app/library/views/FigurePickerViewControllerDataSource.h"

#include "app/config/clients/MainThread.h"
#include "app/figures/FigureChooserViews.h"
#include "app/views/lists/QNCollectionView.h"

namespace pagemoor {

FigurePickerViewControllerDataSource::FigurePickerViewControllerDataSource(QObject *parent) : QObject(parent) {}

FigurePickerViewControllerDataSource::~FigurePickerViewControllerDataSource()
{
    // The grid may outlive this source, so it is told to let go of the pointer; if the grid went
    // first, the QPointer is already null.
    if (m_collectionView)
        m_collectionView->setDataSource(nullptr);
}

void FigurePickerViewControllerDataSource::configure(QList<FiguresInTOCItem> figures, QNCollectionView *collectionView,
                                                     ActionMethod actionMethod)
{
    assertMainThread("FigurePickerViewControllerDataSource::configure");
    m_figures = std::move(figures);
    m_collectionView = collectionView;
    m_actionMethod = std::move(actionMethod);
    // The groups and the action are stored before the grid takes this source, so whatever the grid
    // asks for while taking it is answered from the new groups.
    if (m_collectionView) {
        m_collectionView->setItemSize(itemSize);
        m_collectionView->setDataSource(this);
    }
}

void FigurePickerViewControllerDataSource::update(QList<FiguresInTOCItem> figures)
{
    assertMainThread("FigurePickerViewControllerDataSource::update");
    m_figures = std::move(figures);
    if (m_collectionView) {
        // Paths selected in the old groups may name other figures, or none, in the new ones, so
        // the selection is dropped before the reload.
        m_collectionView->deselectAll();
        m_collectionView->reloadData();
    }
}

int FigurePickerViewControllerDataSource::numberOfSections() const
{
    return int(m_figures.size());
}

int FigurePickerViewControllerDataSource::numberOfItems(int section) const
{
    // A section out of range counts as empty, because at() must not be called with a bad index.
    return section >= 0 && section < m_figures.size() ? int(m_figures.at(section).figures.size()) : 0;
}

QNCollectionViewItem *FigurePickerViewControllerDataSource::makeItem(const IndexPath &)
{
    return new FigureChooserCollectionViewItem; // owned by the grid
}

void FigurePickerViewControllerDataSource::configure(QNCollectionViewItem *item, const IndexPath &path)
{
    assertMainThread("FigurePickerViewControllerDataSource::configure(item)");
    auto *thumbnail = qobject_cast<FigureChooserCollectionViewItem *>(item);
    if (!thumbnail)
        return;
    // The reset comes before the range check, so an item whose path is no longer in the groups is
    // left reset and gets no figure.
    thumbnail->prepareForReuse();
    if (path.section < 0 || path.section >= m_figures.size() || path.item < 0
        || path.item >= m_figures.at(path.section).figures.size())
        return;
    // The thumbnail keeps the callback and may outlive this source; the QPointer turns a late pick
    // into nothing. The action is read at the time of the pick, so it is the one from the latest
    // configure().
    QPointer<FigurePickerViewControllerDataSource> self(this);
    thumbnail->configure(m_figures.at(path.section).figures.at(path.item), path, [self](const IndexPath &picked) {
        if (self && self->m_actionMethod)
            self->m_actionMethod(picked);
    });
}

QSize FigurePickerViewControllerDataSource::headerSize(int) const
{
    return headerReferenceSize;
}

QWidget *FigurePickerViewControllerDataSource::makeHeader(int)
{
    return new FigureChooserHeaderView;
}

void FigurePickerViewControllerDataSource::configureHeader(QWidget *header, int section)
{
    // A section out of range or a group without a contents entry gets an empty title; a header of
    // another type is left as it is.
    if (auto *view = qobject_cast<FigureChooserHeaderView *>(header))
        view->configure(section >= 0 && section < m_figures.size() && m_figures.at(section).tocItem
                            ? m_figures.at(section).tocItem->title
                            : QString());
}

void FigurePickerViewControllerDataSource::didSelectItems(const std::set<IndexPath> &paths)
{
    if (m_collectionView)
        m_collectionView->selectItems(paths);
}

void FigurePickerViewControllerDataSource::didDeselectItems(const std::set<IndexPath> &paths)
{
    if (m_collectionView)
        m_collectionView->unfocusItems(paths);
}

} // namespace pagemoor
