/*
 * Lays out a book between two side panels, one for the index and one for details or the margin,
 * and resizes, slides, drags and records them. Most requests pass as index and details widths
 * through fittedPanelWidths(), which protects the smallest centre, and setPanelWidths() turns them
 * into left and right. Completed resizes and drags end in updatePanelWidths(), which places the
 * children, records sizes and publishes what each divider can still do. When two panels do not
 * fit, one is usually closed and the fit repeated. Slides are coroutines, so code after a wait
 * checks that the view is still there.
 */
#include "app/reader/layout/BasicSplitView.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/DisclosureButton.h"
#include "app/reader/BookState.h"
#include "app/reader/layout/SplitViewAccessibility.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"

#include "base/NextSignal.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <QCoroSignal>

#include <algorithm>
#include <cmath>

namespace pagemoor {

namespace {

const QColor dividerHoverColor(QStringLiteral("#0093C4"));

// A stored panel width within the panel limits.
double normalisedWidth(qint64 stored)
{
    const double width = double(stored);
    // A stored width at or under the closed one says nothing about how wide the panel was when
    // open, so the default is used.
    if (width <= BasicSplitView::closedWidth)
        return BasicSplitView::defaultPanelWidth;
    if (width < BasicSplitView::minPanelWidth)
        return BasicSplitView::minPanelWidth;
    return std::min(width, BasicSplitView::maxPanelWidth);
}

QVBoxLayout *fillLayout(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

BasicSplitView::BasicSplitView(QWidget *parent)
    : QWidget(parent)
    , tintColor(palette().color(QPalette::Highlight))
    , hoverBackgroundColor(palette().color(QPalette::Button))
    , indexPanelTitle(tr("Contents"))
{
    installSplitViewAccessibility();
    setObjectName(QStringLiteral("basicSplitView"));
    setAccessibleName(tr("Book"));
    const char *sides[2] = { "left", "right" };
    for (int side = 0; side < 2; ++side) {
        // Each side is nested: the outer view is as wide as the space given to the panel, the box
        // fills it, and the movable view inside keeps its own width and is shifted. A child is
        // clipped to its parent, so the shifted part disappears at the edge of the box.
        m_outer[side] = new BasicView(this);
        m_outer[side]->setObjectName(QString::fromLatin1(sides[side]) + QStringLiteral("PanelOuterView"));
        m_box[side] = new BasicView(m_outer[side]);
        m_box[side]->setObjectName(QString::fromLatin1(sides[side]) + QStringLiteral("PanelBox"));
        m_box[side]->setAcceptsFirst(false);
        m_movable[side] = new BasicView(m_box[side]);
        m_movable[side]->setObjectName(QString::fromLatin1(sides[side]) + QStringLiteral("MovableView"));
        fillLayout(m_movable[side]);
        m_movable[side]->hide();
        m_divider[side] = new SplitDivider(this, side);
    }
    m_center = new BasicView(this);
    m_center->setObjectName(QStringLiteral("centerPanel"));
    fillLayout(m_center);
    // The centre is laid out above the side panels' boxes.
    m_center->lower();
    layoutChildren();
}

BasicSplitView::~BasicSplitView()
{
    // Panel views belong to their controllers: hand them back before the
    // split view's children go.
    for (QPointer<QWidget> &view : m_panelView) {
        if (view)
            view->setParent(nullptr);
    }
    if (m_currentPresentedViewController && m_currentPresentedViewController->isViewLoaded())
        m_currentPresentedViewController->view()->setParent(nullptr);
    if (m_centerBottomView)
        m_centerBottomView->setParent(nullptr);
}

// A reserved index panel counts as open even while indexPanelVisible is false, so details widths
// fitted meanwhile leave room for it.
double BasicSplitView::indexOpenWidth() const
{
    if (m_indexReserved)
        return m_lastIndexPanelVisibleSize;
    return indexPanelVisible.value().value_or(false) ? m_lastIndexPanelVisibleSize : closedWidth;
}

double BasicSplitView::detailsOpenWidth() const
{
    return detailsPanelVisible.value().value_or(false) ? m_lastDetailsPanelVisibleSize : closedWidth;
}

QColor BasicSplitView::dividerColor() const
{
    const QString name = QStringLiteral("PaletteNavbarAndButtonsBackground");
    return m_surfacesDark ? PaletteColors::assetColor(name, *m_surfacesDark) : PaletteColors::assetColor(name);
}

QColor BasicSplitView::dividerColorAt(int index) const
{
    const double position = index == 0 ? m_left : m_right;
    return position > closedWidth && m_mouseOver[index] ? dividerHoverColor : dividerColor();
}

void BasicSplitView::setDividersHidden(bool hidden)
{
    m_dividersHidden = hidden;
    layoutChildren();
}

void BasicSplitView::setMouseOver(int index, bool over)
{
    m_mouseOver[index] = over;
    m_divider[index]->update();
}

// When there is a delegate its book state is used, even if that is null; the bookState member
// serves only without one. With no state or no stored value 434 is taken, and it passes through
// the same limits as a stored width.
void BasicSplitView::loadSavedPanelWidths()
{
    const auto state = basicSplitViewDelegate ? basicSplitViewDelegate->splitViewBookState() : bookState;
    m_lastIndexPanelVisibleSize = normalisedWidth(state ? state->getInt(BookState::tocWidthKey, 434) : 434);
    m_lastDetailsPanelVisibleSize = normalisedWidth(state ? state->getInt(BookState::panelWidthKey, 434) : 434);
}

void BasicSplitView::bindHoverAndWidthEvents()
{
    // The dividers report the pointer themselves (setMouseOver); a new size
    // of the view is handled in resizeEvent.
}

// Places everything from m_left, m_right, m_movableWidth, m_edgeConstant and m_movableHidden and
// changes none of them, so it can run on each animation step. With a width of 1400, left 434,
// right 0 and dividers of 1, the centre starts at 435 and is 1400 - 434 - 0 - 2 = 964 wide, ending
// at 1399, where the right divider begins. The centre's width stops at 0 if the sides need more
// than there is.
void BasicSplitView::layoutChildren()
{
    const double t = dividerThickness();
    const double width = this->width();
    const int h = height();
    const int left = int(std::lround(m_left));
    const int right = int(std::lround(m_right));
    const int tt = int(t);
    m_outer[0]->setGeometry(0, 0, left, h);
    m_divider[0]->setGeometry(left, 0, tt, h);
    m_center->setGeometry(left + tt, 0, std::max(0, int(width) - left - right - 2 * tt), h);
    m_divider[1]->setGeometry(int(width) - right - tt, 0, tt, h);
    m_outer[1]->setGeometry(int(width) - right, 0, right, h);
    for (int side = 0; side < 2; ++side) {
        m_divider[side]->setVisible(tt > 0);
        const int outerWidth = m_outer[side]->width();
        m_box[side]->setGeometry(0, 0, outerWidth, h);
        const int movableWidth = int(std::lround(m_movableWidth[side]));
        // The left movable view hangs from the leading edge, the right one
        // from the trailing edge; the constant slides it in and out.
        const int x = side == 0 ? int(std::lround(m_edgeConstant[0]))
                                : outerWidth - int(std::lround(m_edgeConstant[1])) - movableWidth;
        // At offset 0 a right view 434 wide in a box 434 wide starts at 0. At offset -434 it
        // starts at the box's own width, whatever that is, and so lies wholly out of sight; on the
        // left -434 puts it just before the box.
        m_movable[side]->setGeometry(x, 0, movableWidth, h);
        m_movable[side]->setVisible(!m_movableHidden[side]);
    }
    if (m_gutterDisclosureButton) {
        BasicView *box = m_box[detailsSide()];
        m_gutterDisclosureButton->setParent(box);
        m_gutterDisclosureButton->setGeometry(box->width() - 24 - 40, 17, 40, 40);
        m_gutterDisclosureButton->raise();
    }
}

// Swaps the widget in one side's movable view; a null content only empties it. The old widget is
// let go without being deleted, and only if it still sits here, since it may have been moved
// elsewhere. setParent() hides a widget, which is why the new one is shown explicitly.
void BasicSplitView::setSideContent(int side, QWidget *content)
{
    if (m_panelView[side] == content)
        return;
    if (m_panelView[side] && m_panelView[side]->parentWidget() == m_movable[side]) {
        m_movable[side]->layout()->removeWidget(m_panelView[side]);
        m_panelView[side]->hide();
        m_panelView[side]->setParent(nullptr);
    }
    m_panelView[side] = content;
    if (content) {
        content->setParent(m_movable[side]);
        m_movable[side]->layout()->addWidget(content);
        content->show();
    }
}

// A width at or below closedWidth means a closed panel; an open one is first raised to
// minPanelWidth. The result is empty when even the smallest open panels leave too little for the
// centre. Suppose panels of at least 300, a centre of at least 500 and dividers of 1 in a width of
// 1200: 434 and 434 leave 330, which is 170 short, so each gives up 85 and both end at 349.
std::optional<std::pair<double, double>> BasicSplitView::fittedPanelWidths(double index, double details) const
{
    const double c = closedWidth;
    const double t = dividerThickness();
    const double width = this->width();
    double i = index <= c ? c : std::max(index, minPanelWidth);
    double d = details <= c ? c : std::max(details, minPanelWidth);
    const double least = (i > c ? minPanelWidth : c) + minCenterPanelWidth + (d > c ? minPanelWidth : c) + 2 * t;
    if (width < least)
        return std::nullopt;
    const double centre = width - i - d - 2 * t;
    if (centre >= minCenterPanelWidth)
        return std::pair { i, d };
    const double missing = minCenterPanelWidth - centre;
    if (i > minPanelWidth && d > minPanelWidth) {
        // Both give up half; a panel that would drop below its smallest open
        // width stops there and the other gives up the rest.
        const double half = missing / 2;
        // With the same supposed figures, 320 and 500 leave 378, which is 122 short. Half of that
        // would take the index panel to 259, so it gives only 20 and stops at 300, and the details
        // panel gives the other 102 and ends at 398. The test against least above ensures that the
        // second panel can bear its share without passing its own limit.
        if (i - half < minPanelWidth) {
            const double fromIndex = i - minPanelWidth;
            i = minPanelWidth;
            d -= missing - fromIndex;
        } else if (d - half < minPanelWidth) {
            const double fromDetails = d - minPanelWidth;
            d = minPanelWidth;
            i -= missing - fromDetails;
        } else {
            i -= half;
            d -= half;
        }
    } else if (i > minPanelWidth) {
        // The other panel is closed or already at its smallest, so this one gets whatever the
        // smallest centre leaves over.
        i = width - d - minCenterPanelWidth - 2 * t;
    } else if (d > minPanelWidth) {
        d = width - i - minCenterPanelWidth - 2 * t;
    }
    return std::pair { i, d };
}

// Works out for each divider whether its panel may grow, shrink, both or neither. A closed panel
// can do neither; one at its smallest can only grow, and only if the centre has width to spare; a
// wider one can shrink, and can also grow while the centre has room and the panel is under
// maxPanelWidth. adjustPanelWidth() relies on the result to refuse steps early.
void BasicSplitView::updateSplitterState(double left, double right)
{
    const double c = closedWidth;
    const double centre = width() - (2 * dividerThickness() + left + right);
    auto state = [&](double x) {
        if (x <= c)
            return SplitterSizability::none;
        if (x <= minPanelWidth)
            return centre <= minCenterPanelWidth ? SplitterSizability::none : SplitterSizability::grow;
        return centre > minCenterPanelWidth && x < maxPanelWidth ? SplitterSizability::both : SplitterSizability::shrink;
    };
    const SplitterSizability leftState = state(left);
    const SplitterSizability rightState = state(right);
    // Subscribers get the pair as index then details, so the sides change places in right to left
    // layout.
    const SplitterPair pair = isRtoL ? SplitterPair { rightState, leftState } : SplitterPair { leftState, rightState };
    if (splittersState.value() != pair)
        splittersState.send(pair);
    const char *names[2] = { "Left divider", "Right divider" };
    for (int side = 0; side < 2; ++side) {
        const bool movable = (side == 0 ? leftState : rightState) != SplitterSizability::none;
        m_dividerMovable[side] = movable;
        m_divider[side]->setAccessibleName(movable ? tr(names[side]) : QString());
        if (movable && QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(m_divider[side], dividerCoordinate(side));
            QAccessible::updateAccessibility(&event);
        }
    }
}

// The divider's left edge in this view's coordinates. With a width of 1400, a right panel of 434
// and dividers of 1 the right divider is at 965, and dragDivider() turns 965 back into 434.
double BasicSplitView::dividerCoordinate(int index) const
{
    return index == 0 ? m_left : width() - m_right - dividerThickness();
}

void BasicSplitView::setAccessibilityRolesHidden(bool hidden)
{
    m_accessibilityRolesHidden = hidden;
    setAccessibleName(hidden ? QString() : tr("Book"));
}

// Takes widths by role and converts them to sides: in right to left layout an index width of 434
// with closed details becomes a closed left side and a right side of 434. The widths should
// already be fitted, as nothing here protects the centre. Without animation the new layout is in
// place when the call returns.
QCoro::Task<> BasicSplitView::setPanelWidths(bool animate, double index, double details)
{
    double left = isRtoL ? details : index;
    double right = isRtoL ? index : details;
    left = std::max(left, closedWidth);
    right = std::max(right, closedWidth);
    // A resize asked for while another slides the panels takes over from
    // where that one has come to: the other moves them no further.
    if (m_animation && m_animation->state() == QAbstractAnimation::Running) {
        // Clearing the pointer is what disowns the running slide: its step handler and the code
        // after its wait both compare m_animation with their own animation and stop. The flags it
        // had set are put back here, because it will no longer reach the lines that do so.
        m_animation = nullptr;
        m_dividersHidden = false;
        m_ignoreDelegateEvents = false;
    }
    if (animate && needsAnimatedResize(left, right))
        co_await animatePanelWidths(left, right);
    else
        applyPanelWidths(left, right);
}

void BasicSplitView::applyPanelWidths(double left, double right)
{
    PM_LOG(QStringLiteral("reader panels: %1 | %2").arg(left).arg(right));
    updatePanelWidths(left, right);
    updateSplitterState(left, right);
    // Emitted once per finished resize; the steps of a slide only call layoutChildren().
    emit layoutChanged();
}

bool BasicSplitView::isGutterCurrent() const
{
    if (!m_gutter)
        return false;
    return m_currentDetailsPanelViewController && m_currentDetailsPanelViewController == m_gutter->gutterViewController();
}

// Commits the two side widths, for drags as well as finished resizes. The sends below may run
// subscribers that ask for another resize; the flag makes such a nested call return without
// effect, so the outer one finishes with consistent values.
void BasicSplitView::updatePanelWidths(double left, double right)
{
    if (m_isUpdatingPanelWidths)
        return;
    m_isUpdatingPanelWidths = true;
    const double c = closedWidth;
    m_left = left;
    m_right = right;
    for (int side = 0; side < 2; ++side) {
        const double width = side == 0 ? left : right;
        // A closing panel keeps its last open width, so its content is not squeezed while it is
        // out of sight.
        if (width > c)
            m_movableWidth[side] = width;
        const bool shown = width > c && m_panelView[side];
        m_movableHidden[side] = !shown;
        if (shown)
            m_edgeConstant[side] = 0;
    }
    if (m_gutterVisible) {
        const int side = detailsSide();
        m_movableHidden[side] = false;
        // The collapsed margin stays visible as a strip. On the right, the offset closedWidth -
        // m_movableWidth[1] works out in layoutChildren() to x = 0 for a box of closedWidth, so
        // the strip shows the left part of the margin; on the left, offset 0 gives the same.
        if ((side == 0 ? left : right) <= c)
            m_edgeConstant[side] = side == 1 ? c - m_movableWidth[1] : 0;
    }
    layoutChildren();
    // The visible flag has to be cleared before a panel is narrowed to the closed width. Otherwise
    // that width would be stored here as the one to reopen at.
    if (indexPanelVisible.value().value_or(false) && savePanelSizes && m_indexPanelViewController) {
        m_lastIndexPanelVisibleSize = isRtoL ? right : left;
        saveIndexPanelVisibleSize.send(m_lastIndexPanelVisibleSize);
    }
    if (detailsPanelVisible.value().value_or(false) && savePanelSizes && m_currentDetailsPanelViewController) {
        const double width = isRtoL ? left : right;
        // Compared before the next assignment, since the test needs the old width.
        if (width != m_lastDetailsPanelVisibleSize && isGutterCurrent())
            m_gutter->setExpandedGutterWidth(width);
        m_lastDetailsPanelVisibleSize = width;
        saveDetailsPanelVisibleSize.send(width);
    }
    if (m_gutterDisclosureButton) {
        m_gutterDisclosureButton->setVisible(m_gutterVisible);
        if (m_gutterVisible) {
            m_gutterDisclosureButton->setChecked(gutterExpanded.value());
            m_gutterDisclosureButton->setAngle(gutterExpanded.value() ? 180 : 0);
            updateGutterDisclosureTooltip();
        }
    }
    updateSplitterState(left, right);
    m_isUpdatingPanelWidths = false;
}

// Besides a change of width, a collapsed margin on the right whose offset is still 0 counts as
// needing a resize, because it has not reached its strip position yet.
bool BasicSplitView::needsAnimatedResize(double left, double right) const
{
    if (m_left != left || m_right != right)
        return true;
    if (!isGutterCurrent())
        return false;
    if (isRtoL)
        return m_edgeConstant[0] < 0;
    return !gutterExpanded.value() && m_edgeConstant[1] == 0;
}

// Moves both side widths and the content offsets together, then settles the final state through
// applyPanelWidths(). While it runs, m_ignoreDelegateEvents blocks dragging and refitting. The
// starting values come from the live members, so a slide that takes over from another begins where
// that one stopped. With reduced motion the animation is skipped and the final state is applied at
// once.
QCoro::Task<> BasicSplitView::animatePanelWidths(double left, double right)
{
    QPointer<BasicSplitView> self(this);
    m_ignoreDelegateEvents = true;
    const double c = closedWidth;
    const double from[2] = { m_left, m_right };
    const double to[2] = { left, right };
    double edgeFrom[2] = { m_edgeConstant[0], m_edgeConstant[1] };
    double edgeTo[2] = { m_edgeConstant[0], m_edgeConstant[1] };
    for (int side = 0; side < 2; ++side) {
        if (from[side] == to[side])
            continue;
        const bool margin = side == detailsSide() && isGutterCurrent();
        m_movableHidden[side] = !(m_panelView[side] || margin);
        if (from[side] <= c) {
            // Opening: the content slides in from under the outer edge.
            m_movableWidth[side] = to[side];
            edgeFrom[side] = margin ? (side == 1 ? c - to[side] : 0) : -to[side];
            edgeTo[side] = 0;
        } else if (to[side] <= c) {
            // Closing: out again, or, for the margin, down to its edge strip.
            edgeTo[side] = margin ? (side == 1 ? c - m_movableWidth[side] : 0) : -m_movableWidth[side];
        } else {
            // Between two open widths the content takes the larger one, so that no gap shows
            // beside it during the slide; the excess is clipped.
            m_movableWidth[side] = std::max(from[side], to[side]);
            edgeTo[side] = 0;
        }
        m_edgeConstant[side] = edgeFrom[side];
    }
    m_dividersHidden = true;
    const float angleTo = gutterExpanded.value() ? 180 : 0;
    if (!AccessibilitySettings::instance().shouldReduceMotion()) {
        auto *animation = new QVariantAnimation(this);
        m_animation = animation;
        animation->setDuration(animationMs);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::Linear);
        connect(animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant &value) {
            if (m_animation != animation)
                return; // a later resize moves the panels now
            const double p = value.toDouble();
            m_left = from[0] + (to[0] - from[0]) * p;
            m_right = from[1] + (to[1] - from[1]) * p;
            for (int side = 0; side < 2; ++side)
                m_edgeConstant[side] = edgeFrom[side] + (edgeTo[side] - edgeFrom[side]) * p;
            layoutChildren();
        });
        if (m_gutterDisclosureButton && m_gutterDisclosureButton->isVisible())
            m_gutterDisclosureButton->animateAngle(angleTo, animationMs);
        // Resumed by the animation's end (or by the split view going away).
        bool finished = false;
        // The wait is set up before start(): a QCoro task runs to its first suspension as soon as
        // it is created, so the finish signal cannot come before anyone listens. The lambda
        // captures nothing and takes parameters instead, because its coroutine outlives the
        // temporary lambda object.
        QCoro::Task<> wait = [](QVariantAnimation *animation, bool &finished) -> QCoro::Task<> {
            co_await base::nextSignal(animation, &QAbstractAnimation::finished);
            finished = true;
        }(animation, finished);
        animation->start();
        co_await std::move(wait);
        // The animation is a child of the split view, so neither may be touched once self is null.
        if (!self)
            co_return;
        animation->deleteLater();
        // A resize that took over lays the panels out itself.
        if (m_animation != animation)
            co_return;
    }
    m_dividersHidden = false;
    m_ignoreDelegateEvents = false;
    applyPanelWidths(left, right);
}

void BasicSplitView::tellIndexPanel(bool visible)
{
    if (auto *panel = dynamic_cast<ShowPanelViewController *>(m_indexPanelViewController.data()))
        panel->panelVisibilityChanged(visible);
}

QCoro::Task<> BasicSplitView::closeBothPanels()
{
    auto fit = fittedPanelWidths(closedWidth, closedWidth);
    if (!fit) {
        indexPanelVisible.send(false);
        tellIndexPanel(false);
        fit = fittedPanelWidths(closedWidth, closedWidth);
    }
    if (fit)
        co_await setPanelWidths(false, fit->first, fit->second);
}

// Opens the index side at its last width with the details side closed, while the index panel is
// still marked as not visible. setIndexPanel(), setIndexPanelVisible() and
// releaseIndexPanelReservation() each end the reservation.
QCoro::Task<> BasicSplitView::reserveIndexPanel()
{
    // Before the split view has its width the place is taken as soon as it does.
    m_indexReserved = true;
    const auto fit = fittedPanelWidths(m_lastIndexPanelVisibleSize, closedWidth);
    if (!fit) {
        co_await closeBothPanels();
        co_return;
    }
    co_await setPanelWidths(false, fit->first, fit->second);
}

QCoro::Task<> BasicSplitView::releaseIndexPanelReservation()
{
    if (!m_indexReserved)
        co_return;
    m_indexReserved = false;
    co_await layoutIndexPanelClosed(false);
}

// Gives way in a fixed order when space runs short: the index panel goes first, then the details
// panel folds into the margin strip or closes. If not even two closed sides leave the smallest
// centre, the widths stay as they are.
QCoro::Task<> BasicSplitView::refitPanels()
{
    if (!m_configured || m_ignoreDelegateEvents)
        co_return;
    auto fit = fittedPanelWidths(indexOpenWidth(), detailsOpenWidth());
    if (!fit) {
        if (indexPanelVisible.value().value_or(false)) {
            indexPanelVisible.send(false);
            tellIndexPanel(false);
        }
        fit = fittedPanelWidths(closedWidth, detailsOpenWidth());
    }
    if (!fit && detailsOpenWidth() > closedWidth) {
        // Not even the details panel fits beside the smallest centre: it
        // closes rather than squeeze the book.
        collapseDetailsToGutter();
        fit = fittedPanelWidths(closedWidth, closedWidth);
    }
    if (fit)
        co_await setPanelWidths(false, fit->first, fit->second);
}

// The panel being opened takes precedence: here the details panel is folded away if both do not
// fit, and setDetailsPanelVisible() does the reverse. A request to show without an index
// controller is handled as a close.
QCoro::Task<> BasicSplitView::setIndexPanelVisible(bool visible, bool animate)
{
    m_indexReserved = false;
    QPointer<BasicSplitView> self(this);
    bool opened = false;
    if (visible && m_indexPanelViewController) {
        opened = true;
        // Sent before the resize, because updatePanelWidths() records the index width only while
        // this flag is true. If no room is found it is taken back below.
        indexPanelVisible.send(true);
        auto fit = fittedPanelWidths(m_lastIndexPanelVisibleSize, detailsOpenWidth());
        if (!fit) {
            collapseDetailsToGutter();
            fit = fittedPanelWidths(m_lastIndexPanelVisibleSize, closedWidth);
        }
        if (fit)
            co_await setPanelWidths(animate, fit->first, fit->second);
        if (!self)
            co_return;
        if (m_lastIndexPanelVisibleSize <= closedWidth || !fit)
            indexPanelVisible.send(false);
    } else {
        indexPanelVisible.send(false);
        co_await layoutIndexPanelClosed(animate);
        if (!self)
            co_return;
    }
    // The panel is told the state that was reached, which may differ from the one asked for.
    tellIndexPanel(indexPanelVisible.value().value_or(false));
    AccessibilityAnnouncer::announce(opened ? tr("Opening the %1 Panel").arg(indexPanelTitle) : tr("Closed Panel"));
}

QCoro::Task<> BasicSplitView::layoutIndexPanelClosed(bool animate)
{
    auto fit = fittedPanelWidths(closedWidth, detailsOpenWidth());
    if (!fit) {
        indexPanelVisible.send(false);
        tellIndexPanel(false);
    }
    if (fit)
        co_await setPanelWidths(animate, fit->first, fit->second);
}

QCoro::Task<> BasicSplitView::layoutDetailsPanelClosed(bool animate)
{
    auto fit = fittedPanelWidths(indexOpenWidth(), closedWidth);
    if (!fit) {
        collapseDetailsToGutter();
        fit = fittedPanelWidths(indexOpenWidth(), closedWidth);
    }
    if (fit)
        co_await setPanelWidths(animate, fit->first, fit->second);
}

QCoro::Task<> BasicSplitView::closeIndexPanelIfTooNarrow()
{
    if (detailsOpenWidth() > closedWidth && width() - 600 < minPanelWidth && indexOpenWidth() > closedWidth)
        co_await setIndexPanelVisible(false, false);
}

void BasicSplitView::presentInCenterPanel(ViewController *controller)
{
    if (!controller || controller == m_currentPresentedViewController)
        return;
    if (basicSplitViewDelegate)
        basicSplitViewDelegate->addChildIfNeeded(controller);
    if (m_currentPresentedViewController && basicSplitViewDelegate)
        basicSplitViewDelegate->remove(m_currentPresentedViewController);
    QWidget *view = controller->view();
    view->setParent(m_center);
    // Position 0 with stretch 1 keeps this view above the bottom view and gives it the spare
    // height, whichever of the two arrived first.
    static_cast<QVBoxLayout *>(m_center->layout())->insertWidget(0, view, 1);
    view->show();
    m_currentPresentedViewController = controller;
}

void BasicSplitView::setCenterBottomView(QWidget *view)
{
    if (!view)
        return;
    m_centerBottomView = view;
    view->setParent(m_center);
    m_center->layout()->addWidget(view);
    view->show();
}

void BasicSplitView::removeAllPanels()
{
    if (!basicSplitViewDelegate)
        return;
    for (ViewController *controller : { m_indexPanelViewController.data(), m_currentDetailsPanelViewController.data(),
                                        m_currentPresentedViewController.data() }) {
        if (controller)
            basicSplitViewDelegate->remove(controller);
    }
}

QCoro::Task<> BasicSplitView::setIndexPanel(ViewController *controller, const QString &title, bool visible)
{
    if (!controller)
        co_return;
    // The panel takes the place kept for it.
    m_indexReserved = false;
    m_indexPanelViewController = controller;
    if (!title.isEmpty())
        indexPanelTitle = title;
    if (basicSplitViewDelegate)
        basicSplitViewDelegate->addChildIfNeeded(controller);
    // The view goes in before the widths are set, since updatePanelWidths() keeps a side hidden
    // while it has no view.
    setSideContent(indexSide(), controller->view());
    m_box[indexSide()]->setAccessibleName(tr("%1 Panel").arg(indexPanelTitle));
    co_await setIndexPanelVisible(visible, false);
}

void BasicSplitView::beginAnimatedResize()
{
    if (auto *bookVC = basicSplitViewDelegate ? basicSplitViewDelegate->splitViewBookVC() : nullptr)
        bookVC->beginAnimatedResize();
}

// ---- the details side ------------------------------------------------------

QCoro::Task<> BasicSplitView::showDetailsPanel(ViewController *controller, const QString &title, bool animate)
{
    QPointer<BasicSplitView> self(this);
    const QString shownTitle = controller ? title : tr("Margin notes");
    m_divider[detailsSide()]->setAccessibleDescription(shownTitle);
    // A null controller is a request to close. If the margin is expanded it then takes the side
    // through a second call; otherwise the panel slides out first and the margin is put back as a
    // strip.
    if (controller) {
        ++m_detailsPanelRequests;
        beginAnimatedResize();
        co_await presentInDetailsPanel(controller, title, animate);
        if (self && basicSplitViewDelegate)
            basicSplitViewDelegate->endAnimatedResizeLater();
        co_return;
    }
    if (m_gutter && gutterExpanded.value()) {
        co_await showDetailsPanel(m_gutter->gutterViewController(), tr("Margin notes"), animate);
        co_return;
    }
    beginAnimatedResize();
    if (m_gutter)
        m_gutter->gutterExpansionChanged(false);
    // Showing a panel and closing one each take a new number. If this close takes 5 and another
    // panel is shown during the slide, the counter stands at 6 afterwards, and the lines that
    // would empty the side are skipped. The newer call ends the animated resize itself.
    const quint64 closing = ++m_detailsPanelRequests;
    co_await setDetailsPanelVisible(false, animate);
    if (!self)
        co_return;
    // A panel shown while this one slid out has the side now: it stays.
    if (closing != m_detailsPanelRequests)
        co_return;
    if (m_currentDetailsPanelViewController && basicSplitViewDelegate)
        basicSplitViewDelegate->remove(m_currentDetailsPanelViewController);
    // Cleared before the margin is presented, so that presentInDetailsPanel() embeds it afresh and
    // does not take it for the current panel.
    m_currentDetailsPanelViewController = nullptr;
    setSideContent(detailsSide(), nullptr);
    if (m_gutter)
        co_await presentInDetailsPanel(m_gutter->gutterViewController(), tr("Margin notes"), animate);
    if (self && basicSplitViewDelegate)
        basicSplitViewDelegate->endAnimatedResizeLater();
}

// The order matters: embedDetailsPanel() has to make the controller current, and m_gutterVisible
// has to be set, before setDetailsPanelVisible() runs, because the resize reads both. For the
// margin the width follows gutterExpanded, so presenting it can mean showing just its strip. Any
// other panel opens fully, and the disclosure button is hidden with it.
QCoro::Task<> BasicSplitView::presentInDetailsPanel(ViewController *controller, const QString &title, bool animate)
{
    if (!controller)
        co_return;
    const int side = detailsSide();
    setSideContent(side, controller->view());
    m_edgeConstant[side] = 0;
    m_movableWidth[side] = m_lastDetailsPanelVisibleSize;
    m_box[side]->setAccessibleName(tr("%1 Panel").arg(title));
    if (controller == m_currentDetailsPanelViewController) {
        co_await setDetailsPanelVisible(true, animate);
        co_return;
    }
    embedDetailsPanel(controller);
    if (m_gutter && controller == m_gutter->gutterViewController()) {
        m_gutterVisible = true;
        m_gutter->setRightGutterExpanded(gutterExpanded.value(), m_lastDetailsPanelVisibleSize);
        m_gutter->finishExpansionChange(gutterExpanded.value());
        co_await setDetailsPanelVisible(gutterExpanded.value(), animate);
    } else {
        m_gutterVisible = false;
        if (m_gutter)
            m_gutter->gutterExpansionChanged(false);
        co_await setDetailsPanelVisible(true, animate);
    }
}

void BasicSplitView::embedDetailsPanel(ViewController *controller)
{
    if (m_currentDetailsPanelViewController && m_currentDetailsPanelViewController != controller
        && basicSplitViewDelegate)
        basicSplitViewDelegate->remove(m_currentDetailsPanelViewController);
    if (basicSplitViewDelegate)
        basicSplitViewDelegate->addChildIfNeeded(controller);
    const int side = detailsSide();
    m_movableWidth[side] = std::max(m_movableWidth[side], minPanelWidth);
    // The controller's view may have been taken out by remove(): put it back.
    if (controller->view()->parentWidget() != m_movable[side]) {
        // setSideContent() does nothing when given the widget it already remembers, so that memory
        // is cleared to force the view back in.
        m_panelView[side] = nullptr;
        setSideContent(side, controller->view());
    }
    m_currentDetailsPanelViewController = controller;
}

// The visible argument decides the width only for an ordinary panel. For the margin, or with
// neither a margin nor a panel, gutterExpanded decides, so a collapsed margin stays a strip even
// if visible is true. If room is short the index panel closes.
QCoro::Task<> BasicSplitView::setDetailsPanelVisible(bool visible, bool animate)
{
    detailsPanelVisible.send(visible);
    const bool marginOrNothing = m_gutter ? isGutterCurrent() : !m_currentDetailsPanelViewController;
    const bool effective = marginOrNothing ? gutterExpanded.value() : visible;
    if (effective) {
        auto fit = fittedPanelWidths(indexOpenWidth(), m_lastDetailsPanelVisibleSize);
        if (!fit) {
            indexPanelVisible.send(false);
            tellIndexPanel(false);
            fit = fittedPanelWidths(closedWidth, m_lastDetailsPanelVisibleSize);
        }
        if (fit)
            co_await setPanelWidths(animate, fit->first, fit->second);
    } else {
        co_await layoutDetailsPanelClosed(animate);
    }
}

// Changes state and content but moves no width. Each caller then fits again with the details side
// closed and applies the result.
void BasicSplitView::collapseDetailsToGutter()
{
    if (!m_gutter) {
        // Without a margin the details panel simply closes.
        detailsPanelVisible.send(false);
        return;
    }
    gutterExpanded.send(false);
    m_gutterVisible = true;
    if (bookState)
        bookState->setGutterExpanded(false);
    m_gutter->setRightGutterExpanded(false, m_lastDetailsPanelVisibleSize);
    m_gutter->finishExpansionChange(false);
    const int side = detailsSide();
    ViewController *margin = m_gutter->gutterViewController();
    setSideContent(side, margin->view());
    m_edgeConstant[side] = 0;
    m_movableWidth[side] = m_lastDetailsPanelVisibleSize;
    m_box[side]->setAccessibleName(tr("%1 Panel").arg(tr("Margin notes")));
    detailsPanelVisible.send(false);
    if (m_currentDetailsPanelViewController != margin)
        embedDetailsPanel(margin);
}

void BasicSplitView::forgetGutter(MarginGutter *gutter)
{
    // A call for a margin that has already been replaced is ignored, so it cannot detach its
    // successor.
    if (m_gutter != gutter)
        return;
    m_gutter = nullptr;
    m_gutterVisible = false;
    m_gutterDisclosureSubscriptions.clear();
}

// Passes on a dark setting that was given before the margin existed. The margin is shown at once
// only if the details side is free and the book state names no other open panel; without a book
// state it is shown as well.
QCoro::Task<> BasicSplitView::setGutter(MarginGutter *gutter, DisclosureButton *disclosureButton)
{
    m_gutter = gutter;
    m_gutterDisclosureButton = disclosureButton;
    if (m_gutter && m_surfacesDark)
        m_gutter->setSurfacesDark(*m_surfacesDark);
    configureGutterDisclosureButton();
    if (!m_currentDetailsPanelViewController && m_gutter) {
        m_gutterVisible = false;
        if (!bookState || bookState->getOpenPanel() == TrailingPanelType::none)
            co_await showDetailsPanel(m_gutter->gutterViewController(), tr("Margin notes"), false);
    }
}

void BasicSplitView::setSurfacesDark(bool dark)
{
    m_surfacesDark = dark;
    for (SplitDivider *divider : m_divider)
        if (divider)
            divider->update();
    if (m_gutter)
        m_gutter->setSurfacesDark(dark);
}

void BasicSplitView::configureGutterDisclosureButton()
{
    if (!m_gutterDisclosureButton)
        return;
    DisclosureButton *button = m_gutterDisclosureButton;
    // Configuring again must not leave the earlier subscription in place: two of them would toggle
    // twice on one press and cancel each other out.
    m_gutterDisclosureSubscriptions.clear();
    button->largeDisclosure = true;
    button->imageWidth = 40;
    button->imageHeight = 40;
    button->circleColor = QColor(QStringLiteral("#FFFFFF"));
    // Drawn as configured: the plain chevron it had stood out 1.35:1 on a dark page.
    button->refreshImages();
    button->setCheckable(true);
    button->setChecked(gutterExpanded.value());
    button->setAngle(gutterExpanded.value() ? 180 : 0);
    QPointer<BasicSplitView> self(this);
    button->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->toggleGutterExpanded();
        })
        .store(m_gutterDisclosureSubscriptions);
    updateGutterDisclosureTooltip();
    layoutChildren();
}

