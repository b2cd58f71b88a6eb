/*
 * Carries one print job from a range of labels to paper or a PDF, showing a corner toast while the
 * pages are prepared. The service is asked for picture addresses, the pictures are downloaded one
 * after another, and the last one to arrive opens the print dialog. A failure on the way goes to
 * printFailed(). Both startPrinting() and printFailed() set m_ended, which keeps the toast from
 * being shown afterwards and a late failure from being reported again. The controller deletes
 * itself once the dialog is answered or the job has failed.
 */
#include "app/print/PrintToastViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/logging/LogFunction.h"
#include "app/print/PrintCoordinator.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/TessellorError.h"

#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <QCoroTask>

#include <iostream>

namespace pagemoor {

namespace {

// A printer, drawn in the ink of the appearance.
QPixmap printIcon()
{
    // 56 by 56 real pixels at a ratio of 2 make a 28 by 28 icon that stays sharp on dense screens.
    // The ratio is set before the painter opens, so the coordinates below are in the 28-unit
    // space.
    QPixmap pixmap(QSize(28, 28) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(PaletteColors::assetColor(QStringLiteral("PaletteBrightText")), 1.6, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.drawRect(QRectF(8, 4, 12, 7));
    painter.drawRoundedRect(QRectF(3, 11, 22, 10), 2, 2);
    // The sheet coming out spans y 16 to 25 and the printer's body y 11 to 21. Filling it with the
    // background hides the stretch of the body's lower edge behind it.
    painter.setBrush(PaletteColors::assetColor(QStringLiteral("PaletteDefaultBackground")));
    painter.drawRect(QRectF(8, 16, 12, 9));
    return pixmap;
}

// A file name made of a text: no separators, nothing hidden.
QString fileNameOf(const QString &text)
{
    // For example "Sea: Part 1/2" becomes "Sea- Part 1-2". A text of dots or blanks alone ends up
    // empty and takes the fallback name.
    QString name = text;
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            c = u'-';
    name = name.trimmed();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Printed pages") : name;
}

} // namespace

PrintToastViewController::PrintToastViewController(QObject *parent) : ViewController(parent) { }

PrintToastViewController::~PrintToastViewController()
{
    if (m_currentPopup)
        m_currentPopup->closePopup();
}

QPrinter &PrintToastViewController::sharedPrinter()
{
    // One printer serves all jobs, so choices made in one dialog are still set for the next job;
    // startPrinting() therefore sets the document name and page range anew. It is created on first
    // use and kept until the process ends.
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

QLabel *PrintToastViewController::headerLabel()
{
    view();
    return m_headerLabel;
}

QLabel *PrintToastViewController::descriptionLabel()
{
    view();
    return m_descriptionLabel;
}

QWidget *PrintToastViewController::loadView()
{
    auto *outer = new QWidget;
    outer->setObjectName(QStringLiteral("printToast"));
    auto *outerLayout = new QVBoxLayout(outer);
    // Leaves room around the panel for the shadow that viewDidLoad() adds: moved 2 down with a
    // blur of 2 it reaches about 4 below the panel, inside the margin of 6.
    outerLayout->setContentsMargins(4, 2, 4, 6);
    m_theView = new BasicView(outer);
    m_theView->setFixedWidth(300);
    outerLayout->addWidget(m_theView);
    auto *row = new QHBoxLayout(m_theView);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    m_image = new QLabel(m_theView);
    m_image->setFixedSize(28, 28);
    row->addWidget(m_image, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_headerLabel = new QLabel(m_theView);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_descriptionLabel = new QLabel(m_theView);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    for (QLabel *label : { m_headerLabel.data(), m_descriptionLabel.data() }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // Hidden labels take no space in the layout; show() reveals them when it sets their texts.
        label->hide();
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    m_progressView = new QWidget(m_theView);
    m_progressView->setFixedSize(24, 24);
    row->addWidget(m_progressView, 0, Qt::AlignVCenter);
    return outer;
}

void PrintToastViewController::viewDidLoad()
{
    auto *shadow = new QGraphicsDropShadowEffect(m_theView);
    shadow->setColor(PaletteColors::assetColor(QStringLiteral("PaletteDropShadow")));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(2);
    m_theView->setGraphicsEffect(shadow);
    m_theView->setCornerRadius(4);
    m_theView->setBackgroundColor(PaletteColors::defaultBackground());
    m_image->setPixmap(printIcon());
    m_image->setAccessibleName(QString());
    m_progressIndicatorVC = std::make_unique<ProgressIndicatorViewController>();
    m_progressIndicatorVC->setup(m_progressView, ProgressType::Wheel, { true, true }, 1.0);
}

void PrintToastViewController::startPrintJob(const QString &fromPage, const QString &toPage,
                                             BookViewModel *bookViewModel, const QString &disclaimer,
                                             PrintCoordinator *printCoordinator, PrintToastViewController *printToastVC)
{
    if (!printToastVC)
        return;
    const QString id = bookViewModel && bookViewModel->book() ? bookViewModel->book()->id() : QString();
    PM_LOG(QStringLiteral("PrintToastViewController:startPrintJob() for ") + id + QStringLiteral(" from: ") + fromPage
           + QStringLiteral(" to: ") + toPage);
    // These fields must be filled before the service is called: callOutToPrintService() reads the
    // book and the coordinator, and can fail before it returns, which needs the coordinator and
    // m_printToastVC.
    printToastVC->m_bookViewModel = bookViewModel;
    printToastVC->m_disclaimer = disclaimer;
    printToastVC->m_printCoordinator = printCoordinator;
    // The toast's pointer to itself, handed to printJobEnded() so that the coordinator can find it
    // in its list.
    printToastVC->m_printToastVC = printToastVC;
    // Used for the dialog title and the PDF name: "12" to "12" gives "12", and "12" to "15" gives
    // "12-15".
    printToastVC->m_range = fromPage == toPage ? fromPage : fromPage + QStringLiteral("-") + toPage;
    const QString header = tr("Print Job: Pages %1 - %2").arg(fromPage, toPage);
    const QString description = tr("We’re preparing your pages to print, this could take up to 60 seconds…");
    // Runs before the toast is shown, so a job that fails at once has already set m_ended and
    // show() puts up no popup.
    printToastVC->callOutToPrintService(fromPage, toPage);
    AccessibilityAnnouncer::announce(header);
    AccessibilityAnnouncer::announce(description);
    printToastVC->show(header, description);
}

void PrintToastViewController::show(const QString &header, const QString &description)
{
    view();
    // Removes a popup from an earlier call, so that one toast has at most one on screen.
    closePopup();
    if (m_ended)
        return; // the job ended before it was shown (nothing to print)
    m_progressIndicatorVC->animate(true);
    m_headerLabel->setFont(SystemFonts::system13());
    m_descriptionLabel->setFont(SystemFonts::systemFont(11));
    for (QLabel *label : { m_headerLabel.data(), m_descriptionLabel.data() }) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, PaletteColors::assetColor(QStringLiteral("PaletteBrighterText")));
        label->setPalette(palette);
        label->show();
    }
    m_headerLabel->setText(header);
    m_descriptionLabel->setText(description);
    PopupWindowsOptions options;
    options.title = tr("Printing");
    m_currentPopup = new PopupWindows(this, PopupWindowStyle::cornerPanel, options, this);
    // The size is taken only after the texts are set and visible, since the wrapped lines decide
    // the height passed on below.
    view()->adjustSize();
    m_currentPopup->showAtKeyWindowTopRight(view()->width(), view()->height());
}

void PrintToastViewController::callOutToPrintService(const QString &fromPage, const QString &toPage)
{
    PM_LOG(QStringLiteral("PrintToastViewController:callOutToPrintService()"));
    if (!m_bookViewModel || !m_bookViewModel->book() || !m_printCoordinator)
        return;
    std::shared_ptr<tessellor::Book> book = m_bookViewModel->book();
    const auto metadata = book->metadata();
    const QString line = (metadata ? metadata->getTitle() : QString()) + u' ' + book->id()
        + QStringLiteral(" asking for pages ") + fromPage + QStringLiteral(" to ") + toPage;
    PM_LOG(line);
    std::cout << line.toStdString() << std::endl;
    QPointer<PrintToastViewController> self(this);
    std::shared_ptr<tessellor::PrintService> service = m_printCoordinator->printServiceHandle();
    // This failure happens before startPrintJob() has reached show(). printFailed() only schedules
    // the deletion, so the toast is still valid for the rest of that call.
    if (!service) {
        printFailed(tr("The print failed, try your network connection or try to print fewer pages."),
                    QStringLiteral("loadPrintData returned an error: no print service"));
        return;
    }
    // What the coroutine needs is passed as parameters, which live in its frame; captures would be
    // lost with the temporary lambda at the end of the statement. The toast is held weakly, the
    // service and the book strongly.
    [](QPointer<PrintToastViewController> self, std::shared_ptr<tessellor::PrintService> service,
       std::shared_ptr<tessellor::Book> book, QString from, QString to) -> QCoro::Task<> {
        QList<tessellor::QNPrintPageRecord> records;
        // The error text is carried out of the handler so that the check of self below covers
        // success and failure alike, before a member is touched.
        QString failure;
        try {
            records = co_await service->getPrintData(book, from, to);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (!failure.isEmpty()) {
            self->printFailed(tr("The print failed, try your network connection or try to print fewer pages."),
                              QStringLiteral("loadPrintData returned an error: ") + failure);
            co_return;
        }
        QStringList urls;
        // The service's order is kept from here on: it becomes the order of download and then of
        // the pictures handed to the print view.
        for (const tessellor::QNPrintPageRecord &record : records)
            urls.append(record.url);
        self->startPageDownload(urls);
    }(self, service, book, fromPage, toPage);
}

void PrintToastViewController::startPageDownload(const QStringList &urls)
{
    PM_LOG(QStringLiteral("PrintToastViewController::startPageDownload"));
    if (urls.isEmpty()) {
        printFailed(tr("The Print Service returned zero pages"), QStringLiteral("url count is zero"));
        return;
    }
    if (m_bookViewModel && m_bookViewModel->book()) {
        const auto book = m_bookViewModel->book();
        const auto metadata = book->metadata();
        QStringList quoted;
        for (const QString &url : urls)
            quoted.append(u'"' + url + u'"');
        std::cout << ((metadata ? metadata->getTitle() : QString()) + u' ' + book->id()
                      + QStringLiteral(" URLS from print service: [") + quoted.join(QStringLiteral(", ")) + u']')
                         .toStdString()
                  << std::endl;
    }
    m_pngUrls = urls;
    // The number of pictures held is also the index of the next address, so the list must be empty
    // before the first download.
    m_images.clear();
    downloadImage(QUrl(m_pngUrls.first()));
}

void PrintToastViewController::downloadImage(const QUrl &url)
{
    PM_LOG(QStringLiteral("PrintToastViewController::downloadImage"));
    // Only addresses that parse, of the schemes pictures come by.
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"file" && scheme != u"https" && scheme != u"http")) {
        // Queued, so the failure is handled only after the caller has returned, as it is for a
        // reply from the network. With this as the context the call is dropped if the toast is
        // deleted first.
        QMetaObject::invokeMethod(
            this, [this] { printFailed(tr("Image download failed"), QStringLiteral("Error not a picture's address")); },
            Qt::QueuedConnection);
        return;
    }
    // One manager is made for the job and reused for its later pictures; as a child it goes with
    // the toast.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_network->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Done before the early returns, so the reply is released on each path. It may not be
        // deleted directly, because it is the object now sending the signal.
        reply->deleteLater();
        if (m_ended)
            return;
        // An answer the server gave (such as an error page) is read as the
        // picture; only a failed connection is a failed download.
        const QNetworkReply::NetworkError error = reply->error();
        // A 404, for instance, gives ContentNotFoundError, which lies in this range, together with
        // a status code, so its body is read on. A refused connection lies outside the range and
        // counts as a failed download.
        const bool answered = error == QNetworkReply::NoError
            || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError
                && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        if (!answered) {
            printFailed(tr("Image download failed"), QStringLiteral("Error ") + reply->errorString());
            return;
        }
        const QByteArray data = reply->readAll();
        if (data.isEmpty()) {
            printFailed(tr("Image download failed"), QStringLiteral("data is nil"));
            return;
        }
        // The format is found from the data itself, not from the address or a header. An error
        // page in HTML gives a null image and ends as "corrupt".
        const QImage image = QImage::fromData(data);
        if (image.isNull()) {
            printFailed(tr("Downloaded image is corrupt"), QStringLiteral("can't create image from data"));
            return;
        }
        imageReceived(image);
    });
}

void PrintToastViewController::imageReceived(const QImage &image)
{
    m_images.append(image);
    // With three addresses, the first picture makes the size 1 and index 1 is fetched next; the
    // third makes it 3 and printing starts. One download at a time keeps the pictures in page
    // order.
    if (m_images.size() == m_pngUrls.size())
        startPrinting();
    else
        downloadImage(QUrl(m_pngUrls[m_images.size()]));
}

void PrintToastViewController::startPrinting()
{
    PM_LOG(QStringLiteral("PrintToastViewController::startPrinting"));
    // Set before anything else, so from here on show() puts up no toast and printFailed() neither
    // alerts nor deletes; the dialog's handler decides when this object goes.
    m_ended = true;
    // The coordinator drops the job from its list and reloads the history at this point, before
    // the person has accepted or cancelled the dialog.
    if (m_printCoordinator)
        m_printCoordinator->printJobEnded(m_printToastVC);
    stopWheel();
    closePopup();
    m_printView.setImages(m_images);
    m_printView.setDisclaimer(m_disclaimer);
    m_printView.setCurrentPage(0);

    QPrinter &printer = sharedPrinter();
    const QString title = m_bookViewModel && m_bookViewModel->book() ? m_bookViewModel->book()->title() : QString();
    printer.setDocName(title);
    // Zero for both ends means all pages to QPrinter. It clears a range that an earlier job may
    // have left on the shared printer.
    printer.setFromTo(0, 0);
    // Once the shared printer has been switched to PDF, the second test brings later jobs here
    // too, so each gets a file name of its own book and range and not that of the job before.
    if (QPrinterInfo::availablePrinters().isEmpty() || printer.outputFormat() == QPrinter::PdfFormat) {
        // No printer here: a PDF file in the Documents folder.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        QDir().mkpath(folder);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A book titled "Sea" with the range "12-15" gives "Sea pages 12-15.pdf". The name is
        // cleaned before the ending is added, so the ending always stays in place.
        printer.setOutputFileName(
            QDir(folder).filePath(fileNameOf(tr("%1 pages %2").arg(title.isEmpty() ? tr("Book") : title, m_range))
                                  + QStringLiteral(".pdf")));
    }
    // The window is asked for now, not when the job began. Without a coordinator or a window
    // function the dialog has no parent.
    QWidget *parent = m_printCoordinator && m_printCoordinator->context().readerWindow
        ? m_printCoordinator->context().readerWindow()
        : nullptr;
    // Over the print sheet when it is open: the sheet holds its window's input.
    if (QWidget *sheet = parent ? WindowSheets::attachedSheet(parent) : nullptr)
        parent = sheet;
    auto *dialog = new QPrintDialog(&printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Print Pages %1").arg(m_range));
    // The pages are the job's own: no range to choose here.
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    QPointer<PrintToastViewController> self(this);
    // This handler is where the job finally ends: both ways through it emit printed() first and
    // then schedule the toast's deletion.
    connect(dialog, &QDialog::finished, this, [self](int result) {
        if (!self)
            return;
        QPrinter &printer = sharedPrinter();
        if (result != QDialog::Accepted) {
            PM_LOG(QStringLiteral("print dialog cancelled"));
            emit self->printed(false, QString());
            self->deleteLater();
            return;
        }
        const bool done = self->m_printView.print(printer);
        // Empty for a real printer, so listeners can tell from the path whether a file was
        // written.
        const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
        PM_LOG(QStringLiteral("printed %1 pages%2").arg(self->m_printView.pageCount())
                   .arg(file.isEmpty() ? QString() : QStringLiteral(" to a file")));
        if (!done && self->m_printCoordinator)
            self->m_printCoordinator->showPrintFailedAlert(tr("The printer could not be started."), nullptr);
        emit self->printed(done, file);
        self->deleteLater();
    });
    // open() returns at once and the answer arrives through finished(), so the toast with its
    // pictures has to live on after this method.
    dialog->open();
    // The dialog takes the keyboard from the sheet that started the job.
    dialog->raise();
    dialog->activateWindow();
}

void PrintToastViewController::printFailed(const QString &message, const QString &debugReason)
{
    PM_LOG(message + QStringLiteral(" - ") + debugReason);
    // exchange() returns the old value: false on the first call, so first is true; on later calls,
    // or once printing has begun, it is false and only the wheel and the popup are dealt with.
    const bool first = !std::exchange(m_ended, true);
    if (first && m_printCoordinator) {
        // No controller is passed, so the alert does not depend on a window still being there when
        // its timer fires.
        m_printCoordinator->showPrintFailedAlert(message, nullptr);
        m_printCoordinator->printJobEnded(m_printToastVC);
    }
    stopWheel();
    closePopup();
    // The job is over: the toast goes.
    if (first)
        deleteLater();
}

void PrintToastViewController::stopWheel()
{
    // The indicator is made in viewDidLoad() and is null until the view has been loaded.
    if (m_progressIndicatorVC)
        m_progressIndicatorVC->animate(false);
}

void PrintToastViewController::closePopup()
{
    // Reached from show(), startPrinting() and printFailed(), so it must allow for having no
    // popup. Clearing the pointer makes a second call do nothing.
    if (m_currentPopup) {
        m_currentPopup->closePopup();
        m_currentPopup->deleteLater();
        m_currentPopup = nullptr;
    }
}

} // namespace pagemoor
