// The library's search in the built application, driven with real keys on
// the X display: Find leads to the Search page, typing offers the library's
// titles while the person types, Return shows the results with their tabs,
// a search without matches says so, and Escape and Find walk back to My
// Library.
#include "StoredSignIn.h"
#include "support/AppProcess.h"

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;

class LibrarySearchEndToEnd : public apptest::AppScreenTest
{
protected:
    [[nodiscard]] std::optional<QRect> waitForTitle(const QString &title, int ms = 15000)
    {
        std::optional<QRect> frame;
        if (!QTest::qWaitFor([&] { return (frame = m_x.windowFrame(title)).has_value(); }, ms))
            return std::nullopt;
        return frame;
    }
};

} // namespace

TEST_F(LibrarySearchEndToEnd, FindTypeAheadResultsAndTheWayBack)
{
    apptest::SignedInHome home(QStringLiteral("search.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                                 QColor(40, 90, 200)));
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Heron Lake Notes"),
                                                 home.sideLoadedFolder() + "/lake.epub", QColor(200, 120, 40)));
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Kappa Wren"), home.sideLoadedFolder() + "/wren.epub",
                                                 QColor(200, 60, 40)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    ASSERT_TRUE(app.waitForLog("library books: ")) << app.log().toStdString();

    // Ctrl+F: the Search page, before any search.
    pointInto(*library);
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    const auto search = waitForTitle(QStringLiteral("Search"));
    ASSERT_TRUE(search.has_value()) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("before-search view shown")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
    // The books of the last session reopen a moment after the library shows:
    // that must leave the keyboard in the field it was given.
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
    screenshot(QStringLiteral("01-search-page"));

    // Typing: the library's titles come while the person types.
    m_x.type(QStringLiteral("her"));
    ASSERT_TRUE(app.waitForLog("type-ahead books: 2")) << app.log().toStdString();
    screenshot(QStringLiteral("02-type-ahead"));

    // Return: the results with their two tabs; no book's text holds the word.
    m_x.type(QStringLiteral("on"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library search shown: 2 titles, 0 books with content, 0 in the catalogue"))
        << app.log().toStdString();
    screenshot(QStringLiteral("03-results"));

    // Escape empties the box and shows the view before a search again; a
    // second Escape walks back to My Library.
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(app.waitForLog("before-search view shown", 2)) << app.log().toStdString();
    screenshot(QStringLiteral("04-after-escape"));
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(app.waitForLog("search page left")) << app.log().toStdString();
    ASSERT_TRUE(waitForLibrary(15000).has_value());
    screenshot(QStringLiteral("05-back-to-my-library"));

    // Find again, a search without matches, then Find walks back from the field.
    const int focused = app.count("search field has the keyboard");
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(waitForTitle(QStringLiteral("Search")).has_value());
    ASSERT_TRUE(app.waitForLog("search field has the keyboard", focused + 1)) << app.log().toStdString();
    m_x.type(QStringLiteral("zzq 100"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library search shown: 0 titles, 0 books with content, 0 in the catalogue"))
        << app.log().toStdString();
    screenshot(QStringLiteral("06-no-results"));
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("Find leaves the Search page")) << app.log().toStdString();
    ASSERT_TRUE(waitForLibrary(15000).has_value()) << app.log().toStdString();
    screenshot(QStringLiteral("07-find-back"));
    EXPECT_TRUE(app.stop());
}
