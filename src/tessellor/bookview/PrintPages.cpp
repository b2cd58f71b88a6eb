/*
 * Turns a range of page labels of a book into pictures and writes them as PNG files, one folder
 * for each job. A PDF book's pages are rendered directly; a reflowable book goes section by
 * section through a web page of its own, where a script cuts the section into boxes of one sheet,
 * the result is printed to a PDF in memory and that PDF is drawn. For each section the order load,
 * keepPages, print is fixed, since each step works on what the one before left in the page.
 * Drawing and writing run on pool threads while the coroutines wait. PrintService owns the job
 * folders and the history of printed ranges.
 */
#include "tessellor/bookview/PrintPages.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/books/PdfDocument.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookRequestInterceptor.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/BookSchemeHandler.h"
#include "tessellor/bookview/BookViewEngine.h"
#include "tessellor/core/PrivateFiles.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QtConcurrent>

#include <algorithm>
#include <numeric>

Q_LOGGING_CATEGORY(lcPrintPages, "pagemoor.tessellor.print")

namespace tessellor {

namespace {

// How long a section may take to load or to print before the job fails.
constexpr int sectionTimeoutMs = 30000;

TessellorError printError(const QString &text)
{
    return TessellorError::taskFailed(QNTaskErrorDomainEnum::content, 0, text);
}

// One printed page of a reflowable book: its section, and the elements its
// content runs from and up to (empty: the section's start, its end).
struct FlowPage
{
    QString path;
    QString from;
    QString to;
};

// The page-list entries from `from` to `to`, as index ranges [first, last]
// of runs of one label.
struct Run
{
    int first;
    int last;
};

// Joins neighbouring entries only: the labels 4, 4, 5, 5, 4 give [0,1], [2,3] and [4,4]. A label
// that comes back later is a run of its own.
QList<Run> runsOf(const QList<PageLabel> &labels)
{
    QList<Run> runs;
    for (int i = 0; i < labels.size(); ++i) {
        if (!runs.isEmpty() && labels[runs.last().last].label == labels[i].label)
            runs.last().last = i;
        else
            runs.append({ i, i });
    }
    return runs;
}

// Both ends are included, and equal labels give a single run. The first run labelled `from` is
// taken, and `to` is looked for from that run on, so a label that occurs only earlier is refused.
QList<Run> runsBetween(const QList<PageLabel> &labels, const QString &from, const QString &to)
{
    const QList<Run> runs = runsOf(labels);
    const auto start = std::find_if(runs.begin(), runs.end(), [&](const Run &r) { return labels[r.first].label == from; });
    if (start == runs.end())
        throw TessellorError::invalidArgument(QStringLiteral("the book has no page labelled ") + from);
    const auto end = std::find_if(start, runs.end(), [&](const Run &r) { return labels[r.first].label == to; });
    if (end == runs.end()) {
        // Tells a label the book lacks from one that stands only before `from`, so that the
        // message fits the case.
        const bool known = std::any_of(labels.begin(), labels.end(), [&](const PageLabel &l) { return l.label == to; });
        throw TessellorError::invalidArgument(known ? QStringLiteral("page ") + to + QStringLiteral(" comes before page ") + from
                                                    : QStringLiteral("the book has no page labelled ") + to);
    }
    return QList<Run>(start, end + 1);
}

// Path and fragment of an entry's target inside the container.
std::pair<QString, QString> targetOf(const PageLabel &label)
{
    const qsizetype hash = label.href.indexOf(u'#');
    const QString path = BookScheme::normalisedPath(hash < 0 ? label.href : label.href.left(hash));
    // The fragment is percent-decoded because the script compares it with element ids as they
    // stand in the document. An href without a hash gives an empty fragment, which means the
    // section's start, or its end when used as the limit.
    QString fragment = hash < 0 ? QString() : QUrl::fromPercentEncoding(label.href.mid(hash + 1).toUtf8());
    // A place written as a CFI into the package names no element of a section.
    if (fragment.startsWith(u"epubcfi("))
        fragment.clear();
    return { path, fragment };
}

// The script that keeps only the printed pages of a loaded section: each in
// a box of one sheet, scaled down where its content is taller or wider.
const char printScript[] = R"JS(
(function (pages, width, height, margin) {
    'use strict';
    const ns = 'http://www.w3.org/1999/xhtml';
    for (const rule of document.querySelectorAll('style[data-pagemoor-reading], style[data-pagemoor-hold]'))
        rule.remove();
    const body = document.body;
    if (!body)
        return -1;
    const cut = (page) => {
        const range = document.createRange();
        const start = page.from ? document.getElementById(page.from) : null;
        if (start)
            range.setStartBefore(start);
        else
            range.setStart(body, 0);
        const end = page.to ? document.getElementById(page.to) : null;
        const after = end && (!start || (start.compareDocumentPosition(end) & Node.DOCUMENT_POSITION_FOLLOWING));
        if (after && body.contains(end))
            range.setEndBefore(end);
        else
            range.setEnd(body, body.childNodes.length);
        return range.cloneContents();
    };
    const parts = pages.map(cut);
    while (body.firstChild)
        body.removeChild(body.firstChild);
    const style = document.createElementNS(ns, 'style');
    style.setAttribute('data-pagemoor-added', '');
    style.textContent = '@page { size: ' + width + 'px ' + height + 'px; margin: 0; }'
        + ' :root, body { margin: 0 !important; padding: 0 !important; width: auto !important;'
        + ' height: auto !important; max-height: none !important; columns: auto !important;'
        + ' overflow: visible !important; transform: none !important; background: #fff !important; }'
        + ' [data-pagemoor-print-page] { box-sizing: border-box; width: ' + width + 'px; height: ' + (height - 1) + 'px;'
        + ' padding: ' + margin + 'px; overflow: hidden; break-after: page; break-inside: avoid; }'
        + ' [data-pagemoor-print-page]:last-child { break-after: auto; }'
        + ' [data-pagemoor-print-content] { transform-origin: 0 0; }';
    (document.head || document.documentElement).appendChild(style);
    const inner = width - 2 * margin, tall = height - 1 - 2 * margin;
    for (const part of parts) {
        const page = document.createElementNS(ns, 'div');
        page.setAttribute('data-pagemoor-print-page', '');
        const content = document.createElementNS(ns, 'div');
        content.setAttribute('data-pagemoor-print-content', '');
        content.appendChild(part);
        page.appendChild(content);
        body.appendChild(page);
        const scale = Math.min(1, tall / Math.max(1, content.scrollHeight), inner / Math.max(1, content.scrollWidth));
        if (scale < 1) {
            content.style.width = (inner / scale) + 'px';
            content.style.transform = 'scale(' + scale + ')';
        }
    }
    return parts.length;
})
)JS";

// Resolves with the value of the next `signal` of `sender`, or fails after
// the time limit.
template<typename T, typename Sender, typename Signal>
QFuture<T> nextOrTimeout(Sender *sender, Signal signal)
{
    // The promise and the flag are shared because both handlers below need them and a QPromise can
    // only be moved. Whichever handler comes first sets the flag; the other then returns without
    // touching the finished promise.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    auto done = std::make_shared<bool>(false);
    // The timer is a child of the sender and both connections have the sender as context, so none
    // of them outlives it.
    auto *timer = new QTimer(sender);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, sender, [promise, done, timer] {
        if (std::exchange(*done, true))
            return;
        promise->setException(std::make_exception_ptr(printError(QStringLiteral("the page took too long to lay out"))));
        promise->finish();
        // Deleted later, not at once, since the timer is still emitting the signal that runs this
        // handler.
        timer->deleteLater();
    });
    QObject::connect(
        sender, signal, sender,
        [promise, done, timer](const T &value) {
            if (std::exchange(*done, true))
                return;
            promise->addResult(value);
            promise->finish();
            timer->deleteLater();
        },
        Qt::SingleShotConnection);
    timer->start(sectionTimeoutMs);
    return promise->future();
}

