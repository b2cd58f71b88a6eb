// The library's search box on real widgets with real keys and clicks: the
// heights it asks for, recent searches, type-ahead suggestions and their
// rows, searching, Escape and the recent searches the Search page keeps.
#include "app/account/UserState.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/library/LibraryCoordinator.h"
#include "app/searchbox/HomeSearchViewController.h"
#include "app/searchbox/LibraryMatchViewController.h"
#include "app/searchbox/SearchBoxViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/FocusRingOverlay.h"
#include "config/UserStores.h"
#include "library/LibraryViewsFixture.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

using namespace pagemoor;
using pagemoor::testing::UserStores;

namespace {

// Filled by the callbacks that configure() hands to the box. Entries are appended in the order
// they arrive, so front() is the first report, back() the latest, and an empty list means the box
// stayed silent.
struct Calls
{
    std::vector<int> heights;
    std::vector<std::pair<QString, PreferedSearchResults>> searches;
    QStringList typeAhead;
    int cancels = 0;
    std::vector<TypeAheadResults> chosen;
};

// Puts one search box in a shown, active window and lets tests drive it through field(), press()
// and the box's own accessors. A test calls configure() itself, so settings such as full keyboard
// access can be in place beforehand.
class SearchBoxTest : public pagemoor::testing::LibraryViewsFixture
{
protected:
    void SetUp() override
    {
        LibraryViewsFixture::SetUp();
        m_window.resize(700, 520);
        auto *layout = new QVBoxLayout(&m_window);
        m_box = new SearchBoxViewController(&m_window);
        // The rows are built here as LibraryMatchViewController, which is what makes the
        // static_cast on m_box->row() in the suggestion test valid.
        m_box->makeRow = [](QObject *parent) -> TypeAheadResultViewController * {
            return new LibraryMatchViewController(parent);
        };
        layout->addWidget(m_box->view());
        m_window.show();
        m_window.activateWindow();
        // Focus and key checks need the active window. A failed assertion in SetUp keeps the test
        // body from running, so a window that never activates shows up here and not as a string of
        // focus failures.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // With twoKinds false the two content texts are passed as nullopt, leaving just the title
    // wording. The call may be repeated on the same box, as the test with two focus cases does;
    // m_calls is not reset in between.
    void configure(bool twoKinds = true)
    {
        m_box->configure(
            QStringLiteral("Search by ISBN, title, author or publisher..."), QStringLiteral("%1 - in all titles"),
            QStringLiteral("View all title search results for \u201c%1\u201d"),
            twoKinds ? std::optional<QString>(QStringLiteral("%1 - inside my books")) : std::nullopt,
            twoKinds ? std::optional<QString>(QStringLiteral("View all content search results for \u201c%1\u201d"))
                     : std::nullopt,
            [this] { ++m_calls.cancels; },
            [this](const QString &text, PreferedSearchResults preference) { m_calls.searches.push_back({text, preference}); },
            [this](int height) { m_calls.heights.push_back(height); },
            [this](const QString &text) { m_calls.typeAhead << text; },
            [this](const TypeAheadResults &result) { m_calls.chosen.push_back(result); }, nullptr);
    }

    FocusEventSearchField *field() const { return m_box->searchField(); }

    // Compares against the count before the click, so a search recorded earlier can't pass for
    // this one. Gives false after three seconds without a new search; callers assert on it before
    // reading searches.back().
    [[nodiscard]] bool press(BasicButton *button)
    {
        const int before = int(m_calls.searches.size());
        QTest::mouseClick(button, Qt::LeftButton);
        return testsupport::waitFor([&] { return int(m_calls.searches.size()) > before; }, 3000);
    }

    // The button with the keyboard shows its ring.
    static bool showsRing(BasicButton *button)
    {
        // The border and the overlay found for it may both be null, so the checks run from left to
        // right and a missing one counts as no ring. An existing but hidden ring counts as none
        // too.
        QWidget *border = button->externalBorder();
        return border && border->isVisible() && FocusRingOverlay::find(border) && FocusRingOverlay::find(border)->isVisible();
    }

    // Declared before m_calls and so destroyed after it. The box gets this window as its parent,
    // and nothing here deletes m_box by hand.
    QWidget m_window;
    SearchBoxViewController *m_box = nullptr;
    Calls m_calls;
};

// Full keyboard access on for one test, as the person's setting was before after it.
class FullKeyboardAccess
{
public:
    // The old value is read in the initializer, before the body overwrites it. The setting is
    // shared by the whole process, so without the destructor putting it back it would carry over
    // into later tests; the destructor also runs when an ASSERT leaves the test early.
    FullKeyboardAccess() : m_before(AccessibilitySettings::instance().isFullKeyboardAccessEnabled())
    {
        AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    }
    ~FullKeyboardAccess() { AccessibilitySettings::instance().setFullKeyboardAccessEnabled(m_before); }

private:
    bool m_before;
};

// Gives a cover as encoded PNG bytes, the form setCover() is handed, not as a decoded image.
// fill() is needed because a new QImage of a given size has undefined pixels.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(SearchBoxTest, TheRecentListAsksForItsHeightByTheNumberOfSearches)
{
    const struct
    {
        // An open list asks for 46 + 32 per shown search + 40: one gives 118 and five give 246.
        // Seven also give 246, since five is the most that are shown. With none the list stays
        // closed and the height is 21.
        int recents;
        int height;
    } cases[] = {{0, 21}, {1, 118}, {5, 246}, {7, 246}};
    configure();
    // Read straight after configure(), so the box must report its closed height during that call,
    // before any focus or typing.
    EXPECT_EQ(m_calls.heights.front(), 21);
    for (const auto &c : cases) {
        QStringList recents;
        for (int i = 0; i < c.recents; ++i)
            recents << QStringLiteral("search %1").arg(i);
        m_box->recentSearches = recents;
        // The previous round left the list open and the field focused. Focusing a widget that
        // already has the focus sends no new focus event, so both are undone first; otherwise the
        // new recents would not be tried.
        m_box->hideDropdowns();
        field()->clearFocus();
        field()->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(m_box->askedHeight(), c.height) << c.recents;
        EXPECT_EQ(m_box->isRecentListShown(), c.recents > 0) << c.recents;
        // All five buttons exist whatever the number of searches; the ones without a search are
        // hidden. With seven recents the condition holds for each i from 0 to 4.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(m_box->recentButton(i)->isVisible(), i < c.recents) << c.recents << " " << i;
    }
}

TEST_F(SearchBoxTest, TypingAsksForSuggestionsFromTwoCharactersOn)
{
    configure();
    field()->setFocus();
    QTest::keyClicks(field(), QStringLiteral("g"));
    EXPECT_TRUE(m_calls.typeAhead.isEmpty());
    EXPECT_EQ(m_box->askedHeight(), 21);
    QTest::keyClicks(field(), QStringLiteral("a"));
    // Compares the whole list, so it also proves that the first character left no request behind.
    EXPECT_EQ(m_calls.typeAhead, QStringList{QStringLiteral("ga")});
    QTest::keyClicks(field(), QStringLiteral(" "));
    // The trailing space is kept in the request and counts as a change of its own. The same
    // untrimmed text appears below, which is why the button text has two spaces before the dash.
    EXPECT_EQ(m_calls.typeAhead.last(), QStringLiteral("ga "));

    // With no suggestion yet the drop-down holds the two show-all buttons: 79 + 5, asked 124.
    m_box->showTypeAheadResults();
    EXPECT_TRUE(m_box->isTypeAheadShown());
    // The 84 of the drop-down plus 40 make 124; the recent list's sum ends with the same 40.
    EXPECT_EQ(m_box->askedHeight(), 124);
    EXPECT_EQ(m_box->showAllButton(1)->text(), QStringLiteral("ga  - in all titles"));
    EXPECT_EQ(m_box->showAllButton(1)->toolTip(), QStringLiteral("View all title search results for \u201cga \u201d"));
    EXPECT_EQ(m_box->showAllButton(2)->text(), QStringLiteral("ga  - inside my books"));

    // The show-all buttons search the field's text, for titles and for content.
    ASSERT_TRUE(press(m_box->showAllButton(1)));
    // This button asks for title results. Return in the field asks for contentIfAny and a recent
    // search for content, so the preference tells which way a search was started.
    EXPECT_EQ(m_calls.searches.back(), std::make_pair(QStringLiteral("ga "), PreferedSearchResults::title));
    EXPECT_EQ(m_box->askedHeight(), 21);
}

TEST_F(SearchBoxTest, ReturnSearchesTheTextAndABlankFieldSearchesNothing)
{
    configure();
    // A recent search has to exist here, or the later check that the list stays closed would pass
    // merely because there was nothing to list.
    m_box->recentSearches = {QStringLiteral("older")};
    field()->setFocus();
    // Three spaces are text but count as blank: Return neither calls the search callback nor puts
    // the box into its searching state.
    QTest::keyClicks(field(), QStringLiteral("   "));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(m_calls.searches.empty());
    EXPECT_FALSE(m_box->isSearching());

    field()->clear();
    // The percent signs and the %1 must reach the callback exactly as typed, with no placeholder
    // replaced on the way.
    QTest::keyClicks(field(), QStringLiteral("50% of 100%1"));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(m_calls.searches.size(), 1u);
    EXPECT_EQ(m_calls.searches[0], std::make_pair(QStringLiteral("50% of 100%1"), PreferedSearchResults::contentIfAny));
    EXPECT_TRUE(m_box->isSearching());
    // Within the second after a search, emptying the field opens no recent list.
    field()->clear();
    field()->clearFocus();
    field()->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(m_box->isRecentListShown());
    // isSearching() turning false marks the end of the quiet time. The list does not open by
    // itself then; the field has to lose and regain the focus, as the next two lines do.
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_box->isSearching(); }, 3000));
    field()->clearFocus();
    field()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(m_box->isRecentListShown());

    // A term with format markers shows as typed on the show-all buttons.
    field()->setText(QStringLiteral("%1 and %2"));
    QTest::keyClicks(field(), QStringLiteral("!"));
    m_box->showTypeAheadResults();
    // The wording has its own %1, and the term brings %1 and %2 along. Filling the term in and
    // then calling arg() again on the result would replace the term's markers as well.
    EXPECT_EQ(m_box->showAllButton(1)->text(), QStringLiteral("%1 and %2! - in all titles"));
}

