// The figure models and the flashcard figure picker's grid: a small book with
// figures in two chapters shows one section per chapter under the chapter's
// title and one thumbnail per figure; a pick by click or keyboard hands the
// thumbnail's place to the picker; new figures clear the selection; no
// figures, no sections.
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/figures/FigureChooserViews.h"
#include "app/figures/FigureCollection.h"
#include "app/figures/FigureViewModel.h"
#include "app/figures/FiguresInTOCItem.h"
#include "app/library/views/FigurePickerViewControllerDataSource.h"
#include "app/views/lists/QNCollectionView.h"
#include "support/EpubWriter.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/books/QNFigureCollection.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A figure collection made in code: raster or SVG images, or loads that fail.
class FakeFigures : public FigureCollection
{
public:
    // Chooses the branch loadImage takes: png returns raster bytes with the second QNImageData
    // argument false, svg returns markup with it true, and failing throws, which gives the three
    // outcomes a FigureViewModel has to deal with.
    enum class Image { png, svg, failing };
    explicit FakeFigures(Image image, bool withPlace) : m_image(image), m_withPlace(withPlace) {}

    // The one token has id 0, the same the tests build their models with. The getters below ignore
    // the token they get, so the id decides nothing in this class.
    QList<tessellor::QNFigureToken> tokens() const override { return {{0}}; }
    QString captionTitle(tessellor::QNFigureToken) const override { return QStringLiteral("Figure 1"); }
    QString captionBody(tessellor::QNFigureToken) const override { return QStringLiteral("A tide table"); }
    QString altText(tessellor::QNFigureToken) const override { return QStringLiteral("Rows of times"); }
    // Returns null when the fake was made without a place, so the tests can see what the model
    // makes of a missing location.
    std::shared_ptr<tessellor::QNBookLocation> bookLocation(tessellor::QNFigureToken) const override
    {
        return m_withPlace ? tessellor::QNBookLocation::create(QStringLiteral("epubcfi(/6/4!/4/2)")) : nullptr;
    }
    // As this is a coroutine, the exception is kept in the task and comes out where the task is
    // awaited, not at the call itself.
    QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadImage(tessellor::QNFigureToken) override
    {
        // Counted before the failing branch throws, so a load that fails still adds one and the
        // tests can compare the same totals in every case.
        ++loads;
        if (m_image == Image::failing)
            throw std::runtime_error("unreadable image");
        if (m_image == Image::svg)
            co_return std::make_shared<tessellor::QNImageData>(
                QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'/>"), true);
        co_return std::make_shared<tessellor::QNImageData>(testsupport::EpubWriter::pngImage(20, 10, "teal"), false);
    }
    QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadThumbnail(tessellor::QNFigureToken token) override
    {
        // Goes through loadImage, so a thumbnail request also raises loads, and a failing image
        // makes the thumbnail fail too.
        co_return co_await loadImage(token);
    }

    int loads = 0;

private:
    Image m_image;
    bool m_withPlace;
};

// Each test gets a fresh EPUB on disk and the book opened from it. figuresByChapter turns that
// book into the groups the data source takes, and showGrid supplies the window and grid they are
// shown in. The fixture owns the window, so the grid pointer a test holds is good until the
// fixture goes.
class FigurePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_book
        // without checking it again.
        ASSERT_TRUE(m_dir.isValid());
        // Three chapters; the first holds two figures, the second one, the third none.
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Tides and Harbours"));
        writer.addSection({QStringLiteral("s1"), QStringLiteral("Reading the Tides")});
        writer.addSection({QStringLiteral("s2"), QStringLiteral("Harbour Charts")});
        writer.addSection({QStringLiteral("s3"), QStringLiteral("Afterword")});
        // Number and caption go in as one string. The tests expect the number alone back as the
        // caption title, "Figure 1.1" here, so the text has to keep this form.
        writer.addFigure({QStringLiteral("f1"), QStringLiteral("s1"), QStringLiteral("Figure 1.1 Spring tides"),
                          QStringLiteral("A curve")});
        writer.addFigure({QStringLiteral("f2"), QStringLiteral("s1"), QStringLiteral("Figure 1.2 Neap tides"),
                          QStringLiteral("A flatter curve")});
        writer.addFigure({QStringLiteral("f3"), QStringLiteral("s2"), QStringLiteral("Figure 2.1 The outer mole"),
                          QStringLiteral("A chart")});
        const QString path = m_dir.filePath(QStringLiteral("tides.epub"));
        ASSERT_TRUE(writer.write(path));
        tessellor::BookRecord record;
        record.id = QStringLiteral("tides");
        record.contentKind = tessellor::QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = true;
        m_book = tessellor::Book::get(record);
        ASSERT_TRUE(m_book);
    }

    // The book's figures under the top-level contents entries that hold them.
    QList<FiguresInTOCItem> figuresByChapter()
    {
        // waitFor runs an event loop until the task ends, which lets this helper read asynchronous
        // results in plain sequence.
        auto toc = QCoro::waitFor(m_book->loadTableOfContents());
        auto figures = QCoro::waitFor(m_book->loadFigureCollection());
        EXPECT_TRUE(toc && figures);
        // EXPECT_TRUE records the failure but goes on, and ASSERT cannot be used in a function
        // that returns a value, so this return keeps null pointers from being used below.
        if (!toc || !figures)
            return {};
        // One collection serves all the models made here, and both it and the models are shared
        // pointers.
        auto collection = std::make_shared<BookFigureCollection>(m_book, figures);
        QList<FiguresInTOCItem> groups;
        // Each top-level entry collects the figures whose chapter title equals its own. Matching
        // is by text, so two chapters of one title would both get the same figures; the titles in
        // SetUp have to differ.
        for (const tessellor::QNTableOfContentsToken token : toc->tokens(1)) {
            FiguresInTOCItem group;
            group.tocItem = std::make_shared<TableOfContentsItemViewModel>(toc, token);
            for (const tessellor::QNFigureToken figure : figures->tokens())
                if (figures->getChapterTitle(figure) == group.tocItem->title)
                    group.figures.append(std::make_shared<FigureViewModel>(collection, figure));
            // Drops a chapter without figures. "Afterword" falls out here, so three chapters give
            // two groups, of two figures and one.
            if (!group.figures.isEmpty())
                groups.append(group);
        }
        return groups;
    }

    // The grid in a shown window.
    QNCollectionView *showGrid()
    {
        // The window is the parent of the layout and the grid, so replacing or destroying m_window
        // takes the grid with it; callers must not delete the pointer they get.
        m_window = std::make_unique<QWidget>();
        m_window->resize(420, 330);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *grid = new QNCollectionView(m_window.get());
        grid->setAccessibleName(QStringLiteral("Figures"));
        layout->addWidget(grid);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // A widget has the keyboard focus only in an active window, so the keyboard test depends
        // on this step and the wait after it.
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        return grid;
    }

    // Gives null when there is no item at the path or it is of another class, because qobject_cast
    // passes null on.
    static FigureChooserCollectionViewItem *thumbnail(QNCollectionView *grid, IndexPath path)
    {
        return qobject_cast<FigureChooserCollectionViewItem *>(grid->item(path));
    }

    // Declared before the book and the window, so it is destroyed after them: the folder with the
    // EPUB is still there while the book is being released.
    QTemporaryDir m_dir;
    std::shared_ptr<tessellor::Book> m_book;
    std::unique_ptr<QWidget> m_window;
};

