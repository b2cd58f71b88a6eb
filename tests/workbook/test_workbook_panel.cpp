// The workbook's tabs on real widgets with real input: the Highlights &
// Notes list, its filter bar and empty states, visiting a highlight, notes
// edited in place, deleting; the My Bookmarks list.

#include "WorkbookTesting.h"
#include "support/LiveAppearance.h"
#include "support/WidgetContrast.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/highlights/AnnotationMenuCoordinator.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/views/containers/SingleButtonViewController.h"
#include "app/workbook/AnnotationOutlineModel.h"
#include "app/highlights/AddHighlighterViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/workbook/AnnotationItemCellView.h"
#include "app/highlights/FilterOverflowViewController.h"
#include "app/workbook/FiltersViewController.h"
#include "app/workbook/WorkbookViewController.h"
#include "app/workbook/AnnotationRowDelegate.h"
#include "app/workbook/WorkbookAnnotationsViewController.h"
#include "app/workbook/WorkbookBookmarksViewController.h"
#include "app/workbook/WorkbookEmptyStates.h"

#include "support/ImageLightness.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include "tessellor/annotations/QNBookmarkCollection.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

using namespace workbooktest;

namespace {

// Shared set-up for tests that drive the highlights tab as a person would. A test calls open()
// with a function that fills the book, waits for the rows, then sends mouse and key events and
// reads the result from the outline's data roles, the stored highlights or the list of visited
// places. The list behind the tab is flat: chapter headers and highlights are counted together,
// and the rows of a closed chapter are not in it.
class WorkbookPanelTest : public ::testing::Test
{
protected:
    // Builds the tab from the data up: the book is filled, then the model, the highlighters'
    // coordinator and the tab are made and linked, and the tab is shown last. Without a seed the
    // book has no highlights, which is how the empty-state tests begin.
    void open(std::function<void(WorkbookWorld &)> seed = {})
    {
        if (seed)
            seed(world);
        // Made after the seed has run, so a seed may still replace parts of the world, such as its
        // table of contents.
        model = world.model();
        highlighters = std::make_unique<HighlightersCoordinator>(nullptr, true);
        highlighters->highlighterListViewModel = list.get();
        tab = std::make_unique<WorkbookAnnotationsViewController>();
        // The coordinator gets the tab as its parent window. The delete question is later looked
        // for as a sheet attached to this same tab.
        highlighters->parentWindow = tab.get();
        WorkbookAnnotationsViewController::Links links;
        links.model = model.get();
        links.highlightersCoordinator = highlighters.get();
        // Going to a highlight only writes down its place, so tests can compare the visits. No
        // book moves, and a test that needs the page to have loaded calls pageDidLoad itself.
        links.navigate = [this](const tessellor::QNBookLocation &at) { visited.append(at.getCFI()); };
        // Each place is on page "12", which makes the spoken texts and tooltips predictable.
        links.pageLabel = [](const tessellor::QNBookLocation &) { return QStringLiteral("12"); };
        tab->configure(links, clearCurrentPage.publisher());
        tab->resize(420, 700);
        tab->show();
        // Clicks and focus need a window that is really on the screen, so nothing is sent before
        // it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }

    // Waits until the flat list has exactly this many rows, chapter headers included: three
    // highlights in two chapters make five. While an empty state is shown it does not succeed,
    // whatever the count, so tests of empty states wait on something else.
    [[nodiscard]] bool waitForRows(int rows)
    {
        return testsupport::waitFor([&] { return tab->outlineModel()->rowCount() == rows && !tab->shownEmptyState(); },
                               20000);
    }

    QPoint centreOfRow(int row) const
    {
        // visualRect gives viewport coordinates, so events that use this point must go to the
        // viewport and not to the view itself.
        return tab->outlineView()->visualRect(tab->outlineModel()->index(row)).center();
    }

    void clickRow(int row)
    {
        QTest::mouseClick(tab->outlineView()->viewport(), Qt::LeftButton, {}, centreOfRow(row));
    }

    // The action menu on the screen, or none.
    AnnotationMenuCoordinator *shownMenu() const { return tab->shownAnnotationMenu(); }

    // The titles in the order shown, so a comparison checks the order of the menu as well as what
    // is in it.
    static QStringList itemsOf(AnnotationMenuCoordinator *menu)
    {
        QStringList items;
        for (SingleButtonViewController *row : menu->rows())
            items.append(row->theButton()->text());
        return items;
    }

    // The menu's row titled `title`, once the menu has the keyboard.
    static ButtonWithImageSpace *menuRow(AnnotationMenuCoordinator *menu, const QString &title)
    {
        // Gives null both when no row has the title and when the menu's window does not become
        // active in five seconds. Callers check the pointer before they send events to the button.
        for (SingleButtonViewController *row : menu->rows())
            if (row->theButton()->text() == title)
                return testsupport::waitFor([&] { return row->view()->window()->isActiveWindow(); }, 5000)
                    ? row->theButton()
                    : nullptr;
        return nullptr;
    }

    // Top-level windows on the screen.
    static int shownWindows()
    {
        // The total takes in the tab and whatever else is open, so tests compare it with an
        // earlier count and not with a fixed number.
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += w->isVisible() ? 1 : 0;
        return shown;
    }

    // Members are destroyed in reverse order: the tab goes before the coordinator, the model, the
    // list and the world that it was given pointers to. The world comes first also because the
    // list's initialiser uses it.
    WorkbookWorld world;
    std::unique_ptr<HighlighterListViewModel> list = std::make_unique<HighlighterListViewModel>(world.service, world.store());
    std::unique_ptr<WorkbookAnnotationsViewModel_V2> model;
    std::unique_ptr<HighlightersCoordinator> highlighters;
    std::unique_ptr<WorkbookAnnotationsViewController> tab;
    base::PassthroughSubject<base::Unit> clearCurrentPage;
    QStringList visited;
};

TEST_F(WorkbookPanelTest, ListsChaptersAndHighlightsFiltersByColourAndBack)
{
    open([](WorkbookWorld &w) {
        w.highlight(1, 2, "Yellow", "The first passage of the book");
        w.highlight(1, 4, "Green", "A green thought", "my note");
        w.highlight(2, 2, "Yellow", "Chapter two's passage");
    });
    // Two chapters and three highlights: row 0 is Chapter 1, rows 1 and 2 its highlights, row 3 is
    // Chapter 2 and row 4 its highlight.
    ASSERT_TRUE(waitForRows(5));
    EXPECT_EQ(tab->outlineModel()->index(0).data().toString(), "Chapter 1");
    EXPECT_EQ(tab->outlineModel()->index(3).data().toString(), "Chapter 2");
    EXPECT_TRUE(tab->outlineModel()->index(2).data(AnnotationOutlineModel::PageLabelRole).toString() == "12");
    EXPECT_EQ(tab->outlineModel()->index(3).data(Qt::AccessibleTextRole).toString(),
              "Chapter 2, Expanded, click to collapse");
    // A highlight's row is read as one sentence.
    const QString today = AnnotationOutlineModel::dateText(QDateTime::currentDateTimeUtc());
    // The date goes through the model's own dateText, so the expected sentence follows the
    // machine's locale. The note part is there because this highlight has a note; the next check
    // has none and ends with the words.
    EXPECT_EQ(tab->outlineModel()->index(2).data(Qt::AccessibleTextRole).toString(),
              "Green Highlight, page 12, created on: " + today + ", highlighted text: A green thought, note text: my note");
    EXPECT_EQ(tab->outlineModel()->index(4).data(Qt::AccessibleTextRole).toString(),
              "Yellow Highlight, page 12, created on: " + today + ", highlighted text: Chapter two's passage");
    tab->grab().save(testsupport::artifactPath("01-list.png"));
    // A click on a chapter closes it, and it says so.
    clickRow(3);
    // Closing Chapter 2 takes away row 4 only. Its header stays at row 3, where the checks below
    // read its new state.
    ASSERT_TRUE(waitForRows(4));
    EXPECT_EQ(tab->outlineModel()->index(3).data(Qt::AccessibleTextRole).toString(),
              "Chapter 2, Collapsed, click to expand");
    EXPECT_EQ(highlightstest::shownToolTip(tab->outlineModel()->index(3).data(Qt::ToolTipRole).toString()),
              "Chapter 2, Collapsed, click to expand");
    clickRow(3);
    ASSERT_TRUE(waitForRows(5));

    // The bar offers the two colours the book uses, not Blue.
    FiltersViewController *bar = tab->filtersVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->highlighters().size() == 2; }, 5000));
    // The swatch is found by its accessible name, so the test does not depend on the order of the
    // colours in the bar.
    QToolButton *green = nullptr;
    for (int i = 0; i < 2; ++i)
        if (bar->swatch(i)->accessibleName() == "Filter by: Green")
            green = bar->swatch(i);
    ASSERT_NE(green, nullptr);
    ASSERT_TRUE(green->isVisible());
    QTest::mouseClick(green, Qt::LeftButton);
    // The chapter header stays above the one highlight left, so one match makes two rows. Chapter
    // 2 has no green highlight and loses its header.
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(bar->selectedHighlightTextField()->text(), "Filter by: Green");
    EXPECT_TRUE(bar->clearFiltersButton()->isVisible());
    tab->grab().save(testsupport::artifactPath("02-filtered.png"));
    // The same swatch again shows everything.
    QTest::mouseClick(green, Qt::LeftButton);
    ASSERT_TRUE(waitForRows(5));
    EXPECT_EQ(bar->selectedHighlightTextField()->text(), "Filter by highlighter");
    // The clear button shows while a filter is on and goes when the swatch is pressed a second
    // time.
    EXPECT_FALSE(bar->clearFiltersButton()->isVisible());

    // Notes only, then Clear.
    QTest::mouseClick(bar->notesButton(), Qt::LeftButton);
    // One highlight has a note, the green one, which again gives its chapter and itself.
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(bar->selectedHighlightTextField()->text(), "Filter by: Highlights with notes");
    QTest::mouseClick(bar->clearFiltersButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRows(5));
}

