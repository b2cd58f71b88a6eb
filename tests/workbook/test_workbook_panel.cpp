// The workbook's tabs on real widgets with real input: the Highlights &
// Notes list, its filter bar and empty states, visiting a highlight, notes
// edited in place, deleting; the My Bookmarks list.

#include "WorkbookTesting.h"

#include "app/highlights/HighlightersCoordinator.h"
#include "app/workbook/AnnotationOutlineModel.h"
#include "app/workbook/AnnotationRowDelegate.h"
#include "app/workbook/FiltersViewController.h"
#include "app/workbook/WorkbookAnnotationsViewController.h"
#include "app/workbook/WorkbookBookmarksViewController.h"
#include "app/workbook/WorkbookEmptyStates.h"

#include "support/TestArtifacts.h"

#include "tessellor/annotations/QNBookmarkCollection.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

using namespace workbooktest;

namespace {

class WorkbookPanelTest : public ::testing::Test
{
protected:
    void open(std::function<void(WorkbookWorld &)> seed = {})
    {
        if (seed)
            seed(world);
        model = world.model();
        highlighters = std::make_unique<HighlightersCoordinator>(nullptr, true);
        highlighters->highlighterListViewModel = list.get();
        tab = std::make_unique<WorkbookAnnotationsViewController>();
        WorkbookAnnotationsViewController::Links links;
        links.model = model.get();
        links.highlightersCoordinator = highlighters.get();
        links.navigate = [this](const tessellor::QNBookLocation &at) { visited.append(at.getCFI()); };
        links.pageLabel = [](const tessellor::QNBookLocation &) { return QStringLiteral("12"); };
        tab->configure(links, clearCurrentPage.publisher());
        tab->resize(420, 700);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }

    [[nodiscard]] bool waitForRows(int rows)
    {
        return QTest::qWaitFor([&] { return tab->outlineModel()->rowCount() == rows && !tab->shownEmptyState(); },
                               20000);
    }

    QPoint centreOfRow(int row) const
    {
        return tab->outlineView()->visualRect(tab->outlineModel()->index(row)).center();
    }

    void clickRow(int row)
    {
        QTest::mouseClick(tab->outlineView()->viewport(), Qt::LeftButton, {}, centreOfRow(row));
    }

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
    ASSERT_TRUE(waitForRows(5));
    EXPECT_EQ(tab->outlineModel()->index(0).data().toString(), "Chapter 1");
    EXPECT_EQ(tab->outlineModel()->index(3).data().toString(), "Chapter 2");
    EXPECT_TRUE(tab->outlineModel()->index(2).data(AnnotationOutlineModel::PageLabelRole).toString() == "12");
    EXPECT_EQ(tab->outlineModel()->index(3).data(Qt::AccessibleTextRole).toString(),
              "Chapter 2, Expanded, click to collapse");
    // A highlight's row is read as one sentence.
    const QString today = AnnotationOutlineModel::dateText(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(tab->outlineModel()->index(2).data(Qt::AccessibleTextRole).toString(),
              "Green Highlight, page 12, created on: " + today + ", highlighted text: A green thought, note text: my note");
    EXPECT_EQ(tab->outlineModel()->index(4).data(Qt::AccessibleTextRole).toString(),
              "Yellow Highlight, page 12, created on: " + today + ", highlighted text: Chapter two's passage");
    tab->grab().save(testsupport::artifactPath("01-list.png"));
    // A click on a chapter closes it, and it says so.
    clickRow(3);
    ASSERT_TRUE(waitForRows(4));
    EXPECT_EQ(tab->outlineModel()->index(3).data(Qt::AccessibleTextRole).toString(),
              "Chapter 2, Collapsed, click to expand");
    EXPECT_EQ(tab->outlineModel()->index(3).data(Qt::ToolTipRole).toString(), "Chapter 2, Collapsed, click to expand");
    clickRow(3);
    ASSERT_TRUE(waitForRows(5));

    // The bar offers the two colours the book uses, not Blue.
    FiltersViewController *bar = tab->filtersVC();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->highlighters().size() == 2; }, 5000));
    QToolButton *green = nullptr;
    for (int i = 0; i < 2; ++i)
        if (bar->swatch(i)->accessibleName() == "Filter by: Green")
            green = bar->swatch(i);
    ASSERT_NE(green, nullptr);
    ASSERT_TRUE(green->isVisible());
    QTest::mouseClick(green, Qt::LeftButton);
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(bar->selectedHighlightTextField()->text(), "Filter by: Green");
    EXPECT_TRUE(bar->clearFiltersButton()->isVisible());
    tab->grab().save(testsupport::artifactPath("02-filtered.png"));
    // The same swatch again shows everything.
    QTest::mouseClick(green, Qt::LeftButton);
    ASSERT_TRUE(waitForRows(5));
    EXPECT_EQ(bar->selectedHighlightTextField()->text(), "Filter by highlighter");
    EXPECT_FALSE(bar->clearFiltersButton()->isVisible());

    // Notes only, then Clear.
    QTest::mouseClick(bar->notesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRows(2));
    EXPECT_EQ(bar->selectedHighlightTextField()->text(), "Filter by: Highlights with notes");
    QTest::mouseClick(bar->clearFiltersButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRows(5));
}

