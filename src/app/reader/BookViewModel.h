#pragma once

#include "app/views/CombineViewModel.h"
#include "base/Reactive.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class Book;
}

namespace pagemoor {

// Where a book's content is.
struct DownloadState
{
    enum class Kind { downloading, bookInCloud, bookOnDevice };
    Kind kind = Kind::bookInCloud;
    float progress = 0; // while downloading

    static DownloadState downloading(float progress) { return { Kind::downloading, progress }; }
    static DownloadState bookInCloud() { return { Kind::bookInCloud, 0 }; }
    static DownloadState bookOnDevice() { return { Kind::bookOnDevice, 0 }; }
    friend bool operator==(const DownloadState &a, const DownloadState &b)
    {
        return a.kind == b.kind && (a.kind != Kind::downloading || a.progress == b.progress);
    }
};

enum class ResourceKind { eBook, AccessCode };

struct BookCoverItem
{
    QByteArray pngData;
    bool isPortrait = false;
};

// The one object that stands for one book of the signed-in user, shared by
// the library screens and the book's reader window: download state, cover,
// online address and favourite flag, and the book-level actions. GUI thread
// only, except the cover load, which reads the file off it.
class BookViewModel : public CombineViewModel
{
    Q_OBJECT
public:
    explicit BookViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent = nullptr);
    ~BookViewModel() override;

    const std::shared_ptr<tessellor::Book> &book() const { return m_book; }
    QString bookId() const;
    // The book's title from its metadata; empty without metadata.
    QString metadataTitle() const;

    // The short text of the book's format used in log lines.
    QString formatDescription() const;
    // "2nd Edition" for edition 2 in an English locale; none without an edition.
    std::optional<QString> editionText() const;
    QList<ResourceKind> resourceKind() const;
    bool hasPageLabels();

    base::Published<std::optional<QString>> onlineURL;
    base::Published<std::optional<BookCoverItem>> coverItem;
    base::Published<std::optional<DownloadState>> downloadState;
    base::Published<bool> isFavorite { false };

    // Set by the library right after creation; placeholders report a call.
    std::function<void(const QString &title, const QString &message)> onError;
    std::function<void(BookViewModel *)> onOpenBookRequest;
    std::function<void(BookViewModel *)> onSuccessfulDownload;
    std::function<void()> onDownloadFailure;
    std::function<void(BookViewModel *)> onAskUserToDownloadWithCellularData;

    QCoro::Task<> loadOnlineURL();
    QCoro::Task<std::optional<BookCoverItem>> loadCover();
    // The primary action of a book card: open, cancel the download, or download.
    void openOrDownload();
    // Downloads the book (or awaits the download that runs).
    QCoro::Task<> downloadAsset();
    bool isDownloading() const { return m_downloading; }
    // Cancels a running download, then deletes the book's content.
    void removeFromDevice();
    QCoro::Task<> refreshFavoriteStatus();
    QCoro::Task<bool> fetchIsFavorite();

signals:
    void downloadFinished();
    void coverLoadEnded();

private:
    QCoro::Task<> runDownload();
    void handleDownloadError(const std::exception_ptr &error);
    void cancelDownload();
    void settleState();

    std::shared_ptr<tessellor::Book> m_book;
    std::optional<bool> m_hasPageLabels;
    bool m_downloading = false;
    bool m_downloadCancelled = false;
    bool m_coverLoading = false;
    bool m_coverMissing = false;
};

} // namespace pagemoor
