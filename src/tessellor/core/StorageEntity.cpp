/*
 * Turns typed reads and writes on a tree node into prepared SQLite statements, with a cache per
 * node in front of them. A getter checks that the node is usable, loads its attributes on first
 * need and converts the cached value to the asked type. A setter takes the same route, then runs
 * its statement and changes the cache only once SQLite reports success. Children are cached as a
 * list plus an index from name to list position, and the two must change together. Nothing here
 * takes a lock, so the caches rely on single-threaded use.
 */
#include "tessellor/core/StorageEntity.h"

#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntityState.h"

#include <QCoreApplication>
#include <QThread>

#include <sqlite3.h>

#include <cstring>
#include <limits>


namespace tessellor {

namespace {

// These numbers are stored beside each value and also equal the position of the type in
// StorageValue, as writeAttribute() stores value.index(). Reordering either side would make
// existing rows read back as the wrong type.
enum Kind : int { kindBool = 0, kindInt = 1, kindFloat = 2, kindText = 3, kindBinary = 4 };

// Resets a cached statement whatever way the caller leaves.
class StatementUse
{
public:
    // The statement may be null when it could not be had, so callers test the object before
    // binding anything.
    explicit StatementUse(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    {
    }
    ~StatementUse()
    {
        if (m_stmt) {
            // Without the reset a finished or abandoned read could keep its read transaction open.
            // Clearing the bindings frees the bound copies and keeps old values out of the next
            // use.
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt;
};

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    // The UTF-8 bytes live only until this function returns, but the statement is stepped later,
    // so SQLITE_TRANSIENT makes SQLite take its own copy.
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt *stmt, int column)
{
    // The text must be fetched before its length: this call may convert the column to UTF-8, and
    // sqlite3_column_bytes() then counts the converted bytes.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(stmt, column));
}

// The kind column decides how the value column is read, so an integer 1 comes back as true under
// kindBool and as 1 under kindInt.
StorageValue readValue(sqlite3_stmt *stmt, int kindColumn, int valueColumn)
{
    switch (sqlite3_column_int(stmt, kindColumn)) {
    case kindBool:
        return sqlite3_column_int64(stmt, valueColumn) != 0;
    case kindInt:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt, valueColumn));
    case kindFloat:
        // SQLite keeps a NaN as NULL.
        if (sqlite3_column_type(stmt, valueColumn) == SQLITE_NULL)
            return std::numeric_limits<double>::quiet_NaN();
        return sqlite3_column_double(stmt, valueColumn);
    case kindText:
        return columnText(stmt, valueColumn);
    // Takes kindBinary and also any number outside the enum. SQLite gives a null pointer for a
    // zero-length blob, which together with length 0 makes an empty QByteArray.
    default: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, valueColumn));
        return QByteArray(data, sqlite3_column_bytes(stmt, valueColumn));
    }
    }
}

// Switches on the variant's position, so each case must name the type held there; std::get throws
// if the two disagree.
void bindValue(sqlite3_stmt *stmt, int index, const StorageValue &value)
{
    switch (value.index()) {
    case kindBool:
        sqlite3_bind_int64(stmt, index, std::get<bool>(value) ? 1 : 0);
        break;
    case kindInt:
        sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(value));
        break;
    case kindFloat:
        // SQLite turns a bound NaN into NULL, which readValue() turns back into NaN.
        sqlite3_bind_double(stmt, index, std::get<double>(value));
        break;
    case kindText:
        bindText(stmt, index, std::get<QString>(value));
        break;
    default: {
        const QByteArray &bytes = std::get<QByteArray>(value);
        // A zero-length blob rather than NULL, so an empty value stays a value.
        sqlite3_bind_blob(stmt, index, bytes.constData() ? bytes.constData() : "", static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    }
}

// Numeric kinds read across each other; text and bytes only as themselves.
template<typename T>
T convert(const StorageValue &value)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (const auto *b = std::get_if<bool>(&value))
            return *b;
        if (const auto *i = std::get_if<std::int64_t>(&value))
            return *i != 0;
        // NaN compares unequal to 0.0 and so reads as true.
        if (const auto *d = std::get_if<double>(&value))
            return *d != 0.0;
        return false;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        if (const auto *b = std::get_if<bool>(&value))
            return *b ? 1 : 0;
        if (const auto *i = std::get_if<std::int64_t>(&value))
            return *i;
        // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2. The test below is written as
        // a negated range because each comparison with NaN is false, so NaN lands in the neutral
        // branch too. The upper limit is 2^63, one more than the largest 64-bit integer, hence the
        // strict comparison; casting an out-of-range double would be undefined.
        if (const auto *d = std::get_if<double>(&value)) {
            // Out-of-range and NaN values have no integer; give the neutral value.
            if (!(*d > -9223372036854775808.0 && *d < 9223372036854775808.0))
                return 0;
            return static_cast<std::int64_t>(*d);
        }
        return 0;
    } else if constexpr (std::is_same_v<T, double>) {
        if (const auto *b = std::get_if<bool>(&value))
            return *b ? 1.0 : 0.0;
        // Integers beyond 2^53 may be rounded, as a double cannot hold them all: 9007199254740993
        // reads as 9007199254740992.
        if (const auto *i = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*i);
        if (const auto *d = std::get_if<double>(&value))
            return *d;
        return 0.0;
    } else {
        if (const auto *t = std::get_if<T>(&value))
            return *t;
        return T();
    }
}

