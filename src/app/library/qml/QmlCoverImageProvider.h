#pragma once

#include <QPointer>
#include <QQuickAsyncImageProvider>

#include <memory>

namespace pagemoor {

class BookViewModel;
class CoverImageCache;

// Book covers for the QML build ("image://librarycover/<book id>"), decoded
// off the GUI thread at the size asked for and shared with the widget build's
// cache (handed in by its maker; none: every cover is the default one).
// Books are known to it while a shelf shows them.
class QmlCoverImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *providerId = "librarycover";

    explicit QmlCoverImageProvider(CoverImageCache *cache);
    ~QmlCoverImageProvider() override;

    // Main thread only.
    static void registerBook(const std::shared_ptr<BookViewModel> &book);
    static QString coverSource(const QString &bookId);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    QPointer<CoverImageCache> m_cache;
};

} // namespace pagemoor
