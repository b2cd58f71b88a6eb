// The contents entries, the contents panel (its outline, the title entry,
// the mark of the current place, going to an entry), the contents
// coordinator (scroll places ignored right after a go-to, the Go menu's
// entries, the page labels it publishes) and the page labels of the book
// merged with those of its contents; the page URL sheet and the panel's
// menu that opens it, over contents made here.
#include "app/contents/CopyURLViewController.h"
#include "app/contents/PageLabelsCoordinator.h"
#include "app/contents/TOCCoordinator.h"
#include "app/contents/TOCViewController.h"
#include "app/contents/TableOfContentsItemViewModel.h"
#include "app/contents/TableOfContentsViewModel.h"

#include "app/contents/TOCItemCellView.h"
#include "app/contents/TOCMenuCoordinator.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/DimmableButton.h"
#include "app/controls/buttons/DisclosureButton.h"
#include "app/controls/buttons/TOCButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/controls/text/NoGrowWrappingTextField.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/views/containers/SingleButtonViewController.h"
#include "app/views/lists/BasicOutlineView.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicBox.h"
#include "base/CancellableSet.h"

#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"

#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/books/TableOfContentsItem.h"
#include "tessellor/platform/LinkFactory.h"
#include "tessellor/platform/QNLink.h"
#include "tessellor/platform/local/BookFileInfo.h"

#include <QCoroTask>
#include <QBuffer>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace pagemoor;
using tessellor::TableOfContentsItem;
using Location = tessellor::BookViewLocation;

namespace {

// An entry that starts on PDF page `page`.
TableOfContentsItem entry(const QString &title, int page, QList<TableOfContentsItem> children = {},
                          TableOfContentsItem::Kind kind = TableOfContentsItem::Kind::chapter)
{
    TableOfContentsItem item;
    item.title = title;
    item.kind = kind;
    if (page >= 0)
        item.location = tessellor::QNBookLocation::fromText(QStringLiteral("pdf:page=%1").arg(page));
    item.pageLabel = page >= 0 ? QString::number(page + 1) : QString();
    item.children = std::move(children);
    return item;
}

Location page(int index)
{
    return Location::pdfPage(index);
}

std::shared_ptr<TableOfContentsItemViewModel> rootOf(const QList<TableOfContentsItem> &items)
{
    auto collection = std::make_shared<tessellor::QNTableOfContentsCollection>(items);
    return std::make_shared<TableOfContentsItemViewModel>(collection, tessellor::QNTableOfContentsToken::initWithId(0));
}

// Title page, then two parts with chapters; the second chapter of part one
// has sections.
QList<TableOfContentsItem> book()
{
    return { entry("Title Page", 0, {}, TableOfContentsItem::Kind::frontMatter),
             entry("Part One", 2,
                   { entry("Chapter 1", 2), entry("Chapter 2", 10, { entry("Section 2.1", 10), entry("Section 2.2", 14) }) }),
             entry("Part Two", 20, { entry("Chapter 3", 20) }) };
}

QString rowTitle(const TOCViewController::Entry *entry)
{
    return entry ? entry->title : QStringLiteral("(none)");
}

// The row view the outline shows for `entry` (made when needed).
TOCItemCellView *rowOf(TOCViewController &panel, const TOCViewController::Entry *entry)
{
    BasicOutlineView *outline = panel.outlineView();
    const int row = outline->rowForItem(panel.outlineModel()->indexOf(entry));
    return qobject_cast<TOCItemCellView *>(outline->viewAtRow(row, true));
}

// A panel shown in a window of its own, as tall as a reader's.
void show(TOCViewController &panel, QSize size = QSize(434, 700))
{
    panel.view()->resize(size);
    panel.view()->show();
    panel.view()->activateWindow();
    QApplication::processEvents();
}

} // namespace

TEST(ContentsEntries, ChildrenAreMadeOnceAndEntriesAreTheSameByTokenId)
{
    const auto root = rootOf(book());
    const auto &first = root->children();
    ASSERT_EQ(first.size(), 3);
    // The same entry objects on every read.
    EXPECT_EQ(&root->children(), &first);
    EXPECT_EQ(root->children().at(1).get(), first.at(1).get());
    EXPECT_TRUE(first.at(0)->children().isEmpty());
    // Equal by token id, whatever the collection or title.
    const auto other = rootOf({ entry("Another title", 3) });
    EXPECT_TRUE(*other->children().at(0) == *first.at(0));
    EXPECT_FALSE(*first.at(0) == *first.at(1));
    EXPECT_EQ(root->description(),
              QStringLiteral(":\n\tTitle Page:\n\tPart One:\n\t\tChapter 1:\n\t\tChapter 2:\n\t\t\tSection 2.1:\n"
                             "\t\t\tSection 2.2:\n\tPart Two:\n\t\tChapter 3:\n"));
    EXPECT_EQ(rootOf({})->description(), QStringLiteral(":\n"));
}

TEST(ContentsPanel, ListsTheEntriesBelowTheTitlePageAndGoesToTheOneActivated)
{
    TOCViewController panel;
    QList<Location> wentTo;
    panel.populate(nullptr, nullptr, [&](const Location &at) { wentTo.append(at); });
    panel.loadContents(rootOf(book()));
    // The childless first entry is the title page: the header's title goes there.
    ASSERT_EQ(panel.topTOCData().size(), 2U);
    EXPECT_EQ(panel.topTOCData().at(0)->title, QStringLiteral("Part One"));
    ASSERT_TRUE(panel.titleLocation());
    EXPECT_EQ(*panel.titleLocation(), page(0));
    show(panel);
    // A click on the title goes there, once the double-click time has passed.
    QTest::mouseClick(panel.bookTitle(), Qt::LeftButton, {}, panel.bookTitle()->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return wentTo.size() == 1; }, 5000));
    EXPECT_EQ(wentTo.last(), page(0));
    // So does the cover.
    panel.setCover(TOCViewController::defaultCover());
    QTest::mouseClick(panel.bookCover(), Qt::LeftButton, {}, panel.bookCover()->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return wentTo.size() == 2; }, 5000));
    EXPECT_EQ(wentTo.last(), page(0));
    wentTo.clear();

    BasicOutlineView *outline = panel.outlineView();
    ASSERT_TRUE(outline->isVisible());
    EXPECT_FALSE(panel.noTOCLabel()->isVisible());
    // Rows show each entry's title and page label; a click on Part Two's title goes to its place.
    ASSERT_EQ(outline->numberOfRows(), 2);
    TOCItemCellView *partTwo = rowOf(panel, panel.topTOCData().at(1).get());
    ASSERT_TRUE(partTwo);
    EXPECT_EQ(partTwo->titleButton()->titleText, QStringLiteral("Part Two"));
    EXPECT_EQ(partTwo->titleButton()->pageLabel, QStringLiteral("21"));
    EXPECT_FALSE(partTwo->disclosureButton()->isHidden());
    QTest::mouseClick(partTwo->titleButton(), Qt::LeftButton, {}, partTwo->titleButton()->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return wentTo.size() == 1; }, 5000));
    EXPECT_EQ(wentTo.last(), page(20));
    EXPECT_TRUE(panel.view()->grab().save(testsupport::artifactPath(QStringLiteral("contents-panel.png"))));
}

