// The widget build of the library's views on real widgets with real input:
// a shelf of 500 books scrolled and resized, cards in each download state,
// covers that arrive late, keyboard navigation, empty shelves, and the
// address and navigation rules of the accessibility-claims page.
#include "LibraryViewsFixture.h"

#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/library/BookOptionsMenuCoordinator.h"
#include "support/LiveAppearance.h"
#include "support/WidgetContrast.h"
#include "app/library/LibraryUi.h"
#include "app/library/views/AccessibilityClaimsAddress.h"
#include "app/library/views/BookCardGrid.h"
#include "app/library/views/BookCardView.h"
#include "app/library/views/BookFacts.h"
#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/help/OnBoardingViewController.h"
#include "app/library/views/BookListViewController.h"
#include "app/library/views/NullLibraryView.h"
#include "app/library/views/ResourceKindTag.h"
#include "support/Waits.h"

#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

// Shows the library's views in a real window and checks their texts, geometry, pixels and focus.
// The fixture stacks a line edit, the shelf and a push button, so keyboard focus has a place to
// come from and a place to go. A test sends a book list to the coordinator, calls show() to bind
// the shelf to it and expose the window, then reads the widgets back. Addresses the library opens
// land in a recorded list instead of a browser. Covers, popups and layout settle later, so the
// tests poll for them with a time limit. The plain TEST cases at the end call the tag, address and
// text helpers directly, without this fixture.
class LibraryViewsTest : public LibraryViewsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so what it provides outlives the
        // coordinator and the window made here.
        LibraryViewsFixture::SetUp();
        LibraryBrand brand;
        brand.brand = QStringLiteral("Pagemoor");
        brand.shopNowEnabled = true;
        // The coordinator gets the recording interface, whose callback points into m_recorded, so
        // that member has to live at least as long as the coordinator.
        m_coordinator = std::make_unique<LibraryCoordinator>(brand, m_recorded.ui());
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Qt's default Tab order is the order of construction, so the field is made before the
        // shelf and the button after it. The keyboard test depends on this order.
        m_before = new QLineEdit(m_window.get());
        m_before->setObjectName(QStringLiteral("before"));
        layout->addWidget(m_before);
        m_shelf = new BookListViewController(m_window.get());
        // The stretch of 1 gives the shelf all the height the field and the button leave, and the
        // zero margins let it span the whole window width.
        layout->addWidget(m_shelf->view(), 1);
        m_after = new QPushButton(QStringLiteral("After"), m_window.get());
        layout->addWidget(m_after);
        m_window->resize(1200, 900);
    }

    void TearDown() override
    {
        // The window goes before the coordinator because the shelf inside it was given a plain
        // pointer to the coordinator in show().
        m_window.reset();
        m_coordinator.reset();
        LibraryViewsFixture::TearDown();
    }

    // Binds the shelf before the window appears. Without a group it shows the whole library. A
    // failed assertion here returns from this helper alone, so the calling test still runs on.
    void show(const std::optional<QString> &group = std::nullopt)
    {
        m_shelf->configure(group, m_coordinator.get());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Turns the wheel by whole notches, one event each; a negative count scrolls down and zero
    // sends nothing. Qt counts a wheel turn in eighths of a degree, so 120 is the usual notch of
    // 15 degrees. A call with -3 sends three events of -120.
    void wheel(QWidget *target, int steps)
    {
        const QPoint at = target->rect().center();
        for (int i = 0; i < std::abs(steps); ++i) {
            QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, steps < 0 ? -120 : 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent delivers before it returns, so the caller can read the new scroll position
            // right after wheel().
            QApplication::sendEvent(target, &event);
        }
    }

    struct RecordedOpens
    {
        QList<QUrl> opened;
        LibraryUi ui()
        {
            // Starts from the live interface so that whatever is not replaced below behaves as in
            // the application.
            LibraryUi ui = LibraryUi::live();
            // The callback captures this, so the object must stay where it is while a coordinator
            // holds the interface.
            ui.openURL = [this](const QUrl &url) { opened << url; };
            ui.announce = [](const QString &) {};
            return ui;
        }
    } m_recorded;
    // Declared before the window: members are destroyed in reverse order, so the window goes first
    // even when no TearDown ran.
    std::unique_ptr<LibraryCoordinator> m_coordinator;
    std::unique_ptr<QWidget> m_window;
    // These plain pointers belong to the window's widget tree and are valid only until m_window is
    // reset; SetUp assigns them anew.
    QLineEdit *m_before = nullptr;
    QPushButton *m_after = nullptr;
    BookListViewController *m_shelf = nullptr;
};

} // namespace

