/*
 * Builds the widget tree of a reader window and hands it to a ReaderCoordinator, which fills it
 * with the panels, the page and the navigation bar. start() asks for view() first, then passes the
 * finished widgets on as outlets and lets the coordinator run from the event loop. The panels are
 * made later still, so the methods that forward to them check the coordinator and the panels first
 * and do nothing, or answer false, until both exist. tearDown() stops the reader but keeps the
 * coordinator object, which goes with the controller.
 */
#include "app/reader/BookViewController.h"

#include "app/config/settings/AppConfiguration.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/account/UserViewModel.h"

#include "tessellor/books/Book.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

BookViewController::BookViewController(BookViewControllerDependencies dependencies, ReaderOpenRequest request,
                                       bool delayedOpen, QObject *parent)
    : BookMenuViewController(parent)
    , m_dependencies(std::move(dependencies))
    , m_request(std::move(request))
    , m_delayedOpen(delayedOpen)
{
}

// The bottom box is held in a QPointer because it can be moved out of this view tree. If it is
// already destroyed the pointer is null, and if it has a parent that parent deletes it, so only a
// box left without a parent is deleted here.
BookViewController::~BookViewController()
{
    // The coordinator goes first: its tear-down still reaches this controller's views.
    m_readerCoordinator.reset();
    // The split view gives the bottom box back when it goes.
    if (m_bottomBox && !m_bottomBox->parentWidget())
        delete m_bottomBox.data();
}

// The button becomes a child of m_topBox, so the box must exist before the first call. The caller
// still has to add the button to the layout.
TintedImageButton *BookViewController::toolbarButton(const QString &name, const QString &label)
{
    auto *button = new TintedImageButton(m_topBox);
    button->setObjectName(name);
    button->setText(label);
    button->setAccessibleName(label);
    // The size the toolbar styles its buttons to: the toolbar has its height
    // from the start, and the page below it keeps its size.
    button->setMinimumSize(36, 32);
    return button;
}

// The order in which widgets join the column is their order from top to bottom: toolbar, nudge,
// split view area, bottom box. All of them are children of m_theView and are destroyed with it
// unless they are given another parent.
QWidget *BookViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("bookViewController"));
    auto *column = new QVBoxLayout(m_theView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_topBox = new BasicBox(m_theView);
    m_topBox->setObjectName(QStringLiteral("topBox"));
    auto *tools = new QHBoxLayout(m_topBox);
    tools->setContentsMargins(12, 6, 12, 6);
    m_toggleTOCButton = toolbarButton(QStringLiteral("toggleTOCButton"), tr("Contents"));
    m_searchButton = toolbarButton(QStringLiteral("searchButton"), tr("Search"));
    m_readerPreferencesButton = toolbarButton(QStringLiteral("readerPreferencesButton"), tr("Reader Preferences"));
    m_workbookButton = toolbarButton(QStringLiteral("workbookButton"), tr("Workbook"));
    m_drillwiseButton = toolbarButton(QStringLiteral("drillwiseButton"), tr("Drillwise"));
    m_menuButton = toolbarButton(QStringLiteral("menuButton"), tr("More"));
    tools->addWidget(m_toggleTOCButton);
    // The stretch takes the spare width, which keeps Contents at the leading edge and pushes the
    // five buttons added after it to the trailing edge.
    tools->addStretch(1);
    for (QWidget *button : { static_cast<QWidget *>(m_searchButton), static_cast<QWidget *>(m_readerPreferencesButton),
                             static_cast<QWidget *>(m_workbookButton), static_cast<QWidget *>(m_drillwiseButton),
                             static_cast<QWidget *>(m_menuButton) })
        tools->addWidget(button);
    column->addWidget(m_topBox);

    m_drillwiseNudgeView = new BasicView(m_theView);
    m_drillwiseNudgeView->setObjectName(QStringLiteral("drillwiseNudgeView"));
    column->addWidget(m_drillwiseNudgeView);

    m_viewForSplitview = new QWidget(m_theView);
    m_viewForSplitview->setObjectName(QStringLiteral("viewForSplitview"));
    auto *splitLayout = new QVBoxLayout(m_viewForSplitview);
    splitLayout->setContentsMargins(0, 0, 0, 0);
    // Only this row has a stretch factor, so the split view area takes the height that the other
    // rows leave.
    column->addWidget(m_viewForSplitview, 1);

    m_bottomBox = new BasicBox(m_theView);
    m_bottomBox->setObjectName(QStringLiteral("bottomBox"));
    auto *bottom = new QVBoxLayout(m_bottomBox);
    bottom->setContentsMargins(0, 0, 0, 0);
    m_bottomNavBar = new BasicView(m_bottomBox);
    m_bottomNavBar->setObjectName(QStringLiteral("bottomNavBar"));
    m_bottomNavBar->setMinimumHeight(8);
    bottom->addWidget(m_bottomNavBar);
    column->addWidget(m_bottomBox);

    // Over everything else; shown by the reader overview.
    m_overlayView = new BasicView(m_theView);
    m_overlayView->setObjectName(QStringLiteral("overlayView"));
    // The overlay is in no layout, so nothing would size it without this filter. The same filter
    // sees the key presses that reach the root view.
    m_theView->installEventFilter(this);
    return m_theView;
}

