/*
 * Measures one or two short texts and paints each as a bordered, rounded label. configure() stores
 * the texts with the widths and height that measure() works out, and sizeHint() and paintEvent()
 * then read only these stored values, so measuring and drawing must use the same font. The
 * widget's font is set in the constructor, before a first configure().
 */
#include "app/library/views/ResourceKindTag.h"

#include "app/library/views/LibraryColors.h"
#include "app/style/AppearanceService.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

namespace pagemoor {

ResourceKindTag::ResourceKindTag(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFont(librarycolors::systemFont(14));
}

std::pair<QList<qreal>, qreal> ResourceKindTag::measure(const QStringList &kinds, const QFont &font)
{
    const QFontMetricsF metrics(font);
    QList<qreal> widths;
    for (const QString &kind : kinds)
        widths << metrics.horizontalAdvance(kind) + buttonBorderWidth;
    qreal height = nonWrappedHeight;
    if (widths.size() == 1 && widths[0] > maxWidth) {
        widths[0] = maxWidth;
        height = wrappedHeight;
    } else if (widths.size() == 2 && widths[0] + widths[1] + separatorWidth > maxWidth) {
        // For example, text widths of 100 and 60 become 118 and 78; with the gap that makes 208,
        // over 189, so each label gets (189 - 12) / 2 = 88.5.
        const qreal half = (maxWidth - separatorWidth) / 2;
        widths = {half, half};
        height = wrappedHeight;
    }
    return {widths, height};
}

void ResourceKindTag::configure(const QStringList &kinds)
{
    m_kinds = kinds;
    // Clearing the widths keeps paintEvent() from indexing the texts, since it loops over the
    // widths; kinds() still returns the rejected list.
    if (kinds.isEmpty() || kinds.size() > 2) {
        m_widths.clear();
        hide();
        return;
    }
    std::tie(m_widths, m_height) = measure(kinds, font());
    setToolTip(kinds.join(QStringLiteral(", ")));
    setAccessibleName(kinds.join(QStringLiteral(", ")));
    setFixedHeight(int(std::ceil(m_height)));
    // Whole at once: a frame drawn before the layout's next turn (the
    // window's first exposure) shows all of it, not a sliver of it.
    resize(sizeHint());
    updateGeometry();
    show();
    update();
}

QSize ResourceKindTag::sizeHint() const
{
    qreal width = 0;
    for (qreal w : m_widths)
        width += w;
    if (m_widths.size() == 2)
        width += separatorWidth;
    // The 2 extra pixels hold the 0.6 inset at which painting starts and the outer half of the
    // 1.15 border.
    return QSize(int(std::ceil(width)) + 2, int(std::ceil(m_height)));
}

void ResourceKindTag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    // In the dark look a deep step of the theme's ramp, where a pale tag
    // stood out as a white patch on the dark card.
    const bool dark = isDarkMode();
    const QColor fill = dark ? librarycolors::named("ThemeColor9A", "#00465C") : librarycolors::named("ThemeColor1A", "#EAF7FC");
    const QColor border = librarycolors::named("ThemeColor3A", "#75CFEC");
    qreal x = 0.6;
    for (int i = 0; i < m_widths.size(); ++i) {
        const QRectF rect(x, 0.6, m_widths[i], m_height - 1.2);
        painter.setPen(QPen(border, 1.15));
        painter.setBrush(fill);
        // A 28 high label has a 26.8 high rectangle and radius 13.4, so its ends are half circles;
        // at height 40 the radius stops at 15.
        painter.drawRoundedRect(rect, qMin(15.0, rect.height() / 2), qMin(15.0, rect.height() / 2));
        painter.setPen(dark ? QColor(QStringLiteral("#FFFFFF")) : QColor(QStringLiteral("#000000")));
        QTextOption option(Qt::AlignCenter);
        option.setWrapMode(QTextOption::WordWrap);
        painter.drawText(rect.adjusted(4, 0, -4, 0), m_kinds[i], option);
        x += m_widths[i] + separatorWidth;
    }
}

} // namespace pagemoor
