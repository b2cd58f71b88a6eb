// The main road of the built application, driven as a new person drives it
// on the X display the tests run on, with real key presses and clicks: an
// account is made and signed in on the platform's own page, the catalogue's
// books appear as cards with covers, one is downloaded (its progress drawn
// on its card) and opened in a reader tab, its pages are turned with the
// keys, the tab is closed and the book opened again from its card at the
// same place; the application is killed while reading and started again,
// and the book comes back at its place; a book whose file was damaged while
// the application was not running shows its error on the library window,
// which stays.
#include "support/AppProcess.h"
#include "support/ImageLightness.h"
#include "support/Waits.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::AppHome;
using apptest::RunningApplication;

const QString kEmail = QStringLiteral("new.reader@example.org");
const QString kPassword = QStringLiteral("Moor-walk 7 lantern");
const QString kBookTitle = QStringLiteral("A Book of Many Parts");
// The catalogue's first book: the first card of a new account's library.
const QString kBookId = QStringLiteral("sample-many-parts");
// Downloads go at this many bytes a second, slowly enough to watch them.
const QString kDownloadRate = QStringLiteral("DeveloperDownloadRate=4000");

// A place the book reopened at shows the page that was left: the same place,
// or the start of the text that holds it when that text begins on the page
// (a step by printed page can leave the reader inside a paragraph, and the
// page reopened there reports where its first line starts).
bool onTheSamePage(const QString &reported, const QString &left)
{
    if (reported == left)
        return true;
    const qsizetype reportedColon = reported.lastIndexOf(QLatin1Char(':'));
    const qsizetype leftColon = left.lastIndexOf(QLatin1Char(':'));
    if (reportedColon < 0 || leftColon < 0 || reported.left(reportedColon) != left.left(leftColon))
        return false;
    const auto offset = [](const QString &place, qsizetype colon) {
        return place.mid(colon + 1).section(QLatin1Char(')'), 0, 0).toInt();
    };
    return offset(reported, reportedColon) <= offset(left, leftColon);
}

class ReadingEndToEnd : public apptest::AppScreenTest
{
protected:
    std::optional<QRect> libraryWindow(int ms = 60000) { return waitForLibrary(ms); }

    // The mean lightness of what the screen shows in `area`.
    qreal lightnessOf(const QRect &area) { return meanLightness(m_x.grabScreen().copy(area)); }

    // Turns `count` pages forward with the right arrow key from the place
    // `from` kept last, each key once the reader has kept the place the key
    // before went to (keys pressed sooner queue, and their places may come
    // more than a second apart on a busy machine). The last place kept, or
    // empty when a key turned nothing.
    QString turnPages(const RunningApplication &app, const QString &fqid, const QRect &window, int count,
                      QString from)
    {
        for (int i = 0; i < count; ++i) {
            pointInto(window);
            m_x.key(QStringLiteral("Right"));
            from = waitForNewPlace(app, fqid, from);
            if (from.isEmpty()) {
                ADD_FAILURE() << "key " << i + 1 << " of " << count << " turned nothing";
                return {};
            }
        }
        return from;
    }
};

