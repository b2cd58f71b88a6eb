#pragma once

#include "app/config/logging/IssueReporting.h"

#include <QString>

#include <functional>
#include <source_location>
#include <type_traits>

namespace pagemoor {

namespace detail {

template<class Signature>
struct UnimplementedMaker;

template<class R, class... Args>
struct UnimplementedMaker<R(Args...)>
{
    static std::function<R(Args...)> make(const char *name, std::source_location location)
    {
        return [name, location](Args...) -> R {
            IssueReporting::report(QStringLiteral("Unimplemented: '%1'").arg(QLatin1String(name)),
                                   location);
            if constexpr (!std::is_void_v<R>)
                return R{};
        };
    }
};

} // namespace detail

// An operation of a client record that was not given: calling it reports
// "Unimplemented: 'Record.operation'" with the place of its declaration and
// returns the neutral value of its result (nothing, false, 0, empty text,
// empty bytes, null). `name` is "Record.operation" and must outlive the
// operation (a string literal).
template<class Signature>
std::function<Signature> unimplemented(const char *name,
                                       std::source_location location = std::source_location::current())
{
    return detail::UnimplementedMaker<Signature>::make(name, location);
}

} // namespace pagemoor
