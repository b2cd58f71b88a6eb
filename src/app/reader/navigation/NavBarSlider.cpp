#include "app/reader/navigation/NavBarSlider.h"

#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/ReaderViewModel.h"
#include "app/config/logging/LogFunction.h"
#include "app/style/FocusRingOverlay.h"
#include "app/style/PaletteColors.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <utility>

namespace pagemoor {

namespace {

// A click on the groove puts the knob there and starts a drag, as a
// location slider should (the platform default is a page step). The track
// is the bar's two colours: filled up to the knob, the rest in the palette's
// slider-empty colour, each 3:1 from the bar's ground in its look (the
// platform's groove, a shade of the ground, stood out 1.25:1 on a dark one).
class LocationSliderStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        const auto *owner = qobject_cast<const NavBarSlider *>(widget);
        if (control != CC_Slider || !slider || !owner || !(slider->subControls & SC_SliderGroove)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const bool dark = owner->surfacesDark();
        const QRect groove = subControlRect(control, option, SC_SliderGroove, widget);
        const QRect handle = subControlRect(control, option, SC_SliderHandle, widget);
        constexpr int thickness = 4;
        const QRectF track(groove.left(), groove.center().y() - thickness / 2.0 + 0.5, groove.width(), thickness);
        const qreal knob = handle.center().x();
        const bool fromRight = slider->upsideDown != (slider->direction == Qt::RightToLeft);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(PaletteColors::assetColor(QStringLiteral("PaletteSliderEmpty"), dark));
        painter->drawRoundedRect(track, thickness / 2.0, thickness / 2.0);
        painter->setBrush(PaletteColors::assetColor(dark ? QStringLiteral("ThemeColor4A") : QStringLiteral("ThemeColor6A"),
                                                    dark));
        const QRectF filled = fromRight ? QRectF(QPointF(knob, track.top()), track.bottomRight())
                                        : QRectF(track.topLeft(), QPointF(knob, track.bottom()));
        painter->drawRoundedRect(filled, thickness / 2.0, thickness / 2.0);
        painter->restore();
        QStyleOptionSlider rest = *slider;
        rest.subControls &= ~SC_SliderGroove;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }
};

const QColor tooltipBackground(QStringLiteral("#343538"));

} // namespace

SliderTooltipView::SliderTooltipView(QWidget *parent)
    : QWidget(parent)
{
    // Drawn inside the reader's window, over its page, not as a window of its
    // own: it comes on the screen in the window's frame that shows the place
    // it names (a window of its own is mapped and drawn a round trip to the
    // display later, after the page).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("sliderTooltip"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 10);
    m_label = new QLabel(this);
    QFont font = m_label->font();
    font.setPointSizeF(13);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    layout->addWidget(m_label);
}

int SliderTooltipView::setText(const QString &text, int minWidth)
{
    m_label->setText(text);
    int width = m_label->fontMetrics().horizontalAdvance(text) + 10;
    width = std::min(width, 600);
    width = std::max(width, minWidth);
    m_label->setFixedWidth(width);
    adjustSize();
    return width;
}

void SliderTooltipView::setArrowAt(int x)
{
    if (x == m_arrowAt)
        return;
    m_arrowAt = x;
    update();
}

void SliderTooltipView::paintEvent(QPaintEvent *)
{
    // A rounded box with an arrow at the bottom pointing at the knob.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tooltipBackground);
    const QRectF box(0, 0, width(), height() - 6);
    painter.drawRoundedRect(box, 4, 4);
    const qreal middle = m_arrowAt >= 0 ? std::clamp(qreal(m_arrowAt), 10.0, width() - 10.0) : width() / 2.0;
    const QPointF arrow[] = { { middle - 6, box.bottom() }, { middle + 6, box.bottom() }, { middle, qreal(height()) } };
    painter.drawPolygon(arrow, 3);
}

