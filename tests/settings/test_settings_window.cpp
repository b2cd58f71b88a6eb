// The settings window on real widgets with real clicks and keys: the kinds of
// tab, the tab strip's layout and selection, the coordinator's tabs for the
// open books and their rebuild while the window is open, and the general
// tab's switches acting through their owners.
#include "app/controls/buttons/BasicPopupButton.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/controls/buttons/SmallImageAndTextButton.h"
#include "app/library/LibraryCoordinator.h"
#include "app/readaloud/ReadAloudReader.h"
#include "app/readaloud/ReadAloudWindows.h"
#include "app/readaloud/TTSControlViewController.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/settings/BookSettingsViewController.h"
#include "app/settings/GeneralSettingsViewController.h"
#include "app/settings/PopupHeaderViewController.h"
#include "app/settings/SettingsCoordinator.h"
#include "app/settings/SettingsTab.h"
#include "app/settings/SettingsTabViewController.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/SettingsWindowHost.h"
#include "app/style/AppearanceService.h"
#include "base/Reactive.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace pagemoor;

namespace {

// The window controller as the settings window sees it: one settings window,
// the window settings in memory, the open books given by the test.
class TestHost : public QObject, public SettingsWindowHost
{
public:
    // Counts each call but builds the window just once. The tests compare the count to tell
    // whether the coordinator asked for the window, and the kept controller shows that it was
    // brought forward and not replaced.
    SettingsViewController *openSettingsWindow() override
    {
        ++opens;
        if (!window) {
            window = std::make_unique<QWidget>();
            window->setWindowTitle(QStringLiteral("Settings"));
            auto *layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            // Keeps the window from becoming smaller than the minimum size of the settings view
            // inside it.
            layout->setSizeConstraint(QLayout::SetMinimumSize);
            settings = new SettingsViewController(window.get());
            layout->addWidget(settings->view());
            window->resize(560, 300);
        }
        window->show();
        // Showing a window that is already visible does not bring it forward, so it is raised and
        // activated as well.
        window->raise();
        window->activateWindow();
        return settings;
    }
    QList<QPointer<BookViewController>> allBookViewControllers() const override { return books; }
    void setOnOpenedBooksDidChange(std::function<void()> hook) override { onOpenedBooksDidChange = std::move(hook); }
    // Uses at(), as operator[] cannot be called on the map in a const method. A setting missing
    // from the map would throw, so a new one has to be added to the values below.
    bool windowSetting(WindowSetting setting) const override { return values.at(setting); }
    // The value is changed before the signal goes out, because receivers get no value with it and
    // have to read the setting again.
    void toggleWindowSetting(WindowSetting setting) override
    {
        values[setting] = !values[setting];
        ++toggles;
        changed.send(base::Unit {});
    }
    // The subscription lasts as long as the returned object is kept, so the caller has to hold on
    // to it.
    base::Cancellable observeWindowSettings(std::function<void()> receive) override
    {
        ++observers;
        return changed.sink([receive](const base::Unit &) { receive(); });
    }
    // No owner for the update switches: the general tab then has nothing to switch, and the tests
    // expect both to be off and disabled.
    AppCoordinator *updateSwitchesOwner() override { return nullptr; }

    // Runs the hook as the window manager does after a reader window opened or closed.
    void readerWindowsChanged()
    {
        // The hook is empty until a coordinator sets it and again after it was cleared with
        // nullptr. Calling an empty std::function would throw.
        if (onOpenedBooksDidChange)
            onOpenedBooksDidChange();
    }

    std::unique_ptr<QWidget> window;
    QPointer<SettingsViewController> settings;
    // Not owned: each controller belongs to a Reader in the test, and an entry turns null if its
    // controller is deleted while still listed.
    QList<QPointer<BookViewController>> books;
    std::function<void()> onOpenedBooksDidChange;
    // On and off are mixed on purpose, so a switch that ignored its setting and took a fixed state
    // would be noticed.
    std::map<WindowSetting, bool> values { { WindowSetting::confirmOnQuit, true },
                                           { WindowSetting::openBooksInNewWindow, false },
                                           { WindowSetting::openFigureViewersInNewWindow, true },
                                           { WindowSetting::openFlashcardReviewsInNewWindow, false } };
    base::PassthroughSubject<base::Unit> changed;
    int opens = 0;
    int toggles = 0;
    int observers = 0;
};

// A reader window of a book with this title (none: a book without metadata);
// its reader is not started: the settings only need the page and the book.
struct Reader
{
    // Builds book, model, controller and window in the order in which each needs the one before.
    explicit Reader(const QString &id, const std::optional<QString> &title, QPoint at = QPoint(60, 60))
    {
        tessellor::BookRecord record;
        record.id = id;
        book = tessellor::Book::get(record);
        // Without a title no metadata is set at all, which is a different case from a title that
        // is empty. The coordinator must turn it into a tab with an empty title.
        if (title) {
            auto metadata = std::make_shared<tessellor::QNBookMetadata>();
            metadata->setTitle(*title);
            book->setMetadata(metadata);
        }
        model = std::make_shared<BookViewModel>(book);
        BookViewControllerDependencies dependencies;
        // The controller receives a plain pointer, so this object keeps the model alive for as
        // long as the controller exists.
        dependencies.bookViewModel = model.get();
        controller = std::make_unique<BookViewController>(dependencies);
        window = std::make_unique<QWidget>();
        window->setWindowTitle(title.value_or(id));
        auto *layout = new QVBoxLayout(window.get());
        // Adding the view to the layout makes it a child of the window. Through this the settings
        // can tell which book a window belongs to.
        layout->addWidget(controller->view());
        window->setGeometry(QRect(at, QSize(400, 300)));
    }
    // The window goes first, then the controller, while the model the controller points to still
    // stands. Model and book follow as ordinary members.
    ~Reader()
    {
        window.reset();
        controller.reset();
    }

