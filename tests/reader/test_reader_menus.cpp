// The reader's menu commands and toolbar on a real book: every item's
// state, title and visibility in each state of the reader, the toolbar
// buttons opening and closing the panels and showing which is open, and the
// commands reached from the keyboard.
#include "ReaderTesting.h"
#include "StandInPanels.h"

#include "app/contents/TOCCoordinator.h"
#include "app/contents/TOCViewController.h"
#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/help/HelpAndOnboardingCoordinator.h"
#include "app/help/SideloadingOnboardingViewController.h"
#include "app/reader/BookState.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/commands/BookMenuViewController.h"
#include "app/reader/commands/ReaderMenus.h"
#include "app/reader/layout/BasicSplitView.h"
#include "app/reader/layout/BookToolbarCoordinator.h"
#include "app/reader/layout/MoreOptionsMenuCoordinator.h"
#include "app/reader/layout/SplitviewViewController.h"
#include "app/reader/navigation/BookNavBarCoordinator.h"
#include "app/reader/navigation/NavBarSlider.h"
#include "app/reader/navigation/NavBarViewController.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/AccessibilitySettings.h"
#include "support/LiveAppearance.h"
#include "support/Waits.h"

#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QWebEngineView>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cstdlib>

using namespace readertest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

QByteArray menuBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Orchard Book"));
    for (int i = 1; i <= 3; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        section.paragraphs = 40;
        writer.addSection(section);
    }
    // Printed page numbers: the location slider follows them.
    writer.setPageCount(12);
    return writer.toByteArray();
}

// What a menu item shows: enabled, visible, title (without the keys).
struct ItemState
{
    bool enabled;
    bool visible;
    QString title;
    bool operator==(const ItemState &) const = default;
};

std::ostream &operator<<(std::ostream &out, const ItemState &state)
{
    return out << (state.enabled ? "enabled" : "disabled") << (state.visible ? " shown " : " hidden ") << '"'
               << qPrintable(state.title) << '"';
}

ItemState stateOf(ReaderMenus &menus, ReaderMenuAction action)
{
    menus.validate();
    QAction *item = menus.item(action);
    EXPECT_NE(item, nullptr);
    if (!item)
        return {};
    return { item->isEnabled(), item->isVisible(), item->text().section(QLatin1Char('\t'), 0, 0) };
}

void pressKeys(QWidget *window, QKeySequence keys)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    const QKeyCombination combination = keys[0];
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
}

