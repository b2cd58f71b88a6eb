// The QML build of the library's search box: its view model's drop-down
// rules (typing, answers, the pointer, submitting, clearing), and the QML
// field and drop-down on the Search page on real QQuickWidgets with real
// keys and clicks: type-ahead rows, show-all rows, recent searches, the
// clear button, Escape, the keys that walk the drop-down from the field and
// the field's focus ring, and the view before a search with its height.
#include "app/account/UserState.h"
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/library/LibraryCoordinator.h"
#include "app/searchbox/HeightReporter.h"
#include "app/searchbox/HomeSearchViewController.h"
#include "app/searchbox/SearchBoxViewModel.h"
#include "app/searchbox/SearchQml.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "library/LibraryViewsFixture.h"
#include "support/Waits.h"

#include <QLabel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pagemoor;

namespace {

struct Calls
{
    std::vector<std::pair<QString, PreferedSearchResults>> searches;
    QStringList typeAhead;
    int cancels = 0;
    std::vector<SearchBoxTypeAheadItem> chosen;
};

void wire(SearchBoxViewModel &model, Calls &calls)
{
    model.setTexts(QStringLiteral("Search by ISBN, title, author or publisher..."), QStringLiteral("%1 - in all titles"),
                   QStringLiteral("View all title search results for \u201c%1\u201d"),
                   QStringLiteral("%1 - inside my books"),
                   QStringLiteral("View all content search results for \u201c%1\u201d"));
    model.onSearch = [&calls](const QString &text, PreferedSearchResults preference) {
        calls.searches.push_back({text, preference});
    };
    model.onTypeAheadSearch = [&calls](const QString &text) { calls.typeAhead << text; };
    model.onSearchCanceled = [&calls] { ++calls.cancels; };
    model.onTypeAheadSelected = [&calls](const SearchBoxTypeAheadItem &item) { calls.chosen.push_back(item); };
}

SearchBoxTypeAheadItem item(const QString &title, std::shared_ptr<BookViewModel> book = nullptr)
{
    SearchBoxTypeAheadItem result;
    result.id = QUuid::createUuid();
    result.title = title;
    result.subtitle = QStringLiteral("A. Writer");
    result.resultType = TypeAheadResults::Book{book};
    result.bookViewModel = std::move(book);
    return result;
}

QString lastAnnouncement(QWidget *window)
{
    QWidget *region = AccessibilityAnnouncer::liveRegion(window);
    auto *label = qobject_cast<QLabel *>(region);
    return label ? label->text() : region->accessibleName();
}

} // namespace

