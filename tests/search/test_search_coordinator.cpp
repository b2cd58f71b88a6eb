/*
 * Runs the in-book search from the query to the rows, against small books written to disk by the
 * fixture. In each test a coordinator gets a book model, configureSearchPanel() builds the panel,
 * and search() or a Return in the field starts a search whose answer comes later. So the tests
 * wait for a screen or for the searchShown signal before they read the result models, tab labels
 * or recent terms. Those that click or type also put the panel in a window, because a row has no
 * place to click until it is laid out.
 */
#include "SearchPanelTesting.h"
#include "support/QtPrinters.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include "app/controls/buttons/CloseButton.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/contents/TableOfContentsViewModel2.h"
#include "app/search/SearchCoordinator.h"
#include "app/search/SearchScreens.h"
#include "app/search/SearchViewController.h"
#include "app/views/containers/SingleStringViewController.h"
#include "app/views/containers/TabbedViewController.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookViewLocation.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

using SearchCoordinatorTest = searchtest::SearchPanelFixture;

// Flattens the outline to one string per chapter, title and hit count, so a single comparison
// checks the chapters, their order and how many hits each holds. Two hits under "The Spouter-Inn"
// give "The Spouter-Inn:2".
QStringList groupsOf(SearchResultsOutline *outline)
{
    QStringList out;
    for (const SearchResultGroup &group : outline->resultsModel()->groups())
        out.append(QStringLiteral("%1:%2").arg(group.title).arg(group.entries.size()));
    return out;
}

TEST_F(SearchCoordinatorTest, ResultsComeByChapterAndTheChosenHitIsTheCurrentPage)
{
    // The coordinator gets the model's bare address, so the model is declared first: locals are
    // destroyed in reverse order, and the coordinator goes before the model it points to.
    BookViewModel model(book(QStringLiteral("whales"), whales()));
    SearchCoordinator coordinator(nullptr, nullptr, &model, nullptr, nullptr);
    coordinator.configureSearchPanel();
    coordinator.start();
    show(coordinator);
    EXPECT_EQ(coordinator.screen(), SearchCoordinator::Screen::nullScreen);

    BasicSearchField *field = coordinator.searchViewController()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Whale"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor(coordinator, SearchCoordinator::Screen::results));
    // "whales" in the second chapter is a hit too: the search finds words inside words, as the page marks them.
    EXPECT_EQ(groupsOf(coordinator.contentResults()),
              QStringList({ QStringLiteral("Loomings:1"), QStringLiteral("The Carpet-Bag:1"),
                            QStringLiteral("The Spouter-Inn:2") }));
    // The label counts hits and not chapters: 1 + 1 + 2 = 4 over three chapters. Tabs are numbered
    // from 1 here.
    EXPECT_EQ(coordinator.tabbedViewController()->labelText(1), QStringLiteral("Content (4)"));
    EXPECT_EQ(coordinator.tabbedViewController()->selectedTab(), 1);
    // The term is kept as typed, capital included, although the matching took no notice of case.
    EXPECT_EQ(coordinator.recentBookSearches(), QStringList({ QStringLiteral("Whale") }));
    // The chapters are the book's contents model's: the book was asked for them once, by it.
    ASSERT_TRUE(model.tableOfContentsViewModel2());
    EXPECT_EQ(model.tableOfContentsViewModel2()->loadCount(), 1);
    EXPECT_EQ(coordinator.integratedViewModel()->loadedTOC(), model.tableOfContentsViewModel2()->flattenedTOC()->collection);

    SearchResultsOutline *outline = coordinator.contentResults();
    // The results screen can be reached before the outline is visible, and the click below needs a
    // row that has been laid out.
    ASSERT_TRUE(testsupport::waitFor([&] { return outline->isVisible(); }, 5000));
    const QModelIndex first = outline->resultsModel()->firstEntry();
    const QRect row = outline->visualRect(first);
    // Without a valid rectangle its centre would be no point on the row, and the click would miss
    // for a reason that has nothing to do with the mark.
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, row.center());
    // Hits are numbered from 0 through all chapters, with headings left out, so the first
    // chapter's only hit is 0.
    EXPECT_EQ(outline->resultsModel()->current(), 0);
    EXPECT_TRUE(first.data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(" - Current Page")));
    m_window.grab().save(testsupport::artifactPath(QStringLiteral("results.png")));

    // A tab change drops the mark.
    coordinator.tabbedViewController()->selectTab2();
    // The mark is an optional, and 0 is a real hit. Its absence therefore has to be asked for with
    // has_value() and not by comparing with a number.
    EXPECT_FALSE(outline->resultsModel()->current().has_value());

    // Escape empties the field and the panel goes back to its first screen.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(coordinator.screen(), SearchCoordinator::Screen::nullScreen);
}

