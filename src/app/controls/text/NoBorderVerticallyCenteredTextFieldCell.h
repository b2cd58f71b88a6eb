#pragma once

#include <QLabel>

namespace pagemoor {

// A borderless text field whose text, measured over at most maxRows lines,
// stands vertically centred in the field. Plain text only.
class NoBorderVerticallyCenteredTextFieldCell : public QLabel
{
    Q_OBJECT

public:
    explicit NoBorderVerticallyCenteredTextFieldCell(QWidget *parent = nullptr);

    qreal maxRows = 2;
    bool drawsBackground = false;
    QColor backgroundColor;

    // The rectangle the text is drawn in for `bounds`: its far edge stays at
    // the bottom of the standard rectangle, its near edge moves in by half of
    // the height the text leaves free.
    QRectF titleRectForBounds(const QRectF &bounds) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
