/*
 * Builds the small card that offers a set in view, fills it from the view model and turns its
 * presses into calls on the coordinator. Widgets and signals are set up together in loadView;
 * configure then fills in one set and remembers its token. Until there is a token, open and
 * dismiss do nothing. The card does not hide itself: both ways out go through the coordinator's
 * closeNudge, and opening calls showPanel after it.
 */
#include "app/drillwise/DrillwiseNudgeViewController.h"

#include "app/controls/buttons/CloseButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/ImageHelpers.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/margin/GutterButtonImages.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwiseNudgeViewController", text);
}

} // namespace

DrillwiseNudgeViewController::DrillwiseNudgeViewController(DrillwiseCoordinator *coordinator, QObject *parent)
    : ViewController(parent), m_coordinator(coordinator)
{
}

QWidget *DrillwiseNudgeViewController::loadView()
{
    auto *root = new BasicView;
    root->setObjectName(QStringLiteral("drillwiseNudge"));
    root->setBackgroundColor(Qt::transparent);
    auto *outer = new QVBoxLayout(root);
    outer->setContentsMargins(12, 6, 12, 0);
    m_inner = new BasicView(root);
    m_inner->setObjectName(QStringLiteral("drillwiseNudgeCard"));
    m_inner->setCornerRadius(12);
    m_inner->setBorderWidth(1);
    m_inner->setShadowOpacity(0.8f);
    m_inner->setShadowOffset(QSizeF(0, -4));
    m_inner->setShadowRadius(8);
    m_inner->setCursor(Qt::PointingHandCursor);
    // The weak pointer covers a callback that comes after the card is gone. Background, border and
    // shadow are all fetched again here, so they follow the appearance.
    onAppearance(m_inner, [inner = QPointer<BasicView>(m_inner)] {
        if (!inner)
            return;
        inner->setBackgroundColor(PaletteColors::allOnes());
        inner->setBorderColor(PaletteColors::dropShadow10());
        inner->setShadowColor(PaletteColors::dropShadow10());
    });
    outer->addWidget(m_inner);
    auto *row = new QHBoxLayout(m_inner);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(10);
    m_icon = new QLabel(m_inner);
    m_icon->setFixedSize(36, 36);
    // The icon's pixmap is made larger than the label and scaled down to its 36 x 36.
    m_icon->setScaledContents(true);
    row->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title = new QLabel(m_inner);
    m_title->setObjectName(QStringLiteral("drillwiseNudgeTitle"));
    m_title->setFont(SystemFonts::systemFont(15, QFont::Medium));
    m_status = new QLabel(m_inner);
    m_status->setObjectName(QStringLiteral("drillwiseNudgeStatus"));
    m_status->setFont(SystemFonts::systemFont(13, QFont::Medium));
    texts->addWidget(m_title);
    texts->addWidget(m_status);
    row->addLayout(texts, 1);
    auto *open = new TintedImageButton(m_inner);
    open->setObjectName(QStringLiteral("drillwiseNudgeOpen"));
    open->setFixedSize(28, 28);
    open->setBackgroundColor(Qt::transparent);
    open->setAccessibleName(tr("Show Drillwise"));
    m_openButton = open;
    row->addWidget(open);
    m_closeButton = new CloseButton(m_inner);
    m_closeButton->setObjectName(QStringLiteral("drillwiseNudgeClose"));
    m_closeButton->setFixedSize(24, 24);
    m_closeButton->setup(tr("Close"));
    row->addWidget(m_closeButton);
    onAppearance(root, [self = QPointer<DrillwiseNudgeViewController>(this), open = QPointer<TintedImageButton>(open)] {
        if (!self || !open)
            return;
        // Reuses the small down chevron, turned by 180 so that it points the other way.
        open->setBaseImage({ ImageHelpers::rotated(DrawnImages::chevronDownSmall(), 180), PaletteColors::brightText(), std::nullopt,
                             std::nullopt });
        QPalette titlePalette = self->m_title->palette();
        titlePalette.setColor(QPalette::WindowText, PaletteColors::brightText());
        self->m_title->setPalette(titlePalette);
    });
    QPointer<DrillwiseNudgeViewController> self(this);
    // The handlers hold a weak pointer to the controller, so a press that comes after it is gone
    // does nothing.
    open->pressed.sink([self](base::Unit) {
        if (self)
            self->open();
    }).store(m_subscriptions);
    // The whole card acts as an open button, which is why it has the pointing hand cursor.
    QObject::connect(m_inner, &BasicView::pressed, this, &DrillwiseNudgeViewController::open);
    m_closeButton->pressed.sink([self](base::Unit) {
        if (self)
            self->dismiss();
    }).store(m_subscriptions);
    // Needed for eventFilter to see the button's show, move and resize events.
    open->installEventFilter(this);
    // The shadow fades from 0.8 to 0.6 under the pointer. The second value must match the one set
    // on the card above, or the card would look different after the first hover.
    QObject::connect(m_inner, &BasicView::enteredTrackingArea, m_inner, [inner = m_inner] { inner->setShadowOpacity(0.6f); });
    QObject::connect(m_inner, &BasicView::leftTrackingArea, m_inner, [inner = m_inner] { inner->setShadowOpacity(0.8f); });
    return root;
}

