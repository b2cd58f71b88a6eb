/*
 * Puts a magnifiable image under a previous and a next button and a busy indicator, and turns
 * keys, sideways scrolling, pointer and toolbar events into zooming, scrolling or calls on the
 * viewer delegate. The widgets are created in loadView and set up in viewDidLoad; configure must
 * then supply the delegate and window controller before figure stepping, Escape or the toolbar
 * have an effect. Zooming by button, key or wheel updates the toolbar items first and then sends
 * magnificationChanged, which the viewer listens to. The help popover and the indicator are made
 * on first use.
 */
#include "app/figures/viewer/FigureViewViewController.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/QNImageHandler.h"
#include "app/figures/viewer/FigureScrollView.h"
#include "app/figures/viewer/FigureViewerViewController.h"
#include "app/figures/viewer/FigureWindowController.h"
#include "app/help/KeyboardHelpViewController.h"
#include "app/shell/popups/Popovers.h"
#include "app/style/AccessibilitySettings.h"
#include "app/figures/viewer/FigurePalette.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/views/scrolling/ScrollWheelView.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace pagemoor {

namespace {

// "arrow_l" and "arrow_r": a chevron in a round, light disc.
QIcon arrowImage(bool right)
{
    QImage image(QSize(64, 64), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1.5));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawEllipse(QRectF(4, 4, 56, 56));
    painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    // The two chevrons mirror each other about the disc's centre at x = 32: the right one runs
    // from 27 to a tip at 41, the left one from 37 to a tip at 23.
    if (right) {
        chevron.moveTo(27, 18);
        chevron.lineTo(41, 32);
        chevron.lineTo(27, 46);
    } else {
        chevron.moveTo(37, 18);
        chevron.lineTo(23, 32);
        chevron.lineTo(37, 46);
    }
    painter.drawPath(chevron);
    painter.end();
    // The ratio is set only after painting, so the coordinates above are raw pixels. The finished
    // 64 by 64 image then counts as 32 by 32 logical pixels and stays sharp on a dense screen.
    image.setDevicePixelRatio(2.0);
    return QIcon(QPixmap::fromImage(image));
}

constexpr int arrowSide = 36;

} // namespace

FigureViewViewController::FigureViewViewController(QObject *parent)
    : ViewController(parent), m_imageHandler(new QNImageHandler(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FigureViewViewController::timerFired);
}

FigureViewViewController::~FigureViewViewController()
{
    // Dropped here, while the members are all still alive: the popover was given a raw pointer to
    // the help controller's object and has this object as its will-close delegate.
    m_currentPopup.reset();
}

FigureViewerViewController *FigureViewViewController::figureViewerVCDelegate() const
{
    return m_figureViewerVCDelegate;
}

QWidget *FigureViewViewController::loadView()
{
    m_figureView = new ScrollWheelView;
    m_figureView->setObjectName(QStringLiteral("figureView"));
    m_scrollView = new FigureScrollView(m_figureView);
    m_scrollView->setObjectName(QStringLiteral("figureScrollView"));
    // The buttons and the progress view are children of the pane and not of the scroll view, so
    // they keep their place while the image scrolls or is magnified beneath them.
    m_previousFigure = new BasicButton(m_figureView);
    m_previousFigure->setObjectName(QStringLiteral("previousFigure"));
    m_nextFigure = new BasicButton(m_figureView);
    m_nextFigure->setObjectName(QStringLiteral("nextFigure"));
    m_progressView = new BasicView(m_figureView);
    m_progressView->setObjectName(QStringLiteral("figureProgress"));
    m_progressView->resize(60, 20);
    m_figureView->installEventFilter(this);
    return m_figureView;
}

