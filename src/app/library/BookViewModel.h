#pragma once

#include "base/Reactive.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class Book;
}

namespace pagemoor {

// Where a book's files are: downloading (with a fraction 0…1), on the
// platform only, or on this device.
struct DownloadState
{
    enum class Kind { downloading = 0, bookInCloud = 1, bookOnDevice = 2 };
    Kind kind = Kind::bookInCloud;
    float progress = 0;

    static DownloadState downloading(float progress) { return {Kind::downloading, progress}; }
    static DownloadState bookInCloud() { return {Kind::bookInCloud, 0}; }
    static DownloadState bookOnDevice() { return {Kind::bookOnDevice, 0}; }
    bool isDownloading() const { return kind == Kind::downloading; }
    friend bool operator==(const DownloadState &, const DownloadState &) = default;
};

// The kind of product a book provides.
enum class ResourceKind { eBook = 0, onlineResource = 1, accessCode = 2, onlineResourceBundle = 3 };

// A book's cover as the library shows it.
struct BookCoverItem
{
    QByteArray pngData;
    bool isPortrait = true;
};

// One book for the library and the reader: its download state and
// favourite flag, opening, downloading (with progress, cancellable) and
// removal from the device. Downloads belong to the library, not to a
// window: closing windows does not end them. GUI thread only.
class BookViewModel : public QObject, public std::enable_shared_from_this<BookViewModel>
{
    Q_OBJECT

public:
    explicit BookViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent = nullptr);
    ~BookViewModel() override;

    const std::shared_ptr<tessellor::Book> &book() const { return m_book; }
    QString id() const;
    // The title of the book's metadata; empty without metadata.
    QString displayTitle() const;
    QList<ResourceKind> resourceKind() const;
    bool isEBook() const { return resourceKind().contains(ResourceKind::eBook); }

    base::Published<std::optional<DownloadState>> downloadState;
    base::Published<std::optional<QString>> onlineURL;
    base::Published<bool> isFavorite{false};

    // Set by the library model.
    std::function<void(const QString &title, const QString &description)> onError;
    std::function<void(BookViewModel *)> onOpenBookRequest;
    std::function<void(BookViewModel *)> onSuccessfulDownload;
    std::function<void(BookViewModel *)> onAskUserToDownloadWithCellularData;

    // The book's own primary action: open it when it is on the device, stop
    // its running download (not once the download has reached 100 %), or
    // download it and then open it.
    void openOrDownload();
    // Downloads the book, with the network and limited-network checks; ends
    // when the download has ended. While a download runs it waits for that
    // one instead of starting a second.
    QCoro::Task<> downloadAsset();
    // One value once downloadAsset() has ended, whatever its outcome.
    base::Publisher<base::Unit> downloadFuture();
    // Deletes the downloaded copy; the state becomes "in the cloud".
    QCoro::Task<> removeFromDevice();
    QCoro::Task<> refreshFavoriteStatus();
    // The book's web address from the platform's online address and its id.
    QCoro::Task<> loadOnlineURL();
    QCoro::Task<std::optional<BookCoverItem>> loadCover();

    bool isDownloadRunning() const { return m_downloadRunning; }

signals:
    void downloadEnded();

private:
    void followBookState();
    QCoro::Task<> runDownload();

    std::shared_ptr<tessellor::Book> m_book;
    bool m_downloadRunning = false;
    std::optional<BookCoverItem> m_cover;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor

Q_DECLARE_METATYPE(std::shared_ptr<tessellor::Book>)
