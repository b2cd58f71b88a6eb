/*
 * Measures and paints the rows of a list of chapters and highlights, and builds the box in which a
 * highlight's note is edited in place. layout() is the one source of geometry: sizeHint() takes
 * the row's height from it, paint() draws into its rectangles, and updateEditorGeometry() and
 * noteRect() move them to where the row stands. The rectangles start at the row's own top left
 * corner, so callers must add the row's position. editingId changes what layout() returns, so it
 * has to be set before a row is measured for editing. Editing ends through NoteEditor::finish(),
 * whichever key, button or focus change brings it about.
 */
#include "app/workbook/AnnotationRowDelegate.h"

#include "app/style/ColorHex.h"
#include "app/style/PaletteColors.h"
#include "app/workbook/AnnotationOutlineModel.h"
#include "app/highlights/FilterOverflowViewController.h"

#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/ImageTint.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

constexpr int pad = 12;
constexpr int lineLeft = 20;
constexpr int maxTextLines = 8;

// `points` is scaled by 0.75 before Qt gets it, so font(14) is a font of 10.5 points. Measuring
// and painting must both go through here with the same arguments, or the text will not fit the
// rectangle made for it.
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
    // A width under 10 is raised to 10, so a very narrow row still gives a usable wrap. The
    // rectangle is 1 << 20 high so that its height does not limit the text. The result is at least
    // one line, also for empty text: with lines of 18 and a cap of 8, a text of 300 gives 144 and
    // an empty one 18.
    const QFontMetrics fm(f);
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(width, 10), 1 << 20), Qt::TextWordWrap, text);
    const int cap = maxLines > 0 ? maxLines * fm.lineSpacing() : r.height();
    return std::max(fm.lineSpacing(), std::min(r.height(), cap));
}

} // namespace

NoteEditor::NoteEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    // Tab moves on to the Save button instead of going into the note as a character.
    setTabChangesFocus(true);
    setAccessibleName(tr("Highlight note"));
    setPlaceholderText(tr("Note"));
    setFrameShape(QFrame::StyledPanel);
}

void NoteEditor::finish(bool save)
{
    // The first call decides and later ones do nothing. The flag is set before the callback runs,
    // because closing the editor from there can take its focus away, and focusOutEvent() would
    // then save a note that was just cancelled.
    if (m_done)
        return;
    m_done = true;
    if (finished)
        finished(this, save);
}

bool NoteEditor::leavesEditing(Qt::FocusReason reason) const
{
    // A popup (the editor's own menu) or another window takes the keyboard
    // for a while only: the editor stays open with what was typed.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return false;
    // The keyboard has gone on to where it went: within the box (Save,
    // Cancel) the editing goes on.
    QWidget *now = QApplication::focusWidget();
    // With no focus widget at all the editing counts as left. The test is made against the parent,
    // the box, so that moving from the text to a button or back does not end it.
    return !(now && parentWidget() && parentWidget()->isAncestorOf(now));
}

void NoteEditor::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad's Enter save. Other modifiers make no difference;
    // Shift alone leads to the branch below.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & Qt::ShiftModifier)) {
        finish(true);
        return;
    }
    // Shift is held here, as the plain key has returned above. The base class would put in a line
    // separator character for it; the note gets an ordinary newline instead.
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
    // The base class handles the loss of focus first, since finish() hands over to a callback that
    // may close the editor.
    QPlainTextEdit::focusOutEvent(event);
    if (leavesEditing(event->reason()))
        finish(true);
}

NoteEditorBox::NoteEditorBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noteEditorBox"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_editor = new NoteEditor(this);
    // The text takes the height the buttons leave: of the delegate's editorHeight of 116, the
    // button row needs 26 and the spacing 6, so 84 remain.
    layout->addWidget(m_editor, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("saveNoteButton"));
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("cancelNoteButton"));
    for (QToolButton *button : { m_save, m_cancel }) {
        const QString name = button == m_save ? tr("Save") : tr("Cancel");
        button->setToolTip(name);
        button->setAccessibleName(name);
        button->setFixedSize(36, 26);
        button->setIconSize(QSize(14, 14));
        // A click leaves the keyboard in the note; Tab reaches the buttons.
        button->setFocusPolicy(Qt::TabFocus);
        // The filter lets the box see Escape and the loss of focus on a button, which the text's
        // own handlers do not receive.
        button->installEventFilter(this);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    setTabOrder(m_editor, m_save);
    setTabOrder(m_save, m_cancel);
    // A click on the box (on its buttons) keeps the keyboard in the note,
    // not in the list around it.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_editor);
    connect(m_save, &QToolButton::clicked, this, [this] { m_editor->finish(true); });
    // A click on Cancel takes no focus from the text, so no focus-out save comes before it and the
    // cancel stands.
    connect(m_cancel, &QToolButton::clicked, this, [this] { m_editor->finish(false); });
    updateImages();
}

