// The in-book search panel with real widgets and real input: the contents
// entries offered while the person types, the search box's slot growing for
// them, the screens before a search and after one that found nothing, each
// tab's empty state, the expand and collapse bar, the current-page mark kept
// across searches, and the book order of the workbook's hits.
#include "SearchPanelTesting.h"
#include "support/LiveAppearance.h"
#include "support/QtPrinters.h"
#include "support/ShownToolTip.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"
#include "support/WidgetContrast.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/contents/TableOfContentsItemViewModel.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/DimmableButton.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/search/SearchCoordinator.h"
#include "app/search/SearchResultsTab.h"
#include "app/search/SearchScreens.h"
#include "app/search/SearchViewController.h"
#include "app/search/WorkbookMatchViewController.h"
#include "app/searchbox/SearchBoxViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/views/containers/TabbedViewController.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/search/BookSearch.h"
#include "tessellor/search/BookSearchIndex.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;
using testsupport::shownToolTip;

namespace {

tessellor::QNBookLocation at(const QString &cfi)
{
    return tessellor::QNBookLocation::fromText(cfi).value_or(tessellor::QNBookLocation(tessellor::Cfi()));
}

QString chapterCfi(int chapter)
{
    return QStringLiteral("epubcfi(/6/%1[c%2]!/4)").arg(2 * chapter + 2).arg(chapter);
}

// A contents list as the type-ahead gets it: entries made from items, every level.
QList<TocItemPointer> flattened(const QList<tessellor::TableOfContentsItem> &items)
{
    auto collection = std::make_shared<tessellor::QNTableOfContentsCollection>(items);
    QList<TocItemPointer> out;
    for (const auto &token : collection->tokensForLevel(3))
        out.append(std::make_shared<TableOfContentsItemViewModel>(collection, token));
    return out;
}

tessellor::TableOfContentsItem item(const QString &title, int chapter, QList<tessellor::TableOfContentsItem> children = {},
                                    tessellor::TableOfContentsItem::Kind kind = tessellor::TableOfContentsItem::Kind::chapter)
{
    std::optional<tessellor::QNBookLocation> location;
    if (chapter > 0)
        location = at(chapterCfi(chapter));
    return { title, QString(), 1, kind, location, QStringLiteral("%1").arg(chapter * 10), children };
}

QStringList titles(const QList<TocItemPointer> &entries)
{
    QStringList out;
    for (const auto &entry : entries)
        out.append(entry->title);
    return out;
}

TEST(SearchTypeAhead, ContentsEntriesAreMatchedWithoutRegardToCaseAndMarkedInBold)
{
    using Kind = tessellor::TableOfContentsItem::Kind;
    const auto entries = SearchCoordinator::typeAheadEntries(flattened({
        item(QStringLiteral("Cover"), 1, {}, Kind::cover),
        item(QStringLiteral("Contents"), 2, {}, Kind::contents),
        item(QStringLiteral("The Heart"), 3,
             { item(QStringLiteral("Cardiac Output"), 4, { item(QStringLiteral("Card after card"), 5) }) }),
        item(QStringLiteral("Lungs"), 6),
    }));
    // The cover and the contents page are no places to go to by name; children
    // and grandchildren come after their entry.
    EXPECT_EQ(titles(entries), QStringList({ QStringLiteral("The Heart"), QStringLiteral("Cardiac Output"),
                                             QStringLiteral("Card after card"), QStringLiteral("Lungs") }));
    const auto matches = SearchCoordinator::matchingEntries(entries, QStringLiteral("CARD"));
    EXPECT_EQ(titles(matches), QStringList({ QStringLiteral("Cardiac Output"), QStringLiteral("Card after card") }));

    const struct
    {
        QString title, typed, marked;
    } cases[] = {
        { QStringLiteral("Cardiac Output"), QStringLiteral("CARD"), QStringLiteral("<b>Card</b>iac Output") },
        { QStringLiteral("Card after card"), QStringLiteral("card"), QStringLiteral("<b>Card</b> after <b>card</b>") },
        { QStringLiteral("Salt & <Pepper>"), QStringLiteral("pep"), QStringLiteral("Salt &amp; &lt;<b>Pep</b>per&gt;") },
        { QStringLiteral("Lungs"), QString(), QStringLiteral("Lungs") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchCoordinator::markedTitle(c.title, c.typed), c.marked) << c.title.toStdString();
}

TEST(SearchTypeAhead, AtMostFiveRowsComeOfTheFirstFiveMatchesThatHaveAPlace)
{
    QList<tessellor::TableOfContentsItem> items;
    // Seven matches; the second and the fourth have no place in the book.
    for (int i = 1; i <= 7; ++i)
        items.append(item(QStringLiteral("Part %1").arg(i), i == 2 || i == 4 ? 0 : i));
    const auto matches = SearchCoordinator::matchingEntries(SearchCoordinator::typeAheadEntries(flattened(items)),
                                                            QStringLiteral("part"));
    ASSERT_EQ(matches.size(), 7);
    const auto rows = SearchCoordinator::typeAheadRowsFor(matches, QStringLiteral("part"), {});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].topLine.contains(QStringLiteral("<b>Part</b> 1")));
    EXPECT_TRUE(rows[1].topLine.contains(QStringLiteral("<b>Part</b> 3")));
    EXPECT_TRUE(rows[2].topLine.contains(QStringLiteral("<b>Part</b> 5")));
    EXPECT_TRUE(rows[1].bottomLine.contains(QStringLiteral("Page 30")));
    const auto *place = std::get_if<TypeAheadResults::Location>(&rows[2].resultType);
    ASSERT_TRUE(place && place->location);
    EXPECT_EQ(place->location->getCFI(), chapterCfi(5));
}

