// The appearance changed while the windows are open, in the built
// application with real input: chosen in the application menu, it reaches
// the library's shelf and every panel of an open book at once, both ways,
// and what they show stands out from what is behind it as when they are
// made in that appearance.
#include "KindsOfBooks.h"
#include "support/Contrast.h"
#include "support/ScreenRegions.h"
#include "support/ScreenSettling.h"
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

// The share of the pixels of `rect` of the other look's lightness: light
// ones in the dark look, dark ones in the light.
double otherLookShare(const QImage &screen, const QRect &rect, bool dark)
{
    int other = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 2)
        for (int x = rect.left(); x <= rect.right(); x += 2, ++all)
            other += (testsupport::relativeLuminance(screen.pixelColor(x, y)) > 0.45) == dark ? 1 : 0;
    return all ? double(other) / all : 0.0;
}

class AppearanceEndToEnd : public BookScreenTest
{
protected:
    // The reader window after a live switch to `which`: nearly all of it in
    // that look (words and icons aside), the panels' headings readable.
    void looksAll(RunningApplication &app, const QString &which, const QString &shot)
    {
        SCOPED_TRACE(shot.toStdString());
        QImage screen;
        ASSERT_TRUE(chooseAppearance(app, m_window, which, &screen));
        const bool dark = which == QLatin1String("Dark");
        const QRect below(m_window.left(), m_window.top() + 60, m_window.width(), m_window.height() - 60);
        // The page's own process may draw it in its new look a moment after
        // the window's screens (the more so while it lays out again beside a
        // panel just opened): what is measured is the screen once it has.
        EXPECT_TRUE(testsupport::waitFor([&] { return otherLookShare(m_x.grabScreen(), below, dark) < 0.1; }, 20000))
            << "a surface kept the look before";
        screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        screen.save(m_artifacts + QLatin1Char('/') + shot + QStringLiteral(".png"));
        EXPECT_LT(otherLookShare(screen, below, dark), 0.1) << "a surface went back to the look before";
        // Nor any band of it in the trailing panel, below its heading and box.
        const QRect panel(m_window.right() - 400, m_window.top() + 230, 400, m_window.height() - 300);
        const QList<QRect> kept = testsupport::regionsOf(
            screen, panel, [dark](const QColor &c) { return (testsupport::relativeLuminance(c) > 0.45) == dark; },
            QSize(60, 14), 2);
        EXPECT_TRUE(kept.isEmpty()) << "the panel kept a part of the look before at " << kept.value(0).x() << ","
                                    << kept.value(0).y() << " " << kept.value(0).width() << "x" << kept.value(0).height();
        // Its texts: no word the colour of its ground.
        const auto first = testsupport::textContrast(screen, QRect(panel.left() + 10, panel.top(), 380, 160));
        EXPECT_GE(first.ratio, testsupport::textMinimum) << "the panel's first words: " << first;
        // The trailing panel's heading, at its top.
        const QRect heading(m_window.right() - 360, m_window.top() + 100, 200, 50);
        const auto words = testsupport::textContrast(screen, heading);
        EXPECT_GE(words.ratio, testsupport::textMinimum) << words;
    }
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
    // The library opens on Home: its shelf is My Library.
    ASSERT_TRUE(showLibraryPage(*library, QStringLiteral("My Library")));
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

TEST_F(AppearanceEndToEnd, AnOpenBooksPanelsFollowALiveSwitchBothWays)
{
    OneBookHome home(QStringLiteral("harbour"), writeChapters, {}, OneBookHome::Contents::open);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, QStringLiteral("harbour")));
    ASSERT_TRUE(app.waitForLog("reader panels: ")) << app.log().toStdString();
    // The contents beside the page, and at the other side the search panel,
    // then the workbook in its place (their keys: Ctrl+Alt+F, Ctrl+Alt+W).
    const struct { const char *name; const char *key; } panels[] = { { "search", "f" }, { "workbook", "w" } };
    for (const auto &panel : panels) {
        pointInto(m_window);
        const int shown = app.count(QStringLiteral("reader panels: "));
        m_x.key(QString::fromLatin1(panel.key), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
        ASSERT_TRUE(app.waitForLog(QStringLiteral("reader panels: "), shown + 1)) << app.log().toStdString();
        for (const char *which : { "Dark", "Light" })
            looksAll(app, QString::fromLatin1(which),
                     QString::fromLatin1(panel.name) + QLatin1Char('-') + QString::fromLatin1(which).toLower());
    }
    EXPECT_TRUE(app.stop());
}

} // namespace
