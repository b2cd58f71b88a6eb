/*
 * Turns each published download state into one of three looks: hidden, a ring painted by hand, or
 * a badge image. handle() picks the look, and each one passes through reset(), which leaves an
 * empty ring, no image and the cover blur hidden, before adding what it needs. paintEvent() then
 * decides by the image alone: a null image means the ring, a set image means the badge.
 */
#include "app/controls/images/DownloadProgressImageView.h"

#include "app/controls/images/DrawnImages.h"

#include <QAccessible>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

namespace {

constexpr qint64 announceIntervalMs = 5000;

// The event itself carries no text, so the description is set first; a client that reacts to the
// alert reads it from the view.
void raiseAlert(QWidget *view, const QString &text)
{
    view->setAccessibleDescription(text);
    QAccessibleEvent event(view, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace

DownloadProgressImageView::DownloadProgressImageView(QWidget *parent)
    : BasicImageView(parent), m_toolTipString(tr("Downloaded Book"))
{
    m_announcer = [this](const QString &text) { raiseAlert(this, text); };
}

void DownloadProgressImageView::configure(const base::Publisher<std::optional<DownloadState>> &downloadState,
                                          QWidget *coverBlurView)
{
    m_coverBlurView = coverBlurView;
    setBorderColor(Qt::transparent);
    setBackgroundColor(Qt::transparent);
    reset();
    hide();
    m_toolTipString.clear();
    setToolTip(QString());
    setAccessibleName(m_toolTipString);
    if (m_coverBlurView) {
        // A painted view (the views kit's basic view) takes the dimming as its
        // background colour property; the controls kit does not know its class.
        if (m_coverBlurView->metaObject()->indexOfProperty("backgroundColor") >= 0)
            m_coverBlurView->setProperty("backgroundColor", QColor(0, 0, 0, int(255 * 0.7)));
        m_coverBlurView->setAccessibleName(QString());
    }
    // The old subscription is let go before sink() runs, because the new publisher delivers its
    // current state on subscribing and two publishers must not drive the view at once.
    m_subscription = base::Cancellable();
    // A guarded pointer turns null when the view is destroyed, so a late delivery does nothing.
    QPointer<DownloadProgressImageView> self(this);
    m_subscription = downloadState.sink([self](const std::optional<DownloadState> &state) {
        if (self)
            self->handle(state);
    });
}

void DownloadProgressImageView::reset()
{
    if (m_coverBlurView)
        m_coverBlurView->hide();
    // The angle counts the degrees still missing: 360 is an empty ring, 0 a full one.
    m_endAngle = 360;
    setImage(QImage());
}

void DownloadProgressImageView::handle(const std::optional<DownloadState> &state)
{
    if (!state) {
        hideIndicator();
        return;
    }
    switch (state->kind) {
    case DownloadState::Kind::downloading:
        showProgress(state->progress);
        break;
    case DownloadState::Kind::bookOnDevice:
        showDownloaded();
        break;
    case DownloadState::Kind::bookInCloud:
        hideIndicator();
        break;
    }
}

void DownloadProgressImageView::hideIndicator()
{
    reset();
    hide();
    m_toolTipString.clear();
    setToolTip(QString());
    update();
}

void DownloadProgressImageView::showDownloaded()
{
    reset();
    show();
    m_toolTipString = tr("Downloaded Book");
    setToolTip(m_toolTipString);
    setAccessibleName(m_toolTipString);
    setImage(DrawnImages::checkmarkCircleFill());
}

void DownloadProgressImageView::showProgress(float progress)
{
    const float p = std::clamp(progress, 0.0f, 1.0f);
    show();
    // reset() hides the cover blur and sets the angle back to 360, so it has to come before both
    // are set below; run later, it would undo them.
    reset();
    if (m_coverBlurView)
        m_coverBlurView->show();
    // A progress of 0.25 leaves 270 degrees missing, and paintEvent() draws the other 90.
    m_endAngle = (1.0 - p) * 360.0;
    update();
    announceProgress(p);
}

void DownloadProgressImageView::announceProgress(float progress)
{
    const QString percent = QLocale().toString(std::lround(progress * 100.0)) + QLocale().percent();
    const QString text = tr("Downloading, %1").arg(percent);
    m_toolTipString = text;
    setToolTip(text);
    // The tooltip above changes on every call, while an announcement waits until 5000 ms have
    // passed since the last one. The timer is empty before the first announcement, so that one
    // goes out at once.
    if (m_lastAnnounceTime && m_lastAnnounceTime->elapsed() < announceIntervalMs)
        return;
    if (m_announcer)
        m_announcer(text);
    m_lastAnnounceTime.emplace();
    m_lastAnnounceTime->start();
}

void DownloadProgressImageView::paintEvent(QPaintEvent *event)
{
    BasicImageView::paintEvent(event);
    if (!image().isNull())
        return; // the badge is the whole look
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal m = std::min(width(), height());
    const QPointF c(width() / 2.0, height() / 2.0);
    auto circle = [&](qreal diameter) { return QRectF(c.x() - diameter / 2, c.y() - diameter / 2, diameter, diameter); };
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0), 0.5));
    // The hairline lies just outside the ring: in a 24 pixel view it has diameter 23, while the
    // ring of diameter 20 with its 2 wide pen reaches 22.
    painter.drawEllipse(circle(m - 1));
    painter.setPen(QPen(emptyColor, 2));
    painter.drawEllipse(circle(m - 4));
    painter.fillRect(QRectF(c.x() - squareDiameter / 2, c.y() - squareDiameter / 2, squareDiameter, squareDiameter),
                     emptyColor);
    // From the top, clockwise over the downloaded share of the circle.
    const qreal span = 360.0 - m_endAngle;
    if (span > 0) {
        painter.setPen(QPen(fillColor, 2, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. So 90
        // * 16 is the top and the minus sign turns clockwise; a span of 90 degrees becomes -1440.
        painter.drawArc(circle(m - 4), 90 * 16, -int(std::lround(span * 16)));
    }
}

} // namespace pagemoor
