/*
 * Adds a centred placeholder, focus reports and its own Tab handling to a plain-text editor. A Tab
 * press is only remembered; the matching release emits the signal and then moves the focus, so
 * both handlers share one flag. Focus changes reach the delegate before the base class handles
 * them.
 */
#include "app/controls/text/TextViewWithPlaceholder.h"

#include "app/controls/focus/KeyViewLoop.h"

#include "app/controls/text/TextViewWithPlaceholderProtocol.h"
#include "app/style/PaletteColors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace pagemoor {

namespace {

// Tab with Control or Alt does not count and goes the usual way.
bool isTabKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// Shift-Tab can arrive as Backtab or as Tab with Shift held; both mean backwards.
bool isBackTab(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
}

} // namespace

TextViewWithPlaceholder::TextViewWithPlaceholder(QWidget *parent) : QPlainTextEdit(parent)
{
    // The editor may repaint only the lines that changed, but the placeholder stands in the
    // middle, so the whole viewport is repainted.
    connect(document(), &QTextDocument::contentsChanged, viewport(), qOverload<>(&QWidget::update));
}

void TextViewWithPlaceholder::setPlaceholderString(const QString &placeholder)
{
    m_placeholder = placeholder;
    viewport()->update();
}

bool TextViewWithPlaceholder::event(QEvent *event)
{
    // Tab must reach keyPressEvent before Qt's own focus handling sees it.
    if (event->type() == QEvent::KeyPress && isTabKey(static_cast<QKeyEvent *>(event))
        && overrideTabHandling) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        // Reporting the event as handled keeps the base class from processing the same Tab again.
        return true;
    }
    return QPlainTextEdit::event(event);
}

void TextViewWithPlaceholder::keyPressEvent(QKeyEvent *event)
{
    // Another key pressed while Tab is down clears the flag, so the Tab release then goes to the
    // base class and moves nothing here.
    if (!isTabKey(event))
        m_haveKeyDown = false;
    else if (overrideTabHandling)
        m_haveKeyDown = true;
    if (m_haveKeyDown) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextViewWithPlaceholder::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_haveKeyDown) {
        QPlainTextEdit::keyReleaseEvent(event);
        return;
    }
    // A held Tab can send repeated releases; they are swallowed and the flag stays set, so only
    // the real release counts.
    if (event->isAutoRepeat() && isTabKey(event)) {
        event->accept();
        return;
    }
    m_haveKeyDown = false;
    if (!isTabKey(event)) {
        QPlainTextEdit::keyReleaseEvent(event);
        return;
    }
    event->accept();
    const bool back = isBackTab(event);
    // A slot connected to the signals may delete this view, so it is watched before they are
    // emitted.
    QPointer<TextViewWithPlaceholder> self(this);
    if (overrideTabHandling) {
        if (back)
            emit backTabPressed();
        else
            emit tabPressed();
    }
    // QPlainTextEdit refuses focus moves while it takes tabs; ask the window,
    // unless what heard the key has already moved the keyboard on (one Tab,
    // one step).
    if (self && hasFocus())
        selectKeyView(this, !back);
}

void TextViewWithPlaceholder::tellDelegate(bool focused)
{
    // A destroyed delegate reads as null, and the cast then gives null too, so nothing is called.
    if (auto *delegate = dynamic_cast<TextViewWithPlaceholderProtocol *>(m_delegate.data()))
        delegate->textViewFocusChanged(focused, this);
}

void TextViewWithPlaceholder::focusInEvent(QFocusEvent *event)
{
    viewport()->update();
    tellDelegate(true);
    QPlainTextEdit::focusInEvent(event);
}

void TextViewWithPlaceholder::focusOutEvent(QFocusEvent *event)
{
    viewport()->update();
    tellDelegate(false);
    QPlainTextEdit::focusOutEvent(event);
}

void TextViewWithPlaceholder::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!showsPlaceholder())
        return;
    // A scrolling editor shows its content in the viewport, so the painter must be opened on that
    // and not on the view.
    QPainter painter(viewport());
    painter.setPen(PaletteColors::unselectedButton());
    painter.setFont(font());
    const QSizeF size = painter.fontMetrics().size(Qt::TextSingleLine, m_placeholder);
    const QRectF bounds = viewport()->rect();
    painter.drawText(QRectF(bounds.center().x() - size.width() / 2,
                            bounds.center().y() - size.height() / 2, size.width(), size.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_placeholder);
}

} // namespace pagemoor
