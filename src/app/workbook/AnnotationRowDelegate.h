#pragma once

#include <QHash>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

#include <functional>

namespace pagemoor {

class AnnotationOutlineModel;

// The inline note editor of a highlight row. Return saves, Shift+Return
// starts a new line, Escape cancels; leaving it saves (it has no buttons of
// its own that the keyboard would visit on the way). Every character typed
// is kept as it is.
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

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_done = false;
};

// Draws the rows of the Highlights & Notes list: a chapter row with its
// title and chevron; a highlight row with its colour line, date, page,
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
    std::function<void(NoteEditor *)> editorMade;

    static constexpr int editorHeight = 96;

private:
    struct Layout
    {
        QRect meta, text, noteLabel, note, marker;
        int height = 0;
    };
    Layout layout(const QModelIndex &index, int width) const;

    AnnotationOutlineModel *m_model;
    mutable QHash<qint64, int> m_heights;
};

} // namespace pagemoor
