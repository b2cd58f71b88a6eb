/*
 * Keeps accounts and their book licences in the platform database through SQL with bound values.
 * createAccount() checks the address, then writes the account row and its starter licences in one
 * transaction. The two finders share accountFromRow() to turn a row into an account, and give none
 * when no row matches.
 */
#include "tessellor/platform/local/AccountStore.h"

#include "tessellor/platform/local/PlatformDatabase.h"

#include <QRegularExpression>
#include <QUuid>

namespace tessellor {

namespace {

// Reads columns by position, so both SELECT statements must list the same six columns in this
// order. Times are stored as whole seconds in UTC.
std::optional<PlatformAccount> accountFromRow(const PlatformDatabase::Row &row)
{
    PlatformAccount account;
    account.id = row[0].toString();
    account.email = row[1].toString();
    account.passwordHash = row[2].toString().toLatin1();
    account.firstName = row[3].toString();
    account.createdAt = QDateTime::fromSecsSinceEpoch(row[4].toLongLong(), Qt::UTC);
    account.passwordExact = row[5].toInt() != 0;
    return account;
}

} // namespace

AccountStore::AccountStore(PlatformDatabase &db)
    : m_db(db)
{
}

// Trims the ends and keeps the letter case. Checks, inserts and look-ups by address all pass
// through here, so they compare the same form.
QString AccountStore::normalisedEmail(const QString &email)
{
    return email.trimmed();
}

void AccountStore::checkNewEmail(const QString &email) const
{
    // The part after the @ needs a dot with at least one character on each side of it.
    static const QRegularExpression pattern(QStringLiteral(R"(^[^\s@<>"']+@[^\s@<>"']+\.[^\s@<>"']+$)"));
    const QString address = normalisedEmail(email);
    if (address.size() > 254 || !pattern.match(address).hasMatch())
        throw AccountError(AccountError::Reason::invalidEmail, "Please enter a valid email address.");
    if (findByEmail(address))
        throw AccountError(AccountError::Reason::emailTaken, "An account with this email address already exists.");
}

void AccountStore::checkPassword(const QString &password)
{
    if (password.size() < kMinimumPasswordLength)
        throw AccountError(AccountError::Reason::weakPassword, "The password needs at least 8 characters.");
    if (password.size() > kMaximumPasswordLength)
        throw AccountError(AccountError::Reason::weakPassword, "The password is too long.");
}

PlatformAccount AccountStore::createAccount(const QString &email, const QByteArray &passwordHash)
{
    // This checks the address alone; checkPassword() is a separate call, since only the hash
    // arrives here.
    checkNewEmail(email);
    PlatformAccount account;
    account.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    account.email = normalisedEmail(email);
    // The first name starts as the part before the @.
    account.firstName = account.email.section(QLatin1Char('@'), 0, 0);
    account.passwordHash = passwordHash;
    // Milliseconds are dropped so that the returned account matches what a later read gives.
    account.createdAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    m_db.transaction([&] {
        m_db.execute("INSERT INTO accounts (id, email, password_hash, first_name, created_at) VALUES (?1, ?2, ?3, ?4, ?5)",
                     {account.id, account.email, QString::fromLatin1(passwordHash), account.firstName,
                      account.createdAt.toSecsSinceEpoch()});
        grantStarterLicences(account.id);
    });
    return account;
}

std::optional<PlatformAccount> AccountStore::findByEmail(const QString &email) const
{
    const auto rows = m_db.query("SELECT id, email, password_hash, first_name, created_at, password_exact FROM accounts WHERE email = ?1",
                                 {normalisedEmail(email)});
    if (rows.empty())
        return std::nullopt;
    return accountFromRow(rows.front());
}

// Hash and flag change in one statement. An unknown id changes no row and isn't reported.
void AccountStore::setPasswordHash(const QString &accountId, const QByteArray &passwordHash)
{
    m_db.execute("UPDATE accounts SET password_hash = ?1, password_exact = 1 WHERE id = ?2",
                 {QString::fromLatin1(passwordHash), accountId});
}

std::optional<PlatformAccount> AccountStore::findById(const QString &id) const
{
    const auto rows = m_db.query("SELECT id, email, password_hash, first_name, created_at, password_exact FROM accounts WHERE id = ?1",
                                 {id});
    if (rows.empty())
        return std::nullopt;
    return accountFromRow(rows.front());
}

// The limit applies before existing licences are ignored. With six starter books the first four by
// `added_at` are chosen, `id` settling ties; a second call picks those four again instead of
// moving on to the fifth.
int AccountStore::grantStarterLicences(const QString &accountId)
{
    return m_db.execute(
        "INSERT OR IGNORE INTO licences (account_id, book_id, granted_at) "
        "SELECT ?1, id, ?2 FROM catalogue WHERE starter = 1 ORDER BY added_at, id LIMIT ?3",
        {accountId, QDateTime::currentSecsSinceEpoch(), kStarterBookCount});
}

// True only when a row was added; a licence already held gives false.
bool AccountStore::grantLicence(const QString &accountId, const QString &bookId)
{
    return m_db.execute("INSERT OR IGNORE INTO licences (account_id, book_id, granted_at) VALUES (?1, ?2, ?3)",
                        {accountId, bookId, QDateTime::currentSecsSinceEpoch()})
        > 0;
}

bool AccountStore::revokeLicence(const QString &accountId, const QString &bookId)
{
    return m_db.execute("DELETE FROM licences WHERE account_id = ?1 AND book_id = ?2", {accountId, bookId}) > 0;
}

} // namespace tessellor
