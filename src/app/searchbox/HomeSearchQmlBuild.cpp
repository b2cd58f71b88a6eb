// The Search page's QML build: the search box as a QML field with its view
// model, and its drop-down in a layer of its own over the page, right
// under the field and as wide, shown while the view model says it is open.
#include "app/searchbox/HomeSearchViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/searchbox/SearchBoxViewModel.h"
#include "app/searchbox/SearchQml.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QQuickItem>
#include <QSettings>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pagemoor {

// The environment variable can turn the QML build on but not off: with a value other than 1, or
// none, the stored setting decides, and that is false until written.
bool HomeSearchViewController::preferQmlSetting()
{
    if (qEnvironmentVariableIntValue("PAGEMOOR_LIBRARY_SEARCH_QML") == 1)
        return true;
    return QSettings().value(QStringLiteral("LibrarySearch/PreferQml"), false).toBool();
}

// Null until configureQmlBox has run. The page's other methods test this pointer to learn that the
// QML box is the one in use.
SearchBoxViewModel *HomeSearchViewController::searchBoxViewModel() const
{
    return m_searchBoxViewModel;
}

KeyboardFocusHost *HomeSearchViewController::searchBoxHost() const
{
    return m_searchBoxHost;
}

KeyboardFocusHost *HomeSearchViewController::dropdownPanel() const
{
    return m_dropdownPanel;
}

// Sets up the model first, with its texts and callbacks, since both QML views are handed it as
// "viewModel" when they are made. The callbacks hold the page through a QPointer and do nothing
// once it is gone.
void HomeSearchViewController::configureQmlBox(const QString &placeholder, const QString &type1SearchString,
                                               const QString &type1HelpString, const QString &type2SearchString,
                                               const QString &type2HelpString)
{
    auto *model = new SearchBoxViewModel(this);
    m_searchBoxViewModel = model;
    model->setTexts(placeholder, type1SearchString, type1HelpString, type2SearchString, type2HelpString);
    QPointer<HomeSearchViewController> self = this;
    model->onSearchCanceled = [self] {
        // The coordinator is reached through a plain interface pointer, so the QObject set beside
        // it in configure is what gets tested before a call.
        if (self && self->m_librarySearchCoordinatorObject)
            self->m_librarySearchCoordinator->showNoSearchNullView();
    };
    model->onSearch = [self](const QString &text, PreferedSearchResults preference) {
        if (self)
            self->performSearch(text, preference);
    };
    model->onTypeAheadSearch = [self](const QString &text) {
        if (self)
            self->performTypeAheadSearch(text);
    };
    model->onTypeAheadSelected = [self](const SearchBoxTypeAheadItem &item) {
        if (!self)
            return;
        // A picked row that holds something other than a book is ignored.
        if (const auto *book = std::get_if<TypeAheadResults::Book>(&item.resultType))
            self->openTypeAheadBook(book->bookViewModel);
    };
    connect(model, &SearchBoxViewModel::fieldFocusChange, this, [this](bool focused) {
        if (focused && m_searchBoxHost && m_searchBoxHost->window()->isActiveWindow())
            PM_LOG(QStringLiteral("search field has the keyboard"));
    });
    // Where the field's keys stand in the drop-down, for the log of a session driven by keys alone.
    connect(model, &SearchBoxViewModel::keyboardRowChanged, this, [this] {
        if (!m_searchBoxViewModel)
            return;
        // An empty name means that the keys stand in the field and not on a row.
        const QString name = m_searchBoxViewModel->keyboardRowName();
        PM_LOG(QStringLiteral("search drop-down keys: ") + (name.isEmpty() ? QStringLiteral("the field") : name));
    });
    setupDropdownPanel(model);
    // Told on the next turn of the event loop, as the value then is.
    m_dropdownSubscription = connect(model, &SearchBoxViewModel::isDropdownVisiblePublished, this, [this] {
        if (m_searchBoxViewModel && m_searchBoxViewModel->isDropdownVisible())
            showDropdownPanel();
        else
            closeDropdownPanel();
    }, Qt::QueuedConnection);

    // Made after the drop-down and its subscription, so a change of visibility the field causes
    // while loading already has a receiver.
    m_searchBoxHost = makeSearchQuickWidget(QUrl(QStringLiteral("qrc:/pagemoor/searchbox/SearchBoxView.qml")),
                                            {{QStringLiteral("viewModel"), model}}, m_searchBoxView);
    m_searchBoxHost->setObjectName(QStringLiteral("qmlSearchBox"));
    auto *boxLayout = new QVBoxLayout(m_searchBoxView);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_searchBoxHost);
    // The root is null if the QML did not load. The signal is declared in QML and has no C++
    // member to point to, hence the connection by name; escapeInQmlField must stay a slot with
    // this exact name, or the connection fails at run time.
    if (QQuickItem *root = m_searchBoxHost->rootObject()) {
        connect(root, SIGNAL(escapeWithDropdownClosed()), this, SLOT(escapeInQmlField()));
    }
    // Replaces the collapsed height of the widget box that viewDidLoad put here; configure calls
    // placeSearchBox afterwards, which reads it.
    m_searchBoxHeight = qmlSearchBoxHeight;
}

