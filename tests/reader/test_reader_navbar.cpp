// The navigation bar of a reader window on a real book: the location slider
// dragged with the mouse and its tooltip, its arrow keys turning pages, Home
// and End in either direction, the go-to-page sheet and the page field, and
// the bookmark toggle with its one-time tip; page keys pressed quickly in the
// book; the slider of a book without page labels, which goes by its contents.
#include "ReaderTesting.h"

#include "app/contents/TOCCoordinator.h"
#include "app/contents/TOCViewController.h"
#include "app/contents/TableOfContentsViewModel.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/reader/BookState.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/ReadingPosition.h"
#include "app/reader/commands/BookMenuViewController.h"
#include "app/reader/commands/ReaderMenuAction.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/layout/BasicSplitView.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/reader/layout/BookToolbarCoordinator.h"
#include "app/reader/layout/SplitviewViewController.h"
#include "app/reader/navigation/BookNavBarCoordinator.h"
#include "app/reader/navigation/NavBarSlider.h"
#include "app/reader/navigation/NavBarViewController.h"
#include "app/reader/navigation/PageNavigator.h"
#include "app/shell/popups/Popovers.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/PaletteColors.h"
#include "app/views/containers/TabbedViewController.h"
#include "app/workbook/WorkbookBookmarksViewController.h"
#include "app/workbook/WorkbookCoordinator.h"

#include "support/PageFrames.h"
#include "support/PdfWriter.h"
#include "support/Waits.h"
#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookViewEngine.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionSlider>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>

using namespace readertest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Four chapters of `paragraphs` each.
EpubWriter fourChapters(const QString &title, int paragraphs)
{
    EpubWriter writer;
    writer.setTitle(title);
    for (int i = 1; i <= 4; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        section.paragraphs = paragraphs;
        writer.addSection(section);
    }
    return writer;
}

QByteArray labelledBook()
{
    EpubWriter writer = fourChapters(QStringLiteral("The Harbour Book"), 40);
    writer.setPageCount(16);
    return writer.toByteArray();
}

// The same book with roman page labels, i to xvi: none is a number.
QByteArray romanLabelledBook()
{
    EpubWriter writer = fourChapters(QStringLiteral("The Harbour Book"), 40);
    writer.setRomanFrontMatter(16);
    writer.setPageCount(16);
    return writer.toByteArray();
}

QString shownLabel(OpenReader &reader)
{
    const auto at = reader.engine->currentLocation();
    return at ? reader.engine->pageLabel(*at) : QString();
}

struct Bar
{
    NavBarViewController *bar = nullptr;
    NavBarSlider *slider = nullptr;
    PageNavigator *pages = nullptr;
};

::testing::AssertionResult openWithBar(ReaderSession &session, BookViewModel &model, OpenReader &reader, Bar &out)
{
    if (auto result = openAndWait(session, &model, reader); !result)
        return result;
    auto *coordinator = reader.coordinator->bookNavBarCoordinator();
    if (!coordinator)
        return ::testing::AssertionFailure() << "no navigation bar";
    out.bar = coordinator->navBarVC();
    out.slider = out.bar->bookLocationSlider();
    out.pages = reader.coordinator->pageNavigator();
    if (!testsupport::waitFor([&] { return out.bar->view()->isVisible() && !out.bar->pageLabel()->text().isEmpty(); },
                         engineWait))
        return ::testing::AssertionFailure() << "the bar shows no page";
    return ::testing::AssertionSuccess();
}

QPoint knobCentre(NavBarSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// An event filter made of a function: the window's paints are watched through it.
struct EventWatch : QObject
{
    std::function<bool(QObject *, QEvent *)> filter;
    bool eventFilter(QObject *watched, QEvent *event) override { return filter(watched, event); }
};

// Runs `turn` (a key or a click) and waits until the reader has gone on
// (`forward`) or back from its place, with the page-turn queue free again
// and, when `focus` is given, the keyboard back on it.
::testing::AssertionResult turnsThePage(OpenReader &reader, const Bar &bar, const std::function<void()> &turn,
                                        bool forward, QWidget *focus = nullptr)
{
    using Comparison = tessellor::BookViewLocation::Comparison;
    const int label = bar.bar->pageLabel()->text().toInt();
    const auto place = *tessellor::BookViewLocation::fromCfi(reader.engine->currentLocation()->getCFI());
    turn();
    const bool turned = testsupport::waitFor([&] {
        const auto now = reader.engine->currentLocation();
        return now && now->compare(place) == (forward ? Comparison::after : Comparison::before)
            && (!forward || bar.bar->pageLabel()->text().toInt() >= label) && !bar.pages->turnQueue()->isInFlight;
    }, engineWait);
    if (!turned)
        return ::testing::AssertionFailure() << "the page did not turn: " << qPrintable(bar.bar->pageLabel()->text())
                                             << " after " << label;
    if (focus && !testsupport::waitFor([&] { return focus->hasFocus(); }, engineWait))
        return ::testing::AssertionFailure() << "the keyboard did not come back to " << qPrintable(focus->objectName());
    return ::testing::AssertionSuccess();
}

} // namespace

// Beside a PDF's page field stands its last page: its largest page number
// where the numbers run up to the end, else its number of pages.
TEST(ReaderNavBar, APdfShowsItsLastPageAlsoWhereItsNumbersStartAgainOrStopEarly)
{
    struct Case
    {
        const char *name;
        int pages;
        QList<std::tuple<int, char, QString>> ranges; // from page, style, prefix
        QString last;
    };
    const Case cases[] = {
        { "roman, then numbers to the end", 9, { { 0, 'r', {} }, { 3, 'D', {} } }, "6" },
        { "numbered by parts", 7, { { 0, 'D', "" }, { 3, 'D', "" } }, "7" },
        { "an appendix labelled otherwise", 7, { { 0, 'D', {} }, { 4, 'D', "A-" } }, "7" },
    };
    ReaderSession session;
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::PdfWriter pdf;
        pdf.setPageCount(c.pages);
        for (const auto &[from, style, prefix] : c.ranges)
            pdf.addPageLabelRange(from, style, prefix);
        const QString id = QStringLiteral("parts-%1").arg(++round);
        BookState(id).setShowTOCOnOpen(false);
        BookViewModel model(session.book(id, pdf.toByteArray(), tessellor::QNContentKind::pdf));
        OpenReader reader;
        Bar bar;
        ASSERT_TRUE(openWithBar(session, model, reader, bar));
        // The last page comes with the PDF's page labels, which may follow
        // the first page shown.
        QLabel *last = bar.bar->lastPageLabel();
        EXPECT_TRUE(testsupport::waitFor([&] { return last->isVisible() && last->text() == c.last; }, engineWait))
            << "shown: " << last->isVisible() << ", text: " << last->text().toStdString();
    }
}

TEST(ReaderNavBar, TheSliderDraggedWithTheMouseShowsChapterAndPageAndGoesThere)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("harbour"), labelledBook()));
    // No contents panel opens while the slider is dragged (the slider would
    // grow narrower under the pointer).
    BookState(QStringLiteral("harbour")).setShowTOCOnOpen(false);
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, model, reader, bar));
    QWidget *window = session.windows->readerWindow.get();
    auto *slider = bar.slider;
    EXPECT_EQ(bar.bar->lastPageLabel()->text(), QStringLiteral("16"));
    EXPECT_TRUE(bar.bar->lastPageLabel()->isVisible());
    ASSERT_TRUE(testsupport::waitFor([&] { return slider->isEnabled() && slider->shouldShowToolTip; }, engineWait));

    QTest::mousePress(slider, Qt::LeftButton, {}, knobCentre(slider));
    EXPECT_TRUE(slider->scrubbing.value());
    const int y = slider->height() / 2;
    for (int x = knobCentre(slider).x(); x < slider->width() * 7 / 10; x += 20)
        QTest::mouseMove(slider, QPoint(x, y));
    QTest::mouseMove(slider, QPoint(slider->width() * 7 / 10, y));
    ASSERT_TRUE(testsupport::waitFor([&] { return slider->isTooltipShown(); }, engineWait))
        << slider->value() << " down " << slider->isSliderDown() << " scrubbing " << slider->scrubbing.value()
        << " tip " << qPrintable(slider->bookLocationTooltip());
    const QString tip = slider->tooltipView()->text();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Chapter "))) << qPrintable(tip);
    EXPECT_TRUE(tip.contains(QStringLiteral(" | Page "))) << qPrintable(tip);
    window->grab().save(readertest::artifactPath(QStringLiteral("01-scrubbing-window")));
    slider->tooltipView()->grab().save(readertest::artifactPath(QStringLiteral("02-scrubbing-tooltip")));
    const QString target = tip.section(QStringLiteral(" | Page "), 1);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() * 7 / 10, y));
    ASSERT_TRUE(testsupport::waitFor([&] { return !slider->scrubbing.value() && slider->scrubberReleased.value(); },
                                engineWait));
    // The reader goes to the page the tooltip named (its field may show the page before
    // when that page begins low on the screen at the end of a chapter).
    const int wanted = target.toInt();
    ASSERT_TRUE(testsupport::waitFor([&] {
        const int shown = bar.bar->pageLabel()->text().toInt();
        return shown == wanted || shown == wanted - 1;
    }, engineWait)) << qPrintable(bar.bar->pageLabel()->text()) << " for " << qPrintable(target);
    window->grab().save(readertest::artifactPath(QStringLiteral("03-after-scrub")));
    // Left alone, the tooltip goes after seven seconds.
    ASSERT_TRUE(testsupport::waitFor([&] { return !slider->isTooltipShown(); }, 12000));
}

