#pragma once

#include "app/print/PrinterView.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/views/containers/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QLabel;
class QNetworkAccessManager;
class QPrinter;

namespace pagemoor {

class BasicView;
class BookViewModel;
class PrintCoordinator;
class ProgressIndicatorViewController;

// One print job, from start to end, and its progress: asks the framework's
// print service for the pictures of a range of pages, downloads them one
// after another, and hands them with the disclaimer line to its printer
// view, which the print dialog prints. Meanwhile a small panel stands at the
// top-right corner of the reader window with a print icon, what is printed,
// and a turning wheel. Each job has its own toast; it is not used again.
class PrintToastViewController : public ViewController
{
    Q_OBJECT

public:
    explicit PrintToastViewController(QObject *parent = nullptr);
    ~PrintToastViewController() override;

    // Starts the job of the range: the toast shows, and asks for the pages.
    static void startPrintJob(const QString &fromPage, const QString &toPage, BookViewModel *bookViewModel,
                              const QString &disclaimer, PrintCoordinator *printCoordinator,
                              PrintToastViewController *printToastVC);

    QLabel *headerLabel();
    QLabel *descriptionLabel();
    PopupWindows *currentPopup() const { return m_currentPopup; }
    const QStringList &pngUrls() const { return m_pngUrls; }
    const QList<QImage> &images() const { return m_images; }
    PrinterView &printView() { return m_printView; }
    QString disclaimer() const { return m_disclaimer; }
    // Whether the job has ended, printed or failed.
    bool hasEnded() const { return m_ended; }

    void show(const QString &header, const QString &description);
    void callOutToPrintService(const QString &fromPage, const QString &toPage);
    void startPageDownload(const QStringList &urls);
    void downloadImage(const QUrl &url);
    void imageReceived(const QImage &image);
    void startPrinting();
    void printFailed(const QString &message, const QString &debugReason);

    // The printer every job prints with, keeping what the person chose in
    // the print dialog. Without any printer on this computer it prints to a
    // PDF file in the Documents folder, named after the book and the range.
    static QPrinter &sharedPrinter();

signals:
    // The print dialog was answered: printed (true) or cancelled.
    void printed(bool done, const QString &outputFile);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void closePopup();
    void stopWheel();

    QPointer<BasicView> m_theView;
    QPointer<QLabel> m_image;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<QWidget> m_progressView;
    std::unique_ptr<ProgressIndicatorViewController> m_progressIndicatorVC;
    QPointer<PopupWindows> m_currentPopup;
    QNetworkAccessManager *m_network = nullptr;
    QStringList m_pngUrls;
    QList<QImage> m_images;
    PrinterView m_printView;
    QPointer<BookViewModel> m_bookViewModel;
    QString m_disclaimer;
    QString m_range;
    QPointer<PrintCoordinator> m_printCoordinator;
    QPointer<PrintToastViewController> m_printToastVC;
    bool m_ended = false;
};

} // namespace pagemoor
