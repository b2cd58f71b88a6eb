/*
 * Keeps an image clicked in the page as three pending parts (place, path and alternative text)
 * until a choice in the figure menu uses them or the menu closes. That choice leads to
 * createImageFlashcard() or openFigureViewer(). A new card first waits for the flashcards panel to
 * show and is then handed to the panel coordinator, so the code after each wait checks again that
 * this object and the panel still exist.
 */
#include "app/flashcards/panel/FlashcardsCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/panel/FigureFlashcardMenu.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"

namespace pagemoor {

FlashcardsCoordinator::FlashcardsCoordinator(FlashcardsCoordinatorLinks links, QObject *parent)
    : QObject(parent), m_links(std::move(links))
{
    if (m_links.bookViewModel && m_links.offersFigureMenu) {
        m_figureMenu = new FigureFlashcardMenu(this);
        QPointer<FlashcardsCoordinator> self(this);
        m_figureMenu->addToFlashcard = [self](std::optional<int> index) {
            if (!self)
                return;
            // The index counts in the order of the titles given to showMenu(), which is the order
            // of the panel's deck list. With three decks, 2 picks the last one; 3, or no index,
            // leaves the deck null and the card is asked for without a chosen deck.
            std::shared_ptr<FlashcardDeckViewModel> deck;
            if (self->m_links.flashcardPanelCoordinator && index
                && *index < self->m_links.flashcardPanelCoordinator->decks.size())
                deck = self->m_links.flashcardPanelCoordinator->decks.at(*index);
            self->createImageFlashcard(deck);
        };
        if (m_links.openFigureViewer) {
            m_figureMenu->viewImage = [self] {
                if (self)
                    self->openFigureViewer();
            };
        }
    }
}

FlashcardsCoordinator::~FlashcardsCoordinator() = default;

void FlashcardsCoordinator::setFlashcardPanelCoordinator(FlashcardPanelCoordinator *coordinator)
{
    m_links.flashcardPanelCoordinator = coordinator;
}

void FlashcardsCoordinator::bindPendingImageRequests()
{
    // Each call stores a further subscription, so this is to be called once per coordinator.
    if (!m_links.imageSelected)
        return;
    QPointer<FlashcardsCoordinator> self(this);
    m_links.imageSelected
        ->sink([self](const FlashcardsCoordinatorLinks::ImageClick &click) {
            if (!self)
                return;
            const auto &[location, path, altText, menuLocation] = click;
            // Stored before the menu is looked at, because the menu's callbacks carry only a deck
            // index and read the image from here.
            self->m_pendingImageLocation = location;
            self->m_pendingImagePath = path;
            self->m_pendingAltText = altText;
            PM_LOG(QStringLiteral("flashcards: an image of the page was clicked"));
            if (!self->m_figureMenu)
                return;
            QStringList titles;
            if (FlashcardPanelCoordinator *panel = self->m_links.flashcardPanelCoordinator) {
                for (const auto &deck : panel->decks)
                    titles.append(deck->deck().title);
            }
            self->m_figureMenu->showMenu(menuLocation, titles);
        })
        .store(m_subscriptions);
}

void FlashcardsCoordinator::clearPendingImage()
{
    m_pendingImageLocation.reset();
    m_pendingImagePath.reset();
    m_pendingAltText.reset();
}

void FlashcardsCoordinator::popupsWillClose()
{
    clearPendingImage();
}

void FlashcardsCoordinator::openFigureViewer()
{
    if (!m_links.bookViewModel)
        return;
    if (m_pendingImageLocation && m_pendingImagePath && m_pendingAltText && m_links.openFigureViewer)
        m_links.openFigureViewer(*m_pendingImageLocation, *m_pendingImagePath, *m_pendingAltText);
    clearPendingImage();
}

QCoro::Task<> FlashcardsCoordinator::createFlashcard(std::shared_ptr<FlashcardDeckViewModel> deck, QString text)
{
    // The wait below can outlast this object: after it, members are touched only while self is
    // still set.
    QPointer<FlashcardsCoordinator> self(this);
    if (m_links.showFlashcardsPanel) {
        QCoro::Task<> showing = m_links.showFlashcardsPanel();
        co_await showing;
    }
    if (self && self->m_links.flashcardPanelCoordinator)
        self->m_links.flashcardPanelCoordinator->createPendingFlashcard(deck, text);
}

QCoro::Task<> FlashcardsCoordinator::createImageFlashcard(std::shared_ptr<FlashcardDeckViewModel> deck)
{
    QPointer<FlashcardsCoordinator> self(this);
    if (!m_links.flashcardPanelCoordinator) {
        clearPendingImage();
        co_return;
    }
    if (m_links.showFlashcardsPanel) {
        QCoro::Task<> showing = m_links.showFlashcardsPanel();
        co_await showing;
    }
    if (!self)
        co_return;
    FlashcardPanelCoordinator *panel = m_links.flashcardPanelCoordinator;
    // The three parts are read after the wait, and all must still be set then; otherwise no card
    // is sent.
    if (panel && m_pendingImageLocation && m_pendingImagePath && m_pendingAltText) {
        QString alt = *m_pendingAltText;
        // An image clicked without alternative text takes the one the panel finds for its path.
        if (alt.isEmpty() && !m_pendingImagePath->isEmpty())
            alt = panel->altText(*m_pendingImagePath);
        PM_LOG(QStringLiteral("flashcards: a new card of an image for %1").arg(deck ? QStringLiteral("a chosen deck")
                                                                                    : QStringLiteral("no deck")));
        panel->pendingForDeckLoadFlashcardData.send(std::make_shared<PendingFlashcardData>(
            deck, std::nullopt, m_pendingImageLocation, m_pendingImagePath, alt));
    }
    clearPendingImage();
}

} // namespace pagemoor