// Whatever the panel's width, the filter label says the whole of what is
// filtered: the swatches that leave it no room go under the overflow button.
TEST_F(WorkbookPanelTest, TheFilterLabelKeepsItsWholeTextAtEveryWidthOfThePanel)
{
    open([](WorkbookWorld &w) {
        w.highlight(1, 2, "Yellow", "one");
        w.highlight(1, 3, "Green", "two", "a note");
        w.highlight(1, 4, "Blue", "three");
    });
    ASSERT_TRUE(waitForRows(4));
    FiltersViewController *bar = tab->filtersVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->highlighters().size() == 3; }, 5000));
    // Whichever colour comes first will do, as the label's text is read back rather than assumed.
    // A filter must be on, since the text then holds a highlighter's name.
    QTest::mouseClick(bar->swatch(0), Qt::LeftButton);
    const QString filtered = bar->selectedHighlightTextField()->text();
    ASSERT_TRUE(filtered.startsWith("Filter by: ")) << filtered.toStdString();
    // The panel's narrowest and its default widths.
    for (const int width : { 434, 340 }) {
        SCOPED_TRACE(width);
        tab->resize(width, 700);
        QLabel *label = bar->selectedHighlightTextField();
        // A resize may reach the window later, or be held at a minimum, so the test waits for the
        // real width and prints it on failure.
        ASSERT_TRUE(testsupport::waitFor([&] { return tab->width() == width && label->isVisible(); }, 5000))
            << tab->width();
        // Lets layout work still in the queue finish, so the geometry read below is the final one.
        QCoreApplication::processEvents();
        // Compares the room the label has with the full advance of its text, so a name that is cut
        // off at the end fails.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->width();
        // Nothing of the bar is pushed over the label or out of the bar.
        for (QWidget *control : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Hidden controls, such as swatches moved under the overflow button, keep a geometry
            // that means nothing here, and the label would of course meet itself.
            if (!control->isVisible() || control == label)
                continue;
            EXPECT_FALSE(control->geometry().intersects(label->geometry())) << control->metaObject()->className();
            EXPECT_LE(control->geometry().right(), bar->rect().right());
        }
        tab->grab().save(testsupport::artifactPath(QStringLiteral("03-filter-bar-%1.png").arg(width)));
    }
}

// A chapter's title, a highlighter's name, highlighted words and a note that
// look like markup show as they are written, in the rows' tooltips and in
// the filter bar's.
TEST_F(WorkbookPanelTest, TitlesNamesWordsAndNotesShowAsWritten)
{
    const QString chapter = QStringLiteral("<b>Salt</b> & Sea");
    const QString name = QStringLiteral("<i>Tide</i> & <u>Moon</u>");
    const QString words = QStringLiteral("<h1>alder</h1> &amp; ash");
    const QString note = QStringLiteral("<b>neap</b> & spring");
    open([&](WorkbookWorld &w) {
        // Replaces the whole table of contents with one chapter. This works because open() runs
        // the seed before it makes the model.
        w.toc = std::make_shared<tessellor::QNTableOfContentsCollection>(QList<tessellor::TableOfContentsItem> {
            { chapter, QString(), 1, tessellor::TableOfContentsItem::Kind::chapter,
              at(QStringLiteral("epubcfi(/6/4[ch1]!/4)")), QString(), {} } });
        // The label changes before the highlight is made, because the next line asks for the
        // highlighter by its new name.
        w.byLabel(QStringLiteral("Green"))->setLabel(name);
        w.highlight(1, 2, name, words, note);
    });
    ASSERT_TRUE(waitForRows(2));
    // Compares the tooltip as a person would see it. Qt draws a tooltip that looks like markup as
    // rich text, which would swallow the tags of such a title.
    const auto tip = [&](int row) {
        return highlightstest::shownToolTip(tab->outlineModel()->index(row).data(Qt::ToolTipRole).toString());
    };
    EXPECT_EQ(tip(0), chapter + QStringLiteral(", Expanded, click to collapse"));
    // The start and the end are checked apart, leaving out the date between them.
    EXPECT_TRUE(tip(1).startsWith(name + QStringLiteral(" Highlight, page 12, created on: "))) << tip(1).toStdString();
    EXPECT_TRUE(tip(1).endsWith(QStringLiteral(", highlighted text: ") + words + QStringLiteral(", note text: ") + note))
        << tip(1).toStdString();

    FiltersViewController *bar = tab->filtersVC();
    // Only the renamed highlighter is used in this book, so the bar has one swatch. Its place is
    // checked too, as swatch(0) is used right after.
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->highlighters().size() == 1 && bar->swatch(0); }, 5000));
    EXPECT_EQ(highlightstest::shownToolTip(bar->swatch(0)->toolTip()), QStringLiteral("Filter by: ") + name);
    QTest::mouseClick(bar->swatch(0), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->selectedHighlightTextField()->text() == QStringLiteral("Filter by: ") + name; },
                                5000));
    // A label left to detect its format could take a name like this one for rich text. With the
    // plain format set, the tags are shown as characters.
    EXPECT_EQ(bar->selectedHighlightTextField()->textFormat(), Qt::PlainText);
}

