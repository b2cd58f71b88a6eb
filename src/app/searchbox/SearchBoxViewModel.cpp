/*
 * Runs the state of a search field and its drop-down, and offers the drop-down's book rows as a Qt
 * list model. Text reported through searchTextChanged is counted in characters: none shows recent
 * searches, one closes the drop-down, two or more go to the host through onTypeAheadSearch, whose
 * answer returns by updateTypeAheadItems. The pointer opens the drop-down at once but closes it
 * through a shared timer, while the keys walk a row index that setKeyboardRow alone changes.
 * Searches and chosen rows leave through the std::function hooks, which are tested before each
 * call, so a host may leave them unset.
 */
#include "app/searchbox/SearchBoxViewModel.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/controls/text/CharacterCount.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/qml/QmlCoverImageProvider.h"
#include "app/library/qml/QmlLibraryShelf.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"

#include <QCoreApplication>

#include <algorithm>

namespace pagemoor {

namespace {

// QChar::isSpace also counts line breaks as white space, so isBlank needs this list to tell them
// from spaces and tabs.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
        || c == QChar(0x2029);
}

// Empty once the spaces and tabs (white space but line breaks) are gone.
bool isBlank(const QString &text)
{
    // An empty text falls through to true. Two spaces are blank, but two spaces and a line feed
    // are not.
    for (QChar c : text) {
        if (!c.isSpace() || isLineBreak(c))
            return false;
    }
    return true;
}

} // namespace

// The rows.

SearchBoxTypeAheadModel::SearchBoxTypeAheadModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Swaps the whole list inside a model reset, so a view drops its old rows and reads the new ones.
// The subscriptions go first, as their callbacks hold row numbers of the old list. Each cover load
// is a detached coroutine: its lambda captures nothing and takes the book as a parameter, so the
// coroutine's own frame keeps the book alive.
void SearchBoxTypeAheadModel::setItems(std::vector<SearchBoxTypeAheadItem> items)
{
    beginResetModel();
    m_subscriptions.clear();
    m_items = std::move(items);
    QPointer<SearchBoxTypeAheadModel> self(this);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const auto &book = m_items[i].bookViewModel;
        if (!book)
            continue;
        QmlCoverImageProvider::registerBook(book);
        // The callback holds a row number, and its queued part may run after the list was
        // replaced, hence the range test. A stale call that passes it merely makes the view reread
        // a row.
        const auto changed = [self, i] {
            // Published before the book's own value changes: the row reads it a turn later.
            QMetaObject::invokeMethod(self, [self, i] {
                if (self && i < self->m_items.size())
                    emit self->dataChanged(self->index(int(i)), self->index(int(i)));
            }, Qt::QueuedConnection);
        };
        // The first value is left out, since the reset makes the view read it anyway.
        book->downloadState.publisher().dropFirst().sink([changed](const auto &) { changed(); }).store(m_subscriptions);
        book->coverItem.publisher().dropFirst().sink([changed](const auto &) { changed(); }).store(m_subscriptions);
        // The cover is asked for every time the row is built; a load under way is joined.
        [](std::shared_ptr<BookViewModel> book) -> QCoro::Task<> { co_await book->loadCover(); }(book);
    }
    endResetModel();
}

int SearchBoxTypeAheadModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

// Without a book the bare title is the label. An unset state, like one that is neither on the
// device nor downloading, falls to the download wording.
QString SearchBoxTypeAheadModel::accessibilityLabel(const SearchBoxTypeAheadItem &item)
{
    if (!item.bookViewModel)
        return item.title;
    const auto state = item.bookViewModel->downloadState.value();
    if (state && state->kind == DownloadState::Kind::bookOnDevice)
        return fillFormat(tr("Open book \"%1\""), item.title);
    if (state && state->kind == DownloadState::Kind::downloading)
        return fillFormat(tr("Canceled Download of Book \"%1\""), item.title);
    return fillFormat(tr("Download book \"%1\""), item.title);
}

