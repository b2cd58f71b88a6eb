#pragma once

#include "app/shell/errors/ExceptionError.h"

#include <functional>

namespace pagemoor {

// Runs code that may raise an exception and reports it as an error value
// instead, so that callers can decide what a failure means (the screen
// factory turns one into the fatal-error path).
class ExceptionWrapper
{
public:
    // Runs `closure`. Answers true when it returned normally (`error` is then
    // left alone), false when it raised a standard exception (`error` then
    // holds it: an AppException keeps its name, details and reason, any other
    // standard exception takes its type's name as domain and what() as
    // reason). Anything that is not a standard exception goes on up.
    static bool catchException(const std::function<void()> &closure, ExceptionError &error);
};

} // namespace pagemoor
