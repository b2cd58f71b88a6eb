#pragma once

#include <QLabel>
#include "app/views/basic/BasicView.h"
#include "app/controls/images/DownloadProgressImageView.h"

#include "app/searchbox/TypeAheadResults.h"
#include "base/Reactive.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>


namespace pagemoor {

class BookViewModel;

// One book of the library in the Search page's type-ahead list: a small
// cover, the title (the typed text in bold) followed by the book's download
// state, and the author. A press opens or downloads the book (the page does).
class LibraryMatchViewController : public TypeAheadResultViewController
{
    Q_OBJECT

public:
    static constexpr int maxImageWidth = 35;
    static constexpr int maxImageHeight = 45;

    using TypeAheadResultViewController::TypeAheadResultViewController;

    void configure(const TypeAheadResults &result) override;
    int rowHeight() override;
    // Shows a cover (PNG or any image data); none or undecodable data keeps the default cover.
    void setCover(const std::optional<QByteArray> &data);

    // The text of the row's action for its book, as its tooltip shows it.
    QString actionText() const;
    QSize coverSize() const;
    QWidget *innerView() const;
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *authorLabel() const { return m_authorLabel; }

    // The box sets it to the height of the row's slot.
    std::function<void(int)> heightConstraint;

protected:
    QWidget *loadView() override;

private:
    void bindRow();
    void placeIndicator();

    std::optional<TypeAheadResults> m_result;
    std::weak_ptr<BookViewModel> m_bookViewModel;
    QString m_bookIndentifier;
    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_innerView;
    QPointer<QLabel> m_cover;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_authorLabel;
    QPointer<DownloadProgressImageView> m_downloadedImageView;
    QSize m_imageSize{maxImageWidth, maxImageHeight};
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
