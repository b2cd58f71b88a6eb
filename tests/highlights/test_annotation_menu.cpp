// The action menu of one highlight of the workbook's list: its rows for a
// highlight with and without a note and for a followed one, its size and
// place, the choices it hands back to the row by pointer and keys, and
// opening it again over itself.
#include "HighlightsTesting.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/highlights/AnnotationMenuCoordinator.h"
#include "app/highlights/HighlightItem.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/views/containers/NoScrollStackViewController.h"
#include "app/views/containers/SingleButtonViewController.h"
#include "support/Waits.h"

#include <QPushButton>

using namespace highlightstest;

namespace {

// Drives an AnnotationMenuCoordinator through its popup windows and compares what it shows and
// reports with expected values. RecordingRow plays the workbook row: the menu calls it back and it
// keeps the calls in order, while rowTitles and rowButton read the buttons out of the menu's stack
// view. The tests declare the row before the menu, because the menu is given a plain pointer to it
// and has to be destroyed first. Focus and activation arrive through the event loop, so the tests
// wait for them before sending keys or clicks. The environment is registered here during static
// initialisation; googletest owns it and runs its SetUp before the first test.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new HighlightsEnvironment);

// A workbook row that records what the menu asks of it.
class RecordingRow : public AnnotationItemDelegate
{
public:
    void showCurrentPageMarker() override { record(QStringLiteral("marker")); }
    std::function<void()> actionMethod() const override
    {
        // The interface makes this method const, yet running the returned function has to add to
        // the calls, hence the cast. The function keeps a pointer to this row and must not be run
        // after the row is gone.
        return [this] { const_cast<RecordingRow *>(this)->record(QStringLiteral("activate")); };
    }
    std::shared_ptr<HighlightItem> highlightItem() const override { return item; }
    std::function<void(const std::shared_ptr<HighlightItem> &)> deleteMethod() const override
    {
        // The highlight passed in is ignored, so a test learns that a deletion was asked for but
        // not of which highlight.
        return [this](const std::shared_ptr<HighlightItem> &) { const_cast<RecordingRow *>(this)->record(QStringLiteral("delete")); };
    }
    bool noteEditable() const override { return true; }
    void setNoteEditing(bool editing) override { record(editing ? QStringLiteral("edit") : QStringLiteral("stop")); }
    // The Add Note row ends up here, as the addNote case below expects, so the call is recorded
    // under that meaning.
    void cancelNoteEdit() override { record(QStringLiteral("new note")); }

    void record(const QString &call)
    {
        // The hook runs before the first call is stored, and only for that one. For View in Book
        // it therefore sees the state at "marker" and is not run again at "activate".
        if (calls.isEmpty() && onCall)
            onCall();
        calls << call;
    }

    std::shared_ptr<HighlightItem> item;
    QStringList calls;
    std::function<void()> onCall;
};

QStringList rowTitles(AnnotationMenuCoordinator &menu)
{
    QStringList titles;
    // isVisibleTo asks whether a button would show if the stack view did, so rows the menu has
    // hidden are left out even while the popup itself is not on screen yet.
    for (auto *button : menu.stackViewController()->view()->findChildren<ButtonWithImageSpace *>())
        if (button->isVisibleTo(menu.stackViewController()->view()))
            titles << button->text();
    return titles;
}

ButtonWithImageSpace *rowButton(AnnotationMenuCoordinator &menu, const char *name)
{
    // Finds a row by its object name, not its title. The result is null when there is no such
    // button, so callers assert it before use.
    return menu.stackViewController()->view()->findChild<ButtonWithImageSpace *>(QString::fromLatin1(name));
}

} // namespace

