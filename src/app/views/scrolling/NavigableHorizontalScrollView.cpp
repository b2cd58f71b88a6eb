/*
 * Lays fades and arrow buttons over a horizontal scroll area whose scroll bars are hidden.
 * HorizontalScrollState tells which sides have more content; its signals, hovering and the
 * keyboard-access setting all lead to refresh(), which shows or hides the overlays and puts them
 * in place. An arrow click scrolls by up to one visible width through the state object. Wheel
 * events are caught by a filter on the viewport, which handles sideways moves and leaves mostly
 * vertical ones to the enclosing scroller.
 */
#include "app/views/scrolling/NavigableHorizontalScrollView.h"

#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/views/scrolling/HorizontalScrollState.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pagemoor {

namespace {

// A fade from the colour to transparent (or back) that takes no clicks.
class EdgeFade : public QWidget
{
public:
    EdgeFade(QWidget *parent, const QColor &color, bool opaqueAtLeft)
        : QWidget(parent), m_color(color), m_opaqueAtLeft(opaqueAtLeft)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), 0);
        // The clear end is the same colour with alpha 0, so only the opacity changes across the
        // fade.
        QColor clear = m_color;
        clear.setAlphaF(0);
        gradient.setColorAt(0, m_opaqueAtLeft ? m_color : clear);
        gradient.setColorAt(1, m_opaqueAtLeft ? clear : m_color);
        painter.fillRect(rect(), gradient);
    }

private:
    QColor m_color;
    bool m_opaqueAtLeft;
};

// A drawn chevron on a clear background, its whole square clickable.
class ArrowButton : public QToolButton
{
public:
    ArrowButton(QWidget *parent, bool left) : QToolButton(parent), m_left(left)
    {
        const QString text = left ? QApplication::translate("NavigableHorizontalScrollView", "Scroll left")
                                  : QApplication::translate("NavigableHorizontalScrollView", "Scroll right");
        setToolTip(text);
        setAccessibleName(text);
        setFixedSize(NavigableHorizontalScrollView::arrowSize, NavigableHorizontalScrollView::arrowSize);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        // Tab can reach the button, but a click doesn't give it the focus, so clicking brings up
        // no focus ring.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = PaletteColors::assetColor(QStringLiteral("PaletteBrighterText"));
        if (hasFocus()) {
            painter.setPen(QPen(PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")), 2));
            painter.drawEllipse(QRectF(rect()).adjusted(6, 6, -6, -6));
        }
        QPainterPath chevron;
        const QPointF c = QRectF(rect()).center();
        // The tip lies s / 2 from the centre on the side it points to and the arms reach s up and
        // down, so the chevron is 7 wide and 14 high before the pen's width.
        const qreal s = 7;
        if (m_left) {
            chevron.moveTo(c.x() + s / 2, c.y() - s);
            chevron.lineTo(c.x() - s / 2, c.y());
            chevron.lineTo(c.x() + s / 2, c.y() + s);
        } else {
            chevron.moveTo(c.x() - s / 2, c.y() - s);
            chevron.lineTo(c.x() + s / 2, c.y());
            chevron.lineTo(c.x() - s / 2, c.y() + s);
        }
        painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
    }

private:
    bool m_left;
};

} // namespace

NavigableHorizontalScrollView::NavigableHorizontalScrollView(const QColor &fadeColor, qreal fadeWidth,
                                                             QWidget *content, QWidget *parent)
    : QWidget(parent), m_fadeColor(fadeColor), m_fadeWidth(fadeWidth)
{
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The hidden bars still hold the range and value that the state object and the wheel handling
    // work with.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps its own width, which documentWidth() measures, and isn't stretched to the
    // viewport.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The content has to be in place before attach() below, which puts its resize filter on the
    // widget the area holds at that moment. The scroll area takes ownership of it.
    if (content)
        m_scrollArea->setWidget(content);
    m_scrollArea->viewport()->installEventFilter(this);

    m_leftFade = new EdgeFade(this, fadeColor, true);
    m_rightFade = new EdgeFade(this, fadeColor, false);
    m_leftArrow = new ArrowButton(this, true);
    m_rightArrow = new ArrowButton(this, false);
    connect(m_leftArrow, &QToolButton::clicked, this, &NavigableHorizontalScrollView::scrollLeft);
    connect(m_rightArrow, &QToolButton::clicked, this, &NavigableHorizontalScrollView::scrollRight);

    m_state = new HorizontalScrollState(this);
    connect(m_state, &HorizontalScrollState::canScrollLeftChanged, this, &NavigableHorizontalScrollView::refresh);
    connect(m_state, &HorizontalScrollState::canScrollRightChanged, this, &NavigableHorizontalScrollView::refresh);
    connect(&AccessibilitySettings::instance(), &AccessibilitySettings::fullKeyboardAccessEnabledChanged, this,
            &NavigableHorizontalScrollView::refresh);
    m_state->attach(m_scrollArea);
    // attach() signals only flags that change, so when nothing can scroll this call is what first
    // hides and places the overlays.
    refresh();
}

QWidget *NavigableHorizontalScrollView::content() const
{
    return m_scrollArea->widget();
}

void NavigableHorizontalScrollView::scrollLeft()
{
    if (!m_state->scrollView())
        return;
    const qreal x = m_state->visibleX();
    // With 300 visible and the left edge at 200, the target is max(-100, 0) = 0.
    m_state->scrollTo(std::max(x - m_state->visibleWidth(), 0.0));
}

void NavigableHorizontalScrollView::scrollRight()
{
    if (!m_state->scrollView())
        return;
    const qreal width = m_state->visibleWidth();
    // The furthest left edge that still fills the view: 800 of content in a width of 300 gives
    // 500, so a step from 400 ends at 500 and not at 700. Content narrower than the view gives 0.
    const qreal furthest = std::max(m_state->documentWidth() - width, 0.0);
    m_state->scrollTo(std::min(m_state->visibleX() + width, furthest));
}

bool NavigableHorizontalScrollView::showsArrow(bool canScroll) const
{
    // Tested first, so that with a screen reader running both arrows are shown even when there is
    // no hovering and nothing to scroll to.
    if (AccessibilitySettings::isScreenReaderRunning())
        return true;
    if (!m_isHovering && !AccessibilitySettings::instance().isFullKeyboardAccessEnabled())
        return false;
    return canScroll;
}

void NavigableHorizontalScrollView::refresh()
{
    // The fades follow the scroll state alone; hovering and keyboard access matter just for the
    // arrows.
    m_leftFade->setVisible(m_state->canScrollLeft());
    m_rightFade->setVisible(m_state->canScrollRight());
    m_leftArrow->setVisible(showsArrow(m_state->canScrollLeft()));
    m_rightArrow->setVisible(showsArrow(m_state->canScrollRight()));
    placeOverlays();
}

void NavigableHorizontalScrollView::placeOverlays()
{
    const int fade = int(std::lround(m_fadeWidth));
    // Resizing the area can lead back here through the resize watcher, update() and refresh().
    // That inner pass finds the geometry already set, so it goes no deeper.
    m_scrollArea->setGeometry(rect());
    m_leftFade->setGeometry(0, 0, fade, height());
    m_rightFade->setGeometry(width() - fade, 0, fade, height());
    m_leftArrow->move(0, arrowTopPadding);
    m_rightArrow->move(width() - arrowSize, arrowTopPadding);
    // The order counts: the fades are raised first and the arrows last, which leaves the arrows on
    // top of both the fades and the scroll area.
    for (QWidget *overlay : {static_cast<QWidget *>(m_leftFade), static_cast<QWidget *>(m_rightFade),
                             static_cast<QWidget *>(m_leftArrow), static_cast<QWidget *>(m_rightArrow)})
        overlay->raise();
}

void NavigableHorizontalScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
    // Comes after placeOverlays() because the visible width is read from the viewport, which has
    // its new size only then.
    m_state->update();
}

