#include "app/workbook/AnnotationRowDelegate.h"

#include "app/style/ColorHex.h"
#include "app/style/PaletteColors.h"
#include "app/workbook/AnnotationOutlineModel.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

namespace {

constexpr int pad = 12;
constexpr int lineLeft = 20;
constexpr int maxTextLines = 8;

QFont font(int points, QFont::Weight weight = QFont::Normal)
{
    QFont f;
    f.setPointSizeF(points * 0.75);
    f.setWeight(weight);
    return f;
}

// The height of `text` wrapped at `width`, at most `maxLines` lines (0: any).
int textHeight(const QString &text, const QFont &f, int width, int maxLines)
{
    const QFontMetrics fm(f);
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(width, 10), 1 << 20), Qt::TextWordWrap, text);
    const int cap = maxLines > 0 ? maxLines * fm.lineSpacing() : r.height();
    return std::max(fm.lineSpacing(), std::min(r.height(), cap));
}

} // namespace

NoteEditor::NoteEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setAccessibleName(tr("Highlight note"));
    setPlaceholderText(tr("Note"));
    setFrameShape(QFrame::StyledPanel);
}

void NoteEditor::finish(bool save)
{
    if (m_done)
        return;
    m_done = true;
    if (finished)
        finished(this, save);
}