TEST_F(LibraryViewsTest, AShelfOf500BooksScrollsAndResizesWithAScreenfulOfCards)
{
    // The list is sent before the shelf is bound, so the shelf has to pick up a value that is
    // already there. The empty-shelf test covers the opposite order.
    m_coordinator->unfilteredBooklist.send(books(500));
    show();
    BookCardGrid *grid = m_shelf->grid();
    ASSERT_TRUE(m_shelf->isShowingGrid());
    EXPECT_EQ(m_shelf->headerLabel()->text(), QStringLiteral("My Library"));
    EXPECT_EQ(m_shelf->descriptionLabel()->text(), QStringLiteral("500 Titles"));
    EXPECT_TRUE(m_shelf->storeButton()->isVisible());
    const int columns = grid->columnCount();
    // A card is 238 wide with a gap of 16, and a row of n cards has one gap fewer than cards, so
    // one gap is added to the width before dividing. A viewport 1184 wide gives 1200 / 254, which
    // is 4 columns.
    EXPECT_EQ(columns, (grid->viewport()->width() + 16) / (238 + 16));
    // The first cards show their own covers once decoded.
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->cardAt(0) && grid->cardAt(0)->hasCover(); }, 10000));
    // The cover's rectangle is relative to its card, so it is moved by the card's position before
    // the viewport's pixels are read.
    const QRect cover0 = grid->cardAt(0)->coverRect().translated(grid->cardAt(0)->pos());
    EXPECT_TRUE(near(colourAt(grid->viewport(), cover0.center()), QColor("crimson")));
    save(m_window.get(), QStringLiteral("shelf-light"));

    // Down the whole shelf by the wheel: the cards in sight follow, and only a
    // screenful of cards (plus a row either side) ever exists.
    int largestPool = 0;
    QScrollBar *bar = grid->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        // The position must grow with each turn. Otherwise a grid that ignored the wheel would
        // keep this loop running forever.
        const int before = bar->value();
        wheel(grid->viewport(), -3);
        ASSERT_GT(bar->value(), before);
        largestPool = std::max(largestPool, grid->pooledCardCount());
        // Cards are reused for other books while scrolling, so after each turn each card in sight
        // must hold the book that belongs to its current index.
        const QList<BookCardView *> cards = grid->visibleCards();
        ASSERT_FALSE(cards.isEmpty());
        for (BookCardView *card : cards)
            ASSERT_EQ(card->book(), grid->books()[size_t(card->index())]);
    }
    // A row takes 456 plus a gap of 16. A view can touch two rows more than fit whole, one cut at
    // each edge, and one spare row on either side makes it four. A viewport 700 high gives 1 + 4 =
    // 5 rows, so at most 20 cards in 4 columns.
    const int rowsInSight = grid->viewport()->height() / (456 + 16) + 4;
    EXPECT_LE(largestPool, rowsInSight * columns);
    const QList<BookCardView *> last = grid->visibleCards();
    ASSERT_FALSE(last.isEmpty());
    // Indexes start at 0 and the titles count from 1, so the last of 500 books is index 499 with
    // "Number 500" in its title.
    EXPECT_EQ(last.back()->index(), 499);
    EXPECT_TRUE(last.back()->titleText().contains(QStringLiteral("Number 500")));

    // Narrower: fewer columns, the same books in order.
    m_window->resize(700, 900);
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->columnCount() < columns; }, 5000));
    EXPECT_EQ(grid->columnCount(), 2);
    for (BookCardView *card : grid->visibleCards()) {
        // A card's position is relative to the viewport while itemRect is relative to the whole
        // content, so the scroll offset is added. An item at height 944 with the bar at 900 sits
        // at 44 in the viewport.
        EXPECT_EQ(card->pos() + QPoint(0, bar->value()), grid->itemRect(card->index()).topLeft());
        EXPECT_EQ(card->book(), grid->books()[size_t(card->index())]);
    }
    // Back to the top first, because a card exists only near the rows in sight and the wait below
    // needs card 1.
    bar->setValue(0);
    m_window->resize(1200, 900);
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->columnCount() == columns; }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->cardAt(1) && grid->cardAt(1)->hasCover(); }, 10000));
    setDark(true);
    save(m_window.get(), QStringLiteral("shelf-dark"));
    // Reading a pixel shows that the view was really repainted, which the appearance setting alone
    // would not prove.
    EXPECT_NE(colourAt(m_shelf->view(), QPoint(4, 4)), QColor("#f6f8fc"));
}

