// The library window's root, its sidebar and Home in the widget build,
// driven by clicks and keys on the real widgets: a new person lands on Home
// with its welcome card, which stays closed once closed; the recent books
// come read-last first with their progress, and their buttons open,
// download or stop; the sidebar walks the pages by pointer and keys alone
// and runs its service rows; the feature blocks and banners act; screenshots
// in light and dark.
#include "HomeFixture.h"

#include "app/bookmodel/ReadingActivity.h"
#include "app/home/AppKitSidebarViewController.h"
#include "app/home/BannerViewController.h"
#include "app/home/BlockViewController.h"
#include "app/home/FeatureBlockCatalogue.h"
#include "app/home/FeatureBlocksViewController.h"
#include "app/home/FeatureIconButton.h"
#include "app/home/FeatureSideBlockViewController.h"
#include "app/home/HomeViewController.h"
#include "app/home/RecentActivityBookCardViewController.h"
#include "app/home/RecentActivityViewController.h"
#include "app/home/RootCategories.h"
#include "app/home/SidebarButtons.h"
#include "app/home/SidebarRowButton.h"
#include "app/help/OnBoardingViewController.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/library/views/BookListViewController.h"
#include "app/library/views/ResourceKindTag.h"
#include "app/searchbox/SearchBoxViewController.h"
#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/style/AppearanceService.h"
#include "support/EpubWriter.h"
#include "support/TestArtifacts.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

class HomeTest : public HomeFixture
{
protected:
    HomeViewController *home() const { return root() ? root()->homeVC() : nullptr; }
    AppKitSidebarViewController *sidebar() const { return root() ? root()->appKitSidebarVC() : nullptr; }

    bool onHome() const
    {
        return home() && home()->view()->isVisible() && root()->shownPage() == home();
    }

    static void click(QWidget *widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // The recent card shows `title` on its primary button.
    static bool primaryReads(RecentActivityBookCardViewController *card, const QString &title)
    {
        return card && card->continueReadingButton()->text() == title;
    }

    static void save(QWidget *widget, const QString &name)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(widget->grab().save(testsupport::artifactPath(name + QStringLiteral(".png"))));
    }
};

} // namespace

TEST(HomePages, TabsAreNamedByTheirTitlesAndRootCategoriesCountTheirBooks)
{
    struct Case
    {
        Tab tab;
        QString title;
    };
    const Case cases[] = {
        {Tab::home(), QStringLiteral("Home")},           {Tab::search(), QStringLiteral("Search")},
        {Tab::myLibrary(), QStringLiteral("My Library")}, {Tab::favorites(), QStringLiteral("Favorites")},
        {Tab::explore(QStringLiteral("Catalogue")), QStringLiteral("Catalogue")}, {Tab::explore(QString()), QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.tab.title(), c.title);
        EXPECT_EQ(c.tab.id(), c.title);
    }
    EXPECT_EQ(Tab::explore(QStringLiteral("A")), Tab::explore(QStringLiteral("A")));
    EXPECT_NE(Tab::explore(QStringLiteral("A")), Tab::explore(QStringLiteral("B")));
    // An explore page named like Home is not Home, though it shares its identity.
    EXPECT_NE(Tab::explore(QStringLiteral("Home")), Tab::home());
    EXPECT_EQ(Tab::explore(QStringLiteral("Home")).id(), Tab::home().id());

    auto three = std::make_shared<tessellor::QNCategory>(1, QStringLiteral("Favorites"), tessellor::QNCategoryKindEnum::collection);
    three->setBookCount(3);
    auto four = std::make_shared<tessellor::QNCategory>(2, QStringLiteral("Course"), tessellor::QNCategoryKindEnum::collection);
    four->setBookCount(4);
    const MoreCollectionsCategory more({three, four});
    EXPECT_EQ(more.getName(), QStringLiteral("More Collections"));
    EXPECT_EQ(more.getBookCount(), 7);
    EXPECT_EQ(MoreCollectionsCategory({}).getBookCount(), 0);
    const RootQNCategory libraryRoot({three});
    EXPECT_EQ(libraryRoot.getName(), QStringLiteral("My Library"));
    ASSERT_EQ(libraryRoot.getSubCategories().size(), 1u);
    const tessellor::QNCategory &asBase = more;
    EXPECT_EQ(asBase.getBookCount(), 7);
}

