#include "tessellor/books/PdfDocument.h"

#include "tessellor/books/BookOpenError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

namespace tessellor {

namespace {

// The one thread that calls the PDF library. Work asked for by the GUI
// thread goes before other threads' (covers and outlines read for the
// library), so that a page shown does not wait behind them.
//
// The thread ends before the PDF library's own state does: with the
// application (the work queued then, documents to delete among it, done
// first), or at the latest as the process ends. Work asked for after that
// does not run; a document given back then is left to the process's end.
class PdfThread
{
public:
    static PdfThread &instance()
    {
        static PdfThread thread;
        return thread;
    }

    // Does the work queued, then ends the thread; later work does not run.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping && !m_thread.joinable())
                return;
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable() && !isCurrent())
            m_thread.join();
    }

    bool isCurrent() const { return std::this_thread::get_id() == m_id; }

    // False once the process is ending: the work did not run.
    bool post(std::function<void()> work, bool first)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return false;
            (first ? m_first : m_rest).push_back(std::move(work));
        }
        m_wake.notify_one();
        return true;
    }

private:
    PdfThread()
    {
        // The PDF library's process-wide state (its lock, its logging) is
        // made before this thread is: it is then undone after this thread
        // has ended, never under work the thread is still doing.
        { QPdfDocument warmUp; }
        m_thread = std::thread([this] { loop(); });
        m_id = m_thread.get_id();
        // Ended with the application, while everything it uses is there.
        qAddPostRoutine([] { PdfThread::instance().stop(); });
    }
    ~PdfThread()
    {
        stop();
        s_ended = true;
    }

    void loop()
    {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_first.empty() || !m_rest.empty(); });
                auto &queue = !m_first.empty() ? m_first : m_rest;
                if (queue.empty())
                    return; // stopping, and nothing left
                work = std::move(queue.front());
                queue.pop_front();
            }
            work();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_first;
    std::deque<std::function<void()>> m_rest;
    bool m_stopping = false;
    std::thread m_thread;
    std::thread::id m_id;

public:
    // Set once the thread's object itself is gone (the process's end).
    static inline std::atomic_bool s_ended = false;
};

bool onGuiThread()
{
    const auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

BookOpenError openError(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return BookOpenError(BookOpenError::Kind::fileMissing);
    case QPdfDocument::Error::InvalidFileFormat:
        return BookOpenError(BookOpenError::Kind::corruptContent, QStringLiteral("The PDF file is damaged."));
    case QPdfDocument::Error::IncorrectPassword:
        return BookOpenError(BookOpenError::Kind::other, QStringLiteral("The PDF file is protected by a password."));
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return BookOpenError(BookOpenError::Kind::other, QStringLiteral("The PDF file uses an unsupported protection."));
    default:
        return BookOpenError(BookOpenError::Kind::other, QStringLiteral("The PDF file cannot be read."));
    }
}

} // namespace

bool PdfDocument::onPdfThread()
{
    return PdfThread::instance().isCurrent();
}

void PdfDocument::runOnPdfThread(const std::function<void()> &work)
{
    PdfThread &thread = PdfThread::instance();
    if (thread.isCurrent()) {
        work();
        return;
    }
    std::promise<void> done;
    const bool posted = thread.post(
        [&] {
            try {
                work();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        },
        onGuiThread());
    if (!posted)
        throw BookOpenError(BookOpenError::Kind::other, QStringLiteral("The PDF file cannot be read."));
    done.get_future().get();
}

std::shared_ptr<PdfDocument> PdfDocument::adopt(std::unique_ptr<QPdfDocument> document)
{
    // On the PDF thread: what every reader needs, read once.
    std::shared_ptr<PdfDocument> pdf(new PdfDocument);
    const int pages = document->pageCount();
    pdf->m_pointSizes.reserve(pages);
    pdf->m_labels.reserve(pages);
    for (int page = 0; page < pages; ++page) {
        pdf->m_pointSizes.append(document->pagePointSize(page));
        pdf->m_labels.append(document->pageLabel(page));
    }
    pdf->m_document = document.release();
    return pdf;
}

std::shared_ptr<PdfDocument> PdfDocument::open(const QString &path)
{
    std::shared_ptr<PdfDocument> pdf;
    runOnPdfThread([&] {
        auto document = std::make_unique<QPdfDocument>();
        const QPdfDocument::Error error = document->load(path);
        if (error != QPdfDocument::Error::None)
            throw openError(error);
        if (document->status() != QPdfDocument::Status::Ready || document->pageCount() <= 0)
            throw BookOpenError(BookOpenError::Kind::corruptContent, QStringLiteral("The PDF file has no pages."));
        pdf = adopt(std::move(document));
    });
    return pdf;
}

std::shared_ptr<PdfDocument> PdfDocument::fromData(const QByteArray &data)
{
    std::shared_ptr<PdfDocument> pdf;
    runOnPdfThread([&] {
        auto document = std::make_unique<QPdfDocument>();
        auto *buffer = new QBuffer(document.get());
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        document->load(buffer);
        if (document->status() == QPdfDocument::Status::Ready && document->pageCount() > 0)
            pdf = adopt(std::move(document));
    });
    return pdf;
}

PdfDocument::~PdfDocument()
{
    QPdfDocument *document = m_document;
    if (!document || PdfThread::s_ended)
        return; // at the process's end it stays
    if (PdfThread::instance().isCurrent())
        delete document;
    else
        PdfThread::instance().post([document] { delete document; }, false); // at the process's end it stays
}

QVariant PdfDocument::metaData(QPdfDocument::MetaDataField field) const
{
    return withDocument([field](QPdfDocument &document) { return document.metaData(field); });
}

QImage PdfDocument::render(int page, QSize size) const
{
    return withDocument([page, size](QPdfDocument &document) { return document.render(page, size); });
}

QPdfSelection PdfDocument::getAllText(int page) const
{
    return withDocument([page](QPdfDocument &document) { return document.getAllText(page); });
}

QPdfSelection PdfDocument::getSelection(int page, QPointF start, QPointF end) const
{
    return withDocument([=](QPdfDocument &document) { return document.getSelection(page, start, end); });
}

QPdfSelection PdfDocument::getSelectionAtIndex(int page, int start, int length) const
{
    return withDocument([=](QPdfDocument &document) { return document.getSelectionAtIndex(page, start, length); });
}

} // namespace tessellor