TEST(ReaderNavBar, ArrowKeysOnTheSliderAndThePageButtonsTurnPagesAndKeepTheFocus)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("harbour"), labelledBook()));
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, model, reader, bar));
    QWidget *window = session.windows->readerWindow.get();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.slider->isEnabled(); }, engineWait));
    const QString first = bar.bar->pageLabel()->text();
    ASSERT_EQ(first, QStringLiteral("1"));

    // Each arrow on the focused slider turns on (by page label; on the book view where
    // a page begins low on a chapter's last screen); the focus stays on the slider.
    bar.slider->setFocus();
    for (const Qt::Key key : { Qt::Key_Right, Qt::Key_Up, Qt::Key_Right })
        ASSERT_TRUE(turnsThePage(reader, bar, [&] { QTest::keyClick(bar.slider, key); }, true, bar.slider)) << key;
    const QString afterKeys = bar.bar->pageLabel()->text();
    EXPECT_GE(afterKeys.toInt(), 3);
    // Page Down on the slider goes further into the book, as on the page,
    // from the knob's place.
    const float shown = (afterKeys.toFloat() - 1) / 15;
    ASSERT_TRUE(testsupport::waitFor([&] { return std::abs(bar.slider->fraction() - shown) < 0.002f; }, engineWait))
        << bar.slider->fraction() << " for page " << qPrintable(afterKeys);
    for (const Qt::Key key : { Qt::Key_PageDown, Qt::Key_PageUp }) {
        using Comparison = tessellor::BookViewLocation::Comparison;
        const bool further = key == Qt::Key_PageDown;
        const float knob = bar.slider->fraction();
        const auto place = *tessellor::BookViewLocation::fromCfi(reader.engine->currentLocation()->getCFI());
        QTest::keyClick(bar.slider, key);
        ASSERT_TRUE(testsupport::waitFor([&] {
            const auto now = reader.engine->currentLocation();
            return (further ? bar.slider->fraction() > knob + 0.05f : bar.slider->fraction() < knob - 0.05f) && now
                && now->compare(place) != (further ? Comparison::before : Comparison::after);
        }, engineWait)) << key << ": " << knob << " to " << bar.slider->fraction();
    }
    ASSERT_TRUE(turnsThePage(reader, bar, [&] { QTest::keyClick(bar.slider, Qt::Key_Left); }, false));
    const QString back = bar.bar->pageLabel()->text();

    // The page buttons, from the keyboard: focus comes back to the button.
    QWidget *next = bar.bar->nextPageButton();
    next->setFocus();
    ASSERT_TRUE(turnsThePage(reader, bar, [&] { QTest::keyClick(next, Qt::Key_Space); }, true, next));
    QWidget *previous = bar.bar->prevPageButton();
    ASSERT_TRUE(turnsThePage(reader, bar, [&] {
        QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
    }, false));
    EXPECT_FALSE(back.isEmpty());
    window->grab().save(readertest::artifactPath(QStringLiteral("04-after-keys")));
}

// In a book with page labels the knob follows each page shown as it comes,
// as the page field does: turns in quick succession (the slider's arrows, the
// page button), End and Home. At every page the field is given, the knob
// stands at that page already and the slider's spoken value names it.
TEST(ReaderNavBar, WithPageLabelsTheKnobStandsAtEachPageAsItShows)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("harbour"), labelledBook()));
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, model, reader, bar));
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.slider->isEnabled(); }, engineWait));
    auto *readerModel = reader.coordinator->readerViewModel();
    ASSERT_TRUE(readerModel);
    struct Seen
    {
        QString label;
        float knob;
        QString spoken;
    };
    QList<Seen> seen;
    base::CancellableSet subscriptions;
    readerModel->_currentPageLabelString.publisher()
        .sink([&](const std::pair<QString, std::optional<QString>> &label) {
            if (!label.first.isEmpty())
                seen.append({ label.first, bar.slider->fraction(), readerModel->_scrubberAccessibilityValue.value() });
        })
        .store(subscriptions);

    const auto key = [&](Qt::Key which) {
        bar.slider->setFocus();
        QTest::keyClick(bar.slider, which);
    };
    QWidget *next = bar.bar->nextPageButton();
    const struct
    {
        const char *name;
        std::function<void()> act;
    } steps[] = {
        { "three arrows at once", [&] { for (int i = 0; i < 3; ++i) key(Qt::Key_Right); } },
        { "the page button three times", [&] {
              for (int i = 0; i < 3; ++i)
                  QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
          } },
        { "End", [&] { reader.controller->perform(ReaderMenuAction::bookEnd); } },
        { "Home", [&] { reader.controller->perform(ReaderMenuAction::bookHome); } },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        seen.clear();
        const QString before = reader.engine->currentLocation()->getCFI();
        step.act();
        ASSERT_TRUE(testsupport::waitFor([&] {
            return !seen.isEmpty() && reader.engine->currentLocation()->getCFI() != before
                && !bar.pages->turnQueue()->isInFlight && !reader.engine->isLoading();
        }, engineWait)) << seen.size() << " pages shown";
        for (const Seen &page : seen) {
            EXPECT_NEAR(page.knob, (page.label.toFloat() - 1) / 15, 0.002f) << "page " << qPrintable(page.label);
            EXPECT_TRUE(page.spoken.endsWith(QStringLiteral(", ") + page.label))
                << qPrintable(page.spoken) << " at page " << qPrintable(page.label);
        }
    }
}

// The page buttons give the keyboard back when their run of turns ends, which
// may be long after the key: by then the person may have put the keyboard
// elsewhere (into the page field, or into the contents, which take it when
// they open), and there it stays.
TEST(ReaderNavBar, ThePageButtonsLeaveTheKeyboardWhereThePersonMovedItDuringTheirTurns)
{
    struct Case
    {
        const char *name;
        // Moves the keyboard away from the button while the turn runs and
        // answers the control that should keep it.
        std::function<QWidget *(OpenReader &, const Bar &)> moveKeyboard;
    };
    const Case cases[] = {
        { "a click into the page field", [](OpenReader &, const Bar &bar) -> QWidget * {
              QLineEdit *field = bar.bar->pageLabel();
              QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
              return field;
          } },
        { "the contents opened", [](OpenReader &reader, const Bar &) -> QWidget * {
              reader.controller->perform(ReaderMenuAction::showTOC);
              auto *contents = reader.panels->tocCoordinator()->tocViewController();
              if (!testsupport::waitFor([&] { return QApplication::focusWidget()
                                             && contents->view()->isAncestorOf(QApplication::focusWidget()); },
                                   engineWait))
                  return nullptr;
              return QApplication::focusWidget();
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReaderSession session;
        BookViewModel model(session.book(QStringLiteral("harbour"), labelledBook()));
        BookState(QStringLiteral("harbour")).setShowTOCOnOpen(false);
        OpenReader reader;
        Bar bar;
        ASSERT_TRUE(openWithBar(session, model, reader, bar));
        QWidget *window = session.windows->readerWindow.get();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget *next = bar.bar->nextPageButton();
        ASSERT_TRUE(testsupport::waitFor([&] { return next->isEnabled(); }, engineWait));
        next->setFocus();
        ASSERT_TRUE(testsupport::waitFor([&] { return next->hasFocus(); }, engineWait));

        // Several turns, so the run outlasts the move.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(next, Qt::Key_Space);
        ASSERT_TRUE(bar.pages->turnQueue()->isInFlight);
        QWidget *moved = c.moveKeyboard(reader, bar);
        ASSERT_NE(moved, nullptr) << "the keyboard did not move";
        ASSERT_TRUE(moved->hasFocus());
        ASSERT_TRUE(testsupport::waitFor([&] { return !bar.pages->turnQueue()->isInFlight; }, engineWait));
        // Long enough for the bar's give-back and its follow-up to have come.
        testsupport::wait(NavBarViewController::refocusFollowUpMs * 3);
        EXPECT_TRUE(moved->hasFocus()) << "the keyboard went to "
                                       << (QApplication::focusWidget()
                                               ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
        window->grab().save(readertest::artifactPath(QStringLiteral("10-keyboard-moved-%1")
                                                         .arg(&c - cases)));
    }
}

TEST(ReaderNavBar, GoToPageByLabelFromTheSheetAndThePageField)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("harbour"), labelledBook()));
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, model, reader, bar));
    QWidget *window = session.windows->readerWindow.get();
    auto *coordinator = reader.coordinator->bookNavBarCoordinator();
    auto *readerViewModel = reader.coordinator->readerViewModel();

    // The sheet: a page that exists.
    coordinator->showGoToPage();
    auto *sheet = coordinator->goToPageVC();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->view()->window()));
    sheet->view()->window()->grab().save(readertest::artifactPath(QStringLiteral("05-go-to-page-sheet")));
    sheet->pageNumber()->setFocus();
    QTest::keyClicks(sheet->pageNumber(), QStringLiteral("9"));
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton, {}, sheet->okButton()->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return shownLabel(reader) == QStringLiteral("9"); }, engineWait));
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.bar->pageLabel()->text() == QStringLiteral("9"); }, engineWait));
    ASSERT_TRUE(testsupport::waitFor([&] { return !sheet->view()->isVisible(); }, engineWait));
    // The knob stands at page 9 (the 9th of 16 labels), not at the page after it.
    ASSERT_TRUE(testsupport::waitFor([&] { return std::abs(bar.slider->fraction() - 8.0f / 15.0f) < 0.002f; }, engineWait))
        << bar.slider->fraction();

    // A page the book does not have, typed with blanks: reported as typed, nowhere to go.
    coordinator->showGoToPage();
    sheet = coordinator->goToPageVC();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->view()->window()));
    sheet->pageNumber()->setFocus();
    QTest::keyClicks(sheet->pageNumber(), QStringLiteral("  9"));
    QTest::keyClick(sheet->pageNumber(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return readerViewModel->_errorMessages.value().has_value(); }, engineWait));
    EXPECT_EQ(*readerViewModel->_errorMessages.value(),
              QStringLiteral("Page   9 doesn't exist in this title, please try another page."));
    EXPECT_EQ(shownLabel(reader), QStringLiteral("9"));

    // The bar's own page field: Return goes there.
    bar.bar->pageLabel()->setFocus();
    bar.bar->pageLabel()->selectAll();
    QTest::keyClicks(bar.bar->pageLabel(), QStringLiteral("14"));
    QTest::keyClick(bar.bar->pageLabel(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return shownLabel(reader) == QStringLiteral("14"); }, engineWait));
    ASSERT_TRUE(testsupport::waitFor([&] { return !bar.pages->turnQueue()->isInFlight; }, engineWait));

    // A page that does not exist leaves the page-turn queue free: the next button still turns at once.
    readerViewModel->_errorMessages.send(std::nullopt);
    bar.bar->pageLabel()->selectAll();
    QTest::keyClicks(bar.bar->pageLabel(), QStringLiteral("77"));
    QTest::keyClick(bar.bar->pageLabel(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return readerViewModel->_errorMessages.value().has_value(); }, engineWait));
    EXPECT_FALSE(bar.pages->turnQueue()->isInFlight);
    QTest::mouseClick(bar.bar->nextPageButton(), Qt::LeftButton, {}, bar.bar->nextPageButton()->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return shownLabel(reader) == QStringLiteral("15"); }, engineWait));
    window->grab().save(readertest::artifactPath(QStringLiteral("06-after-go-to-page")));
}