TEST(HomeFeatureBlocks, TheLibraryRowFollowsTheBooksTheCatalogueAndTheStore)
{
    using Kind = FeatureBlocks::Kind;
    struct Case
    {
        bool hasExplore;
        bool haveBooks;
        bool shopNow;
        QString heading;
        std::vector<Kind> blocks;
    };
    const Case cases[] = {
        {true, true, false, QStringLiteral("Enhance Your Experience"), {Kind::myLibraryBranded, Kind::explore, Kind::favorites}},
        {true, false, true, QStringLiteral("Get Started"), {Kind::myLibraryQuenlow, Kind::explore, Kind::search}},
        {false, true, false, QStringLiteral("Enhance Your Experience"), {Kind::myLibraryBranded, Kind::search, Kind::favorites}},
        {false, false, false, QStringLiteral("Get Started"), {Kind::favorites, Kind::myLibraryBranded, Kind::search}},
    };
    for (const Case &c : cases) {
        const auto row = featureblocks::libraryRow(c.haveBooks, c.hasExplore, c.shopNow, QStringLiteral("Catalogue"));
        EXPECT_EQ(row.heading, c.heading);
        std::vector<Kind> kinds;
        for (const auto &block : row.blocks)
            kinds.push_back(block.kind);
        EXPECT_EQ(kinds, c.blocks) << c.heading.toStdString();
        for (const auto &block : row.blocks) {
            EXPECT_TRUE(featureblocks::drawsCircle(block));
            EXPECT_FALSE(featureblocks::icon(block).isNull()) << featureblocks::title(block).toStdString();
        }
    }
    // The catalogue's block shows its name as it stands, also an empty one.
    EXPECT_EQ(featureblocks::title({Kind::explore, QString()}), QString());
    // The reading-help blocks, read aloud's first, draw bare pictures.
    const auto help = featureblocks::readAndStudyRow();
    ASSERT_EQ(help.blocks.size(), 3u);
    EXPECT_EQ(help.blocks.front().kind, Kind::learnWhileYouListen);
    for (const auto &block : help.blocks) {
        EXPECT_FALSE(featureblocks::drawsCircle(block));
        EXPECT_FALSE(featureblocks::icon(block).isNull());
    }
}

TEST_F(HomeTest, ANewPersonLandsOnHomeWhoseWelcomeCardStaysClosedOnceClosed)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome(); }, 5000));
    EXPECT_EQ(m_host.titles.last(), QStringLiteral("Home"));
    OnBoardingViewController *card = home()->onBoardingVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return card->view()->isVisible(); }, 5000));
    EXPECT_EQ(card->welcomeLabel()->text(), QStringLiteral("Welcome to Pagemoor!"));
    // The two store books of the account, still in the cloud.
    RecentActivityViewController *recent = home()->recentActivityVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return recent->shownBooks().size() == 2 && recent->view()->isVisible(); }, 5000));
    EXPECT_TRUE(primaryReads(recent->firstCard(), QStringLiteral("Download Book")));
    EXPECT_FALSE(recent->viewAllButton()->isVisible());
    EXPECT_EQ(home()->featureBlocksVC()->headerLabel()->text(), QStringLiteral("Enhance Your Experience"));
    EXPECT_TRUE(home()->featureBlocksVC2()->view()->isVisible());
    save(m_window.get(), QStringLiteral("home-new-person-light"));

    // View FAQs opens the features article.
    click(card->faqButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.opened.isEmpty(); }, 5000));
    EXPECT_EQ(m_ui.opened.last(), QUrl(QStringLiteral("https://help.example/features")));

    // Closing the card takes it away at once and for good.
    click(card->closeButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return !card->view()->isVisible(); }, 5000));
    EXPECT_FALSE(home()->shownBlocks().contains(card));
    stop();
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome() && home()->recentActivityVC()->view()->isVisible(); }, 5000));
    EXPECT_FALSE(home()->shownBlocks().contains(home()->onBoardingVC()));
    EXPECT_FALSE(home()->onBoardingVC()->view()->isVisible());
}

