/*
 * Runs the search panel: a header with a close button, a slot for the search box, and a content
 * area in which one screen at a time is presented. Searches and type-ahead queries are passed to
 * searchCoordinatorDelegate, and without a delegate they are dropped. A chosen contents entry
 * comes back through handleTypeAhead and moves the book. The search box and progress controllers
 * are made on first use, and viewDidLoad puts them into the places that loadView has prepared.
 */
#include "app/search/SearchViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/search/SearchCoordinator.h"
#include "app/searchbox/SearchBoxViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The box's field is 28 points high; the slot never cuts it.
constexpr int kLeastSlotHeight = SearchBoxViewController::collapsedHeight + 7;

} // namespace

SearchViewController::SearchViewController(QObject *parent) : ViewController(parent) { }

// Ends a running height change before the panel and its slot are torn down.
SearchViewController::~SearchViewController()
{
    if (m_heightAnimation)
        m_heightAnimation->stop();
}

QLabel *SearchViewController::headerLabel()
{
    view();
    return m_header;
}

CloseButton *SearchViewController::closeButton()
{
    view();
    return m_closeButton;
}

// Does not need the panel's own view, so the box and its field can be reached before the panel is
// built. Its view is loaded at once because searchField() is asked for right after.
SearchBoxViewController *SearchViewController::searchBoxViewController()
{
    if (!m_searchBoxViewController) {
        m_searchBoxViewController = new SearchBoxViewController(this);
        m_searchBoxViewController->view();
    }
    return m_searchBoxViewController;
}

FocusEventSearchField *SearchViewController::searchField()
{
    return searchBoxViewController()->searchField();
}

SearchBoxSlot *SearchViewController::searchBoxView()
{
    view();
    return m_searchBoxView;
}

QWidget *SearchViewController::contentView()
{
    view();
    return m_content;
}

ProgressIndicatorViewController *SearchViewController::progressIndicatorVC()
{
    if (!m_progressIndicatorVC) {
        m_progressIndicatorVC = new ProgressIndicatorViewController(this);
        m_progressIndicatorVC->view();
    }
    return m_progressIndicatorVC;
}

QWidget *SearchViewController::loadView()
{
    auto *root = new BasicView;
    root->setObjectName(QStringLiteral("searchPanel"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(12, 10, 12, 0);
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    m_header = new QLabel(root);
    m_closeButton = new CloseButton(root);
    m_closeButton->setFixedSize(24, 24);
    header->addWidget(m_header, 1);
    header->addWidget(m_closeButton, 0, Qt::AlignTop);
    layout->addLayout(header);
    m_searchBoxView = new SearchBoxSlot(root);
    m_searchBoxView->setObjectName(QStringLiteral("searchBoxSlot"));
    m_searchBoxView->setFixedHeight(kLeastSlotHeight);
    // Keeps the height as requested, while the slot itself starts at the larger minimum.
    m_wantedHeight = SearchBoxViewController::collapsedHeight;
    layout->addWidget(m_searchBoxView);
    m_content = new QWidget(root);
    m_content->setObjectName(QStringLiteral("searchContent"));
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    layout->addWidget(m_content, 1);
    // The dots stand over the top of the content area, outside its layout:
    // showing and hiding them moves nothing the person may be pointing at.
    m_progressView = new QWidget(m_content);
    m_progressView->setObjectName(QStringLiteral("searchProgress"));
    // The dots cover part of the content, so clicks have to pass through to the screen below.
    m_progressView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Installed only after m_progressView exists, because the filter uses it without a check.
    m_content->installEventFilter(this);
    return root;
}

void SearchViewController::viewDidLoad()
{
    // Relies on loadView having finished: the header, the slot and the progress view used below
    // are created there.
    auto *root = static_cast<BasicView *>(view());
    onAppearance(root, [root] { root->setBackgroundColor(PaletteColors::allOnes()); });
    QFont font = m_header->font();
    font.setBold(true);
    font.setPixelSize(26);
    m_header->setFont(font);
    // The box fills its slot.
    SearchBoxViewController *box = searchBoxViewController();
    auto *slotLayout = new QVBoxLayout(m_searchBoxView);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(box->view());
    box->view()->setAccessibleName(tr("Search book"));
    // The dots run until the coordinator shows its first screen.
    progressIndicatorVC()->setup(m_progressView);
    progressIndicatorVC()->animate(true);
}

bool SearchViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A screen added later is stacked above its siblings and would cover the dots, so a new child
    // raises them again just as a resize centres them.
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::Show
                                 || event->type() == QEvent::ChildAdded)) {
        constexpr int width = 120, height = 24;
        // A content area 400 wide puts the dots at (400 - 120) / 2 = 140, 8 below its top.
        m_progressView->setGeometry((m_content->width() - width) / 2, 8, width, height);
        m_progressView->raise();
    }
    // The event is only observed and goes on to the base class, so the content area still handles
    // it.
    return ViewController::eventFilter(watched, event);
}