TEST_F(LibraryViewsTest, CardsShowEachDownloadStateWithTheirTextsAndOverlay)
{
    const QString path = epub(QStringLiteral("states"), "seagreen");
    // The last two arguments are the edition number and the kind. An edition of 2 becomes "2nd
    // Edition", while 0 leaves the edition line empty.
    auto cloud = book(QStringLiteral("cloud"), QStringLiteral("In the Cloud"), false, QString(), 2);
    auto downloading = book(QStringLiteral("downloading"), QStringLiteral("Coming Down"), false, QString(), 0,
                            QStringLiteral("Online Resource Bundle"));
    auto device = book(QStringLiteral("device"), QStringLiteral("On This Device"), true, path, 3);
    auto code = book(QStringLiteral("code"), QStringLiteral("Only a Code"), false, QString(), 0,
                     QStringLiteral("Access Code"));
    downloading->downloadState = DownloadState::downloading(0.45f);
    m_coordinator->unfilteredBooklist.send(LibraryCoordinator::BookList{cloud, downloading, device, code});
    show();
    BookCardGrid *grid = m_shelf->grid();
    // The book at index 2 has a real file with a cover, so its card is the one to wait for before
    // pixels are compared.
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->cardAt(2) && grid->cardAt(2)->hasCover(); }, 10000));
    EXPECT_EQ(m_shelf->descriptionLabel()->text(), QStringLiteral("4 Titles"));

    struct Case
    {
        int index;
        QString cardLabel;
        QString primary;
        QString edition;
        QStringList kinds;
    };
    // The order matches the list sent above, as the index picks the card. "Online Resource Bundle"
    // has to come apart into two kinds, eBook and Access Code, while a book made without a kind
    // counts as an eBook.
    const Case cases[] = {
        {0, QStringLiteral("Book card for In the Cloud"), QStringLiteral("Download Book"), QStringLiteral("2nd Edition"),
         {QStringLiteral("eBook")}},
        {1, QStringLiteral("Book card for Coming Down"), QStringLiteral("Cancel Download"), QString(),
         {QStringLiteral("eBook"), QStringLiteral("Access Code")}},
        {2, QStringLiteral("Book card for downloaded book: On This Device"), QStringLiteral("Open book"),
         QStringLiteral("3rd Edition"), {QStringLiteral("eBook")}},
        {3, QStringLiteral("Book card for Only a Code"), QStringLiteral("Download Book"), QString(),
         {QStringLiteral("Access Code")}},
    };
    for (const Case &test : cases) {
        BookCardView *card = grid->cardAt(test.index);
        ASSERT_TRUE(card) << test.index;
        EXPECT_EQ(card->accessibleName(), test.cardLabel);
        EXPECT_EQ(card->primaryActionTitle().first, test.primary);
        EXPECT_EQ(card->editionLine(), test.edition);
        EXPECT_EQ(card->kinds(), test.kinds);
        EXPECT_TRUE(card->menuButton()->accessibleName().startsWith(QStringLiteral("Book options for")));
    }
    // Downloading: the cover is dimmed with the ring; on the device: the check in its corner.
    BookCardView *running = grid->cardAt(1);
    // The point lies 20 pixels inside the cover's corner. Lightness runs from 0 to 255, so a value
    // below 90 asks for a clearly darkened pixel.
    const QPoint dimmed = running->coverRect().topLeft() + QPoint(20, 20);
    EXPECT_LT(colourAt(running, dimmed).lightness(), 90);
    BookCardView *onDevice = grid->cardAt(2);
    const QRect coverRect = onDevice->coverRect();
    EXPECT_TRUE(near(colourAt(onDevice, coverRect.center()), QColor("seagreen")));
    // Progress ends: the ring makes way for the check.
    downloading->downloadState = DownloadState::bookOnDevice();
    // There is no wait between the change of state and this check, so the card's texts must follow
    // the book's state at once.
    EXPECT_EQ(running->primaryActionTitle().first, QStringLiteral("Open book"));
    EXPECT_EQ(running->accessibleName(), QStringLiteral("Book card for downloaded book: Coming Down"));
    // A download at 1.0 already counts as finished: the card offers to open the book although the
    // state still says downloading.
    downloading->downloadState = DownloadState::downloading(1.0f);
    EXPECT_EQ(running->primaryActionTitle().first, QStringLiteral("Open book"));
    // Put back to 0.45 so that the saved pictures show a download under way.
    downloading->downloadState = DownloadState::downloading(0.45f);
    save(m_window.get(), QStringLiteral("states-light"));
    setDark(true);
    save(m_window.get(), QStringLiteral("states-dark"));
}

TEST_F(LibraryViewsTest, ACoverThatArrivesLateLandsOnlyOnTheCardThatAskedForIt)
{
    // Both books are on the device and their covers differ in colour, so a single pixel tells
    // whose cover the card drew.
    auto first = book(QStringLiteral("late-a"), QStringLiteral("First"), true, epub(QStringLiteral("lateA"), "crimson"));
    auto second = book(QStringLiteral("late-b"), QStringLiteral("Second"), true,
                       epub(QStringLiteral("lateB"), "royalblue"));
    BookCardView card;
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    // The first book's cover is still being read when the card moves on.
    card.configure(first, nullptr, 0);
    // The first request must be under way before the card changes books. If the card moved on
    // during its initial delay, no request would be made and no cover could arrive late.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_covers.pendingCount() > 0; }, 5000));
    card.configure(second, nullptr, 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return card.hasCover(); }, 10000));
    // Covers are cached by size in device pixels, so the logical frame is multiplied by the
    // screen's ratio. At a ratio of 2 both sides double, and asking with the plain frame would
    // find nothing.
    const QSize frame = BookCardView::coverFrame * card.devicePixelRatioF();
    // Waits until the first book's cover is decoded as well. Before that, the pixel check below
    // would pass simply because the late cover had not come yet.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_covers.cached(first->id(), frame).has_value(); },
                                10000));
    // Lets queued deliveries and repaints run, so a cover wrongly handed to this card would be
    // visible by now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(near(colourAt(&card, card.coverRect().center()), QColor("royalblue")));
    // A second card of the first book takes the decoded cover from the cache at once.
    BookCardView other;
    other.configure(first, nullptr, 1);
    EXPECT_TRUE(other.hasCover());
    // A card that only flies past asks for no cover.
    auto passing = book(QStringLiteral("late-c"), QStringLiteral("Passing"), true, epub(QStringLiteral("lateC"), "teal"));
    // Both calls happen without returning to the event loop, so the delay for the passing book
    // cannot run out in between.
    other.configure(passing, nullptr, 2);
    other.configure(first, nullptr, 1);
    testsupport::wait(BookCardView::coverDelayMs * 3); // proves the passing card asks for nothing
    // Nothing pending could also mean that a request has already finished, so the cache is checked
    // for the passing book too.
    EXPECT_EQ(m_covers.pendingCount(), 0);
    EXPECT_FALSE(m_covers.cached(passing->id(), frame).has_value());
}

