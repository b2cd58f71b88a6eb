#pragma once

#include "app/controls/images/DownloadState.h"
#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class Book;
}

namespace pagemoor {

// What a book provides; the library shows them as tags.
enum class ResourceKind { eBook, AccessCode };

// A book's cover as the library shows it.
struct BookCoverItem
{
    QByteArray pngData;
    bool isPortrait = false;
};

// The one object that stands for one book of the signed-in user, shared by
// the library screens and the book's reader window: download state, cover,
// online address and favourite flag, and the book-level actions (open or
// download, download, remove from the device, favourite check). Downloads
// belong to the book, not to a window: closing windows does not end them.
// The library holds it in a shared pointer; windows hold it weakly. GUI
// thread only, except the cover load, which reads the file off it.
class TableOfContentsViewModel;
class TableOfContentsViewModel2;

class BookViewModel : public CombineViewModel, public std::enable_shared_from_this<BookViewModel>
{
    Q_OBJECT
public:
    explicit BookViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent = nullptr);
    ~BookViewModel() override;

    const std::shared_ptr<tessellor::Book> &book() const { return m_book; }
    QString id() const;
    // The book's title from its metadata; empty without metadata.
    QString displayTitle() const;

    // The short text of the book's format used in log lines.
    QString formatDescription() const;
    // "2nd Edition" for edition 2 in an English locale; none without an edition.
    std::optional<QString> editionText() const;
    QList<ResourceKind> resourceKind() const;
    bool isEBook() const { return resourceKind().contains(ResourceKind::eBook); }
    // The book's own page labels: read once and kept.
    bool hasPageLabels();
    // The book's table of contents, made (and loaded) on first use and kept.
    TableOfContentsViewModel *tableOfContentsViewModel();
    // The book's contents as a flat list and an expandable tree; made, and
    // loading, on its first read.
    TableOfContentsViewModel2 *tableOfContentsViewModel2();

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

    // The book's web address.
    QCoro::Task<> loadOnlineURL();
    QCoro::Task<std::optional<BookCoverItem>> loadCover();
    // The primary action of a book card: open the book when it is on the
    // device, stop its running download (not once the download has reached
    // 100 %: the book is being installed), or download it and then open it.
    void openOrDownload();
    // Downloads the book, with the network and limited-network checks; ends
    // when the download has ended. While a download runs it waits for that
    // one instead of starting a second.
    QCoro::Task<> downloadAsset();
    // One value once downloadAsset() has ended, whatever its outcome.
    base::Publisher<base::Unit> downloadFuture();
    bool isDownloadRunning() const { return m_downloading; }
    // Stops a running download, then deletes the book's content; the state
    // becomes "in the cloud". False (logged) when the copy stays on the
    // device: nothing is marked or announced then.
    QCoro::Task<bool> removeFromDevice();
    QCoro::Task<> refreshFavoriteStatus();
    QCoro::Task<bool> fetchIsFavorite();

signals:
    void downloadEnded();
    void coverLoadEnded();

private:
    void followBookState();
    QCoro::Task<> runDownload();
    void handleDownloadError(const std::exception_ptr &error);
    void cancelDownload();
    void settleState();

    std::shared_ptr<tessellor::Book> m_book;
    std::optional<bool> m_hasPageLabels;
    std::unique_ptr<TableOfContentsViewModel> m_tableOfContentsViewModel;
    std::unique_ptr<TableOfContentsViewModel2> m_tableOfContentsViewModel2;
    bool m_downloading = false;
    bool m_downloadCancelled = false;
    bool m_coverLoading = false;
    bool m_coverMissing = false;
};

} // namespace pagemoor

Q_DECLARE_METATYPE(std::shared_ptr<tessellor::Book>)