void NavigableHorizontalScrollView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_isHovering = true;
    refresh();
}

void NavigableHorizontalScrollView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_isHovering = false;
    refresh();
}

bool NavigableHorizontalScrollView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint pixels = wheel->pixelDelta();
        // Trackpads usually report pixels, while a plain wheel gives only angles, so the angle
        // serves when the pixel delta is null.
        const QPoint delta = pixels.isNull() ? wheel->angleDelta() : pixels;
        if (std::abs(delta.y()) > std::abs(delta.x())) {
            // More vertical than horizontal: left unaccepted, the event goes
            // on up to the enclosing scroller.
            wheel->ignore();
            // True stops the event before the viewport's own handling, which could accept it and
            // so keep it from the enclosing scroller.
            return true;
        }
        QScrollBar *bar = m_scrollArea->horizontalScrollBar();
        // One notch of a common wheel is 120 units: with a single step of 20 and 3 lines it moves
        // 120 * 20 * 3 / 120 = 60. Multiplying before dividing keeps small turns alive: a delta of
        // 40 gives 20, where 40 / 120 on its own would be 0.
        const int step = pixels.isNull() ? delta.x() * bar->singleStep() * QApplication::wheelScrollLines() / 120
                                         : delta.x();
        // A positive delta moves the content to the right, so the bar's value falls. setValue()
        // clamps, and the event is accepted even at either end, so sideways scrolling isn't passed
        // on to the enclosing scroller.
        bar->setValue(bar->value() - step);
        wheel->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pagemoor
