#include "app/drillwise/DrillwiseTooltipViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwiseTooltipViewController", text);
}

} // namespace

DrillwiseTooltipViewController::~DrillwiseTooltipViewController()
{
    delete m_popup;
}

void DrillwiseTooltipViewController::close()
{
    if (m_popup)
        m_popup->hide();
}

void DrillwiseTooltipViewController::show(QWidget *anchor, DrillwiseCoordinator *coordinator,
                                          tessellor::QNDrillwiseEnrichmentToken token)
{
    m_coordinator = coordinator;
    m_token = token;
    delete m_popup;
    m_subscriptions.clear();
    if (!anchor || !anchor->window())
        return;
    // A small frame of the reader window, above the nudge: it takes no keyboard.
    auto *popup = new BasicView(anchor->window());
    popup->setObjectName(QStringLiteral("drillwiseTooltip"));
    popup->setCornerRadius(8);
    popup->setBorderWidth(1);
    popup->setBackgroundColor(PaletteColors::allOnes());
    popup->setBorderColor(PaletteColors::dropShadow());
    auto *column = new QVBoxLayout(popup);
    column->setContentsMargins(12, 8, 8, 10);
    auto *top = new QHBoxLayout;
    auto *badge = new QLabel(tr("POWER FEATURE"), popup);
    badge->setFont(SystemFonts::systemFont(12, QFont::Bold));
    QPalette badgePalette = badge->palette();
    badgePalette.setColor(QPalette::WindowText, PaletteColors::unselectedButton());
    badge->setPalette(badgePalette);
    top->addWidget(badge, 1);
    auto *closeButton = new CloseButton(popup);
    closeButton->setFixedSize(20, 20);
    closeButton->setup(tr("Close"));
    top->addWidget(closeButton);
    column->addLayout(top);
    const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    auto *text = new QLabel(rightToLeft ? tr("Answer Drillwise questions while you read by clicking on the popup nudge "
                                             "(below) or the icon in your margin (left)!")
                                        : tr("Answer Drillwise questions while you read by clicking on the popup nudge "
                                             "(below) or the icon in your margin (right)!"),
                            popup);
    text->setWordWrap(true);
    text->setFont(SystemFonts::systemFont(13));
    column->addWidget(text);
    m_tryIt = new BasicButton(popup);
    m_tryIt->setObjectName(QStringLiteral("drillwiseTryItOut"));
    AttributedTitle link;
    link.text = tr("Try it Out!");
    link.color = PaletteColors::linkText();
    link.font = SystemFonts::systemFont(13);
    link.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    m_tryIt->setAttributedTitle(link);
    m_tryIt->setBackgroundColor(Qt::transparent);
    m_tryIt->setToolTip(link.text);
    m_tryIt->setFixedHeight(22);
    column->addWidget(m_tryIt);
    popup->setFixedWidth(280);
    popup->adjustSize();
    // Above the nudge where there is room, else below it.
    const QPoint at = anchor->mapTo(anchor->window(), QPoint(0, 0));
    const int above = at.y() - popup->height() - 6;
    popup->move(std::max(0, at.x()), above >= 0 && at.y() > anchor->window()->height() / 2
                                         ? above
                                         : at.y() + anchor->height() + 6);
    popup->show();
    popup->raise();
    m_popup = popup;
    AccessibilityAnnouncer::announce(tr("POWER FEATURE"));
    QPointer<DrillwiseTooltipViewController> self(this);
    closeButton->pressed.sink([self](base::Unit) {
        if (self)
            self->close();
    }).store(m_subscriptions);
    m_tryIt->pressed.sink([self](base::Unit) {
        if (!self)
            return;
        self->close();
        if (self->m_token && self->m_coordinator)
            self->m_coordinator->showPanel(*self->m_token);
    }).store(m_subscriptions);
}

} // namespace pagemoor