void NoteEditor::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & Qt::ShiftModifier)) {
        finish(true);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NoteEditor::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A popup (the editor's own menu) or another window takes the keyboard
    // for a while only: the editor stays open with what was typed.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    finish(true);
}

AnnotationRowDelegate::AnnotationRowDelegate(AnnotationOutlineModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

AnnotationRowDelegate::Layout AnnotationRowDelegate::layout(const QModelIndex &index, int width) const
{
    Layout l;
    const AnnotationEntry entry = m_model->entryAt(index.row());
    if (!entry) {
        const HighlightListSection *section = m_model->sectionAt(index.row());
        const int title = textHeight(section ? section->header : QString(), font(15, QFont::DemiBold),
                                     width - 2 * pad - 28, 3);
        l.text = QRect(pad, pad, width - 2 * pad - 28, title);
        l.height = title + 2 * pad;
        return l;
    }
    const int inner = width - lineLeft - pad;
    int y = pad;
    const int meta = QFontMetrics(font(13)).lineSpacing();
    l.meta = QRect(lineLeft, y, inner, meta);
    y += meta + 4;
    const int text = textHeight(entry->range().text, font(14), inner, maxTextLines);
    l.text = QRect(lineLeft, y, inner, text);
    y += text;
    const bool editing = editingId == entry->token.id;
    if (editing || tessellor::QNHighlightSnapshot::hasNote(entry->note())) {
        y += 6;
        const int label = QFontMetrics(font(12, QFont::DemiBold)).lineSpacing();
        l.noteLabel = QRect(lineLeft, y, inner, label);
        y += label + 2;
        const int note = editing ? editorHeight : textHeight(entry->note(), font(13), inner - 8, maxTextLines);
        l.note = QRect(lineLeft, y, inner, note);
        y += note;
    }
    l.height = y + pad;
    return l;
}

QSize AnnotationRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.rect.width() > 0 ? option.rect.width() : 360;
    const AnnotationEntry entry = m_model->entryAt(index.row());
    const qint32 id = entry ? entry->token.id : index.data(AnnotationOutlineModel::SectionIdRole).toInt();
    const bool editing = entry && editingId == entry->token.id;
    // Kind, id and width make the key; a row being edited is measured anew.
    const qint64 key = (qint64(entry ? 1 : 0) << 62) ^ (qint64(width) << 32) ^ quint32(id);
    if (!editing) {
        if (const auto it = m_heights.constFind(key); it != m_heights.constEnd())
            return { width, *it };
    }
    const int height = layout(index, width).height;
    if (!editing)
        m_heights.insert(key, height);
    return { width, height };
}

void AnnotationRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->translate(option.rect.topLeft());
    const QRect bounds(0, 0, option.rect.width(), option.rect.height());
    const Layout l = layout(index, bounds.width());
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(bounds, selected ? PaletteColors::assetColor(QStringLiteral("PaletteTOCBackground"))
                                 : PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    p->setPen(QColor(0xDA, 0xDA, 0xDA));
    p->drawLine(bounds.bottomLeft(), bounds.bottomRight());
    const QColor text = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"));
    const AnnotationEntry entry = m_model->entryAt(index.row());
    if (!entry) {
        p->setFont(font(15, QFont::DemiBold));
        p->setPen(text);
        p->drawText(l.text, Qt::TextWordWrap, index.data().toString());
        // The chevron: down while open, right while closed.
        const bool open = index.data(AnnotationOutlineModel::ExpandedRole).toBool();
        const QPointF c(bounds.width() - pad - 8, bounds.height() / 2.0);
        QPainterPath chevron;
        if (open) {
            chevron.moveTo(c + QPointF(-5, -2.5));
            chevron.lineTo(c + QPointF(0, 2.5));
            chevron.lineTo(c + QPointF(5, -2.5));
        } else {
            chevron.moveTo(c + QPointF(-2.5, -5));
            chevron.lineTo(c + QPointF(2.5, 0));
            chevron.lineTo(c + QPointF(-2.5, 5));
        }
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(text, 1.6));
        p->drawPath(chevron);
    } else {
        const bool current = index.data(AnnotationOutlineModel::CurrentPageRole).toBool();
        // The colour line of the highlighter.
        p->fillRect(QRect(8, pad, 4, bounds.height() - 2 * pad), colorFromHex(entry->hexColor));
        if (current)
            p->fillRect(QRect(0, 0, 3, bounds.height()), PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")));
        QString meta = AnnotationOutlineModel::dateText(entry->created());
        const QString page = index.data(AnnotationOutlineModel::PageLabelRole).toString();
        if (!page.isEmpty())
            meta += QStringLiteral(" - ") + tr("Page %1").arg(page);
        p->setFont(font(13));
        p->setPen(PaletteColors::assetColor(QStringLiteral("PaletteNormalText")));
        p->drawText(l.meta, Qt::AlignLeft | Qt::AlignVCenter, meta);
        if (current) {
            p->setPen(PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")));
            p->drawText(l.meta, Qt::AlignRight | Qt::AlignVCenter, tr("Current Page"));
        }
        p->setFont(font(14));
        p->setPen(text);
        p->setClipRect(l.text);
        p->drawText(l.text, Qt::TextWordWrap, entry->range().text);
        p->setClipping(false);
        if (!l.noteLabel.isEmpty()) {
            p->setFont(font(12, QFont::DemiBold));
            p->setPen(PaletteColors::assetColor(QStringLiteral("PaletteLightText")));
            p->drawText(l.noteLabel, Qt::AlignLeft | Qt::AlignVCenter, tr("Note"));
            if (editingId != entry->token.id) {
                p->fillRect(l.note.adjusted(-4, -2, 4, 2), PaletteColors::assetColor(QStringLiteral("PaletteTOCBackground")));
                p->setFont(font(13));
                p->setPen(text);
                p->setClipRect(l.note);
                p->drawText(l.note.adjusted(4, 0, -4, 0), Qt::TextWordWrap, entry->note());
                p->setClipping(false);
            }
        }
    }
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")), 2));
        p->drawRect(bounds.adjusted(1, 1, -1, -1));
    }
    p->restore();
}

QWidget *AnnotationRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const AnnotationEntry entry = m_model->entryAt(index.row());
    if (!entry)
        return nullptr;
    auto *editor = new NoteEditor(parent);
    editor->highlightId = entry->token.id;
    editor->setPlainText(entry->note());
    if (editorMade)
        editorMade(editor);
    return editor;
}

void AnnotationRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    const Layout l = layout(index, option.rect.width());
    editor->setGeometry(l.note.translated(option.rect.topLeft()));
}

} // namespace pagemoor
