#pragma once

#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace pagemoor {

// The text of a Study Tip: wrapped to the widget's width, with one phrase
// (the way to the Reader Preferences) in the link colour. It tells which
// of its characters lies under a point.
class StudyTipText : public QWidget
{
    Q_OBJECT
public:
    StudyTipText(const QString &text, const QString &link, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Whether `point` (in this widget's coordinates) lies on the phrase.
    bool isLink(QPointF point) const;
    // Where the phrase's characters lie, line by line.
    QList<QRectF> linkRects() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Lays the text out at `width`; gives its height.
    qreal layOut(int width) const;

    QString m_text;
    qsizetype m_linkStart = -1;
    qsizetype m_linkLength = 0;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable int m_laidOutWidth = -1;
};

// A scrolling column of fixed texts that stands in for an empty list: a
// heading, a line of instructions, steps, and, where the screen has them, a
// "Clear filter" button and a Study Tip whose press opens the highlighter
// preferences (on some screens only a click on the tip's "Reader
// Preferences (Aa)" does, or the keyboard's press of the tip). Its actions
// go through closures its owner sets; an unset closure does nothing.
class WorkbookEmptyState : public QWidget
{
    Q_OBJECT
public:
    struct Content
    {
        QString heading;
        QString instructions;
        bool centredInstructions = false;
        QStringList steps;
        bool clearFilter = false;
        QString studyTip;
        // A click on the tip opens the preferences only on its link phrase.
        bool tipLinkOnly = false;
    };
    explicit WorkbookEmptyState(const Content &content, QWidget *parent = nullptr);

    std::function<void()> clearFiltersMethod;
    std::function<void()> showDisplayPreferencesMethod;

    QLabel *headerTextField() const { return m_heading; }
    QPushButton *clearFiltersButton() const { return m_clear; }
    QPushButton *studyTipInstructionsButton() const { return m_tip; }
    StudyTipText *studyTipText() const { return m_tipText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_heading = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_tip = nullptr;
    StudyTipText *m_tipText = nullptr;
    bool m_tipLinkOnly = false;
    // Where the last click on the tip was pressed (none: not a click).
    std::optional<QPointF> m_tipPress;
};

// The Highlights & Notes list has no highlight at all.
class AnnotationsNullViewController : public WorkbookEmptyState
{
    Q_OBJECT
public:
    explicit AnnotationsNullViewController(QWidget *parent = nullptr);
};

// The highlighter filter matches nothing.
class AnnotationsHighlightFilterNullViewController : public WorkbookEmptyState
{
    Q_OBJECT
public:
    explicit AnnotationsHighlightFilterNullViewController(QWidget *parent = nullptr);
};

// The notes filter matches nothing.
class AnnotationsNoteFilterNullViewController : public WorkbookEmptyState
{
    Q_OBJECT
public:
    explicit AnnotationsNoteFilterNullViewController(QWidget *parent = nullptr);
};

// The book has no bookmark.
class BookmarksNullViewController : public WorkbookEmptyState
{
    Q_OBJECT
public:
    explicit BookmarksNullViewController(QWidget *parent = nullptr);
};

} // namespace pagemoor