TEST(SearchResults, TheWorkbooksHitsComeInBookOrderThoseWithoutAPlaceLast)
{
    const auto entry = [](const QString &text, const QString &cfi) {
        SearchResultEntry e;
        e.text = text;
        if (!cfi.isEmpty())
            e.location = at(cfi);
        return e;
    };
    QList<SearchResultEntry> entries = {
        entry(QStringLiteral("no place 1"), QString()),  entry(QStringLiteral("c3"), chapterCfi(3)),
        entry(QStringLiteral("no place 2"), QString()),  entry(QStringLiteral("c1"), chapterCfi(1)),
        entry(QStringLiteral("c2"), chapterCfi(2)),      entry(QStringLiteral("no place 3"), QString()),
    };
    // Many times over a long list: a comparison that were not a strict
    // order would show here, whatever the sort does with it.
    for (int i = 0; i < 200; ++i)
        entries.append(entry(QStringLiteral("x%1").arg(i), i % 3 ? chapterCfi(4 + i % 5) : QString()));
    sortInBookOrder(entries);
    QStringList first;
    for (int i = 0; i < 3; ++i)
        first.append(entries[i].text);
    EXPECT_EQ(first, QStringList({ QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3") }));
    bool placeless = false;
    QStringList unplaced;
    for (const auto &e : std::as_const(entries)) {
        if (!e.location) {
            placeless = true;
            if (e.text.startsWith(QStringLiteral("no place")))
                unplaced.append(e.text);
        }
        EXPECT_FALSE(placeless && e.location.has_value()) << "a hit with a place after one without";
    }
    EXPECT_EQ(unplaced, QStringList({ QStringLiteral("no place 1"), QStringLiteral("no place 2"),
                                      QStringLiteral("no place 3") }));
}

// A snippet in a right-to-left script starts at the row's right, one in a
// left-to-right script at its left.
TEST(SearchResults, RightToLeftSnippetsStartAtTheRight)
{
    SearchResultsOutline outline;
    SearchResultEntry arabic { QStringLiteral("\u0647\u0630\u0627 \u0643\u062a\u0627\u0628"), 4, 4, at(chapterCfi(1)), 0, {} };
    SearchResultEntry english { QStringLiteral("A whale"), 2, 5, at(chapterCfi(2)), 1, {} };
    outline.setGroups({ { QString(), { arabic, english } } });
    outline.resize(420, 240);
    outline.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outline));
    const QImage image = outline.viewport()->grab().toImage();
    image.save(testsupport::artifactPath(QStringLiteral("right-to-left.png")));
    // Where each row's ink is, across the row.
    const auto inkSpan = [&](const QRect &row) {
        int left = image.width(), right = -1;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 110) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return std::make_pair(left, right);
    };
    const auto model = outline.resultsModel();
    const auto rtl = inkSpan(outline.visualRect(model->index(0, 0)));
    const auto ltr = inkSpan(outline.visualRect(model->index(1, 0)));
    ASSERT_GE(rtl.second, 0);
    ASSERT_GE(ltr.second, 0);
    EXPECT_GT(rtl.first, image.width() / 2) << "the Arabic snippet starts at " << rtl.first;
    EXPECT_LT(ltr.second, image.width() / 2) << "the English snippet ends at " << ltr.second;
}

