/*
 * Builds the reader's bottom bar and keeps it in step with the page navigator. Clicks, slider keys
 * and a typed page label go out to the navigator as requests; the places, labels and run ends it
 * publishes come back through sinks and set the field, slider and buttons. Sinks are kept in one
 * shared set, which bindNavigation empties first, so bindSliderPageKeys and bindBookmarks have to
 * be called after it. The layout asks fitToWidth what to show before it places the controls. A
 * flag set at the start of a turn holds the back button off until a delay has passed or the reader
 * asks for a jump.
 */
#include "app/reader/navigation/NavBarViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/reader/BookState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/navigation/NavBarSlider.h"
#include "app/shell/popups/CornerMessageViewController.h"
#include "app/shell/popups/Popovers.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/popovers/InfoViewController.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace pagemoor {

namespace {

// A chevron pointing left (or right, turned), drawn for the page buttons.
QImage chevronImage(bool pointsRight)
{
    // Both chevrons share one 24-pixel grid and mirror each other about x = 12: the right one runs
    // 9, 16, 9 and the left one 15, 8, 15, so swapping them does not shift the button's look. The
    // black is paired with a palette colour in setSurfacesDark.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels, so it has to be cleared before the
    // antialiased strokes blend with it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    if (pointsRight) {
        path.moveTo(9, 5);
        path.lineTo(16, 12);
        path.lineTo(9, 19);
    } else {
        path.moveTo(15, 5);
        path.lineTo(8, 12);
        path.lineTo(15, 19);
    }
    painter.drawPath(path);
    return image;
}

// A bookmark ribbon, filled (the page has a bookmark) or outlined.
QImage bookmarkImage(bool filled)
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The ribbon is 12 wide and 18 high, with its notch cut up to y = 16 between the two tails at
    // y = 21.
    path.moveTo(6, 3);
    path.lineTo(18, 3);
    path.lineTo(18, 21);
    path.lineTo(12, 16);
    path.lineTo(6, 21);
    path.closeSubpath();
    if (filled)
        painter.fillPath(path, Qt::black);
    else
        painter.strokePath(path, QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return image;
}

// A whole decimal number within 64 bits, with an optional sign.
std::optional<qint64> integerLabel(const QString &text)
{
    // The pattern is stricter than toLongLong, which would also take surrounding spaces. "12",
    // "+7" and "007" pass; "xii", "A-3" and an empty label give nullopt.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Digits alone do not make a number that fits: "9223372036854775808" matches the pattern but
    // is one past the largest qint64, so ok turns false and the label counts as no number.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The bar's row of controls: before each layout of it the bar decides what
// its width shows.
class NavBarLayout : public QHBoxLayout
{
public:
    NavBarLayout(QWidget *parent, std::function<void(int)> fit)
        : QHBoxLayout(parent)
        , m_fit(std::move(fit))
    {
    }

    // The fit runs before the base class shares out the width, so a label it hides or a field it
    // narrows already counts in this pass.
    void setGeometry(const QRect &rect) override
    {
        if (m_fit)
            m_fit(rect.width());
        QHBoxLayout::setGeometry(rect);
    }
    // The bar's view may outlive its controller (a view in a window stays
    // with the window).
    void stopFitting() { m_fit = nullptr; }

private:
    // Holds the controller as a bare pointer in its capture. Once emptied by stopFitting, a layout
    // pass just places the controls as they are.
    std::function<void(int)> m_fit;
};

// The width the bar's layout gives a control it shows at its size.
int laidOutWidth(const QWidget *control)
{
    // A control with a fixed size has equal minimum and maximum, so its hint does not matter: the
    // 28-pixel buttons give 28 whatever they would ask for.
    return std::clamp(control->sizeHint().width(), control->minimumWidth(), control->maximumWidth());
}

} // namespace

NavBarViewController::NavBarViewController(QObject *parent)
    : ViewController(parent)
{
    m_popupCloseTimer.setSingleShot(true);
    connect(&m_popupCloseTimer, &QTimer::timeout, this, &NavBarViewController::closePopup);
    m_refocusTimer.setSingleShot(true);
    m_refocusFollowUpTimer.setSingleShot(true);
    // The trigger is read when a timer fires, not when it was started, so both timers serve the
    // latest run that scheduled them.
    auto refocusNow = [this] {
        if (m_refocusTrigger)
            refocus(*m_refocusTrigger);
    };
    connect(&m_refocusTimer, &QTimer::timeout, this, refocusNow);
    connect(&m_refocusFollowUpTimer, &QTimer::timeout, this, refocusNow);
}