// A page of its own that lays out sections of one book for printing: only
// the book's files reach it, and none of the book's scripts run.
class PrintPage : public QObject
{
    Q_OBJECT
public:
    // Builds a profile that belongs to this object alone, with the handler that serves the book's
    // files and the request interceptor installed before the page exists, so that they are in
    // place for the first load.
    explicit PrintPage(std::shared_ptr<const BookViewSource> source)
    {
        BookScheme::registerBookScheme();
        m_profile = BookViewEngine::makeProfile();
        m_profile->setParent(this);
        m_profile->installUrlSchemeHandler(BookScheme::name, new BookSchemeHandler(std::move(source), this));
        m_profile->setUrlRequestInterceptor(new BookRequestInterceptor(this));
        m_page = new BookPage(m_profile);
        // The profile became a child before the page did, and QObject deletes its children in that
        // order. A web page must not outlive its profile, which is why the destructor deletes the
        // page itself.
        m_page->setParent(this);
        QWebEngineSettings *settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        // With error pages off, a failed load does not put Chromium's own page in the section's
        // place.
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    }
    ~PrintPage() override
    {
        // The page goes before its profile.
        delete m_page;
    }

    signals:
    // These two carry the results of the web engine's callbacks to nextOrTimeout(), which waits
    // for signals; that gives callbacks the same time limit as a page load.
    void scriptDone(const QVariant &result);
    void printed(const QByteArray &pdf);

public:
    // The path is a reference used again after the wait, so the caller has to keep the string
    // until the task ends; renderSection() does so by awaiting at once.
    QCoro::Task<void> load(const QString &path)
    {
        const QUrl url = BookScheme::bookUrl(path);
        m_page->expectLoad(url);
        // The wait is set up before load() is called, so the signal cannot come before there is
        // someone to hear it. The calls in keepPages() and print() follow the same order.
        auto loaded = nextOrTimeout<bool>(m_page, &QWebEnginePage::loadFinished);
        m_page->load(url);
        if (!co_await loaded)
            throw printError(QStringLiteral("the section ") + path + QStringLiteral(" did not load"));
    }