// Whether the page's frame in a picture of the window was drawn for the
// page's width: the book's text column then sits in the middle of the page,
// with a margin on either side. A frame of the width before a resize shows it
// off to one side (of a narrower page) or cut off at the right (of a wider
// one). The page's scroll bar, at its right edge, is left out.
bool frameFitsThePage(const QImage &shot, QWidget *window, QWidget *page)
{
    constexpr int scrollBar = 24;
    const qreal ratio = shot.devicePixelRatio();
    const QRect area(page->mapTo(window, QPoint(0, 0)) * ratio, page->size() * ratio);
    const QImage frame = shot.copy(area);
    if (frame.isNull() || frame.width() <= scrollBar)
        return false;
    const int width = frame.width() - scrollBar;
    int left = width;
    int right = -1;
    for (int y = 0; y < frame.height(); y += 2) {
        for (int x = 0; x < width; ++x) {
            if (qGray(frame.pixel(x, y)) < 96) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (right < 0)
        return false;
    const int rightMargin = width - 1 - right;
    return left > 8 && rightMargin > 8 && std::abs(left - rightMargin) <= width / 10 + 40;
}

// A screenshot once the book's page has been laid out again for its new
// width and a frame of that width is on the screen: the picture saved is
// the one that showed it.
void settledShot(OpenReader &reader, QWidget *window, const QString &name)
{
    auto *controller = reader.panels->splitviewVC();
    EXPECT_TRUE(testsupport::waitFor([&] { return !controller->isEndOfAnimatedResizePending()
                                             && !reader.engine->isAnimatingResize(); }, 5000));
    auto *page = reader.engine->view()->findChild<QWebEngineView *>();
    EXPECT_TRUE(testsupport::waitFor([&] { return page && page->width() == reader.container->contentsView()->width(); },
                                5000));
    QImage shot;
    const bool fits = page && testsupport::waitFor([&] {
        shot = window->grab().toImage();
        return frameFitsThePage(shot, window, page);
    }, engineWait);
    EXPECT_TRUE(fits) << "no frame of the page's width " << (page ? page->width() : 0) << " came for "
                      << qPrintable(name) << ", last seen in " << qPrintable(artifactPath(name));
    shot.save(artifactPath(name));
}

bool activeLook(TintedImageButton *button)
{
    return button->usingBaseImage();
}

// A book of the menus' kind, side-loaded or not, in a reader with its stand-in
// panels, and the reader's menus on a bar of their own.
struct MenusOnABook
{
    MenusOnABook(ReaderSession &session, const QString &name, bool sideLoaded)
        : model([&] {
            auto book = session.book(name, menuBook());
            book->setSideLoaded(sideLoaded);
            return book;
        }())
        , menus(&bar, [this]() -> BookMenuViewController * { return reader.controller; })
    {
    }
    ::testing::AssertionResult open(ReaderSession &session)
    {
        auto opened = openAndWait(session, &model, reader);
        if (opened)
            panels.install(reader);
        return opened;
    }

    BookViewModel model;
    OpenReader reader;
    QMenuBar bar;
    ReaderMenus menus;
    Panels panels;
};

} // namespace

TEST(ReaderMenus, EveryItemFollowsTheStateOfTheReaderInFront)
{
    AccessibilitySettings::instance().setReduceMotion(true);
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("orchard"), menuBook()));
    QMenuBar bar;
    QPointer<BookViewController> front;
    ReaderMenus menus(&bar, [&]() -> BookMenuViewController * { return front.data(); });
    using A = ReaderMenuAction;

    // No reader in front, then a reader whose sub-coordinators do not exist yet: all disabled.
    for (int raw = 1; raw <= int(A::pageColorFollowAppearance); ++raw) {
        if (QAction *item = menus.item(A(raw))) {
            menus.validate();
            EXPECT_FALSE(item->isEnabled()) << raw;
        }
    }
    BookViewControllerDependencies dependencies;
    BookViewController unstarted(dependencies);
    front = &unstarted;
    for (int raw = 1; raw <= int(A::pageColorFollowAppearance); ++raw)
        EXPECT_FALSE(unstarted.validate(A(raw))) << raw;

    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    front = reader.controller;
    // The book's contents arrive: their button and item lead to them. Until
    // their subsystems give the window its other panels, nothing leads to
    // one: neither a toolbar button nor a menu item (nor the in-book search).
    auto *toolbar = qobject_cast<BookToolbarCoordinator *>(reader.coordinator->bookToolbarCoordinator());
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.panels->hasContentsPanel(); }, engineWait));
    // The panels were set up at once, without animation: nothing holds the
    // page at its first width while the contents open beside it.
    EXPECT_FALSE(reader.panels->splitviewVC()->isEndOfAnimatedResizePending());
    EXPECT_FALSE(reader.engine->isAnimatingResize());
    EXPECT_TRUE(toolbar->toggleTOCButton->isVisibleTo(toolbar->toggleTOCButton->window()));
    EXPECT_TRUE(stateOf(menus, A::showTOC).enabled);
    for (TintedImageButton *button : { toolbar->searchButton.data(), toolbar->workbookButton.data() })
        EXPECT_FALSE(button->isVisibleTo(button->window())) << qPrintable(button->accessibleName());
    EXPECT_TRUE(toolbar->readerPreferencesButton->isVisibleTo(toolbar->readerPreferencesButton->window()));
    for (A action : { A::showSearchPanel, A::showWorkbookPanel, A::showMarginNotes, A::find }) {
        const ItemState state = stateOf(menus, action);
        EXPECT_FALSE(state.enabled) << int(action);
        EXPECT_FALSE(state.visible) << int(action);
    }
    settledShot(reader, session.windows->readerWindow.get(), QStringLiteral("00-no-panels-yet"));
    Panels panels;
    panels.install(reader);
    for (TintedImageButton *button : { toolbar->toggleTOCButton.data(), toolbar->searchButton.data(),
                                       toolbar->workbookButton.data() })
        EXPECT_TRUE(button->isVisibleTo(button->window())) << qPrintable(button->accessibleName());
    auto *split = reader.panels->splitviewVC()->splitView();
    QWidget *window = session.windows->readerWindow.get();
    window->resize(1400, 800);
    ASSERT_TRUE(testsupport::waitFor([&] { return split->width() > 1300; }, 5000));

    auto settle = [&](auto condition) { ASSERT_TRUE(testsupport::waitFor(condition, 5000)); };
    struct Row
    {
        A action;
        ItemState nothingOpen, searchOpen, workbookOpen, contentsOpen;
    };
    const ItemState off { false, true, QStringLiteral("Close Panels") };
    const Row table[] = {
        { A::showTOC, { true, true, "Show table of contents panel" }, { true, true, "Show table of contents panel" },
          { true, true, "Show table of contents panel" }, { true, true, "Close table of contents panel" } },
        { A::showSearchPanel, { true, true, "Show search panel" }, { true, true, "Close search panel" },
          { true, true, "Show search panel" }, { true, true, "Show search panel" } },
        { A::showWorkbookPanel, { true, true, "Show workbook panel" }, { true, true, "Show workbook panel" },
          { true, true, "Close workbook panel" }, { true, true, "Show workbook panel" } },
        { A::closePanels, { false, true, "Close Panels" }, { true, true, "Close Panels" }, { true, true, "Close Panels" },
          { true, true, "Close Panels" } },
        // No margin subsystem yet: no item.
        { A::showMarginNotes, { false, false, "Show margin notes" }, { false, false, "Show margin notes" },
          { false, false, "Show margin notes" }, { false, false, "Show margin notes" } },
        { A::showDrillwisePanel, { false, false, "Show Drillwise panel" }, { false, false, "Show Drillwise panel" },
          { false, false, "Show Drillwise panel" }, { false, false, "Show Drillwise panel" } },
        { A::find, { true, true, "Find in Book" }, { true, true, "Find in Book" }, { true, true, "Find in Book" },
          { true, true, "Find in Book" } },
        { A::nextPage, { true, true, "Next Page" }, { true, true, "Next Page" }, { true, true, "Next Page" },
          { true, true, "Next Page" } },
        { A::close, { true, true, "Close Book" }, { true, true, "Close Book" }, { true, true, "Close Book" },
          { true, true, "Close Book" } },
        // A library book with page labels prints, whatever panel is open.
        { A::printBook, { true, true, "Print…" }, { true, true, "Print…" }, { true, true, "Print…" },
          { true, true, "Print…" } },
    };
    auto check = [&](const char *stateName, ItemState Row::*column) {
        for (const Row &row : table)
            EXPECT_EQ(stateOf(menus, row.action), row.*column) << stateName << " action " << int(row.action);
    };

    // The contents opened with the book; closed, nothing is open.
    reader.controller->perform(A::closePanels);
    settle([&] { return !reader.controller->tocVisible() && split->leftWidth() == BasicSplitView::closedWidth; });
    check("nothing open", &Row::nothingOpen);
    settledShot(reader, window, QStringLiteral("01-nothing-open"));

    reader.controller->perform(A::showSearchPanel);
    settle([&] { return reader.panels->trailingPanelType() == TrailingPanelType::search && split->rightWidth() > 300; });
    check("search open", &Row::searchOpen);
    settledShot(reader, window, QStringLiteral("02-search-open"));

    reader.controller->perform(A::showWorkbookPanel);
    settle([&] { return reader.panels->trailingPanelType() == TrailingPanelType::workbook; });
    check("workbook open", &Row::workbookOpen);

    reader.controller->perform(A::closePanels);
    settle([&] { return reader.panels->trailingPanelType() == TrailingPanelType::none
                        && split->rightWidth() == BasicSplitView::closedWidth; });
    reader.controller->perform(A::showTOC);
    settle([&] { return reader.controller->tocVisible() && split->leftWidth() > 300; });
    check("contents open", &Row::contentsOpen);
    settledShot(reader, window, QStringLiteral("03-contents-open"));
    reader.controller->perform(A::closePanels);
    settle([&] { return !reader.controller->tocVisible() && split->leftWidth() == BasicSplitView::closedWidth; });
    EXPECT_EQ(stateOf(menus, A::closePanels), off);

    // The page and display items reach the navigation bar and the display preferences.
    EXPECT_TRUE(stateOf(menus, A::gotoPage).enabled);
    EXPECT_TRUE(stateOf(menus, A::showReaderPreferences).enabled);
    EXPECT_TRUE(stateOf(menus, A::bookEnd).enabled);

    // Text size: titled for a reflowable book, disabled at either end of the range.
    auto *engine = reader.engine;
    ASSERT_TRUE(engine->canResizeText()) << "the text of a reflowable book cannot be resized";
    // A book shown at its own size (no text size set) is shown at the actual
    // size, 4: one step makes it one size bigger, not the smallest.
    engine->setTextSize(-1);
    ASSERT_EQ(engine->textSize(), -1);
    reader.controller->perform(A::increaseTextSizeOrZoom);
    EXPECT_EQ(engine->textSize(), 5);
    EXPECT_EQ(stateOf(menus, A::increaseTextSizeOrZoom).title, QStringLiteral("Increase text size"));
    EXPECT_EQ(stateOf(menus, A::decreaseTextSizeOrZoom).title, QStringLiteral("Decrease text size"));
    reader.coordinator->readerViewModel()->setTextSize(engine->maxTextSize());
    EXPECT_FALSE(stateOf(menus, A::increaseTextSizeOrZoom).enabled);
    EXPECT_TRUE(stateOf(menus, A::decreaseTextSizeOrZoom).enabled);
    reader.coordinator->readerViewModel()->setTextSize(engine->minTextSize());
    EXPECT_TRUE(stateOf(menus, A::increaseTextSizeOrZoom).enabled);
    EXPECT_FALSE(stateOf(menus, A::decreaseTextSizeOrZoom).enabled);
    // One step is a tenth of the range, at least 1, within the range.
    const int before = engine->textSize();
    reader.controller->perform(A::increaseTextSizeOrZoom);
    EXPECT_EQ(engine->textSize(),
              std::min(engine->maxTextSize(), before + std::max(1, (engine->maxTextSize() - engine->minTextSize()) / 10)));

    // After the reader closes, its items are disabled.
    session.windows->closeReader();
    menus.validate();
    EXPECT_FALSE(menus.item(A::showSearchPanel)->isEnabled());
    AccessibilitySettings::instance().setReduceMotion(false);
}