// Watches without consuming: the event goes on to the base class in each case, so the button still
// handles it.
bool DrillwiseNudgeViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Where the open button is, each time it shows or moves.
    if (watched == m_openButton && m_openButton->isVisible()
        && (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // In screen coordinates, so the logged place depends on where the window stands as well as
        // on the layout.
        const QRect shown(m_openButton->mapToGlobal(QPoint(0, 0)), m_openButton->size());
        PM_LOG(QStringLiteral("drillwise nudge open button at %1 %2 %3 %4")
                   .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()));
    }
    return ViewController::eventFilter(watched, event);
}

// The icon serves as the anchor; it is null until the view has been loaded.
QWidget *DrillwiseNudgeViewController::tooltipAnchorView() const
{
    return m_icon;
}

// Fills the card for one set and returns its title. A set without an id returns an empty string at
// once and leaves the former set, texts and token as they were. Without a view model the texts are
// empty and the status colour is a fallback, but the token is still stored.
QString DrillwiseNudgeViewController::configure(const tessellor::QNContentPoiDrillwise &poi, bool withMargin)
{
    view();
    if (!poi.enrichment.id)
        return {};
    m_token = poi.enrichment;
    DrillwiseViewModel *model = m_coordinator ? m_coordinator->drillwiseViewModel() : nullptr;
    const auto statuses = model ? model->drillwiseStatusCollection().value() : nullptr;
    // Counts as 0 when there is no model or no status collection yet.
    const int status = statuses ? statuses->getState(poi.enrichment) : 0;
    // Two pixels for each point of the 36-point icon, to stay sharp on a dense screen.
    const int px = 72;
    // Without the margin both numbers are passed as 0, whatever the set holds: a count of 3 with
    // status 1 gives 3 and 1 with the margin, 0 and 0 without.
    m_icon->setPixmap(QPixmap::fromImage(drillwiseButtonImage(withMargin ? poi.contentsCount : 0, withMargin ? status : 0, px)));
    const QString label = model ? model->accessibilityLabel(poi.enrichment) : QString();
    for (QWidget *w : { static_cast<QWidget *>(m_icon.data()), static_cast<QWidget *>(m_openButton.data()),
                        static_cast<QWidget *>(m_title.data()), static_cast<QWidget *>(m_status.data()) })
        w->setToolTip(label);
    const QString title = model ? model->title(poi.enrichment) : QString();
    m_title->setText(title);
    const QString statusText = model ? model->statusText(poi.enrichment).value_or(QString()) : QString();
    m_status->setText(statusText);
    QPalette statusPalette = m_status->palette();
    statusPalette.setColor(QPalette::WindowText, model ? model->statusColor(poi.enrichment) : PaletteColors::unselectedButton());
    m_status->setPalette(statusPalette);
    // For a set titled "Quiz 2" the card is named "Quiz 2 toast" and its close button "Close Quiz
    // 2 toast", in place of the plain "Close" given by loadView.
    const QString toast = tr("%1 toast").arg(title);
    m_inner->setAccessibleName(toast);
    // Both values go into one arg call, which fills the places in a single pass; a title that
    // itself contains "%1" is then left alone.
    m_closeButton->setup(tr("%1 %2").arg(tr("Close"), toast));
    // Spoken on each configure that gets this far. The brackets are left out when the set has no
    // status, so that no empty pair is read.
    AccessibilityAnnouncer::announce(statusText.isEmpty()
                                         ? tr("Pagemoor Drillwise %1 available").arg(title)
                                         : tr("Pagemoor Drillwise %1 available (%2)").arg(title, statusText));
    return title;
}

void DrillwiseNudgeViewController::open()
{
    if (!m_token || !m_coordinator)
        return;
    // Copied before the nudge is closed, so that showPanel gets the same set even if closing
    // changes m_token.
    const auto token = *m_token;
    m_coordinator->closeNudge(token);
    // A coroutine whose task is not awaited: open returns without waiting for the panel to finish
    // opening.
    m_coordinator->showPanel(token);
}

// Closes the nudge for this set without opening the panel.
void DrillwiseNudgeViewController::dismiss()
{
    if (m_token && m_coordinator)
        m_coordinator->closeNudge(*m_token);
}

} // namespace pagemoor