    // Replaces the section's body with one box for each page and returns the number of boxes, or
    // -1 if there is no body or the script gives no result. The script copies all the pages out
    // before it empties the body, because each cut needs the elements of the whole section. A
    // second call would find only the boxes of the first, so all pages of a loaded section go in
    // one call.
    QCoro::Task<int> keepPages(const QList<FlowPage> &pages, QSizeF sheet, int margin)
    {
        QJsonArray list;
        for (const FlowPage &page : pages)
            list.append(QJsonObject { { QStringLiteral("from"), page.from }, { QStringLiteral("to"), page.to } });
        // The script is a function in parentheses, so adding the argument list calls it. The arg()
        // calls bind to the short string alone and leave the script's own text untouched. The page
        // list is passed as JSON, which JavaScript reads as an array literal with the ids already
        // quoted.
        const QString call = QString::fromUtf8(printScript).trimmed() + QStringLiteral("(%1, %2, %3, %4)")
                                 .arg(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)))
                                 .arg(sheet.width())
                                 .arg(sheet.height())
                                 .arg(margin);
        auto done = nextOrTimeout<QVariant>(this, &PrintPage::scriptDone);
        QPointer<PrintPage> self = this;
        // The callback may come after a time-out has ended the job and destroyed this object,
        // hence the guarded pointer.
        m_page->runJavaScript(call, QWebEngineScript::ApplicationWorld, [self](const QVariant &result) {
            if (self)
                emit self->scriptDone(result);
        });
        const QVariant result = co_await done;
        // A script that failed gives an invalid value; as -1 it can never match the number of
        // pages that renderSection() expects.
        co_return result.isValid() ? result.toInt() : -1;
    }

    // Prints what keepPages() left in the page. The sheet is given in points and has to be the
    // same sheet that the script got in CSS pixels, or boxes and sheets would not match one to
    // one. The layout has no margins, as the boxes carry theirs as padding.
    QCoro::Task<QByteArray> print(QSizeF sheetPoints)
    {
        auto done = nextOrTimeout<QByteArray>(this, &PrintPage::printed);
        QPointer<PrintPage> self = this;
        const QPageLayout layout(QPageSize(sheetPoints, QPageSize::Point), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        m_page->printToPdf(
            [self](const QByteArray &pdf) {
                if (self)
                    emit self->printed(pdf);
            },
            layout);
        QByteArray pdf = co_await done;
        co_return pdf;
    }

private:
    QWebEngineProfile *m_profile = nullptr;
    BookPage *m_page = nullptr;
};