TEST(SearchBoxViewModelRules, TheTextDecidesWhenTypeAheadIsAskedFor)
{
    const struct
    {
        QString text;
        bool asked;
    } cases[] = {
        {QStringLiteral("h"), false},          // one character asks for nothing
        {QStringLiteral("he"), true},          // two do, as typed
        {QStringLiteral("  "), false},         // blank
        {QStringLiteral(" h"), true},          // a leading space is kept
        {QStringLiteral("e\u0301"), false},    // one character of two code points
        {QStringLiteral("\t\t"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        SearchBoxViewModel model;
        Calls calls;
        wire(model, calls);
        model.searchTextChanged(c.text);
        EXPECT_EQ(calls.typeAhead, c.asked ? QStringList{c.text} : QStringList());
    }
}

TEST(SearchBoxViewModelRules, OneCharacterClosesTheListAndEmptiesTheRows)
{
    SearchBoxViewModel model;
    Calls calls;
    wire(model, calls);
    model.setSearchText(QStringLiteral("her"));
    model.updateTypeAheadItems({item(QStringLiteral("Heron"))});
    ASSERT_TRUE(model.isDropdownVisible());
    model.setSearchText(QStringLiteral("h"));
    model.searchTextChanged(QStringLiteral("h"));
    EXPECT_FALSE(model.isDropdownVisible());
    EXPECT_TRUE(model.typeAheadItems().empty());
    // Answers that come after the text was cut are kept but open nothing.
    model.updateTypeAheadItems({item(QStringLiteral("Heron"))});
    EXPECT_EQ(model.typeAheadItems().size(), 1u);
    EXPECT_FALSE(model.isDropdownVisible());
    // An empty answer never closes an open list.
    model.setSearchText(QStringLiteral("he"));
    model.updateTypeAheadItems({item(QStringLiteral("Heron"))});
    ASSERT_TRUE(model.isDropdownVisible());
    model.updateTypeAheadItems({});
    EXPECT_TRUE(model.isDropdownVisible());
}

TEST(SearchBoxViewModelRules, TheKeysWalkTheRowsTheDropdownShows)
{
    enum class Key { down, up, choose, escape };
    const struct
    {
        const char *name;
        QString text;
        QStringList recents;
        int books;
        bool secondShowAll;
        std::vector<std::pair<Key, int>> keys; // each key and the row the keys then stand on
        std::optional<std::pair<QString, PreferedSearchResults>> search;
        int chosenBook; // -1: none
    } cases[] = {
        // The field, both show-all rows, the two books; the last row keeps the keys.
        {"down to the last book", QStringLiteral("he"), {}, 2, true,
         {{Key::down, 0}, {Key::down, 1}, {Key::down, 2}, {Key::down, 3}, {Key::down, 3}, {Key::choose, -1}},
         std::nullopt, 1},
        {"up walks back to the field", QStringLiteral("he"), {}, 1, true,
         {{Key::down, 0}, {Key::down, 1}, {Key::up, 0}, {Key::up, -1}, {Key::up, -1}, {Key::choose, -1}},
         std::nullopt, -1},
        {"the first show-all row searches the titles", QStringLiteral("he "), {}, 1, true,
         {{Key::down, 0}, {Key::choose, -1}}, std::make_pair(QStringLiteral("he "), PreferedSearchResults::title), -1},
        {"the second the content", QStringLiteral("he"), {}, 1, true, {{Key::down, 0}, {Key::down, 1}, {Key::choose, -1}},
         std::make_pair(QStringLiteral("he"), PreferedSearchResults::content), -1},
        {"one show-all row", QStringLiteral("he"), {}, 1, false, {{Key::down, 0}, {Key::down, 1}, {Key::choose, -1}},
         std::nullopt, 0},
        {"the recent searches, down stops at the last", QString(),
         {QStringLiteral("heron"), QStringLiteral("lake")}, 0, true,
         {{Key::down, 0}, {Key::down, 1}, {Key::down, 1}, {Key::choose, -1}},
         std::make_pair(QStringLiteral("lake"), PreferedSearchResults::content), -1},
        {"escape closes and the keys are in the field", QStringLiteral("he"), {}, 1, true,
         {{Key::down, 0}, {Key::down, 1}, {Key::escape, -1}, {Key::choose, -1}, {Key::down, 0}}, std::nullopt, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SearchBoxViewModel model;
        Calls calls;
        wire(model, calls);
        if (!c.secondShowAll)
            model.setTexts(QStringLiteral("Search"), QStringLiteral("%1 - in all titles"), QString(), std::nullopt,
                           std::nullopt);
        model.setSearchText(c.text);
        model.searchTextChanged(c.text);
        if (!c.recents.isEmpty())
            model.updateRecentSearches(c.recents);
        std::vector<SearchBoxTypeAheadItem> items;
        for (int i = 0; i < c.books; ++i)
            items.push_back(item(QStringLiteral("Heron %1").arg(i)));
        if (c.books > 0)
            model.updateTypeAheadItems(items);
        // Closed, Down opens what the pointer would: the books or the recent searches.
        model.setDropdownVisible(false);
        for (size_t k = 0; k < c.keys.size(); ++k) {
            SCOPED_TRACE(k);
            const auto [key, row] = c.keys[k];
            switch (key) {
            case Key::down: model.keyDown(); break;
            case Key::up: model.keyUp(); break;
            case Key::choose: model.activateKeyboardRow(); break;
            case Key::escape: model.escapeDropdown(); break;
            }
            EXPECT_EQ(model.keyboardRow(), row);
            if (key == Key::escape) {
                EXPECT_FALSE(model.isDropdownVisible());
            }
        }
        if (c.search) {
            ASSERT_EQ(calls.searches.size(), 1u);
            EXPECT_EQ(calls.searches[0], *c.search);
        } else {
            EXPECT_TRUE(calls.searches.empty());
        }
        ASSERT_EQ(calls.chosen.size(), c.chosenBook >= 0 ? 1u : 0u);
        if (c.chosenBook >= 0) {
            EXPECT_EQ(calls.chosen[0].title, QStringLiteral("Heron %1").arg(c.chosenBook));
        }
    }
}

TEST(SearchBoxViewModelRules, NewRowsOrTypingPutTheKeysBackInTheField)
{
    SearchBoxViewModel model;
    Calls calls;
    wire(model, calls);
    model.setSearchText(QStringLiteral("her"));
    model.updateTypeAheadItems({item(QStringLiteral("Heron")), item(QStringLiteral("Herring"))});
    model.keyDown();
    model.keyDown();
    model.keyDown();
    ASSERT_EQ(model.keyboardRow(), 2);
    EXPECT_EQ(model.keyboardRowName(), QStringLiteral("Heron"));
    // A newer answer: its rows are not the ones the keys walked.
    model.updateTypeAheadItems({item(QStringLiteral("Heron"))});
    EXPECT_EQ(model.keyboardRow(), -1);
    model.keyDown();
    EXPECT_EQ(model.keyboardRowName(), QStringLiteral("View all title search results for \u201cher\u201d"));
    model.setSearchText(QStringLiteral("hero"));
    model.searchTextChanged(QStringLiteral("hero"));
    EXPECT_EQ(model.keyboardRow(), -1);
    // Nothing to offer: Down opens nothing.
    SearchBoxViewModel empty;
    wire(empty, calls);
    empty.keyDown();
    EXPECT_FALSE(empty.isDropdownVisible());
    EXPECT_EQ(empty.keyboardRow(), -1);
    EXPECT_FALSE(empty.activateKeyboardRow());
}

TEST(SearchBoxViewModelRules, TheLastSearchedTermAsksForNothingUntilTheBoxIsCleared)
{
    SearchBoxViewModel model;
    Calls calls;
    wire(model, calls);
    model.setSearchText(QStringLiteral(" heron "));
    model.search(QStringLiteral(" heron "), PreferedSearchResults::contentIfAny);
    ASSERT_EQ(calls.searches.size(), 1u);
    EXPECT_EQ(calls.searches[0].first, QStringLiteral(" heron "));
    EXPECT_EQ(model.lastSearchTerm(), QStringLiteral(" heron "));
    model.searchTextChanged(QStringLiteral(" heron "));
    EXPECT_TRUE(calls.typeAhead.isEmpty());
    model.clearSearch();
    EXPECT_EQ(calls.cancels, 1);
    EXPECT_TRUE(model.searchText().isEmpty());
    model.searchTextChanged(QStringLiteral(" heron "));
    EXPECT_EQ(calls.typeAhead, QStringList{QStringLiteral(" heron ")});
    // A blank term submits nothing at all.
    model.search(QStringLiteral("   "), PreferedSearchResults::title);
    EXPECT_EQ(calls.searches.size(), 1u);
    EXPECT_TRUE(model.lastSearchTerm().isEmpty());
}

TEST(SearchBoxViewModelRules, RecentSearchesOpenTheEmptyBoxAndAreAnnouncedEachTime)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SearchBoxViewModel model;
    Calls calls;
    wire(model, calls);
    model.searchTextChanged(QString());
    EXPECT_FALSE(model.isDropdownVisible());
    model.updateRecentSearches({QStringLiteral("heron"), QStringLiteral("wren")});
    EXPECT_TRUE(model.isDropdownVisible());
    EXPECT_NE(lastAnnouncement(&window), QStringLiteral("Showing recent search history"));
    model.searchTextChanged(QString());
    EXPECT_EQ(lastAnnouncement(&window), QStringLiteral("Showing recent search history"));
    model.setSearchText(QStringLiteral("he"));
    model.updateTypeAheadItems({item(QStringLiteral("Heron")), item(QStringLiteral("Heron Lake"))});
    EXPECT_EQ(lastAnnouncement(&window), QStringLiteral("Showing 2 type ahead results"));
    model.search(QStringLiteral("he"), PreferedSearchResults::title);
    EXPECT_FALSE(model.isDropdownVisible());
    EXPECT_TRUE(model.typeAheadItems().empty());
}

TEST(SearchBoxViewModelRules, ThePointerKeepsTheListOpenAndItClosesAMomentAfterItLeaves)
{
    SearchBoxViewModel model;
    Calls calls;
    wire(model, calls);
    model.updateRecentSearches({QStringLiteral("heron")});
    ASSERT_TRUE(model.isDropdownVisible());
    // Field to drop-down within the grace period: it stays open.
    model.mouseEnteredSearchField();
    model.mouseLeftSearchField();
    ASSERT_TRUE(model.isHidePending());
    model.mouseEnteredDropdown();
    EXPECT_FALSE(model.isHidePending());
    testsupport::wait(SearchBoxViewModel::hideDelayMs * 2);
    EXPECT_TRUE(model.isDropdownVisible());
    // Out of both: closed once the delay has passed.
    model.mouseLeftDropdown();
    EXPECT_TRUE(model.isDropdownVisible());
    ASSERT_TRUE(testsupport::waitFor([&] { return !model.isDropdownVisible(); }, 3000));
    // Back in the empty field: the recent searches open again.
    model.mouseEnteredSearchField();
    EXPECT_TRUE(model.isDropdownVisible());
}

TEST(SearchBoxViewModelRules, APendingCloseEndsWithItsViewModel)
{
    auto *model = new SearchBoxViewModel;
    model->updateRecentSearches({QStringLiteral("heron")});
    model->scheduleHideDropdown();
    ASSERT_TRUE(model->isHidePending());
    delete model;
    // The close that was pending would have come by now: the event loop goes
    // on past it (a close reaching the freed model ends the program here, and
    // the sanitizer build names it).
    bool past = false;
    QTimer::singleShot(SearchBoxViewModel::hideDelayMs * 2, [&] { past = true; });
    ASSERT_TRUE(testsupport::waitFor([&] { return past; }, 5000));
}

using SearchBoxRows = pagemoor::testing::LibraryViewsFixture;

TEST_F(SearchBoxRows, RowsAreNamedByWhatAClickDoes)
{
    auto book = this->book(QStringLiteral("row-book"), QStringLiteral("Heron"), false);
    const struct
    {
        std::optional<DownloadState> state;
        QString label;
    } cases[] = {
        {std::nullopt, QStringLiteral("Download book \"Heron\"")},
        {DownloadState::bookInCloud(), QStringLiteral("Download book \"Heron\"")},
        {DownloadState::downloading(0.5f), QStringLiteral("Canceled Download of Book \"Heron\"")},
        {DownloadState::bookOnDevice(), QStringLiteral("Open book \"Heron\"")},
    };
    for (const auto &c : cases) {
        book->downloadState.set(c.state);
        EXPECT_EQ(SearchBoxTypeAheadModel::accessibilityLabel(item(QStringLiteral("Heron"), book)), c.label);
    }
    EXPECT_EQ(SearchBoxTypeAheadModel::accessibilityLabel(item(QStringLiteral("No Book"))), QStringLiteral("No Book"));
}

TEST(SearchBoxHeights, TheFirstPositiveHeightAndChangesOverHalfAPointAreTold)
{
    std::vector<qreal> told;
    HeightReporter reporter([&](qreal height) { told.push_back(height); });
    for (qreal height : {0.0, 300.0, 300.0, 300.5, 301.1, -4.0, 0.0, 280.0})
        reporter.reportHeightIfChanged(height);
    EXPECT_EQ(told, (std::vector<qreal>{300.0, 301.1, 280.0}));
    std::vector<qreal> other;
    reporter.setOnHeightChange([&](qreal height) { other.push_back(height); });
    reporter.reportHeightIfChanged(290.0);
    EXPECT_EQ(other, std::vector<qreal>{290.0});
}

namespace {

// The Search page in its QML build, with a coordinator that records.
class SearchPageQmlTest : public pagemoor::testing::LibraryViewsFixture
{
protected:
    struct Recorder : LibrarySearchCoordinatorProtocol
    {
        std::vector<std::pair<QString, PreferedSearchResults>> searches;
        int nullViews = 0;
        int left = 0;
        void search(const QString &text, PreferedSearchResults preference) override
        {
            searches.push_back({text, preference});
        }
        QCoro::Task<> showNoSearchNullView() override
        {
            ++nullViews;
            co_return;
        }
        void leaveSearch() override { ++left; }
    };

    void SetUp() override
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        LibraryViewsFixture::SetUp();
        QSettings().setValue(QStringLiteral("LibrarySearch/PreferQml"), true);
        m_library = std::make_unique<LibraryCoordinator>(LibraryBrand());
        m_page = std::make_unique<HomeSearchViewController>();
        ASSERT_TRUE(m_page->preferQml());
        m_page->view()->resize(900, 700);
        m_page->view()->show();
        m_page->view()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_page->view()));
        m_page->configure(m_library.get(), &m_recorder, &m_recorderObject, nullptr);
        ASSERT_TRUE(testsupport::waitFor([&] { return field() != nullptr; }, 5000));
    }

    void TearDown() override
    {
        m_page.reset();
        m_library.reset();
        QSettings().remove(QStringLiteral("LibrarySearch/PreferQml"));
        LibraryViewsFixture::TearDown();
    }

    QQuickWidget *box() const { return m_page->searchBoxHost(); }
    QQuickWidget *panel() const { return m_page->dropdownPanel(); }
    SearchBoxViewModel *model() const { return m_page->searchBoxViewModel(); }
    QQuickItem *field() const
    {
        return box() && box()->rootObject() ? box()->rootObject()->findChild<QQuickItem *>(QStringLiteral("searchField"))
                                            : nullptr;
    }
    // The visible item of that name in the drop-down (the view's items, not its QObject children).
    static QQuickItem *visibleItem(QQuickItem *item, const QString &name)
    {
        if (!item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = visibleItem(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *inPanel(const QString &name) const { return visibleItem(panel()->rootObject(), name); }
    void clickInPanel(QQuickItem *item)
    {
        ASSERT_TRUE(item);
        QTest::mouseClick(panel(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    [[nodiscard]] bool typeIntoField(const QString &text)
    {
        QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(box()->width() / 2, box()->height() / 2));
        if (!testsupport::waitFor([&] { return field()->hasActiveFocus(); }, 3000))
            return false;
        QTest::keyClicks(box(), text);
        // The field tells the view model of the text a turn later; from two
        // characters on the page then asks for type-ahead.
        return testsupport::waitFor([&] { return model()->searchText() == text && m_page->typeAheadSearchTerm() == text; },
                               3000);
    }
    void savePage(const QString &name)
    {
        QCoreApplication::processEvents();
        QImage image = m_page->view()->grab().toImage();
        // The QML views as they draw now (a grab of the page can hold their last frame).
        QPainter painter(&image);
        painter.drawImage(box()->mapTo(m_page->view(), QPoint(0, 0)), box()->grabFramebuffer());
        if (panel()->isVisible())
            painter.drawImage(panel()->geometry().topLeft(), panel()->grabFramebuffer());
        painter.end();
        EXPECT_TRUE(image.save(testsupport::artifactPath(name + QStringLiteral(".png"))));
    }

    Recorder m_recorder;
    QObject m_recorderObject;
    std::unique_ptr<LibraryCoordinator> m_library;
    std::unique_ptr<HomeSearchViewController> m_page;
};

} // namespace

TEST_F(SearchPageQmlTest, TypingOffersBooksUnderTheFieldAndItsRowsSearchOrOpen)
{
    ASSERT_TRUE(typeIntoField(QStringLiteral("co")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_page->typeAheadSearchTerm() == QStringLiteral("co"); }, 3000));
    // The library's answer: eight books, of which five are offered.
    m_page->showTypeAheadBooks(books(8, QStringLiteral("typed")));
    ASSERT_EQ(model()->typeAheadItems().size(), 5u);
    EXPECT_NE(model()->typeAheadItems()[0].id, model()->typeAheadItems()[1].id);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel()->isVisible(); }, 3000));
    // Right under the box and as wide; as high as its rows, at most 380.
    const QRect boxRect(box()->mapTo(m_page->view(), QPoint(0, 0)), box()->size());
    ASSERT_TRUE(testsupport::waitFor([&] { return panel()->height() > 200; }, 3000));
    EXPECT_EQ(panel()->geometry().top(), boxRect.bottom() + 1);
    EXPECT_EQ(panel()->geometry().left(), boxRect.left());
    EXPECT_EQ(panel()->width(), boxRect.width());
    EXPECT_LE(panel()->height(), HomeSearchViewController::maximumDropdownHeight);
    ASSERT_TRUE(inPanel(QStringLiteral("showAll1")));
    EXPECT_EQ(inPanel(QStringLiteral("showAll1"))->property("accessibleName").toString(),
              QStringLiteral("View all title search results for \u201cco\u201d"));
    EXPECT_TRUE(field()->hasActiveFocus());
    savePage(QStringLiteral("qml-type-ahead"));

    // The first show-all row searches the titles, the second the content.
    clickInPanel(inPanel(QStringLiteral("showAll1")));
    ASSERT_EQ(m_recorder.searches.size(), 1u);
    EXPECT_EQ(m_recorder.searches[0], std::make_pair(QStringLiteral("co"), PreferedSearchResults::title));
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel()->isVisible(); }, 3000));
    EXPECT_EQ(m_page->recentBookSearches(), QStringList{QStringLiteral("co")});

    // Return submits the field's text, spaces kept, preferring content if any.
    QTest::keyClicks(box(), QStringLiteral(" x"));
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(m_recorder.searches.size(), 2u);
    EXPECT_EQ(m_recorder.searches[1], std::make_pair(QStringLiteral("co x"), PreferedSearchResults::contentIfAny));
}

