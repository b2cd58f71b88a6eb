// The QML build of the library search results on real QQuickWidgets with
// real clicks and keys: the view before a search and the no-results view
// with their heights, the two tabs and the partial-results views that lead
// to the other tab, the content results that open a book at its first hit
// or show all its hits, the title grid, and the two lanes of the catalogue
// page with its badges and the Tab order through its cards.
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryWindowHost.h"
#include "app/librarysearch/LibrarySearchCoordinator.h"
#include "app/librarysearch/QmlExploreCovers.h"
#include "app/librarysearch/QmlSearchResults.h"
#include "app/librarysearch/SearchPanelViewController.h"
#include "app/searchbox/HomeSearchViewController.h"
#include "app/searchbox/SearchQml.h"
#include "app/style/AccessibilitySettings.h"
#include "library/LibraryViewsFixture.h"
#include "librarysearch/LibrarySearchFixtures.h"
#include "tessellor/platform/ExploreService.h"
#include "tessellor/platform/LibraryTypes.h"
#include "support/Waits.h"

#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <QCoroSignal>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

// A book's content results with `hitCount` hits, one paragraph apart.
BookContentSearchResultsViewModel contentMatch(const std::shared_ptr<BookViewModel> &book, const QString &terms,
                                               int hitCount)
{
    // Paragraph steps in the fragment identifiers are even because EPUB CFI gives even numbers to
    // child elements: hit 0 gets 2*(0+1) = 2, and the last of twelve, i = 11, gets 24. The hits
    // are therefore all distinct and in reading order, and the content test relies on the first
    // one ending in /4/2/1:2.
    QList<tessellor::BookTextHit> hits;
    for (int i = 0; i < hitCount; ++i)
        hits << textHit(QStringLiteral("a heron here"), QStringLiteral("heron"),
                        QStringLiteral("epubcfi(/6/2!/4/%1/1:2)").arg(2 * (i + 1)));
    // The qualified name is needed. Unqualified lookup would stop at this function, which takes a
    // count and not a list of hits, and would never see the fixture's overload.
    return pagemoor::testing::contentMatch(book, terms, hits);
}

// Builds one catalogue result from a bare record. The fqid decides whether it can stand for a book
// the library holds, so a test passes a library book's id here to get that case. The kind stays
// raw catalogue text, and author and edition are the same for each result.
std::shared_ptr<ExploreSearchResultsViewModel> catalogueHit(const QString &fqid, const QString &title,
                                                           const QString &kind)
{
    tessellor::QNExploreAssetRecord record;
    record.fqid = fqid;
    record.title = title;
    record.author = QStringLiteral("C. Atalogue");
    record.edition = QStringLiteral("2nd Edition");
    record.kind = kind;
    return std::make_shared<ExploreSearchResultsViewModel>(record, std::make_shared<tessellor::QNExploreAssets>());
}

// The visible items of that name under `root`, in the view's order (the
// view's items, not its QObject children).
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    // Visibility in Qt Quick is inherited, so a hidden item ends the walk for its whole subtree.
    // An item that is merely scrolled out of sight still counts as visible, which the paging check
    // on the catalogue lane depends on.
    if (!item || !item->isVisible())
        return;
    // The item is tested before its children, so a parent comes ahead of its descendants in the
    // list, and `root` itself can be a match.
    if (item->objectName() == name)
        found << item;
    for (QQuickItem *child : item->childItems())
        collect(child, name, found);
}

// A null root gives an empty list, so callers can search before a page has loaded.
QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    collect(root, name, found);
    return found;
}

// Gives the first match in that same order, or null when there is none. The polling waits use the
// null to mean that the item has not appeared yet.
QQuickItem *find(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> found = findAll(root, name);
    return found.isEmpty() ? nullptr : found.first();
}