TEST_F(WorkbookPanelTest, EmptyStatesReadRight)
{
    open();
    // waitForRows cannot be used here, as it does not succeed while an empty state is shown. The
    // count of published runs tells that grouping is done.
    ASSERT_TRUE(testsupport::waitFor([&] { return model->runsPublished() >= 1; }, 20000));
    // The cast gives null for another kind of empty state, so the check below tests which screen
    // is shown and not just that there is one.
    auto *none = qobject_cast<AnnotationsNullViewController *>(tab->shownEmptyState());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->headerTextField()->text(), "Save important concepts, keywords or quotes all in one place.");
    // With no highlights there is nothing to filter, so the bar is hidden. Further down it stays
    // in sight, because there the filter itself is what emptied the list.
    EXPECT_FALSE(tab->filtersVC()->isVisible());
    tab->grab().save(testsupport::artifactPath("03-empty.png"));

    // With a highlight, the notes filter that matches nothing says so and clears.
    world.highlight(1, 2, "Yellow", "no note here");
    // The highlight was added to the open tab, so this also checks that the empty state gives way
    // to rows without the tab being made again.
    ASSERT_TRUE(waitForRows(2));
    QTest::mouseClick(tab->filtersVC()->notesButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return qobject_cast<AnnotationsNoteFilterNullViewController *>(tab->shownEmptyState()); }, 20000));
    // Looked up again once the wait has seen it, as the wait gives back only whether it succeeded.
    auto *notes = qobject_cast<AnnotationsNoteFilterNullViewController *>(tab->shownEmptyState());
    EXPECT_TRUE(tab->filtersVC()->isVisible());
    EXPECT_EQ(notes->findChild<QLabel *>("instructionsTextField")->text(), "No highlights with notes have been created");
    tab->grab().save(testsupport::artifactPath("04-no-notes.png"));
    // The screen's own clear button takes the filter off, and the chapter and its highlight come
    // back.
    QTest::mouseClick(notes->clearFiltersButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRows(2));
}

// Made in one appearance and switched to the other while shown, the tab's
// grounds and texts take the new look together, with and without rows.
TEST_F(WorkbookPanelTest, ALiveSwitchReachesEveryGroundAndTextOfTheTab)
{
    ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
    open();
    ASSERT_TRUE(testsupport::waitFor([&] { return model->runsPublished() >= 1; }, 20000));
    // Goes dark and then light. The tab was made in light, so the first step is a real change, and
    // ending in light makes it one for the second call too.
    const auto check = [&](const char *name) {
        for (const auto appearance : { Appearance::dark, Appearance::light }) {
            const bool dark = appearance == Appearance::dark;
            SCOPED_TRACE(std::string(name) + (dark ? " dark" : " light"));
            ASSERT_TRUE(testsupport::switchAppearance(appearance));
            // Texts and grounds are judged from one picture of the tab, so a part that kept the
            // old look shows up against the rest.
            const QImage shot = tab->grab().toImage();
            shot.save(testsupport::artifactPath(QStringLiteral("live-%1-%2.png").arg(QLatin1String(name), dark ? "dark" : "light")));
            // Each text found too faint is reported as its own failure and the loop goes on, so
            // one run lists them all.
            for (const auto &text : testsupport::faintTextsOf(tab.get(), shot))
                ADD_FAILURE() << text;
            // No band of the look before: the grounds are the new look's.
            if (dark)
                EXPECT_LT(meanLightness(shot), 0.3);
            else
                EXPECT_GT(meanLightness(shot), 0.7);
        }
    };
    check("empty");
    world.highlight(1, 2, "Yellow", "A passage of the first chapter", "its note");
    ASSERT_TRUE(waitForRows(2));
    check("rows");
    // The appearance belongs to the whole application and would otherwise carry over to later
    // tests.
    ASSERT_TRUE(testsupport::restoreAppearance());
}

TEST(WorkbookEmptyStates, TheStudyTipOpensThePreferencesWhereItSays)
{
    struct Case
    {
        const char *name;
        // Makes the screen inside the loop. The caller takes ownership of the bare pointer, which
        // the unique_ptr below does.
        std::function<WorkbookEmptyState *()> make;
        // Whether a click on the tip outside its link counts as well.
        bool clickAwayFromTheLink;
    };
    // The first-highlight screen's whole tip is the way there; the
    // highlighter-filter screen's only its "Reader Preferences (Aa)".
    const QList<Case> cases {
        { "first highlight", [] { return new AnnotationsNullViewController; }, true },
        { "highlighter filter", [] { return new AnnotationsHighlightFilterNullViewController; }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<WorkbookEmptyState> screen(c.make());
        int opened = 0;
        // Counts the calls, so a click that opened the preferences twice would be seen as well as
        // one that did nothing.
        screen->showDisplayPreferencesMethod = [&] { ++opened; };
        screen->resize(420, 700);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        QPushButton *tip = screen->studyTipInstructionsButton();
        StudyTipText *text = screen->studyTipText();
        // The rectangles are in the text's own coordinates, while the clicks go to the button
        // around it. Hence the mapTo calls below.
        const QList<QRectF> link = text->linkRects();
        ASSERT_FALSE(link.isEmpty());
        // Away from the link: the tip's first word.
        QTest::mouseClick(tip, Qt::LeftButton, {}, text->mapTo(tip, QPoint(4, 4)));
        EXPECT_EQ(opened, c.clickAwayFromTheLink ? 1 : 0);
        const int before = opened;
        QTest::mouseClick(tip, Qt::LeftButton, {}, text->mapTo(tip, link.first().center().toPoint()));
        // A click on the link adds one on either screen. The count goes 1, 2, 3 on the
        // first-highlight screen and 0, 1, 2 on the other.
        EXPECT_EQ(opened, before + 1);
        tip->setFocus();
        QTest::keyClick(tip, Qt::Key_Space);
        // From the keyboard there is no position to judge, so Space opens the preferences on both
        // screens.
        EXPECT_EQ(opened, before + 2);
        screen->grab().save(testsupport::artifactPath(QStringLiteral("15-study-tip-%1.png").arg(c.name)));
    }
}

TEST_F(WorkbookPanelTest, AClickVisitsTheHighlightAndMarksItUntilTheReaderMoves)
{
    tessellor::QNHighlightToken token;
    open([&](WorkbookWorld &w) { token = w.highlight(2, 3, "Yellow", "visit me"); });
    ASSERT_TRUE(waitForRows(2));
    // The dots of the first wait have gone with it.
    EXPECT_TRUE(tab->progressIndicatorVC()->parentView()->isHidden());
    clickRow(1);
    // The place visited is the start of the highlight, at offset 0, and it is recorded before the
    // click returns, so no wait is needed.
    ASSERT_EQ(visited, QStringList { cfi(2, 3, 0) });
    // They show while the book moves, until its page has loaded.
    EXPECT_TRUE(tab->pageLoadPending());
    EXPECT_TRUE(tab->progressIndicatorVC()->parentView()->isVisible());
    // The links here move no book, so the test itself has to report the loaded page that hides the
    // dots.
    tab->pageDidLoad();
    EXPECT_TRUE(tab->progressIndicatorVC()->parentView()->isHidden());
    // The mark outlasts the loading of the page. It goes when clearCurrentPage sends, which stands
    // for the reader having moved on.
    EXPECT_TRUE(tab->outlineModel()->index(1).data(AnnotationOutlineModel::CurrentPageRole).toBool());
    EXPECT_TRUE(tab->outlineModel()->index(1).data(Qt::AccessibleTextRole).toString().endsWith(" - Current Page"));
    tab->grab().save(testsupport::artifactPath("05-current-page.png"));
    clearCurrentPage.send({});
    EXPECT_FALSE(tab->outlineModel()->index(1).data(AnnotationOutlineModel::CurrentPageRole).toBool());
    // The keyboard does the same: Return on the row.
    tab->outlineView()->setFocus();
    tab->outlineView()->setCurrentIndex(tab->outlineModel()->index(1));
    QTest::keyClick(tab->outlineView(), Qt::Key_Return);
    // The second visit comes from the key, added to the one from the click.
    EXPECT_EQ(visited.size(), 2);
    // A chapter row folds and unfolds its highlights; its chevron turns.
    const qint32 chapter = tab->outlineModel()->index(0).data(AnnotationOutlineModel::SectionIdRole).toInt();
    clickRow(0);
    ASSERT_TRUE(waitForRows(1));
    // Read as soon as the row count has changed: the rows go at once while the chevron is still on
    // its way.
    EXPECT_TRUE(tab->isChevronTurning(chapter));
    ASSERT_TRUE(testsupport::waitFor([&] { return !tab->isChevronTurning(chapter); }, 5000));
    // With the only chapter closed there is something to expand and nothing to collapse, and the
    // two buttons follow that.
    EXPECT_TRUE(tab->expandButton()->isEnabled());
    EXPECT_FALSE(tab->collapseButton()->isEnabled());
    QTest::mouseClick(tab->expandButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRows(2));
    // With motion reduced it turns at once.
    AccessibilitySettings::instance().setReduceMotion(true);
    clickRow(0);
    ASSERT_TRUE(waitForRows(1));
    EXPECT_FALSE(tab->isChevronTurning(chapter));
    // The setting is one shared instance, so it is put back or later tests would run without
    // animation.
    AccessibilitySettings::instance().setReduceMotion(false);
}

// A click on a row's note starts editing it, the book staying where it is;
// a click on the rest of the row visits the highlight.
TEST_F(WorkbookPanelTest, AClickOnTheNoteEditsItAndOnTheRestOfTheRowVisits)
{
    tessellor::QNHighlightToken token;
    open([&](WorkbookWorld &w) { token = w.highlight(2, 3, "Yellow", "the passage", "the note to change"); });
    ASSERT_TRUE(waitForRows(2));
    const QModelIndex row = tab->outlineModel()->index(1);
    // The delegate works out the note's place from the row's rectangle, so both are in viewport
    // coordinates and the centre can be clicked directly.
    const QRect note = tab->rowDelegate()->noteRect(row, tab->outlineView()->visualRect(row));
    ASSERT_FALSE(note.isEmpty());
    QTest::mouseClick(tab->outlineView()->viewport(), Qt::LeftButton, {}, note.center());
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() && tab->noteEditor()->hasFocus(); }, 5000));
    EXPECT_EQ(tab->noteEditor()->toPlainText(), "the note to change");
    // A click on the note must not count as a visit as well.
    EXPECT_TRUE(visited.isEmpty());
    tab->grab().save(testsupport::artifactPath("05-note-clicked.png"));
    QTest::mouseClick(tab->noteEditorBox()->cancelButton(), Qt::LeftButton);
    // The editor has to be gone before the next click, which would otherwise be a click away from
    // an open note.
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() == nullptr; }, 5000));
    // Above the note: the highlighted text.
    const QRect shown = tab->outlineView()->visualRect(row);
    // Uses the same x as the click on the note and a y just inside the top of the row, so the
    // height alone decides between editing and visiting.
    QTest::mouseClick(tab->outlineView()->viewport(), Qt::LeftButton, {}, QPoint(note.center().x(), shown.top() + 8));
    EXPECT_EQ(visited, QStringList { cfi(2, 3, 0) });
    EXPECT_EQ(tab->noteEditor(), nullptr);
}