// A card waits a moment before it asks for a cover; when another request
// decoded the cover in that moment, the card takes it from the cache and
// draws it, not the default cover it drew while it waited.
TEST_F(LibraryViewsTest, ACoverDecodedWhileTheCardWaitedIsDrawn)
{
    // The member is called through this because the new variable has the same name and would hide
    // it within its own initializer.
    auto book = this->book(QStringLiteral("waited"), QStringLiteral("Waited"), true,
                           epub(QStringLiteral("waited"), "crimson"));
    // The book's cover bytes are read already, so decoding them is quick.
    const std::optional<BookCoverItem> read = QCoro::waitFor(book->loadCover());
    ASSERT_TRUE(read.has_value());
    BookCardView card;
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    card.configure(book, nullptr, 0);
    // Read before the event loop gets a chance to deliver a cover. It proves that the card really
    // drew something else first, so the crimson found at the end must come from a repaint.
    const QColor waiting = colourAt(&card, card.coverRect().center());
    EXPECT_FALSE(near(waiting, QColor("crimson")));
    // Another card's request decodes the cover before this card's wait ends.
    const QSize frame = BookCardView::coverFrame * card.devicePixelRatioF();
    QObject receiver;
    bool delivered = false;
    // Asks for the same book at the same size as the card will, so the result is stored where the
    // card looks when its delay ends. The receiver and the flag live on the stack and must outlast
    // the delivery, hence the wait that follows.
    m_covers.request(book, frame, &receiver, [&](const QImage &) { delivered = true; });
    ASSERT_TRUE(testsupport::waitFor([&] { return delivered && card.hasCover(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(near(colourAt(&card, card.coverRect().center()), QColor("crimson")));
}

TEST_F(LibraryViewsTest, TheKeyboardWalksTheGridAndTabLeavesIt)
{
    m_coordinator->unfilteredBooklist.send(books(30));
    show();
    BookCardGrid *grid = m_shelf->grid();
    const int columns = grid->columnCount();
    // Qt reports keyboard focus only in the active window, so the test cannot begin before
    // activation has taken place.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    m_before->setFocus();
    // The field, the onboarding card's two buttons (a first visit), the Store button, then the grid.
    QTest::keyClick(m_before, Qt::Key_Tab);
    ASSERT_TRUE(m_shelf->onBoardingVC());
    ASSERT_TRUE(m_shelf->onBoardingVC()->faqButton()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(m_shelf->onBoardingVC()->closeButton()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(m_shelf->storeButton()->hasFocus());
    QTest::keyClick(m_shelf->storeButton(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->selectedIndex() == 0; }, 5000));
    // The selected card takes focus through its menu button, so selection and focus have to move
    // together.
    ASSERT_TRUE(grid->cardAt(0)->menuButton()->hasFocus());
    EXPECT_TRUE(grid->cardAt(0)->isShowingKeyboardFocus());
    // Each step starts where the last one ended. With 4 columns the walk goes from 0 to 1, down to
    // 5, left to 4, up to 0, then to the last of 30 books at 29 and back to 0. The final Left at
    // index 0 stays put and does not wrap around.
    const struct
    {
        Qt::Key key;
        int expected;
    } walk[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 1 + columns}, {Qt::Key_Left, columns}, {Qt::Key_Up, 0},
                {Qt::Key_End, 29}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0}};
    for (const auto &step : walk) {
        // The key goes to whichever widget has focus now, since focus moves to another card's
        // button with each step.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        ASSERT_EQ(grid->selectedIndex(), step.expected) << step.key;
        ASSERT_TRUE(grid->cardAt(step.expected));
        EXPECT_TRUE(grid->cardAt(step.expected)->menuButton()->hasFocus()) << step.key;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    // Selecting the last book also scrolls it into view, which for the last row means the very end
    // of the bar.
    EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
    // Return opens the card's options menu with its first row focused.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    BookOptionsMenuCoordinator *menu = m_coordinator->bookOptionsMenuCoordinator();
    ASSERT_TRUE(testsupport::waitFor([&] { return menu->popup() && menu->popup()->isVisible(); }, 5000));
    EXPECT_TRUE(menu->rowTitles().contains(QStringLiteral("Open book")));
    // The grid scrolling under it closes it (the popup holds the input, so
    // the scroll comes from the bar).
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() - 200);
    ASSERT_TRUE(testsupport::waitFor([&] { return !menu->popup()->isVisible(); }, 5000));
    // Tab leaves the grid for the next control, Shift-Tab comes back.
    grid->selectItem(3);
    // Tab from book 3 must go to the button after the shelf and not to book 4: the arrow keys move
    // among the cards, and the whole grid counts as one stop for Tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(m_after->hasFocus());
    QTest::keyClick(m_after, Qt::Key_Backtab);
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->isAncestorOf(QApplication::focusWidget()); }, 5000));
    // Coming back lands on the book that was selected before, not on the first one.
    EXPECT_EQ(grid->selectedIndex(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(m_shelf->storeButton()->hasFocus());
}

TEST_F(LibraryViewsTest, ACardsPartsTellWhatTheyAreUntilTheInformationPanelLiesOverThem)
{
    // Book 1 has a first edition, book 0 none; all are on the device.
    m_coordinator->unfilteredBooklist.send(books(2));
    show();
    BookCardGrid *grid = m_shelf->grid();
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->cardAt(1) && grid->cardAt(1)->isVisible(); }, 5000));
    BookCardView *card = grid->cardAt(1);
    const QString title = card->titleText();
    EXPECT_EQ(card->toolTipAt(card->coverRect().center()),
              QStringLiteral("Book card for downloaded book: %1").arg(title));
    EXPECT_EQ(card->toolTipAt(card->titleRect().center()), QStringLiteral("Book Title: %1").arg(title));
    // A card lists only the small lines it has something for. Here that is the edition alone, as
    // authors are off by default.
    ASSERT_EQ(card->smallLines(), QStringList({ card->editionLine() }));
    EXPECT_EQ(card->toolTipAt(card->smallLineRect(0).center()), QStringLiteral("Edition: %1").arg(card->editionLine()));
    // The shelves show no authors; where a card shows them, the author follows the edition.
    card->setShowAuthor(true);
    EXPECT_EQ(card->smallLines(), QStringList({ card->editionLine(), QStringLiteral("A. Writer") }));
    EXPECT_EQ(card->toolTipAt(card->smallLineRect(1).center()), QStringLiteral("Author: A. Writer"));
    BookCardView *noEdition = grid->cardAt(0);
    noEdition->setShowAuthor(true);
    EXPECT_EQ(noEdition->smallLines(), QStringList({ QStringLiteral("A. Writer") }));
    EXPECT_EQ(noEdition->toolTipAt(noEdition->smallLineRect(0).center()), QStringLiteral("Author: A. Writer"));

    // A person resting the pointer on the title sees its tooltip.
    const QPoint at = card->titleRect().center();
    // The help event is sent directly, so the test does not depend on Qt's own delay before a
    // tooltip appears.
    QHelpEvent help(QEvent::ToolTip, at, card->mapToGlobal(at));
    QApplication::sendEvent(card, &help);
    EXPECT_TRUE(testsupport::waitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Book Title: %1").arg(title));
    save(m_window.get(), QStringLiteral("card-with-author"));
    // The tooltip is shared by the whole application and would otherwise stay up during the checks
    // that follow.
    QToolTip::hideText();

    // The information panel over the library silences them all.
    m_coordinator->infoPanelShowing.set(true);
    // The same three points gave texts earlier, so the empty results come from the panel and not
    // from missing a part of the card.
    for (const QPoint point : { card->coverRect().center(), card->titleRect().center(), card->smallLineRect(0).center() })
        EXPECT_TRUE(card->toolTipAt(point).isEmpty());
    EXPECT_TRUE(card->menuButton()->toolTip().isEmpty());
    m_coordinator->infoPanelShowing.set(false);
    // The tooltips return as soon as the panel is gone, without the card being configured again.
    EXPECT_FALSE(card->toolTipAt(card->titleRect().center()).isEmpty());
}

