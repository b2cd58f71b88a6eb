#pragma once

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "tessellor/flashcards/QNFlashcardRecords.h"

#include "base/Reactive.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
class Flashcards;
} // namespace tessellor

namespace pagemoor {

class FlashcardDeckListViewModel;
class FlashcardDeckViewModel;

// The owner of a deck list: the panel coordinator, through which the list
// reaches the open book.
class FlashcardDeckDelegate
{
public:
    virtual ~FlashcardDeckDelegate() = default;
    // The open book; null once it has gone.
    virtual std::shared_ptr<tessellor::Book> flashcardsBook() const = 0;
    virtual FlashcardDeckListViewModel *flashcardDeckListViewModel() = 0;
};

// The flashcard decks of the open book, newest first, with the loading,
// empty and last-synced state of the list; creates, renames and removes
// decks through the framework. Failures are logged; the list keeps its last
// value. GUI thread only.
class FlashcardDeckListViewModel : public QObject
{
    Q_OBJECT

public:
    using DeckList = QList<std::shared_ptr<FlashcardDeckViewModel>>;

    explicit FlashcardDeckListViewModel(std::shared_ptr<tessellor::Flashcards> flashcards, QObject *parent = nullptr);
    ~FlashcardDeckListViewModel() override;

    // After every list that is there: whether it is empty.
    base::CurrentValueSubject<std::optional<bool>> isNullAndOrEmpty { std::nullopt };
    base::CurrentValueSubject<bool> isLoading { false };
    base::CurrentValueSubject<QString> lastSynced;
    base::Published<std::optional<DeckList>> decks { std::nullopt };
    FlashcardDeckDelegate *delegate = nullptr;
    QString isbn;

    std::shared_ptr<tessellor::Flashcards> flashcards() const { return m_flashcards; }
    // The uuid of the deck this list made last, once the framework made it.
    QString lastAddedDeckUuid() const { return m_lastAddedDeckUuid; }

    void reset();
    // Asks for the book's decks, unless a request is out (then nothing).
    void loadDecks();
    void addDeck(const QString &title);
    // Deck titles to add, renames (deck uuid, title), and decks to delete
    // (by uuid).
    void bindDeckRequests(const base::Publisher<QString> &add, const base::Publisher<std::pair<QString, QString>> &rename,
                          const base::Publisher<std::optional<QString>> &remove);

    // "MM/dd/yy 'at' h:mm a" of `at`, in the person's locale.
    static QString lastSyncedText(const QDateTime &at = QDateTime::currentDateTime());

private:
    void apply(const QList<tessellor::QNFlashcardDeckRecord> &records);
    QCoro::Task<> runAdd(QString title, std::shared_ptr<tessellor::Book> book);
    QCoro::Task<> runRename(QString uuid, QString title);
    QCoro::Task<> runRemove(QString uuid);

    Dependency<AnalyticsClient> m_analytics;
    std::shared_ptr<tessellor::Flashcards> m_flashcards;
    base::CancellableSet m_subscriptions;
    base::Cancellable m_addDeckSubscription;
    QString m_lastAddedDeckUuid;
    // Each listed deck as it was listed (what its row shows), by uuid.
    QHash<QString, tessellor::QNFlashcardDeckRecord> m_listed;
};

} // namespace pagemoor