TEST_F(WorkbookPanelTest, TheListWaitsWithDotsUntilItsFirstRows)
{
    // Until it has its model, and the model its first rows.
    WorkbookAnnotationsViewController waiting;
    waiting.resize(420, 300);
    waiting.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&waiting));
    // This tab was never configured, so it has no model, and the dots must run from the first
    // showing.
    EXPECT_TRUE(waiting.progressIndicatorVC()->parentView()->isVisible());
    EXPECT_TRUE(waiting.progressIndicatorVC()->progressTimer().isActive());
    waiting.grab().save(testsupport::artifactPath("12-waiting.png"));
    open();
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->shownEmptyState() != nullptr && model->runsPublished() >= 1; }, 20000));
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->progressIndicatorVC()->parentView()->isHidden(); }, 5000));
    // Hiding the dots is not enough: their timer has to stop too, or it would go on firing behind
    // the list.
    EXPECT_FALSE(tab->progressIndicatorVC()->progressTimer().isActive());

    // The panel's own dots run from its start until the coordinator stops them.
    WorkbookViewController panel;
    // Asking for the view is enough here. The panel is not put on the screen, so the checks use
    // isHidden, as isVisible is false for anything in a window that is not shown.
    panel.view();
    EXPECT_FALSE(panel.progressIndicatorVC()->parentView()->isHidden());
    EXPECT_TRUE(panel.progressIndicatorVC()->progressTimer().isActive());
    panel.progressIndicatorVC()->animate(false);
    EXPECT_TRUE(panel.progressIndicatorVC()->parentView()->isHidden());
}

TEST_F(WorkbookPanelTest, TheMenuKeyOpensOneMenu)
{
    open([&](WorkbookWorld &w) { w.highlight(1, 2, "Yellow", "one"); });
    ASSERT_TRUE(waitForRows(2));
    QTreeView *list = tab->outlineView();
    tab->activateWindow();
    // Keyboard focus in Qt belongs to the active window, so the tab is made active before the list
    // is given the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    list->setFocus();
    list->setCurrentIndex(tab->outlineModel()->index(1));
    // Counted before the menu opens. Exactly one more window afterwards means that one menu came
    // from the two events.
    const int before = shownWindows();
    // The key reaches the list as the platform's context-menu request and
    // as the key itself; a second menu over the first would take the keys
    // a person then types into the note.
    const QPoint at = list->visualRect(list->currentIndex()).center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list, &request);
    QTest::keyClick(list, Qt::Key_Menu);
    ASSERT_TRUE(testsupport::waitFor([&] { return shownMenu() != nullptr; }, 5000));
    // Leaves time for a second menu to appear, which the count below would then catch.
    testsupport::wait(50);
    EXPECT_EQ(shownWindows(), before + 1);
    // Below the row's More Options button, centred on it.
    QToolButton *more = tab->moreOptionsButton();
    // The middle of the button's lower edge on the screen, the point the menu hangs from.
    const QPoint below = more->mapToGlobal(QPoint(more->width() / 2, more->height()));
    const QRect menu = shownMenu()->currentPopup()->window()->geometry();
    // 130 is half of the menu's width of 260, so this checks that the menu is centred under the
    // button.
    EXPECT_EQ(menu.left() + 130, below.x());
    EXPECT_EQ(menu.top(), below.y() + 10);
    // Escape closes it; the keyboard is back in the list.
    ButtonWithImageSpace *first = menuRow(shownMenu(), "View in Book");
    ASSERT_TRUE(first);
    ASSERT_TRUE(testsupport::waitFor([&] { return first->hasFocus(); }, 5000));
    QTest::keyClick(first, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return shownMenu() == nullptr; }, 5000));
    // Closing by Escape gives the focus back to the list. Without that, a person at the keyboard
    // would have lost their place.
    ASSERT_TRUE(testsupport::waitFor([&] { return list->hasFocus(); }, 5000));
}