TEST(ContentsPanel, ShowsTheUnavailableMessageWithoutUsableContents)
{
    struct Case
    {
        const char *name;
        QList<TableOfContentsItem> items;
        bool titleLocation;
    };
    const Case cases[] = {
        { "no entries", {}, false },
        // The only entry is the title page: nothing is left to list, but the title still goes there.
        { "only a title page", { entry("Title Page", 0, {}, TableOfContentsItem::Kind::frontMatter) }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TOCViewController panel;
        panel.populate(nullptr, nullptr, [](const Location &) {});
        panel.loadContents(rootOf(c.items));
        panel.view()->show();
        EXPECT_TRUE(panel.topTOCData().empty());
        EXPECT_TRUE(panel.noTOCLabel()->isVisible());
        EXPECT_EQ(panel.noTOCLabel()->text(), QStringLiteral("The Table of Contents is unavailable for this book"));
        EXPECT_FALSE(panel.outlineView()->isVisible());
        // Nothing to open or close.
        EXPECT_FALSE(panel.expandButton()->isVisible());
        // Shown again by the split view, the outline stays hidden.
        panel.showPanel(false);
        panel.showPanel(true);
        EXPECT_FALSE(panel.outlineView()->isVisible());
        EXPECT_EQ(bool(panel.titleLocation()), c.titleLocation);
    }
}

// Only what the header stands for, a cover or a title page the book marks
// as such, is left to the header; every chapter and part is listed.
TEST(ContentsPanel, TheFirstEntryIsTheHeadersOnlyWhenItIsNoChapterOrPart)
{
    using Kind = TableOfContentsItem::Kind;
    struct Case
    {
        const char *name;
        TableOfContentsItem first;
        bool listed;
    };
    const Case cases[] = {
        { "a chapter", entry("The Quay", 0), true },
        { "a part", entry("Book One", 0, {}, Kind::part), true },
        { "front matter with children", entry("Front", 0, { entry("Preface", 1) }, Kind::frontMatter), true },
        { "front matter without a place", entry("Epigraph", -1, {}, Kind::frontMatter), true },
        { "a cover", entry("Cover", 0, {}, Kind::cover), false },
        { "a title page", entry("Title Page", 0, {}, Kind::frontMatter), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TOCViewController panel;
        panel.populate(nullptr, nullptr, [](const Location &) {});
        panel.loadContents(rootOf({ c.first, entry("Chapter", 4) }));
        ASSERT_EQ(panel.topTOCData().size(), c.listed ? 2U : 1U);
        EXPECT_EQ(panel.topTOCData().at(0)->title, c.listed ? c.first.title : QStringLiteral("Chapter"));
        EXPECT_EQ(bool(panel.titleLocation()), !c.listed);
    }
}

TEST(ContentsPanel, EntriesDeeperThanTheFourthLevelAreListedFlatAtLevelFive)
{
    const auto deep = entry("L1", 1, { entry("L2", 2, { entry("L3", 3, { entry("L4", 4, { entry("L5", 5, { entry("L6", 6) }), entry("L5b", 7) }) }) }) });
    TOCViewController panel;
    panel.populate(nullptr, nullptr, [](const Location &) {});
    panel.loadContents(rootOf({ entry("Foreword", 0), deep }));
    const auto &l1 = panel.topTOCData().at(1);
    const auto &l4 = l1->children.at(0)->children.at(0)->children.at(0);
    EXPECT_EQ(l4->level, 4);
    ASSERT_EQ(l4->children.size(), 3U);
    QStringList flat;
    for (const auto &child : l4->children) {
        flat << child->title;
        EXPECT_EQ(child->level, 5);
        EXPECT_TRUE(child->children.empty());
    }
    EXPECT_EQ(flat, (QStringList { "L5", "L6", "L5b" }));
}

TEST(ContentsPanel, MarksTheEntryThatHoldsThePlace)
{
    struct Case
    {
        const char *name;
        int at;
        bool expand;
        const char *marked;
        bool lastScreen = false;
    };
    const Case cases[] = {
        // Between two entries the earlier one holds the place.
        { "between chapters, collapsed", 12, false, "Part One" },
        { "inside a collapsed part, expanding", 12, true, "Section 2.1" },
        // A part and its first chapter start at the same place: the part holds it.
        { "on an entry's own place", 20, true, "Part Two" },
        { "inside an open part", 21, true, "Chapter 3" },
        { "before every entry", 0, true, "(none)" },
        { "after the last entry", 99, false, "Part Two" },
        // On the book's last screen the last entry is current, wherever the
        // screen's top lies: the last entries may begin below it.
        { "on the last screen, expanding", 12, true, "Chapter 3", true },
        { "on the last screen, collapsed", 12, false, "Part Two", true },
        { "on a last screen before every entry", 0, true, "Chapter 3", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TOCViewController panel;
        panel.populate(nullptr, nullptr, [](const Location &) {});
        panel.loadContents(rootOf(book()));
        panel.maybeLocation = page(c.at);
        panel.showsLastScreen = c.lastScreen;
        panel.markCurrentPage(c.expand);
        EXPECT_EQ(rowTitle(panel.markedCurrentPage()), QString::fromUtf8(c.marked));
        if (const auto *marked = panel.markedCurrentPage()) {
            // Its row is drawn in bold with the current page's marker.
            TOCItemCellView *row = rowOf(panel, marked);
            ASSERT_TRUE(row);
            EXPECT_TRUE(row->titleButton()->titleAttributes.font->bold());
            EXPECT_TRUE(row->titleButton()->pageLabelAttributes.font->bold());
            EXPECT_FALSE(row->currentPageLine()->isHidden());
        } else {
            // Nothing marked: no row is current, whatever its place.
            for (const auto &top : panel.topTOCData())
                EXPECT_FALSE(panel.isCurrentEntry(top.get()));
        }
    }

    // The mark moves, and clearing the place removes the bold row.
    TOCViewController panel;
    panel.populate(nullptr, nullptr, [](const Location &) {});
    panel.loadContents(rootOf(book()));
    panel.maybeLocation = page(14);
    panel.markCurrentPage(true);
    const auto *before = panel.markedCurrentPage();
    ASSERT_EQ(rowTitle(before), QStringLiteral("Section 2.2"));
    panel.maybeLocation = page(3);
    panel.markCurrentPage(false);
    EXPECT_EQ(rowTitle(panel.markedCurrentPage()), QStringLiteral("Chapter 1"));
    TOCItemCellView *beforeRow = rowOf(panel, before);
    ASSERT_TRUE(beforeRow);
    EXPECT_FALSE(beforeRow->titleButton()->titleAttributes.font->bold());
    EXPECT_TRUE(beforeRow->currentPageLine()->isHidden());
    panel.maybeLocation.reset();
    panel.markCurrentPage(false);
    EXPECT_EQ(panel.markedCurrentPage(), nullptr);
}

// A fixed-layout book's page is a whole document of the reading order: the
// reader gives its place as that document, and the entries inside it are
// on the page.
TEST(ContentsPanel, AFixedPageHoldsTheEntriesOfItsDocument)
{
    const auto at = [](const char *cfi, const QString &title, QList<TableOfContentsItem> children = {}) {
        TableOfContentsItem item;
        item.title = title;
        item.location = tessellor::QNBookLocation::fromText(QString::fromLatin1(cfi));
        item.children = std::move(children);
        return item;
    };
    TOCViewController panel;
    panel.populate(nullptr, nullptr, [](const Location &) {});
    panel.loadContents(rootOf({ at("epubcfi(/6/2!/4)", "Part One", { at("epubcfi(/6/4!/4)", "Plate A") }),
                                at("epubcfi(/6/8!/4)", "Part Two",
                                       { at("epubcfi(/6/10[p5]!/4)", "Plate C"), at("epubcfi(/6/12!/4)", "Plate D") }) }));
    const struct
    {
        const char *place;
        const char *marked;
    } cases[] = {
        { "epubcfi(/6/10)", "Plate C" },
        { "epubcfi(/6/12)", "Plate D" },
        { "epubcfi(/6/4)", "Plate A" },
        // A place inside a document is no whole page.
        { "epubcfi(/6/10!/2)", "Part Two" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place);
        const auto place = Location::fromCfi(QString::fromLatin1(c.place));
        ASSERT_TRUE(place);
        panel.maybeLocation = place;
        panel.markCurrentPage(true);
        EXPECT_EQ(rowTitle(panel.markedCurrentPage()), QString::fromLatin1(c.marked));
    }
}

TEST(ContentsPanel, ExpandAndCollapseOpenAndCloseEveryEntry)
{
    TOCViewController panel;
    panel.populate(nullptr, nullptr, [](const Location &) {});
    panel.loadContents(rootOf(book()));
    show(panel, QSize(360, 600));
    DimmableButton *expand = panel.expandButton();
    DimmableButton *collapse = panel.collapseButton();
    ASSERT_TRUE(expand->isVisible() && collapse->isVisible());
    // Only what can be done is offered, in the colours that say so.
    EXPECT_TRUE(expand->isEnabled());
    EXPECT_FALSE(collapse->isEnabled());
    EXPECT_EQ(expand->enabledTextColor(), PaletteColors::assetColor(QStringLiteral("ThemeColor5A"), false));
    const auto *chapter2 = panel.topTOCData().at(0)->children.at(1).get();
    const QModelIndex chapter2At = panel.outlineModel()->indexOf(chapter2);
    QTest::mouseClick(expand, Qt::LeftButton, {}, expand->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return panel.outlineView()->isExpanded(chapter2At); }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return !expand->isEnabled() && collapse->isEnabled(); }, 5000));
    EXPECT_EQ(panel.outlineView()->numberOfRows(), 7);
    EXPECT_EQ(collapse->enabledTextColor(), PaletteColors::assetColor(QStringLiteral("PaletteLinkText"), false));
    // Expand has nothing left to do: the keyboard is on Collapse beside it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.view()));
    EXPECT_TRUE(testsupport::waitFor([&] { return collapse->hasFocus(); }, 5000));
    // Every chapter's chevron shows it open.
    auto *chapterRow = rowOf(panel, chapter2);
    ASSERT_TRUE(chapterRow);
    EXPECT_TRUE(testsupport::waitFor([&] { return chapterRow->disclosureButton()->isOn(); }, 5000));
    EXPECT_TRUE(panel.view()->grab().save(testsupport::artifactPath(QStringLiteral("contents-expanded.png"))));
    QTest::mouseClick(collapse, Qt::LeftButton, {}, collapse->rect().center());
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return !panel.outlineView()->isExpanded(panel.outlineModel()->indexOf(panel.topTOCData().at(0).get())); },
        5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return expand->isEnabled() && !collapse->isEnabled(); }, 5000));
    EXPECT_EQ(panel.outlineView()->numberOfRows(), 2);
}