void BasicSplitView::updateGutterDisclosureTooltip()
{
    if (!m_gutterDisclosureButton)
        return;
    const QString tip = gutterExpanded.value() ? tr("%1, Expanded, click to collapse") : tr("%1, Collapsed, click to expand");
    m_gutterDisclosureButton->setToolTip(tip.arg(tr("Margin notes")));
    m_gutterDisclosureButton->setAccessibleName(tr("Margin notes toggle"));
}

// gutterExpanded is sent before anything moves, because setDetailsPanelVisible() takes its target
// width from it. finishExpansionChange() waits for the slide to end, and m_gutter is checked again
// by then, as forgetGutter() may have run meanwhile.
QCoro::Task<> BasicSplitView::toggleGutterExpanded(QWidget *moveFocusFrom)
{
    if (!m_gutterVisible || !m_gutter)
        co_return;
    QPointer<BasicSplitView> self(this);
    QPointer<QWidget> from(moveFocusFrom);
    const bool expanded = !gutterExpanded.value();
    gutterExpanded.send(expanded);
    if (bookState)
        bookState->setGutterExpanded(expanded);
    beginAnimatedResize();
    m_gutter->setRightGutterExpanded(expanded, m_lastDetailsPanelVisibleSize);
    co_await setDetailsPanelVisible(expanded, true);
    if (!self || !m_gutter)
        co_return;
    m_gutter->finishExpansionChange(expanded);
    if (basicSplitViewDelegate)
        basicSplitViewDelegate->endAnimatedResizeLater();
    // On collapse the margin moves the focus from the widget the caller named, if that still
    // exists; otherwise the disclosure button takes the focus.
    if (!expanded) {
        if (from)
            m_gutter->moveKeyFocus(from);
        else
            focusGutterDisclosureButtonSoon();
    }
}