void HomeSearchViewController::escapeInQmlField()
{
    if (!m_searchBoxViewModel)
        return;
    // With text (typed, or the search shown) Escape empties the box and shows
    // the view before a search; with nothing the page is left for My Library.
    if (!m_searchBoxViewModel->searchText().isEmpty()) {
        // The return keeps one Escape from both emptying the box and leaving the page.
        m_searchBoxViewModel->clearSearch();
        return;
    }
    if (m_librarySearchCoordinatorObject)
        m_librarySearchCoordinator->leaveSearch();
}

// The layer is a child of the page and not of the box, so neither the box's edges nor the scroll
// area cut it off. It stays hidden until showDropdownPanel gives it its place.
void HomeSearchViewController::setupDropdownPanel(SearchBoxViewModel *viewModel)
{
    m_dropdownPanel = makeSearchQuickWidget(QUrl(QStringLiteral("qrc:/pagemoor/searchbox/SearchDropdownView.qml")),
                                            {{QStringLiteral("viewModel"), viewModel}}, m_theView);
    m_dropdownPanel->setObjectName(QStringLiteral("searchDropdownPanel"));
    // A QQuickWidget needs this attribute together with the transparent clear colour for the
    // page's widgets to show through where the QML paints nothing.
    m_dropdownPanel->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_dropdownPanel->setClearColor(Qt::transparent);
    // It never takes the keyboard: the field keeps it.
    m_dropdownPanel->setFocusPolicy(Qt::NoFocus);
    // A passing size; layoutDropdownPanel sets the real one before the layer is shown.
    m_dropdownPanel->resize(100, 10);
    m_dropdownPanel->hide();
    // These three change what the list holds and so its height.
    for (auto signal : {&SearchBoxViewModel::typeAheadItemsPublished, &SearchBoxViewModel::recentSearchesPublished,
                        &SearchBoxViewModel::searchTextPublished}) {
        connect(viewModel, signal, this, &HomeSearchViewController::relayoutVisibleDropdownPanel, Qt::QueuedConnection);
    }
}

// Rounds the list's contentHeight up and keeps it from 1 to maximumDropdownHeight: 123.2 gives
// 124, while an empty list or a missing root gives 1.
int HomeSearchViewController::dropdownPanelHeight() const
{
    QQuickItem *root = m_dropdownPanel ? m_dropdownPanel->rootObject() : nullptr;
    const qreal wanted = root ? root->property("contentHeight").toReal() : 0;
    return int(std::clamp<qreal>(std::ceil(wanted), 1, maximumDropdownHeight));
}