// Works on the widgets loadView() made, so it must run after it.
void BookViewController::viewDidLoad()
{
    for (BasicBox *box : { m_topBox, m_bottomBox.data() }) {
        box->setAcceptsFirst(false);
        box->setAccessibleName(tr("Book Reader Tools"));
        box->setFrameShape(QFrame::NoFrame);
    }
    setToolsDark(isDarkMode());
    // A hidden widget takes no room in a Qt layout, so the fixed height of 64 counts only once the
    // nudge is shown.
    m_drillwiseNudgeView->setVisible(false);
    m_drillwiseNudgeView->setFixedHeight(64);
    m_overlayView->setVisible(false);
    installShortcuts(m_theView);
}

// Called with the application's look while the view loads, and later by the coordinator, which
// also passes true for a night-mode page in a light application. The bottom box may be gone by
// then, hence the null check.
void BookViewController::setToolsDark(bool dark)
{
    for (BasicBox *box : { m_topBox, m_bottomBox.data() }) {
        if (!box)
            continue;
        box->setWantsLayer(true);
        box->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes"), dark));
    }
}

bool BookViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The view already has its new size when the resize event arrives, so rect() is current. The
    // event is not consumed and goes on to the base class.
    if (watched == m_theView && event->type() == QEvent::Resize)
        m_overlayView->setGeometry(m_theView->rect());
    // A page key that reached the reader's root was taken by no control of
    // the window (a toolbar button that a sheet gave the keyboard back to):
    // it turns the book's page, as on the page. The arrows stay the
    // controls' own.
    if (watched == m_theView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        const ReaderMenuAction action = pageKeyAction(key->key(), key->modifiers());
        // validate() is asked only for a key that maps to an action and is not a left or right
        // arrow. Returning true consumes the key; a refused action leaves it to the base class.
        if (!arrow && action != ReaderMenuAction::none && validate(action)) {
            perform(action);
            return true;
        }
    }
    return BookMenuViewController::eventFilter(watched, event);
}

void BookViewController::start()
{
    PM_LOG(QStringLiteral("BookViewController:populate - starting"));
    // Makes sure the widgets exist: the outlets below copy the member pointers, which are null
    // until loadView() has run.
    view();
    BookViewModel *model = m_dependencies.bookViewModel;
    if (!model || !model->book() || !model->book()->isDownloaded()) {
        if (model)
            PM_LOG(QStringLiteral("...open book failed - book is not downloaded ") + model->formatDescription()
                   + QLatin1Char(' ') + model->id() + QStringLiteral(" '") + model->displayTitle() + QLatin1Char('\''));
        if (m_dependencies.windowController && model)
            m_dependencies.windowController->close(model);
        // No coordinator is made on this path, so the forwarding methods stay without effect.
        // Without a model there is also nothing to log or to close.
        return;
    }
    ReaderOutlets outlets;
    outlets.searchButton = m_searchButton;
    outlets.workbookButton = m_workbookButton;
    outlets.drillwiseButton = m_drillwiseButton;
    outlets.menuButton = m_menuButton;
    outlets.toggleTOCButton = m_toggleTOCButton;
    outlets.readerPreferencesButton = m_readerPreferencesButton;
    outlets.drillwiseNudgeView = m_drillwiseNudgeView;
    outlets.overlayView = m_overlayView;
    outlets.viewForSplitview = m_viewForSplitview;
    outlets.bottomNavBar = m_bottomNavBar;
    outlets.theView = m_theView;
    ReaderBrand brand;
    brand.appTitleAndVersion = m_dependencies.appTitleAndVersion;
    // Without a configuration these fields keep the defaults of ReaderBrand.
    if (const auto &config = m_dependencies.brand) {
        brand.onboardingEnabled = config->onboardingEnabled();
        brand.showAccountEnabled = config->showAccountEnabled();
        brand.flashcardsEnabled = config->flashcardsEnabled();
        brand.showABNTCitation = config->showABNTCitation();
        brand.feedbackSurveyUrl = config->helpFeedbackUrl();
    }
    m_readerCoordinator = std::make_unique<ReaderCoordinator>(
        m_dependencies.userViewModel, this, m_dependencies.windowController, model, outlets, brand,
        std::make_shared<BookState>(model->id()), m_request, m_dependencies.layout);
    // Even with a delay of 0 the coordinator starts from the event loop, after start() has
    // returned, so a failed opening does not close the window inside the caller's call. The timer
    // is dropped if this controller goes first, and the QPointer covers a coordinator destroyed in
    // the meantime.
    QPointer<ReaderCoordinator> coordinator = m_readerCoordinator.get();
    QTimer::singleShot(m_delayedOpen ? 2000 : 0, this, [coordinator] {
        if (coordinator)
            coordinator->start();
    });
}

