// A PDF document owned by the process's PDF thread. The PDF library is not
// safe across threads, not even for two documents at once: every call into it,
// for every document, runs on that one thread. Any other thread asks it and
// waits for the answer; the PDF thread itself never waits on another thread,
// so asking cannot deadlock, and a call made on the PDF thread runs at once.
// What every reader of a document needs (page count, page sizes, page labels)
// is read once while it opens and answered without asking.
//
//   auto pdf = PdfDocument::open(path);                  // throws BookOpenError
//   QImage page = pdf->render(0, QSize(600, 800));       // any thread
#pragma once

#include <QImage>
#include <QList>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace tessellor {

class PdfDocument
{
public:
    // Throws BookOpenError when the file is missing, damaged, protected or
    // has no pages.
    static std::shared_ptr<PdfDocument> open(const QString &path);
    // Null when the bytes are not a readable PDF with pages.
    static std::shared_ptr<PdfDocument> fromData(const QByteArray &data);
    // The document goes on the PDF thread, later; the caller does not wait.
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    int pageCount() const { return int(m_pointSizes.size()); }
    QSizeF pagePointSize(int page) const { return m_pointSizes.value(page); }
    // The document's own label of a page; empty where it gives none.
    QString pageLabel(int page) const { return m_labels.value(page); }
    QVariant metaData(QPdfDocument::MetaDataField field) const;

    QImage render(int page, QSize size) const;
    QPdfSelection getAllText(int page) const;
    QPdfSelection getSelection(int page, QPointF start, QPointF end) const;
    QPdfSelection getSelectionAtIndex(int page, int start, int length) const;

    // Runs `work` with the document on the PDF thread and gives its result;
    // the caller waits. `work` must not keep the document or hand it on.
    template<typename Work>
    std::invoke_result_t<Work, QPdfDocument &> withDocument(Work work) const
    {
        using Result = std::invoke_result_t<Work, QPdfDocument &>;
        if constexpr (std::is_void_v<Result>) {
            runOnPdfThread([&] { work(*m_document); });
        } else {
            std::optional<Result> result;
            runOnPdfThread([&] { result.emplace(work(*m_document)); });
            return std::move(*result);
        }
    }

    // Whether the calling thread is the PDF thread (tests and assertions).
    static bool onPdfThread();

private:
    PdfDocument() = default;
    static std::shared_ptr<PdfDocument> adopt(std::unique_ptr<QPdfDocument> document);
    // Runs `work` on the PDF thread, before work nobody waits for; the caller
    // waits, and an exception `work` throws is thrown again here.
    static void runOnPdfThread(const std::function<void()> &work);

    QPdfDocument *m_document = nullptr; // made, used and deleted on the PDF thread
    QList<QSizeF> m_pointSizes;
    QStringList m_labels;
};

} // namespace tessellor
