// The reader's three-part frame: the fitting rule, panels opening, closing
// and collapsing to the margin, the splitter states, dividers dragged with
// the mouse within their limits, a resized window refitted, step resizing
// from the book container's sizers, and the widths kept per book.
#include "ReaderStore.h"
#include "support/TestArtifacts.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/controls/buttons/DisclosureButton.h"
#include "support/Contrast.h"
#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookState.h"
#include "app/reader/layout/BasicSplitView.h"
#include "app/reader/layout/SplitviewViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"

#include "app/reader/ReaderPanels.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/QNLink.h"
#include "tessellor/core/User.h"
#include "tessellor/bookview/MemoryBookSource.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include "support/PdfWriter.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

constexpr double c = BasicSplitView::closedWidth;

// A side panel's content: a labelled page that knows when it is told.
class Panel : public ViewController, public ShowPanelViewController
{
public:
    explicit Panel(QString name) : m_name(std::move(name)) {}
    void panelVisibilityChanged(bool visible) override { told.append(visible); }
    QList<bool> told;

protected:
    QWidget *loadView() override
    {
        auto *label = new QLabel(m_name);
        label->setObjectName(m_name);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        return label;
    }

private:
    QString m_name;
};

// The margin beside the page, as the split view drives it.
class Margin : public MarginGutter
{
public:
    Margin() : panel(QStringLiteral("margin")) {}
    ViewController *gutterViewController() override { return &panel; }
    void setRightGutterExpanded(bool expanded, double) override { lastExpanded = expanded; }
    void finishExpansionChange(bool toggled) override { finished.append(toggled); }
    void gutterExpansionChanged(bool) override {}
    void setExpandedGutterWidth(double width) override { expandedWidth = width; }
    void moveKeyFocus(QWidget *) override {}
    void setSurfacesDark(bool on) override { dark = on; }
    Panel panel;
    std::optional<bool> dark;
    bool lastExpanded = false;
    QList<bool> finished;
    double expandedWidth = 0;
};

class SplitViewTest : public readertest::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        AccessibilitySettings::instance().setReduceMotion(true);
        state = std::make_shared<BookState>(QStringLiteral("layout-book"));
    }
    void TearDown() override
    {
        controller.reset();
        window.reset();
        AccessibilitySettings::instance().setReduceMotion(false);
        StoreTest::TearDown();
    }

    // A window of `width` with a configured split view and the book in the
    // centre; `bookVC` is the book view the split view resizes, if any.
    BasicSplitView *open(int width, tessellor::ViewerBookViewController *bookVC = nullptr)
    {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Split view"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        controller = std::make_unique<SplitviewViewController>();
        layout->addWidget(controller->view());
        window->resize(width, 600);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        BasicSplitView *split = controller->splitView();
        EXPECT_TRUE(testsupport::waitFor([&] { return split->width() == width; }, 5000));
        bool configured = false;
        [](SplitviewViewController *controller, tessellor::ViewerBookViewController *bookVC,
           std::shared_ptr<BookState> state, bool &done) -> QCoro::Task<> {
            co_await controller->configure(bookVC, state, Qt::blue, Qt::gray, QSize(900, 600));
            done = true;
        }(controller.get(), bookVC, state, configured);
        EXPECT_TRUE(testsupport::waitFor([&] { return configured; }, 5000));
        split->presentInCenterPanel(&book);
        return split;
    }

    template<typename Task> void run(Task task)
    {
        bool done = false;
        [](Task task, bool &done) -> QCoro::Task<> {
            co_await task();
            done = true;
        }(std::move(task), done);
        ASSERT_TRUE(testsupport::waitFor([&] { return done; }, 5000));
    }

    void openIndex(BasicSplitView *split, bool visible = true)
    {
        run([&]() -> QCoro::Task<> { co_await split->setIndexPanel(&contents, QStringLiteral("Contents"), visible); });
    }
    void openDetails(BasicSplitView *split)
    {
        run([&]() -> QCoro::Task<> { co_await split->showDetailsPanel(&search, QStringLiteral("Search Book"), false); });
    }

    QString screenshot(const QString &name) const
    {
        const QString path = testsupport::artifactPath(name + QStringLiteral(".png"));
        window->grab().save(path);
        return path;
    }

    std::shared_ptr<BookState> state;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<SplitviewViewController> controller;
    Panel book { QStringLiteral("book") };
    Panel contents { QStringLiteral("contents") };
    Panel search { QStringLiteral("search") };
};