TEST_F(SearchBoxTest, TheMagnifierOffersTheRecentSearchesWhateverTheText)
{
    configure();
    m_box->recentSearches = {QStringLiteral("cells"), QStringLiteral("heron")};
    // QTest sends these keys straight to the given widget, so the field need not be focused first.
    // Typing may open a drop-down, hence the hideDropdowns() before the starting state is
    // asserted.
    QTest::keyClicks(field(), QStringLiteral("typed"));
    m_box->hideDropdowns();
    ASSERT_FALSE(m_box->isRecentListShown());
    QToolButton *magnifier = nullptr;
    for (QToolButton *button : field()->findChildren<QToolButton *>()) {
        // The magnifier has no accessor of its own as a button. It is recognised among the field's
        // tool buttons by its default action being the field's search action.
        if (button->defaultAction() == field()->searchButtonAction())
            magnifier = button;
    }
    ASSERT_TRUE(magnifier);
    QTest::mouseClick(magnifier, Qt::LeftButton);
    EXPECT_TRUE(m_box->isRecentListShown());
    // Two recents give 46 + 64 + 40 = 150, the same sum as when the list opens by focus.
    EXPECT_EQ(m_box->askedHeight(), 46 + 2 * 32 + 40);
}

TEST_F(SearchBoxTest, RecentSearchesRunWithTheContentPreferenceAndTheKeysWalkThemWithTheirRing)
{
    // Has to be a named object: an unnamed temporary would be destroyed at the end of the
    // statement and switch the setting back before the test began.
    const FullKeyboardAccess on;
    configure();
    m_box->recentSearches = {QStringLiteral("cells"), QStringLiteral("heron"), QStringLiteral("meadow")};
    field()->setFocus();
    // One Down from the field both opens the list and moves the focus to its first button.
    QTest::keyClick(field(), Qt::Key_Down);
    ASSERT_TRUE(m_box->isRecentListShown());
    EXPECT_TRUE(m_box->recentButton(0)->hasFocus());
    EXPECT_TRUE(showsRing(m_box->recentButton(0)));
    QTest::keyClick(m_box->recentButton(0), Qt::Key_Down);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_box->recentButton(1)->hasFocus(); }, 2000));
    EXPECT_TRUE(showsRing(m_box->recentButton(1)));
    // The ring must leave the old button as well as appear on the new one, so that a single button
    // is marked as having the keys.
    EXPECT_FALSE(showsRing(m_box->recentButton(0)));
    QTest::keyClick(m_box->recentButton(1), Qt::Key_Up);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_box->recentButton(0)->hasFocus(); }, 2000));

    ASSERT_TRUE(press(m_box->recentButton(2)));
    // Running a recent search also writes its term into the field and closes the list, so the box
    // looks as if the term had been typed and searched.
    EXPECT_EQ(m_calls.searches.back(), std::make_pair(QStringLiteral("meadow"), PreferedSearchResults::content));
    EXPECT_EQ(field()->text(), QStringLiteral("meadow"));
    EXPECT_FALSE(m_box->isRecentListShown());
}