NavBarViewController::~NavBarViewController()
{
    // The layout's callback captures this object, so it has to be cut before the controller goes;
    // a later resize of a surviving view would otherwise call into a destroyed object.
    if (auto *layout = dynamic_cast<NavBarLayout *>(m_layout.data()))
        layout->stopFitting();
    closePopup();
}

QWidget *NavBarViewController::loadView()
{
    m_theView = new BasicView();
    m_theView->setObjectName(QStringLiteral("navBar"));
    // The callback can be asked for a fit while the controls are still being made; fitToWidth
    // returns early until the back button, the last one created, exists.
    auto *layout = new NavBarLayout(m_theView, [this](int width) { fitToWidth(width); });
    m_layout = layout;
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(8);

    m_bookmarkButton = new TintedImageButton(m_theView);
    m_bookmarkButton->setObjectName(QStringLiteral("bookmarkButton"));
    m_bookmarkButton->setFixedSize(28, 28);
    m_slider = new NavBarSlider(m_theView);
    m_slider->setObjectName(QStringLiteral("bookLocationSlider"));
    m_prevPageButton = new TintedImageButton(m_theView);
    m_prevPageButton->setObjectName(QStringLiteral("prevPageButton"));
    m_prevPageButton->setFixedSize(28, 28);
    m_pageLabel = new QLineEdit(m_theView);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_slashLabel = new QLabel(m_theView);
    m_slashLabel->setObjectName(QStringLiteral("slashLabel"));
    m_lastPageLabel = new QLabel(m_theView);
    m_lastPageLabel->setObjectName(QStringLiteral("lastPageLabel"));
    // A QLabel takes no focus by default; without this policy the last page would be passed over
    // in the tab order set below.
    m_lastPageLabel->setFocusPolicy(Qt::TabFocus);
    m_nextPageButton = new TintedImageButton(m_theView);
    m_nextPageButton->setObjectName(QStringLiteral("nextPageButton"));
    m_nextPageButton->setFixedSize(28, 28);
    m_backButton = new ButtonWithImageSpace(m_theView);
    m_backButton->setObjectName(QStringLiteral("backToPreviousPageButton"));

    layout->addWidget(m_bookmarkButton);
    // The slider alone has a stretch factor, so it takes the width the other controls leave.
    // fitToWidth relies on this when it works out the slider's room.
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_backButton);
    layout->addWidget(m_prevPageButton);
    layout->addWidget(m_pageLabel);
    layout->addWidget(m_slashLabel);
    layout->addWidget(m_lastPageLabel);
    layout->addWidget(m_nextPageButton);

    // The key-view loop: slider, previous, page field, last page, next.
    QWidget::setTabOrder(m_bookmarkButton, m_slider);
    QWidget::setTabOrder(m_slider, m_prevPageButton);
    QWidget::setTabOrder(m_prevPageButton, m_pageLabel);
    QWidget::setTabOrder(m_pageLabel, m_lastPageLabel);
    QWidget::setTabOrder(m_lastPageLabel, m_nextPageButton);
    // The back button is reached last by Tab although it stands between the slider and the
    // previous button on the bar.
    QWidget::setTabOrder(m_nextPageButton, m_backButton);
    return m_theView;
}

