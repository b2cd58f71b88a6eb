// The display settings of an open book: the preferences coordinator's rules,
// the content controls and the reader options in the Reader Preferences
// sheet, each change keeping the reader's place, and the page colours.
#include "ReaderTesting.h"
#include "support/LiveAppearance.h"
#include "support/WidgetContrast.h"

#include "app/reader/BookState.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/display/ContentControlsViewController.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/display/ReaderOptionsViewController.h"
#include "app/reader/display/ReaderPreferencesViewController.h"
#include "app/reader/display/ReaderPreferencesViewModel.h"
#include "app/views/containers/PreferencesTabViewController.h"
#include "app/reader/commands/BookMenuViewController.h"
#include "app/reader/navigation/BookNavBarCoordinator.h"
#include "app/reader/navigation/PageNavigator.h"
#include "app/reader/navigation/NavBarViewController.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/style/AppearanceService.h"

#include "tessellor/bookview/epub/EpubBookViewController.h"
#include "tessellor/bookview/QNBookContentControls.h"
#include "support/Waits.h"

#include <QSignalSpy>

using namespace readertest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

// Opens a real reader window over a book built in memory and changes its settings through
// coordinator calls, the reader's view model, or simulated clicks and keys. A test owns a
// ReaderSession, a BookViewModel and an OpenReader, declared in that order so that the session is
// destroyed last, and it reaches the coordinators through the OpenReader once openAndWait has
// succeeded. What a click or key did is read back from the engine, the stored book state or the
// view models, mostly inside waitFor, because the window and the engine settle over later turns of
// the event loop. The place is compared as a location, not as a page number, since a new text size
// or margin moves the page breaks. Googletest takes ownership of the environment object registered
// here.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Builds the same book afresh at each call. Its second section is what openInsideChapter turns to,
// and sixty paragraphs a section leave room to stand some pages into one.
QByteArray readingBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Meadow Book"));
    // Counts from 1 so that ids and titles read s1 and Chapter 1 up to s3 and Chapter 3; the
    // engine's section index, used below, is 1 for the second chapter.
    for (int i = 1; i <= 3; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        section.paragraphs = 60;
        writer.addSection(section);
    }
    writer.setPageCount(12);
    return writer.toByteArray();
}

// The cast gives null for an engine that is not an EPUB view. Callers use the result directly, so
// this belongs with books opened as EPUB.
auto *epubOf(tessellor::ViewerBookViewController *engine)
{
    return qobject_cast<tessellor::EpubBookViewController *>(engine);
}

// The place is on the page shown: the page starts at or before it and ends at or after it.
bool inView(tessellor::EpubBookViewController *epub, const tessellor::BookViewLocation &place)
{
    // Either end may be empty, and then the answer is false; callers therefore poll this inside
    // waitFor. The bounds are tested by what they must not be, so a place exactly on the first or
    // last position of the page counts as in view.
    const auto start = epub->currentLocation();
    const auto end = epub->currentPageEnd();
    return start && end && start->compare(place) != tessellor::BookViewLocation::Comparison::after
        && end->compare(place) != tessellor::BookViewLocation::Comparison::before;
}

