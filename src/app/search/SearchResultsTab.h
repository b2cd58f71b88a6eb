// One tab of the in-book search results: the outline of its hits, with a
// bar that expands or collapses every chapter at once above it (where the
// hits come under chapters), or, when the search found nothing for this tab,
// the tab's empty state with what to try instead.
#pragma once

#include "app/controls/buttons/DimmableButton.h"
#include "app/search/SearchResultsOutline.h"
#include "app/search/SearchScreens.h"
#include "base/CancellableSet.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace pagemoor {

class SearchResultsTab : public QWidget
{
    Q_OBJECT
public:
    struct EmptyTexts
    {
        QString header;
        QString instructions;
        std::optional<QString> tipText;
    };

    SearchResultsTab(SearchResultsOutline *outline, EmptyTexts empty, bool withExpandCollapse,
                     QWidget *parent = nullptr);

    SearchResultsOutline *outline() const { return m_outline; }
    DimmableButton *expandButton() const { return m_expandButton; }
    DimmableButton *collapseButton() const { return m_collapseButton; }
    NoSearchResultsViewController *noSearchResults() const { return m_noResults; }
    // Shows the groups, or the empty state when there are no entries.
    void setGroups(QList<SearchResultGroup> groups);
    // A line above the rows that says what the search left out (its hits
    // cut, part of the book not searched); none when empty.
    void setNotice(const QString &notice);
    QLabel *notice() const { return m_notice; }
    bool showsEmptyState() const;
    // Keeps the outline out of sight in its place (the bar above it stays)
    // until `showRows()`: a screen of rows then paints in a turn of the
    // event loop of its own, apart from the tab bar and the bar.
    void holdRows();
    void showRows();
    bool holdsRows() const { return m_holdingRows; }
    // Enables and shows the two buttons from the outline's groups.
    void updateExpandCollapseButtons();

private:
    QPointer<SearchResultsOutline> m_outline;
    QPointer<QLabel> m_notice;
    QPointer<QWidget> m_bar;
    QPointer<DimmableButton> m_expandButton;
    QPointer<DimmableButton> m_collapseButton;
    QPointer<QWidget> m_lineBetweenButtons;
    QPointer<NoSearchResultsViewController> m_noResults;
    EmptyTexts m_empty;
    bool m_withExpandCollapse;
    bool m_holdingRows = false;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
