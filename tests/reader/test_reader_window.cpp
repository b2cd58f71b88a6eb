// A book opens in a reader window: pages turn by keys and by the page
// buttons, the place is kept as it changes and the book reopens there, the
// book's zoom, fit and panel come back, and a book that cannot open says so
// on a window that stays.
#include "ReaderTesting.h"

#include "app/contents/TOCItemCellView.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/reader/BookState.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/ReadingPosition.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/navigation/BookNavBarCoordinator.h"
#include "app/reader/navigation/NavBarSlider.h"
#include "app/reader/navigation/NavBarViewController.h"
#include "app/reader/navigation/PageNavigator.h"
#include "app/shell/sheets/WindowSheets.h"

#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookViewEngine.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"

#include "support/PageFrames.h"
#include "support/Waits.h"

#include <QLabel>
#include <QScopeGuard>
#include <algorithm>
#include <cstdio>
#include <QProcess>
#include <QProcessEnvironment>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QQuickWidget>
#include <QQuickWindow>

using namespace readertest;
using testsupport::EpubWriter;
using testsupport::EpubSection;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// A first section shorter than the page, then long ones with printed page numbers.
QByteArray readingBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Meadow Book"));
    EpubSection opening(QStringLiteral("s0"), QStringLiteral("Opening"));
    opening.paragraphs = 1;
    writer.addSection(opening);
    for (int i = 1; i <= 3; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        section.paragraphs = 60;
        writer.addSection(section);
    }
    writer.setPageCount(12);
    return writer.toByteArray();
}

// Three chapters of `paragraphs` each.
EpubWriter threeChapters(int paragraphs)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Long Meadow"));
    for (int i = 0; i < 3; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i + 1));
        section.paragraphs = paragraphs;
        writer.addSection(section);
    }
    return writer;
}

auto *epubOf(tessellor::ViewerBookViewController *engine)
{
    return qobject_cast<tessellor::EpubBookViewController *>(engine);
}

QString stored(const QString &bookId)
{
    const auto place = ReadingPosition(bookId).stored();
    return place ? place->getCFI() : QString();
}

// A scrolled book open in its window, with the buttons above and below its page.
struct WithPageButtons
{
    OpenReader reader;
    tessellor::EpubBookViewController *epub = nullptr;
    ButtonWithImageSpace *previous = nullptr;
    ButtonWithImageSpace *next = nullptr;
};