// Panels that only resize, for the book container's sizers.
class SizerPanels : public ReaderPanels
{
public:
    explicit SizerPanels(BasicSplitView *split) : m_split(split) {}
    QCoro::Task<> start(QSize, QString, bool) override { co_return; }
    void embedSplitView(BookViewController *, QWidget *) override {}
    void tearDown() override {}
    BookContainerViewController *bookContainerVC() override { return nullptr; }
    std::shared_ptr<BookState> bookState() const override { return nullptr; }
    TrailingPanelType trailingPanelType() const override { return TrailingPanelType::none; }
    base::Publisher<bool> hasDrillwise() const override { return base::just(false); }
    bool hasDrillwiseValue() const override { return false; }
    base::Publisher<QList<std::pair<QString, OptionalLocation>>> pageLabels() const override
    {
        return base::just(QList<std::pair<QString, OptionalLocation>>());
    }
    QCoro::Task<> setTrailingVC(TrailingPanelType, bool, bool, bool) override { co_return; }
    QCoro::Task<> onOpenBook(std::shared_ptr<tessellor::QNLink>, OptionalLocation, std::optional<QString>,
                             std::optional<TrailingPanelType>) override
    {
        co_return;
    }
    QCoro::Task<> toggleDrillwiseQuestions() override { co_return; }
    QCoro::Task<bool> adjustPanelWidth(bool leftDivider, bool moveLeft, double by) override
    {
        const bool changed = co_await m_split->adjustPanelWidth(leftDivider, moveLeft, by);
        co_return changed;
    }

private:
    BasicSplitView *m_split;
};

} // namespace

TEST_F(SplitViewTest, TheFittingRuleKeepsTheCentreAndEveryPanelWithinItsLimits)
{
    struct Case
    {
        int width;
        double index, details;
        std::optional<std::pair<double, double>> expected;
    };
    const Case cases[] = {
        { 1200, 434, 434, std::pair { 426.0, 426.0 } }, // the centre would get 326: both give up 8
        { 1200, 85, 85, std::pair { 85.0, 85.0 } },
        { 1200, 50, 200, std::pair { 85.0, 300.0 } }, // closed below 85, open at least 300
        { 900, 434, 434, std::nullopt }, // 300 + 342 + 300 + 6 = 948 > 900
        { 900, 85, 434, std::pair { 85.0, 434.0 } },
        { 800, 85, 434, std::pair { 85.0, 800 - 85 - 342 - 6.0 } }, // the details panel gives way to the centre
        { 1000, 800, 310, std::pair { 352.0, 300.0 } }, // never below 300, the wider one gives more
        { 517, 85, 85, std::nullopt },
        { 518, 85, 85, std::pair { 85.0, 85.0 } },
    };
    for (const Case &test : cases) {
        BasicSplitView split;
        split.resize(test.width, 400);
        EXPECT_EQ(split.fittedPanelWidths(test.index, test.details), test.expected)
            << test.width << " " << test.index << " " << test.details;
    }
}

TEST_F(SplitViewTest, StoredWidthsAreNormalisedWhenRead)
{
    const std::pair<qint64, double> cases[] = { { 50, 434 }, { 85, 434 }, { 200, 300 }, { 500, 500 }, { 1000, 876 } };
    for (const auto &[stored, expected] : cases) {
        state->setInt(stored, BookState::tocWidthKey);
        BasicSplitView split;
        split.bookState = state;
        split.loadSavedPanelWidths();
        EXPECT_EQ(split.lastIndexPanelVisibleSize(), expected) << stored;
        EXPECT_EQ(split.lastDetailsPanelVisibleSize(), 434);
    }
}

