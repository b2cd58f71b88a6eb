#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>


namespace pagemoor {

class HighlightItem;

// The note of one highlight, written or changed in a small window over the
// reader window: Save (also Ctrl+Return) stores the text as the highlight's
// note, Cancel (also Escape) leaves it as it was. The note is plain text.
class HighlightNoteEditor : public QDialog
{
    Q_OBJECT
public:
    HighlightNoteEditor(std::shared_ptr<HighlightItem> item, QWidget *parent);

    QPlainTextEdit *editor() const { return m_editor; }
    QPushButton *saveButton() const { return m_save; }
    void save();

    // Opens the editor for `item` over `window`; it deletes itself once closed.
    static HighlightNoteEditor *open(const std::shared_ptr<HighlightItem> &item, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<HighlightItem> m_item;
    QPointer<QPlainTextEdit> m_editor;
    QPointer<QPushButton> m_save;
};

} // namespace pagemoor
