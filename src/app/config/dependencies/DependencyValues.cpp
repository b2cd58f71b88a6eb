/*
 * Resolves which dependency values apply at a given moment. Each thread keeps a stack of scopes,
 * consulted first; an empty stack falls back to one process-wide root set guarded by a mutex.
 * DependencyScope pushes and pops that stack, while DependencyRoot swaps the root set in and later
 * puts empty values back.
 */
#include "app/config/dependencies/DependencyValues.h"

#include <QStandardPaths>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace pagemoor {

namespace {

thread_local std::vector<DependencyValues> t_scopes;

std::mutex g_rootMutex;

DependencyValues &rootValues()
{
    static DependencyValues values;
    return values;
}

} // namespace

DependencyContext DependencyValues::defaultContext()
{
    const QByteArray forced = qgetenv("PAGEMOOR_DEPENDENCY_CONTEXT");
    if (forced == "test")
        return DependencyContext::test;
    if (forced == "preview")
        return DependencyContext::preview;
    if (forced == "live")
        return DependencyContext::live;
    return QStandardPaths::isTestModeEnabled() ? DependencyContext::test : DependencyContext::live;
}

DependencyValues DependencyValues::current()
{
    // Only the top entry is consulted, so a scope built from fresh values hides the outer scopes'
    // overrides as well.
    if (!t_scopes.empty())
        return t_scopes.back();
    const std::lock_guard<std::mutex> lock(g_rootMutex);
    return rootValues();
}

void DependencyValues::installRoot(DependencyValues values)
{
    const std::lock_guard<std::mutex> lock(g_rootMutex);
    rootValues() = std::move(values);
}

DependencyContext DependencyValues::context() const
{
    // An unset context is worked out again on each call, not stored.
    return m_context.value_or(defaultContext());
}

DependencyScope::DependencyScope(DependencyValues values)
{
    t_scopes.push_back(std::move(values));
}

DependencyScope::DependencyScope(const std::function<void(DependencyValues &)> &prepare)
{
    // Copied and prepared before the push, so prepare still sees the outer scope as current.
    DependencyValues values = DependencyValues::current();
    if (prepare)
        prepare(values);
    t_scopes.push_back(std::move(values));
}

DependencyScope::~DependencyScope()
{
    // Pops whatever is on top, so scopes must end in reverse order on the thread that opened them.
    t_scopes.pop_back();
}

DependencyRoot::DependencyRoot(const std::function<void(DependencyValues &)> &prepare)
{
    DependencyValues values;
    if (prepare)
        prepare(values);
    DependencyValues::installRoot(std::move(values));
}

DependencyRoot::~DependencyRoot()
{
    DependencyValues::installRoot(DependencyValues());
}

} // namespace pagemoor
