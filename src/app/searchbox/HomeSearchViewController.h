#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QVariantAnimation>
#include "app/views/basic/BasicView.h"
#include "app/views/decorative/GradientView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/searchbox/SearchBoxViewController.h"
#include "app/account/UserState.h"
#include "app/library/LibraryCoordinator.h"

#include "app/config/settings/LimitedArray.h"
#include "app/searchbox/TypeAheadResults.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>


namespace pagemoor {

class BookViewModel;
class KeyboardFocusHost;
class SearchBoxViewModel;
enum class PreferedSearchResults : quint8;

// What the Search page asks of the coordinator of the library's search.
class LibrarySearchCoordinatorProtocol
{
public:
    virtual ~LibrarySearchCoordinatorProtocol() = default;
    // Runs a search of the library and shows its results in the page.
    virtual void search(const QString &text, PreferedSearchResults preference) = 0;
    // Shows the view the page shows before a search.
    virtual QCoro::Task<> showNoSearchNullView() = 0;
    // Leaves the Search page for My Library.
    virtual void leaveSearch() = 0;
};

// The words of `term` in `text` set in bold, every occurrence, case not
// counting; the rest escaped as plain text. Rich text for a label.
QString boldOccurrences(const QString &text, const QString &term);

// The library window's Search page: the search box in a band at the top, a
// content area below it that the library search coordinator fills (the view
// before a search, the results, the no-results view), and a dimming overlay
// while a search runs. Keeps the person's five most recent searches and
// offers the library's matching titles while they type. It has two builds:
// the widget box, or (its switch on) a QML field with its view model whose
// drop-down lies in a layer of its own over the page.
class HomeSearchViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 112;
    // The QML build: the field's height, and the most the drop-down takes.
    static constexpr int qmlSearchBoxHeight = 28;
    static constexpr int maximumDropdownHeight = 380;

    // The switch of the QML build: the setting "LibrarySearch/PreferQml"
    // (false unless set), or the environment variable
    // PAGEMOOR_LIBRARY_SEARCH_QML=1; read when the page is made.
    static bool preferQmlSetting();

    explicit HomeSearchViewController(QObject *parent = nullptr);
    ~HomeSearchViewController() override;

    void configure(LibraryCoordinator *libraryCoordinator, LibrarySearchCoordinatorProtocol *librarySearchCoordinator,
                   QObject *librarySearchCoordinatorObject, UserState *userState);
    void focusSearchField();
    void setSearchText(const QString &text);
    // Shows the overlay with its two lines, or hides it without a top text.
    void showOverlay(const std::optional<QString> &topText, const std::optional<QString> &bottomText);
    bool isOverlayShowing() const;
    QCoro::Task<> cancelSearchAndShowNoSearchView();
    void selectBook(const std::shared_ptr<BookViewModel> &book);
    // The type-ahead answer: at most five books as rows of the box.
    void showTypeAheadBooks(const std::vector<std::shared_ptr<BookViewModel>> &books);

    // The area the coordinator fills, and its height.
    QWidget *contentView();
    void setContentHeight(int height);
    int contentHeight() const { return m_contentHeight; }
    // Scrolls the page so that `y` (from the top of the page) is at the top.
    void scrollToPosition(int y);
    // The key view after the page's content (the focus leaves the results).
    void tabOut();

    bool preferQml() const { return m_preferQml; }
    // Chooses the build before configure() (the switch's value otherwise).
    void setPreferQml(bool prefer) { m_preferQml = prefer; }
    // Empties the box without telling anyone.
    void emptySearchBox();
    // Empties the box and tells the coordinator, which shows the view before a search.
    void cancelSearchBox();
    bool searchFieldHasFocus() const;
    // The widget build's box; none in the QML build.
    SearchBoxViewController *searchBoxViewController() const { return m_searchBoxViewController; }
    // The QML build's view model, field and drop-down; none in the widget build.
    SearchBoxViewModel *searchBoxViewModel() const;
    KeyboardFocusHost *searchBoxHost() const;
    KeyboardFocusHost *dropdownPanel() const;
    QWidget *overlayView() const;
    QStringList recentBookSearches() const { return m_recentItems.items(); }
    QString typeAheadSearchTerm() const { return m_typeAheadSearchTerm; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void escapeInQmlField();

private:
    void configureQmlBox(const QString &placeholder, const QString &type1SearchString, const QString &type1HelpString,
                         const QString &type2SearchString, const QString &type2HelpString);
    void setupDropdownPanel(SearchBoxViewModel *viewModel);
    int dropdownPanelHeight() const;
    void layoutDropdownPanel();
    void showDropdownPanel();
    void closeDropdownPanel();
    void relayoutVisibleDropdownPanel();
    void showQmlTypeAheadBooks(const std::vector<std::shared_ptr<BookViewModel>> &books);
    void focusQmlSearchField();
    void performSearch(const QString &text, PreferedSearchResults preference);
    void performTypeAheadSearch(const QString &text);
    QCoro::Task<> openTypeAheadBook(std::shared_ptr<BookViewModel> book);
    void setSearchBoxHeight(int height);
    void observeTitleSearchResults();
    void observeEscape();
    void placeSearchBox();
    void clearLibrarySelection();

    QPointer<BasicView> m_theView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_innerView;
    QPointer<GradientView> m_headerView;
    QPointer<QWidget> m_searchBoxView;
    QPointer<BasicView> m_overlayView;
    QPointer<QLabel> m_overlayTopLabel;
    QPointer<QLabel> m_overlayBottomLabel;
    QPointer<QWidget> m_progressView;
    QPointer<BasicView> m_contentView;
    QPointer<ProgressIndicatorViewController> m_progressIndicatorVC;
    QPointer<SearchBoxViewController> m_searchBoxViewController;
    bool m_preferQml = preferQmlSetting();
    QPointer<SearchBoxViewModel> m_searchBoxViewModel;
    QPointer<KeyboardFocusHost> m_searchBoxHost;
    QPointer<KeyboardFocusHost> m_dropdownPanel;
    QMetaObject::Connection m_dropdownSubscription;
    QPointer<QVariantAnimation> m_heightAnimation;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    LibrarySearchCoordinatorProtocol *m_librarySearchCoordinator = nullptr;
    QPointer<QObject> m_librarySearchCoordinatorObject;
    QPointer<UserState> m_userState;
    LimitedArray m_recentItems{5};
    QString m_typeAheadSearchTerm;
    int m_searchBoxHeight = 21;
    int m_contentHeight = 459;
    base::CancellableSet m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace pagemoor
