#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderPanels.h"
#include "app/reader/commands/BookMenuViewController.h"
#include "app/views/basic/BasicBox.h"

#include <QPointer>

#include <memory>

namespace tessellor {
class Session;
}

namespace pagemoor {

class AppConfiguration;
class BasicBox;
class BasicView;
class TintedImageButton;
class UserViewModel;

class BookState;
class BookViewModel;
class ReaderWindowControlling;

// What a reader window's content needs from the application.
struct BookViewControllerDependencies
{
    QPointer<UserViewModel> userViewModel;
    tessellor::Session *session = nullptr;
    ReaderWindowControlling *windowController = nullptr;
    QPointer<BookViewModel> bookViewModel;
    std::shared_ptr<AppConfiguration> brand;
    // The application's name, a blank and its version.
    QString appTitleAndVersion;
    // Makes the panels and the "More" menu of the window's frame.
    ReaderLayoutFactory layout;
};

// The content of a reader window: the toolbar box, the view that receives
// the panels and the book, the navigation bar box, the practice-question
// nudge and the overlay. It owns the window's reader coordinator, made and
// started by start(). Put view() into the window; the window management
// calls tearDown() (through the reader coordinator) when the window closes.
class BookViewController : public BookMenuViewController
{
    Q_OBJECT
public:
    BookViewController(BookViewControllerDependencies dependencies, ReaderOpenRequest request = {}, bool delayedOpen = false,
                       QObject *parent = nullptr);
    ~BookViewController() override;

    // Creates the reader coordinator and starts it (at once, or 2 seconds
    // later for a delayed open). A book that is not on the device is not
    // opened: the window is asked to close.
    void start();
    // The window closes: the reader is torn down.
    void tearDown();

    ReaderCoordinator *readerCoordinator() const { return m_readerCoordinator.get(); }
    BookViewModel *bookViewModel() const { return m_dependencies.bookViewModel; }

    bool hasDrillwise() const;
    QCoro::Task<> toggleDrillwiseQuestions();
    void toggleDrillwiseInReader();
    void adjustPanelsForWindowSize();
    void setAccessibilityRolesHidden(bool hidden);
    // The toolbar's and the navigation bar's boxes take the reader's dark or
    // light look.
    void setToolsDark(bool dark);

    BasicBox *topBox() const { return m_topBox; }
    BasicBox *bottomBox() const { return m_bottomBox; }
    QWidget *viewForSplitview() const { return m_viewForSplitview; }
    BasicView *bottomNavBar() const { return m_bottomNavBar; }
    BasicView *drillwiseNudgeView() const { return m_drillwiseNudgeView; }
    BasicView *overlayView() const { return m_overlayView; }
    TintedImageButton *menuButton() const { return m_menuButton; }

    void viewWillAppear();
    void viewDidAppear();
    void viewDidDisappear();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TintedImageButton *toolbarButton(const QString &name, const QString &label);

    BookViewControllerDependencies m_dependencies;
    ReaderOpenRequest m_request;
    bool m_delayedOpen = false;
    std::unique_ptr<ReaderCoordinator> m_readerCoordinator;

    BasicView *m_theView = nullptr;
    BasicView *m_overlayView = nullptr;
    BasicBox *m_topBox = nullptr;
    QPointer<BasicBox> m_bottomBox;
    QWidget *m_viewForSplitview = nullptr;
    BasicView *m_bottomNavBar = nullptr;
    BasicView *m_drillwiseNudgeView = nullptr;
    TintedImageButton *m_toggleTOCButton = nullptr;
    TintedImageButton *m_searchButton = nullptr;
    TintedImageButton *m_readerPreferencesButton = nullptr;
    TintedImageButton *m_workbookButton = nullptr;
    TintedImageButton *m_drillwiseButton = nullptr;
    TintedImageButton *m_menuButton = nullptr;
};

} // namespace pagemoor