::testing::AssertionResult openWithPageButtons(ReaderSession &session, BookViewModel &model, WithPageButtons &out)
{
    if (auto result = openAndWait(session, &model, out.reader); !result)
        return result;
    out.epub = epubOf(out.reader.engine);
    if (!out.epub)
        return ::testing::AssertionFailure() << "no EPUB book view";
    out.previous = out.reader.container->backButton();
    out.next = out.reader.container->forwardButton();
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ReaderWindow, TurnsPagesByButtonsAndKeysKeepsThePlaceAndReopensThere)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("meadow"), readingBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    auto *epub = epubOf(reader.engine);
    ASSERT_NE(epub, nullptr);
    QWidget *window = session.windows->readerWindow.get();
    EXPECT_EQ(epub->currentSectionIndex(), 0);
    EXPECT_EQ(reader.engine->view()->parentWidget(), static_cast<QWidget *>(reader.container->contentsView()));

    // The opening section is shorter than the page: the Next page button
    // shows, not the Previous one of the book's first page.
    ButtonWithImageSpace *next = reader.container->forwardButton();
    ASSERT_TRUE(testsupport::waitFor([&] { return next->isVisible(); }, engineWait));
    EXPECT_FALSE(reader.container->backButton()->isVisible());
    saveScreenshot(window, QStringLiteral("01-opened"));
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return epub->currentSectionIndex() == 1 && !epub->isLoading(); }, engineWait));
    saveScreenshot(window, QStringLiteral("02-after-next-button"));

    // The right arrow turns on, the left arrow back.
    reader.engine->view()->setFocus();
    const QString beforeKeys = reader.engine->currentLocation()->getCFI();
    pressKey(window, Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return reader.engine->currentLocation() && reader.engine->currentLocation()->getCFI() != beforeKeys; },
        engineWait));
    const QString afterRight = reader.engine->currentLocation()->getCFI();
    pressKey(window, Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return reader.engine->currentLocation() && reader.engine->currentLocation()->getCFI() != afterRight; },
        engineWait));
    pressKey(window, Qt::Key_Left);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return reader.engine->currentLocation() && reader.engine->currentLocation()->getCFI() == afterRight; },
        engineWait));
    saveScreenshot(window, QStringLiteral("03-after-keys"));

    // The printed page at the place, with the book's last page number.
    auto *readerViewModel = reader.coordinator->readerViewModel();
    ASSERT_NE(readerViewModel, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return !readerViewModel->_currentPageLabelString.value().first.isEmpty(); },
                                engineWait));
    EXPECT_EQ(readerViewModel->_currentPageLabelString.value().first, reader.engine->pageLabel(*reader.engine->currentLocation()));
    EXPECT_EQ(readerViewModel->_currentPageLabelString.value().second, QStringLiteral("12"));

    // The place is in the store within about a second of the change.
    ASSERT_TRUE(testsupport::waitFor([&] { return stored(model.id()) == afterRight; }, 3000))
        << qPrintable(stored(model.id())) << " != " << qPrintable(afterRight);

    // Closed and opened again, the book shows the same place.
    session.windows->closeReader();
    ASSERT_TRUE(openAndWait(session, &model, reader));
    epub = epubOf(reader.engine);
    ASSERT_NE(epub, nullptr);
    EXPECT_EQ(epub->currentSectionIndex(), 1);
    EXPECT_EQ(reader.engine->currentLocation()->compare(*tessellor::BookViewLocation::fromCfi(afterRight)),
              tessellor::BookViewLocation::Comparison::same)
        << qPrintable(reader.engine->currentLocation()->getCFI()) << " vs " << qPrintable(afterRight);
    saveScreenshot(session.windows->readerWindow.get(), QStringLiteral("04-reopened"));
}

TEST(ReaderWindow, TheBookViewIsMadeAtTheSizeItKeeps)
{
    // The first section is laid out once, at the size the book view keeps:
    // the navigation bar and the toolbar's buttons, which come once the
    // panels are set up, take no height from it afterwards, nor does the
    // bar's room count twice while the bar moves below the book (each size
    // the view took laid the page out again, and moved it after it had
    // appeared). The view is made in the book's area before the panels
    // exist; the contents, open with the book, narrow it once, as the panels
    // take it in.
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("meadow"), readingBook()));
    BookViewController *controller = session.windows->open(&model, session.user.get());
    ASSERT_NE(controller, nullptr);
    QPointer<ReaderCoordinator> coordinator = controller->readerCoordinator();
    ASSERT_TRUE(coordinator);
    // Every size the book view has, from the moment it is made on.
    struct Sizes : QObject
    {
        QList<QSize> seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                seen.append(static_cast<QResizeEvent *>(event)->size());
            return false;
        }
        QString told() const
        {
            QStringList sizes;
            for (const QSize &size : seen)
                sizes << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            return sizes.join(QStringLiteral(", "));
        }
    } sizes;
    QObject::connect(coordinator, &ReaderCoordinator::opened, &sizes, [&] {
        QWidget *view = coordinator->tessellorBookVC()->view();
        sizes.seen.append(view->size());
        view->installEventFilter(&sizes);
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator && coordinator->areSubCoordinatorsReady(); }, engineWait));
    auto *epub = epubOf(coordinator->tessellorBookVC());
    ASSERT_NE(epub, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return epub->currentLocation().has_value() && !epub->isLoading(); }, engineWait));
    ASSERT_TRUE(testsupport::waitFor([&] { return controller->bottomNavBar()->findChild<QWidget *>(QStringLiteral("navBar")); },
                                engineWait));
    QCoreApplication::processEvents();
    ASSERT_FALSE(sizes.seen.isEmpty()) << "the book view was not seen made";
    const QSize kept = epub->view()->size();
    // Its height is the one it was made at throughout; its width changes
    // once, to the one it keeps.
    QList<QSize> changes;
    for (const QSize &size : std::as_const(sizes.seen)) {
        if (changes.isEmpty() || changes.constLast() != size)
            changes.append(size);
    }
    EXPECT_TRUE(std::all_of(changes.cbegin(), changes.cend(), [&](const QSize &s) { return s.height() == kept.height(); }))
        << "the book view's sizes: " << qPrintable(sizes.told());
    EXPECT_LE(changes.size(), 2) << "the book view's sizes: " << qPrintable(sizes.told());
    EXPECT_EQ(changes.constLast(), kept) << "the book view's sizes: " << qPrintable(sizes.told());
    // The page was first laid out at the view's size it keeps.
    bool answered = false;
    const QVariantList laidOut = testsupport::runInPage(epub->webView()->page(),
                                                        QStringLiteral("(function(){var s=window.__pagemoorEngineParts.laidOutSize;"
                                                                       "return s ? s.concat([innerWidth, innerHeight]) : [];})()"),
                                                        &answered, engineWait)
                                     .toList();
    ASSERT_TRUE(answered);
    ASSERT_EQ(laidOut.size(), 4);
    EXPECT_EQ(QSize(laidOut.at(0).toInt(), laidOut.at(1).toInt()), QSize(laidOut.at(2).toInt(), laidOut.at(3).toInt()))
        << "the section was first laid out at another size than the one its view keeps";
    saveScreenshot(session.windows->readerWindow.get(), QStringLiteral("05-made-at-its-size"));
}