TEST_F(WorkbookPanelTest, EmptyStatesReadRight)
{
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->runsPublished() >= 1; }, 20000));
    auto *none = qobject_cast<AnnotationsNullViewController *>(tab->shownEmptyState());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->headerTextField()->text(), "Save important concepts, keywords or quotes all in one place.");
    EXPECT_FALSE(tab->filtersVC()->isVisible());
    tab->grab().save(testsupport::artifactPath("03-empty.png"));

    // With a highlight, the notes filter that matches nothing says so and clears.
    world.highlight(1, 2, "Yellow", "no note here");
    ASSERT_TRUE(waitForRows(2));
    QTest::mouseClick(tab->filtersVC()->notesButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<AnnotationsNoteFilterNullViewController *>(tab->shownEmptyState()); }, 20000));
    auto *notes = qobject_cast<AnnotationsNoteFilterNullViewController *>(tab->shownEmptyState());
    EXPECT_TRUE(tab->filtersVC()->isVisible());
    EXPECT_EQ(notes->findChild<QLabel *>("instructionsTextField")->text(), "No highlights with notes have been created");
    tab->grab().save(testsupport::artifactPath("04-no-notes.png"));
    QTest::mouseClick(notes->clearFiltersButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRows(2));
}

TEST_F(WorkbookPanelTest, AClickVisitsTheHighlightAndMarksItUntilTheReaderMoves)
{
    tessellor::QNHighlightToken token;
    open([&](WorkbookWorld &w) { token = w.highlight(2, 3, "Yellow", "visit me"); });
    ASSERT_TRUE(waitForRows(2));
    clickRow(1);
    ASSERT_EQ(visited, QStringList { cfi(2, 3, 0) });
    EXPECT_TRUE(tab->outlineModel()->index(1).data(AnnotationOutlineModel::CurrentPageRole).toBool());
    EXPECT_TRUE(tab->outlineModel()->index(1).data(Qt::AccessibleTextRole).toString().endsWith(" - Current Page"));
    tab->grab().save(testsupport::artifactPath("05-current-page.png"));
    clearCurrentPage.send({});
    EXPECT_FALSE(tab->outlineModel()->index(1).data(AnnotationOutlineModel::CurrentPageRole).toBool());
    // The keyboard does the same: Return on the row.
    tab->outlineView()->setFocus();
    tab->outlineView()->setCurrentIndex(tab->outlineModel()->index(1));
    QTest::keyClick(tab->outlineView(), Qt::Key_Return);
    EXPECT_EQ(visited.size(), 2);
    // A chapter row folds and unfolds its highlights.
    clickRow(0);
    ASSERT_TRUE(waitForRows(1));
    EXPECT_TRUE(tab->expandButton()->isEnabled());
    EXPECT_FALSE(tab->collapseButton()->isEnabled());
    QTest::mouseClick(tab->expandButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRows(2));
}

TEST_F(WorkbookPanelTest, TheMenuKeyOpensOneMenu)
{
    open([&](WorkbookWorld &w) { w.highlight(1, 2, "Yellow", "one"); });
    ASSERT_TRUE(waitForRows(2));
    QTreeView *list = tab->outlineView();
    list->setFocus();
    list->setCurrentIndex(tab->outlineModel()->index(1));
    const auto shownMenus = [] {
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += qobject_cast<QMenu *>(w) && w->isVisible() ? 1 : 0;
        return shown;
    };
    // The key reaches the list as the platform's context-menu request and
    // as the key itself; a second menu over the first would take the keys
    // a person then types into the note.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, list->visualRect(list->currentIndex()).center());
    QApplication::sendEvent(list, &request);
    QTest::keyClick(list, Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownMenus() > 0; }, 5000));
    EXPECT_EQ(shownMenus(), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(w))
            w->close();
}

