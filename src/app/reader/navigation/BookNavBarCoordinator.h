#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BasicButton;
class BasicView;
class BookContainerViewController;
class BookNavBarCoordinator;
class BookReaderDelegate;
class BookState;
class BookViewModel;
class BookmarksViewModel;
class NavBarViewController;
class PageNavigator;
class ReaderCoordinator;
class ReaderViewModel;
class SheetTitlebarViewController;

// The "Go to Page..." sheet: a page field, Cancel and OK. The typed text goes
// to the navigation-bar coordinator as it is.
class GoToPageViewController : public ViewController
{
    Q_OBJECT
public:
    explicit GoToPageViewController(QObject *parent = nullptr);
    ~GoToPageViewController() override;

    QPointer<ReaderCoordinator> readerCoordinator;
    QPointer<BookNavBarCoordinator> bookNavBarCoordinator;

    QLabel *gotoLabel() const { return m_gotoLabel; }
    QLineEdit *pageNumber() const { return m_pageNumber; }
    BasicButton *cancelButton() const { return m_cancelButton; }
    BasicButton *okButton() const { return m_okButton; }
    SheetTitlebarViewController *sheetTitlebarViewController();

    void setUpSubscriptions();
    void onOK();
    void dismissSheet();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    BasicView *m_titlebarView = nullptr;
    QLabel *m_gotoLabel = nullptr;
    QLineEdit *m_pageNumber = nullptr;
    BasicButton *m_cancelButton = nullptr;
    BasicButton *m_okButton = nullptr;
    // The page was asked for: the sheet waits for it to show.
    bool m_asked = false;
    std::unique_ptr<SheetTitlebarViewController> m_sheetTitlebarViewController;
    base::CancellableSet m_subscriptions;
};

// The navigation bar of one reader window and its go-to-page sheet, both
// asking the reader's page navigator to move.
class BookNavBarCoordinator : public QObject
{
    Q_OBJECT
public:
    struct Links
    {
        std::weak_ptr<BookState> bookState;
        QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
        QPointer<BookViewModel> bookViewModel;
        QPointer<ReaderViewModel> readerViewModel;
        QPointer<ReaderCoordinator> readerCoordinator;
        QPointer<BookmarksViewModel> bookmarksViewModel;
        QPointer<BookReaderDelegate> bookReaderDelegate;
        QPointer<PageNavigator> pageNavigator;
    };
    static constexpr int sliderEnableDelayMs = 2000;

    explicit BookNavBarCoordinator(Links links, QObject *parent = nullptr);
    ~BookNavBarCoordinator() override;

    NavBarViewController *navBarVC();
    GoToPageViewController *goToPageVC() const { return m_goToPageVC.get(); }

    // Puts the bar into `bottomContainer` of the reader window and connects
    // it; without the engine view or the reader's models it does nothing.
    void start(BookContainerViewController *container, QWidget *workbookButton, ViewController *bookViewController,
               QWidget *bottomContainer);
    // Keeps the bar's height in `bottomContainer` before the bar is there, so
    // that what stands above it (the book's page) has its final size from
    // the start and is not laid out again, a bar's height shorter, when the
    // bar comes.
    static void keepRoomForBar(QWidget *bottomContainer);
    void prepareGoToPage();
    void showGoToPage();
    // Goes to the page with this printed label; `shown` is called once the
    // window shows where it went (at once when the book has no such page).
    void goToPage(const QString &text, std::function<void()> shown = {});

private:
    Links m_links;
    std::unique_ptr<NavBarViewController> m_navBarVC;
    std::unique_ptr<GoToPageViewController> m_goToPageVC;
};

} // namespace pagemoor
