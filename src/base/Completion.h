#pragma once

#include <exception>
#include <utility>

namespace base {

// How a stream ended: finished normally, or failed with an error. A publisher
// delivers at most one completion and nothing after it.
class Completion
{
public:
    static Completion finished() { return Completion(); }
    static Completion failure(std::exception_ptr error) { return Completion(std::move(error)); }

    bool isFinished() const noexcept { return !m_error; }
    bool isFailure() const noexcept { return bool(m_error); }
    // Null for a normal finish.
    const std::exception_ptr &error() const noexcept { return m_error; }

private:
    Completion() = default;
    explicit Completion(std::exception_ptr error) : m_error(std::move(error)) { }

    std::exception_ptr m_error;
};

} // namespace base
