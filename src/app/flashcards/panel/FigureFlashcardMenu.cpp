/*
 * Builds and shows a popup for one image, and runs one of two callbacks when a row is chosen.
 * showMenu closes an earlier popup, fills a new panel with rows and opens it beside the image.
 * Both kinds of row copy their callback, close the popup and then run the copy. viewImage must be
 * set before showMenu, because its row is made there, while addToFlashcard is looked up at the
 * moment of choice.
 */
#include "app/flashcards/panel/FigureFlashcardMenu.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/highlights/FlashcardMenuViewController.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/SingleButtonViewController.h"

#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The popup's one panel: View image over the deck list or the no-deck row.
class FigureMenuPanel : public ViewController
{
public:
    using ViewController::ViewController;
    // Null until view() has run loadView.
    QVBoxLayout *layout = nullptr;

protected:
    QWidget *loadView() override
    {
        auto *view = new BasicView;
        view->setObjectName(QStringLiteral("figureMenu"));
        view->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
        view->setCornerRadius(6);
        layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->setSpacing(0);
        // The rows and the position worked out in showMenu use the same 252, so a new width has to
        // be set in all of them.
        view->setFixedWidth(252);
        return view;
    }
};

} // namespace

FigureFlashcardMenu::FigureFlashcardMenu(QObject *parent) : QObject(parent) {}

FigureFlashcardMenu::~FigureFlashcardMenu()
{
    // Closed in the body, while the members that popupsWillClose uses still exist.
    dismissMenu();
}

bool FigureFlashcardMenu::isShown() const
{
    // The popup object stays after it closes, until the next showMenu, so a set pointer alone does
    // not mean that the menu is on screen.
    return m_currentPopup && m_currentPopup->window() && m_currentPopup->window()->isVisible();
}

void FigureFlashcardMenu::showMenu(const tessellor::QNPopupMenuLocation &location, const QStringList &decks)
{
    // Before m_menuLocation is replaced, so that a close reported during this call reaches the old
    // menu's location and not the new one.
    dismissMenu();
    m_currentPopup.reset();
    if (m_panel)
        m_panel->deleteLater();
    m_menuLocation = location;
    m_decks = decks;
    auto *panel = new FigureMenuPanel(this);
    // Makes the layout that the rows are added to below.
    panel->view();
    m_panel = panel;
    QPointer<FigureFlashcardMenu> self(this);
    QWidget *first = nullptr;
    if (viewImage) {
        m_viewImageRow = new SingleButtonViewController(panel);
        m_viewImageRow->styleAsMenuRow("figureMenuViewImage", tr("View image"), tr("View image"), std::nullopt, 252, 30);
        m_viewImageRow->actionMethod = [self](const QVariant &) {
            if (!self)
                return;
            // Copied first, so that the call does not depend on this menu or its member after
            // closing.
            const auto view = self->viewImage;
            self->dismissMenu();
            if (view)
                view();
        };
        m_viewImageRow->setupSubscriptions();
        panel->layout->addWidget(m_viewImageRow->view());
        first = m_viewImageRow->theButton();
    }
    if (!decks.isEmpty()) {
        m_deckList = new FlashcardMenuViewController(panel);
        m_deckList->view();
        m_deckList->setup(tr("Add to Flashcard"), std::nullopt, tr("Flashcard decks"), tr("Flashcard decks scroll area"));
        m_deckList->update(decks);
        m_deckList->rowSelected.publisher().sink(m_deckList->view(), [self](int index) {
            if (self)
                self->choose(index);
        });
        panel->layout->addWidget(m_deckList->view());
    } else {
        m_noDeckRow = new SingleButtonViewController(panel);
        const QString message = tr("Go to your flashcards panel to create a new deck!");
        m_noDeckRow->styleAsMenuRow("figureMenuNoDeck", message, message, std::nullopt, 252, 48);
        m_noDeckRow->theButton()->maxRows = 2;
        m_noDeckRow->actionMethod = [self](const QVariant &) {
            if (self)
                self->choose(std::nullopt);
        };
        m_noDeckRow->setupSubscriptions();
        panel->layout->addWidget(m_noDeckRow->view());
        if (!first)
            first = m_noDeckRow->theButton();
    }
    panel->view()->adjustSize();
    PopupWindowsOptions options;
    options.title = tr("Figure menu");
    options.sourceView = location.view;
    m_currentPopup = std::make_unique<PopupWindows>(panel, PopupWindowStyle::noTitleBar, options);
    m_currentPopup->setWillCloseDelegate(this);
    // Beside the figure: the popup's right edge a point right of the figure's, below its bottom edge.
    QPointF origin = location.targetRect.center();
    if (location.view) {
        const QRect screen(location.view->mapToGlobal(location.targetRect.topLeft().toPoint()),
                           location.targetRect.size().toSize());
        // For a figure 300 wide and 200 high at screen position (500, 100), x is 500 - (252 - 300
        // - 1) = 549, so the popup ends at 801, one past the figure's 800. bottom() is 299, which
        // gives y = 304. Without a view, the centre of the target rectangle is used as it is.
        origin = QPointF(screen.left() - (252 - screen.width() - 1), screen.bottom() + 5);
    }
    m_currentPopup->show(true, true, origin);
    if (m_deckList)
        m_deckList->focusFirstRow();
    else if (first)
        first->setFocus(Qt::PopupFocusReason);
    AccessibilityAnnouncer::announce(tr("Showing Figure Menu"));
    PM_LOG(QStringLiteral("flashcards: the figure menu shows %1 decks").arg(decks.size()));
}

void FigureFlashcardMenu::choose(std::optional<int> deck)
{
    const auto add = addToFlashcard;
    // An index outside the titles shown counts as no deck: with three titles, 0 to 2 pass, and 3
    // or -1 become none. The callback still runs then.
    const std::optional<int> chosen = deck && *deck >= 0 && *deck < m_decks.size() ? deck : std::nullopt;
    dismissMenu();
    // Runs on a later event loop turn, after the row's own handler has returned, and is dropped if
    // this menu is destroyed before that.
    if (add)
        QTimer::singleShot(0, this, [add, chosen] { add(chosen); });
}

void FigureFlashcardMenu::dismissMenu()
{
    if (m_currentPopup)
        m_currentPopup->closePopup();
}

void FigureFlashcardMenu::popupsWillClose()
{
    if (m_menuLocation)
        m_menuLocation->popupWasDismissed();
    // Forgotten once told, so that a second close does not report the same dismissal again.
    m_menuLocation.reset();
}

} // namespace pagemoor
