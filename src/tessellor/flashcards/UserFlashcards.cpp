/*
 * Keeps one account's flashcards in the store and mirrors them in memory. The user's entity has a
 * child per book, each book a child per deck, and a deck a Cards child that holds its cards.
 * book() reads a book's decks on first use and loadCards() a deck's cards; findDeck() and
 * findCard() try what is loaded before reading the rest. A change goes to the store first and into
 * the mirror once the store has accepted it. The callback calls do their work at once and queue
 * just the answer through answerLater().
 */
#include "tessellor/flashcards/UserFlashcards.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/core/User.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>

namespace tessellor {

Q_LOGGING_CATEGORY(lcFlashcards, "tessellor.flashcards")

namespace {

// These names are the stored layout, so changing one makes existing data unreachable. A side is
// spread over three attributes: its value under "front", its kind under "frontKind" and its
// metadata under "frontMeta", and likewise for "back".
const QString bookPrefix = QStringLiteral("FlashcardsEntity_");
const QString cardsName = QStringLiteral("Cards");
const QString titleKey = QStringLiteral("title");
const QString createdKey = QStringLiteral("created");
const QString metadataKey = QStringLiteral("metadata");
const QString marksKey = QStringLiteral("marks");
const QString kindSuffix = QStringLiteral("Kind");
const QString metaSuffix = QStringLiteral("Meta");
const QString frontPrefix = QStringLiteral("front");
const QString backPrefix = QStringLiteral("back");

// Maps a user's entity to the live object serving it. The pointers are weak, so the registry keeps
// nobody alive.
QHash<const StorageEntity *, std::weak_ptr<UserFlashcards>> &registry()
{
    static QHash<const StorageEntity *, std::weak_ptr<UserFlashcards>> users;
    return users;
}

TessellorError refused()
{
    return TessellorError::storageUnavailable(QStringLiteral("The flashcards could not be stored."));
}

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QDateTime fromMs(std::int64_t ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QString encodeMetadata(const QHash<QString, QString> &metadata)
{
    QJsonObject object;
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QHash<QString, QString> decodeMetadata(const QString &text)
{
    QHash<QString, QString> metadata;
    if (text.isEmpty())
        return metadata;
    // Text that is not a JSON object gives an empty result, and a value that is not a string
    // becomes an empty one.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        metadata.insert(it.key(), it.value().toString());
    return metadata;
}

// JSON keys are strings, so the numeric keys are written as decimal text: key 0 with "Map" becomes
// {"0":"Map"}. Empty metadata gives an empty text, which writeSide() takes as the sign to remove
// the attribute.
QString encodeSideMetadata(const QMap<int, QString> &metadata)
{
    if (metadata.isEmpty())
        return {};
    QJsonObject object;
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
        object.insert(QString::number(it.key()), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QMap<int, QString> decodeSideMetadata(const QString &text)
{
    QMap<int, QString> metadata;
    if (text.isEmpty())
        return metadata;
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool ok = false;
        const int key = it.key().toInt(&ok);
        // A key that is not a whole number is skipped, so {"0":"Map","x":"y"} yields just key 0.
        if (ok)
            metadata.insert(key, it.value().toString());
    }
    return metadata;
}

// Writes one line per mark, oldest first: uuid, level and milliseconds, separated by tabs. Nothing
// is escaped, because the uuids from newUuid() hold neither tabs nor line breaks.
QString encodeMarks(const QList<QNFlashcardProficiencyRecord> &marks)
{
    QString text;
    for (const QNFlashcardProficiencyRecord &mark : marks) {
        text += mark.uuid + QLatin1Char('\t') + QString::number(mark.level) + QLatin1Char('\t')
              + QString::number(mark.markedDate.toMSecsSinceEpoch()) + QLatin1Char('\n');
    }
    return text;
}

// The reverse of encodeMarks(). Deck and card are not part of the text, so the caller supplies
// them. A line without exactly three fields, or with an unreadable number, is dropped, and the
// next mark() then rewrites the attribute without it.
QList<QNFlashcardProficiencyRecord> decodeMarks(const QString &text, const QString &deckUuid, const QString &cardUuid)
{
    QList<QNFlashcardProficiencyRecord> marks;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3)
            continue;
        bool levelOk = false;
        bool timeOk = false;
        const qint32 level = fields[1].toInt(&levelOk);
        const qint64 ms = fields[2].toLongLong(&timeOk);
        if (levelOk && timeOk)
            marks.append({ fields[0].toString(), deckUuid, cardUuid, level, fromMs(ms) });
    }
    return marks;
}

QNFlashcardContentRecord readSide(const StorageEntity &entity, const QString &prefix)
{
    return { int(entity.getInt(prefix + kindSuffix)), entity.getText(prefix),
             decodeSideMetadata(entity.getText(prefix + metaSuffix)) };
}

// Answers a task callback on a later turn of the GUI thread's event loop,
// whoever asked: the callback decides whether its owner is still there.
template<class T>
void answerLater(std::shared_ptr<QNTaskCallback<T>> delegate, std::shared_ptr<QNTaskCancellationToken> token,
                 TessellorTaskStatusWithResult<T> status)
{
    // Without a receiver there is nobody to answer; the work itself has already been done by then.
    if (!delegate)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [delegate = std::move(delegate), token = std::move(token), status = std::move(status)] {
            // The token is looked at here, when the answer is due, so a cancel() made after the
            // call returned still counts. It replaces the answer but does not undo work. A null
            // token means the task cannot be cancelled.
            delegate->run(token && token->isCancelled() ? TessellorTaskStatusWithResult<T>::cancelled() : status);
        },
        Qt::QueuedConnection);
}

} // namespace

// Null without a user, without an open store or while no account is signed in. Otherwise the
// account's entity is created on first use.
std::shared_ptr<UserFlashcards> UserFlashcards::forSession(Session &session)
{
    const std::shared_ptr<User> user = session.user();
    const std::shared_ptr<StorageEntity> root = session.appStorage();
    if (!user || !root || user->quenlowUserGuid().isEmpty())
        return nullptr;
    return forEntity(root->getOrCreateChild(user->quenlowUserGuid()));
}

// Hands out the same object for the same entity as long as somebody holds it. Two objects over one
// entity would each have their own mirror and miss the other's changes.
std::shared_ptr<UserFlashcards> UserFlashcards::forEntity(const std::shared_ptr<StorageEntity> &user)
{
    if (!user || !user->isValid())
        return nullptr;
    auto &users = registry();
    if (std::shared_ptr<UserFlashcards> alive = users.value(user.get()).lock())
        return alive;
    auto flashcards = std::make_shared<UserFlashcards>(Passkey {}, user);
    users.insert(user.get(), flashcards);
    return flashcards;
}

UserFlashcards::UserFlashcards(Passkey, std::shared_ptr<StorageEntity> user) : m_user(std::move(user)) {}

UserFlashcards::~UserFlashcards()
{
    auto &users = registry();
    const auto it = users.constFind(m_user.get());
    // The entry is erased only if it has expired. If forEntity() has already put a new object
    // under the same key, that entry is alive and must stay.
    if (it != users.constEnd() && it->expired())
        users.erase(it);
}

void UserFlashcards::checkText(const QString &text, const char *what)
{
    // size() counts UTF-16 units, and the limit itself is still allowed: 1048576 units pass,
    // 1048577 do not.
    if (text.size() > maxTextLength)
        throw TessellorError::invalidArgument(QStringLiteral("The %1 is too long.").arg(QLatin1String(what)));
}

void UserFlashcards::checkSide(const QNFlashcardContentRecord &side)
{
    checkText(side.value, "side of the card");
    // Iterating a QMap yields its values, so the alternative text and both captions are held to
    // the same limit.
    for (const QString &text : side.metadata)
        checkText(text, "caption of the card's figure");
}

// Returns the mirror of one book, reading its decks from the store the first time. Their cards are
// left to loadCards(). With create false the entity of the result may be null, and that empty
// entry is remembered too.
UserFlashcards::BookDecks &UserFlashcards::book(const QString &bookId, bool create)
{
    auto found = m_books.find(bookId);
    if (found != m_books.end()) {
        // The book was looked up earlier when the store had nothing for it; now that a deck is to
        // be added, its entity is made.
        if (!found->entity && create)
            found->entity = m_user->getOrCreateChild(bookPrefix + bookId);
        return *found;
    }
    BookDecks decks;
    // Reading uses find(), so merely listing the decks of a book leaves no empty entity behind.
    decks.entity = create ? m_user->getOrCreateChild(bookPrefix + bookId) : m_user->find(bookPrefix + bookId);
    if (decks.entity) {
        for (int i = 0; i < decks.entity->childCount(); ++i) {
            const std::shared_ptr<StorageEntity> child = decks.entity->getChild(i);
            if (!child)
                continue;
            auto deck = std::make_shared<Deck>();
            deck->uuid = child->name();
            deck->bookId = bookId;
            deck->title = child->getText(titleKey);
            deck->created = fromMs(child->getInt(createdKey));
            deck->metadata = decodeMetadata(child->getText(metadataKey));
            deck->entity = child;
            // m_decks holds a weak pointer for lookup by uuid; the list in the book's entry is
            // what keeps the deck alive.
            m_decks.insert(deck->uuid, deck);
            decks.decks.push_back(std::move(deck));
        }
    }
    return *m_books.insert(bookId, std::move(decks));
}

std::shared_ptr<UserFlashcards::Deck> UserFlashcards::findDeck(const QString &uuid)
{
    if (uuid.isEmpty())
        return nullptr;
    if (std::shared_ptr<Deck> deck = m_decks.value(uuid).lock())
        return deck;
    // A deck of a book not read yet (its uuid kept from an earlier run).
    readAllBooks();
    return m_decks.value(uuid).lock();
}

void UserFlashcards::readAllBooks()
{
    for (int i = 0; i < m_user->childCount(); ++i) {
        const std::shared_ptr<StorageEntity> child = m_user->getChild(i);
        if (child && child->name().startsWith(bookPrefix))
            book(child->name().mid(bookPrefix.size()), false);
    }
}

// Gives the deck and the card's position in deck->cards, or null and -1. The position holds until
// a card of that deck is removed.
std::pair<std::shared_ptr<UserFlashcards::Deck>, int> UserFlashcards::findCard(const QString &uuid)
{
    if (uuid.isEmpty())
        return { nullptr, -1 };
    // Without loading, decks whose cards are unread are passed over. With loading, they are read
    // one after another until the card turns up, so an unknown uuid causes all decks to be read.
    const auto search = [&](bool loading) -> std::pair<std::shared_ptr<Deck>, int> {
        for (const auto &weak : std::as_const(m_decks)) {
            const std::shared_ptr<Deck> deck = weak.lock();
            if (!deck || (!deck->cardsLoaded && !loading))
                continue;
            loadCards(*deck);
            const auto at = deck->cardIndex.constFind(uuid);
            if (at != deck->cardIndex.constEnd())
                return { deck, *at };
        }
        return { nullptr, -1 };
    };
    if (auto found = search(false); found.first)
        return found;
    // Cards handed out come from decks read already; a uuid kept from an
    // earlier run may belong to any deck.
    readAllBooks();
    return search(true);
}

void UserFlashcards::loadCards(Deck &deck)
{
    if (deck.cardsLoaded)
        return;
    // Set before the lookup, so a deck that has no Cards child yet also counts as loaded.
    deck.cardsLoaded = true;
    deck.cards.clear();
    deck.cardIndex.clear();
    const std::shared_ptr<StorageEntity> cards = deck.entity ? deck.entity->find(cardsName) : nullptr;
    if (!cards)
        return;
    const int count = cards->childCount();
    // The store keeps children by name; the deck keeps its cards in the
    // order they were made (handed out newest first).
    std::vector<std::pair<qint64, std::shared_ptr<StorageEntity>>> children;
    children.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        if (std::shared_ptr<StorageEntity> child = cards->getChild(i))
            children.emplace_back(child->getInt(createdKey), std::move(child));
    }
    // Oldest first: creation times 10, 30, 20 become 10, 20, 30, and record() walks them
    // backwards. Cards with equal times keep the store's order.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    deck.cards.reserve(children.size());
    for (auto &[created, child] : children) {
        Card card;
        card.uuid = child->name();
        card.front = readSide(*child, frontPrefix);
        card.back = readSide(*child, backPrefix);
        card.marks = decodeMarks(child->getText(marksKey), deck.uuid, card.uuid);
        card.entity = std::move(child);
        deck.cardIndex.insert(card.uuid, int(deck.cards.size()));
        deck.cards.push_back(std::move(card));
    }
}

