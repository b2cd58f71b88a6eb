// Book files handed to the application become side-loaded books: EPUB books
// are copied into the side-loaded folder and found by the library's scan;
// anything else is refused with a clear error, and nothing is lost: the
// handed-over files are only read and no file in the folder is replaced.
#include "tessellor/platform/PlatformFixture.h"

#include "SheetTesting.h"

#include "app/config/settings/MockAppConfiguration.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/launch/ShellEnvironment.h"
#include "app/shell/launch/SideLoadedImport.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/shell/windows/WindowController.h"
#include "support/EpubWriter.h"
#include "support/PdfWriter.h"

#include "support/TestArtifacts.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>

using namespace pagemoor;

using tessellor::testing::await;
using testsupport::EpubWriter;
using testsupport::PdfWriter;

namespace {

// Runs the import end to end through a WindowController: the fixture writes source books into a
// temporary folder, hands their paths over as URLs, waits for booksImported and compares the
// returned ids, the folder's files and the text of the error sheet. The table's cases share one
// side-loaded folder and run in order, so each expected listing builds on the cases before it.
// Digests taken before the first hand-over are compared once the table has run. A second test
// checks the file name helpers alone, without a window.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class ShellImport : public tessellor::testing::PlatformFixture
{
protected:
    void SetUp() override
    {
        // The mock configuration goes in before the base SetUp(), so whatever the base fixture
        // builds finds it in place.
        tessellor::TessellorSession::configure(std::make_shared<MockAppConfiguration>(), false);
        PlatformFixture::SetUp();
        // Set before the controller is built and unset only after it is destroyed, so the variable
        // holds for the controller's whole life.
        qputenv(ShellEnvironment::testSessionVariable, "1");
        m_controller = std::make_unique<WindowController>();
        m_controller->attachToDelegate();
        m_controller->window()->show();
        // A fatal failure here makes googletest skip the test body, but TearDown() still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller->window()));
    }

    void TearDown() override
    {
        // A test that stopped early may leave its error open; it is answered while the window
        // still exists.
        if (QWidget *sheet = WindowSheets::attachedSheet(m_controller->window()))
            QTest::mouseClick(button(sheet, "okButton"), Qt::LeftButton);
        m_controller.reset();
        qunsetenv(ShellEnvironment::testSessionVariable);
        PlatformFixture::TearDown();
    }

    // Writes a book of two sections and returns its path, even when writing failed, as that is
    // reported without stopping. The identifier comes from the title, so books with different
    // titles count as different books: "Third" becomes "urn:uuid:Third".
    QString book(const QString &name, const QString &title,
                 EpubWriter::Defect defect = EpubWriter::Defect::none)
    {
        const QString path = m_sources.filePath(name);
        EpubWriter writer;
        writer.setTitle(title).setIdentifier("urn:uuid:" + title).addSections(2).setDefect(defect);
        EXPECT_TRUE(writer.write(path));
        return path;
    }

    // Hidden files are listed too, so a dot file left behind by an import would break the
    // comparison.
    QStringList folderFiles() const
    {
        return QDir(sideLoadedDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Hands the files over as a second launch would, and waits for the import to end.
    QStringList handOver(const QStringList &paths)
    {
        LogLines log;
        // The spy must listen before openFiles() is called, or a signal sent within that call
        // would be missed.
        QSignalSpy done(m_controller.get(), &WindowController::booksImported);
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        m_controller->openFiles(urls);
        // A quick import may have ended within openFiles() already.
        EXPECT_TRUE(!done.isEmpty() || done.wait(30000)) << log.lines().join("\n").toStdString();
        // An import that ended without a book also gives an empty list; only a missing signal has
        // already failed the test above.
        return done.isEmpty() ? QStringList() : done.first().first().toStringList();
    }

    // The error on the library window, closed; empty when there is none.
    QString errorText()
    {
        // Cases that expect no error come through here as well: the wait runs out and the null
        // string equals the table's default one.
        QWidget *sheet = waitForSheet(m_controller->window(), 1000);
        if (!sheet)
            return QString();
        const QString text = sheet->findChild<QLabel *>("questionText")->text();
        sheet->grab().save(testsupport::artifactPath(QStringLiteral("shell-import-error.png")));
        QTest::mouseClick(button(sheet, "okButton"), Qt::LeftButton);
        // The next hand-over must not find this sheet still attached and take it for its own
        // error.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !WindowSheets::attachedSheet(m_controller->window()); }, 3000));
        return text;
    }

    QTemporaryDir m_sources;
    // Declared before the controller, so it exists when attachToDelegate() runs and outlives the
    // controller.
    AppDelegate m_delegate;
    std::unique_ptr<WindowController> m_controller;
};

TEST_F(ShellImport, EpubBooksBecomeSideLoadedBooksAndOtherFilesAreRefusedWithoutLoss)
{
    const QString first = book("Moor Walks.epub", "Moor Walks");
    // A copy byte for byte: the import has to answer with a book id yet add no second file.
    const QString sameAgain = m_sources.filePath("copy of walks.epub");
    QFile::copy(first, sameAgain);
    // Two files of one name need two folders; only the last part of the path clashes.
    QDir(m_sources.path()).mkpath("other");
    const QString sameName = m_sources.filePath("other/Moor Walks.epub");
    {
        EpubWriter writer;
        writer.setTitle("Other Walks").setIdentifier("urn:uuid:other").addSections(3);
        ASSERT_TRUE(writer.write(sameName));
    }
    const QString pdf = m_sources.filePath("Paper.pdf");
    ASSERT_TRUE(PdfWriter().write(pdf));
    const QString disguised = m_sources.filePath("notes.epub");
    {
        // The block closes the file, so the text is on disk before its digest is taken.
        QFile text(disguised);
        text.open(QIODevice::WriteOnly);
        text.write("just some notes\n");
    }
    const QString broken = book("Broken.epub", "Broken", EpubWriter::Defect::missingPackage);
    QMap<QString, QByteArray> before;
    for (const QString &path : { first, sameAgain, sameName, pdf, disguised, broken })
        before.insert(path, digestOf(path));

    // folderAfter is the complete listing after the case, not just what the case added. An empty
    // error means that no sheet may appear.
    struct Case
    {
        const char *name;
        QString path;
        bool imported;
        QStringList folderAfter;
        QString error;
    };
    // The first two cases leave one file, the third adds "Moor Walks (2).epub", and the refused
    // ones leave both as they are. The numbered name is listed first because a space sorts before
    // a dot.
    const Case cases[] = {
        { "an EPUB book", first, true, { "Moor Walks.epub" }, {} },
        { "the same book under another name", sameAgain, true, { "Moor Walks.epub" }, {} },
        { "another book with a name already taken",
          sameName,
          true,
          { "Moor Walks (2).epub", "Moor Walks.epub" },
          {} },
        { "a PDF",
          pdf,
          false,
          { "Moor Walks (2).epub", "Moor Walks.epub" },
          "Book could not be imported\n\n“Paper.pdf” is not an EPUB book." },
        { "a text file named .epub",
          disguised,
          false,
          { "Moor Walks (2).epub", "Moor Walks.epub" },
          "Book could not be imported\n\n“notes.epub” is not an EPUB book." },
        { "a broken EPUB",
          broken,
          false,
          { "Moor Walks (2).epub", "Moor Walks.epub" },
          "Book could not be imported\n\n“Broken.epub” could not be read as a book." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList ids = handOver({ c.path });
        // A book that is already in the folder still yields its id, so the second case expects one
        // id as well.
        EXPECT_EQ(ids.size(), c.imported ? 1 : 0);
        EXPECT_EQ(folderFiles(), c.folderAfter);
        // This also closes the error, so it has to run in each case before the next hand-over.
        EXPECT_EQ(errorText(), c.error);
        if (c.imported) {
            const auto imported = library().getBook(ids.first());
            ASSERT_NE(imported, nullptr);
            EXPECT_TRUE(imported->isSideLoaded());
        }
    }
    // The library knows both books by their files.
    EXPECT_EQ(library().getBookForPath("Moor Walks.epub")->title(), "Moor Walks");
    EXPECT_EQ(library().getBookForPath("Moor Walks (2).epub")->title(), "Other Walks");
    // Nothing handed over was changed.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(digestOf(it.key()), it.value()) << it.key().toStdString();

    // Several files at once: what can be imported is, the rest is reported together.
    const QString third = book("Third.epub", "Third");
    // The refused PDF stands first to show that a failure does not stop the files after it; the
    // message names the refused files in the order given.
    const QStringList ids = handOver({ pdf, third, broken });
    EXPECT_EQ(ids.size(), 1);
    EXPECT_EQ(errorText(),
              "Book could not be imported\n\n“Paper.pdf” is not an EPUB book.\n“Broken.epub” could "
              "not be read as a book.");
    EXPECT_TRUE(folderFiles().contains("Third.epub"));
}

TEST(ShellImportNames, NamesInTheFolderAreSafeAndNeverTaken)
{
    struct Case
    {
        QString source;
        QString name;
    };
    // A leading dot goes, so the file is not hidden; a control character becomes an underscore; an
    // extension keeps its case and a missing one is added. Of "..." nothing usable remains, so the
    // name falls back to "book.epub".
    for (const Case &c : {
             Case { "Moor Walks.epub", "Moor Walks.epub" },
             Case { ".hidden.epub", "hidden.epub" },
             Case { "bell\x07.epub", "bell_.epub" },
             Case { "book.EPUB", "book.EPUB" },
             Case { "no extension", "no extension.epub" },
             Case { "...", "book.epub" },
         }) {
        SCOPED_TRACE(c.source.toStdString());
        EXPECT_EQ(SideLoadedImport::usableFileName(c.source), c.name);
    }
    QTemporaryDir folder;
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(folder.filePath("a.epub")).open(QIODevice::WriteOnly);
    QFile(folder.filePath("a (2).epub")).open(QIODevice::WriteOnly);
    // Numbering starts at 2: "a.epub" and "a (2).epub" exist, so 3 is the first free number, while
    // the unused "b.epub" stays as it is.
    EXPECT_EQ(SideLoadedImport::freeFileName(folder.path(), "a.epub"), "a (3).epub");
    EXPECT_EQ(SideLoadedImport::freeFileName(folder.path(), "b.epub"), "b.epub");
    EXPECT_EQ(WindowController::maskedHome("/home/ada/Books/x.epub"), "/home/USER/Books/x.epub");
}

} // namespace
