#pragma once

#include "tessellor/core/TessellorError.h"

#include <optional>

namespace tessellor {

// The status a framework task answers with: no error, or the error that
// ended it.
class QNTaskError
{
public:
    QNTaskError() = default;
    explicit QNTaskError(TessellorError error) : m_error(std::move(error)) { }

    static QNTaskError none() { return {}; }

    bool noError() const { return !m_error.has_value(); }
    const std::optional<TessellorError> &error() const { return m_error; }

private:
    std::optional<TessellorError> m_error;
};

} // namespace tessellor
