/*
 * Builds a framed callout as a hidden child of the anchor's window, not as a window of its own.
 * The constructor makes the widgets, the owner may add rows to column(), and show() then measures,
 * places and raises the frame and starts to listen to the whole application's events.
 * eventFilter() turns an outside click or Escape into close(), which ends the listening and emits
 * closed().
 */
#include "app/drillwise/DrillwiseCallout.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/drillwise/DrillwiseImages.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwiseCallout", text);
}

void colourText(QLabel *label, std::function<QColor()> colour)
{
    setAppearanceColor(label, QPalette::WindowText, std::move(colour));
}

} // namespace

DrillwiseCallout::DrillwiseCallout(QWidget *anchor, Side side, const QString &text, QObject *parent)
    : QObject(parent), m_anchor(anchor), m_side(side)
{
    // Without an anchor m_frame stays null: show() and close() then have no effect and isShown()
    // is false.
    if (!anchor || !anchor->window())
        return;
    auto *frame = new BasicView(anchor->window());
    frame->setObjectName(QStringLiteral("drillwiseCallout"));
    frame->setCornerRadius(8);
    frame->setBorderWidth(1);
    onAppearance(frame, [frame = QPointer<BasicView>(frame)] {
        if (!frame)
            return;
        frame->setBackgroundColor(PaletteColors::allOnes());
        frame->setBorderColor(PaletteColors::dropShadow());
    });
    frame->setFocusPolicy(Qt::NoFocus);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 8, 8, 10);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto *star = new BasicImageView(frame);
    star->setObjectName(QStringLiteral("drillwiseCalloutStar"));
    star->setImage(DrillwiseImages::starFill());
    star->setFixedSize(12, 12);
    top->addWidget(star);
    auto *badge = new QLabel(tr("POWER FEATURE"), frame);
    badge->setFont(SystemFonts::systemFont(12, QFont::Bold));
    badge->setToolTip(badge->text());
    colourText(badge, &PaletteColors::unselectedButton);
    top->addWidget(badge, 1);
    m_close = new CloseButton(frame);
    m_close->setFixedSize(20, 20);
    m_close->setup(tr("Close"));
    m_close->setFocusPolicy(Qt::NoFocus);
    top->addWidget(m_close);
    column->addLayout(top);
    m_text = new QLabel(text, frame);
    m_text->setObjectName(QStringLiteral("drillwiseCalloutText"));
    m_text->setWordWrap(true);
    m_text->setFont(SystemFonts::systemFont(13));
    m_text->setToolTip(text);
    colourText(m_text, &PaletteColors::brightText);
    column->addWidget(m_text);
    // The width is fixed here so that show() can work out the height for it: the side margins of
    // 12 and 8 leave 260 for the text.
    frame->setFixedWidth(280);
    frame->hide();
    m_frame = frame;
    m_column = column;
    QPointer<DrillwiseCallout> self(this);
    m_close->pressed.sink([self](base::Unit) {
        if (self)
            self->close();
    }).store(m_subscriptions);
}

DrillwiseCallout::~DrillwiseCallout()
{
    qApp->removeEventFilter(this);
    // The frame belongs to the anchor's window; if that went first, the QPointer is null and the
    // delete does nothing. No closed() is sent from here.
    delete m_frame.data();
}

void DrillwiseCallout::show()
{
    if (!m_frame || !m_anchor)
        return;
    QWidget *window = m_frame->parentWidget();
    // As tall as its wrapped texts at its width.
    m_frame->layout()->activate();
    m_frame->setFixedHeight(m_frame->layout()->totalHeightForWidth(m_frame->width()));
    // Beside the anchor on the side asked for where it fits, else on the other.
    const QPoint at = m_anchor->mapTo(window, QPoint(0, 0));
    // Both places keep a gap of 6. For an anchor at y 40, 24 high, and a frame 90 high, above is
    // 40 - 90 - 6 = -56 and does not fit, while below is 40 + 24 + 6 = 70; in a window 800 high,
    // 70 + 90 = 160 fits, so even Side::above goes below.
    const int above = at.y() - m_frame->height() - 6;
    const int below = at.y() + m_anchor->height() + 6;
    const bool fitsAbove = above >= 0;
    const bool fitsBelow = below + m_frame->height() <= window->height();
    // Where neither side fits, the side asked for wins; above is then held at 0, so that the frame
    // does not start over the window's top edge.
    const int y = m_side == Side::above ? (fitsAbove || !fitsBelow ? std::max(0, above) : below)
                                        : (fitsBelow || !fitsAbove ? below : above);
    // Lined up with the anchor, inside the window.
    const int x = std::clamp(at.x() + m_anchor->width() / 2 - m_frame->width() / 2, 0,
                             std::max(0, window->width() - m_frame->width()));
    m_frame->move(x, y);
    m_frame->show();
    m_frame->raise();
    qApp->installEventFilter(this);
    AccessibilityAnnouncer::announce(tr("POWER FEATURE"));
    const QRect close(m_close->mapToGlobal(QPoint(0, 0)), m_close->size());
    PM_LOG(QStringLiteral("drillwise %1 close button at %2 %3 %4 %5")
               .arg(m_frame->objectName()).arg(close.x()).arg(close.y()).arg(close.width()).arg(close.height()));
}

void DrillwiseCallout::close()
{
    qApp->removeEventFilter(this);
    // isHidden() and not isVisible(): a callout in a window that is itself hidden still gets
    // closed and reported, while a second close() sends no second closed().
    if (!m_frame || m_frame->isHidden())
        return;
    m_frame->hide();
    PM_LOG(QStringLiteral("drillwise %1 closed").arg(m_frame->objectName()));
    emit closed();
}

bool DrillwiseCallout::isShown() const
{
    return m_frame && m_frame->isVisible();
}

bool DrillwiseCallout::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_frame || !m_frame->isVisible())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // A click outside the frame closes it and goes on where it went.
        auto *widget = qobject_cast<QWidget *>(watched);
        // Qt offers a press to the window object too, which is no QWidget; the cast gives null and
        // it is passed over.
        if (widget && widget != m_frame && !m_frame->isAncestorOf(widget))
            close();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
               && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_frame->window()) {
        close();
        // Escape is used up here, so the reader window does not act on it as well; an Escape in
        // another window goes through.
        return true;
    }
    return false;
}

} // namespace pagemoor