TEST_F(WorkbookPanelTest, TheMoreOptionsButtonOfARowOpensItsMenuByPointerAndKeys)
{
    tessellor::QNHighlightToken first, second;
    open([&](WorkbookWorld &w) {
        first = w.highlight(1, 2, "Yellow", "one", "a note");
        second = w.highlight(1, 3, "Yellow", "two");
    });
    ASSERT_TRUE(waitForRows(3));
    QToolButton *more = tab->moreOptionsButton();
    EXPECT_FALSE(more->isVisible());
    // The pointer over a highlight's row shows its button in the row; over
    // a chapter, none.
    QTest::mouseMove(tab->outlineView()->viewport(), centreOfRow(1));
    // Visible alone is not enough: one button serves all rows, so the row it stands for is checked
    // as well.
    ASSERT_TRUE(testsupport::waitFor([&] { return more->isVisible() && tab->moreOptionsRow() == 1; }, 5000));
    // The whole button must lie within the row, not just touch it.
    EXPECT_TRUE(tab->outlineView()->visualRect(tab->outlineModel()->index(1)).contains(more->geometry()));
    EXPECT_EQ(more->accessibleName(), "More Options");
    tab->grab().save(testsupport::artifactPath("08-more-options.png"));
    QTest::mouseMove(tab->outlineView()->viewport(), centreOfRow(0));
    ASSERT_TRUE(testsupport::waitFor([&] { return !more->isVisible(); }, 5000));
    // A click on it opens the row's own menu; View in Book takes the book
    // there and marks the row.
    QTest::mouseMove(tab->outlineView()->viewport(), centreOfRow(1));
    ASSERT_TRUE(testsupport::waitFor([&] { return more->isVisible(); }, 5000));
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return shownMenu() != nullptr; }, 5000));
    AnnotationMenuCoordinator *menu = shownMenu();
    // The menu on the screen is the one kept by that row's cell, found by the highlight's id.
    EXPECT_EQ(menu, tab->annotationItemCell(first.id)->existingMenuCoordinator());
    // The last entry depends on the note: this highlight has one, so it reads "Edit Note", while
    // the other row's menu says "Add Note".
    EXPECT_EQ(itemsOf(menu), (QStringList { "View in Book", "Delete highlight", "Edit Note" }));
    EXPECT_EQ(menu->currentPopup()->window()->size(), QSize(260, 100));
    ButtonWithImageSpace *view = menuRow(menu, "View in Book");
    ASSERT_TRUE(view);
    menu->currentPopup()->window()->grab().save(testsupport::artifactPath("08-annotation-menu.png"));
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return visited.size() == 1; }, 5000));
    EXPECT_EQ(visited, QStringList { cfi(1, 2, 0) });
    // The menu is closed by the time the book is told to move, so no wait stands here.
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_TRUE(tab->outlineModel()->index(1).data(AnnotationOutlineModel::CurrentPageRole).toBool());

    // A right click opens the menu where the pointer is.
    const QPoint at = centreOfRow(2);
    QTest::mouseMove(tab->outlineView()->viewport(), at);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, tab->outlineView()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tab->outlineView()->viewport(), &rightClick);
    ASSERT_TRUE(testsupport::waitFor([&] { return shownMenu() != nullptr; }, 5000));
    EXPECT_EQ(itemsOf(shownMenu()), (QStringList { "View in Book", "Delete highlight", "Add Note" }));
    const QRect placed = shownMenu()->currentPopup()->window()->geometry();
    // Placed like the button's menu, with the pointer in place of the button: centred on it and 10
    // below.
    EXPECT_EQ(placed.left() + 130, tab->outlineView()->viewport()->mapToGlobal(at).x());
    EXPECT_EQ(placed.top(), tab->outlineView()->viewport()->mapToGlobal(at).y() + 10);
    shownMenu()->currentPopup()->closePopup();
    ASSERT_TRUE(testsupport::waitFor([&] { return shownMenu() == nullptr; }, 5000));

    // From the keyboard: the list's current row (the keys take the button
    // from the pointer's row), Tab to its button, Space, and Add Note with
    // the arrows; the note's editor has the keyboard.
    QTreeView *list = tab->outlineView();
    tab->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    list->setFocus();
    list->setCurrentIndex(tab->outlineModel()->index(1));
    // Down moves the current row from 1 to 2, so the button must follow the keyboard's row.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(testsupport::waitFor([&] { return more->isVisible() && tab->moreOptionsRow() == 2; }, 5000));
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return more->hasFocus(); }, 5000));
    // Taking the focus must not move the button to another row, or Space would open the menu of
    // the wrong highlight.
    EXPECT_EQ(tab->moreOptionsRow(), 2);
    QTest::keyClick(more, Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return shownMenu() != nullptr; }, 5000));
    menu = shownMenu();
    EXPECT_EQ(itemsOf(menu), (QStringList { "View in Book", "Delete highlight", "Add Note" }));
    ButtonWithImageSpace *row = menu->rows().at(0)->theButton();
    ASSERT_TRUE(testsupport::waitFor([&] { return row->hasFocus(); }, 5000));
    // Walks from the first entry to the third. Each key goes to the entry that has the focus, and
    // the next is sent only when the focus has moved on.
    for (int i = 1; i < 3; ++i) {
        QTest::keyClick(row, Qt::Key_Down);
        ButtonWithImageSpace *next = menu->rows().at(i)->theButton();
        ASSERT_TRUE(testsupport::waitFor([&] { return next->hasFocus(); }, 5000));
        row = next;
    }
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() && tab->noteEditor()->hasFocus(); }, 5000));
    // The editor knows which highlight it edits, so this shows that the menu acted on the
    // keyboard's row.
    EXPECT_EQ(tab->noteEditor()->highlightId, second.id);
    EXPECT_EQ(shownMenu(), nullptr);

    // Escape from a menu opened on the button gives the keyboard back to
    // the button.
    tab->commitEditing();
    // Back to the list after the note, now for row 2 directly, to reach the button with Tab once
    // more.
    list->setFocus();
    list->setCurrentIndex(tab->outlineModel()->index(2));
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return more->hasFocus(); }, 5000));
    QTest::keyClick(more, Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return shownMenu() != nullptr; }, 5000));
    row = shownMenu()->rows().at(0)->theButton();
    ASSERT_TRUE(testsupport::waitFor([&] { return row->hasFocus(); }, 5000));
    QTest::keyClick(row, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return shownMenu() == nullptr; }, 5000));
    // The button must stay on the screen as well, since a hidden widget could not keep the focus.
    ASSERT_TRUE(testsupport::waitFor([&] { return more->hasFocus() && more->isVisible(); }, 5000));
    EXPECT_EQ(tab->moreOptionsRow(), 2);
}

// Delete highlight in a row's menu goes through the highlighters'
// coordinator: at once without a note, after a question with one.
TEST_F(WorkbookPanelTest, TheMenusDeleteRemovesTheHighlightAskingFirstWhenItHasANote)
{
    tessellor::QNHighlightToken plain, noted;
    open([&](WorkbookWorld &w) {
        plain = w.highlight(1, 2, "Yellow", "plain");
        noted = w.highlight(1, 3, "Yellow", "noted", "a note to lose");
    });
    ASSERT_TRUE(waitForRows(3));
    // Opens a row's menu through its button and presses one entry. It ends early when no menu
    // came, so the calls after that do not meet a null pointer; the failure has been recorded by
    // then.
    const auto choose = [&](int listRow, const QString &title) {
        QTest::mouseMove(tab->outlineView()->viewport(), centreOfRow(listRow));
        EXPECT_TRUE(testsupport::waitFor([&] { return tab->moreOptionsButton()->isVisible()
                                                  && tab->moreOptionsRow() == listRow; }, 5000));
        QTest::mouseClick(tab->moreOptionsButton(), Qt::LeftButton);
        EXPECT_TRUE(testsupport::waitFor([&] { return shownMenu() != nullptr; }, 5000));
        if (!shownMenu())
            return;
        ButtonWithImageSpace *button = menuRow(shownMenu(), title);
        EXPECT_TRUE(button);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
    };
    choose(1, "Delete highlight");
    // No question was asked, and the row went by itself: the chapter and the highlight with the
    // note are left.
    ASSERT_TRUE(waitForRows(2));
    EXPECT_FALSE(world.book->highlights()->contains(plain));
    // The row that went took its menu with it.
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->annotationItemCell(plain.id) == nullptr; }, 5000));

    // Row 1 again: the highlight with the note was at row 2 and moved up when the first one went.
    choose(1, "Delete highlight");
    QWidget *sheet = nullptr;
    // The sheet is stored inside the condition, so the pointer used below is the one that was seen
    // visible.
    ASSERT_TRUE(testsupport::waitFor([&] { return (sheet = WindowSheets::attachedSheet(tab.get())) && sheet->isVisible(); },
                                5000))
        << "no question asked";
    auto *question = sheet->findChild<AskQuestionViewController *>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->headerLabel()->text(), "Delete note & highlight?");
    // While the question is open nothing has been deleted yet. Only its OK button does that,
    // below.
    EXPECT_TRUE(world.book->highlights()->contains(noted));
    sheet->grab().save(testsupport::artifactPath("08-delete-question.png"));
    QTest::mouseClick(question->okButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !world.book->highlights()->contains(noted); }, 5000));
}