TEST_F(SearchBoxTest, EscapeClosesTheDropDownAndKeepsTheField)
{
    configure();
    bool left = false;
    // Escape works in stages: it closes an open drop-down, then cancels typed text, and calls this
    // hook when neither is left. The flag is checked after each stage to show that no stage is
    // skipped.
    m_box->escapeWithNothingOpen = [&] { left = true; };
    m_box->recentSearches = {QStringLiteral("cells")};
    field()->clearFocus();
    field()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(m_box->isRecentListShown());
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(m_box->isRecentListShown());
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(m_box->askedHeight(), 21);
    EXPECT_FALSE(left);
    // A typed text is cancelled by Escape; an empty box with nothing open lets the owner leave.
    QTest::keyClicks(field(), QStringLiteral("x"));
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(field()->text(), QString());
    // Exactly one cancel after two presses: the first Escape, which closed the list, did not
    // report one.
    EXPECT_EQ(m_calls.cancels, 1);
    EXPECT_FALSE(left);
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_TRUE(left);
}

TEST_F(SearchBoxTest, WithFullKeyboardAccessAFieldNoLongerOnTheScreenLeavesTheKeysWhereThePersonPutThem)
{
    // With full keyboard access the box puts the keys into its field a
    // moment after it is set up. Find pressed twice in quick succession
    // leaves the Search page within that moment: the keys belong to where
    // the person has gone since, never to the field now off the screen.
    const FullKeyboardAccess on;
    auto *elsewhere = new QLineEdit(&m_window);
    m_window.layout()->addWidget(elsewhere);
    configure();
    // Hidden after configure(), while the box's delayed focus is still pending. Hiding it earlier
    // would not test a field that goes away during that wait.
    m_box->view()->hide();
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return elsewhere->hasFocus(); }, 3000));
    testsupport::wait(1500); // proves a non-event: past the box's moment, even on a busy machine
    for (const char key : {'s', 'e', 'a'})
        QTest::keyClick(m_window.windowHandle(), key);
    EXPECT_TRUE(elsewhere->hasFocus());
    EXPECT_EQ(elsewhere->text(), QStringLiteral("sea"));
    EXPECT_EQ(field()->text(), QString());
}