NavBarSlider::NavBarSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    auto *style = new LocationSliderStyle();
    style->setParent(this);
    setStyle(style);
    setRange(0, resolution);
    setSingleStep(resolution / 100);
    setPageStep(resolution / 10);
    setFocusPolicy(Qt::StrongFocus);
    // The platform's slider shows no focus that stands out: a ring does.
    ringWhileFocused(this, 6);
    setMouseTracking(true);
    m_clearTooltipTimer.setSingleShot(true);
    connect(&m_clearTooltipTimer, &QTimer::timeout, this, &NavBarSlider::hideTooltip);
    m_restoreFocusTimer.setSingleShot(true);
    connect(&m_restoreFocusTimer, &QTimer::timeout, this, &NavBarSlider::restoreKeyFocus);

    connect(this, &QSlider::sliderPressed, this, [this] {
        if (m_programmatic)
            return;
        scrubbing.send(true);
        scrubberReleased.send(false);
    });
    connect(this, &QSlider::sliderMoved, this, [this](int) {
        if (!m_programmatic)
            sendValue();
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        if (m_programmatic)
            return;
        // The last value is taken after the release has settled.
        QPointer<NavBarSlider> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self)
                return;
            self->sendValue();
            self->scrubbing.send(false);
            self->scrubberReleased.send(true);
        });
    });
}

NavBarSlider::~NavBarSlider()
{
    delete m_tooltip.data();
}

// The value is the place in the book whatever the direction: a slider of a
// right-to-left window shows its minimum on the right by itself.
float NavBarSlider::fraction() const
{
    return float(value() - minimum()) / float(std::max(1, maximum() - minimum()));
}

void NavBarSlider::setFraction(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    const bool wasProgrammatic = m_programmatic;
    m_programmatic = true;
    setValue(minimum() + int(std::lround(value * float(maximum() - minimum()))));
    m_programmatic = wasProgrammatic;
}

void NavBarSlider::setUp()
{
    setFraction(0);
    setAccessibleName(tr("Book location slider"));
    m_currentlyShowingTooltip.clear();
    m_currentMinWidth = 100;
}

void NavBarSlider::sendValue()
{
    scrubberValue.send(fraction());
}

void NavBarSlider::bindReader()
{
    m_subscriptions.clear();
    auto *reader = readerViewModel.data();
    if (!reader)
        return;
    QPointer<NavBarSlider> self(this);
    auto bound = std::make_shared<bool>(false);
    reader->_scrubberValue.publisher().sink([self, bound](float value) {
        if (!self)
            return;
        if (!self->scrubbing.value()) {
            self->setFraction(value);
            if (self->isTooltipShown())
                self->placeTooltip(); // its arrow at the knob
        }
        if (*bound || !self->readerViewModel)
            return;
        *bound = true;
        self->sendValue();
        self->scrubbing.send(false);
        self->scrubberReleased.send(true);
        self->readerViewModel->bindScrubber(self->scrubberValue.publisher(), self->scrubbing.publisher(),
                                            self->scrubberReleased.publisher(), base::empty<base::Unit>(),
                                            base::empty<base::Unit>());
    }).store(m_subscriptions);

    if (reader->flattenedTOCItemsPublisher) {
        // The tooltip names the contents entry the knob stands at, which the
        // reader's model gives with the knob's place.
        reader->_sliderPlaceTitle.publisher().sink([self](const QString &title) {
            if (!self)
                return;
            self->setLocation(QString(), title);
            if (self->isTooltipShown() && !self->scrubbing.value())
                self->showTooltip();
        }).store(m_subscriptions);
    }
    const auto book = tessellorBookVC ? tessellorBookVC->book() : nullptr;
    if (book && book->containsPageLabels()) {
        pageToastValue.publisher().removeDuplicates().sink([self](const QString &text) {
            if (self)
                self->m_bookLocationTooltip = text;
        }).store(m_subscriptions);
    }
    if (auto *delegate = bookReaderDelegate.data()) {
        delegate->willBeginScrollDragging.publisher().sink([self](const QPointF &at) {
            if (self)
                self->beginScrollDrag(at);
        }).store(m_subscriptions);
        delegate->didEndScrollDragging.publisher().sink([self](const std::tuple<QPointF, QSizeF> &end) {
            if (self)
                self->endScrollDrag(std::get<0>(end));
        }).store(m_subscriptions);
    }
    reader->_scrubbingToastText.publisher().sink([self](const std::optional<std::pair<QString, QString>> &toast) {
        if (self && toast)
            self->setScrubbingToast(toast->first, toast->second);
    }).store(m_subscriptions);
    if (auto *delegate = bookReaderDelegate.data()) {
        delegate->didFinishLoadingPage.publisher().sink([self](const base::Unit &) {
            if (!self)
                return;
            self->shouldShowToolTip = true;
            // A page made ahead shows at once, inside the move, its place
            // told already: the move shows the tooltip itself, in the frame
            // that shows the page.
            if (self->m_movingTo)
                return;
            if (std::exchange(self->m_tooltipAfterLoad, false))
                self->showTooltipWithPage();
        }).store(m_subscriptions);
    }
}

