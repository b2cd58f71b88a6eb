/*
 * Makes one QLineEdit serve as an editable field or as a clickable label, with read-only as the
 * switch. Key and mouse handlers ask isEditable() each time: an editable field uses the line
 * edit's handling, while a label passes presses and releases to ClickTiming, whose clicked signal
 * leads to takeAction(). EditingEvents reports edits, which go out first as textValue and then as
 * textChangedEvent. The border is painted last, over the line edit.
 */
#include "app/controls/text/BasicTextField.h"

#include "app/controls/text/EditingEvents.h"
#include "app/style/ClickTiming.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

BasicTextField::BasicTextField(QWidget *parent)
    : QLineEdit(parent), m_clicks(new ClickTiming(this)), m_editing(new EditingEvents(this))
{
    connect(m_clicks, &ClickTiming::clicked, this, &BasicTextField::takeAction);
    connect(m_editing, &EditingEvents::changed, this, [this] {
        emit textValue(text());
        emit textChangedEvent();
    });
    connect(this, &QLineEdit::returnPressed, m_editing, &EditingEvents::endEditing);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setEditing(Editing::editable);
}

BasicTextField::BasicTextField(const QString &text, Editing editing, QWidget *parent) : BasicTextField(parent)
{
    setText(text);
    // The delegated constructor has already made the field editable, so this call settles the
    // final mode.
    setEditing(editing);
}

BasicTextField::~BasicTextField() = default;

void BasicTextField::setEditing(Editing editing)
{
    const bool editable = editing == Editing::editable;
    setReadOnly(!editable);
    setFrame(editable);
    QPalette p = palette();
    // Returning to editable takes the base colour from the default palette, because the field's
    // own palette may hold the transparent one from label mode.
    p.setColor(QPalette::Base, editable ? QPalette().color(QPalette::Base) : QColor(Qt::transparent));
    setPalette(p);
    setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
    // The focus policy depends on read-only, so it is worked out again after each mode change.
    setAcceptsFirst(m_acceptsFirst);
}

void BasicTextField::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    // A label that accepts focus gets it by Tab only; an editable field also gets it by click.
    setFocusPolicy(accepts ? (isReadOnly() ? Qt::TabFocus : Qt::StrongFocus) : Qt::NoFocus);
}

void BasicTextField::setBorderColor(const QColor &color)
{
    // The colour alone shows nothing: the border width starts at 0, and paintBorder() needs a
    // positive one.
    m_borderColor = color;
    m_wantsLayer = true;
    update();
}

QColor BasicTextField::textColor() const
{
    return palette().color(QPalette::Text);
}

void BasicTextField::setTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void BasicTextField::setAttributedStringValue(const AttributedString &value)
{
    // The field holds one font and one colour, so only the first run's attributes are applied.
    // Unset ones leave the field's present look alone.
    setText(value.string());
    if (value.isEmpty())
        return;
    const TextAttributes first = value.attributesAtStart();
    if (first.font)
        setFont(*first.font);
    if (first.color)
        setTextColor(*first.color);
}

void BasicTextField::takeAction()
{
    emit pressed();
}

bool BasicTextField::clickPending() const
{
    return m_clicks->isPending();
}

QString BasicTextField::accessibilityRole() const
{
    if (isHidden())
        return QString();
    return isEditable() ? QStringLiteral("textField") : QStringLiteral("staticText");
}

bool BasicTextField::event(QEvent *event)
{
    // Qt would let a dialog take Escape first; a field that takes Escape gets it.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver Escape as an ordinary key press, which
        // keyPressEvent() then turns into editCanceled.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && overrideEscapeHandling && isEditable()) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void BasicTextField::keyPressEvent(QKeyEvent *event)
{
    if (isEditable()) {
        if (event->key() == Qt::Key_Escape && overrideEscapeHandling) {
            emit editCanceled();
            event->accept();
            return;
        }
        // The base class is skipped here, so returnPressed is not emitted and the edit stays in
        // progress until focus leaves.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && overrideEnterHandling) {
            emit textEnterPressed();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// A label swallows the press and acts on release; an editable field keeps
// the line edit's own mouse handling (cursor, selection).
void BasicTextField::mousePressEvent(QMouseEvent *event)
{
    if (isEditable())
        QLineEdit::mousePressEvent(event);
    else
        m_clicks->press(event);
}

void BasicTextField::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (isEditable())
        QLineEdit::mouseDoubleClickEvent(event);
    else
        m_clicks->doubleClick(event);
}

void BasicTextField::mouseReleaseEvent(QMouseEvent *event)
{
    if (isEditable())
        QLineEdit::mouseReleaseEvent(event);
    else
        m_clicks->release(event);
}

void BasicTextField::mouseMoveEvent(QMouseEvent *event)
{
    // A label swallows moves so that dragging does not select its text.
    if (isEditable())
        QLineEdit::mouseMoveEvent(event);
    else
        event->accept();
}

void BasicTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit focusChange(true);
}

void BasicTextField::focusOutEvent(QFocusEvent *event)
{
    // EditingEvents filters the focus-out before this handler runs, so the final textValue comes
    // before focusChange(false).
    QLineEdit::focusOutEvent(event);
    emit focusChange(false);
}

void BasicTextField::paintBorder(QPainter &painter) const
{
    if (!m_wantsLayer || m_borderWidth <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the width keeps the whole stroke inside the widget: a width of 1 moves the
    // path in by 0.5.
    const qreal half = m_borderWidth / 2;
    QPainterPath border;
    border.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_cornerRadius, m_cornerRadius);
    painter.strokePath(border, QPen(borderColor(), m_borderWidth));
}

void BasicTextField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    paintBorder(painter);
}

} // namespace pagemoor