// There are three cases: a collapsed strip is toggled open; a margin that is not showing is marked
// expanded first and then takes the details side; one that is already expanded is left as it is.
QCoro::Task<> BasicSplitView::expandGutter(bool focusDisclosureButton)
{
    QPointer<BasicSplitView> self(this);
    if (!m_gutter)
        co_return;
    if (m_gutterVisible && !gutterExpanded.value()) {
        co_await toggleGutterExpanded();
    } else if (!m_gutterVisible) {
        gutterExpanded.send(true);
        if (bookState)
            bookState->setGutterExpanded(true);
        m_gutter->setRightGutterExpanded(true, m_lastDetailsPanelVisibleSize);
        co_await showDetailsPanel(m_gutter->gutterViewController(), tr("Margin notes"), true);
        if (!self || !m_gutter)
            co_return;
        m_gutter->finishExpansionChange(gutterExpanded.value());
    }
    if (self && focusDisclosureButton)
        focusGutterDisclosureButtonSoon();
}

void BasicSplitView::focusGutterDisclosureButtonSoon()
{
    QPointer<DisclosureButton> button = m_gutterDisclosureButton;
    // The timer is tied to this view and the button is watched, so either may go within the 500
    // ms.
    QTimer::singleShot(500, this, [button] {
        if (button)
            button->setFocus(Qt::OtherFocusReason);
    });
}

