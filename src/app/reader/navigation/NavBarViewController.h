#pragma once

#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/navigation/BookmarksViewModel.h"
#include "app/reader/navigation/PageNavigator.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BasicView;
class BookState;
class BookViewModel;
class ButtonWithImageSpace;
class CornerMessageViewController;
class NavBarSlider;
class Popovers;
class InfoViewController;
class ReaderViewModel;
class TintedImageButton;

// The bar at the bottom of a reader window: the bookmark toggle, the
// location slider, previous page, the page field with the book's last page,
// next page, and "Back to mark". It shows the place the page navigator keeps
// and asks the navigator for every page turn. GUI thread only; every link to
// the reader's objects is weak but the book state.
class NavBarViewController : public ViewController, public NavigationBarAppearance
{
    Q_OBJECT
public:
    static constexpr int backButtonSuppressMs = 1000;
    static constexpr int refocusFollowUpMs = 250;
    static constexpr int bookmarkTipMs = 5000;
    // The least width the location slider keeps while anything else in the
    // bar can still give way: a knob with room to be dragged along.
    static constexpr int sliderUsableWidth = 80;
    // The page field's width for labels of any kind (roman numerals, names),
    // and for numbers: the least it narrows to when the bar has no room.
    static constexpr int pageFieldWidth = 100;
    static constexpr int numberFieldWidth = 40;

    explicit NavBarViewController(QObject *parent = nullptr);
    ~NavBarViewController() override;

    // Outlets.
    BasicView *theView() const { return m_theView; }
    TintedImageButton *bookmarkButton() const { return m_bookmarkButton; }
    NavBarSlider *bookLocationSlider() const { return m_slider; }
    TintedImageButton *prevPageButton() const { return m_prevPageButton; }
    QLineEdit *pageLabel() const { return m_pageLabel; }
    QLabel *slashLabel() const { return m_slashLabel; }
    QLabel *lastPageLabel() const { return m_lastPageLabel; }
    TintedImageButton *nextPageButton() const { return m_nextPageButton; }
    ButtonWithImageSpace *backToPreviousPageButton() const { return m_backButton; }

    // Links set by the coordinator.
    QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
    QPointer<PageNavigator> pageNavigator;
    QPointer<BookViewModel> bookViewModel;
    QPointer<ReaderViewModel> readerViewModel;
    QPointer<BookmarksViewModel> bookmarksViewModel;
    QPointer<QWidget> workbookButton;
    std::shared_ptr<BookState> bookState;

    // The page field, the labels and the buttons take the colours of the
    // reader's dark or light look.
    void setSurfacesDark(bool dark);

    bool haveShownBookmarkHelp() const { return m_haveShownBookmarkHelp; }
    const QList<BookmarkViewModel> &bookmarks() const { return m_bookmarks; }
    Popovers *instructionPopup() const { return m_instructionPopup.get(); }
    CornerMessageViewController *cornerMessageVC();

    void bindNavigation();
    void bindBookmarks();
    void bindSliderPageKeys();
    // Shows the place and its page label on the slider and in the page field.
    void showPlace(const BookLocation &location, const QString &label);
    void updatePageButtons();
    void updateBookmarkButton();
    // Lays out the page field and the last page for the navigator's page labels.
    void showPageLabels();
    // What the bar shows in `width` (its margins included): the slider keeps
    // its usable width, and what gives way for it, in turn, is the text of
    // "Back to mark" (its last words left out), then the book's last page
    // beside the page field, then the page field's room beyond a number's
    // (labels that are not numbers have a wider field). Called by the bar's
    // layout as it lays out.
    void fitToWidth(int width);

    // Bookmarks.
    void toggleBookmark();
    void addBookmark();
    std::optional<BookmarkViewModel> shownPageBookmark() const;
    // The page label for a new bookmark; none when that page has one.
    std::optional<QString> currentPageBookmark() const;
    void showBookmarkHelp();
    void showInstructionPopup(const QString &text, QWidget *anchor, const QImage &image);
    void closePopup();

    // Page commands.
    void suppressBackButton();
    void updateBackButton();
    void backToPreviousPage();
    void viewDidDisappear() override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void pageLabelChanged();
    void scheduleRefocus(PageTurnTrigger trigger);
    void refocus(PageTurnTrigger trigger);
    void requestPageTurn(bool forward, PageTurnTrigger trigger);
    const OptionalLocation &currentLocation() const;
    const QList<NavBarPageLabel> &pageLabels() const;
    std::optional<qint64> largestIntegerLabel() const;
    // The number beside the page field: the largest whole-number label, or
    // for a PDF whose numbering restarts or ends before its last page, its
    // number of pages; none without a whole-number label.
    std::optional<qint64> lastPageNumber() const;

    BasicView *m_theView = nullptr;
    QPointer<QBoxLayout> m_layout;
    TintedImageButton *m_bookmarkButton = nullptr;
    NavBarSlider *m_slider = nullptr;
    TintedImageButton *m_prevPageButton = nullptr;
    QLineEdit *m_pageLabel = nullptr;
    QLabel *m_slashLabel = nullptr;
    QLabel *m_lastPageLabel = nullptr;
    TintedImageButton *m_nextPageButton = nullptr;
    ButtonWithImageSpace *m_backButton = nullptr;

    std::unique_ptr<Popovers> m_instructionPopup;
    std::unique_ptr<InfoViewController> m_infoPopupVC;
    std::unique_ptr<CornerMessageViewController> m_cornerMessageVC;
    QList<BookmarkViewModel> m_bookmarks;
    bool m_haveShownBookmarkHelp = false;
    // After the book opens or the page turns, for a short while: the moves
    // it brings do not show the way back, until the reader asks for a jump.
    bool m_ignoreForwardBack = false;
    QMetaObject::Connection m_jumpWatch;
    bool m_isRtoL = false;
    // The book has a last page to show beside the page field, room allowing.
    bool m_lastPageWanted = false;
    // The page field's width where the bar has room for it: a number's when
    // the labels are numbers (those with a last page to show).
    int wantedFieldWidth() const { return m_lastPageWanted ? numberFieldWidth : pageFieldWidth; }
    QTimer m_popupCloseTimer;
    QTimer m_refocusTimer;
    QTimer m_refocusFollowUpTimer;
    std::optional<PageTurnTrigger> m_refocusTrigger;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