void SearchViewController::setupSubscriptions()
{
    view();
    // Dropping the earlier subscriptions lets this be called again without one press closing the
    // panel twice.
    m_subscriptions.clear();
    // The button tells its presses (by the pointer, the keys or the
    // accessibility action) as `pressed`; it never emits clicked().
    QPointer<SearchViewController> self(this);
    m_closeButton->pressed.publisher()
        .sink([self](base::Unit) {
            // The close method is read at the press, so it may be set or changed after
            // subscribing.
            if (self && self->panelCloseMethod)
                self->panelCloseMethod();
        })
        .store(m_subscriptions);
}

// Screens shown before stay in the content area as hidden children, so going back to one only
// shows it again. Passing null hides the current screen and leaves the area empty. Presenting the
// current screen again does nothing.
void SearchViewController::present(QWidget *screen)
{
    view();
    if (m_presented == screen)
        return;
    if (m_presented)
        m_presented->hide();
    m_presented = screen;
    if (!screen)
        return;
    // Parent and layout entry are set together, once for each screen. One created elsewhere with
    // m_content as its parent would skip this and never enter the layout.
    if (screen->parentWidget() != m_content) {
        screen->setParent(m_content);
        m_content->layout()->addWidget(screen);
    }
    // Needed for new screens too, since setParent() leaves a widget hidden.
    screen->show();
}

void SearchViewController::doSearch(const QString &text)
{
    if (searchCoordinatorDelegate)
        searchCoordinatorDelegate->search(text);
}

void SearchViewController::setSearchBoxHeight(int height)
{
    view();
    m_wantedHeight = height;
    // A request for collapsedHeight gives a slot 7 higher, while m_wantedHeight keeps the number
    // that was asked for.
    const int target = std::max(height, kLeastSlotHeight);
    // The latest request wins: a running change stops where it is and the
    // slot goes from there to the new height.
    if (m_heightAnimation)
        m_heightAnimation->stop();
    // The height is set directly when motion is to be reduced, when nobody can see the slot, or
    // when there is no distance to cover.
    if (AccessibilitySettings::instance().shouldReduceMotion() || !m_searchBoxView->isVisible()
        || m_searchBoxView->height() == target) {
        m_searchBoxView->setSlotHeight(target);
        return;
    }
    // The property is found by name at run time, so renaming slotHeight in SearchBoxSlot would not
    // fail to compile here.
    auto *animation = new QPropertyAnimation(m_searchBoxView, "slotHeight", this);
    animation->setDuration(heightAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(m_searchBoxView->height());
    animation->setEndValue(target);
    QPointer<SearchBoxSlot> slot = m_searchBoxView;
    // Stopped early by a later request, it leaves the height to that one.
    connect(animation, &QPropertyAnimation::finished, this, [slot, target] {
        if (slot)
            slot->setSlotHeight(target);
    });
    m_heightAnimation = animation;
    // The animation deletes itself once it ends or is stopped, so each request makes a new one.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Only hands over the text typed so far; doSearch() is what starts a search.
void SearchViewController::doTypeAheadSearch(const QString &text)
{
    if (searchCoordinatorDelegate)
        searchCoordinatorDelegate->setTypeAheadQuery(text);
}

void SearchViewController::handleTypeAhead(const TypeAheadResults &result)
{
    // A picked contents entry moves the book there; the search and its
    // results stay as they are.
    const auto *place = std::get_if<TypeAheadResults::Location>(&result.resultType);
    if (!place || !place->location || !searchCoordinatorDelegate)
        return;
    tessellor::ViewerBookViewController *bookView = searchCoordinatorDelegate->tessellorBookVC();
    if (!bookView)
        return;
    // A CFI that gives no location ends here without moving the book. The log line comes after all
    // checks, so it records only entries that are navigated to.
    const auto target = tessellor::BookViewLocation::fromCfi(place->location->getCFI());
    if (!target)
        return;
    PM_LOG(QStringLiteral("search contents entry chosen: %1").arg(place->location->getCFI()));
    bookView->navigate(*target);
}

} // namespace pagemoor
