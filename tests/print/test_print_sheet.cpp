// Printing in a reader window, on real widgets with real keys and clicks:
// the print sheet's page fields and steppers against the book's page labels,
// its history rows, Escape, the offline sheet; a whole job from the sheet
// through the print dialog to a PDF file with the disclaimer on each page;
// and the job's failures (no pages, a page that is no picture).
#include "shell/SheetTesting.h"
#include "support/EpubWriter.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/controls/text/BasicTextField.h"
#include "app/print/PercentBasedPrintViewController.h"
#include "app/print/PrintCoordinator.h"
#include "app/print/PrintHistoryItemViewController.h"
#include "app/print/PrintToastViewController.h"
#include "app/print/PrinterView.h"
#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/platform/NetworkMonitor.h"

#include <QDialog>
#include <QDir>
#include <QStandardPaths>
#include <QLabel>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

class SchemeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { tessellor::registerBookScheme(); }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new SchemeEnvironment);

// The network monitor's interface, its state set by the test.
class SetNetworkMonitor : public tessellor::NetworkMonitor
{
public:
    bool isOnline() const override { return m_online; }
    bool isExpensive() const override { return false; }
    void setOnline(bool online)
    {
        m_online = online;
        emit isOnlineChanged(online);
    }

private:
    bool m_online = true;
};

// A library book of 40 printed pages, i to iii then 1 to 37, open in a book
// view, with a print coordinator over it on a shown window.
class PrintFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Printed Sea")).addSections(8, 4).setRomanFrontMatter(3).setPageCount(40);
        const QString path = m_dir.filePath(QStringLiteral("book.epub"));
        ASSERT_TRUE(writer.write(path));
        tessellor::BookRecord record;
        record.id = QStringLiteral("printed-sea-") + QString::number(quintptr(this));
        record.contentKind = tessellor::QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = true;
        m_book = tessellor::Book::get(record);
        m_bookViewModel = std::make_unique<BookViewModel>(m_book);
        m_window = documentWindow(QStringLiteral("Printed Sea"));
        QCoro::waitFor([&]() -> QCoro::Task<> { m_view = co_await tessellor::ViewerBookViewController::open(m_book, m_window.get()); }());
        ASSERT_TRUE(m_view);
        m_database = tessellor::StorageDatabase::open(m_dir.filePath(QStringLiteral("store.db")),
                                                      tessellor::StorageDatabase::UpgradePolicy::perform);
        m_network = std::make_shared<SetNetworkMonitor>();
        PrintCoordinator::Context context;
        context.bookViewModel = m_bookViewModel.get();
        context.tessellorBookVC = m_view.get();
        context.networkMonitor = m_network;
        context.printService = std::make_shared<tessellor::PrintService>(
            m_dir.filePath(QStringLiteral("pages")), m_database->root()->getOrCreateChild(QStringLiteral("history")));
        QPointer<QWidget> window = m_window.get();
        context.readerWindow = [window]() -> QWidget * { return window; };
        m_print = std::make_unique<PrintCoordinator>(std::move(context));
        m_print->start();
        ASSERT_TRUE(testsupport::waitFor([&] { return m_print->canPrint.value(); }, 10000));
        EXPECT_EQ(m_print->printTooltip.value(), QStringLiteral("Printing Available"));
    }

    // The sheet, shown on the window, once its history is in.
    PercentBasedPrintViewController *openSheet()
    {
        m_print->showPrintPage(m_window.get());
        PercentBasedPrintViewController *sheet = m_print->percentPrintPageVC();
        if (!sheet || !waitForSheet(m_window.get(), 5000))
            return nullptr;
        if (!testsupport::waitFor([&] { return sheet->fromTextField()->isVisible(); }, 5000))
            return nullptr;
        // The sheet has the keyboard, as it has when it opens on a window in front.
        QWidget *window = sheet->view()->window();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        return sheet;
    }

    // The print dialog, over the window or its sheet.
    QPrintDialog *printDialog() const
    {
        if (QWidget *sheet = WindowSheets::attachedSheet(m_window.get()))
            if (auto *dialog = sheet->findChild<QPrintDialog *>())
                return dialog;
        return m_window->findChild<QPrintDialog *>();
    }

    static void retype(BasicTextField *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    QTemporaryDir m_dir;
    std::shared_ptr<tessellor::Book> m_book;
    std::unique_ptr<BookViewModel> m_bookViewModel;
    std::unique_ptr<MyWindow> m_window;
    std::unique_ptr<tessellor::ViewerBookViewController> m_view;
    std::shared_ptr<tessellor::StorageDatabase> m_database;
    std::shared_ptr<SetNetworkMonitor> m_network;
    std::unique_ptr<PrintCoordinator> m_print;
};