void HomeSearchViewController::layoutDropdownPanel()
{
    if (!m_dropdownPanel || !m_searchBoxView || !m_theView->window())
        return;
    // The box lies in the scrolled inner view and the layer in the page, so the box's lower left
    // corner is mapped across; the result takes in how far the page is scrolled.
    const QPoint topLeft = m_searchBoxView->mapTo(m_theView, QPoint(0, m_searchBoxView->height()));
    m_dropdownPanel->setGeometry(topLeft.x(), topLeft.y(), m_searchBoxView->width(), dropdownPanelHeight());
}

// Does nothing for a layer already in sight; relayoutVisibleDropdownPanel looks after its size
// from then on.
void HomeSearchViewController::showDropdownPanel()
{
    if (!m_dropdownPanel || !m_theView->window() || m_dropdownPanel->isVisible())
        return;
    // A panel over the library (a book's hits, a book's details) keeps the drop-down away.
    if (m_libraryCoordinator && m_libraryCoordinator->infoPanelShowing.value())
        return;
    // Placed before it is shown, so it does not appear for a moment with the size and place of
    // last time.
    layoutDropdownPanel();
    m_dropdownPanel->show();
    m_dropdownPanel->raise();
    PM_LOG(QStringLiteral("search drop-down shown"));
}

void HomeSearchViewController::closeDropdownPanel()
{
    // Returning early for a hidden layer also keeps the log to real closings.
    if (!m_dropdownPanel || !m_dropdownPanel->isVisible())
        return;
    m_dropdownPanel->hide();
    PM_LOG(QStringLiteral("search drop-down closed"));
}

void HomeSearchViewController::relayoutVisibleDropdownPanel()
{
    // A turn later, once the list has taken the new values.
    QPointer<HomeSearchViewController> self = this;
    QTimer::singleShot(0, this, [self] {
        // Visibility is asked in the later turn, as the layer may have been closed in between.
        if (self && self->m_dropdownPanel && self->m_dropdownPanel->isVisible())
            self->layoutDropdownPanel();
    });
}

// Turns the library's answer into the model's items, at most five. An answer without books is
// passed on too and empties the list.
void HomeSearchViewController::showQmlTypeAheadBooks(const std::vector<std::shared_ptr<BookViewModel>> &books)
{
    // An answer for no question (a search came since) is dropped.
    if (m_typeAheadSearchTerm.isEmpty())
        return;
    std::vector<SearchBoxTypeAheadItem> items;
    for (const auto &book : books) {
        if (items.size() == 5)
            break;
        // A missing book, or one without metadata, still makes an item, with an empty title and
        // subtitle.
        const auto metadata = book && book->book() ? book->book()->metadata() : nullptr;
        SearchBoxTypeAheadItem item;
        // Ids are made anew for each answer, so they cannot be used to recognise a book from one
        // answer to the next.
        item.id = QUuid::createUuid();
        item.title = metadata ? metadata->getTitle() : QString();
        item.subtitle = metadata ? metadata->getAuthor() : QString();
        // onTypeAheadSelected reads the book from here when the item is picked.
        item.resultType = TypeAheadResults::Book{book};
        item.bookViewModel = book;
        items.push_back(std::move(item));
    }
    PM_LOG(QStringLiteral("type-ahead books: %1").arg(items.size()));
    m_searchBoxViewModel->updateTypeAheadItems(std::move(items));
}

void HomeSearchViewController::focusQmlSearchField()
{
    if (!m_searchBoxHost || !m_theView->window())
        return;
    // The keyboard takes two steps: first to the widget that hosts the QML, then, inside it, to
    // the field through the root's focusField.
    m_searchBoxHost->setFocus(Qt::OtherFocusReason);
    if (QQuickItem *root = m_searchBoxHost->rootObject())
        QMetaObject::invokeMethod(root, "focusField");
}

} // namespace pagemoor