// Configures the grid once, then compares each section and item with the groups it came from. The
// pick callback is there just to show, at the end, that changing an item's picked look does not
// report a pick.
TEST_F(FigurePickerTest, ChaptersAreSectionsUnderTheirTitlesAndFiguresTheirThumbnails)
{
    const QList<FiguresInTOCItem> groups = figuresByChapter();
    ASSERT_EQ(groups.size(), 2);
    QNCollectionView *grid = showGrid();
    FigurePickerViewControllerDataSource source;
    QList<IndexPath> picked;
    source.configure(groups, grid, [&](const IndexPath &path) { picked.append(path); });

    ASSERT_EQ(grid->numberOfSections(), 2);
    EXPECT_EQ(grid->numberOfItems(0), 2);
    EXPECT_EQ(grid->numberOfItems(1), 1);
    EXPECT_EQ(grid->itemSize(), QSize(84, 84));
    const QStringList titles{QStringLiteral("Reading the Tides"), QStringLiteral("Harbour Charts")};
    // Indexed by section and then item, in step with titles above and with groups: captions[0][1]
    // belongs to the figure at groups[0].figures[1].
    const QStringList captions[] = {{QStringLiteral("Figure 1.1"), QStringLiteral("Figure 1.2")},
                                    {QStringLiteral("Figure 2.1")}};
    for (int section = 0; section < 2; ++section) {
        auto *header = qobject_cast<FigureChooserHeaderView *>(grid->header(section));
        ASSERT_TRUE(header) << section;
        EXPECT_EQ(header->sectionTitle()->text(), titles.at(section));
        EXPECT_EQ(header->height(), 35);
        for (int item = 0; item < captions[section].size(); ++item) {
            FigureChooserCollectionViewItem *cell = thumbnail(grid, {section, item});
            ASSERT_TRUE(cell) << section << "," << item;
            // Compares pointers: the cell has to hold the very model from the group, not another
            // one with the same texts.
            EXPECT_EQ(cell->figureViewModel(), groups.at(section).figures.at(item));
            EXPECT_EQ(cell->captionTitle(), captions[section].at(item));
            EXPECT_EQ(cell->figureButton()->toolTip(),
                      QStringLiteral("Figure: %1, not selected").arg(captions[section].at(item)));
            EXPECT_EQ(cell->figureButton()->accessibleName(), cell->figureButton()->toolTip());
            EXPECT_TRUE(cell->checkmarkImageView()->isHidden());
            // QRect's bottom() is top + height - 1. A header at y 0 with height 35 has its bottom
            // at 34, so the first allowed y for an item is 35.
            EXPECT_GT(cell->view()->y(), header->geometry().bottom()) << "items stand below their header";
            // Thumbnails arrive asynchronously after the cell exists. The pixel check below needs
            // a real image, so a timeout has to stop the test.
            ASSERT_TRUE(testsupport::waitFor([&] { return !cell->thumbnail().isNull(); }, 5000));
            // The figures were added without image data, so this is the colour of the picture the
            // book then carries. The centre is sampled because scaling can blend pixels at the
            // edges.
            EXPECT_EQ(cell->thumbnail().pixelColor(cell->thumbnail().rect().center()), QColor("seagreen"));
        }
    }

    // Picked: the check mark and the texts say so; unpicked again, they don't.
    FigureChooserCollectionViewItem *second = thumbnail(grid, {0, 1});
    // Set on the item directly, not through a click, so what changes here is its look and texts;
    // picked stays empty.
    second->setPicked(true);
    EXPECT_FALSE(second->checkmarkImageView()->isHidden());
    EXPECT_EQ(second->figureButton()->toolTip(), QStringLiteral("Figure: Figure 1.2, selected"));
    // Lets pending layout and paint events run, so the saved picture shows the check mark.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window->grab().save(testsupport::artifactPath(QStringLiteral("figure-picker.png"))));
    second->setPicked(false);
    EXPECT_EQ(second->figureButton()->accessibleName(), QStringLiteral("Figure: Figure 1.2, not selected"));
    EXPECT_TRUE(picked.isEmpty());
}

