#pragma once

#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QCoroTask>

#include <memory>

namespace tessellor {

// A person's flashcard decks, each of one book, with their cards and the
// marks given to the cards while studying. Reached through
// UserService::flashcards() for the signed-in account.
//
// Everything is called on the GUI thread, and every answer comes there: the
// asynchronous calls resume there, and a task callback is run there on a
// later turn of the event loop, once, also when whoever asked has gone (its
// closure then does nothing). The service keeps a callback until it has run.
// A change is stored before it is answered. A change that cannot be made
// (an unknown deck or card, a text over maxTextLength, the store refusing)
// throws TessellorError, or answers an error status, and changes nothing.
class Flashcards
{
public:
    // The longest text of a deck title or a card side.
    static constexpr int maxTextLength = 1 << 20;

    virtual ~Flashcards() = default;

    // The decks of the book named by the parameter "isbn", with their card
    // counts and present marks (not their cards). An error status carries
    // what could be read.
    virtual std::shared_ptr<QNTaskCancellationToken>
    getDeckList(const QHash<QString, QString> &parameters, std::shared_ptr<QNTaskCallbackForFlashcardDeckList> delegate) = 0;
    // A new empty deck of the book `fqid`, made now; its metadata names the book under "isbn".
    virtual QCoro::Task<QNFlashcardDeckRecord> addDeck(QString title, QString fqid) = 0;
    virtual QCoro::Task<QNFlashcardDeckRecord> updateDeck(QString uuid, QString title) = 0;
    // The deck goes with its cards and marks. A deck that is not there (any
    // more) is no error: the answer says so.
    virtual QCoro::Task<QString> removeDeck(QString uuid) = 0;
    // The deck with its cards, newest first, each with its marks.
    virtual QCoro::Task<QNFlashcardDeckRecord> getDeck(QString uuid) = 0;
    virtual std::shared_ptr<QNTaskCancellationToken> getDeck(QString uuid,
                                                             std::shared_ptr<QNTaskCallbackForFlashcardDeck> delegate) = 0;
    // A new card, at the front of its deck.
    virtual QCoro::Task<QNFlashcardCardRecord> addCard(QString deckUuid, QNFlashcardContentRecord front,
                                                       QNFlashcardContentRecord back) = 0;
    // New sides for a card; its marks stay.
    virtual QCoro::Task<QNFlashcardCardRecord> updateCard(QString cardUuid, QNFlashcardContentRecord front,
                                                          QNFlashcardContentRecord back) = 0;
    // Like removeDeck(), a card that is not there is no error.
    virtual QCoro::Task<QString> removeCard(QString cardUuid) = 0;
    // A new mark for the card, put before its earlier ones (a mark equal to
    // the present one is stored again). The success carries the stored mark.
    virtual void addProficiency(QString cardUuid, qint32 level,
                                std::shared_ptr<QNTaskCallbackForFlashcardProficiency> delegate) = 0;
};

} // namespace tessellor
