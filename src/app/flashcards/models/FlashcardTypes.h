#pragma once

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QString>

#include <memory>
#include <optional>

namespace pagemoor {

class FlashcardDeckViewModel;

// The mark a card carries; the raw value is the level the framework stores.
enum class ProficiencyType : int {
    unknown = -1,
    iKnowIt = 100,
    iDontKnowIt = 0,
};
// None for any other level.
std::optional<ProficiencyType> proficiencyTypeFromRawValue(int level);

// Which cards of a deck its card list shows.
enum class ViewByConfidenceOptions : int {
    all = 0,
    // Cards without a mark, and cards whose newest mark is not "I Know it".
    iDontKnowIt = 1,
    iKnowIt = 2,
};
std::optional<ViewByConfidenceOptions> viewByConfidenceOptionsFromRawValue(int raw);

// The kind of a card's newest mark: only its first proficiency record counts.
ProficiencyType flashcardProficiency(const tessellor::QNFlashcardCardRecord &card);

// One new card the reader asks the flashcards panel to make: selected text
// (the text form) or an image of the page (the image form), and the deck
// chosen for it, if any. Only `handled` changes after it is made.
class PendingFlashcardData
{
public:
    PendingFlashcardData(std::shared_ptr<FlashcardDeckViewModel> deck, std::optional<QString> text,
                         std::optional<tessellor::QNBookLocation> imageLocation, std::optional<QString> imagePath,
                         std::optional<QString> altText)
        : pendingText(std::move(text))
        , pendingImageLocation(std::move(imageLocation))
        , pendingImagePath(std::move(imagePath))
        , pendingAltText(std::move(altText))
        , pendingDeck(std::move(deck))
    {
    }

    const std::optional<QString> pendingText;
    const std::optional<tessellor::QNBookLocation> pendingImageLocation;
    const std::optional<QString> pendingImagePath;
    const std::optional<QString> pendingAltText;
    const std::shared_ptr<FlashcardDeckViewModel> pendingDeck;
    // Set once the panel has used or dropped the request.
    bool handled = false;
};

enum class FlashcardImageType { figure, image };

// An image offered for a new card, as a deck's edit mode takes one.
struct NewFlashcardImageViewModel
{
    tessellor::QNFlashcardDeckRecord deckRecord;
    FlashcardImageType imageType = FlashcardImageType::image;
    std::optional<tessellor::QNBookLocation> location;
    QString path;
    QString altText;
    QString captionTitle;
    QString captionBody;
};

} // namespace pagemoor
