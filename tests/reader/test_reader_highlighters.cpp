// The highlighters of a reader window: the Fast Highlighting command of the
// reader's menu (checked from the book's stored flag, stored again when
// chosen, off for side-loaded books) and the Highlighters tab of the Reader
// Preferences sheet, which lists the user's highlighters.
#include "ReaderTesting.h"
#include "highlights/HighlightsTesting.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/images/DrawnImages.h"
#include "app/highlights/ContextMenuCoordinator.h"
#include "app/highlights/ContextMenuViewController.h"
#include "app/highlights/FilterOverflowViewController.h"
#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/highlights/ManageHighlighterItemViewController.h"
#include "app/highlights/ManageHighlightersViewController.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/reader/commands/BookMenuViewController.h"
#include "app/reader/commands/ReaderMenus.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/display/ReaderPreferencesViewController.h"
#include "app/shell/notifications/Notifications.h"
#include "app/views/containers/PreferencesTabViewController.h"
#include "app/views/containers/TabbedViewController.h"
#include "app/workbook/WorkbookAnnotationsViewModel_V2.h"
#include "app/workbook/WorkbookCoordinator.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "support/LiveAppearance.h"
#include "support/Waits.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>

using namespace readertest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

// The initialiser runs before main, which registers the environment ahead of every test in the
// program. Googletest owns the object and deletes it, so nothing here may do so; the pointer is
// only there to give the call a place at namespace scope.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Builds the book in memory, so no test needs an EPUB on disk. Its text must begin in the first
// section: the tests that make a highlight point at the first seven characters there.
QByteArray highlighterBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Highlighted Orchard"));
    // Counts from 1, so the sections are s1 "Chapter 1" and s2 "Chapter 2".
    for (int i = 1; i <= 2; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        section.paragraphs = 12;
        writer.addSection(section);
    }
    return writer.toByteArray();
}

} // namespace

// Follows the flag through the places that show it: the view model, the engine, the coordinator's
// stored value and the menu item's check mark. It starts off, and two triggers take it on and off
// again, so a command that could only switch on would fail.
TEST(ReaderHighlighters, FastHighlightingFromTheMenuIsStoredForTheBook)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("orchard-fast"), highlighterBook()));
    QMenuBar bar;
    // Null until the reader is open. The menus ask for the controller through the lambda at the
    // time of use, so they can be built first, and the QPointer gives them null rather than a
    // dangling pointer once the controller is destroyed.
    QPointer<BookViewController> front;
    ReaderMenus menus(&bar, [&]() -> BookMenuViewController * { return front.data(); });
    // Declared after the model, the bar and the menus, so it is destroyed before them.
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    front = reader.controller;
    HighlightersCoordinator *highlighters = reader.coordinator->highlightersCoordinator();
    ASSERT_NE(highlighters, nullptr);
    EXPECT_TRUE(highlighters->showFastHighlighters);
    EXPECT_EQ(highlighters->tessellorBookVC, reader.engine);
    ReaderViewModel *readerViewModel = reader.coordinator->readerViewModel();
    ASSERT_NE(readerViewModel, nullptr);
    EXPECT_FALSE(readerViewModel->bookFastHighlighting());

    QAction *item = menus.item(ReaderMenuAction::toggleFastHighlights);
    ASSERT_NE(item, nullptr);
    // The item is refreshed with validate() before its state is read, here and after each trigger.
    menus.validate();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());

    // Chosen from the menu: the flag is stored and the engine switched; the item shows it.
    item->trigger();
    // Waits on the view model's flag alone. The engine is then read without a wait, so it must
    // have switched by the time the flag reads true.
    ASSERT_TRUE(testsupport::waitFor([&] { return readerViewModel->bookFastHighlighting(); }, engineWait));
    EXPECT_TRUE(reader.engine->fastHighlightMode());
    menus.validate();
    EXPECT_TRUE(item->isChecked());
    // The optional tells a stored true from nothing stored: an empty result would not equal
    // optional(true).
    EXPECT_EQ(highlighters->readBookFastHighlighting(), std::optional<bool>(true));

    // The same action again, now with the flag on, must store false.
    item->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return !readerViewModel->bookFastHighlighting(); }, engineWait));
    EXPECT_FALSE(reader.engine->fastHighlightMode());
    menus.validate();
    EXPECT_FALSE(item->isChecked());
}

