#pragma once

#include "tessellor/annotations/QNHighlighter.h"

#include "base/Publisher.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

namespace tessellor {

class BookAnnotations;
class Session;
class StorageEntity;

// The signed-in user's highlighters and, through book(), their highlights
// and bookmarks in each book. Everything lives in the user's storage entity:
//
//   <user>/HighlightersEntity            "activeHighlighter", "seeded"
//   <user>/HighlightersEntity/<guid>     "label", "color", "shared", "subscribed", "publishedBy",
//   "created" <user>/AnnotationsEntity_<book id>   see BookAnnotations
//
// There is one live object per user entity. A user who never had
// highlighters gets the configuration's initial ones, the first active.
// Changes are stored before they are published; a change the store refuses
// throws TessellorError and changes nothing. Called on the GUI thread only.
class UserAnnotations : public QObject, public std::enable_shared_from_this<UserAnnotations>
{
    Q_OBJECT
public:
    using HighlighterList = QList<std::shared_ptr<QNHighlighter>>;

    // The annotations of the session's signed-in user; null while nobody is
    // signed in or the store is not open.
    static std::shared_ptr<UserAnnotations> forSession(Session &session);
    // The annotations kept under a user's storage entity, seeded from the
    // framework's configuration (no seeds without one).
    static std::shared_ptr<UserAnnotations> forEntity(const std::shared_ptr<StorageEntity> &user);
    // The same with the seeds given: names and colours in the same order.
    static std::shared_ptr<UserAnnotations>
    forEntity(const std::shared_ptr<StorageEntity> &user, const QStringList &seedNames,
              const QList<QNHighlighterColorEnum> &seedColors);

    ~UserAnnotations() override;

    // Own and followed highlighters, in the order they were made.
    HighlighterList highlighters() const;
    std::shared_ptr<QNHighlighter> highlighter(const QString &guid) const;
    std::shared_ptr<QNHighlighter> activeHighlighter() const;
    // The whole list at once to each subscriber, then again after every change.
    base::Publisher<HighlighterList> observeHighlighters();

    // A new highlighter of the user's own. Throws TessellorError::invalidArgument
    // for a colour outside 0 to 9 or a label longer than maxLabelLength.
    std::shared_ptr<QNHighlighter> createHighlighter(const QString &label,
                                                     QNHighlighterColorEnum color, bool shared);
    // A highlighter of another user that this user follows, as a platform
    // with sharing hands it over; an existing one of that GUID is updated.
    std::shared_ptr<QNHighlighter> addSubscribedHighlighter(const QString &guid,
                                                            const QString &label,
                                                            QNHighlighterColorEnum color,
                                                            const QString &publishedBy);

    // The user's annotations in one book (one live object per book).
    std::shared_ptr<BookAnnotations> book(const QString &bookId);

signals:
    void highlightersChanged();

private:
    friend class QNHighlighter;
    friend class BookAnnotations;
    struct Passkey
    {
    };

public:
    UserAnnotations(Passkey, std::shared_ptr<StorageEntity> user);

private:
    void load();
    void seed(const QStringList &names, const QList<QNHighlighterColorEnum> &colors);
    std::shared_ptr<QNHighlighter> make(const QString &guid, const QNHighlighter::Data &data);
    std::shared_ptr<StorageEntity> highlightersEntity() const;
    bool write(const QString &guid, const QNHighlighter::Data &data, bool makeActive);
    std::shared_ptr<QNHighlighter> checkedOwn(const QNHighlighter &highlighter) const;

    // Called by QNHighlighter.
    void makeActive(QNHighlighter &highlighter);
    void update(QNHighlighter &highlighter, const QNHighlighter::Data &data);
    void remove(QNHighlighter &highlighter);

    // Called by BookAnnotations.
    std::shared_ptr<StorageEntity> bookEntity(const QString &bookId, bool create) const;

    std::shared_ptr<StorageEntity> m_user;
    HighlighterList m_highlighters;
    QString m_active;
    QHash<QString, std::weak_ptr<BookAnnotations>> m_books;
};

} // namespace tessellor