// A chapter opened and closed by its chevron with the mouse, the keys moving
// along the rows, and the expand and collapse events sent.
TEST(ContentsPanel, AChevronOpensItsChapterAndTheArrowsMoveAlongTheRows)
{
    TOCViewController panel;
    QList<Location> wentTo;
    panel.populate(nullptr, nullptr, [&](const Location &at) { wentTo.append(at); });
    panel.loadContents(rootOf(book()));
    show(panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.view()));
    BasicOutlineView *outline = panel.outlineView();
    const auto *partOne = panel.topTOCData().at(0).get();
    TOCItemCellView *row = rowOf(panel, partOne);
    ASSERT_TRUE(row);
    DisclosureButton *chevron = row->disclosureButton();
    QTest::mouseClick(chevron, Qt::LeftButton, {}, chevron->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return outline->isExpanded(panel.outlineModel()->indexOf(partOne)); }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return outline->numberOfRows() == 4; }, 5000));
    EXPECT_TRUE(chevron->isOn());
    // The chevron has turned to show the chapter open.
    EXPECT_TRUE(testsupport::waitFor([&] { return rowOf(panel, partOne)->disclosureButton()->angle() == 180; }, 5000))
        << rowOf(panel, partOne)->disclosureButton()->angle();

    // The keys: from Part One's chevron along its title to the next rows.
    outline->selectRow(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return rowOf(panel, partOne)->disclosureButton()->hasFocus(); }, 5000));
    const struct
    {
        Qt::Key key;
        int row;
        const char *control;
    } steps[] = {
        { Qt::Key_Down, 0, "title" },   // the chevron's Down goes on to its title
        { Qt::Key_Down, 1, "title" },   // Chapter 1 has no chevron
        { Qt::Key_Down, 2, "chevron" }, // Chapter 2 has
        { Qt::Key_Right, 2, "title" },  // closed: Right opens it, the keyboard stays
        { Qt::Key_Up, 1, "title" },
    };
    for (const auto &step : steps) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, step.key);
        if (step.key == Qt::Key_Right) {
            // Right on a closed chevron opens it; once open, Right moves on to the title.
            ASSERT_TRUE(testsupport::waitFor([&] { return outline->numberOfRows() == 6; }, 5000));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        }
        auto *target = qobject_cast<TOCItemCellView *>(outline->viewAtRow(step.row, true));
        ASSERT_TRUE(target);
        QWidget *expected = QLatin1String(step.control) == QLatin1String("title")
                              ? static_cast<QWidget *>(target->titleButton())
                              : static_cast<QWidget *>(target->disclosureButton());
        EXPECT_TRUE(testsupport::waitFor([&] { return expected->hasFocus(); }, 5000))
            << "row " << step.row << " " << step.control;
        EXPECT_EQ(outline->selectedRow(), step.row);
    }
    const auto *chapterTwo = partOne->children.at(1).get();
    // Return on a title goes there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return wentTo.size() == 1; }, 5000));
    EXPECT_EQ(wentTo.last(), page(2));
    // Up from the top row stays there.
    outline->selectRow(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(testsupport::waitFor([&] { return outline->selectedRow() == 0; }, 5000));
    // Chapter 2, opened by the keyboard, shows its chevron open on the row
    // on the screen (not on one bound anew).
    auto *shownChapterTwo = qobject_cast<TOCItemCellView *>(
        outline->viewAtRow(outline->rowForItem(panel.outlineModel()->indexOf(chapterTwo)), false));
    ASSERT_TRUE(shownChapterTwo);
    EXPECT_TRUE(testsupport::waitFor([&] {
        return shownChapterTwo->disclosureButton()->isOn() && shownChapterTwo->disclosureButton()->angle() == 180;
    }, 5000)) << shownChapterTwo->disclosureButton()->angle();
    EXPECT_TRUE(panel.view()->grab().save(testsupport::artifactPath(QStringLiteral("contents-keys.png"))));
}

