// The settings window's tab of an open book: the rows each kind of book
// shows and where they stand, every control writing through the book's own
// collaborators and following changes made elsewhere, the read-aloud rows by
// cloud-speech status, and the practice-question switches.
#include "../reader/ReaderTesting.h"

#include "app/config/clients/NotificationCenter.h"
#include "app/controls/buttons/BasicPopupButton.h"
#include "app/controls/buttons/BasicRadioButton.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/readaloud/ReadAloudSlider.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/reader/BookState.h"
#include "app/reader/ReaderViewModel.h"
#include "app/settings/BookSettingsViewController.h"
#include "app/settings/SettingsViewController.h"
#include "app/reader/display/ContentControlsViewController.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/display/ReaderOptionsViewController.h"
#include "app/style/AppearanceService.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/popovers/NoArrowTwoTooltipViewController.h"

#include "tessellor/bookview/QNBookContentControls.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace readertest;
using tessellor::QNCloudSpeechStatusEnum;
using tessellor::QNSpeechVoice;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Three of the kinds are EPUBs. Side-loaded has the same bytes as reflowable and differs in its
// record alone.
enum class Kind { reflowable, fixedLayout, pdf, sideLoaded };

// Makes a book in memory with sections s1 and s2, titled Chapter 1 and Chapter 2, of 30 paragraphs
// each. The fixed layout differs by one metadata entry.
QByteArray epubBytes(bool fixedLayout)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Orchard Book"));
    if (fixedLayout)
        writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
    for (int i = 1; i <= 2; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        section.paragraphs = 30;
        writer.addSection(section);
    }
    return writer.toByteArray();
}

// The PDF, reflowable and fixed-layout books come from the session's helper. The side-loaded one
// needs a flag in its record, so its record and file are made by hand.
std::shared_ptr<tessellor::Book> bookOf(ReaderSession &session, Kind kind)
{
    if (kind == Kind::pdf) {
        testsupport::PdfWriter pdf;
        pdf.setPageCount(4);
        return session.book(QStringLiteral("atlas"), pdf.toByteArray(),
                            tessellor::QNContentKind::pdf);
    }
    if (kind != Kind::sideLoaded)
        return session.book(QStringLiteral("orchard"), epubBytes(kind == Kind::fixedLayout));
    // A book the reader added from a file of their own.
    tessellor::BookRecord record;
    record.id = QStringLiteral("own-copy");
    record.contentKind = tessellor::QNContentKind::epub;
    // Kept in the session's folder, beside whatever else the session writes.
    record.contentPath = QDir(session.folder).filePath(QStringLiteral("own-copy.epub"));
    record.isDownloaded = true;
    record.isSideLoaded = true;
    QFile file(record.contentPath);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(epubBytes(false));
    // Closing flushes the bytes to disk before the book is asked for.
    file.close();
    return tessellor::Book::get(record);
}

// An open book and its settings tab, shown in a plain window as the
// settings window shows it.
struct OpenTab
{
    // Opens the book first, because the coordinator's objects used below come from the opened
    // reader. A constructor cannot use ASSERT, so a failed opening is reported and the constructor
    // goes on.
    OpenTab(Kind kind) : book(bookOf(session, kind))
    {
        EXPECT_TRUE(openAndWait(session, &model, reader));
        // This pointer and the next are borrowed from the reader's coordinator and stay usable as
        // long as reader does.
        preferences = reader.coordinator->preferencesCoordinator();
        readerViewModel = reader.coordinator->readerViewModel();
        // The second argument is false for the side-loaded book alone, the kind whose tab shows no
        // fast-highlight row.
        highlighters
            = std::make_unique<HighlightersCoordinator>(reader.engine, kind != Kind::sideLoaded);
        // Links the highlighters' switch to the reader's view model. The EPUB test clicks the
        // tab's checkbox and then waits for the flag to arrive there.
        readerViewModel->bindFastHighlighting(highlighters->fastHighlightingIsOn.publisher());
        window.setWindowTitle(QStringLiteral("Settings"));
        window.setGeometry(1000, 40, 520, 900);
        auto *scroll = new QScrollArea(&window);
        scroll->setGeometry(0, 0, 520, 900);
        tab.view();
        // The scroll area becomes the parent of the tab's view.
        scroll->setWidget(tab.view());
        tab.populate(reader.controller, preferences, highlighters.get(), &readAloud);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void screenshot(const QString &name) { window.grab().save(artifactPath(name)); }

    // The order of these members matters. The session must exist when book is made from it, and
    // book when model is. Destruction runs the other way, so the tab goes first, while the window,
    // the models and the reader it was filled with still exist.
    ReaderSession session;
    std::shared_ptr<tessellor::Book> book;
    BookViewModel model { book };
    OpenReader reader;
    PreferencesCoordinator *preferences = nullptr;
    ReaderViewModel *readerViewModel = nullptr;
    std::unique_ptr<HighlightersCoordinator> highlighters;
    ReadAloudViewModel readAloud;
    QWidget window;
    BookSettingsViewController tab;
};

// Clicks the centre unless a point is given. QPoint(0, 0) counts as null, so that corner cannot be
// asked for. The visible and enabled checks name the control at fault here, instead of letting a
// later wait run out. A failed ASSERT leaves this function, not the calling test.
void click(QWidget *control, QPoint at = {})
{
    ASSERT_TRUE(control->isVisible()) << qPrintable(control->objectName());
    ASSERT_TRUE(control->isEnabled()) << qPrintable(control->objectName());
    QTest::mouseClick(control, Qt::LeftButton, {}, at.isNull() ? control->rect().center() : at);
}

// Chooses the item `text` of a pop-up with the keyboard, as a person would.
void choose(QComboBox *popUp, const QString &text)
{
    // Looked up before any key is sent, so a misspelt item fails with its text.
    const int target = popUp->findText(text);
    ASSERT_GE(target, 0) << qPrintable(text);
    popUp->setFocus();
    // Home goes to the first item and Down moves one at a time: for target 2 the keys are Home,
    // Down, Down. The items on the way are selected too. Keys make a combo box emit activated,
    // which setCurrentIndex() does not.
    QTest::keyClick(popUp, Qt::Key_Home);
    // The count bounds the loop, so an item the keys cannot reach ends in the check below and not
    // in an endless loop.
    for (int i = 0; i < popUp->count() && popUp->currentIndex() != target; ++i)
        QTest::keyClick(popUp, Qt::Key_Down);
    ASSERT_EQ(popUp->currentIndex(), target);
}

// The x of a slider's track at `value`.
int xOf(const ReadAloudSlider *slider, double value)
{
    // Maps the value linearly onto the bar. With a range of 0.4 to 4.15, a value of 1.15 is 0.75 /
    // 3.75 = 0.2 of the way; on a bar that starts at 10 and is 200 wide that gives x = 50. The
    // maximum must be greater than the minimum.
    const QRectF bar = slider->barRect();
    const double f = (value - slider->minValue()) / (slider->maxValue() - slider->minValue());
    return int(std::lround(bar.left() + f * bar.width()));
}

// Takes hold of the knob where it stands now, moves once and lets go at the same height. The x may
// lie beyond the bar: the speed test uses this to reach both ends.
void dragTo(ReadAloudSlider *slider, int x)
{
    const QPoint knob = slider->knobRect().center().toPoint();
    QTest::mousePress(slider, Qt::LeftButton, {}, knob);
    QTest::mouseMove(slider, QPoint(x, knob.y()));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, knob.y()));
}

