// The figure viewer and the figure list behind it: a book's figures listed
// and grouped by chapter; the viewer opened on a picked image finds its
// figure, steps between figures, zooms by keys, toolbar and wheel within
// 25 % and 800 %, scrolls a magnified image, composes its texts, restores a
// figure by its file name, shows the book's image at its own size (a drawing
// as a drawing); the popup of a figure picked in the page; both looks.
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/figures/FigureCollection.h"
#include "app/figures/FigureContextMenuCoordinator.h"
#include "app/figures/FigureListViewModel.h"
#include "app/figures/FigureViewModel.h"
#include "app/figures/viewer/FigureDescriptionViewController.h"
#include "app/figures/viewer/FigureScrollView.h"
#include "app/figures/viewer/FigureViewViewController.h"
#include "app/figures/viewer/FigureViewerViewController.h"
#include "app/figures/viewer/FigureWindowController.h"
#include "app/help/KeyboardHelpViewController.h"
#include "app/shell/popups/Popovers.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/AppearanceService.h"
#include "app/views/scrolling/ScrollWheelView.h"
#include "support/EpubWriter.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QGraphicsSvgItem>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Makes an encoded image of one colour. Despite the name it writes the format it is asked for: PNG
// by default, and JPEG for the photograph case below.
QByteArray png(int width, int height, const char *colour, const char *format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(QString::fromLatin1(colour)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into bytes, and QImage::save needs it open for writing, so this comes
    // before the save.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Figures made in code with the texts a case gives.
class FakeFigures : public FigureCollection
{
public:
    // One figure's texts and image path. The fields are filled by position in the tests, so their
    // order of title, body, alt and path matters.
    struct Item
    {
        QString title;
        QString body;
        QString alt;
        QString path;
    };
    explicit FakeFigures(QList<Item> items) : m_items(std::move(items)) {}

    // A token's id is the figure's index in m_items. The getters use it as an index without a
    // check, so they must be given ids from 0 to size - 1.
    QList<tessellor::QNFigureToken> tokens() const override
    {
        QList<tessellor::QNFigureToken> out;
        for (int i = 0; i < m_items.size(); ++i)
            out.append(tessellor::QNFigureToken { qint32(i) });
        return out;
    }
    QString captionTitle(tessellor::QNFigureToken t) const override { return m_items[t.id].title; }
    QString captionBody(tessellor::QNFigureToken t) const override { return m_items[t.id].body; }
    QString altText(tessellor::QNFigureToken t) const override { return m_items[t.id].alt; }
    std::shared_ptr<tessellor::QNBookLocation> bookLocation(tessellor::QNFigureToken t) const override
    {
        // Element steps in an EPUB CFI are even numbers, hence the doubling: id 0 gives /6/2 and
        // id 1 gives /6/4, so each figure has a place of its own.
        return tessellor::QNBookLocation::create(QStringLiteral("epubcfi(/6/%1!/4/2)").arg(2 * (t.id + 1)));
    }
    QString imagePath(tessellor::QNFigureToken t) const override { return m_items[t.id].path; }
    // Every figure gets the same 300 by 200 picture, since the tests that use this class compare
    // texts and lists, not pixels.
    QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadImage(tessellor::QNFigureToken) override
    {
        co_return std::make_shared<tessellor::QNImageData>(png(300, 200, "teal"), false);
    }
    QCoro::Task<std::shared_ptr<tessellor::QNImageData>> loadThumbnail(tessellor::QNFigureToken t) override
    {
        co_return co_await loadImage(t);
    }

private:
    QList<Item> m_items;
};

// Tests make a book with makeBook, wrap it in a population with ofBook, add what is to be opened,
// and hand that to openViewer. waitForImage then waits for the result. Members are destroyed in
// reverse order, so the viewer goes before the window controller it was given and before the
// window.
class FigureViewerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Three figures in two chapters; the second figure's image is `secondImage`.
    std::shared_ptr<tessellor::Book> makeBook(QByteArray secondImage = {}, QString secondType = {})
    {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Tides and Harbours"));
        writer.addSection({ QStringLiteral("s1"), QStringLiteral("Reading the Tides") });
        writer.addSection({ QStringLiteral("s2"), QStringLiteral("Harbour Charts") });
        // Built apart from the other two because its image can be replaced. Without secondImage it
        // keeps the fields set here and the writer supplies the picture.
        testsupport::EpubFigure second { QStringLiteral("f2"), QStringLiteral("s1"),
                                         QStringLiteral("Figure 1.2 Neap tides"), QStringLiteral("A flatter curve") };
        if (!secondImage.isEmpty()) {
            // The file's ending follows the media type, and a type other than SVG or JPEG ends in
            // .png. The type itself is passed on unchanged below.
            second.imageName = secondType == QLatin1String("image/svg+xml") ? QStringLiteral("f2.svg")
                : secondType == QLatin1String("image/jpeg")                   ? QStringLiteral("f2.jpg")
                                                                              : QStringLiteral("f2.png");
            second.imageData = secondImage;
            second.imageMediaType = secondType;
        }
        writer.addFigure({ QStringLiteral("f1"), QStringLiteral("s1"), QStringLiteral("Figure 1.1 Spring tides"),
                           QStringLiteral("A curve") });
        // The order of these calls is the order of the figures the tests count on: f1 has index 0,
        // this one 1 and f3 2.
        writer.addFigure(second);
        writer.addFigure({ QStringLiteral("f3"), QStringLiteral("s2"), QStringLiteral("Figure 2.1 The outer mole"),
                           QStringLiteral("A chart") });
        // A book's id is its own in the whole program, not in this test alone:
        // a book of an earlier test may still be held by a load it began, and
        // the book of an id alive is the one every caller gets.
        static int books = 0;
        // The counter is raised here and read again for the id, so file and id share a number: the
        // first book is tides-1.epub with the id tides-1.
        const QString path = m_dir.filePath(QStringLiteral("tides-%1.epub").arg(++books));
        EXPECT_TRUE(writer.write(path));
        tessellor::BookRecord record;
        record.id = QStringLiteral("tides-%1").arg(books);
        record.contentKind = tessellor::QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = true;
        return tessellor::Book::get(record);
    }

    // Fills in just the book and its view model. Which figure or image is to be opened is left to
    // the test, which sets it on the returned value.
    static FigureViewerViewController::Population ofBook(BookViewModel &bookViewModel)
    {
        FigureViewerViewController::Population population;
        population.bookViewModel = &bookViewModel;
        population.book = bookViewModel.book();
        return population;
    }

    // A viewer in a shown window of its own, populated as the window manager does.
    FigureViewerViewController *openViewer(FigureViewerViewController::Population population,
                                           QSize size = QSize(700, 560))
    {
        // A further call replaces the window, the viewer and the controller, so a pointer returned
        // by an earlier call must no longer be used.
        m_window = std::make_unique<QWidget>();
        m_window->resize(size);
        auto *layout = new QVBoxLayout(m_window.get());
        // Without margins the viewer fills the window, so the size a test asks for is the size the
        // viewer gets.
        layout->setContentsMargins(0, 0, 0, 0);
        m_viewer = std::make_unique<FigureViewerViewController>();
        m_windowController = std::make_unique<FigureWindowController>();
        layout->addWidget(m_viewer->view());
        // Only counts the request. The window stays open, so a test can go on looking at it after
        // asking it to close.
        m_viewer->closeWindowHandler = [this] { ++closes; };
        QWidget *window = m_window.get();
        m_viewer->ownWindow = [window] { return window; };
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // Set before populate, which is the call that hands the controller over. The population
        // was passed by value, so the caller's own is left unchanged.
        population.windowController = m_windowController.get();
        m_viewer->populate(population);
        return m_viewer.get();
    }

    // Asks for both the index and an image, because the viewer may have moved to a figure whose
    // image is still loading. Returns false after ten seconds without both.
    bool waitForImage(int index)
    {
        return testsupport::waitFor([&] {
            return m_viewer->figureIndex() == std::optional<int>(index)
                && m_viewer->figureViewVC()->figureScrollView()->hasImage();
        }, 10000);
    }

    // Looked up anew on each call, so after another openViewer it leads to the current viewer's
    // scroll view.
    FigureScrollView *scroll() { return m_viewer->figureViewVC()->figureScrollView(); }
    double magnification() { return scroll()->magnification(); }

    QTemporaryDir m_dir;
    int closes = 0;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<FigureWindowController> m_windowController;
    std::unique_ptr<FigureViewerViewController> m_viewer;
};

} // namespace

