#pragma once

#include "tessellor/core/QNTaskErrorDomainEnum.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace tessellor {

// An error of the framework. It is a value (copy it, store it, compare its
// kind) and an exception (throw it; QCoro tasks carry it to the awaiter).
class TessellorError : public std::exception
{
public:
    enum class Kind : int {
        // Signing in or a request was refused: domain, code and the
        // service's message.
        auth = 0,
        // A task of the framework failed: domain, code and a text.
        taskFailed = 1,
        // The store could not be opened or written (missing folder, no
        // permission, in use by another process, disk full).
        storageUnavailable = 2,
        // The store's file is damaged or is not a store at all. It is left
        // as it is for the user or support to look at.
        storageCorrupt = 3,
        // The store was written by an older version and needs an upgrade
        // that was not allowed, or by a newer version that this one cannot
        // read.
        storageVersion = 4,
        // A call was made with an argument the framework cannot use.
        invalidArgument = 5,
    };

    TessellorError(Kind kind, QNTaskErrorDomainEnum domain, std::int32_t code, const QString &text);

    static TessellorError auth(QNTaskErrorDomainEnum domain, std::int32_t code, const QString &message);
    static TessellorError taskFailed(QNTaskErrorDomainEnum domain, std::int32_t code, const QString &text);
    static TessellorError storageUnavailable(const QString &text);
    static TessellorError storageCorrupt(const QString &text);
    static TessellorError storageVersion(const QString &text);
    static TessellorError invalidArgument(const QString &text);

    Kind kind() const { return m_kind; }
    QNTaskErrorDomainEnum domain() const { return m_domain; }
    std::int32_t code() const { return m_code; }
    // The message (auth) or text (other kinds); what a person is shown.
    QString text() const { return m_text; }
    QString localizedDescription() const { return m_text; }
    // Kind, domain, code and text, for logs.
    QString debugDescription() const;

    const char *what() const noexcept override { return m_what.c_str(); }

    friend bool operator==(const TessellorError &a, const TessellorError &b)
    {
        return a.m_kind == b.m_kind && a.m_domain == b.m_domain && a.m_code == b.m_code && a.m_text == b.m_text;
    }

private:
    Kind m_kind;
    QNTaskErrorDomainEnum m_domain;
    std::int32_t m_code;
    QString m_text;
    std::string m_what;
};

} // namespace tessellor