TEST_F(WorkbookPanelTest, TheNoteEditorSavesAndCancelsWithItsButtons)
{
    tessellor::QNHighlightToken a;
    open([&](WorkbookWorld &w) { a = w.highlight(1, 2, "Yellow", "first"); });
    ASSERT_TRUE(waitForRows(2));
    // Reads the note from the book's own highlights and not from the tab, so it tells what was
    // really saved.
    const auto stored = [&] { return world.book->highlights()->getNoteText(a); };

    // Cancel: what was typed goes, the note stays as it was.
    tab->editNote(a.id);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() && tab->noteEditor()->hasFocus(); }, 5000));
    NoteEditorBox *box = tab->noteEditorBox();
    ASSERT_TRUE(box->saveButton()->isVisible() && box->cancelButton()->isVisible());
    EXPECT_EQ(box->saveButton()->accessibleName(), "Save");
    EXPECT_EQ(box->cancelButton()->accessibleName(), "Cancel");
    QTest::keyClicks(tab->noteEditor(), "dropped");
    tab->grab().save(testsupport::artifactPath("09-note-editor-buttons.png"));
    QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() == nullptr; }, 5000));
    // In Qt a null string equals an empty one, so this holds whether the book gives no note or a
    // blank one.
    EXPECT_EQ(stored(), QString());

    // Save: a click on it leaves the keyboard in the note until it saves.
    tab->editNote(a.id);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() && tab->noteEditor()->hasFocus(); }, 5000));
    QTest::keyClicks(tab->noteEditor(), "saved by its button");
    QTest::mouseClick(tab->noteEditorBox()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return stored() == "saved by its button"; }, 5000)) << stored().toStdString();
    // Saving by the button closes the editor as well.
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() == nullptr; }, 5000));

    // Tab goes from the note to Save and Cancel, the note still open;
    // on out of them, it is saved.
    tab->editNote(a.id);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() && tab->noteEditor()->hasFocus(); }, 5000));
    // The editor opens with the stored note and the cursor at its end, so these characters are
    // added to it, as the last check shows.
    QTest::keyClicks(tab->noteEditor(), ", then tabbed");
    // Opening the editor again may bring a new box, so the earlier pointer is not used further.
    box = tab->noteEditorBox();
    QTest::keyClick(tab->noteEditor(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return box->saveButton()->hasFocus(); }, 5000));
    QTest::keyClick(box->saveButton(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return box->cancelButton()->hasFocus(); }, 5000));
    // Moving to the note's own buttons does not count as leaving it: nothing is stored and the
    // editor is still open.
    EXPECT_EQ(stored(), "saved by its button");
    EXPECT_NE(tab->noteEditor(), nullptr);
    // The third Tab leaves the box altogether, and that is what saves.
    QTest::keyClick(box->cancelButton(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return stored() == "saved by its button, then tabbed"; }, 5000))
        << stored().toStdString();
}

TEST_F(WorkbookPanelTest, HighlightersThatDoNotFitAreOfferedInAGridUnderTheOverflowButton)
{
    open([](WorkbookWorld &w) {
        w.highlight(1, 2, "Yellow", "yellow");
        w.highlight(1, 3, "Green", "green");
        w.highlight(1, 4, "Blue", "blue");
    });
    // Too narrow for the three swatches.
    tab->resize(300, 700);
    ASSERT_TRUE(waitForRows(4));
    FiltersViewController *bar = tab->filtersVC();
    // How many swatches fit is left open. The test needs at least one that does not, and works out
    // the rest from the count.
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->highlighters().size() == 3 && bar->shownCount() < 3; }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->overflowButton()->isVisible(); }, 5000));
    const int shown = bar->shownCount();
    QTest::mouseClick(bar->overflowButton(), Qt::LeftButton);
    FilterOverflowViewController *grid = bar->filterOverflowVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->isVisible(); }, 5000));
    // Those that did not fit, in one row, in the bar's order.
    const int rest = 3 - shown;
    // What the bar shows and what the grid offers must add up to the three highlighters, with none
    // left out or offered twice.
    ASSERT_EQ(grid->highlightButtons().size(), rest);
    for (int i = 0; i < rest; ++i)
        EXPECT_EQ(grid->highlightButtons()[i]->accessibleName(), "Filter by: " + bar->highlighters()[shown + i]->getLabel());
    // Each swatch is 34 wide with 12 between two, plus 16: one left over gives 34 + 0 + 16 = 50,
    // two give 68 + 12 + 16 = 96. The height stays 36, as it is one row.
    EXPECT_EQ(grid->scrollArea()->size(), QSize(34 * rest + 12 * (rest - 1) + 16, 36));
    // The grid under the filter bar has no button for a new highlighter; the bar has its own.
    EXPECT_EQ(grid->addButton(), nullptr);
    grid->grab().save(testsupport::artifactPath("10-more-highlighters.png"));
    // The pointer over a swatch names its highlighter in the bar.
    QToolButton *last = grid->highlightButtons().last();
    const QString name = bar->highlighters()[2]->getLabel();
    QTest::mouseMove(last);
    // While the pointer is over a swatch the label has the bare name. The words "Filter by: " come
    // once it is pressed.
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->selectedHighlightTextField()->text() == name; }, 5000));
    // A press filters by it and closes the grid.
    QTest::mouseClick(last, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !grid->isVisible(); }, 5000));
    // The bar and the grid share the same highlighter objects, so the pointers can be compared.
    EXPECT_EQ(bar->filteredByHighlighter(), bar->highlighters()[2]);
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(bar->selectedHighlightTextField()->text(), "Filter by: " + name);
}

TEST(WorkbookOverflowGrid, SizesItsGridAndEndsItWithTheAddButton)
{
    WorkbookWorld world;
    const auto yellow = world.byLabel("Yellow");
    struct Case
    {
        int entries;
        bool addButton;
        // The size the layout reports for the grid. Five entries give 34 * 5 + 12 * 4 + 16 = 234
        // by 52, and a full row is fixed at 266. From two rows on the height has 2 more: 7 entries
        // give 68 + 12 + 2 + 16 = 98. With none the width is 0 - 12 + 16 = 4.
        QSize size;
        // The rows really laid out, which may be more than are in sight: 19 entries make four
        // rows, but the height stays that of three, 102 + 24 + 2 + 16 = 144.
        int rows;
    };
    // Six cells a row; three rows in sight, the rest scrolled.
    const QList<Case> cases {
        { 5, false, { 34 * 5 + 12 * 4 + 16, 36 + 16 }, 1 },   { 6, false, { 266, 36 + 16 }, 1 },
        { 7, false, { 266, 34 * 2 + 12 + 2 + 16 }, 2 },       { 19, false, { 266, 34 * 3 + 12 * 2 + 2 + 16 }, 4 },
        { 0, false, { 4, 36 + 16 }, 1 },                      { 6, true, { 266, 34 * 2 + 12 + 2 + 16 }, 2 },
    };
    FilterOverflowViewController grid;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries" << (c.addButton ? " and the add button" : ""));
        // The same highlighter repeated, as the sizes depend on the number of entries and not on
        // what they are.
        grid.highlighters = QList<std::shared_ptr<tessellor::QNHighlighter>>(c.entries, yellow);
        // An empty function means no add button. With one, the button takes a cell after the last
        // entry, so six entries and the button need seven cells and a second row.
        grid.onAddNew = c.addButton ? std::function<void()>([] {}) : std::function<void()>();
        EXPECT_EQ(grid.layoutHighlighterButtons(0, nullptr), c.size);
        EXPECT_EQ(grid.highlightButtons().size(), c.entries);
        EXPECT_EQ(grid.addButton() != nullptr, c.addButton);
        // Starts with 0 in it, so that a grid without any button still counts as the one row
        // expected for it. Buttons at the same y fall together in the set.
        QSet<int> rows { 0 };
        for (const QToolButton *cell : grid.findChildren<QToolButton *>())
            rows.insert(cell->y());
        EXPECT_EQ(rows.size(), c.rows);
    }
    // Laid out from an index, with a ring on the selected one only.
    grid.highlighters = { world.byLabel("Yellow"), world.byLabel("Green"), world.byLabel("Blue") };
    grid.onAddNew = {};
    // Starting at index 1 leaves Yellow out, so Green and Blue get buttons, Blue as the selected
    // one.
    grid.layoutHighlighterButtons(1, world.byLabel("Blue"));
    ASSERT_EQ(grid.highlightButtons().size(), 2);
    EXPECT_EQ(grid.highlighterOf(grid.highlightButtons()[1]), world.byLabel("Blue"));
    // The swatch drawn with true has the ring. Green was laid out but not selected, so its picture
    // must differ from the ringed one.
    EXPECT_NE(grid.highlightButtons()[0]->icon().pixmap(36, 36).toImage(),
              highlighterSwatch(*world.byLabel("Green"), true).pixmap(36, 36).toImage());
    EXPECT_EQ(grid.highlightButtons()[1]->icon().pixmap(36, 36).toImage(),
              highlighterSwatch(*world.byLabel("Blue"), true).pixmap(36, 36).toImage());
}