TEST_F(SearchPageQmlTest, TheClearButtonRecentSearchesAndEscape)
{
    ASSERT_TRUE(typeIntoField(QStringLiteral("heron")));
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(m_recorder.searches.size(), 1u);
    QQuickItem *clear = box()->rootObject()->findChild<QQuickItem *>(QStringLiteral("clearButton"));
    ASSERT_TRUE(clear);
    ASSERT_TRUE(clear->isVisible());
    // The clear button empties the box; the recent searches open under it.
    QTest::mouseClick(box(), Qt::LeftButton, {}, clear->mapToScene(QPointF(8, 8)).toPoint());
    ASSERT_TRUE(testsupport::waitFor([&] { return model()->searchText().isEmpty() && !clear->isVisible(); }, 3000));
    EXPECT_EQ(m_recorder.nullViews, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel()->isVisible() && inPanel(QStringLiteral("recentSearch")); }, 3000));
    savePage(QStringLiteral("qml-recent-searches"));
    // Escape closes the list and keeps the field; with nothing open it leaves the page.
    field()->forceActiveFocus();
    QTest::keyClick(box(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel()->isVisible(); }, 3000));
    EXPECT_EQ(m_recorder.left, 0);
    QTest::keyClick(box(), Qt::Key_Escape);
    EXPECT_EQ(m_recorder.left, 1);
    // A recent search runs again for its exact text, preferring content.
    model()->mouseEnteredSearchField();
    ASSERT_TRUE(testsupport::waitFor([&] { return panel()->isVisible() && inPanel(QStringLiteral("recentSearch")); }, 3000));
    clickInPanel(inPanel(QStringLiteral("recentSearch")));
    ASSERT_EQ(m_recorder.searches.size(), 2u);
    EXPECT_EQ(m_recorder.searches[1], std::make_pair(QStringLiteral("heron"), PreferedSearchResults::content));
    // The field is still empty, so the recent searches the page gives again open the list.
    EXPECT_TRUE(model()->isDropdownVisible());
    // The coordinator writes the term into the field: Escape closes the list,
    // then empties the field and shows the view before a search.
    model()->setSearchText(QStringLiteral("heron"));
    ASSERT_TRUE(testsupport::waitFor([&] { return field()->property("text").toString() == QStringLiteral("heron"); }, 3000));
    QTest::keyClick(box(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel()->isVisible(); }, 3000));
    EXPECT_EQ(model()->searchText(), QStringLiteral("heron"));
    const int nullViews = m_recorder.nullViews;
    QTest::keyClick(box(), Qt::Key_Escape);
    EXPECT_EQ(m_recorder.nullViews, nullViews + 1);
    EXPECT_TRUE(model()->searchText().isEmpty());
}