// Marks are kept oldest first, so that a new one is appended, and are handed out reversed.
QNFlashcardCardRecord UserFlashcards::record(const Deck &deck, const Card &card)
{
    QNFlashcardCardRecord out;
    out.uuid = card.uuid;
    out.deckUuid = deck.uuid;
    out.front = card.front;
    out.back = card.back;
    out.proficiencies.reserve(card.marks.size());
    for (auto it = card.marks.crbegin(); it != card.marks.crend(); ++it)
        out.proficiencies.append(*it);
    return out;
}

// Needs the cards to be loaded even when withCards is false, since the count and the present marks
// are taken from them. An unloaded deck would be reported with 0 cards.
QNFlashcardDeckRecord UserFlashcards::record(const Deck &deck, bool withCards) const
{
    QNFlashcardDeckRecord out;
    out.uuid = deck.uuid;
    out.title = deck.title;
    out.createdAt = deck.created;
    out.metadata = deck.metadata;
    out.cardCount = qint32(deck.cards.size());
    if (withCards)
        out.cards.reserve(qsizetype(deck.cards.size()));
    for (auto it = deck.cards.crbegin(); it != deck.cards.crend(); ++it) {
        // The last mark is the newest. A card without marks adds nothing, so this list can be
        // shorter than cardCount.
        if (!it->marks.isEmpty())
            out.latestProficiencies.append(it->marks.last());
        if (withCards)
            out.cards.append(record(deck, *it));
    }
    return out;
}

