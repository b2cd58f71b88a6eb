/*
 * Keeps a user's highlighters in memory and in the user's storage entity, and hands out the
 * annotations of single books. forEntity finds or builds the one live object through a registry of
 * weak pointers; a new object runs load() and then seed() before it is registered. A change is
 * checked first, then written to the store, and only then applied to the members and signalled.
 * Recolouring or removing a highlighter is also passed on to the books in m_books that are still
 * alive. Neither the registry nor the members have a lock, so all calls must stay on one thread.
 */
#include "tessellor/annotations/UserAnnotations.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/ChangePublisher.h"
#include "tessellor/core/AppConfig.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include <QLoggingCategory>
#include <QUrl>
#include <QUuid>

namespace tessellor {

Q_LOGGING_CATEGORY(lcAnnotations, "tessellor.annotations")

namespace {

const QString highlightersName = QStringLiteral("HighlightersEntity");
const QString bookPrefix = QStringLiteral("AnnotationsEntity_");
const QString activeKey = QStringLiteral("activeHighlighter");
const QString seededKey = QStringLiteral("seeded");

// The pointers are weak, so the map keeps no annotations alive; they last as long as a caller
// holds them. A live object holds its entity through m_user, so the address used as its key cannot
// be reused meanwhile.
QHash<const StorageEntity *, std::weak_ptr<UserAnnotations>> &registry()
{
    static QHash<const StorageEntity *, std::weak_ptr<UserAnnotations>> users;
    return users;
}

TessellorError refused()
{
    return TessellorError::storageUnavailable(
        QStringLiteral("The highlighters could not be stored."));
}

} // namespace

std::shared_ptr<UserAnnotations> UserAnnotations::forSession(Session &session)
{
    const std::shared_ptr<User> user = session.user();
    const std::shared_ptr<StorageEntity> root = session.appStorage();
    // The GUID names the user's child entity, so without one there is no place to look.
    if (!user || !root || user->quenlowUserGuid().isEmpty())
        return nullptr;
    return forEntity(root->getOrCreateChild(user->quenlowUserGuid()));
}

std::shared_ptr<UserAnnotations>
UserAnnotations::forEntity(const std::shared_ptr<StorageEntity> &user)
{
    QStringList names;
    QList<QNHighlighterColorEnum> colors;
    // Without a configuration both lists stay empty and seed() adds no highlighters.
    if (const std::shared_ptr<AppConfig> config = TessellorSession::appConfig()) {
        names = config->getInitialHighlighterNames();
        colors = config->getInitialHighlighterColors();
    }
    return forEntity(user, names, colors);
}

std::shared_ptr<UserAnnotations>
UserAnnotations::forEntity(const std::shared_ptr<StorageEntity> &user, const QStringList &seedNames,
                           const QList<QNHighlighterColorEnum> &seedColors)
{
    if (!user || !user->isValid())
        return nullptr;
    auto &users = registry();
    // An expired entry gives null just as a missing one does, and the insert below then replaces
    // it.
    if (std::shared_ptr<UserAnnotations> alive = users.value(user.get()).lock())
        return alive;
    auto annotations = std::make_shared<UserAnnotations>(Passkey {}, user);
    // Neither call can move into the constructor: make() uses weak_from_this(), which is empty
    // until make_shared has finished. load() must come first, because it clears the list that
    // seed() appends to and reads the active GUID that seed() respects.
    annotations->load();
    annotations->seed(seedNames, seedColors);
    users.insert(user.get(), annotations);
    return annotations;
}

UserAnnotations::UserAnnotations(Passkey, std::shared_ptr<StorageEntity> user)
    : m_user(std::move(user))
{
}

UserAnnotations::~UserAnnotations()
{
    // This object's own weak pointer has expired by now. An entry that has not expired belongs to
    // another object and stays. m_user is released only after this body, so its address is still a
    // valid key.
    auto &users = registry();
    const auto it = users.constFind(m_user.get());
    if (it != users.constEnd() && it->expired())
        users.erase(it);
}

std::shared_ptr<StorageEntity> UserAnnotations::highlightersEntity() const
{
    // Creates the entity when it is missing. load(), seed() and remove() look it up with find()
    // where reading must not create it.
    return m_user->getOrCreateChild(highlightersName);
}

std::shared_ptr<QNHighlighter> UserAnnotations::make(const QString &guid,
                                                     const QNHighlighter::Data &data)
{
    // The highlighter gets only a weak pointer to its owner, so the list and its highlighters do
    // not keep each other alive in a cycle.
    return std::make_shared<QNHighlighter>(QNHighlighter::Passkey {}, weak_from_this(), guid, data);
}

void UserAnnotations::load()
{
    m_highlighters.clear();
    const std::shared_ptr<StorageEntity> entity = m_user->find(highlightersName);
    if (!entity)
        return;
    for (int i = 0; i < entity->childCount(); ++i) {
        const std::shared_ptr<StorageEntity> child = entity->getChild(i);
        if (!child)
            continue;
        QNHighlighter::Data data;
        data.label = child->getText(QStringLiteral("label"));
        const auto color = child->getInt(QStringLiteral("color"));
        // A stored number outside the valid colours is shown as pink; the stored value itself is
        // left as it is.
        data.color = QNHighlighter::isValidColor(int(color)) ? QNHighlighterColorEnum(color)
                                                             : QNHighlighterColorEnum::pink;
        data.shared = child->getBool(QStringLiteral("shared"));
        data.subscribed = child->getBool(QStringLiteral("subscribed"));
        data.publishedBy = child->getText(QStringLiteral("publishedBy"));
        // write() stores the time as seconds with a fraction: 1500 ms go in as 1.5 and come back
        // as 1500.
        data.created = QDateTime::fromMSecsSinceEpoch(
            qint64(child->getFloat(QStringLiteral("created")) * 1000.0));
        m_highlighters.append(make(child->name(), data));
    }
    // Taken as stored, even if no highlighter of that GUID was loaded; activeHighlighter() then
    // gives null.
    m_active = entity->getText(activeKey);
}

void UserAnnotations::seed(const QStringList &names, const QList<QNHighlighterColorEnum> &colors)
{
    const std::shared_ptr<StorageEntity> existing = m_user->find(highlightersName);
    // The flag decides, not an empty list: a user who removed every highlighter does not get the
    // initial ones back.
    if (existing && existing->getBool(seededKey))
        return;
    // Names and colours are paired by index, so three names with two colours give at most two
    // highlighters.
    const qsizetype count = std::min(names.size(), colors.size());
    StorageBatch batch(*m_user);
    // Carries the first failure through the loop, the flag and the commit; once it is false no
    // later step runs.
    bool stored = batch.isActive();
    QList<std::pair<QString, QNHighlighter::Data>> seeds;
    for (qsizetype i = 0; stored && i < count; ++i) {
        if (!QNHighlighter::isValidColor(int(colors[i])))
            continue;
        QNHighlighter::Data data;
        data.label = names[i].left(QNHighlighter::maxLabelLength);
        data.color = colors[i];
        data.created = QDateTime::currentDateTimeUtc();
        const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // seeds is empty only until the first usable pair is written. If the second of three
        // colours is the first valid one, its highlighter becomes the active one, unless load()
        // already found an active GUID.
        stored = write(guid, data, seeds.isEmpty() && m_active.isEmpty());
        seeds.append({ guid, data });
    }
    const std::shared_ptr<StorageEntity> entity = stored ? highlightersEntity() : nullptr;
    // The flag is committed in the same batch as the seeds, and is set even if no pair was usable.
    stored = entity && entity->setBool(true, seededKey) && batch.commit();
    if (!stored) {
        qCWarning(lcAnnotations)
            << "The initial highlighters could not be stored; they are made at the next start";
        return;
    }
    // Memory is filled only after the commit, so a failure leaves the members as load() left them.
    // No signal is needed, since forEntity has not handed the object out yet.
    for (const auto &[guid, data] : seeds) {
        if (m_active.isEmpty())
            m_active = guid;
        m_highlighters.append(make(guid, data));
    }
}

// Writes every field of one highlighter, over the old values if the GUID is already stored. It
// opens no batch, so the caller must hold one to keep a half-written highlighter from being
// committed. Even with makeActive it changes only the store; m_active is the caller's to set.
bool UserAnnotations::write(const QString &guid, const QNHighlighter::Data &data, bool makeActive)
{
    const std::shared_ptr<StorageEntity> entity = highlightersEntity();
    const std::shared_ptr<StorageEntity> child = entity ? entity->getOrCreateChild(guid) : nullptr;
    if (!child)
        return false;
    bool ok = child->setText(data.label, QStringLiteral("label"));
    ok = ok && child->setInt(int(data.color), QStringLiteral("color"));
    ok = ok && child->setBool(data.shared, QStringLiteral("shared"));
    ok = ok && child->setBool(data.subscribed, QStringLiteral("subscribed"));
    ok = ok && child->setText(data.publishedBy, QStringLiteral("publishedBy"));
    ok = ok
        && child->setFloat(double(data.created.toMSecsSinceEpoch()) / 1000.0,
                           QStringLiteral("created"));
    if (ok && makeActive)
        ok = entity->setText(guid, activeKey);
    return ok;
}

UserAnnotations::HighlighterList UserAnnotations::highlighters() const
{
    return m_highlighters;
}

// Gives null for an unknown GUID; callers rely on this to tell a new highlighter from an existing
// one.
std::shared_ptr<QNHighlighter> UserAnnotations::highlighter(const QString &guid) const
{
    for (const auto &h : m_highlighters) {
        if (h->getGUID() == guid)
            return h;
    }
    return nullptr;
}

std::shared_ptr<QNHighlighter> UserAnnotations::activeHighlighter() const
{
    return m_active.isEmpty() ? nullptr : highlighter(m_active);
}

base::Publisher<UserAnnotations::HighlighterList> UserAnnotations::observeHighlighters()
{
    return changePublisher<HighlighterList, UserAnnotations>(
        shared_from_this(), &UserAnnotations::highlightersChanged,
        [](UserAnnotations &user) { return user.highlighters(); });
}

std::shared_ptr<QNHighlighter>
UserAnnotations::createHighlighter(const QString &label, QNHighlighterColorEnum color, bool shared)
{
    if (!QNHighlighter::isValidColor(int(color)))
        throw TessellorError::invalidArgument(
            QStringLiteral("A highlighter's colour is a value from 0 to 9."));
    if (label.size() > QNHighlighter::maxLabelLength)
        throw TessellorError::invalidArgument(
            QStringLiteral("A highlighter's name has at most %1 characters.")
                .arg(QNHighlighter::maxLabelLength));
    QNHighlighter::Data data;
    data.label = label;
    data.color = color;
    data.shared = shared;
    data.created = QDateTime::currentDateTimeUtc();
    const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    StorageBatch batch(*m_user);
    // The steps run in this order and stop at the first failure, so a failed write is never
    // committed. The new highlighter does not become the active one, and it joins the list only
    // after the commit.
    if (!batch.isActive() || !write(guid, data, false) || !batch.commit())
        throw refused();
    auto highlighter = make(guid, data);
    m_highlighters.append(highlighter);
    emit highlightersChanged();
    return highlighter;
}

std::shared_ptr<QNHighlighter>
UserAnnotations::addSubscribedHighlighter(const QString &guid, const QString &label,
                                          QNHighlighterColorEnum color, const QString &publishedBy)
{
    if (guid.trimmed().isEmpty() || guid.size() > 200)
        throw TessellorError::invalidArgument(
            QStringLiteral("A followed highlighter needs an id."));
    if (!QNHighlighter::isValidColor(int(color)))
        throw TessellorError::invalidArgument(
            QStringLiteral("A highlighter's colour is a value from 0 to 9."));
    const std::shared_ptr<QNHighlighter> existing = highlighter(guid);
    // Without this check write() would replace the user's own highlighter stored under the same
    // GUID.
    if (existing && !existing->isSubscribed())
        throw TessellorError::invalidArgument(
            QStringLiteral("That highlighter is the user's own."));
    QNHighlighter::Data data;
    // A label that is too long is cut here, while createHighlighter() refuses it.
    data.label = label.left(QNHighlighter::maxLabelLength);
    data.color = color;
    data.shared = true;
    data.subscribed = true;
    data.publishedBy = publishedBy;
    // An update keeps the date from when the highlighter was first added.
    data.created = existing ? existing->createdDate() : QDateTime::currentDateTimeUtc();
    StorageBatch batch(*m_user);
    if (!batch.isActive() || !write(guid, data, false) || !batch.commit())
        throw refused();
    if (existing) {
        // Must be read before m_data is replaced, or the two colours would always be equal.
        const bool recolored = existing->m_data.color != color;
        // Changed in place, so pointers already handed out show the new values and the position in
        // the list stays.
        existing->m_data = data;
        emit highlightersChanged();
        if (recolored)
            for (const auto &book : m_books)
                if (auto alive = book.lock())
                    alive->highlighterChanged(guid);
        return existing;
    }
    auto highlighter = make(guid, data);
    m_highlighters.append(highlighter);
    emit highlightersChanged();
    return highlighter;
}

// Looks up the object in the list by GUID and returns that one; callers must change the result,
// not the highlighter passed in. Throws if it is deleted, unknown or followed from another user.
std::shared_ptr<QNHighlighter> UserAnnotations::checkedOwn(const QNHighlighter &highlighter) const
{
    const std::shared_ptr<QNHighlighter> live
        = highlighter.isDeleted() ? nullptr : this->highlighter(highlighter.getGUID());
    if (!live)
        throw TessellorError::invalidArgument(QStringLiteral("The highlighter was deleted."));
    if (live->isSubscribed())
        throw TessellorError::invalidArgument(
            QStringLiteral("A highlighter of another user cannot be changed here."));
    return live;
}

void UserAnnotations::makeActive(QNHighlighter &highlighter)
{
    const auto live = checkedOwn(highlighter);
    if (m_active == live->getGUID())
        return;
    const std::shared_ptr<StorageEntity> entity = highlightersEntity();
    // A single attribute is written, so no batch is opened. m_active follows only once the store
    // has accepted it.
    if (!entity || !entity->setText(live->getGUID(), activeKey))
        throw refused();
    m_active = live->getGUID();
    emit highlightersChanged();
}

void UserAnnotations::update(QNHighlighter &highlighter, const QNHighlighter::Data &data)
{
    const auto live = checkedOwn(highlighter);
    // Only these three fields count as a change; data that differs in nothing else is neither
    // stored nor signalled.
    if (live->m_data.label == data.label && live->m_data.color == data.color
        && live->m_data.shared == data.shared)
        return;
    StorageBatch batch(*m_user);
    if (!batch.isActive() || !write(live->getGUID(), data, false) || !batch.commit())
        throw refused();
    const bool recolored = live->m_data.color != data.color;
    live->m_data = data;
    emit highlightersChanged();
    if (recolored) {
        for (const auto &book : m_books) {
            if (auto alive = book.lock())
                alive->highlighterChanged(live->getGUID());
        }
    }
}

void UserAnnotations::remove(QNHighlighter &highlighter)
{
    // checkedOwn() is not used here, because followed highlighters may be removed too.
    const std::shared_ptr<QNHighlighter> live
        = highlighter.isDeleted() ? nullptr : this->highlighter(highlighter.getGUID());
    if (!live)
        throw TessellorError::invalidArgument(QStringLiteral("The highlighter was deleted."));
    const QString guid = live->getGUID();
    // The highlighter, its highlights and notes in every book go in one transaction.
    StorageBatch batch(*m_user);
    bool ok = batch.isActive();
    if (const std::shared_ptr<StorageEntity> entity
        = ok ? m_user->find(highlightersName) : nullptr) {
        ok = entity->removeChild(guid);
        // The active mark goes with its highlighter, so no highlighter is active afterwards until
        // another is chosen.
        if (ok && m_active == guid)
            ok = entity->removeAttribute(activeKey);
    }
    // Walks the stored books rather than m_books, so books that are not open lose these highlights
    // as well.
    for (int i = 0; ok && i < m_user->childCount(); ++i) {
        const std::shared_ptr<StorageEntity> book = m_user->getChild(i);
        if (!book || !book->name().startsWith(bookPrefix))
            continue;
        const std::shared_ptr<StorageEntity> highlights = book->find(QStringLiteral("Highlights"));
        if (!highlights)
            continue;
        // Names are gathered first because removal can shift the indexes: with children 0, 1 and
        // 2, removing 1 moves 2 into its place and the loop would step over it.
        QStringList doomed;
        for (int j = 0; j < highlights->childCount(); ++j) {
            const std::shared_ptr<StorageEntity> h = highlights->getChild(j);
            if (h && h->getText(QStringLiteral("highlighter")) == guid)
                doomed.append(h->name());
        }
        for (const QString &name : doomed)
            ok = ok && highlights->removeChild(name);
    }
    if (!ok || !batch.commit())
        throw refused();
    // Set only after the commit. Pointers held elsewhere now report the deletion, and checkedOwn()
    // refuses them.
    live->m_deleted = true;
    m_highlighters.removeOne(live);
    if (m_active == guid)
        m_active.clear();
    emit highlightersChanged();
    // By now the highlighter has left the list, so a book that looks up the GUID gets null.
    for (const auto &book : m_books) {
        if (auto alive = book.lock())
            alive->highlighterRemoved(guid);
    }
}

std::shared_ptr<StorageEntity> UserAnnotations::bookEntity(const QString &bookId, bool create) const
{
    // Book ids may hold the path separator; the entity name never does.
    const QString name = bookPrefix + QString::fromLatin1(QUrl::toPercentEncoding(bookId));
    // The encoded ID makes the name: "a/b" becomes "AnnotationsEntity_a%2Fb". Without create the
    // store is only searched.
    return create ? m_user->getOrCreateChild(name) : m_user->find(name);
}

std::shared_ptr<BookAnnotations> UserAnnotations::book(const QString &bookId)
{
    if (bookId.isEmpty())
        return nullptr;
    // m_books holds weak pointers, so a book's annotations end with their last user; the expired
    // entry stays until the same book is asked for again.
    if (std::shared_ptr<BookAnnotations> alive = m_books.value(bookId).lock())
        return alive;
    auto book = std::make_shared<BookAnnotations>(BookAnnotations::Passkey {}, shared_from_this(),
                                                  bookId);
    book->load();
    m_books.insert(bookId, book);
    return book;
}

} // namespace tessellor
