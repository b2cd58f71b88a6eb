#pragma once

namespace pagemoor {

// The container key of a service the composition root makes and installs
// with DependencyValues::installRoot (the application's main; a test makes
// its own and hands it in with a scope). A process that made none gets null
// in every context: the users of such a service do without it.
template<class Service>
struct RootServiceKey
{
    using Value = Service *;

    static Value liveValue() { return nullptr; }
    static Value previewValue() { return nullptr; }
    static Value testValue() { return nullptr; }
};

} // namespace pagemoor