// The point is in scene coordinates, which are also those of the QQuickWidget, so it can go
// straight to QTest::mouseClick on that widget.
QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Runs each test on a fresh library and search coordinator with the QML results switched on.
// Helpers look up the shown page and its root on each call and keep no pointer, so they follow the
// search when it shows something else.
class LibrarySearchQmlTest : public pagemoor::testing::LibraryViewsFixture
{
protected:
    void SetUp() override
    {
        // The graphics API has to be chosen before the first Qt Quick window of the process
        // exists. The software renderer lets the tests draw and grab pictures without a GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        LibraryViewsFixture::SetUp();
        // Fixes the locale, so that texts and counts such as "30 results" don't depend on the
        // machine running the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Written before the coordinators are built, so the preference is already in place
        // whenever they read it.
        QSettings().setValue(QStringLiteral("LibrarySearch/PreferQml"), true);
        LibraryBrand brand;
        brand.shopNowEnabled = true;
        m_library = std::make_unique<LibraryCoordinator>(brand);
        m_library->setWindowHost(&m_host);
        // The search coordinator takes the library coordinator by reference, so the library must
        // be built first and destroyed last.
        m_search = std::make_unique<LibrarySearchCoordinator>(*m_library, nullptr);
        QWidget *page = m_search->searchPage()->view();
        // A fixed page size keeps the layout the same from run to run; the tests compare content
        // heights with each other and with limits.
        page->resize(1100, 800);
        page->show();
        // A fatal failure here makes the test framework skip the test body but still run TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    }

    void TearDown() override
    {
        // The search goes first because it refers to the library. The window host is then detached
        // before the library itself is destroyed.
        m_search.reset();
        m_library->setWindowHost(nullptr);
        m_library.reset();
        QSettings().remove(QStringLiteral("LibrarySearch/PreferQml"));
        // This is a process-wide setting that two of the tests turn on; left on, it would change
        // how Tab moves in the tests that follow.
        AccessibilitySettings::instance().setFullKeyboardAccessEnabled(false);
        QLocale::setDefault(QLocale::c());
        LibraryViewsFixture::TearDown();
    }

    HomeSearchViewController *page() const { return m_search->homeSearchViewController(); }

    // The QML page shown in the content area.
    SearchQmlPage *shownPage() const
    {
        // Only direct children are looked at, so widgets nested inside a page are not taken for
        // pages. A child whose controller is of another type fails the cast and is passed over,
        // and the first match wins.
        for (QWidget *child : page()->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (auto *shown = qobject_cast<SearchQmlPage *>(ViewController::controllerOf(child)))
                return shown;
        }
        return nullptr;
    }

    // Null while no QML page is shown, which is why the waits test `root()` before searching under
    // it.
    QQuickItem *root() const
    {
        SearchQmlPage *shown = shownPage();
        return shown ? shown->rootItem() : nullptr;
    }

    void click(QQuickItem *item)
    {
        // A fatal assertion in a helper leaves only the helper: with a null item the failure is
        // recorded, no click is sent, and the calling test carries on.
        ASSERT_TRUE(item);
        QTest::mouseClick(shownPage()->quickWidget(), Qt::LeftButton, {}, centreOf(item));
    }

    void saveShown(const QString &name)
    {
        // Lets pending layout and paint events run first, so the picture shows the current state.
        // The picture is only saved for people to look at; the test fails if saving fails, not if
        // the image differs.
        QCoreApplication::processEvents();
        EXPECT_TRUE(page()->view()->grab().save(testsupport::artifactPath(name + QStringLiteral(".png"))));
    }

    // Members are destroyed in reverse order, so the host, declared first, outlives both
    // coordinators. The coordinators are pointers so that SetUp can create them after the
    // preference is stored.
    RecordingWindowHost m_host;
    std::unique_ptr<LibraryCoordinator> m_library;
    std::unique_ptr<LibrarySearchCoordinator> m_search;
};

} // namespace