class SearchPanelTest : public searchtest::SearchPanelFixture
{
protected:
    void SetUp() override { AccessibilitySettings::instance().setReduceMotion(false); }
    void TearDown() override { AccessibilitySettings::instance().setReduceMotion(false); }
};

TEST_F(SearchPanelTest, TypedTextOffersTheContentsEntriesThatHoldIt)
{
    SearchCoordinator &coordinator = panel(QStringLiteral("typeahead"), true);
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator.flattenedItems().size() == 4; }, 30000));
    SearchViewController *panel = coordinator.searchViewController();
    SearchBoxViewController *box = panel->searchBoxViewController();
    const int collapsed = panel->searchBoxView()->height();

    QSignalSpy offered(&coordinator, &SearchCoordinator::typeAheadShown);
    FocusEventSearchField *field = panel->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("SPOUT"));
    // Once a second at most, the latest text: the two entries that hold it.
    ASSERT_TRUE(testsupport::waitFor([&] { return !offered.isEmpty() && offered.last().at(0).toString() == "SPOUT"; }, 10000));
    EXPECT_EQ(offered.last().at(1).toInt(), 2);
    EXPECT_LE(offered.size(), 2);
    ASSERT_TRUE(box->isTypeAheadShown());
    auto *row = qobject_cast<WorkbookMatchViewController *>(box->row(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->rowText(), QStringLiteral("The Spouter-Inn"));
    EXPECT_EQ(shownToolTip(row->resultsButton()->toolTip()), QStringLiteral("Go to The Spouter-Inn"));
    // A title that looks like markup reads as written.
    auto *sign = qobject_cast<WorkbookMatchViewController *>(box->row(1));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->rowText(), QStringLiteral("The Spouter's <b>Sign</b> &amp; Board"));
    EXPECT_EQ(shownToolTip(sign->resultsButton()->toolTip()), QStringLiteral("Go to The Spouter's <b>Sign</b> &amp; Board"));
    EXPECT_EQ(sign->resultsButton()->accessibleName(), sign->rowText());
    ASSERT_TRUE(row->resultsButton()->topString.has_value());
    QStringList bold;
    for (const auto &run : row->resultsButton()->topString->runs()) {
        if (run.attributes.font && run.attributes.font->bold())
            bold.append(run.text);
    }
    EXPECT_EQ(bold, QStringList({ QStringLiteral("Spout") }));
    EXPECT_EQ(row->view()->height(), row->rowHeight());
    // Configured again, the row keeps one hover area.
    row->configure(*row->result());
    EXPECT_EQ(row->resultsButton()->trackingAreas().size(), 1);
    // The slot grows to show them, all of the drop-down in view.
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->searchBoxView()->height() == panel->searchBoxHeight(); }, 5000));
    EXPECT_GT(panel->searchBoxView()->height(), collapsed + 2 * 25);
    m_window.grab().save(testsupport::artifactPath(QStringLiteral("typeahead.png")));

    // The arrows walk down to the first row; Escape closes the drop-down.
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), row->resultsButton());
    QTest::keyClick(row->resultsButton(), Qt::Key_Escape);
    EXPECT_FALSE(box->isTypeAheadShown());
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->searchBoxView()->height() == collapsed; }, 5000));

    // A search of the typed text (the two chapters' headings) shows its
    // results, and no suggestion comes back over them.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor(coordinator, SearchCoordinator::Screen::results));
    EXPECT_FALSE(box->isTypeAheadShown());
    testsupport::wait(SearchCoordinator::typeAheadThrottleMs + 200);
    EXPECT_FALSE(box->isTypeAheadShown());
    EXPECT_EQ(panel->searchBoxView()->height(), collapsed);
}

