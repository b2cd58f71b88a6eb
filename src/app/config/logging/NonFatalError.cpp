#include "app/config/logging/NonFatalError.h"

#include "tessellor/core/TessellorError.h"

namespace pagemoor {

QString NonFatalError::description() const
{
    return domain + QLatin1Char(' ') + QString::number(code) + QLatin1Char(' ') + localizedDescription;
}

NonFatalError NonFatalError::from(const tessellor::TessellorError &error)
{
    static const char *const domains[] = {"TessellorErrorDomain", "NetworkErrorDomain", "AuthenticationErrorDomain",
                                          "StorageErrorDomain", "ContentErrorDomain"};
    const auto index = static_cast<int>(error.domain());
    const QString domain = index >= 0 && index < 5 ? QString::fromLatin1(domains[index])
                                                   : QStringLiteral("TessellorErrorDomain");
    return NonFatalError{domain, error.code(), error.localizedDescription()};
}

} // namespace pagemoor