// Makes a list with a single section. The identifier is the name in lower case, so "Alex" is later
// expected in the model as "synth.alex".
QList<VoiceListSection> voices(const char *language, std::initializer_list<const char *> names,
                               int quality = 0)
{
    VoiceListSection section { QString::fromLatin1(language), {} };
    for (const char *name : names)
        section.voices.append(
            QNSpeechVoice { QStringLiteral("synth"), QString::fromLatin1(name).toLower(),
                            QString::fromLatin1(name), section.language, quality });
    return { section };
}

} // namespace

TEST(ReaderBookSettings, EachKindOfBookShowsItsRowsStackedFromTheTop)
{
    struct Row
    {
        // The name is matched against the words in a case's list, so the two have to be spelled
        // alike.
        const char *name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. It takes the tab as an argument since each case opens a new one.
        QWidget *(*of)(BookSettingsViewController &);
    };
    const Row rows[] = {
        { "fastHighlight", [](auto &t) -> QWidget * { return t.fastHighlightCheckbox(); } },
        { "scrolling", [](auto &t) -> QWidget * { return t.scrollingCheckbox(); } },
        { "doublePage", [](auto &t) -> QWidget * { return t.doublePageCheckbox(); } },
        { "fitWidth", [](auto &t) -> QWidget * { return t.fitWidthRadio(); } },
        { "zoom", [](auto &t) -> QWidget * { return t.zoomSlider(); } },
        { "textSize", [](auto &t) -> QWidget * { return t.textSizeSlider(); } },
        { "font", [](auto &t) -> QWidget * { return t.fontPopUp(); } },
        { "reset", [](auto &t) -> QWidget * { return t.resetButton(); } },
        { "simplified", [](auto &t) -> QWidget * { return t.simplifiedCheckbox(); } },
    };
    const struct
    {
        Kind kind;
        const char *name;
        // The visible rows, separated by single spaces. A row of the table above that is missing
        // here must be hidden, so both showing too much and showing too little fail.
        const char *shown;
    } cases[] = {
        { Kind::reflowable, "epub",
          "fastHighlight scrolling doublePage zoom textSize font reset simplified" },
        { Kind::fixedLayout, "fixed-epub", "fastHighlight doublePage fitWidth zoom simplified" },
        { Kind::pdf, "pdf", "fastHighlight scrolling doublePage fitWidth zoom" },
        { Kind::sideLoaded, "side-loaded",
          "scrolling doublePage zoom textSize font reset simplified" },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // A new session, reader and tab for each kind, closed again at the end of the round.
        OpenTab open(entry.kind);
        auto &tab = open.tab;
        const QStringList shown = QString::fromLatin1(entry.shown).split(QLatin1Char(' '));
        for (const Row &row : rows)
            EXPECT_EQ(row.of(tab)->isVisible(), shown.contains(QLatin1String(row.name)))
                << row.name;
        // Fit height has no entry of its own in the table: it must come and go with fit width, as
        // the divider below must with the font row.
        EXPECT_EQ(tab.fitHeightRadio()->isVisible(), shown.contains(QStringLiteral("fitWidth")));
        EXPECT_EQ(tab.epubOptionsDividerLine()->isVisible(),
                  shown.contains(QStringLiteral("font")));
        EXPECT_TRUE(tab.readingSpeedSlider()->isVisible());
        // No practice questions were announced for this book, so their divider stays hidden.
        EXPECT_FALSE(tab.drillwiseDividerLine()->isVisible());

        // The first row after the favourite stands at 36.
        QList<QWidget *> visible;
        // Direct children only, so the inner parts of a control are not taken for rows. The
        // favourite is left out because it stands above the start of the stack.
        for (QWidget *child :
             tab.view()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible() && child != tab.favoriteCheckbox())
                visible.append(child);
        // findChildren() gives the children in the order of the object tree, which need not be
        // their order on screen.
        std::sort(visible.begin(), visible.end(),
                  [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        ASSERT_FALSE(visible.isEmpty());
        EXPECT_EQ(visible.first()->y(), 36) << qPrintable(visible.first()->objectName());
        // The content height ends 12 below the last row: its gap and the final 6.
        int bottom = 0;
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge. A
        // widget at y 36 with height 20 has bottom() 55 and its edge at 56; were it the last, the
        // content height would be 68.
        for (QWidget *widget : visible)
            bottom = std::max(bottom, widget->geometry().bottom() + 1);
        EXPECT_DOUBLE_EQ(tab.constraintValue(), bottom + 12.0);
        // The view itself takes the computed height, so the scroll area around it can reach the
        // last row.
        EXPECT_EQ(tab.view()->height(), bottom + 12);
        open.screenshot(QStringLiteral("tab-%1").arg(QLatin1String(entry.name)));
    }
}

// The tab shows the book's size as it opens, and the book keeps it: a size
// never chosen stays unchosen, whatever the slider's knob stands at.
TEST(ReaderBookSettings, OpeningTheTabLeavesAnUnchosenTextSizeAsItIs)
{
    OpenTab open(Kind::reflowable);
    ASSERT_TRUE(testsupport::waitFor([&] { return open.tab.textSizeSlider()->isVisible(); }, engineWait));
    testsupport::wait(300); // proves that no size is sent after the tab shows
    // In the engine and in the view model -1 stands for a size that was never chosen. If the tab
    // wrote its knob's place back on opening, a 4 would appear here.
    EXPECT_EQ(open.reader.engine->textSize(), -1);
    EXPECT_EQ(open.readerViewModel->bookTextSize(), -1);
    // Its knob stands where Reader Preferences shows an unchosen size: at 4.
    EXPECT_DOUBLE_EQ(open.tab.textSizeSlider()->doubleValue(), 4.0);
}

TEST(ReaderBookSettings, TheControlsOfAnEpubWriteThroughAndFollowTheReader)
{
    OpenTab open(Kind::reflowable);
    auto &tab = open.tab;
    auto *engine = open.reader.engine;
    auto *preferences = open.preferences;
    // Declared before the scope that hands out its address, so the scope ends first and nobody is
    // given a dead pointer.
    NotificationCenter center;
    DependencyScope scope(
        [&](DependencyValues &values) { values.set<NotificationCenterKey>(&center); });
    QStringList favourites;
    // Holds the subscriptions for the rest of the test. It is declared after favourites, so they
    // end before the list they write to is gone.
    base::CancellableSet subscriptions;
    notificationsOf(&center, notification::addBookToFavorites)
        .sink([&](const QVariant &id) { favourites.append(id.toString()); })
        .store(subscriptions);

    // Checkboxes: each through its owner.
    click(tab.favoriteCheckbox());
    ASSERT_TRUE(testsupport::waitFor([&] { return !favourites.isEmpty(); }));
    // Comparing the whole list also proves that one click sent one notification, and that it
    // carried the book's identifier.
    EXPECT_EQ(favourites, QStringList({ QStringLiteral("orchard") }));
    click(tab.fastHighlightCheckbox());
    ASSERT_TRUE(testsupport::waitFor([&] { return open.readerViewModel->bookFastHighlighting(); }));
    // The box is checked separately from the flag: it has to show the new state after the model
    // took it.
    ASSERT_TRUE(testsupport::waitFor([&] { return tab.fastHighlightCheckbox()->isOn(); }));
    click(tab.scrollingCheckbox());
    ASSERT_TRUE(testsupport::waitFor([&] { return engine->continuousScroll(); }, engineWait));
    // Continuous scrolling rules out the double page, so its checkbox must be switched off and
    // disabled.
    ASSERT_TRUE(testsupport::waitFor([&] { return !tab.doublePageCheckbox()->isEnabled(); }));
    EXPECT_FALSE(tab.doublePageCheckbox()->isOn());
    click(tab.scrollingCheckbox());
    ASSERT_TRUE(testsupport::waitFor([&] { return !engine->continuousScroll(); }, engineWait));
    // Waits for the box to be enabled again, because click() fails on a disabled control.
    ASSERT_TRUE(testsupport::waitFor([&] { return tab.doublePageCheckbox()->isEnabled(); }));
    click(tab.doublePageCheckbox());
    ASSERT_TRUE(
        testsupport::waitFor([&] { return engine->contentControls()->isViewPaginated(); }, engineWait));
    EXPECT_TRUE(preferences->doublePage.value());

    // Text size: the slider's values as levels, then a click on the track sends the level.
    const struct
    {
        // Up to 10.1 these values round to the nearest whole level with halves going up, as 1.5
        // gives 2 and 5.5 gives 6. At the top the step comes early: 10.2 already gives 11, where
        // plain rounding would give 10.
        double value;
        int level;
    } levels[] = { { 1.49, 1 }, { 1.5, 2 }, { 5.5, 6 }, { 10.1, 10 }, { 10.2, 11 } };
    for (const auto &entry : levels)
        EXPECT_EQ(tab.textSizeLevel(entry.value), entry.level) << entry.value;
    ReadAloudSlider *size = tab.textSizeSlider();
    // Clicks at 7.2, between two levels. Level 7 is sent and the knob then settles on 7.0, which
    // shows that the slider displays the level and not the place of the click. The knob's height
    // is used so that the click lands on the track.
    click(size, QPoint(xOf(size, 7.2), size->knobRect().center().y()));
    ASSERT_TRUE(testsupport::waitFor([&] { return engine->textSize() == 7; }, engineWait));
    EXPECT_EQ(preferences->ccTextSize.value(), 7);
    EXPECT_DOUBLE_EQ(size->doubleValue(), 7.0);
    // Changed in the Reader Preferences' content controls, the tab's slider follows.
    QWidget *readerWindow = open.session.windows->readerWindow.get();
    // Opens the other place where the text size can be changed, on the same coordinator, to test
    // the opposite direction.
    preferences->showReaderPreferences(ReaderPreferencesTab::display, nullptr, readerWindow,
                                       nullptr);
    QSlider *paneSlider = preferences->contentControlsVC()->textSizeSlider();
    ASSERT_TRUE(testsupport::waitFor([&] { return paneSlider->isVisible(); }, engineWait));
    paneSlider->setFocus();
    // One key step raises the size from 7 to 8.
    QTest::keyClick(paneSlider, Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor([&] { return engine->textSize() == 8; }, engineWait));
    EXPECT_DOUBLE_EQ(size->doubleValue(), 8.0);

    // Pop-ups.
    choose(tab.marginDropdown(), QStringLiteral("Large Margin"));
    // The value is read back from the engine's own controls, not from the menu, so the choice is
    // known to have reached the page. Large Margin arrives there as 5.0.
    ASSERT_TRUE(testsupport::waitFor([&] { return engine->contentControls()->getPageMargin() == 5.0f; },
                                engineWait));
    choose(tab.lineHeightDropdown(), QStringLiteral("Medium Line Height"));
    ASSERT_TRUE(testsupport::waitFor([&] { return engine->contentControls()->getLineHeight() == 1.5f; },
                                engineWait));
    EXPECT_EQ(tab.marginDropdown()->count(), 3) << "the placeholder goes once a margin is known";
    choose(tab.fontPopUp(), QStringLiteral("Monospace"));
    // The engine knows fonts by number, and Monospace is read back as 5. The page background below
    // works the same way, with Sepia as 2.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return engine->contentControls()->getFont() == 5; }, engineWait));
    EXPECT_EQ(tab.fontPopUp()->toolTip(), QStringLiteral("Font Monospace selected"));
    choose(tab.pageBackgroundDropdown(), QStringLiteral("Sepia"));
    ASSERT_TRUE(
        testsupport::waitFor([&] { return engine->contentControls()->getMode() == 2; }, engineWait));
    open.screenshot(QStringLiteral("epub-changed"));

    // Reset to the publisher's format: the margin goes back, and the tab's menu with it; a
    // second after the press a screen reader hears it.
    QElapsedTimer sinceReset;
    // The clock starts when the reset is published, not when the mouse is pressed, so the time a
    // click takes to be handled is not counted.
    preferences->resetToDefault.publisher()
        .sink([&](const base::Unit &) { sinceReset.start(); })
        .store(subscriptions);
    click(tab.resetButton());
    // Any margin other than the large one will do, since the publisher's own value is not what is
    // tested here.
    ASSERT_TRUE(testsupport::waitFor([&] { return engine->contentControls()->getPageMargin() != 5.0f; },
                                engineWait));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return tab.marginDropdown()->currentText() != QStringLiteral("Large Margin"); }));
    const QString resetText = QStringLiteral("Reset to publisher format");
    // Looks in all top-level windows, as the announcing label need not be inside the tab's window.
    // The text is compared as well, because the same label may hold another message.
    auto announced = [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            for (QLabel *label : window->findChildren<QLabel *>())
                if (label->objectName() == QLatin1String("accessibilityLiveRegion")
                    && label->text() == resetText)
                    return true;
        return false;
    };
    ASSERT_TRUE(testsupport::waitFor(announced, 5000));
    // The clock is valid once the subscription above has run. Without this check the elapsed time
    // of an unstarted timer would be meaningless.
    ASSERT_TRUE(sinceReset.isValid());
    // Ten milliseconds short of the second, which leaves room for a timer that fires slightly
    // early.
    EXPECT_GE(sinceReset.elapsed(), 990);
}

