#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/library/views/ResourceKindTag.h"
#include "app/search/SearchHits.h"
#include "app/search/SearchResultsOutline.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

#include <QCoroTask>

#include <memory>
#include <optional>

class QLabel;

namespace pagemoor {

class BookViewModel;
class LibraryCoordinator;

// All content hits of one book of a library search, in the panel that
// opens where the book information panel does: a header with the book's
// cover, title and edition and a close button, then the hits under the
// chapters of the book's contents, each with its snippet. Choosing a hit
// opens the book there with the search's words marked, and the hit stays
// marked as the current one. Escape or the close button close the panel.
class SearchPanelViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    void setLibraryCoordinator(LibraryCoordinator *coordinator) { m_libraryCoordinator = coordinator; }
    // Shows the book's hits for the query; the overlay shows while the
    // book's contents load.
    QCoro::Task<> showResults(BookContentSearchResultsViewModel results, QString query);
    // The rows of the panel: the hits under their chapters, or under the
    // book's title when it has no chapters to show.
    void setContent(const QList<SearchResultRow> &rows);
    void updateOverlay(const std::optional<QString> &topText, const std::optional<QString> &bottomText);
    // The keyboard goes to the first hit (or the cover without hits).
    void focusOutline();

    SearchResultsOutline *outlineView() const { return m_outlineView; }
    BasicButton *bookCover() const { return m_bookCover; }
    CloseButton *closeButton() const { return m_closeButton; }
    QLabel *bookTitle() const { return m_bookTitle; }
    ResourceKindTag *kindTag() const { return m_kindTag; }
    QLabel *overlayTopLabel() const { return m_overlayTopLabel; }
    QWidget *overlayView() const { return m_overlayView; }
    std::shared_ptr<BookViewModel> bookViewModel() const { return m_bookViewModel.lock(); }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configureHeader();
    QCoro::Task<> openHit(SearchResultEntry entry);
    void openBookFromCover();
    void close();

    QPointer<BasicView> m_theView;
    QPointer<CloseButton> m_closeButton;
    QPointer<BasicButton> m_bookCover;
    QPointer<QLabel> m_bookTitle;
    QPointer<QLabel> m_bookEditionLabel;
    QPointer<QLabel> m_countLabel;
    QPointer<ResourceKindTag> m_kindTag;
    QPointer<SearchResultsOutline> m_outlineView;
    QPointer<BasicView> m_overlayView;
    QPointer<QLabel> m_overlayTopLabel;
    QPointer<QLabel> m_overlayBottomLabel;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    std::weak_ptr<BookViewModel> m_bookViewModel;
    QList<std::shared_ptr<SearchHitViewModelProtocol>> m_hits;
    QString m_query;
    // Each showing takes the next number: a late answer for an earlier book is dropped.
    quint64 m_generation = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
