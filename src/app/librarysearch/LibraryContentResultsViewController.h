#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

class QLabel;

namespace pagemoor {

class BookViewModel;
class HomeSearchViewController;
class LibraryCoordinator;

// One book of the content results: its cover, title and author, and a
// button with the number of hits. The button, or a click on the row, shows
// all of the book's hits; the cover, title or author open the book at its
// first hit with the search's words marked. The row lights up under the
// pointer; while the library's information panel (or the panel of a book's
// hits in its place) is open, it neither lights up nor shows its tooltips.
class LibraryContentMatchItem : public BasicView
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 112;

    explicit LibraryContentMatchItem(QWidget *parent = nullptr);

    // `viewAll` shows all hits (with the control the focus returns to when
    // they close); `focusMethod` is told when a control of the row takes the focus.
    void configure(std::shared_ptr<BookViewModel> book, const QString &query,
                   const BookContentSearchResultsViewModel &results, LibraryCoordinator *libraryCoordinator,
                   std::function<void(QWidget *)> viewAll, std::function<void()> backtabMethod,
                   std::function<void(LibraryContentMatchItem *)> focusMethod);
    void setCover(const std::optional<QByteArray> &data);

    BasicButton *coverButton() const { return m_coverButton; }
    BasicButton *showResultsButton() const { return m_showResultsButton; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *authorLabel() const { return m_authorLabel; }
    std::shared_ptr<BookViewModel> book() const { return m_bookViewModel.lock(); }
    bool isHovered() const { return m_hovered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void openAtFirstHit();
    void showFocus(bool focused);
    // Takes the tooltips away (the panel open) or puts them back.
    void showToolTips(bool show);
    void setHovered(bool hovered);

    QPointer<BasicButton> m_coverButton;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_authorLabel;
    QPointer<BasicButton> m_showResultsButton;
    std::weak_ptr<BookViewModel> m_bookViewModel;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QString m_query;
    std::optional<BookContentSearchResultsViewModel> m_results;
    std::function<void(QWidget *)> m_viewAll;
    std::function<void()> m_backtabMethod;
    std::function<void(LibraryContentMatchItem *)> m_focusMethod;
    bool m_isEBook = false;
    bool m_hovered = false;
    // The tooltips of the cover, title, author, row and count button, in that order.
    QStringList m_toolTips;
    base::CancellableSet m_subscriptions;
};

// The content results page of a library search: the heading "Content
// results in downloaded Titles", the number of books and one row per book
// whose text holds the search's words. The Search page, not the list,
// scrolls: the page's content area takes the list's whole height.
class LibraryContentResultsViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    // Shows the books; `viewAll` shows one book's hits (its launch control
    // given); `setHeight` receives the page's height whenever it changes.
    void populate(LibraryCoordinator *libraryCoordinator, std::vector<BookContentSearchResultsViewModel> contentMatches,
                  const QString &query, HomeSearchViewController *homeSearchViewController,
                  std::function<void(const BookContentSearchResultsViewModel &, QWidget *)> viewAll,
                  std::function<void(int)> setHeight);
    void setResultCount(int count);
    // The height of the page for its rows: the Search page's content is as high.
    int contentHeight() const;
    void updateContentHeight();

    const std::vector<QPointer<LibraryContentMatchItem>> &rows() const { return m_rows; }
    QLabel *resultsCountLabel() const { return m_resultsCountLabel; }
    // Says how many downloaded books are still being made searchable; hidden at 0.
    void setIndexingProgress(int indexed, int total);
    // What is said while `indexed` of `total` downloaded books are searchable; none once all are.
    static std::optional<QString> indexingText(int indexed, int total);
    QLabel *indexingLabel() const { return m_indexingLabel; }

protected:
    QWidget *loadView() override;

private:
    QPointer<QLabel> m_resultsLabel;
    QPointer<QLabel> m_resultsCountLabel;
    QPointer<QLabel> m_indexingLabel;
    QPointer<QWidget> m_rowsView;
    std::vector<QPointer<LibraryContentMatchItem>> m_rows;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QPointer<HomeSearchViewController> m_homeSearchViewController;
    std::vector<BookContentSearchResultsViewModel> m_contentMatches;
    QString m_query;
    std::function<void(int)> m_setHeight;
};

} // namespace pagemoor