void NavBarViewController::viewDidLoad()
{
    m_pageLabel->clear();
    QFont font13 = m_pageLabel->font();
    font13.setPointSizeF(13);
    m_pageLabel->setFont(font13);
    const struct { QWidget *control; const char *text; } labels[] = {
        { m_bookmarkButton, "Add Bookmark" }, { m_prevPageButton, "Previous Page" }, { m_nextPageButton, "Next Page" },
        { m_pageLabel, "Go to Page" },        { m_lastPageLabel, "Last page" },
    };
    for (const auto &entry : labels) {
        entry.control->setToolTip(tr(entry.text));
        entry.control->setAccessibleName(tr(entry.text));
    }
    // This is just a first guess from the book; showPageLabels decides again from the navigator's
    // list of labels.
    const bool hasLabels = bookViewModel && bookViewModel->hasPageLabels();
    m_pageLabel->setVisible(hasLabels);
    m_slashLabel->setVisible(hasLabels);
    // Has to be known before setSurfacesDark is called below, since the direction of the chevrons
    // depends on it.
    m_isRtoL = m_theView->layoutDirection() == Qt::RightToLeft;

    auto *shadow = new QGraphicsDropShadowEffect(m_pageLabel);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(2);
    shadow->setColor(PaletteColors::dropShadow());
    m_pageLabel->setGraphicsEffect(shadow);
    m_pageLabel->setFixedWidth(wantedFieldWidth());

    // setSurfacesDark gives the two page buttons an alternate image only, so they have to be
    // switched to it. For the bookmark button the alternate is the outlined ribbon, meaning no
    // bookmark.
    m_prevPageButton->setUsingBaseImage(false);
    m_nextPageButton->setUsingBaseImage(false);
    m_bookmarkButton->setUsingBaseImage(false);

    m_backButton->setText(tr("Back to mark"));
    QFont backFont = m_backButton->font();
    backFont.setPointSizeF(12);
    backFont.setWeight(QFont::Medium);
    m_backButton->setFont(backFont);
    m_backButton->setToolTip(tr("%1 (Alt+Left)").arg(tr("Back to previous page")));
    m_backButton->setAccessibleName(tr("Back to mark"));
    m_backButton->setAccessibleDescription(m_backButton->toolTip());
    m_backButton->setVisible(false);

    for (QLabel *label : { m_slashLabel, m_lastPageLabel }) {
        label->setFont(font13);
        label->setAlignment(Qt::AlignCenter);
    }
    setSurfacesDark(isDarkMode());
    m_lastPageLabel->setVisible(false);
    // One height whichever controls show (the page field and the back button
    // come and go): the page above the bar keeps its size.
    int tallest = 0;
    // Hidden children are measured too, by their size hints. With the layout's 4 pixels above and
    // below, a tallest hint of 30 gives a minimum height of 38.
    for (QWidget *control : m_theView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        tallest = std::max(tallest, control->sizeHint().height());
    const QMargins margins = m_theView->layout()->contentsMargins();
    m_theView->setMinimumHeight(margins.top() + tallest + margins.bottom());
    // The page field's action: Return.
    connect(m_pageLabel, &QLineEdit::returnPressed, this, &NavBarViewController::pageLabelChanged);
}

void NavBarViewController::setSurfacesDark(bool dark)
{
    const auto color = [dark](const char *name) { return PaletteColors::assetColor(QLatin1String(name), dark); };
    QPalette palette = m_pageLabel->palette();
    palette.setColor(QPalette::Base, color("PaletteAllOnes"));
    palette.setColor(QPalette::Text, color("PaletteBrighterText"));
    m_pageLabel->setPalette(palette);
    for (QLabel *label : { m_slashLabel, m_lastPageLabel }) {
        QPalette textPalette = label->palette();
        textPalette.setColor(QPalette::WindowText, color("PaletteBrighterText"));
        label->setPalette(textPalette);
    }
    // In a left-to-right layout m_isRtoL is false, so previous points left and next points right;
    // in a right-to-left layout both turn round.
    m_prevPageButton->setAltImage({ chevronImage(m_isRtoL), color("PaletteLinkText") });
    m_nextPageButton->setAltImage({ chevronImage(!m_isRtoL), color("PaletteLinkText") });
    m_bookmarkButton->setBaseImage({ bookmarkImage(true), color("PaletteBrandPrimary"), std::nullopt });
    m_bookmarkButton->setAltImage({ bookmarkImage(false), color("PaletteSliderEmpty") });
    for (TintedImageButton *button : { m_bookmarkButton, m_prevPageButton, m_nextPageButton })
        button->setBackgroundColor(color("PaletteDefaultBackground"));
    m_backButton->mouseOffTextColor = m_backButton->mouseOffTextColorSaved = color("PaletteBrandPrimary");
    m_backButton->mouseOverTextColor = color("PaletteBrandSecondary");
    m_backButton->disabledTextColor = color("PaletteUnselectedButton");
    m_backButton->mouseOffBackgroundColor = m_backButton->mouseOffBackgroundColorSaved
        = color("PaletteDefaultBackground");
    m_backButton->mouseOverBackgroundColor = m_backButton->mouseOffBackgroundColor;
    // Applied after the colours are assigned, so that the resting style is made from the new
    // look's colours and not the former ones.
    m_backButton->applyMouseOffStyle();
    m_slider->setSurfacesDark(dark);
}

// Made at the first message and kept for later ones; the controller keeps ownership, so callers
// must not delete what they get.
CornerMessageViewController *NavBarViewController::cornerMessageVC()
{
    if (!m_cornerMessageVC) {
        m_cornerMessageVC = std::make_unique<CornerMessageViewController>();
        m_cornerMessageVC->view();
    }
    return m_cornerMessageVC.get();
}

void NavBarViewController::bindNavigation()
{
    // Loads the view if it is not loaded yet, because the code below uses the controls directly.
    view();
    // Everything tied to the former navigator goes first, including a refocus still waiting. This
    // happens before the check for the models, so a call without them leaves the bar unbound and
    // not bound to the old ones.
    m_subscriptions.clear();
    m_refocusTimer.stop();
    m_refocusFollowUpTimer.stop();
    disconnect(m_jumpWatch);
    if (!readerViewModel || !pageNavigator)
        return;
    QPointer<NavBarViewController> self(this);
    // A jump the reader asks for (a page typed, the contents, a link) is not
    // one of the moves of the opening or the turn that are passed over: the
    // place it brings offers the way back however soon it comes. A turn by
    // the book's page labels jumps too: that one stays passed over.
    if (tessellorBookVC)
        m_jumpWatch = connect(tessellorBookVC, &tessellor::ViewerBookViewController::jumpAsked, this, [this] {
            if (!pageNavigator || !pageNavigator->isPageLabelChange())
                m_ignoreForwardBack = false;
        });

    m_prevPageButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->requestPageTurn(false, PageTurnTrigger::previousButton);
    }).store(m_subscriptions);
    m_nextPageButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->requestPageTurn(true, PageTurnTrigger::nextButton);
    }).store(m_subscriptions);
    m_backButton->pressed.publisher().sinkTo(this, &NavBarViewController::backToPreviousPage).store(m_subscriptions);
    m_bookmarkButton->pressed.publisher().sinkTo(this, &NavBarViewController::toggleBookmark).store(m_subscriptions);

    auto *navigator = pageNavigator.data();
    navigator->placeShown.publisher().sink([self](const std::tuple<BookLocation, QString, bool> &place) {
        if (!self)
            return;
        const auto &[location, label, navigated] = place;
        self->showPlace(location, label);
        // A place that was shown without a navigation updates the field and the slider but neither
        // brings up the tooltip nor touches the back button.
        if (!navigated)
            return;
        // The page keys pressed on the slider set this target, so the tooltip comes up for turns
        // made there and not for those made with the buttons.
        if (self->pageNavigator && self->pageNavigator->turnQueue()->refocusTarget == PageTurnTrigger::slider)
            self->m_slider->showTooltip();
        self->updateBackButton();
    }).store(m_subscriptions);
    navigator->pageLabelsChanged.publisher().sinkTo(this, &NavBarViewController::showPageLabels).store(m_subscriptions);
    navigator->scrollingChanged.publisher().sinkTo(this, &NavBarViewController::updatePageButtons).store(m_subscriptions);
    navigator->willTurn.publisher().sinkTo(this, &NavBarViewController::suppressBackButton).store(m_subscriptions);
    navigator->runFinished.publisher().sink([self](PageTurnTrigger trigger) {
        if (self)
            self->scheduleRefocus(trigger);
    }).store(m_subscriptions);
    // The place and the labels the navigator has already.
    showPageLabels();
    if (const auto &location = navigator->currentLocation())
        showPlace(*location, navigator->currentLabel());
}

