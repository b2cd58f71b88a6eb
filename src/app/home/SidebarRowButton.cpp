/*
 * Draws one sidebar row by hand and handles its hover, focus and keys on top of QAbstractButton.
 * The setters and event handlers change a flag or a name and ask for a repaint; paintEvent() then
 * works out fill, ring, picture and title from the current state through fillColor(), textColor()
 * and textRect(). The same textRect() feeds heightForWidth(), so measuring and painting agree on
 * the room a title has.
 */
#include "app/home/SidebarRowButton.h"

#include "app/home/HomeIcons.h"
#include "app/library/views/LibraryColors.h"
#include "app/style/AccessibilitySettings.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace pagemoor {

namespace {

constexpr int kRing = 3;
constexpr int kIcon = 18;
constexpr int kLead = 16;
constexpr int kSpacing = 12;
// A row's width in the sidebar (its width less its margins).
constexpr int AppKitSidebarRowWidth = 204;

} // namespace

SidebarRowButton::SidebarRowButton(Style style, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFont(librarycolors::systemFont(14, m_style == Style::shelf ? QFont::Normal : QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarRowButton::setImageName(const QString &name)
{
    m_imageName = name;
    update();
}

// Compares with the title, so the title has to be set first. For a row titled "Sign Out" with the
// same help text, the description stays empty and a screen reader doesn't hear it twice.
void SidebarRowButton::setHelpText(const QString &text)
{
    setToolTip(text.isEmpty() ? this->text() : text);
    setAccessibleName(this->text());
    setAccessibleDescription(text == this->text() ? QString() : text);
}

void SidebarRowButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

// Focus alone is not enough: a click also gives this row the focus, and without full keyboard
// access no ring is drawn.
bool SidebarRowButton::showsFocusRing() const
{
    return hasFocus() && AccessibilitySettings::instance().isFullKeyboardAccessEnabled();
}

QColor SidebarRowButton::fillColor() const
{
    // Selection comes before hover, so the selected row keeps its colour under the pointer. A
    // disabled row doesn't take the hover fill.
    if (m_selected)
        return m_style == Style::shelf ? librarycolors::named("PaletteBrandSecondary", "#0093C4")
                                       : librarycolors::named("PaletteBrandPrimary", "#007FAD");
    if (m_hovered && isEnabled())
        return librarycolors::named("PaletteBrandPrimary", "#007FAD");
    if (m_style == Style::store)
        return librarycolors::named("PaletteAllOnes", "#FFFFFF");
    return Qt::transparent;
}

QColor SidebarRowButton::textColor() const
{
    // Checked first, so a disabled row has grey text even when it is selected or under the
    // pointer.
    if (!isEnabled())
        return librarycolors::named("PaletteUnselectedButton", "#757575");
    if (m_selected || m_hovered)
        return librarycolors::named("PaletteAllOnes", "#FFFFFF");
    return librarycolors::named("PaletteBrighterText", "#000000");
}

QRect SidebarRowButton::textRect(int width) const
{
    const bool picture = !m_imageName.isEmpty();
    // With a picture the title starts at 16 + 18 + 12 = 46, without one at 16. In a row 204 wide
    // that leaves 142 or 172 for the title, and at least 10 in a very narrow row.
    const int left = kLead + (picture ? kIcon + kSpacing : 0);
    return QRect(left, 0, qMax(10, width - left - kLead), rowHeight);
}

int SidebarRowButton::heightForWidth(int width) const
{
    if (m_style != Style::shelf)
        return rowHeight;
    // A shelf's title takes a second line when it needs one.
    const QFontMetrics metrics(font());
    // The whole title is measured on one line: in a row 204 wide without a picture, a title wider
    // than 172 gets the second line. The height does not grow beyond two lines.
    const int lines = metrics.horizontalAdvance(text()) > textRect(width).width() ? 2 : 1;
    return lines == 1 ? rowHeight : rowHeight + metrics.lineSpacing();
}

QSize SidebarRowButton::sizeHint() const
{
    // The sidebar's width decides the row's; the height follows the title.
    const int width = AppKitSidebarRowWidth;
    return QSize(width, heightForWidth(width));
}

void SidebarRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    // The fill stands inside the ring's place, so that the ring shows on the
    // sidebar's ground whether or not the row is selected.
    const QRectF fill = bounds.adjusted(kRing + 1, 2, -(kRing + 1), -2);
    // The local variable hides the method of the same name, hence the call through this.
    const QColor fillColor = this->fillColor();
    if (fillColor.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fillColor);
        painter.drawRoundedRect(fill, 6, 6);
    }
    if (showsFocusRing()) {
        QPen ring(librarycolors::named("PaletteBrandSecondary", "#0093C4"), kRing);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so an inset of half its width keeps the ring within the
        // left and right edges: it covers 0 to 3 there, and the fill starts at 4.
        painter.drawRoundedRect(bounds.adjusted(kRing / 2.0, kRing / 2.0 - 1, -kRing / 2.0, -(kRing / 2.0 - 1)), 8, 8);
    }
    const QColor text = textColor();
    const QFontMetrics metrics(font());
    QRect textArea = textRect(width());
    textArea.setHeight(height());
    int textWidth = qMin(metrics.horizontalAdvance(this->text()), textArea.width());
    int left = textArea.left();
    if (m_style == Style::store) {
        // Picture and title in the middle of the row.
        const int whole = (m_imageName.isEmpty() ? 0 : kIcon + kSpacing) + textWidth;
        // In a row 204 wide, a title of 50 with a picture makes 80 in all, so the group starts at
        // 62 and the title at 92. The picture is placed back from the title, at 92 - 12 - 18 = 62.
        left = qMax(kLead, (width() - whole) / 2) + (m_imageName.isEmpty() ? 0 : kIcon + kSpacing);
        textArea.moveLeft(left);
        // The spare pixel keeps a title that just fits from being elided.
        textArea.setWidth(textWidth + 1);
    }
    if (!m_imageName.isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        // The picture is drawn in the text's colour and for the screen's pixel ratio, so it
        // changes with hover and stays sharp on dense screens.
        const QImage icon = homeicons::drawn(m_imageName, kIcon, text, ratio);
        painter.drawImage(QRectF(left - kSpacing - kIcon, (height() - kIcon) / 2.0, kIcon, kIcon), icon);
    }
    painter.setPen(text);
    painter.setFont(font());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | (titleLines() > 1 ? Qt::TextWordWrap : 0);
    // A title that may wrap is passed whole; the others are cut with an ellipsis at the right.
    const QString shown = titleLines() > 1 ? this->text() : metrics.elidedText(this->text(), Qt::ElideRight, textArea.width());
    painter.drawText(textArea, flags, shown);
}

void SidebarRowButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void SidebarRowButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void SidebarRowButton::keyPressEvent(QKeyEvent *event)
{
    // QAbstractButton handles Space itself; Return and Enter are added here. Repeats from a held
    // key go to the base class, so holding Return presses the row once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SidebarRowButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void SidebarRowButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void SidebarRowButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The colours depend on the palette and the enabled state, so a change of either needs a
    // repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
}

} // namespace pagemoor