TEST(ReaderHighlighters, SideLoadedBooksHaveNoFastHighlighting)
{
    ReaderSession session;
    auto book = session.book(QStringLiteral("orchard-own"), highlighterBook());
    // Marked before the view model and the reader exist, so both start from a book that is already
    // side-loaded.
    book->setSideLoaded(true);
    BookViewModel model(book);
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    HighlightersCoordinator *highlighters = reader.coordinator->highlightersCoordinator();
    ASSERT_NE(highlighters, nullptr);
    EXPECT_FALSE(highlighters->showFastHighlighters);
    // Asks the controller directly, which needs no menu bar. This is the answer that leaves the
    // command disabled.
    EXPECT_FALSE(reader.controller->validate(ReaderMenuAction::toggleFastHighlights));
    // Called past the validation above, so the command itself has to refuse; a greyed-out menu
    // item would not be enough to pass.
    reader.controller->toggleFastHighlights();
    // A waitFor on the flag being false would return at once, since it is false already. The fixed
    // pause gives a late change time to show.
    testsupport::wait(100); // nothing to wait for: the command must change nothing
    EXPECT_FALSE(reader.coordinator->readerViewModel()->bookFastHighlighting());
}

// Opens the sheet on the Highlighters tab, looks for a newly made highlighter among its rows,
// turns on fast highlighting there, and then goes to the Display tab.
TEST(ReaderHighlighters, ThePreferencesSheetShowsTheHighlightersTab)
{
    ReaderSession session;
    // The account's highlighters come from the platform's user service.
    auto annotations = tessellor::UserAnnotations::forSession(tessellor::TessellorSession::shared());
    ASSERT_TRUE(annotations);
    // The session is shared by the whole process, so this service would stay in place for later
    // tests if it were not removed.
    tessellor::TessellorSession::shared().setUserService(
        std::make_shared<highlightstest::HighlighterUserService>(annotations));
    // A failed ASSERT returns from the test at once, so the service is removed in a destructor,
    // which runs on every return. Being declared before the model and the reader, it runs after
    // both are destroyed, and the service is there throughout their lives.
    struct Restore
    {
        ~Restore() { tessellor::TessellorSession::shared().setUserService(nullptr); }
    } restore;
    BookViewModel model(session.book(QStringLiteral("orchard-tab"), highlighterBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    HighlightersCoordinator *highlighters = reader.coordinator->highlightersCoordinator();
    ASSERT_NE(highlighters, nullptr);
    ASSERT_TRUE(highlighters->highlighterListViewModel) << "the signed-in user's list";
    // Made after the list's view model exists, so the row looked for below cannot come from a list
    // filled earlier and never brought up to date.
    annotations->createHighlighter(QStringLiteral("Meadow Notes"), tessellor::QNHighlighterColorEnum::teal, false);

    QWidget *window = session.windows->readerWindow.get();
    auto *preferences = reader.coordinator->preferencesCoordinator();
    preferences->showReaderPreferences(ReaderPreferencesTab::highlighters, nullptr, window, nullptr);
    auto *sheet = preferences->readerPreferencesVC();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->view()->window()));
    // Display is tab 0 and Highlighters tab 1; the selectedTab() checks in these tests rest on
    // that order.
    ASSERT_EQ(sheet->tabCount(), 2);
    EXPECT_EQ(sheet->selectedTab(), 1);
    ManageHighlightersViewController *manage = highlighters->manageHighlightersVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return manage->view()->isVisible(); }, engineWait));
    QStringList titles;
    // The titles are gathered afresh at each poll, as rows may still be arriving. Clearing first
    // keeps old titles out, and on failure the message prints what the last poll saw.
    ASSERT_TRUE(testsupport::waitFor([&] {
        titles.clear();
        for (auto *row : manage->rows())
            titles << row->titleButton()->text();
        return titles.contains(QStringLiteral("Meadow Notes"));
    }, engineWait)) << titles.join(", ").toStdString();
    EXPECT_TRUE(manage->fastHighlightingButton()->isVisible());

    // The switch on the tab and the reader's flag are one.
    QTest::mouseClick(manage->fastHighlightingButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.coordinator->readerViewModel()->bookFastHighlighting(); },
                                engineWait));
    saveScreenshot(sheet->view()->window(), QStringLiteral("01-highlighters-tab"));

    // The Display tab is the first one.
    preferences->showReaderPreferences(ReaderPreferencesTab::display, nullptr, window, nullptr);
    // Asked for again after the second call, so the checks below do not depend on the first
    // pointer still being the current sheet.
    sheet = preferences->readerPreferencesVC();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->view()->window()));
    EXPECT_EQ(sheet->selectedTab(), 0);
    // The button belongs to the tab now left behind; changing tabs must not turn the switch back
    // off.
    EXPECT_TRUE(manage->fastHighlightingButton()->isOn());
}

