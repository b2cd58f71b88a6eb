// The library window's menus in the built application, driven with real
// input on the X display the tests run on: Find leads to the Search page and
// Escape back to the shelf, Update Library runs the library's update, My Account and Sign Out are
// chosen from the application menu, About shows the version, and the
// sign-out asks first and ends on the sign-in page; a side-loaded import of
// several files ends on the library's summary of it and of the folder's
// earlier files, saying which books it held already; Remove from Device
// takes a side-loaded book and its file; a link in a book to another book of the library, clicked on
// the page, is followed by the library, which opens that book.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/Waits.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;

class LibraryMenusEndToEnd : public apptest::AppScreenTest
{
protected:
    // A click on a menu of the menu bar, `x` points from the window's left edge.
    ::testing::AssertionResult openMenu(const QRect &library, int x)
    {
        return menuOpens([&] { m_x.click(library.topLeft() + QPoint(x, 10)); });
    }
};

} // namespace

TEST_F(LibraryMenusEndToEnd, FindUpdateLibraryMyAccountAndSignOutWorkFromTheMenus)
{
    apptest::SignedInHome home(QStringLiteral("menus.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                                 QColor(40, 90, 200)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("startLibrary()")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    screenshot(QStringLiteral("01-library"));

    // Ctrl+F: the Search page; Escape in its empty box walks back to My Library.
    pointInto(*library);
    m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog("before-search view shown")) << app.log().toStdString();
    EXPECT_TRUE(testsupport::waitFor([&] { return m_x.windowFrame(QStringLiteral("Search")).has_value(); }, 10000));
    screenshot(QStringLiteral("02-after-find"));
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(app.waitForLog("search page left")) << app.log().toStdString();
    ASSERT_TRUE(waitForLibrary(15000).has_value());

    // File ▸ Update Library (its mnemonic is U): the library updates.
    ASSERT_TRUE(openMenu(*library, 92));
    screenshot(QStringLiteral("03-file-menu"));
    m_x.key(QStringLiteral("u"));
    ASSERT_TRUE(app.waitForLog("updating library from menubar")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("main_menu_sync_books")) << app.log().toStdString();

    // Pagemoor ▸ My Account (its mnemonic is M): the account page goes to the browser.
    ASSERT_TRUE(waitForLibrary().has_value());
    ASSERT_TRUE(openMenu(*library, 30));
    screenshot(QStringLiteral("04-application-menu"));
    m_x.key(QStringLiteral("m"));
    ASSERT_TRUE(app.waitForLog("main_menu_my_account")) << app.log().toStdString();

    // Pagemoor ▸ About (its first item): the About window shows the version.
    const int windowsWithoutMenu = m_x.viewableWindows();
    ASSERT_TRUE(openMenu(*library, 30));
    m_x.click(library->topLeft() + QPoint(80, 35));
    ASSERT_TRUE(app.waitForLog("main_menu_about")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("About window shows: Version ") + QStringLiteral(PAGEMOOR_VERSION)))
        << app.log().toStdString();
    const auto about = waitForWindow(QStringLiteral("About Pagemoor"));
    ASSERT_TRUE(about.has_value());
    screenshot(QStringLiteral("05-about"));
    // Ctrl+W closes the About window, which the command brought forward with the keyboard.
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("About Pagemoor")));
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(waitWindowGone(QStringLiteral("About Pagemoor")));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.viewableWindows() <= windowsWithoutMenu; }, 10000))
        << "a menu or the About window stayed open";

    // Pagemoor ▸ Sign Out (third from the bottom): asked first, then signed out.
    ASSERT_TRUE(openMenu(*library, 30));
    for (int i = 0; i < 3; ++i)
        m_x.key(QStringLiteral("Up"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("askQuestion: Sign Out")) << app.log().toStdString();
    screenshot(QStringLiteral("06-sign-out-question"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("main_menu_sign_out")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("The sign-in page is shown", 1, 60000)) << app.log().toStdString();
    screenshot(QStringLiteral("07-signed-out"));
    EXPECT_TRUE(app.stop());
}

TEST_F(LibraryMenusEndToEnd, ASideLoadedImportOfSeveralFilesShowsTheLibrarysSummary)
{
    apptest::SignedInHome home(QStringLiteral("import.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    // A book side-loaded in an earlier run, and a file there that never became a book.
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                                 QColor(40, 90, 200)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    {
        QFile stale(home.sideLoadedFolder() + "/stale.epub");
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("not a book");
    }

    // A second launch hands over a book and a damaged file.
    const QString book = home.path("Kappa Wren.epub");
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Kappa Wren"), book, QColor(200, 60, 40)));
    const QString damaged = home.path("Damaged.epub");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK not really a book");
    }
    QProcess second;
    second.setProcessEnvironment(home.m_environment);
    second.start(QStringLiteral(PAGEMOOR_APP_PATH), { book, damaged });
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);

    // The summary: this import, then the folder's earlier files.
    ASSERT_TRUE(app.waitForLog("askQuestion: Import Book")) << app.log().toStdString();
    const QString log = app.log();
    EXPECT_TRUE(log.contains("Successfully imported 1:")) << log.toStdString();
    EXPECT_TRUE(log.contains("'Kappa Wren' - 'Kappa Wren.epub'")) << log.toStdString();
    EXPECT_TRUE(log.contains("Failed importing 1:")) << log.toStdString();
    EXPECT_TRUE(log.contains("'Damaged.epub'")) << log.toStdString();
    EXPECT_TRUE(log.contains("Previous successful imports 1:")) << log.toStdString();
    EXPECT_TRUE(log.contains("Previous failed imports 1:")) << log.toStdString();
    screenshot(QStringLiteral("01-import-summary"));
    // The book is in the folder, the damaged file is not kept, earlier files are only listed.
    EXPECT_TRUE(QFile::exists(home.sideLoadedFolder() + "/Kappa Wren.epub"));
    EXPECT_FALSE(QFile::exists(home.sideLoadedFolder() + "/Damaged.epub"));
    EXPECT_TRUE(QFile::exists(home.sideLoadedFolder() + "/stale.epub"));
    // OK ends the summary; nothing more is asked.
    pointInto(*library);
    m_x.key(QStringLiteral("Return"));
    screenshot(QStringLiteral("02-after-ok"));
    EXPECT_EQ(app.count("askQuestion: "), 1);
    EXPECT_TRUE(app.stop());
}

// Books handed over that the library holds already are said to be so, not
// imported; the summary names the books it did import.
TEST_F(LibraryMenusEndToEnd, AnImportSaysWhichBooksItImportedAndWhichTheLibraryHeldAlready)
{
    apptest::SignedInHome home(QStringLiteral("again.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Kappa Wren"), home.sideLoadedFolder() + "/wren.epub",
                                                 QColor(200, 60, 40)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    ASSERT_TRUE(waitForLibrary().has_value());

    // The same file again, from elsewhere, and three new books.
    QDir().mkpath(home.path("downloads"));
    ASSERT_TRUE(QFile::copy(home.sideLoadedFolder() + "/wren.epub", home.path("downloads/wren.epub")));
    QStringList files { home.path("downloads/wren.epub") };
    for (const QString &title : { QStringLiteral("Alpha Lark"), QStringLiteral("Beta Stint"), QStringLiteral("Delta Tern") }) {
        files << home.path("downloads/" + title + ".epub");
        ASSERT_TRUE(apptest::SignedInHome::writeBook(title, files.last()));
    }
    const QImage before = testsupport::settledScreen([&] { return m_x.grabScreen(); });
    QProcess second;
    second.setProcessEnvironment(home.m_environment);
    second.start(QStringLiteral(PAGEMOOR_APP_PATH), files);
    ASSERT_TRUE(second.waitForFinished(20000));

    ASSERT_TRUE(app.waitForLog("askQuestion: Import Book")) << app.log().toStdString();
    const QString log = app.log();
    // The question as asked (the log writes each line break as a backslash and an n).
    const QString asked = log.mid(log.indexOf(QLatin1String("askQuestion: Import Book ")))
                              .replace(QLatin1String("\\n"), QLatin1String("\n"));
    EXPECT_TRUE(asked.contains(QLatin1String("Successfully imported 3:\n'Alpha Lark' - 'Alpha Lark.epub'\n"
                                             "'Beta Stint' - 'Beta Stint.epub'\n'Delta Tern' - 'Delta Tern.epub'\n")))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains(QLatin1String("Already in your library, not imported again 1:\n'Kappa Wren' - 'wren.epub'")))
        << asked.toStdString();
    EXPECT_FALSE(asked.contains(QLatin1String("Successfully imported 4"))) << asked.toStdString();
    // The summary's sheet, once it is drawn over the library.
    const QImage sheet = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 150, before);
    ASSERT_TRUE(sheet.save(m_artifacts + "/01-import-said-as-it-was.png"));
    EXPECT_TRUE(app.stop());
}