// ---- dividers and step resizing ---------------------------------------------

QCoro::Task<bool> BasicSplitView::adjustPanelWidth(bool leftDivider, bool moveLeft, double by)
{
    const double c = closedWidth;
    const double t = dividerThickness();
    const int side = leftDivider ? 0 : 1;
    const bool changesIndex = side == indexSide();
    const SplitterSizability state = changesIndex ? splittersState.value().first : splittersState.value().second;
    // The panel beside the divider widens when the divider moves away from it.
    const bool widens = leftDivider ? !moveLeft : moveLeft;
    if ((widens && state == SplitterSizability::shrink) || (!widens && state == SplitterSizability::grow))
        co_return false;
    double index = indexOpenWidth();
    double details = detailsOpenWidth();
    // A reference, so the assignment below rewrites index or details, whichever belongs to this
    // divider.
    double &changed = changesIndex ? index : details;
    double width = changed + (widens ? by : -by);
    // A step longer than 1 stops at a limit it would cross: a panel 20 short of maxPanelWidth that
    // is asked to widen by 50 widens by 20. A step of 1 or less is not shortened and is left to
    // the range checks below.
    if (by > 1) {
        if (!widens && changed > minPanelWidth && width < minPanelWidth)
            width = minPanelWidth;
        if (widens && changed < maxPanelWidth && width > maxPanelWidth)
            width = maxPanelWidth;
    }
    changed = width;
    // A small step from the closed width lands between closedWidth and minPanelWidth and is
    // refused, so stepping does not open the panel part way.
    if (index > c && (index < minPanelWidth || index > maxPanelWidth))
        co_return false;
    if (details > c && (details > maxPanelWidth || details < minPanelWidth - t))
        co_return false;
    if (this->width() - (index + details + 2 * t) < minCenterPanelWidth)
        co_return false;
    auto fit = fittedPanelWidths(index, details);
    if (!fit) {
        if (!changesIndex) {
            indexPanelVisible.send(false);
            tellIndexPanel(false);
            fit = fittedPanelWidths(c, details);
        } else {
            collapseDetailsToGutter();
            fit = fittedPanelWidths(index, c);
        }
    }
    if (!fit)
        co_return false;
    const double before[2] = { m_left, m_right };
    co_await setPanelWidths(false, fit->first, fit->second);
    // Only a step that moved a divider counts as done.
    co_return before[0] != m_left || before[1] != m_right;
}