TEST(ReaderWindow, TheBooksZoomFitAndPanelComeBack)
{
    ReaderSession session;
    testsupport::PdfWriter pdf;
    pdf.setPageCount(4);
    BookViewModel model(session.book(QStringLiteral("atlas"), pdf.toByteArray(), tessellor::QNContentKind::pdf));

    struct Case
    {
        const char *name;
        std::function<void(BookState &)> store;
        std::function<bool(tessellor::ViewerBookViewController &)> restored;
        TrailingPanelType panel;
    };
    const Case cases[] = {
        { "zoom", [](BookState &s) { s.setScale(1.5); },
          [](tessellor::ViewerBookViewController &e) { return qAbs(e.scale() - 1.5) < 1e-6 && !e.isFitToWidth(); },
          TrailingPanelType::workbook },
        { "fit width", [](BookState &s) { s.setFitWidth(); },
          [](tessellor::ViewerBookViewController &e) { return e.isFitToWidth() && !e.isFitToHeight(); },
          TrailingPanelType::search },
        { "fit height", [](BookState &s) { s.setFitHeight(); },
          [](tessellor::ViewerBookViewController &e) { return e.isFitToHeight() && !e.isFitToWidth(); },
          TrailingPanelType::none },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenReader reader;
        ASSERT_TRUE(openAndWait(session, &model, reader));
        // What the zoom commands and the panel buttons store while reading.
        c.store(*reader.coordinator->bookState());
        QCoro::waitFor(reader.panels->setTrailingVC(c.panel, false, false, false));
        session.windows->closeReader();

        ASSERT_TRUE(openAndWait(session, &model, reader));
        ASSERT_TRUE(testsupport::waitFor([&] { return c.restored(*reader.engine); }, 5000));
        ASSERT_TRUE(testsupport::waitFor([&] { return reader.panels->trailingPanelType() == c.panel; }, 5000));
        session.windows->closeReader();
    }
}

TEST(ReaderWindow, ACorruptBookShowsItsErrorOnAWindowThatStays)
{
    ReaderSession session;
    EpubWriter broken;
    broken.addSections(2).setDefect(EpubWriter::Defect::truncated);
    BookViewModel model(session.book(QStringLiteral("torn"), broken.toByteArray()));

    session.windows->open(&model, session.user.get());
    // The reader window closes; the question shows on the library window.
    QWidget *sheet = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        sheet = WindowSheets::attachedSheet(&session.windows->library);
        return sheet && sheet->isVisible();
    }, engineWait));
    EXPECT_EQ(session.windows->closeRequests, 1);
    EXPECT_FALSE(session.windows->readerWindow);
    QStringList texts;
    for (auto *label : sheet->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("This content is corrupted.")))
        << qPrintable(texts.join(" | "));
    saveScreenshot(sheet, QStringLiteral("05-corrupt-book-question"));
    WindowSheets::endSheet(sheet, 0);
}