// Takes several writes, so the callers wrap it in a StorageBatch to have both sides of a card
// stored together.
bool UserFlashcards::writeSide(StorageEntity &entity, const QString &prefix, const QNFlashcardContentRecord &side)
{
    bool stored = entity.setInt(side.kind, prefix + kindSuffix) && entity.setText(side.value, prefix);
    const QString meta = encodeSideMetadata(side.metadata);
    // Removed, not just left alone: otherwise a side changed from an image to a plain text would
    // keep the old captions.
    if (meta.isEmpty())
        entity.removeAttribute(prefix + metaSuffix);
    else
        stored = stored && entity.setText(meta, prefix + metaSuffix);
    return stored;
}

QList<QNFlashcardDeckRecord> UserFlashcards::deckList(const QString &bookId)
{
    if (bookId.isEmpty())
        throw TessellorError::invalidArgument(QStringLiteral("The deck list needs the book's id (\"isbn\")."));
    QList<QNFlashcardDeckRecord> list;
    for (const std::shared_ptr<Deck> &deck : book(bookId, false).decks) {
        // A list answers no cards, but its counts and present marks come from them.
        loadCards(*deck);
        list.append(record(*deck, false));
    }
    return list;
}

QNFlashcardDeckRecord UserFlashcards::deck(const QString &uuid)
{
    const std::shared_ptr<Deck> deck = findDeck(uuid);
    if (!deck)
        throw TessellorError::invalidArgument(QStringLiteral("There is no deck %1.").arg(uuid));
    loadCards(*deck);
    return record(*deck, true);
}