TEST(ReaderNavBar, GoToPageByALabelThatRepeatsStepsToItsNextPage)
{
    // Two parts that each count their pages from 1; every page longer than
    // the window, so that a page's start can come to the top of the view.
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Two Harbours"));
    for (int i = 0; i < 2; ++i) {
        EpubSection section(QStringLiteral("part%1").arg(i + 1), QStringLiteral("Part %1").arg(i + 1));
        section.paragraphs = 160;
        section.pageBreaks = QStringList { "1", "2", "3", "4" };
        writer.addSection(section);
    }
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("two-harbours"), writer.toByteArray()));
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, model, reader, bar));
    auto *epub = dynamic_cast<tessellor::EpubBookViewController *>(reader.engine);
    ASSERT_NE(epub, nullptr);

    struct Step
    {
        const char *typed;
        int section; // where it goes: the next page of that label, round to the first
    };
    for (const Step &step : { Step { "3", 0 }, Step { "3", 1 }, Step { "3", 0 }, Step { "4", 0 }, Step { "2", 1 },
                              Step { "2", 0 } }) {
        const QString typed = QString::fromLatin1(step.typed);
        bar.bar->pageLabel()->setFocus();
        bar.bar->pageLabel()->selectAll();
        QTest::keyClicks(bar.bar->pageLabel(), typed);
        QTest::keyClick(bar.bar->pageLabel(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitFor([&] {
            return !epub->isLoading() && epub->currentSectionIndex() == step.section && shownLabel(reader) == typed
                && !bar.pages->turnQueue()->isInFlight;
        }, engineWait)) << "typed " << step.typed << ": section " << epub->currentSectionIndex() << ", page "
                        << qPrintable(shownLabel(reader));
    }
}

// Steps by printed page run on through a section's end: the step to a page
// that begins on the section's last screen, the turn into the next section
// there, and the next step, keys pressed at once, go on from the page the
// turn showed, never back to the pages left behind at the section's end.
TEST(ReaderNavBar, StepsByPrintedPageGoOnPastASectionsEnd)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Three Harbours"));
    EpubSection first(QStringLiteral("h1"), QStringLiteral("Harbour 1"));
    first.paragraphs = 40;
    first.pageBreaks = QStringList { "1" };
    // Pages 3 and 4 begin on its last screen, after all of its text.
    EpubSection second(QStringLiteral("h2"), QStringLiteral("Harbour 2"));
    for (int p = 1; p <= 60; ++p)
        second.body += QStringLiteral("<p>Paragraph %1 of the second harbour.</p>\n").arg(p);
    second.pageBreaks = QStringList { "2", "3", "4" };
    EpubSection third(QStringLiteral("h3"), QStringLiteral("Harbour 3"));
    third.paragraphs = 160;
    third.pageBreaks = QStringList { "5", "6" };
    writer.addSection(first).addSection(second).addSection(third);
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("three-harbours"), writer.toByteArray()));
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, model, reader, bar));
    auto *epub = dynamic_cast<tessellor::EpubBookViewController *>(reader.engine);
    ASSERT_NE(epub, nullptr);
    ASSERT_FALSE(bar.pages->isPaginated());

    // Page 2, the second section's start.
    bar.bar->pageLabel()->setFocus();
    bar.bar->pageLabel()->selectAll();
    QTest::keyClicks(bar.bar->pageLabel(), QStringLiteral("2"));
    QTest::keyClick(bar.bar->pageLabel(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return !epub->isLoading() && epub->currentSectionIndex() == 1 && !bar.pages->turnQueue()->isInFlight;
    }, engineWait));

    // A key to page 3 at the section's end, then two at once: into the third
    // section, and on by a printed page there.
    QWidget *window = session.windows->readerWindow.get();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    epub->webView()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget()
                                          && reader.container->view()->isAncestorOf(QApplication::focusWidget()); },
                                engineWait));
    QWidget *keys = QApplication::focusWidget();
    QList<int> sections; // the section of each place reported
    QObject::connect(epub, &tessellor::ViewerBookViewController::navigated, window,
                     [&](const QString &) { sections << epub->currentSectionIndex(); });
    QTest::keyClick(keys, Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor([&] { return !bar.pages->turnQueue()->isInFlight && bar.pages->pageIsAtBottom(); },
                                engineWait))
        << "page " << qPrintable(shownLabel(reader));
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor([&] { return !bar.pages->turnQueue()->isInFlight && !epub->isLoading()
                                          && epub->currentSectionIndex() == 2 && shownLabel(reader) == "6"; },
                                engineWait))
        << "section " << epub->currentSectionIndex() << ", page " << qPrintable(shownLabel(reader)) << " after "
        << ::testing::PrintToString(sections);
    const auto inThird = std::find(sections.cbegin(), sections.cend(), 2);
    ASSERT_NE(inThird, sections.cend());
    EXPECT_TRUE(std::all_of(inThird, sections.cend(), [](int section) { return section == 2; }))
        << "went back into the section left: " << ::testing::PrintToString(sections);
}

TEST(ReaderNavBar, TheBookmarkButtonAddsAndRemovesAndTipsOnce)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("harbour"), labelledBook()));
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, model, reader, bar));
    QWidget *window = session.windows->readerWindow.get();
    auto *button = bar.bar->bookmarkButton();
    ASSERT_TRUE(button->isVisible());
    EXPECT_FALSE(button->usingBaseImage());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Add Bookmark"));
    auto state = reader.coordinator->bookState();
    EXPECT_FALSE(state->userHasSeenBookmarkTooltip());

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.bar->bookmarks().size() == 1; }, engineWait));
    EXPECT_TRUE(button->usingBaseImage());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Remove Bookmark"));
    EXPECT_EQ(bar.bar->bookmarks().first().pageLabel, bar.bar->pageLabel()->text());
    ASSERT_NE(bar.bar->instructionPopup(), nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.bar->instructionPopup()->isShown(); }, engineWait));
    EXPECT_TRUE(state->userHasSeenBookmarkTooltip());
    window->grab().save(readertest::artifactPath(QStringLiteral("07-bookmarked")));
    if (auto *popover = bar.bar->instructionPopup()->popover())
        popover->grab().save(readertest::artifactPath(QStringLiteral("08-bookmark-tip")));
    // The tip closes by itself after five seconds.
    ASSERT_TRUE(testsupport::waitFor([&] { return !bar.bar->instructionPopup()->isShown(); }, 10000));

    // The menu's add on a page that has one: a corner message, nothing added.
    bar.bar->addBookmark();
    EXPECT_EQ(bar.bar->bookmarks().size(), 1);

    // A press on a bookmarked page removes it.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.bar->bookmarks().isEmpty(); }, engineWait));
    EXPECT_FALSE(button->usingBaseImage());

    // Another page, another bookmark: no second tip.
    const QString before = bar.bar->pageLabel()->text();
    QTest::mouseClick(bar.bar->nextPageButton(), Qt::LeftButton, {}, bar.bar->nextPageButton()->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.bar->pageLabel()->text() != before; }, engineWait));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.bar->bookmarks().size() == 1; }, engineWait));
    EXPECT_FALSE(bar.bar->instructionPopup()->isShown());
    EXPECT_TRUE(button->usingBaseImage());
    // Back on the first page the button shows no bookmark.
    QTest::mouseClick(bar.bar->prevPageButton(), Qt::LeftButton, {}, bar.bar->prevPageButton()->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.bar->pageLabel()->text() == before; }, engineWait));
    EXPECT_FALSE(button->usingBaseImage());
}

