#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace tessellor {

class StorageDatabase;
struct StorageEntityState;

// A named node of the framework's persistent tree: typed attributes under
// text keys, and named children in the order they were created.
//
// Every write is one transaction of its own (or part of a StorageBatch) and
// is in the store when the call returns. Reads are answered from a cache
// that every write keeps current. An attribute that was never set reads as
// false, 0, 0.0, empty text or empty bytes. Numeric kinds read across each
// other (an integer read with getBool() is true when not 0; a float read with
// getInt() is truncated); text and bytes read as empty through a getter of
// another kind. Keys and names are used exactly as given (case matters).
//
// There is one live object per stored entity; entities handed out stay
// usable as long as their store is open. Once an entity is removed (itself
// or an ancestor) or its store is closed, reads give the neutral values and
// writes return false; an entity removed inside a batch that is then undone
// stays so (look it up again). Called on the GUI thread only.
class StorageEntity : public std::enable_shared_from_this<StorageEntity>
{
public:
    // Separates the child names of a find() path: "a/b/c".
    static constexpr QChar pathSeparator = QLatin1Char('/');

    ~StorageEntity();
    StorageEntity(const StorageEntity &) = delete;
    StorageEntity &operator=(const StorageEntity &) = delete;

    // The name under which the parent keeps this entity ("" for the root).
    QString name() const;
    // Whether the entity is still in an open store.
    bool isValid() const;

    bool getBool(const QString &key) const;
    bool setBool(bool value, const QString &key);
    std::int64_t getInt(const QString &key) const;
    bool setInt(std::int64_t value, const QString &key);
    double getFloat(const QString &key) const;
    bool setFloat(double value, const QString &key);
    QString getText(const QString &key) const;
    bool setText(const QString &value, const QString &key);
    QByteArray getBinary(const QString &key) const;
    bool setBinary(const QByteArray &value, const QString &key);

    bool hasAttribute(const QString &key) const;
    // True when an attribute was there and is now gone.
    bool removeAttribute(const QString &key);

    // The child of that name, created when missing; null for an empty name or
    // when the store refuses.
    std::shared_ptr<StorageEntity> getOrCreateChild(const QString &name);
    // The entity at a path of child names below this one, separated by
    // pathSeparator; creates nothing. Null when any step is missing, or for
    // an empty path or an empty segment ("a//b", "/a", "a/"). A name that
    // itself holds the separator is reached through getOrCreateChild() only.
    std::shared_ptr<StorageEntity> find(const QString &path) const;
    // Removes the child and everything below it. True when a child was there
    // and is now gone.
    bool removeChild(const QString &name);
    // Removes every attribute and every child, in one transaction.
    void clearStorageEntity();

    // Children in the order they were created; stable across runs.
    int childCount() const;
    // The child at that position, or null when out of range.
    std::shared_ptr<StorageEntity> getChild(int index) const;

    // The store this entity lives in (for batches); null once it is removed.
    std::shared_ptr<StorageDatabase> database() const;

private:
    friend class StorageDatabase;
    struct Passkey {};

public:
    StorageEntity(Passkey, std::shared_ptr<StorageDatabase> database, std::int64_t id, const QString &name);

private:
    std::shared_ptr<StorageDatabase> m_database;
    std::unique_ptr<StorageEntityState> m_state;
};

} // namespace tessellor