std::shared_ptr<QNTaskCancellationToken>
UserFlashcards::getDeckList(const QHash<QString, QString> &parameters,
                            std::shared_ptr<QNTaskCallbackForFlashcardDeckList> delegate)
{
    auto token = std::make_shared<QNTaskCancellationToken>();
    using Status = QNTaskCallbackForFlashcardDeckList::Status;
    Status status;
    try {
        // A missing "isbn" parameter gives an empty id, which deckList() refuses, so the receiver
        // gets an error status.
        status = Status::success(deckList(parameters.value(QString::fromLatin1(QNFlashcardDeckRecord::isbnKey))));
    } catch (const std::exception &error) {
        status = Status::error(QString::fromUtf8(error.what()), {});
    }
    answerLater(std::move(delegate), token, std::move(status));
    return token;
}

std::shared_ptr<QNTaskCancellationToken>
UserFlashcards::getDeck(QString uuid, std::shared_ptr<QNTaskCallbackForFlashcardDeck> delegate)
{
    auto token = std::make_shared<QNTaskCancellationToken>();
    using Status = QNTaskCallbackForFlashcardDeck::Status;
    Status status;
    try {
        status = Status::success(deck(uuid));
    } catch (const std::exception &error) {
        QNFlashcardDeckRecord none;
        // The error still names the deck that was asked for.
        none.uuid = uuid;
        status = Status::error(QString::fromUtf8(error.what()), none);
    }
    answerLater(std::move(delegate), token, std::move(status));
    return token;
}

