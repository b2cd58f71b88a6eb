#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tessellor {

// Small secrets of the platform (the signing key, the session token): in the
// desktop's Secret Service when one runs, otherwise in files that only the user
// can read (0600 in a 0700 folder), with a warning. Secrets never reach a log.
class SecretStore
{
public:
    enum class Backend { automatic = 0, keyring = 1, file = 2 };

    // `fallbackDir` holds the secret files; `service` names the keyring entries.
    SecretStore(QString service, QString fallbackDir, Backend backend = Backend::automatic);

    QCoro::Task<std::optional<QByteArray>> read(QString key);
    QCoro::Task<bool> write(QString key, QByteArray secret);
    QCoro::Task<bool> remove(QString key);

    // The backend in use; `automatic` until the first call has probed the keyring.
    Backend activeBackend() const { return m_backend; }

    // Synchronous file access, for the file backend only (tools and start-up paths).
    std::optional<QByteArray> readFile(const QString &key) const;
    bool writeFile(const QString &key, const QByteArray &secret) const;
    bool removeFile(const QString &key) const;

private:
    QCoro::Task<void> probe();
    QString filePath(const QString &key) const;
    static bool validKey(const QString &key);

    QString m_service;
    QString m_fallbackDir;
    Backend m_backend;
};

} // namespace tessellor
