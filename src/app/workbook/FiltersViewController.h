#pragma once

#include "app/shell/errors/PresenterProtocol.h"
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

class FilterOverflowViewController;
class HighlighterListViewModel;
class HighlightersCoordinator;

// The filter bar of the Highlights & Notes tab: a label that says what is
// filtered, up to four swatches of the highlighters used in the book, an
// overflow button with a grid of the highlighters that did not fit, the
// notes-only toggle, "Clear" and the button that makes a new highlighter
// (in a sheet of the bar's window). It keeps the bar's own state (one
// highlighter, notes, or nothing), tells its owner each change through the
// closures and announces it. Hovering a swatch, in the bar or the grid,
// shows the highlighter's name.
class FiltersViewController : public QWidget, public PresenterProtocol
{
    Q_OBJECT
public:
    static constexpr int maxSwatches = 4;

    explicit FiltersViewController(QWidget *parent = nullptr);
    ~FiltersViewController() override;

    // The user's highlighters and the GUIDs of those the book uses; the bar
    // offers the used ones (all of them while the book uses none).
    void bind(HighlighterListViewModel *highlighters, base::Publisher<QSet<QString>> usedGUIDs);
    // What makes new highlighters; without it the add button is disabled.
    void setHighlightersCoordinator(HighlightersCoordinator *coordinator);

    // The add-highlighter sheet, as a sheet of the bar's window.
    void present(ViewController *viewController) override;
    void dismiss(ViewController *viewController) override;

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
    QToolButton *addHighlighterButton() const { return m_addHighlighterButton; }
    // The grid of the highlighters that did not fit, made on first use.
    FilterOverflowViewController *filterOverflowVC();
    int shownCount() const { return m_shownCount; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The swatches give way as the bar narrows (to the overflow button):
    // they are no part of its minimum.
    QSize minimumSizeHint() const override;

private:
    void setHighlighters(QList<std::shared_ptr<tessellor::QNHighlighter>> highlighters);
    void updateLabel();
    // What the label says of the filter in place.
    QString labelText() const;
    void layoutColorButtons();
    void showOverflowHighlighters();
    void addHighlighter();

    QLabel *m_label = nullptr;
    QList<QToolButton *> m_buttons;
    QToolButton *m_overflowButton = nullptr;
    QToolButton *m_notesButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QToolButton *m_addHighlighterButton = nullptr;
    QPointer<FilterOverflowViewController> m_filterOverflowVC;
    QPointer<HighlightersCoordinator> m_highlightersCoordinator;
    QList<std::shared_ptr<tessellor::QNHighlighter>> m_all;
    QSet<QString> m_used;
    QList<std::shared_ptr<tessellor::QNHighlighter>> m_highlighters;
    std::shared_ptr<tessellor::QNHighlighter> m_filteredByHighlighter;
    bool m_isFilteredByNotes = false;
    int m_shownCount = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