QCoro::Task<QNFlashcardDeckRecord> UserFlashcards::getDeck(QString uuid)
{
    co_return deck(uuid);
}

// Like the other coroutines here it contains no co_await, so nothing else on the GUI thread runs
// between the lookup and the answer, and references into the mirror stay valid. Adding a
// suspension would end that. The parameters are taken by value so that they live in the
// coroutine's frame.
QCoro::Task<QNFlashcardDeckRecord> UserFlashcards::addDeck(QString title, QString fqid)
{
    checkText(title, "deck's title");
    if (fqid.isEmpty())
        throw TessellorError::invalidArgument(QStringLiteral("A deck needs the book it belongs to."));
    BookDecks &decks = book(fqid, true);
    if (!decks.entity)
        throw refused();
    auto deck = std::make_shared<Deck>();
    deck->uuid = newUuid();
    deck->bookId = fqid;
    deck->title = title;
    deck->created = QDateTime::currentDateTimeUtc();
    deck->metadata.insert(QString::fromLatin1(QNFlashcardDeckRecord::isbnKey), fqid);
    // A new deck has no cards to read.
    deck->cardsLoaded = true;
    {
        // Title, creation time and metadata are committed together. The mirror is changed after
        // this block, so a refused deck never shows up in a list.
        StorageBatch batch(*decks.entity);
        deck->entity = decks.entity->getOrCreateChild(deck->uuid);
        const bool stored = batch.isActive() && deck->entity && deck->entity->setText(title, titleKey)
                         && deck->entity->setInt(deck->created.toMSecsSinceEpoch(), createdKey)
                         && deck->entity->setText(encodeMetadata(deck->metadata), metadataKey);
        if (!stored || !batch.commit()) {
            qCWarning(lcFlashcards) << "a new deck was not stored";
            throw refused();
        }
    }
    m_decks.insert(deck->uuid, deck);
    decks.decks.push_back(deck);
    co_return record(*deck, true);
}

QCoro::Task<QNFlashcardDeckRecord> UserFlashcards::updateDeck(QString uuid, QString title)
{
    checkText(title, "deck's title");
    const std::shared_ptr<Deck> deck = findDeck(uuid);
    if (!deck)
        throw TessellorError::invalidArgument(QStringLiteral("There is no deck %1.").arg(uuid));
    // One attribute is written, so no batch is needed. The mirror keeps the old title if the store
    // refuses.
    if (!deck->entity->setText(title, titleKey))
        throw refused();
    deck->title = title;
    loadCards(*deck);
    co_return record(*deck, true);
}

// Answers the uuid itself when the deck was removed and a sentence when there was none; a caller
// can tell the cases apart by comparing the answer with the uuid.
QCoro::Task<QString> UserFlashcards::removeDeck(QString uuid)
{
    const std::shared_ptr<Deck> deck = findDeck(uuid);
    if (!deck)
        co_return QStringLiteral("no deck %1 to remove").arg(uuid);
    BookDecks &decks = book(deck->bookId, false);
    if (!decks.entity || !decks.entity->removeChild(deck->uuid))
        throw refused();
    // The local pointer keeps the deck alive while the list lets go of it.
    decks.decks.erase(std::remove(decks.decks.begin(), decks.decks.end(), deck), decks.decks.end());
    m_decks.remove(uuid);
    co_return uuid;
}

