#pragma once

#include "app/controls/images/DownloadProgressImageView.h"
#include "app/library/views/ResourceKindTag.h"
#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include "app/library/BookOptionsMenuCoordinator.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QImage>
#include <QPointer>
#include <QVariantAnimation>

#include <memory>
#include <optional>


namespace pagemoor {

class BookViewModel;
class CoverImageCache;
class LibraryCoordinator;

// The cover of a recent book: the picture with rounded corners and a soft
// shadow (the library's default cover while it has none); a click is the
// card's primary action. It never takes the keyboard (the primary button
// stands for it).
class RecentCoverButton : public QAbstractButton
{
public:
    explicit RecentCoverButton(QWidget *parent);
    QImage cover;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One book of Home's recent activity: its cover (the book's own once it has
// one, with the download ring over it), its title (two lines at most), its
// edition, its resource kinds, how far the person has read it, the options
// button and the primary button: "Continue Reading" opens it at its place,
// "Download Book" downloads it (with its progress on the cover), "Cancel
// Download" stops the download. The cover does the same; it grows a little
// under the pointer. A book that is no eBook has no primary action. Cards
// are reused: configure() replaces everything, and nothing of the book
// before reaches the card again. Main thread only.
class RecentActivityBookCardViewController : public ViewController, public BookCardHandlerProtocol
{
    Q_OBJECT

public:
    static constexpr int maxImageWidth = 110;
    static constexpr int maxImageHeight = 146;
    static constexpr int hoverGrowth = 6;
    static constexpr int animationMs = 200;
    static constexpr int maxButtonWidth = 185;

    explicit RecentActivityBookCardViewController(QObject *parent = nullptr);
    ~RecentActivityBookCardViewController() override;

    void configure(const std::shared_ptr<BookViewModel> &bookViewModel, LibraryCoordinator *libraryCoordinator);
    // The share of the book read (0 to 1), or none to show no progress.
    void setReadingProgress(std::optional<double> progress);

    const std::shared_ptr<BookViewModel> &bookViewModel() const { return m_bookViewModel; }
    QString primaryTitle() const;
    // "Continue Reading", "Download Book" or "Cancel Download" for a state.
    static QString primaryTitle(const std::optional<DownloadState> &state);
    QPushButton *continueReadingButton() const { return m_continueReadingButton; }
    QToolButton *menuButton() const { return m_menuButton; }
    RecentCoverButton *bookCoverButton() const { return m_bookCoverButton; }
    DownloadProgressImageView *downloadedImageView() const { return m_downloadedImageView; }
    QLabel *bookTitleLabel() const { return m_bookTitleLabel; }
    QLabel *bookEditionLabel() const { return m_bookEditionLabel; }
    QLabel *progressLabel() const { return m_progressLabel; }
    ResourceKindTag *resourceKindView() const { return m_resourceKindView; }
    // The cover's size now and its size at rest.
    QSize coverSize() const;
    QSize restingCoverSize() const { return QSize(m_imageWidth, m_imageHeight); }
    bool hasCover() const { return !m_cover.isNull(); }

    // BookCardHandlerProtocol.
    std::shared_ptr<BookViewModel> cardBookViewModel() const override { return m_bookViewModel; }
    // While a download runs the row stops it, whatever its progress: the
    // row says what the action does.
    std::pair<QString, bool> primaryActionTitle() const override;
    void performPrimaryAction() override;
    void popupsWillClose() override;

    // Keyboard focus entering (true) or leaving (false) the card's buttons.
    base::PassthroughSubject<bool> focusChange;

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void populate();
    void updateStateTexts();
    void updateStateTexts(const std::optional<DownloadState> &state);
    void stylePrimaryButton();
    void setCoverImage(const QImage &image);
    void animateCoverHover(bool hovering);
    void openOptionsMenu();

    QPointer<QWidget> m_theView;
    QPointer<QWidget> m_bookCoverView;
    QPointer<RecentCoverButton> m_bookCoverButton;
    QPointer<DownloadProgressImageView> m_downloadedImageView;
    QPointer<QWidget> m_coverBlurFilterView;
    QPointer<ResourceKindTag> m_resourceKindView;
    QPointer<QToolButton> m_menuButton;
    QPointer<QLabel> m_bookTitleLabel;
    QPointer<QLabel> m_bookEditionLabel;
    QPointer<QLabel> m_progressLabel;
    QPointer<QProgressBar> m_progressBar;
    QPointer<QPushButton> m_continueReadingButton;
    std::shared_ptr<BookViewModel> m_bookViewModel;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QPointer<CoverImageCache> m_covers;
    quint64 m_coverTicket = 0;
    QImage m_cover;
    int m_imageWidth = maxImageWidth;
    int m_imageHeight = maxImageHeight;
    QVariantAnimation m_hover;
    std::optional<QString> m_lastTitle;
    QString m_bookIdentifier;
    bool m_isEBook = false;
    std::optional<QString> m_savedMenuButtonToolTip;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