TEST_F(SplitViewTest, PanelsOpenCloseAndGiveWayWhenTheyDoNotFit)
{
    BasicSplitView *split = open(1200);
    EXPECT_EQ(split->leftWidth(), c);
    EXPECT_EQ(split->rightWidth(), c);
    EXPECT_EQ(split->splittersState.value(), BasicSplitView::SplitterPair(SplitterSizability::none, SplitterSizability::none));
    screenshot(QStringLiteral("01-panels-closed"));

    openIndex(split);
    EXPECT_EQ(split->indexPanelVisible.value(), true);
    EXPECT_EQ(split->leftWidth(), 434);
    EXPECT_TRUE(split->leftMovableView()->isVisible());
    EXPECT_EQ(contents.told.last(), true);
    EXPECT_EQ(split->splittersState.value().first, SplitterSizability::both);

    openDetails(split);
    // 434 + 434 leave the centre 326: both panels give up 8.
    EXPECT_EQ(split->leftWidth(), 426);
    EXPECT_EQ(split->rightWidth(), 426);
    EXPECT_EQ(split->centerPanel()->width(), 1200 - 426 - 426 - 6);
    EXPECT_EQ(split->detailsPanelVisible.value(), true);
    screenshot(QStringLiteral("02-both-panels-open"));

    run([&]() -> QCoro::Task<> { co_await split->setIndexPanelVisible(false, false); });
    EXPECT_EQ(split->indexPanelVisible.value(), false);
    EXPECT_EQ(split->leftWidth(), c);
    EXPECT_FALSE(split->leftMovableView()->isVisible());
    EXPECT_EQ(contents.told.last(), false);

    run([&]() -> QCoro::Task<> { co_await split->showDetailsPanel(nullptr, QString(), false); });
    EXPECT_EQ(split->rightWidth(), c);
    EXPECT_EQ(split->detailsPanelVisible.value(), false);
    EXPECT_EQ(split->currentDetailsPanelViewController(), nullptr);
}

TEST_F(SplitViewTest, ADividerIsASplitterWithItsPlaceAsValueWhileItCanResizeItsPanel)
{
    BasicSplitView *split = open(1200);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(split);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::Grouping);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Book"));
    QAccessibleInterface *dividers[2] = { QAccessible::queryAccessibleInterface(split->divider(0)),
                                          QAccessible::queryAccessibleInterface(split->divider(1)) };
    for (QAccessibleInterface *divider : dividers) {
        ASSERT_NE(divider, nullptr);
        EXPECT_GE(view->indexOfChild(divider), 0) << "a divider is one of the split view's elements";
    }
    // Role, name and value range of each divider, as panels open and close.
    struct Expected
    {
        QAccessible::Role role;
        const char *name;
        double value, minimum, maximum;
    };
    const auto check = [&](int index, const Expected &expected, const char *when) {
        QAccessibleInterface *divider = dividers[index];
        EXPECT_EQ(divider->role(), expected.role) << when << " divider " << index;
        EXPECT_EQ(divider->text(QAccessible::Name), QString::fromLatin1(expected.name)) << when << " divider " << index;
        QAccessibleValueInterface *value = divider->valueInterface();
        if (expected.role == QAccessible::NoRole) {
            EXPECT_EQ(value, nullptr) << when << " divider " << index;
            return;
        }
        ASSERT_NE(value, nullptr) << when << " divider " << index;
        EXPECT_EQ(value->currentValue().toDouble(), expected.value) << when << " divider " << index;
        EXPECT_EQ(value->minimumValue().toDouble(), expected.minimum) << when << " divider " << index;
        EXPECT_EQ(value->maximumValue().toDouble(), expected.maximum) << when << " divider " << index;
    };
    const Expected none { QAccessible::NoRole, "", 0, 0, 0 };
    check(0, none, "both closed");
    check(1, none, "both closed");

    // The contents panel (434) opens: the left divider moves it between 300
    // and the room a 342 centre leaves beside the closed details side.
    openIndex(split);
    check(0, { QAccessible::Splitter, "Left divider", 434, 300, 1200 - 6 - c - 342 }, "contents open");
    check(1, none, "contents open");

    // Setting the value moves the divider as a drag does, within its limits.
    const struct { double asked; double width; } moves[] = { { 520, 520 }, { 120, 300 }, { 1100, 1200 - 6 - c - 342 } };
    for (const auto &move : moves) {
        dividers[0]->valueInterface()->setCurrentValue(move.asked);
        EXPECT_EQ(split->leftWidth(), move.width) << move.asked;
        EXPECT_EQ(dividers[0]->valueInterface()->currentValue().toDouble(), move.width) << move.asked;
    }
    dividers[0]->valueInterface()->setCurrentValue(500);

    // The details panel opens beside it: the right divider stands at its left edge.
    openDetails(split);
    const double right = split->rightWidth();
    ASSERT_GT(right, c);
    check(1, { QAccessible::Splitter, "Right divider", 1200 - right - 3,
               std::max(split->leftWidth() + 342 + 3, 1200 - 3 - 876.0), 1200 - 300 - 3 }, "both open");

    // While the reader's overlay covers the window the split view has no role.
    controller->setAccessibilityRolesHidden(true);
    EXPECT_EQ(view->role(), QAccessible::NoRole);
    EXPECT_TRUE(view->text(QAccessible::Name).isEmpty());
    controller->setAccessibilityRolesHidden(false);
    EXPECT_EQ(view->role(), QAccessible::Grouping);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Book"));

    // Closed again, the contents panel's divider is no splitter.
    run([&]() -> QCoro::Task<> { co_await split->setIndexPanelVisible(false, false); });
    check(0, none, "contents closed");
    EXPECT_EQ(dividers[1]->role(), QAccessible::Splitter);
}

