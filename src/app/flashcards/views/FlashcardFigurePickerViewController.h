#pragma once

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/figures/FiguresInTOCItem.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "app/views/lists/QNCollectionView.h"
#include <QLabel>
#include "app/views/support/IndexPath.h"

#include "tessellor/bookview/BookViewLocation.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace pagemoor {

class BasicButton;
class BasicView;
class FigurePickerViewControllerDataSource;
class FigureViewModel;
class QNCollectionView;
class SheetTitlebarViewController;

// "Select a Figure": the book's figures as thumbnails under their chapters,
// one to tick and hand to the card side that asked, with "Add to Card". The
// chapter of the reading place comes into view first. A sheet of the reader
// window; a fresh one serves each request. GUI thread only.
class FlashcardFigurePickerViewController : public ViewController
{
    Q_OBJECT

public:
    using AddFigure = std::function<void(std::shared_ptr<FigureViewModel> figure, const QImage &thumbnail)>;

    FlashcardFigurePickerViewController();
    ~FlashcardFigurePickerViewController() override;

    void configure(AddFigure delegate, QList<FiguresInTOCItem> figures,
                   std::optional<tessellor::BookViewLocation> location, QString fqid);
    // As a sheet of the window.
    void present(QWidget *parentWindow);
    void close();
    bool isShown() const;

    // A figure clicked (ticked, when its thumbnail is there).
    void select(const std::optional<IndexPath> &indexPath);
    void addSelectedFigure();

    std::optional<IndexPath> selectedIndexPath() const { return m_selectedIndexPath; }
    std::optional<IndexPath> focussedIndexPath() const { return m_focussedIndexPath; }
    // The chapter whose first figure is focused for `location`: the last
    // group that starts at or before it; none without a place.
    static std::optional<int> chapterFor(const QList<FiguresInTOCItem> &figures,
                                         const std::optional<tessellor::BookViewLocation> &location);

    QNCollectionView *collectionView() const { return m_collectionView; }
    BasicButton *addButton() const { return m_addButton; }
    BasicButton *cancelButton() const { return m_cancelButton; }
    QLabel *errorLabel() const { return m_errorLabel; }

protected:
    QWidget *loadView() override;

private:
    void focusFocussedItem();

    Dependency<AnalyticsClient> m_analytics;
    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_titlebarView;
    QPointer<QLabel> m_tipLabel;
    QPointer<QLabel> m_errorLabel;
    QPointer<BasicButton> m_cancelButton;
    QPointer<BasicButton> m_addButton;
    QPointer<QNCollectionView> m_collectionView;
    QPointer<SheetTitlebarViewController> m_sheetTitlebarViewController;
    FigurePickerViewControllerDataSource *m_dataSource = nullptr;
    AddFigure m_delegate;
    QList<FiguresInTOCItem> m_figures;
    std::optional<tessellor::BookViewLocation> m_location;
    QString m_fqid;
    std::optional<IndexPath> m_selectedIndexPath;
    std::optional<IndexPath> m_focussedIndexPath;
    bool m_presented = false;
};

} // namespace pagemoor