TEST_F(SearchBoxTest, WithFullKeyboardAccessTheFieldTakesTheKeysAMomentLaterUnlessThePersonMovedThem)
{
    // The field on the screen takes the keys a moment after the box is set
    // up, from wherever the application put them meanwhile; but a person
    // who clicked elsewhere in that moment keeps them there.
    const FullKeyboardAccess on;
    auto *elsewhere = new QLineEdit(&m_window);
    m_window.layout()->addWidget(elsewhere);
    auto *other = new QLineEdit(&m_window);
    m_window.layout()->addWidget(other);
    const struct Case
    {
        const char *name;
        bool byPerson;
    } cases[] = {{"moved by the person's click", true}, {"moved by the application", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds start with the focus on a third widget, so neither the field nor the
        // destination has it already, and configure() then starts the box's wait anew.
        other->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(testsupport::waitFor([&] { return other->hasFocus(); }, 3000));
        configure();
        // The click comes to the window, as the display server's does.
        if (c.byPerson)
            QTest::mouseClick(m_window.windowHandle(), Qt::LeftButton, {},
                              elsewhere->mapTo(&m_window, elsewhere->rect().center()));
        else
            elsewhere->setFocus(Qt::OtherFocusReason);
        // After either branch the focus is in the same place. The rounds differ just in who moved
        // it, and that alone decides whether the field may take it.
        ASSERT_TRUE(elsewhere->hasFocus());
        if (c.byPerson) {
            testsupport::wait(1500); // proves a non-event: past the box's moment, even on a busy machine
            EXPECT_TRUE(elsewhere->hasFocus());
        } else {
            EXPECT_TRUE(testsupport::waitFor([&] { return field()->hasFocus(); }, 5000));
        }
    }
}

TEST_F(SearchBoxTest, SuggestionRowsShowTheBooksAndTheChosenOneIsHandedOn)
{
    const FullKeyboardAccess on;
    configure();
    std::vector<std::shared_ptr<BookViewModel>> shelf;
    for (int i = 0; i < 8; ++i)
        shelf.push_back(book(QStringLiteral("b%1").arg(i), QStringLiteral("Gamma Heron Part %1").arg(i), i % 2 == 0));
    field()->setFocus();
    QTest::keyClicks(field(), QStringLiteral("he"));
    std::vector<TypeAheadResults> items;
    for (const auto &model : shelf) {
        TypeAheadResults item;
        // The top line is rich text with the match marked, for instance "Gamma <b>He</b>ron Part
        // 0" for the typed "he".
        item.topLine = boldOccurrences(model->displayTitle(), QStringLiteral("he"));
        item.resultType = TypeAheadResults::Book{model};
        items.push_back(item);
    }
    // The items must be set before showTypeAheadResults(); with none set, the drop-down opens with
    // just the show-all buttons.
    m_box->typeAheadItems = items;
    m_box->showTypeAheadResults();
    ASSERT_TRUE(m_box->isTypeAheadShown());
    int shown = 0;
    for (int i = 0; i < m_box->rowCount(); ++i)
        shown += m_box->row(i)->view()->isVisible() ? 1 : 0;
    // Eight suggestions are given and five rows appear. Visible rows are counted because
    // rowCount() by itself does not tell how many are in use. Index 4 is therefore the last one
    // the keys can reach.
    EXPECT_EQ(shown, 5);
    EXPECT_TRUE(m_box->row(4)->isLastFocusableItem);
    auto *row = static_cast<LibraryMatchViewController *>(m_box->row(1));
    EXPECT_EQ(row->actionText(), QStringLiteral("Download book \"Gamma Heron Part 1\""));
    EXPECT_EQ(static_cast<LibraryMatchViewController *>(m_box->row(0))->actionText(),
              QStringLiteral("Open book \"Gamma Heron Part 0\""));
    save(&m_window, QStringLiteral("type-ahead-rows"));

    // The keys: down from the field to the show-all buttons and on into the rows.
    QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_TRUE(m_box->showAllButton(1)->hasFocus());
    EXPECT_TRUE(showsRing(m_box->showAllButton(1)));
    QTest::mouseClick(row->innerView(), Qt::LeftButton, {}, row->titleLabel()->geometry().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_calls.chosen.empty(); }, 3000));
    // get_if gives null when the result holds another kind than a book, so the pointer is asserted
    // before the id is read. Row 1 must hand on book b1.
    const auto *chosen = std::get_if<TypeAheadResults::Book>(&m_calls.chosen.back().resultType);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->bookViewModel->id(), QStringLiteral("b1"));
    EXPECT_FALSE(m_box->isTypeAheadShown());
}