    std::shared_ptr<tessellor::Book> book;
    std::shared_ptr<BookViewModel> model;
    std::unique_ptr<BookViewController> controller;
    std::unique_ptr<QWidget> window;
};

// The reader window that the read-aloud bar serves, as read aloud reaches it.
class ServedReader : public ReadAloudReader
{
public:
    explicit ServedReader(QWidget *window) : m_window(window) { }
    ReadAloudViewModel *readAloudViewModel() override { return nullptr; }
    bool hasReadAloudViewModel() const override { return false; }
    void setTtsIsOn(bool) override { }
    ReadAloudViewModel::ReaderEvents readerEvents() override { return {}; }
    // Matches no book in the tests. The settings therefore cannot find the book by this name and
    // have to go by the reader window.
    QString fqid() const override { return QStringLiteral("served"); }
    bool isEPUB() const override { return true; }
    QWidget *readerWindow() const override { return m_window; }
    void showAIVoicesEnabledTip(QWidget *) override { }
    QObject *bookMenuTarget() const override { return nullptr; }

private:
    // Turns null if the window is destroyed first, so readerWindow() does not return a dangling
    // pointer.
    QPointer<QWidget> m_window;
};

QStringList tabTitles(SettingsViewController *settings)
{
    QStringList titles;
    for (SettingsTabViewController *tab : settings->tabs())
        titles << tab->myTitle;
    return titles;
}

// The image is kept for looking at afterwards. A file that cannot be written counts as a failure.
void save(QWidget *window, const QString &name)
{
    EXPECT_TRUE(window->grab().save(testsupport::artifactPath(name + QStringLiteral(".png"))));
}

TEST(SettingsTab, TitlesTooltipsIdsAndEquality)
{
    struct Case
    {
        SettingsTab tab;
        QString title, tooltip, id, description;
    };
    // Tooltip and image description differ in capitals for General. A book's id is made from its
    // title, so "Moby Dick" gives "book-Moby Dick" and an empty title leaves just "book-".
    const Case cases[] = {
        { SettingsTab::general(), "General", "General Settings", "general", "General settings" },
        { SettingsTab::developerOptions(), "Developer Options", "Developer options", "developerOptions",
          "Developer options" },
        { SettingsTab::book("Moby Dick"), "Moby Dick", "Settings for book: Moby Dick", "book-Moby Dick",
          "Settings for book: Moby Dick" },
        { SettingsTab::book(QString()), "", "Settings for book: ", "book-", "Settings for book: " },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.tab.title(), c.title);
        EXPECT_EQ(c.tab.tooltip(), c.tooltip);
        EXPECT_EQ(c.tab.id(), c.id);
        const QImage image = c.tab.image();
        EXPECT_EQ(image.size(), QSize(40, 40));
        // The description travels inside the image as a text entry, so whatever shows the image
        // can take its spoken text from there.
        EXPECT_EQ(image.text(QStringLiteral("description")), c.description);
    }
    // Two books of the same title are the same kind of tab.
    EXPECT_EQ(SettingsTab::book("A"), SettingsTab::book("A"));
    // Equality has to look at the title as well as the kind, or all book tabs would be the same.
    EXPECT_NE(SettingsTab::book("A"), SettingsTab::book("B"));
    EXPECT_NE(SettingsTab::general(), SettingsTab::developerOptions());
    // Three entries go in and two remain. This needs the hash to agree with equality: two equal
    // book tabs with different hashes could both stay in the set.
    const QSet<SettingsTab> set { SettingsTab::general(), SettingsTab::book("A"), SettingsTab::book("A") };
    EXPECT_EQ(set.size(), 2);
}

