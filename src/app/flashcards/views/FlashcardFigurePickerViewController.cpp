/*
 * Shows the book's figures in a grid, keeps at most one ticked, and hands the ticked one to a
 * callback. loadView builds the sheet once, configure loads the figures, the callback and the
 * reading place, and present attaches it to a window. A click in the grid comes through the data
 * source to select, which records the index path that addSelectedFigure later turns into a figure
 * and thumbnail before closing. Index paths are a section (a group in m_figures) and an item
 * within it, so a new list of figures makes the old paths void. Several delayed calls scroll and
 * focus the grid after configure returns.
 */
#include "app/flashcards/views/FlashcardFigurePickerViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/figures/FigureChooserViews.h"
#include "app/figures/FigureViewModel.h"
#include "app/flashcards/views/FlashcardImages.h"
#include "app/library/views/FigurePickerViewControllerDataSource.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"
#include "app/views/lists/QNCollectionView.h"
#include "app/flashcards/views/FlashcardViewParts.h"

#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

using namespace flashcardviews;

FlashcardFigurePickerViewController::FlashcardFigurePickerViewController() = default;

FlashcardFigurePickerViewController::~FlashcardFigurePickerViewController() = default;

QWidget *FlashcardFigurePickerViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("figurePicker"));
    m_theView->setBackgroundColor(named("PaletteNavbarAndButtonsBackground"));
    m_theView->resize(644, 477);
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(8);
    m_titlebarView = new BasicView(m_theView);
    layout->addWidget(m_titlebarView);
    m_sheetTitlebarViewController = new SheetTitlebarViewController(this);
    m_sheetTitlebarViewController->view();
    m_sheetTitlebarViewController->embed(tr("Select a Figure"), m_titlebarView);
    auto *tip = new QHBoxLayout;
    tip->setContentsMargins(20, 0, 20, 0);
    auto *tipImage = new QLabel(m_theView);
    tipImage->setPixmap(QPixmap::fromImage(FlashcardImages::tintedImage(QStringLiteral("icon_tab_figures"),
                                                                        named("PaletteBrightText"))));
    tip->addWidget(tipImage);
    m_tipLabel = new QLabel(
        tr("Tip: Add images to flashcards directly from the book by hovering over an image and clicking the flashcard icon"),
        m_theView);
    m_tipLabel->setTextFormat(Qt::PlainText);
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setToolTip(m_tipLabel->text());
    tip->addWidget(m_tipLabel, 1);
    layout->addLayout(tip);
    m_collectionView = new QNCollectionView(m_theView);
    m_collectionView->setObjectName(QStringLiteral("figurePickerGrid"));
    m_collectionView->setAccessibleName(tr("Figures in book"));
    m_collectionView->setBackgroundColor(named("PaletteNavbarAndButtonsBackground"));
    layout->addWidget(m_collectionView, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 0);
    // Made once with its text and kept hidden; addSelectedFigure shows it when nothing is ticked,
    // and configure hides it again.
    m_errorLabel = new QLabel(tr("Please select a figure"), m_theView);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setFont(SystemFonts::systemFont(16));
    QPalette red = m_errorLabel->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    m_errorLabel->setPalette(red);
    m_errorLabel->hide();
    bottom->addWidget(m_errorLabel, 1);
    m_cancelButton = new BasicButton(m_theView);
    m_cancelButton->setObjectName(QStringLiteral("figurePickerCancel"));
    m_cancelButton->setupMouseOverBackground(tr("Cancel"), named("PaletteBrighterText"), named("PaletteAllOnes"),
                                             named("PaletteDarkItemBorder"), SystemFonts::systemFont(14));
    m_cancelButton->setFixedSize(100, 32);
    m_cancelButton->setAccessibleName(tr("Cancel"));
    bottom->addWidget(m_cancelButton);
    m_addButton = new BasicButton(m_theView);
    m_addButton->setObjectName(QStringLiteral("figurePickerAdd"));
    m_addButton->setupMouseOverBackground(tr("Add to Card"), named("PaletteAllOnes"), named("PaletteBrandPrimary"),
                                          named("PaletteBrandSecondary"), SystemFonts::systemFont(14));
    m_addButton->setFixedSize(120, 32);
    m_addButton->setAccessibleName(tr("Add to Card"));
    bottom->addWidget(m_addButton);
    layout->addLayout(bottom);
    // The button handlers hold a guarded pointer, so a press that arrives after this controller is
    // destroyed does nothing.
    QPointer<FlashcardFigurePickerViewController> self(this);
    m_cancelButton->pressed.publisher().sink(m_theView, [self](base::Unit) {
        if (self)
            self->close();
    });
    m_addButton->pressed.publisher().sink(m_theView, [self](base::Unit) {
        if (self)
            self->addSelectedFigure();
    });
    return m_theView;
}