TEST_F(SplitViewTest, InANarrowWindowTheOtherPanelGivesWay)
{
    BasicSplitView *split = open(900);
    openIndex(split);
    EXPECT_EQ(split->leftWidth(), 434);
    // Both cannot be open in 900: the contents panel closes for the details panel.
    openDetails(split);
    EXPECT_EQ(split->indexPanelVisible.value(), false);
    EXPECT_EQ(split->leftWidth(), c);
    EXPECT_EQ(split->rightWidth(), 434);
    // Asking for the contents panel again: without a margin the details panel closes.
    run([&]() -> QCoro::Task<> { co_await split->setIndexPanelVisible(true, false); });
    EXPECT_EQ(split->indexPanelVisible.value(), true);
    EXPECT_EQ(split->detailsPanelVisible.value(), false);
    EXPECT_EQ(split->leftWidth(), 434);
    EXPECT_EQ(split->rightWidth(), c);
}

TEST_F(SplitViewTest, TheContentsPanelClosesWhenTheWindowIsTooNarrowForBoth)
{
    for (const auto &[width, closes] : { std::pair { 1300, false }, std::pair { 880, true } }) {
        BasicSplitView *split = open(1300);
        openIndex(split);
        run([&]() -> QCoro::Task<> {
            co_await split->setIndexPanelVisible(true, false);
        });
        openDetails(split);
        ASSERT_EQ(split->indexPanelVisible.value(), true);
        window->resize(width, 600);
        ASSERT_TRUE(testsupport::waitFor([&] { return split->width() == width; }, 5000));
        run([&]() -> QCoro::Task<> { co_await split->closeIndexPanelIfTooNarrow(); });
        EXPECT_EQ(split->indexPanelVisible.value(), !closes) << width;
    }
}

TEST_F(SplitViewTest, AWindowResizeRefitsThePanels)
{
    BasicSplitView *split = open(1400);
    openIndex(split);
    openDetails(split);
    EXPECT_EQ(split->leftWidth(), 434);
    EXPECT_EQ(split->rightWidth(), 434);
    // Narrower: both shrink so that the centre keeps 342.
    window->resize(1100, 600);
    ASSERT_TRUE(testsupport::waitFor([&] { return split->centerPanel()->width() == 342; }, 5000));
    EXPECT_EQ(split->leftWidth(), (1100 - 342 - 6) / 2.0);
    // Too narrow for both: the contents panel closes, the details panel stays.
    window->resize(800, 600);
    ASSERT_TRUE(testsupport::waitFor([&] { return split->indexPanelVisible.value() == false; }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return split->centerPanel()->width() >= 342; }, 5000));
    EXPECT_EQ(split->leftWidth(), c);
    EXPECT_GE(split->rightWidth(), 300);
    screenshot(QStringLiteral("03-narrow-window"));
}