TEST(LibrarySearchQmlBadges, ACataloguesKindTextGivesItsBadges)
{
    // The cases cover letter case, surrounding blanks and mixed text: "eBook with Access code"
    // gives two labels with eBook first, and "Access" is enough without the word code. "Print
    // Book" counts as an eBook, and "Video" passes through as it is. A null text gives no badge,
    // while three blanks come back unchanged as a label.
    const struct
    {
        QString kind;
        QStringList labels;
    } cases[] = {
        {QStringLiteral("EBOOK"), {QStringLiteral("eBook")}},
        {QStringLiteral("eBook with Access code"), {QStringLiteral("eBook"), QStringLiteral("Access Code")}},
        {QStringLiteral("  Access  "), {QStringLiteral("Access Code")}},
        {QStringLiteral("Print Book"), {QStringLiteral("eBook")}},
        {QStringLiteral("Video"), {QStringLiteral("Video")}},
        {QString(), {}},
        {QStringLiteral("   "), {QStringLiteral("   ")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QmlSearchResults::kindLabels(c.kind), c.labels) << c.kind.toStdString();
}

TEST(LibrarySearchQmlCovers, ACataloguePictureStaysWhileResultsHoldItsTitle)
{
    QmlExploreCovers provider;
    const auto pixel = [&](const QString &source) {
        QSize size;
        const QString id = source.section(QStringLiteral("://"), 1).section(u'/', 1);
        return provider.requestImage(id, &size, QSize()).pixelColor(0, 0);
    };
    // One flat colour is enough to recognise the picture, since `pixel` reads only the top left
    // corner.
    QImage picture(30, 45, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    // Two results show the same title; the picture goes with the last of them.
    QmlExploreCovers::hold(QStringLiteral("cat/held 1"));
    // The second hold on the same id makes the count two, so the first release below leaves one
    // holder and the picture stays; the second release leaves none and it goes.
    QmlExploreCovers::hold(QStringLiteral("cat/held 1"));
    const QString source = QmlExploreCovers::store(QStringLiteral("cat/held 1"), picture);
    ASSERT_TRUE(source.startsWith(QStringLiteral("image://explorecover/"))) << source.toStdString();
    EXPECT_EQ(pixel(source), QColor(200, 30, 30));
    QmlExploreCovers::release(QStringLiteral("cat/held 1"));
    EXPECT_EQ(pixel(source), QColor(200, 30, 30));
    QmlExploreCovers::release(QStringLiteral("cat/held 1"));
    // Asks only that the red is gone, and leaves open what the provider returns for an id it has
    // no picture for.
    EXPECT_NE(pixel(source), QColor(200, 30, 30));
    // Letting go of a title nobody holds changes nothing.
    QmlExploreCovers::release(QStringLiteral("cat/held 1"));
    // A null picture, for a title with no holder left, gives an empty source and not a URL that
    // leads nowhere.
    EXPECT_TRUE(QmlExploreCovers::store(QStringLiteral("cat/held 1"), QImage()).isEmpty());
}

TEST_F(LibrarySearchQmlTest, BeforeASearchAndWithoutMatchesThePageSaysWhatToDo)
{
    // The page loads after SetUp returns, so the test polls until both the root and the item exist
    // before it reads any property.
    ASSERT_TRUE(testsupport::waitFor([&] { return root() && find(root(), QStringLiteral("noSearchContent")); }, 5000));
    EXPECT_EQ(find(root(), QStringLiteral("noSearchText1"))->property("text").toString(),
              QStringLiteral("Search title, author, or ISBN to jump directly to a book."));
    EXPECT_GE(page()->contentHeight(), LibrarySearchCoordinator::noSearchHeight);
    saveShown(QStringLiteral("qml-before-search"));

    // A term with a percent sign and a placeholder shows as typed.
    m_search->showResults(QStringLiteral("100% of %1 <b>"), {});
    ASSERT_TRUE(testsupport::waitFor([&] { return root() && find(root(), QStringLiteral("noResultsHeader")); }, 5000));
    // The header shows the term literally, so neither the percent sign, the %1 nor the tag may be
    // interpreted on the way into the sentence.
    EXPECT_EQ(find(root(), QStringLiteral("noResultsHeader"))->property("text").toString(),
              QStringLiteral("We couldn\u2019t find a match for \u201c100% of %1 <b>\u201d"));
    QQuickItem *store = find(root(), QStringLiteral("storeButton"));
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->isVisible());
    EXPECT_EQ(store->property("title").toString(), QStringLiteral("Visit our online store"));
    // The prompt, unlike the header, is rich text: the term stands in real bold tags, and its own
    // "<b>" must arrive escaped as "&lt;b&gt;".
    EXPECT_TRUE(find(root(), QStringLiteral("storePrompt"))->property("text").toString().contains(
        QStringLiteral("<b>100% of %1 &lt;b&gt;</b>")));
    // The height is waited for because it can settle later than the moment the items appear.
    ASSERT_TRUE(testsupport::waitFor([&] { return page()->contentHeight() >= LibrarySearchCoordinator::noResultsMinimumHeight; }, 3000));
    saveShown(QStringLiteral("qml-no-results"));
}

TEST_F(LibrarySearchQmlTest, TheTabsSwitchByClickAndAnEmptyTabLeadsToTheOther)
{
    LibrarySearchResults results;
    // Only titles match, so the content tab has nothing to list and has to show its view that
    // points back.
    results.titleMatches = books(2, QStringLiteral("titles"));
    m_search->showResults(QStringLiteral("collected"), results);
    ASSERT_TRUE(testsupport::waitFor([&] { return root() && find(root(), QStringLiteral("titleGrid")); }, 5000));
    EXPECT_EQ(find(root(), QStringLiteral("titleCount"))->property("text").toString(), QStringLiteral("2 results"));
    // The grid can exist before its cards do. Waiting for both cards makes the height read next
    // the settled one, which the end of the test compares against exactly.
    ASSERT_TRUE(testsupport::waitFor([&] { return findAll(root(), QStringLiteral("titleCard")).size() == 2; }, 5000));
    const int titlesHeight = page()->contentHeight();
    EXPECT_GT(titlesHeight, 400);
    saveShown(QStringLiteral("qml-title-results"));

    // The content tab is the one named tab1; clicking it brings up the view without content
    // matches.
    click(find(root(), QStringLiteral("tab1")));
    ASSERT_TRUE(testsupport::waitFor([&] { return find(root(), QStringLiteral("contentNullView")) != nullptr; }, 3000));
    QQuickItem *nullView = find(root(), QStringLiteral("contentNullView"));
    // The search starts at `nullView`, so that a header of the same name elsewhere on the page
    // cannot be picked up.
    EXPECT_EQ(find(nullView, QStringLiteral("partialHeader"))->property("text").toString(),
              QStringLiteral("We couldn\u2019t find a content match for \u201ccollected\u201d"));
    EXPECT_EQ(find(nullView, QStringLiteral("partialLink"))->property("text").toString(), QStringLiteral("Titles tab"));
    // The view without matches is shorter than the grid, so the reported height has to shrink with
    // the tab and not keep the taller value.
    ASSERT_TRUE(testsupport::waitFor([&] { return page()->contentHeight() < titlesHeight; }, 3000));
    saveShown(QStringLiteral("qml-content-null"));
    // A click anywhere on it leads back to the titles.
    click(nullView);
    ASSERT_TRUE(testsupport::waitFor([&] { return find(root(), QStringLiteral("titleGrid")) != nullptr; }, 3000));
    // The height must return to exactly the earlier value, which shows that switching tabs leaves
    // nothing behind in the layout.
    ASSERT_TRUE(testsupport::waitFor([&] { return page()->contentHeight() == titlesHeight; }, 3000));
}

TEST_F(LibrarySearchQmlTest, ContentRowsOpenTheBookAtItsFirstHitOrShowAllItsHits)
{
    const auto list = books(2, QStringLiteral("content"));
    LibrarySearchResults results;
    // Twelve hits against one: the first book shows that opening picks the first of many, the
    // second is used for the panel.
    results.contentMatches.push_back(contentMatch(list[0], QStringLiteral("heron"), 12));
    results.contentMatches.push_back(contentMatch(list[1], QStringLiteral("heron"), 1));
    // This call carries the preference for content, so the results given next appear as content
    // rows without a click on the tab.
    m_search->search(QStringLiteral("heron"), PreferedSearchResults::contentIfAny);
    m_search->showResults(QStringLiteral("heron"), results);
    ASSERT_TRUE(testsupport::waitFor([&] { return root() && findAll(root(), QStringLiteral("contentRow")).size() == 2; }, 5000));
    EXPECT_EQ(find(root(), QStringLiteral("contentCount"))->property("text").toString(), QStringLiteral("2 results"));
    // The rows follow the order of `contentMatches`, so rows[0] belongs to list[0] and rows[1] to
    // list[1]. The pointers are used until the end of the test, so the rows must not be rebuilt in
    // between.
    const QList<QQuickItem *> rows = findAll(root(), QStringLiteral("contentRow"));
    QStringList counts;
    for (QQuickItem *row : rows)
        counts << find(row, QStringLiteral("countButton"))->property("Accessible.description").toString();
    saveShown(QStringLiteral("qml-content-results"));

    // The book button opens the book at its first hit with the query.
    click(find(rows[0], QStringLiteral("bookButton")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.opened.size() == 1; }, 3000));
    EXPECT_EQ(m_host.opened[0].bookId, list[0]->id());
    // This is the location contentMatch makes for i = 0; any later hit would have a larger
    // paragraph number, up to 24.
    EXPECT_EQ(m_host.opened[0].location, QStringLiteral("epubcfi(/6/2!/4/2/1:2)"));
    EXPECT_EQ(m_host.opened[0].query, QStringLiteral("heron"));
    // The count button shows the panel of all its hits.
    click(find(rows[1], QStringLiteral("countButton")));
    // The panel may not exist at first, hence the null test. The comparison is between pointers:
    // the panel must hold the very view model of the result, not another one for the same book.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_search->searchPanel() && m_search->searchPanel()->bookViewModel() == list[1]; },
                                5000));

    // Tab from the last row's count button leaves the results.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    QQuickItem *lastCount = find(rows[1], QStringLiteral("countButton"));
    lastCount->setProperty("requestFocus", true);
    // Focus has to have arrived before Tab is sent, or the key would start from some other item.
    ASSERT_TRUE(testsupport::waitFor([&] { return lastCount->property("isFocused").toBool(); }, 3000));
    QTest::keyClick(shownPage()->quickWidget(), Qt::Key_Tab);
    // The whole widget must lose focus. If Tab wrapped round to the first item inside the QML
    // scene, the widget would keep it and this wait would fail.
    ASSERT_TRUE(testsupport::waitFor([&] { return !shownPage()->quickWidget()->hasFocus(); }, 3000));
}