// Goes through the whole list and keeps overwriting the choice, so the last group that does not
// start after the place wins. With groups starting on pages 10, 50 and 90 and a place on page 60,
// it returns 1; for a place on page 5 it returns nothing. A start equal to the place counts. The
// result is an index into figures, which configure uses as a section number.
std::optional<int> FlashcardFigurePickerViewController::chapterFor(
    const QList<FiguresInTOCItem> &figures, const std::optional<tessellor::BookViewLocation> &location)
{
    if (!location)
        return std::nullopt;
    std::optional<int> chosen;
    for (int i = 0; i < figures.size(); ++i) {
        const auto &item = figures.at(i).tocItem;
        const auto start = item && item->collection ? item->collection->getBookLocation(item->token) : nullptr;
        const auto at = start ? tessellor::BookViewLocation::fromCfi(start->getCFI()) : std::nullopt;
        // A group without a contents item, a collection or a readable start cannot be compared. It
        // is passed over but still counts in the numbering, so the returned index stays right for
        // the later groups.
        if (!at)
            continue;
        if (at->compare(*location) != tessellor::BookViewLocation::Comparison::after)
            chosen = i;
    }
    return chosen;
}

void FlashcardFigurePickerViewController::configure(AddFigure delegate, QList<FiguresInTOCItem> figures,
                                                    std::optional<tessellor::BookViewLocation> location, QString fqid)
{
    // Loads the view before the grid is touched, as the grid pointer is empty until loadView has
    // run.
    view();
    m_delegate = std::move(delegate);
    m_figures = std::move(figures);
    m_location = std::move(location);
    m_fqid = std::move(fqid);
    m_collectionView->setItemSize(FigurePickerViewControllerDataSource::itemSize);
    m_collectionView->setSectionInset(QMargins(20, 0, 20, 0));
    m_collectionView->setMinimumInteritemSpacing(20);
    m_collectionView->setMinimumLineSpacing(20);
    m_collectionView->setBorderWidth(0);
    m_collectionView->setOverrideTabHandling(false);
    QPointer<FlashcardFigurePickerViewController> self(this);
    // The data source is made and tied to the grid only on the first call. Later calls reuse it
    // and just pass in the new figures through update.
    if (!m_dataSource) {
        m_dataSource = new FigurePickerViewControllerDataSource(this);
        m_dataSource->configure(m_figures, m_collectionView, [self](const IndexPath &path) {
            if (self)
                self->select(path);
        });
    }
    m_errorLabel->hide();
    m_dataSource->update(m_figures);
    // Both paths point into the previous list of figures, so they are dropped before a new
    // starting figure is chosen.
    m_selectedIndexPath.reset();
    m_focussedIndexPath.reset();
    // The first figure of the chapter is the target. focusFocussedItem waits 100 ms itself, so the
    // two calls act about 100 and 400 ms from now; the second covers a grid that was not yet laid
    // out for the first. Without a matching chapter the grid keeps its scroll position.
    if (const auto chapter = chapterFor(m_figures, m_location)) {
        m_focussedIndexPath = IndexPath { *chapter, 0 };
        focusFocussedItem();
        QTimer::singleShot(300, this, [self] {
            if (self)
                self->focusFocussedItem();
        });
    }
    QTimer::singleShot(1000, this, [self] {
        if (self && self->m_collectionView && self->m_collectionView->isVisible())
            self->m_collectionView->setFocus(Qt::OtherFocusReason);
    });
}