// The icons and style sheets hold colours fixed at the time they are made. They are built anew
// here on each palette change, and once from the constructor.
void NoteEditorBox::updateImages()
{
    const QColor brand = PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary"));
    const QColor ink = PaletteColors::assetColor(QStringLiteral("PaletteAllOnes"));
    m_save->setIcon(QIcon(QPixmap::fromImage(tinted(DrawnImages::checkmark(), ink))));
    m_cancel->setIcon(QIcon(QPixmap::fromImage(tinted(DrawnImages::xLargeIcon(), ink))));
    const QString look = QStringLiteral("QToolButton { background: %1; border: none; border-radius: 6px; }"
                                        "QToolButton:focus { border: 2px solid %2; }")
                             .arg(brand.name(), PaletteColors::assetColor(QStringLiteral("PaletteBrightText")).name());
    m_save->setStyleSheet(look);
    m_cancel->setStyleSheet(look);
}

void NoteEditorBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateImages();
}

bool NoteEditorBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_save || watched == m_cancel) {
        // Escape on a focused button cancels as it does in the text, and it is consumed so that
        // nothing further along acts on it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_editor->finish(false);
            return true;
        }
        // The new holder of the focus is already set when FocusOut arrives, so leavesEditing() can
        // tell a step to the other button from a real departure. The event is still passed on, for
        // the button to redraw itself.
        if (event->type() == QEvent::FocusOut && m_editor->leavesEditing(static_cast<QFocusEvent *>(event)->reason()))
            m_editor->finish(true);
    }
    return QWidget::eventFilter(watched, event);
}

AnnotationRowDelegate::AnnotationRowDelegate(AnnotationOutlineModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

AnnotationRowDelegate::Layout AnnotationRowDelegate::layout(const QModelIndex &index, int width) const
{
    Layout l;
    const AnnotationEntry entry = m_model->entryAt(index.row());
    // A row without an entry is laid out as a chapter: a title of at most three lines beside 28
    // pixels kept for the chevron. At a width of 360 the title gets 360 - 24 - 28 = 308. Without a
    // section the title is empty and the row is one line high plus padding.
    if (!entry) {
        const HighlightListSection *section = m_model->sectionAt(index.row());
        const int title = textHeight(section ? section->header : QString(), font(15, QFont::DemiBold),
                                     width - 2 * pad - 28, 3);
        l.text = QRect(pad, pad, width - 2 * pad - 28, title);
        l.height = title + 2 * pad;
        return l;
    }
    // From here `y` runs down the row and each part adds its height and the gap after it. At a
    // width of 360, `inner` is 360 - 20 - 12 = 328.
    const int inner = width - lineLeft - pad;
    int y = pad;
    // A highlight of someone else's highlighter: their initials above it.
    if (entry->subscribed) {
        l.badge = QRect(lineLeft, y, 30, 22);
        // 22 for the badge and 5 of gap, so the date line starts at 39 instead of 12.
        y += 27;
    }
    const int meta = QFontMetrics(font(13)).lineSpacing();
    l.meta = QRect(lineLeft, y, inner - moreOptionsWidth, meta);
    y += meta + 4;
    const int text = textHeight(entry->range().text, font(14), inner, maxTextLines);
    l.text = QRect(lineLeft, y, inner, text);
    y += text;
    const bool editing = editingId == entry->token.id;
    // A row being edited gets its note part even when the highlight has no note yet; otherwise the
    // editor would have no rectangle to stand in.
    if (editing || tessellor::QNHighlightSnapshot::hasNote(entry->note())) {
        y += 6;
        const int label = QFontMetrics(font(12, QFont::DemiBold)).lineSpacing();
        l.noteLabel = QRect(lineLeft, y, inner, label);
        y += label + 2;
        // The saved note is measured 8 narrower than its box because paint() draws it 4 in from
        // either side. Change both together, or the last line may be cut off.
        const int note = editing ? editorHeight : textHeight(entry->note(), font(13), inner - 8, maxTextLines);
        l.note = QRect(lineLeft, y, inner, note);
        y += note;
    }
    l.height = y + pad;
    return l;
}

QSize AnnotationRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A view may ask before the row has a width; 360 stands in until then.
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
    // After this shift the rectangles of layout() apply as they are; the restore() at the end
    // undoes it.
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
        // The chevron: pointing down while closed (0 degrees), up while
        // open (180), turning between the two.
        const qint32 id = index.data(AnnotationOutlineModel::SectionIdRole).toInt();
        // A turning chevron supplies its own angle. When there is no callback or it returns
        // nothing, the model's expanded state gives the angle.
        const std::optional<qreal> turning = chevronAngle ? chevronAngle(id) : std::nullopt;
        const qreal angle = turning.value_or(index.data(AnnotationOutlineModel::ExpandedRole).toBool() ? 180 : 0);
        p->setRenderHint(QPainter::Antialiasing);
        p->save();
        // The origin moves to the chevron's centre so that it turns on the spot. At a width of 360
        // that is x = 340, and its arms from 335 to 345 stay clear of the title, which ends at
        // 320.
        p->translate(bounds.width() - pad - 8, bounds.height() / 2.0);
        p->rotate(angle);
        QPainterPath chevron;
        chevron.moveTo(-5, -2.5);
        chevron.lineTo(0, 2.5);
        chevron.lineTo(5, -2.5);
        p->setPen(QPen(text, 1.6));
        p->drawPath(chevron);
        p->restore();
    } else {
        const bool current = index.data(AnnotationOutlineModel::CurrentPageRole).toBool();
        // The colour line of the highlighter.
        p->fillRect(QRect(8, l.meta.top(), 4, bounds.height() - l.meta.top() - pad), colorFromHex(entry->hexColor));
        if (!l.badge.isEmpty()) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(colorFromHex(entry->hexColor));
            p->drawRoundedRect(l.badge, 4, 4);
            p->setFont(font(13));
            p->setPen(PaletteColors::assetColor(QStringLiteral("PaletteBrighterText")));
            p->drawText(l.badge, Qt::AlignCenter, publisherInitials(entry->publishedBy));
        }
        if (current)
            p->fillRect(QRect(0, 0, 3, bounds.height()), PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")));
        QString meta = AnnotationOutlineModel::dateText(entry->modified());
        const QString page = index.data(AnnotationOutlineModel::PageLabelRole).toString();
        if (!page.isEmpty())
            meta += QStringLiteral(" - ") + tr("Page %1").arg(page);
        p->setFont(font(13));
        p->setPen(PaletteColors::assetColor(QStringLiteral("PaletteNormalText")));
        p->drawText(l.meta, Qt::AlignLeft | Qt::AlignVCenter, meta);
        // Shares the line with the date, from the other end. The rectangle already leaves out the
        // room of the More Options button.
        if (current) {
            p->setPen(PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")));
            p->drawText(l.meta, Qt::AlignRight | Qt::AlignVCenter, tr("Current Page"));
        }
        p->setFont(font(14));
        p->setPen(text);
        // The whole text is drawn although its rectangle holds at most eight lines, so the clip
        // cuts the rest. It must be off again before the note's label, which lies below this
        // rectangle and would vanish.
        p->setClipRect(l.text);
        p->drawText(l.text, Qt::TextWordWrap, entry->range().text);
        p->setClipping(false);
        if (!l.noteLabel.isEmpty()) {
            p->setFont(font(12, QFont::DemiBold));
            p->setPen(PaletteColors::assetColor(QStringLiteral("PaletteLightText")));
            p->drawText(l.noteLabel, Qt::AlignLeft | Qt::AlignVCenter, tr("Note"));
            // While the note is edited only its label is painted, as the editor's box covers the
            // rest.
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
        // Moved in by 1, the pen of width 2 stays within the row and leaves no traces on its
        // neighbours.
        p->drawRect(bounds.adjusted(1, 1, -1, -1));
    }
    p->restore();
}

QWidget *AnnotationRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const AnnotationEntry entry = m_model->entryAt(index.row());
    // Chapter rows have no note and so get no editor.
    if (!entry)
        return nullptr;
    auto *box = new NoteEditorBox(parent);
    box->editor()->highlightId = entry->token.id;
    // The text is put in here because setEditorData() does nothing, so a change in the model does
    // not overwrite what is being typed. The id and text are in place before editorMade sees the
    // box.
    box->editor()->setPlainText(entry->note());
    if (editorMade)
        editorMade(box);
    return box;
}

void AnnotationRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    // editingId must already name this row. Otherwise the rectangle has the height of the saved
    // note, or is empty when there is none.
    const Layout l = layout(index, option.rect.width());
    editor->setGeometry(l.note.translated(option.rect.topLeft()));
}

QRect AnnotationRowDelegate::noteRect(const QModelIndex &index, const QRect &row) const
{
    const AnnotationEntry entry = m_model->entryAt(index.row());
    if (!entry || editingId == entry->token.id || !tessellor::QNHighlightSnapshot::hasNote(entry->note()))
        return {};
    const Layout l = layout(index, row.width());
    return l.noteLabel.united(l.note).translated(row.topLeft());
}

QRect AnnotationRowDelegate::moreOptionsRect(const QRect &row)
{
    // For a row 360 wide at x = 0, right() is 359 and the button starts at 320, just past the date
    // line's end at 318.
    return QRect(row.right() - pad - moreOptionsWidth + 3, row.top() + pad - 5, moreOptionsWidth, 26);
}

QIcon AnnotationRowDelegate::moreOptionsIcon()
{
    // Drawn at twice the size for sharp edges: 36 by 8 pixels shown as 18 by 4. The dots start at
    // 1, 7.5 and 14, and the last ends at 17.
    QPixmap dots(18 * 2, 4 * 2);
    dots.setDevicePixelRatio(2);
    dots.fill(Qt::transparent);
    QPainter p(&dots);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(PaletteColors::assetColor(QStringLiteral("PaletteBrightText")));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(1 + 6.5 * i, 0.5, 3, 3));
    return QIcon(dots);
}

} // namespace pagemoor