// An invalid or outdated index gives an empty QVariant. A row without a book gives an empty cover
// source and progress 0.
QVariant SearchBoxTypeAheadModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    const SearchBoxTypeAheadItem &item = m_items[size_t(index.row())];
    const auto state = item.bookViewModel ? item.bookViewModel->downloadState.value() : std::nullopt;
    switch (role) {
    case titleRole:
        return item.title;
    case subtitleRole:
        return item.subtitle;
    case hasBookRole:
        return item.bookViewModel != nullptr;
    case coverRole:
        return item.bookViewModel ? QmlCoverImageProvider::coverSource(item.bookViewModel->id()) : QString();
    case downloadStateRole:
        return downloadStateName(state);
    case progressRole:
        return state && state->isDownloading() ? double(state->progress) : 0.0;
    case labelRole:
        return accessibilityLabel(item);
    default:
        return {};
    }
}

// QML delegates look the values up by these names, so a name changed here has to change in the QML
// too.
QHash<int, QByteArray> SearchBoxTypeAheadModel::roleNames() const
{
    return {{titleRole, "title"},         {subtitleRole, "subtitle"}, {hasBookRole, "hasBook"},
            {coverRole, "cover"},         {downloadStateRole, "downloadState"},
            {progressRole, "progress"},   {labelRole, "label"}};
}

// The view model.

SearchBoxViewModel::SearchBoxViewModel(QObject *parent)
    : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(hideDelayMs);
    // The pointer flags are tested again when the timer fires, since setMouseInSearchField can set
    // one without stopping the timer.
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (!m_mouseInSearchField && !m_mouseInDropdown)
            closeDropdown();
    });
}

SearchBoxViewModel::~SearchBoxViewModel() = default;

// The second search format decides more than a text: with it the first book row has keyboard index
// 2, without it 1.
void SearchBoxViewModel::setTexts(const QString &placeholder, const QString &type1SearchString,
                                  const QString &type1HelpString, const std::optional<QString> &type2SearchString,
                                  const std::optional<QString> &type2HelpString)
{
    m_placeholderString = placeholder;
    m_type1SearchString = type1SearchString;
    m_type1HelpString = type1HelpString;
    m_type2SearchString = type2SearchString;
    m_type2HelpString = type2HelpString;
    emit textsChanged();
}

// Equal text emits nothing, which keeps a two-way binding from echoing. No suggestions are asked
// for here; the field has to report the change through searchTextChanged.
void SearchBoxViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextPublished();
}

void SearchBoxViewModel::setSearchedText(const QString &text)
{
    // Stored before the text is published: a handler that answers the signal with
    // searchTextChanged then finds the two equal and asks for no suggestions.
    m_lastSearchTerm = text;
    setSearchText(text);
}

// QString::size would count UTF-16 units and give 2 for a single emoji, which would pass the
// two-character limit used below.
int SearchBoxViewModel::searchTextLength() const
{
    return characterCount(m_searchText);
}

QString SearchBoxViewModel::fill(const QString &format, const QString &text) const
{
    return fillFormat(format, text);
}

void SearchBoxViewModel::fieldFocusChanged(bool focused)
{
    m_fieldHasFocus = focused;
    emit fieldFocusChange(focused);
}

void SearchBoxViewModel::setDropdownVisible(bool visible)
{
    if (visible == m_isDropdownVisible)
        return;
    // Stored before the keyboard row is reset, so a handler of keyboardRowChanged already sees a
    // closed drop-down with a row count of 0.
    m_isDropdownVisible = visible;
    // Closed, the keys are back in the field.
    if (!visible)
        setKeyboardRow(-1);
    emit isDropdownVisiblePublished();
}

void SearchBoxViewModel::openDropdown()
{
    setDropdownVisible(true);
}

void SearchBoxViewModel::closeDropdown()
{
    setDropdownVisible(false);
}

void SearchBoxViewModel::setMouseInSearchField(bool inside)
{
    if (inside == m_mouseInSearchField)
        return;
    m_mouseInSearchField = inside;
    emit pointerChanged();
}

// Kind 2 without a second format gives an empty title; a kind other than 2 is treated as 1.
QString SearchBoxViewModel::showAllTitle(int kind) const
{
    if (kind == 2)
        return m_type2SearchString ? fillFormat(*m_type2SearchString, m_searchText) : QString();
    return fillFormat(m_type1SearchString, m_searchText);
}

QString SearchBoxViewModel::showAllHelp(int kind) const
{
    if (kind == 2)
        return m_type2HelpString ? fillFormat(*m_type2HelpString, m_searchText) : showAllTitle(2);
    return m_type1HelpString.isEmpty() ? showAllTitle(1) : fillFormat(m_type1HelpString, m_searchText);
}

