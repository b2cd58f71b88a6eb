#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace tessellor {

// What a side of a card holds. Stored kinds other than these two are kept
// as they came; readers decide what to make of them.
enum class QNFlashcardContentKindEnum : int {
    text = 0,
    image = 1,
};

// One side of a card: a text, or an image of the book by its container path
// (with its alternative text and caption under the metadata keys below).
struct QNFlashcardContentRecord
{
    static constexpr int altTextKey = 0;
    static constexpr int captionTitleKey = 1;
    static constexpr int captionBodyKey = 2;

    QNFlashcardContentRecord() = default;
    QNFlashcardContentRecord(int kind, QString value, QMap<int, QString> metadata = {})
        : kind(kind), value(std::move(value)), metadata(std::move(metadata))
    {
    }

    int kind = int(QNFlashcardContentKindEnum::text);
    QString value;
    QMap<int, QString> metadata;

    bool isImage() const { return kind == int(QNFlashcardContentKindEnum::image); }
    bool operator==(const QNFlashcardContentRecord &) const = default;
};

// A mark given to a card: 100 when the person knows it, 0 when not.
struct QNFlashcardProficiencyRecord
{
    static constexpr qint32 known = 100;
    static constexpr qint32 notKnown = 0;
    static constexpr qint32 none = -1;

    QNFlashcardProficiencyRecord() = default;
    // `uuid` is left empty by whoever makes a new mark: the store gives it one.
    QNFlashcardProficiencyRecord(QString uuid, QString deckUuid, QString cardUuid, qint32 level, QDateTime markedDate)
        : uuid(std::move(uuid))
        , deckUuid(std::move(deckUuid))
        , cardUuid(std::move(cardUuid))
        , level(level)
        , markedDate(std::move(markedDate))
    {
    }

    QString uuid;
    QString deckUuid;
    QString cardUuid;
    qint32 level = none;
    QDateTime markedDate;

    bool operator==(const QNFlashcardProficiencyRecord &) const = default;
};

struct QNFlashcardCardRecord
{
    QString uuid;
    QString deckUuid;
    QNFlashcardContentRecord front;
    QNFlashcardContentRecord back;
    // Newest first: the first is the card's present mark.
    QList<QNFlashcardProficiencyRecord> proficiencies;

    bool operator==(const QNFlashcardCardRecord &) const = default;
};

struct QNFlashcardDeckRecord
{
    // The metadata key of the book the deck belongs to.
    static constexpr const char *isbnKey = "isbn";

    QString uuid;
    QString title;
    QDateTime createdAt;
    // Filled by the calls that answer a whole deck, newest card first; a
    // deck of a list carries its count only.
    QList<QNFlashcardCardRecord> cards;
    qint32 cardCount = 0;
    // The present mark of each card that has one.
    QList<QNFlashcardProficiencyRecord> latestProficiencies;
    QHash<QString, QString> metadata;
};

// What a task callback is handed: a result, an error that still carries a
// result (to be used as far as it goes), or the word that the task was
// cancelled.
template<class T> struct TessellorTaskStatusWithResult
{
    enum class Kind { success, error, cancelled };

    static TessellorTaskStatusWithResult success(T result) { return { Kind::success, std::move(result), {} }; }
    static TessellorTaskStatusWithResult error(QString errorText, T result)
    {
        return { Kind::error, std::move(result), std::move(errorText) };
    }
    static TessellorTaskStatusWithResult cancelled() { return { Kind::cancelled, T {}, {} }; }

    Kind kind = Kind::cancelled;
    T result {};
    QString errorText;
};

// Stops a task that has not answered yet: it then answers cancelled. Dropping
// the token does not cancel.
class QNTaskCancellationToken
{
public:
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

// The receiver of one task's answer. The framework keeps it until it has
// answered, so whoever makes one need not; the closure is expected to hold
// its owner weakly.
template<class T> class QNTaskCallback
{
public:
    using Status = TessellorTaskStatusWithResult<T>;
    explicit QNTaskCallback(std::function<void(const Status &)> callback) : m_callback(std::move(callback)) {}

    void run(const Status &status) const
    {
        if (m_callback)
            m_callback(status);
    }

private:
    std::function<void(const Status &)> m_callback;
};

using QNTaskCallbackForFlashcardDeckList = QNTaskCallback<QList<QNFlashcardDeckRecord>>;
using QNTaskCallbackForFlashcardDeck = QNTaskCallback<QNFlashcardDeckRecord>;
using QNTaskCallbackForFlashcardProficiency = QNTaskCallback<QNFlashcardProficiencyRecord>;

} // namespace tessellor