TEST_F(ReadingEndToEnd, ANewReaderSignsInReadsClosesAndComesBackToTheSamePage)
{
    AppHome home({kDownloadRate});
    ASSERT_TRUE(home.isValid());
    QString fqid;
    QString readPlace;
    QString killedAt;
    {
        RunningApplication app(home);
        // A new person makes an account on the platform's sign-in page and is
        // signed in: the library opens on Home; in My Library the catalogue's
        // books appear as cards, each with a cover (the library's own for a
        // book that has none).
        ASSERT_TRUE(registerAndSignIn(app, kEmail, kPassword));
        const auto library = libraryWindow();
        ASSERT_TRUE(library.has_value()) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("library page shown: Home")) << app.log().toStdString();
        ASSERT_TRUE(showLibraryPage(*library, QStringLiteral("My Library")));
        const QList<QRect> cards = waitForCovers(*library, isDefaultCover, 3);
        ASSERT_GE(cards.size(), 3) << "the catalogue's books as cards with covers";
        const QRect firstCover = cards.first();
        screenshot(QStringLiteral("02-library"));

        // The first card's book is downloaded with the keys (its options
        // menu, Download): its cover dims under the progress ring while it
        // comes, then it opens in a reader tab at its start.
        const qreal before = lightnessOf(firstCover);
        ASSERT_TRUE(openCardByKeys(*library, 0));
        ASSERT_TRUE(testsupport::waitFor([&] { return lightnessOf(firstCover) < before - 0.05; }, 20000))
            << "no download drawn on the card\n" << app.log().toStdString();
        screenshotNow(QStringLiteral("03-downloading"));
        const QRegularExpression opening(QStringLiteral("opening (\\S+) at its start"));
        ASSERT_TRUE(testsupport::waitFor([&] { return opening.match(app.log()).hasMatch(); }, 90000))
            << app.log().toStdString();
        fqid = opening.match(app.log()).captured(1);
        EXPECT_EQ(fqid, kBookId);
        const QString start = waitForNewPlace(app, fqid, QString());
        ASSERT_FALSE(start.isEmpty()) << app.log().toStdString();
        screenshot(QStringLiteral("03-opened"));

        // Pages turn with the keys; each new place is kept.
        readPlace = turnPages(app, fqid, *library, 3, start);
        ASSERT_FALSE(readPlace.isEmpty()) << "no page turned\n" << app.log().toStdString();
        // The reader keeps at most one place a second: the last one is in once it settles.
        ASSERT_TRUE(testsupport::waitFor([&] {
            const QString before = storedPlaces(app, fqid).last();
            testsupport::wait(1300); // proves no newer place follows within the reader's second
            return storedPlaces(app, fqid).last() == before;
        }, 15000)) << "the place kept changing";
        readPlace = storedPlaces(app, fqid).last();
        screenshot(QStringLiteral("04-pages-turned"));

        // Closed (Close, Ctrl+W) and opened again: the same page.
        pointInto(*library);
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog("WindowManager::close()")) << app.log().toStdString();
        screenshot(QStringLiteral("05-closed"));
        // Opened again with a click on its card's cover, now on the device.
        const QList<QRect> again = waitForCovers(*library, isDefaultCover, 3);
        ASSERT_GE(again.size(), 3) << "the cards are back in front";
        m_x.click(again.first().center());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("opening %1 at %2").arg(fqid, readPlace)))
            << "expected to open at " << readPlace.toStdString() << "\n" << app.log().toStdString();
        // The book view reports the place it shows: the same one. The reopened
        // reader keeps it anew once its page is up, so the keys below reach a
        // page that is there.
        const int storedBefore = int(storedPlaces(app, fqid).size());
        ASSERT_TRUE(testsupport::waitFor([&] { return storedPlaces(app, fqid).size() > storedBefore; }, 30000))
            << "the reopened page never reported its place\n" << app.log().toStdString();
        testsupport::wait(1500); // proves no other place is reported while the page stays
        EXPECT_EQ(storedPlaces(app, fqid).last(), readPlace);
        screenshot(QStringLiteral("06-reopened-same-page"));

        // Reading on, then killed as a crash would end it.
        killedAt = turnPages(app, fqid, *library, 2, readPlace);
        ASSERT_FALSE(killedAt.isEmpty()) << "no page turned\n" << app.log().toStdString();
        ASSERT_TRUE(testsupport::waitFor([&] {
            const QString before = storedPlaces(app, fqid).last();
            testsupport::wait(1300); // proves no newer place follows within the reader's second
            return storedPlaces(app, fqid).last() == before;
        }, 15000)) << "the place kept changing";
        killedAt = storedPlaces(app, fqid).last();
        screenshot(QStringLiteral("07-before-kill"));
        app.killHard();
        ASSERT_FALSE(app.isRunning());
    }
    {
        // Started again: still signed in, the book that was open comes back at its place.
        RunningApplication app(home);
        const auto library = libraryWindow();
        ASSERT_TRUE(library.has_value()) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog(QStringLiteral("opening %1 at %2").arg(fqid, killedAt), 1, 60000))
            << "expected to reopen at " << killedAt.toStdString() << "\n" << app.log().toStdString();
        EXPECT_TRUE(app.log().contains("from reopenSession"));
        ASSERT_TRUE(testsupport::waitFor([&] { return !storedPlaces(app, fqid).isEmpty(); }, 30000))
            << app.log().toStdString();
        EXPECT_TRUE(onTheSamePage(storedPlaces(app, fqid).last(), killedAt))
            << storedPlaces(app, fqid).last().toStdString() << " is not on the page left at " << killedAt.toStdString();
        screenshot(QStringLiteral("08-after-kill-same-page"));

        // Ended with the book open, as the desktop ends it at logout.
        app.terminate();
        ASSERT_TRUE(app.m_process.waitForFinished(20000));
    }
    {
        // The book's file is damaged on the device while the application is
        // not running: started again, the book reopens, cannot be shown, and
        // says so on the library window, which stays.
        QString deviceCopy;
        QDirIterator files(home.path(), { fqid + ".epub" }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QStringLiteral("/Books/Device/")))
                deviceCopy = path;
        }
        ASSERT_FALSE(deviceCopy.isEmpty());
        QFile file(deviceCopy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("This is not a book any more.");
        file.close();
        RunningApplication app(home);
        ASSERT_TRUE(libraryWindow().has_value()) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("...open book failed for", 1, 60000)) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog(QStringLiteral("askQuestion: The book \u201c%1\u201d could not be opened.").arg(kBookTitle)))
            << app.log().toStdString();
        EXPECT_TRUE(app.isRunning());
        EXPECT_TRUE(libraryWindow(5000).has_value()) << "the library window stays";
        screenshot(QStringLiteral("09-damaged-book"));
        app.terminate();
        EXPECT_TRUE(app.m_process.waitForFinished(20000));
    }
}

} // namespace