// Can be called repeatedly: the coordinator remembers that it is torn down, and its destructor
// then skips the work. readerCoordinator() still returns the object afterwards.
void BookViewController::tearDown()
{
    if (m_readerCoordinator)
        m_readerCoordinator->tearDown();
}

// Also false while the panels are not made yet, so an early false does not settle the matter for
// the book.
bool BookViewController::hasDrillwise() const
{
    const auto *panels = m_readerCoordinator ? m_readerCoordinator->bookPanelsCoordinator() : nullptr;
    return panels && panels->hasDrillwiseValue();
}

// Finishes at once without panels. No member of this controller is used after the co_await.
QCoro::Task<> BookViewController::toggleDrillwiseQuestions()
{
    QPointer<ReaderPanels> panels = m_readerCoordinator ? m_readerCoordinator->bookPanelsCoordinator() : nullptr;
    if (panels)
        co_await panels->toggleDrillwiseQuestions();
}

// Reads the book's stored setting and writes back the opposite, so a stored true becomes false and
// stays so at the next opening of this book.
void BookViewController::toggleDrillwiseInReader()
{
    const auto *panels = m_readerCoordinator ? m_readerCoordinator->bookPanelsCoordinator() : nullptr;
    if (const auto state = panels ? panels->bookState() : nullptr)
        state->setShowDrillwiseInReader(!state->showDrillwiseInReader());
}

// Only closes the index panel; a window that grows wide again gets nothing reopened here.
void BookViewController::adjustPanelsForWindowSize()
{
    if (auto *panels = m_readerCoordinator ? m_readerCoordinator->bookPanelsCoordinator() : nullptr)
        panels->closeIndexPanelIfTooNarrow();
}

// The coordinator passes true while its overlay covers the reader and false when it hides it. The
// boxes lose their accessible name rather than their visibility, and the name put back must match
// the one viewDidLoad() sets.
void BookViewController::setAccessibilityRolesHidden(bool hidden)
{
    for (BasicBox *box : { m_topBox, m_bottomBox.data() })
        box->setAccessibleName(hidden ? QString() : tr("Book Reader Tools"));
    if (auto *panels = m_readerCoordinator ? m_readerCoordinator->bookPanelsCoordinator() : nullptr)
        panels->setAccessibilityRolesHidden(hidden);
}

// Reaches the book container through the panels; a call that comes before the panels exist is
// dropped, not repeated later.
void BookViewController::viewWillAppear()
{
    auto *panels = m_readerCoordinator ? m_readerCoordinator->bookPanelsCoordinator() : nullptr;
    if (auto *container = panels ? panels->bookContainerVC() : nullptr)
        container->viewWillAppear();
}

void BookViewController::viewDidAppear()
{
    auto *panels = m_readerCoordinator ? m_readerCoordinator->bookPanelsCoordinator() : nullptr;
    if (auto *container = panels ? panels->bookContainerVC() : nullptr)
        container->viewDidAppear();
}

// Uses the coordinator's own container pointer, which is set only after the panels have started,
// later than the route through the panels that the two methods above take.
void BookViewController::viewDidDisappear()
{
    if (auto *container = m_readerCoordinator ? m_readerCoordinator->bookContainerVC() : nullptr)
        container->viewDidDisappear();
}

} // namespace pagemoor