TEST_F(PrintFixture, TheFieldsTakeOnlyPageLabelsAndKeepTheRangeInOrder)
{
    // Read at page 37: the range starts there.
    m_print->setLastLocation(*m_view->locationOfPageLabel(QStringLiteral("37")));
    PercentBasedPrintViewController *sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->fromTextField()->text(), QStringLiteral("37"));
    EXPECT_EQ(sheet->toTextField()->text(), QStringLiteral("37"));
    EXPECT_EQ(sheet->pageLabels().size(), 40);
    sheet->view()->window()->grab().save(testsupport::artifactPath(QStringLiteral("print-sheet.png")));

    const struct
    {
        const char *field; // "from" or "to"
        const char *typed;
        const char *from; // the fields afterwards
        const char *to;
        bool error;
    } steps[] = {
        // "x" on the way to no label at all: not found until it is one.
        { "from", "x", "x", "37", true },
        // A label's first letters that are a label themselves move at once.
        { "from", "3", "3", "37", false },
        { "from", "ii", "ii", "37", false },
        { "to", "5", "ii", "5", false },
        // A first page beyond the last moves the last one with it.
        { "from", "9", "9", "9", false },
        // "i" on the way to "iv" is a label before the first page: the first page moves back with it.
        { "to", "iv", "i", "iv", true },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.field) + " " + step.typed);
        retype(QString::fromLatin1(step.field) == u"from" ? sheet->fromTextField() : sheet->toTextField(),
               QString::fromLatin1(step.typed));
        EXPECT_EQ(sheet->fromTextField()->text(), QString::fromLatin1(step.from));
        EXPECT_EQ(sheet->toTextField()->text(), QString::fromLatin1(step.to));
        EXPECT_EQ(!sheet->errorLabel()->isHidden(), step.error);
        if (step.error) {
            EXPECT_EQ(sheet->errorLabel()->text(), QStringLiteral("Page not found"));
        }
        EXPECT_LE(sheet->fromPageIndex(), sheet->toPageIndex());
    }
    // Escape in a field closes the sheet.
    QTest::keyClick(sheet->toTextField(), Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(m_window.get()); }, 5000));
}

TEST_F(PrintFixture, StepsTreatARunOfOneLabelAsOnePageAndStopAtTheEnds)
{
    PercentBasedPrintViewController *sheet = openSheet();
    ASSERT_TRUE(sheet);
    sheet->populate(std::nullopt, m_bookViewModel.get(), m_print.get(),
                    { QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2") });
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->fromPageIndex() == 0; }, 5000));
    const auto click = [](PageStepper *stepper, bool up) { QTest::mouseClick(up ? stepper->upButton() : stepper->downButton(), Qt::LeftButton); };
    click(sheet->fromStepper(), true);
    EXPECT_EQ(sheet->fromPageIndex(), 2);
    click(sheet->fromStepper(), true); // the last stays
    EXPECT_EQ(sheet->fromPageIndex(), 2);
    click(sheet->fromStepper(), false); // the first entry of the previous run
    EXPECT_EQ(sheet->fromPageIndex(), 0);
    click(sheet->fromStepper(), false); // the first stays
    EXPECT_EQ(sheet->fromPageIndex(), 0);
    EXPECT_EQ(sheet->fromStepper()->value(), 0);
    click(sheet->toStepper(), true);
    EXPECT_EQ(sheet->toTextField()->text(), QStringLiteral("2"));
}

