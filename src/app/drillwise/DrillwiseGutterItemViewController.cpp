/*
 * Shows one practice-question set as a card whose colour and texts come from the coordinator's
 * view model. Calling configure stores the callbacks and the set, then updateStatus fills the
 * widgets, chooses the button's position, lays out the card and binds the signals again. The
 * children are placed by hand without a Qt layout, so m_buttonTop decides the card's height as
 * well. The card and its button share the same two callbacks, one for presses and one for focus
 * changes.
 */
#include "app/drillwise/DrillwiseGutterItemViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QFontMetrics>

namespace pagemoor {

DrillwiseGutterItemViewController::DrillwiseGutterItemViewController(DrillwiseCoordinator *delegate, QObject *parent)
    : GutterDrillwiseItem(parent), m_delegate(delegate)
{
}

QWidget *DrillwiseGutterItemViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("drillwiseGutterItem"));
    m_theView->setCornerRadius(10);
    m_theView->setShadowOffset(QSizeF(0, -2));
    m_theView->setShadowRadius(10);
    m_theView->setShadowOpacity(1.0f);
    m_colorLine = new QWidget(m_theView);
    m_colorLine->setObjectName(QStringLiteral("drillwiseGutterItemLine"));
    m_colorLine->setAutoFillBackground(true);
    m_statusLabel = new QLabel(m_theView);
    m_statusLabel->setObjectName(QStringLiteral("drillwiseGutterItemStatus"));
    m_statusLabel->setFont(SystemFonts::systemFont(11));
    m_statusLabel->setWordWrap(true);
    m_button = new BasicButton(m_theView);
    m_button->setObjectName(QStringLiteral("drillwiseGutterItemButton"));
    m_button->setBackgroundColor(Qt::transparent);
    m_button->setFocusPolicy(Qt::StrongFocus);
    // Fetches the colours afresh and repeats updateStatus, because the line, the status and the
    // button title get their colours there. While loadView runs m_token is still empty, as
    // configure and updateStatus both call view() before they set it.
    onAppearance(m_theView, [self = QPointer<DrillwiseGutterItemViewController>(this)] {
        if (!self || !self->m_theView)
            return;
        self->m_theView->setBackgroundColor(PaletteColors::allOnes());
        self->m_theView->setShadowColor(PaletteColors::dropShadow());
        if (self->m_token)
            self->updateStatus(*self->m_token);
    });
    // Hovering moves the shadow from offset -2 and radius 10 to -4 and 4. Leaving restores the
    // values set at the top of loadView, so the two places have to change together.
    QObject::connect(m_theView, &BasicView::enteredTrackingArea, m_theView, [view = m_theView] {
        view->setShadowOffset(QSizeF(0, -4));
        view->setShadowRadius(4);
    });
    QObject::connect(m_theView, &BasicView::leftTrackingArea, m_theView, [view = m_theView] {
        view->setShadowOffset(QSizeF(0, -2));
        view->setShadowRadius(10);
    });
    return m_theView;
}

// The callbacks are looked up at the moment of a press or focus change, so a card configured again
// for another set acts on the new set with the new callbacks.
void DrillwiseGutterItemViewController::configure(tessellor::QNDrillwiseEnrichmentToken token,
                                                  std::function<void(tessellor::QNDrillwiseEnrichmentToken)> action,
                                                  std::function<void()> focus)
{
    view();
    m_focus = std::move(focus);
    m_action = std::move(action);
    m_token = token;
    updateStatus(token);
}