TEST_F(SearchPanelTest, WithMotionReducedTheSlotTakesItsHeightAtOnce)
{
    SearchCoordinator &coordinator = panel(QStringLiteral("motion"));
    SearchViewController *panel = coordinator.searchViewController();
    // With Full Keyboard Access the box takes the keyboard half a second
    // after its set-up, and collapses then: that comes first.
    if (AccessibilitySettings::instance().isFullKeyboardAccessEnabled()) {
        ASSERT_TRUE(testsupport::waitFor([&] { return panel->searchField()->hasFocus(); }, 5000));
    }
    AccessibilitySettings::instance().setReduceMotion(true);
    panel->setSearchBoxHeight(180);
    EXPECT_EQ(panel->searchBoxView()->height(), 180);
    AccessibilitySettings::instance().setReduceMotion(false);
    // Animated, and a later request wins over one still running.
    panel->setSearchBoxHeight(300);
    panel->setSearchBoxHeight(120);
    EXPECT_NE(panel->searchBoxView()->height(), 120);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->searchBoxView()->height() == 120; }, 5000));
    testsupport::wait(SearchViewController::heightAnimationMs + 100);
    EXPECT_EQ(panel->searchBoxView()->height(), 120);
}

TEST_F(SearchPanelTest, BeforeAndAfterASearchThatFindsNothingThePanelSaysWhatToTry)
{
    SearchCoordinator &coordinator = panel(QStringLiteral("screens"));
    QStringList librarySearches;
    coordinator.searchLibrary = [&](const QString &term) { librarySearches.append(term); };
    SearchViewController *panel = coordinator.searchViewController();
    EXPECT_EQ(panel->presented(), coordinator.searchNullScreenVC()->view());
    EXPECT_EQ(coordinator.searchNullScreenVC()->headerTextField()->text(),
              QStringLiteral("Start your book search by entering a term."));
    EXPECT_EQ(coordinator.searchNullScreenVC()->lineTexts().size(), 3);
    // The dots stop once the panel shows its first screen.
    EXPECT_TRUE(panel->progressIndicatorVC()->parentView()->isHidden());
    m_window.grab().save(testsupport::artifactPath(QStringLiteral("null-screen.png")));

    coordinator.search(QStringLiteral("albatross"));
    ASSERT_TRUE(waitFor(coordinator, SearchCoordinator::Screen::noResults));
    SearchNoResultsViewController *none = coordinator.searchNoResultsVC();
    EXPECT_EQ(none->headerTextField()->text(), QStringLiteral("We couldn\u2019t find a match for \u201calbatross\u201d"));
    EXPECT_EQ(none->headerTextField()->accessibleName(), none->headerTextField()->text());
    EXPECT_EQ(none->tipTexts().size(), 4);
    m_window.grab().save(testsupport::artifactPath(QStringLiteral("no-results.png")));

    // "Go to Library" searches the library for the term searched, even once
    // the field says something else.
    panel->searchField()->setText(QStringLiteral("edited since"));
    BasicButton *link = none->homeButton();
    ASSERT_TRUE(link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return !librarySearches.isEmpty(); }, 5000));
    EXPECT_EQ(librarySearches, QStringList({ QStringLiteral("albatross") }));

    // Without a library to go to, neither the link nor its tip shows.
    SearchCoordinator alone(nullptr, nullptr, m_model.get(), nullptr, nullptr);
    alone.configureSearchPanel();
    alone.search(QStringLiteral("albatross"));
    ASSERT_TRUE(waitFor(alone, SearchCoordinator::Screen::noResults));
    EXPECT_TRUE(alone.searchNoResultsVC()->homeButton()->isHidden());
    EXPECT_EQ(alone.searchNoResultsVC()->tipTexts().size(), 3);
}