TEST_F(HomeTest, RecentActivityShowsTheBooksReadLastWithTheirProgressAndOpensDownloadsAndStops)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome(); }, 5000));
    RecentActivityViewController *recent = home()->recentActivityVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return recent->shownBooks().size() == 2; }, 5000));
    const auto bookA = m_coordinator->bookViewModel(QStringLiteral("book-a"));
    const auto bookB = m_coordinator->bookViewModel(QStringLiteral("book-b"));
    ASSERT_TRUE(bookA && bookB);

    // Read: A at a quarter a while ago, B at two thirds since; B comes first.
    ReadingActivity().record(QStringLiteral("book-a"), 0.25, 1000);
    ReadingActivity().record(QStringLiteral("book-b"), 0.666, 2000);
    recent->refresh();
    ASSERT_EQ(recent->shownBooks(), (std::vector{bookB, bookA}));
    EXPECT_EQ(recent->firstCard()->progressLabel()->text(), QStringLiteral("67% read"));
    EXPECT_EQ(recent->secondCard()->progressLabel()->text(), QStringLiteral("25% read"));
    // Reading A again brings it first the next time Home comes into sight.
    ReadingActivity().record(QStringLiteral("book-a"), 0.5, 3000);
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::myLibrary());
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::home());
    ASSERT_TRUE(testsupport::waitFor([&] { return recent->shownBooks() == std::vector{bookA, bookB}; }, 5000));
    EXPECT_EQ(recent->firstCard()->progressLabel()->text(), QStringLiteral("50% read"));

    // Download Book on the cloud book A: the download runs and the card ends
    // on Continue Reading.
    RecentActivityBookCardViewController *cardA = recent->firstCard();
    EXPECT_TRUE(primaryReads(cardA, QStringLiteral("Download Book")));
    click(cardA->continueReadingButton());
    ASSERT_TRUE(testsupport::waitFor([&] {
        return primaryReads(cardA, QStringLiteral("Continue Reading")) && cardA->continueReadingButton()->isEnabled();
    }, 20000)) << cardA->continueReadingButton()->text().toStdString() << " "
               << (bookA->downloadState.value() ? int(bookA->downloadState.value()->kind) : -1) << " "
               << (bookA->downloadState.value() ? bookA->downloadState.value()->progress : -1);
    // Continue Reading opens it.
    const int opened = int(m_host.opened.size());
    click(cardA->continueReadingButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.opened.size() > opened; }, 5000));
    EXPECT_EQ(m_host.opened.last(), QStringLiteral("book-a"));
    // So does a click on its cover.
    click(reinterpret_cast<QWidget *>(cardA->bookCoverButton()));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.opened.size() > opened + 1; }, 5000));
}

TEST_F(HomeTest, ACardShowsItsBooksOwnCoverAndNeverALateCoverOfTheBookBefore)
{
    ASSERT_TRUE(start());
    // Two downloaded books with covers of their own, one tall, one wide.
    const auto write = [&](const QString &name, const char *colour, int width, int height) {
        const QString path = m_dir.filePath(name + QStringLiteral(".epub"));
        testsupport::EpubWriter writer;
        writer.setTitle(name).addSections(1);
        writer.setCoverFile(QStringLiteral("cover.png"), testsupport::EpubWriter::pngImage(width, height, colour),
                            QStringLiteral("image/png"));
        EXPECT_TRUE(writer.write(path));
        tessellor::BookRecord record;
        record.id = name;
        record.contentKind = tessellor::QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = true;
        auto metadata = std::make_shared<tessellor::QNBookMetadata>();
        metadata->setTitle(name);
        metadata->setKind(QStringLiteral("eBook"));
        record.metadata = metadata;
        return std::make_shared<BookViewModel>(tessellor::Book::get(record));
    };
    const auto tall = write(QStringLiteral("tall-crimson"), "crimson", 440, 584);
    const auto wide = write(QStringLiteral("wide-teal"), "teal", 400, 292);
    RecentActivityBookCardViewController card;
    card.view()->resize(480, 200);
    card.view()->show();
    // Configured for the tall book, then at once for the wide one: only the wide cover lands.
    card.configure(tall, m_coordinator.get());
    card.configure(wide, m_coordinator.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return card.hasCover(); }, 10000));
    EXPECT_EQ(card.restingCoverSize().width(), 110);
    EXPECT_LT(card.restingCoverSize().height(), 90);
    testsupport::wait(300); // proves the tall book's cover does not follow
    const QImage shown = card.bookCoverButton()->grab().toImage();
    // Beside the downloaded badge in its middle.
    const QColor cover = shown.pixelColor(shown.width() / 6, shown.height() / 2);
    EXPECT_TRUE(cover.green() > 100 && cover.red() < 60) << cover.name().toStdString();
    EXPECT_EQ(card.bookCoverButton()->accessibleName(), QStringLiteral("Book card for downloaded book: wide-teal"));
    EXPECT_EQ(card.continueReadingButton()->text(), QStringLiteral("Continue Reading"));
    card.configure(tall, m_coordinator.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return card.restingCoverSize().height() == 146; }, 10000));
}