void FigureViewViewController::viewDidLoad()
{
    const QColor allOnes = figurepalette::color("PaletteAllOnes", "#FFFFFF");
    m_figureView->setBackgroundColor(allOnes);
    m_scrollView->setBackgroundBrush(allOnes);
    m_figureView->setShadowColor(figurepalette::color("PaletteDropShadow", "#DADADA"));
    m_figureView->setShadowOffset(QSizeF(0, -4));
    m_figureView->setShadowRadius(4);
    for (BasicButton *button : { m_previousFigure.data(), m_nextFigure.data() }) {
        button->setBackgroundColor(Qt::transparent);
        button->setBorderWidth(0);
        button->setIconSize(QSize(arrowSide, arrowSide));
        // Each button is 40 by 40, the icon's 36 plus 4. layoutOverlays reads this size back from
        // the widgets, so a change here moves the arrows as well.
        button->resize(arrowSide + 4, arrowSide + 4);
        button->setEnabled(true);
        button->setAccessibleDescription(QString());
        button->raise();
    }
    m_figureView->setCornerRadius(4);
    m_figureView->setupTrackingArea();
    m_nextFigure->setToolTip(tr("Next Figure"));
    m_nextFigure->setAccessibleName(tr("Next Figure"));
    m_previousFigure->setToolTip(tr("Previous Figure"));
    m_previousFigure->setAccessibleName(tr("Previous Figure"));
    m_figureView->setAcceptsFirst(true);
    m_scrollView->setAccessibleName(QString());
    progressIndicatorVC()->setup(m_progressView, std::nullopt, { true, true }, 1.0);
    m_progressView->raise();
    // The toolbar items are brought up to date before the signal goes out, so a listener finds
    // them already matching the new magnification. The wheel handler and zoomIn and zoomOut keep
    // the same order.
    connect(m_scrollView, &FigureScrollView::didEndLiveMagnify, this, [this] {
        assertMainThread("FigureViewViewController::didEndLiveMagnify");
        updateZoomButtons();
        magnificationChanged.send(m_scrollView->magnification());
    });
    connect(m_scrollView, &FigureScrollView::wheelMagnified, this, [this] {
        updateZoomButtons();
        PM_LOG(QStringLiteral("figure magnification: %1 (wheel)").arg(m_scrollView->magnification()));
        magnificationChanged.send(m_scrollView->magnification());
    });
    // The colours set above are plain values and don't follow a change of theme, so they are
    // looked up again here and the toolbar's icons are refreshed with them.
    connect(m_figureView, &BasicView::didChangeEffectiveAppearance, this, [this] {
        const QColor ground = figurepalette::color("PaletteAllOnes", "#FFFFFF");
        m_figureView->setBackgroundColor(ground);
        m_scrollView->setBackgroundBrush(ground);
        if (m_figureWindowController)
            m_figureWindowController->updateIcons();
    });
    layoutOverlays();
}

ProgressIndicatorViewController *FigureViewViewController::progressIndicatorVC()
{
    if (!m_progressIndicatorVC) {
        m_progressIndicatorVC = std::make_unique<ProgressIndicatorViewController>();
        m_progressIndicatorVC->view();
    }
    return m_progressIndicatorVC.get();
}

bool FigureViewViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches: events are passed on to the base class at the end. A change of
    // layout direction counts like a resize, because the two arrows then swap sides.
    if (watched == m_figureView && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        layoutOverlays();
    // The pointer over the pane shows the arrows, in an inactive window too.
    if (watched == m_figureView && event->type() == QEvent::Enter)
        mouseEntered();
    else if (watched == m_figureView && event->type() == QEvent::Leave)
        mouseLeft();
    return ViewController::eventFilter(watched, event);
}

void FigureViewViewController::layoutOverlays()
{
    if (!m_figureView)
        return;
    const QRect bounds = m_figureView->rect();
    m_scrollView->setGeometry(bounds);
    const bool rtl = m_figureView->layoutDirection() == Qt::RightToLeft;
    // In a pane 600 wide and 400 high with 40 pixel buttons, y is 199 - 20 = 179, the left button
    // starts at x = 8 and the right one at 600 - 40 - 8 = 552.
    const int y = bounds.center().y() - m_nextFigure->height() / 2;
    const int leftX = 8;
    const int rightX = bounds.width() - m_nextFigure->width() - 8;
    // In a right-to-left layout the previous button sits on the right and the next one on the
    // left. showArrowButtons flips the chevrons to match, so the two must change together.
    m_previousFigure->move(rtl ? rightX : leftX, y);
    m_nextFigure->move(rtl ? leftX : rightX, y);
    m_progressView->move(bounds.center() - QPoint(m_progressView->width() / 2, m_progressView->height() / 2));
}