// Reads the list and its grouping from a real book of three figures, two in the first chapter and
// one in the second.
TEST_F(FigureViewerTest, ListsTheBooksFiguresAndGroupsThemByChapter)
{
    FigureListViewModel list(makeBook());
    list.setActive(true);
    // The grouping also needs the table of contents, so waiting for the items alone would let the
    // checks of the chapters run too early.
    ASSERT_TRUE(testsupport::waitFor([&] { return !list.isLoading.value() && list.figuresByChapter.value().size() == 2; }, 10000));
    ASSERT_EQ(list.items.value().size(), 3);
    EXPECT_EQ(list.items.value()[1]->captionTitle, QStringLiteral("Figure 1.2"));
    const auto chapters = list.figuresByChapter.value();
    EXPECT_EQ(chapters[0].tocItem->title, QStringLiteral("Reading the Tides"));
    EXPECT_EQ(chapters[0].figures.size(), 2);
    EXPECT_EQ(chapters[1].tocItem->title, QStringLiteral("Harbour Charts"));
    ASSERT_EQ(chapters[1].figures.size(), 1);
    // Other models than the list's, made from the same tokens.
    EXPECT_NE(chapters[1].figures[0].get(), list.items.value()[2].get());
    // The list's third figure is the only one in the second chapter, so both models have to carry
    // the same token.
    EXPECT_EQ(chapters[1].figures[0]->token.id, list.items.value()[2]->token.id);
}