// Sends a real mouse click, after checking that a person could make it. The assertions are fatal
// to this helper alone: on a hidden or disabled button it returns without clicking and records the
// failure, while the calling test goes on to its next line.
void click(QAbstractButton *button)
{
    ASSERT_TRUE(button->isVisible()) << qPrintable(button->objectName());
    ASSERT_TRUE(button->isEnabled()) << qPrintable(button->objectName());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Opens the book and turns to a place inside its second chapter.
::testing::AssertionResult openInsideChapter(ReaderSession &session, BookViewModel &model, OpenReader &reader)
{
    // Returns an AssertionResult so that a caller can wrap it in ASSERT_TRUE and stop there; a
    // failure to open is passed on with its own message.
    if (auto result = openAndWait(session, &model, reader); !result)
        return result;
    auto *epub = epubOf(reader.engine);
    auto *bar = reader.coordinator->bookNavBarCoordinator()->navBarVC();
    // Stops at the first page whose section index is 1, which is the second chapter. The limit of
    // 40 turns keeps the loop finite when the index does not move on.
    for (int i = 0; i < 40 && epub->currentSectionIndex() < 1; ++i) {
        // The location is noted before the click, because a changed CFI is the sign that the page
        // turned. Crossing into the next chapter loads a section, so the wait also asks for the
        // loading to be over, and tests that first so that the location is not read during it.
        const QString before = epub->currentLocation()->getCFI();
        QTest::mouseClick(bar->nextPageButton(), Qt::LeftButton, {}, bar->nextPageButton()->rect().center());
        if (!testsupport::waitFor([&] { return !epub->isLoading() && epub->currentLocation()->getCFI() != before; },
                             engineWait))
            return ::testing::AssertionFailure() << "the next page button did not turn the page";
    }
    // Two pages further into the chapter, off its start.
    for (int i = 0; i < 2; ++i) {
        // At the start of a chapter, a view that wrongly fell back to that start after a change
        // would still hold the place. Two pages in, inView can tell keeping the place from going
        // back to the beginning.
        const QString before = epub->currentLocation()->getCFI();
        reader.coordinator->pageNavigator()->turnPastLabels(true);
        if (!testsupport::waitFor([&] { return !epub->isLoading() && epub->currentLocation()->getCFI() != before; },
                             engineWait))
            return ::testing::AssertionFailure() << "the page did not turn";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Checks the step rule on its own first, then the sizes in an open book, where the engine, the
// reader's view model and the preferences coordinator must agree on the size applied.
TEST(ReaderDisplay, TextSizeStepsAreNeverZeroAndSizesStayInTheBooksRange)
{
    // The arguments are the two ends of a size range. Spans of 10 and 24 give steps of 1 and 2; a
    // span of 9 still gives 1, and so does an empty range such as 5 to 5, so a step button has an
    // effect to ask for even there.
    EXPECT_EQ(PreferencesCoordinator::textSizeStep(1, 11), 1);
    EXPECT_EQ(PreferencesCoordinator::textSizeStep(12, 36), 2);
    EXPECT_EQ(PreferencesCoordinator::textSizeStep(20, 29), 1);
    EXPECT_EQ(PreferencesCoordinator::textSizeStep(5, 5), 1);

    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("meadow"), readingBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    auto *preferences = reader.coordinator->preferencesCoordinator();
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(preferences->isEPUB);
    EXPECT_FALSE(preferences->isSideloaded);

    // No size chosen yet: the content controls' range with the default position.
    ASSERT_EQ(reader.engine->textSize(), -1);
    // The tuple holds the smallest size, the current position and the largest size. With no size
    // chosen the position is 4, so one step up gives 4 + 1 = 5.
    EXPECT_EQ(preferences->textSizeRange(), std::make_tuple(1.0, 4.0, 11.0));
    EXPECT_EQ(preferences->steppedTextSize(1), 5);

    auto *readerViewModel = reader.coordinator->readerViewModel();
    // Requests beyond the range of 1 to 11 are pulled to the nearer end: 40 becomes 11, and 0 and
    // -7 become 1. The ends themselves and a size between them pass unchanged.
    const struct { int asked; int applied; } sizes[] = { { 40, 11 }, { 11, 11 }, { 0, 1 }, { -7, 1 }, { 6, 6 } };
    for (const auto &size : sizes) {
        readerViewModel->setTextSize(size.asked);
        // Read straight after the call with no wait: setTextSize has to reach the engine and both
        // published values before it returns.
        EXPECT_EQ(reader.engine->textSize(), size.applied) << size.asked;
        EXPECT_EQ(readerViewModel->publishedTextSize.value(), size.applied) << size.asked;
        EXPECT_EQ(preferences->publishedTextSize.value(), size.applied) << size.asked;
    }
    readerViewModel->setTextSize(11);
    // Steps count from the size now set, and the result is held in the range: from 11 one step up
    // stays at 11 and three down give 8, while from 1 one step down stays at 1.
    EXPECT_EQ(preferences->steppedTextSize(1), 11);
    EXPECT_EQ(preferences->steppedTextSize(-3), 8);
    readerViewModel->setTextSize(1);
    EXPECT_EQ(preferences->steppedTextSize(-1), 1);
    EXPECT_EQ(readerViewModel->bookTextSize(), 1);
}

// The sheet shows the size it finds: opening it the first time, on a book
// whose size was never chosen, leaves the page's text as it was.
TEST(ReaderDisplay, OpeningThePreferencesLeavesAnUnchosenTextSizeAsItIs)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("meadow"), readingBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    // The engine reports -1 for a size that was never chosen, which differs from a chosen size
    // that happens to equal the default position.
    ASSERT_EQ(reader.engine->textSize(), -1);
    auto *preferences = reader.coordinator->preferencesCoordinator();
    ASSERT_NE(preferences, nullptr);
    QWidget *window = session.windows->readerWindow.get();
    preferences->showReaderPreferences(ReaderPreferencesTab::display, nullptr, window, nullptr);
    auto *controls = preferences->contentControlsVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return controls && controls->view()->isVisible(); }, engineWait));
    testsupport::wait(300); // proves that no size is sent after the sheet shows
    // The controls stand at position 4 for an unchosen size. If filling them in had sent that
    // position on as a choice, the engine or the view model would no longer report -1 here.
    EXPECT_EQ(reader.engine->textSize(), -1);
    EXPECT_EQ(reader.coordinator->readerViewModel()->bookTextSize(), -1);
    // The person's own choice still goes through, a step from the size shown.
    QTest::mouseClick(controls->textSizeLargerButton(), Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitFor([&] { return reader.engine->textSize() == 5; }, engineWait)) << reader.engine->textSize();
}