TEST(ReaderMenus, ToolbarButtonsAndKeysOpenAndClosePanelsAndShowWhichIsOpen)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("orchard-2"), menuBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    Panels panels;
    panels.install(reader);
    QWidget *window = session.windows->readerWindow.get();
    window->resize(1400, 800);
    auto *split = reader.panels->splitviewVC()->splitView();
    ASSERT_TRUE(testsupport::waitFor([&] { return split->width() > 1300; }, 5000));
    auto *toolbar = qobject_cast<BookToolbarCoordinator *>(reader.coordinator->bookToolbarCoordinator());
    ASSERT_NE(toolbar, nullptr);
    auto wait = [&](auto condition) { return testsupport::waitFor(condition, 5000); };
    // The contents opened with the book: closed first, nothing is open.
    reader.controller->perform(ReaderMenuAction::closePanels);
    ASSERT_TRUE(wait([&] { return split->leftWidth() == BasicSplitView::closedWidth && !split->isAnimating(); }));

    // The search button opens the search panel and takes the active look.
    QTest::mouseClick(toolbar->searchButton, Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return reader.panels->trailingPanelType() == TrailingPanelType::search
                               && split->rightWidth() == 434 && !split->isAnimating(); }));
    EXPECT_TRUE(activeLook(toolbar->searchButton));
    EXPECT_FALSE(activeLook(toolbar->workbookButton));
    settledShot(reader, window, QStringLiteral("10-toolbar-search-open"));

    // The workbook button replaces it; pressed again it closes.
    QTest::mouseClick(toolbar->workbookButton, Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return reader.panels->trailingPanelType() == TrailingPanelType::workbook; }));
    EXPECT_FALSE(activeLook(toolbar->searchButton));
    EXPECT_TRUE(activeLook(toolbar->workbookButton));
    QTest::mouseClick(toolbar->workbookButton, Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return reader.panels->trailingPanelType() == TrailingPanelType::none
                               && split->rightWidth() == BasicSplitView::closedWidth && !split->isAnimating(); }));
    EXPECT_FALSE(activeLook(toolbar->workbookButton));
    EXPECT_EQ(reader.panels->bookState()->getOpenPanel(), TrailingPanelType::none);

    // The contents button opens and closes the contents panel; its look and tooltip follow.
    QTest::mouseClick(toolbar->toggleTOCButton, Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return split->leftWidth() == 434 && !split->isAnimating(); }));
    EXPECT_TRUE(activeLook(toolbar->toggleTOCButton));
    EXPECT_EQ(toolbar->toggleTOCButton->toolTip(), QStringLiteral("Close Contents Panel"));
    settledShot(reader, window, QStringLiteral("11-toolbar-contents-open"));
    QTest::mouseClick(toolbar->toggleTOCButton, Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return split->leftWidth() == BasicSplitView::closedWidth && !split->isAnimating(); }));
    EXPECT_FALSE(activeLook(toolbar->toggleTOCButton));
    EXPECT_EQ(toolbar->toggleTOCButton->toolTip(), QStringLiteral("Open Contents Panel"));

    // From the keyboard, inside the book's page.
    reader.engine->view()->setFocus();
    pressKeys(window, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    ASSERT_TRUE(wait([&] { return split->leftWidth() == 434 && !split->isAnimating(); }));
    pressKeys(window, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    ASSERT_TRUE(wait([&] { return reader.panels->trailingPanelType() == TrailingPanelType::search && !split->isAnimating(); }));
    EXPECT_TRUE(activeLook(toolbar->searchButton));
    settledShot(reader, window, QStringLiteral("12-keys-both-panels-open"));
    pressKeys(window, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    ASSERT_TRUE(wait([&] { return split->leftWidth() == BasicSplitView::closedWidth
                               && split->rightWidth() == BasicSplitView::closedWidth && !split->isAnimating(); }));
    EXPECT_FALSE(activeLook(toolbar->searchButton));
    EXPECT_FALSE(activeLook(toolbar->toggleTOCButton));
    settledShot(reader, window, QStringLiteral("13-keys-panels-closed"));

    // In the page, Page Down and Page Up turn its pages; Ctrl+= makes the text bigger.
    const auto cfi = [&] { return reader.engine->currentLocation() ? reader.engine->currentLocation()->getCFI() : QString(); };
    const auto movedFrom = [&](const QString &from) {
        return testsupport::waitFor([&] { return !cfi().isEmpty() && cfi() != from; }, engineWait);
    };
    reader.engine->view()->setFocus();
    const QString before = cfi();
    pressKeys(window, QKeySequence(Qt::Key_PageDown));
    ASSERT_TRUE(movedFrom(before)) << "Page Down in the page";
    const QString turned = cfi();
    pressKeys(window, QKeySequence(Qt::Key_PageUp));
    ASSERT_TRUE(movedFrom(turned)) << "Page Up in the page";
    const QString back = cfi();
    pressKeys(window, QKeySequence(Qt::Key_PageDown));
    ASSERT_TRUE(movedFrom(back)) << "Page Down in the page, again";
    // Away from the start, Home goes back there through the location slider,
    // which takes the keyboard a second later, as after every move of its
    // knob: from then on Page Down and Page Up move the knob, by a tenth of
    // the book. Page Up waits until the knob stands at the page Page Down
    // went to.
    auto *slider = reader.coordinator->bookNavBarCoordinator()->navBarVC()->bookLocationSlider();
    ReaderViewModel *readerModel = reader.coordinator->readerViewModel();
    ASSERT_NE(readerModel, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.controller->validate(ReaderMenuAction::bookHome); }, engineWait))
        << "the slider did not leave the start";
    pressKeys(window, QKeySequence(Qt::Key_Home));
    ASSERT_TRUE(testsupport::waitFor([&] { return cfi() == before; }, engineWait)) << qPrintable(cfi());
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == slider; }, engineWait))
        << "the slider has not the keyboard";
    pressKeys(window, QKeySequence(Qt::Key_PageDown));
    ASSERT_TRUE(movedFrom(before)) << "Page Down on the slider";
    ASSERT_TRUE(testsupport::waitFor([&] { return readerModel->_scrubberValue.value() > 0 && slider->fraction() > 0; },
                                engineWait))
        << "the knob stays at the start";
    const QString down = cfi();
    pressKeys(window, QKeySequence(Qt::Key_PageUp));
    ASSERT_TRUE(movedFrom(down)) << "Page Up on the slider";
    EXPECT_EQ(QApplication::focusWidget(), slider);
    ASSERT_TRUE(reader.engine->canResizeText()) << "the text of a reflowable book cannot be resized";
    const int size = reader.engine->textSize();
    pressKeys(window, QKeySequence(Qt::CTRL | Qt::Key_Equal));
    ASSERT_TRUE(wait([&] { return reader.engine->textSize() > size; }));
    const int bigger = reader.engine->textSize();
    pressKeys(window, QKeySequence(Qt::CTRL | Qt::Key_Equal));
    ASSERT_TRUE(wait([&] { return reader.engine->textSize() > bigger; }));
    pressKeys(window, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    ASSERT_TRUE(wait([&] { return reader.engine->textSize() == bigger; }));

    // The More Options popup: the button shows the active look while it is
    // open, and has the keyboard again once it closes.
    QTest::mouseClick(toolbar->menuButton, Qt::LeftButton);
    auto *more = qobject_cast<MoreOptionsMenuCoordinator *>(reader.coordinator->moreOptionsMenuCoordinator());
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(wait([&] { return more->currentPopup() && !more->rows().isEmpty() && more->rows().first()->isVisible(); }));
    EXPECT_TRUE(activeLook(toolbar->menuButton));
    more->currentPopup()->closePopup();
    ASSERT_TRUE(wait([&] { return !activeLook(toolbar->menuButton); }));
    // The window's keyboard focus is on the button again (shown once the window is active).
    ASSERT_TRUE(wait([&] { return window->focusWidget() == toolbar->menuButton.data(); }));
}