// The row chosen last is the current page until the reader goes elsewhere
// (the book view tells each place it shows); the × closes the panel when
// pressed as a person presses it, by the pointer or the keys.
TEST_F(SearchCoordinatorTest, AMoveOfTheReaderDropsTheMarkAndTheCloseButtonClosesThePanel)
{
    BookViewModel model(book(QStringLiteral("moved"), whales()));
    // Declared ahead of the coordinator that gets its address, so that it outlives it. The test
    // uses it to play the part of the reader.
    BookReaderDelegate delegate(nullptr, nullptr);
    SearchCoordinator coordinator(nullptr, nullptr, &model, nullptr, &delegate);
    coordinator.configureSearchPanel();
    coordinator.start();
    show(coordinator);
    coordinator.search(QStringLiteral("whale"));
    ASSERT_TRUE(waitFor(coordinator, SearchCoordinator::Screen::results));
    SearchResultsOutline *outline = coordinator.contentResults();
    ASSERT_TRUE(testsupport::waitFor([&] { return outline->isVisible(); }, 5000));
    const QModelIndex first = outline->resultsModel()->firstEntry();
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(first).center());
    // Stops the test if no mark was set, since the checks below that it is gone would then pass
    // without showing anything.
    ASSERT_EQ(outline->resultsModel()->current(), 0);
    // No page is turned: the place is sent by hand. The checks follow with no wait between, so the
    // mark has to be dropped before send() returns.
    delegate.didNavigateSubject.send(tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/4!/4/2/1:0)")));
    EXPECT_FALSE(outline->resultsModel()->current().has_value());
    EXPECT_FALSE(first.data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(" - Current Page")));

    SearchViewController *panel = coordinator.searchViewController();
    int closed = 0;
    panel->panelCloseMethod = [&closed] { ++closed; };
    CloseButton *close = panel->closeButton();
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    // A click counts once the time for a double click has passed.
    EXPECT_TRUE(testsupport::waitFor([&] { return closed == 1; }, 5000)) << closed;
    // The button is pressed a second time by key. The counter runs on from 1 to 2, so each way of
    // pressing must close the panel exactly once.
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_TRUE(testsupport::waitFor([&] { return closed == 2; }, 5000)) << closed;
}