// The sheet's texts, its headings among them, stand out from its ground
// after the appearance changes while it is up, both ways.
TEST(ReaderDisplay, ThePreferencesSheetFollowsALiveSwitchOfTheAppearance)
{
    // Opens the sheet in a known look, so that the first switch to dark below is a real change
    // made while the sheet is up.
    ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("meadow"), readingBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    auto *preferences = reader.coordinator->preferencesCoordinator();
    QWidget *window = session.windows->readerWindow.get();
    preferences->showReaderPreferences(ReaderPreferencesTab::display, nullptr, window, nullptr);
    auto *sheet = preferences->readerPreferencesVC();
    ASSERT_NE(sheet, nullptr);
    // The top-level window around the sheet's view, so that the picture and the search for texts
    // take in what surrounds the tab's page as well.
    QWidget *shown = sheet->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    ASSERT_TRUE(testsupport::waitFor([&] { return preferences->contentControlsVC()->view()->isVisible(); }, engineWait));
    // Starts with dark because the sheet was opened in light; the third round repeats dark, after
    // the sheet has already been through a switch back.
    for (const auto appearance : { Appearance::dark, Appearance::light, Appearance::dark }) {
        const bool dark = appearance == Appearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_TRUE(testsupport::switchAppearance(appearance));
        const QImage shot = shown->grab().toImage();
        shot.save(artifactPath(dark ? QStringLiteral("preferences-live-dark") : QStringLiteral("preferences-live-light")));
        const auto texts = testsupport::textsOf(shown, shot);
        // Without a least number of texts, an empty list would let the loop below pass with
        // nothing measured.
        EXPECT_GE(texts.size(), 5);
        // The ratio demanded comes with the text itself, so texts may have different minimums.
        for (const auto &text : texts)
            EXPECT_GE(text.contrast.ratio, text.needed) << text;
    }
    ASSERT_TRUE(testsupport::restoreAppearance());
}