TEST_F(SplitViewTest, DraggingADividerStopsAtThePanelAndCentreLimits)
{
    BasicSplitView *split = open(1400);
    openIndex(split);
    SplitDivider *divider = split->divider(0);
    const QPoint grab(1, 300);
    auto dragTo = [&](int x) {
        QTest::mousePress(divider, Qt::LeftButton, Qt::NoModifier, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab), divider->mapToGlobal(QPointF(grab)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // Move in steps to the target, as a hand would.
        const int from = divider->mapTo(split, grab).x();
        for (int step = 1; step <= 10; ++step) {
            const QPoint local = divider->mapFrom(split, QPoint(from + (x - from) * step / 10, 300));
            QMouseEvent moveEvent(QEvent::MouseMove, QPointF(local), divider->mapToGlobal(QPointF(local)), Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(divider, &moveEvent);
        }
        const QPoint end = divider->mapFrom(split, QPoint(x, 300));
        QTest::mouseRelease(divider, Qt::LeftButton, Qt::NoModifier, end);
    };
    dragTo(600);
    EXPECT_EQ(split->leftWidth(), 599);
    EXPECT_EQ(split->lastIndexPanelVisibleSize(), 599);
    dragTo(100); // below the smallest open panel
    EXPECT_EQ(split->leftWidth(), 300);
    dragTo(1300); // above the largest panel
    EXPECT_EQ(split->leftWidth(), 876);
    EXPECT_EQ(split->splittersState.value().first, SplitterSizability::shrink);
    // With the details panel open the centre keeps 342.
    openDetails(split);
    dragTo(1300);
    EXPECT_EQ(split->centerPanel()->width(), 342);
    // A closed panel's divider does not move.
    run([&]() -> QCoro::Task<> { co_await split->setIndexPanelVisible(false, false); });
    dragTo(600);
    EXPECT_EQ(split->leftWidth(), c);
    screenshot(QStringLiteral("04-after-drags"));
}

TEST_F(SplitViewTest, StepResizingKeepsToTheLimitsAndReportsWhatItDid)
{
    BasicSplitView *split = open(1400);
    state->setInt(310, BookState::tocWidthKey);
    split->loadSavedPanelWidths();
    openIndex(split);
    ASSERT_EQ(split->leftWidth(), 310);
    auto step = [&](bool leftDivider, bool moveLeft, double by) {
        bool changed = false;
        run([&]() -> QCoro::Task<> { changed = co_await split->adjustPanelWidth(leftDivider, moveLeft, by); });
        return changed;
    };
    // The left divider moving left narrows the contents panel: 310 by 20 stops at 300.
    EXPECT_TRUE(step(true, true, 20));
    EXPECT_EQ(split->leftWidth(), 300);
    EXPECT_FALSE(step(true, true, 1));
    EXPECT_EQ(split->leftWidth(), 300);
    // Moving right widens it.
    EXPECT_TRUE(step(true, false, 10));
    EXPECT_EQ(split->leftWidth(), 310);
    // The right divider of a closed details panel cannot move it below its closed width.
    EXPECT_FALSE(step(false, false, 10));
    EXPECT_EQ(split->rightWidth(), c);
    // A step that would leave the centre below 342 is refused.
    openDetails(split);
    const double right = split->rightWidth();
    const double room = split->centerPanel()->width() - 342;
    EXPECT_FALSE(step(false, true, room + 3 + 1));
    EXPECT_EQ(split->rightWidth(), right);
}

TEST_F(SplitViewTest, TheBookContainersSizersMoveTheDividerTheWayTheArrowPoints)
{
    BasicSplitView *split = open(1400);
    openIndex(split);
    // The container's sizers resize through the panels of the reader.
    SizerPanels panels(split);
    BookContainerViewController container;
    container.view();
    container.bookPanelsCoordinator = &panels;
    container.setSizerStates(split->splittersState.value().first, split->splittersState.value().second);
    BasicView *leading = container.leadingSizerView();
    const double before = split->leftWidth();
    QTest::keyClick(leading, Qt::Key_Left);
    ASSERT_TRUE(testsupport::waitFor([&] { return split->leftWidth() == before - 1; }, 3000)) << split->leftWidth();
    QTest::keyClick(leading, Qt::Key_Right);
    QTest::keyClick(leading, Qt::Key_Right);
    ASSERT_TRUE(testsupport::waitFor([&] { return split->leftWidth() == before + 1; }, 3000)) << split->leftWidth();
}

TEST_F(SplitViewTest, PanelWidthsAreKeptPerBookAtMostEveryFiveSeconds)
{
    BasicSplitView *split = open(1400);
    // Configuration alone stores nothing.
    EXPECT_EQ(state->getInt(BookState::tocWidthKey, -1), -1);
    openIndex(split);
    // The first width comes at the end of the first interval (the empty
    // width published at binding took its start).
    ASSERT_TRUE(testsupport::waitFor([&] { return state->getInt(BookState::tocWidthKey, -1) == 434; }, 8000));
    for (double width : { 500.0, 520.0, 533.9 })
        split->dragDivider(0, width);
    // The latest width of the interval arrives at its end, whole.
    ASSERT_TRUE(testsupport::waitFor([&] { return state->getInt(BookState::tocWidthKey, -1) == 533; }, 8000));
    // Another book keeps its own widths.
    EXPECT_EQ(BookState(QStringLiteral("other-book")).getInt(BookState::tocWidthKey, -1), -1);
    // The next split view of the book opens the panel at that width.
    BasicSplitView again;
    again.bookState = state;
    again.loadSavedPanelWidths();
    EXPECT_EQ(again.lastIndexPanelVisibleSize(), 533);
}

TEST_F(SplitViewTest, TheMarginCollapsesAndExpandsAndRemembersItsState)
{
    BasicSplitView *split = open(1300);
    Margin margin;
    auto *button = new DisclosureButton;
    run([&]() -> QCoro::Task<> { co_await split->setGutter(&margin, button); });
    // Collapsed: a closed-width strip of the margin shows, with its button.
    EXPECT_TRUE(split->gutterVisible());
    EXPECT_EQ(split->rightWidth(), c);
    EXPECT_TRUE(split->rightMovableView()->isVisible());
    EXPECT_EQ(split->rightMovableView()->x(), 0);
    EXPECT_TRUE(button->isVisible());
    screenshot(QStringLiteral("05-margin-collapsed"));
    // Its chevron on its disc, 3:1 (drawn plain, it stood out 1.35:1 on a dark page).
    const QImage drawn = button->grab().toImage();
    const auto chevron = testsupport::textContrast(drawn, QRect(button->rect().center() - QPoint(8, 8), QSize(16, 16)));
    EXPECT_GE(chevron.ratio, testsupport::controlMinimum) << "the margin's chevron: " << chevron;
    EXPECT_EQ(chevron.background, QColor(Qt::white)) << "the margin's chevron: " << chevron;

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return split->rightWidth() == 434; }, 3000));
    EXPECT_TRUE(split->gutterExpanded.value());
    EXPECT_TRUE(state->gutterExpanded());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Margin notes, Expanded, click to collapse"));
    screenshot(QStringLiteral("06-margin-expanded"));

    // A details panel replaces the margin; closing it brings the margin back expanded.
    openDetails(split);
    EXPECT_FALSE(split->gutterVisible());
    run([&]() -> QCoro::Task<> { co_await split->showDetailsPanel(nullptr, QString(), false); });
    EXPECT_TRUE(split->gutterVisible());
    EXPECT_EQ(split->currentDetailsPanelViewController(), &margin.panel);
    EXPECT_EQ(split->rightWidth(), 434);

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return split->rightWidth() == c; }, 3000));
    EXPECT_FALSE(state->gutterExpanded());
    EXPECT_EQ(button->angle(), 0);
    // The button takes the keyboard half a second later.
    ASSERT_TRUE(testsupport::waitFor([&] { return button->hasFocus(); }, 3000));
}