namespace {

// Every frame a kind tag is drawn in, with the width it had then and the
// width of its labels.
class TagFrames : public QObject
{
public:
    TagFrames() { qApp->installEventFilter(this); }
    ~TagFrames() override { qApp->removeEventFilter(this); }
    // The frames that cut the tag's labels, as "width < whole".
    QStringList cut() const { return m_cut; }
    int drawn() const { return m_drawn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *tag = event->type() == QEvent::Paint ? qobject_cast<ResourceKindTag *>(watched) : nullptr;
        if (tag && !tag->kinds().isEmpty()) {
            ++m_drawn;
            if (tag->width() < tag->sizeHint().width())
                m_cut << QStringLiteral("%1 < %2").arg(tag->width()).arg(tag->sizeHint().width());
        }
        return false;
    }

private:
    QStringList m_cut;
    int m_drawn = 0;
};

} // namespace

// The "eBook" tag is whole from the first frame it is drawn in: at the
// start, and on a card shown before its book came, drawn at once (as the
// window's first exposure draws it, before its layout's turn).
TEST_F(HomeTest, AKindTagIsWholeInTheFirstFrameItIsDrawnIn)
{
    TagFrames frames;
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome() && home()->recentActivityVC()->shownBooks().size() == 2; }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return frames.drawn() > 0; }, 5000));
    EXPECT_EQ(frames.cut(), QStringList()) << "at the start";

    const auto book = m_coordinator->bookViewModel(QStringLiteral("book-a"));
    ASSERT_TRUE(book);
    RecentActivityBookCardViewController card;
    card.view()->resize(480, 200);
    card.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.view()));
    const int before = frames.drawn();
    card.configure(book, m_coordinator.get());
    card.view()->repaint();
    EXPECT_GT(frames.drawn(), before);
    EXPECT_EQ(frames.cut(), QStringList()) << "on a card shown first";
}