// A side-loaded book's workbook panel, which says there that the book's
// highlights and notes are unavailable, opens from the View menu and from its
// keys as from the toolbar's button: the item is offered where the button is.
TEST(ReaderMenus, ASideLoadedBooksWorkbookOpensFromTheMenuAndItsKeysAsFromItsButton)
{
    ReaderSession session;
    MenusOnABook book(session, QStringLiteral("orchard-own"), true);
    ASSERT_TRUE(book.open(session));
    OpenReader &reader = book.reader;
    ReaderMenus &menus = book.menus;
    QWidget *window = session.windows->readerWindow.get();
    auto *toolbar = qobject_cast<BookToolbarCoordinator *>(reader.coordinator->bookToolbarCoordinator());
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(toolbar->workbookButton->isVisibleTo(window));
    // The first side-loaded book explains itself, half a second after its
    // first page shows, in a sheet that keeps the window's clicks and keys
    // until it is closed: its reader closes it first.
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.container->initialPageLoaded.value(); }, engineWait));
    ASSERT_TRUE(testsupport::waitFor([&] { return WindowSheets::attachedSheet(window) != nullptr; }, engineWait))
        << "no explanation of the side-loaded book";
    QTest::mouseClick(reader.coordinator->helpAndOnboardingCoordinator()->sideloadingOnBoardingVC()->closeButton(),
                      Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(window); }, engineWait));
    using A = ReaderMenuAction;
    const struct
    {
        const char *name;
        std::function<void()> open;
    } ways[] = {
        { "the toolbar's button", [&] { QTest::mouseClick(toolbar->workbookButton, Qt::LeftButton); } },
        { "the menu's item", [&] { menus.item(A::showWorkbookPanel)->trigger(); } },
        { "its keys", [&] {
              reader.engine->view()->setFocus();
              pressKeys(window, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
          } },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        EXPECT_EQ(stateOf(menus, A::showWorkbookPanel), (ItemState { true, true, QStringLiteral("Show workbook panel") }));
        way.open();
        ASSERT_TRUE(testsupport::waitFor([&] { return reader.panels->trailingPanelType() == TrailingPanelType::workbook; },
                                    engineWait));
        EXPECT_TRUE(activeLook(toolbar->workbookButton));
        EXPECT_EQ(stateOf(menus, A::showWorkbookPanel), (ItemState { true, true, QStringLiteral("Close workbook panel") }));
        reader.controller->perform(A::closePanels);
        ASSERT_TRUE(testsupport::waitFor([&] { return reader.panels->trailingPanelType() == TrailingPanelType::none; },
                                    engineWait));
    }
}