TEST(ContentsCoordinator, IgnoresScrollPlacesForASecondAfterAGoToAndFillsTheGoMenu)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Salt Roads"));
    writer.addSection({ QStringLiteral("one"), QStringLiteral("The Coast") });
    writer.addSection({ QStringLiteral("two"), QStringLiteral("Inland") });
    writer.addLandmark({ QStringLiteral("titlepage"), QStringLiteral("text/one.xhtml"), QStringLiteral("The Coast") });
    writer.addLandmark({ QStringLiteral("bodymatter"), QStringLiteral("text/two.xhtml"), QStringLiteral("Inland") });
    writer.addSection({ QStringLiteral("three"), QStringLiteral("The River & the Ford"), 2 });
    writer.addSection({ QStringLiteral("four"), QStringLiteral("The Hills"), 2 });
    const QString path = dir.filePath(QStringLiteral("salt.epub"));
    ASSERT_TRUE(writer.write(path));
    tessellor::BookRecord record;
    record.id = QStringLiteral("salt");
    record.contentKind = tessellor::QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = true;
    auto book = tessellor::Book::get(record);
    ASSERT_TRUE(book);

    base::PassthroughSubject<Location> navigated;
    base::PassthroughSubject<Location> scrolled;
    TOCCoordinatorContext context;
    context.book = book;
    context.navigatedLocations = navigated.publisher();
    context.scrolledLocations = scrolled.publisher();
    bool installedOpen = false;
    context.showTOCOnOpen = [] { return std::optional<bool>(true); };
    context.installIndexPanel = [&](ViewController *, QString, bool visible) -> QCoro::Task<> {
        installedOpen = visible;
        co_return;
    };
    TOCCoordinator coordinator(context);
    bool ready = false;
    base::CancellableSet subscriptions;
    coordinator.tocReady.sink([&](const base::Unit &) { ready = true; }).store(subscriptions);
    QMenu menu;
    // Until the contents arrive the Go menu has none.
    EXPECT_FALSE(coordinator.populateTOCMenu(&menu));
    coordinator.start();
    ASSERT_TRUE(testsupport::waitFor([&] { return ready; }, 20000));
    EXPECT_TRUE(installedOpen);

    ASSERT_TRUE(coordinator.populateTOCMenu(&menu));
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("The Coast"));
    EXPECT_EQ(menu.actions().at(0)->menu(), nullptr);
    QAction *inland = menu.actions().at(1);
    ASSERT_TRUE(inland->menu());
    // Its submenu first holds only the entry itself, then its children once validated.
    ASSERT_EQ(inland->menu()->actions().size(), 1);
    EXPECT_EQ(inland->menu()->actions().at(0)->text(), QStringLiteral("Go to: Inland"));
    EXPECT_TRUE(coordinator.populateTOCSubLevel(inland));
    QStringList children;
    for (QAction *item : inland->menu()->actions())
        children << item->text();
    // An ampersand of a title stays an ampersand.
    EXPECT_EQ(children, (QStringList { "Go to: Inland", "The River && the Ford", "The Hills" }));
    EXPECT_EQ(TOCCoordinator::entryOf(inland->menu()->actions().at(1))->title, QStringLiteral("The River & the Ford"));
    coordinator.clearTocItemViewModel();
    EXPECT_FALSE(coordinator.populateTOCMenu(&menu));

    // A navigation moves the current place at once.
    const auto inlandAt = Location::fromCfi(coordinator.tocViewController()->topTOCData().at(0)->location->getCFI());
    ASSERT_TRUE(inlandAt);
    navigated.send(*inlandAt);
    EXPECT_EQ(coordinator.lastLocation.value(), inlandAt);
    EXPECT_EQ(rowTitle(coordinator.tocViewController()->markedCurrentPage()), QStringLiteral("Inland"));
    // After a go-to from the panel, scroll places are ignored for a second.
    // The title page, childless, is the panel's title entry.
    ASSERT_TRUE(coordinator.tocViewController()->titleLocation());
    const auto coastAt = *coordinator.tocViewController()->titleLocation();
    coordinator.goToPage(coastAt);
    EXPECT_TRUE(coordinator.isPagelabelChange());
    scrolled.send(coastAt);
    EXPECT_EQ(coordinator.lastLocation.value(), inlandAt);
    EXPECT_TRUE(testsupport::waitFor([&] { return !coordinator.isPagelabelChange(); }, 5000));
    scrolled.send(coastAt);
    EXPECT_EQ(coordinator.lastLocation.value(), coastAt);
}

