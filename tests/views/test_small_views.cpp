// The drop target, the event-filtering views, the keyboard scroller, the
// clip views, boxes and pinning helpers.
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/ConstraintUtils.h"
#include "app/views/basic/PreventInteractionView.h"
#include "app/views/decorative/TickMarkBox.h"
#include "app/views/dragdrop/DragAndDropDelegate.h"
#include "app/views/dragdrop/DragAndDropView.h"
#include "app/views/scrolling/BasicScroller.h"
#include "app/views/scrolling/CenteringClipView.h"
#include "app/views/scrolling/ScrollWheelView.h"
#include "tessellor/books/EpubFileCheck.h"

#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// The first ZIP entry of a book: "mimetype", stored or deflated.
QByteArray zipHead(const QByteArray &name, const QByteArray &content, quint16 method)
{
    QByteArray head("PK\x03\x04", 4);
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); head.append(b, 2); };
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); head.append(b, 4); };
    // The ZIP local file header after its signature, little-endian: version, flags, method, time,
    // date and CRC. The CRC stays 0, and the content is never really compressed: method 8 differs
    // from 0 in this field alone. With the name mimetype (8 bytes) the content starts at 30 + 8 =
    // 38.
    u16(10); u16(0); u16(method); u16(0); u16(0); u32(0);
    u32(quint32(content.size())); u32(quint32(content.size()));
    u16(quint16(name.size())); u16(0);
    head.append(name).append(content);
    head.append(QByteArray("PK\x03\x04 rest of the book", 22));
    return head;
}

// The file closes when it goes out of scope on return, so the bytes are written out before the
// caller opens the path. No bytes make an empty file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Stands in for the window that imports books. Each call is kept as a list of its own, so one call
// with two books can be told from two calls with one.
class Importer : public QObject, public DragAndDropDelegate
{
public:
    bool canOpenFiles() const override { return windowOpen; }
    void openFiles(const QList<QUrl> &files) override { calls.append(files); }
    bool windowOpen = true;
    QList<QList<QUrl>> calls;
};

// The caller owns the result and must keep it alive while events use it, as a drag event holds
// just a pointer to it.
QMimeData *urls(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> list;
    for (const QString &p : paths)
        list << QUrl::fromLocalFile(p);
    data->setUrls(list);
    return data;
}

// A drag event starts out ignored, so true means that the view accepted it.
bool dragEnters(DragAndDropView &view, QMimeData *data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &enter);
    return enter.isAccepted();
}

} // namespace