// A panel asked for while the one before it still slides out (its item or
// keys pressed again, or another panel's) opens and shows: the close it
// overtook leaves the side to it.
TEST(ReaderMenus, APanelAskedForWhileTheLastOneClosesOpensAndShows)
{
    ReaderSession session;
    MenusOnABook book(session, QStringLiteral("orchard-again"), false);
    ASSERT_TRUE(book.open(session));
    OpenReader &reader = book.reader;
    QWidget *window = session.windows->readerWindow.get();
    auto *split = reader.panels->splitviewVC()->splitView();
    using A = ReaderMenuAction;
    using T = TrailingPanelType;
    const struct
    {
        const char *name;
        A next;
        T shown;
        ViewController *panel;
    } cases[] = {
        { "the same panel", A::showWorkbookPanel, T::workbook, &book.panels.workbook },
        { "another panel", A::showSearchPanel, T::search, &book.panels.search },
    };
    const auto settledWith = [&](ViewController *panel) {
        return testsupport::waitFor([&] { return !split->isAnimating() && panel->view()->isVisible()
                                                 && split->rightWidth() > BasicSplitView::closedWidth; },
                                    engineWait);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reader.controller->perform(A::showWorkbookPanel);
        ASSERT_TRUE(settledWith(&book.panels.workbook));
        reader.controller->perform(A::showWorkbookPanel);
        ASSERT_EQ(reader.panels->trailingPanelType(), T::none);
        ASSERT_TRUE(split->isAnimating()) << "the workbook does not slide out";
        reader.controller->perform(c.next);
        EXPECT_TRUE(settledWith(c.panel));
        EXPECT_EQ(reader.panels->trailingPanelType(), c.shown);
        EXPECT_TRUE(stateOf(book.menus, c.next).title.startsWith(QStringLiteral("Close")));
        settledShot(reader, window, QStringLiteral("20-asked-again-%1").arg(int(c.shown)));
        reader.controller->perform(A::closePanels);
        ASSERT_TRUE(testsupport::waitFor([&] { return !split->isAnimating() && reader.panels->trailingPanelType() == T::none; },
                                         engineWait));
    }
}

