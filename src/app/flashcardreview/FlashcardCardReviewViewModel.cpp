/*
 * Wraps one card record for the review screen, loading the pictures of its faces and storing its
 * marks. mark() hands a level to the framework; the callback puts the new record at the head of
 * the list on success and then posts the notification. proficiencyKind() reads that head, so a
 * screen that asks after the notification gets the confirmed mark.
 */
#include "app/flashcardreview/FlashcardCardReviewViewModel.h"

#include "app/config/clients/NotificationCenter.h"
#include "app/config/logging/Log.h"
#include "app/config/logging/LogFunction.h"
#include "app/flashcards/models/FlashcardCardViewModel.h"

#include "tessellor/flashcards/Flashcards.h"

#include <spdlog/spdlog.h>

namespace pagemoor {

// Members are initialised in the header's order: proficiencies copies from the parameter before
// card moves it away, and the loaders read this->card because the parameter has been moved from by
// then.
FlashcardCardReviewViewModel::FlashcardCardReviewViewModel(std::shared_ptr<tessellor::Flashcards> flashcards,
                                                           tessellor::QNFlashcardCardRecord card,
                                                           std::shared_ptr<tessellor::Book> book,
                                                           NotificationCenter *notificationCenter)
    : proficiencies(card.proficiencies)
    , card(std::move(card))
    , flashcards(std::move(flashcards))
    , frontImageLoader(FlashcardCardViewModel::loaderFor(this->card.front, book))
    , backImageLoader(FlashcardCardViewModel::loaderFor(this->card.back, book))
    , m_notificationCenter(notificationCenter)
{
}

FlashcardCardReviewViewModel::~FlashcardCardReviewViewModel() = default;

QCoro::Task<QImage> FlashcardCardReviewViewModel::frontImage()
{
    return ImageLoadable::imageOf(frontImageLoader);
}

QCoro::Task<QImage> FlashcardCardReviewViewModel::backImage()
{
    return ImageLoadable::imageOf(backImageLoader);
}

void FlashcardCardReviewViewModel::mark(qint32 level)
{
    const tessellor::QNFlashcardProficiencyRecord record(QString(), card.deckUuid, card.uuid, level,
                                                         QDateTime::currentDateTimeUtc());
    QPointer<FlashcardCardReviewViewModel> self(this);
    using Status = tessellor::QNTaskCallbackForFlashcardProficiency::Status;
    auto callback = std::make_shared<tessellor::QNTaskCallbackForFlashcardProficiency>([self, record](const Status &status) {
        // The answer may come after the review has dropped this card.
        if (!self)
            return;
        switch (status.kind) {
        case Status::Kind::success: {
            Log::general().info("=== Add Proficiency success");
            QList<tessellor::QNFlashcardProficiencyRecord> list = self->proficiencies.value();
            list.prepend(record);
            self->proficiencies = list;
            PM_LOG(QStringLiteral("flashcard review: a mark of %1 stored").arg(record.level));
            // Posted after the list has changed, because a listener reads proficiencyKind() in
            // response.
            postNotification(self->m_notificationCenter, notification::proficiencyAdded,
                             QVariant::fromValue(static_cast<QObject *>(self.data())));
            break;
        }
        case Status::Kind::error:
            Log::error().error("=== Unexpected error status: {}", status.errorText.toStdString());
            break;
        case Status::Kind::cancelled:
            Log::warning().info("=== Unexpected cancel status");
            break;
        }
    });
    // Without a flashcards service nothing is stored, so no notification follows either.
    if (flashcards)
        flashcards->addProficiency(card.uuid, level, callback);
}

ProficiencyType FlashcardCardReviewViewModel::proficiencyKind() const
{
    const auto &list = proficiencies.value();
    if (list.isEmpty())
        return ProficiencyType::unknown;
    // The newest mark decides. A card without marks, or a level that matches no type, counts as
    // unknown.
    return proficiencyTypeFromRawValue(list.first().level).value_or(ProficiencyType::unknown);
}

} // namespace pagemoor