void NavBarSlider::beginScrollDrag(QPointF at)
{
    if (bookContainerViewController)
        bookContainerViewController->willBeginScrollDragging.send(at);
    m_haveShownMouseEnteredTooltip = false;
    if (scrubbing.value())
        showTooltip();
}

void NavBarSlider::endScrollDrag(QPointF at)
{
    m_currentMinWidth = 100;
    m_currentlyShowingTooltip.clear();
    m_clearTooltipTimer.start(toolTipHideMs);
    if (auto *container = bookContainerViewController.data()) {
        const QSizeF size = container->isViewLoaded() ? QSizeF(container->view()->size()) : QSizeF();
        container->didEndScrollDragging.send(std::make_tuple(at, size));
    }
}

QString NavBarSlider::locationText(const QString &title, const QString &pageLabel)
{
    QString text = title;
    if (!pageLabel.isEmpty())
        text += QStringLiteral(" | ") + tr("Page %1").arg(pageLabel);
    return text;
}

void NavBarSlider::setSurfacesDark(bool dark)
{
    m_surfacesDark = dark;
    update();
}

void NavBarSlider::setLocation(const QString &pageLabel, const QString &chapterTitle)
{
    const QString text = locationText(chapterTitle, pageLabel);
    m_bookLocationTooltip = text;
    setAccessibleDescription(text);
    pageToastValue.set(text);
    // The tooltip that shows at the knob names the place the knob stands at
    // now, in the same frame, and goes at its time (a drag's names the place
    // under the pointer).
    if (isTooltipShown() && !scrubbing.value() && m_bookLocationTooltip != m_currentlyShowingTooltip) {
        const int left = m_clearTooltipTimer.remainingTime();
        updateTooltip();
        if (left >= 0)
            m_clearTooltipTimer.start(left);
    }
}

void NavBarSlider::setScrubbingToast(const QString &title, const QString &pageLabel)
{
    m_bookLocationTooltip = locationText(title, pageLabel);
    if (!scrubbing.value())
        return;
    if (m_movingTo)
        m_tooltipAfterLoad = true;
    else
        showTooltip();
}

SliderTooltipView *NavBarSlider::tooltipView()
{
    if (!m_tooltip)
        m_tooltip = new SliderTooltipView(window());
    else if (m_tooltip->parentWidget() != window())
        m_tooltip->setParent(window()); // the bar went to another window
    return m_tooltip;
}

bool NavBarSlider::isTooltipShown() const
{
    return m_tooltip && m_tooltip->isVisible();
}

QRect NavBarSlider::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void NavBarSlider::updateTooltip()
{
    if (!shouldShowToolTip || m_bookLocationTooltip == m_currentlyShowingTooltip)
        return;
    m_currentlyShowingTooltip = m_bookLocationTooltip;
    if (m_currentlyShowingTooltip.isEmpty())
        return;
    auto *tooltip = tooltipView();
    const int width = tooltip->setText(m_currentlyShowingTooltip, m_currentMinWidth);
    if (width > m_currentMinWidth)
        m_currentMinWidth = width;
    m_clearTooltipTimer.stop();
    placeTooltip();
    tooltip->show();
    tooltip->raise();
}

void NavBarSlider::placeTooltip()
{
    auto *tooltip = tooltipView();
    // Centred over a 21-point square at the knob, 8 points above the slider.
    const QRect knob = knobRect();
    const QPoint anchor = mapTo(tooltip->parentWidget(), QPoint(knob.left() + 2 + 10, -8));
    // Inside the window, its arrow still at the knob.
    const int room = tooltip->parentWidget()->width() - tooltip->width();
    const int left = std::max(0, std::min(anchor.x() - tooltip->width() / 2, room));
    tooltip->move(left, anchor.y() - tooltip->height());
    tooltip->setArrowAt(anchor.x() - left);
}

