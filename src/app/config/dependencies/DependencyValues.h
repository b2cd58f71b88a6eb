#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <typeindex>
#include <utility>

namespace pagemoor {

// Which value of a key the container hands out when nothing overrides it.
enum class DependencyContext {
    live = 0,
    preview = 1,
    test = 2,
};

// The dependency container: every service a class or view model uses is
// reached through a key of it, never made by the user itself.
//
// A key is a type with `using Value = ...;` and the static functions
// `liveValue()`, `previewValue()` and `testValue()`; a client record is its
// own key. The container hands out the override of the current scope when
// there is one, else the value of its context: test while the process runs
// under tests (QStandardPaths' test mode, or PAGEMOOR_DEPENDENCY_CONTEXT=test),
// else live. Scopes (DependencyScope, withDependencies) belong to the thread
// that opens them; beneath every thread's scopes lie the root values, which
// the composition root installs once with the services it made (RootServiceKey).
class DependencyValues
{
public:
    // The context the process runs in when no scope sets one.
    static DependencyContext defaultContext();

    // The values of the innermost scope of this thread, or the root values.
    static DependencyValues current();

    // Makes `values` the root values of every thread (the composition root,
    // at start-up, before other threads ask). The services they hand out
    // must outlive every use: install the empty values before they go.
    static void installRoot(DependencyValues values);

    DependencyContext context() const;
    void setContext(DependencyContext context) { m_context = context; }

    template<class Key>
    typename Key::Value get() const
    {
        if (m_overrides) {
            auto it = m_overrides->find(std::type_index(typeid(Key)));
            if (it != m_overrides->end())
                return std::any_cast<typename Key::Value>(it->second);
        }
        return defaultValue<Key>(context());
    }

    template<class Key>
    bool hasOverride() const
    {
        return m_overrides && m_overrides->count(std::type_index(typeid(Key))) > 0;
    }

    // Replaces the key's value in these values (and so in a scope made of them).
    template<class Key>
    void set(typename Key::Value value)
    {
        auto copy = m_overrides ? std::make_shared<Overrides>(*m_overrides)
                                : std::make_shared<Overrides>();
        (*copy)[std::type_index(typeid(Key))] = std::move(value);
        m_overrides = std::move(copy);
    }

    template<class Key>
    static typename Key::Value defaultValue(DependencyContext context)
    {
        switch (context) {
        case DependencyContext::preview:
            return Key::previewValue();
        case DependencyContext::test:
            return Key::testValue();
        case DependencyContext::live:
            break;
        }
        return Key::liveValue();
    }

private:
    using Overrides = std::map<std::type_index, std::any>;

    std::shared_ptr<const Overrides> m_overrides;
    std::optional<DependencyContext> m_context;
};

// Makes the given values the current ones of this thread for its lifetime.
class DependencyScope
{
public:
    explicit DependencyScope(DependencyValues values);
    // Starts from the current values and lets `prepare` change them.
    explicit DependencyScope(const std::function<void(DependencyValues &)> &prepare);
    ~DependencyScope();
    DependencyScope(const DependencyScope &) = delete;
    DependencyScope &operator=(const DependencyScope &) = delete;
};

// Installs the root values that `prepare` makes for its lifetime (the
// composition root's services); the empty root values follow it.
class DependencyRoot
{
public:
    explicit DependencyRoot(const std::function<void(DependencyValues &)> &prepare);
    ~DependencyRoot();
    DependencyRoot(const DependencyRoot &) = delete;
    DependencyRoot &operator=(const DependencyRoot &) = delete;
};

// Runs `operation` with the current values as changed by `prepare`, and
// returns its result.
template<class Operation>
auto withDependencies(const std::function<void(DependencyValues &)> &prepare, Operation &&operation)
    -> decltype(operation())
{
    DependencyScope scope(prepare);
    return std::forward<Operation>(operation)();
}

// The value of a key in the current scope.
template<class Key>
typename Key::Value dependency()
{
    return DependencyValues::current().get<Key>();
}

// A consumer's declared dependency on one key. It remembers the scope it was
// made in, so an object built inside withDependencies() keeps its overrides
// after the scope ends; an override of the scope it is read in wins over
// that. Read it with `->` or `*`, or call value().
template<class Key>
class Dependency
{
public:
    using Value = typename Key::Value;

    explicit Dependency(std::source_location location = std::source_location::current())
        : m_initial(DependencyValues::current())
        , m_location(location)
    {
    }

    Value value() const
    {
        const DependencyValues now = DependencyValues::current();
        if (now.template hasOverride<Key>() || !m_initial.template hasOverride<Key>())
            return now.template get<Key>();
        return m_initial.template get<Key>();
    }

    Value operator*() const { return value(); }

    // Holds the value for the length of one expression, so `->` reaches into it.
    struct Holder
    {
        Value value;
        const Value *operator->() const { return &value; }
    };
    Holder operator->() const { return Holder{value()}; }

    std::source_location location() const { return m_location; }

private:
    DependencyValues m_initial;
    std::source_location m_location;
};

} // namespace pagemoor