void SearchBoxViewModel::updateRecentSearches(const QStringList &searches)
{
    // Below two characters the rows are the recent searches, so a new list makes the keyboard
    // index stale. With two or more the index points at show-all and book rows and is kept.
    m_recentSearches = searches;
    if (characterCount(m_searchText) < 2)
        setKeyboardRow(-1);
    emit recentSearchesPublished();
    if (!searches.isEmpty() && m_searchText.isEmpty() && !m_isDropdownVisible)
        openDropdown();
}

void SearchBoxViewModel::updateTypeAheadItems(std::vector<SearchBoxTypeAheadItem> items)
{
    // New rows: the keys start again from the field.
    setKeyboardRow(-1);
    // An empty answer clears the book rows but leaves the drop-down open or closed as it was.
    m_typeAhead.setItems(std::move(items));
    emit typeAheadItemsPublished();
    if (m_typeAhead.items().empty())
        return;
    // Too late: the text was cut to fewer than two characters meanwhile.
    if (characterCount(m_searchText) < 2)
        return;
    openDropdown();
    AccessibilityAnnouncer::announce(tr("Showing %1 type ahead results").arg(m_typeAhead.items().size()));
}

void SearchBoxViewModel::searchTextChanged(const QString &text)
{
    // Typing goes on in the field.
    setKeyboardRow(-1);
    // Lengths 0 and 1 also empty the book rows, which belonged to a longer text. From two
    // characters on the old rows stay until the host's answer replaces them.
    const int length = characterCount(text);
    if (length == 0) {
        if (!m_recentSearches.isEmpty()) {
            openDropdown();
            AccessibilityAnnouncer::announce(tr("Showing recent search history"));
        } else {
            closeDropdown();
        }
        m_typeAhead.setItems({});
        emit typeAheadItemsPublished();
        return;
    }
    if (length == 1) {
        closeDropdown();
        m_typeAhead.setItems({});
        emit typeAheadItemsPublished();
        return;
    }
    if (isBlank(text) || text == m_lastSearchTerm)
        return;
    if (onTypeAheadSearch)
        onTypeAheadSearch(text);
}

void SearchBoxViewModel::clearSearch()
{
    // A handler of this text change may open the drop-down for the recent searches, so
    // closeDropdown comes after it.
    setSearchText(QString());
    m_lastSearchTerm.clear();
    m_typeAhead.setItems({});
    emit typeAheadItemsPublished();
    closeDropdown();
    if (onSearchCanceled)
        onSearchCanceled();
}

void SearchBoxViewModel::cancelHide()
{
    m_hideTimer.stop();
}

void SearchBoxViewModel::mouseEnteredSearchField()
{
    setMouseInSearchField(true);
    cancelHide();
    if (m_searchText.isEmpty() && !m_recentSearches.isEmpty()) {
        openDropdown();
        AccessibilityAnnouncer::announce(tr("Showing recent search history"));
        return;
    }
    // Show-all rows alone do not open it: text without book rows leaves the drop-down closed here.
    if (!m_searchText.isEmpty() && !m_typeAhead.items().empty())
        openDropdown();
}

void SearchBoxViewModel::mouseLeftSearchField()
{
    setMouseInSearchField(false);
    scheduleHideDropdown();
}

void SearchBoxViewModel::mouseEnteredDropdown()
{
    if (!m_mouseInDropdown) {
        m_mouseInDropdown = true;
        emit pointerChanged();
    }
    cancelHide();
}

void SearchBoxViewModel::mouseLeftDropdown()
{
    if (m_mouseInDropdown) {
        m_mouseInDropdown = false;
        emit pointerChanged();
    }
    scheduleHideDropdown();
}

void SearchBoxViewModel::scheduleHideDropdown()
{
    if (m_mouseInSearchField || m_mouseInDropdown)
        return;
    // A close cut short by a newer one finds the pointer still away and closes at once.
    if (m_hideTimer.isActive()) {
        m_hideTimer.stop();
        closeDropdown();
    }
    // Started again even after the immediate close; if the drop-down is still closed when it
    // fires, setDropdownVisible finds nothing to change.
    m_hideTimer.start();
}

void SearchBoxViewModel::search(const QString &term, PreferedSearchResults preferedResults)
{
    if (isBlank(term))
        return;
    // The term is noted and the rows are dropped before onSearch runs, so a host that writes the
    // term back from its callback meets a finished state.
    m_lastSearchTerm = term;
    closeDropdown();
    m_typeAhead.setItems({});
    emit typeAheadItemsPublished();
    if (onSearch)
        onSearch(term, preferedResults);
}

