/*
 * Runs the busy indicator through its container: setup() installs the view there, sizes the
 * container for the kind and leaves it hidden, and animate() then shows or hides it and starts or
 * stops the motion. The two dot kinds are restarted by a repeating timer through doAnimate(), the
 * circle and wheel use the view's own spin, and the bar relies on QProgressBar's indeterminate
 * mode. Without a container animate() does nothing, so setup() has to come first.
 */
#include "app/views/progress/ProgressIndicatorViewController.h"

#include "app/views/basic/ConstraintUtils.h"
#include "app/views/progress/ProgressIndicatorView.h"

#include <QProgressBar>

namespace pagemoor {

ProgressIndicatorViewController::ProgressIndicatorViewController(QObject *parent)
    : ViewController(parent), m_toolTip(tr("Please Wait..."))
{
    connect(&m_progressTimer, &QTimer::timeout, this, &ProgressIndicatorViewController::doAnimate);
}

ProgressIndicatorView *ProgressIndicatorViewController::theView()
{
    return static_cast<ProgressIndicatorView *>(view());
}

QWidget *ProgressIndicatorViewController::loadView()
{
    return new ProgressIndicatorView;
}

void ProgressIndicatorViewController::viewDidLoad()
{
    connect(theView(), &ProgressIndicatorView::backgroundPressed, this,
            &ProgressIndicatorViewController::pressed);
}

void ProgressIndicatorViewController::setup(QWidget *parentView, std::optional<ProgressType> type,
                                            SizeConstraints constraints,
                                            std::optional<double> maxValue)
{
    m_parentView = parentView;
    m_type = type.value_or(ProgressType::FiveDots);
    QProgressBar *bar = theView()->bar();
    // QProgressBar counts in whole numbers, so the maximum is held in thousandths: the default 1.0
    // becomes 1000, and 2.5 becomes 2500.
    bar->setMaximum(int(maxValue.value_or(1.0) * 1000));
    bar->setValue(0);
    if (parentView) {
        // setParent() hides a widget, so it has to be shown again afterwards.
        theView()->setParent(parentView);
        ConstraintUtils::addFullViewConstraints(theView(), parentView);
        theView()->show();
    }
    m_progressTimer.stop();
    configureForProgressType(constraints);
    setVisible(false);
}

void ProgressIndicatorViewController::configureForProgressType(SizeConstraints constraints)
{
    setVisible(false);
    theView()->setProgressType(m_type);
    QProgressBar *bar = theView()->bar();
    // A range of 0 to 0 would make the bar indeterminate, so a maximum that isn't positive falls
    // back to 1000.
    if (m_type == ProgressType::Bar)
        bar->setRange(0, bar->maximum() > 0 ? bar->maximum() : 1000);
    // Both sides must be free to size: with only one of them the container keeps its size, even
    // for the bar, which fixes just the height.
    if (!m_parentView || !constraints.width || !constraints.height)
        return;
    switch (m_type) {
    case ProgressType::FiveDots:
        m_parentView->setFixedSize(210, 58);
        break;
    case ProgressType::Circle:
        m_parentView->setFixedSize(78, 78);
        break;
    case ProgressType::Bar:
        m_parentView->setFixedHeight(20);
        break;
    case ProgressType::Wheel:
        m_parentView->setFixedSize(20, 20);
        break;
    case ProgressType::ThreeDots:
        m_parentView->setFixedSize(40, 40);
        break;
    }
}

void ProgressIndicatorViewController::setVisible(bool visible)
{
    if (m_parentView)
        m_parentView->setVisible(visible);
    m_accessible = visible;
    theView()->setAccessibleName(visible ? m_toolTip : QString());
    theView()->bar()->setAccessibleName(visible ? m_toolTip : QString());
}

void ProgressIndicatorViewController::setToolTip(const std::optional<QString> &text)
{
    m_toolTip = text.value_or(tr("Please Wait..."));
    theView()->setAccessibleName(m_toolTip);
}

void ProgressIndicatorViewController::animate(bool on)
{
    if (!m_parentView)
        return;
    if (!on) {
        setVisible(false);
        m_progressTimer.stop();
        theView()->stopAll();
        return;
    }
    // isHidden() looks at the container's own flag, not at whether its window is on screen, so a
    // repeated animate(true) leaves a running cycle undisturbed.
    if (m_parentView->isHidden()) {
        setVisible(true);
        startAnimation();
    }
}

void ProgressIndicatorViewController::startAnimation()
{
    m_progressTimer.stop();
    theView()->stopAll();
    QProgressBar *bar = theView()->bar();
    switch (m_type) {
    case ProgressType::FiveDots:
    case ProgressType::ThreeDots:
        m_progressTimer.start(m_type == ProgressType::FiveDots ? 2250 : 1000);
        // The timer first fires after a whole interval, so the first cycle is queued for the next
        // turn of the event loop.
        QMetaObject::invokeMethod(this, &ProgressIndicatorViewController::doAnimate,
                                  Qt::QueuedConnection);
        break;
    case ProgressType::Circle:
    case ProgressType::Wheel:
        theView()->startSpinning();
        break;
    case ProgressType::Bar:
        bar->setRange(0, 0); // indeterminate
        break;
    }
}

void ProgressIndicatorViewController::doAnimate()
{
    // The queued call may arrive after animate(false) has stopped the timer; this check keeps it
    // from starting the dots again.
    if (m_progressTimer.isActive())
        theView()->startCycle();
}

} // namespace pagemoor