// The contents' key closes them while an entry has the keyboard: the page
// has it again, and the next arrow turns its page (hiding the entries once
// handed the keyboard to the window's next widget).
TEST(ReaderMenus, ClosingTheContentsFromTheirEntriesGivesThePageTheKeyboard)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("orchard-3"), menuBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    QWidget *window = session.windows->readerWindow.get();
    window->resize(1400, 800);
    auto *split = reader.panels->splitviewVC()->splitView();
    ASSERT_TRUE(testsupport::waitFor([&] { return split->width() > 1300; }, 5000));
    reader.controller->perform(ReaderMenuAction::closePanels);
    ASSERT_TRUE(testsupport::waitFor([&] { return split->leftWidth() == BasicSplitView::closedWidth && !split->isAnimating(); },
                                5000));
    QWidget *contents = reader.panels->tocCoordinator()->tocViewController()->view();
    QWidget *page = reader.engine->view();
    const auto keyboardIn = [](QWidget *widget) {
        QWidget *focused = QApplication::focusWidget();
        return focused && (focused == widget || widget->isAncestorOf(focused));
    };
    page->setFocus();
    pressKeys(window, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    ASSERT_TRUE(testsupport::waitFor([&] { return split->leftWidth() == 434 && !split->isAnimating(); }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return keyboardIn(contents); }, 5000)) << "the entries have not the keyboard";
    pressKeys(window, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    ASSERT_TRUE(testsupport::waitFor([&] { return split->leftWidth() == BasicSplitView::closedWidth && !split->isAnimating(); },
                                5000));
    EXPECT_TRUE(keyboardIn(page)) << "the keyboard is on "
                                  << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                            : "nothing");
    const QString before = reader.engine->currentLocation()->getCFI();
    pressKeys(window, QKeySequence(Qt::Key_Right));
    EXPECT_TRUE(testsupport::waitFor([&] { return reader.engine->currentLocation()->getCFI() != before; }, engineWait))
        << "the right arrow did not turn the page";
}