TEST(ReaderDisplay, FollowingTheDisplayAndDoublePageRules)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("meadow"), readingBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    auto *preferences = reader.coordinator->preferencesCoordinator();
    ASSERT_NE(preferences, nullptr);
    // Declared before the subscriptions, so it outlives them: the sink writes to this list by
    // reference.
    QList<int> shown;
    base::CancellableSet subscriptions;
    preferences->preferredContentMode.publisher().sink([&](int mode) { shown.append(mode); }).store(subscriptions);

    // A book that follows the display: night on a dark appearance, else the default.
    auto state = reader.coordinator->bookState();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->followDisplayForBackgroundColor());
    // The test does not set the appearance, so the expected mode is worked out from the one it
    // runs under.
    const bool dark = AppearanceService::instance().isDark();
    // While the book follows the display, the mode passed in gives way to the appearance: 2 goes
    // in, and 1 comes out on a dark appearance or 0 on a light one.
    preferences->updateFollowAppearance(2);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.last(), dark ? 1 : 0);
    // Not following: the mode itself.
    state->setFollowDisplayForBackgroundColor(false);
    preferences->updateFollowAppearance(2);
    EXPECT_EQ(shown.last(), 2);

    // Continuous scrolling and double page are never on together.
    ASSERT_TRUE(reader.engine->contentControls());
    // Compared as an optional, so that an empty answer fails here and is not mistaken for double
    // page being off.
    EXPECT_EQ(preferences->isDoublePageOn(), std::optional<bool>(false));
    preferences->toggleDoublePage();
    EXPECT_EQ(preferences->isDoublePageOn(), std::optional<bool>(true));
    EXPECT_TRUE(preferences->doublePage.value());
    EXPECT_TRUE(reader.engine->contentControls()->isViewPaginated());
    // Turning scrolling on has to switch double page off by itself. Turning it off again further
    // down does not bring double page back: the view ends with both off.
    preferences->toggleContinuousScrolling();
    EXPECT_EQ(preferences->isDoublePageOn(), std::optional<bool>(false));
    EXPECT_TRUE(reader.engine->continuousScroll());
    EXPECT_TRUE(preferences->publishedContinuousScrolling.value());
    preferences->toggleContinuousScrolling();
    EXPECT_FALSE(reader.engine->continuousScroll());
    EXPECT_EQ(preferences->isDoublePageOn(), std::optional<bool>(false));
}