TEST_F(PrintFixture, TheHistoryGrowsWithItsRowsAndPrintsARangeAgain)
{
    PercentBasedPrintViewController *sheet = openSheet();
    ASSERT_TRUE(sheet);
    // No history: no section.
    EXPECT_FALSE(sheet->printHistoryView()->isVisible());
    EXPECT_EQ(sheet->historyHeight(), 0);
    const struct
    {
        int rows;
        int expanded;
    } cases[] = { { 1, 90 }, { 2, 125 }, { 3, 158 }, { 6, 158 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        QList<tessellor::QNPrintRangeHistoryRecord> history;
        for (int i = 0; i < c.rows; ++i)
            history.append({ QString::number(i + 1), QString::number(i + 5) });
        m_print->printHistory.send(history);
        ASSERT_EQ(sheet->printHistoryItemVCs().size(), c.rows);
        EXPECT_TRUE(sheet->printHistoryView()->isVisible());
        EXPECT_EQ(sheet->historyHeight(), sheet->isExpanded() ? c.expanded : 48);
        // A click acts once it is no double click.
        if (!sheet->isExpanded())
            QTest::mouseClick(sheet->printHistoryButton(), Qt::LeftButton);
        EXPECT_TRUE(testsupport::waitFor([&] { return sheet->isExpanded(); }, 5000));
        EXPECT_EQ(sheet->historyHeight(), c.expanded);
    }
    PrintHistoryItemViewController *row = sheet->printHistoryItemVCs().at(2);
    EXPECT_EQ(row->printJobTextField()->text(), QStringLiteral("Pages 3 - 7"));
    EXPECT_EQ(row->printButton()->toolTip(), QStringLiteral("Print Pages 3 - 7 again"));
    sheet->view()->window()->grab().save(testsupport::artifactPath(QStringLiteral("print-sheet-history.png")));
    // Its link starts a job of that range, with its toast; the sheet stays.
    QTest::mouseClick(row->printButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_print->printToastVCs().size() == 1; }, 5000));
    PrintToastViewController *toast = m_print->printToastVCs().first();
    EXPECT_EQ(toast->headerLabel()->text(), QStringLiteral("Print Job: Pages 3 - 7"));
    EXPECT_TRUE(WindowSheets::attachedSheet(m_window.get()));
    // The toast goes when its job reaches the print dialog, which is cancelled here.
    QPointer<QPrintDialog> dialog;
    ASSERT_TRUE(testsupport::waitFor([&] { return (dialog = printDialog()) != nullptr && dialog->isVisible(); }, 60000));
    EXPECT_EQ(toast->printView().pageCount(), 5);
    dialog->reject();
    EXPECT_TRUE(testsupport::waitFor([&] { return m_print->printToastVCs().isEmpty(); }, 5000));
}

TEST_F(PrintFixture, AJobPrintsItsPagesWithTheDisclaimerToAPdfFile)
{
    LogLines log;
    // Printing to a file, whatever printers this computer has.
    PrintToastViewController::sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    PercentBasedPrintViewController *sheet = openSheet();
    ASSERT_TRUE(sheet);
    retype(sheet->fromTextField(), QStringLiteral("2"));
    retype(sheet->toTextField(), QStringLiteral("4"));
    QTest::mouseClick(sheet->printButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_print->printToastVCs().size() == 1; }, 5000));
    QPointer<PrintToastViewController> toast = m_print->printToastVCs().first();
    ASSERT_TRUE(toast->currentPopup());
    QPointer<QPrintDialog> dialog;
    ASSERT_TRUE(testsupport::waitFor([&] { return (dialog = printDialog()) != nullptr && dialog->isVisible(); }, 60000));
    // The toast closed as the dialog came; the history reloaded.
    EXPECT_FALSE(toast && toast->currentPopup());
    // Into the Documents folder, named after the book and the range.
    const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                             .filePath(QStringLiteral("Printed Sea pages 2-4.pdf"));
    EXPECT_EQ(PrintToastViewController::sharedPrinter().outputFileName(), file);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print Pages 2-4"));
    dialog->accept();
    ASSERT_TRUE(testsupport::waitFor([&] { return log.count(QStringLiteral("printed 3 pages to a file")) == 1; }, 10000));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 3);
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(pdf.getAllText(page).text().contains(QStringLiteral("Printed by"))) << page;
    ASSERT_TRUE(testsupport::waitFor([&] { return m_print->printHistory.value().size() == 1; }, 5000));
    EXPECT_EQ(m_print->printHistory.value().first(), (tessellor::QNPrintRangeHistoryRecord { "2", "4" }));
}

TEST_F(PrintFixture, OfflineThePrintCommandOnlyTellsWhy)
{
    m_network->setOnline(false);
    LogLines log;
    m_print->showPrintPage(m_window.get());
    EXPECT_EQ(m_print->percentPrintPageVC(), nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return log.count(QStringLiteral("presentError: Print You need to be online to use the Print service")) == 1; }, 5000))
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(m_print->percentPrintPageVC(), nullptr);
}