// Tries each way to pick in turn and counts the reports in picked. The steps build on each other:
// every expected size is one more than the last.
TEST_F(FigurePickerTest, AClickOnTheThumbnailOrTheCellAndReturnOnTheFocusedCellPickIt)
{
    QNCollectionView *grid = showGrid();
    FigurePickerViewControllerDataSource source;
    QList<IndexPath> picked;
    source.configure(figuresByChapter(), grid, [&](const IndexPath &path) { picked.append(path); });
    FigureChooserCollectionViewItem *outerMole = thumbnail(grid, {1, 0});
    ASSERT_TRUE(outerMole);

    QTest::mouseClick(outerMole->figureButton(), Qt::LeftButton);
    // A click's report may come after mouseClick has returned, hence the wait; the keyboard picks
    // further down are expected at once.
    ASSERT_TRUE(testsupport::waitFor([&] { return picked.size() == 1; }, 5000));
    EXPECT_EQ(picked.last(), (IndexPath{1, 0}));
    // The cell's frame beside the thumbnail button: sent to the widget a pointer there would hit.
    QWidget *frame = outerMole->view()->childAt(4, 42);
    ASSERT_TRUE(frame);
    // If the point fell on the thumbnail button, the second click would merely repeat the first
    // and prove nothing about the frame.
    ASSERT_FALSE(qobject_cast<QAbstractButton *>(frame));
    // mouseClick takes a position in the coordinates of the widget it is sent to, so the point is
    // mapped from the cell's view into the frame.
    QTest::mouseClick(frame, Qt::LeftButton, {}, frame->mapFrom(outerMole->view(), QPoint(4, 42)));
    ASSERT_TRUE(testsupport::waitFor([&] { return picked.size() == 2; }, 5000));
    EXPECT_EQ(picked.last(), (IndexPath{1, 0}));

    // From the keyboard: into the grid, one step right, Return.
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->hasFocus(); }, 5000));
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    // Two presses have to end on the second item of the first section. The Return below picks the
    // current item, so the test stops if the place is wrong.
    ASSERT_EQ(grid->currentIndexPath(), (IndexPath{0, 1}));
    EXPECT_TRUE(thumbnail(grid, {0, 1})->showsKeyboardFocus());
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(picked.size(), 3);
    EXPECT_EQ(picked.last(), (IndexPath{0, 1}));
    // Section 0 ends at item 1, so a further step to the right has to cross into the next section,
    // to {1, 0}. Space then picks as Return did.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Space);
    ASSERT_EQ(picked.size(), 4);
    EXPECT_EQ(picked.last(), (IndexPath{1, 0}));

    // The source's own selection call selects and shows the focus.
    source.didSelectItems({{0, 0}});
    EXPECT_EQ(grid->currentIndexPath(), (IndexPath{0, 0}));
    EXPECT_TRUE(thumbnail(grid, {0, 0})->showsKeyboardFocus());
    // Takes back the selection made above; the keyboard focus look has to go with it.
    source.didDeselectItems({{0, 0}});
    EXPECT_FALSE(thumbnail(grid, {0, 0})->showsKeyboardFocus());
}

