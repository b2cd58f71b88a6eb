#pragma once

#include "app/searchbox/TypeAheadResults.h"
#include "base/Reactive.h"

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pagemoor {

enum class PreferedSearchResults : quint8;

// One book row of the QML search box's drop-down.
struct SearchBoxTypeAheadItem
{
    QUuid id;
    // The first line (the book's title) and the second (its author; an
    // empty one shows no second line).
    QString title;
    QString subtitle;
    TypeAheadResults::ResultType resultType;
    // With a book the row shows its cover and download state and is named
    // by what a click does.
    std::shared_ptr<BookViewModel> bookViewModel;
};

// The drop-down's book rows as the QML reads them. A row changes when its
// book's download state or cover does.
class SearchBoxTypeAheadModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        titleRole = Qt::UserRole + 1,
        subtitleRole,
        hasBookRole,
        coverRole,
        downloadStateRole,
        progressRole,
        labelRole,
    };

    explicit SearchBoxTypeAheadModel(QObject *parent = nullptr);
    void setItems(std::vector<SearchBoxTypeAheadItem> items);
    const std::vector<SearchBoxTypeAheadItem> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What the row says to a screen reader: what a click on it does.
    static QString accessibilityLabel(const SearchBoxTypeAheadItem &item);

private:
    std::vector<SearchBoxTypeAheadItem> m_items;
    base::CancellableSet m_subscriptions;
};

// The state behind the QML build of the library's search box: the field's
// text, the recent searches, the book rows, and whether the drop-down under
// the field is open. It opens and closes the drop-down as the text, the
// answers and the pointer move, announces what the drop-down shows, and
// hands every search and every type-ahead request to its host. It never
// searches, keeps recent searches or opens books itself.
class SearchBoxViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextPublished)
    Q_PROPERTY(int searchTextLength READ searchTextLength NOTIFY searchTextPublished)
    Q_PROPERTY(QStringList recentSearches READ recentSearches NOTIFY recentSearchesPublished)
    Q_PROPERTY(QAbstractItemModel *typeAheadItems READ typeAheadModel CONSTANT)
    Q_PROPERTY(int typeAheadCount READ typeAheadCount NOTIFY typeAheadItemsPublished)
    Q_PROPERTY(bool isDropdownVisible READ isDropdownVisible WRITE setDropdownVisible NOTIFY
                   isDropdownVisiblePublished)
    Q_PROPERTY(QString placeholderString READ placeholderString NOTIFY textsChanged)
    Q_PROPERTY(bool hasType2 READ hasType2 NOTIFY textsChanged)
    Q_PROPERTY(bool mouseInSearchField READ mouseInSearchField WRITE setMouseInSearchField NOTIFY pointerChanged)
    Q_PROPERTY(bool mouseInDropdown READ mouseInDropdown NOTIFY pointerChanged)
    Q_PROPERTY(int keyboardRow READ keyboardRow NOTIFY keyboardRowChanged)