// A section whose file the book lacks: the reader goes there, the section
// says it cannot be shown, and its sheet tells which page failed in words a
// person can read: the printed page's label, or without page labels the
// section's title from the contents, or only that the page failed. The page
// buttons over the section offer only the ways that lead somewhere.
TEST(ReaderWindow, AFailedSectionSaysWhichPageAndOffersOnlyTheWaysOn)
{
    struct Case
    {
        const char *name;
        int failed; // the section, counted from 0 among five
        bool titled; // the failed section has a contents entry
        bool pageLabels;
        QString description; // %1: the page label at the section's start
        bool previous, next;
    };
    const Case cases[] = {
        { "the last, titled", 4, true, false, QStringLiteral("Page \u201cThe Ledger\u201d failed to load"), true, false },
        { "the first, titled", 0, true, false, QStringLiteral("Page \u201cThe Ledger\u201d failed to load"), false, true },
        { "a middle one, untitled", 2, false, false, QStringLiteral("The page failed to load"), true, true },
        { "a middle one of a book with page labels", 2, true, true, QStringLiteral("Page %1 failed to load"), true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReaderSession session;
        EpubWriter writer;
        writer.setTitle(QStringLiteral("Tide Ledger"));
        for (int i = 0; i < 5; ++i) {
            EpubSection section(QStringLiteral("s%1").arg(i),
                                i == c.failed ? (c.titled ? QStringLiteral("The Ledger") : QString())
                                              : QStringLiteral("Chapter %1").arg(i + 1));
            section.paragraphs = 2;
            writer.addSection(section);
        }
        if (c.pageLabels)
            writer.setPageCount(10);
        // The section's entry in the archive claims 16 bytes more than it
        // holds: the book opens, the section cannot be read.
        QByteArray bytes = writer.setCompressed(false).toByteArray();
        const int patched
            = EpubWriter::growStoredEntry(bytes, QStringLiteral("OEBPS/text/s%1.xhtml").arg(c.failed), 16);
        ASSERT_EQ(patched, 2);
        BookViewModel model(session.book(QStringLiteral("ledger"), bytes));
        OpenReader reader;
        // A book whose first section fails opens on it.
        ASSERT_TRUE(openAndWait(session, &model, reader));
        auto *container = reader.container;
        auto *epub = epubOf(reader.engine);
        ASSERT_NE(epub, nullptr);
        if (c.failed > 0) {
            ASSERT_TRUE(testsupport::waitFor([&] { return epub->locator().isLocated(); }, engineWait));
            reader.engine->navigate(*tessellor::BookViewLocation::fromCfi(
                QStringLiteral("epubcfi(/6/%1)").arg(2 * (c.failed + 1))));
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return !epub->failureShown().isEmpty(); }, engineWait));
        QWidget *window = session.windows->readerWindow.get();
        QWidget *sheet = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] {
            sheet = WindowSheets::attachedSheet(window);
            return sheet && sheet->isVisible();
        }, engineWait));
        QString expected = c.description;
        if (c.pageLabels) {
            const QString label = reader.engine->pageLabel(*reader.engine->currentLocation());
            ASSERT_FALSE(label.isEmpty());
            expected = expected.arg(label);
        }
        QStringList texts;
        for (auto *label : sheet->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Page load failed"))) << qPrintable(texts.join(" | "));
        EXPECT_TRUE(texts.contains(expected)) << qPrintable(texts.join(" | "));
        saveScreenshot(window, QStringLiteral("07-failed-section-%1%2-sheet").arg(c.failed).arg(c.pageLabels ? "-labelled" : ""));
        WindowSheets::endSheet(sheet, 0);
        ASSERT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(window); }, engineWait));

        ButtonWithImageSpace *previous = container->backButton();
        ButtonWithImageSpace *next = container->forwardButton();
        ASSERT_TRUE(testsupport::waitFor([&] { return previous->isVisible() || next->isVisible(); }, engineWait));
        EXPECT_EQ(previous->isVisible(), c.previous);
        EXPECT_EQ(next->isVisible(), c.next);
        // The slider's knob stands at the failed section: at the book's end
        // for its last one, at its start for its first, between for the rest.
        auto *slider = reader.coordinator->bookNavBarCoordinator()->navBarVC()->bookLocationSlider();
        const auto knobAtSection = [&] {
            const float at = slider->fraction();
            return c.failed == 4 ? at == 1.0f : c.failed == 0 ? at == 0.0f : at > 0.0f && at < 1.0f;
        };
        EXPECT_TRUE(testsupport::waitFor(knobAtSection, engineWait)) << "the knob stands at " << slider->fraction();
        saveScreenshot(window, QStringLiteral("07-failed-section-%1%2").arg(c.failed).arg(c.pageLabels ? "-labelled" : ""));
        // What shows leads somewhere.
        ButtonWithImageSpace *way = c.next ? next : previous;
        QTest::mouseClick(way, Qt::LeftButton, {}, way->rect().center());
        const int to = c.next ? c.failed + 1 : c.failed - 1;
        EXPECT_TRUE(testsupport::waitFor([&] { return epub->currentSectionIndex() == to && !epub->isLoading(); },
                                    engineWait));
        session.windows->closeReader();
    }
}