// Keys and the menu's page commands given faster than the book view turns
// (here across the load of the next section, which takes no key while it
// loads) each turn one page, in the order they came: the page navigator
// holds them until the turn before has shown its page.
TEST(ReaderNavBar, PageKeysPressedQuicklyInTheBookEachTurnOnePageInOrder)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Long Tide")).addSections(3, 200);
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("tide"), writer.toByteArray()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    ASSERT_TRUE(reader.coordinator->bookNavBarCoordinator());
    Bar bar { reader.coordinator->bookNavBarCoordinator()->navBarVC(), nullptr, reader.coordinator->pageNavigator() };
    auto *epub = qobject_cast<tessellor::EpubBookViewController *>(reader.engine);
    ASSERT_TRUE(epub);
    QWidget *window = session.windows->readerWindow.get();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The paginated layout, from the reader's display settings.
    auto *preferences = reader.coordinator->preferencesCoordinator();
    ASSERT_TRUE(preferences);
    preferences->toggleDoublePage();
    ASSERT_TRUE(testsupport::waitFor([&] { return epub->contentControls()->isViewPaginated() && bar.pages->isPaginated()
                                          && !epub->isLoading(); }, engineWait));

    // The last page of the second section.
    const auto spineOf = [&] { return epub->currentLocation()->cfi()->spineIndex(); };
    epub->navigate(*tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/6!/4/2/1:0)")));
    ASSERT_TRUE(testsupport::waitFor([&] { return !epub->isLoading() && spineOf() == 2; }, engineWait));
    const int third = spineOf();
    epub->previousPage();
    ASSERT_TRUE(testsupport::waitFor([&] { return !epub->isLoading() && spineOf() == third - 1; }, engineWait));
    ASSERT_EQ(epub->pageInSection(), epub->pagesInSection() - 1);

    // The keyboard in the book's page.
    epub->webView()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget()
                                          && reader.container->view()->isAncestorOf(QApplication::focusWidget()); },
                                engineWait));
    QWidget *keys = QApplication::focusWidget();
    const auto turnsDone = [&] { return !bar.pages->turnQueue()->isInFlight && !epub->isLoading(); };
    QList<QString> reports;
    QObject::connect(epub, &tessellor::ViewerBookViewController::navigated, window,
                     [&](const QString &cfi) { reports << cfi; });

    // Three pages on: into the next section, then two more of its pages.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(keys, Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor(turnsDone, engineWait));
    EXPECT_EQ(spineOf(), third);
    ASSERT_GE(epub->pagesInSection(), 4) << "the section is long enough for the turns";
    EXPECT_EQ(epub->pageInSection(), 2) << qPrintable(reports.join(QLatin1Char(' ')));
    // Two back, then one on: the page before.
    for (const Qt::Key key : { Qt::Key_Left, Qt::Key_Left, Qt::Key_Right })
        QTest::keyClick(keys, key);
    ASSERT_TRUE(testsupport::waitFor(turnsDone, engineWait));
    EXPECT_EQ(spineOf(), third);
    EXPECT_EQ(epub->pageInSection(), 1) << qPrintable(reports.join(QLatin1Char(' ')));
    // The menu's Next Page among the keys waits its turn as a key does: back
    // into the section before, on into this one again (its load under way
    // when the menu asks), then the menu's page and the key's.
    for (const Qt::Key key : { Qt::Key_Left, Qt::Key_Left, Qt::Key_Right })
        QTest::keyClick(keys, key);
    reader.controller->perform(ReaderMenuAction::nextPage);
    QTest::keyClick(keys, Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor(turnsDone, engineWait));
    EXPECT_EQ(spineOf(), third);
    EXPECT_EQ(epub->pageInSection(), 2) << qPrintable(reports.join(QLatin1Char(' ')));
    EXPECT_TRUE(keys->hasFocus()) << "the keyboard stays in the book";
    window->grab().save(readertest::artifactPath(QStringLiteral("09-quick-keys")));
}

// A book reopened at a place that a step by printed page went to (inside a
// paragraph): the first keys pressed while its page still settles each turn
// on by a printed page, and the reader stays there: the reports of the page
// settling, which may come after a key's move was asked for, are not taken
// for where the key went.
TEST(ReaderNavBar, TheFirstKeysAfterTheBookReopensAtItsPlaceTurnOn)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("harbour"), labelledBook()));
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, model, reader, bar));
    QWidget *window = session.windows->readerWindow.get();
    const auto pressInBook = [&](Qt::Key key) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        reader.engine->view()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget()
                                              && reader.container->view()->isAncestorOf(QApplication::focusWidget()); },
                                    engineWait));
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    const auto place = [&] { return reader.engine->currentLocation()->getCFI(); };
    const auto stored = [&] {
        const auto at = ReadingPosition(model.id()).stored();
        return at ? at->getCFI() : QString();
    };

    // Two printed pages on, kept.
    for (int i = 0; i < 2; ++i) {
        const int before = bar.bar->pageLabel()->text().toInt();
        pressInBook(Qt::Key_Right);
        ASSERT_TRUE(testsupport::waitFor([&] { return bar.bar->pageLabel()->text().toInt() > before
                                              && !bar.pages->turnQueue()->isInFlight; }, engineWait));
    }
    const QString left = place();
    ASSERT_TRUE(testsupport::waitFor([&] { return stored() == left; }, engineWait)) << qPrintable(stored());
    const int leftLabel = bar.bar->pageLabel()->text().toInt();

    // Reopened there; the keys come at once, while the page settles.
    session.windows->closeReader();
    reader = {};
    reader.controller = session.windows->open(&model, session.user.get());
    window = session.windows->readerWindow.get();
    const auto barReady = [&] {
        reader.coordinator = reader.controller->readerCoordinator();
        if (!reader.coordinator || !reader.coordinator->areSubCoordinatorsReady())
            return false;
        reader.engine = reader.coordinator->tessellorBookVC();
        auto *panels = qobject_cast<BookPanelsCoordinator *>(reader.coordinator->bookPanelsCoordinator());
        reader.container = panels ? panels->bookContainerVC() : nullptr;
        auto *navigation = reader.coordinator->bookNavBarCoordinator();
        bar.bar = navigation ? navigation->navBarVC() : nullptr;
        bar.pages = reader.coordinator->pageNavigator();
        return reader.engine && reader.container && bar.bar && bar.pages && reader.engine->currentLocation()
            && !reader.engine->isLoading() && !bar.bar->pageLabel()->text().isEmpty();
    };
    ASSERT_TRUE(testsupport::waitFor(barReady, engineWait));
    ASSERT_EQ(place(), left);
    pressInBook(Qt::Key_Right);
    pressInBook(Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.bar->pageLabel()->text().toInt() >= leftLabel + 2
                                          && !bar.pages->turnQueue()->isInFlight; }, engineWait))
        << qPrintable(bar.bar->pageLabel()->text()) << " at " << qPrintable(place());
    const QString turnedTo = place();
    testsupport::wait(2500); // proves that the page does not go back to where it opened once it settles
    EXPECT_EQ(place(), turnedTo);
    EXPECT_GE(bar.bar->pageLabel()->text().toInt(), leftLabel + 2);
}

// Home and End (the Go menu's commands, and the keys on the focused slider)
// go to the book's start and end, and are offered only away from them, in a
// left-to-right application and in a right-to-left one, whose slider has the
// book's start on its right.
TEST(ReaderNavBar, HomeAndEndGoToTheBooksStartAndEndInEitherDirection)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QApplication::setLayoutDirection(direction);
        const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        ReaderSession session;
        BookViewModel model(session.book(QStringLiteral("harbour"), labelledBook()));
        OpenReader reader;
        Bar bar;
        ASSERT_TRUE(openWithBar(session, model, reader, bar));
        ASSERT_EQ(bar.slider->layoutDirection(), direction);
        ASSERT_TRUE(testsupport::waitFor([&] { return bar.slider->isEnabled(); }, engineWait));
        ASSERT_EQ(bar.bar->pageLabel()->text(), QStringLiteral("1"));
        const auto onTheEndSide = [&] {
            const bool right = knobCentre(bar.slider).x() > bar.slider->width() / 2;
            return right == (direction == Qt::LeftToRight);
        };
        EXPECT_FALSE(onTheEndSide());
        EXPECT_FALSE(reader.controller->validate(ReaderMenuAction::bookHome));
        EXPECT_TRUE(reader.controller->validate(ReaderMenuAction::bookEnd));

        reader.controller->perform(ReaderMenuAction::bookEnd);
        // The book view takes the place asked for as its section starts to
        // load and reports it once the page shows; the bar shows the report.
        const auto barShows = [&](const QString &label) {
            return shownLabel(reader) == label && !reader.engine->isLoading() && bar.bar->pageLabel()->text() == label;
        };
        ASSERT_TRUE(testsupport::waitFor([&] { return barShows(QStringLiteral("16")); }, engineWait))
            << qPrintable(shownLabel(reader)) << " in the bar: " << qPrintable(bar.bar->pageLabel()->text());
        EXPECT_TRUE(onTheEndSide());
        EXPECT_TRUE(bar.bar->prevPageButton()->isEnabled());
        EXPECT_FALSE(reader.controller->validate(ReaderMenuAction::bookEnd));
        EXPECT_TRUE(reader.controller->validate(ReaderMenuAction::bookHome));
        session.windows->readerWindow->grab().save(readertest::artifactPath(
            QStringLiteral("05-end-%1").arg(direction == Qt::LeftToRight ? "ltr" : "rtl")));

        reader.controller->perform(ReaderMenuAction::bookHome);
        ASSERT_TRUE(testsupport::waitFor([&] { return barShows(QStringLiteral("1")); }, engineWait))
            << qPrintable(shownLabel(reader)) << " in the bar: " << qPrintable(bar.bar->pageLabel()->text());
        EXPECT_FALSE(onTheEndSide());
        EXPECT_FALSE(bar.bar->prevPageButton()->isEnabled());
        EXPECT_FALSE(reader.controller->validate(ReaderMenuAction::bookHome));

        // The keys on the focused slider go the same way.
        bar.slider->setFocus();
        QTest::keyClick(bar.slider, Qt::Key_End);
        ASSERT_TRUE(testsupport::waitFor([&] { return shownLabel(reader) == QStringLiteral("16"); }, engineWait))
            << qPrintable(shownLabel(reader));
        QTest::keyClick(bar.slider, Qt::Key_Home);
        ASSERT_TRUE(testsupport::waitFor([&] { return shownLabel(reader) == QStringLiteral("1"); }, engineWait))
            << qPrintable(shownLabel(reader));
    }
}

