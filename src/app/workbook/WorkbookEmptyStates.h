#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace pagemoor {

// A scrolling column of fixed texts that stands in for an empty list: a
// heading, a line of instructions, steps, and, where the screen has them, a
// "Clear filter" button and a Study Tip whose press opens the highlighter
// preferences. Its actions go through closures its owner sets; an unset
// closure does nothing.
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
    };
    explicit WorkbookEmptyState(const Content &content, QWidget *parent = nullptr);

    std::function<void()> clearFiltersMethod;
    std::function<void()> showDisplayPreferencesMethod;

    QLabel *headerTextField() const { return m_heading; }
    QPushButton *clearFiltersButton() const { return m_clear; }
    QPushButton *studyTipInstructionsButton() const { return m_tip; }

private:
    QLabel *m_heading = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_tip = nullptr;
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