// The page buttons at a section's ends in a scrolled book: scrolled to the end
// of a section with the wheel, Next shows and goes to the start of the next
// one; there Previous shows and goes back to the end of the section before.
// A book with printed pages lists the page at each contents entry (the page
// a section begins on), which must not make Previous stop at its own top.
TEST(ReaderWindow, ThePageButtonsAtASectionsEndsGoToTheNextAndThePreviousSection)
{
    struct Case
    {
        const char *name;
        bool continuous;
        bool pageLabels;
    };
    const Case cases[] = {
        { "continuous scrolling, printed pages", true, true },
        { "continuous scrolling, no printed pages", true, false },
        { "scrolled, printed pages", false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReaderSession session;
        EpubWriter writer = threeChapters(30);
        if (c.pageLabels)
            writer.setPageCount(12);
        BookViewModel model(session.book(QStringLiteral("long-meadow"), writer.toByteArray()));
        WithPageButtons opened;
        ASSERT_TRUE(openWithPageButtons(session, model, opened));
        OpenReader &reader = opened.reader;
        auto *epub = opened.epub;
        QWidget *window = session.windows->readerWindow.get();
        ButtonWithImageSpace *previous = opened.previous;
        ButtonWithImageSpace *next = opened.next;
        const QString shot = QStringLiteral("08-section-ends-%1%2")
                                 .arg(c.continuous ? "continuous" : "scrolled", c.pageLabels ? "-labelled" : "");
        if (c.continuous) {
            reader.coordinator->preferencesCoordinator()->toggleContinuousScrolling();
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return epub->layout() == tessellor::EpubBookViewController::Layout::continuous && !epub->isLoading(); },
                engineWait));
        }
        if (c.pageLabels) {
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return !reader.coordinator->pageNavigator()->pageLabels().isEmpty(); }, engineWait));
        }

        // The wheel down to the end of the first section, one step at a
        // time, each one taken before the next: a step at the end itself
        // would carry a continuous book on into the next section.
        QWidget *target = epub->webView()->focusProxy();
        ASSERT_NE(target, nullptr);
        const auto scrolled = [&] {
            return testsupport::runInPage(epub->webView()->page(),
                                          QStringLiteral("(function(){var s=document.scrollingElement;"
                                                         "return [s.scrollTop, s.scrollTop+innerHeight>=s.scrollHeight-1];})()"),
                                          nullptr, engineWait)
                .toList();
        };
        for (int step = 0; step < 100; ++step) {
            const QVariantList before = scrolled();
            ASSERT_EQ(before.size(), 2);
            if (before.at(1).toBool())
                break;
            const QPoint centre = target->rect().center();
            QWheelEvent wheel(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
            ASSERT_TRUE(testsupport::waitFor([&] { return scrolled().value(0) != before.at(0); }, engineWait));
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return next->isVisible(); }, engineWait));
        EXPECT_EQ(epub->currentSectionIndex(), 0);
        EXPECT_FALSE(previous->isVisible());
        saveScreenshot(window, shot + QStringLiteral("-1-end-of-the-first"));

        QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
        ASSERT_TRUE(testsupport::waitFor([&] { return epub->currentSectionIndex() == 1 && !epub->isLoading(); }, engineWait));
        ASSERT_TRUE(testsupport::waitFor([&] { return previous->isVisible(); }, engineWait));
        EXPECT_FALSE(next->isVisible());
        EXPECT_EQ(scrolled().value(0).toInt(), 0);
        saveScreenshot(window, shot + QStringLiteral("-2-start-of-the-second"));

        QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
        ASSERT_TRUE(testsupport::waitFor([&] { return epub->currentSectionIndex() == 0 && !epub->isLoading(); }, engineWait))
            << "Previous at the start of the second section stayed there";
        ASSERT_TRUE(testsupport::waitFor([&] { return next->isVisible(); }, engineWait));
        EXPECT_FALSE(previous->isVisible());
        EXPECT_TRUE(scrolled().value(1).toBool()) << "the first section shows its end";
        saveScreenshot(window, shot + QStringLiteral("-3-back-at-the-end-of-the-first"));
        session.windows->closeReader();
    }
}

