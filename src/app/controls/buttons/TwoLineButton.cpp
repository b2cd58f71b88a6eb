/*
 * Measures a title within two lines and, once setHeightConstraint has been called, fixes the
 * button's height to match. Changes of title, font and width all lead to applyHeightConstraint,
 * which does nothing before that call. Painting uses the same measurement to centre the text, but
 * leaves the height alone.
 */
#include "app/controls/buttons/TwoLineButton.h"

#include "app/controls/text/AttributedString.h"
#include "app/style/SystemFonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pagemoor {

TwoLineButton::TwoLineButton(QWidget *parent) : BasicButton(parent) {}

TwoLineButton::TwoLineButton(const QString &title, QWidget *parent) : BasicButton(title, parent) {}

void TwoLineButton::setTitle(const QString &title)
{
    setText(title);
    // An attributed title carries its own text, so it is updated too; its font and colour are
    // kept.
    if (attributedTitle()) {
        AttributedTitle shown = *attributedTitle();
        shown.text = title;
        setAttributedTitle(shown);
    }
    applyHeightConstraint();
}

QFont TwoLineButton::titleFont() const
{
    return attributedTitle() ? attributedTitle()->font : SystemFonts::system16();
}

qreal TwoLineButton::measuredTitleHeight() const
{
    const QFont font = titleFont();
    const qreal lineHeight = QFontMetricsF(font).height();
    // For a line height of 19.2 the cap is (19 + 1) * 2 = 40. A title laid out 38.4 high stays
    // below it and, being over 32, makes heightConstant 48.
    const qreal maxHeight = (std::round(lineHeight) + 1) * 2;
    const AttributedString title(shownTitle().text, TextAttributes{font, std::nullopt, std::nullopt});
    const qreal bound = std::min(maxHeight, title.height(width() - 30, 2, font));
    // Never less than one line, even for an empty title.
    return std::max(lineHeight, bound);
}

void TwoLineButton::setHeightConstraint()
{
    m_constrained = true;
    applyHeightConstraint();
}

void TwoLineButton::applyHeightConstraint()
{
    if (!m_constrained)
        return;
    const int constant = heightConstant();
    // setFixedHeight can cause a resize, which calls this method again through resizeEvent. The
    // check ends that loop once the height and both limits match.
    if (height() != constant || minimumHeight() != constant || maximumHeight() != constant)
        setFixedHeight(constant);
}

void TwoLineButton::resizeEvent(QResizeEvent *event)
{
    BasicButton::resizeEvent(event);
    applyHeightConstraint();
}

void TwoLineButton::changeEvent(QEvent *event)
{
    BasicButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyHeightConstraint();
}

void TwoLineButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const AttributedTitle shown = shownTitle();
    const QFont font = titleFont();
    const qreal h = measuredTitleHeight();
    AttributedString(shown.text, TextAttributes{font, shown.color, std::nullopt})
        .draw(painter, QRectF(indent, (height() - h) * 0.5, width() - 2 * indent, h), font, shown.color);
}

} // namespace pagemoor