TEST(ReaderBookSettings, ThePageFittingOfAPdfWritesThroughAndFollowsTheReaderOptions)
{
    OpenTab open(Kind::pdf);
    auto &tab = open.tab;
    auto *engine = open.reader.engine;
    // The book's stored choices. They are compared beside the engine's, so a control that changes
    // the page but does not save the choice is noticed.
    auto state = open.reader.coordinator->bookState();

    click(tab.fitWidthRadio());
    ASSERT_TRUE(testsupport::waitFor([&] { return engine->isFitToWidth(); }, engineWait));
    EXPECT_EQ(state->getFitWidth(), std::optional<bool>(true));
    // Both radios are checked in one condition, since the old one has to go off as the new one
    // comes on.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return tab.fitWidthRadio()->isOn() && !tab.zoomRadio()->isOn(); }));
    click(tab.fitHeightRadio());
    ASSERT_TRUE(testsupport::waitFor([&] { return engine->isFitToHeight(); }, engineWait));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return tab.fitHeightRadio()->isOn() && !tab.fitWidthRadio()->isOn(); }));

    // Dragging the zoom slider turns zoom on at once and scales the page.
    ReadAloudSlider *zoom = tab.zoomSlider();
    // The middle of the slider's own range, so the test does not depend on particular limits.
    const double target = (zoom->minValue() + zoom->maxValue()) / 2;
    dragTo(zoom, xOf(zoom, target));
    // Checked without waiting: the radio must be on as soon as the drag returns, while the engine
    // may take longer to scale the page.
    EXPECT_TRUE(tab.zoomRadio()->isOn());
    // The drag ends on a whole pixel, so the scale comes close to the target without matching it
    // exactly; 0.05 allows for that.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return std::abs(engine->scale() - target) < 0.05; }, engineWait))
        << engine->scale() << " " << target;
    // Choosing a zoom must end the page fitting that was set just before.
    EXPECT_FALSE(engine->isFitToHeight());
    EXPECT_NEAR(state->getScale().value_or(0), target, 0.05);

    // A scale chosen in the reader options moves the tab's slider.
    open.preferences->showReaderPreferences(ReaderPreferencesTab::display, nullptr,
                                            open.session.windows->readerWindow.get(), nullptr);
    QSlider *paneZoom = open.preferences->readerOptionsVC()->pageZoomSlider();
    ASSERT_TRUE(testsupport::waitFor([&] { return paneZoom->isVisible(); }, engineWait));
    paneZoom->setFocus();
    // Home takes a QSlider to its minimum, so the tab's slider must end at its own minimum too.
    QTest::keyClick(paneZoom, Qt::Key_Home);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return std::abs(zoom->doubleValue() - zoom->minValue()) < 0.01; }, engineWait))
        << zoom->doubleValue();
    open.screenshot(QStringLiteral("pdf-zoomed"));

    // Right to left: the slider shows the mirror of the scale, and the zoom radio applies the scale
    // itself.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // A second tab, made after the direction was changed, on the same reader and coordinator as
    // the first. The first tab's slider keeps serving as the unmirrored reference.
    BookSettingsViewController mirrored;
    mirrored.populate(open.reader.controller, open.preferences, open.highlighters.get(),
                      &open.readAloud);
    const double scale = engine->scale();
    // The mirror of a scale is minimum + maximum - scale. In a range of 1 to 4, a scale of 1 is
    // shown as 4 and a scale of 1.5 as 3.5.
    EXPECT_NEAR(mirrored.zoomSlider()->doubleValue(), zoom->minValue() + zoom->maxValue() - scale,
                0.01);
    QWidget rtlWindow;
    mirrored.view()->setParent(&rtlWindow);
    rtlWindow.show();
    // Kept in a variable and asserted after the direction is restored. An ASSERT here would leave
    // the test at once, with the whole application still set right to left for the tests that
    // follow.
    const bool exposed = QTest::qWaitForWindowExposed(&rtlWindow);
    if (exposed) {
        // Clears the stored scale, so the value awaited below can only come from the click on the
        // radio. If the radio applied the slider's mirrored value, the comparison with the real
        // scale would fail.
        state->setScale(std::nullopt);
        click(mirrored.zoomRadio());
        ASSERT_TRUE(testsupport::waitFor([&] {
            return state->getScale().has_value() && std::abs(*state->getScale() - scale) < 0.01;
        }));
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    ASSERT_TRUE(exposed);
    // The page must have kept its scale through the mirrored tab and the click.
    EXPECT_NEAR(engine->scale(), scale, 0.01);
}