// Remove from Device takes a side-loaded book from the library with its file.
TEST_F(LibraryMenusEndToEnd, RemoveFromDeviceTakesASideLoadedBookAndItsFile)
{
    apptest::SignedInHome home(QStringLiteral("remove.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    const QString file = home.sideLoadedFolder() + "/heron.epub";
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), file, QColor(40, 90, 200)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("have bookOpenHistory", 1, 60000)) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());

    // The card's options: Open book, Book Details, Add to Favorites, Remove from Device.
    focusCard(*library, 0);
    ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("Return")); }));
    for (int i = 0; i < 3; ++i)
        m_x.key(QStringLiteral("Tab"));
    screenshot(QStringLiteral("01-remove-from-device"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("askQuestion: Remove book from device")) << app.log().toStdString();
    screenshot(QStringLiteral("02-remove-question"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library books: 0", 1, 30000)) << "the card stays\n" << app.log().toStdString();
    EXPECT_FALSE(QFile::exists(file)) << "the file stays";
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Announcing: Book Gamma Heron removed from device")))
        << app.log().toStdString();
    screenshot(QStringLiteral("03-removed"));
    EXPECT_TRUE(app.stop());
}

TEST_F(LibraryMenusEndToEnd, ALinkInABookToAnotherBookOfTheLibraryOpensThatBook)
{
    apptest::SignedInHome home(QStringLiteral("links.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    const QString targetPath = home.sideLoadedFolder() + "/heron.epub";
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), targetPath, QColor(40, 90, 200)));
    // The library names a side-loaded book by its content.
    QFile target(targetPath);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    const QString targetId = QStringLiteral("sideloaded-")
        + QString::fromLatin1(QCryptographicHash::hash(target.readAll(), QCryptographicHash::Sha256).toHex().left(24));
    // A book whose page is one long link to it, in the application's own scheme.
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Kappa Wren"));
    testsupport::EpubSection section(QStringLiteral("link"), QStringLiteral("To the Heron"));
    section.body = QStringLiteral("<p><a href=\"pagemoor://%1\">%2</a></p>")
                       .arg(targetId, QStringLiteral("Read Gamma Heron next. ").repeated(150));
    writer.addSection(section);
    const QString linking = home.path("Kappa Wren.epub");
    ASSERT_TRUE(writer.write(linking));

    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    // Imported by a second launch, the one new book opens.
    ASSERT_TRUE(app.handOver(linking));
    QString opened;
    ASSERT_TRUE(readerShown(app, 1, &opened));
    ASSERT_NE(opened, targetId);
    screenshot(QStringLiteral("01-linking-book"));

    // A click on the link, in the middle of the page (the book's tab fills
    // the library's window): the other book opens.
    m_x.click(library->center());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("book link for the library: pagemoor://") + targetId))
        << app.log().toStdString();
    QString followed;
    ASSERT_TRUE(readerShown(app, 2, &followed));
    EXPECT_EQ(followed, targetId);
    screenshot(QStringLiteral("02-linked-book"));
    EXPECT_TRUE(app.stop());
}
