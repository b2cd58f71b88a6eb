#pragma once

#include "tessellor/flashcards/Flashcards.h"

#include <QHash>
#include <QList>

#include <memory>
#include <vector>

namespace tessellor {

class Session;
class StorageEntity;

// The flashcards of one user, kept in the user's storage entity, one folder
// per book:
//
//   <user>/FlashcardsEntity_<book id>/<deck uuid>    "title", "created" (ms), "metadata" (JSON)
//     .../<deck uuid>/Cards/<card uuid>              "created" (ms), "frontKind", "front",
//                                                    "frontMeta", "backKind", "back",
//                                                    "backMeta" (JSON), "marks"
//
// "marks" holds one line per mark, oldest first: uuid, level and the time in
// ms, separated by tabs. A book's decks are read on first need, a deck's
// cards when the deck or its book's list is first asked for; from then on
// the answers come from memory, which every change keeps current after the
// store took it. There is one live object per user entity. GUI thread only.
class UserFlashcards : public Flashcards, public std::enable_shared_from_this<UserFlashcards>
{
public:
    // The flashcards of the session's signed-in account; null while nobody is
    // signed in or the store is not open.
    static std::shared_ptr<UserFlashcards> forSession(Session &session);
    static std::shared_ptr<UserFlashcards> forEntity(const std::shared_ptr<StorageEntity> &user);

    ~UserFlashcards() override;

    std::shared_ptr<QNTaskCancellationToken>
    getDeckList(const QHash<QString, QString> &parameters, std::shared_ptr<QNTaskCallbackForFlashcardDeckList> delegate) override;
    QCoro::Task<QNFlashcardDeckRecord> addDeck(QString title, QString fqid) override;
    QCoro::Task<QNFlashcardDeckRecord> updateDeck(QString uuid, QString title) override;
    QCoro::Task<QString> removeDeck(QString uuid) override;
    QCoro::Task<QNFlashcardDeckRecord> getDeck(QString uuid) override;
    std::shared_ptr<QNTaskCancellationToken> getDeck(QString uuid,
                                                     std::shared_ptr<QNTaskCallbackForFlashcardDeck> delegate) override;
    QCoro::Task<QNFlashcardCardRecord> addCard(QString deckUuid, QNFlashcardContentRecord front,
                                               QNFlashcardContentRecord back) override;
    QCoro::Task<QNFlashcardCardRecord> updateCard(QString cardUuid, QNFlashcardContentRecord front,
                                                  QNFlashcardContentRecord back) override;
    QCoro::Task<QString> removeCard(QString cardUuid) override;
    void addProficiency(QString cardUuid, qint32 level,
                        std::shared_ptr<QNTaskCallbackForFlashcardProficiency> delegate) override;

    // The same answers without the event loop, for the asynchronous calls
    // above and for tests; each throws TessellorError.
    QList<QNFlashcardDeckRecord> deckList(const QString &bookId);
    QNFlashcardDeckRecord deck(const QString &uuid);
    QNFlashcardProficiencyRecord mark(const QString &cardUuid, qint32 level);

private:
    struct Passkey
    {
    };
    struct Card
    {
        QString uuid;
        QNFlashcardContentRecord front;
        QNFlashcardContentRecord back;
        // Oldest first, as stored.
        QList<QNFlashcardProficiencyRecord> marks;
        std::shared_ptr<StorageEntity> entity;
    };
    struct Deck
    {
        QString uuid;
        QString bookId;
        QString title;
        QDateTime created;
        QHash<QString, QString> metadata;
        std::shared_ptr<StorageEntity> entity;
        bool cardsLoaded = false;
        // Oldest first, as stored.
        std::vector<Card> cards;
        QHash<QString, int> cardIndex;
    };
    struct BookDecks
    {
        std::shared_ptr<StorageEntity> entity;
        // Oldest first, as stored.
        std::vector<std::shared_ptr<Deck>> decks;
    };

public:
    UserFlashcards(Passkey, std::shared_ptr<StorageEntity> user);

private:
    BookDecks &book(const QString &bookId, bool create);
    std::shared_ptr<Deck> findDeck(const QString &uuid);
    void readAllBooks();
    // The deck and position of a card; loads what it must to find it.
    std::pair<std::shared_ptr<Deck>, int> findCard(const QString &uuid);
    void loadCards(Deck &deck);
    QNFlashcardDeckRecord record(const Deck &deck, bool withCards) const;
    static QNFlashcardCardRecord record(const Deck &deck, const Card &card);
    static void checkText(const QString &text, const char *what);
    static void checkSide(const QNFlashcardContentRecord &side);
    static bool writeSide(StorageEntity &entity, const QString &prefix, const QNFlashcardContentRecord &side);

    std::shared_ptr<StorageEntity> m_user;
    QHash<QString, BookDecks> m_books;
    QHash<QString, std::weak_ptr<Deck>> m_decks;
};

} // namespace tessellor