// Gives the list its two loaders directly, which lets the contents end later than the figures, and
// fail in one case. The figures have to be shown without waiting for the contents, while isLoading
// stays true until both have ended.
TEST_F(FigureViewerTest, ListKeepsItsFiguresWhenTheContentsFailAndIsLoadingUntilBothEnd)
{
    struct Case
    {
        const char *name;
        bool contentsFail;
        bool noFigures;
        int items;
    };
    for (const Case &c : { Case { "contents fail", true, false, 2 }, Case { "no figure collection", false, true, 0 } }) {
        SCOPED_TRACE(c.name);
        auto figures = std::make_shared<FakeFigures>(QList<FakeFigures::Item> {
            { QStringLiteral("A"), {}, {}, QStringLiteral("a.png") }, { QStringLiteral("B"), {}, {}, QStringLiteral("b.png") } });
        bool contentsDone = false;
        // There is no book, hence the null. The first function delivers the figures and the second
        // the contents, each as a coroutine.
        FigureListViewModel list(
            nullptr,
            [figures, c]() -> QCoro::Task<std::shared_ptr<FigureCollection>> {
                // A null collection stands for a book without figures; the list then has to stay
                // empty and still finish loading.
                co_return c.noFigures ? nullptr : std::shared_ptr<FigureCollection>(figures);
            },
            [c, &contentsDone]() -> QCoro::Task<std::shared_ptr<tessellor::QNTableOfContentsCollection>> {
                // The contents end last, a turn later.
                QTimer late;
                late.setSingleShot(true);
                late.start(50);
                // Suspends until the timer fires after 50 ms. The code after it reads the captures
                // through the lambda object, which therefore has to live until the coroutine ends.
                co_await late;
                // Set before the throw, so contents that fail count as ended too.
                contentsDone = true;
                if (c.contentsFail)
                    throw std::runtime_error("unreadable contents");
                co_return std::make_shared<tessellor::QNTableOfContentsCollection>(QList<tessellor::TableOfContentsItem> {});
            });
        list.setActive(true);
        ASSERT_TRUE(testsupport::waitFor([&] { return list.items.value().size() == c.items && !list.isLoadingFigures.value(); }));
        // Compared with the flag and not simply with true: on a slow machine the 50 ms may already
        // be over when the wait above returns, and then isLoading has to be false.
        EXPECT_EQ(list.isLoading.value(), !contentsDone);
        ASSERT_TRUE(testsupport::waitFor([&] { return !list.isLoading.value(); }));
        EXPECT_TRUE(contentsDone);
        // Empty in both cases: the contents either failed or had no entries, so there is no
        // chapter to put a figure under.
        EXPECT_TRUE(list.figuresByChapter.value().isEmpty());
    }
}