TEST(SearchBoxViewModelRules, TheSearchedTermWrittenBackAsksForNoTypeAhead)
{
    SearchBoxViewModel model;
    Calls calls;
    wire(model, calls);
    // The coordinator empties the box, then shows the term it searches.
    model.clearSearch();
    model.setSearchedText(QStringLiteral("heron"));
    model.searchTextChanged(QStringLiteral("heron"));
    EXPECT_TRUE(calls.typeAhead.isEmpty());
    EXPECT_EQ(model.searchText(), QStringLiteral("heron"));
    // Typing on asks again.
    model.searchTextChanged(QStringLiteral("herons"));
    EXPECT_EQ(calls.typeAhead, QStringList{QStringLiteral("herons")});
}

TEST_F(SearchPageQmlTest, TheFieldsKeysWalkTheDropdownAndTheRingShowsWhereTheyStand)
{
    QStringList chosen;
    model()->onTypeAheadSelected = [&](const SearchBoxTypeAheadItem &item) { chosen << item.title; };
    QQuickItem *ring = box()->rootObject()->findChild<QQuickItem *>(QStringLiteral("focusRing"));
    ASSERT_TRUE(ring);
    ASSERT_TRUE(typeIntoField(QStringLiteral("co")));
    // The field has the keyboard: its ring shows.
    EXPECT_TRUE(ring->isVisible());
    m_page->showTypeAheadBooks(books(2, QStringLiteral("keys")));
    ASSERT_TRUE(testsupport::waitFor([&] { return panel()->isVisible() && inPanel(QStringLiteral("bookRow")); }, 3000));
    EXPECT_FALSE(inPanel(QStringLiteral("keyboardRowRing")));

    // Down over the show-all rows to the books; the last keeps the keys; Up walks back.
    const struct
    {
        Qt::Key key;
        int row;
        const char *lit; // the row drawn with the ring
    } walk[] = {
        {Qt::Key_Down, 0, "showAll1"}, {Qt::Key_Down, 1, "showAll2"}, {Qt::Key_Down, 2, "bookRow"},
        {Qt::Key_Down, 3, "bookRow"},  {Qt::Key_Down, 3, "bookRow"},  {Qt::Key_Up, 2, "bookRow"},
    };
    for (const auto &step : walk) {
        SCOPED_TRACE(step.row);
        QTest::keyClick(box(), step.key);
        EXPECT_EQ(model()->keyboardRow(), step.row);
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                QQuickItem *lit = inPanel(QStringLiteral("keyboardRowRing"));
                return lit && lit->parentItem() && lit->parentItem()->objectName() == QLatin1String(step.lit);
            },
            3000));
        // The keyboard stays in the field; its ring gives way to the row's.
        EXPECT_TRUE(field()->hasActiveFocus());
        EXPECT_FALSE(ring->isVisible());
    }
    EXPECT_EQ(model()->searchText(), QStringLiteral("co"));
    savePage(QStringLiteral("qml-keys-on-a-book"));

    // Return chooses the first book as a click does; the list closes, the ring is the field's again.
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("The Collected Book Number 1 of a Long Shelf")});
    EXPECT_TRUE(m_recorder.searches.empty());
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel()->isVisible(); }, 3000));
    EXPECT_EQ(model()->keyboardRow(), -1);
    EXPECT_TRUE(ring->isVisible());
    savePage(QStringLiteral("qml-field-ring"));

    // Down opens the list again on the same books; Space on the second show-all row searches the content.
    QTest::keyClick(box(), Qt::Key_Down);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel()->isVisible(); }, 3000));
    QTest::keyClick(box(), Qt::Key_Down);
    QTest::keyClick(box(), Qt::Key_Space);
    ASSERT_EQ(m_recorder.searches.size(), 1u);
    EXPECT_EQ(m_recorder.searches[0], std::make_pair(QStringLiteral("co"), PreferedSearchResults::content));
    EXPECT_EQ(model()->searchText(), QStringLiteral("co"));

    // On the field Space types; Escape with a row lit closes the list and keeps the text.
    ASSERT_TRUE(field()->hasActiveFocus());
    QTest::keyClick(box(), Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return model()->searchText() == QStringLiteral("co ") && m_page->typeAheadSearchTerm() == QStringLiteral("co "); },
        3000));
    m_page->showTypeAheadBooks(books(1, QStringLiteral("again")));
    ASSERT_TRUE(testsupport::waitFor([&] { return panel()->isVisible(); }, 3000));
    QTest::keyClick(box(), Qt::Key_Down);
    ASSERT_EQ(model()->keyboardRow(), 0);
    QTest::keyClick(box(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel()->isVisible(); }, 3000));
    EXPECT_EQ(model()->keyboardRow(), -1);
    EXPECT_EQ(model()->searchText(), QStringLiteral("co "));
    EXPECT_EQ(m_recorder.left, 0);
    EXPECT_EQ(m_recorder.searches.size(), 1u);
    EXPECT_TRUE(ring->isVisible());
}