// A jump inside the section shown (a page typed in the page field or in the
// Go to Page sheet, the knob dragged and let go, Home and End) goes to the
// screen in one frame of the window with all it changes in the bar: the
// window's first frame after the page's view drew the page anew comes after
// the place's report and shows the page field, the knob, the
// page buttons and the knob's tooltip of the place reached; no frame before
// it draws the field or the page buttons (nor the knob, but for the drag,
// where the person moves it), so the place left stays on the screen whole
// meanwhile. The sheet goes once the page shows.
TEST(ReaderNavBar, AJumpInsideTheSectionShownGoesToTheScreenInOneFrameWithTheBar)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("harbour"), labelledBook()));
    BookState(QStringLiteral("harbour")).setShowTOCOnOpen(false);
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, model, reader, bar));
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.slider->isEnabled() && bar.slider->shouldShowToolTip; }, engineWait));
    auto *epub = qobject_cast<tessellor::EpubBookViewController *>(reader.engine);
    ASSERT_TRUE(epub);
    QWidget *window = session.windows->readerWindow.get();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QLineEdit *field = bar.bar->pageLabel();
    NavBarSlider *slider = bar.slider;
    QWidget *previous = bar.bar->prevPageButton();
    QWidget *next = bar.bar->nextPageButton();
    SliderTooltipView *tooltip = slider->tooltipView();
    // The web engine's spare page is put away: its renderer's start holds the
    // GUI thread and the page's reports for long.
    ASSERT_TRUE(testsupport::waitFor([] { return tessellor::BookViewEngine::isPrepared(); }, engineWait));
    if (auto spare = tessellor::BookViewEngine::take()) {
        delete spare->page;
        delete spare->profile;
    }

    // From the jump on: whether the place was reported and the page's view
    // drew, and what each frame of the window drew and showed.
    struct Frame
    {
        bool reported = false;
        bool viewDrew = false;
        bool drewAnything = false;
        bool fieldOrButtonsDrawn = false;
        bool sliderDrawn = false;
        QString field;
        bool previousEnabled = false;
        bool nextEnabled = false;
        float knob = 0;
        QString tooltip; // while it shows
    };
    QList<Frame> frames;
    bool recording = false;
    bool reported = false;
    bool viewDrew = false;
    Frame *painting = nullptr;
    QMetaObject::Connection surfaceDrew;
    QObject::connect(epub, &tessellor::ViewerBookViewController::navigated, window, [&] { reported = true; });
    EventWatch watch;
    watch.filter = [&](QObject *watched, QEvent *event) {
        if (recording && watched == window && event->type() == QEvent::UpdateRequest && !painting) {
            // Sent on from here, so that the widgets' paints are known to be inside it.
            Frame frame;
            frame.reported = reported;
            frame.viewDrew = viewDrew;
            frame.field = field->text();
            frame.previousEnabled = previous->isEnabled();
            frame.nextEnabled = next->isEnabled();
            frame.knob = slider->fraction();
            frame.tooltip = tooltip->isVisible() ? tooltip->text() : QString();
            painting = &frame;
            QCoreApplication::sendEvent(window, event);
            painting = nullptr;
            if (frame.drewAnything)
                frames.append(frame);
            return true;
        }
        if (painting && event->type() == QEvent::Paint) {
            painting->drewAnything = true;
            painting->fieldOrButtonsDrawn = painting->fieldOrButtonsDrawn || watched == field || watched == previous
                || watched == next;
            painting->sliderDrawn = painting->sliderDrawn || watched == slider;
        }
        return false;
    };
    qApp->installEventFilter(&watch);
    const auto cleanup = qScopeGuard([&] { qApp->removeEventFilter(&watch); });
    // Called at the moment of the jump: what came before it is the person's own doing.
    const auto startRecording = [&] {
        frames.clear();
        reported = false;
        viewDrew = false;
        recording = true;
    };

    const auto typePage = [&](const QString &label) {
        return [&, label] {
            QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
            field->selectAll();
            QTest::keyClicks(field, label);
            startRecording();
            QTest::keyClick(field, Qt::Key_Return);
        };
    };
    auto *coordinator = reader.coordinator->bookNavBarCoordinator();
    const auto sheetVisible = [&] {
        return coordinator->goToPageVC() && coordinator->goToPageVC()->view()->isVisible();
    };
    const auto pageFromTheSheet = [&](const QString &label) {
        return [&, label] {
            coordinator->showGoToPage();
            auto *sheet = coordinator->goToPageVC();
            if (!QTest::qWaitForWindowExposed(sheet->view()->window()))
                ADD_FAILURE() << "no Go to Page sheet";
            sheet->pageNumber()->setFocus();
            QTest::keyClicks(sheet->pageNumber(), label);
            startRecording();
            QTest::keyClick(sheet->pageNumber(), Qt::Key_Return);
        };
    };
    const auto dragTo = [&](float fraction) {
        return [&, fraction] {
            const int y = slider->height() / 2;
            QPoint at = knobCentre(slider);
            QTest::mousePress(slider, Qt::LeftButton, {}, at);
            while (slider->fraction() < fraction && at.x() < slider->width()) {
                at.rx() += 2;
                QTest::mouseMove(slider, QPoint(at.x(), y));
            }
            startRecording();
            QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(at.x(), y));
        };
    };
    const auto command = [&](ReaderMenuAction action) {
        return [&, action] {
            startRecording();
            reader.controller->perform(action);
        };
    };
    const struct
    {
        const char *name;
        const char *shot;
        std::function<void()> jump;
        bool knobMovedByHand;
    } jumps[] = {
        { "page 3 typed in the page field", "typed", typePage(QStringLiteral("3")), false },
        { "the knob dragged to page 4", "dragged", dragTo(0.2f), true },
        { "Home", "home", command(ReaderMenuAction::bookHome), false },
        { "page 2 typed while the knob's tooltip shows", "typed-under-the-tooltip", typePage(QStringLiteral("2")),
          false },
        { "page 3 from the Go to Page sheet", "sheet", pageFromTheSheet(QStringLiteral("3")), false },
        { "page 14 from the sheet, a section away", "", pageFromTheSheet(QStringLiteral("14")), false },
        { "End, in the last section", "end", command(ReaderMenuAction::bookEnd), false },
    };
    for (const auto &step : jumps) {
        SCOPED_TRACE(step.name);
        const int section = epub->currentSectionIndex();
        const QString before = epub->currentLocation()->getCFI();
        auto *surface = qobject_cast<QQuickWidget *>(epub->webView()->focusProxy());
        ASSERT_TRUE(surface && surface->quickWindow());
        QObject::disconnect(surfaceDrew);
        surfaceDrew = QObject::connect(surface->quickWindow(), &QQuickWindow::afterRendering, window,
                                       [&] { viewDrew = recording || viewDrew; }, Qt::DirectConnection);
        ASSERT_TRUE(testsupport::pageFramesDrawn(epub->webView()->page()));
        step.jump();
        const auto pageShown = [&] {
            return std::find_if(frames.cbegin(), frames.cend(), [](const Frame &f) { return f.viewDrew; });
        };
        ASSERT_TRUE(testsupport::waitFor([&] {
            return reported && !epub->isLoading() && !bar.pages->turnQueue()->isInFlight && pageShown() != frames.cend()
                && epub->currentLocation()->getCFI() != before && !sheetVisible();
        }, engineWait)) << "the page did not move and show: reported " << reported << ", loading "
                        << epub->isLoading() << ", turns " << bar.pages->turnQueue()->isInFlight << ", "
                        << frames.size() << " frames, the page drawn in none " << (pageShown() == frames.cend())
                        << ", moved " << (epub->currentLocation()->getCFI() != before) << ", the sheet "
                        << sheetVisible();
        // The page drawn as it was after the jump stays a moment (a frame of it
        // still to come would show the same).
        ASSERT_TRUE(testsupport::pageFramesDrawn(epub->webView()->page()));
        recording = false;
        if (epub->currentSectionIndex() != section)
            continue; // the way there: a section that loads holds the window's frames itself
        const auto shown = pageShown();
        EXPECT_TRUE(shown->reported) << "the page drawn before the bar had its report";
        EXPECT_EQ(shown->field.toStdString(), field->text().toStdString());
        EXPECT_EQ(shown->previousEnabled, previous->isEnabled());
        EXPECT_EQ(shown->nextEnabled, next->isEnabled());
        EXPECT_NEAR(shown->knob, slider->fraction(), 0.0001f);
        for (auto frame = frames.cbegin(); frame != shown; ++frame) {
            EXPECT_FALSE(frame->fieldOrButtonsDrawn) << "the bar drawn before the page, showing "
                                                     << qPrintable(frame->field);
            if (!step.knobMovedByHand) {
                EXPECT_FALSE(frame->sliderDrawn) << "the knob drawn before the page";
            }
        }
        // The knob's tooltip, while it shows, names the place reached.
        for (auto frame = shown; frame != frames.cend(); ++frame) {
            if (!frame->tooltip.isEmpty()) {
                EXPECT_EQ(frame->tooltip.toStdString(), slider->bookLocationTooltip().toStdString());
            }
        }
        if (tooltip->isVisible()) {
            EXPECT_EQ(tooltip->text().toStdString(), slider->bookLocationTooltip().toStdString());
        }
        window->grab().save(readertest::artifactPath(QStringLiteral("09-jump-") + QString::fromLatin1(step.shot)));
    }
    EXPECT_EQ(field->text(), QStringLiteral("16"));
}

namespace {

// Four chapters, without page labels.
QByteArray unnumberedBook()
{
    return fourChapters(QStringLiteral("The Unnumbered Book"), 30).toByteArray();
}

// Opens the unnumbered book without its contents panel and waits for its
// slider and its contents.
[[nodiscard]] ::testing::AssertionResult openUnnumbered(ReaderSession &session, BookViewModel &model,
                                                       OpenReader &reader, NavBarSlider *&slider)
{
    BookState(QStringLiteral("unnumbered")).setShowTOCOnOpen(false);
    if (auto opened = openAndWait(session, &model, reader); !opened)
        return opened;
    slider = reader.coordinator->bookNavBarCoordinator()->navBarVC()->bookLocationSlider();
    if (!testsupport::waitFor([&] { return slider->isEnabled() && model.tableOfContentsViewModel()->rootItem(); },
                         engineWait))
        return ::testing::AssertionFailure() << "no slider or contents";
    return ::testing::AssertionSuccess();
}

// The spine item a place lies in ("/6/8" of "epubcfi(/6/8!/4/2/1:0)").
QString spineStepOf(const QString &cfi)
{
    return cfi.section(QLatin1Char('!'), 0, 0);
}

// Whether the reader shows the section that a contents entry leads to.
template <typename Entries>
bool entryShown(const OpenReader &reader, const Entries &entries, int index)
{
    const auto at = reader.engine->currentLocation();
    const auto start = entries.at(index)->bookLocation();
    return at && start && spineStepOf(at->getCFI()) == spineStepOf(start->getCFI());
}

} // namespace