// Puts a picture with transparent parts on white paper. A null picture, or one without an alpha
// channel, comes back as it is.
QImage onWhite(QImage image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // The painter lets go of the picture before it is returned; a QImage should not be handed on
    // while a painter is active on it.
    painter.end();
    return flat;
}

// A PDF book's own pages, each at its own proportions inside the sheet's size.
QList<QImage> renderPdfPages(const std::shared_ptr<PdfDocument> &pdf, const QList<int> &pages, QSize size)
{
    QList<QImage> images;
    for (const int page : pages) {
        // A page of 612 x 792 in a size of 1000 x 1000 becomes 773 x 1000. If the fitted size
        // rounds to nothing, the full size is used instead.
        const QSize fitted = pdf->pagePointSize(page).scaled(QSizeF(size), Qt::KeepAspectRatio).toSize();
        images.append(onWhite(pdf->render(page, fitted.isEmpty() ? size : fitted)));
    }
    return images;
}

// The PDF pages of the entries of `runs`, in order, each once.
QList<int> pdfPagesOf(const QList<PageLabel> &labels, const QList<Run> &runs)
{
    // Entries whose location has no PDF page are left out, and two labels on the same PDF page
    // give one picture, so there may be fewer pictures than labels asked for.
    QList<int> pages;
    for (const Run &run : runs)
        for (int i = run.first; i <= run.last; ++i)
            if (const int page = labels[i].location.pdfPage(); page >= 0 && !pages.contains(page))
                pages.append(page);
    return pages;
}

// The arguments are taken by value because the coroutine is suspended while a pool thread draws;
// the work keeps copies of its own.
QCoro::Task<QList<QImage>> renderPdfBook(std::shared_ptr<PdfDocument> pdf, QList<int> pages, QSize size)
{
    // GCC 12 mishandles temporaries inside co_await full-expressions: await named values.
    QFuture<QList<QImage>> future = QtConcurrent::run([pdf, pages, size] { return renderPdfPages(pdf, pages, size); });
    QList<QImage> images = co_await future;
    co_return images;
}

QList<FlowPage> flowPagesOf(const QList<PageLabel> &labels, const QList<Run> &runs)
{
    // Each page runs from its first entry to the first entry of the next
    // run, when that one is in the same section.
    QList<FlowPage> pages;
    // The limit is taken from the entry after the run in the whole list, not in the requested
    // range, so the last page asked for ends in the right place too. Take 4 at ch1#a, 5 at ch1#b
    // and 6 at ch2#c: page 4 runs from a to b, and page 5 from b to the end of ch1, as the next
    // entry lies in another section.
    for (const Run &run : runs) {
        const auto [path, fragment] = targetOf(labels[run.first]);
        if (path.isEmpty())
            throw printError(QStringLiteral("page ") + labels[run.first].label + QStringLiteral(" has no place in the book"));
        FlowPage page { path, fragment, QString() };
        if (run.last + 1 < labels.size()) {
            const auto [nextPath, nextFragment] = targetOf(labels[run.last + 1]);
            if (nextPath == path)
                page.to = nextFragment;
        }
        pages.append(page);
    }

    return pages;
}

// The pages of one section, laid out together and drawn one sheet each.
QCoro::Task<QList<QImage>> renderSection(PrintPage &printer, const QList<FlowPage> &group, QSizeF points,
                                         QSize pageSize)
{
    // A point is 1/72 inch and a CSS pixel 1/96, so 612 x 792 points are 816 x 1056 pixels. With
    // the margin of 48 on each side, the script has 720 x 959 for content, the box being one pixel
    // lower than the sheet. Content 1918 high gets a scale of 0.5 and a width of 1440, which the
    // scale brings back to 720.
    const QSizeF cssPixels = points * (96.0 / 72.0);
    constexpr int margin = 48;
    co_await printer.load(group.first().path);
    const int kept = co_await printer.keepPages(group, cssPixels, margin);
    // One box for each page is what lets the sheets below be matched to the pages by their
    // position alone.
    if (kept != group.size())
        throw printError(QStringLiteral("the section ") + group.first().path + QStringLiteral(" could not be laid out"));
    const QByteArray bytes = co_await printer.print(points);
    const std::shared_ptr<PdfDocument> pdf = PdfDocument::fromData(bytes);
    // Too few sheets would leave pages without a picture, so the job fails. Extra sheets are only
    // logged, and the first ones are used.
    if (!pdf || pdf->pageCount() < group.size())
        throw printError(QStringLiteral("the section ") + group.first().path + QStringLiteral(" did not print"));
    if (pdf->pageCount() != group.size())
        qCWarning(lcPrintPages) << "section" << group.first().path << "printed" << pdf->pageCount() << "sheets for"
                                << group.size() << "pages";
    // The count is copied into the work, which then needs nothing from the group that the caller
    // holds by reference.
    QFuture<QList<QImage>> future = QtConcurrent::run([pdf, count = int(group.size()), pageSize] {
        QList<QImage> out;
        for (int page = 0; page < count; ++page)
            out.append(onWhite(pdf->render(page, pageSize)));
        return out;
    });
    QList<QImage> drawn = co_await future;
    co_return drawn;
}