// The selection menu of a highlight in a reader window: its grid holds three
// rows of swatches, the rest wait in a panel under its more button, where a
// choice recolours the highlight; the pointer over a swatch or the settings
// button names it; Ctrl+C copies and says so; the settings button logs
// "highlighter_settings"; read aloud shows, but cannot start, without its bar.
TEST(ReaderHighlighters, TheSelectionMenuOffersEveryHighlighterNamesThemAndCopiesWithTheKeys)
{
    ReaderSession session;
    // Declared before the scope below because the log function holds a reference to it and must
    // not outlive it.
    QList<std::pair<QString, QString>> logged;
    // Takes the current client, replaces only its log function and puts it back, so the client's
    // other members stay as they were. Each event is kept as its name and the book's id, for
    // example "highlighter_settings" with "orchard-menu".
    DependencyScope analytics([&](DependencyValues &values) {
        AnalyticsClient client = values.get<AnalyticsClient>();
        client.log = [&](AnalyticsEvent event, const AnalyticsParameters &parameters) {
            logged.append({ name(event), parameters.value(QStringLiteral("fqid")).toString() });
        };
        values.set<AnalyticsClient>(client);
    });
    QList<NotificationContent> posted;
    // The poster is set for the whole process and refers to a local list, so it has to be taken
    // away before that list is destroyed.
    Notifications::setPoster([&](const NotificationContent &content) { posted.append(content); });
    // Declared after the list of notifications, so it clears the poster while the list still
    // exists, whichever way the test returns.
    struct Restore
    {
        ~Restore()
        {
            Notifications::setPoster({});
            tessellor::TessellorSession::shared().setUserService(nullptr);
        }
    } restore;
    auto annotations = tessellor::UserAnnotations::forSession(tessellor::TessellorSession::shared());
    ASSERT_TRUE(annotations);
    tessellor::TessellorSession::shared().setUserService(
        std::make_shared<highlightstest::HighlighterUserService>(annotations));
    // Eighteen highlighters in all: more than the grid's fifteen slots.
    const auto before = annotations->highlighters().size();
    // Tops up whatever the account already holds, so the total is 18 provided it began with no
    // more. Index 12, for example, makes "Shade 13" with colour value 2. The counts of 14 and 4
    // below depend on this total.
    for (auto i = before; i < 18; ++i)
        annotations->createHighlighter(QStringLiteral("Shade %1").arg(i + 1),
                                       tessellor::QNHighlighterColorEnum(int(i % 10)), false);
    BookViewModel model(session.book(QStringLiteral("orchard-menu"), highlighterBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    // Only the coordinator's own children are searched, so a menu coordinator deeper in the tree
    // is not picked up.
    auto *menus = reader.coordinator->findChild<ContextMenuCoordinator *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(menus, nullptr);
    const auto book = reader.engine->annotations();
    ASSERT_TRUE(book);
    // An EPUB CFI: /6/2 is the first item of the spine, and after the "!" /4/2/1 is the first text
    // node of the body's first element. Offsets 0 to 7 take in seven characters, the length of
    // "Section".
    const auto from = tessellor::QNBookLocation::fromText(QStringLiteral("epubcfi(/6/2!/4/2/1:0)"));
    const auto to = tessellor::QNBookLocation::fromText(QStringLiteral("epubcfi(/6/2!/4/2/1:7)"));
    const auto range = tessellor::QNBookTextRange::between(*from, *to, QStringLiteral("Section"));
    // Starts in the active highlighter's colour; the choice made in the panel later has to change
    // both the highlight and the active highlighter.
    const auto token = book->createHighlight(*range, annotations->activeHighlighter());
    const auto item = std::make_shared<HighlightItem>(token, model.book(), book->highlights());
    // Brings the menu up through the coordinator's queue, without a click on the page, and returns
    // false if it does not appear in time. It also waits for the menu's window to be active,
    // because the Ctrl+C step sends its key to the widget with the focus.
    const auto open = [&] {
        menus->parentWindow = session.windows->readerWindow.get();
        menus->pendingShowContextMenu.append(
            { tessellor::QNPopupMenuLocation { QRectF(120, 140, 60, 18), reader.engine->view() }, item, std::nullopt, false });
        // The request must be in the queue before this call, which is what acts on it.
        menus->takeAction();
        ContextMenuViewController *menu = menus->contextMenuViewController();
        return menu && testsupport::waitFor([&] { return menu->highlightPopupShowing() && menu->view()->isVisible()
                                                     && menu->view()->window()->isActiveWindow(); }, engineWait);
    };
    ASSERT_TRUE(open());
    // Fetched only after the first opening, since there may be no controller before that. The same
    // pointer serves the later openings too.
    ContextMenuViewController *menu = menus->contextMenuViewController();
    // Fifteen slots, of which the last goes to the more button, leave 14 swatches. The other 18 -
    // 14 = 4 highlighters are in the panel.
    EXPECT_EQ(menu->swatches().size(), 14);
    ASSERT_TRUE(menu->moreHighlightersButton()->isVisible());
    EXPECT_EQ(menu->moreHighlightersButton()->accessibleName(), QStringLiteral("Show more highlighters"));
    // The settings button shows only when the grid has room; here the more button is shown in its
    // stead.
    EXPECT_FALSE(menu->manageHighlightersButton()->isVisible());
    // Read aloud is offered, and waits for its bar.
    EXPECT_TRUE(menu->readAloudButton()->isVisible());
    EXPECT_FALSE(menu->readAloudButton()->isEnabled());
    // Remembered as it stands, so the later check needs no fixed wording for the label when
    // nothing is under the pointer.
    const QString resting = menu->colorLabel()->text();
    HighlightButton *second = menu->swatches().at(1);
    QTest::mouseMove(second, second->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return menu->colorLabel()->text() == second->highlighter->getLabel(); },
                                     5000)) << menu->colorLabel()->text().toStdString();
    // Four pixels in from the bottom right corner: still inside the menu, but off the swatch, so
    // the label must go back to its resting text.
    QTest::mouseMove(menu->view(), QPoint(menu->view()->width() - 4, menu->view()->height() - 4));
    ASSERT_TRUE(testsupport::waitFor([&] { return menu->colorLabel()->text() == resting; }, 5000));
    saveScreenshot(menu->view()->window(), QStringLiteral("02-selection-menu"));

    // The more button: the four highlighters left out, then a choice among them.
    QTest::mouseClick(menu->moreHighlightersButton(), Qt::LeftButton);
    FilterOverflowViewController *panel = menu->highlighterOverflowVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->isVisible(); }, 5000));
    EXPECT_EQ(panel->highlightButtons().size(), 4);
    EXPECT_TRUE(menu->highlightPopupShowing()) << "the menu stays while its panel is up";
    saveScreenshot(panel, QStringLiteral("03-more-highlighters"));
    // Looked up before the click, because the click closes the menu and its panel. The highlighter
    // is then compared by GUID.
    const auto chosen = panel->highlighterOf(panel->highlightButtons().last());
    ASSERT_TRUE(chosen);
    QTest::mouseClick(panel->highlightButtons().last(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !menu->highlightPopupShowing(); }, 5000));
    // A choice does two things: it recolours this highlight, and it makes the highlighter the
    // active one for the user.
    EXPECT_EQ(book->highlights()->getHighlighter(token)->getGUID(), chosen->getGUID());
    EXPECT_EQ(annotations->activeHighlighter()->getGUID(), chosen->getGUID());

    // Ctrl+C while the menu has the keys: the highlight is copied and the copy told.
    ASSERT_TRUE(open());
    // Seeded with other text, so finding "Section" afterwards proves that this key press did the
    // copying.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::clipboard()->text() == QStringLiteral("Section"); },
                                     engineWait)) << QApplication::clipboard()->text().toStdString();
    // Waited for separately, since the notice may come after the clipboard has changed.
    ASSERT_TRUE(testsupport::waitFor([&] { return !posted.isEmpty(); }, 5000));
    EXPECT_EQ(posted.first().title, QStringLiteral("Text Copied"));
    EXPECT_EQ(posted.first().body, QStringLiteral("Selected text copied to clipboard"));

    // Fewer highlighters than slots: the settings button ends the grid, names
    // itself under the pointer and opens the settings.
    for (const auto &highlighter : annotations->highlighters().mid(6))
        if (highlighter->getGUID() != chosen->getGUID())
            highlighter->deleteHighlighter();
    // Six highlighters are left, or seven if the chosen one stood after the sixth; either way they
    // fit in the fifteen slots. The chosen one is spared because the highlight now uses it.
    // Deleting inside the loop is possible because mid() returns a list of its own.
    ASSERT_TRUE(open());
    // With nothing left over, the two buttons change places: settings is shown and more is hidden.
    ASSERT_TRUE(testsupport::waitFor([&] { return menu->manageHighlightersButton()->isVisible(); }, 5000));
    EXPECT_FALSE(menu->moreHighlightersButton()->isVisible());
    QTest::mouseMove(menu->manageHighlightersButton(), menu->manageHighlightersButton()->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return menu->colorLabel()->text() == QStringLiteral("My Highlighters"); },
                                     5000)) << menu->colorLabel()->text().toStdString();
    // Emptied just before the click, so an event logged earlier cannot satisfy the check below.
    logged.clear();
    QTest::mouseClick(menu->manageHighlightersButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !menu->highlightPopupShowing(); }, 5000));
    // Looks for the pair anywhere in the list, as other events may be logged by the same click.
    // The second value is the id the book was given in this test.
    EXPECT_TRUE(logged.contains(std::pair { QStringLiteral("highlighter_settings"), QStringLiteral("orchard-menu") }));
    auto *sheet = reader.coordinator->preferencesCoordinator()->readerPreferencesVC();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->view()->isVisible(); }, engineWait));
    EXPECT_EQ(sheet->selectedTab(), 1);
    sheet->close();
}

