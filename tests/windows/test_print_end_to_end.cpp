// Printing in the built application, on the X display with real keys: a
// library book's pages 3 to 5, chosen by their labels in the print sheet
// (Ctrl+P), go through the print dialog to a PDF file on a computer with no
// printer; the file holds those three pages, each with the disclaimer line
// naming the reader. In the light appearance and the dark.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;

const QString kBookId = QStringLiteral("tide-tables");
const QString kTitle = QStringLiteral("Tide Tables");
const QString kEmail = QStringLiteral("printer@example.org");

// Four sections, eight printed pages spread over them.
bool writeBook(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(kTitle).setAuthor(QStringLiteral("Ada Fenn")).addSections(4, 6).setPageCount(8);
    return writer.write(path);
}

struct Case
{
    const char *name;
    const char *appearance;
};

class PrintEndToEnd : public apptest::AppScreenTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(PrintEndToEnd, PagesThreeToFiveByTheirLabelsPrintToAPdfFileWithTheDisclaimer)
{
    const Case c = GetParam();
    const QString suffix = QString::fromLatin1(c.name).toLower();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString epub = files.filePath(QStringLiteral("tides.epub"));
    ASSERT_TRUE(writeBook(epub));
    apptest::SignedInHome home(kEmail, { QStringLiteral("Appearance=") + QString::fromLatin1(c.appearance) },
                               { { epub, kBookId, true } });
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("have bookOpenHistory", 1, 60000));
    const auto library = waitForLibrary();
    ASSERT_TRUE(library);
    ASSERT_TRUE(openCardByKeys(*library, 0));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("reading position of ") + kBookId, 1, 90000)) << app.log().toStdString();
    // The window's printing knows the book's page labels.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("printing available for ") + kBookId, 1, 30000)) << app.log().toStdString();
    // The window showing the book (titled with it, or the library's) takes the keyboard.
    m_x.click(QPoint(library->right() - 40, library->center().y()));
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const unsigned long focus = m_x.focusWindow();
            return focus > 1
                && (focus == libraryWindowId() || focus == m_x.windowId(kTitle));
        },
        10000))
        << "the reader did not take the keyboard";

    // File ▸ Print… by its key: the sheet, the range at the page being read (1).
    m_x.key(QStringLiteral("p"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog("SheetTitlebarViewController.show: Presenting sheet 'Print'", 1, 20000))
        << app.log().toStdString();
    ASSERT_TRUE(waitForWindow(QStringLiteral("Print")));
    ASSERT_TRUE(app.waitForLog("print sheet ready at 1 - 1", 1, 20000)) << app.log().toStdString();
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("Print")));
    screenshot(QStringLiteral("01-print-sheet-") + suffix);
    // The first page's field has the keyboard: 3, then the last page's: 5, then Return prints.
    m_x.key(QStringLiteral("a"), { QStringLiteral("Control_L") });
    m_x.type(QStringLiteral("3"));
    ASSERT_TRUE(app.waitForLog("print range 3 - 3", 1, 10000)) << app.log().toStdString();
    m_x.key(QStringLiteral("Tab"));
    m_x.key(QStringLiteral("Tab"));
    m_x.key(QStringLiteral("a"), { QStringLiteral("Control_L") });
    m_x.type(QStringLiteral("5"));
    ASSERT_TRUE(app.waitForLog("print range 3 - 5", 1, 10000)) << app.log().toStdString();
    screenshot(QStringLiteral("02-print-range-") + suffix);
    m_x.key(QStringLiteral("Return"));

    // The job asks for the three pages, downloads them and opens the print
    // dialog, which prints to a file in the Documents folder: Return prints.
    ASSERT_TRUE(app.waitForLog("PrintToastViewController::startPrinting", 1, 60000)) << app.log().toStdString();
    const QString dialog = QStringLiteral("Print Pages 3-5");
    ASSERT_TRUE(waitForWindow(dialog)) << app.log().toStdString();
    ASSERT_TRUE(waitForKeyboard(dialog));
    screenshot(QStringLiteral("03-print-dialog-") + suffix);
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("printed 3 pages to a file", 1, 30000)) << app.log().toStdString();
    ASSERT_TRUE(waitWindowGone(dialog));
    screenshot(QStringLiteral("04-printed-") + suffix);

    const QString pdf = home.path(QStringLiteral("Documents/") + kTitle + QStringLiteral(" pages 3-5.pdf"));
    ASSERT_TRUE(QFile::exists(pdf)) << QDir(home.path(QStringLiteral("Documents"))).entryList().join(u' ').toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(30000));
    ASSERT_EQ(text.exitCode(), 0) << text.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // One form feed after each page: three pages, each naming the reader.
    const QStringList pages = out.split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3) << out.toStdString();
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Printed by printer"))) << page.toStdString();
        EXPECT_TRUE(page.contains(kEmail)) << page.toStdString();
    }
    // The sheet stays; the range printed is in its history now, the fields back at the page being read.
    ASSERT_TRUE(app.waitForLog("print sheet ready at 1 - 1 with 1 printed before", 1, 20000)) << app.log().toStdString();
    ASSERT_TRUE(waitForWindow(QStringLiteral("Print")));
    screenshot(QStringLiteral("05-print-history-") + suffix);
    EXPECT_TRUE(app.stop());
}

INSTANTIATE_TEST_SUITE_P(, PrintEndToEnd, ::testing::Values(Case { "Light", "1" }, Case { "Dark", "2" }),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