void FigureViewViewController::configure(FigureViewerViewController *delegate, FigureWindowController *windowController)
{
    m_figureViewerVCDelegate = delegate;
    m_figureWindowController = windowController;
    m_subscriptions.clear();
    bindActions();
    // Has to follow bindActions, which empties m_subscriptions: in the other order the toolbar's
    // sinks would be dropped as soon as they were stored.
    bindWindowActions();
}

void FigureViewViewController::bindActions()
{
    m_subscriptions.clear();
    // Called for its effect: the widgets used below exist only once the view has been loaded.
    view();
    m_figureView->setOverrideEscapeHandling(true);
    m_figureView->setOverrideArrowHandling(true);
    QPointer<FigureViewViewController> self(this);
    // Looks the delegate up at the moment of the press. Both this object and the delegate are held
    // by QPointer, so a press that comes after either is gone does nothing.
    auto viewer = [self]() -> FigureViewerViewController * { return self ? self->figureViewerVCDelegate() : nullptr; };
    m_nextFigure->pressed.sink([viewer](const base::Unit &) {
        if (auto *v = viewer())
            v->showNextFigure();
    }).store(m_subscriptions);
    m_previousFigure->pressed.sink([viewer](const base::Unit &) {
        if (auto *v = viewer())
            v->showPreviousFigure();
    }).store(m_subscriptions);
    // One sink serves both buttons. When the focus moves from one arrow to the other, Qt delivers
    // the loss before the gain, so the arrows end up shown.
    base::merge(m_nextFigure->focusChange.publisher(), m_previousFigure->focusChange.publisher())
        .sink([self](bool focused) {
            if (!self)
                return;
            if (focused)
                self->showArrowButtons();
            else
                self->hideArrowButtons();
        })
        .store(m_subscriptions);
    // The sinks above are dropped and remade at each configure, but these connections are not.
    // Without the mark on the widget, a second configure would make one key press act twice.
    if (!m_figureView->property("pagemoorBound").toBool()) {
        // Qt connections live as long as the pane; each is made once.
        m_figureView->setProperty("pagemoorBound", true);
        connect(m_figureView, &ScrollWheelView::onScrollLeft, this, [this] {
            if (auto *v = figureViewerVCDelegate())
                v->showPreviousFigure();
        });
        connect(m_figureView, &ScrollWheelView::onScrollRight, this, [this] {
            if (auto *v = figureViewerVCDelegate())
                v->showNextFigure();
        });
        // Where the keys are, for the log of a session driven by keys.
        connect(m_figureView, &BasicView::focusChange, this, [](bool focused) {
            PM_LOG(focused ? QStringLiteral("figure image has the keys") : QStringLiteral("figure image lost the keys"));
        });
        connect(m_figureView, &BasicView::equalPressed, this, &FigureViewViewController::zoomInWithBeep);
        connect(m_figureView, &BasicView::minusPressed, this, &FigureViewViewController::zoomOutWithBeep);
        connect(m_figureView, &BasicView::escapePressed, this, &FigureViewViewController::closeWindow);
        connect(m_figureView, &BasicView::downArrowPressed, this, &FigureViewViewController::scrollDownByLine);
        connect(m_figureView, &BasicView::leftArrowPressed, this, &FigureViewViewController::scrollLeftByLine);
        connect(m_figureView, &BasicView::rightArrowPressed, this, &FigureViewViewController::scrollRightByLine);
        connect(m_figureView, &BasicView::upArrowPressed, this, &FigureViewViewController::scrollUpByLine);
    }
}

void FigureViewViewController::bindWindowActions()
{
    if (!m_figureWindowController)
        return;
    QPointer<FigureViewViewController> self(this);
    m_figureWindowController->zoomInPressed.sink([self](const base::Unit &) {
        if (self)
            self->zoomIn();
    }).store(m_subscriptions);
    m_figureWindowController->zoomOutPressed.sink([self](const base::Unit &) {
        if (self)
            self->zoomOut();
    }).store(m_subscriptions);
    m_figureWindowController->helpPressed.sink([self](const base::Unit &) {
        if (self)
            self->toggleHelp();
    }).store(m_subscriptions);
}

void FigureViewViewController::closeWindow()
{
    if (FigureViewerViewController *viewer = figureViewerVCDelegate())
        viewer->closeWindow();
}