// The result tabs are made once the panel first shows, not with the panel:
// a search before that, or typed in as it shows, still shows all its
// results, and the tabs' making wipes none of them.
TEST_F(SearchCoordinatorTest, TheTabsAreMadeWhenThePanelFirstShowsAndASearchBeforeKeepsItsResults)
{
    enum class When { beforeTheShowing, typedAsItShows, none };
    const struct
    {
        const char *name;
        When when;
    } cases[] = { { "a search before the panel shows", When::beforeTheShowing },
                  { "a search typed in as the panel shows", When::typedAsItShows },
                  { "no search", When::none } };
    int number = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // The running number gives each case its own book id, first0 to first2, and so its own
        // file in the fixture's folder.
        BookViewModel model(book(QStringLiteral("first%1").arg(number++), whales()));
        SearchCoordinator coordinator(nullptr, nullptr, &model, nullptr, nullptr);
        coordinator.configureSearchPanel();
        coordinator.start();
        EXPECT_FALSE(coordinator.resultTabsMade());
        // Connected before any search starts, so that no answer is missed. It carries the term
        // first and the number of hits second.
        QSignalSpy shown(&coordinator, &SearchCoordinator::searchShown);
        if (test.when == When::beforeTheShowing) {
            coordinator.search(QStringLiteral("whale"));
            ASSERT_TRUE(testsupport::waitFor([&] { return shown.size() == 1; }, 30000));
            EXPECT_EQ(coordinator.screen(), SearchCoordinator::Screen::results);
        }
        // The fixture's show() is not used, because it waits for the window and so lets events
        // run, and the tabs could be made before the text is typed. A new window for each case
        // also avoids a second layout on the same widget.
        QWidget window;
        window.resize(380, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(coordinator.searchViewController()->view());
        window.show();
        if (test.when == When::typedAsItShows) {
            // In the turn that shows the panel, before the tabs are made.
            EXPECT_FALSE(coordinator.resultTabsMade());
            BasicSearchField *field = coordinator.searchViewController()->searchField();
            field->setText(QStringLiteral("whale"));
            QTest::keyClick(field, Qt::Key_Return);
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(testsupport::waitFor([&] { return coordinator.resultTabsMade(); }, 5000));
        // With no search, making the tabs must leave the first screen in front and the tabbed view
        // out of sight.
        if (test.when == When::none) {
            EXPECT_EQ(coordinator.screen(), SearchCoordinator::Screen::nullScreen);
            EXPECT_EQ(coordinator.searchViewController()->presented(), coordinator.searchNullScreenVC()->view());
            EXPECT_TRUE(coordinator.searchNullScreenVC()->view()->isVisible());
            EXPECT_FALSE(coordinator.tabbedViewController()->view()->isVisible());
            continue;
        }
        // For the search made before the showing this holds at once, unless making the tabs
        // announced the results again: a count of 2 would fail here.
        ASSERT_TRUE(testsupport::waitFor([&] { return shown.size() == 1; }, 30000));
        EXPECT_EQ(shown.first().at(1).toInt(), 4);
        // Every hit, under its chapter, on the screen, and still there a
        // little later, after every turn the tabs' making may take.
        SearchResultsOutline *outline = coordinator.contentResults();
        ASSERT_TRUE(testsupport::waitFor([&] { return outline->isVisible(); }, 5000));
        testsupport::wait(100);
        EXPECT_EQ(coordinator.screen(), SearchCoordinator::Screen::results);
        // The screen value is only the coordinator's state; this checks that the panel really
        // presents the tabbed view.
        EXPECT_EQ(coordinator.searchViewController()->presented(), coordinator.tabbedViewController()->view());
        EXPECT_TRUE(outline->isVisible());
        EXPECT_EQ(groupsOf(outline),
                  QStringList({ QStringLiteral("Loomings:1"), QStringLiteral("The Carpet-Bag:1"),
                                QStringLiteral("The Spouter-Inn:2") }));
        EXPECT_EQ(coordinator.tabbedViewController()->labelText(1), QStringLiteral("Content (4)"));
        const QRect row = outline->visualRect(outline->resultsModel()->firstEntry());
        // A visible outline could still be scrolled away from its rows or have none. An empty
        // rectangle intersects nothing, so a missing first hit fails here too.
        EXPECT_TRUE(outline->viewport()->rect().intersects(row));
        window.grab().save(testsupport::artifactPath(
            QStringLiteral("first-showing-%1.png").arg(test.when == When::beforeTheShowing ? "before" : "typed")));
    }
}

// Starts two searches with no event handled between them. Their answers cannot be confused:
// "whale" has hits in three chapters, "petrel" one hit in the second.
TEST_F(SearchCoordinatorTest, ANewerSearchAlwaysWins)
{
    BookViewModel model(book(QStringLiteral("newer"), whales()));
    SearchCoordinator coordinator(nullptr, nullptr, &model, nullptr, nullptr);
    // Neither start() nor a window is needed for a search; the configured panel is enough.
    coordinator.configureSearchPanel();
    QSignalSpy shown(&coordinator, &SearchCoordinator::searchShown);
    coordinator.search(QStringLiteral("whale"));
    coordinator.search(QStringLiteral("petrel"));
    ASSERT_TRUE(testsupport::waitFor([&] { return shown.count() == 1; }, 30000));
    EXPECT_EQ(shown.first().first().toString(), QStringLiteral("petrel"));
    EXPECT_EQ(groupsOf(coordinator.contentResults()), QStringList({ QStringLiteral("The Carpet-Bag:1") }));
    // The older search's answer never comes to the screen, not even late.
    testsupport::wait(300);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SearchCoordinatorTest, NothingFoundAndAFailedSearchAreToldApart)
{
    BookViewModel model(book(QStringLiteral("nothing"), whales()));
    SearchCoordinator coordinator(nullptr, nullptr, &model, nullptr, nullptr);
    coordinator.configureSearchPanel();
    coordinator.search(QStringLiteral("albatross"));
    ASSERT_TRUE(waitFor(coordinator, SearchCoordinator::Screen::noResults));
    // Takes the first label found in the presented screen, so the check relies on the heading
    // coming before any other label there.
    auto *label = coordinator.searchViewController()->presented()->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("We couldn\u2019t find a match for \u201calbatross\u201d"));

    // A book whose file is no book: the search fails, and says so.
    const QString broken = m_dir.filePath(QStringLiteral("broken.epub"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first four bytes are those of a ZIP archive, which an EPUB is, and plain text follows,
    // so the file begins like a book but cannot be read as one. The space after \x04 also ends the
    // escape, which would swallow a following hex digit.
    file.write("PK\x03\x04 not really a book");
    // Closing writes out what QFile still buffers, before the book is opened by its path.
    file.close();
    BookViewModel brokenModel(bookAt(QStringLiteral("broken"), broken));
    SearchCoordinator failing(nullptr, nullptr, &brokenModel, nullptr, nullptr);
    failing.configureSearchPanel();
    failing.search(QStringLiteral("whale"));
    ASSERT_TRUE(waitFor(failing, SearchCoordinator::Screen::failed));
    label = failing.searchViewController()->presented()->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QStringLiteral("could not be completed")));
}