// A book without page labels: the slider stands for its contents entries.
// Dragged, it names the chapter under it and goes there on release; Home and
// End on it go to the first and the last chapter. Go to Page is not offered:
// there is no page to type.
TEST(ReaderNavBar, WithoutPageLabelsTheSliderGoesByTheContents)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("unnumbered"), unnumberedBook()));
    ASSERT_FALSE(model.hasPageLabels());
    OpenReader reader;
    NavBarSlider *slider = nullptr;
    ASSERT_TRUE(openUnnumbered(session, model, reader, slider));
    const auto chapters = model.tableOfContentsViewModel()->rootItem()->children();
    ASSERT_EQ(chapters.size(), 4);
    const auto chapterShown = [&](int index) { return entryShown(reader, chapters, index); };
    ASSERT_TRUE(testsupport::waitFor([&] { return chapterShown(0); }, engineWait));
    EXPECT_FALSE(reader.controller->validate(ReaderMenuAction::gotoPage));

    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    ASSERT_TRUE(testsupport::waitFor([&] { return chapterShown(3); }, engineWait))
        << qPrintable(reader.engine->currentLocation()->getCFI());
    QTest::keyClick(slider, Qt::Key_Home);
    ASSERT_TRUE(testsupport::waitFor([&] { return chapterShown(0); }, engineWait))
        << qPrintable(reader.engine->currentLocation()->getCFI());

    // Dragged to the middle of the third quarter: the third chapter.
    QTest::mousePress(slider, Qt::LeftButton, {}, knobCentre(slider));
    const int y = slider->height() / 2;
    const int target = slider->width() * 5 / 8;
    for (int x = knobCentre(slider).x(); x < target; x += 20)
        QTest::mouseMove(slider, QPoint(x, y));
    QTest::mouseMove(slider, QPoint(target, y));
    auto *readerModel = reader.coordinator->readerViewModel();
    ASSERT_TRUE(readerModel);
    ASSERT_TRUE(testsupport::waitFor([&] { return readerModel->_scrubbingToastText.value().has_value(); }, engineWait));
    EXPECT_EQ(readerModel->_scrubbingToastText.value()->first, QStringLiteral("Chapter 3"));
    EXPECT_TRUE(readerModel->_scrubberAccessibilityValue.value().startsWith(QStringLiteral("Chapter 3, ")))
        << qPrintable(readerModel->_scrubberAccessibilityValue.value());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(target, y));
    ASSERT_TRUE(testsupport::waitFor([&] { return chapterShown(2); }, engineWait))
        << qPrintable(reader.engine->currentLocation()->getCFI());
    EXPECT_FALSE(readerModel->_scrubbingToastText.value());
    session.windows->readerWindow->grab().save(readertest::artifactPath(QStringLiteral("06-unnumbered-chapter-3")));
}

// The reader's End and Home (the keys in the book): once the book view shows
// the chapter gone to, the tooltip names it, and it is drawn in the window's
// frame that first shows that chapter (a part of the window, drawn in its
// paint), not in a frame after it, nor with the name of the chapter left. A
// long name near the window's edge stays inside the window, its arrow at the
// knob.
TEST(ReaderNavBar, TheTooltipOfHomeAndEndNamesTheChapterShownInTheFrameThatShowsIt)
{
    const QString last = QStringLiteral("Chapter 4, in which the harbour master counts the boats that did not "
                                        "come back before the storm");
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Unnumbered Book"));
    for (int i = 1; i <= 4; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), i == 4 ? last : QStringLiteral("Chapter %1").arg(i));
        section.paragraphs = 30;
        writer.addSection(section);
    }
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("unnumbered"), writer.toByteArray()));
    OpenReader reader;
    NavBarSlider *slider = nullptr;
    ASSERT_TRUE(openUnnumbered(session, model, reader, slider));
    QWidget *window = slider->window();
    SliderTooltipView *tooltip = slider->tooltipView();

    // Each paint of the tooltip once the book view told of the place it
    // went to: its text, and whether it came inside the window's paint, the
    // how-manieth since that report.
    struct Paint
    {
        QString text;
        bool inWindowPaint = false;
        int windowPaints = 0;
    };
    QList<Paint> paints;
    bool shown = false;
    bool inWindowPaint = false;
    int windowPaints = 0;
    QObject::connect(reader.engine, &tessellor::ViewerBookViewController::navigated, tooltip, [&] {
        if (!shown)
            windowPaints = 0;
        shown = true;
    });
    EventWatch watch;
    watch.filter = [&](QObject *watched, QEvent *event) {
        if (watched == window && event->type() == QEvent::UpdateRequest && !inWindowPaint) {
            // Sent on from here, so that a paint of the tooltip is known to be inside it.
            inWindowPaint = true;
            ++windowPaints;
            QCoreApplication::sendEvent(window, event);
            inWindowPaint = false;
            return true;
        }
        if (watched == tooltip && event->type() == QEvent::Paint && shown)
            paints.append({ tooltip->text(), inWindowPaint, windowPaints });
        return false;
    };
    window->installEventFilter(&watch);
    tooltip->installEventFilter(&watch);
    const auto cleanup = qScopeGuard([&] {
        window->removeEventFilter(&watch);
        tooltip->removeEventFilter(&watch);
    });

    const struct
    {
        ReaderMenuAction action;
        QString chapter;
    } jumps[] = { { ReaderMenuAction::bookEnd, last },
                  { ReaderMenuAction::bookHome, QStringLiteral("Chapter 1") },
                  { ReaderMenuAction::bookEnd, last } };
    for (const auto &jump : jumps) {
        SCOPED_TRACE(qPrintable(jump.chapter));
        paints.clear();
        shown = false;
        reader.controller->perform(jump.action);
        const QString &chapter = jump.chapter;
        ASSERT_TRUE(testsupport::waitFor([&] { return !paints.isEmpty() && paints.last().text == chapter; }, engineWait))
            << (paints.isEmpty() ? "no paint" : qPrintable(paints.last().text));
        EXPECT_TRUE(paints.first().inWindowPaint);
        EXPECT_EQ(paints.first().windowPaints, 1);
        for (const Paint &paint : std::as_const(paints))
            EXPECT_EQ(paint.text, chapter);
        EXPECT_TRUE(window->rect().contains(tooltip->geometry())) << tooltip->geometry().x() << "+"
                                                                   << tooltip->width() << " in " << window->width();
        EXPECT_NEAR(tooltip->x() + tooltip->arrowAt(), slider->mapTo(window, knobCentre(slider)).x(), 12);
    }
    window->grab().save(readertest::artifactPath(QStringLiteral("07-end-tooltip")));
}