TEST_F(SearchPanelTest, TabsWithoutHitsSayWhyAndChaptersExpandAndCollapseTogether)
{
    SearchCoordinator &coordinator = panel(QStringLiteral("tabs"));
    coordinator.search(QStringLiteral("whale"));
    ASSERT_TRUE(waitFor(coordinator, SearchCoordinator::Screen::results));

    // The figures and the workbook found nothing: each tab says so.
    SearchResultsTab *figures = coordinator.figureResultsTab();
    EXPECT_TRUE(figures->showsEmptyState());
    EXPECT_EQ(figures->noSearchResults()->headerTextField()->text(), QStringLiteral("No figures results found."));
    EXPECT_EQ(figures->noSearchResults()->instructionsTextField()->text(),
              QStringLiteral("Check results in the other tabs, or try a different search term.\n\nSome figures may "
                             "not be available to search."));
    EXPECT_TRUE(figures->noSearchResults()->studyTipView()->isHidden());
    SearchResultsTab *workbook = coordinator.workbookResultsTab();
    EXPECT_TRUE(workbook->showsEmptyState());
    EXPECT_FALSE(workbook->noSearchResults()->studyTipView()->isHidden());
    coordinator.tabbedViewController()->selectTab3();
    ASSERT_TRUE(testsupport::waitFor([&] { return workbook->noSearchResults()->view()->isVisible(); }, 5000));
    m_window.grab().save(testsupport::artifactPath(QStringLiteral("workbook-empty.png")));

    // The content tab: every chapter expanded after the search.
    coordinator.tabbedViewController()->selectTab1();
    SearchResultsTab *content = coordinator.contentResultsTab();
    ASSERT_TRUE(testsupport::waitFor([&] { return content->collapseButton()->isVisible(); }, 5000));
    EXPECT_FALSE(content->showsEmptyState());
    EXPECT_FALSE(content->expandButton()->isEnabled());
    EXPECT_TRUE(content->collapseButton()->isEnabled());
    const QModelIndex chapter = content->outline()->resultsModel()->index(0, 0);
    EXPECT_EQ(chapter.data(SearchResultsModel::resultCountRole).toString(), QStringLiteral("1 result"));
    EXPECT_EQ(content->outline()->resultsModel()->index(2, 0).data(SearchResultsModel::resultCountRole).toString(),
              QStringLiteral("2 results"));
    QTest::mouseClick(content->collapseButton(), Qt::LeftButton, {}, content->collapseButton()->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return !content->outline()->hasExpandedGroup(); }, 5000));
    EXPECT_TRUE(content->expandButton()->isEnabled());
    EXPECT_FALSE(content->collapseButton()->isEnabled());
    // One chapter opened again: both buttons have something to do.
    content->outline()->expand(chapter);
    ASSERT_TRUE(testsupport::waitFor([&] { return content->collapseButton()->isEnabled(); }, 5000));
    EXPECT_TRUE(content->expandButton()->isEnabled());
    m_window.grab().save(testsupport::artifactPath(QStringLiteral("content-one-open.png")));
}

TEST_F(SearchPanelTest, TheHitChosenLastStaysTheCurrentPageInTheNextResults)
{
    SearchCoordinator &coordinator = panel(QStringLiteral("current"));
    coordinator.search(QStringLiteral("whale"));
    ASSERT_TRUE(waitFor(coordinator, SearchCoordinator::Screen::results));
    SearchResultsOutline *outline = coordinator.contentResults();
    ASSERT_TRUE(testsupport::waitFor([&] { return outline->isVisible(); }, 5000));
    // The third hit: the first of the third chapter.
    const QModelIndex third = outline->resultsModel()->index(0, 0, outline->resultsModel()->index(2, 0));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(third).center());
    ASSERT_EQ(outline->resultsModel()->current(), 2);

    // "painted" finds only the third chapter's first line: the same place, the current page still.
    coordinator.search(QStringLiteral("painted"));
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator.screen() == SearchCoordinator::Screen::results
                                             && outline->resultsModel()->groups().size() == 1; }, 30000));
    EXPECT_FALSE(outline->resultsModel()->current().has_value()) << "another place is no current page";
    coordinator.search(QStringLiteral("whale"));
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator.screen() == SearchCoordinator::Screen::results
                                             && outline->resultsModel()->groups().size() == 3; }, 30000));
    EXPECT_EQ(outline->resultsModel()->current(), 2);
}

} // namespace

