#pragma once

#include "base/Reactive.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace tessellor {
class QNHighlighter;
}

namespace pagemoor {

class HighlighterListViewModel;

// The filter bar of the Highlights & Notes tab: a label that says what is
// filtered, up to four swatches of the highlighters used in the book, an
// overflow button with the highlighters that did not fit, the notes-only
// toggle and "Clear". It keeps the bar's own state (one highlighter, notes,
// or nothing), tells its owner each change through the closures and
// announces it. Hovering a swatch shows the highlighter's name.
class FiltersViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxSwatches = 4;

    explicit FiltersViewController(QWidget *parent = nullptr);
    ~FiltersViewController() override;

    // The user's highlighters and the GUIDs of those the book uses; the bar
    // offers the used ones (all of them while the book uses none).
    void bind(HighlighterListViewModel *highlighters, base::Publisher<QSet<QString>> usedGUIDs);

    std::function<void()> showAllHighlights;
    std::function<void(const std::shared_ptr<tessellor::QNHighlighter> &)> showHighlights;
    std::function<void()> showHighlightsWithNotes;

    void selectHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter);
    void toggleNotesFilter();
    void clearFilters();

    const QList<std::shared_ptr<tessellor::QNHighlighter>> &highlighters() const { return m_highlighters; }
    std::shared_ptr<tessellor::QNHighlighter> filteredByHighlighter() const { return m_filteredByHighlighter; }
    bool isFilteredByNotes() const { return m_isFilteredByNotes; }
    QLabel *selectedHighlightTextField() const { return m_label; }
    QToolButton *swatch(int index) const { return m_buttons.value(index); }
    QToolButton *overflowButton() const { return m_overflowButton; }
    QToolButton *notesButton() const { return m_notesButton; }
    QPushButton *clearFiltersButton() const { return m_clearButton; }
    int shownCount() const { return m_shownCount; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHighlighters(QList<std::shared_ptr<tessellor::QNHighlighter>> highlighters);
    void updateLabel();
    void layoutColorButtons();
    void showOverflowHighlighters();

    QLabel *m_label = nullptr;
    QList<QToolButton *> m_buttons;
    QToolButton *m_overflowButton = nullptr;
    QToolButton *m_notesButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QList<std::shared_ptr<tessellor::QNHighlighter>> m_all;
    QSet<QString> m_used;
    QList<std::shared_ptr<tessellor::QNHighlighter>> m_highlighters;
    std::shared_ptr<tessellor::QNHighlighter> m_filteredByHighlighter;
    bool m_isFilteredByNotes = false;
    int m_shownCount = 0;
    base::CancellableSet m_subscriptions;
};

// The swatch of a highlighter: a disc of its colour in a darker rim, with a
// ring when it filters the list.
QIcon highlighterSwatch(const tessellor::QNHighlighter &highlighter, bool selected);

} // namespace pagemoor
