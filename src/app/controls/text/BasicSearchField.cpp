/*
 * Paints a search field around a plain QLineEdit and turns its editing and keys into signals. The
 * line edit's own base is transparent, so the rounded fill and border painted first stay visible
 * beneath the text, and the focus ring goes on top. Text changes arrive through EditingEvents,
 * while Tab is caught in event() and Escape, Down and Up in keyPressEvent(). Colours that were
 * never set are looked up in PaletteColors at each call.
 */
#include "app/controls/text/BasicSearchField.h"

#include "app/controls/text/EditingEvents.h"
#include "app/controls/text/OuterBorderSearchFieldCell.h"
#include "app/style/PaletteColors.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

QColor BasicSearchField::borderColor() const
{
    return m_borderColor.value_or(PaletteColors::brighterText());
}

QColor BasicSearchField::myBackgroundColor() const
{
    return m_backgroundColor.value_or(PaletteColors::allOnes());
}

namespace {

QIcon searchIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x75, 0x75, 0x75), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
    // Painting must end before the image is converted to a pixmap.
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

BasicSearchField::BasicSearchField(QWidget *parent) : QLineEdit(parent), m_editing(new EditingEvents(this))
{
    setFrame(false);
    setClearButtonEnabled(true);
    m_searchButtonAction = addAction(searchIcon(), QLineEdit::LeadingPosition);
    m_searchButtonAction->setObjectName(QStringLiteral("searchButtonAction"));
    setTextMargins(4, 2, 4, 2);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(m_editing, &EditingEvents::changed, this, &BasicSearchField::textChangedEvent);
    // Return ends the edit even though the field keeps focus; the next typed change then starts a
    // new one.
    connect(this, &QLineEdit::returnPressed, m_editing, &EditingEvents::endEditing);
}

// Defined here because destroying the unique_ptr needs the full cell type, which the header only
// declares.
BasicSearchField::~BasicSearchField() = default;

void BasicSearchField::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void BasicSearchField::setCell(std::unique_ptr<OuterBorderSearchFieldCell> cell)
{
    m_cell = std::move(cell);
    update();
}

// Takes the first non-empty of description, placeholder and current text.
QString BasicSearchField::rotorLabel() const
{
    if (!accessibleDescription().isEmpty())
        return accessibleDescription();
    if (!placeholderText().isEmpty())
        return placeholderText();
    return text();
}

bool BasicSearchField::event(QEvent *event)
{
    // Tab is reported, then moves focus as usual.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // QWidget's event handling uses Tab for moving focus before keyPressEvent would see it, so
        // it is reported here. Shift, Ctrl and Alt combinations are not reported.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            emit tabPressed();
    }
    return QLineEdit::event(event);
}

void BasicSearchField::keyPressEvent(QKeyEvent *event)
{
    // These three keys are accepted and never reach the line edit, so a list beside the field can
    // act on them without the cursor or text changing.
    switch (event->key()) {
    case Qt::Key_Escape:
        emit editCanceled();
        event->accept();
        return;
    case Qt::Key_Down:
        emit downArrowPressed();
        event->accept();
        return;
    case Qt::Key_Up:
        emit upArrowPressed();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void BasicSearchField::paintEvent(QPaintEvent *event)
{
    {
        // This painter's scope closes before the base class paints, since only one painter may be
        // active on a widget at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal half = borderWidth / 2;
        QPainterPath shape;
        // A stroke is centred on its path, so the shape is inset by half the border: with a width
        // of 2 it moves in by 1 and the stroke covers 0 to 2.
        shape.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), cornerRadius, cornerRadius);
        painter.fillPath(shape, myBackgroundColor());
        if (borderWidth > 0)
            painter.strokePath(shape, QPen(borderColor(), borderWidth));
    }
    QLineEdit::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath ring;
        if (m_cell)
            ring = m_cell->focusRingMask(QRectF(rect()).adjusted(1, 1, -1, -1));
        else
            ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
        // A cell may return an empty mask, in which case no ring is drawn.
        if (!ring.isEmpty())
            painter.strokePath(ring, QPen(PaletteColors::brandPrimary(), 2));
    }
}

} // namespace pagemoor