TEST(AnnotationMenu, OffersTheRowsOfTheHighlightAndItsSize)
{
    struct Case
    {
        const char *name;
        bool hasNote;
        bool showNote;
        bool showDelete;
        QStringList titles;
        int height;
    };
    // The height does not simply follow the number of rows: View in Book alone gives 25 and Delete
    // highlight makes it 50, but a menu with the note row is 100 high whether it has two rows or
    // three. The second case shows that hasNote adds no row unless showNote is set too.
    const Case cases[] = {
        { "followed highlight", false, false, false, { "View in Book" }, 25 },
        { "no note item", true, false, true, { "View in Book", "Delete highlight" }, 50 },
        { "with a note", true, true, true, { "View in Book", "Delete highlight", "Edit Note" }, 100 },
        { "without a note", false, true, true, { "View in Book", "Delete highlight", "Add Note" }, 100 },
        { "note item only", false, true, false, { "View in Book", "Add Note" }, 100 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRow row;
        AnnotationMenuCoordinator menu(&row);
        // No source button and no closing callback are given, and the menu must open without them.
        // With the anchor at (500, 300), half of the 260 width is taken from x, giving 370, and a
        // gap of 10 is added to y, giving 310.
        menu.showMenu(c.hasNote, c.showNote, c.showDelete, nullptr, {}, QPointF(500, 300));
        ASSERT_TRUE(menu.popupShowing());
        EXPECT_EQ(rowTitles(menu), c.titles);
        QWidget *window = menu.currentPopup()->window();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->size(), QSize(260, c.height));
        // Centred below the anchor.
        EXPECT_EQ(window->geometry().topLeft(), QPoint(370, 310));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The rows follow one another from the top, each as wide as the menu.
        const auto rows = menu.rows();
        // This has to stop the test on a mismatch, since the loop below uses the row index to read
        // the titles.
        ASSERT_EQ(rows.size(), c.titles.size());
        for (int i = 0; i < rows.size(); ++i) {
            ButtonWithImageSpace *button = rows[i]->theButton();
            EXPECT_EQ(button->text(), c.titles[i]);
            // Rows sit at 0, 25 and 50, so three of them fill 75 of the 100 pixels of height.
            EXPECT_EQ(button->mapTo(window, QPoint(0, 0)), QPoint(0, 25 * i));
            EXPECT_EQ(button->size(), QSize(260, 25));
            EXPECT_EQ(button->accessibleName(), c.titles[i]);
            EXPECT_FALSE(button->toolTip().isEmpty());
            EXPECT_EQ(button->accessibleDescription(), button->toolTip());
        }
        // Only the two cases with three rows save a picture, and hasNote tells their file names
        // apart.
        if (c.titles.size() == 3)
            window->grab().save(testsupport::artifactPath(QStringLiteral("annotation-menu-%1.png").arg(c.hasNote ? "note" : "no-note")));
    }
}

