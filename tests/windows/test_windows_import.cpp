// Book files handed to the application become side-loaded books: EPUB books
// are copied into the side-loaded folder and taken in by the library;
// anything else is refused with the reason, a name already in the folder is
// replaced only when the person says so, and the handed-over files are only
// read.
#include "tessellor/platform/PlatformFixture.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/windows/BookFileImport.h"
#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QMainWindow>
#include <QScopeGuard>
#include <QTest>
#include <QThreadPool>

using namespace pagemoor;

using tessellor::testing::await;
using testsupport::EpubWriter;
using testsupport::PdfWriter;

namespace {

// A file that cannot be opened gives an empty array, which can never equal the 32-byte digest of a
// readable file. A source that was readable before an import and is gone afterwards therefore
// shows up as a difference.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Shared state for the import tests: a temporary folder that plays the person's own files, a
// parent window for the sheets, and a record of what each import asked and closed. Tests write
// sources with book(), import them with run(), then check the outcome, the folder and the library.
class WindowsImport : public tessellor::testing::PlatformFixture
{
protected:
    // The base fixture is set up first. The window must really be exposed, because run() only
    // takes a question sheet as asked once it is visible on this window.
    void SetUp() override
    {
        PlatformFixture::SetUp();
        ASSERT_TRUE(m_sources.isValid());
        m_window.resize(800, 600);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The title also goes into the identifier, so books with different titles have different
    // identifiers. A failed write is reported with EXPECT, since gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    QString book(const QString &name, const QString &title, EpubWriter::Defect defect = EpubWriter::Defect::none)
    {
        const QString path = m_sources.filePath(name);
        EpubWriter writer;
        writer.setTitle(title).setIdentifier("urn:uuid:" + title).addSections(2).setDefect(defect);
        EXPECT_TRUE(writer.write(path));
        return path;
    }

    // Hidden files are listed too, so a partial copy left under a dot name would be noticed. The
    // order by name lets tests compare against literal lists; subfolders are not listed.
    QStringList folderFiles() const
    {
        return QDir(sideLoadedDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Runs one import; `answers` are given, in order, to the replace questions it asks.
    BookFileImport::Outcome run(const QStringList &paths, QList<bool> answers = {})
    {
        QStringList closed;
        BookFileImport import(
            sideLoadedDir(), m_platform->libraryService(), &m_window,
            [&](const std::shared_ptr<tessellor::Book> &book) { closed << book->id(); }, nullptr);
        bool done = false;
        BookFileImport::Outcome outcome;
        // The lambda captures nothing and takes everything as parameters: the closure is a
        // temporary that dies at the end of this statement, while parameters live on in the
        // coroutine's frame. The paths are taken by value for that reason; the references point to
        // locals of run(), which waits for done below.
        [](BookFileImport &import, QStringList paths, BookFileImport::Outcome &outcome, bool &done) -> QCoro::Task<> {
            outcome = co_await import.run(std::move(paths));
            done = true;
        }(import, paths, outcome, done);
        // Each pass answers one question. An import that ends without suspending has already set
        // done, and the loop is skipped.
        while (!done) {
            QWidget *sheet = nullptr;
            if (!testsupport::waitFor(
                    [&] { return done || ((sheet = WindowSheets::attachedSheet(&m_window)) && sheet->isVisible()); },
                    30000)) {
                ADD_FAILURE() << "the import neither ended nor asked";
                break;
            }
            // The wait also ends when the import finishes, and then sheet may still be null, so
            // this check has to come before the sheet is used.
            if (done)
                break;
            // The text is read before the click, as the sheet may be gone once it is answered.
            m_questions << sheet->findChild<QLabel *>(QStringLiteral("questionText"))->text();
            sheet->grab().save(testsupport::artifactPath(QStringLiteral("replace-question.png")));
            // Questions beyond the given answers get a no. With answers { true } and two
            // questions, the first is answered yes and the second no.
            const bool yes = answers.isEmpty() ? false : answers.takeFirst();
            auto *button = sheet->findChild<BasicButton *>(yes ? QStringLiteral("okButton") : QStringLiteral("cancelButton"));
            if (!button) {
                ADD_FAILURE() << "the question has no button to answer with";
                break;
            }
            QTest::mouseClick(button, Qt::LeftButton);
            // Without this wait the next pass could find the same sheet again and spend a second
            // answer on it. The old pointer is only compared, never followed, so it does not
            // matter if the sheet has been deleted.
            if (!testsupport::waitFor([&] { return WindowSheets::attachedSheet(&m_window) != sheet; }, 5000)) {
                ADD_FAILURE() << "the question stayed";
                break;
            }
        }
        m_closed = closed;
        return outcome;
    }

    QTemporaryDir m_sources;
    QMainWindow m_window;
    // Grows over all runs of a test, whereas m_closed is overwritten by each run and tells only of
    // the latest one.
    QStringList m_questions;
    QStringList m_closed;
};

TEST_F(WindowsImport, EpubBooksComeInOtherFilesAreRefusedAndNothingHandedOverChanges)
{
    const QString first = book("Moor Walks.epub", "Moor Walks");
    const QString pdf = m_sources.filePath("Paper.pdf");
    ASSERT_TRUE(PdfWriter().write(pdf));
    const QString disguised = m_sources.filePath("notes.epub");
    {
        // The inner scope closes the file, so its text is on disk before the digest is taken and
        // the import reads it.
        QFile text(disguised);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("just some notes\n");
    }
    const QString broken = book("Broken.epub", "Broken", EpubWriter::Defect::missingPackage);
    // Books the reader would refuse: refused as they come, with the reason.
    const QString escaping = book("Escaping.epub", "Escaping", EpubWriter::Defect::pathTraversal);
    const QString bomb = book("Bomb.epub", "Bomb", EpubWriter::Defect::compressionBomb);
    // Digests from before any import, compared again at the end of the test. The missing file and
    // the folder are left out, as they have no content to compare.
    QMap<QString, QByteArray> before;
    for (const QString &path : { first, pdf, disguised, broken, escaping, bomb })
        before.insert(path, digestOf(path));

    struct Case
    {
        // An empty failure text means that no failure is expected; it is turned into an empty list
        // for the comparison.
        const char *name;
        QString path;
        bool imported;
        QString failure;
    };
    const QString missing = m_sources.filePath("Missing.epub");
    const QString folder = m_sources.filePath("Folder.epub");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The good book must stay first: every case expects Moor Walks.epub, and nothing else, in the
    // folder, and only this first import puts it there.
    const Case cases[] = {
        { "an EPUB book", first, true, {} },
        { "a PDF", pdf, false, "not an EPUB book" },
        { "a text file named .epub", disguised, false, "not an EPUB book" },
        { "a broken EPUB", broken, false, "could not be read as a book: the book's package document OEBPS/missing.opf is missing" },
        { "an entry outside the book", escaping, false, "could not be read as a book: the book container holds an entry outside itself" },
        { "a compression bomb", bomb, false, "could not be read as a book: an entry of the book container expands beyond reason" },
        { "a file that is not there", missing, false, "not found" },
        { "a folder named .epub", folder, false, "not a file" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BookFileImport::Outcome outcome = run({ c.path });
        EXPECT_FALSE(outcome.folderFailed);
        EXPECT_EQ(outcome.bookIds.size(), c.imported ? 1 : 0);
        EXPECT_EQ(outcome.failureTexts, c.failure.isEmpty() ? QStringList() : QStringList { c.failure })
            << outcome.failureTexts.join(u'|').toStdString();
        // Only the book is in the folder: no refused file and no partial copy stays.
        EXPECT_EQ(folderFiles(), QStringList { "Moor Walks.epub" });
        if (c.imported) {
            EXPECT_EQ(outcome.fileNames, QStringList { "Moor Walks.epub" });
            const auto imported = library().getBook(outcome.bookIds.first());
            ASSERT_NE(imported, nullptr);
            EXPECT_TRUE(imported->isSideLoaded());
            EXPECT_EQ(library().getBookForPath("Moor Walks.epub")->id(), imported->id());
        }
    }
    EXPECT_TRUE(m_questions.isEmpty());

    // Several files at once: what can come in does, the rest is reported together.
    const QString third = book("Third.epub", "Third");
    // The good file stands between two bad ones, so a refusal must not stop the files after it.
    // The failed names are expected in the order handed over, Paper.pdf before Broken.epub.
    const BookFileImport::Outcome outcome = run({ pdf, third, broken });
    EXPECT_EQ(outcome.fileNames, QStringList { "Third.epub" });
    EXPECT_EQ(outcome.failedNames, QStringList({ "Paper.pdf", "Broken.epub" }));
    EXPECT_EQ(folderFiles(), QStringList({ "Moor Walks.epub", "Third.epub" }));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(digestOf(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(WindowsImport, TwentyBooksHandedOverAtOnceAllComeInAndOpen)
{
    // Each book's page labels are spread over its sections, so that its
    // parse reads every section; twenty of them at once keep a small pool's
    // workers all busy, and none of them may wait for work queued behind it.
    QThreadPool *pool = QThreadPool::globalInstance();
    // The global pool is shared by the whole process, so its size is remembered and put back by
    // the scope guard, even when an ASSERT leaves the test early.
    const int workers = pool->maxThreadCount();
    pool->setMaxThreadCount(2);
    const auto restore = qScopeGuard([&] { pool->setMaxThreadCount(workers); });
    QStringList paths;
    for (int i = 1; i <= 20; ++i) {
        const QString title = QStringLiteral("Moor Book %1").arg(i);
        const QString path = m_sources.filePath(QStringLiteral("moor-%1.epub").arg(i));
        // The 12 pages set here are the 12 page labels expected once the book is opened.
        ASSERT_TRUE(EpubWriter().setTitle(title).setIdentifier("urn:uuid:" + title).addSections(4, 6).setPageCount(12).write(path));
        paths << path;
    }
    const BookFileImport::Outcome outcome = run(paths);
    EXPECT_TRUE(outcome.failedNames.isEmpty()) << outcome.failedNames.join(u' ').toStdString();
    ASSERT_EQ(outcome.bookIds.size(), 20);
    EXPECT_EQ(folderFiles().size(), 20);
    for (const QString &id : outcome.bookIds) {
        const auto imported = library().getBook(id);
        ASSERT_NE(imported, nullptr) << id.toStdString();
        // The contents load while the pool is still held to two threads.
        const auto content = await(imported->loadContent());
        ASSERT_NE(content, nullptr) << imported->title().toStdString() << " did not open";
        EXPECT_EQ(content->pageLabels().size(), 12) << imported->title().toStdString();
    }
}

TEST_F(WindowsImport, ANameInTheFolderIsReplacedOnlyWhenThePersonSaysSo)
{
    const QString walks = book("Moor Walks.epub", "Moor Walks");
    ASSERT_EQ(run({ walks }).bookIds.size(), 1);
    // Taken from the copy in the folder, not from the source, so the check after a no shows that
    // the copy itself was left alone.
    const QByteArray original = digestOf(QDir(sideLoadedDir()).filePath("Moor Walks.epub"));
    const QString oldId = library().getBookForPath("Moor Walks.epub")->id();

    // Another book of the same name, from another folder.
    QDir(m_sources.path()).mkpath("other");
    // The subfolder lets both files bear the same name, so they clash in the side-loaded folder
    // while their contents differ.
    const QString other = m_sources.filePath("other/Moor Walks.epub");
    {
        EpubWriter writer;
        writer.setTitle("Other Walks").setIdentifier("urn:uuid:other").addSections(3);
        ASSERT_TRUE(writer.write(other));
    }

    // The same file again is the book the library has: nothing is asked, closed or copied.
    BookFileImport::Outcome outcome = run({ walks });
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_TRUE(m_closed.isEmpty());
    EXPECT_EQ(outcome.bookIds, QStringList { oldId });
    EXPECT_TRUE(outcome.fileNames.isEmpty()) << "nothing was imported";
    EXPECT_EQ(outcome.alreadyInLibrary, QStringList { "Moor Walks.epub" });
    EXPECT_EQ(folderFiles(), QStringList { "Moor Walks.epub" });

    // No: the book in the folder stays as it was, its windows open.
    outcome = run({ other }, { false });
    // The two runs before this one asked nothing, so the list holds exactly this question.
    EXPECT_EQ(m_questions, QStringList { "File Moor Walks.epub already exists, do you want to overwrite it?" });
    EXPECT_TRUE(m_closed.isEmpty());
    EXPECT_TRUE(outcome.bookIds.isEmpty());
    // A no counts neither as an import nor as a failure.
    EXPECT_TRUE(outcome.failedNames.isEmpty());
    EXPECT_EQ(digestOf(QDir(sideLoadedDir()).filePath("Moor Walks.epub")), original);

    // Yes: the old book's windows close, and the new file takes the name.
    outcome = run({ other }, { true });
    // One question from the refused run and one from this one, since the list is not cleared in
    // between.
    EXPECT_EQ(m_questions.size(), 2);
    EXPECT_EQ(m_closed, QStringList { oldId });
    ASSERT_EQ(outcome.bookIds.size(), 1);
    EXPECT_EQ(folderFiles(), QStringList { "Moor Walks.epub" });
    // Checks the bytes on disk; the title below checks that the library, too, now answers with the
    // new book for the same name.
    EXPECT_EQ(digestOf(QDir(sideLoadedDir()).filePath("Moor Walks.epub")), digestOf(other));
    EXPECT_EQ(library().getBookForPath("Moor Walks.epub")->title(), "Other Walks");
}

TEST(WindowsImportLog, APathInTheLogLeavesTheUsersNameOut)
{
    EXPECT_EQ(BookFileImport::masked("/home/ada/Books/x.epub"), "/home/USER/Books/x.epub");
    // The person's own home folder becomes a tilde, and this has to win over the general rule:
    // where the home is /home/ada, the result is ~/Books/x.epub and not /home/USER/Books/x.epub. A
    // path under neither, as below, stays as it is.
    EXPECT_EQ(BookFileImport::masked(QDir::homePath() + "/Books/x.epub"), "~/Books/x.epub");
    EXPECT_EQ(BookFileImport::masked("/media/books/x.epub"), "/media/books/x.epub");
}

} // namespace