TEST_F(SearchPageQmlTest, TabLeavesTheFieldAsFromAPlainTextField)
{
    // A control after the page takes the keyboard from the field, and gives it back.
    auto *after = new QPushButton(QStringLiteral("After"), m_page->view());
    after->setFocusPolicy(Qt::StrongFocus);
    after->move(10, 600);
    after->show();
    ASSERT_TRUE(typeIntoField(QStringLiteral("he")));
    m_page->showTypeAheadBooks(books(1, QStringLiteral("tab")));
    ASSERT_TRUE(testsupport::waitFor([&] { return panel()->isVisible(); }, 3000));
    QTest::keyClick(box(), Qt::Key_Down);
    QTest::keyClick(box(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return !box()->hasFocus(); }, 3000));
    EXPECT_FALSE(field()->hasActiveFocus());
    EXPECT_EQ(model()->searchText(), QStringLiteral("he"));
    // The drop-down closes as the keyboard leaves, and the field's ring goes.
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel()->isVisible(); }, 3000));
    EXPECT_EQ(model()->keyboardRow(), -1);
    EXPECT_TRUE(m_recorder.searches.empty());
    QQuickItem *ring = box()->rootObject()->findChild<QQuickItem *>(QStringLiteral("focusRing"));
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->isVisible());
}