void NavBarViewController::requestPageTurn(bool forward, PageTurnTrigger trigger)
{
    if (pageNavigator)
        pageNavigator->turn(forward, trigger);
}

// Answers a reference, so the case without a navigator needs an object that outlives the call: the
// static empty value. Callers should not keep the reference beyond the navigator's life.
// pageLabels works the same way.
const OptionalLocation &NavBarViewController::currentLocation() const
{
    static const OptionalLocation none;
    return pageNavigator ? pageNavigator->currentLocation() : none;
}

const QList<NavBarPageLabel> &NavBarViewController::pageLabels() const
{
    static const QList<NavBarPageLabel> none;
    return pageNavigator ? pageNavigator->pageLabels() : none;
}

void NavBarViewController::bindSliderPageKeys()
{
    QPointer<NavBarViewController> self(this);
    m_slider->prevPagePressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->requestPageTurn(false, PageTurnTrigger::slider);
    }).store(m_subscriptions);
    m_slider->nextPagePressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->requestPageTurn(true, PageTurnTrigger::slider);
    }).store(m_subscriptions);
}

void NavBarViewController::bindBookmarks()
{
    if (!bookmarksViewModel)
        return;
    QPointer<NavBarViewController> self(this);
    bookmarksViewModel->itemsSubject.publisher().sink([self](const std::optional<QList<BookmarkViewModel>> &items) {
        // No list at all leaves the bookmarks as they were, whereas an empty list is a real answer
        // and clears them.
        if (!self || !items)
            return;
        self->m_bookmarks = *items;
        self->updateBookmarkButton();
    }).store(m_subscriptions);
}

void NavBarViewController::scheduleRefocus(PageTurnTrigger trigger)
{
    // Focus is asked for twice: once as soon as the event loop is free and again after
    // refocusFollowUpMs, since a page that loads a section in between can take the keyboard. A
    // newer run restarts both timers with its own trigger.
    m_refocusTrigger = trigger;
    m_refocusTimer.start(0);
    m_refocusFollowUpTimer.start(refocusFollowUpMs);
}

