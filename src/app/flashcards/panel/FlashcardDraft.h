#pragma once

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace pagemoor {

class FigureViewModel;

// One side of a card as a card row shows or edits it.
struct FlashcardCardData
{
    bool isText = true;
    // None while the text area is empty.
    std::optional<QString> text;
    // The figure's image, or the placeholder while it loads (or cannot).
    QImage image;
    QString tooltip;
    // A figure chosen in the figure picker.
    std::shared_ptr<FigureViewModel> figureViewModel;
    // An image taken from the page.
    std::optional<tessellor::QNBookLocation> imageLocation;
    std::optional<QString> imagePath;
    std::optional<QString> altText;
    // The side as it was stored when the row was configured.
    std::optional<tessellor::QNFlashcardContentRecord> originalRecord;

    // An empty text side; the stored record stays.
    void reset()
    {
        isText = true;
        text.reset();
        image = QImage();
        tooltip.clear();
        figureViewModel.reset();
        imageLocation.reset();
        imagePath.reset();
        altText.reset();
    }
};

// A card being written in a deck: a new one (no card uuid) or a stored one,
// with the two sides as typed so far. The panel keeps it until the card is
// stored or the writing is cancelled, so that the editor row comes back with
// it when the rows are made again.
class FlashcardDraft
{
public:
    QString deckUuid;
    QString cardUuid;
    std::shared_ptr<FlashcardCardData> front = std::make_shared<FlashcardCardData>();
    std::shared_ptr<FlashcardCardData> back = std::make_shared<FlashcardCardData>();
    // Why the last save of the card failed, to be shown in the editor.
    std::optional<QString> saveError;
};

} // namespace pagemoor