TEST_F(LibraryViewsTest, AnOptionsMenuGoesWithItsCardWhenTheGridTakesTheCardAway)
{
    m_coordinator->unfilteredBooklist.send(books(6));
    show();
    BookCardGrid *grid = m_shelf->grid();
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->cardAt(0) && grid->cardAt(0)->isVisible(); }, 5000));
    BookCardView *card = grid->cardAt(0);
    // Kept because the card lets go of its book further down; the last check shows that this copy
    // remains set.
    const auto first = card->book();
    QTest::mouseClick(card->menuButton(), Qt::LeftButton);
    BookOptionsMenuCoordinator *menu = m_coordinator->bookOptionsMenuCoordinator();
    ASSERT_TRUE(testsupport::waitFor([&] { return menu->popup() && menu->popup()->isVisible(); }, 5000));
    EXPECT_EQ(menu->bookCardHandler(), card);
    // The shelf empties under the open menu: the card is put aside for another
    // book, and the menu of its old book closes rather than act for the next one.
    m_coordinator->unfilteredBooklist.send(LibraryCoordinator::BookList());
    // The card is still read after the shelf has emptied. That works because the grid keeps its
    // widget for reuse and only clears the book.
    ASSERT_TRUE(testsupport::waitFor([&] { return !card->book(); }, 5000));
    EXPECT_TRUE(testsupport::waitFor([&] { return !menu->popup()->isVisible(); }, 5000));
    // The menu must forget the card as well, or a later choice could reach a card that shows
    // another book by then.
    EXPECT_EQ(menu->bookCardHandler(), nullptr);
    EXPECT_TRUE(first);
}

