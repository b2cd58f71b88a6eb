/*
 * Carries one hit of a catalogue search and fetches its cover only on demand. Subscribing to the
 * cover publisher first passes on the subject's current value, then calls the loader, whose result
 * goes back through the same subject and so reaches every subscriber. The running download holds
 * only a QPointer, so the object may be destroyed before it ends.
 */
#include "app/library/ExploreSearchResultsViewModel.h"

#include "app/library/CatalogueCoverLoader.h"
#include "tessellor/books/Book.h"
#include "tessellor/platform/ExploreService.h"

#include <QPointer>

#include <cstdio>

namespace pagemoor {

namespace {

std::optional<QUrl> exploreCoverAddress(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // A relative text such as "covers/a.png" parses as a valid QUrl, so the scheme is tested as
    // well.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

ExploreSearchResultsViewModel::ExploreSearchResultsViewModel(const tessellor::QNExploreAssetRecord &record,
                                                             std::shared_ptr<const tessellor::QNExploreAssets> assets)
    : fqid(record.fqid)
    , title(record.title)
    , edition(record.edition)
    , author(record.author)
    , kind(record.kind)
    , detail(record.detail)
    , coverImageUrl(exploreCoverAddress(record.coverImageUrl))
    , assets(std::move(assets))
{
}

ExploreSearchResultsViewModel::~ExploreSearchResultsViewModel() = default;

base::Publisher<QImage> ExploreSearchResultsViewModel::coverImage()
{
    // Built once and kept. The closure holds a QPointer because a copy of the publisher can
    // outlive this object; it then subscribes without starting a download.
    if (!m_coverImage) {
        QPointer<ExploreSearchResultsViewModel> self(this);
        const base::Publisher<QImage> values = m_coverImageSubject.publisher();
        m_coverImage = base::Publisher<QImage>::create([self, values](base::Subscriber<QImage> subscriber) {
            base::Cancellable subscription = values.subscribe(std::move(subscriber));
            // Every new subscriber may start the download; the current value came first.
            if (self)
                self->loadCoverImage();
            return subscription;
        });
    }
    return *m_coverImage;
}

void ExploreSearchResultsViewModel::loadCoverImage()
{
    // A null picture does not count as loaded, so after a download without a picture the next
    // subscription tries again.
    if (!m_coverImageSubject.value().isNull() || m_loadingCover)
        return;
    if (!coverImageUrl) {
        m_coverImageSubject.send(QImage());
        return;
    }
    m_loadingCover = true;
    ++m_coverDownloads;
    // The lambda captures nothing: its arguments are copied into the coroutine's frame and stay
    // valid after the closure is gone.
    [](QPointer<ExploreSearchResultsViewModel> self, QUrl address) -> QCoro::Task<> {
        const CatalogueCoverLoader::Result result = co_await CatalogueCoverLoader::load(address);
        if (!self)
            co_return;
        // Cleared before the send, so a subscriber that asks again from its callback is not turned
        // away.
        self->m_loadingCover = false;
        if (!result.error.isEmpty()) {
            const QByteArray line = "Failed to load cover image: " + result.error.toUtf8() + '\n';
            std::fputs(line.constData(), stdout);
            std::fflush(stdout);
        }
        self->m_coverImageSubject.send(result.image);
    }(this, *coverImageUrl);
}

void ExploreSearchResultsViewModel::setBook(std::shared_ptr<tessellor::Book> book)
{
    // Compares the pointers, so setting the same book object again publishes nothing.
    if (m_book == book)
        return;
    m_book = std::move(book);
    m_publishedBook.send(m_book);
}

} // namespace pagemoor