void NavBarViewController::refocus(PageTurnTrigger trigger)
{
    if (!isViewLoaded() || !m_theView->window() || !m_theView->isVisible())
        return;
    QWidget *target = nullptr;
    switch (trigger) {
    case PageTurnTrigger::slider: target = m_slider; break;
    case PageTurnTrigger::previousButton: target = m_prevPageButton; break;
    case PageTurnTrigger::nextButton: target = m_nextPageButton; break;
    case PageTurnTrigger::selectPage: target = m_pageLabel; break;
    }
    // A button can be disabled by the very turn it made: Next, on reaching the last page, gets no
    // focus back, and the focus stays where it is.
    if (!target || !target->isVisible() || !target->isEnabled())
        return;
    // The run may end long after its key (a report can take seconds): the
    // keyboard comes back only from where the run itself put it (the control,
    // or the page, which takes it when a section loads), never from a control
    // the person went to meanwhile.
    const QWidget *holder = m_theView->window()->focusWidget();
    const QWidget *page = tessellorBookVC ? tessellorBookVC->view() : nullptr;
    if (holder && holder != target && !(page && (holder == page || page->isAncestorOf(holder))))
        return;
    target->setFocus(Qt::OtherFocusReason);
}

void NavBarViewController::showPlace(const BookLocation &location, const QString &label)
{
    if (!bookViewModel || !tessellorBookVC)
        return;
    updatePageButtons();
    // A slider that goes by the contents takes its place from the reader's
    // model, with its knob's.
    if (!(readerViewModel && readerViewModel->flattenedTOCItemsPublisher))
        m_slider->setLocation(label, tessellorBookVC->chapterTitle(location));
    // Setting the same text again would still move the cursor to the end and drop the selection
    // and undo history, so an unchanged label is left alone.
    if (m_pageLabel->text() != label) {
        m_pageLabel->setText(label);
        PM_LOG(QStringLiteral("page field shows: ") + label);
    }
    m_pageLabel->setAccessibleName(tr("Page %1").arg(label));
    updateBookmarkButton();
}

void NavBarViewController::updatePageButtons()
{
    if (pageNavigator && pageNavigator->continuousScrollOn()) {
        if (!bookViewModel)
            return;
        const auto book = bookViewModel->book();
        const auto &labels = pageLabels();
        if (book && book->contentKind() == tessellor::QNContentKind::pdf && !labels.isEmpty()) {
            // In continuous scrolling a PDF's buttons go by the position of the field's text in
            // the label list. With 10 labels, index 0 disables previous and index 9 disables next.
            // The first match counts when labels repeat, and without a match the view controller
            // decides below.
            for (int i = 0; i < labels.size(); ++i) {
                if (labels.at(i).first == m_pageLabel->text()) {
                    m_prevPageButton->setEnabled(i > 0);
                    m_nextPageButton->setEnabled(i + 1 < labels.size());
                    return;
                }
            }
        }
    }
    m_prevPageButton->setEnabled(tessellorBookVC && tessellorBookVC->hasPreviousPage());
    m_nextPageButton->setEnabled(tessellorBookVC && tessellorBookVC->hasNextPage());
}

std::optional<qint64> NavBarViewController::largestIntegerLabel() const
{
    // Starting from 0 leaves out zero and negative labels. "xii", "1", "2", "40" give 40; a book
    // with roman numerals alone gives nullopt, and so no last page is shown.
    qint64 largest = 0;
    const auto &labels = pageLabels();
    for (auto it = labels.crbegin(); it != labels.crend(); ++it) {
        if (it->first.isEmpty())
            continue;
        if (const auto value = integerLabel(it->first); value && *value > largest)
            largest = *value;
    }
    return largest > 0 ? std::optional<qint64>(largest) : std::nullopt;
}

std::optional<qint64> NavBarViewController::lastPageNumber() const
{
    const auto largest = largestIntegerLabel();
    const auto book = bookViewModel ? bookViewModel->book() : nullptr;
    // Outside a PDF the largest number is the answer as it is, nullopt included.
    if (!largest || !book || book->contentKind() != tessellor::QNContentKind::pdf)
        return largest;
    // A PDF labels every page. Its numbers tell its last page when they run
    // up to that page without starting again; a document numbered by parts,
    // or ending in pages labelled otherwise, has as many pages as it has.
    const auto &labels = pageLabels();
    // Numbers have to rise strictly, with other labels skipped. "i", "ii", "1", "2", "3" give 3.
    // "1", "2", "1", "2", "3" start again at the third label, so the count, 5, is the answer.
    std::optional<qint64> before;
    for (const auto &[label, location] : labels) {
        const auto value = integerLabel(label);
        if (!value)
            continue;
        if (before && *value <= *before)
            return qint64(labels.size());
        before = value;
    }
    // The numbers rose all the way, but the last label decides: "1", "2", "3", "A" end on a page
    // without a number and give 4, the number of labels.
    return labels.isEmpty() || integerLabel(labels.last().first) ? largest : std::optional<qint64>(labels.size());
}