TEST(SettingsWindow, StripLaysTabsOutBothWaysAndRefusesUnequalLists)
{
    TestHost host;
    SettingsViewController *settings = host.openSettingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window.get()));
    // Bare labels stand in for real settings pages, since this test is about the strip. Each one
    // is given to its controller's view below, which then owns it.
    auto *a = new QLabel("a");
    auto *b = new QLabel("b");
    auto *c = new QLabel("c");
    QList<ViewController *> controllers;
    for (QLabel *label : { a, b, c }) {
        auto *controller = new ViewController;
        label->setParent(controller->view());
        controllers << controller;
    }
    const QList<QImage> images(3, SettingsTab::general().image());
    // The five lists run in parallel, one entry per tab, and must have the same length. The third
    // one supplies the accessible names, which is why the last tab is checked for "3". The book
    // list holds three null pointers: tabs without a book.
    settings->populate({ "One", "Two", "Three" }, images, { "1", "2", "3" }, controllers,
                       QList<QPointer<BookViewController>>(3), nullptr, nullptr);
    ASSERT_EQ(settings->tabs().size(), 3);
    // A margin of 8 and three tabs at a step of 128 make 8 + 3 * 128 = 392. The tabs therefore
    // start at 8, 136 and 264.
    EXPECT_EQ(settings->innerView()->width(), 392);
    QList<int> xs;
    for (SettingsTabViewController *tab : settings->tabs())
        xs << tab->view()->x();
    EXPECT_EQ(xs, (QList<int> { 8, 136, 264 }));
    EXPECT_EQ(settings->selectedIndex(), 0) << "no key book: the first tab";
    EXPECT_EQ(settings->tabContainerBox()->accessibleName(), "Tab bar, 3 tabs");
    // Spoken positions count from one, so the tab at index 1 is "Tab 2 of 3".
    EXPECT_EQ(settings->tabs()[1]->button()->accessibleDescription(), "Tab 2 of 3, not selected");
    EXPECT_EQ(settings->tabs()[0]->button()->accessibleDescription(), "Tab 1 of 3, selected");
    EXPECT_EQ(settings->tabs()[2]->button()->accessibleName(), "3");

    // Right to left: from the trailing edge.
    settings->view()->setLayoutDirection(Qt::RightToLeft);
    // Called by hand so that the positions are recomputed for the new direction before they are
    // read. The first tab now stands at 392 - 128 = 264, the second at 136 and the last at 8: the
    // same places in reverse order.
    settings->layoutTabs();
    xs.clear();
    for (SettingsTabViewController *tab : settings->tabs())
        xs << tab->view()->x();
    EXPECT_EQ(xs, (QList<int> { 392 - 128, 392 - 256, 392 - 384 }));
    settings->view()->setLayoutDirection(Qt::LeftToRight);
    settings->layoutTabs();

    // Lists of unequal length change nothing.
    settings->populate({ "Only" }, {}, { "x" }, { controllers[0] }, { nullptr }, nullptr, nullptr);
    // The image list was empty while the others had one entry. Taking the call anyway would have
    // meant reading past its end, so the three old tabs must still be there.
    EXPECT_EQ(tabTitles(settings), (QStringList { "One", "Two", "Three" }));
    // A tab index out of range changes nothing either.
    settings->handleButtonClick(7);
    // Valid indexes are 0 to 2. With 7 the selection stays where it was.
    EXPECT_EQ(settings->selectedIndex(), 0);
}