// Does nothing unless the grid already knows the path. The scrolling and focusing happen 100 ms
// later, and the path is read again then, because configure may have cleared or replaced it in the
// meantime.
void FlashcardFigurePickerViewController::focusFocussedItem()
{
    if (!m_focussedIndexPath || !m_collectionView->isValid(*m_focussedIndexPath))
        return;
    QPointer<FlashcardFigurePickerViewController> self(this);
    QTimer::singleShot(100, this, [self] {
        if (!self || !self->m_focussedIndexPath)
            return;
        const QRect frame = self->m_collectionView->frameForItem(*self->m_focussedIndexPath);
        // Leaves 35 pixels above the figure, so a frame whose top is 400 scrolls to 365. A figure
        // near the top, say at 20, gives 0 and not a negative value.
        self->m_collectionView->verticalScrollBar()->setValue(std::max(0, frame.top() - 35));
        // The grid may have no item view for the path, in which case the cast gives null and only
        // the scrolling takes place.
        if (auto *item = qobject_cast<FigureChooserCollectionViewItem *>(
                self->m_collectionView->item(*self->m_focussedIndexPath)))
            item->figureButton()->setFocus(Qt::OtherFocusReason);
    });
}

// Unticks the old figure before looking at the new path, so an empty or out-of-range path, or a
// figure whose thumbnail is not there yet, leaves nothing chosen. Choosing the ticked figure again
// unticks and reticks it, so it stays chosen.
void FlashcardFigurePickerViewController::select(const std::optional<IndexPath> &indexPath)
{
    if (m_selectedIndexPath) {
        if (auto *ticked = qobject_cast<FigureChooserCollectionViewItem *>(m_collectionView->item(*m_selectedIndexPath)))
            ticked->setPicked(false);
    }
    // An earlier figure that was unticked is no longer the choice.
    m_selectedIndexPath.reset();
    if (!indexPath || indexPath->section < 0 || indexPath->section >= m_figures.size() || indexPath->item < 0
        || indexPath->item >= m_figures.at(indexPath->section).figures.size())
        return;
    auto *item = qobject_cast<FigureChooserCollectionViewItem *>(m_collectionView->item(*indexPath));
    if (!item || item->thumbnail().isNull())
        return;
    item->setPicked(true);
    m_selectedIndexPath = indexPath;
    PM_LOG(QStringLiteral("flashcards: a figure ticked in the picker"));
}

void FlashcardFigurePickerViewController::addSelectedFigure()
{
    // With nothing ticked the sheet stays open and shows the message; the callback is not called.
    if (!m_selectedIndexPath) {
        m_errorLabel->show();
        return;
    }
    const IndexPath path = *m_selectedIndexPath;
    if (path.section < 0 || path.section >= m_figures.size() || path.item < 0
        || path.item >= m_figures.at(path.section).figures.size())
        return;
    const auto figure = m_figures.at(path.section).figures.at(path.item);
    auto *item = qobject_cast<FigureChooserCollectionViewItem *>(m_collectionView->item(path));
    // The item view can be gone by now, for instance when the grid has none for this path. The
    // figure is still handed over, with a null image as its thumbnail.
    const QImage thumbnail = item ? item->thumbnail() : QImage();
    m_analytics->log(AnalyticsEvent::flashcards_image_reader, { { QStringLiteral("fqid"), m_fqid } });
    if (m_delegate)
        m_delegate(figure, thumbnail);
    PM_LOG(QStringLiteral("flashcards: a figure added to a card"));
    close();
}

void FlashcardFigurePickerViewController::present(QWidget *parentWindow)
{
    // Makes sure the title bar controller exists before it is told to show the sheet.
    view();
    m_presented = true;
    QPointer<FlashcardFigurePickerViewController> self(this);
    m_sheetTitlebarViewController->show(parentWindow, this, [self] {
        if (self)
            self->close();
    });
    PM_LOG(QStringLiteral("flashcards: the figure picker shows %1 chapters").arg(m_figures.size()));
}

// A widget without a parent is its own window, so comparing the two tells a view that has been put
// into a sheet from one that has only been built.
bool FlashcardFigurePickerViewController::isShown() const
{
    return m_theView && m_theView->window() && m_theView->window() != m_theView && m_theView->isVisible();
}

void FlashcardFigurePickerViewController::close()
{
    // The sheet is ended only if this view's window is the one now attached to its parent window.
    // In other cases, such as a view never presented, only the flag is cleared.
    if (m_theView && m_theView->window() && m_theView->window() != m_theView
        && WindowSheets::attachedSheet(m_theView->window()->parentWidget()) == m_theView->window())
        WindowSheets::endSheet(m_theView->window(), 0);
    m_presented = false;
}

} // namespace pagemoor