void NavBarViewController::showPageLabels()
{
    view();
    if (pageLabels().isEmpty()) {
        m_lastPageWanted = false;
        m_lastPageLabel->setVisible(false);
        m_pageLabel->setVisible(false);
        m_slashLabel->setVisible(false);
        updatePageButtons();
        return;
    }
    m_pageLabel->setVisible(true);
    updatePageButtons();
    m_slashLabel->setText(QStringLiteral("/"));
    const auto largest = lastPageNumber();
    // This records only that there is a last page to show. Whether the slash and the number really
    // appear depends on the width and is settled by fitToWidth.
    m_lastPageWanted = largest.has_value();
    if (largest)
        m_lastPageLabel->setText(QString::number(*largest));
    m_pageLabel->setFixedWidth(wantedFieldWidth());
    // Fits at once, as the new labels can change the widths without the bar being resized.
    fitToWidth(m_theView->width());
}

// Chooses what gives way so that the slider keeps sliderUsableWidth: first the words of the back
// button, then the last page, and at the end the field's extra width. The given width includes the
// layout's margins. It does not decide whether the back button or the field shows; it reads that
// from them.
void NavBarViewController::fitToWidth(int width)
{
    const QBoxLayout *layout = m_layout.data();
    if (!layout || !m_backButton)
        return;
    const int spacing = layout->spacing();
    const QMargins margins = layout->contentsMargins();
    // Each control besides the slider takes its width and one spacing.
    int others = margins.left() + margins.right();
    const QWidget *const fixed[] = { m_bookmarkButton, m_prevPageButton, m_nextPageButton };
    for (const QWidget *control : fixed) {
        // isHidden tells whether the control itself was hidden. isVisible would be false for every
        // control until the window is shown, and the first fit would count none of them.
        if (!control->isHidden())
            others += laidOutWidth(control) + spacing;
    }
    const bool field = !m_pageLabel->isHidden();
    // Only the field's spacing is counted here; its width varies and is passed to sliderRoom.
    if (field)
        others += spacing;
    const int wanted = wantedFieldWidth();
    const int lastPage = laidOutWidth(m_slashLabel) + laidOutWidth(m_lastPageLabel) + 2 * spacing;
    const bool back = !m_backButton->isHidden();

    // "Back to mark", then without its last words, down to its first.
    const QString whole = tr("Back to mark");
    const QStringList words = whole.split(u' ', Qt::SkipEmptyParts);
    // In English the forms are "Back to mark", "Back to…" and "Back…", longest first. A
    // translation of a single word has just its whole form.
    QStringList forms { whole };
    for (qsizetype count = words.size() - 1; count >= 1; --count)
        forms.append(QStringList(words.mid(0, count)).join(u' ') + QChar(0x2026));
    const QFontMetrics metrics(m_backButton->font());
    // The button's own room around its text.
    const int padding = m_backButton->sizeHint().width() - metrics.horizontalAdvance(m_backButton->text());
    // With spacing 8 and three 28-pixel buttons, others is 24 + 3 × 36 + 8 for the field = 140. In
    // a bar of 600, a field of 60, a last page of 42 and a back button taking 114 with its spacing
    // leave the slider 244. In a very narrow bar the result can be negative.
    const auto sliderRoom = [&](const QString &form, bool withLastPage, int fieldWidth) {
        return width - others - (field ? fieldWidth : 0) - (withLastPage ? lastPage : 0)
            - (back ? metrics.horizontalAdvance(form) + padding + spacing : 0);
    };

    // These stand when no combination fits: the shortest text and no last page.
    QString text = forms.last();
    bool withLastPage = false;
    bool fits = false;
    // The last page is kept through all forms of the text before it is given up, and then the text
    // is tried from its full length again. With the back button hidden the forms all need the same
    // room, so the first one is taken.
    for (bool keepLastPage : { true, false }) {
        if (keepLastPage && !m_lastPageWanted)
            continue;
        for (const QString &form : std::as_const(forms)) {
            if (sliderRoom(form, keepLastPage, wanted) >= sliderUsableWidth) {
                text = form;
                withLastPage = keepLastPage;
                fits = true;
                break;
            }
        }
        if (fits)
            break;
    }
    // Last, a field wider than a number's narrows to what is left, no
    // narrower than a number's.
    int fieldWidth = wanted;
    // Asking with a field width of 0 gives the room for slider and field together. If that is 170
    // and the slider needs 100, the field gets 70, within the two limits. std::clamp needs
    // numberFieldWidth to be no larger than the wanted width. At the lower limit it is the slider
    // that gets less.
    if (!fits)
        fieldWidth = std::clamp(sliderRoom(text, false, 0) - sliderUsableWidth, numberFieldWidth, wanted);
    // This runs inside a layout pass, and changing a width, a text or a visibility asks for
    // another one. Each is therefore written only when it differs, so that the passes come to
    // rest.
    if (field && (m_pageLabel->minimumWidth() != fieldWidth || m_pageLabel->maximumWidth() != fieldWidth))
        m_pageLabel->setFixedWidth(fieldWidth);
    if (m_backButton->text() != text)
        m_backButton->setText(text);
    for (QLabel *label : { m_slashLabel, m_lastPageLabel }) {
        // Equal values mean the label is in the wrong state: hidden though wanted, or shown though
        // not wanted.
        if (label->isHidden() == withLastPage)
            label->setVisible(withLastPage);
    }
}

