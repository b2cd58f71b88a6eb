#pragma once

#include "app/library/LibraryViewModel_V2.h"
#include "app/library/qml/QmlLibraryShelf.h"
#include "app/librarysearch/ExploreTitleResultsViewController.h"
#include "app/librarysearch/ResultsTabs.h"
#include "base/Reactive.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QQuickItem;

namespace pagemoor {

class LibraryCoordinator;
class QmlBookOptions;

// The books of a content search as the QML reads them: one row per book
// with hits, with its name, author, number of hits, download state and
// cover. A row changes when its book's download state does.
class QmlContentMatchModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        nameRole = Qt::UserRole + 1,
        authorRole,
        hitCountRole,
        hitCountTextRole,
        downloadStateRole,
        coverRole,
        metadataTitleRole,
        searchTermsRole,
        bookIdRole,
    };

    explicit QmlContentMatchModel(QObject *parent = nullptr);
    void setMatches(std::vector<BookContentSearchResultsViewModel> matches);
    const BookContentSearchResultsViewModel *match(int row) const;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<BookContentSearchResultsViewModel> m_matches;
    std::vector<int> m_hitCounts;
    base::CancellableSet m_subscriptions;
};

// The catalogue's hits as the QML reads them: the hit's own texts, the
// badges of its kind, its cover, and, when the person's library holds the
// title, that book's card.
class QmlExploreResultModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        fqidRole = Qt::UserRole + 1,
        titleRole,
        authorRole,
        editionRole,
        kindLabelsRole,
        coverRole,
        inLibraryRole,
        libraryTitleRole,
        libraryEditionRole,
        libraryKindsRole,
        libraryCoverRole,
        libraryStateRole,
        libraryProgressRole,
        libraryCardLabelRole,
        actionTitleRole,
        hasActionRole,
    };

    explicit QmlExploreResultModel(QObject *parent = nullptr);
    ~QmlExploreResultModel() override;
    // Shows the hits and asks for their covers.
    void setResults(ExploreSearchResults results, LibraryCoordinator *coordinator);
    // The hits of a further page after those shown.
    void appendResults(ExploreSearchResults results, LibraryCoordinator *coordinator);
    const ExploreSearchResultsViewModel *result(int row) const;
    // The library's book of the hit, if the library holds it.
    std::shared_ptr<BookViewModel> libraryBook(int row) const;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // Lets go of the covers of the hits shown.
    void releaseCovers();
    void addRows(ExploreSearchResults results, LibraryCoordinator *coordinator);

    ExploreSearchResults m_results;
    std::vector<std::shared_ptr<BookViewModel>> m_libraryBooks;
    std::vector<QString> m_coverSources;
    base::CancellableSet m_subscriptions;
};

// The results of one library search for the QML build: the title matches,
// the catalogue's hits and the books with content hits, the tab shown, and
// the actions of their controls, which go where the widget build's go (the
// book's own primary action, its options menu, the reader at the first
// hit, the panel of a book's hits).
class QmlSearchResults : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *titleMatches READ titleMatches CONSTANT)
    Q_PROPERTY(QAbstractItemModel *exploreResults READ exploreResults CONSTANT)
    Q_PROPERTY(QAbstractItemModel *contentMatches READ contentMatches CONSTANT)
    Q_PROPERTY(int titleCount READ titleCount NOTIFY resultsChanged)
    Q_PROPERTY(int exploreCount READ exploreCount NOTIFY resultsChanged)
    Q_PROPERTY(int exploreTotal READ exploreTotal NOTIFY resultsChanged)
    Q_PROPERTY(int contentCount READ contentCount NOTIFY resultsChanged)
    Q_PROPERTY(bool hasExplore READ hasExplore NOTIFY resultsChanged)
    Q_PROPERTY(QString exploreName READ exploreName NOTIFY resultsChanged)
    Q_PROPERTY(QString query READ query NOTIFY resultsChanged)
    Q_PROPERTY(QStringList tabTitles READ tabTitles NOTIFY resultsChanged)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(QObject *options READ optionsObject CONSTANT)