// The window's highlights come from one model, the workbook's, made when it
// is first asked for: a highlight chosen on the page brings up its menu with
// the very item the workbook lists; before the workbook gives its maker there
// is no model and the menu makes its own item.
TEST(ReaderHighlighters, AChosenHighlightIsTheItemOfTheWorkbooksModel)
{
    ReaderSession session;
    // Set up before the service is installed, so that it also runs when the check on the
    // annotations fails; it then simply leaves the session with no service.
    struct Restore
    {
        ~Restore() { tessellor::TessellorSession::shared().setUserService(nullptr); }
    } restore;
    auto annotations = tessellor::UserAnnotations::forSession(tessellor::TessellorSession::shared());
    ASSERT_TRUE(annotations);
    tessellor::TessellorSession::shared().setUserService(
        std::make_shared<highlightstest::HighlighterUserService>(annotations));
    BookViewModel model(session.book(QStringLiteral("orchard-items"), highlighterBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    ReaderViewModel *readerViewModel = reader.coordinator->readerViewModel();
    ASSERT_NE(readerViewModel, nullptr);
    auto *menus = reader.coordinator->findChild<ContextMenuCoordinator *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(menus, nullptr);
    const auto book = reader.engine->annotations();
    ASSERT_TRUE(book);
    const auto from = tessellor::QNBookLocation::fromText(QStringLiteral("epubcfi(/6/2!/4/2/1:0)"));
    const auto to = tessellor::QNBookLocation::fromText(QStringLiteral("epubcfi(/6/2!/4/2/1:7)"));
    const auto token = book->createHighlight(*tessellor::QNBookTextRange::between(*from, *to, QStringLiteral("Section")),
                                             annotations->activeHighlighter());
    // Each choice with a place of its own, as the page reports them.
    const auto choose = [&]() -> std::shared_ptr<HighlightItem> {
        // Built anew on each call, so no two choices share a location object.
        const tessellor::QNPopupMenuLocation place { QRectF(120, 140, 60, 18), reader.engine->view() };
        // Sends what the page would send when a highlight is tapped, so the path through the
        // reader's delegate is tested along with the menu.
        reader.coordinator->bookReaderDelegate()->highlightSelectedSubject.send({ token, place, false });
        // Read after the send, since the first choice may be what creates the controller.
        ContextMenuViewController *menu = menus->contextMenuViewController();
        if (!menu || !testsupport::waitFor([&] { return menu->highlightPopupShowing() && menu->view()->isVisible(); },
                                           engineWait))
            return nullptr;
        // The item is taken while the menu is still up, before dismissMenu() can let go of it.
        auto shown = menu->highlight();
        menus->dismissMenu();
        // Waits until the menu is gone, or the next choice could find the old one still showing
        // and pass on its item. A null result means that the menu either did not come up or did
        // not go away.
        return testsupport::waitFor([&] { return !menu->highlightPopupShowing() && !menu->view()->isVisible(); }, 5000)
            ? shown
            : nullptr;
    };

    // No workbook is installed yet, so there is nothing to make the model. The choice that follows
    // must still bring up a menu, with an item for the same token.
    EXPECT_EQ(readerViewModel->annotationsViewModel(), nullptr);
    const auto before = choose();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->token, token);

    // From here on the view model can make the annotations model, which the next line does by
    // asking for it.
    installWorkbook(reader.coordinator);
    // Held as a plain QObject, which is why the cast below is needed. Keeping the shared pointer
    // also keeps the model alive for the rest of the test.
    const std::shared_ptr<QObject> made = readerViewModel->annotationsViewModel();
    auto *workbookModel = qobject_cast<WorkbookAnnotationsViewModel_V2 *>(made.get());
    ASSERT_NE(workbookModel, nullptr);
    EXPECT_EQ(readerViewModel->annotationsViewModel(), made) << "made once";
    // The model may list its highlights some time after it is made, so the item is waited for
    // before it is compared.
    ASSERT_TRUE(testsupport::waitFor([&] { return workbookModel->highlightItem(token.id) != nullptr; }, engineWait));
    const auto listed = workbookModel->highlightItem(token.id);
    // Shared pointers compare by address, so an equal copy of the item would fail. A failed choice
    // would too, as it gives null while the listed item has just been found.
    EXPECT_EQ(choose(), listed);
    EXPECT_EQ(choose(), listed) << "the same item every time";
    // The workbook, once opened, lists from that model.
    ASSERT_NE(reader.panels->detailsPanelFactory(TrailingPanelType::workbook), nullptr);
    // Searched for at any depth, and only after the panel's factory has been asked for above.
    auto *workbook = reader.panels->findChild<WorkbookCoordinator *>();
    ASSERT_NE(workbook, nullptr);
    // Compares addresses: a second model with the same highlights would not do.
    EXPECT_EQ(workbook->annotationsViewModel(), workbookModel);
    // A panel too narrow for the tabs' titles shows their icons.
    TabbedViewController *tabs = workbook->tabbedViewController();
    ASSERT_TRUE(tabs);
    tabs->theView()->resize(180, 400);
    // Called directly, so that the tabs are laid out for the new width before the mode is read on
    // the next line.
    tabs->layoutTabs();
    EXPECT_TRUE(tabs->isIconMode());
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(tabs->tabButton(n)->icon().isNull()) << "tab " << n << " shows nothing";
    // They are the kit's drawn icons, tinted: their shapes, at two pixels to the point.
    const QImage drawn[] = { DrawnImages::iconHighlightNotes(), DrawnImages::bookmark(), DrawnImages::iconFlashcards() };
    // Keeps only the alpha channel. The tint changes the colours and not the coverage, so the
    // tinted icon and the drawn image become comparable.
    const auto shape = [](const QImage &image) { return image.convertToFormat(QImage::Format_Alpha8); };
    // Tabs count from 1 and the array from 0, hence n - 1. Twenty points at a ratio of 2.0 ask for
    // 40 by 40 pixels, and image equality covers the size as well as the contents.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(shape(tabs->tabButton(n)->icon().pixmap(QSize(20, 20), 2.0).toImage()), shape(drawn[n - 1]))
            << "tab " << n;
    // Saves the strip once in each look; the tabs must still be in icon mode after the switch.
    for (const Appearance look : { Appearance::dark, Appearance::light }) {
        ASSERT_TRUE(testsupport::switchAppearance(look));
        // Held narrow, as the panel's layout would widen it again as it grabs.
        tabs->theView()->setFixedWidth(180);
        // Checks width and mode together, so the picture is not taken halfway through a layout.
        ASSERT_TRUE(testsupport::waitFor([&] { return tabs->theView()->width() == 180 && tabs->isIconMode(); }, 5000));
        // Only the strip of tabs is grabbed, 180 wide and stripHeight high, without the list under
        // it.
        tabs->theView()->grab(QRect(0, 0, 180, TabbedViewController::stripHeight))
            .save(artifactPath(look == Appearance::dark ? QStringLiteral("workbook-tab-icons-dark")
                                                        : QStringLiteral("workbook-tab-icons-light")));
    }
    // The loop ends on the light look, which need not be the one the test began with.
    ASSERT_TRUE(testsupport::restoreAppearance());
}
