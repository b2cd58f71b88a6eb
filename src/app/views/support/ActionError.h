#pragma once

#include <exception>

namespace pagemoor {

// Why a command's work did not produce its result.
struct ActionError {
    enum class Kind {
        underlyingError = 0, // the work failed with `error`
        disabled = 1, // the command was disabled (never reported by Action)
    };
    Kind kind = Kind::underlyingError;
    std::exception_ptr error;

    static ActionError underlyingError(std::exception_ptr error) { return {Kind::underlyingError, std::move(error)}; }
    static ActionError disabled() { return {Kind::disabled, nullptr}; }
};

} // namespace pagemoor