TEST_F(SplitViewTest, AnAnimatedPanelChangeEndsInTheFinalLayout)
{
    AccessibilitySettings::instance().setReduceMotion(false);
    BasicSplitView *split = open(1200);
    bool done = false;
    [](BasicSplitView *split, Panel *contents, bool &done) -> QCoro::Task<> {
        co_await split->setIndexPanel(contents, QStringLiteral("Contents"), false);
        co_await split->setIndexPanelVisible(true, true);
        done = true;
    }(split, &contents, done);
    ASSERT_TRUE(testsupport::waitFor([&] { return split->isAnimating(); }, 3000));
    EXPECT_TRUE(split->dividersHidden());
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }, 5000));
    EXPECT_FALSE(split->isAnimating());
    EXPECT_FALSE(split->dividersHidden());
    EXPECT_EQ(split->leftWidth(), 434);
    EXPECT_EQ(split->leftMovableView()->x(), 0);
}

TEST_F(SplitViewTest, TheEndOfTheAnimatedResizeComesOnceAfterTheLastChange)
{
    // A PDF's pages keep their size while a panel slides, and fit once at the end.
    auto source = std::make_shared<tessellor::MemoryBookSource>(QStringLiteral("sliding-pdf"),
                                                                tessellor::BookViewSource::Kind::pdf);
    source->setPdf(testsupport::PdfWriter().setPageCount(2).toByteArray());
    const auto bookVC = tessellor::ViewerBookViewController::create(source);
    BasicSplitView *split = open(1300, bookVC.get());
    ASSERT_TRUE(testsupport::waitFor([&] { return !controller->isEndOfAnimatedResizePending(); }, 5000));
    ASSERT_FALSE(bookVC->isAnimatingResize());
    const int delay = SplitviewViewController::endAnimatedResizeDelayMs;

    // A panel opens: the pages hold their size until the end comes.
    openDetails(split);
    EXPECT_TRUE(bookVC->isAnimatingResize());
    EXPECT_TRUE(controller->isEndOfAnimatedResizePending());
    // Nothing runs for longer than the delay (the first change's end is
    // overdue, not yet delivered), then the panel closes: the end waits for
    // the delay after this last change.
    QThread::msleep(delay + 300);
    // Taken before the change arms its timer, so that the time measured is
    // never shorter than the timer's own.
    QElapsedTimer sinceLastChange;
    sinceLastChange.start();
    bool closed = false;
    [](BasicSplitView *split, bool &closed) -> QCoro::Task<> {
        co_await split->showDetailsPanel(nullptr, QString(), false);
        closed = true;
    }(split, closed);
    ASSERT_TRUE(closed) << "the panel did not close at once";
    ASSERT_TRUE(testsupport::waitFor([&] { return !bookVC->isAnimatingResize(); }, delay + 10000));
    // A coarse timer may fire up to a twentieth early, and the clock counts
    // whole milliseconds; the end of the earlier change, long overdue, would
    // come at once.
    EXPECT_GE(sinceLastChange.elapsed(), delay * 9 / 10) << "the end came for an earlier change";

    // Once: no end of an earlier change comes after it. The next resize
    // that begins stays held (a fixed time proves nothing ends it).
    bookVC->beginAnimatedResize();
    testsupport::wait(delay + 300);
    EXPECT_TRUE(bookVC->isAnimatingResize()) << "a second end came";
    bookVC->endAnimatedResize();
}