TEST_F(PrintFixture, AJobWithoutPicturesFailsOnceAndLeavesNoToast)
{
    testsupport::LoopbackHttpServer server;
    server.answer(QStringLiteral("/page.png"), { 200, "not a picture", {} });
    const struct
    {
        const char *name;
        QStringList urls;
        const char *message;
    } cases[] = {
        { "no pages", {}, "The Print Service returned zero pages" },
        { "an error page", { server.url(QStringLiteral("/missing.png")).toString() }, "Downloaded image is corrupt" },
        { "no picture", { server.url(QStringLiteral("/page.png")).toString() }, "Downloaded image is corrupt" },
        { "no address", { QStringLiteral("javascript:alert(1)") }, "Image download failed" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        m_print->printPages(QStringLiteral("1"), QStringLiteral("1"));
        ASSERT_EQ(m_print->printToastVCs().size(), 1);
        QPointer<PrintToastViewController> toast = m_print->printToastVCs().first();
        toast->startPageDownload(c.urls);
        ASSERT_TRUE(testsupport::waitFor([&] { return !toast; }, 10000));
        EXPECT_TRUE(m_print->printToastVCs().isEmpty());
        ASSERT_TRUE(testsupport::waitFor([&] { return log.count(QStringLiteral("presentError: Printing failed ") + c.message) == 1; }, 5000))
            << log.lines().join(u'\n').toStdString();
        if (QWidget *question = waitForSheet(m_window.get()))
            WindowSheets::endSheet(question, 0);
        ASSERT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(m_window.get()); }, 5000));
    }
}

TEST(PrintDisclaimer, NamesThePersonFirstThenTheAddress)
{
    const struct
    {
        const char *first, *last, *email, *starts;
    } cases[] = {
        { "Ann", "Reader", "ann@example.org", "Printed by Ann Reader (ann@example.org)" },
        // An empty part keeps the space between them.
        { "Ann", "", "ann@example.org", "Printed by Ann  (ann@example.org)" },
        { "", "Reader", "r@example.org", "Printed by  Reader (r@example.org)" },
    };
    for (const auto &c : cases)
        EXPECT_TRUE(PrintCoordinator::disclaimerFor(QString::fromLatin1(c.first), QString::fromLatin1(c.last),
                                                    QString::fromLatin1(c.email))
                        .startsWith(QString::fromLatin1(c.starts)))
            << c.starts;
}

TEST(PrinterView, EachSheetHoldsItsPictureBelowTheDisclaimerBox)
{
    QTemporaryDir dir;
    PrinterView view;
    QList<QImage> images;
    for (const QColor colour : { Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan }) {
        QImage image(200, 300, QImage::Format_RGB32);
        image.fill(colour);
        images.append(image);
    }
    view.setImages(images);
    view.setDisclaimer(QStringLiteral("Printed by Ann Reader (ann@example.org) ") + QString(400, u'x'));
    for (const auto orientation : { QPageLayout::Portrait, QPageLayout::Landscape }) {
        SCOPED_TRACE(int(orientation));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageOrientation(orientation);
        const QString file = dir.filePath(QStringLiteral("view-%1.pdf").arg(int(orientation)));
        printer.setOutputFileName(file);
        ASSERT_TRUE(view.print(printer));
        EXPECT_EQ(view.pageRect().size(), printer.pageLayout().paintRect(QPageLayout::Point).size());
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
        ASSERT_EQ(pdf.pageCount(), 5);
        for (int page = 0; page < 5; ++page) {
            const QSizeF points = pdf.pagePointSize(page);
            const QImage drawn = pdf.render(page, points.toSize());
            // Page n shows picture n in the middle of the sheet.
            const QColor middle(drawn.pixel(drawn.width() / 2, drawn.height() / 2));
            const QColor picture(images[page].pixel(0, 0));
            EXPECT_LE(std::abs(middle.red() - picture.red()) + std::abs(middle.green() - picture.green())
                          + std::abs(middle.blue() - picture.blue()),
                      6)
                << page;
            // The long line is cut at its box: its start is there, its end is not.
            const QString text = pdf.getAllText(page).text();
            EXPECT_TRUE(text.contains(QStringLiteral("Printed by Ann Reader"))) << text.toStdString();
            EXPECT_LT(text.count(u'x'), 400) << page;
        }
    }
}

} // namespace
