/*
 * Lets the label draw its text and then fills the bars over it. The bar positions come from a
 * second layout of the same text, in the same font and at the field's width, made afresh for each
 * call.
 */
#include "app/controls/text/UnderlinedTextFieldCell.h"

#include "app/style/SystemFonts.h"

#include <QPainter>
#include <QTextLayout>

namespace pagemoor {

UnderlinedTextFieldCell::UnderlinedTextFieldCell(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The bars are laid out in this font, so the text is shown in it too.
    setFont(SystemFonts::system14());
}

QList<QRectF> UnderlinedTextFieldCell::underlineBars() const
{
    const QString content = text();
    if (content.isEmpty())
        return {};
    QTextLayout layout(content, SystemFonts::system14());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the height is read, since it decides which text falls on
        // the line.
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    qreal usedWidth = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        usedWidth = std::max(usedWidth, layout.lineAt(i).naturalTextWidth());
    // The text is not empty here, so there is a first line. Its height is used for both bars.
    const qreal lineHeight = layout.lineAt(0).height();

    auto glyphWidth = [&](const QTextLine &line, int position) {
        return std::abs(line.cursorToX(position + 1) - line.cursorToX(position));
    };
    QList<QRectF> bars;
    const QTextLine first = layout.lineAt(0);
    bars.append(QRectF(2, lineHeight + 1, std::min(first.naturalTextWidth(), usedWidth), 3));
    if (layout.lineCount() > 1) {
        const QTextLine second = layout.lineAt(1);
        qreal width = second.naturalTextWidth();
        if (layout.lineCount() > 2)
            width += glyphWidth(layout.lineAt(2), layout.lineAt(2).textStart());
        // A second line without visible width, such as an empty one, gets no bar unless a third
        // line adds to it.
        if (width > 0)
            bars.append(QRectF(2, 2 * lineHeight + 1, std::min(width, usedWidth), 3));
    }
    return bars;
}

void UnderlinedTextFieldCell::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!underlineColor)
        return;
    QPainter painter(this);
    for (const QRectF &bar : underlineBars())
        painter.fillRect(bar, *underlineColor);
}

} // namespace pagemoor
