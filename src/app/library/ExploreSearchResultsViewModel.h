#pragma once

#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
struct QNExploreAssets;
struct QNExploreAssetRecord;
} // namespace tessellor

namespace pagemoor {

// One title of the catalogue that a catalogue search found: the record's
// texts, its cover (downloaded once somebody subscribes to coverImage(), at
// most one download at a time, none more once a picture came), and the
// title's book once it belongs to the person's library. GUI thread only.
class ExploreSearchResultsViewModel : public CombineViewModel
{
    Q_OBJECT

public:
    ExploreSearchResultsViewModel(const tessellor::QNExploreAssetRecord &record,
                                  std::shared_ptr<const tessellor::QNExploreAssets> assets);
    ~ExploreSearchResultsViewModel() override;

    const QString fqid;
    const QString title;
    const QString edition;
    const QString author;
    const QString kind;
    const QString detail;
    // Absent when the record's cover text is empty or no address.
    const std::optional<QUrl> coverImageUrl;
    // The result set the record came from.
    const std::shared_ptr<const tessellor::QNExploreAssets> assets;

    // The cover, null until a download delivered one; each new subscription
    // starts loadCoverImage(). The current value comes at once.
    base::Publisher<QImage> coverImage();
    QImage currentCoverImage() const { return m_coverImageSubject.value(); }
    // Starts the cover download unless a picture is there or a download runs.
    void loadCoverImage();
    bool isLoadingCover() const { return m_loadingCover; }
    // Downloads started so far.
    int coverDownloads() const { return m_coverDownloads; }

    const std::shared_ptr<tessellor::Book> &book() const { return m_book; }
    // The title's book, once it is in the person's library.
    void setBook(std::shared_ptr<tessellor::Book> book);
    base::Publisher<std::shared_ptr<tessellor::Book>> publishedBook() const { return m_publishedBook.publisher(); }

private:
    base::CurrentValueSubject<QImage> m_coverImageSubject{QImage()};
    std::optional<base::Publisher<QImage>> m_coverImage;
    bool m_loadingCover = false;
    int m_coverDownloads = 0;
    std::shared_ptr<tessellor::Book> m_book;
    base::CurrentValueSubject<std::shared_ptr<tessellor::Book>> m_publishedBook{nullptr};
};

using ExploreSearchResults = std::vector<std::shared_ptr<ExploreSearchResultsViewModel>>;

} // namespace pagemoor