TEST_F(LibraryViewsTest, EmptyShelvesOfferHelpAndTheStoreAndOpenOnlyWebPages)
{
    // One kind of empty shelf: no group stands for the whole library, which also offers the store,
    // while a named group offers help alone.
    struct Case
    {
        std::optional<QString> group;
        bool storeButton;
        QString header;
    };
    const Case cases[] = {
        {std::nullopt, true, QStringLiteral("Quickly Access Your Content")},
        {QStringLiteral("Favorites"), false, QStringLiteral("Organize Your Content for Quick Access")},
    };
    for (const Case &test : cases) {
        // SetUp replaces the coordinator before the window, so the old window is removed first;
        // otherwise its shelf would outlive the coordinator it points to.
        m_window.reset();
        SetUp();
        // Four addresses cover the cases: two ordinary web pages, a file address that must be
        // refused, and a missing toolbar address that forces the fallback.
        DependencyScope scope([](DependencyValues &values) {
            LocationsClient locations;
            locations.getLibrarySupportUrl = []() -> LocationsClient::Result { co_return QStringLiteral("https://help.example.org/library"); };
            locations.getFavoritesSupportUrl = []() -> LocationsClient::Result { co_return QStringLiteral("file:///etc/passwd"); };
            locations.getStoreMainUrl = []() -> LocationsClient::Result { co_return QStringLiteral("https://store.example.org/"); };
            locations.getStoreToolbarUrl = []() -> LocationsClient::Result { co_return std::nullopt; };
            values.set<LocationsClient>(locations);
        });
        // A shelf made inside the scope keeps its addresses.
        m_shelf->view()->hide();
        // The shelf from SetUp was made outside the scope, so it is hidden and a new one takes its
        // place. The window still owns the old one and deletes it later.
        m_shelf = new BookListViewController(m_window.get());
        // Position 1 puts the new shelf between the field and the old shelf, with the same stretch
        // as the first one had.
        static_cast<QVBoxLayout *>(m_window->layout())->insertWidget(1, m_shelf->view(), 1);
        show(test.group);
        NullLibraryView *empty = m_shelf->nullLibraryView();
        ASSERT_FALSE(m_shelf->isShowingGrid());
        EXPECT_TRUE(empty->isVisible());
        EXPECT_FALSE(m_shelf->descriptionLabel()->isVisible());
        EXPECT_EQ(empty->headerLabel()->text(), test.header);
        EXPECT_EQ(empty->bottomButton()->isVisible(), test.storeButton);
        QTest::mouseClick(empty->topButton(), Qt::LeftButton);
        if (test.group) {
            // A support address that is no web page opens nothing.
            testsupport::wait(100);
            // The absence of an event cannot be waited for, so the click gets 100 milliseconds to
            // open something before the list is checked.
            EXPECT_TRUE(m_recorded.opened.isEmpty());
        } else {
            // The list grows with each click, so the expected size goes from 1 to 3 and each new
            // address is found at the end.
            ASSERT_TRUE(testsupport::waitFor([&] { return m_recorded.opened.size() == 1; }, 5000));
            EXPECT_EQ(m_recorded.opened[0], QUrl(QStringLiteral("https://help.example.org/library")));
            QTest::mouseClick(empty->bottomButton(), Qt::LeftButton);
            ASSERT_TRUE(testsupport::waitFor([&] { return m_recorded.opened.size() == 2; }, 5000));
            EXPECT_EQ(m_recorded.opened[1], QUrl(QStringLiteral("https://store.example.org/")));
            // The header's Store: the platform gives no store address here, so the store's home page.
            QTest::mouseClick(m_shelf->storeButton(), Qt::LeftButton);
            ASSERT_TRUE(testsupport::waitFor([&] { return m_recorded.opened.size() == 3; }, 5000));
            EXPECT_EQ(m_recorded.opened[2], LibraryCoordinator::storeFallbackUrl());
            save(m_window.get(), QStringLiteral("empty-light"));
            setDark(true);
            save(m_window.get(), QStringLiteral("empty-dark"));
            // Back to light so that the dark look does not carry over into the steps that follow.
            setDark(false);
        }
        // SetUp does not touch the recorded list, so it is emptied by hand; the next round counts
        // from zero.
        m_recorded.opened.clear();
        TearDown();
    }
    // One book, then books: the grid, "1 Title" and "2 Titles".
    SetUp();
    show();
    // Sent while the empty shelf is already showing. The grid must take over before send returns,
    // as nothing waits here.
    m_coordinator->unfilteredBooklist.send(books(1));
    EXPECT_TRUE(m_shelf->isShowingGrid());
    EXPECT_EQ(m_shelf->descriptionLabel()->text(), QStringLiteral("1 Title"));
    m_coordinator->unfilteredBooklist.send(books(2));
    EXPECT_EQ(m_shelf->descriptionLabel()->text(), QStringLiteral("2 Titles"));
}