namespace {

QStringList labelTexts(const QList<PageLabelPair> &pairs)
{
    QStringList texts;
    for (const auto &pair : pairs)
        texts << pair.first;
    return texts;
}

// Four pages labelled i, ii, 1, 2; an outline of a part on page 2 with a
// chapter there, and a chapter on page 3.
std::shared_ptr<tessellor::Book> labelledPdf(const QTemporaryDir &dir)
{
    testsupport::PdfWriter pdf;
    pdf.setPageCount(4).addPageLabelRange(0, 'r').addPageLabelRange(2, 'D');
    pdf.addOutline({ QStringLiteral("Part"), 2, 0.0, { { QStringLiteral("One"), 2, 0.0, {} } } });
    pdf.addOutline({ QStringLiteral("Two"), 3, 0.0, {} });
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    if (!pdf.write(path))
        return nullptr;
    tessellor::BookRecord record;
    record.id = QStringLiteral("labelled");
    record.contentKind = tessellor::QNContentKind::pdf;
    record.contentPath = path;
    record.isDownloaded = true;
    return tessellor::Book::get(record);
}

} // namespace

TEST(PageLabels, TheBooksLabelsAndThoseOfTheContentsMergeWhicheverArrivesFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto book = labelledPdf(dir);
    ASSERT_TRUE(book && book->containsPageLabels());

    // Contents entries carry "1" and "2" where the book's pages 1 and 2 begin;
    // an entry without a label adds nothing, its labelled child does.
    TableOfContentsItem part { QStringLiteral("Part"), {}, 1, TableOfContentsItem::Kind::part,
                               tessellor::QNBookLocation(2), QString(), {} };
    part.children.append({ QStringLiteral("One"), {}, 2, TableOfContentsItem::Kind::chapter,
                           tessellor::QNBookLocation(2), QStringLiteral("1"), {} });
    TableOfContentsItem two { QStringLiteral("Two"), {}, 1, TableOfContentsItem::Kind::chapter,
                              tessellor::QNBookLocation(3), QStringLiteral("2"), {} };
    const auto contents = rootOf({ part, two });

    for (bool contentsFirst : { true, false }) {
        SCOPED_TRACE(contentsFirst ? "contents first" : "labels first");
        PageLabelsCoordinator coordinator(book);
        if (contentsFirst) {
            coordinator.updatePageLabels(contents);
            EXPECT_EQ(labelTexts(coordinator.pageLabels.value()), QStringList({ "1", "2" }));
        }
        QCoro::waitFor(coordinator.loadPageLabels());
        if (!contentsFirst)
            coordinator.updatePageLabels(contents);
        EXPECT_EQ(labelTexts(coordinator.pageLabels.value()), QStringList({ "i", "ii", "1", "2" }));
    }
    // Without its book it publishes nothing.
    PageLabelsCoordinator orphan { std::shared_ptr<tessellor::Book>() };
    orphan.updatePageLabels(contents);
    EXPECT_TRUE(orphan.pageLabels.value().isEmpty());
}

// The contents coordinator runs the book's page labels and publishes them,
// merged with those of the contents once the contents arrived.
TEST(ContentsCoordinator, PublishesTheBooksPageLabels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto book = labelledPdf(dir);
    ASSERT_TRUE(book);
    TOCCoordinatorContext context;
    context.book = book;
    context.installIndexPanel = [](ViewController *, QString, bool) -> QCoro::Task<> { co_return; };
    TOCCoordinator coordinator(context);
    EXPECT_TRUE(coordinator.pageLabels.value().isEmpty());
    coordinator.start();
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator.tocItemViewModel() != nullptr; }, 20000));
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator.pageLabels.value().size() == 4; }, 20000))
        << qPrintable(labelTexts(coordinator.pageLabels.value()).join(QLatin1Char(' ')));
    EXPECT_EQ(labelTexts(coordinator.pageLabels.value()), QStringList({ "i", "ii", "1", "2" }));
    // Each label keeps the place where its page begins.
    const auto &third = coordinator.pageLabels.value().at(2).second;
    ASSERT_TRUE(third);
    EXPECT_EQ(third->getCFI(), tessellor::QNBookLocation(2).getCFI());
}