bool sameValue(const StorageValue &a, const StorageValue &b)
{
    // The kind is part of the value: an integer 1 and a bool true differ here, so setBool(true)
    // over a stored 1 is written and changes the kind.
    if (a.index() != b.index())
        return false;
    // Doubles compare by bits: NaN equals itself here, and 0.0 differs from -0.0.
    if (const auto *d = std::get_if<double>(&a))
        return std::memcmp(d, &std::get<double>(b), sizeof(double)) == 0;
    // Text and bytes compare by content, so a null QString equals an empty one.
    return a == b;
}

inline void assertGuiThread()
{
    // Checked only where Qt's asserts are compiled in. It passes on any thread while no
    // QCoreApplication exists.
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "StorageEntity", "storage entities are used on the GUI thread only");
}

} // namespace

// Reads nothing from the store; attributes and children load on first use. The shared pointer
// keeps the StorageDatabase object alive as long as the entity, even after the store is closed.
StorageEntity::StorageEntity(Passkey, std::shared_ptr<StorageDatabase> database, std::int64_t id, const QString &name)
    : m_database(std::move(database))
    , m_state(std::make_unique<StorageEntityState>())
{
    m_state->id = id;
    m_state->name = name;
}

StorageEntity::~StorageEntity()
{
    // Members are destroyed after this body, so the database and the id can still be used here.
    if (m_database)
        m_database->forget(m_state->id, this);
}

QString StorageEntity::name() const
{
    // Needs no usable store, so a removed entity still tells its name.
    return m_state->name;
}

// The store's internals as the entity uses them.
struct StorageAccess {
    static bool usable(StorageDatabase &database, StorageEntityState &state);
    static const QHash<QString, StorageValue> *attributes(StorageDatabase &database, StorageEntityState &state);
    static const StorageValue *findValue(StorageDatabase &database, StorageEntityState &state, const QString &key);
    static bool writeAttribute(StorageDatabase &db, StorageEntityState &state, const QString &key, StorageValue value);
    static bool loadChildren(StorageDatabase &db, StorageEntityState &state);
    template<typename T>
    static T readAttribute(StorageDatabase &db, StorageEntityState &state, const QString &key)
    {
        // A missing key and a failed load both arrive as null and give T(); hasAttribute() is the
        // way to tell a stored 0 from a missing attribute.
        const StorageValue *value = findValue(db, state, key);
        return value ? convert<T>(*value) : T();
    }
};

// Whether the entity can be used: open store, not removed.
bool StorageAccess::usable(StorageDatabase &database, StorageEntityState &state)
{
    return !state.removed && database.isOpen();
}

bool StorageEntity::isValid() const
{
    assertGuiThread();
    return StorageAccess::usable(*m_database, *m_state);
}

std::shared_ptr<StorageDatabase> StorageEntity::database() const
{
    // Null also when the store is closed, not only when the entity is removed.
    return isValid() ? m_database : nullptr;
}

// Loads the attributes once; afterwards every write keeps them current.
const QHash<QString, StorageValue> *StorageAccess::attributes(StorageDatabase &database, StorageEntityState &state)
{
    if (state.attributes)
        return &*state.attributes;
    StatementUse use(database.statement(StorageDatabase::Statement::selectAttributes));
    if (!use)
        return nullptr;
    sqlite3_bind_int64(use.get(), 1, state.id);
    // Rows gather in a local hash and move into the state only after SQLITE_DONE. An error halfway
    // therefore leaves the attributes unloaded, and the next call tries again instead of serving a
    // partial set.
    QHash<QString, StorageValue> loaded;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW)
        loaded.insert(columnText(use.get(), 0), readValue(use.get(), 1, 2));
    if (rc != SQLITE_DONE) {
        database.warn("reading attributes");
        return nullptr;
    }
    state.attributes = std::move(loaded);
    return &*state.attributes;
}