// Takes one place inside a chapter and puts the settings through a run of changes against it. The
// place is not taken anew between changes, so small drifts that add up over several of them would
// show as well.
TEST(ReaderDisplay, EverySettingOfTheSheetKeepsThePlaceAndEachPageColourShows)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("meadow"), readingBook()));
    OpenReader reader;
    ASSERT_TRUE(openInsideChapter(session, model, reader));
    auto *epub = epubOf(reader.engine);
    QWidget *window = session.windows->readerWindow.get();
    // A copy, kept apart from the engine's current location, which moves as the layout changes.
    const auto place = *epub->currentLocation();
    saveScreenshot(window, QStringLiteral("01-inside-chapter"));

    auto *preferences = reader.coordinator->preferencesCoordinator();
    preferences->showReaderPreferences(ReaderPreferencesTab::display, nullptr, window, nullptr);
    auto *sheet = preferences->readerPreferencesVC();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->view()->window()));
    EXPECT_EQ(sheet->tabCount(), 1);
    auto *controls = preferences->contentControlsVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return controls->view()->isVisible(); }, engineWait));
    saveScreenshot(sheet->view()->window(), QStringLiteral("02-preferences-sheet"));

    // Counts the engine's state reports from here on; the loop uses the count to know that a
    // report came after a change.
    QSignalSpy reports(epub, &tessellor::EpubBookViewController::stateReported);
    // One change made through the sheet: the label for failure messages, the action, and the test
    // that the setting has arrived in the engine.
    struct Change
    {
        const char *name;
        std::function<void()> act;
        std::function<bool()> applied;
    };
    // The order matters, because a row starts from what the earlier ones left. The text goes from
    // position 4 to 5 and at the end back to 4, and the same button switches double page on and
    // then off. The large margin of 5 stays in force until the reset further down.
    const Change changes[] = {
        { "larger text", [&] { click(controls->textSizeLargerButton()); },
          [&] { return reader.engine->textSize() == 5; } },
        { "font", [&] {
              // The key is meant for the font list, so the list gets the focus first. Down moves
              // the choice by one entry, which the engine reports as font 1.
              controls->fontPopUp()->setFocus();
              QTest::keyClick(controls->fontPopUp(), Qt::Key_Down);
          },
          [&] { return reader.engine->contentControls()->getFont() == 1; } },
        { "large margin", [&] { click(controls->marginButtons()[2]); },
          [&] { return reader.engine->contentControls()->getPageMargin() == 5.0f; } },
        { "large line height", [&] { click(controls->lineHeightButtons()[2]); },
          [&] { return reader.engine->contentControls()->getLineHeight() == 2.0f; } },
        { "double page", [&] { click(controls->doublePageButton()); },
          [&] { return reader.engine->contentControls()->isViewPaginated(); } },
        { "single page", [&] { click(controls->doublePageButton()); },
          [&] { return !reader.engine->contentControls()->isViewPaginated(); } },
        { "smaller text", [&] { click(controls->textSizeSmallerButton()); },
          [&] { return reader.engine->textSize() == 4; } },
    };
    for (const auto &change : changes) {
        // Taken before the action, since a report may already arrive while the click is being
        // handled.
        const auto before = reports.count();
        change.act();
        ASSERT_TRUE(testsupport::waitFor([&] { return change.applied(); }, engineWait)) << change.name;
        // Waits for a fresh report before looking at the place. Straight after the click the old
        // layout may still be up, and it holds the place whatever the change does to it.
        ASSERT_TRUE(testsupport::waitFor([&] { return reports.count() > before && !epub->isLoading(); }, engineWait))
            << change.name;
        EXPECT_TRUE(testsupport::waitFor([&] { return !epub->isLoading() && inView(epub, place); }, engineWait))
            << change.name << ": " << qPrintable(place.getCFI()) << " not within "
            << qPrintable(epub->currentLocation()->getCFI()) << " .. "
            << qPrintable(epub->currentPageEnd() ? epub->currentPageEnd()->getCFI() : QString());
    }

    // The page colours: Light, Dark, Sepia, Cyan, then the application's appearance.
    const struct { int button; int mode; const char *shot; } colours[] = {
        { 0, 0, "03-day" }, { 2, 2, "04-sepia" }, { 1, 1, "05-night" }, { 3, 3, "06-cyan" } };
    // In these rows the button's index equals the mode the engine must take, so button 2 gives
    // mode 2.
    for (const auto &colour : colours) {
        click(controls->modeButtons()[size_t(colour.button)]);
        ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->contentControls()->getMode() == colour.mode; },
                                    engineWait));
        // The expected colour comes from the same function that defines the page colours, so a
        // changed colour needs no change here.
        const QColor expected(QString::fromLatin1(tessellor::QNBookContentControls::pageColor(colour.mode)));
        // The colour may show in the container's palette or as its own background colour; either
        // one satisfies the wait.
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return reader.container->theView()->palette().color(QPalette::Window) == expected
                      || reader.container->theView()->backgroundColor() == expected; },
            engineWait))
            << colour.shot;
        EXPECT_TRUE(controls->modeButtons()[size_t(colour.button)]->isChecked());
        // Choosing a colour by hand ends following the appearance; otherwise the next change of
        // appearance could replace the choice.
        EXPECT_FALSE(reader.coordinator->bookState()->followDisplayForBackgroundColor());
        EXPECT_TRUE(testsupport::waitFor([&] { return !epub->isLoading() && inView(epub, place); }, engineWait))
            << colour.shot;
        // The page takes its colour on the engine's next frame.
        testsupport::wait(300);
        saveScreenshot(window, QLatin1String(colour.shot));
    }
    // Mode 3 is left from the last row of the table. The fifth button then switches following back
    // on.
    EXPECT_EQ(preferences->selectedContentMode(), 3);
    click(controls->modeButtons()[4]);
    EXPECT_TRUE(reader.coordinator->bookState()->followDisplayForBackgroundColor());
    EXPECT_EQ(preferences->selectedContentMode(), PreferencesCoordinator::followDisplayMode);
    // The selection reads followDisplayMode, but the engine gets a plain page mode: 1 under a dark
    // appearance, 0 under a light one.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return reader.engine->contentControls()->getMode() == (AppearanceService::instance().isDark() ? 1 : 0); },
        engineWait));

    // Reset: the publisher's format, Light, not following.
    click(controls->resetButton());
    // The margin still stands at 5 from the table of changes, so its leaving that value is the
    // sign that the reset reached the engine.
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->contentControls()->getPageMargin() != 5.0f; }, engineWait));
    EXPECT_TRUE(controls->modeButtons()[0]->isChecked());
    EXPECT_FALSE(reader.coordinator->bookState()->followDisplayForBackgroundColor());
    // Passes when no margin is stored and also when a stored one differs from 5; which of the two
    // a reset leaves is not fixed here.
    EXPECT_FALSE(reader.coordinator->readerViewModel()->bookContentMargin().has_value()
                 && reader.coordinator->readerViewModel()->bookContentMargin() == 5.0f);
    EXPECT_TRUE(testsupport::waitFor([&] { return !epub->isLoading() && inView(epub, place); }, engineWait));
    saveScreenshot(window, QStringLiteral("07-reset"));
    sheet->close();
    ASSERT_TRUE(testsupport::waitFor([&] { return !preferences->readerPreferencesVC()->view()->isVisible(); }, engineWait));

    // Opened again, the sheet shows the same page of controls, still working.
    preferences->showReaderPreferences(ReaderPreferencesTab::display, nullptr, window, nullptr);
    // The sheet is asked for anew, while the controls pointer from before the closing goes on
    // being used: the page of controls has to survive its sheet's closing and be shown again.
    auto *again = preferences->readerPreferencesVC();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again->view()->window()));
    ASSERT_TRUE(testsupport::waitFor([&] { return controls->view()->isVisible(); }, engineWait));
    click(controls->marginButtons()[0]);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->contentControls()->getPageMargin() == 1.0f; }, engineWait));
    again->close();
    ASSERT_TRUE(testsupport::waitFor([&] { return !again->view()->isVisible(); }, engineWait));
}