TEST(SettingsCoordinator, GeneralThenBooksNewestFirstWithTheKeyBookSelected)
{
    TestHost host;
    SettingsCoordinator coordinator;

    // No reader window: General alone, selected, at the general view's fitting height.
    coordinator.showSettings(false, false, {}, &host);
    ASSERT_TRUE(host.settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window.get()));
    EXPECT_EQ(tabTitles(host.settings), QStringList { "General" });
    EXPECT_EQ(host.settings->selectedIndex(), 0);
    // General sets its own height from its size hint, while a book tab takes the height its
    // controller asks for.
    EXPECT_EQ(host.settings->contentHeight(), coordinator.generalSettingsViewController()->view()->sizeHint().height());
    // Null whenever the selected tab is not a book's.
    EXPECT_EQ(host.settings->bookSettingsViewController(), nullptr);
    save(host.window.get(), "general-only");

    Reader a("book-a", QStringLiteral("Alpha"), QPoint(40, 40));
    // The windows are placed apart, and it is this middle book that will be in front. Selecting
    // simply the first or the last book would therefore be noticed.
    Reader b("book-b", QStringLiteral("Beta"), QPoint(80, 80));
    Reader c("book-c", std::nullopt, QPoint(120, 120));
    for (Reader *reader : { &a, &b, &c })
        reader->window->show();
    // The reader window of B is in front.
    b.window->raise();
    b.window->activateWindow();
    // activateWindow() merely asks the window system. This call sets Qt's own active window as
    // well, so the test does not depend on a window manager granting the request.
    QApplication::setActiveWindow(b.window.get());
    // The coordinator decides by the active window, so the test must not go on before the change
    // has taken effect.
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == b.window.get(); }));

    // The list runs from the oldest to the newest window and the tabs in reverse. Alpha, Beta and
    // the untitled book become General, "", Beta, Alpha, which puts Beta at index 2.
    host.books = { a.controller.get(), b.controller.get(), c.controller.get() };
    coordinator.showSettings(false, false, host.books, &host);
    EXPECT_EQ(host.opens, 2) << "the one window is brought forward, not made anew";
    EXPECT_EQ(tabTitles(host.settings), (QStringList { "General", "", "Beta", "Alpha" }));
    EXPECT_EQ(host.settings->tabs()[1]->button()->toolTip(), "Settings for book: ") << "no metadata: an empty title";
    EXPECT_EQ(host.settings->selectedIndex(), 2) << "the book whose window is in front";
    BookSettingsViewController *shown = host.settings->bookSettingsViewController();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->bookViewController(), b.controller.get());
    // The controller gives its height as a fraction, and the settings round it to whole pixels.
    // The view must really have that height, not just report it.
    EXPECT_EQ(host.settings->contentHeight(), qRound(shown->constraintValue()));
    EXPECT_EQ(host.settings->contentView()->height(), qRound(shown->constraintValue()));
    // The settings window has no book of its own, so menu commands given while it is in front are
    // passed to the book of the selected tab.
    EXPECT_EQ(host.settings->commandTarget(), b.controller.get());
    // With a book tab shown the commands reach that book; with General, nothing.
    EXPECT_FALSE(coordinator.lastShowIncludeDevOptions());

    // Opened from a window that is no book's: General.
    QWidget library;
    library.setGeometry(10, 10, 300, 200);
    library.show();
    library.activateWindow();
    // The active window is now one that holds no book. The books are still open, but none of them
    // may be picked.
    QApplication::setActiveWindow(&library);
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == &library; }));
    coordinator.showSettings(false, false, host.books, &host);
    EXPECT_EQ(host.settings->selectedIndex(), 0);
    EXPECT_EQ(host.settings->commandTarget(), nullptr);
    // An action tagged as a reader command stands in for a menu item.
    QAction probe(QStringLiteral("Fit width"));
    setReaderMenuAction(&probe, ReaderMenuAction::toggleFitWidth);
    EXPECT_FALSE(host.settings->validateMenuItem(&probe)) << "General shown: every reader command is off";
    // With no book selected there is no target for the command, so it must pass without effect,
    // even if it is run despite being disabled.
    host.settings->perform(ReaderMenuAction::toggleFitWidth);

    // Without a window controller nothing is shown.
    const int opens = host.opens;
    // Neither call has a host to open the window with. The unchanged count shows that the earlier
    // host was not kept and used in its place.
    coordinator.refreshSettingsWindow(host.books, nullptr);
    coordinator.showSettings(false, false, host.books, nullptr);
    EXPECT_EQ(host.opens, opens);
}

// With the read-aloud bar in front, the settings open on the book it reads,
// whichever reader window is nearer.
TEST(SettingsCoordinator, TheReadAloudBarInFrontStandsForTheBookItReads)
{
    TestHost host;
    SettingsCoordinator coordinator;
    Reader a("book-a", QStringLiteral("Alpha"), QPoint(40, 40));
    Reader b("book-b", QStringLiteral("Beta"), QPoint(80, 80));
    a.window->show();
    b.window->show();
    // The two windows disagree on purpose: the bar is opened from Beta's window but reads Alpha.
    // If the settings went by the window the bar belongs to, they would open on the wrong book.
    ServedReader served(a.window.get());
    ReadAloudWindows windows;
    TTSControlViewController *bar = windows.openTTSControlWindow(b.window.get());
    ASSERT_NE(bar, nullptr);
    // The bar keeps a plain pointer, and the reader is declared before the windows object, so it
    // is still there when the bar goes.
    bar->reader = &served;
    QWidget *barWindow = windows.ttsControlWindow();
    barWindow->activateWindow();
    QApplication::setActiveWindow(barWindow);
    // The bar has to be the active window, otherwise the ordinary search by reader window would
    // decide and the case would not be tested.
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == barWindow; }));

    host.books = { a.controller.get(), b.controller.get() };
    coordinator.showSettings(false, false, host.books, &host);
    ASSERT_TRUE(host.settings);
    BookSettingsViewController *shown = host.settings->bookSettingsViewController();
    ASSERT_NE(shown, nullptr);
    // Alpha is chosen through the reader behind the bar: its reader window is looked up among the
    // open books.
    EXPECT_EQ(shown->bookViewController(), a.controller.get());
    EXPECT_EQ(host.settings->commandTarget(), a.controller.get());
}

