// The reader's help and overview on a real book with real input: the More
// Options popup offers the help sheet, whose Reader Overview covers the
// window with callouts for the controls it shows (and none for the panels
// that have no subsystem yet); Tab stays on the Close button, Escape, the
// Close button and a click on the background close it, and the keyboard is
// back on the More button.
#include "ReaderTesting.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/ImageAndTextButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/help/HelpAndOnboardingCoordinator.h"
#include "app/help/HelpViewController.h"
#include "app/reader/layout/BookToolbarCoordinator.h"
#include "app/reader/layout/MoreOptionsMenuCoordinator.h"
#include "app/reader/layout/ReaderFeaturesOverlayViewController.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/shell/sheets/WindowSheets.h"
#include "support/Waits.h"

#include <QLabel>

using namespace readertest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

QByteArray overviewBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Lantern Book"));
    for (int i = 1; i <= 2; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        section.paragraphs = 30;
        writer.addSection(section);
    }
    writer.setPageCount(6);
    return writer.toByteArray();
}

bool wait(const std::function<bool()> &condition)
{
    return testsupport::waitFor(condition, 5000);
}

} // namespace

TEST(ReaderOverview, TheHelpSheetsOverviewExplainsTheControlsThereAreAndGivesTheKeyboardBack)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("lantern"), overviewBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    QWidget *window = session.windows->readerWindow.get();
    window->resize(1300, 860);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *toolbar = qobject_cast<BookToolbarCoordinator *>(reader.coordinator->bookToolbarCoordinator());
    ASSERT_NE(toolbar, nullptr);

    // The book's contents arrive: the contents panel is among the window's controls.
    ASSERT_TRUE(wait([&] { return reader.panels && reader.panels->hasContentsPanel(); }));

    // More Options: its rows are those with something behind them, Help
    // among them; no feedback survey is configured, so no Feedback.
    QTest::mouseClick(toolbar->menuButton, Qt::LeftButton);
    auto *more = qobject_cast<MoreOptionsMenuCoordinator *>(reader.coordinator->moreOptionsMenuCoordinator());
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(wait([&] { return more->currentPopup() && !more->rows().isEmpty() && more->rows().first()->isVisible(); }));
    QStringList rows;
    for (auto *row : more->rows())
        rows << row->objectName();
    EXPECT_EQ(rows, QStringList({ "printRow", "helpRow" }));
    const int helpAt = rows.indexOf(QStringLiteral("helpRow"));
    ASSERT_GE(helpAt, 0);
    // The popup takes the keyboard as it opens; until it has it, a click on
    // it only brings it to the front, as on any window.
    QWidget *popup = more->rows().first()->window();
    ASSERT_TRUE(testsupport::waitFor([&] { return popup->isActiveWindow(); }, engineWait));
    saveScreenshot(popup, QStringLiteral("01-more-options"));
    QTest::mouseClick(more->rows().at(helpAt), Qt::LeftButton);

    // The help sheet on the reader window; its Reader Overview covers the window.
    HelpAndOnboardingCoordinator *help = reader.coordinator->helpAndOnboardingCoordinator();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(wait([&] { return help->helpVC() && help->helpVC()->readerOverviewButton()->isVisible(); }));
    QWidget *sheet = WindowSheets::attachedSheet(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(help->helpVC()->whatsNewButton()->isVisible()) << "What's New waits for its onboarding";
    EXPECT_TRUE(help->helpVC()->contactSupportButton()->isVisible());
    saveScreenshot(sheet, QStringLiteral("02-help-sheet"));
    QTest::mouseClick(help->helpVC()->readerOverviewButton(), Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return !WindowSheets::attachedSheet(window) && reader.coordinator->isReaderOverviewShowing(); }));

    auto *overlay = qobject_cast<ReaderFeaturesOverlayViewController *>(reader.coordinator->featuresOverlayVC());
    ASSERT_NE(overlay, nullptr);
    // Callouts for the controls the window shows, none for panels without a subsystem.
    const QStringList callouts = overlay->calloutNames();
    for (const char *name : { "contents", "addBookmark", "backToPage", "readerPreferences", "moreOptions", "goToPage" })
        EXPECT_TRUE(callouts.contains(QLatin1String(name))) << name;
    for (const char *name : { "search", "workbook", "margin", "drillwiseTop" })
        EXPECT_FALSE(callouts.contains(QLatin1String(name))) << name;
    EXPECT_EQ(overlay->calloutText(QStringLiteral("moreOptions")), QStringLiteral("More Options\nPrint, Help and Feedback"));
    // Each callout lies inside the window.
    const QRect inside = overlay->overlayView()->rect();
    for (const QString &name : callouts)
        EXPECT_TRUE(inside.contains(overlay->calloutIcon(name)->geometry())) << qPrintable(name);
    // No callout's label covers another's label or any icon.
    for (const QString &name : callouts) {
        auto *label = overlay->overlayView()->findChild<QLabel *>(name + QStringLiteral("Label"));
        ASSERT_NE(label, nullptr) << qPrintable(name);
        for (const QString &other : callouts) {
            EXPECT_FALSE(label->geometry().intersects(overlay->calloutIcon(other)->geometry()))
                << qPrintable(name) << " covers the icon of " << qPrintable(other);
            auto *otherLabel = overlay->overlayView()->findChild<QLabel *>(other + QStringLiteral("Label"));
            if (other != name && otherLabel) {
                EXPECT_FALSE(label->geometry().intersects(otherLabel->geometry()))
                    << qPrintable(name) << " covers the label of " << qPrintable(other);
            }
        }
    }
    // The keyboard is on Close; Tab keeps it there.
    ButtonWithImageSpace *close = overlay->closeButton();
    ASSERT_TRUE(wait([&] { return close->hasFocus(); }));
    QTest::keyClick(close, Qt::Key_Tab);
    EXPECT_TRUE(close->hasFocus());
    saveScreenshot(window, QStringLiteral("03-reader-overview"));

    // Escape closes it: the window is uncovered and the More button has the keyboard.
    QTest::keyClick(close, Qt::Key_Escape);
    ASSERT_TRUE(wait([&] { return !reader.coordinator->isReaderOverviewShowing(); }));
    ASSERT_TRUE(wait([&] { return toolbar->menuButton->hasFocus(); }));

    // Shown twice, one overlay; a click on its background closes it too.
    reader.coordinator->showReaderOverview();
    reader.coordinator->showReaderOverview();
    ASSERT_TRUE(reader.coordinator->isReaderOverviewShowing());
    EXPECT_EQ(reader.coordinator->outlets().overlayView->findChildren<ReaderFeaturesOverlay *>().size(), 0);
    int overlays = 0;
    for (QObject *child : reader.coordinator->outlets().overlayView->children())
        overlays += child == overlay->overlayView() ? 1 : 0;
    EXPECT_EQ(overlays, 1);
    QTest::mouseClick(overlay->overlayView(), Qt::LeftButton, {}, QPoint(5, overlay->overlayView()->height() / 2));
    ASSERT_TRUE(wait([&] { return !reader.coordinator->isReaderOverviewShowing(); }));
}