TEST(AnnotationMenu, HandsTheChoiceToTheRowAndClosesFirst)
{
    struct Case
    {
        const char *row;
        bool hasNote;
        QStringList calls;
    };
    const Case cases[] = {
        { "viewInBook", true, { "marker", "activate" } },
        { "deleteHighlight", true, { "delete" } },
        { "editNote", true, { "edit" } },
        { "addNote", false, { "new note" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        RecordingRow row;
        HighlighterWorld world({ QStringLiteral("Mellow Yellow") }, { Color::yellow });
        // The item only has to exist: neither the token nor the two null arguments are looked at
        // by RecordingRow.
        row.item = std::make_shared<HighlightItem>(tessellor::QNHighlightToken { 1 }, nullptr, nullptr);
        QPushButton source;
        // Shown first so that the check at the end of the loop means something; a button never
        // shown would count as hidden anyway.
        source.show();
        int closed = 0;
        bool closedBeforeActing = false;
        // Looks at the counter at the moment of the first call. Were the row called before the
        // menu's callback, closed would still be 0 and the flag would stay false.
        row.onCall = [&] { closedBeforeActing = closed == 1; };
        AnnotationMenuCoordinator menu(&row);
        menu.showMenu(c.hasNote, true, true, &source, [&] { ++closed; }, QPointF(400, 200));
        ButtonWithImageSpace *button = rowButton(menu, c.row);
        ASSERT_TRUE(button);
        // The click is aimed at the middle of the button, so wait until the layout has given it a
        // real width.
        ASSERT_TRUE(testsupport::waitFor([&] { return button->isVisible() && button->width() > 100; }, 5000));
        // Until the popup has the keyboard, a click only brings it to the front.
        ASSERT_TRUE(testsupport::waitFor([&] { return button->window()->isActiveWindow(); }, 5000));
        QTest::mouseClick(button, Qt::LeftButton);
        // The wait ends at the first recorded call. For View in Book the next comparison therefore
        // also requires "activate" to follow "marker" in the same turn.
        EXPECT_TRUE(testsupport::waitFor([&] { return !row.calls.isEmpty(); }, 5000));
        EXPECT_EQ(row.calls, c.calls);
        EXPECT_TRUE(closedBeforeActing);
        EXPECT_FALSE(menu.popupShowing());
        EXPECT_FALSE(button->window()->isVisible());
        EXPECT_EQ(closed, 1);
        // The row's menu button hides again once the menu closed.
        EXPECT_FALSE(source.isVisible());
    }
}

// The keyboard lands on the first row; Down and Up walk the rows, Return
// chooses one, Escape closes the menu with nothing done.
TEST(AnnotationMenu, IsWalkedAndChosenWithTheKeys)
{
    RecordingRow row;
    HighlighterWorld world({ QStringLiteral("Mellow Yellow") }, { Color::yellow });
    row.item = std::make_shared<HighlightItem>(tessellor::QNHighlightToken { 1 }, nullptr, nullptr);
    int closed = 0;
    AnnotationMenuCoordinator menu(&row);
    menu.showMenu(false, true, true, nullptr, [&] { ++closed; }, QPointF(400, 200));
    ASSERT_EQ(menu.rows().size(), 3);
    ButtonWithImageSpace *first = menu.rows().at(0)->theButton();
    // Focus reaches the popup some time after showMenu returns. Each key below is sent to a button
    // only once that button is seen to have the focus, so every step proves the move before it.
    ASSERT_TRUE(testsupport::waitFor([&] { return first->hasFocus(); }, 5000));
    QTest::keyClick(first, Qt::Key_Down);
    ButtonWithImageSpace *second = menu.rows().at(1)->theButton();
    ASSERT_TRUE(testsupport::waitFor([&] { return second->hasFocus(); }, 5000));
    QTest::keyClick(second, Qt::Key_Down);
    ButtonWithImageSpace *third = menu.rows().at(2)->theButton();
    ASSERT_TRUE(testsupport::waitFor([&] { return third->hasFocus(); }, 5000));
    EXPECT_EQ(third->text(), "Add Note");
    // One step up and down again shows that both directions work before the third row is chosen.
    QTest::keyClick(third, Qt::Key_Up);
    ASSERT_TRUE(testsupport::waitFor([&] { return second->hasFocus(); }, 5000));
    QTest::keyClick(second, Qt::Key_Down);
    ASSERT_TRUE(testsupport::waitFor([&] { return third->hasFocus(); }, 5000));
    QTest::keyClick(third, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return !row.calls.isEmpty(); }, 5000));
    EXPECT_EQ(row.calls, QStringList { "new note" });
    EXPECT_EQ(closed, 1);

    // The same coordinator is opened a second time after a choice. The first button is fetched
    // again, since the one from the earlier popup need not be the one now shown.
    menu.showMenu(false, true, true, nullptr, [&] { ++closed; }, QPointF(400, 200));
    first = menu.rows().at(0)->theButton();
    ASSERT_TRUE(testsupport::waitFor([&] { return first->hasFocus(); }, 5000));
    QTest::keyClick(first, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !menu.popupShowing(); }, 5000));
    EXPECT_EQ(closed, 2);
    // Allows time for a late call to arrive. The calls were not cleared, so the single "new note"
    // from the first opening is still all that may be there.
    testsupport::wait(50);
    EXPECT_EQ(row.calls, QStringList { "new note" });
}