// The panel's texts, its tabs, the selected hit and the disabled Collapse
// among them, stand out from their ground whether the panel was made in an
// appearance or the appearance changed while it was shown, either way.
TEST_F(SearchPanelTest, EveryTextStandsOutInEachAppearanceAlsoAfterALiveSwitch)
{
    ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
    SearchCoordinator &coordinator = panel(QStringLiteral("looks"));
    coordinator.search(QStringLiteral("whale"));
    ASSERT_TRUE(waitFor(coordinator, SearchCoordinator::Screen::results));
    SearchResultsTab *content = coordinator.contentResultsTab();
    ASSERT_TRUE(testsupport::waitFor([&] { return content->collapseButton()->isVisible(); }, 5000));
    // One chapter closed and the others open: both buttons of the bar have something to do.
    SearchResultsOutline *outline = content->outline();
    const QModelIndex second = outline->resultsModel()->index(1, 0);
    outline->collapse(second);
    ASSERT_TRUE(testsupport::waitFor([&] { return content->expandButton()->isEnabled(); }, 5000));
    // The first hit is the selected row, the keyboard on it.
    const QModelIndex hit = outline->resultsModel()->index(0, 0, outline->resultsModel()->index(0, 0));
    ASSERT_TRUE(hit.isValid());
    outline->setFocus();
    outline->setCurrentIndex(hit);
    const auto rowOf = [&](const QModelIndex &index) {
        const QRect rect = outline->visualRect(index);
        // The row's first words: before the found word, after the chapter's title.
        return QRect(outline->viewport()->mapTo(&m_window, rect.topLeft()), QSize(90, rect.height())).adjusted(8, 6, 0, -6);
    };

    const struct
    {
        const char *name;
        Appearance appearance;
        bool collapseEnabled;
    } steps[] = {
        { "light", Appearance::light, true },
        { "dark-after-light", Appearance::dark, true },
        { "light-after-dark", Appearance::light, true },
        { "dark-collapse-disabled", Appearance::dark, false },
        { "light-collapse-disabled", Appearance::light, false },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(testsupport::switchAppearance(step.appearance));
        if (!step.collapseEnabled) {
            content->collapseButton()->click();
            ASSERT_TRUE(testsupport::waitFor([&] { return !content->collapseButton()->isEnabled(); }, 5000));
        }
        const QImage shot = m_window.grab().toImage();
        shot.save(testsupport::artifactPath(QStringLiteral("looks-%1.png").arg(QLatin1String(step.name))));
        const bool dark = step.appearance == Appearance::dark;
        const QColor ground = testsupport::textContrast(shot, QRect(0, 0, m_window.width(), 90)).background;
        EXPECT_EQ(testsupport::relativeLuminance(ground) < 0.2, dark) << ground.name().toStdString();
        for (const auto &text : testsupport::faintTextsOf(&m_window, shot))
            ADD_FAILURE() << text;
        if (step.collapseEnabled) {
            EXPECT_GE(testsupport::textContrast(shot, rowOf(hit)).ratio, testsupport::textMinimum)
                << "the selected row: " << testsupport::textContrast(shot, rowOf(hit));
            EXPECT_GE(testsupport::textContrast(shot, rowOf(second)).ratio, testsupport::textMinimum)
                << "a chapter's row: " << testsupport::textContrast(shot, rowOf(second));
            // The selected row's indentation has the row's own ground: no block of another colour beside it.
            const QRect cell = outline->visualRect(hit);
            const QColor indentation
                = shot.pixelColor(outline->viewport()->mapTo(&m_window, QPoint(cell.left() / 2, cell.center().y())));
            const QColor ground
                = shot.pixelColor(outline->viewport()->mapTo(&m_window, QPoint(cell.left() + 5, cell.center().y())));
            EXPECT_EQ(indentation.name().toStdString(), ground.name().toStdString()) << "the selected row's indentation";
        }
    }
    ASSERT_TRUE(testsupport::restoreAppearance());
}