// Goes through fit width, fit height, zoom and facing pages on a PDF. A setting is checked in the
// engine, and the fits and the scale also in the stored book state.
TEST(ReaderDisplay, TheReaderOptionsOfAPdfFitZoomAndLayOutItsPages)
{
    ReaderSession session;
    testsupport::PdfWriter pdf;
    pdf.setPageCount(6);
    BookViewModel model(session.book(QStringLiteral("atlas"), pdf.toByteArray(), tessellor::QNContentKind::pdf));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    QWidget *window = session.windows->readerWindow.get();
    auto *preferences = reader.coordinator->preferencesCoordinator();
    ASSERT_NE(preferences, nullptr);
    EXPECT_FALSE(preferences->isEPUB);
    // A book that is no EPUB never takes a page colour.
    QList<int> shown;
    base::CancellableSet subscriptions;
    preferences->preferredContentMode.publisher().sink([&](int mode) { shown.append(mode); }).store(subscriptions);
    preferences->updateFollowAppearance(2);
    // Mode 2 went in and 0 came out. For an EPUB that does not follow the display, the same call
    // passes 2 through.
    EXPECT_EQ(shown, QList<int>({ 0 }));

    // Two pages on.
    auto *bar = reader.coordinator->bookNavBarCoordinator()->navBarVC();
    saveScreenshot(window, QStringLiteral("08-pdf-opened"));
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->nextPageButton()->isVisible(); }, engineWait))
        << bar->view()->isVisible() << " " << bar->view()->parentWidget();
    // Moves off the opening page, so that a setting which threw the reader back to it would be
    // noticed. The location is read before the click, to see the turn.
    for (int i = 0; i < 2; ++i) {
        const QString before = reader.engine->currentLocation()->getCFI();
        click(bar->nextPageButton());
        ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->currentLocation()->getCFI() != before; }, engineWait));
    }
    const QString place = reader.engine->currentLocation()->getCFI();

    // Asks for a tab this book does not offer, to see the sheet fall back to the one it has.
    preferences->showReaderPreferences(ReaderPreferencesTab::drillwise, nullptr, window, nullptr);
    auto *sheet = preferences->readerPreferencesVC();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->view()->window()));
    // No practice questions: the sheet opens on Display.
    EXPECT_EQ(sheet->tabCount(), 1);
    EXPECT_EQ(sheet->selectedTab(), 0);
    auto *options = preferences->readerOptionsVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return options->view()->isVisible(); }, engineWait));
    EXPECT_TRUE(options->notAvailableTextField()->isVisible());
    saveScreenshot(sheet->view()->window(), QStringLiteral("08-reader-options"));

    click(options->fitWidthButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->isFitToWidth(); }, engineWait));
    EXPECT_EQ(reader.coordinator->bookState()->getFitWidth(), std::optional<bool>(true));
    EXPECT_TRUE(options->fitWidthButton()->isChecked());
    // Fit and zoom exclude one another: choosing a fit releases the zoom button, and moving the
    // slider further down ends the fit and checks the zoom button again.
    EXPECT_FALSE(options->zoomButton()->isChecked());
    click(options->fitHeightButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->isFitToHeight(); }, engineWait));
    EXPECT_EQ(reader.coordinator->bookState()->getFitHeight(), std::optional<bool>(true));

    // The zoom slider, moved with its keys, zooms and stores the scale.
    options->pageZoomSlider()->setFocus();
    // Read while the page is still fitted to its height, so that the key's effect shows as a
    // different scale.
    const double scaleBefore = reader.engine->scale();
    QTest::keyClick(options->pageZoomSlider(), Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor([&] { return !reader.engine->isFitToHeight() && reader.engine->scale() != scaleBefore; },
                                engineWait));
    EXPECT_TRUE(options->zoomButton()->isChecked());
    EXPECT_TRUE(reader.coordinator->bookState()->getScale().has_value());

    // Each change keeps the page.
    EXPECT_EQ(reader.engine->currentLocation()->getCFI(), place);
    // The facing pages part runs where the sheet enables its button, and is passed over otherwise.
    if (options->doublePageButton()->isEnabled()) {
        click(options->doublePageButton());
        ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->preferFacingPages(); }, engineWait));
        // With two pages side by side, the current location may be that of the left one. If the
        // place is on page 3 and pages 2 and 3 are shown, the location comes before the place and
        // is accepted; a pair starting after the place is not.
        EXPECT_TRUE(testsupport::waitFor([&] {
            const auto at = reader.engine->currentLocation();
            return at && at->compare(*tessellor::BookViewLocation::fromCfi(place))
                != tessellor::BookViewLocation::Comparison::after;
        }, engineWait));
        click(options->singlePageButton());
        ASSERT_TRUE(testsupport::waitFor([&] { return !reader.engine->preferFacingPages(); }, engineWait));
    }
    saveScreenshot(window, QStringLiteral("09-pdf-zoomed"));
    sheet->close();
}

