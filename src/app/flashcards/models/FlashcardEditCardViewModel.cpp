/*
 * Holds the two sides of a card being edited, loads the picture of an image side whenever its path
 * changes, and hands the card to the add or update action on save. Binding a side subscribes to
 * its input; each new image path starts a coroutine that publishes the picture if no newer load
 * for that side has begun.
 */
#include "app/flashcards/models/FlashcardEditCardViewModel.h"

#include "app/flashcards/models/FlashcardCardViewModel.h"

#include "tessellor/books/Book.h"

namespace pagemoor {

FlashcardEditCardViewModel::FlashcardEditCardViewModel(QString uuid, Side front, Side back,
                                                       AddCardAction addCardAction, UpdateCardAction updateCardAction,
                                                       QObject *delegate, std::weak_ptr<tessellor::Flashcards> flashcards)
    : delegate(delegate)
    , addCardAction(std::move(addCardAction))
    , updateCardAction(std::move(updateCardAction))
    , uuid(std::move(uuid))
    , frontInput(std::move(front))
    , backInput(std::move(back))
    , flashcardsAPI(std::move(flashcards))
{
}

FlashcardEditCardViewModel::~FlashcardEditCardViewModel() = default;

void FlashcardEditCardViewModel::bindFrontImage(std::shared_ptr<tessellor::Book> book)
{
    bindImage(false, std::move(book));
}

void FlashcardEditCardViewModel::bindBackImage(std::shared_ptr<tessellor::Book> book)
{
    bindImage(true, std::move(book));
}

void FlashcardEditCardViewModel::bindImage(bool back, std::shared_ptr<tessellor::Book> book)
{
    auto &input = back ? backInput : frontInput;
    QPointer<FlashcardEditCardViewModel> self(this);
    // Both memories start unset and live as long as the subscription, so even a first record with
    // empty text counts as new.
    auto lastValue = std::make_shared<std::optional<QString>>();
    auto lastImage = std::make_shared<std::optional<QString>>();
    input.publisher()
        .sink([self, back, book, lastValue, lastImage](const Side &record) {
            if (!self)
                return;
            // A record with the text of the one before it changes nothing.
            if (*lastValue == record.value)
                return;
            *lastValue = record.value;
            // The last image path outlives text in between: going from image a to plain text and
            // back to a starts no second load.
            if (!record.isImage() || *lastImage == record.value)
                return;
            *lastImage = record.value;
            const int side = back ? 1 : 0;
            // Each load takes the next number of its side. If path a got 1 and path b then got 2,
            // a late picture for a finds 1 against 2 and is dropped.
            const quint64 generation = ++self->m_generation[side];
            ++self->m_loads[side];
            auto loader = FlashcardCardViewModel::loaderFor(record, book);
            // The lambda captures nothing and takes all it needs as parameters: these are copied
            // into the coroutine, whereas captures would vanish with the temporary lambda at the
            // first suspension.
            [](QPointer<FlashcardEditCardViewModel> self, std::shared_ptr<ImageLoadable> loader, int side,
               quint64 generation) -> QCoro::Task<> {
                QImage image;
                try {
                    QCoro::Task<QImage> loading = loader->image();
                    image = co_await loading;
                } catch (const std::exception &) {
                }
                if (!self || self->m_generation[side] != generation)
                    co_return;
                auto &images = side == 1 ? self->backImage : self->frontImage;
                // A load that threw or gave a null image clears the side's picture.
                images.send(image.isNull() ? std::nullopt : std::optional<QImage>(image));
                // An arriving picture makes the card savable only when both sides have content.
                if (!self->frontInput.value().value.isEmpty() && !self->backInput.value().value.isEmpty())
                    self->isEdited = true;
            }(self, std::move(loader), side, generation);
        })
        .store(m_subscriptions);
}

void FlashcardEditCardViewModel::save()
{
    if (!isEdited)
        return;
    // Cleared before the action runs, so a second save() without a new edit sends nothing.
    isEdited = false;
    // The uuid decides: a stored card is updated, one without a uuid is added.
    if (!uuid.isEmpty()) {
        if (updateCardAction)
            updateCardAction(uuid, frontInput.value(), backInput.value());
    } else if (addCardAction) {
        addCardAction(frontInput.value(), backInput.value());
    }
}

} // namespace pagemoor