// Returns the button's title, or an empty string when the coordinator or its model is gone; in
// that case the widgets keep what they showed before.
QString DrillwiseGutterItemViewController::updateStatus(tessellor::QNDrillwiseEnrichmentToken token)
{
    view();
    DrillwiseViewModel *model = m_delegate ? m_delegate->drillwiseViewModel() : nullptr;
    if (!model)
        return {};
    m_token = token;
    const QColor colour = model->statusColor(token);
    QPalette linePalette = m_colorLine->palette();
    linePalette.setColor(QPalette::Window, colour);
    m_colorLine->setPalette(linePalette);
    const std::optional<QString> status = model->statusText(token);
    m_colorLine->setToolTip(status.value_or(QString()));
    m_colorLine->setAccessibleName(status.value_or(QString()));
    // A set without a status hides the label and leaves its old text in place; the line's tooltip
    // and accessible name become empty.
    if (status) {
        m_statusLabel->setText(*status);
        QPalette statusPalette = m_statusLabel->palette();
        statusPalette.setColor(QPalette::WindowText, colour);
        m_statusLabel->setPalette(statusPalette);
        m_statusLabel->setToolTip(*status);
        m_statusLabel->show();
    } else {
        m_statusLabel->hide();
    }
    const QString title = model->buttonTitle(token);
    const QString label = model->accessibilityLabel(token);
    m_theView->setAccessibleName(label);
    AttributedTitle attributed;
    attributed.text = title;
    attributed.color = PaletteColors::brightText();
    attributed.font = SystemFonts::systemFont(13);
    attributed.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    m_button->setAttributedTitle(attributed);
    m_button->setAccessibleName(label);
    m_button->setToolTip(label);
    // Has to be set before layoutCard, which reads it both for the button's position and, through
    // cardHeight, for the length of the line.
    m_buttonTop = status ? buttonTopWithStatus : buttonTopWithoutStatus;
    layoutCard();
    bindUI();
    return title;
}

void DrillwiseGutterItemViewController::bindUI()
{
    // This runs after each status update, so the earlier bindings must go first, or one press
    // would call the action several times. Clearing the set covers the button; the card's own
    // signals are Qt connections and need the explicit disconnects.
    m_subscriptions.clear();
    QObject::disconnect(m_theView, &BasicView::pressed, this, nullptr);
    QObject::disconnect(m_theView, &BasicView::focusChange, this, nullptr);
    QPointer<DrillwiseGutterItemViewController> self(this);
    m_button->pressed.sink([self](base::Unit) {
        if (self && self->m_action && self->m_token)
            self->m_action(*self->m_token);
    }).store(m_subscriptions);
    QObject::connect(m_theView, &BasicView::pressed, this, [self] {
        if (self && self->m_action && self->m_token)
            self->m_action(*self->m_token);
    });
    m_button->focusChange.sink([self](bool) {
        if (self && self->m_focus)
            self->m_focus();
    }).store(m_subscriptions);
    QObject::connect(m_theView, &BasicView::focusChange, this, [self](bool) {
        if (self && self->m_focus)
            self->m_focus();
    });
}

void DrillwiseGutterItemViewController::layoutCard()
{
    // The floor of 80 keeps the children's widths positive: the status label gets 80 - 32 = 48 and
    // the button 52. The cardHeight call below also resizes the view to this width. With a status
    // the line is 77 - 20 = 57 long, which leaves 10 above and below it.
    const int width = std::max(80, m_theView->width());
    m_colorLine->setGeometry(10, 10, 4, int(cardHeight(width)) - 20);
    m_statusLabel->setGeometry(22, 12, width - 32, 20);
    m_button->setGeometry(18, int(m_buttonTop), width - 28, 24);
}

// The height is the button's top plus its height of 24 and 14 below it: 39 + 24 + 14 = 77 with a
// status, 20 + 24 + 14 = 58 without. Asking for it also resizes the card.
double DrillwiseGutterItemViewController::cardHeight(double width)
{
    view();
    m_theView->resize(int(width), m_theView->height());
    const double height = m_buttonTop + 24 + 14;
    m_theView->resize(int(width), int(height));
    return height;
}

// Null until the view has been loaded, as this does not call view() itself.
QWidget *DrillwiseGutterItemViewController::focusView()
{
    return m_button;
}

} // namespace pagemoor