void FigureViewViewController::zoomIn()
{
    view();
    // The step is added to whatever the magnification is, with no snapping to multiples of it: 1.1
    // becomes 1.35, and 7.9 becomes 8.0 because 8.15 is over the limit.
    m_scrollView->setMagnification(std::min(maxFigureMagnification, m_scrollView->magnification() + figureMagnificationStep));
    updateZoomButtons();
    PM_LOG(QStringLiteral("figure magnification: %1").arg(m_scrollView->magnification()));
    magnificationChanged.send(m_scrollView->magnification());
}

void FigureViewViewController::zoomOut()
{
    view();
    // The mirror of zoomIn, held at the lower limit: 0.4 would give 0.15 and becomes 0.25.
    m_scrollView->setMagnification(std::max(minFigureMagnification, m_scrollView->magnification() - figureMagnificationStep));
    updateZoomButtons();
    PM_LOG(QStringLiteral("figure magnification: %1").arg(m_scrollView->magnification()));
    magnificationChanged.send(m_scrollView->magnification());
}

void FigureViewViewController::zoomInWithBeep()
{
    view();
    // The limit is tested before zoomIn is called, since zoomIn itself is silent there: it would
    // set 8.0 again and still send magnificationChanged.
    if (m_scrollView->magnification() >= maxFigureMagnification) {
        QApplication::beep();
        return;
    }
    zoomIn();
}

void FigureViewViewController::zoomOutWithBeep()
{
    view();
    if (m_scrollView->magnification() <= minFigureMagnification) {
        QApplication::beep();
        return;
    }
    zoomOut();
}

void FigureViewViewController::updateZoomButtons()
{
    if (!m_figureWindowController)
        return;
    // Strict comparisons switch off just the item that has nowhere left to go: at 8.0 zoom in is
    // disabled and zoom out stays enabled, at 0.25 the reverse.
    const double m = m_scrollView->magnification();
    if (QAction *item = m_figureWindowController->zoomInItem())
        item->setEnabled(m < maxFigureMagnification);
    if (QAction *item = m_figureWindowController->zoomOutItem())
        item->setEnabled(m > minFigureMagnification);
}

void FigureViewViewController::scrollByLine(int across, int down)
{
    // Flashed before the test below, so an arrow key gives a visible answer even at magnification
    // 1 or less, where the image is not moved.
    m_scrollView->flashScrollers();
    if (m_scrollView->magnification() <= 1.0)
        return;
    const QRectF shown = m_scrollView->visibleDocumentRect();
    // Turns a step on the screen into document units by dividing by the view's current scale. At a
    // scale of 2 the step is half of lineScroll in the document, so a key press moves the picture
    // equally far on the screen at any zoom. The horizontal scale is used for both directions.
    const double line = FigureScrollView::lineScroll / m_scrollView->transform().m11();
    m_scrollView->scrollToDocumentPoint(QPointF(shown.x() + across * line, shown.y() + down * line));
}

void FigureViewViewController::scrollLeftByLine()
{
    scrollByLine(-1, 0);
}

void FigureViewViewController::scrollRightByLine()
{
    scrollByLine(1, 0);
}

void FigureViewViewController::scrollDownByLine()
{
    scrollByLine(0, 1);
}

void FigureViewViewController::scrollUpByLine()
{
    scrollByLine(0, -1);
}

void FigureViewViewController::mouseEntered()
{
    // Read before showArrowButtons sets the flag. If the keyboard focus had already brought the
    // arrows up, m_mouseOverByMouse stays as it was, and mouseLeft can tell that the pointer did
    // not show them.
    const bool wasShowing = m_inTrackingArea;
    if (!figureViewerVCDelegate())
        return;
    showArrowButtons();
    if (!wasShowing)
        m_mouseOverByMouse = true;
    const QPoint next = m_nextFigure->mapToGlobal(m_nextFigure->rect().center());
    PM_LOG(QStringLiteral("figure arrows shown, next at %1,%2").arg(next.x()).arg(next.y()));
}

void FigureViewViewController::mouseLeft()
{
    // With a screen reader running, arrows that the pointer did not bring up stay when it leaves,
    // since the focus may still be on one of them.
    if (AccessibilitySettings::isScreenReaderRunning() && !m_mouseOverByMouse)
        return;
    if (figureViewerVCDelegate())
        hideArrowButtons();
}