TEST(ReaderBookSettings, TheReadAloudRowsFollowTheModelAndTheCloudSpeechStatus)
{
    OpenTab open(Kind::reflowable);
    auto &tab = open.tab;
    ReadAloudViewModel &model = open.readAloud;
    // Before the model tells anything, the status is offline.
    EXPECT_EQ(tab.cloudSpeechStatus(), 1);
    // Set after the tab was filled, so the lists have to reach the pop-ups through the model's
    // changes and not through populate().
    model.voiceList = voices("en-US", { "Samantha", "Alex" });
    model.aiVoiceList = voices("en-US", { "Ava" }, 3);

    const struct
    {
        // Written as raw numbers, which the tab's own status is compared with. By this table 0, 5
        // and 6 offer AI voices, 1 shows the offline picture, 2 and 3 bring the info button, and 4
        // and 7 show neither picture nor button.
        QNCloudSpeechStatusEnum status;
        const char *image; // "star", "offline" or "none"
        bool offered;
        bool info;
    } statuses[] = {
        { QNCloudSpeechStatusEnum(0), "star", true, false },
        { QNCloudSpeechStatusEnum(5), "star", true, false },
        { QNCloudSpeechStatusEnum(6), "star", true, false },
        { QNCloudSpeechStatusEnum(1), "offline", false, false },
        { QNCloudSpeechStatusEnum(2), "none", false, true },
        { QNCloudSpeechStatusEnum(3), "none", false, true },
        { QNCloudSpeechStatusEnum(4), "none", false, false },
        { QNCloudSpeechStatusEnum(7), "none", false, false },
    };
    for (const auto &entry : statuses) {
        const int raw = int(entry.status);
        // Assigning to the model is enough to update the tab. The checks follow without a wait, so
        // the rows have to change within the assignment.
        model.cloudSpeechStatus = entry.status;
        EXPECT_EQ(tab.cloudSpeechStatus(), raw);
        const auto &image = tab.aiVoicesButton()->trailingImage;
        // Turns the picture into a word that can be compared and printed. A picture that is
        // neither of the tab's two becomes "other", which no row of the table expects.
        const std::string shown = !image   ? "none"
            : *image == tab.starImage()    ? "star"
            : *image == tab.offlineImage() ? "offline"
                                           : "other";
        EXPECT_EQ(shown, entry.image) << raw;
        EXPECT_TRUE(tab.aiVoicesButton()->isVisible()) << raw;
        EXPECT_EQ(tab.aiVoicesButton()->isEnabled(), entry.offered) << raw;
        EXPECT_EQ(tab.aiPopup()->isEnabled(), false)
            << raw << ": device voices speak until the model prefers AI";
        EXPECT_EQ(tab.aiPopup()->currentText(),
                  entry.offered ? QStringLiteral("Ava (AI Enhanced)")
                                : QStringLiteral("Not Available"))
            << raw;
        EXPECT_EQ(tab.infoButton()->isVisible(), entry.info) << raw;
        // The status alone must not change the source: the device voices stay chosen in all eight
        // cases.
        EXPECT_TRUE(tab.deviceVoicesButton()->isOn()) << raw;
        if (entry.info) {
            // The button follows the width of the AI radio: 20 of margin, the radio's preferred
            // width and a gap of 30. A radio 150 wide puts it at 200.
            EXPECT_EQ(tab.infoButton()->x(), 20 + tab.aiVoicesButton()->sizeHint().width() + 30)
                << raw;
        }
    }

    // The info button tells why.
    model.cloudSpeechStatus = QNCloudSpeechStatusEnum(2);
    open.screenshot(QStringLiteral("read-aloud-not-allowed"));
    click(tab.infoButton());
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return tab.noArrowTooltipVC() && tab.noArrowTooltipVC()->isShown(); }));
    EXPECT_EQ(tab.noArrowTooltipVC()->titleTextField()->text(),
              QStringLiteral("Feature Not Available."));
    EXPECT_EQ(tab.noArrowTooltipVC()->descriptionTextField()->text(),
              QStringLiteral("This title does not allow for AI-enhanced voices."));
    tab.noArrowTooltipVC()->closeTooltip();

    // AI voices offered: the radios choose the source through the model.
    model.cloudSpeechStatus = QNCloudSpeechStatusEnum(0);
    click(tab.aiVoicesButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return model.preferAIReadingVoice.value(); }));
    // No AI voice was picked by hand, so choosing the source also settles on the one in the list.
    EXPECT_EQ(model.aiReadingVoice.value(), QStringLiteral("synth.ava"));
    EXPECT_TRUE(tab.aiVoicesButton()->isOn());
    // The pop-up of the chosen source is enabled and the other disabled, so a voice can be picked
    // just for the source that speaks.
    EXPECT_TRUE(tab.aiPopup()->isEnabled());
    EXPECT_FALSE(tab.voicePopup()->isEnabled());
    click(tab.deviceVoicesButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return !model.preferAIReadingVoice.value(); }));
    EXPECT_TRUE(tab.deviceVoicesButton()->isOn());
    EXPECT_FALSE(tab.aiVoicesButton()->isOn());
    choose(tab.voicePopup(), QStringLiteral("Alex"));
    // The model holds the synthesiser and the voice's identifier joined by a dot, not the name
    // shown in the pop-up.
    EXPECT_EQ(model.readingVoice.value(), QStringLiteral("synth.alex"));

    // No AI voices for the book: their rows go and the rows below move up.
    const int deviceTop = tab.deviceVoicesButton()->y();
    // The space of the two rows that go: each control's height and the gap after it, 8 for the
    // radio and 6 for the pop-up. With heights of 20 and 24 the rows below move up by 58.
    const int shift = tab.aiVoicesButton()->height() + 8 + tab.aiPopup()->height() + 6;
    model.aiVoiceList = QList<VoiceListSection>();
    EXPECT_FALSE(tab.aiVoicesButton()->isVisible());
    EXPECT_FALSE(tab.aiPopup()->isVisible());
    EXPECT_EQ(tab.deviceVoicesButton()->y(), deviceTop - shift);

    // A device voice no longer installed: the first voice, which becomes the reading voice.
    model.readingVoice = QStringLiteral("synth.gone");
    model.voiceList = voices("fr", { "Amelie", "Thomas" });
    EXPECT_EQ(tab.voicePopup()->currentText(), QStringLiteral("Amelie"));
    EXPECT_EQ(model.readingVoice.value(), QStringLiteral("synth.amelie"));

    // Languages and simplified reading.
    model.languageList = QList<LanguageItem> { { QStringLiteral("en") }, { QStringLiteral("fr") } };
    // The model gives language codes; the pop-up shows names, so "fr" at index 1 reads French.
    EXPECT_EQ(tab.languagePopup()->itemText(1), QStringLiteral("French"));
    choose(tab.languagePopup(), QStringLiteral("French"));
    EXPECT_EQ(model.selectedLanguage.value().code, QStringLiteral("fr"));
    // The opposite direction: a change in the model has to move the pop-up.
    model.selectedLanguage = LanguageItem { QStringLiteral("en") };
    EXPECT_EQ(tab.languagePopup()->currentText(), QStringLiteral("English"));
    click(tab.simplifiedCheckbox());
    ASSERT_TRUE(testsupport::waitFor([&] { return model.simplifiedContentFiltering.value(); }));
    model.simplifiedContentFiltering = false;
    EXPECT_FALSE(tab.simplifiedCheckbox()->isOn());

    // The speed: dragged past either end it stops at 0.5 and 4.0; the model's speed moves it.
    ReadAloudSlider *speed = tab.readingSpeedSlider();
    // The slider's range is a little wider than the speeds it gives, 0.4 to 4.15 against 0.5 to
    // 4.0. The ends therefore have to be limited on the way to the model.
    EXPECT_DOUBLE_EQ(speed->minValue(), 0.4);
    EXPECT_DOUBLE_EQ(speed->maxValue(), 4.15);
    const struct
    {
        // Places inside the widget: its first and its last column, beyond the speeds at both ends.
        // A drag to x = 0 must give 0.5 and not 0.4.
        int x;
        double speed;
    } drags[] = { { 0, 0.5 }, { speed->width() - 1, 4.0 } };
    for (const auto &drag : drags) {
        dragTo(speed, drag.x);
        EXPECT_NEAR(model.readingSpeed.value(), drag.speed, 1e-6) << drag.x;
    }
    model.readingSpeed = 1.5;
    EXPECT_DOUBLE_EQ(speed->doubleValue(), 1.5);
    open.screenshot(QStringLiteral("read-aloud"));

    // Without a read-aloud model the speed rests at 0.5 and the rows keep their defaults.
    BookSettingsViewController bare;
    // A null read-aloud model is allowed: the rows exist and show their resting state.
    bare.populate(open.reader.controller, open.preferences, open.highlighters.get(), nullptr);
    EXPECT_DOUBLE_EQ(bare.readingSpeedSlider()->doubleValue(), 0.5);
    EXPECT_EQ(bare.aiPopup()->currentText(), QStringLiteral("Not Available"));
    EXPECT_TRUE(bare.deviceVoicesButton()->isOn());
}

