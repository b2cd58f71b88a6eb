#pragma once

#include "app/shell/popups/PopupsWillCloseProtocol.h"

#include "tessellor/bookview/QNPopupMenuLocation.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pagemoor {

class FlashcardMenuViewController;
class PopupWindows;
class SingleButtonViewController;
class ViewController;

// The popup beside an image clicked in the page: "Add to Flashcard" with the
// book's decks (or the way to the flashcards panel when there are none),
// and "View image" when the window can show images. GUI thread only.
class FigureFlashcardMenu : public QObject, public PopupsWillCloseProtocol
{
    Q_OBJECT

public:
    explicit FigureFlashcardMenu(QObject *parent = nullptr);
    ~FigureFlashcardMenu() override;

    // The card of the image in the deck at that index of the titles shown (none: no deck).
    std::function<void(std::optional<int> deck)> addToFlashcard;
    // Opens the image in a viewer; unset, the menu has no such row.
    std::function<void()> viewImage;

    void showMenu(const tessellor::QNPopupMenuLocation &location, const QStringList &decks);
    void dismissMenu();
    void popupsWillClose() override;
    bool isShown() const;
    PopupWindows *currentPopup() const { return m_currentPopup.get(); }

private:
    void choose(std::optional<int> deck);

    std::optional<tessellor::QNPopupMenuLocation> m_menuLocation;
    QStringList m_decks;
    std::unique_ptr<PopupWindows> m_currentPopup;
    QPointer<ViewController> m_panel;
    QPointer<FlashcardMenuViewController> m_deckList;
    QPointer<SingleButtonViewController> m_noDeckRow;
    QPointer<SingleButtonViewController> m_viewImageRow;
};

} // namespace pagemoor
