#pragma once

#include "app/controls/text/AttributedTitle.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace pagemoor {

class BasicButton;

// How a button draws its content and the shape of its keyboard focus ring.
// A button owns one cell; subclasses change the ring's shape or the drawing.
// The cell keeps its own enabled flag, which the button sets before drawing.
class ButtonCell
{
public:
    virtual ~ButtonCell() = default;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // The shape the focus ring is drawn around, for a cell of `frame`. Empty
    // while Full Keyboard Access is off: no ring is shown then.
    QPainterPath focusRingMask(const QRectF &frame) const;

    // The whole cell: the interior (image and title).
    virtual void drawWithFrame(QPainter &painter, const QRectF &frame, const BasicButton &button);
    virtual void drawInterior(QPainter &painter, const QRectF &frame, const BasicButton &button);
    // Draws `title` in `frame` and answers the rectangle it used.
    virtual QRectF drawTitle(QPainter &painter, const AttributedTitle &title, const QRectF &frame,
                             const BasicButton &button);

protected:
    // The ring's shape whatever the keyboard access setting; a rectangle on
    // the frame by default.
    virtual QPainterPath focusRingShape(const QRectF &frame) const;
    // Draws the button's image at `at` (dimmed with the cell when disabled).
    void drawImage(QPainter &painter, const QRectF &at, const BasicButton &button) const;
    // The title as shown now: dimmed while the cell is disabled.
    QColor titleColor(const AttributedTitle &title, const BasicButton &button) const;

private:
    bool m_enabled = true;
};

} // namespace pagemoor