TEST_F(HomeTest, TheSidebarWalksThePagesByPointerAndByKeysWithTheFocusShown)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome(); }, 5000));
    AppKitSidebarViewController *side = sidebar();
    ASSERT_TRUE(side);
    EXPECT_EQ(side->titleLabel()->text(), QStringLiteral("Pagemoor"));
    EXPECT_EQ(side->selectedButton(), side->homeButton());
    // No store for this brand, no catalogue yet: those rows are not shown.
    EXPECT_FALSE(side->serviceButton(SidebarButtons::store)->isVisible());
    EXPECT_FALSE(side->exploreButton()->isVisible());
    EXPECT_TRUE(side->serviceButton(SidebarButtons::myAccount)->isVisible());

    // By pointer: each row shows its page, titles the window and marks itself.
    const std::pair<SidebarRowButton *, Tab> rows[] = {
        {side->myLibraryButton(), Tab::myLibrary()}, {side->favoritesButton(), Tab::favorites()},
        {side->searchButton(), Tab::search()},       {side->homeButton(), Tab::home()},
    };
    for (const auto &[row, tab] : rows) {
        click(row);
        ASSERT_TRUE(testsupport::waitFor([&] { return m_coordinator->libraryViewModel()->selectedTab().value() == tab; }, 5000));
        EXPECT_EQ(side->selectedButton(), row);
        EXPECT_TRUE(row->isSelected());
        EXPECT_EQ(m_host.titles.last(), tab.title());
        ASSERT_TRUE(root()->shownPage());
        EXPECT_TRUE(root()->shownPage()->view()->isVisible());
    }
    // The catalogue row comes with the catalogue and goes with it.
    m_hasExplore.send(true);
    EXPECT_TRUE(side->exploreButton()->isVisible());
    m_hasExplore.send(false);
    EXPECT_FALSE(side->exploreButton()->isVisible());
    // The catalogue chosen while its row is hidden marks the hidden row.
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::explore(QStringLiteral("Explore")));
    EXPECT_EQ(side->selectedButton(), side->exploreButton());
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::home());

    // By keys alone: Tab from Home walks the rows, a ring on the one with
    // the keyboard (also the selected one), Return chooses.
    side->homeButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return side->homeButton()->hasFocus(); }, 5000));
    EXPECT_TRUE(side->homeButton()->showsFocusRing());
    const QImage unfocused = [&] {
        side->searchButton()->update();
        return side->searchButton()->grab().toImage();
    }();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(side->searchButton()->hasFocus());
    EXPECT_NE(side->searchButton()->grab().toImage(), unfocused) << "the ring is not drawn";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(side->myLibraryButton()->hasFocus());
    save(m_window.get(), QStringLiteral("sidebar-focus-light"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_coordinator->libraryViewModel()->selectedTab().value() == Tab::myLibrary(); }, 5000));
    EXPECT_TRUE(root()->shelf(Tab::Kind::myLibrary)->view()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(side->favoritesButton()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_coordinator->libraryViewModel()->selectedTab().value() == Tab::favorites(); }, 5000));
}

TEST_F(HomeTest, TabWalksHomesControlsInTheOrderTheyStand)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome() && home()->recentActivityVC()->shownBooks().size() == 2; }, 5000));
    home()->focusFirstControl();
    QStringList walked;
    for (int i = 0; i < 12; ++i) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        walked << (focus->accessibleName().isEmpty() ? focus->objectName() : focus->accessibleName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    const QStringList expected{QStringLiteral("View FAQs"), QStringLiteral("Close"),
                               QStringLiteral("Book options for: A Book of Many Parts"), QStringLiteral("Download Book"),
                               QStringLiteral("Book options for: Figures and Formulas"), QStringLiteral("Download Book"),
                               QStringLiteral("My Library"), QStringLiteral("Search"), QStringLiteral("Favorites"),
                               QStringLiteral("Learn While You Listen"), QStringLiteral("Study Your Way"), QStringLiteral("Customize Your Reader Experience")};
    EXPECT_EQ(walked.mid(0, expected.size()), expected) << walked.join(QStringLiteral(" | ")).toStdString();
    // Past the last, the keys leave the page; from the sidebar's last row they come back to its first.
    EXPECT_FALSE(home()->view()->isAncestorOf(QApplication::focusWidget()));
    SidebarRowButton *signOut = sidebar()->serviceButton(SidebarButtons::signOut);
    signOut->setFocus(Qt::TabFocusReason);
    QTest::keyClick(signOut, Qt::Key_Tab);
    QWidget *entered = QApplication::focusWidget();
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->accessibleName(), QStringLiteral("View FAQs"));
    QTest::keyClick(entered, Qt::Key_Backtab);
    EXPECT_FALSE(home()->view()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(HomeTest, WindowLibraryPutsTheKeyboardOnTheFirstRecentBook)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome() && home()->recentActivityVC()->shownBooks().size() == 2; }, 5000));
    root()->focusShownShelf();
    EXPECT_EQ(QApplication::focusWidget(), home()->recentActivityVC()->firstCard()->continueReadingButton());
}