TEST(SettingsWindow, ClicksAndKeysOnTheStripShowEachTab)
{
    TestHost host;
    SettingsCoordinator coordinator;
    Reader a("click-a", QStringLiteral("Alpha"));
    Reader b("click-b", QStringLiteral("Beta"));
    host.books = { a.controller.get(), b.controller.get() };
    coordinator.showSettings(false, false, host.books, &host);
    SettingsViewController *settings = host.settings;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window.get()));
    QApplication::setActiveWindow(host.window.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == host.window.get(); }));
    ASSERT_EQ(tabTitles(settings), (QStringList { "General", "Beta", "Alpha" }));
    // Remembered so that the return to General can be checked to restore this height and not keep
    // that of the book tab.
    const int generalHeight = settings->contentHeight();

    // A click on Alpha's tab shows its book settings at their height and keeps the keys there.
    SmallImageAndTextButton *alpha = settings->tabs()[2]->button();
    QTest::mouseClick(alpha, Qt::LeftButton, {}, alpha->rect().center());
    // Waits because a click need not act at once: the buttons here can hold a single click until
    // the double-click time has passed.
    ASSERT_TRUE(testsupport::waitFor([&] { return settings->selectedIndex() == 2; }));
    ASSERT_NE(settings->bookSettingsViewController(), nullptr);
    EXPECT_EQ(settings->bookSettingsViewController()->bookViewController(), a.controller.get());
    EXPECT_EQ(settings->contentHeight(), qRound(settings->bookSettingsViewController()->constraintValue()));
    EXPECT_TRUE(settings->bookSettingsViewController()->view()->isVisible());
    // The pages share one place, so showing the book's page must hide the general one and not just
    // cover it.
    EXPECT_FALSE(coordinator.generalSettingsViewController()->view()->isVisible());
    // Focus stays on the tab that was pressed, so the keyboard can go on along the strip from
    // there.
    EXPECT_TRUE(alpha->hasFocus());
    EXPECT_EQ(alpha->accessibleDescription(), "Tab 3 of 3, selected");
    EXPECT_TRUE(settings->tabs()[2]->bottomLine()->isVisible());
    EXPECT_FALSE(settings->tabs()[0]->bottomLine()->isVisible());
    save(host.window.get(), "book-tab-by-click");

    // Back with the keyboard: Shift+Tab twice reaches General, Space presses it.
    QTest::keyClick(alpha, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return settings->tabs()[1]->button()->hasFocus(); }));
    // Sent to whatever holds the focus now, which the wait before has shown to be the middle tab.
    // The steps go from index 2 to 1 and then to 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    SmallImageAndTextButton *general = settings->tabs()[0]->button();
    ASSERT_TRUE(testsupport::waitFor([&] { return general->hasFocus(); }));
    QTest::keyClick(general, Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return settings->selectedIndex() == 0; }));
    // Leaving a book tab must also clear the book controller, or commands could still reach Alpha
    // while General is shown.
    EXPECT_EQ(settings->bookSettingsViewController(), nullptr);
    EXPECT_EQ(settings->contentHeight(), generalHeight);
    EXPECT_TRUE(coordinator.generalSettingsViewController()->view()->isVisible());
    save(host.window.get(), "general-by-keys");

    // From the last tab the keyboard goes on into the general settings.
    settings->tabs().last()->button()->setFocus(Qt::TabFocusReason);
    // Tab from the end of the strip must lead into the page, starting at its first switch. Without
    // that link the page could not be reached with the keyboard from here.
    QTest::keyClick(settings->tabs().last()->button(), Qt::Key_Tab);
    GeneralSettingsViewController *generalTab = coordinator.generalSettingsViewController();
    ASSERT_TRUE(testsupport::waitFor([&] { return generalTab->confirmQuitButton()->hasFocus(); }));
    QTest::keyClick(generalTab->confirmQuitButton(), Qt::Key_Tab);
    // (The update switches, without an updater, are disabled and passed over.)
    ASSERT_TRUE(testsupport::waitFor([&] { return generalTab->openBooksInNewWindowButton()->hasFocus(); }));
    EXPECT_EQ(settings->selectedIndex(), 0) << "focus alone selects nothing";

    // Pressing the tab already shown shows it again and keeps the focus on it.
    QTest::mouseClick(general, Qt::LeftButton, {}, general->rect().center());
    // The selection was already 0 before the click, so it is the focus that shows the press has
    // been handled.
    ASSERT_TRUE(testsupport::waitFor([&] { return general->hasFocus() && settings->selectedIndex() == 0; }));
    EXPECT_TRUE(coordinator.generalSettingsViewController()->view()->isVisible());
}

TEST(SettingsWindow, FarTabsScrollIntoViewWhenTheyTakeTheKeys)
{
    TestHost host;
    SettingsCoordinator coordinator;
    // Held by pointer because a Reader can be neither copied nor moved: it has its own destructor
    // and owns its parts. A growing vector would have to move it.
    std::vector<std::unique_ptr<Reader>> readers;
    for (int i = 0; i < 7; ++i) {
        readers.push_back(std::make_unique<Reader>(QStringLiteral("far-%1").arg(i), QStringLiteral("Book %1").arg(i)));
        host.books << readers.back()->controller.get();
    }
    coordinator.showSettings(false, false, host.books, &host);
    SettingsViewController *settings = host.settings;
    // Eight tabs at a step of 128 need more than 1000 pixels, so at 420 the last ones are out of
    // sight. Without this the scroll bar would have nothing to do.
    host.window->resize(420, host.window->height());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window.get()));
    QApplication::setActiveWindow(host.window.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == host.window.get(); }));
    ASSERT_EQ(settings->tabs().size(), 8);
    EXPECT_EQ(settings->scrollView()->horizontalScrollBar()->value(), 0);
    SmallImageAndTextButton *last = settings->tabs().last()->button();
    // Focus alone has to scroll the strip. Someone moving along it with the keyboard would
    // otherwise land on a tab that cannot be seen.
    last->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return settings->scrollView()->horizontalScrollBar()->value() > 0; }));
    // The visible part in the coordinates of the scrolled content: it starts at the scroll bar's
    // value and is as large as the viewport. A tab's geometry can be compared with it directly.
    const QRect visible(QPoint(settings->scrollView()->horizontalScrollBar()->value(), 0),
                        settings->scrollView()->viewport()->size());
    // The tab is made one pixel smaller at the right and bottom, so a difference of one pixel at
    // these edges does not fail the test.
    EXPECT_TRUE(visible.contains(settings->tabs().last()->view()->geometry().adjusted(0, 0, -1, -1)));
    save(host.window.get(), "far-tab-scrolled");
}

