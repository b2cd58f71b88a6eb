#pragma once

#include "tessellor/platform/PlatformPage.h"

#include <QByteArray>
#include <QCache>
#include <QSize>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <mutex>

namespace tessellor {

class PlatformBackend;
struct CatalogueEntry;

// The cover pictures of the catalogue's titles under the platform's own
// scheme ("pagemoor-platform://catalogue/covers/<id>?v=<version>"): the
// cover each title's store file carries, as PNG, fitted to kMaxSize. The
// pictures are made off the GUI thread from the book file (its own images
// decoded within their budget) and the most recent ones are kept.
class CatalogueCoverPage
{
public:
    static constexpr const char *kHost = "catalogue";
    static constexpr QSize kMaxSize{600, 800};
    // What the kept pictures may weigh together.
    static constexpr int kCacheBytes = 16 * 1024 * 1024;

    explicit CatalogueCoverPage(PlatformBackend &backend);

    static QUrl coverUrl(const CatalogueEntry &entry);
    // Whether `url` is one of this page's addresses.
    static bool handles(const QUrl &url);

    // 200 with the PNG, 404 for a title without a cover (or an address of none).
    QCoro::Task<PlatformPageResponse> handle(PlatformPageRequest request);

private:
    struct Cache
    {
        std::mutex mutex;
        QCache<QString, QByteArray> pictures{kCacheBytes};
    };

    PlatformBackend &m_backend;
    std::shared_ptr<Cache> m_cache = std::make_shared<Cache>();
};

} // namespace tessellor