// The pages in runs of one section each.
QList<QList<FlowPage>> bySection(const QList<FlowPage> &pages)
{
    // Only neighbours are joined, so the pages keep their order: sections A, A, B, A give three
    // groups, and A is loaded a second time.
    QList<QList<FlowPage>> groups;
    for (const FlowPage &page : pages) {
        if (groups.isEmpty() || groups.last().first().path != page.path)
            groups.append(QList<FlowPage>());
        groups.last().append(page);
    }
    return groups;
}

// The sheet is always 612 points wide and takes its height from the pictures: 1000 x 1500 pixels
// give 612 x 918 points. A width of 0 counts as 1, to avoid a division by zero.
QCoro::Task<QList<QImage>> renderFlowBook(std::shared_ptr<const BookContentSource> source, QList<FlowPage> pages,
                                          QSize pageSize)
{
    // A sheet in points, of the pictures' proportions.
    const QSizeF points(612.0, 612.0 * pageSize.height() / std::max(1, pageSize.width()));
    const QList<QList<FlowPage>> groups = bySection(pages);
    // Lives in the coroutine's frame until all groups are done, and is destroyed with it when one
    // of them throws.
    PrintPage printer(source);
    QList<QImage> images;
    // The groups go strictly one after another. They share one web page, and each wait takes the
    // next signal whatever caused it, so two sections at once would take each other's results.
    for (const QList<FlowPage> &group : groups)
        images += co_await renderSection(printer, group, points, pageSize);
    co_return images;
}

} // namespace

QCoro::Task<QList<QImage>> PrintPageRenderer::render(std::shared_ptr<const BookContentSource> source, QString from,
                                                     QString to, QSize pageSize)
{
    // Not a coroutine itself: the range is checked as it is asked for.
    if (!source || !source->content())
        throw printError(QStringLiteral("the book is not open"));
    const QList<PageLabel> &labels = source->content()->pageLabels();
    // Runs are indexes into `labels`, so they have to be used with this same list.
    const QList<Run> runs = runsBetween(labels, from, to);
    if (source->kind() == BookViewSource::Kind::pdf) {
        const std::shared_ptr<PdfDocument> pdf = source->pdfDocument();
        if (!pdf)
            throw printError(QStringLiteral("the book's document cannot be read"));
        return renderPdfBook(pdf, pdfPagesOf(labels, runs), pageSize);
    }
    // Moving `source` does not end the content that `labels` came from: the pointer passes into
    // the coroutine's own parameter, whichever argument is evaluated first.
    return renderFlowBook(std::move(source), flowPagesOf(labels, runs), pageSize);
}

// Either argument may be empty: without a folder getPrintData() fails, and without a store the
// history stays empty and nothing is recorded.
PrintService::PrintService(QString folder, std::shared_ptr<StorageEntity> store)
    : m_folder(std::move(folder)), m_store(std::move(store))
{
}