TEST_F(WorkbookPanelTest, NotesKeepWhatIsTypedThroughFocusLossAndClosing)
{
    tessellor::QNHighlightToken a, b;
    open([&](WorkbookWorld &w) {
        a = w.highlight(1, 2, "Yellow", "first");
        b = w.highlight(1, 3, "Yellow", "second");
    });
    ASSERT_TRUE(waitForRows(3));
    const auto stored = [&](tessellor::QNHighlightToken t) { return world.book->highlights()->getNoteText(t); };

    // Return saves; Shift+Return is a new line; pasted tabs and other
    // scripts stay as they are.
    tab->editNote(a.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->noteEditor() && tab->noteEditor()->hasFocus(); }, 5000));
    QTest::keyClicks(tab->noteEditor(), "Line");
    QTest::keyClick(tab->noteEditor(), Qt::Key_Return, Qt::ShiftModifier);
    tab->noteEditor()->insertPlainText(QStringLiteral("\tمرحبا 🙂"));
    tab->grab().save(testsupport::artifactPath("06-editing.png"));
    QTest::keyClick(tab->noteEditor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(a) == QStringLiteral("Line\n\tمرحبا 🙂"); }, 5000)) << stored(a).toStdString();

    // Escape leaves the note as it was.
    tab->editNote(a.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->noteEditor() != nullptr; }, 5000));
    QTest::keyClicks(tab->noteEditor(), " more");
    QTest::keyClick(tab->noteEditor(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->noteEditor() == nullptr; }, 5000));
    EXPECT_EQ(stored(a), QStringLiteral("Line\n\tمرحبا 🙂"));

    // Leaving the editor saves it.
    tab->editNote(b.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->noteEditor() && tab->noteEditor()->hasFocus(); }, 5000));
    QTest::keyClicks(tab->noteEditor(), "kept on leaving");
    tab->collapseButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(b) == "kept on leaving"; }, 5000));

    // And so does closing the panel at once.
    tab->editNote(b.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->noteEditor() != nullptr; }, 5000));
    tab->noteEditor()->selectAll();
    QTest::keyClicks(tab->noteEditor(), "typed, then closed");
    tab.reset();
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
    tab->deleteHighlight(second.id);
    ASSERT_TRUE(waitForRows(3));
    EXPECT_FALSE(world.book->highlights()->contains(second));
    EXPECT_EQ(tab->outlineView()->currentIndex().row(), 2);
    EXPECT_EQ(tab->outlineView()->currentIndex().data().toString(), "three");
}

TEST_F(WorkbookPanelTest, ABookThatCannotHaveHighlightsSaysSo)
{
    tab = std::make_unique<WorkbookAnnotationsViewController>();
    WorkbookAnnotationsViewController::Links links;
    links.unavailable = true;
    tab->configure(links, clearCurrentPage.publisher());
    tab->resize(420, 400);
    tab->show();
    auto *label = qobject_cast<QLabel *>(tab->shownEmptyState());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Highlights and notes are unavailable for this book.");
    EXPECT_FALSE(tab->filtersVC()->isVisible());
}

TEST(WorkbookBookmarks, ListsVisitsAndDeletesBookmarks)
{
    WorkbookWorld world;
    world.book->makeUserBookmark(at(cfi(2, 1, 0)));
    world.book->makeUserBookmark(at(cfi(1, 1, 0)));
    BookmarksViewModel bookmarks(nullptr);
    auto publish = [&] {
        const auto collection = world.book->bookmarks();
        QList<BookmarkViewModel> items;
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
    bookmarks.itemsSubject.send(QList<BookmarkViewModel>());
    auto *empty = qobject_cast<BookmarksNullViewController *>(tab.shownEmptyState());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->headerTextField()->text(), "Quickly jump back to your most important pages!");
    publish();
    ASSERT_EQ(tab.rowCount(), 2);
    EXPECT_EQ(tab.shownEmptyState(), nullptr);
    tab.grab().save(testsupport::artifactPath("07-bookmarks.png"));
    // In reading order: chapter 1's bookmark first.
    QTest::mouseClick(tab.rowView(0)->titleButton(), Qt::LeftButton);
    EXPECT_EQ(visited, QStringList { cfi(1, 1, 0) });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.rowView(0)->isCurrentPage(); }, 5000));
    EXPECT_TRUE(tab.rowView(0)->titleButton()->accessibleName().startsWith("Currently on Page"));
    clearCurrentPage.send({});
    EXPECT_FALSE(tab.rowView(0)->isCurrentPage());
    // The delete button deletes; the list that follows has one row.
    QTest::mouseClick(tab.rowView(0)->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(world.book->bookmarks()->count(), 1);
    publish();
    ASSERT_EQ(tab.rowCount(), 1);
}

} // namespace
