#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSplitter>

#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace tessellor {
class Book;
class QNBookLocation;
class QNImageData;
} // namespace tessellor

namespace pagemoor {

class BasicView;
class BookViewModel;
class FigureDescriptionViewController;
class FigureListViewModel;
class FigureViewModel;
class FigureViewViewController;
class FigureWindowController;
class UserState;

// The content of a figure viewer: one image of a book at a time, the image
// pane above a movable divider and the title and description below it.
// In figure mode it shows a figure of the book's list and steps to the
// previous and next; in single-image mode an image given by its place and
// path (an image clicked in the book) until the list has loaded and holds
// it. It composes the title and texts, sizes a window of its own to the
// image, and goes back to the image's place in the book (View in Book).
// GUI thread only.
class FigureViewerViewController : public ViewController
{
    Q_OBJECT

public:
    using Figures = QList<std::shared_ptr<FigureViewModel>>;
    using Location = std::shared_ptr<const tessellor::QNBookLocation>;

    // The menu commands of the viewer.
    enum class Command { nextFigure, previousFigure, zoomIn, zoomOut, viewInBook, close };

    explicit FigureViewerViewController(QObject *parent = nullptr);
    ~FigureViewerViewController() override;

    // What the window gives the viewer: how it closes, how it goes to a
    // place in the book, and the window it may size (none while it is a tab).
    std::function<void()> closeWindowHandler;
    std::function<QCoro::Task<>(Location)> openBookAt;
    std::function<QWidget *()> ownWindow;

    // What opens it (the window management fills these, then calls populate()).
    struct Population
    {
        QPointer<BookViewModel> bookViewModel;
        std::shared_ptr<tessellor::Book> book;
        QPointer<FigureWindowController> windowController;
        std::shared_ptr<FigureViewModel> figure;
        Location imageLocation;
        QString imagePath;
        QString altText;
        std::optional<int> restoreFigureIndex;
        std::optional<QString> restoreFigurePath;
        bool hasSavedFrame = false;
    };
    void populate(const Population &population);

    void figuresDidLoad(const Figures &figures, bool skipRestore);
    virtual void showFigure(const std::shared_ptr<FigureViewModel> &figure);
    virtual void showImage(Location location, const QString &path, const QString &altText);
    virtual void updateDescriptionPane();
    virtual void showNextFigure();
    virtual void showPreviousFigure();
    virtual QCoro::Task<> viewInBook();
    virtual void bindActions();
    void closeWindow();

    virtual bool validateMenuItem(Command command) const;
    void perform(Command command);
    // The commands as actions of the viewer, enabled as validateMenuItem says.
    QAction *action(Command command) const;

    FigureViewViewController *figureViewVC();
    FigureDescriptionViewController *figureDescriptionVC();
    BasicView *theView() const { return m_theView; }
    QSplitter *horizontalSplitView() const { return m_splitView; }
    BasicView *dividerSizerView() const { return m_dividerSizerView; }
    BasicView *figureView() const { return m_figureContainer; }
    BasicView *descriptionView() const { return m_descriptionContainer; }

    BookViewModel *bookViewModel() const { return m_bookViewModel; }
    const Figures &figureVMs() const { return m_figureVMs; }
    std::optional<int> figureIndex() const { return m_figureIndex; }
    Location imageLocation() const { return m_imageLocation; }
    std::optional<QString> imagePath() const { return m_imagePath; }
    std::optional<int> pendingRestoreFigureIndex() const { return m_pendingRestoreFigureIndex; }
    std::optional<QString> pendingRestoreFigurePath() const { return m_pendingRestoreFigurePath; }
    bool skipSizeToImageOnFirstLoad() const { return m_skipSizeToImageOnFirstLoad; }
    QString windowTitle() const { return m_windowTitle; }
    UserState &userState();

    // The divider's place: the image pane's height.
    void setDividerPosition(int imagePaneHeight);
    void layoutDividerSizerView();
    void insertDividerIntoKeyViewLoop();

    // Moves to the next figure, for the image pane's own menu step.
    void setFigureIndex(std::optional<int> index) { m_figureIndex = index; }

signals:
    void windowTitleChanged(const QString &title);
    // An image was put in the pane (the figure index, or none, and its path).
    void imagePresented();
    // A large photograph shown first at the size of its pane has its own pixels now.
    void wholeImagePresented();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void armLoadTimer();
    void showTexts(const QString &title, const QString &body, const QString &altText);
    void updateWindowTitle(const QString &title);
    QCoro::Task<> presentLoadedImage(std::shared_ptr<tessellor::QNImageData> image, QString altText, quint64 generation);
    void sizeWindowToImage();
    // The pixels the image fills at magnification 1, at most.
    QSize roomForImage();
    std::optional<int> pendingRestorePathIndex() const;
    QString bodyOf(const FigureViewModel &figure) const;
    void refreshActions();
    void keepImagePaneShare();
    // The first-time help opens once the viewer is in front of the person.
    void showFirstTimeHelpWhenInFront();

    QPointer<BasicView> m_theView;
    bool m_firstTimeHelpWaits = false;
    QMetaObject::Connection m_frontWatch;
    QPointer<BasicView> m_figureContainer;
    QPointer<BasicView> m_descriptionContainer;
    QPointer<QSplitter> m_splitView;
    QPointer<BasicView> m_dividerSizerView;
    std::unique_ptr<FigureViewViewController> m_figureViewVC;
    std::unique_ptr<FigureDescriptionViewController> m_figureDescriptionVC;
    std::unique_ptr<UserState> m_userState;
    QPointer<BookViewModel> m_bookViewModel;
    QPointer<FigureListViewModel> m_figureListViewModel;
    QPointer<FigureWindowController> m_windowController;
    std::weak_ptr<tessellor::Book> m_book;
    QString m_bookTitle;
    Location m_imageLocation;
    std::optional<QString> m_imagePath;
    Figures m_figureVMs;
    std::optional<int> m_figureIndex;
    std::optional<int> m_pendingRestoreFigureIndex;
    std::optional<QString> m_pendingRestoreFigurePath;
    bool m_skipSizeToImageOnFirstLoad = false;
    QString m_windowTitle;
    // Only the newest load puts its image in.
    quint64 m_loadGeneration = 0;
    QList<QPointer<QAction>> m_actions;
    QPointer<QAction> m_zoomInKey;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
