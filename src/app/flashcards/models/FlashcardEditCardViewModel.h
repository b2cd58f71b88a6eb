#pragma once

#include "base/Reactive.h"

#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class Book;
class Flashcards;
} // namespace tessellor

namespace pagemoor {

// One card while it is saved: its uuid (empty until it is stored), the two
// sides written, and the deck's actions that store a card. A side that holds
// an image has it loaded as soon as it is put there. The sides are stored as
// they are: refusing a blank card is the editor's concern. GUI thread only.
class FlashcardEditCardViewModel : public QObject
{
    Q_OBJECT

public:
    using Side = tessellor::QNFlashcardContentRecord;
    using AddCardAction = std::function<void(const Side &front, const Side &back)>;
    using UpdateCardAction = std::function<void(const QString &uuid, const Side &front, const Side &back)>;

    FlashcardEditCardViewModel(QString uuid, Side front, Side back, AddCardAction addCardAction,
                               UpdateCardAction updateCardAction, QObject *delegate,
                               std::weak_ptr<tessellor::Flashcards> flashcards);
    ~FlashcardEditCardViewModel() override;

    // The card table; only kept.
    QPointer<QObject> delegate;
    AddCardAction addCardAction;
    UpdateCardAction updateCardAction;
    QString uuid;
    // A side's image, once a side that holds one has loaded it (none when it
    // could not be loaded).
    base::CurrentValueSubject<std::optional<QImage>> frontImage { std::nullopt };
    base::CurrentValueSubject<std::optional<QImage>> backImage { std::nullopt };
    base::CurrentValueSubject<Side> frontInput;
    base::CurrentValueSubject<Side> backInput;
    bool isEdited = false;
    std::weak_ptr<tessellor::Flashcards> flashcardsAPI;

    // Each side's image follows its input: a new image record loads its
    // image, a record with the value of the one before it loads nothing, and
    // only the image of the newest record arrives.
    void bindFrontImage(std::shared_ptr<tessellor::Book> book);
    void bindBackImage(std::shared_ptr<tessellor::Book> book);
    // Stores the card when it was edited: an update once it has a uuid,
    // else a new card. Returns at once; the deck reports the result.
    void save();

    // How many image loads each side has started (for the tests).
    int frontLoads() const { return m_loads[0]; }
    int backLoads() const { return m_loads[1]; }

private:
    void bindImage(bool back, std::shared_ptr<tessellor::Book> book);

    base::CancellableSet m_subscriptions;
    // A side's newest load: a result of an older one is dropped.
    quint64 m_generation[2] = { 0, 0 };
    int m_loads[2] = { 0, 0 };
};

} // namespace pagemoor