// First checks what the sheet's model is connected to, then types the reader's keys into the sheet
// and looks for their effect in the reader behind it.
TEST(ReaderDisplay, TheSheetTakesTheReadersCommandsWhileItIsUp)
{
    ReaderSession session;
    testsupport::PdfWriter pdf;
    pdf.setPageCount(4);
    BookViewModel model(session.book(QStringLiteral("atlas-2"), pdf.toByteArray(), tessellor::QNContentKind::pdf));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    QWidget *window = session.windows->readerWindow.get();
    // Each reader has its preferences' model, on the display tab at first.
    ReaderPreferencesViewModel &model2 = reader.coordinator->readerViewModel()->readerPreferencesViewModel();
    EXPECT_EQ(model2.currentTab.value(), std::optional<ReaderPreferencesTab>(ReaderPreferencesTab::display));
    EXPECT_EQ(model2.book, model.book());
    EXPECT_EQ(model2.readerProtocol.data(), reader.engine);
    // Compares addresses: the model has to hold the reader's own relay, not another one of the
    // same kind.
    EXPECT_EQ(model2.dismissRelay, &reader.coordinator->readerViewModel()->requestCloseFeatureRelay);

    auto *preferences = reader.coordinator->preferencesCoordinator();
    preferences->showReaderPreferences(ReaderPreferencesTab::display, nullptr, window, nullptr);
    auto *sheet = preferences->readerPreferencesVC();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->view()->window()));
    // The cast brings the reader's controller to the type the sheet holds, so that the comparison
    // is between pointers to the same base.
    ASSERT_EQ(sheet->bookMenuViewController.data(), static_cast<BookMenuViewController *>(reader.controller));
    // The commands reach the reader through its menu target, with its validation.
    QAction fitWidth;
    // Marks a bare action as the fit width command, so that the sheet can be asked about it
    // without a menu being built.
    setReaderMenuAction(&fitWidth, ReaderMenuAction::toggleFitWidth);
    EXPECT_TRUE(sheet->validateMenuItem(&fitWidth));
    // Their keys, typed while the sheet has the keyboard, reach the reader.
    sheet->view()->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet->view()->window()));
    // True when the focus is on the sheet's view or on something inside it, and false when no
    // widget has the focus.
    const auto inSheet = [&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == sheet->view() || sheet->view()->isAncestorOf(focus));
    };
    // Moves the focus only if it is elsewhere, leaving alone whatever the sheet chose for itself
    // on opening.
    if (!inSheet())
        sheet->tab(0)->view()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor(inSheet, engineWait));
    // Looks up the command's first default key and types it to the widget that has the focus, so
    // the key has to travel from inside the sheet to the reader. An action typed this way needs a
    // default key.
    const auto type = [&](ReaderMenuAction action) {
        const QKeyCombination key = BookMenuViewController::defaultKeys(action).value(0)[0];
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    };
    type(ReaderMenuAction::toggleFitWidth);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->isFitToWidth(); }, engineWait));
    // Validating also brings the action's check mark up to date, so this call has to come before
    // the check mark is read.
    EXPECT_TRUE(sheet->validateMenuItem(&fitWidth));
    EXPECT_TRUE(fitWidth.isChecked());
    type(ReaderMenuAction::toggleFitHeight);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->isFitToHeight(); }, engineWait));
    // A PDF always offers facing pages.
    ASSERT_TRUE(reader.engine->canSetFacingPages());
    type(ReaderMenuAction::toggleDoublePage);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->preferFacingPages(); }, engineWait));
    type(ReaderMenuAction::toggleDoublePage);
    ASSERT_TRUE(testsupport::waitFor([&] { return !reader.engine->preferFacingPages(); }, engineWait));
    ASSERT_TRUE(reader.coordinator->readerViewModel()->canBookContinuousScroll);
    // The starting state is noted and not assumed; the key has to turn it round, whichever it was.
    const bool scrolling = reader.coordinator->readerViewModel()->bookContinuousScrolling();
    type(ReaderMenuAction::toggleContinuousScrolling);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return reader.coordinator->readerViewModel()->bookContinuousScrolling() != scrolling; }, engineWait));
    type(ReaderMenuAction::toggleFastHighlights);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.coordinator->readerViewModel()->bookFastHighlighting(); },
                                     engineWait));
    // The zoom key below is again sent to whatever has the focus, so it proves something about the
    // sheet only while the focus is still inside it.
    ASSERT_TRUE(inSheet()) << "the keys left the sheet where it was";
    // The zoom key typed while the sheet has the keyboard makes the page larger.
    const double before = reader.engine->scale();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->scale() > before; }, engineWait));
    saveScreenshot(sheet->view()->window(), QStringLiteral("10-sheet-commands"));
    // Without its reader's menu target the sheet takes nothing.
    sheet->bookMenuViewController = nullptr;
    // The same action was accepted twice above, so the refusal comes from the missing target and
    // not from the command. This stands last because the keys typed earlier rely on that target.
    EXPECT_FALSE(sheet->validateMenuItem(&fitWidth));
    sheet->close();
}