QCoro::Task<QNFlashcardCardRecord> UserFlashcards::addCard(QString deckUuid, QNFlashcardContentRecord front,
                                                           QNFlashcardContentRecord back)
{
    checkSide(front);
    checkSide(back);
    const std::shared_ptr<Deck> deck = findDeck(deckUuid);
    if (!deck)
        throw TessellorError::invalidArgument(QStringLiteral("There is no deck %1.").arg(deckUuid));
    // The existing cards are read before the new one is stored, so it takes the position after
    // them and is not read in as well.
    loadCards(*deck);
    Card card;
    card.uuid = newUuid();
    card.front = std::move(front);
    card.back = std::move(back);
    {
        StorageBatch batch(*deck->entity);
        const std::shared_ptr<StorageEntity> cards = deck->entity->getOrCreateChild(cardsName);
        card.entity = cards ? cards->getOrCreateChild(card.uuid) : nullptr;
        const bool stored = batch.isActive() && card.entity
                         && card.entity->setInt(QDateTime::currentMSecsSinceEpoch(), createdKey)
                         && writeSide(*card.entity, frontPrefix, card.front)
                         && writeSide(*card.entity, backPrefix, card.back);
        if (!stored || !batch.commit()) {
            qCWarning(lcFlashcards) << "a new card was not stored";
            throw refused();
        }
    }
    // The size before the push is the new card's position: with three cards present it gets 3.
    // Being last, it is handed out first.
    deck->cardIndex.insert(card.uuid, int(deck->cards.size()));
    deck->cards.push_back(std::move(card));
    co_return record(*deck, deck->cards.back());
}

// Rewrites both sides and leaves the creation time and marks alone, so the card keeps its place in
// the deck.
QCoro::Task<QNFlashcardCardRecord> UserFlashcards::updateCard(QString cardUuid, QNFlashcardContentRecord front,
                                                              QNFlashcardContentRecord back)
{
    checkSide(front);
    checkSide(back);
    const auto [deck, index] = findCard(cardUuid);
    if (!deck)
        throw TessellorError::invalidArgument(QStringLiteral("There is no card %1.").arg(cardUuid));
    Card &card = deck->cards[size_t(index)];
    {
        StorageBatch batch(*card.entity);
        const bool stored = batch.isActive() && writeSide(*card.entity, frontPrefix, front)
                         && writeSide(*card.entity, backPrefix, back);
        if (!stored || !batch.commit())
            throw refused();
    }
    // Taken over after the commit; a refused change leaves the old sides in the mirror.
    card.front = std::move(front);
    card.back = std::move(back);
    co_return record(*deck, card);
}

QCoro::Task<QString> UserFlashcards::removeCard(QString cardUuid)
{
    const auto [deck, index] = findCard(cardUuid);
    if (!deck)
        co_return QStringLiteral("no card %1 to remove").arg(cardUuid);
    const std::shared_ptr<StorageEntity> cards = deck->entity->find(cardsName);
    if (!cards || !cards->removeChild(cardUuid))
        throw refused();
    deck->cards.erase(deck->cards.begin() + index);
    // The cards behind the removed one move up, so the positions are rebuilt: with A, B, C at 0,
    // 1, 2, removing B puts C at 1.
    deck->cardIndex.clear();
    for (int i = 0; i < int(deck->cards.size()); ++i)
        deck->cardIndex.insert(deck->cards[size_t(i)].uuid, i);
    co_return cardUuid;
}

// Stores the card's whole list of marks again with the new one at the end. The work is done on a
// copy, so card.marks still matches the store if the write is refused.
QNFlashcardProficiencyRecord UserFlashcards::mark(const QString &cardUuid, qint32 level)
{
    const auto [deck, index] = findCard(cardUuid);
    if (!deck)
        throw TessellorError::invalidArgument(QStringLiteral("There is no card %1.").arg(cardUuid));
    Card &card = deck->cards[size_t(index)];
    QNFlashcardProficiencyRecord mark(newUuid(), deck->uuid, card.uuid, level, QDateTime::currentDateTimeUtc());
    // Kept to the millisecond, as it is read back.
    mark.markedDate = fromMs(mark.markedDate.toMSecsSinceEpoch());
    QList<QNFlashcardProficiencyRecord> marks = card.marks;
    marks.append(mark);
    if (!card.entity->setText(encodeMarks(marks), marksKey))
        throw refused();
    card.marks = std::move(marks);
    return mark;
}

void UserFlashcards::addProficiency(QString cardUuid, qint32 level,
                                    std::shared_ptr<QNTaskCallbackForFlashcardProficiency> delegate)
{
    using Status = QNTaskCallbackForFlashcardProficiency::Status;
    Status status;
    try {
        status = Status::success(mark(cardUuid, level));
    } catch (const std::exception &error) {
        status = Status::error(QString::fromUtf8(error.what()), {});
    }
    // The mark is stored by now and just the answer waits for the event loop. No token is handed
    // out, so this call cannot be cancelled.
    answerLater(std::move(delegate), {}, std::move(status));
}

} // namespace tessellor