TEST_F(HomeTest, CancellingTheSearchLeavesNoBookSelectedNorAFavoritesCard)
{
    ASSERT_TRUE(start());
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::favorites());
    auto *favorites = qobject_cast<BookListViewController *>(root()->shelf(Tab::Kind::favorites));
    ASSERT_TRUE(favorites);
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::search());
    auto *search = root()->librarySearchCoordinator()->homeSearchViewController();
    ASSERT_TRUE(search && search->searchBoxViewController());
    // A book and a Favorites card chosen meanwhile (as a link or a menu command does).
    favorites->selectedIndexPath = 0;
    m_coordinator->setSelectedBook(m_coordinator->bookViewModel(QStringLiteral("book-a")));
    FocusEventSearchField *field = search->searchBoxViewController()->searchField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("meadow"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(m_coordinator->selectedBookViewModel().has_value());
    EXPECT_FALSE(favorites->selectedIndexPath.has_value());
}

TEST_F(HomeTest, TheServiceRowsOpenTheirPagesAndSignOutAsksFirst)
{
    LibraryBrand brand = defaultBrand();
    brand.shopNowEnabled = true;
    ASSERT_TRUE(start(brand));
    AppKitSidebarViewController *side = sidebar();
    ASSERT_TRUE(side && side->serviceButton(SidebarButtons::store)->isVisible());
    // The help texts are the accessible descriptions, none where it repeats the title.
    EXPECT_EQ(side->serviceButton(SidebarButtons::help)->accessibleDescription(),
              QStringLiteral("Go to our help page in your browser"));
    EXPECT_TRUE(side->serviceButton(SidebarButtons::signOut)->accessibleDescription().isEmpty());

    click(side->serviceButton(SidebarButtons::help));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.contains(QUrl(QStringLiteral("https://help.example/"))); }, 5000));
    click(side->serviceButton(SidebarButtons::store));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.contains(QUrl(QStringLiteral("https://store.example/"))); }, 5000));
    click(side->serviceButton(SidebarButtons::feedback));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.feedbackSurveys == 1; }, 5000));
    // Sign Out asks; Cancel stays signed in, Sign Out signs out.
    click(side->serviceButton(SidebarButtons::signOut));
    ASSERT_TRUE(testsupport::waitFor([&] { return !m_ui.questions.empty(); }, 5000));
    EXPECT_EQ(m_ui.questions.front().question, QStringLiteral("Are you sure you want to Sign Out?"));
    ASSERT_TRUE(m_ui.answer(false, QStringLiteral("Sign Out")));
    EXPECT_TRUE(m_host.signedOut.isEmpty());
    click(side->serviceButton(SidebarButtons::signOut));
    ASSERT_TRUE(m_ui.answer(true, QStringLiteral("Sign Out")));
    EXPECT_EQ(m_host.signedOut, QList<bool>{true});
}

TEST_F(HomeTest, TheFeedbackRowShowsOnlyWhereTheBrandNamesASurvey)
{
    // A brand without a survey: no Feedback row, and Tab goes from Help to Sign Out.
    LibraryBrand brand = defaultBrand();
    brand.feedbackEnabled = false;
    ASSERT_TRUE(start(brand));
    AppKitSidebarViewController *side = sidebar();
    ASSERT_TRUE(side && side->serviceButton(SidebarButtons::help)->isVisible());
    EXPECT_FALSE(side->serviceButton(SidebarButtons::feedback)->isVisible());
    EXPECT_FALSE(side->shownRows().contains(side->serviceButton(SidebarButtons::feedback)));
    side->serviceButton(SidebarButtons::help)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), side->serviceButton(SidebarButtons::signOut));
    save(m_window.get(), QStringLiteral("sidebar-without-feedback"));
}