// The pointer leads into the cached hash, so it holds only until the attributes next change; use
// it at once and do not keep it.
const StorageValue *StorageAccess::findValue(StorageDatabase &database, StorageEntityState &state, const QString &key)
{
    const auto *all = attributes(database, state);
    if (!all)
        return nullptr;
    auto it = all->constFind(key);
    return it == all->constEnd() ? nullptr : &*it;
}

// Every public operation starts here.
#define TESSELLOR_STORAGE_USABLE() (assertGuiThread(), StorageAccess::usable(*m_database, *m_state))

bool StorageAccess::writeAttribute(StorageDatabase &db, StorageEntityState &state, const QString &key, StorageValue value)
{
    // Loading comes first because the comparison below needs the old value and the insert at the
    // end needs a hash to go into. If the load fails, nothing is written.
    const auto *all = attributes(db, state);
    if (!all)
        return false;
    // An equal value of the same kind counts as success without running a statement: a second
    // setInt(5) on a key returns true and leaves the store untouched.
    auto it = all->constFind(key);
    if (it != all->constEnd() && sameValue(*it, value))
        return true;
    StatementUse use(db.statement(StorageDatabase::Statement::upsertAttribute));
    if (!use)
        return false;
    sqlite3_bind_int64(use.get(), 1, state.id);
    bindText(use.get(), 2, key);
    // The kind goes in with the value, since a bool and an integer are both bound as 64-bit
    // integers and could not be told apart on reading.
    sqlite3_bind_int(use.get(), 3, static_cast<int>(value.index()));
    bindValue(use.get(), 4, value);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        db.warn("writing an attribute");
        return false;
    }
    // Only reached once the row is written, so a failed write leaves the old value in the cache as
    // well. The value is moved last because the binding above still needed it.
    state.attributes->insert(key, std::move(value));
    return true;
}

bool StorageEntity::getBool(const QString &key) const
{
    // The usable check must come first, as it stops a closed store from being queried or a removed
    // entity from answering out of its cache. The other getters follow the same pattern.
    return TESSELLOR_STORAGE_USABLE() ? StorageAccess::readAttribute<bool>(*m_database, *m_state, key) : false;
}

bool StorageEntity::setBool(bool value, const QString &key)
{
    // The argument's type picks the variant alternative and with it the stored kind, so each
    // setter replaces whatever kind the key held before.
    return TESSELLOR_STORAGE_USABLE() && StorageAccess::writeAttribute(*m_database, *m_state, key, StorageValue(value));
}

std::int64_t StorageEntity::getInt(const QString &key) const
{
    return TESSELLOR_STORAGE_USABLE() ? StorageAccess::readAttribute<std::int64_t>(*m_database, *m_state, key) : 0;
}

bool StorageEntity::setInt(std::int64_t value, const QString &key)
{
    return TESSELLOR_STORAGE_USABLE() && StorageAccess::writeAttribute(*m_database, *m_state, key, StorageValue(value));
}

double StorageEntity::getFloat(const QString &key) const
{
    return TESSELLOR_STORAGE_USABLE() ? StorageAccess::readAttribute<double>(*m_database, *m_state, key) : 0.0;
}

bool StorageEntity::setFloat(double value, const QString &key)
{
    return TESSELLOR_STORAGE_USABLE() && StorageAccess::writeAttribute(*m_database, *m_state, key, StorageValue(value));
}

QString StorageEntity::getText(const QString &key) const
{
    return TESSELLOR_STORAGE_USABLE() ? StorageAccess::readAttribute<QString>(*m_database, *m_state, key) : QString();
}

bool StorageEntity::setText(const QString &value, const QString &key)
{
    return TESSELLOR_STORAGE_USABLE() && StorageAccess::writeAttribute(*m_database, *m_state, key, StorageValue(value));
}

QByteArray StorageEntity::getBinary(const QString &key) const
{
    return TESSELLOR_STORAGE_USABLE() ? StorageAccess::readAttribute<QByteArray>(*m_database, *m_state, key) : QByteArray();
}

bool StorageEntity::setBinary(const QByteArray &value, const QString &key)
{
    return TESSELLOR_STORAGE_USABLE() && StorageAccess::writeAttribute(*m_database, *m_state, key, StorageValue(value));
}

bool StorageEntity::hasAttribute(const QString &key) const
{
    if (!TESSELLOR_STORAGE_USABLE())
        return false;
    // Looks for the key whatever its kind, so an attribute holding false, 0 or empty text counts
    // as present. A failed load gives false.
    return StorageAccess::findValue(*m_database, *m_state, key) != nullptr;
}

