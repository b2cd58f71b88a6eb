#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/AttributedString.h"

#include <optional>

class QRawFont;

namespace pagemoor {

// A row of the table of contents: the entry title, and its page label in a
// 55-point column at the right, centred vertically together.
class TOCButton : public BasicButton
{
    Q_OBJECT

public:
    explicit TOCButton(QWidget *parent = nullptr);

    QString titleText;
    TextAttributes titleAttributes;
    QString pageLabel;
    TextAttributes pageLabelAttributes;

    // 40 for one line, 16 more for each further line of the taller text.
    qreal requiredHeight() const;
    // The taller of the title and the page label at their widths.
    qreal textHeight() const;
    // How tall `text` is laid out at `width`, as the button draws it.
    static qreal measureText(const QString &text, const TextAttributes &attributes, qreal width);
    // A text's width on one line of a font, and whether it is one line drawn
    // all in that font (`raw`: the font's own characters): such a text that
    // fits is one line high, and measureText lays out every other. Any thread.
    struct OneLine
    {
        qreal width = 0;
        bool ownFont = false;
    };
    static OneLine oneLine(const QString &text, const QFont &font, const QRawFont &raw);
    // The same in the attributes' font. GUI thread.
    static OneLine oneLine(const QString &text, const TextAttributes &attributes);
    // What measureText gives a text of one line that fits: one line of the
    // attributes' font.
    static qreal oneLineHeight(const TextAttributes &attributes);
    // What measureText gives an empty text: one empty line.
    static qreal emptyHeight(const TextAttributes &attributes);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal titleHeight() const;
    qreal labelHeight() const;
    // The heights of the two texts, measured again only when a text, its
    // look or the button's width changed.
    struct Measured
    {
        int width = -1;
        QString title;
        TextAttributes titleAttributes;
        QString label;
        TextAttributes labelAttributes;
        qreal titleHeight = 0;
        qreal labelHeight = 0;
    };
    const Measured &measured() const;
    mutable Measured m_measured;
};

} // namespace pagemoor
