#include "app/config/dependencies/DependencyValues.h"

#include <QStandardPaths>
#include <QtGlobal>

#include <vector>

namespace pagemoor {

namespace {

thread_local std::vector<DependencyValues> t_scopes;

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
    if (t_scopes.empty())
        return DependencyValues();
    return t_scopes.back();
}

DependencyContext DependencyValues::context() const
{
    return m_context.value_or(defaultContext());
}

DependencyScope::DependencyScope(DependencyValues values)
{
    t_scopes.push_back(std::move(values));
}

DependencyScope::DependencyScope(const std::function<void(DependencyValues &)> &prepare)
{
    DependencyValues values = DependencyValues::current();
    if (prepare)
        prepare(values);
    t_scopes.push_back(std::move(values));
}

DependencyScope::~DependencyScope()
{
    t_scopes.pop_back();
}

} // namespace pagemoor