// The lowest x a divider may take. For the left one that is the smallest width of an open left
// panel. For the right one it is the larger of two bounds: the left panel plus a divider and the
// smallest centre, and the place where the right panel reaches maxPanelWidth. During a slide only
// the closed width remains as a bound.
double BasicSplitView::minimumCoordinate(int index)
{
    if (m_ignoreDelegateEvents)
        return closedWidth;
    const double leftOpen = isRtoL ? detailsOpenWidth() : indexOpenWidth();
    if (index == 0)
        return leftOpen > closedWidth ? minPanelWidth : closedWidth;
    if (index == 1)
        return std::max(leftOpen + minCenterPanelWidth + dividerThickness(),
                        width() - dividerThickness() - maxPanelWidth);
    return 0;
}

// The highest x a divider may take. For a closed left panel it equals the minimum, which pins the
// divider; an open one is bounded by maxPanelWidth and by what the right panel and the smallest
// centre leave.
double BasicSplitView::maximumCoordinate(int index)
{
    const double w = width();
    if (m_ignoreDelegateEvents)
        return w;
    const double t = dividerThickness();
    const double leftOpen = isRtoL ? detailsOpenWidth() : indexOpenWidth();
    const double rightOpen = isRtoL ? indexOpenWidth() : detailsOpenWidth();
    if (index == 0)
        return leftOpen <= closedWidth ? closedWidth : std::min(maxPanelWidth, w - 2 * t - rightOpen - minCenterPanelWidth);
    if (index == 1)
        return w - (rightOpen > closedWidth ? minPanelWidth : closedWidth) - t;
    return 0;
}