TEST(SettingsCoordinator, ReaderWindowsOpeningOrClosingRebuildTheOpenWindowOnly)
{
    TestHost host;
    // Goes through the library's coordinator and not the settings' own, because the library is
    // what sets the hook for opened and closed reader windows.
    LibraryCoordinator library(LibraryBrand {}, LibraryUi::live());
    // Held by pointer so that this reader window can be closed in the middle of the test.
    auto a = std::make_unique<Reader>("hook-a", QStringLiteral("Alpha"));
    host.books = { a->controller.get() };
    library.showSettings(host.books, &host);
    SettingsViewController *settings = host.settings;
    ASSERT_TRUE(settings);
    ASSERT_TRUE(host.onOpenedBooksDidChange) << "the library follows the reader windows";
    ASSERT_EQ(tabTitles(settings), (QStringList { "General", "Alpha" }));
    // Remembers the first page made for Alpha. It turns null when that page is deleted, which is
    // how the test sees that a rebuild replaces book pages and does not leave the old ones behind.
    QPointer<BookSettingsViewController> firstAlpha =
        qobject_cast<BookSettingsViewController *>(settings->tabViewControllers()[1].data());

    // A second reader window opens: a second later the tabs are rebuilt.
    Reader b("hook-b", QStringLiteral("Beta"));
    host.books << b.controller.get();
    host.readerWindowsChanged();
    // The rebuild is delayed, so right after the hook the old tabs must still stand.
    EXPECT_EQ(tabTitles(settings), (QStringList { "General", "Alpha" })) << "not at once";
    // The limit is well above the delay of about a second, to leave room for a slow machine.
    ASSERT_TRUE(testsupport::waitFor([&] { return tabTitles(settings).size() == 3; }, 5000));
    EXPECT_EQ(tabTitles(settings), (QStringList { "General", "Beta", "Alpha" }));
    ASSERT_TRUE(testsupport::waitFor([&] { return firstAlpha.isNull(); })) << "book tabs are made anew";

    // Alpha's window closes.
    host.books.removeFirst();
    // The book leaves the host's list before its reader is destroyed, so the rebuild does not meet
    // an entry that has turned null.
    a.reset();
    host.readerWindowsChanged();
    ASSERT_TRUE(testsupport::waitFor([&] { return tabTitles(settings) == QStringList({ "General", "Beta" }); }, 5000));

    // After the window closed (the window manager clears the hook), nothing rebuilds it.
    host.window->hide();
    // Stands in for the window manager, which does this when the settings window closes. From here
    // on the host has no hook to run.
    host.setOnOpenedBooksDidChange(nullptr);
    const int opens = host.opens;
    host.readerWindowsChanged();
    // Longer than the delay before a rebuild, so one that was still scheduled would have come by
    // now.
    testsupport::wait(1500); // proves that no rebuild comes
    // A rebuild goes through openSettingsWindow(), which would raise this count and show the
    // hidden window again.
    EXPECT_EQ(host.opens, opens);
    EXPECT_FALSE(host.window->isVisible());
}