// A number other than 0 and 1 counts as contentIfAny.
void SearchBoxViewModel::searchFor(const QString &term, int preferedResults)
{
    const auto preference = preferedResults == 0 ? PreferedSearchResults::title
        : preferedResults == 1                   ? PreferedSearchResults::content
                                                 : PreferedSearchResults::contentIfAny;
    search(term, preference);
}

void SearchBoxViewModel::chooseItem(int row)
{
    if (row < 0 || row >= int(m_typeAhead.items().size()))
        return;
    // A copy: the host may change the rows.
    const SearchBoxTypeAheadItem item = m_typeAhead.items()[size_t(row)];
    closeDropdown();
    if (onTypeAheadSelected)
        onTypeAheadSelected(item);
}

// The keys in the drop-down.

void SearchBoxViewModel::setKeyboardRow(int row)
{
    // keyDown on the last row sets the same index again; leaving here keeps that row from being
    // announced twice.
    if (row == m_keyboardRow)
        return;
    m_keyboardRow = row;
    emit keyboardRowChanged();
    // The keyboard stays in the field: the row is said aloud as a focused
    // control would be.
    if (row >= 0)
        AccessibilityAnnouncer::announce(keyboardRowName());
}

// With two or more characters, two show-all rows and five books give 7. Below that the recent
// searches are counted, even for a text of one character.
int SearchBoxViewModel::keyboardRowCount() const
{
    if (!m_isDropdownVisible)
        return 0;
    if (characterCount(m_searchText) >= 2)
        return showAllRowCount() + int(m_typeAhead.items().size());
    return int(m_recentSearches.size());
}

QString SearchBoxViewModel::keyboardRowName() const
{
    if (m_keyboardRow < 0 || m_keyboardRow >= keyboardRowCount())
        return QString();
    if (characterCount(m_searchText) < 2)
        return fillFormat(tr("Search for %1"), m_recentSearches[m_keyboardRow]);
    // Rows 0 and 1 stand for kinds 1 and 2. With two show-all rows, row 3 is book 3 - 2 = 1, the
    // second one.
    if (m_keyboardRow < showAllRowCount())
        return showAllHelp(m_keyboardRow + 1);
    return SearchBoxTypeAheadModel::accessibilityLabel(m_typeAhead.items()[size_t(m_keyboardRow - showAllRowCount())]);
}

void SearchBoxViewModel::keyDown()
{
    if (!m_isDropdownVisible) {
        // What the pointer coming back would show: the recent searches for an
        // empty field, the books offered for its text.
        if (m_searchText.isEmpty() && !m_recentSearches.isEmpty()) {
            openDropdown();
            AccessibilityAnnouncer::announce(tr("Showing recent search history"));
        } else if (characterCount(m_searchText) >= 2 && !m_typeAhead.items().empty()) {
            openDropdown();
        }
    }
    const int rows = keyboardRowCount();
    if (rows == 0)
        return;
    // From the field (-1) the first press lands on row 0. On row 3 of 4, min(4, 3) stays at 3.
    setKeyboardRow(std::min(m_keyboardRow + 1, rows - 1));
}

bool SearchBoxViewModel::keyUp()
{
    if (m_keyboardRow < 0)
        return false;
    setKeyboardRow(m_keyboardRow - 1);
    return true;
}

bool SearchBoxViewModel::activateKeyboardRow()
{
    const int row = m_keyboardRow;
    if (row < 0 || row >= keyboardRowCount())
        return false;
    if (characterCount(m_searchText) < 2) {
        // Copied before the close, whose signals may lead the host to replace the recent searches.
        const QString term = m_recentSearches[row];
        closeDropdown();
        search(term, PreferedSearchResults::content);
    } else if (row < showAllRowCount()) {
        search(m_searchText, row == 0 ? PreferedSearchResults::title : PreferedSearchResults::content);
    } else {
        chooseItem(row - showAllRowCount());
    }
    return true;
}

bool SearchBoxViewModel::escapeDropdown()
{
    if (!m_isDropdownVisible && m_keyboardRow < 0)
        return false;
    closeDropdown();
    // closeDropdown changes nothing on a drop-down that is already closed, so the row is reset
    // here as well.
    setKeyboardRow(-1);
    return true;
}

} // namespace pagemoor