public:
    explicit QmlSearchResults(LibraryCoordinator *coordinator, QObject *parent = nullptr);
    ~QmlSearchResults() override;

    // The catalogue's side starts with its first page of hits; the lane
    // asks for the others as it comes near its end (exploreNearEnd()).
    void setResults(const QString &query, LibraryViewModel_V2::BookList titleMatches, ExploreSearchPage explore,
                    std::vector<BookContentSearchResultsViewModel> contentMatches, ResultsTabs selectedTab);

    QAbstractItemModel *titleMatches() { return &m_titles; }
    QAbstractItemModel *exploreResults() { return &m_explore; }
    QAbstractItemModel *contentMatches() { return &m_content; }
    QmlBookListModel &titleModel() { return m_titles; }
    QmlExploreResultModel &exploreModel() { return m_explore; }
    QmlContentMatchModel &contentModel() { return m_content; }
    int titleCount() const { return m_titles.rowCount(); }
    int exploreCount() const { return m_explore.rowCount(); }
    // How many titles the catalogue found in all.
    int exploreTotal() const { return qMax(m_exploreTotal, exploreCount()); }
    int contentCount() const { return m_content.rowCount(); }
    bool hasExplore() const;
    QString exploreName() const;
    QString query() const { return m_query; }
    QStringList tabTitles() const;
    int selectedTab() const { return int(m_selectedTab); }
    QObject *optionsObject() const;
    QmlBookOptions *options() const { return m_options; }

    // "1 result" or "%1 results", the number grouped as the locale does.
    Q_INVOKABLE QString resultCountText(int count) const;
    // "1 Content Result" or "%1 Content Results".
    Q_INVOKABLE QString hitCountText(int count) const;
    // One format filled in one pass: a query holding "%2" shows as typed.
    Q_INVOKABLE QString fill(const QString &format, const QString &first, const QString &second = QString()) const;
    // The badges of a catalogue hit's free-text kind.
    static QStringList kindLabels(const QString &kindText);

    // The tab strip and the partial-results views.
    Q_INVOKABLE void selectTab(int tab);
    // A title card's cover: the book's own open, download or cancel.
    Q_INVOKABLE void openTitle(int row);
    Q_INVOKABLE void showTitleMenu(int row, QQuickItem *anchor);
    // A catalogue hit's card: as the title card for a book of the library;
    // a catalogue title the library lacks has no action.
    Q_INVOKABLE void exploreAction(int row);
    // The catalogue's lane shows its last titles: the next page, if any, is asked for.
    Q_INVOKABLE void exploreNearEnd();
    // How the catalogue's further pages are asked for (the library's catalogue search unless set).
    void setExploreFetch(ExploreResultsPager::Fetch fetch) { m_exploreFetch = std::move(fetch); }
    ExploreResultsPager *explorePager() const { return m_pager; }
    Q_INVOKABLE void showExploreMenu(int row, QQuickItem *anchor);
    // A content result's book button: the book at its first hit, the query marked.
    Q_INVOKABLE void openContentResult(int row);
    // A content result's count button: the panel of all the book's hits.
    Q_INVOKABLE void showContentResultDetails(int row);
    // The book under the pointer or the keyboard ("" for none): the library's menus act on it.
    Q_INVOKABLE void focusBook(const QString &bookId);
    // Tab past the last control of the page.
    Q_INVOKABLE void tabOut();

    std::function<void(const BookContentSearchResultsViewModel &)> onShowResultDetails;
    std::function<void()> onTabOut;
    // The widget the QML is shown in, for placing the options menu.
    void setHostWidget(QWidget *widget) { m_host = widget; }

signals:
    void resultsChanged();
    void selectedTabChanged();

private:
    void showMenu(const std::shared_ptr<BookViewModel> &book);

    QPointer<LibraryCoordinator> m_coordinator;
    QmlBookListModel m_titles;
    QmlExploreResultModel m_explore;
    QmlContentMatchModel m_content;
    QString m_query;
    int m_exploreTotal = 0;
    QPointer<ExploreResultsPager> m_pager;
    ExploreResultsPager::Fetch m_exploreFetch;
    ResultsTabs m_selectedTab = ResultsTabs::Titles;
    QmlBookOptions *m_options = nullptr;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_menuAnchor;
};

// What the QML no-results view reads: the term, whether the store prompt
// shows and which title its button carries, and the button's action.
class QmlNoSearchResults : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString query READ query CONSTANT)
    Q_PROPERTY(bool shopNowEnabled READ shopNowEnabled CONSTANT)
    Q_PROPERTY(bool quenlowStore READ quenlowStore CONSTANT)
    Q_PROPERTY(QString storePromptHtml READ storePromptHtml CONSTANT)

public:
    QmlNoSearchResults(const QString &query, bool shopNowEnabled, bool quenlowStore, std::function<void()> action,
                       QObject *parent = nullptr);

    QString query() const { return m_query; }
    bool shopNowEnabled() const { return m_shopNowEnabled; }
    bool quenlowStore() const { return m_quenlowStore; }
    // The store prompt with the term in bold, the term escaped.
    QString storePromptHtml() const;
    Q_INVOKABLE QString fill(const QString &format, const QString &text) const;
    Q_INVOKABLE void openStore();

private:
    QString m_query;
    bool m_shopNowEnabled;
    bool m_quenlowStore;
    std::function<void()> m_action;
};

} // namespace pagemoor