TEST(WorkbookOverflowGrid, PublishersAreShownByTheirInitials)
{
    // The first and the last name count, in capitals: four names give "GH", a single one gives one
    // letter. "42 7" gives "42" and not "47", and blank or empty names give nothing.
    const QList<std::pair<QString, QString>> cases {
        { "Ada Lovelace", "AL" }, { "grace brewster murray hopper", "GH" }, { "Hypatia", "H" },
        { "42 7", "42" },         { "  ", "" },                               { "", "" },
    };
    for (const auto &[name, initials] : cases)
        EXPECT_EQ(publisherInitials(name), initials) << name.toStdString();
    // A followed highlighter's swatch carries them; a shared one the sharing mark.
    WorkbookWorld world;
    const auto followed =
        world.user->addSubscribedHighlighter("followed-1", "Marginalia", Color::green, "Ada Lovelace");
    const auto shared = world.user->createHighlighter("Shared", Color::green, true);
    // Draws without the selection ring and at one fixed size, so the pictures compared differ by
    // the swatch itself.
    const auto swatch = [](const auto &h) { return highlighterSwatch(*h, false).pixmap(36, 36).toImage(); };
    EXPECT_NE(swatch(followed), swatch(world.byLabel("Green")));
    EXPECT_NE(swatch(shared), swatch(world.byLabel("Green")));
    // Both were made with the same colour, so the difference has to come from what is drawn on
    // them.
    EXPECT_NE(swatch(followed), swatch(shared));
    highlighterSwatch(*followed, true).pixmap(36, 36).save(testsupport::artifactPath("13-followed-swatch.png"));
}

TEST_F(WorkbookPanelTest, TheAddButtonOpensTheNewHighlighterSheet)
{
    open([](WorkbookWorld &w) { w.highlight(1, 2, "Yellow", "one"); });
    ASSERT_TRUE(waitForRows(2));
    QToolButton *add = tab->filtersVC()->addHighlighterButton();
    ASSERT_TRUE(testsupport::waitFor([&] { return add->isVisible(); }, 5000));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(add->accessibleName(), "Add New Highlighter");
    QTest::mouseClick(add, Qt::LeftButton);
    AddHighlighterViewController *sheet = nullptr;
    // The coordinator may have no sheet yet when asked, so the pointer is checked before its view
    // is.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            sheet = highlighters->addHighlighterViewController();
            return sheet && sheet->view()->isVisible();
        },
        5000));
    EXPECT_TRUE(HighlightersCoordinator::isPresented(sheet));
    EXPECT_TRUE(sheet->titleLabel()->isVisible());
    EXPECT_EQ(sheet->colorsGroupBoxTop(), 55);
    sheet->view()->window()->grab().save(testsupport::artifactPath("11-new-highlighter.png"));
    // A second press while it shows makes no other.
    QTest::mouseClick(add, Qt::LeftButton);
    // The same pointer as before: the coordinator keeps the sheet that is open and does not
    // replace it.
    EXPECT_EQ(highlighters->addHighlighterViewController(), sheet);
    highlighters->dismissAddHighlighter();
    ASSERT_TRUE(testsupport::waitFor([&] { return !sheet->view()->isVisible(); }, 5000));

    // Without the coordinator that makes highlighters, there is nothing to press.
    FiltersViewController bar;
    // A bar made on its own, with no links, shows the button disabled rather than letting a press
    // do nothing.
    EXPECT_FALSE(bar.addHighlighterButton()->isEnabled());
}

TEST(WorkbookLooks, TheListItsButtonsAndTheNoteEditorInBothAppearances)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set and applied before any widget is made, so this test covers a tab built in each look.
        // The live switch is tested apart.
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        AppearanceService::instance().applyToApplication();
        WorkbookWorld world;
        tessellor::QNHighlightToken noted;
        world.highlight(1, 2, "Yellow", "The first passage of the book, long enough to take two lines of the list");
        noted = world.highlight(1, 4, "Green", "A green thought", "my note");
        world.highlight(2, 2, "Blue", "Chapter two's passage");
        // The list, the coordinator, the model and the subject are declared before the tab. Locals
        // are destroyed in reverse order, so they outlast the tab that is linked to them.
        HighlighterListViewModel list(world.service, world.store());
        HighlightersCoordinator highlighters(nullptr, true);
        highlighters.highlighterListViewModel = &list;
        auto model = world.model();
        base::PassthroughSubject<base::Unit> clearCurrentPage;
        WorkbookAnnotationsViewController tab;
        WorkbookAnnotationsViewController::Links links;
        links.model = model.get();
        links.highlightersCoordinator = &highlighters;
        links.pageLabel = [](const tessellor::QNBookLocation &) { return QStringLiteral("12"); };
        tab.configure(links, clearCurrentPage.publisher());
        tab.resize(420, 640);
        tab.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
        // Two chapters and three highlights make the five rows.
        ASSERT_TRUE(testsupport::waitFor([&] { return tab.outlineModel()->rowCount() == 5; }, 20000));
        // The editor opens on row 2, the green highlight, and the pointer then goes to row 1. One
        // picture thus has the open note, its buttons and the More Options button.
        tab.editNote(noted.id);
        ASSERT_TRUE(testsupport::waitFor([&] { return tab.noteEditor() && tab.noteEditor()->hasFocus(); }, 5000));
        // From the chapter's row to the first highlight's.
        for (const int row : { 0, 1 })
            QTest::mouseMove(tab.outlineView()->viewport(),
                             tab.outlineView()->visualRect(tab.outlineModel()->index(row)).center());
        ASSERT_TRUE(testsupport::waitFor([&] { return tab.moreOptionsRow() == 1; }, 5000));
        const QImage picture = tab.grab().toImage();
        picture.save(testsupport::artifactPath(dark ? "14-list-dark.png" : "14-list-light.png"));
        // The limits are wider than in the live-switch test, 0.4 and 0.55 against 0.3 and 0.7, and
        // this picture also has an open editor in it.
        if (dark)
            EXPECT_LT(meanLightness(picture), 0.4);
        else
            EXPECT_GT(meanLightness(picture), 0.55);
        // Ends the editing while the model and the book are still there, before the tab goes at
        // the end of the round.
        tab.commitEditing();
    }
    // Back to following the system, so later tests do not inherit the light look of the last
    // round.
    AppearanceService::instance().setChosenAppearance(Appearance::system);
    AppearanceService::instance().applyToApplication();
}

