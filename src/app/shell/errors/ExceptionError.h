#pragma once

#include <QString>
#include <QVariantMap>

namespace pagemoor {

// An exception turned into a value: the exception's name as domain, code 0
// and its details, with the reason under failureReasonKey.
struct ExceptionError
{
    static constexpr const char *failureReasonKey = "LocalizedFailureReason";

    QString domain;
    int code = 0;
    QVariantMap userInfo;

    // The reason when there is one, else a text naming the domain.
    QString localizedDescription() const;
};

} // namespace pagemoor
