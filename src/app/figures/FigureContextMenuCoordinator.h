#pragma once

#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/views/containers/SingleButtonViewController.h"
#include "tessellor/bookview/QNMenuInteractionDelegate.h"
#include "tessellor/bookview/QNPopupMenuLocation.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace pagemoor {

class NoScrollStackViewController;
class PopupWindows;
class SingleButtonViewController;

// The small popup beside a figure picked on a page: "View image", which
// opens the figure viewer on it. ("Add to Flashcard" and its deck panel
// come with flashcards, for books that are not side-loaded; until then the
// menu is the one row, 50 high.) One per reader window. GUI thread only.
class FigureContextMenuCoordinator : public QObject,
                                     public PopupsWillCloseProtocol,
                                     public tessellor::QNMenuInteractionDelegate
{
    Q_OBJECT

public:
    static constexpr int topMenuHeight = 80;
    static constexpr int topMenuHeightNoFlashcards = 50;
    static constexpr int menuWidth = 252;
    static constexpr int rowHeight = 30;

    FigureContextMenuCoordinator(bool isSideloaded, bool flashcardsEnabled, QObject *parent = nullptr);
    ~FigureContextMenuCoordinator() override;

    // View image: opens the viewer on the figure the menu was shown for.
    std::function<void()> openFigureViewer;

    // Shows the menu below the figure `location` points at (its right edge
    // one point right of the figure's) and gives its first row the keys.
    void showMenu(const tessellor::QNPopupMenuLocation &location);

    // The menu's height: one row without flashcards, two with them.
    int menuHeight() const;
    bool showsFlashcardRow() const;
    std::optional<tessellor::QNPopupMenuLocation> menuLocation() const { return m_menuLocation; }
    PopupWindows *currentPopup() const { return m_currentPopup.get(); }
    SingleButtonViewController *viewImageRow() const { return m_viewImageRow; }
    // Where the popup's top-left corner goes for a figure at `targetRect`
    // (global coordinates), kept on `screen`.
    static QPoint popupOrigin(const QRectF &targetRect, const QRect &screen, int height);

    void popupsWillClose() override;
    void hideMenuForInteraction() override;
    void showMenuWithUpdatedTargetRect(const QRectF &rect) override;
    void dismissMenu() override;

private:
    void buildTopMenu();
    void focusFirstRow();
    void closePopup();

    const bool m_isSideloaded;
    const bool m_flashcardsEnabled;
    std::unique_ptr<NoScrollStackViewController> m_stack;
    QPointer<SingleButtonViewController> m_viewImageRow;
    std::unique_ptr<PopupWindows> m_currentPopup;
    std::optional<tessellor::QNPopupMenuLocation> m_menuLocation;
};

} // namespace pagemoor