// A card's kind tag and its options popup take the look they are shown in,
// also when the appearance changes while they are up: no white tag on a
// dark card (it stayed white), no light popup over a dark library.
TEST_F(LibraryViewsTest, TheKindTagAndTheOptionsPopupFollowALiveSwitch)
{
    // Starts from a known look, so that the first switch in the loop, to dark, is a real change
    // whatever the system uses.
    ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
    m_coordinator->unfilteredBooklist.send(books(3));
    show();
    BookCardGrid *grid = m_shelf->grid();
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->cardAt(0) != nullptr; }, 5000));
    BookCardView *card = grid->cardAt(0);
    card->menuButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card->menuButton(), Qt::Key_Return);
    BookOptionsMenuCoordinator *menu = m_coordinator->bookOptionsMenuCoordinator();
    ASSERT_TRUE(testsupport::waitFor([&] { return menu->popup() && menu->popup()->isVisible(); }, 5000));
    auto *tag = card->findChild<ResourceKindTag *>();
    ASSERT_NE(tag, nullptr);
    // The tag and the popup stay open through both switches, so each must restyle itself and
    // cannot get the right look just by being created anew.
    for (const auto appearance : { Appearance::dark, Appearance::light }) {
        const bool dark = appearance == Appearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_TRUE(testsupport::switchAppearance(appearance));
        const QImage tagShot = tag->grab().toImage();
        // The outer 4 pixels are left out so that the tag's edge does not count as text or
        // background.
        const QRect inside = tag->rect().adjusted(4, 4, -4, -4);
        const auto words = testsupport::textContrast(tagShot, inside);
        EXPECT_GE(words.ratio, testsupport::textMinimum) << "the tag: " << words;
        // Relative luminance runs from 0 for black to 1 for white. Comparing with dark checks both
        // directions: below 0.2 in the dark look, and not below it in the light one.
        EXPECT_EQ(testsupport::relativeLuminance(words.background) < 0.2, dark) << "the tag: " << words;
        QWidget *popup = menu->popup();
        const QImage popupShot = popup->grab().toImage();
        save(popup, dark ? QStringLiteral("options-live-dark") : QStringLiteral("options-live-light"));
        EXPECT_EQ(testsupport::relativeLuminance(testsupport::textContrast(popupShot, popup->rect()).background) < 0.2,
                  dark);
        // Reports each hard-to-read text as its own failure, so one run names them all.
        for (const auto &text : testsupport::faintTextsOf(popup, popupShot))
            ADD_FAILURE() << text;
    }
    // The appearance reaches beyond this test, so it is handed back before other tests run.
    ASSERT_TRUE(testsupport::restoreAppearance());
}

TEST(ResourceKindTagTest, LabelsAreSizedToTheirTextAndWrapPast189)
{
    ResourceKindTag tag;
    tag.configure({QStringLiteral("eBook")});
    ASSERT_EQ(tag.labelWidths().size(), 1);
    EXPECT_EQ(tag.labelHeight(), 28);
    // A label that fits is as wide as its text in the tag's own font plus 18. The expected width
    // is measured at run time because fonts differ between machines.
    EXPECT_NEAR(tag.labelWidths()[0], QFontMetricsF(tag.font()).horizontalAdvance(QStringLiteral("eBook")) + 18, 0.01);
    tag.configure({QStringLiteral("eBook"), QStringLiteral("Access Code")});
    EXPECT_EQ(tag.labelWidths().size(), 2);
    // Here the labels would be wider than 189 together, so both get 88.5 whatever their texts: 2 x
    // 88.5 is 177, which leaves 12 of the 189. Their height rises from 28 to 40 to hold wrapped
    // text.
    const auto [wide, height] = ResourceKindTag::measure({QStringLiteral("A very long kind of resource"),
                                                          QStringLiteral("Access Code")}, tag.font());
    EXPECT_EQ(wide, (QList<qreal>{88.5, 88.5}));
    EXPECT_EQ(height, 40);
    // An empty list is valid input and hides the widget.
    tag.configure({});
    EXPECT_TRUE(tag.isHidden());
}

