#pragma once

#include <QHash>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <functional>
#include <optional>

namespace pagemoor {

class AnnotationOutlineModel;

// The text of a highlight row's inline note editor. Return saves,
// Shift+Return starts a new line, Escape cancels; the keyboard leaving the
// editor and its Save and Cancel buttons saves. Every character typed is
// kept as it is.
class NoteEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit NoteEditor(QWidget *parent = nullptr);

    qint32 highlightId = 0;
    // The editor is done: saved with its text, or cancelled.
    std::function<void(NoteEditor *, bool save)> finished;
    void finish(bool save);
    bool isFinished() const { return m_done; }
    // Whether a change of the keyboard's place from this editor's box, for
    // `reason`, ends the editing: the keyboard left the box for good (not
    // for a popup or another window, which give it back).
    bool leavesEditing(Qt::FocusReason reason) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_done = false;
};

// A highlight row's inline note editor: the "Note" text and, under it, Save
// and Cancel. A click on the buttons leaves the keyboard in the text; Tab
// reaches them from the text.
class NoteEditorBox : public QWidget
{
    Q_OBJECT
public:
    explicit NoteEditorBox(QWidget *parent = nullptr);

    NoteEditor *editor() const { return m_editor; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateImages();

    NoteEditor *m_editor = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_cancel = nullptr;
};

// Draws the rows of the Highlights & Notes list: a chapter row with its
// title and chevron; a highlight row with its colour line, the initials of
// the highlighter's publisher (for someone else's highlighter), date, page,
// highlighted text, note and current-page mark. Heights are measured once
// per highlight and width, and only for rows that are shown.
class AnnotationRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    AnnotationRowDelegate(AnnotationOutlineModel *model, QObject *parent = nullptr);

    // The highlight whose note is being edited (0: none).
    qint32 editingId = 0;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *, const QModelIndex &) const override { }
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override { }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void forgetHeights() { m_heights.clear(); }
    // The note editor keeps its own keys and focus rules: the list's default
    // handling (Escape, Tab and leaving close and commit) stays out.
    bool eventFilter(QObject *, QEvent *) override { return false; }

    // Made by createEditor; the tab wires it.
    std::function<void(NoteEditorBox *)> editorMade;

    // The note editor's box: its text, then the row of Save and Cancel.
    static constexpr int editorHeight = 116;
    // Room kept at the right of a highlight's first line for its More
    // Options button.
    static constexpr int moreOptionsWidth = 30;
    // Where a highlight row's More Options button stands in a row's rect.
    static QRect moreOptionsRect(const QRect &row);
    // Where a highlight row shows its note ("Note" and the text) within
    // `row`; empty for a row without a note, or while it is being edited.
    QRect noteRect(const QModelIndex &index, const QRect &row) const;
    // The three dots of the More Options button, in the text's colour.
    static QIcon moreOptionsIcon();
    // The angle (0 closed, 180 open) of a chapter's chevron, while it turns;
    // none: as the chapter is.
    std::function<std::optional<qreal>(qint32 sectionId)> chevronAngle;

private:
    struct Layout
    {
        QRect badge, meta, text, noteLabel, note, marker;
        int height = 0;
    };
    Layout layout(const QModelIndex &index, int width) const;

    AnnotationOutlineModel *m_model;
    mutable QHash<qint64, int> m_heights;
};

} // namespace pagemoor