// Whether each item is enabled (and its check mark) in a library book, in a
// side-loaded one, and in a library book whose display preferences are gone:
// a side-loaded book is cited, linked to, bookmarked and fast-highlighted
// nowhere; without the display preferences the page and panel items still
// act, the display and read-aloud items do not.
TEST(ReaderMenus, EachItemIsEnabledExactlyWhenTheReaderCanCarryItOut)
{
    AccessibilitySettings::instance().setReduceMotion(true);
    ReaderSession session;
    using A = ReaderMenuAction;
    enum Column { library, sideLoaded, noPreferences };
    struct Row
    {
        A action;
        bool enabled[3];
    };
    // The book is at its first page, no panel open, its text at a middle size.
    const Row table[] = {
        { A::printBook, { true, false, true } },
        { A::showReaderPreferences, { true, true, false } },
        { A::gotoPage, { true, true, true } },
        { A::close, { true, true, true } },
        { A::previousPage, { false, false, false } },
        { A::nextPage, { true, true, true } },
        { A::backToPreviousPage, { false, false, false } },
        { A::bookHome, { false, false, false } },
        { A::showTOC, { true, true, true } },
        { A::find, { true, true, true } },
        { A::showSearchPanel, { true, true, true } },
        // Offered where its toolbar button is: its panel says what a
        // side-loaded book lacks.
        { A::showWorkbookPanel, { true, true, true } },
        { A::showMarginNotes, { false, false, false } },
        { A::showDrillwisePanel, { false, false, false } },
        { A::closePanels, { false, false, false } },
        { A::showCitations, { true, false, true } },
        { A::showCopyURL, { true, false, true } },
        { A::createBookmark, { true, false, true } },
        { A::toggleFastHighlights, { true, false, false } },
        { A::increaseTextSizeOrZoom, { true, true, false } },
        { A::decreaseTextSizeOrZoom, { true, true, false } },
        { A::actualSize, { true, true, false } },
        { A::toggleFitWidth, { false, false, false } },
        { A::toggleFitHeight, { false, false, false } },
        { A::pageColorLight, { true, true, false } },
    };
    for (const Column column : { library, sideLoaded, noPreferences }) {
        SCOPED_TRACE(column == library ? "library book" : column == sideLoaded ? "side-loaded book" : "no display preferences");
        MenusOnABook book(session, QStringLiteral("rules-%1").arg(int(column)), column == sideLoaded);
        ASSERT_TRUE(book.open(session));
        OpenReader &reader = book.reader;
        ReaderMenus &menus = book.menus;
        // The citation sheet's command, as the margin gives it.
        reader.panels->showCitations = [] {};
        auto *split = reader.panels->splitviewVC()->splitView();
        reader.controller->perform(A::closePanels);
        ASSERT_TRUE(testsupport::waitFor([&] { return !reader.controller->tocVisible()
                                                    && split->leftWidth() == BasicSplitView::closedWidth; }, 5000));
        ASSERT_TRUE(testsupport::waitFor([&] { return reader.controller->validate(A::nextPage); }, engineWait));
        ReaderViewModel *readerModel = reader.coordinator->readerViewModel();
        readerModel->setTextSize((reader.engine->minTextSize() + reader.engine->maxTextSize()) / 2);
        if (column == noPreferences)
            reader.controller->attachCommands(reader.coordinator->bookNavBarCoordinator(), nullptr);
        for (const Row &row : table)
            EXPECT_EQ(stateOf(menus, row.action).enabled, row.enabled[column]) << "action " << int(row.action);

        // The check marks: fast highlighting as the book has it, where it is offered.
        if (column != library)
            continue;
        QAction *fast = menus.item(A::toggleFastHighlights);
        for (int turn = 0; turn < 2; ++turn) {
            const bool before = readerModel->bookFastHighlighting();
            fast->trigger();
            ASSERT_TRUE(testsupport::waitFor([&] { return readerModel->bookFastHighlighting() != before; }, 5000));
            menus.validate();
            EXPECT_TRUE(fast->isCheckable());
            EXPECT_EQ(fast->isChecked(), !before);
        }
    }
    AccessibilitySettings::instance().setReduceMotion(false);
}