TEST_F(LibrarySearchQmlTest, TheCataloguePageShowsTwoLanesAndTabGoesCardByCard)
{
    const auto titles = books(2, QStringLiteral("lane"));
    // The library receives both books before the results are built. The second catalogue record
    // below carries the id of titles[1], so it can be recognised as a book already held.
    m_library->unfilteredBooklist.send(titles);
    // Declared before `explore`, which gets its address as a QML property, so it is destroyed
    // after the page that uses it.
    QmlSearchResults results(m_library.get());
    ExploreSearchPage catalogue;
    catalogue.results = {catalogueHit(QStringLiteral("cat-1"), QStringLiteral("Catalogue One"), QStringLiteral("eBook")),
                         catalogueHit(titles[1]->id(), QStringLiteral("Held Already"), QStringLiteral("ebook")),
                         catalogueHit(QStringLiteral("cat-3"), QStringLiteral("Catalogue Three"),
                                      QStringLiteral("Access Code"))};
    // Three of the thirty titles are supplied here, which leaves 27 for the fetch function to
    // deliver.
    catalogue.totalCount = 30;
    // The catalogue's further titles, a page of at most 24 at a time; the
    // first of them held back until the first three have been looked at.
    int asked = 0;
    // The timer serves as a gate: until the test starts it, a fetch waiting for its timeout stays
    // suspended.
    QTimer release;
    release.setSingleShot(true);
    bool released = false;
    // The arguments are taken by value so that they live in the coroutine's own frame and remain
    // valid after it has been suspended.
    results.setExploreFetch([&asked, &release, &released](QString, int offset) -> QCoro::Task<ExploreSearchPage> {
        // Counted before the wait, so a fetch that is still held back is already included.
        ++asked;
        // The timer fires just once, so a fetch made after the release must not wait for it, or it
        // would never finish.
        if (!released)
            co_await qCoro(&release, &QTimer::timeout);
        ExploreSearchPage page;
        page.offset = offset;
        page.totalCount = 30;
        // From offset 3 the loop runs to qMin(27, 30) = 27 and yields 24 titles; from offset 27 it
        // runs to 30 and yields the last three. With the three given at the start that makes
        // thirty in two fetches.
        for (int i = offset; i < qMin(offset + 24, 30); ++i)
            page.results.push_back(catalogueHit(QStringLiteral("more-%1").arg(i), QStringLiteral("More %1").arg(i),
                                                QStringLiteral("eBook")));
        co_return page;
    });
    // Comes after the fetch function is installed, since the lane may ask for more as soon as it
    // is laid out.
    results.setResults(QStringLiteral("collected"), titles, catalogue, {}, ResultsTabs::Titles);
    SearchQmlPage explore(QUrl(QStringLiteral("qrc:/pagemoor/librarysearch/ExploreResultsView.qml")),
                          {{QStringLiteral("results"), &results}});
    // Assigned before `view()` is called below, ahead of the page's first loading.
    explore.prepareEngine = installExploreCovers;
    // The resources of the search's QML come with the coordinator's pages.
    m_search->showResults(QStringLiteral("collected"), {});
    QWidget *view = explore.view();
    view->resize(1100, 900);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ASSERT_TRUE(testsupport::waitFor([&] { return explore.rootItem() != nullptr; }, 5000));
    QQuickItem *page = explore.rootItem();
    EXPECT_EQ(find(page, QStringLiteral("titleCount"))->property("text").toString(), QStringLiteral("2 results"));
    EXPECT_EQ(find(page, QStringLiteral("exploreHeading"))->property("text").toString(), QStringLiteral("Results in Explore"));
    // The lane counts all the catalogue's titles, of which the first page came.
    EXPECT_EQ(find(page, QStringLiteral("exploreCount"))->property("text").toString(), QStringLiteral("30 results"));
    // The library's book acts for the title the person has.
    EXPECT_EQ(catalogue.results[1]->book(), titles[1]->book());
    ASSERT_TRUE(testsupport::waitFor([&] { return findAll(page, QStringLiteral("exploreCard")).size() == 3; }, 5000));
    // The title the library holds shows as the library's card.
    const QList<QQuickItem *> cards = findAll(page, QStringLiteral("exploreCard"));
    EXPECT_TRUE(find(cards[0], QStringLiteral("exploreCover")));
    // The two kinds of card are told apart by the name of their cover item, so the held title must
    // lack the one and have the other.
    EXPECT_FALSE(find(cards[1], QStringLiteral("exploreCover")));
    EXPECT_TRUE(find(cards[1], QStringLiteral("cover")));
    // Every card names its author: the library's own cards as the catalogue's.
    for (QQuickItem *card : {findAll(page, QStringLiteral("titleCard"))[0], cards[1]}) {
        QQuickItem *author = find(card, QStringLiteral("cardAuthor"));
        ASSERT_TRUE(author);
        EXPECT_TRUE(author->isVisible());
        EXPECT_FALSE(author->property("text").toString().isEmpty());
    }
    // The expected name is the one catalogueHit puts in each record.
    EXPECT_EQ(find(cards[1], QStringLiteral("cardAuthor"))->property("text").toString(), QStringLiteral("C. Atalogue"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(explore.quickWidget()->grabFramebuffer().save(testsupport::artifactPath(QStringLiteral("qml-catalogue.png"))));

    // Tab order: title covers and their options, on into the catalogue lane.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    QQuickItem *firstCover = find(findAll(page, QStringLiteral("titleCard"))[0], QStringLiteral("cover"));
    // Focus is given with the Tab reason, as if the person had arrived by keyboard; the six key
    // presses then start from a known card.
    firstCover->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(firstCover->hasActiveFocus());
    QStringList walked;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(explore.quickWidget(), Qt::Key_Tab);
        QQuickItem *focused = explore.quickWidget()->quickWindow()->activeFocusItem();
        QString name;
        // The focused item may be an unnamed inner part of a control, so the walk climbs to the
        // nearest ancestor with a name. With none, an empty string is recorded and the comparison
        // fails.
        for (QQuickItem *item = focused; item && name.isEmpty(); item = item->parentItem())
            if (!item->objectName().isEmpty())
                name = item->objectName();
        walked << name;
    }
    // In turn: the first title's options, the second title's cover and options, the first
    // catalogue card's cover alone, then the held title's cover and options. The catalogue's own
    // card has no options stop.
    EXPECT_EQ(walked, (QStringList{QStringLiteral("menuButton"), QStringLiteral("cover"), QStringLiteral("menuButton"),
                                   QStringLiteral("exploreCover"), QStringLiteral("cover"), QStringLiteral("menuButton")}));

    // The lane's three titles fill less than its width: the next page was
    // asked for at once; it comes, and paging the lane to its end brings the
    // rest, all thirty counted.
    EXPECT_EQ(asked, 1);
    // Set before the timer starts, so that the second fetch finds the gate open. The timeout
    // itself is delivered once the wait below runs the event loop.
    released = true;
    release.start(0);
    QQuickItem *lane = find(page, QStringLiteral("exploreLane"));
    ASSERT_TRUE(lane);
    QObject *flick = lane->property("flickable").value<QObject *>();
    ASSERT_TRUE(flick);
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            // Scrolling is repeated on each poll because an arriving page widens the content and
            // moves its end. The lower bound of zero covers content narrower than the lane: 600
            // wide in a lane of 1000 would otherwise give -400.
            flick->setProperty("contentX", qMax(0.0, flick->property("contentWidth").toDouble()
                                                         - flick->property("width").toDouble()));
            // Only existing items are counted, so the lane has to keep the cards that were
            // scrolled away for the number to reach thirty.
            return findAll(page, QStringLiteral("exploreCard")).size() == 30;
        },
        10000))
        << findAll(page, QStringLiteral("exploreCard")).size();
    // One fetch for offset 3 and one for offset 27; a third would mean that the lane keeps asking
    // after the total has been reached.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(find(page, QStringLiteral("exploreCount"))->property("text").toString(), QStringLiteral("30 results"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(explore.quickWidget()->grabFramebuffer().save(
        testsupport::artifactPath(QStringLiteral("qml-catalogue-paged.png"))));
}