TEST(EpubFileCheck, JudgesByContentNotByName)
{
    QTemporaryDir dir;
    const QByteArray type("application/epub+zip");
    struct Case {
        const char *name;
        QByteArray bytes;
        bool epub;
    };
    // Each refusal has its own cause: the method, the first entry's name, the type, or the file as
    // a whole. renamed.bin shows that the file name plays no part.
    const Case cases[] = {
        {"book.epub", zipHead("mimetype", type, 0), true},
        {"renamed.bin", zipHead("mimetype", type, 0), true},
        {"deflated.epub", zipHead("mimetype", type, 8), false},
        {"other-first.epub", zipHead("META-INF/container.xml", type, 0), false},
        {"wrong-type.epub", zipHead("mimetype", "application/zip12345678", 0), false},
        {"paper.pdf", "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n", false},
        {"empty.epub", QByteArray(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tessellor::EpubFileCheck::isEpubFile(writeFile(dir, c.name, c.bytes)), c.epub) << c.name;
    // The target is a book that passed above, so a refusal can be due to the link alone.
    QFile::link(dir.filePath("book.epub"), dir.filePath("link.epub"));
    EXPECT_FALSE(tessellor::EpubFileCheck::isEpubFile(dir.filePath("link.epub"))) << "links are refused";
    EXPECT_FALSE(tessellor::EpubFileCheck::isEpubFile(dir.path())) << "directories are refused";
    EXPECT_FALSE(tessellor::EpubFileCheck::isEpubFile(dir.filePath("missing.epub")));
}

TEST(DragAndDropView, AcceptsEpubFilesOnlyWhenSomeoneCanTakeThem)
{
    QTemporaryDir dir;
    const QString book1 = writeFile(dir, "a.epub", zipHead("mimetype", "application/epub+zip", 0));
    const QString book2 = writeFile(dir, "b.epub", zipHead("mimetype", "application/epub+zip", 0));
    const QString pdf = writeFile(dir, "c.pdf", "%PDF-1.4");
    DragAndDropView view;
    view.resize(200, 200);
    // The view's content: a red page over all of it.
    auto *page = new QWidget(&view);
    page->setAutoFillBackground(true);
    QPalette red = page->palette();
    red.setColor(QPalette::Window, QColor(200, 30, 40));
    page->setPalette(red);
    page->setGeometry(0, 0, 200, 200);
    const auto middle = [&] { return view.grab().toImage().pixelColor(100, 100); };
    const QColor shown = middle();
    Importer importer;

    // One PDF among the books does not spoil the drag; it is left out of what the importer gets.
    // The same data is refused without a delegate and while disabled, so neither refusal comes
    // from the files.
    std::unique_ptr<QMimeData> books(urls({book1, book2, pdf}));
    EXPECT_FALSE(dragEnters(view, books.get())) << "no delegate";
    view.setDragAndDropDelegate(&importer);
    std::unique_ptr<QMimeData> paper(urls({pdf}));
    EXPECT_FALSE(dragEnters(view, paper.get()));
    EXPECT_FALSE(view.isReceivingDrag());
    view.setDragAndDropDisabled(true);
    EXPECT_FALSE(dragEnters(view, books.get()));
    view.setDragAndDropDisabled(false);

    EXPECT_TRUE(dragEnters(view, books.get()));
    EXPECT_TRUE(view.isReceivingDrag());
    // Dimmed while a book hovers: the page shows at 30 % over the ground.
    const QColor dimmed = middle();
    // On a ground of 240, for example, green goes from 30 to 0.3 * 30 + 0.7 * 240 = 177 and red
    // from 200 to 228.
    EXPECT_GT(dimmed.green(), shown.green() + 100) << dimmed.name().toStdString();
    EXPECT_GT(dimmed.red(), shown.red()) << dimmed.name().toStdString();
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isReceivingDrag());
    EXPECT_EQ(middle(), shown);

    dragEnters(view, books.get());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, books.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(middle(), shown) << "still dimmed after the drop";
    // The pending events are run before the calls are counted, so the files may be handed over
    // after the drop event has returned.
    QCoreApplication::processEvents();
    ASSERT_EQ(importer.calls.size(), 1);
    EXPECT_EQ(importer.calls[0], (QList<QUrl>{QUrl::fromLocalFile(book1), QUrl::fromLocalFile(book2)}));

    // The importing window has gone: the drop is refused, not lost silently.
    importer.windowOpen = false;
    // No new enter comes before this drop, so the view must ask the delegate at the drop itself.
    QDropEvent late(QPointF(5, 5), Qt::CopyAction, books.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&view, &late);
    EXPECT_FALSE(late.isAccepted());
}

TEST(ScrollWheelView, OnlyTheStartOfAGestureSteps)
{
    ScrollWheelView view;
    QSignalSpy right(&view, &ScrollWheelView::onScrollRight), left(&view, &ScrollWheelView::onScrollLeft);
    // Sends one wheel event with both deltas, the angle being four times the pixels. Negative x
    // steps right, positive x or y steps left.
    auto wheel = [&](QPoint pixels, Qt::ScrollPhase phase) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), pixels, pixels * 4, Qt::NoButton, {}, phase, false);
        QCoreApplication::sendEvent(&view, &event);
    };
    wheel({-3, 0}, Qt::ScrollBegin);
    // Updates and momentum belong to a gesture that has already stepped, so each direction counts
    // one.
    wheel({-3, 0}, Qt::ScrollUpdate);
    wheel({3, 0}, Qt::ScrollBegin);
    wheel({3, 0}, Qt::ScrollMomentum);
    EXPECT_EQ(right.count(), 1);
    EXPECT_EQ(left.count(), 1);
    // A plain wheel: the first notch after a quiet moment starts a gesture.
    wheel({0, 120}, Qt::NoScrollPhase);
    // Comes at once after the first notch, so it belongs to the same gesture: left goes from 1 to
    // 2, not 3.
    wheel({0, 120}, Qt::NoScrollPhase);
    EXPECT_EQ(left.count(), 2);
}

TEST(PreventInteractionView, ClicksNeverReachWhatIsBehind)
{
    QWidget window;
    window.resize(200, 100);
    auto *button = new QPushButton("Behind", &window);
    button->setGeometry(10, 10, 100, 40);
    auto *shield = new PreventInteractionView(&window);
    shield->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);
    // Clicks the window, not the button, so that Qt itself looks for the widget under the point.
    // (50, 30) lies within the button, yet the shield, made later, is on top.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(clicked.count(), 0);
}