// A page turned by the keyboard in a scrolled book goes to the screen in one
// frame of the window with everything the turn changes: the window's first
// paint after the key holds the page as the web engine drew it, and the page
// buttons as they stand after the turn: Previous gone as the section's first
// screen is left, Next there on its last screen, Previous there again on the
// next section's first. No frame before it shows the place left with the
// bar, the contents or the buttons of the place reached.
TEST(ReaderWindow, ATurnGoesToTheScreenInOneFrameWithThePageButtons)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("long-meadow"), threeChapters(20).toByteArray()));
    WithPageButtons opened;
    ASSERT_TRUE(openWithPageButtons(session, model, opened));
    OpenReader &reader = opened.reader;
    auto *epub = opened.epub;
    ButtonWithImageSpace *previous = opened.previous;
    ButtonWithImageSpace *next = opened.next;
    QWidget *window = session.windows->readerWindow.get();
    PageNavigator *pages = reader.coordinator->pageNavigator();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(reader.coordinator->bookNavBarCoordinator());
    QWidget *bookmark = reader.coordinator->bookNavBarCoordinator()->navBarVC()->bookmarkButton();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    epub->webView()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget()
                                          && reader.container->view()->isAncestorOf(QApplication::focusWidget()); },
                                engineWait));
    QWidget *keys = QApplication::focusWidget();
    auto *surface = qobject_cast<QQuickWidget *>(epub->webView()->focusProxy());
    ASSERT_TRUE(surface && surface->quickWindow());

    // From each key on: whether the book view reported the place and the
    // page's view drew a frame, and what each window paint drew.
    struct Paint
    {
        bool reported = false;
        bool viewDrew = false;
        bool page = false;
        bool nextShown = false;
        bool previousShown = false;
        bool nextDrawn = false;
        bool previousDrawn = false;
        bool contentsDrawn = false;
        bool bookmarkDrawn = false;
    };
    QList<Paint> paints;
    bool reported = false;
    bool viewDrew = false;
    Paint *painting = nullptr;
    QObject::connect(epub, &tessellor::ViewerBookViewController::navigated, window, [&] { reported = true; });
    QObject::connect(surface->quickWindow(), &QQuickWindow::afterRendering, window, [&] { viewDrew = true; },
                     Qt::DirectConnection);
    struct Watch : QObject
    {
        std::function<bool(QObject *, QEvent *)> filter;
        bool eventFilter(QObject *watched, QEvent *event) override { return filter(watched, event); }
    } watch;
    watch.filter = [&](QObject *watched, QEvent *event) {
        if (watched == window && event->type() == QEvent::UpdateRequest && !painting) {
            // Sent on from here, so that the widgets' paints are known to be inside it.
            Paint paint { reported, viewDrew, false, next->isVisible(), previous->isVisible() };
            painting = &paint;
            QCoreApplication::sendEvent(window, event);
            painting = nullptr;
            paints.append(paint);
            return true;
        }
        if (painting && event->type() == QEvent::Paint) {
            painting->page = painting->page || watched == surface;
            painting->nextDrawn = painting->nextDrawn || watched == next;
            painting->previousDrawn = painting->previousDrawn || watched == previous;
            painting->contentsDrawn = painting->contentsDrawn || qobject_cast<TOCItemCellView *>(watched);
            painting->bookmarkDrawn = painting->bookmarkDrawn || watched == bookmark;
        }
        return false;
    };
    qApp->installEventFilter(&watch);
    const auto cleanup = qScopeGuard([&] { qApp->removeEventFilter(&watch); });

    // Right from the first section's start to the second section's second
    // screen. The web engine's spare page, made once the first page shows,
    // is put away before: its renderer's start holds the GUI thread and the
    // page's reports for long (the window's frames are drawn without them).
    ASSERT_TRUE(testsupport::waitFor([] { return tessellor::BookViewEngine::isPrepared(); }, engineWait));
    if (auto spare = tessellor::BookViewEngine::take()) {
        delete spare->page;
        delete spare->profile;
    }
    ASSERT_TRUE(testsupport::pageFramesDrawn(epub->webView()->page()));
    struct Seen
    {
        int section;
        bool next;
        bool previous;
    };
    QList<Seen> seen;
    while (seen.size() < 12 && !(epub->currentSectionIndex() == 1 && !previous->isVisible())) {
        SCOPED_TRACE(seen.size());
        const auto before = epub->currentLocation();
        const int section = epub->currentSectionIndex();
        const bool nextBefore = next->isVisible();
        const bool previousBefore = previous->isVisible();
        paints.clear();
        reported = false;
        viewDrew = false;
        QTest::keyClick(keys, Qt::Key_Right);
        // The first paint of the page as the view drew it after the key.
        const auto pageShown = [&] {
            return std::find_if(paints.cbegin(), paints.cend(), [](const Paint &p) { return p.viewDrew && p.page; });
        };
        ASSERT_TRUE(testsupport::waitFor([&] {
            return reported && !pages->turnQueue()->isInFlight && !epub->isLoading() && pageShown() != paints.cend()
                && std::any_of(paints.cbegin(), paints.cend(), [](const Paint &p) { return p.reported; });
        }, engineWait)) << "the page did not turn and show";
        ASSERT_NE(epub->currentLocation()->getCFI(), before->getCFI());
        const bool load = epub->currentSectionIndex() != section;
        const auto shown = pageShown();
        // Inside a section nothing is drawn before the page; a section that
        // loads may show its placeholder meanwhile (a load that takes long),
        // with the buttons of neither place.
        if (!load) {
            EXPECT_EQ(shown, paints.cbegin()) << "a frame before the page's";
            // What stays as it was is not drawn again: the contents' mark
            // stays at the section, the bookmark button as it is.
            for (const Paint &paint : std::as_const(paints)) {
                EXPECT_FALSE(paint.contentsDrawn);
                EXPECT_FALSE(paint.bookmarkDrawn);
            }
        }
        for (auto paint = paints.cbegin(); paint != shown; ++paint) {
            EXPECT_TRUE(paint->nextShown == nextBefore || !paint->nextShown) << "Next before its page";
            EXPECT_TRUE(paint->previousShown == previousBefore || !paint->previousShown) << "Previous before its page";
        }
        EXPECT_TRUE(shown->reported) << "the page drawn before what its report changes";
        EXPECT_EQ(shown->nextShown, next->isVisible());
        EXPECT_EQ(shown->previousShown, previous->isVisible());
        if (next->isVisible() && !nextBefore) {
            EXPECT_TRUE(shown->nextDrawn);
        }
        if (previous->isVisible() && !previousBefore) {
            EXPECT_TRUE(shown->previousDrawn);
        }
        seen.append({ epub->currentSectionIndex(), next->isVisible(), previous->isVisible() });
    }
    // The walk met every kind of turn.
    ASSERT_GE(seen.size(), 3);
    EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [](const Seen &s) { return s.section == 0 && s.next; }))
        << "no turn onto the first section's last screen";
    EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [](const Seen &s) { return s.section == 1 && s.previous; }))
        << "no turn into the second section";
    EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [](const Seen &s) { return !s.next && !s.previous; }))
        << "no turn inside a section";
    saveScreenshot(window, QStringLiteral("09-turned-in-one-frame"));
}