TEST(AccessibilityClaimsAddressTest, ValuesAreEncodedAndCannotAddKeys)
{
    // The base address already carries an fqid, and the book id contains characters that would end
    // a value, add a mode key or start a fragment if they were put in as they are.
    const auto address = accessibilityclaims::pageAddress(
        QStringLiteral("https://a11y-panel.example.org/panel?brand=x&fqid=old"), QStringLiteral("id&mode=dark#x y+1"),
        QStringLiteral("pt-BR"), QStringLiteral("ocean"), false, QColor(QStringLiteral("#FFFFFF")));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->host(), QStringLiteral("a11y-panel.example.org"));
    EXPECT_EQ(address->path(), QStringLiteral("/panel"));
    const QUrlQuery query(*address);
    // Asks for all values of the key, so an old fqid left beside the new one would show up. The
    // mode check below works the same way and would reveal a second mode taken from the id.
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("fqid"), QUrl::FullyDecoded),
              QStringList{QStringLiteral("id&mode=dark#x y+1")});
    EXPECT_EQ(query.allQueryItemValues(QStringLiteral("mode")), QStringList{QStringLiteral("light")});
    EXPECT_EQ(query.queryItemValue(QStringLiteral("brand")), QStringLiteral("x"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("locale")), QStringLiteral("pt-BR"));
    // The colour is written in lower case and without its hash sign, so "#FFFFFF" becomes
    // "ffffff".
    EXPECT_EQ(query.queryItemValue(QStringLiteral("bgColor")), QStringLiteral("ffffff"));
    EXPECT_TRUE(address->fragment().isEmpty());
    // Many servers read a plain plus sign in a query as a space, so the one in the id has to
    // travel as %2B.
    EXPECT_TRUE(address->toString(QUrl::FullyEncoded).contains(QStringLiteral("%2B1")));
    // Only web addresses, and a book.
    for (const char *base : {"file:///etc/a11y-panel", "javascript:alert(1)//a11y-panel", "not a url", ""})
        EXPECT_FALSE(accessibilityclaims::pageAddress(QString::fromLatin1(base), QStringLiteral("id"), {}, {}, true,
                                                      Qt::white))
            << base;
    // The base is a proper web address here, so the missing book id alone must prevent a result.
    EXPECT_FALSE(accessibilityclaims::pageAddress(QStringLiteral("https://a.example"), QString(), {}, {}, true,
                                                  Qt::white));
    // The id becomes a single path segment. Were its slash left as it is, the part after the last
    // slash would be just "b?c#d".
    EXPECT_EQ(accessibilityclaims::fixedBookAddress(QStringLiteral("a/b?c#d")).section(QLatin1Char('/'), -1),
              QStringLiteral("a%2Fb%3Fc%23d"));
}

TEST(AccessibilityClaimsAddressTest, NavigationStaysOnTheServiceAndOnlyClickedWebLinksLeave)
{
    using accessibilityclaims::Navigation;
    // Only addresses below /panel/ count as the service, so /panel/other is allowed while
    // /elsewhere on the same host is blocked.
    const QUrl base(QStringLiteral("https://a11y-panel.example.org/panel/view"));
    // To stay in the view, an address must match the base in scheme, port and whole host name,
    // with upper and lower case in the host treated alike. The service's name inside another
    // site's path, or at the start of a longer host, is not enough. An empty about:blank frame is
    // allowed as well.
    const struct
    {
        const char *url;
        bool mainFrame;
        // Leaving for the browser takes a click, the main frame and a web address together. The
        // same publisher link clicked in a subframe is blocked, and so are clicked file and mail
        // addresses.
        bool clicked;
        Navigation expected;
    } cases[] = {
        {"https://a11y-panel.example.org/panel/view?fqid=1", true, false, Navigation::allow},
        {"https://A11Y-PANEL.example.org/panel/other", false, false, Navigation::allow},
        {"about:blank", false, false, Navigation::allow},
        {"https://evil.example/a11y-panel", true, false, Navigation::block},
        {"https://a11y-panel.example.org.evil.example/panel/", true, false, Navigation::block},
        {"http://a11y-panel.example.org/panel/view", true, false, Navigation::block},
        {"https://a11y-panel.example.org:8443/panel/view", true, false, Navigation::block},
        {"https://a11y-panel.example.org/elsewhere", true, false, Navigation::block},
        {"https://publisher.example/accessibility", true, true, Navigation::openInBrowser},
        {"https://publisher.example/accessibility", false, true, Navigation::block},
        {"file:///etc/passwd", true, true, Navigation::block},
        {"mailto:someone@example.org", true, true, Navigation::block},
    };
    for (const auto &test : cases)
        EXPECT_EQ(accessibilityclaims::decide(QUrl(QString::fromLatin1(test.url)), base, test.mainFrame, test.clicked),
                  test.expected)
            << test.url;
}

TEST(BookFactsTest, OrdinalsAndCounts)
{
    // The last digit normally decides the ending, so 21 gives "21st" and 102 gives "102nd".
    // Numbers ending in 11, 12 or 13 take "th" instead, also above a hundred, as 113 shows.
    const std::pair<int, const char *> ordinals[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"},
                                                     {12, "12th"}, {13, "13th"}, {21, "21st"}, {102, "102nd"}, {113, "113th"}};
    for (const auto &[number, text] : ordinals)
        EXPECT_EQ(bookfacts::ordinal(number), QString::fromLatin1(text));
    // The singular is used for exactly one title; the shelf's description line shows the same
    // wording.
    EXPECT_EQ(bookfacts::titleCount(1), QStringLiteral("1 Title"));
    EXPECT_EQ(bookfacts::titleCount(2), QStringLiteral("2 Titles"));
}