// Newest first, each term once, five at most. After "six" the list is six, five, four, three, two.
// The second "three" moves to the front instead of being added, and "a\nb" then goes in as "a b"
// and pushes out "two".
TEST_F(SearchCoordinatorTest, RecentSearchesKeepTheLastFiveWholeTerms)
{
    BookViewModel model(book(QStringLiteral("recent"), whales()));
    SearchCoordinator coordinator(nullptr, nullptr, &model, nullptr, nullptr);
    coordinator.configureSearchPanel();
    for (const char *term : { "one", "two", "three", "four", "five", "six", "three", "a\nb" }) {
        coordinator.search(QString::fromLatin1(term));
        // Any screen but the searching one ends the wait. Words such as "six" are nowhere in the
        // chapters' text, and they are still recorded: a term need not be found to be a recent
        // one.
        ASSERT_TRUE(testsupport::waitFor([&] { return coordinator.screen() != SearchCoordinator::Screen::searching; }, 30000));
    }
    EXPECT_EQ(coordinator.recentBookSearches(),
              QStringList({ QStringLiteral("a b"), QStringLiteral("three"), QStringLiteral("six"),
                            QStringLiteral("five"), QStringLiteral("four") }));
    // An empty search does nothing.
    coordinator.search(QStringLiteral("   "));
    EXPECT_EQ(coordinator.recentBookSearches().size(), 5);
}

} // namespace

TEST_F(SearchCoordinatorTest, AChosenFigureRowOpensTheFigureViewer)
{
    testsupport::EpubWriter writer = whales();
    // Only the caption holds "breaching"; neither the alternative text nor the chapters do. The
    // hit therefore shows that captions are searched.
    writer.addFigure({ QStringLiteral("f1"), QStringLiteral("c1"), QStringLiteral("Figure 1 A whale breaching"),
                       QStringLiteral("A whale") });
    BookViewModel model(book(QStringLiteral("breaching"), writer));
    SearchCoordinator coordinator(nullptr, nullptr, &model, nullptr, nullptr);
    QStringList opened;
    // Joins the three arguments into one string so that one comparison checks them all. A null
    // location would leave the part after the last bar empty.
    coordinator.openFigure = [&](std::shared_ptr<const tessellor::QNBookLocation> location, QString path, QString alt) {
        opened << path + QLatin1Char('|') + alt + QLatin1Char('|') + (location ? QStringLiteral("placed") : QString());
    };
    coordinator.configureSearchPanel();
    coordinator.start();
    show(coordinator);
    BasicSearchField *field = coordinator.searchViewController()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("breaching"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor(coordinator, SearchCoordinator::Screen::results));
    const auto groups = coordinator.figureResults()->resultsModel()->groups();
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups.first().entries.size(), 1);
    // The signal is emitted directly instead of clicking a row, so this covers the way from a
    // chosen entry to openFigure and not the click itself. The list is compared right after, so
    // the call must come during the emit, and only once.
    emit coordinator.figureResults()->entryChosen(groups.first().entries.first());
    EXPECT_EQ(opened, QStringList { QStringLiteral("OEBPS/images/f1.png|A whale|placed") });
}
