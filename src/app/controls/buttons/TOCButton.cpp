#include "app/controls/buttons/TOCButton.h"

#include "app/style/SystemFonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>

#include <cmath>

namespace pagemoor {

namespace {

constexpr qreal labelColumn = 55;
constexpr qreal titleInset = labelColumn + 4;
constexpr qreal lineUnit = 18;

// What one-line texts of a font are measured by, found once per font: the
// height of one line as the text layout makes it (leading and all), and the
// font's own characters. A character the font lacks is drawn in another
// font, whose line may be taller: QFontMetricsF::inFont counts those others.
struct FontFacts
{
    qreal lineHeight = 0;
    qreal emptyHeight = 0; // of an empty text: one empty line
    QRawFont raw;
};

const FontFacts &factsOf(const TextAttributes &attributes, const QFont &font)
{
    static QHash<QString, FontFacts> facts;
    const QString key = font.key();
    if (const auto known = facts.constFind(key); known != facts.constEnd())
        return *known;
    FontFacts made;
    made.lineHeight = AttributedString(QStringLiteral("X"), attributes).height(1e6, 0, SystemFonts::system16());
    made.emptyHeight = AttributedString(QString(), attributes).height(1e6, 0, SystemFonts::system16());
    made.raw = QRawFont::fromFont(font);
    return *facts.insert(key, made);
}

} // namespace

TOCButton::TOCButton(QWidget *parent) : BasicButton(parent) {}

qreal TOCButton::measureText(const QString &text, const TextAttributes &attributes, qreal width)
{
    // A text of one line that fits, all of it in its own font, is one line
    // of that font high, without laying it out; so is an empty one.
    const QFont font = attributes.font.value_or(SystemFonts::system16());
    const FontFacts &facts = factsOf(attributes, font);
    if (text.isEmpty())
        return facts.emptyHeight;
    if (const OneLine line = oneLine(text, font, facts.raw); line.ownFont && line.width <= width)
        return facts.lineHeight;
    return AttributedString(text, attributes).height(width, 0, SystemFonts::system16());
}

TOCButton::OneLine TOCButton::oneLine(const QString &text, const QFont &font, const QRawFont &raw)
{
    OneLine line;
    line.width = QFontMetricsF(font).horizontalAdvance(text);
    line.ownFont = !text.isEmpty() && !text.contains(QLatin1Char('\n')) && raw.isValid();
    for (const char32_t character : text.toUcs4()) {
        if (!line.ownFont)
            break;
        line.ownFont = raw.supportsCharacter(character);
    }
    return line;
}

TOCButton::OneLine TOCButton::oneLine(const QString &text, const TextAttributes &attributes)
{
    const QFont font = attributes.font.value_or(SystemFonts::system16());
    return oneLine(text, font, factsOf(attributes, font).raw);
}

qreal TOCButton::oneLineHeight(const TextAttributes &attributes)
{
    const QFont font = attributes.font.value_or(SystemFonts::system16());
    return factsOf(attributes, font).lineHeight;
}

qreal TOCButton::emptyHeight(const TextAttributes &attributes)
{
    const QFont font = attributes.font.value_or(SystemFonts::system16());
    return factsOf(attributes, font).emptyHeight;
}

const TOCButton::Measured &TOCButton::measured() const
{
    if (m_measured.width != width() || m_measured.title != titleText || m_measured.label != pageLabel
        || !(m_measured.titleAttributes == titleAttributes) || !(m_measured.labelAttributes == pageLabelAttributes)) {
        m_measured = { width(), titleText, titleAttributes, pageLabel, pageLabelAttributes,
                       measureText(titleText, titleAttributes, width() - titleInset),
                       measureText(pageLabel, pageLabelAttributes, labelColumn) };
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