// Starts with a selection, replaces the groups twice, first by a longer list and then by none, and
// checks after each update what the grid still shows. The callback counts picks, and none may be
// counted.
TEST_F(FigurePickerTest, NewFiguresClearTheSelectionAndNoneLeaveAnEmptyGrid)
{
    QNCollectionView *grid = showGrid();
    FigurePickerViewControllerDataSource source;
    int picks = 0;
    QList<FiguresInTOCItem> groups = figuresByChapter();
    source.configure(groups, grid, [&](const IndexPath &) { ++picks; });
    source.didSelectItems({{0, 1}});
    ASSERT_FALSE(grid->selectionIndexPaths().empty());

    // A chapter without figures still has its header; the selection is gone.
    tessellor::TableOfContentsItem afterwordEntry;
    afterwordEntry.title = QStringLiteral("Afterword");
    // A contents collection of one entry made by hand, with no book behind it, because
    // figuresByChapter leaves out chapters that have no figures.
    const auto extra = std::make_shared<tessellor::QNTableOfContentsCollection>(QList { afterwordEntry });
    groups.append(FiguresInTOCItem { std::make_shared<TableOfContentsItemViewModel>(extra, extra->tokens(1).first()), {} });
    // Two groups become three, and the item selected before still exists in the new list; the
    // selection has to be cleared all the same.
    source.update(groups);
    EXPECT_TRUE(grid->selectionIndexPaths().empty());
    ASSERT_EQ(grid->numberOfSections(), 3);
    EXPECT_EQ(grid->numberOfItems(2), 0);
    auto *afterword = qobject_cast<FigureChooserHeaderView *>(grid->header(2));
    ASSERT_TRUE(afterword);
    EXPECT_EQ(afterword->sectionTitle()->text(), QStringLiteral("Afterword"));
    // Only three sections exist, so index 7 has to be answered with zero rather than read from the
    // list.
    EXPECT_EQ(source.numberOfItems(7), 0) << "a section past the end";

    // No figures at all: no sections, no headers, no thumbnails.
    source.update({});
    EXPECT_EQ(grid->numberOfSections(), 0);
    EXPECT_EQ(grid->header(0), nullptr);
    EXPECT_EQ(grid->liveItemCount(), 0);
    // Widgets may stay under the viewport as long as they are hidden. Only direct children are
    // asked, since isHidden() does not become true for a child just because its parent is hidden.
    for (QWidget *child : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(child->isHidden()) << child->metaObject()->className();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window->grab().save(testsupport::artifactPath(QStringLiteral("figure-picker-empty.png"))));
    // Selecting through the source and updating its groups both changed the selection, yet neither
    // counts as a pick.
    EXPECT_EQ(picks, 0);
}