namespace {

// A book whose contents are one flat list of `entries` entries.
std::shared_ptr<tessellor::Book> hugeContentsBook(const QTemporaryDir &dir, int entries)
{
    const testsupport::EpubWriter writer = testsupport::EpubWriter::flatContents(entries);
    const QString path = dir.filePath(QStringLiteral("index.epub"));
    if (!writer.write(path))
        return nullptr;
    tessellor::BookRecord record;
    record.id = QStringLiteral("index-%1").arg(entries);
    record.contentKind = tessellor::QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = true;
    return tessellor::Book::get(record);
}

} // namespace

// A contents of 100,000 entries reaches the panel and the flat list the
// navigation bar goes by whole and in order, each entry with its place, and
// the GUI thread keeps turning its event loop from the moment the contents
// are known until the panel lists them: the entries and the outline are
// made on workers, not in one turn of the loop.
TEST(ContentsCoordinator, AHugeContentsArrivesWholeAndInOrderWithoutHoldingTheLoop)
{
    constexpr int entries = 100000;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto book = hugeContentsBook(dir, entries);
    ASSERT_TRUE(book);
    // The probe: one turn of the event loop, counted, again and again.
    int turns = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++turns; });
    probe.start(0);

    TableOfContentsViewModel contents(book);
    std::optional<int> turnsAtArrival;
    QList<std::shared_ptr<TableOfContentsItemViewModel>> flat;
    base::CancellableSet subscriptions;
    contents.rootItemSubject().sink([&](const std::shared_ptr<TableOfContentsItemViewModel> &root) {
        if (root)
            turnsAtArrival = turns;
    }).store(subscriptions);
    contents.flattenedItemsSubject().sink([&](const QList<std::shared_ptr<TableOfContentsItemViewModel>> &items) {
        flat = items;
    }).store(subscriptions);
    TOCCoordinatorContext context;
    context.book = book;
    context.tableOfContentsViewModel = &contents;
    context.installIndexPanel = [](ViewController *, QString, bool) -> QCoro::Task<> { co_return; };
    TOCCoordinator coordinator(context);
    std::optional<int> turnsAtReady;
    coordinator.tocReady.sink([&](const base::Unit &) { turnsAtReady = turns; }).store(subscriptions);
    coordinator.start();
    ASSERT_TRUE(testsupport::waitFor([&] { return turnsAtReady.has_value(); }, 120000));
    ASSERT_TRUE(turnsAtArrival);
    EXPECT_GT(*turnsAtReady, *turnsAtArrival) << "the panel was filled in the turn the contents came in";

    // Whole and in order, in the panel and in the flat list.
    const auto &lines = coordinator.tocViewController()->topTOCData();
    ASSERT_EQ(int(lines.size()), entries);
    ASSERT_EQ(flat.size(), entries);
    for (int i = 0; i < entries; ++i) {
        const QString title = QStringLiteral("Entry %1").arg(i);
        ASSERT_EQ(lines[size_t(i)]->title, title);
        ASSERT_EQ(lines[size_t(i)]->row, i);
        ASSERT_EQ(flat.at(i)->title, title);
        ASSERT_TRUE(flat.at(i)->place) << i;
        ASSERT_TRUE(lines[size_t(i)]->location) << i;
        if (i > 0)
            ASSERT_EQ(flat.at(i - 1)->place->compare(*flat.at(i)->place), tessellor::BookViewLocation::Comparison::before)
                << i;
    }
    EXPECT_EQ(coordinator.tocViewController()->outlineModel()->rowCount(), entries);
}