// The bar in windows of many widths, the contents open and closed, with and
// without "Back to mark" (shown after a jump typed in the page field), for a
// book whose page labels are numbers and one whose labels are not (its page
// field is wider): the slider keeps a width to drag its knob along, no
// control overlaps another or leaves the bar, the button's text is drawn
// whole in its width and the page's label in the field. Where the bar has
// room for all, all shows: the whole of "Back to mark", the book's last page
// and the page field at its width; where it has not, they give way in that
// order, not the slider.
TEST(ReaderNavBar, InEveryWidthTheSliderKeepsItsRoomAndNothingOverlaps)
{
    ReaderSession session;
    struct Labels
    {
        BookViewModel model;
        QString jumpTo; // typed in the page field
        QString last;
        bool numbers;
    };
    Labels numbers { BookViewModel(session.book(QStringLiteral("harbour"), labelledBook())), QStringLiteral("9"),
                     QStringLiteral("16"), true };
    Labels roman { BookViewModel(session.book(QStringLiteral("harbour-roman"), romanLabelledBook())),
                   QStringLiteral("ix"), QStringLiteral("xvi"), false };
    Labels *book = &numbers;
    OpenReader reader;
    Bar bar;
    ASSERT_TRUE(openWithBar(session, book->model, reader, bar));
    QWidget *window = session.windows->readerWindow.get();
    BasicSplitView *split = nullptr;
    BookToolbarCoordinator *toolbar = nullptr;
    ButtonWithImageSpace *back = nullptr;
    const auto takeWindow = [&] {
        window = session.windows->readerWindow.get();
        split = reader.panels->splitviewVC()->splitView();
        toolbar = qobject_cast<BookToolbarCoordinator *>(reader.coordinator->bookToolbarCoordinator());
        back = bar.bar->backToPreviousPageButton();
        return toolbar != nullptr;
    };
    ASSERT_TRUE(takeWindow());
    // The book opens with its contents open, at their usual width.
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.controller->tocVisible() && !split->isAnimating(); }, engineWait));
    ASSERT_EQ(split->leftWidth(), BasicSplitView::defaultPanelWidth);
    const QString whole = QStringLiteral("Back to mark");
    const auto contentsOpen = [&] { return split->leftWidth() > BasicSplitView::closedWidth; };
    // A page typed in the bar's page field: a jump, which offers the way back.
    const auto jump = [&] {
        bar.bar->pageLabel()->setFocus();
        bar.bar->pageLabel()->selectAll();
        QTest::keyClicks(bar.bar->pageLabel(), book->jumpTo);
        QTest::keyClick(bar.bar->pageLabel(), Qt::Key_Return);
    };

    struct Row
    {
        Labels *book;
        int window;
        bool contents;
        bool back; // after a jump typed in the page field
        bool all;  // room for everything the bar shows, at its whole width
    };
    // In this order, so that few steps lead from one to the next; the
    // narrowest of each leaves the centre its least (342 wide).
    const Row rows[] = {
        { &numbers, 900, true, false, true },   { &numbers, 1400, true, false, true },
        { &numbers, 900, true, true, false }, // the person's window
        { &numbers, 1400, true, true, true },   { &numbers, 740, true, true, false },
        { &numbers, 1400, false, true, true },  { &numbers, 900, false, true, true },
        { &numbers, 520, false, true, false },  { &numbers, 520, false, false, true },
        { &numbers, 1400, false, false, true }, { &numbers, 740, true, false, true },
        { &roman, 740, true, false, true },     { &roman, 740, true, true, false },
        { &roman, 900, true, true, false },     { &roman, 1400, false, true, true },
        { &roman, 520, false, true, false },    { &roman, 520, false, false, true },
    };
    for (const Row &row : rows) {
        const QString name = QStringLiteral("%1%2-%3-%4")
                                 .arg(row.book->numbers ? "" : "roman-")
                                 .arg(row.window)
                                 .arg(row.contents ? "contents" : "no-contents", row.back ? "back" : "no-back");
        SCOPED_TRACE(name.toStdString());
        if (row.book != book || (!row.back && back->isVisible())) {
            // A new window of the book: no jump yet.
            book = row.book;
            ASSERT_TRUE(openWithBar(session, book->model, reader, bar));
            ASSERT_TRUE(takeWindow());
            ASSERT_FALSE(back->isVisible());
        }
        if (contentsOpen() != row.contents) {
            window->resize(1000, 700); // room for the contents beside the book
            ASSERT_TRUE(testsupport::waitFor([&] { return split->centerPanel()->width() > 500; }, engineWait));
            QTest::mouseClick(toolbar->toggleTOCButton, Qt::LeftButton);
            ASSERT_TRUE(testsupport::waitFor([&] { return contentsOpen() == row.contents && !split->isAnimating(); },
                                        engineWait));
        }
        window->resize(row.window, 700);
        if (row.back && !back->isVisible()) {
            jump();
            ASSERT_TRUE(testsupport::waitFor([&] { return shownLabel(reader) == book->jumpTo && back->isVisible(); },
                                        engineWait))
                << "page " << shownLabel(reader).toStdString() << ", the way back " << (back->isVisible() ? "shown" : "hidden");
        }
        // Laid out at the new width: the panels refitted, the bar spanning
        // the centre with its last control at its end.
        QWidget *barView = bar.bar->theView();
        const auto laidOut = [&] {
            const int end = barView->width() - barView->layout()->contentsMargins().right();
            return window->width() == row.window && !split->isAnimating()
                && split->centerPanel()->width() >= int(BasicSplitView::minCenterPanelWidth)
                && barView->width() == split->centerPanel()->width()
                && bar.bar->nextPageButton()->geometry().right() + 1 == end;
        };
        ASSERT_TRUE(testsupport::waitFor(laidOut, engineWait)) << barView->width() << " in " << window->width();
        ASSERT_EQ(contentsOpen(), row.contents);
        ASSERT_EQ(back->isVisible(), row.back);
        saveScreenshot(window, QStringLiteral("09-bar-") + name);

        EXPECT_GE(bar.slider->width(), NavBarViewController::sliderUsableWidth);
        QList<QWidget *> shown;
        for (QWidget *control : barView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!control->isVisibleTo(barView))
                continue;
            EXPECT_TRUE(barView->rect().contains(control->geometry())) << qPrintable(control->objectName());
            for (const QWidget *other : std::as_const(shown))
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << qPrintable(control->objectName()) << " over " << qPrintable(other->objectName());
            shown.append(control);
        }
        if (row.back) {
            // Whole, or its first words and an ellipsis, drawn in full; its name whole.
            const QString text = back->text();
            EXPECT_GE(back->width(), back->sizeHint().width()) << qPrintable(text);
            EXPECT_TRUE(text == whole || (text.endsWith(QChar(0x2026)) && whole.startsWith(text.chopped(1) + u' ')))
                << qPrintable(text);
            EXPECT_EQ(back->accessibleName(), whole);
        }
        // The page's label is drawn whole inside the field.
        QLineEdit *field = bar.bar->pageLabel();
        QStyleOptionFrame frame;
        frame.initFrom(field);
        frame.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field);
        const QRect textRoom = field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field);
        EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), textRoom.width()) << qPrintable(field->text());
        EXPECT_GE(field->width(), NavBarViewController::numberFieldWidth);
        if (row.all) {
            EXPECT_EQ(back->text(), whole);
            EXPECT_EQ(bar.bar->lastPageLabel()->isVisible(), book->numbers);
            EXPECT_EQ(bar.bar->slashLabel()->isVisible(), book->numbers);
            EXPECT_EQ(field->width(), book->numbers ? NavBarViewController::numberFieldWidth
                                                    : NavBarViewController::pageFieldWidth);
        }
    }

    // Squeezed most, the slider still takes the reader along, and "Back to
    // mark" still goes back.
    window->resize(520, 700);
    if (!back->isVisible())
        jump();
    ASSERT_TRUE(testsupport::waitFor([&] {
        return back->isVisible() && split->centerPanel()->width() == bar.bar->theView()->width()
            && bar.bar->theView()->width() < 400;
    }, engineWait));
    ASSERT_TRUE(testsupport::waitFor([&] { return bar.slider->isEnabled() && !bar.pages->turnQueue()->isInFlight; },
                                engineWait));
    const int y = bar.slider->height() / 2;
    QTest::mousePress(bar.slider, Qt::LeftButton, {}, knobCentre(bar.slider));
    for (int x = knobCentre(bar.slider).x(); x < bar.slider->width() - 2; x += 10)
        QTest::mouseMove(bar.slider, QPoint(x, y));
    QTest::mouseMove(bar.slider, QPoint(bar.slider->width() - 2, y));
    QTest::mouseRelease(bar.slider, Qt::LeftButton, {}, QPoint(bar.slider->width() - 2, y));
    ASSERT_TRUE(testsupport::waitFor([&] { return shownLabel(reader) == book->last; }, engineWait))
        << qPrintable(shownLabel(reader));
    ASSERT_TRUE(testsupport::waitFor([&] { return back->isVisible() && !reader.engine->backNavigationList().isEmpty(); },
                                engineWait));
    const QString mark = reader.engine->pageLabel(reader.engine->backNavigationList().first());
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return shownLabel(reader) == mark; }, engineWait))
        << qPrintable(shownLabel(reader)) << " for " << qPrintable(mark);
}

// Around a dark page the bar's "Back to mark" button is dark like the bar's
// other buttons, its text in the brand colour; back on a light page, light.
TEST(ReaderNavBar, AroundADarkPageTheBackButtonIsDarkToo)
{
    NavBarViewController bar;
    QWidget *view = bar.view();
    view->resize(900, view->sizeHint().height());
    ButtonWithImageSpace *back = bar.backToPreviousPageButton();
    back->setVisible(true);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const auto backdrop = [&] { return back->grab().toImage().pixelColor(2, back->height() / 2); };
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        bar.setSurfacesDark(dark);
        const QColor expected = PaletteColors::assetColor(QStringLiteral("PaletteDefaultBackground"), dark);
        EXPECT_TRUE(testsupport::waitFor([&] { return backdrop() == expected; }, 2000))
            << qPrintable(backdrop().name()) << " for " << qPrintable(expected.name());
        EXPECT_EQ(back->textColor, PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary"), dark));
        view->grab().save(readertest::artifactPath(dark ? QStringLiteral("07-bar-dark") : QStringLiteral("07-bar-light")));
    }
}
namespace {

// A book of three chapters whose contents also name files the book does not
// have: `lost` entries before the chapters and after them.
QByteArray bookWithLostEntries(const QStringList &before, const QStringList &after)
{
    EpubWriter writer = fourChapters(QStringLiteral("The Unnumbered Book"), 30);
    QString items;
    for (const QString &title : before)
        items += QStringLiteral("<li><a href=\"gone/%1.xhtml\">%1</a></li>").arg(title);
    for (int i = 1; i <= 3; ++i)
        items += QStringLiteral("<li><a href=\"text/s%1.xhtml\">Chapter %1</a></li>").arg(i);
    for (const QString &title : after)
        items += QStringLiteral("<li><a href=\"gone/%1.xhtml\">%1</a></li>").arg(title);
    writer.setNavDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                                         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title>"
                                         "</head><body><nav epub:type=\"toc\"><ol>%1</ol></nav></body></html>")
                              .arg(items));
    return writer.toByteArray();
}

} // namespace

// Entries of the contents that lead nowhere hold no place of the slider: End
// and Home on it go to the nearest entry that leads somewhere, the knob
// stands at that entry and its tooltip names it.
TEST(ReaderNavBar, TheSliderGoesToTheNearestContentsEntryThatLeadsSomewhere)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("unnumbered"),
                                     bookWithLostEntries({ QStringLiteral("Preface") },
                                                         { QStringLiteral("Notes"), QStringLiteral("Index") })));
    OpenReader reader;
    NavBarSlider *slider = nullptr;
    ASSERT_TRUE(openUnnumbered(session, model, reader, slider));
    const auto entries = model.tableOfContentsViewModel()->rootItem()->children();
    ASSERT_EQ(entries.size(), 6);
    const auto chapterShown = [&](int index) { return entryShown(reader, entries, index); };
    ASSERT_TRUE(testsupport::waitFor([&] { return chapterShown(1); }, engineWait));

    const struct
    {
        Qt::Key key;
        int entry;
    } jumps[] = { { Qt::Key_End, 3 }, { Qt::Key_Home, 1 } };
    slider->setFocus();
    for (const auto &jump : jumps) {
        const QString title = entries.at(jump.entry)->title;
        SCOPED_TRACE(qPrintable(title));
        QTest::keyClick(slider, jump.key);
        ASSERT_TRUE(testsupport::waitFor([&] { return chapterShown(jump.entry); }, engineWait))
            << qPrintable(reader.engine->currentLocation()->getCFI());
        EXPECT_NEAR(slider->fraction(), float(jump.entry) / 5, 0.01);
        EXPECT_TRUE(testsupport::waitFor([&] { return slider->tooltipView()->text() == title; }, engineWait))
            << qPrintable(slider->tooltipView()->text());
        session.windows->readerWindow->grab().save(
            readertest::artifactPath(QStringLiteral("07-lost-entries-") + title.toLower().replace(u' ', u'-')));
    }
}