TEST(ReaderBookSettings, ThePracticeQuestionSwitches)
{
    OpenTab open(Kind::reflowable);
    auto &tab = open.tab;
    EXPECT_FALSE(tab.showDrillwiseQuestionsCheckbox()->isVisible());
    // The height without the question rows, kept to show that the content grows when they appear.
    const double withoutQuestions = tab.constraintValue();
    open.reader.panels->setHasDrillwise(true);
    // Filled a second time on the same view, after the flag changed. This also shows that
    // populate() can be repeated on a tab in use.
    tab.populate(open.reader.controller, open.preferences, open.highlighters.get(),
                 &open.readAloud);
    ASSERT_TRUE(tab.showDrillwiseQuestionsCheckbox()->isVisible());
    EXPECT_TRUE(tab.showDrillwiseNudgeCheckbox()->isVisible());
    EXPECT_GT(tab.constraintValue(), withoutQuestions);
    auto state = open.reader.coordinator->bookState();

    // Both flags are on when never set.
    EXPECT_TRUE(tab.showDrillwiseQuestionsCheckbox()->isOn());
    EXPECT_TRUE(tab.showDrillwiseNudgeCheckbox()->isOn());
    EXPECT_TRUE(tab.showDrillwiseNudgeCheckbox()->isEnabled());
    open.screenshot(QStringLiteral("practice-questions"));

    // The nudge checkbox flips its own flag.
    click(tab.showDrillwiseNudgeCheckbox());
    // This checkbox is stored in showDrillwiseInReader; the questions checkbox further down is
    // stored in showDrillwiseNudgeForEachQuestion. Keep that pairing in mind when changing either
    // one.
    ASSERT_TRUE(testsupport::waitFor([&] { return !state->showDrillwiseInReader(); }));
    EXPECT_FALSE(tab.showDrillwiseNudgeCheckbox()->isOn());

    // Questions off: the nudge is off and cannot be chosen; on again: the stored nudge flag.
    click(tab.showDrillwiseQuestionsCheckbox());
    ASSERT_TRUE(testsupport::waitFor([&] { return !tab.showDrillwiseNudgeCheckbox()->isEnabled(); }));
    EXPECT_FALSE(state->showDrillwiseNudgeForEachQuestion());
    EXPECT_FALSE(tab.showDrillwiseNudgeCheckbox()->isOn());
    // The click above had stored the nudge as off. Turning it on here, while the questions are
    // off, proves that the box reads the stored flag when the questions return, and not the state
    // it last showed.
    state->setShowDrillwiseInReader(true);
    click(tab.showDrillwiseQuestionsCheckbox());
    ASSERT_TRUE(testsupport::waitFor([&] { return tab.showDrillwiseNudgeCheckbox()->isEnabled(); }));
    EXPECT_TRUE(state->showDrillwiseNudgeForEachQuestion());
    EXPECT_TRUE(tab.showDrillwiseNudgeCheckbox()->isOn());
}