TEST(BasicScroller, KeysScrollByLinesPagesAndToTheEnds)
{
    QScrollArea area;
    auto *scroller = new BasicScroller(Qt::Vertical);
    area.setVerticalScrollBar(scroller);
    auto *document = new QWidget;
    document->resize(300, 3000);
    area.setWidget(document);
    area.resize(320, 400);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    scroller->setSingleStep(20);
    // A page is the page step less an overlap, so a strip of the old page stays in view. Read
    // after the window is shown, because the page step depends on the laid-out viewport.
    const int page = scroller->pageStep() - scroller->pageOverlap();

    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int expected;
    };
    // Each row starts where the one before ended, so the order matters: 0, 20, then 80 more with
    // Alt, a page down and back to 100, one step up to 80, then the ends. Down with Control and
    // Shift finds the bar at its end already and leaves it there.
    const Step steps[] = {
        {Qt::Key_Down, {}, 20},
        {Qt::Key_Down, Qt::AltModifier, 100},
        {Qt::Key_Space, {}, 100 + page},
        {Qt::Key_Space, Qt::ShiftModifier, 100},
        {Qt::Key_Up, {}, 80},
        {Qt::Key_Down, Qt::ControlModifier, scroller->maximum()},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, scroller->maximum()},
        {Qt::Key_Up, Qt::ControlModifier, 0},
    };
    for (const Step &s : steps) {
        QTest::keyClick(scroller, Qt::Key(s.key), s.mods);
        EXPECT_EQ(scroller->value(), s.expected) << "key " << s.key << " mods " << int(s.mods);
    }
    // Pressed without a release, so haveKeyDown() would still be true if the scroller had taken
    // the key.
    QTest::keyPress(scroller, Qt::Key_Left);
    EXPECT_FALSE(scroller->haveKeyDown()) << "a vertical scroller leaves left and right alone";

    QSignalSpy tab(scroller, &BasicScroller::tabPressed);
    scroller->setOverrideTabHandling(true);
    QTest::keyPress(scroller, Qt::Key_Tab);
    EXPECT_EQ(tab.count(), 1) << "acts on the key press";
    EXPECT_TRUE(scroller->haveKeyDown());
}

TEST(CenteringClipView, SmallDocumentsSitInTheMiddleOnWholePixels)
{
    using C = CenteringClipView;
    // The origin is half the spare room, negated: (300 - 500) / 2 = -100 and (200 - 400) / 2 =
    // -100.
    EXPECT_EQ(C::constrainBoundsRect(QRectF(0, 0, 500, 400), QSizeF(300, 200)).topLeft(), QPointF(-100, -100));
    // (301 - 500) / 2 = -99.5 becomes -100, so the document does not land between pixels; at equal
    // height there is no shift.
    EXPECT_EQ(C::constrainBoundsRect(QRectF(0, 0, 500, 400), QSizeF(301, 400)).topLeft(), QPointF(-100, 0));
    EXPECT_EQ(C::constrainBoundsRect(QRectF(30, 40, 500, 400), QSizeF(900, 900)).topLeft(), QPointF(30, 40));
}

TEST(ConstraintUtils, PinsContainedViewsAndReportsOthers)
{
    QWidget main;
    main.resize(300, 200);
    main.show();
    auto *direct = new QWidget(&main);
    auto *first = new QWidget(&main);
    auto *second = new QWidget(&main);
    Q_UNUSED(first);
    // Finds the first direct child, which is direct and not first, so inFirst lies inside direct.
    auto *inFirst = new QWidget(main.findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    auto *inSecond = new QWidget(second);

    ConstraintUtils::addFullViewConstraints(direct, &main);
    EXPECT_EQ(direct->geometry(), QRect(0, 0, 300, 200));
    main.resize(320, 220);
    EXPECT_EQ(direct->geometry(), QRect(0, 0, 320, 220)) << "follows the container";
    // The search goes down through the first child: inFirst is found by way of direct, but
    // inSecond is not, though it too lies inside main.
    EXPECT_TRUE(ConstraintUtils::contains(&main, inFirst));
    EXPECT_FALSE(ConstraintUtils::contains(&main, inSecond));

    testing::internal::CaptureStdout();
    inSecond->setGeometry(1, 2, 3, 4);
    // A refused call prints its message and leaves the view alone: inSecond keeps the geometry set
    // just before.
    ConstraintUtils::addFullViewConstraints(inSecond, &main);
    ConstraintUtils::addHorizontalConstraintsAt38(new QWidget);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "addFullViewConstraints - mainView doesn't contain subView\n"
              "addHorizontalConstraintsAt38 - toView doesn't have a superview\n");
    EXPECT_EQ(inSecond->geometry(), QRect(1, 2, 3, 4));

    auto *line = new QWidget(second);
    second->resize(30, 10);
    ConstraintUtils::addHorizontalConstraintsAt38(line);
    EXPECT_EQ(line->width(), 38) << "the minimum wins over a narrower parent";
}

TEST(BasicBox, ColourShowsOnceLayeredAndTickMarkIsAGreyBar)
{
    BasicBox box;
    box.resize(20, 4);
    box.setBackgroundColor(QColor(10, 120, 200));
    EXPECT_NE(box.grab().toImage().pixelColor(10, 2), QColor(10, 120, 200));
    box.setWantsLayer(true);
    EXPECT_EQ(box.grab().toImage().pixelColor(10, 2), QColor(10, 120, 200));
    EXPECT_EQ(box.rotorLabel(), QString());

    TickMarkBox tick;
    tick.resize(4, 12);
    const QImage image = tick.grab().toImage();
    // (2, 6) is the middle of the 4 by 12 bar, while (0, 0) lies outside the rounding.
    EXPECT_EQ(image.pixelColor(2, 6), QColor(0x75, 0x75, 0x75));
    EXPECT_NE(image.pixelColor(0, 0), QColor(0x75, 0x75, 0x75)) << "rounded corners";
}