// When no entry of the contents leads anywhere, End on the slider leaves the
// knob where the book is.
TEST(ReaderNavBar, TheKnobStaysWithTheBookWhenNoContentsEntryLeadsAnywhere)
{
    EpubWriter writer = fourChapters(QStringLiteral("The Unnumbered Book"), 30);
    writer.setNavDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                                         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title>"
                                         "</head><body><nav epub:type=\"toc\"><ol><li><a href=\"gone/a.xhtml\">A</a>"
                                         "</li><li><a href=\"gone/b.xhtml\">B</a></li></ol></nav></body></html>"));
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("unnumbered"), writer.toByteArray()));
    OpenReader reader;
    NavBarSlider *slider = nullptr;
    ASSERT_TRUE(openUnnumbered(session, model, reader, slider));
    ASSERT_EQ(model.tableOfContentsViewModel()->rootItem()->children().size(), 2);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.engine->currentLocation().has_value(); }, engineWait));
    const QString start = reader.engine->currentLocation()->getCFI();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->fraction(), 0);
    EXPECT_EQ(reader.engine->currentLocation()->getCFI(), start);
}

// A book without page labels whose last contents entry names a heading on
// the book's last screen, below its top (as in a manual's last chapter).
// After a jump, a drag and a turn the knob, its tooltip and the contents
// panel name one entry: the tooltip that shows, the one the pointer brings up
// on the knob, the slider's spoken value and the panel's mark. At the book's
// end that is the last entry, the knob at the slider's end and End done; a
// screen before it, the chapter.
TEST(ReaderNavBar, TheKnobItsTooltipAndTheContentsNameOneEntryAfterAJumpADragAndATurn)
{
    EpubWriter writer = fourChapters(QStringLiteral("The Unnumbered Book"), 30);
    EpubSection last(QStringLiteral("s5"), QStringLiteral("Chapter 5"));
    last.body = EpubWriter::paragraphs(QStringLiteral("s5p"), 60, QStringLiteral("The boats came in one by one."))
        + QStringLiteral("<h2 id=\"symbols\">Library symbols</h2><p>The last words of the book.</p>");
    writer.addSection(last);
    QString items;
    for (int i = 1; i <= 5; ++i)
        items += QStringLiteral("<li><a href=\"text/s%1.xhtml\">Chapter %1</a></li>").arg(i);
    writer.setNavDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                                         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title>"
                                         "</head><body><nav epub:type=\"toc\"><ol>%1<li>"
                                         "<a href=\"text/s5.xhtml#symbols\">Library symbols</a></li></ol></nav>"
                                         "</body></html>")
                              .arg(items));
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("unnumbered"), writer.toByteArray()));
    OpenReader reader;
    NavBarSlider *slider = nullptr;
    ASSERT_TRUE(openUnnumbered(session, model, reader, slider));
    const auto entries = model.tableOfContentsViewModel()->rootItem()->children();
    ASSERT_EQ(entries.size(), 6);
    auto *readerModel = reader.coordinator->readerViewModel();
    ASSERT_TRUE(readerModel);
    PageNavigator *pages = reader.coordinator->pageNavigator();
    const int y = slider->height() / 2;
    ASSERT_TRUE(reader.panels->tocCoordinator());
    TOCViewController *contents = reader.panels->tocCoordinator()->tocViewController();

    const auto drag = [&] {
        QTest::mousePress(slider, Qt::LeftButton, {}, knobCentre(slider));
        for (int x = knobCentre(slider).x(); x < slider->width() - 2; x += 20)
            QTest::mouseMove(slider, QPoint(x, y));
        QTest::mouseMove(slider, QPoint(slider->width() - 2, y));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, y));
    };
    const auto turn = [&](Qt::Key key) {
        return [&, key] {
            slider->setFocus();
            QTest::keyClick(slider, key);
        };
    };
    const struct
    {
        const char *name;
        std::function<void()> act;
        int entry;
    } cases[] = {
        { "End", [&] { reader.controller->perform(ReaderMenuAction::bookEnd); }, 5 },
        { "Home", [&] { reader.controller->perform(ReaderMenuAction::bookHome); }, 0 },
        { "a drag to the slider's end", drag, 5 },
        { "a turn back from the last screen", turn(Qt::Key_Left), 4 },
        { "a turn on to the last screen", turn(Qt::Key_Right), 5 },
    };
    for (const auto &step : cases) {
        SCOPED_TRACE(step.name);
        const QString title = entries.at(step.entry)->title;
        const float knob = float(step.entry) / float(entries.size() - 1);
        step.act();
        ASSERT_TRUE(testsupport::waitFor([&] {
            return entryShown(reader, entries, step.entry) && !reader.engine->isLoading()
                && !pages->turnQueue()->isInFlight && std::abs(slider->fraction() - knob) < 0.0015f;
        }, engineWait)) << slider->fraction() << " at " << qPrintable(reader.engine->currentLocation()->getCFI());
        if (step.entry == 5) {
            // The fixture: the last screen's top lies in the chapter, before the last entry's heading.
            ASSERT_TRUE(testsupport::waitFor([&] {
                return reader.engine->chapterTitle(*reader.engine->currentLocation()) == QStringLiteral("Chapter 5");
            }, engineWait));
            EXPECT_FALSE(reader.controller->validate(ReaderMenuAction::bookEnd));
        }
        EXPECT_EQ(slider->bookLocationTooltip(), title) << qPrintable(slider->bookLocationTooltip());
        // The contents panel marks the entry the slider names.
        EXPECT_TRUE(testsupport::waitFor([&] {
            const auto *marked = contents->markedCurrentPage();
            return marked && marked->title == title;
        }, engineWait)) << qPrintable(contents->markedCurrentPage() ? contents->markedCurrentPage()->title
                                                                    : QStringLiteral("nothing"));
        if (slider->isTooltipShown()) {
            EXPECT_EQ(slider->tooltipView()->text(), title) << qPrintable(slider->tooltipView()->text());
        }
        EXPECT_TRUE(readerModel->_scrubberAccessibilityValue.value().startsWith(title + QStringLiteral(", ")))
            << qPrintable(readerModel->_scrubberAccessibilityValue.value());
        // The pointer off the knob and back on it (the pointer's moves come
        // back from the display).
        const bool knobOnTheRight = knobCentre(slider).x() > slider->width() / 2;
        QTest::mouseMove(slider, QPoint(knobOnTheRight ? 2 : slider->width() - 2, y));
        ASSERT_TRUE(testsupport::waitFor([&] { return !slider->isTooltipShown(); }, engineWait));
        QTest::mouseMove(slider, knobCentre(slider));
        ASSERT_TRUE(testsupport::waitFor([&] { return slider->isTooltipShown(); }, engineWait));
        EXPECT_EQ(slider->tooltipView()->text(), title) << qPrintable(slider->tooltipView()->text());
        EXPECT_NEAR(slider->tooltipView()->x() + slider->tooltipView()->arrowAt(),
                    slider->mapTo(slider->window(), knobCentre(slider)).x(), 12);
    }
    session.windows->readerWindow->grab().save(readertest::artifactPath(QStringLiteral("08-end-last-entry")));
}

// The "+" of the workbook's My Bookmarks asks to bookmark the page shown,
// named by its label, and the answer Add Bookmark adds it; a book without
// page labels is bookmarked at its place the same way.
TEST(ReaderNavBar, TheWorkbooksAddButtonBookmarksThePageShownWithOrWithoutALabel)
{
    struct Case
    {
        const char *name;
        QByteArray book;
        QString question;
    };
    const QList<Case> cases = {
        { "labelled", labelledBook(), QStringLiteral("Add bookmark to page 1") },
        { "without labels", fourChapters(QStringLiteral("The Harbour Book"), 40).toByteArray(),
          QStringLiteral("Add bookmark to this page") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReaderSession session;
        BookViewModel model(session.book(QStringLiteral("harbour-add"), c.book));
        OpenReader reader;
        ASSERT_TRUE(openAndWait(session, &model, reader));
        QWidget *window = session.windows->readerWindow.get();
        auto *bar = reader.coordinator->bookNavBarCoordinator()->navBarVC();
        installWorkbook(reader.coordinator);
        reader.panels->setTrailingVC(TrailingPanelType::workbook, false, false, false);
        WorkbookCoordinator *workbook = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] {
            workbook = reader.panels->findChild<WorkbookCoordinator *>();
            return workbook && workbook->tabbedViewController() && workbook->tabbedViewController()->view()->isVisible();
        }, engineWait));
        QWidget *tab = workbook->tabbedViewController()->tabButton(2);
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
        ASSERT_TRUE(testsupport::waitFor([&] { return workbook->workbookBookmarksVC()->isVisible(); }, engineWait));
        QPushButton *add = workbook->workbookBookmarksVC()->headerButton();
        ASSERT_TRUE(testsupport::waitFor([&] { return add->isVisible(); }, engineWait));
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        AskQuestionViewController *question = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] {
            QWidget *sheet = WindowSheets::attachedSheet(window);
            question = sheet ? sheet->findChild<AskQuestionViewController *>() : nullptr;
            return question && question->view()->isVisible();
        }, engineWait));
        EXPECT_EQ(question->headerLabel()->text(), QStringLiteral("Bookmark current page?"));
        EXPECT_EQ(question->questionLabel()->text(), c.question);
        saveScreenshot(question->view()->window(), QStringLiteral("add-bookmark-%1").arg(c.name));
        QTest::mouseClick(question->okButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitFor([&] { return bar->bookmarks().size() == 1; }, engineWait));
        EXPECT_EQ(bar->bookmarks().first().location.getCFI(), reader.engine->currentLocation()->getCFI());
    }
}
