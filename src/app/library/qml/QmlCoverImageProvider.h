#pragma once

#include <QQuickAsyncImageProvider>

#include <memory>

namespace pagemoor {

class BookViewModel;

// Book covers for the QML build ("image://librarycover/<book id>"), decoded
// off the GUI thread at the size asked for and shared with the widget build's
// cache. Books are known to it while a shelf shows them.
class QmlCoverImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *providerId = "librarycover";

    // Main thread only.
    static void registerBook(const std::shared_ptr<BookViewModel> &book);
    static QString coverSource(const QString &bookId);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};

} // namespace pagemoor
