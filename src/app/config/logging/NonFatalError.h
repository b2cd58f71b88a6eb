#pragma once

#include <QString>

namespace tessellor {
class TessellorError;
}

namespace pagemoor {

// An error that is reported but lets the program go on: a domain, a code and
// the descriptions shown to people and written to logs.
struct NonFatalError
{
    QString domain;
    long long code = 0;
    QString localizedDescription;

    // "<domain> <code> <localized description>".
    QString description() const;

    static NonFatalError from(const tessellor::TessellorError &error);
};

} // namespace pagemoor