// Opens the viewer on an image and not on an index, lets it find the figure in the book's list,
// then steps to the end of the list and asks to close.
TEST_F(FigureViewerTest, PickedImageFindsItsFigureAndStepsThroughTheList)
{
    auto book = makeBook();
    BookViewModel bookViewModel(book);
    FigureViewerViewController::Population population = ofBook(bookViewModel);
    // Path and alt text below are the second figure's, so index 1 is expected although this
    // location was made up for the test.
    population.imageLocation = tessellor::QNBookLocation::create(QStringLiteral("epubcfi(/6/2!/4/99)"));
    population.imagePath = QStringLiteral("OEBPS/images/f2.png");
    population.altText = QStringLiteral("A flatter curve");
    FigureViewerViewController *viewer = openViewer(population);
    ASSERT_TRUE(waitForImage(1)) << viewer->windowTitle().toStdString();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Figure 1.2"));
    // The caption "Figure 1.2 Neap tides" is shown in two parts: its number as the window's title
    // and the rest in the description pane.
    EXPECT_EQ(viewer->figureDescriptionVC()->figureDescription()->text(), QStringLiteral("Neap tides"));
    // Index 1 is the middle of three figures, so there is one on either side and both buttons have
    // to be enabled.
    EXPECT_TRUE(viewer->figureViewVC()->previousFigure()->isEnabled());
    EXPECT_TRUE(viewer->figureViewVC()->nextFigure()->isEnabled());
    EXPECT_FALSE(viewer->figureDescriptionVC()->viewInBookButton()->isHidden());

    // The next button, clicked, shows the last figure; there Next is disabled.
    QTest::mouseClick(viewer->figureViewVC()->nextFigure(), Qt::LeftButton);
    // The title changes as part of the step, so waiting for it keeps the index and button checks
    // from seeing the figure before.
    ASSERT_TRUE(testsupport::waitFor([&] { return viewer->windowTitle() == QLatin1String("Figure 2.1"); }, 10000));
    EXPECT_EQ(viewer->figureIndex(), std::optional<int>(2));
    EXPECT_FALSE(viewer->figureViewVC()->nextFigure()->isEnabled());
    // The menu is checked as well as the button, since both have to agree about the end of the
    // list.
    EXPECT_FALSE(viewer->validateMenuItem(FigureViewerViewController::Command::nextFigure));
    EXPECT_TRUE(viewer->validateMenuItem(FigureViewerViewController::Command::previousFigure));
    EXPECT_TRUE(viewer->validateMenuItem(FigureViewerViewController::Command::viewInBook));
    // After the step the path is the shown figure's, no longer the f2.png the viewer was opened
    // with.
    EXPECT_EQ(viewer->imagePath(), std::optional<QString>(QStringLiteral("OEBPS/images/f3.png")));

    // Escape over the image pane asks the window to close.
    viewer->figureViewVC()->figureView()->setFocus();
    QTest::keyClick(viewer->figureViewVC()->figureView(), Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitFor([&] { return closes == 1; }));
}

// The path names an image that none of the three figures has. It is shown without an index, so
// there is nothing to step to, but it still has a place in the book to go back to.
TEST_F(FigureViewerTest, ImageOutsideTheListStaysAloneWithViewInBook)
{
    auto book = makeBook();
    BookViewModel bookViewModel(book);
    FigureViewerViewController::Population population = ofBook(bookViewModel);
    population.imageLocation = tessellor::QNBookLocation::create(QStringLiteral("epubcfi(/6/4!/4/98)"));
    population.imagePath = QStringLiteral("OEBPS/images/loose.png");
    population.altText = QStringLiteral("Loose picture");
    FigureViewerViewController *viewer = openViewer(population);
    // Waits until the list has arrived. Before that the index would be empty for any image, and
    // the next check would prove nothing.
    ASSERT_TRUE(testsupport::waitFor([&] { return viewer->figureVMs().size() == 3; }, 10000));
    EXPECT_FALSE(viewer->figureIndex());
    EXPECT_FALSE(viewer->figureViewVC()->nextFigure()->isEnabled());
    EXPECT_FALSE(viewer->figureViewVC()->previousFigure()->isEnabled());
    EXPECT_FALSE(viewer->validateMenuItem(FigureViewerViewController::Command::nextFigure));
    EXPECT_TRUE(viewer->validateMenuItem(FigureViewerViewController::Command::viewInBook));
    EXPECT_FALSE(viewer->figureDescriptionVC()->viewInBookButton()->isHidden());
}