bool BasicSplitView::canDragDivider(int index) const
{
    return !m_ignoreDelegateEvents && m_box[index]->width() > closedWidth;
}

void BasicSplitView::dragDivider(int index, double coordinate)
{
    if (!canDragDivider(index))
        return;
    const double low = minimumCoordinate(index);
    const double high = maximumCoordinate(index);
    // In a narrow view high can fall below low, and std::clamp() requires ordered bounds, so the
    // lower bound then wins.
    const double x = std::clamp(coordinate, low, std::max(low, high));
    if (index == 0)
        updatePanelWidths(x, m_right);
    else
        updatePanelWidths(m_left, width() - x - dividerThickness());
    emit layoutChanged();
}

void BasicSplitView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The children follow the new size at once, while the fitting waits for the event loop, so
    // several resizes in a row lead to one refit.
    layoutChildren();
    if (m_ignoreDelegateEvents || !m_configured || m_refitQueued)
        return;
    // The panels are fitted to the new size once the size has settled.
    m_refitQueued = true;
    QPointer<BasicSplitView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the refit, so that a further resize can queue another one.
        self->m_refitQueued = false;
        self->refitPanels();
    });
}

// ---- SplitDivider -----------------------------------------------------------

SplitDivider::SplitDivider(BasicSplitView *splitView, int index)
    : QWidget(splitView)
    , m_splitView(splitView)
    , m_index(index)
{
    setObjectName(index == 0 ? QStringLiteral("leftDivider") : QStringLiteral("rightDivider"));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void SplitDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_splitView->dividerColorAt(m_index));
}

void SplitDivider::enterEvent(QEnterEvent *)
{
    setCursor(m_splitView->canDragDivider(m_index) ? Qt::SplitHCursor : Qt::ArrowCursor);
    m_splitView->setMouseOver(m_index, true);
}

void SplitDivider::leaveEvent(QEvent *)
{
    // While it is dragged the divider keeps its hover colour even when the pointer runs ahead of
    // it; mouseReleaseEvent() clears the colour if the pointer ended outside.
    if (!m_dragging)
        m_splitView->setMouseOver(m_index, false);
}

void SplitDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_splitView->canDragDivider(m_index)) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_grabOffset = event->position().x();
    event->accept();
}

void SplitDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // Measured in the split view, because the divider itself moves under the pointer. The offset
    // at which it was grabbed is taken off so that it does not jump: grabbed at 3, with the
    // pointer now at 440, it goes to 437.
    const double x = mapTo(m_splitView, event->position().toPoint()).x() - m_grabOffset;
    m_splitView->dragDivider(m_index, x);
}

void SplitDivider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (!rect().contains(event->position().toPoint()))
        m_splitView->setMouseOver(m_index, false);
}

} // namespace pagemoor