// The grid's items can outlive the data source that filled them, so an item's pick must not reach
// the callback once the source is gone.
TEST_F(FigurePickerTest, APickAfterThePickerReleasedTheSourceDoesNothing)
{
    QNCollectionView *grid = showGrid();
    auto source = std::make_unique<FigurePickerViewControllerDataSource>();
    int picks = 0;
    source->configure(figuresByChapter(), grid, [&](const IndexPath &) { ++picks; });
    // A QPointer turns null when its object is destroyed, which lets the check after the reset
    // tell a kept item from a deleted one.
    QPointer<FigureChooserCollectionViewItem> cell = thumbnail(grid, {0, 0});
    ASSERT_TRUE(cell);
    // The call answers false and still reports a pick, so the count goes from 0 to 1 before the
    // source is released.
    EXPECT_FALSE(cell->focusInnerControl()) << "no inner control takes the focus";
    EXPECT_EQ(picks, 1);
    source.reset();
    ASSERT_TRUE(cell) << "the grid keeps its items";
    cell->focusInnerControl();
    EXPECT_EQ(picks, 1);
}

// Makes the model once with a place and once without. The location is a valid pointer both times;
// without a place it points to an empty location.
TEST(FigureViewModel, TextsAndPlaceAreReadOnceAndAMissingPlaceIsEmpty)
{
    for (const bool withPlace : {true, false}) {
        auto figures = std::make_shared<FakeFigures>(FakeFigures::Image::png, withPlace);
        FigureViewModel model(figures, {0});
        EXPECT_EQ(model.captionTitle, QStringLiteral("Figure 1"));
        EXPECT_EQ(model.captionBody, QStringLiteral("A tide table"));
        EXPECT_EQ(model.altText, QStringLiteral("Rows of times"));
        ASSERT_TRUE(model.location) << withPlace;
        // With a place the location differs from the empty one, so the comparison gives false,
        // which is !true; without a place it gives true, which is !false.
        EXPECT_EQ(*model.location == tessellor::QNBookLocation(tessellor::Cfi()), !withPlace);
        // The same address twice shows that the model keeps one thumbnail model and does not make
        // a new one for each call.
        EXPECT_EQ(&model.thumbnailViewModel(), &model.thumbnailViewModel());
    }
}

// Follows one model through active, inactive and direct requests. Three loads are counted in all:
// one on activation, one from loadImage and one from loadThumbnail.
TEST(FigureViewModel, ActiveItHoldsItsImageAsPngOrSvgInactiveItDropsIt)
{
    struct Case {
        FakeFigures::Image image;
        bool png;
        bool svg;
    } cases[] = {{FakeFigures::Image::png, true, false},
                 {FakeFigures::Image::svg, false, true},
                 {FakeFigures::Image::failing, false, false}};
    for (const Case &c : cases) {
        auto figures = std::make_shared<FakeFigures>(c.image, true);
        FigureViewModel model(figures, {0});
        model.setActive(true);
        EXPECT_TRUE(testsupport::waitFor([&] { return figures->loads == 1; }, 5000));
        // The counter rises at the start of a load, before the model has the image, so the model
        // gets another turn of the event loop to publish it.
        QCoreApplication::processEvents();
        EXPECT_EQ(model.figureImageData.value().has_value(), c.png) << int(c.image);
        EXPECT_EQ(model.figureSvgData.value().has_value(), c.svg) << int(c.image);
        model.setActive(false);
        // The condition is true if either property still holds something, so this one check covers
        // both.
        EXPECT_FALSE(model.figureImageData.value() || model.figureSvgData.value());
        // A failed load has to come back as a null image. An exception leaving waitFor would end
        // the test here.
        EXPECT_EQ(QCoro::waitFor(model.loadImage()) != nullptr, c.image != FakeFigures::Image::failing);
        EXPECT_EQ(QCoro::waitFor(model.thumbnailViewModel().loadThumbnail()) != nullptr,
                  c.image != FakeFigures::Image::failing);
        EXPECT_EQ(figures->loads, 3) << "every request asks the collection";
    }
}

} // namespace