TEST(ReaderWindow, ABookThatIsNotOnTheDeviceIsNotOpened)
{
    ReaderSession session;
    tessellor::BookRecord record;
    record.id = QStringLiteral("faraway");
    record.contentKind = tessellor::QNContentKind::epub;
    BookViewModel model(tessellor::Book::get(record));
    BookViewController *controller = session.windows->open(&model, session.user.get());
    Q_UNUSED(controller);
    EXPECT_EQ(session.windows->closeRequests, 1);
    EXPECT_FALSE(session.windows->controller);
}

// Run as a child process by the test below: reads on until it is killed.
TEST(ReaderWindow, ChildReadsUntilKilled)
{
    const QString folder = qEnvironmentVariable("PAGEMOOR_READER_CHILD_STORE");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by AReaderKilledWhileReadingKeepsItsPlace";
    ReaderSession session(folder);
    BookViewModel model(session.book(QStringLiteral("meadow"), QByteArray()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    QWidget *window = session.windows->readerWindow.get();
    reader.engine->view()->setFocus();
    // A turn has ended when the page it went to shows and the page
    // navigator's turns are done (the place changes as soon as the next
    // section starts to load).
    ASSERT_TRUE(reader.coordinator->pageNavigator());
    const auto *turns = reader.coordinator->pageNavigator()->turnQueue();
    for (int turn = 0; turn < 3; ++turn) {
        const QString before = reader.engine->currentLocation()->getCFI();
        pressKey(window, Qt::Key_Right);
        ASSERT_TRUE(testsupport::waitFor([&] {
            return reader.engine->currentLocation() && reader.engine->currentLocation()->getCFI() != before
                && !reader.engine->isLoading() && !turns->isInFlight;
        }, engineWait));
    }
    const QString place = reader.engine->currentLocation()->getCFI();
    // Within about a second the place is in the store; then the parent kills us.
    ASSERT_TRUE(testsupport::waitFor([&] { return stored(model.id()) == place; }, 3000))
        << qPrintable(stored(model.id())) << " for " << qPrintable(place);
    std::fprintf(stdout, "PLACE %s\n", qPrintable(place));
    std::fflush(stdout);
    EXPECT_FALSE(testsupport::waitFor([] { return false; }, 120000)) << "not killed";
}

TEST(ReaderWindow, AReaderKilledWhileReadingKeepsItsPlace)
{
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    QFile book(QDir(store.path()).filePath(QStringLiteral("meadow.epub")));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write(readingBook());
    book.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PAGEMOOR_READER_CHILD_STORE"), store.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=ReaderWindow.ChildReadsUntilKilled") });
    ASSERT_TRUE(child.waitForStarted());
    QString place;
    QByteArray output;
    ASSERT_TRUE(testsupport::waitFor([&] {
        output += child.readAllStandardOutput();
        for (const QByteArray &line : output.split('\n'))
            if (line.startsWith("PLACE "))
                place = QString::fromUtf8(line.mid(6)).trimmed();
        return !place.isEmpty() || child.state() == QProcess::NotRunning;
    }, 120000));
    ASSERT_FALSE(place.isEmpty()) << output.constData() << child.readAllStandardError().right(2000).constData();
    child.kill(); // SIGKILL: no clean exit, no flush
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // Started again, the reader opens the book where the killed one was.
    ReaderSession session(store.path());
    BookViewModel model(session.book(QStringLiteral("meadow"), QByteArray()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    EXPECT_EQ(reader.engine->currentLocation()->compare(*tessellor::BookViewLocation::fromCfi(place)),
              tessellor::BookViewLocation::Comparison::same)
        << qPrintable(reader.engine->currentLocation()->getCFI()) << " vs " << qPrintable(place);
    saveScreenshot(session.windows->readerWindow.get(), QStringLiteral("06-after-kill"));
}