TEST_F(WorkbookPanelTest, NotesKeepWhatIsTypedThroughFocusLossAndClosing)
{
    tessellor::QNHighlightToken a, b;
    open([&](WorkbookWorld &w) {
        a = w.highlight(1, 2, "Yellow", "first");
        b = w.highlight(1, 3, "Yellow", "second");
    });
    ASSERT_TRUE(waitForRows(3));
    // Takes the token, as this test follows the notes of two highlights.
    const auto stored = [&](tessellor::QNHighlightToken t) { return world.book->highlights()->getNoteText(t); };

    // Return saves; Shift+Return is a new line; pasted tabs and other
    // scripts stay as they are.
    tab->editNote(a.id);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() && tab->noteEditor()->hasFocus(); }, 5000));
    QTest::keyClicks(tab->noteEditor(), "Line");
    QTest::keyClick(tab->noteEditor(), Qt::Key_Return, Qt::ShiftModifier);
    // The tab character is inserted straight into the text, because the Tab key would move the
    // focus to the Save button.
    tab->noteEditor()->insertPlainText(QStringLiteral("\tمرحبا 🙂"));
    tab->grab().save(testsupport::artifactPath("06-editing.png"));
    QTest::keyClick(tab->noteEditor(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return stored(a) == QStringLiteral("Line\n\tمرحبا 🙂"); }, 5000)) << stored(a).toStdString();

    // Escape leaves the note as it was.
    tab->editNote(a.id);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() != nullptr; }, 5000));
    QTest::keyClicks(tab->noteEditor(), " more");
    QTest::keyClick(tab->noteEditor(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() == nullptr; }, 5000));
    // The words typed before Escape are gone, and the line break, the tab and the other script
    // from the first save are still as they were.
    EXPECT_EQ(stored(a), QStringLiteral("Line\n\tمرحبا 🙂"));

    // Leaving the editor saves it.
    tab->editNote(b.id);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() && tab->noteEditor()->hasFocus(); }, 5000));
    QTest::keyClicks(tab->noteEditor(), "kept on leaving");
    // Moving the focus to a control outside the note's box is what leaving means here. No key or
    // button of the editor is used.
    tab->collapseButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return stored(b) == "kept on leaving"; }, 5000));

    // And so does closing the panel at once.
    tab->editNote(b.id);
    ASSERT_TRUE(testsupport::waitFor([&] { return tab->noteEditor() != nullptr; }, 5000));
    // Selects the old note so that the typing replaces it. The expected text below is the new one
    // alone.
    tab->noteEditor()->selectAll();
    QTest::keyClicks(tab->noteEditor(), "typed, then closed");
    tab.reset();
    // Read straight after the tab is destroyed, without a wait: the note has to be stored while
    // the tab is being taken down, as nothing is left afterwards to do it.
    EXPECT_EQ(stored(b), "typed, then closed");
}

TEST_F(WorkbookPanelTest, DeletingAHighlightSelectsTheRowInItsPlace)
{
    tessellor::QNHighlightToken second;
    open([&](WorkbookWorld &w) {
        w.highlight(1, 2, "Yellow", "one");
        second = w.highlight(1, 3, "Yellow", "two");
        w.highlight(1, 4, "Yellow", "three");
    });
    ASSERT_TRUE(waitForRows(4));
    // This highlight has no note, so it goes without a question.
    tab->deleteHighlight(second.id);
    ASSERT_TRUE(waitForRows(3));
    EXPECT_FALSE(world.book->highlights()->contains(second));
    // The rows were the chapter, "one", "two" and "three". With row 2 gone, "three" moves up into
    // it and becomes the current row, so the keyboard keeps its place.
    EXPECT_EQ(tab->outlineView()->currentIndex().row(), 2);
    EXPECT_EQ(tab->outlineView()->currentIndex().data().toString(), "three");
}

TEST_F(WorkbookPanelTest, ABookThatCannotHaveHighlightsSaysSo)
{
    // Built by hand instead of with open(), as such a book gives the tab no model. The links have
    // nothing but the unavailable flag.
    tab = std::make_unique<WorkbookAnnotationsViewController>();
    WorkbookAnnotationsViewController::Links links;
    links.unavailable = true;
    tab->configure(links, clearCurrentPage.publisher());
    tab->resize(420, 400);
    tab->show();
    // The message is a plain label and not one of the empty-state screens, and it is there as soon
    // as the tab is shown.
    auto *label = qobject_cast<QLabel *>(tab->shownEmptyState());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Highlights and notes are unavailable for this book.");
    EXPECT_FALSE(tab->filtersVC()->isVisible());
}

TEST(WorkbookBookmarks, ListsVisitsAndDeletesBookmarks)
{
    WorkbookWorld world;
    // Chapter 2's bookmark is made first, so a list in the order of making would put it on top and
    // fail the check of row 0.
    world.book->makeUserBookmark(at(cfi(2, 1, 0)));
    world.book->makeUserBookmark(at(cfi(1, 1, 0)));
    BookmarksViewModel bookmarks(nullptr);
    // Builds the list from the book's bookmarks as they are now and sends it to the tab. The test
    // has to call it after each change, as nothing here does so by itself.
    auto publish = [&] {
        const auto collection = world.book->bookmarks();
        QList<BookmarkViewModel> items;
        // The collection's own sort puts the tokens in order; the tab shows the items in the order
        // they are sent.
        for (const auto token : collection->sort(0, collection->tokens()))
            items.append({ *collection->getBookLocation(token), token, collection,
                           QString::number(token.id), QStringLiteral("Chapter %1").arg(token.id),
                           collection->getMarkedDate(token) });
        bookmarks.itemsSubject.send(items);
    };
    base::PassthroughSubject<base::Unit> clearCurrentPage;
    QStringList visited;
    WorkbookBookmarksViewController tab;
    WorkbookBookmarksViewController::Links links;
    links.bookmarksViewModel = &bookmarks;
    links.navigate = [&](const tessellor::QNBookLocation &at) { visited.append(at.getCFI()); };
    tab.configure(links, clearCurrentPage.publisher());
    tab.resize(420, 500);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    // Sends an empty list, which is what brings up the screen for a book without bookmarks.
    bookmarks.itemsSubject.send(QList<BookmarkViewModel>());
    auto *empty = qobject_cast<BookmarksNullViewController *>(tab.shownEmptyState());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->headerTextField()->text(), "Quickly jump back to your most important pages!");
    publish();
    // Checked without a wait: the rows are made while the list is being sent.
    ASSERT_EQ(tab.rowCount(), 2);
    EXPECT_EQ(tab.shownEmptyState(), nullptr);
    tab.grab().save(testsupport::artifactPath("07-bookmarks.png"));
    // In reading order: chapter 1's bookmark first.
    QTest::mouseClick(tab.rowView(0)->titleButton(), Qt::LeftButton);
    EXPECT_EQ(visited, QStringList { cfi(1, 1, 0) });
    ASSERT_TRUE(testsupport::waitFor([&] { return tab.rowView(0)->isCurrentPage(); }, 5000));
    // The mark of the current page is also told to a screen reader, through the start of the
    // button's name.
    EXPECT_TRUE(tab.rowView(0)->titleButton()->accessibleName().startsWith("Currently on Page"));
    clearCurrentPage.send({});
    EXPECT_FALSE(tab.rowView(0)->isCurrentPage());
    // The delete button deletes; the list that follows has one row.
    QTest::mouseClick(tab.rowView(0)->deleteButton(), Qt::LeftButton);
    // The bookmark is gone from the book at once, while the row goes when the next list is sent.
    EXPECT_EQ(world.book->bookmarks()->count(), 1);
    publish();
    ASSERT_EQ(tab.rowCount(), 1);

    // A chapter's title shows as it is written, in the row and its tooltips.
    const QString title = QStringLiteral("Salt & <b>Sea</b>");
    const auto collection = world.book->bookmarks();
    const auto token = collection->tokens().value(0);
    // Sends the remaining bookmark again with a page label and a title that look like markup, so
    // both can be checked in one row.
    bookmarks.itemsSubject.send(QList<BookmarkViewModel> {
        { *collection->getBookLocation(token), token, collection, QStringLiteral("<i>iv</i>"), title,
          collection->getMarkedDate(token) } });
    ASSERT_EQ(tab.rowCount(), 1);
    QPushButton *shown = tab.rowView(0)->titleButton();
    // An ampersand of the text is drawn as one, not taken as a shortcut's mark.
    EXPECT_TRUE(QKeySequence::mnemonic(shown->text()).isEmpty()) << shown->text().toStdString();
    // A button's text writes a plain ampersand as two. Turning "&&" back into "&" must give the
    // title exactly, tags included.
    EXPECT_EQ(QString(shown->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), title);
    // The tooltip has both the page label and the title, and neither may be read as markup.
    EXPECT_EQ(highlightstest::shownToolTip(shown->toolTip()), QStringLiteral("Go to Page <i>iv</i>, ") + title);
    EXPECT_EQ(highlightstest::shownToolTip(tab.rowView(0)->deleteButton()->toolTip()),
              QStringLiteral("Delete ") + title + QStringLiteral(" bookmark"));
}

} // namespace