// Around a dark page the dividers and the margin are dark as well, a margin
// that comes later too; back on a light page they are light again.
TEST_F(SplitViewTest, AroundADarkPageTheDividersAndTheMarginAreDark)
{
    BasicSplitView *split = open(1300);
    openIndex(split);
    const auto dividerColour = [&] {
        QWidget *divider = split->divider(0);
        EXPECT_TRUE(divider->isVisible());
        return divider->grab().toImage().pixelColor(divider->width() / 2, divider->height() / 2);
    };
    const QString name = QStringLiteral("PaletteNavbarAndButtonsBackground");
    const QColor light = PaletteColors::assetColor(name, false);
    const QColor dark = PaletteColors::assetColor(name, true);
    ASSERT_NE(light, dark);
    EXPECT_EQ(dividerColour(), light);

    controller->setSurfacesDark(true);
    EXPECT_EQ(dividerColour(), dark);
    Margin margin;
    run([&]() -> QCoro::Task<> { co_await split->setGutter(&margin, new DisclosureButton); });
    EXPECT_EQ(margin.dark, true);
    screenshot(QStringLiteral("10-dark-surfaces"));

    controller->setSurfacesDark(false);
    EXPECT_EQ(dividerColour(), light);
    EXPECT_EQ(margin.dark, false);
}

TEST_F(SplitViewTest, TheControllerAddsAPanelOnceAndRemovesOnlyItsOwn)
{
    SplitviewViewController controller;
    Panel panel(QStringLiteral("child"));
    controller.addChildIfNeeded(&panel);
    controller.addChildIfNeeded(&panel);
    EXPECT_EQ(controller.childViewControllers().size(), 1);
    Panel stranger(QStringLiteral("stranger"));
    QWidget holder;
    stranger.view()->setParent(&holder);
    controller.remove(&stranger);
    EXPECT_EQ(stranger.view()->parentWidget(), &holder);
    controller.remove(&panel);
    EXPECT_TRUE(controller.childViewControllers().isEmpty());
}
