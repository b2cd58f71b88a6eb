#include "app/controls/buttons/TOCButton.h"

#include "app/style/SystemFonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pagemoor {

namespace {

constexpr qreal labelColumn = 55;
constexpr qreal titleInset = labelColumn + 4;
constexpr qreal lineUnit = 18;

// The height of a text at a width; a text of one line that fits is one
// line of its font high, without laying it out.
qreal textHeightAt(const QString &text, const TextAttributes &attributes, qreal width)
{
    const QFont font = attributes.font.value_or(SystemFonts::system16());
    const QFontMetricsF metrics(font);
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width)
        return metrics.height();
    return AttributedString(text, attributes).height(width, 0, SystemFonts::system16());
}

} // namespace

TOCButton::TOCButton(QWidget *parent) : BasicButton(parent) {}

const TOCButton::Measured &TOCButton::measured() const
{
    if (m_measured.width != width() || m_measured.title != titleText || m_measured.label != pageLabel
        || !(m_measured.titleAttributes == titleAttributes) || !(m_measured.labelAttributes == pageLabelAttributes)) {
        m_measured = { width(), titleText, titleAttributes, pageLabel, pageLabelAttributes,
                       textHeightAt(titleText, titleAttributes, width() - titleInset),
                       textHeightAt(pageLabel, pageLabelAttributes, labelColumn) };
    }
    return m_measured;
}

qreal TOCButton::titleHeight() const
{
    return measured().titleHeight;
}

qreal TOCButton::labelHeight() const
{
    return measured().labelHeight;
}

qreal TOCButton::requiredHeight() const
{
    const qreal titleLines = std::trunc(titleHeight() / lineUnit);
    const qreal labelLines = std::trunc(labelHeight() / lineUnit);
    return (std::max(titleLines, labelLines) - 1) * 16 + 40;
}

qreal TOCButton::textHeight() const
{
    return std::max(titleHeight(), labelHeight());
}

void TOCButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const QFont font = SystemFonts::system16();
    const QColor textColor = palette().color(QPalette::ButtonText);
    const qreal h = textHeight();
    const qreal y = (height() - h) / 2;
    AttributedString(titleText, titleAttributes).draw(painter, QRectF(0, y, width() - titleInset, h), font, textColor);
    AttributedString(pageLabel, pageLabelAttributes)
        .draw(painter, QRectF(width() - labelColumn, y, labelColumn, h), font, textColor);
}

} // namespace pagemoor