void FigureViewViewController::showArrowButtons()
{
    view();
    m_inTrackingArea = true;
    const bool rtl = m_figureView->layoutDirection() == Qt::RightToLeft;
    m_nextFigure->setIcon(arrowImage(!rtl));
    m_previousFigure->setIcon(arrowImage(rtl));
}

void FigureViewViewController::hideArrowButtons()
{
    m_mouseOverByMouse = false;
    m_inTrackingArea = false;
    // Only the icons go. The buttons are not hidden, so they can still take the keyboard focus,
    // which brings the arrows back.
    m_nextFigure->setIcon(QIcon());
    m_previousFigure->setIcon(QIcon());
}

void FigureViewViewController::closeCurrentPopup()
{
    if (!m_currentPopup)
        return;
    // The popover object is kept after closing; popupsWillClose deletes it on a later turn of the
    // event loop, or showHelp replaces it.
    m_currentPopup->closePopup();
    m_currentPopup->untintButton();
}

void FigureViewViewController::toggleHelp()
{
    if (m_currentPopup && m_currentPopup->isShown()) {
        closeCurrentPopup();
        return;
    }
    showHelp();
}

void FigureViewViewController::showHelp()
{
    view();
    closeCurrentPopup();
    // The help controller is kept from one popover to the next. Each popover gets a raw pointer to
    // it, so it has to outlive them all.
    if (!m_helpVC) {
        m_helpVC = std::make_unique<KeyboardHelpViewController>();
        m_helpVC->showImageViewerShortcuts();
    }
    PopoversOptions options;
    options.title = tr("Help");
    options.sourceView = m_figureView;
    options.preferredEdge = PopoverEdge::maxY;
    m_currentPopup = std::make_unique<Popovers>(m_helpVC.get(), PopoversStyle::transient, options);
    m_currentPopup->setWillCloseDelegate(this);
    m_currentPopup->tintButton();
    // Over the top of the image, where it hides the least.
    const QRect bounds = m_figureView->rect();
    // The anchor is a 2 by 2 rectangle around the middle of the pane, 8 pixels below its top edge:
    // in a pane 600 wide it starts at x = 298.
    m_currentPopup->show(QRectF(bounds.center().x() - 1, bounds.top() + 8, 2, 2));
    PM_LOG(QStringLiteral("figure viewer help shown"));
}

void FigureViewViewController::popupsWillClose()
{
    PM_LOG(QStringLiteral("figure viewer help closed"));
    // Cleared on a later turn: the popover is still closing.
    QPointer<FigureViewViewController> self(this);
    // isShown is asked again when the turn comes, because showHelp may have put up a new popover
    // in the meantime, and that one must not be deleted.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_currentPopup && !self->m_currentPopup->isShown())
            self->m_currentPopup.reset();
    });
}

void FigureViewViewController::armTimer()
{
    m_timer.stop();
    // Calling again restarts the second, so quick stepping between figures counts from the latest
    // load. An image that arrives sooner stops the timer and no indicator appears.
    m_timer.start(1000);
}

void FigureViewViewController::timerFired()
{
    assertMainThread("FigureViewViewController::timerFired");
    // Both widgets are tested because stopLoadingIndicator acts on the indicator and leaves
    // m_progressView shown; its being visible doesn't prove that the indicator is.
    if (m_progressView && (m_progressView->isHidden() || !progressIndicatorVC()->view()->isVisible())) {
        progressIndicatorVC()->setVisible(true);
        progressIndicatorVC()->startAnimation();
        m_progressView->show();
        m_progressView->raise();
    }
}

void FigureViewViewController::stopLoadingIndicator()
{
    // The timer is stopped first, or a load that ends within the second would still be followed by
    // an indicator that nothing takes away.
    m_timer.stop();
    progressIndicatorVC()->animate(false);
}

bool FigureViewViewController::loadingIndicatorShown() const
{
    // Tests the member and isViewLoaded instead of calling progressIndicatorVC(), so that asking
    // neither creates the indicator nor loads its view.
    return m_progressIndicatorVC && m_progressIndicatorVC->isViewLoaded() && m_progressIndicatorVC->view()->isVisible();
}

} // namespace pagemoor