// The check for an empty name matters: a QDir made from an empty path stands for the current
// directory, and that would be removed with all it holds.
PrintService::~PrintService()
{
    // The pictures were handed out while it lived; nobody reads them now.
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

// Loads the book's content, renders the range, writes the pictures and returns their file URLs in
// page order. The members are used again after the waits, so the service has to outlive the task.
QCoro::Task<QList<QNPrintPageRecord>> PrintService::getPrintData(std::shared_ptr<Book> book, QString from, QString to)
{
    if (!book)
        throw TessellorError::invalidArgument(QStringLiteral("no book"));
    std::shared_ptr<const BookContent> content = co_await book->loadContent();
    auto source = std::make_shared<BookContentSource>(book->id(), std::move(content));
    const QList<QImage> images = co_await PrintPageRenderer::render(source, from, to);

    // Each job gets a new folder, so the fixed names page-1.png and so on do not overwrite the
    // pictures of an earlier job. It is made only after rendering, so a failed render leaves no
    // folder behind.
    const QString job = QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (m_folder.isEmpty() || !privatefiles::makeFolder(job))
        throw TessellorError::storageUnavailable(QStringLiteral("no folder for the printed pages"));
    // Listed before the writing starts, so that a folder left half filled by a failed write is
    // removed in its turn like the others.
    m_jobs.append(job);
    dropOldJobs();
    QFuture<bool> writing = QtConcurrent::run([images, job] {
        // Each picture is encoded on a thread of its own.
        QList<int> order(images.size());
        std::iota(order.begin(), order.end(), 0);
        // blockingMapped() returns only when every picture is done, so the references captured
        // here stay valid, and one failed save is enough to fail the job.
        const QList<bool> saved = QtConcurrent::blockingMapped(order, [&](int i) {
            return images[i].save(QDir(job).filePath(QStringLiteral("page-%1.png").arg(i + 1)), "PNG", 90);
        });
        return std::all_of(saved.begin(), saved.end(), [](bool ok) { return ok; });
    });
    const bool written = co_await writing;
    if (!written)
        throw TessellorError::storageUnavailable(QStringLiteral("the printed pages could not be written"));
    QList<QNPrintPageRecord> records;
    // The names have to be built as in the writing step above: the picture at index 0 is
    // page-1.png.
    for (qsizetype i = 0; i < images.size(); ++i)
        records.append({ QUrl::fromLocalFile(QDir(job).filePath(QStringLiteral("page-%1.png").arg(i + 1))).toString() });
    // Comes last, so the history holds only ranges whose pictures were all written. A range that
    // gave no pictures is not recorded.
    if (!records.isEmpty())
        record(book->id(), { from, to });
    co_return records;
}

QCoro::Task<QList<QNPrintRangeHistoryRecord>> PrintService::getPrintHistory(std::shared_ptr<Book> book)
{
    if (!book)
        throw TessellorError::invalidArgument(QStringLiteral("no book"));
    co_return history(book->id());
}

QList<QNPrintRangeHistoryRecord> PrintService::history(const QString &bookId) const
{
    QList<QNPrintRangeHistoryRecord> ranges;
    if (!m_store)
        return ranges;
    // The store keeps one JSON array of from and to pairs under the book's id, the oldest first.
    // Text that is missing or does not parse reads as an empty array.
    const QJsonArray list = QJsonDocument::fromJson(m_store->getText(bookId).toUtf8()).array();
    for (const QJsonValue &value : list) {
        const QJsonObject range = value.toObject();
        const QString from = range.value(QStringLiteral("from")).toString();
        const QString to = range.value(QStringLiteral("to")).toString();
        // An entry that lacks either end is passed over, and the rest of the list is still used.
        if (!from.isEmpty() && !to.isEmpty())
            ranges.append({ from, to });
    }
    return ranges;
}

// Reads the whole list, adds the range at the end and writes it all back. A range printed twice is
// listed twice.
void PrintService::record(const QString &bookId, const QNPrintRangeHistoryRecord &range)
{
    if (!m_store)
        return;
    QJsonArray list = QJsonDocument::fromJson(m_store->getText(bookId).toUtf8()).array();
    list.append(QJsonObject { { QStringLiteral("from"), range.from }, { QStringLiteral("to"), range.to } });
    m_store->setText(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)), bookId);
}

void PrintService::dropOldJobs()
{
    // The oldest job stands first. Once its folder is removed, the URLs that getPrintData()
    // returned for it lead nowhere.
    while (m_jobs.size() > keptJobs)
        QDir(m_jobs.takeFirst()).removeRecursively();
}

} // namespace tessellor

#include "PrintPages.moc"
