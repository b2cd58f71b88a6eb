/*
 * Keeps small secrets under short keys, either in the keyring through QtKeychain or as one file
 * per key. read(), write() and remove() are coroutines that check the key, await probe() and then
 * follow m_backend to a keychain job or to the matching synchronous file method. The first probe
 * to finish settles m_backend for the life of the object, so later calls skip the test and go to
 * the same place. A store built with a fixed backend is never probed.
 */
#include "tessellor/platform/local/SecretStore.h"
#include "base/NextSignal.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>

#include <qcoro/qcorotask.h>
#include <qt6keychain/keychain.h>

namespace tessellor {

Q_LOGGING_CATEGORY(lcSecrets, "tessellor.platform.secrets")

namespace {

bool keyringUnavailable(QKeychain::Error error)
{
    // EntryNotFound is not among these errors: it shows that a keyring did answer, so probe() then
    // chooses the keyring.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError || error == QKeychain::AccessDenied;
}

} // namespace

SecretStore::SecretStore(QString service, QString fallbackDir, Backend backend)
    : m_service(std::move(service))
    , m_fallbackDir(std::move(fallbackDir))
    , m_backend(backend)
{
}

bool SecretStore::validKey(const QString &key)
{
    // The key becomes a file name, so its form is limited: "session-1" matches, while "Session",
    // "-a" and "../a" do not, as capitals, a leading hyphen, dots and slashes fall outside the
    // pattern.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]{0,63}$"));
    return pattern.match(key).hasMatch();
}

QString SecretStore::filePath(const QString &key) const
{
    return QDir(m_fallbackDir).filePath(key + QStringLiteral(".secret"));
}

QCoro::Task<void> SecretStore::probe()
{
    if (m_backend != Backend::automatic)
        co_return;
    QKeychain::ReadPasswordJob job(m_service);
    // The job lives in the coroutine frame, which destroys it on return. With auto-delete on,
    // QtKeychain would also delete it after it finishes.
    job.setAutoDelete(false);
    job.setKey(QStringLiteral("probe"));
    job.start();
    co_await base::nextSignal(&job, &QKeychain::Job::finished);
    if (m_backend != Backend::automatic)
        co_return; // another call decided meanwhile
    if (keyringUnavailable(job.error())) {
        qCWarning(lcSecrets) << "No Secret Service is running; secrets are kept in files readable only by"
                             << "this user in" << m_fallbackDir;
        m_backend = Backend::file;
    } else {
        m_backend = Backend::keyring;
    }
}

QCoro::Task<std::optional<QByteArray>> SecretStore::read(QString key)
{
    if (!validKey(key))
        co_return std::nullopt;
    co_await probe();
    if (m_backend == Backend::file)
        co_return readFile(key);
    QKeychain::ReadPasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.start();
    co_await base::nextSignal(&job, &QKeychain::Job::finished);
    if (job.error() != QKeychain::NoError) {
        if (job.error() != QKeychain::EntryNotFound)
            qCWarning(lcSecrets) << "Reading a secret from the keyring failed:" << job.error();
        co_return std::nullopt;
    }
    co_return job.binaryData();
}

QCoro::Task<bool> SecretStore::write(QString key, QByteArray secret)
{
    if (!validKey(key))
        co_return false;
    co_await probe();
    if (m_backend == Backend::file)
        co_return writeFile(key, secret);
    QKeychain::WritePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.setBinaryData(secret);
    job.start();
    co_await base::nextSignal(&job, &QKeychain::Job::finished);
    if (job.error() != QKeychain::NoError) {
        qCWarning(lcSecrets) << "Writing a secret to the keyring failed:" << job.error();
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> SecretStore::remove(QString key)
{
    if (!validKey(key))
        co_return false;
    co_await probe();
    if (m_backend == Backend::file)
        co_return removeFile(key);
    QKeychain::DeletePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setKey(key);
    job.start();
    co_await base::nextSignal(&job, &QKeychain::Job::finished);
    // A missing entry counts as removed, as it does in removeFile(), so removing the same key
    // twice succeeds both times.
    co_return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

std::optional<QByteArray> SecretStore::readFile(const QString &key) const
{
    if (!validKey(key))
        return std::nullopt;
    QFile file(filePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One group or other bit is enough to refuse: a file at 0600 passes, one at 0640 does not. The
    // caller gets the same nullopt as for a missing file.
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                              | QFileDevice::WriteOther)) {
        // Someone widened the permissions: the secret may have been read, do not trust it.
        qCWarning(lcSecrets) << "Ignoring a secret file that others can read:" << file.fileName();
        return std::nullopt;
    }
    return file.readAll();
}

bool SecretStore::writeFile(const QString &key, const QByteArray &secret) const
{
    if (!validKey(key))
        return false;
    QDir dir(m_fallbackDir);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    // mkpath() leaves the folder's mode to the process defaults, so it is set to 0700 here on each
    // write, also when the folder was there before.
    QFile::setPermissions(m_fallbackDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). Returning
    // early after a short write therefore leaves the previous secret in place.
    QSaveFile file(filePath(key));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrow the permissions before any byte of the secret is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(secret) != secret.size())
        return false;
    return file.commit();
}

bool SecretStore::removeFile(const QString &key) const
{
    if (!validKey(key))
        return false;
    QFile file(filePath(key));
    return !file.exists() || file.remove();
}

} // namespace tessellor
