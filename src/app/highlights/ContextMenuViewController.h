#pragma once

#include "app/shell/popups/PopupsViewController.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/views/containers/ViewController.h"

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/bookview/QNPopupMenuLocation.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QString>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class QNHighlighter;
class ViewerBookViewController;
}

namespace pagemoor {

class ContextMenuCoordinator;
class FlashcardMenuViewController;
class FilterOverflowViewController;
class HighlightItem;
class SingleButtonViewController;
class HighlightersCoordinator;
class PopupWindows;

using HighlighterRef = std::shared_ptr<tessellor::QNHighlighter>;

// One highlighter's round swatch in the selection menu: its fill in an
// outline ring; the active highlighter's swatch has a dark ring around it,
// and the swatch of the highlight's own highlighter shows a cross (pressing
// it deletes the highlight).
class HighlightButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit HighlightButton(QWidget *parent = nullptr);

    HighlighterRef highlighter;
    bool isActive = false;
    bool isSelected = false;

    QSize sizeHint() const override { return { 40, 40 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The popup menu over a text selection or a clicked highlight: the user's
// highlighters as swatches (with a button to their settings), a note button,
// Copy, Define, Search with Wikipedia and Read aloud from here. Rows whose
// feature the window lacks are hidden. Every text that comes from the book,
// a highlighter or a note is shown as plain text. GUI thread only.
class ContextMenuViewController : public ViewController, public PopupsViewController, public PopupsWillCloseProtocol
{
    Q_OBJECT
public:
    ContextMenuViewController();
    ~ContextMenuViewController() override;

    QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
    QPointer<HighlightersCoordinator> highlightersCoordinator;
    QPointer<ContextMenuCoordinator> contextMenuCoordinator;
    QPointer<QWidget> parentWindow;

    // What the window offers beyond the menu itself; an unset one hides its row.
    // Shows the highlighter settings of the Reader Preferences.
    std::function<void()> showHighlighterSettings;
    // Opens the editor of a new note for a highlight without one, level with
    // `yPosition` of the view the menu points at; and brings a highlight's
    // note into view.
    std::function<void(const std::shared_ptr<HighlightItem> &, double yPosition)> openNoteEditor;
    std::function<void(const std::shared_ptr<HighlightItem> &)> showNote;
    // Looks the word up and shows its definition at the point (global
    // coordinates), beside the view the menu points at.
    std::function<void(const QString &word, QPoint at, QWidget *from)> lookUp;
    // Starts reading aloud at a place of the book.
    std::function<void(const tessellor::QNBookLocation &)> readAloud;
    // Create Flashcard: the titles of the book's decks for its chooser, and
    // a new card of the text in the deck at an index of those titles (none:
    // no deck chosen). Unset, the menu has no flashcard row.
    std::function<QStringList()> flashcardDeckTitles;
    std::function<void(std::optional<int> deck, const QString &text)> createFlashcard;
    // The web search's address for a text.
    static QUrl webSearchUrl(const QString &text);

    void configure(const std::shared_ptr<HighlightItem> &highlight, const tessellor::QNPopupMenuLocation &location,
                   const std::optional<tessellor::QNBookTextRange> &range, const std::optional<QString> &text,
                   const HighlighterRef &activeHighlighter, const QList<HighlighterRef> &highlighters);
    // Shows the menu with its top-left corner at `origin` (global coordinates).
    void showPopup(QPointF origin);
    // Closes the menu without telling the coordinator.
    void closeMenu();
    int totalSize() const;
    bool highlightPopupShowing() const { return m_highlightPopupShowing; }
    void setHighlightPopupShowing(bool showing) { m_highlightPopupShowing = showing; }
    PopupWindows *highlightPopup() const { return m_highlightPopup.get(); }

    // The menu's actions.
    void copyText();
    // The standard copy command while the menu has the keyboard.
    void copy();
    // The highlighters' settings (analytics "highlighter_settings"), then the menu closes.
    void openHighlighterSettings();
    // The highlighters the grid has no room for, in a panel under its more button.
    void showMoreHighlighters();
    FilterOverflowViewController *highlighterOverflowVC();
    QToolButton *moreHighlightersButton() const { return m_moreHighlightersButton; }
    QPushButton *manageHighlightersButton() const { return m_manageHighlightersButton; }
    QLabel *colorLabel() const { return m_colorLabel; }
    QPushButton *readAloudButton() const { return m_readAloudFromHere; }
    void deleteHighlight();
    void highlightButtonPressed(HighlightButton *button);
    void noteAction();
    void lookUpText();
    void searchWeb();
    void readAloudFromSelection();
    // Opens the deck chooser beside Create Flashcard; a second press closes it.
    void createFlashcardPressed();
    void showFlashcardDeckMenu();
    void chooseFlashcardDeck(std::optional<int> deck);
    void closeChildPopup();
    FlashcardMenuViewController *flashcardMenuVC();
    SingleButtonViewController *flashcardButtonVC();
    QPushButton *createFlashcardButton() const { return m_createFlashcardButton; }

    const std::shared_ptr<HighlightItem> &highlight() const { return m_highlight; }
    const std::optional<QString> &bookText() const { return m_bookText; }
    QList<HighlightButton *> swatches() const;

    void setPopupDelegate(PopupsProtocol *popup) override { m_popupDelegate = popup; }
    void popupsWillClose() override;

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutHighlighters();
    // The name above the grid when the pointer is on none of it: the
    // highlight's highlighter, else the one in use.
    QString restingName() const;
    void closeThroughPopup();
    static bool hasOneWord(const QString &text);

    std::shared_ptr<HighlightItem> m_highlight;
    std::optional<tessellor::QNBookTextRange> m_range;
    std::optional<QString> m_bookText;
    QRectF m_targetRect;
    QPointer<QWidget> m_targetView;
    HighlighterRef m_activeHighlighter;
    HighlighterRef m_selectedHighlighter;
    QList<HighlighterRef> m_sortedHighlighters;
    bool m_highlightPopupShowing = false;
    std::unique_ptr<PopupWindows> m_highlightPopup;
    PopupsProtocol *m_popupDelegate = nullptr;

    QPointer<QLabel> m_sharedByLabel;
    QPointer<QLabel> m_colorLabel;
    QPointer<QWidget> m_highlightersView;
    QPointer<QWidget> m_topLine;
    QPointer<QPushButton> m_addViewNoteButton;
    QPointer<QPushButton> m_copyButton;
    QPointer<QPushButton> m_lookupButton;
    QPointer<QPushButton> m_wikipediaButton;
    QPointer<QPushButton> m_createFlashcardButton;
    QPointer<FlashcardMenuViewController> m_flashcardMenuVC;
    QPointer<SingleButtonViewController> m_flashcardButtonVC;
    QStringList m_deckTitles;
    QPointer<QWidget> m_bottomLine;
    QPointer<QPushButton> m_readAloudFromHere;
    QPointer<QPushButton> m_manageHighlightersButton;
    QPointer<QToolButton> m_moreHighlightersButton;
    QPointer<FilterOverflowViewController> m_highlighterOverflowVC;
    QHash<QString, QPointer<HighlightButton>> m_buttonCache;
};

} // namespace pagemoor