TEST_F(SearchBoxTest, ACoverFitsThirtyFiveByFortyFiveKeepingItsProportions)
{
    const struct
    {
        QSize cover;
        QSize shown;
    } cases[] = {{{70, 90}, {35, 45}}, {{30, 40}, {30, 40}}, {{100, 45}, {35, 16}}, {{20, 200}, {5, 45}}};
    LibraryMatchViewController row;
    row.view();
    for (const auto &c : cases) {
        row.setCover(png(c.cover.width(), c.cover.height()));
        EXPECT_EQ(row.coverSize(), c.shown) << c.cover.width() << "x" << c.cover.height();
    }
    // Data that is no image keeps the size the row had.
    row.setCover(QByteArray("not an image"));
    // This is the size left by the last case above, 20x200, so adding or reordering cases changes
    // the value expected here.
    EXPECT_EQ(row.coverSize(), QSize(5, 45));
}

TEST(BoldOccurrences, SetsEveryOccurrenceInBoldAndEscapesTheRest)
{
    // Matching ignores case and finds the term inside words, while the bold text keeps the case it
    // had.
    EXPECT_EQ(boldOccurrences(QStringLiteral("Heron and the heron"), QStringLiteral("he")),
              QStringLiteral("<b>He</b>ron and t<b>he</b> <b>he</b>ron"));
    // The term is looked for in the plain text, not in the escaped result: the "a" inside "&amp;"
    // stays unmarked, and the tags in the title come out as visible text. An empty term marks
    // nothing.
    EXPECT_EQ(boldOccurrences(QStringLiteral("<i>A & B</i>"), QStringLiteral("a")),
              QStringLiteral("&lt;i&gt;<b>A</b> &amp; B&lt;/i&gt;"));
    EXPECT_EQ(boldOccurrences(QStringLiteral("Plain"), QString()), QStringLiteral("Plain"));
}