void NavBarViewController::pageLabelChanged()
{
    const QString text = m_pageLabel->text();
    if (text.isEmpty())
        return;
    PM_LOG(QStringLiteral("pageLabelChanged to: ") + text);
    // The text is passed on as typed, without a check here; selectPage is the trigger for which
    // refocus picks this field.
    if (pageNavigator)
        pageNavigator->goToPageLabel(text, PageTurnTrigger::selectPage);
}

// Called as a turn begins, so that the places it brings do not bring up the way back. When the
// delay ends only the flag is cleared; the button itself waits for the next navigated place.
void NavBarViewController::suppressBackButton()
{
    m_ignoreForwardBack = true;
    if (m_backButton)
        m_backButton->setVisible(false);
    QPointer<NavBarViewController> self(this);
    QTimer::singleShot(backButtonSuppressMs, this, [self] {
        if (self)
            self->m_ignoreForwardBack = false;
    });
}

void NavBarViewController::updateBackButton()
{
    if (m_ignoreForwardBack)
        return;
    // Either list is enough, matching backToPreviousPage, which uses the forward list when there
    // is nothing to go back to.
    m_backButton->setVisible(tessellorBookVC
                             && (!tessellorBookVC->backNavigationList().isEmpty()
                                 || !tessellorBookVC->forwardNavigationList().isEmpty()));
}

void NavBarViewController::backToPreviousPage()
{
    if (!tessellorBookVC)
        return;
    // The list is held in a local copy, so the entry passed to navigate stays valid even if
    // navigating changes the controller's own list.
    const auto back = tessellorBookVC->backNavigationList();
    if (!back.isEmpty()) {
        tessellorBookVC->navigate(back.first());
        return;
    }
    const auto forward = tessellorBookVC->forwardNavigationList();
    if (!forward.isEmpty())
        tessellorBookVC->navigate(forward.first());
}

std::optional<BookmarkViewModel> NavBarViewController::shownPageBookmark() const
{
    const QString text = m_pageLabel ? m_pageLabel->text() : QString();
    // A label in the field settles the matter: without a match the answer is none, and the CFI is
    // not tried. Comparing by CFI is for places shown without a label.
    if (!text.isEmpty()) {
        for (const auto &bookmark : m_bookmarks)
            if (bookmark.pageLabel == text)
                return bookmark;
        return std::nullopt;
    }
    if (!currentLocation())
        return std::nullopt;
    const QString cfi = currentLocation()->getCFI();
    for (const auto &bookmark : m_bookmarks)
        if (bookmark.location.getCFI() == cfi)
            return bookmark;
    return std::nullopt;
}

void NavBarViewController::updateBookmarkButton()
{
    const bool has = shownPageBookmark().has_value();
    // Asked at every place shown: a button that stays as it is is not drawn again.
    if (m_bookmarkButton->usingBaseImage() != has)
        m_bookmarkButton->setUsingBaseImage(has);
    m_bookmarkButton->setToolTip(has ? tr("Remove Bookmark") : tr("Add Bookmark"));
}

