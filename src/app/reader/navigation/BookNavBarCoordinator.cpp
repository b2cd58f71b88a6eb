/*
 * Makes the reader window's navigation bar on first use, hands it the reader's models and runs the
 * go-to-page sheet. The sheet passes its typed text to the coordinator's goToPage, which asks the
 * page navigator to move; the callback given along closes the sheet once the move shows. The links
 * are weak, so a missing engine or model makes start do nothing, and a missing navigator makes
 * goToPage report back at once.
 */
#include "app/reader/navigation/BookNavBarCoordinator.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/navigation/NavBarSlider.h"
#include "app/reader/navigation/NavBarViewController.h"
#include "app/reader/navigation/PageNavigator.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/SheetLooks.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace pagemoor {

GoToPageViewController::GoToPageViewController(QObject *parent)
    : ViewController(parent)
{
}

GoToPageViewController::~GoToPageViewController() = default;

SheetTitlebarViewController *GoToPageViewController::sheetTitlebarViewController()
{
    if (!m_sheetTitlebarViewController) {
        m_sheetTitlebarViewController = std::make_unique<SheetTitlebarViewController>();
        m_sheetTitlebarViewController->view();
    }
    return m_sheetTitlebarViewController.get();
}

QWidget *GoToPageViewController::loadView()
{
    auto *view = new BasicView();
    view->setObjectName(QStringLiteral("goToPageSheet"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 16);
    m_titlebarView = new BasicView(view);
    layout->addWidget(m_titlebarView);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(20, 12, 20, 0);
    m_gotoLabel = new QLabel(view);
    m_pageNumber = new QLineEdit(view);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    m_pageNumber->setMinimumWidth(120);
    row->addWidget(m_gotoLabel);
    row->addWidget(m_pageNumber, 1);
    layout->addLayout(row);
    // The button row fills in m_cancelButton and m_okButton, which viewDidLoad and
    // setUpSubscriptions then use without a null test.
    SheetLooks::addButtonRow(layout, m_cancelButton, m_okButton, QStringLiteral("okButton"), QMargins(20, 12, 20, 0));
    view->setMinimumWidth(320);
    return view;
}

void GoToPageViewController::viewDidLoad()
{
    // The sheet's window is see-through: the sheet paints its own ground,
    // in the appearance's colours.
    auto *sheet = static_cast<BasicView *>(view());
    const auto paintGround = [sheet] {
        sheet->setWantsLayer(true);
        sheet->setBackgroundColor(PaletteColors::defaultBackground());
    };
    paintGround();
    connect(sheet, &BasicView::didChangeEffectiveAppearance, this, paintGround);
    sheetTitlebarViewController()->embed(tr("Go to Page..."), m_titlebarView);
    m_gotoLabel->setText(tr("Go to page:"));
    m_gotoLabel->setFocusPolicy(Qt::NoFocus);
    m_pageNumber->setAccessibleName(tr("Page Number"));
    m_pageNumber->setToolTip(tr("Page Number"));
    m_cancelButton->setText(tr("Cancel"));
    m_okButton->setText(tr("OK"));
    for (BasicButton *button : { m_cancelButton, m_okButton }) {
        button->setMinimumSize(80, 28);
        button->setAccessibleName(button->text());
    }
    connect(m_pageNumber, &QLineEdit::returnPressed, this, [this] {
        // The subscriptions double as the sheet's "live" flag: Return works only between
        // setUpSubscriptions and dismissSheet, just as the two buttons do.
        if (!m_subscriptions.isEmpty())
            onOK();
    });
}

void GoToPageViewController::setUpSubscriptions()
{
    // Dropping the earlier subscriptions first keeps one press from running its handler twice
    // after a second call.
    m_subscriptions.clear();
    m_okButton->pressed.publisher().sinkTo(this, &GoToPageViewController::onOK).store(m_subscriptions);
    m_cancelButton->pressed.publisher().sinkTo(this, &GoToPageViewController::dismissSheet).store(m_subscriptions);
}

void GoToPageViewController::onOK()
{
    const QString text = m_pageNumber->text();
    // The first OK or Return sets the flag and goes on; a second one stops here. The flag is not
    // reset, so one sheet asks for one page, and prepareGoToPage makes a new sheet for the next.
    if (std::exchange(m_asked, true))
        return; // asked already; Cancel still closes the sheet
    if (!bookNavBarCoordinator) {
        dismissSheet();
        return;
    }
    // The sheet goes once the window shows the page it asked for: its going
    // has the window drawn at once under it, which would show the bar of the
    // page asked for beside the page left.
    QPointer<GoToPageViewController> self(this);
    // The callback can run before goToPage returns, when the label is not found, or much later,
    // when a newer sheet may have replaced this one; hence the QPointer.
    bookNavBarCoordinator->goToPage(text, [self] {
        if (self)
            self->dismissSheet();
    });
}

void GoToPageViewController::dismissSheet()
{
    // A view that was not put into a window is its own window(), so this ends a sheet only when
    // the view sits inside another window that has a sheet parent. The subscriptions go in either
    // case, which turns off OK, Cancel and Return.
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    if (window && window != view() && WindowSheets::sheetParent(window))
        WindowSheets::endSheet(window, 0);
    m_subscriptions.clear();
}

BookNavBarCoordinator::BookNavBarCoordinator(Links links, QObject *parent)
    : QObject(parent)
    , m_links(std::move(links))
{
}

BookNavBarCoordinator::~BookNavBarCoordinator() = default;

NavBarViewController *BookNavBarCoordinator::navBarVC()
{
    if (!m_navBarVC) {
        m_navBarVC = std::make_unique<NavBarViewController>();
        // The model is set before view() is called, so it is already there while the view loads.
        m_navBarVC->bookViewModel = m_links.bookViewModel;
        m_navBarVC->view();
    }
    return m_navBarVC.get();
}

void BookNavBarCoordinator::keepRoomForBar(QWidget *bottomContainer)
{
    if (!bottomContainer)
        return;
    // The height a bar's view asks for, measured once on a bar of its own.
    static const int height = [] {
        NavBarViewController bar;
        return std::max(bar.view()->sizeHint().height(), bar.view()->minimumHeight());
    }();
    // Only ever raises the minimum: with a bar 44 high, a container minimum of 30 becomes 44 and
    // one of 60 stays 60.
    bottomContainer->setMinimumHeight(std::max(bottomContainer->minimumHeight(), height));
    // The layouts around it give the room at once, not on a later turn: a
    // book view made right after has the size it keeps.
    for (QWidget *widget = bottomContainer; widget; widget = widget->parentWidget()) {
        if (QLayout *layout = widget->layout())
            layout->activate();
    }
}

void BookNavBarCoordinator::start(BookContainerViewController *container, QWidget *workbookButton,
                                  ViewController *bookViewController, QWidget *bottomContainer)
{
    auto *engine = m_links.tessellorBookVC.data();
    auto *bookViewModel = m_links.bookViewModel.data();
    auto *readerViewModel = m_links.readerViewModel.data();
    auto *bookmarks = m_links.bookmarksViewModel.data();
    auto *navigator = m_links.pageNavigator.data();
    // Checked before navBarVC() is called, so an early return neither makes a bar nor leaves one
    // half connected.
    if (!engine || !bookViewModel || !readerViewModel || !bookmarks || !navigator)
        return;
    auto *bar = navBarVC();
    bar->tessellorBookVC = engine;
    bar->pageNavigator = navigator;
    bar->bookViewModel = bookViewModel;
    bar->readerViewModel = readerViewModel;
    bar->workbookButton = workbookButton;
    bar->bookmarksViewModel = bookmarks;
    bar->bookState = m_links.bookState.lock();
    // Only a book with page labels gets this binding. dropFirst leaves out the first value the
    // publisher delivers, so the reader's model acts on later requests only.
    if (bookViewModel->hasPageLabels())
        readerViewModel->bindGoToPage(navigator->goToPageRequests.publisher().dropFirst());
    bar->bindNavigation();
    bar->bindBookmarks();

    auto *slider = bar->bookLocationSlider();
    // These links must be set before bindReader, which returns at once without the reader's model
    // and looks at the engine and the delegate to choose its subscriptions. Tooltips stay off
    // until the slider hears that a page has finished loading.
    slider->readerViewModel = readerViewModel;
    slider->tessellorBookVC = engine;
    slider->bookReaderDelegate = m_links.bookReaderDelegate;
    slider->bookContainerViewController = container;
    slider->shouldShowToolTip = false;
    slider->setEnabled(false);
    slider->setUp();
    slider->bindReader();
    QPointer<NavBarSlider> guard(slider);
    // The slider takes no input for the first 2 seconds, whether or not a page has loaded by then.
    // As the timer's context, it also cancels the call if it is destroyed sooner.
    QTimer::singleShot(sliderEnableDelayMs, slider, [guard] {
        if (guard)
            guard->setEnabled(true);
    });
    bar->bindSliderPageKeys();
    bar->suppressBackButton();
    const auto book = bookViewModel->book();
    // Hidden only for a side-loaded book; when there is no book the button stays visible.
    bar->bookmarkButton()->setVisible(!(book && book->isSideLoaded()));
    if (container)
        container->navBarVC = bar;
    if (bookViewController && !bookViewController->hasChild(bar))
        bookViewController->addChildViewController(bar);
    if (bottomContainer) {
        QLayout *layout = bottomContainer->layout();
        // An existing layout is kept with its margins; only a new one gets zero margins. Adding
        // the bar's view makes the container its parent widget.
        if (!layout) {
            layout = new QVBoxLayout(bottomContainer);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(bar->view());
    }
}

void BookNavBarCoordinator::prepareGoToPage()
{
    // A sheet still on screen is closed first, because the assignment below destroys its
    // controller.
    if (m_goToPageVC && m_goToPageVC->isViewLoaded() && m_goToPageVC->view()->isVisible())
        m_goToPageVC->dismissSheet();
    auto sheet = std::make_unique<GoToPageViewController>();
    // The view has to be loaded before setUpSubscriptions, which dereferences the buttons that
    // loadView creates.
    sheet->view();
    sheet->readerCoordinator = m_links.readerCoordinator;
    sheet->bookNavBarCoordinator = this;
    sheet->setUpSubscriptions();
    m_goToPageVC = std::move(sheet);
}

void BookNavBarCoordinator::showGoToPage()
{
    if (m_links.tessellorBookVC)
        m_links.tessellorBookVC->clearTextSelection();
    prepareGoToPage();
    if (!m_goToPageVC)
        return;
    auto *reader = m_links.readerCoordinator.data();
    QWidget *root = reader ? reader->outlets().theView.data() : nullptr;
    QWidget *parentWindow = root ? root->window() : nullptr;
    QPointer<GoToPageViewController> sheet(m_goToPageVC.get());
    m_goToPageVC->sheetTitlebarViewController()->show(parentWindow, m_goToPageVC.get(), [sheet] {
        if (sheet)
            sheet->dismissSheet();
    });
}

void BookNavBarCoordinator::goToPage(const QString &text, std::function<void()> shown)
{
    auto *navigator = m_links.pageNavigator.data();
    // The label is looked up before `shown` is tested, so the move is asked for even without a
    // callback. With no navigator or an unknown label, `shown` runs before this method returns.
    if (navigator && navigator->goToPageLabel(text) && shown)
        navigator->whenMoveShown(std::move(shown));
    else if (shown)
        shown();
}

} // namespace pagemoor