bool StorageEntity::removeAttribute(const QString &key)
{
    if (!TESSELLOR_STORAGE_USABLE())
        return false;
    // An absent key returns false without running the delete. This lookup also loads the
    // attributes, which the cache removal further down depends on.
    if (!StorageAccess::findValue(*m_database, *m_state, key))
        return false;
    StatementUse use(m_database->statement(StorageDatabase::Statement::deleteAttribute));
    if (!use)
        return false;
    sqlite3_bind_int64(use.get(), 1, m_state->id);
    bindText(use.get(), 2, key);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        m_database->warn("removing an attribute");
        return false;
    }
    m_state->attributes->remove(key);
    return true;
}

// Loads the list of children once; afterwards every change keeps it current.
bool StorageAccess::loadChildren(StorageDatabase &db, StorageEntityState &state)
{
    // An engaged list is the sign that children are loaded; childIndex means nothing before that.
    if (state.children)
        return true;
    StatementUse use(db.statement(StorageDatabase::Statement::selectChildren));
    if (!use)
        return false;
    sqlite3_bind_int64(use.get(), 1, state.id);
    std::vector<std::pair<std::int64_t, QString>> loaded;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW)
        loaded.emplace_back(sqlite3_column_int64(use.get(), 0), columnText(use.get(), 1));
    if (rc != SQLITE_DONE) {
        db.warn("reading children");
        return false;
    }
    // Old index entries go first, then each name gets its row's position: rows a, b, c give a=0,
    // b=1, c=2. The list is set last, which marks both as loaded.
    state.childIndex.clear();
    state.childIndex.reserve(static_cast<qsizetype>(loaded.size()));
    for (size_t i = 0; i < loaded.size(); ++i)
        state.childIndex.insert(loaded[i].second, static_cast<int>(i));
    state.children = std::move(loaded);
    return true;
}

std::shared_ptr<StorageEntity> StorageEntity::getOrCreateChild(const QString &name)
{
    if (name.isEmpty() || !TESSELLOR_STORAGE_USABLE())
        return nullptr;
    if (!StorageAccess::loadChildren(*m_database, *m_state))
        return nullptr;
    // An existing child is returned under its stored id, so asking twice for one name inserts one
    // row.
    auto found = m_state->childIndex.constFind(name);
    if (found != m_state->childIndex.constEnd())
        return m_database->entity((*m_state->children)[static_cast<size_t>(*found)].first, name);

    StatementUse use(m_database->statement(StorageDatabase::Statement::insertChild));
    if (!use)
        return nullptr;
    sqlite3_bind_int64(use.get(), 1, m_state->id);
    bindText(use.get(), 2, name);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        m_database->warn("creating a child");
        return nullptr;
    }
    // Must be read before this connection inserts another row, as SQLite remembers only the latest
    // row id.
    const std::int64_t id = sqlite3_last_insert_rowid(m_database->m_db);
    // The size is taken before the append, so it is the new child's position: with two children
    // present, the new one gets 2. Swapping this line with the next would make the index one too
    // high.
    m_state->childIndex.insert(name, static_cast<int>(m_state->children->size()));
    m_state->children->emplace_back(id, name);
    return m_database->entity(id, name);
}

std::shared_ptr<StorageEntity> StorageEntity::find(const QString &path) const
{
    if (path.isEmpty() || !TESSELLOR_STORAGE_USABLE())
        return nullptr;
    // split() keeps empty parts, so "a//b" becomes "a", "", "b" and the check below refuses it
    // before any query runs.
    const QStringList names = path.split(pathSeparator);
    if (std::any_of(names.cbegin(), names.cend(), [](const QString &n) { return n.isEmpty(); }))
        return nullptr;
    // The walk holds a shared pointer to the entity it stands on, which keeps the state reference
    // in the loop valid. For "a/b" the first pass finds a among this entity's children, the second
    // finds b among those of a. shared_from_this() needs this entity to be owned by a shared_ptr.
    std::shared_ptr<const StorageEntity> current = shared_from_this();
    std::shared_ptr<StorageEntity> child;
    for (const QString &name : names) {
        StorageEntityState &state = *current->m_state;
        // Usability is checked again at each step, since every entity on the path has its own
        // removed flag.
        if (!StorageAccess::usable(*m_database, state) || !StorageAccess::loadChildren(*m_database, state))
            return nullptr;
        auto found = state.childIndex.constFind(name);
        if (found == state.childIndex.constEnd())
            return nullptr;
        child = m_database->entity((*state.children)[static_cast<size_t>(*found)].first, name);
        current = child;
    }
    return child;
}