TEST_F(HomeTest, FeatureBlocksAndBannersActOnTheirPressOnce)
{
    LibraryBrand brand = defaultBrand();
    brand.shopNowEnabled = true;
    ASSERT_TRUE(start(brand));
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome(); }, 5000));
    // The store banner with the platform's own store.
    BannerViewController *store = home()->storeBannerViewController();
    ASSERT_TRUE(store->view()->isVisible());
    EXPECT_EQ(store->justHeaderLabel()->text(), QStringLiteral("Save up to 80% with eTextbooks from Quenlow"));
    EXPECT_FALSE(store->descriptionLabel()->isVisible());
    // A double click is one press.
    int presses = 0;
    base::CancellableSet counted;
    store->pressed.publisher().sink([&](const base::Unit &) { ++presses; }).store(counted);
    QTest::mouseDClick(store->storeButton(), Qt::LeftButton);
    click(store->storeButton());
    EXPECT_EQ(presses, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.contains(QUrl(QStringLiteral("https://store.example/"))); }, 5000));

    // A block of the library row switches the page; a reading-help block opens its article.
    const QList<BlockViewController *> blocks = home()->featureBlocksVC()->blocks();
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0]->featureBlock()->kind, FeatureBlocks::Kind::myLibraryQuenlow);
    click(blocks[2]->descriptionLabel());
    ASSERT_TRUE(testsupport::waitFor([&] { return m_coordinator->libraryViewModel()->selectedTab().value() == Tab::favorites(); }, 5000));
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::home());
    const QList<BlockViewController *> help = home()->featureBlocksVC2()->blocks();
    ASSERT_EQ(help.size(), 3);
    for (const auto &[index, article] : {std::pair{0, "https://help.example/read-aloud"}, std::pair{1, "https://help.example/notes"}}) {
        help[index]->imageButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(help[index]->imageButton(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitFor([&] { return m_ui.opened.contains(QUrl(QString::fromLatin1(article))); }, 5000))
            << article;
    }

    // Without the store, the catalogue's banner leads to the catalogue page.
    stop();
    m_hasExplore.send(true);
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome() && home()->exploreBannerViewController()->view()->isVisible(); }, 5000));
    EXPECT_FALSE(home()->storeBannerViewController()->view()->isVisible());
    EXPECT_EQ(home()->exploreBannerViewController()->descriptionLabel()->text(),
              QStringLiteral("Discover the books available to read right now!"));
}

TEST_F(HomeTest, TheRootTitlesKeepsItsPagesShowsTheOverlayAndTakesDroppedFiles)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome(); }, 5000));
    HomeViewController *first = home();
    int refreshes = 0;
    base::CancellableSet counted;
    m_coordinator->libraryViewModel()->refreshFavorites.publisher().sink([&](const base::Unit &) { ++refreshes; }).store(counted);
    // The favourites are fetched again by the root each time My Library is
    // chosen, and by each shelf each time it comes into sight.
    const std::pair<Tab, int> walk[] = {{Tab::myLibrary(), 2}, {Tab::home(), 2}, {Tab::myLibrary(), 4},
                                        {Tab::favorites(), 5}, {Tab::home(), 5},  {Tab::favorites(), 6}};
    for (const auto &[tab, expected] : walk) {
        m_coordinator->libraryViewModel()->setSelectedTab(tab);
        EXPECT_EQ(refreshes, expected) << tab.title().toStdString();
    }
    m_coordinator->libraryViewModel()->setSelectedTab(Tab::home());
    EXPECT_EQ(home(), first);
    // An explore page without a name titles the window My Library.
    root()->select(Tab::explore(QString()));
    EXPECT_EQ(m_host.titles.last(), QStringLiteral("My Library"));

    root()->showOverlay(QStringLiteral("Updating Library"));
    EXPECT_TRUE(root()->isOverlayShowing());
    root()->showOverlay(std::nullopt);
    EXPECT_FALSE(root()->isOverlayShowing());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("dropped.epub")))});
    root()->openFiles(data.urls());
    ASSERT_TRUE(testsupport::waitFor([&] { return m_host.dropped.size() == 1; }, 5000));
}

TEST_F(HomeTest, HomeInLightAndDark)
{
    ASSERT_TRUE(start(defaultBrand(), QSize(1300, 1000)));
    ASSERT_TRUE(testsupport::waitFor([&] { return onHome() && home()->recentActivityVC()->shownBooks().size() == 2; }, 5000));
    for (const bool dark : {false, true}) {
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        AppearanceService::instance().applyToApplication();
        save(m_window.get(), dark ? QStringLiteral("home-dark") : QStringLiteral("home-light"));
    }
    AppearanceService::instance().setChosenAppearance(Appearance::system);
}
