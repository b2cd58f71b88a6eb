/*
 * Shows a plain text followed by a link and decides from the laid-out characters whether the mouse
 * is over that link. Mouse moves and tooltip requests both go through the same hit test, which
 * turns a viewport point into a document position and checks the box and format of the character
 * there. Clicks take another path: the browser's own anchor signal is passed on as a string. The
 * link boxes are worked out separately, from the text fragments and the lines they cross.
 */
#include "app/controls/text/LinkCursorTextView.h"

#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolTip>

namespace pagemoor {

LinkCursorTextView::LinkCursorTextView(QWidget *parent) : QTextBrowser(parent)
{
    // With link opening off, the browser still emits anchorClicked but does not load the address
    // itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves would arrive only while a button is held, and the cursor would not
    // change on hovering.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        emit linkClicked(url.toString());
    });
}

// Replaces the whole content. The text colour is copied from the palette at the time of the call.
void LinkCursorTextView::setText(const QString &text, const QString &linkText, const QString &url)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    document()->setDocumentMargin(0);

    QTextCharFormat body;
    body.setFont(SystemFonts::system13());
    body.setForeground(palette().color(QPalette::WindowText));
    QTextCharFormat link;
    link.setFont(SystemFonts::system13());
    link.setAnchor(true);
    link.setAnchorHref(url);
    link.setForeground(PaletteColors::linkText());
    link.setFontUnderline(false);

    document()->clear();
    QTextCursor cursor(document());
    cursor.insertText(text, body);
    cursor.insertText(QStringLiteral(" ") + linkText, link);
}

std::optional<QRectF> LinkCursorTextView::characterRect(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid() || !block.layout())
        return std::nullopt;
    const int inBlock = position - block.position();
    // The block's length includes its separator, which has no box: "abc" has length 4, so offsets
    // 0 to 2 pass and 3 is refused.
    if (inBlock >= block.length() - 1)
        return std::nullopt;
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    if (!line.isValid())
        return std::nullopt;
    const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft();
    // In right-to-left text the second edge lies left of the first, hence the minimum and the
    // absolute width below.
    const qreal x1 = line.cursorToX(inBlock);
    const qreal x2 = line.cursorToX(inBlock + 1);
    return QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(), std::abs(x2 - x1), line.height());
}

bool LinkCursorTextView::isOverLink(const QPointF &point) const
{
    // Layout positions are in document coordinates, so the scroll offsets are added to the
    // viewport point.
    const QPointF inDocument = point + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(inDocument, Qt::FuzzyHit);
    if (hit < 0)
        return false;
    // The hit is a cursor position between two characters. On the right half of character 4 it is
    // 5, so the character before it must be tried too.
    for (int position : {hit, hit - 1}) {
        if (position < 0 || position >= document()->characterCount() - 1)
            continue;
        const auto box = characterRect(position);
        if (!box || !box->adjusted(-1, -1, 1, 1).contains(inDocument))
            continue;
        QTextCursor cursor(document());
        // A cursor reports the format of the character before it, so it has to stand one past the
        // character in question.
        cursor.setPosition(position + 1);
        return cursor.charFormat().isAnchor();
    }
    return false;
}

QList<QRectF> LinkCursorTextView::linkRects() const
{
    QList<QRectF> rects;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft();
        QTextLayout *layout = block.layout();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor() || fragment.length() < 1)
                continue;
            // Fragment positions count from the start of the document, line positions from the
            // start of the block.
            const int start = fragment.position() - block.position();
            const int end = start + fragment.length();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int from = std::max(start, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal x1 = line.cursorToX(from);
                const qreal x2 = line.cursorToX(to);
                rects.append(QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(), std::abs(x2 - x1),
                                    line.height())
                                 .adjusted(-1, -1, 1, 1));
            }
        }
    }
    return rects;
}

void LinkCursorTextView::mouseMoveEvent(QMouseEvent *event)
{
    // Over a link the base class does not see the move, so it cannot replace the hand with a
    // cursor of its own.
    if (isOverLink(event->position())) {
        viewport()->setCursor(Qt::PointingHandCursor);
        event->accept();
        return;
    }
    viewport()->setCursor(Qt::ArrowCursor);
    QTextBrowser::mouseMoveEvent(event);
}

bool LinkCursorTextView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Off the link, or with no tooltip set, the text is empty and a tooltip still showing is
        // hidden.
        const QString tip = isOverLink(help->pos()) ? m_linkTooltip.value_or(QString()) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QTextBrowser::viewportEvent(event);
}

} // namespace pagemoor
