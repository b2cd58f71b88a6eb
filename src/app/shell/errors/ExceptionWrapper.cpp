/*
 * Runs a closure and turns a standard exception into an ExceptionError, whose readable text
 * prefers the stored reason to a generic sentence.
 */
#include "app/shell/errors/ExceptionWrapper.h"

#include "app/shell/errors/AppException.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace pagemoor {

namespace {

QString typeName(const std::type_info &type)
{
    int status = 0;
    // The demangler allocates with malloc, so free releases the buffer; if it fails, the raw type
    // name serves.
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

ExceptionError errorFrom(const QString &name, const QString &reason, const QVariantMap &userInfo)
{
    ExceptionError error;
    error.domain = name;
    error.code = 0;
    error.userInfo = userInfo;
    const QString key = QString::fromLatin1(ExceptionError::failureReasonKey);
    // A reason already among the details wins, and an empty one adds no key.
    if (!reason.isEmpty() && !error.userInfo.contains(key))
        error.userInfo.insert(key, reason);
    return error;
}

} // namespace

QString ExceptionError::localizedDescription() const
{
    const QString reason = userInfo.value(QString::fromLatin1(failureReasonKey)).toString();
    if (!reason.isEmpty())
        return reason;
    return QStringLiteral("The operation couldn't be completed. (%1 error %2.)")
        .arg(domain)
        .arg(code);
}

bool ExceptionWrapper::catchException(const std::function<void()> &closure, ExceptionError &error)
{
    try {
        closure();
        return true;
    } catch (const AppException &exception) {
        // This handler comes first: AppException derives from std::exception, and the next one
        // would lose its name and details.
        error = errorFrom(exception.name(), exception.reason(), exception.userInfo());
    } catch (const std::exception &exception) {
        // typeid through the reference gives the thrown type, not std::exception.
        error = errorFrom(typeName(typeid(exception)), QString::fromUtf8(exception.what()), {});
    }
    return false;
}

} // namespace pagemoor