TEST_F(SearchBoxTest, TheSearchPageKeepsFiveRecentSearchesWholeAndNewestFirstAcrossARestart)
{
    // The person's store as the application has it, in a real database.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UserStores stores(folder.path());
    ASSERT_TRUE(stores.isOpen());
    // The store keeps the searches as one text with a line for each, newest first. Seeding two
    // shows that the page reads what was there before it adds its own.
    stores.anonymous()->setText(QStringLiteral("old one\nold two"), QStringLiteral("RecentSearches"));
    const auto scope = stores.install();

    // Stands in for the library's coordinator and notes the searched texts. It is no QObject, so
    // configure() gets a separate object beside it.
    struct Recorder : LibrarySearchCoordinatorProtocol
    {
        QStringList searches;
        void search(const QString &text, PreferedSearchResults) override { searches << text; }
        QCoro::Task<> showNoSearchNullView() override { co_return; }
        void leaveSearch() override {}
    } coordinator;
    QObject coordinatorObject;
    // Starting from old one, old two: a1 and a2 go in front, old two moves to the front instead of
    // appearing twice, a3 follows, and the last term pushes out old one as the sixth. Its line
    // break becomes a space; kept, it would be read back from the store as two searches.
    const QStringList expected{QStringLiteral("two lines"), QStringLiteral("a3"), QStringLiteral("old two"),
                               QStringLiteral("a2"), QStringLiteral("a1")};
    {
        // State and page live in this inner block so that both are gone before the store restarts.
        // What is read afterwards can't come from their memory.
        UserState state;
        HomeSearchViewController page;
        page.view()->resize(900, 700);
        page.view()->show();
        page.view()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.view()));
        page.configure(nullptr, &coordinator, &coordinatorObject, &state);
        EXPECT_EQ(page.recentBookSearches(), (QStringList{QStringLiteral("old one"), QStringLiteral("old two")}));

        for (const QString &term : {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("old two"),
                                    QStringLiteral("a3"), QStringLiteral("two\nlines")})
            page.searchBoxViewController()->search(term, PreferedSearchResults::contentIfAny);
        EXPECT_EQ(page.recentBookSearches(), expected);
        EXPECT_EQ(page.searchBoxViewController()->recentSearches, expected);
        // Moving a repeated term up the list does not swallow its search: all five calls reach the
        // coordinator.
        EXPECT_EQ(coordinator.searches.size(), 5);
        save(page.view(), QStringLiteral("search-page"));
    }
    // Started again: the same five, from the store.
    stores.restart();
    EXPECT_EQ(stores.anonymous()->getText(QStringLiteral("RecentSearches")), expected.join(QLatin1Char('\n')));
    // A new state and a new page, configured without a search being run, must show the list from
    // the store alone, in the page and in its box alike.
    UserState state;
    HomeSearchViewController page;
    page.configure(nullptr, &coordinator, &coordinatorObject, &state);
    EXPECT_EQ(page.recentBookSearches(), expected);
    EXPECT_EQ(page.searchBoxViewController()->recentSearches, expected);
}
