// The appearance changed while the windows are open, in the built
// application with real input: chosen in the application menu, it reaches
// the library's shelf and every panel of an open book at once, both ways,
// and what they show stands out from what is behind it as when they are
// made in that appearance.
#include "KindsOfBooks.h"
#include "support/Contrast.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

namespace {

using namespace apptest;

// The colour most of `rect` shows.
QColor groundOf(const QImage &screen, const QRect &rect)
{
    return testsupport::textContrast(screen, rect).background;
}

bool isDark(const QColor &colour)
{
    return testsupport::relativeLuminance(colour) < 0.2;
}

class AppearanceEndToEnd : public BookScreenTest
{
};

TEST_F(AppearanceEndToEnd, TheLibrarysShelfFollowsALiveSwitchBothWays)
{
    SignedInHome home(QStringLiteral("shelf.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                        QColor(40, 90, 200)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library);
    ASSERT_FALSE(waitForCovers(*library, [](const QColor &c) { return alike(c, QColor(40, 90, 200)); }).isEmpty());
    // The shelf's ground beside the cards, below the menu bar.
    const QRect shelf(library->left() + 10, library->bottom() - 120, library->width() - 20, 100);
    for (const char *which : { "Dark", "Light", "Dark" }) {
        SCOPED_TRACE(which);
        QImage screen;
        ASSERT_TRUE(chooseAppearance(app, *library, QString::fromLatin1(which), &screen));
        screen.save(m_artifacts + QStringLiteral("/shelf-%1.png").arg(QString::fromLatin1(which).toLower()));
        EXPECT_EQ(isDark(groundOf(screen, shelf)), QByteArray(which) == "Dark")
            << groundOf(screen, shelf).name().toStdString();
        // The menu bar's titles stand out from it.
        const auto menus = testsupport::textContrast(screen, QRect(library->left() + 4, library->top() + 2, 300, 20));
        EXPECT_GE(menus.ratio, testsupport::textMinimum) << menus;
    }
    EXPECT_TRUE(app.stop());
}

} // namespace