// The Go menu holds at most a bounded number of items: a longer list of
// entries comes in ranges of consecutive entries, each filled with its
// entries as it opens, and the menu made again lets go of the old ranges.
TEST(ContentsCoordinator, TheGoMenuListsALongContentsInRangesFilledAsTheyOpen)
{
    constexpr int limit = TOCCoordinator::menuItemLimit;
    static_assert(limit == 400, "the ranges below are of 400 entries");
    const struct
    {
        int entries;
        QStringList ranges;
    } cases[] = {
        { limit, {} },
        { limit + 1, { "Entries 1 to 400", "Entries 401 to 401" } },
        { 2 * limit + 1, { "Entries 1 to 400", "Entries 401 to 800", "Entries 801 to 801" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entries);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const auto book = hugeContentsBook(dir, c.entries);
        ASSERT_TRUE(book);
        TableOfContentsViewModel contents(book);
        TOCCoordinatorContext context;
        context.book = book;
        context.tableOfContentsViewModel = &contents;
        context.installIndexPanel = [](ViewController *, QString, bool) -> QCoro::Task<> { co_return; };
        TOCCoordinator coordinator(context);
        bool ready = false;
        base::CancellableSet subscriptions;
        coordinator.tocReady.sink([&](const base::Unit &) { ready = true; }).store(subscriptions);
        coordinator.start();
        ASSERT_TRUE(testsupport::waitFor([&] { return ready; }, 20000));
        QMenu menu;
        ASSERT_TRUE(coordinator.populateTOCMenu(&menu));
        const QList<QAction *> items = menu.actions();
        if (c.ranges.isEmpty()) {
            ASSERT_EQ(items.size(), c.entries);
            EXPECT_EQ(items.last()->text(), QStringLiteral("Entry %1").arg(c.entries - 1));
            EXPECT_EQ(TOCCoordinator::entryOf(items.last())->title, items.last()->text());
            continue;
        }
        QStringList titles;
        for (QAction *item : items) {
            titles << item->text();
            ASSERT_TRUE(item->menu());
            // Nothing is made of a range before it opens.
            EXPECT_TRUE(item->menu()->actions().isEmpty()) << qPrintable(item->text());
        }
        EXPECT_EQ(titles, c.ranges);
        // Each range opened holds its own entries, in order, each going to its entry.
        int next = 0;
        for (QAction *item : items) {
            QMenu *range = item->menu();
            range->popup(QPoint(0, 0));
            ASSERT_TRUE(testsupport::waitFor([&] { return range->isVisible(); }, 5000));
            for (QAction *entry : range->actions()) {
                ASSERT_EQ(entry->text(), QStringLiteral("Entry %1").arg(next));
                ASSERT_TRUE(TOCCoordinator::entryOf(entry));
                ASSERT_EQ(TOCCoordinator::entryOf(entry)->title, entry->text());
                ++next;
            }
            range->hide();
        }
        EXPECT_EQ(next, c.entries);
        // Made again, the menu holds the new ranges alone.
        ASSERT_TRUE(coordinator.populateTOCMenu(&menu));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(menu.findChildren<QMenu *>().size(), c.ranges.size());
    }
}

// The header's cover: the book's own in its proportions, the default cover
// for a book without one, none for data that makes no image.
TEST(ContentsCoordinator, TheHeaderShowsTheBooksCover)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto book = labelledPdf(dir);
    ASSERT_TRUE(book);
    QImage wide(300, 150, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && wide.save(&buffer, "PNG"));
    const struct
    {
        const char *name;
        std::optional<QByteArray> data;
        bool shown;
        QSize size;
    } cases[] = {
        { "the book's cover", png, true, QSize(72, 36) },
        { "no cover", std::nullopt, true,
          TOCViewController::defaultCover().size().scaled(TOCViewController::coverBox, Qt::KeepAspectRatio) },
        { "data that makes no image", QByteArray("not a picture"), false, QSize() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        TOCCoordinatorContext context;
        context.book = book;
        context.loadCover = [&asked, data = c.data]() -> QCoro::Task<std::optional<QByteArray>> {
            asked = true;
            co_return data;
        };
        context.installIndexPanel = [](ViewController *, QString, bool) -> QCoro::Task<> { co_return; };
        TOCCoordinator coordinator(context);
        coordinator.start();
        ASSERT_TRUE(testsupport::waitFor([&] { return asked; }, 5000));
        TOCViewController *panel = coordinator.tocViewController();
        BasicButton *cover = panel->bookCover();
        EXPECT_EQ(cover->isVisibleTo(panel->view()), c.shown);
        if (c.shown) {
            EXPECT_EQ(cover->size(), c.size);
        }
        EXPECT_TRUE(cover->accessibleName().startsWith(QStringLiteral("Book cover for ")));
    }
}

// A PDF's panel, for a book listed as the library lists a file it finds:
// the header names the title of the document's information, not the
// file's name; each entry of its outline names the page it starts on, by
// the document's page label or, without labels, by the page's number.
TEST(ContentsCoordinator, APdfsHeaderNamesItsTitleAndItsEntriesTheirPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        bool labelled;
        QStringList labels; // Charts, Soundings, Tides
    };
    const Case cases[] = {
        { "numbered pages", false, { "2", "4", "5" } },
        { "labelled pages", true, { "ii", "2", "3" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::PdfWriter pdf;
        pdf.setTitle(QStringLiteral("Harbour Charts")).setAuthor(QStringLiteral("Ana Ribeiro")).setPageCount(6);
        if (c.labelled)
            pdf.addPageLabelRange(0, 'r').addPageLabelRange(2, 'D');
        pdf.addOutline({ QStringLiteral("Charts"), 1, 0.0, { { QStringLiteral("Soundings"), 3, 0.0, {} } } });
        pdf.addOutline({ QStringLiteral("Tides"), 4, 0.0, {} });
        const QString path = dir.filePath(QString::fromLatin1(c.labelled ? "labelled-charts.pdf" : "harbour-charts.pdf"));
        ASSERT_TRUE(pdf.write(path));
        const auto info = tessellor::BookFileInfo::read(path);
        ASSERT_TRUE(info);
        auto metadata = std::make_shared<tessellor::QNBookMetadata>();
        metadata->setTitle(info->title);
        metadata->setAuthors({ info->author });
        tessellor::BookRecord record;
        record.id = QFileInfo(path).completeBaseName();
        record.contentKind = tessellor::QNContentKind::pdf;
        record.contentPath = path;
        record.isDownloaded = true;
        record.isSideLoaded = true;
        record.metadata = metadata;
        TOCCoordinatorContext context;
        context.book = tessellor::Book::get(record);
        context.installIndexPanel = [](ViewController *, QString, bool) -> QCoro::Task<> { co_return; };
        TOCCoordinator coordinator(context);
        coordinator.start();
        TOCViewController *panel = coordinator.tocViewController();
        ASSERT_TRUE(testsupport::waitFor([&] { return panel->topTOCData().size() == 2; }, 20000));
        EXPECT_EQ(panel->bookTitle()->accessibleName(), QStringLiteral("Harbour Charts"));
        EXPECT_EQ(panel->bookAuthor()->text(), QStringLiteral("Ana Ribeiro"));
        show(*panel);
        panel->expandAll();
        const TOCViewController::Entry *entries[] = { panel->topTOCData().at(0).get(),
                                                      panel->topTOCData().at(0)->children.at(0).get(),
                                                      panel->topTOCData().at(1).get() };
        // The opened entry's child gets its row once the outline has laid it out.
        ASSERT_TRUE(testsupport::waitFor([&] { return rowOf(*panel, entries[1]) != nullptr; }, 5000));
        QStringList labels;
        for (const auto *entry : entries)
            labels << rowOf(*panel, entry)->titleButton()->pageLabel;
        EXPECT_EQ(labels, c.labels);
        if (!c.labelled)
            panel->view()->grab().save(testsupport::artifactPath(QStringLiteral("pdf-contents-panel.png")));
    }
}

TEST(PageURL, TheAddressIsTheOnlineAddressAndThePlaceEncodedForAQuery)
{
    const QString online = QStringLiteral("https://books.example.org/books/anatomy");
    const auto epubPlace = Location::fromCfi(QStringLiteral("epubcfi(/6/4[ch01]!/4/2/1:0)"));
    ASSERT_TRUE(epubPlace);
    const struct
    {
        const char *name;
        QString online;
        Location place;
        bool epub;
        std::optional<QString> address;
    } cases[] = {
        { "an EPUB place", online, *epubPlace, true, online + "/epubcfi/6/4%5Bch01%5D!/4/2/1:0" },
        { "a PDF page", online, page(11), false, online + "/page/11" },
        { "no online address", QString(), *epubPlace, true, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CopyURLViewController::address(c.online, c.place, c.epub), c.address);
    }
    // Without an online address the book's own link: one the application
    // opens, at the same place.
    tessellor::LinkFactory links({ QStringLiteral("pagemoor") }, {}, nullptr);
    for (const auto &[scheme, place] : { std::pair { QStringLiteral("fqk"), *epubPlace },
                                         std::pair { QStringLiteral("pagemoor"), page(11) } }) {
        const auto link = CopyURLViewController::bookLink(scheme, QStringLiteral("Anatomy-2.e"), place);
        ASSERT_TRUE(link);
        EXPECT_TRUE(link->startsWith(scheme + QStringLiteral("://Anatomy-2.e/"))) << link->toStdString();
        const auto opened = links.createLink(*link);
        ASSERT_TRUE(opened) << link->toStdString();
        EXPECT_EQ(opened->kind(), tessellor::QNLink::Kind::book);
        EXPECT_EQ(opened->getIsbn(0), QStringLiteral("Anatomy-2.e"));
        EXPECT_EQ(opened->getLocation(), place.getCFI());
    }
    EXPECT_EQ(CopyURLViewController::bookLink(QStringLiteral("fqk"), QStringLiteral("../etc"), *epubPlace), std::nullopt);
    EXPECT_EQ(CopyURLViewController::confirmation(QStringLiteral("Anatomy"), QStringLiteral("12")),
              QStringLiteral("URL Copied (for \u2018Anatomy\u2019, page 12)"));
    EXPECT_EQ(CopyURLViewController::confirmation(QStringLiteral("Anatomy"), std::nullopt),
              QStringLiteral("URL Copied (for \u2018Anatomy\u2019)"));
    EXPECT_EQ(CopyURLViewController::confirmation(std::nullopt, QStringLiteral("12")), QStringLiteral("URL Copied"));
}

// The panel's "More book options" menu opens the citation sheet and the page
// URL sheet, whose Copy puts the address on the clipboard; without an online
// address the sheet says so and offers no Copy.
TEST(PageURL, ThePanelsMenuOpensTheSheetWhoseCopyTakesTheAddress)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto book = labelledPdf(dir);
    ASSERT_TRUE(book);
    std::optional<QString> online = QStringLiteral("https://books.example.org/books/labelled");
    int citations = 0;
    TOCCoordinatorContext context;
    context.book = book;
    context.onlineURL = [&] { return online; };
    context.showCitation = [&] { ++citations; };
    context.installIndexPanel = [](ViewController *, QString, bool) -> QCoro::Task<> { co_return; };
    TOCCoordinator coordinator(context);
    coordinator.start();
    TOCViewController *panel = coordinator.tocViewController();
    show(*panel, QSize(434, 300));
    ASSERT_TRUE(panel->menuButton()->isVisible());
    EXPECT_EQ(panel->menuButton()->accessibleName(), QStringLiteral("More book options"));
    TOCMenuCoordinator *menu = panel->tocMenuCoordinator();
    ASSERT_TRUE(menu);
    // The button opens the menu: Citation above Copy Link (the sheet's own title), both as wide.
    const auto chooseRow = [&](int index) {
        QTest::mouseClick(panel->menuButton(), Qt::LeftButton, {}, panel->menuButton()->rect().center());
        EXPECT_TRUE(testsupport::waitFor([&] { return menu->currentPopup() && menu->currentPopup()->window()
                                                  && menu->currentPopup()->window()->isVisible(); },
                                    5000));
        QStringList rows;
        for (SingleButtonViewController *row : menu->rows())
            rows << row->theButton()->text() + QLatin1Char('/') + row->theButton()->accessibleDescription();
        EXPECT_EQ(rows, QStringList({ "Citation/Show citations", "Copy Link/Show copy url window" }));
        if (menu->rows().size() != 2)
            return;
        EXPECT_EQ(menu->rows().at(0)->theButton()->width(), menu->rows().at(1)->theButton()->width());
        ButtonWithImageSpace *button = menu->rows().at(index)->theButton();
        // Until the popup has the keyboard, a click only brings it to the front.
        EXPECT_TRUE(testsupport::waitFor([&] { return button->window()->isActiveWindow(); }, 5000));
        button->window()->grab().save(testsupport::artifactPath(QStringLiteral("contents-menu.png")));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    chooseRow(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return citations == 1; }, 5000));
    // The popup went first.
    EXPECT_FALSE(menu->currentPopup()->window()->isVisible());
    EXPECT_FALSE(coordinator.copyURLViewController());

    coordinator.lastLocation.send(page(2));
    chooseRow(1);
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator.copyURLViewController() != nullptr; }, 5000));
    CopyURLViewController *sheet = coordinator.copyURLViewController();
    ASSERT_TRUE(sheet);
    const QString address = QStringLiteral("https://books.example.org/books/labelled/page/2");
    EXPECT_EQ(sheet->urlTextArea()->toPlainText(), address);
    EXPECT_TRUE(sheet->copyButton()->isVisibleTo(sheet->view()));
    panel->view()->resize(434, 300);
    panel->view()->grab().save(testsupport::artifactPath(QStringLiteral("contents-header-with-menu-button.png")));
    sheet->view()->window()->grab().save(testsupport::artifactPath(QStringLiteral("page-url-sheet.png")));
    QGuiApplication::clipboard()->clear();
    sheet->copyButton()->pressed.send(base::Unit {});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);

    // No online address (the embedded platform's books): the book's own link.
    online.reset();
    coordinator.showCopyURL();
    sheet = coordinator.copyURLViewController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->urlTextArea()->toPlainText(), QStringLiteral("fqk://labelled/pdf:page=2"));
    EXPECT_TRUE(sheet->copyButton()->isVisibleTo(sheet->view()));
}