// The appearance changes while the tab shows: its ground, its labels and its
// check boxes' titles take the new appearance's colours (a title left black
// on a dark ground, or white on a light one, cannot be read).
TEST(ReaderBookSettings, TheTabTakesTheColoursOfTheAppearanceItChangesTo)
{
    auto &appearance = AppearanceService::instance();
    // The tab is built in light, so the first round of the loop below, which is dark, is a real
    // change.
    appearance.setChosenAppearance(Appearance::light);
    appearance.applyToApplication(); // as the application's main does
    OpenTab open(Kind::reflowable);
    QLabel *font = nullptr;
    for (QLabel *label : open.tab.view()->findChildren<QLabel *>()) {
        // Found by its text as a sample of the tab's plain labels.
        if (label->text() == QStringLiteral("Font"))
            font = label;
    }
    ASSERT_NE(font, nullptr);
    // Lightness of the ground of a control in the tab and of its text that
    // stands farthest from it (the text starting `fromX` in).
    const auto inkOn = [&](QWidget *widget, int fromX) {
        // Reads the painted pixels and not the palette, since a title may be drawn in another
        // colour than its palette says. Places in the view are used directly as pixels of the
        // picture, which needs a scale of one pixel per unit.
        const QImage image = open.tab.view()->grab().toImage();
        const QRect rect(widget->mapTo(open.tab.view(), QPoint(fromX, 0)), widget->size() - QSize(fromX, 0));
        // The ground is sampled at the middle of the right edge, so the widget's text must not
        // reach that far.
        const int ground = QColor(image.pixel(rect.right(), rect.center().y())).lightness();
        // Starts at the ground's own value, so a widget without visible text gives a contrast of
        // 0. With a ground of 30 and pixels of 90 and 230, the ink becomes 230.
        int ink = ground;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const int l = QColor(image.pixel(x, y)).lightness();
                if (std::abs(l - ground) > std::abs(ink - ground))
                    ink = l;
            }
        return std::pair(ground, ink);
    };
    for (const bool dark : { true, false }) {
        // Just the choice is changed, with no call to applyToApplication(): the open tab has to
        // follow by itself.
        appearance.setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        std::pair<int, int> box;
        std::pair<int, int> label;
        EXPECT_TRUE(testsupport::waitFor([&] {
            // Starts past the check box, which is about as wide as the control is high, so that
            // the box's own drawing is not taken for the title.
            box = inkOn(open.tab.favoriteCheckbox(), open.tab.favoriteCheckbox()->height() + 10);
            label = inkOn(font, 0);
            // Below 90 counts as a dark ground. Both grounds have to fit before the contrast
            // matters, because a picture taken too early still shows the old colours. The pairs
            // are declared outside so that the failure message can print the last ones measured.
            const bool groundsFit = (box.first < 90) == dark && (label.first < 90) == dark;
            return groundsFit && std::abs(box.second - box.first) >= 150 && std::abs(label.second - label.first) >= 150;
        }, engineWait)) << (dark ? "dark" : "light") << ": box " << box.first << "/" << box.second << ", label "
                        << label.first << "/" << label.second;
        open.screenshot(dark ? QStringLiteral("appearance-dark") : QStringLiteral("appearance-light"));
    }
    // The service outlives this test, so the choice is given back to the system for the next one.
    appearance.setChosenAppearance(Appearance::system);
}