bool StorageEntity::removeChild(const QString &name)
{
    if (name.isEmpty() || !TESSELLOR_STORAGE_USABLE())
        return false;
    if (!StorageAccess::loadChildren(*m_database, *m_state))
        return false;
    auto found = m_state->childIndex.constFind(name);
    if (found == m_state->childIndex.constEnd())
        return false;
    // Position and id are copied out now, because the erase and remove further down invalidate the
    // iterator.
    const int index = *found;
    const std::int64_t id = (*m_state->children)[static_cast<size_t>(index)].first;

    // The ids must be collected before the delete, while the rows can still be found. The inner
    // block resets the select before the delete runs.
    std::vector<std::int64_t> subtree;
    {
        StatementUse use(m_database->statement(StorageDatabase::Statement::selectSubtree));
        if (!use)
            return false;
        sqlite3_bind_int64(use.get(), 1, id);
        while (sqlite3_step(use.get()) == SQLITE_ROW)
            subtree.push_back(sqlite3_column_int64(use.get(), 0));
    }
    StatementUse use(m_database->statement(StorageDatabase::Statement::deleteEntity));
    if (!use)
        return false;
    sqlite3_bind_int64(use.get(), 1, id);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        m_database->warn("removing a child");
        return false;
    }
    // Live objects are marked only after the delete succeeded, so a failed delete leaves them
    // usable.
    m_database->markRemoved(subtree);
    m_state->children->erase(m_state->children->begin() + index);
    m_state->childIndex.remove(name);
    // Erasing from the list moves later children down by one, and the index has to follow.
    // Removing b from a, b, c, d changes c from 2 to 1 and d from 3 to 2, while a stays 0.
    for (auto it = m_state->childIndex.begin(); it != m_state->childIndex.end(); ++it) {
        if (*it > index)
            --*it;
    }
    return true;
}

void StorageEntity::clearStorageEntity()
{
    if (!TESSELLOR_STORAGE_USABLE())
        return;
    std::vector<std::int64_t> subtree;
    {
        StatementUse use(m_database->statement(StorageDatabase::Statement::selectSubtree));
        if (!use)
            return;
        sqlite3_bind_int64(use.get(), 1, m_state->id);
        while (sqlite3_step(use.get()) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(use.get(), 0);
            // The entity being cleared stays in the store, so it must not be among those marked as
            // removed.
            if (id != m_state->id)
                subtree.push_back(id);
        }
    }
    // The batch ties the two deletes together: either both the attributes and the children go, or
    // neither does.
    StorageBatch batch(*m_database);
    if (!batch.isActive())
        return;
    bool ok = true;
    for (auto which : {StorageDatabase::Statement::deleteAllAttributes, StorageDatabase::Statement::deleteChildren}) {
        // Scoped to one pass, so both statements are reset before the batch commits.
        StatementUse use(m_database->statement(which));
        if (!use) {
            ok = false;
            break;
        }
        sqlite3_bind_int64(use.get(), 1, m_state->id);
        if (sqlite3_step(use.get()) != SQLITE_DONE) {
            m_database->warn("clearing an entity");
            ok = false;
            break;
        }
    }
    // A failed commit is rolled back like a failed delete, and the return keeps the cache changes
    // below from being applied.
    if (!ok || !batch.commit()) {
        batch.rollback();
        return;
    }
    m_database->markRemoved(subtree);
    // Empty containers rather than unloaded ones: the entity is known to hold nothing, so the next
    // read needs no query.
    m_state->attributes = QHash<QString, StorageValue>();
    m_state->children = std::vector<std::pair<std::int64_t, QString>>();
    m_state->childIndex.clear();
}

int StorageEntity::childCount() const
{
    // A failed load also counts as 0, so 0 does not prove that there are no children.
    if (!TESSELLOR_STORAGE_USABLE()
        || !StorageAccess::loadChildren(*m_database, *m_state))
        return 0;
    return static_cast<int>(m_state->children->size());
}

std::shared_ptr<StorageEntity> StorageEntity::getChild(int index) const
{
    // Negative positions are refused before the cast to size_t would turn them into huge ones. The
    // upper limit can be checked only after loading, when the list exists.
    if (index < 0 || !TESSELLOR_STORAGE_USABLE()
        || !StorageAccess::loadChildren(*m_database, *m_state))
        return nullptr;
    if (static_cast<size_t>(index) >= m_state->children->size())
        return nullptr;
    const auto &[id, name] = (*m_state->children)[static_cast<size_t>(index)];
    return m_database->entity(id, name);
}

} // namespace tessellor
