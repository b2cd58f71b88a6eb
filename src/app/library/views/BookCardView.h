#pragma once

#include "app/library/BookOptionsMenuCoordinator.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/library/views/CoverImageCache.h"
#include "base/Reactive.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace pagemoor {

class ExploreSearchResultsViewModel;
class LibraryCoordinator;
class ResourceKindTag;

// One book of a shelf as a card of 238 by 456: the cover (230 by 302 with
// rounded corners; a wide cover letterboxed) with the download overlay (a
// dimmed cover and a progress ring while downloading, a check once on the
// device), the title (up to three lines), the edition (and the author where
// authors are shown), the resource kinds and the three-dot options button. A click on the cover of an eBook is the
// primary action: open, download or cancel through the library coordinator.
// The cover grows to 230 by 302 under the pointer (0.2 s; at once under
// Reduce Motion) unless the information panel is open. Cards are reused:
// configure() replaces everything, and a cover or state of the previous
// book never reaches the card again. A card may stand for a title of the
// catalogue instead: it shows what the catalogue says of the title with the
// catalogue's cover, and acts on the library's own book of that title when
// the person has it (without one it offers no action and no options
// button, and the card itself takes the keyboard). GUI thread only.
class BookCardView : public QWidget, public BookCardHandlerProtocol
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 238;
    static constexpr int cardHeight = 456;
    static constexpr QSize coverFrame{230, 302};
    static constexpr QSize normalCover{220, 292};
    // How long a card is in sight before it asks for a cover not yet decoded.
    static constexpr int coverDelayMs = 80;

    explicit BookCardView(QWidget *parent = nullptr);
    ~BookCardView() override;

    // The options menu is the coordinator's; without a coordinator the card
    // only shows the book.
    void configure(std::shared_ptr<BookViewModel> book, LibraryCoordinator *coordinator, int index);
    // A title of the catalogue; the library's book of it is looked up by its id.
    void configure(std::shared_ptr<ExploreSearchResultsViewModel> hit, LibraryCoordinator *coordinator, int index);
    const std::shared_ptr<ExploreSearchResultsViewModel> &catalogueHit() const { return m_hit; }
    // Where the keyboard stops on the card: its options button, or the card
    // itself while it has none.
    QWidget *keyboardTarget();
    // Drops the book (a pooled card out of sight).
    void reset();

    const std::shared_ptr<BookViewModel> &book() const { return m_book; }
    int index() const { return m_index; }
    std::optional<DownloadState> downloadState() const { return m_state; }
    QToolButton *menuButton() const { return m_menuButton; }
    QRect coverRect() const;
    // True once the real cover (not the default) is drawn.
    bool hasCover() const { return !m_cover.isNull(); }
    QSizeF coverSize() const { return m_coverSize; }
    QString titleText() const { return m_title; }
    QString editionLine() const { return m_edition; }
    // The small lines under the title: the edition, and the author when the
    // card shows authors (search results do, the shelves do not); without an
    // edition the author takes the first line.
    void setShowAuthor(bool show);
    QStringList smallLines() const;
    // What the card tells at a point (the title, edition and author lines
    // and the cover each have their own); nothing while the information
    // panel lies over the library.
    QString toolTipAt(QPoint point) const;
    QRect titleRect() const;
    QRect smallLineRect(int line) const;
    QStringList kinds() const;

    // The keyboard focus border (only with full keyboard access on).
    void showKeyboardFocus(bool focused);
    bool isShowingKeyboardFocus() const { return m_focused; }
    // Return and Space on the selected card: opens the options menu.
    bool focusInnerControl();
    void openOptionsMenu();

    // BookCardHandlerProtocol.
    std::shared_ptr<BookViewModel> cardBookViewModel() const override { return m_book; }
    std::pair<QString, bool> primaryActionTitle() const override;
    void performPrimaryAction() override;
    void popupsWillClose() override;

    // Told when the card's options button takes keyboard focus.
    std::function<void(BookCardView *)> onFocusTaken;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void configureCard(std::shared_ptr<BookViewModel> book, std::shared_ptr<ExploreSearchResultsViewModel> hit,
                       LibraryCoordinator *coordinator, int index);
    void setDownloadState(const std::optional<DownloadState> &state);
    void updateTexts();
    void updateTooltips();
    void zoomCover(bool in);
    void requestCover();
    // Shows `cover` (null: the default), drawn again at once.
    void showCover(const QImage &cover);
    void paintOverlay(QPainter &painter, const QRectF &cover);
    BookOptionsMenuCoordinator *menuCoordinator() const;

    std::shared_ptr<BookViewModel> m_book;
    std::shared_ptr<ExploreSearchResultsViewModel> m_hit;
    QPointer<LibraryCoordinator> m_coordinator;
    int m_index = -1;
    std::optional<DownloadState> m_state;
    QImage m_cover;
    QPixmap m_composed;
    QSize m_composedFor;
    QColor m_composedBackground;
    QPointer<CoverImageCache> m_covers;
    CoverImageCache::Ticket m_coverTicket = 0;
    QTimer m_coverDelay;
    bool m_coverDelayPassed = false;
    QString m_title;
    QString m_edition;
    QString m_author;
    bool m_showAuthor = false;
    QStringList m_titleLines;
    QSizeF m_coverSize = QSizeF(normalCover);
    bool m_hovering = false;
    bool m_focused = false;
    bool m_infoPanelShowing = false;
    QPointer<QToolButton> m_menuButton;
    QPointer<ResourceKindTag> m_kindTag;
    QVariantAnimation m_zoom;
    base::CancellableSet m_subscriptions;
    // The catalogue's cover, kept while the card shows the same title.
    base::CancellableSet m_coverSubscriptions;
};

} // namespace pagemoor
