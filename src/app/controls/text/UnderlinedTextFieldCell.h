#pragma once

#include <QLabel>

#include <optional>

namespace pagemoor {

// A text field that fills a bar under the first and the second line of its
// text when it has an underline colour. Plain text only.
class UnderlinedTextFieldCell : public QLabel
{
    Q_OBJECT

public:
    explicit UnderlinedTextFieldCell(QWidget *parent = nullptr);

    std::optional<QColor> underlineColor;

    // The bars for the current text laid out at the field's width in the
    // 14 px system font: 3 px high, 2 px from the left edge, never wider than
    // the text; the second one also covers the first character of a third line.
    QList<QRectF> underlineBars() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
