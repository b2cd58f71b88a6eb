/*
 * Shows a highlight's text above an editable copy of its stored note and writes the note back on
 * saving. open() makes the dialog and returns while it is still up; the Save button and
 * Ctrl+Return both go through save() and then accept(), while Cancel leaves the stored note as it
 * was.
 */
#include "app/highlights/HighlightNoteEditor.h"

#include "app/config/logging/LogFunction.h"
#include "app/highlights/HighlightItem.h"

#include "tessellor/annotations/QNHighlightCollection.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace pagemoor {

HighlightNoteEditor::HighlightNoteEditor(std::shared_ptr<HighlightItem> item, QWidget *parent)
    : QDialog(parent)
    , m_item(std::move(item))
{
    setObjectName(QStringLiteral("highlightNoteEditor"));
    setWindowTitle(tr("Note"));
    auto *layout = new QVBoxLayout(this);
    auto *quote = new QLabel(this);
    quote->setObjectName(QStringLiteral("highlightNoteQuote"));
    quote->setTextFormat(Qt::PlainText);
    quote->setWordWrap(true);
    // A null item leaves the quote and the editor empty; any other must carry a collection.
    QString text = m_item ? m_item->collection->getSelectionText(m_item->token) : QString();
    // 280 characters stay whole; 281 become the first 279 and an ellipsis, again 280.
    if (text.size() > 280)
        text = text.left(279) + QChar(0x2026);
    quote->setText(text);
    layout->addWidget(quote);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("highlightNoteText"));
    m_editor->setAccessibleName(tr("Note text"));
    m_editor->setTabChangesFocus(true);
    if (m_item)
        m_editor->setPlainText(m_item->collection->getNoteText(m_item->token));
    layout->addWidget(m_editor, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_save = buttons->button(QDialogButtonBox::Save);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        save();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Ctrl+Return saves from the text itself, where Return makes a new line.
    m_editor->installEventFilter(this);
    resize(420, 260);
}

bool HighlightNoteEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A ShortcutOverride comes before the key press; accepting it keeps a shortcut on the same
    // keys from taking the press. Only the KeyPress saves, or one stroke would save twice.
    if (watched == m_editor && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool saveKey = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                          && (key->modifiers() & Qt::ControlModifier);
        if (saveKey) {
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                save();
                accept();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void HighlightNoteEditor::save()
{
    if (!m_item)
        return;
    m_item->collection->setNoteText(m_item->token, m_editor->toPlainText());
    m_item->modifiedNoteText = std::nullopt;
    PM_LOG(QStringLiteral("highlight note saved (%1 characters)").arg(m_editor->toPlainText().size()));
}

HighlightNoteEditor *HighlightNoteEditor::open(const std::shared_ptr<HighlightItem> &item, QWidget *window)
{
    if (!item)
        return nullptr;
    auto *editor = new HighlightNoteEditor(item, window);
    // The dialog deletes itself on closing, so the returned pointer is good only until then.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::WindowModal);
    editor->show();
    editor->raise();
    editor->activateWindow();
    editor->m_editor->setFocus(Qt::OtherFocusReason);
    PM_LOG(QStringLiteral("highlight note editor opened"));
    return editor;
}

} // namespace pagemoor