// A book of pages laid out by their publisher has no text size to change:
// its two size items make the page larger and smaller, each up to its end of
// the scale's range.
TEST(ReaderMenus, AFixedLayoutBooksSizeItemsMakeItsPageLargerAndSmallerWithinItsScale)
{
    ReaderSession session;
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Harbour Pictures"));
    writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
    for (int i = 1; i <= 3; ++i) {
        EpubSection page(QStringLiteral("p%1").arg(i), QStringLiteral("Picture %1").arg(i));
        page.viewport = QStringLiteral("width=600, height=800");
        page.body = QStringLiteral("<p style=\"font-size:120px\">%1</p>").arg(i);
        writer.addSection(page);
    }
    BookViewModel model(session.book(QStringLiteral("pictures"), writer.toByteArray()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    QMenuBar bar;
    ReaderMenus menus(&bar, [&]() -> BookMenuViewController * { return reader.controller; });
    auto *engine = reader.engine;
    ASSERT_FALSE(engine->canResizeText());
    ASSERT_TRUE(engine->canScale());
    using A = ReaderMenuAction;
    const QString larger = QStringLiteral("Make page larger");
    const QString smaller = QStringLiteral("Make page smaller");
    const struct
    {
        const char *name;
        double scale;
        bool largerEnabled, smallerEnabled;
    } rows[] = {
        { "between", (engine->minScale() + engine->maxScale()) / 2, true, true },
        { "largest", engine->maxScale(), false, true },
        { "smallest", engine->minScale(), true, false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        reader.coordinator->readerViewModel()->setScale(row.scale);
        ASSERT_TRUE(testsupport::waitFor([&] { return qFuzzyCompare(engine->scale(), row.scale); }, engineWait))
            << engine->scale();
        EXPECT_EQ(stateOf(menus, A::increaseTextSizeOrZoom), (ItemState { row.largerEnabled, true, larger }));
        EXPECT_EQ(stateOf(menus, A::decreaseTextSizeOrZoom), (ItemState { row.smallerEnabled, true, smaller }));
    }
}

namespace {

// The items of a menu and of the submenus made under it so far.
int itemsUnder(QMenu *menu)
{
    int count = int(menu->actions().size());
    for (QMenu *submenu : menu->findChildren<QMenu *>())
        count += int(submenu->actions().size());
    return count;
}

QAction *itemTitled(QMenu *menu, const QString &title)
{
    for (QAction *item : menu->actions()) {
        if (item->text() == title)
            return item;
    }
    return nullptr;
}

// Clicks the item of an open menu, as a person does: the item's submenu
// opens, or the item is chosen.
::testing::AssertionResult clickItem(QMenu *menu, const QString &title)
{
    QAction *item = itemTitled(menu, title);
    if (!item)
        return ::testing::AssertionFailure() << "no item " << qPrintable(title);
    if (!item->isEnabled())
        return ::testing::AssertionFailure() << qPrintable(title) << " is disabled";
    QTest::mouseMove(menu, menu->actionGeometry(item).center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    if (item->menu() && !testsupport::waitFor([&] { return item->menu()->isVisible(); }, 5000))
        return ::testing::AssertionFailure() << "the submenu of " << qPrintable(title) << " did not open";
    return ::testing::AssertionSuccess();
}

// The spine item of a location's CFI: what comes before its "!".
QString spineOf(const QString &cfi)
{
    return cfi.section(QLatin1Char('!'), 0, 0);
}

} // namespace

// The Go menu's Table of Contents, opened and chosen with the pointer: an
// ordinary book's top-level entries, one item each, the chosen one taking
// the reader to its chapter; a flat contents of 100,000 entries in ranges
// of consecutive entries, each made as it opens, so that the menu never
// makes an item for every entry at once.
TEST(ReaderMenus, TheGoMenusContentsTakeTheReaderToAnEntryAndComeInRangesWhenLong)
{
    AccessibilitySettings::instance().setReduceMotion(true);
    const QString thirdRange = QStringLiteral("Entries 801 to %1").arg(QLocale().toString(1200));
    const struct
    {
        const char *name;
        QByteArray book;
        QStringList topItems;   // the first items of the contents' menu
        int topCount;
        QStringList ranges;     // the ranges opened on the way to the entry
        QString chosen;
    } cases[] = {
        { "ordinary", menuBook(), { "Chapter 1", "Chapter 2", "Chapter 3" }, 3, {}, "Chapter 3" },
        { "flat-100000", EpubWriter::flatContents(100000).toByteArray(),
          { "Entries 1 to 400", "Entries 401 to 800", thirdRange }, 250, { thirdRange }, "Entry 804" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
        ReaderSession session;
        BookViewModel model(session.book(QString::fromLatin1(c.name), c.book));
        OpenReader reader;
        ASSERT_TRUE(openAndWait(session, &model, reader));
        TOCCoordinator *contents = reader.panels->tocCoordinator();
        ASSERT_TRUE(testsupport::waitFor([&] { return contents && contents->tocItemViewModel(); }, 120000));
        QMainWindow window;
        ReaderMenus menus(window.menuBar(), [&]() -> BookMenuViewController * { return reader.controller; });
        window.resize(500, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QMenu *go = window.findChild<QMenu *>(QStringLiteral("readerGoMenu"));
        QMenu *list = window.findChild<QMenu *>(QStringLiteral("readerContentsMenu"));
        ASSERT_TRUE(go && list);
        QTest::mouseClick(window.menuBar(), Qt::LeftButton, {}, window.menuBar()->actionGeometry(go->menuAction()).center());
        ASSERT_TRUE(testsupport::waitFor([&] { return go->isVisible(); }, 5000));
        // Opening the Go menu made the contents' items, one per top-level
        // entry or per range of them.
        ASSERT_TRUE(list->menuAction()->isEnabled());
        EXPECT_EQ(int(list->actions().size()), c.topCount);
        EXPECT_EQ(itemsUnder(list), c.topCount);
        ASSERT_TRUE(clickItem(go, list->menuAction()->text()));
        QStringList first;
        for (QAction *item : list->actions().mid(0, 3))
            first << item->text();
        EXPECT_EQ(first, c.topItems);
        QMenu *shown = list;
        for (const QString &range : c.ranges) {
            ASSERT_TRUE(clickItem(shown, range));
            shown = itemTitled(shown, range)->menu();
            EXPECT_EQ(int(shown->actions().size()), TOCCoordinator::menuItemLimit);
        }
        // Only what was opened was made.
        EXPECT_LE(itemsUnder(list), c.topCount + int(c.ranges.size()) * TOCCoordinator::menuItemLimit);
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            ASSERT_TRUE(testsupport::switchAppearance(appearance));
            const QString which = appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
            list->grab().save(artifactPath(QStringLiteral("go-contents-%1-%2").arg(QLatin1String(c.name), which)));
            if (shown != list)
                shown->grab().save(artifactPath(QStringLiteral("go-contents-%1-range-%2").arg(QLatin1String(c.name), which)));
        }

        // The entry chosen takes the reader to it.
        QAction *chosen = itemTitled(shown, c.chosen);
        ASSERT_TRUE(chosen);
        const auto entry = TOCCoordinator::entryOf(chosen);
        ASSERT_TRUE(entry && entry->bookLocation());
        const QString target = entry->bookLocation()->getCFI();
        const QString before = reader.engine->currentLocation()->getCFI();
        ASSERT_TRUE(clickItem(shown, c.chosen));
        EXPECT_TRUE(testsupport::waitFor([&] { return !go->isVisible(); }, 5000));
        EXPECT_TRUE(testsupport::waitFor([&] {
            const auto now = reader.engine->currentLocation();
            return now && now->getCFI() != before && spineOf(now->getCFI()) == spineOf(target) && !reader.engine->isLoading();
        }, engineWait)) << "the reader stayed at " << qPrintable(before) << " for " << qPrintable(target);
    }
    ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
}