TEST(AnnotationMenu, OpeningAgainClosesTheEarlierMenuFirst)
{
    RecordingRow row;
    QPushButton first, second;
    first.show();
    second.show();
    QStringList closed;
    AnnotationMenuCoordinator menu(&row);
    menu.showMenu(true, true, true, &first, [&] { closed << "first"; }, QPointF(400, 200));
    // A guarded pointer, because opening again may delete the earlier window; it then turns null
    // and the check below accepts that as closed.
    QPointer<QWidget> window = menu.currentPopup()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // All flags are off, which leaves one row and a height of 25. The anchor (300, 100) puts the
    // window at 300 - 130 = 170 and 100 + 10 = 110.
    menu.showMenu(false, false, false, &second, [&] { closed << "second"; }, QPointF(300, 100));
    // The earlier popup closed (telling the callback given now, and hiding
    // its own source button); the new one shows its own rows.
    EXPECT_TRUE(!window || !window->isVisible());
    EXPECT_EQ(closed, QStringList { "second" });
    EXPECT_FALSE(first.isVisible());
    // Its menu is still open, so the second button must not have been hidden along with the first.
    EXPECT_TRUE(second.isVisible());
    EXPECT_TRUE(menu.popupShowing());
    EXPECT_EQ(rowTitles(menu), QStringList { "View in Book" });
    EXPECT_EQ(menu.currentPopup()->window()->size(), QSize(260, 25));
    EXPECT_EQ(menu.currentPopup()->window()->geometry().topLeft(), QPoint(170, 110));
}

// A row that lacks what an action needs (no highlight, no way to delete, a
// note that cannot be edited): the menu closes and nothing else happens.
TEST(AnnotationMenu, AnActionWithNothingToActOnOnlyCloses)
{
    class BareRow : public AnnotationItemDelegate
    {
    public:
        void showCurrentPageMarker() override { calls << QStringLiteral("marker"); }
        // Calling an empty std::function throws std::bad_function_call, so the viewInBook pass
        // works only if the menu tests the function before running it. The same goes for
        // deleteMethod.
        std::function<void()> actionMethod() const override { return {}; }
        std::shared_ptr<HighlightItem> highlightItem() const override { return nullptr; }
        std::function<void(const std::shared_ptr<HighlightItem> &)> deleteMethod() const override { return {}; }
        bool noteEditable() const override { return false; }
        void setNoteEditing(bool) override { calls << QStringLiteral("edit"); }
        void cancelNoteEdit() override { }
        QStringList calls;
    };
    for (const char *name : { "deleteHighlight", "editNote", "viewInBook" }) {
        SCOPED_TRACE(name);
        BareRow row;
        int closed = 0;
        AnnotationMenuCoordinator menu(&row);
        menu.showMenu(true, true, true, nullptr, [&] { ++closed; }, QPointF(400, 200));
        ButtonWithImageSpace *button = rowButton(menu, name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(testsupport::waitFor([&] { return button->window()->isActiveWindow(); }, 5000));
        QTest::mouseClick(button, Qt::LeftButton);
        // Two of the three actions leave no call on the row, so the closing callback is the one
        // sign common to all that the click was handled.
        ASSERT_TRUE(testsupport::waitFor([&] { return closed == 1; }, 5000));
        EXPECT_FALSE(menu.popupShowing());
        // View in Book still marks the row; it has no activation to run.
        EXPECT_EQ(row.calls, QString::fromLatin1(name) == "viewInBook" ? QStringList { "marker" } : QStringList());
    }
    // The menu gone before its row is chosen: the click does nothing.
    BareRow row;
    auto menu = std::make_unique<AnnotationMenuCoordinator>(&row);
    menu->showMenu(true, true, true, nullptr, {}, QPointF(400, 200));
    SingleButtonViewController *item = menu->rows().at(0);
    QPointer<SingleButtonViewController> kept(item);
    // Copied out because the controller is destroyed with the coordinator; the copy can still be
    // called afterwards.
    const auto action = item->actionMethod;
    menu.reset();
    EXPECT_FALSE(kept);
    // The row is still alive here, so if the action went on to it without its menu, View in Book
    // would leave a "marker" in the calls.
    action(QVariant());
    EXPECT_TRUE(row.calls.isEmpty());
}