// Runs through keys, toolbar, wheel and arrows on one viewer. Each part sets the magnification it
// starts from, apart from the first, which begins at the 1.0 the image opens with.
TEST_F(FigureViewerTest, ZoomsByKeysToolbarAndWheelWithinItsLimits)
{
    auto book = makeBook();
    BookViewModel bookViewModel(book);
    FigureViewerViewController::Population population = ofBook(bookViewModel);
    population.restoreFigureIndex = 0;
    FigureViewerViewController *viewer = openViewer(population);
    ASSERT_TRUE(waitForImage(0));
    QWidget *pane = viewer->figureViewVC()->figureView();
    // The help shown at the first opening goes first.
    if (viewer->figureViewVC()->currentPopup())
        viewer->figureViewVC()->currentPopup()->closePopup();
    // The keys below are sent to the pane, so it must hold the focus, which an open popup could
    // keep from it.
    pane->setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return pane->hasFocus(); }));
    QTest::keyClick(pane, Qt::Key_Equal);
    // One step is 0.25: from 1.0 to 1.25 here, and the two steps down that follow give 1.0 and
    // then 0.75.
    EXPECT_DOUBLE_EQ(magnification(), 1.25);
    QTest::keyClick(pane, Qt::Key_Minus);
    QTest::keyClick(pane, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(magnification(), 0.75);

    // The toolbar clamps: from 7.9 Zoom In gives 8 and disables itself; "=" there changes nothing.
    scroll()->setMagnification(7.9);
    m_windowController->zoomInItem()->trigger();
    // The limit was 0.1 away, less than a step of 0.25, which would have led to 8.15; the result
    // has to be the limit itself.
    EXPECT_DOUBLE_EQ(magnification(), 8.0);
    EXPECT_FALSE(m_windowController->zoomInItem()->isEnabled());
    QTest::keyClick(pane, Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(magnification(), 8.0);
    scroll()->setMagnification(0.3);
    m_windowController->zoomOutItem()->trigger();
    // The same at the lower end: 0.3 less a step of 0.25 would be 0.05, so the result stops at
    // 0.25.
    EXPECT_DOUBLE_EQ(magnification(), 0.25);
    EXPECT_FALSE(m_windowController->zoomOutItem()->isEnabled());
    // Reaching the lower limit must turn off just the one direction; Zoom In, disabled at 8.0
    // before, has to be available again.
    EXPECT_TRUE(m_windowController->zoomInItem()->isEnabled());
    EXPECT_FALSE(viewer->validateMenuItem(FigureViewerViewController::Command::zoomOut));

    // A notch of the wheel over the image zooms in by a step.
    scroll()->setMagnification(1.0);
    // A wheel event carries both a local and a global position, so the centre of the viewport is
    // mapped for the second.
    const QPoint at = scroll()->viewport()->rect().center();
    QWheelEvent wheel(at, scroll()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the new magnification can be read at
    // once. An angle delta of 120 is one notch in Qt.
    QApplication::sendEvent(scroll()->viewport(), &wheel);
    EXPECT_DOUBLE_EQ(magnification(), 1.25);

    // The arrows scroll only a magnified image.
    scroll()->setMagnification(1.0);
    const int before = scroll()->horizontalScrollBar()->value();
    QTest::keyClick(pane, Qt::Key_Right);
    // At 1.0 the right arrow must leave the scroll bar where it was.
    EXPECT_EQ(scroll()->horizontalScrollBar()->value(), before);
    scroll()->setMagnification(2.0);
    const QRectF shown = scroll()->visibleDocumentRect();
    QTest::keyClick(pane, Qt::Key_Right);
    // lineScroll is a distance in the view, and m11 is the view's horizontal scale, so the
    // quotient is the distance in the image: at a scale of 2, a scroll of 10 pixels moves the
    // shown part by 5.
    const double line = FigureScrollView::lineScroll / scroll()->transform().m11();
    // Scroll bars hold whole numbers, so the position can be off by a fraction; hence the
    // tolerance of one unit. The top is checked too, as the key must move one axis only.
    EXPECT_NEAR(scroll()->visibleDocumentRect().left(), shown.left() + line, 1.0);
    EXPECT_NEAR(scroll()->visibleDocumentRect().top(), shown.top(), 1.0);
}

// Ties the keyboard help to what the viewer does: each listed key is pressed and its effect
// checked, and in the end the keys tried and the keys listed have to be the same set. A key added
// to the help without a case here makes the test fail.
TEST_F(FigureViewerTest, AnswersEveryKeyItsKeyboardHelpLists)
{
    auto book = makeBook();
    BookViewModel bookViewModel(book);
    FigureViewerViewController::Population population = ofBook(bookViewModel);
    population.restoreFigureIndex = 1;
    FigureViewerViewController *viewer = openViewer(population);
    QStringList visited;
    // Takes the place of opening the book and records where it would have opened. A missing
    // location is recorded as an empty string.
    viewer->openBookAt = [&](FigureViewerViewController::Location location) -> QCoro::Task<> {
        visited.append(location ? location->getCFI() : QString());
        co_return;
    };
    ASSERT_TRUE(waitForImage(1));
    if (viewer->figureViewVC()->currentPopup())
        viewer->figureViewVC()->currentPopup()->closePopup();
    QWidget *image = viewer->figureViewVC()->figureView();
    QWidget *description = viewer->figureDescriptionVC()->view();

    // Each key of the help, pressed over the image or the description,
    // does what its line says.
    struct Case
    {
        QString key;
        QWidget *target;
        Qt::Key press;
        Qt::KeyboardModifiers modifiers;
        std::function<bool()> done;
    };
    // The cases run in this order on one viewer and depend on it: "-" undoes the zoom of "+", ">"
    // goes from figure 1 to 2 and "<" back to 1, and "^V" compares with the place of figure 1.
    const QList<Case> cases = {
        { QStringLiteral("+"), image, Qt::Key_Plus, Qt::NoModifier, [&] { return magnification() == 1.25; } },
        { QStringLiteral("-"), image, Qt::Key_Minus, Qt::NoModifier, [&] { return magnification() == 1.0; } },
        { QStringLiteral(">"), image, Qt::Key_Greater, Qt::NoModifier, [&] { return waitForImage(2); } },
        { QStringLiteral("<"), description, Qt::Key_Less, Qt::NoModifier, [&] { return waitForImage(1); } },
        { QStringLiteral("^V"), image, Qt::Key_V, Qt::ControlModifier, [&] {
             // The handler may run after the key press has returned, so the visit is waited for
             // before first() reads the list.
             return testsupport::waitFor([&] { return visited.size() == 1; })
                 && visited.first() == viewer->figureVMs()[1]->location->getCFI();
         } },
    };
    const QStringList listed = KeyboardHelpViewController::imageViewerKeys();
    // The arrow keys have no case in the table, so their entry is put in beforehand. This relies
    // on their being last in the help.
    QStringList answered { listed.last() }; // "Arrow keys", below
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        c.target->setFocus();
        // The target changes between cases, and the key has to reach the widget named in the case.
        ASSERT_TRUE(testsupport::waitFor([&] { return c.target->hasFocus(); }));
        QTest::keyClick(c.target, c.press, c.modifiers);
        EXPECT_TRUE(c.done());
        answered.append(c.key);
    }
    // "+" at the limit changes nothing, as "=" there.
    scroll()->setMagnification(8.0);
    QTest::keyClick(image, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(magnification(), 8.0);
    // The arrow keys move a magnified image (as the zoom test shows at length).
    const QRectF shown = scroll()->visibleDocumentRect();
    QTest::keyClick(image, Qt::Key_Down);
    // Just the fact that the image moved counts here; the magnification is still at its limit of
    // 8, so there is room to scroll down.
    EXPECT_NE(scroll()->visibleDocumentRect().top(), shown.top());
    // No key of the help is left without an answer.
    EXPECT_EQ(QSet<QString>(answered.begin(), answered.end()), QSet<QString>(listed.begin(), listed.end()));
}

// Shows one figure per case and compares three texts made from its title, body and alt text: the
// window's title, the pane's title and the pane's description.
TEST_F(FigureViewerTest, ComposesTitleAndPaneTexts)
{
    struct Case
    {
        const char *name;
        FakeFigures::Item item;
        QString windowTitle;
        QString paneTitle;
        QString paneDescription;
    };
    // With a body, title and body are used as they are. With a two-line title alone, the window
    // keeps both lines while the pane divides them at the line break. With no text at all,
    // "Figure" is the title in both places.
    const Case cases[] = {
        { "title and body", { QStringLiteral("Figure 3"), QStringLiteral("A weir"), {}, {} }, QStringLiteral("Figure 3"),
          QStringLiteral("Figure 3"), QStringLiteral("A weir") },
        { "two-line title", { QStringLiteral("Figure 4\nThe lock gates"), {}, {}, {} },
          QStringLiteral("Figure 4\nThe lock gates"), QStringLiteral("Figure 4"), QStringLiteral("The lock gates") },
        // A figure's alternative text stands in for its missing body.
        { "alt text only", { {}, {}, QStringLiteral("A sluice"), {} }, QStringLiteral("Alt Text: [A sluice]"), {},
          QStringLiteral("Alt Text: [A sluice]") },
        { "nothing, no book", { {}, {}, {}, {} }, QStringLiteral("Figure"), QStringLiteral("Figure"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A list of one, so the figure's token is 0 and the figure can be waited for at index 0.
        auto figures = std::make_shared<FakeFigures>(QList<FakeFigures::Item> { c.item });
        auto figure = std::make_shared<FigureViewModel>(figures, tessellor::QNFigureToken { 0 });
        FigureViewerViewController::Population population;
        population.figure = figure;
        FigureViewerViewController *viewer = openViewer(population);
        // The figure is the list's: its texts are the figure's own.
        viewer->figuresDidLoad({ figure }, false);
        ASSERT_TRUE(waitForImage(0));
        EXPECT_EQ(viewer->windowTitle(), c.windowTitle);
        EXPECT_EQ(viewer->figureDescriptionVC()->titleText(), c.paneTitle);
        EXPECT_EQ(viewer->figureDescriptionVC()->descriptionText(), c.paneDescription);
    }
}

// Gives the viewer a stored index that no longer fits and a path from another folder. The file
// name alone still leads to the figure.
TEST_F(FigureViewerTest, RestoresAFigureByItsFileNameAndSizesItsWindowToTheImage)
{
    auto book = makeBook();
    BookViewModel bookViewModel(book);
    FigureViewerViewController::Population population = ofBook(bookViewModel);
    // The book has the indexes 0 to 2, so 5 is out of range and the path has to decide. Its folder
    // does not exist in the book, but f3.png is the third figure's file, hence index 2.
    population.restoreFigureIndex = 5;
    population.restoreFigurePath = QStringLiteral("elsewhere/f3.png");
    // Smaller than the image asks for from before the viewer is populated:
    // its image may show at once.
    FigureViewerViewController *viewer = openViewer(population, QSize(300, 300));
    ASSERT_TRUE(waitForImage(2));
    // Once the figure has been found, the remembered path has to be gone.
    EXPECT_FALSE(viewer->pendingRestoreFigurePath());
    // A 40 by 30 image asks for 411 wide and 411 + 150 high, within half the screen.
    const QRect screen = m_window->screen()->availableGeometry();
    // The window starts 300 wide, so a greater width shows that the resize has happened.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_window->width() > 300; }));
    EXPECT_EQ(m_window->width(), std::min(screen.width() / 2, 411));
    // With 1080 available in height, half of it less 150 is 390, which is below 411, so the window
    // becomes 390 + 150 = 540 high. With 1600, 411 is the smaller and the height is 561.
    EXPECT_EQ(m_window->height(), std::min(screen.height() / 2 - 150, 411) + 150);
}

// Puts each image into a book as the second figure and checks the size, the kind of item shown and
// the pixels. A large photograph may be shown first as a smaller copy, so the test accepts either
// order but requires the full image in the end.
TEST_F(FigureViewerTest, ShowsTheBooksImageAtItsOwnSizeAndDrawingsAsDrawings)
{
    struct Case
    {
        const char *name;
        QByteArray image;
        QString type;
        QSizeF size;
        bool svg;
        bool smallerFirst; // shown first from a copy at the size of its pane
    };
    // Width, height and viewBox agree, so the drawing's own size is 120 by 80 whichever of them is
    // read.
    const QByteArray drawing("<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80' viewBox='0 0 120 80'>"
                             "<rect x='10' y='10' width='100' height='60' fill='navy'/></svg>");
    const Case cases[] = {
        { "a raster image larger than 4096", png(5200, 3000, "olive"), QStringLiteral("image/png"), QSizeF(5200, 3000),
          false, false },
        { "a photograph larger than its pane", png(3000, 2000, "maroon", "JPEG"), QStringLiteral("image/jpeg"),
          QSizeF(3000, 2000), false, true },
        { "a drawing", drawing, QStringLiteral("image/svg+xml"), QSizeF(120, 80), true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The book is made anew for each case, because the image is written into its file.
        BookViewModel bookViewModel(makeBook(c.image, c.type));
        FigureViewerViewController::Population population = ofBook(bookViewModel);
        population.restoreFigureIndex = 1;
        FigureViewerViewController *viewer = openViewer(population);
        // Overwritten at every imagePresented signal, so once waitForImage has returned it holds
        // the size presented most recently.
        QSize first;
        QObject::connect(viewer, &FigureViewerViewController::imagePresented, viewer,
                         [&] { first = scroll()->rasterImage().size(); });
        ASSERT_TRUE(waitForImage(1));
        // Holds even while a smaller copy is on screen: the size reported is that of the whole
        // image.
        EXPECT_EQ(scroll()->imageSize(), c.size);
        EXPECT_EQ(scroll()->showsSvg(), c.svg);
        // Its own pixels, at once or once decoded after the copy, at the magnification it had.
        // (Its whole, decoded beside the copy, is shown at once where it came
        // first, as on a busy machine.)
        if (c.smallerFirst && first.width() != c.size.width()) {
            EXPECT_LT(first.width(), c.size.width());
            // The copy has to keep the proportions: 3000 by 2000 is 1.5, and rounding the copy to
            // whole pixels can move that a little.
            EXPECT_NEAR(double(first.width()) / first.height(), c.size.width() / c.size.height(), 0.01);
        }
        // Set before waiting for the whole image, so that the check below shows whether exchanging
        // the copy for it leaves the magnification alone.
        scroll()->setMagnification(2.0);
        ASSERT_TRUE(testsupport::waitFor([&] { return scroll()->showsWhole(); }, 10000));
        if (!c.svg)
            EXPECT_EQ(QSizeF(scroll()->rasterImage().size()), c.size);
        EXPECT_DOUBLE_EQ(magnification(), 2.0);
        if (c.svg) {
            scroll()->setMagnification(8.0);
            const auto items = scroll()->scene()->items();
            // Even at the largest magnification the scene has to hold a single item, and that has
            // to be the vector item and not a bitmap drawn from it.
            ASSERT_EQ(items.size(), 1);
            EXPECT_NE(dynamic_cast<QGraphicsSvgItem *>(items.first()), nullptr);
        }
    }
}

// Opens the viewer once per look, saves a picture of each and measures the contrast of the
// description pane.
TEST_F(FigureViewerTest, LooksRightInLightAndDark)
{
    auto &appearance = AppearanceService::instance();
    // The appearance service is one object for the whole program, so the choice found here is kept
    // and put back at the end for the tests that follow.
    const Appearance chosen = appearance.chosenAppearance();
    auto book = makeBook();
    BookViewModel bookViewModel(book);
    for (const auto &[look, name] : { std::pair { Appearance::light, "light" }, std::pair { Appearance::dark, "dark" } }) {
        // Set before the viewer is made, so the viewer comes up in this look and does not have to
        // change to it.
        appearance.setChosenAppearance(look);
        FigureViewerViewController::Population population = ofBook(bookViewModel);
        population.restoreFigureIndex = 0;
        FigureViewerViewController *viewer = openViewer(population);
        ASSERT_TRUE(waitForImage(0));
        // Gives the window time to finish painting after the image has come, so the picture taken
        // next is complete.
        testsupport::wait(200);
        const QImage shot = m_window->grab().toImage();
        EXPECT_TRUE(shot.save(testsupport::artifactPath(QStringLiteral("figure-viewer-%1.png").arg(QLatin1String(name)))));
        // The description pane's ground follows the look; its title is readable on it.
        QWidget *pane = viewer->figureDescriptionVC()->view();
        // Sampled 8 pixels in from the pane's bottom right corner. The picture is of the whole
        // window, so the point is mapped to the window's coordinates.
        const QColor ground = shot.pixelColor(pane->mapTo(m_window.get(), QPoint(pane->width() - 8, pane->height() - 8)));
        const QColor ink = viewer->figureDescriptionVC()->figureTitle()->palette().color(QPalette::WindowText);
        // Lightness runs from 0 to 255, so 128 divides dark from light: the ground has to be below
        // it in the dark look and not below it in the light one.
        EXPECT_EQ(ground.lightness() < 128, look == Appearance::dark) << ground.name().toStdString();
        // The ink is read from the title's palette, not from the picture, where smoothed text
        // would give mixed colours.
        EXPECT_GT(std::abs(ground.lightness() - ink.lightness()), 100);
    }
    appearance.setChosenAppearance(chosen);
}

// First checks the popup's position by calculation alone, then opens a real popup over a page,
// clicks its one action and checks that everything is closed afterwards.
TEST(FigureContextMenu, OpensBelowTheFigureWithViewImage)
{
    struct Case
    {
        QRectF target;
        QRect screen;
        QPoint origin;
    };
    const QRect screen(0, 0, 1600, 1200);
    // The first figure ends at 400 + 80 = 480, and a gap of 5 gives 485; 349 is 201 left of its
    // centre at 550. The second ends at 1190, where 5 + 50 more would pass 1200, so it goes above,
    // at 1095. Its centre at 50 less 201 is negative, so x becomes 0.
    const Case cases[] = {
        { QRectF(500, 400, 100, 80), screen, QPoint(349, 485) },
        // Near the bottom it opens above the figure; near the left edge it stays on the screen.
        { QRectF(20, 1150, 60, 40), screen, QPoint(0, 1150 - 50 - 5) },
    };
    // The last argument is the popup's height, the same 50 that is subtracted in the second case's
    // expected origin.
    for (const Case &c : cases)
        EXPECT_EQ(FigureContextMenuCoordinator::popupOrigin(c.target, c.screen, 50), c.origin);

    QWidget page;
    page.resize(600, 500);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    FigureContextMenuCoordinator menu(false, true);
    int opened = 0;
    menu.openFigureViewer = [&] { ++opened; };
    const tessellor::QNPopupMenuLocation location(QRectF(200, 100, 120, 90), &page);
    menu.showMenu(location);
    // Stops the test if no popup came, since its window is used directly below.
    ASSERT_TRUE(menu.currentPopup() && menu.currentPopup()->window());
    QWidget *popup = menu.currentPopup()->window();
    ASSERT_TRUE(testsupport::waitFor([&] { return popup->isVisible(); }));
    EXPECT_EQ(menu.menuHeight(), FigureContextMenuCoordinator::topMenuHeightNoFlashcards);
    EXPECT_EQ(menu.viewImageRow()->theButton()->text(), QStringLiteral("View image"));
    // Until the popup has the keyboard, a click only brings it to the front.
    ASSERT_TRUE(testsupport::waitFor([&] { return popup->isActiveWindow(); }));
    QTest::mouseClick(menu.viewImageRow()->theButton(), Qt::LeftButton);
    // Both are required: the viewer was asked for exactly once, and the popup went away by itself
    // after the click.
    EXPECT_TRUE(testsupport::waitFor([&] { return opened == 1 && !popup->isVisible(); }));
    // The dismissal can be read from the location the test passed in, which is how the page's side
    // learns of it; the menu itself no longer holds a location.
    EXPECT_TRUE(location.wasDismissed());
    EXPECT_FALSE(menu.menuLocation());
}