TEST(GeneralSettings, SwitchesActThroughTheirOwnersAndFollowThem)
{
    TestHost host;
    SettingsCoordinator coordinator;
    coordinator.showSettings(false, false, {}, &host);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window.get()));
    GeneralSettingsViewController *general = coordinator.generalSettingsViewController();

    struct Case
    {
        CheckmarkButton *button;
        WindowSetting setting;
    };
    // Pairs each switch with the setting it must change, so two switches bound to each other's
    // settings would be noticed.
    const Case cases[] = {
        { general->confirmQuitButton(), WindowSetting::confirmOnQuit },
        { general->openBooksInNewWindowButton(), WindowSetting::openBooksInNewWindow },
        { general->openFlashcardReviewInNewWindowButton(), WindowSetting::openFlashcardReviewsInNewWindow },
    };
    // The figure viewer does not exist yet: no switch for it.
    EXPECT_FALSE(general->openFiguresInNewWindowButton()->isVisibleTo(host.window.get()));
    for (const Case &c : cases) {
        // Before the first click a switch must already show the stored value: on for the quit
        // question, off for the other two.
        EXPECT_EQ(c.button->isOn(), host.values[c.setting]) << c.button->text().toStdString();
        const bool before = host.values[c.setting];
        // Clicks near the left edge at half height, where the check mark is, and not in the
        // middle, which may lie beyond the text when the button is stretched.
        QTest::mouseClick(c.button, Qt::LeftButton, {}, QPoint(8, c.button->height() / 2));
        // A single click acts once the double-click time has passed.
        ASSERT_TRUE(testsupport::waitFor([&] { return host.values[c.setting] != before; }))
            << c.button->text().toStdString();
        // The switch must agree with the owner after the change. For the quit question this is on
        // to off, for the others off to on.
        EXPECT_EQ(c.button->isOn(), !before) << c.button->text().toStdString();
    }
    // A change made elsewhere (the Window menu) shows at once.
    host.toggleWindowSetting(WindowSetting::openBooksInNewWindow);
    // The click above had turned this setting on, and this toggle turns it off again. No wait is
    // needed, because the host's signal reaches the switch within the call.
    EXPECT_EQ(general->openBooksInNewWindowButton()->isOn(), host.values[WindowSetting::openBooksInNewWindow]);
    // No updater: both update switches off, and disabled: they would switch nothing.
    EXPECT_FALSE(general->autoCheckForUpdatesButton()->isOn());
    EXPECT_FALSE(general->autoDownloadUpdatesButton()->isOn());
    EXPECT_FALSE(general->autoCheckForUpdatesButton()->isEnabled());
    EXPECT_FALSE(general->autoDownloadUpdatesButton()->isEnabled());

    // A second show re-reads and binds once more, without a second set of bindings.
    const int toggles = host.toggles;
    // Opening the settings again binds the same page a second time. The earlier bindings have to
    // be dropped, or one press would act twice.
    coordinator.showSettings(false, false, {}, &host);
    QTest::mouseClick(general->confirmQuitButton(), Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_TRUE(testsupport::waitFor([&] { return host.toggles > toggles; }));
    // Three clicks and one direct toggle make 4 so far, and this press must give 5. With doubled
    // bindings it would be 6, and the setting would end up where it began.
    EXPECT_EQ(host.toggles, toggles + 1) << "one binding per press";
    save(host.window.get(), "general-switches");
}