void NavBarSlider::showTooltip()
{
    m_clearTooltipTimer.stop();
    updateTooltip();
    m_clearTooltipTimer.start(toolTipHideMs);
}

void NavBarSlider::showTooltipWithPage()
{
    // The load ends before the book view tells of the place it shows (in the
    // same task): the tooltip names that place, not the one asked for, once
    // the task is done, and before the window draws its next frame (asked
    // for at a lower priority), so that it comes in the frame of the page.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            showTooltip();
    });
}

void NavBarSlider::hideTooltip()
{
    m_clearTooltipTimer.stop();
    if (m_tooltip)
        m_tooltip->hide();
    m_currentlyShowingTooltip.clear();
    m_currentMinWidth = 100;
}

void NavBarSlider::moveTo(float value)
{
    // The place is asked for first; the tooltip that names it shows once the
    // book view shows it (at once when the move loads nothing).
    m_movingTo = true;
    m_tooltipAfterLoad = false;
    scrubbing.send(true);
    scrubberReleased.send(false);
    setFraction(value);
    sendValue();
    scrubbing.send(false);
    scrubberReleased.send(true);
    m_movingTo = false;
    if (m_tooltipAfterLoad && !(tessellorBookVC && tessellorBookVC->isLoading())) {
        m_tooltipAfterLoad = false;
        showTooltip();
    }
    m_restoreFocusTimer.start(1000);
}

void NavBarSlider::restoreKeyFocus()
{
    QWidget *top = window();
    if (!top || !isVisible())
        return;
    // A sheet or dialog that opened meanwhile (the error of a page that
    // failed to load, say) keeps the keyboard: the window it blocks is not
    // made active under it, or neither would take a key. The slider still
    // has the focus once the window is active again.
    const bool blocked = QApplication::activeModalWidget() != nullptr;
    if (!blocked)
        top->activateWindow();
    setFocus(Qt::OtherFocusReason);
    PM_LOG(blocked ? QStringLiteral("book location slider: keyboard kept for when the sheet is answered")
                   : QStringLiteral("book location slider: keyboard back"));
}

bool NavBarSlider::event(QEvent *event)
{
    // The focused slider keeps its keys from the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QSlider::event(event);
}

void NavBarSlider::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    if (!alt) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right:
            nextPagePressed.send(base::Unit {});
            event->accept();
            return;
        case Qt::Key_Down:
        case Qt::Key_Left:
            prevPagePressed.send(base::Unit {});
            event->accept();
            return;
        default:
            break;
        }
    }
    // The standard handling moves the knob (Home to the book's start, End to
    // its end); the reader follows it. Page Down goes further into the book
    // and Page Up back, as on the page itself (a horizontal slider's own Page
    // Down moves towards its start).
    const int before = value();
    m_programmatic = true;
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        triggerAction(event->key() == Qt::Key_PageDown ? SliderPageStepAdd : SliderPageStepSub);
        event->accept();
    } else {
        QSlider::keyPressEvent(event);
    }
    m_programmatic = false;
    if (value() != before)
        moveTo(fraction());
}

void NavBarSlider::mouseMoveEvent(QMouseEvent *event)
{
    QSlider::mouseMoveEvent(event);
    if (isSliderDown())
        return;
    const QRect knob = knobRect();
    const int x = int(event->position().x());
    if (x >= knob.left() && x <= knob.right()) {
        if (m_haveShownMouseEnteredTooltip)
            return;
        m_haveShownMouseEnteredTooltip = true;
        showTooltip();
    } else {
        m_haveShownMouseEnteredTooltip = false;
        hideTooltip();
    }
}

void NavBarSlider::leaveEvent(QEvent *event)
{
    QSlider::leaveEvent(event);
    m_haveShownMouseEnteredTooltip = false;
    if (!isSliderDown())
        hideTooltip();
}

void NavBarSlider::hideEvent(QHideEvent *event)
{
    QSlider::hideEvent(event);
    hideTooltip();
}

} // namespace pagemoor
