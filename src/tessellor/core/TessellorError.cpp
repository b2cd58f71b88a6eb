/*
 * Turns a failure into one value that can be thrown, compared and logged. The named factories fix
 * the kind, and those for storage and for a bad argument also fix domain and code, so callers give
 * just a text. All of them end in the constructor, which renders the log line once through
 * debugDescription() and kindName().
 */
#include "tessellor/core/TessellorError.h"

namespace tessellor {

namespace {

const char *kindName(TessellorError::Kind kind)
{
    switch (kind) {
    case TessellorError::Kind::auth:
        return "auth";
    case TessellorError::Kind::taskFailed:
        return "taskFailed";
    case TessellorError::Kind::storageUnavailable:
        return "storageUnavailable";
    case TessellorError::Kind::storageCorrupt:
        return "storageCorrupt";
    case TessellorError::Kind::storageVersion:
        return "storageVersion";
    case TessellorError::Kind::invalidArgument:
        return "invalidArgument";
    }
    // Reached only when a number without an enumerator was cast to Kind; a new kind needs its own
    // case above.
    return "unknown";
}

} // namespace

// m_what has to stay the last member: debugDescription() reads the other four, and members are
// initialised in declaration order. It is stored because what() hands out a pointer into it.
TessellorError::TessellorError(Kind kind, QNTaskErrorDomainEnum domain, std::int32_t code, const QString &text)
    : m_kind(kind)
    , m_domain(domain)
    , m_code(code)
    , m_text(text)
    , m_what(debugDescription().toStdString())
{
}

TessellorError TessellorError::auth(QNTaskErrorDomainEnum domain, std::int32_t code, const QString &message)
{
    return {Kind::auth, domain, code, message};
}

TessellorError TessellorError::taskFailed(QNTaskErrorDomainEnum domain, std::int32_t code, const QString &text)
{
    return {Kind::taskFailed, domain, code, text};
}

TessellorError TessellorError::storageUnavailable(const QString &text)
{
    return {Kind::storageUnavailable, QNTaskErrorDomainEnum::storage, 1, text};
}

TessellorError TessellorError::storageCorrupt(const QString &text)
{
    return {Kind::storageCorrupt, QNTaskErrorDomainEnum::storage, 2, text};
}

TessellorError TessellorError::storageVersion(const QString &text)
{
    return {Kind::storageVersion, QNTaskErrorDomainEnum::storage, 3, text};
}

TessellorError TessellorError::invalidArgument(const QString &text)
{
    return {Kind::invalidArgument, QNTaskErrorDomainEnum::tessellor, 4, text};
}

QString TessellorError::debugDescription() const
{
    // The text goes in last, so a marker such as %1 inside it is not replaced by a later arg(). A
    // storageCorrupt("bad") ends in "code: 2): bad".
    return QStringLiteral("TessellorError.%1(domain: %2, code: %3): %4")
        .arg(QLatin1String(kindName(m_kind)))
        .arg(static_cast<int>(m_domain))
        .arg(m_code)
        .arg(m_text);
}

} // namespace tessellor
