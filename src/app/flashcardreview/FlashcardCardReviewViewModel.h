#pragma once

#include "app/flashcards/models/FlashcardTypes.h"
#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"

#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QImage>

#include <QCoroTask>

#include <memory>

namespace tessellor {
class Book;
class Flashcards;
} // namespace tessellor

namespace pagemoor {

class ImageLoadable;
class NotificationCenter;

namespace notification {
// Object: the FlashcardCardReviewViewModel whose mark was stored (as a QObject pointer).
inline constexpr const char *proficiencyAdded = "ProficiencyAddedNotification";
} // namespace notification

// One card of a review: its record, its marks as the review knows them
// (newest first), and loaders of its figure faces. A mark is stored through
// the framework and counts once the framework confirmed it: it is then put
// first and "ProficiencyAddedNotification" posted with this model as its
// object. GUI thread only.
class FlashcardCardReviewViewModel : public CombineViewModel
{
    Q_OBJECT

public:
    FlashcardCardReviewViewModel(std::shared_ptr<tessellor::Flashcards> flashcards,
                                 tessellor::QNFlashcardCardRecord card, std::shared_ptr<tessellor::Book> book,
                                 NotificationCenter *notificationCenter);
    ~FlashcardCardReviewViewModel() override;

    base::Published<QList<tessellor::QNFlashcardProficiencyRecord>> proficiencies;
    const tessellor::QNFlashcardCardRecord card;
    const std::shared_ptr<tessellor::Flashcards> flashcards;
    const std::shared_ptr<ImageLoadable> frontImageLoader;
    const std::shared_ptr<ImageLoadable> backImageLoader;

    // A face's figure, null for a text face or one that cannot be had.
    QCoro::Task<QImage> frontImage();
    QCoro::Task<QImage> backImage();
    // Stores a mark (100 known, 0 not known), every time it is asked.
    void mark(qint32 level);
    ProficiencyType proficiencyKind() const;

private:
    QPointer<NotificationCenter> m_notificationCenter;
};

} // namespace pagemoor