// Shown in the settings window under its tab strip, the first row (the
// favourite) stands clear of the strip: a band of the tab's ground above its
// box, as between the rows below, in the light appearance and the dark.
TEST(ReaderBookSettings, TheFirstRowStandsClearOfTheTabStripInBothAppearances)
{
    auto &appearance = AppearanceService::instance();
    appearance.setChosenAppearance(Appearance::light);
    appearance.applyToApplication();
    OpenTab open(Kind::reflowable);
    // The window as the application makes it: the settings view in a layout
    // that keeps the window at least as large as its content.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout raises the window's minimum size to that of its content, so the small size asked
    // for below cannot cut the tab off.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto *settings = new SettingsViewController(&window);
    layout->addWidget(settings->view());
    window.resize(480, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *tab = new BookSettingsViewController;
    tab->view();
    tab->populate(open.reader.controller, open.preferences, open.highlighters.get(), &open.readAloud);
    // The lists run in parallel, one entry for each tab: index 0 is the general tab, here without
    // a controller, and index 1 the book's tab with its reader.
    settings->populate({ QStringLiteral("General"), QStringLiteral("The Orchard Book") }, { QImage(), QImage() },
                       { QString(), QString() }, { nullptr, tab }, { nullptr, open.reader.controller },
                       open.reader.controller, nullptr);
    // The checks below measure this tab, so it has to be the very one that the window shows.
    ASSERT_EQ(settings->bookSettingsViewController(), tab);
    CheckmarkButton *favorite = tab->favoriteCheckbox();
    CheckmarkButton *fastHighlight = tab->fastHighlightCheckbox();
    ASSERT_TRUE(testsupport::waitFor([&] { return favorite->isVisible() && fastHighlight->isVisible(); }));

    // The rows of the tab's bare ground (as at its trailing edge) above a
    // check box's box, looking down its middle from `from` (in the window);
    // -1 when the box is not found below it.
    const auto groundAbove = [&](const QImage &image, CheckmarkButton *box, int from) {
        // The box is square and stands at the control's left edge, so half the height is also half
        // its width.
        const QPoint middle = box->mapTo(&window, QPoint(box->height() / 2, 0));
        // Four pixels in from the window's right edge, in the starting row, where nothing but
        // ground is expected.
        const QRgb ground = image.pixel(window.width() - 4, from);
        // Goes down until a pixel differs from the ground. From row 40 with the box's border at 52
        // the answer is 12. The search ends at the control's lower edge or at the end of the
        // picture, whichever comes first.
        for (int y = from; y < std::min(image.height(), middle.y() + box->height()); ++y)
            if (image.pixel(middle.x(), y) != ground)
                return y - from;
        return -1;
    };
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        appearance.setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        // The strip ends where the tab's ground starts.
        const int stripBottom = settings->tabContainerBox()->geometry().bottom();
        ASSERT_EQ(settings->contentView()->mapTo(&window, QPoint()).y(), stripBottom + 1);
        int above = -1;
        int between = -1;
        EXPECT_TRUE(testsupport::waitFor([&] {
            const QImage image = window.grab().toImage();
            // The grab may come before the new colours are in place. Returning false makes
            // waitFor() take another picture instead of measuring the old appearance.
            if ((QColor(image.pixel(window.width() / 2, stripBottom + 1)).lightness() < 90) != dark)
                return false;
            above = groundAbove(image, favorite, stripBottom + 1);
            // Starts right below the favourite's control, so the same measure is taken between the
            // first two rows.
            between = groundAbove(image, fastHighlight, favorite->mapTo(&window, QPoint()).y() + favorite->height());
            // A box that was not found gives -1 and fails the first condition.
            return above >= 6 && above >= between;
        }, engineWait)) << above << " rows of ground above the first box, " << between << " between the first two";
        // The layout is checked beside the pixels: the favourite ends one divider above the next
        // row, which keeps its fixed starting place.
        EXPECT_EQ(favorite->y() + favorite->height() + int(BookSettingsViewController::dividerHeight),
                  fastHighlight->y());
        EXPECT_EQ(fastHighlight->y(), int(BookSettingsViewController::constraintStartValue));
        // The window holds the whole tab.
        EXPECT_GE(window.height(), settings->contentView()->mapTo(&window, QPoint()).y() + tab->view()->height());
        window.grab().save(artifactPath(dark ? QStringLiteral("window-first-row-dark")
                                             : QStringLiteral("window-first-row-light")));
    }
    appearance.setChosenAppearance(Appearance::system);
}