TEST(GeneralSettings, DisplayChoiceSetsStoresAndDescribesTheAppearance)
{
    TestHost host;
    SettingsCoordinator coordinator;
    // The service is shared by the whole process, so the test sets a known starting point and does
    // not rely on what an earlier one left.
    AppearanceService::instance().setChosenAppearance(Appearance::system);
    // A book's tab beside the general one: a tab that is not selected too.
    Reader reader(QStringLiteral("appearance-book"), QStringLiteral("Moby Dick"));
    host.books = { reader.controller.get() };
    coordinator.showSettings(false, false, host.books, &host);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window.get()));
    ASSERT_EQ(host.settings->tabs().size(), 2);
    // The tab strip in the appearance's colours: its ground (right of the
    // tabs) dark or light, and each tab's title standing out from it.
    int ground = 0;
    // Kept outside the lambda so that the failure messages can print the last values it measured.
    QList<int> titles;
    // Judges by the drawn pixels, not by style settings. It is called repeatedly until it gives
    // true, so each call grabs a fresh picture.
    const auto stripIs = [&](bool dark) {
        const QImage strip = host.settings->tabContainerBox()->grab().toImage();
        // Six pixels in from the right and six down, where no tab covers the ground while there
        // are just two of them.
        ground = QColor(strip.pixel(strip.width() - 6, 6)).lightness();
        // Dark means a lightness below 90 and light means 200 or more. Values between count as
        // neither, so a strip that is half changed or plain grey does not pass.
        if (dark ? ground >= 90 : ground < 200)
            return false;
        titles.clear();
        for (SettingsTabViewController *tab : host.settings->tabs()) {
            const QImage title = tab->button()->grab().toImage();
            // Looks for the pixel whose lightness is farthest from the ground. At least one must
            // differ by 100 or more, which holds for dark text on light as well as light on dark.
            int farthest = 0;
            for (int y = 47; y < title.height(); ++y)
                for (int x = 0; x < title.width(); ++x)
                    farthest = std::max(farthest, std::abs(QColor(title.pixel(x, y)).lightness() - ground));
            // Stored before the check, so a title that fails is also in the message.
            titles << farthest;
            if (farthest < 100)
                return false;
        }
        return true;
    };
    // The system's appearance here is the light one.
    EXPECT_TRUE(testsupport::waitFor([&] { return stripIs(false); }))
        << "light: ground " << ground << ", titles " << titles.value(0) << " " << titles.value(1) << " apart";
    GeneralSettingsViewController *general = coordinator.generalSettingsViewController();
    BasicPopupButton *popup = general->appearancePopUp();
    EXPECT_EQ(popup->currentText(), "Auto") << "following the system";

    // Chosen with the keyboard: Dark.
    popup->setFocus();
    popup->showPopup();
    ASSERT_TRUE(testsupport::waitFor([&] { return popup->view()->isVisible(); }));
    // The rows are Light, Dark and Auto. One step up from Auto, at index 2, reaches Dark at index
    // 1.
    QTest::keyClick(popup->view(), Qt::Key_Up);
    QTest::keyClick(popup->view(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return popup->currentText() == "Dark"; }));
    EXPECT_EQ(AppearanceService::instance().chosenAppearance(), Appearance::dark);
    // The stored number is not the row: Dark is row 1 and stored as 2, while Auto is row 2 and
    // stored as 0. Reordering the rows must not change what is stored.
    EXPECT_EQ(QSettings().value("Appearance").toInt(), 2);
    EXPECT_EQ(popup->toolTip(), "Display Mode: Dark selected");
    EXPECT_EQ(popup->accessibleName(), "Selected display mode");
    // The spoken text of a row says whether it is selected, so a change has to rewrite the old and
    // the new row. Auto was selected before and must no longer say so.
    EXPECT_EQ(popup->itemData(1, Qt::AccessibleTextRole).toString(), "Display mode Dark selected");
    EXPECT_EQ(popup->itemData(0, Qt::AccessibleTextRole).toString(), "Display mode Light not selected");
    EXPECT_EQ(popup->itemData(2, Qt::AccessibleTextRole).toString(), "Display mode Auto not selected");
    // The pane and its switches' titles took the dark colours: light titles on a dark ground.
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QImage pane = general->view()->grab().toImage();
        // A pixel near the bottom right corner, away from the switches, gives the ground of the
        // pane.
        if (QColor(pane.pixel(pane.width() - 4, pane.height() - 4)).lightness() >= 90)
            return false;
        for (CheckmarkButton *button : { general->confirmQuitButton(), general->openBooksInNewWindowButton() }) {
            const QImage title = button->grab().toImage();
            // The lightest pixel counts, and the scan starts to the right of a square as wide as
            // the button is high. This leaves out the check mark, whose own light pixels could
            // hide a title that stayed dark.
            int lightest = 0;
            for (int y = 0; y < title.height(); ++y)
                for (int x = title.height() + 10; x < title.width(); ++x)
                    lightest = std::max(lightest, QColor(title.pixel(x, y)).lightness());
            if (lightest < 200)
                return false;
        }
        return true;
    }));
    EXPECT_TRUE(testsupport::waitFor([&] { return stripIs(true); }))
        << "dark: ground " << ground << ", titles " << titles.value(0) << " " << titles.value(1) << " apart";
    save(host.window.get(), "general-dark");

    // Light again, while the window stays open: every part follows.
    popup->setCurrentIndex(0);
    // Setting the index from code does not send QComboBox's activated signal, which comes from a
    // person's choice. The handler is therefore called directly.
    general->appearanceChanged();
    EXPECT_EQ(AppearanceService::instance().chosenAppearance(), Appearance::light);
    // The strip has to come back from dark as well. Colours set once for the dark appearance and
    // not renewed would show up here.
    EXPECT_TRUE(testsupport::waitFor([&] { return stripIs(false); }))
        << "light again: ground " << ground << ", titles " << titles.value(0) << " " << titles.value(1) << " apart";
    save(host.window.get(), "general-light-again");

    // Auto: stored 0, the system's appearance again.
    popup->setCurrentIndex(2);
    general->appearanceChanged();
    // The choice stays "system" and is not replaced by the light appearance it currently resolves
    // to. Otherwise a later change of the system's appearance would not be followed.
    EXPECT_EQ(AppearanceService::instance().chosenAppearance(), Appearance::system);
    EXPECT_EQ(QSettings().value("Appearance").toInt(), 0);
}

TEST(PopupHeader, BackButtonRunsTheAscendActionOnlyOnceSet)
{
    PopupHeaderViewController header;
    // Declared after the header and so destroyed before it, which is the same order as window and
    // controller in Reader.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(header.view());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    header.headerLabel()->setText("Figure");
    // Bound with no action set, to cover a popup that has nothing to go back to.
    header.bindUI();
    // A press before any action is set does nothing (and nothing breaks).
    QTest::mouseClick(header.headerLeadingButton(), Qt::LeftButton);
    int ascended = 0;
    header.ascendMethod = [&] { ++ascended; };
    // Bound again after the action was set, as an owner would do when it supplies the action late.
    header.bindUI();
    QTest::mouseClick(header.headerLeadingButton(), Qt::LeftButton);
    // Exactly one: the earlier press must not be made up for, and binding twice must not run the
    // action twice.
    ASSERT_TRUE(testsupport::waitFor([&] { return ascended == 1; }));
    // A widget has focus only while its window is the active one, so without this the check below
    // could not succeed.
    QApplication::setActiveWindow(&window);
    header.focusLeadingButtonAfterDelay();
    // The focus is given after a delay, so the wait has its own limit of three seconds.
    ASSERT_TRUE(testsupport::waitFor([&] { return header.headerLeadingButton()->hasFocus(); }, 3000));
}

} // namespace