// A search that shows only the first of its hits, or that could look through
// only part of the book (the book's text beyond what its index keeps), says
// so in one line: above the content tab's rows, or under the header of the
// screen that found nothing. A search of the whole book with every hit says
// nothing more.
TEST_F(SearchPanelTest, ThePanelSaysWhenItShowsOnlyTheFirstHitsOrSearchedOnlyPartOfTheBook)
{
    using tessellor::BookSearchIndex;
    using Screen = SearchCoordinator::Screen;
    const QString cut = QStringLiteral("Only the first %1 results are shown.")
                            .arg(QLocale().toString(qlonglong(BookSearchIndex::maxHits)));
    const QString partly
        = QStringLiteral("This book has more text than search can take in: the end of the book was not searched.");
    const struct
    {
        const char *name;
        qsizetype terns;   // occurrences of "tern" in the first chapter
        qint64 textCap;    // what its index keeps; 0: the book's own
        const char *term;
        Screen screen;
        QString notice;
    } cases[] = {
        { "whole", 3, 0, "tern", Screen::results, QString() },
        { "cut", BookSearchIndex::maxHits + 1, 0, "tern", Screen::results, cut },
        { "partly-found", 3, 50, "tern", Screen::results, partly },
        { "partly-none", 3, 50, "gannet", Screen::noResults, partly },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Sea Birds"));
        testsupport::EpubSection first(QStringLiteral("c1"), QStringLiteral("One"));
        first.body = QStringLiteral("<p>") + QStringLiteral("tern ").repeated(c.terns)
            + QStringLiteral("and the words of a paragraph long enough to pass the cap of text in one block.</p>");
        testsupport::EpubSection last(QStringLiteral("c2"), QStringLiteral("Two"));
        last.body = QStringLiteral("<p>A gannet.</p>");
        writer.addSection(first).addSection(last);
        const QString id = QStringLiteral("birds-%1").arg(QLatin1String(c.name));
        BookViewModel model(book(id, writer));
        if (c.textCap > 0) {
            // The book's index, kept to the cap, is there before the search.
            const QString path = m_dir.filePath(id + QStringLiteral(".epub"));
            const auto content = tessellor::BookContent::open(path);
            ASSERT_TRUE(BookSearchIndex::ensure(
                *content, BookSearchIndex::indexPathFor(path, tessellor::BookSearch::cacheFolder()), nullptr, c.textCap));
        }
        SearchCoordinator coordinator(nullptr, nullptr, &model, nullptr, nullptr);
        coordinator.configureSearchPanel();
        coordinator.start();
        QWidget window;
        show(coordinator, &window);
        if (HasFatalFailure())
            return;

        coordinator.search(QString::fromLatin1(c.term));
        ASSERT_TRUE(waitFor(coordinator, c.screen));
        QLabel *notice = c.screen == Screen::results ? coordinator.contentResultsTab()->notice()
                                                     : coordinator.searchNoResultsVC()->noticeTextField();
        if (c.notice.isEmpty()) {
            EXPECT_FALSE(notice->isVisible());
            continue;
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return notice->isVisible(); }, 5000));
        EXPECT_EQ(notice->text(), c.notice);
        EXPECT_EQ(notice->accessibleName(), c.notice);
        if (c.screen == Screen::results)
            EXPECT_GT(coordinator.contentResultsTab()->outline()->resultsModel()->rowCount(), 0);
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            ASSERT_TRUE(testsupport::switchAppearance(appearance));
            const QImage shot = window.grab().toImage();
            shot.save(testsupport::artifactPath(QStringLiteral("limit-%1-%2.png")
                                                    .arg(QLatin1String(c.name),
                                                         appearance == Appearance::dark ? QStringLiteral("dark")
                                                                                        : QStringLiteral("light"))));
            for (const auto &text : testsupport::faintTextsOf(&window, shot))
                ADD_FAILURE() << text;
        }
    }
    ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
}
