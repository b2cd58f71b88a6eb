#pragma once

#include <QLabel>
#include "app/views/basic/BasicView.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/controls/buttons/BasicButton.h"

#include "app/searchbox/TypeAheadResults.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>


namespace pagemoor {

enum class PreferedSearchResults : quint8;

// The search box of the library's Search page: one search field and, below
// it, a drop-down that shows the recent searches (an empty field) or the
// type-ahead suggestions with one or two show-all buttons. The box never
// searches and never resizes itself: its owner configures it with texts and
// callbacks, feeds it recent searches and suggestions, receives the
// person's choices, and gives it the height it asks for (21 collapsed).
class SearchBoxViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int collapsedHeight = 21;

    using ViewController::ViewController;
    ~SearchBoxViewController() override;

    // Set-up, once, after the view has loaded. The formats take the typed
    // text in place of "%1". Without a second kind the box has one show-all
    // button and rows made by `makeRow`.
    void configure(const QString &placeholder, const QString &type1SearchString,
                   const std::optional<QString> &type1HelpString, const std::optional<QString> &type2SearchString,
                   const std::optional<QString> &type2HelpString, std::function<void()> searchCanceled,
                   std::function<void(const QString &, PreferedSearchResults)> doSearch,
                   std::function<void(int)> setHeight, std::function<void(const QString &)> doTypeAheadSearch,
                   std::function<void(const TypeAheadResults &)> handleTypeAhead,
                   std::function<void()> clearSelectedBook);

    // The recent searches offered the next time the list opens (at most five shown).
    QStringList recentSearches;
    // The suggestions for the next showTypeAheadResults() (at most five shown).
    std::vector<TypeAheadResults> typeAheadItems;
    QString typeAheadSearchTerm() const { return m_typeAheadSearchTerm; }
    QString lastSearchTerm() const { return m_lastSearchTerm; }
    bool isSearching() const { return m_isSearching; }

    void showTypeAheadResults();
    // Opens or refreshes the recent-search list (or collapses).
    void updateDropdown();
    // The field's magnifier: the recent searches, whatever the text.
    void clickSearchButton();
    void hideDropdowns();
    void closeDropDownsForEscape();
    // Empties the box, reports the cancel, collapses, clears the library selection.
    void cancelSearch();
    // Empties the field without a report and without collapsing.
    void clearSearchField();
    void scheduleDropdownUpdate();
    // Hands a search to the owner (an empty or blank text only collapses).
    void search(const QString &text, PreferedSearchResults preference);

    FocusEventSearchField *searchField() const { return m_searchField; }
    bool isRecentListShown() const;
    bool isTypeAheadShown() const;
    BasicButton *showAllButton(int kind) const;
    BasicButton *recentButton(int index) const;
    TypeAheadResultViewController *row(int index) const;
    int rowCount() const { return int(m_rows.size()); }
    int askedHeight() const { return m_askedHeight; }

    // Escape in the field with nothing open and nothing typed: the owner may leave.
    std::function<void()> escapeWithNothingOpen;
    // Makes the rows of a box with one kind (the in-book search's rows).
    std::function<TypeAheadResultViewController *(QObject *parent)> makeRow;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupSubscriptions();
    // Gives the field the keyboard `ms` from now, while it is on the screen
    // and nothing the person did since moved the keyboard.
    void focusFieldLater(int ms);
    void typeAheadTextChanged(const QString &text);
    void setHeight(int height);
    void layoutDropdowns();
    void styleShowAllButton(BasicButton *button, const QString &title, const QString &help);
    void focusFollowing(QWidget *widget);
    void focusPreceding(QWidget *widget);
    void focusOutOfBox(bool forward);
    std::vector<QWidget *> keyOrder() const;
    void clearLibrarySelection();
    void endSearchingLater();

    QPointer<BasicView> m_searchBoxView;
    QPointer<FocusEventSearchField> m_searchField;
    QPointer<BasicView> m_typeAheadView;
    QPointer<BasicView> m_recentSearchesView;
    QPointer<QLabel> m_recentSearchesLabel;
    std::vector<QPointer<BasicButton>> m_recentSearchButtons;
    QPointer<BasicButton> m_showAllType1ResultsButton;
    QPointer<BasicButton> m_showAllType2ResultsButton;
    std::vector<QPointer<TypeAheadResultViewController>> m_rows;
    std::vector<int> m_rowHeights;
    int m_shownRows = 0;
    int m_shownRecents = 0;
    int m_dropdownHeight = 0;
    int m_askedHeight = collapsedHeight;

    std::function<void()> m_searchCanceledMethod;
    std::function<void(const QString &, PreferedSearchResults)> m_doSearchMethod;
    std::function<void(int)> m_setHeightMethod;
    std::function<void(const QString &)> m_doTypeAheadSearchMethod;
    std::function<void(const TypeAheadResults &)> m_handleTypeAheadMethod;
    QString m_type1SearchString;
    QString m_type1HelpString;
    std::optional<QString> m_type2SearchString;
    std::optional<QString> m_type2HelpString;
    // Clears the library's selected book as a search starts or ends; none: nothing to clear.
    std::function<void()> m_clearSelectedBook;

    QString m_typeAheadSearchTerm;
    QString m_lastSearchTerm;
    bool m_isSearching = false;
    bool m_isClosingDropDownsForEscape = false;
    // One restartable timer ends the searching window, so a second search
    // keeps its full second.
    QTimer m_searchingTimer;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
