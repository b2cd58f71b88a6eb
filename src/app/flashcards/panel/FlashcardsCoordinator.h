#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "app/flashcards/panel/FigureFlashcardMenu.h"
#include "base/Reactive.h"

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/bookview/QNPopupMenuLocation.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace pagemoor {

class BookViewModel;
class FigureFlashcardMenu;
class FlashcardDeckViewModel;
class FlashcardPanelCoordinator;

// What a reader window's flashcards coordinator reaches of its window.
struct FlashcardsCoordinatorLinks
{
    QPointer<BookViewModel> bookViewModel;
    QPointer<FlashcardPanelCoordinator> flashcardPanelCoordinator;
    // Brings the workbook's flashcards tab forward; returns once it shows.
    std::function<QCoro::Task<>()> showFlashcardsPanel;
    // The images the reader clicked in the page: their place, data path,
    // alternative text and where a menu for them is to appear.
    using ImageClick = std::tuple<tessellor::QNBookLocation, QString, QString, tessellor::QNPopupMenuLocation>;
    std::optional<base::Publisher<ImageClick>> imageSelected;
    // Whether the window offers cards of the page's images (flashcards on,
    // the book not side-loaded): the figure menu is made only then.
    bool offersFigureMenu = false;
    // Opens an image in the figure viewer; unset where the window has none.
    std::function<void(const tessellor::QNBookLocation &, const QString &path, const QString &altText)> openFigureViewer;
};

// The reader window's bridge from the page to the flashcards panel: text
// selected in the book and images clicked in it become new cards. It makes
// no card itself: it brings the flashcards panel forward and hands the new
// card to the panel coordinator, which makes it in the chosen deck once the
// deck list has loaded. GUI thread only.
class FlashcardsCoordinator : public QObject
{
    Q_OBJECT

public:
    explicit FlashcardsCoordinator(FlashcardsCoordinatorLinks links, QObject *parent = nullptr);
    ~FlashcardsCoordinator() override;

    void setFlashcardPanelCoordinator(FlashcardPanelCoordinator *coordinator);
    void bindPendingImageRequests();
    void openFigureViewer();
    QCoro::Task<> createFlashcard(std::shared_ptr<FlashcardDeckViewModel> deck, QString text);
    QCoro::Task<> createImageFlashcard(std::shared_ptr<FlashcardDeckViewModel> deck);
    // The figure menu closed: the pending image goes.
    void popupsWillClose();

    FigureFlashcardMenu *figureContextMenuCoordinator() const { return m_figureMenu; }
    BookViewModel *bookViewModel() const { return m_links.bookViewModel; }
    bool hasPendingImage() const { return m_pendingImagePath.has_value(); }
    std::optional<QString> pendingImagePath() const { return m_pendingImagePath; }

private:
    void clearPendingImage();

    FlashcardsCoordinatorLinks m_links;
    base::CancellableSet m_subscriptions;
    std::optional<tessellor::QNBookLocation> m_pendingImageLocation;
    std::optional<QString> m_pendingImagePath;
    std::optional<QString> m_pendingAltText;
    QPointer<FigureFlashcardMenu> m_figureMenu;
};

} // namespace pagemoor