void NavBarViewController::toggleBookmark()
{
    if (const auto bookmark = shownPageBookmark()) {
        try {
            bookmark->collection->deleteBookmark(bookmark->token);
        } catch (const std::exception &error) {
            PM_LOG(QStringLiteral("Unable to remove the bookmark: ") + QString::fromUtf8(error.what()));
        }
        // The button changes at once. The next list from itemsSubject passes through
        // updateBookmarkButton, which sets it again from the bookmarks themselves.
        m_bookmarkButton->setUsingBaseImage(false);
        m_bookmarkButton->setToolTip(tr("Add Bookmark"));
        return;
    }
    addBookmark();
    m_bookmarkButton->setUsingBaseImage(true);
    m_bookmarkButton->setToolTip(tr("Remove Bookmark"));
    showBookmarkHelp();
}

// Answers the label a new bookmark would have, or nullopt when one cannot or need not be added. In
// a book without labels the result is an empty string inside the optional, which still means yes,
// so callers have to test the optional and not the text.
std::optional<QString> NavBarViewController::currentPageBookmark() const
{
    // The place the bar shows stands for the contents panel's last place.
    if (!bookViewModel || !tessellorBookVC || !currentLocation())
        return std::nullopt;
    const QString label = tessellorBookVC->pageLabel(*currentLocation());
    if (label.isEmpty()) {
        // A book without page labels: one bookmark per place.
        const QString cfi = currentLocation()->getCFI();
        for (const auto &bookmark : m_bookmarks)
            if (bookmark.location.getCFI() == cfi)
                return std::nullopt;
        return label;
    }
    for (const auto &bookmark : m_bookmarks)
        if (bookmark.pageLabel == label)
            return std::nullopt;
    return label;
}

void NavBarViewController::addBookmark()
{
    if (!currentPageBookmark()) {
        // nullopt also covers having no place to mark; that case ends silently, before the message
        // about an existing bookmark.
        if (!tessellorBookVC || !currentLocation())
            return;
        cornerMessageVC()->show(tr("Bookmark already exists."), tr("Try bookmarking a different page."));
        return;
    }
    if (tessellorBookVC)
        tessellorBookVC->makeUserBookmark();
}

void NavBarViewController::showBookmarkHelp()
{
    if (m_haveShownBookmarkHelp)
        return;
    m_haveShownBookmarkHelp = true;
    // With a book state the tip is held back if it was seen before, and is marked as seen before
    // it shows. Without one, the member flag alone limits it to once for this controller.
    if (bookState) {
        if (bookState->userHasSeenBookmarkTooltip())
            return;
        bookState->setUserHasSeenBookmarkTooltip(true);
    }
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is passed on, since an image should
        // not be used elsewhere while it is being painted.
        QPainter painter(&image);
        painter.drawImage(0, 0, bookmarkImage(true));
    }
    showInstructionPopup(tr("Access a list of your bookmarks at anytime in the workbook."), workbookButton, image);
}

void NavBarViewController::showInstructionPopup(const QString &text, QWidget *anchor, const QImage &image)
{
    // The former popup is closed before its content controller is used again. That controller is
    // made once, while the popover around it is new each time and holds a bare pointer to it.
    closePopup();
    if (!m_infoPopupVC) {
        m_infoPopupVC = std::make_unique<InfoViewController>();
        m_infoPopupVC->view();
        m_infoPopupVC->setPopup(true);
    }
    QFont font = QApplication::font();
    font.setPointSizeF(13);
    font.setWeight(QFont::DemiBold);
    m_infoPopupVC->setText({ text, font, QColor(QStringLiteral("#FFFFFF")) },
                           image.isNull() ? std::nullopt : std::optional<QPixmap>(QPixmap::fromImage(image)));
    Popovers::Options options;
    options.title = tr("View Options");
    // Without an anchor, the popup points at the bookmark button.
    options.sourceView = anchor ? anchor : m_bookmarkButton;
    options.preferredEdge = PopoverEdge::maxY;
    m_instructionPopup = std::make_unique<Popovers>(m_infoPopupVC.get(), PopoversStyle::transient, options);
    m_instructionPopup->show();
    m_popupCloseTimer.start(bookmarkTipMs);
}

void NavBarViewController::closePopup()
{
    // Stopping the timer keeps the time of an earlier popup from closing a later one. The method
    // can be called with no popup made yet, as the destructor may do.
    m_popupCloseTimer.stop();
    if (m_instructionPopup) {
        m_instructionPopup->closePopup();
        m_instructionPopup->untintButton();
    }
}

void NavBarViewController::viewDidDisappear()
{
    // The tooltip is a part of the window and not of the bar, so it is hidden explicitly when the
    // bar goes. The slider is null if the view was not loaded.
    if (m_slider)
        m_slider->hideTooltip();
    closePopup();
}

} // namespace pagemoor