public:
    // The delay before the drop-down closes once the pointer left it and the field.
    static constexpr int hideDelayMs = 150;

    explicit SearchBoxViewModel(QObject *parent = nullptr);
    ~SearchBoxViewModel() override;

    // The texts, set by the host once. The formats take the field's text in
    // place of their "%1"; an empty first help names the row by its title,
    // no second format means one show-all row.
    void setTexts(const QString &placeholder, const QString &type1SearchString, const QString &type1HelpString,
                  const std::optional<QString> &type2SearchString, const std::optional<QString> &type2HelpString);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // The host shows the term it searched: the field holds it and asks for
    // no type-ahead for it.
    void setSearchedText(const QString &text);
    // The text's length in characters as a reader counts them.
    int searchTextLength() const;
    QStringList recentSearches() const { return m_recentSearches; }
    const std::vector<SearchBoxTypeAheadItem> &typeAheadItems() const { return m_typeAhead.items(); }
    QAbstractItemModel *typeAheadModel() { return &m_typeAhead; }
    int typeAheadCount() const { return int(m_typeAhead.items().size()); }
    bool isDropdownVisible() const { return m_isDropdownVisible; }
    void setDropdownVisible(bool visible);
    QString placeholderString() const { return m_placeholderString; }
    bool hasType2() const { return m_type2SearchString.has_value(); }
    QString lastSearchTerm() const { return m_lastSearchTerm; }
    bool mouseInSearchField() const { return m_mouseInSearchField; }
    void setMouseInSearchField(bool inside);
    bool mouseInDropdown() const { return m_mouseInDropdown; }
    bool isHidePending() const { return m_hideTimer.isActive(); }

    // The titles and screen-reader names of the show-all rows (1 or 2) for
    // the field's text as typed.
    Q_INVOKABLE QString showAllTitle(int kind) const;
    Q_INVOKABLE QString showAllHelp(int kind) const;
    // A format with its "%1" filled in one pass.
    Q_INVOKABLE QString fill(const QString &format, const QString &text) const;
    // The field tells when it takes or loses the keyboard.
    Q_INVOKABLE void fieldFocusChanged(bool focused);
    bool fieldHasFocus() const { return m_fieldHasFocus; }

    // The host's answers: the recent searches (newest first), the book rows.
    Q_INVOKABLE void updateRecentSearches(const QStringList &searches);
    void updateTypeAheadItems(std::vector<SearchBoxTypeAheadItem> items);

    // The field tells of every change of the text, typed or written.
    Q_INVOKABLE void searchTextChanged(const QString &text);
    // Empties the text and the rows, closes the drop-down and tells the host.
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void mouseEnteredSearchField();
    // The field and the drop-down, when the pointer left them.
    Q_INVOKABLE void scheduleHideDropdown();
    Q_INVOKABLE void mouseEnteredDropdown();
    Q_INVOKABLE void mouseLeftDropdown();
    Q_INVOKABLE void mouseLeftSearchField();
    // Submits a search of `term` (untrimmed); a blank term does nothing.
    void search(const QString &term, PreferedSearchResults preferedResults);
    // The same from QML: 0 titles, 1 content, 2 content if there is any.
    Q_INVOKABLE void searchFor(const QString &term, int preferedResults);
    // A book row was clicked: the drop-down closes and the host gets the item.
    Q_INVOKABLE void chooseItem(int row);

    // The keys of the field walk the drop-down's rows while the field keeps
    // the keyboard: the row the keys stand on, from the top (the recent
    // searches, or the show-all rows then the books), or -1 for the field.
    int keyboardRow() const { return m_keyboardRow; }
    // The rows the keys walk in what the drop-down shows now.
    int keyboardRowCount() const;
    // What the row the keys stand on says to a screen reader ("" on the field).
    QString keyboardRowName() const;
    // Down: opens the drop-down when there is something to offer, then goes
    // one row on; the last row keeps the keys.
    Q_INVOKABLE void keyDown();
    // Up: one row back, from the first row back to the field. False on the
    // field (the key is the field's own).
    Q_INVOKABLE bool keyUp();
    // Return or Space: chooses the row the keys stand on as a click does.
    // False on the field.
    Q_INVOKABLE bool activateKeyboardRow();
    // Escape: closes the drop-down and the keys are back in the field.
    // False when nothing was open.
    Q_INVOKABLE bool escapeDropdown();

    std::function<void(const QString &, PreferedSearchResults)> onSearch;
    std::function<void(const QString &)> onTypeAheadSearch;
    std::function<void()> onSearchCanceled;
    std::function<void(const SearchBoxTypeAheadItem &)> onTypeAheadSelected;

signals:
    void searchTextPublished();
    void recentSearchesPublished();
    void typeAheadItemsPublished();
    void isDropdownVisiblePublished();
    void textsChanged();
    void pointerChanged();
    void fieldFocusChange(bool focused);
    void keyboardRowChanged();

private:
    void openDropdown();
    void closeDropdown();
    void cancelHide();
    void setKeyboardRow(int row);
    int showAllRowCount() const { return m_type2SearchString ? 2 : 1; }

    QString m_searchText;
    QStringList m_recentSearches;
    SearchBoxTypeAheadModel m_typeAhead;
    bool m_isDropdownVisible = false;
    QString m_placeholderString;
    QString m_type1SearchString;
    QString m_type1HelpString;
    std::optional<QString> m_type2SearchString;
    std::optional<QString> m_type2HelpString;
    QString m_lastSearchTerm;
    bool m_mouseInSearchField = false;
    bool m_mouseInDropdown = false;
    bool m_fieldHasFocus = false;
    int m_keyboardRow = -1;
    // The pending delayed close; it goes with the view model.
    QTimer m_hideTimer;
};

} // namespace pagemoor
