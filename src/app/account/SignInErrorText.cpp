/*
 * Finds the sign-in texts by key: first the key's translation, then its English wording, itself
 * translated if possible, then the key as it stands. Keys that are already English need no table
 * entry.
 */
#include "app/account/SignInErrorText.h"

#include <QCoreApplication>

namespace pagemoor::SignInErrorText {

namespace {

// Must stay equal to the name written out in the QT_TRANSLATE_NOOP marks below, or the wordings
// are looked up in a different context from the one they were extracted under.
constexpr const char *context = "SignInErrorText";

// The English wordings of the keys that are no sentence themselves.
const char *english(const char *key)
{
    struct Entry
    {
        const char *key;
        const char *text;
    };
    static const Entry table[] = {
        { "LinkErrorTitle", QT_TRANSLATE_NOOP("SignInErrorText", "This link cannot be used") },
        { "SSOErrorNotSignedIn",
          QT_TRANSLATE_NOOP("SignInErrorText", "Sign in first, then open the link again.") },
        { "SSOErrorTokenIsInvalid",
          QT_TRANSLATE_NOOP("SignInErrorText", "This sign-in link is not valid or has expired.") },
        { "SSOErrorTokenNotAuthorized",
          QT_TRANSLATE_NOOP("SignInErrorText", "The platform did not accept this sign-in link.") },
    };
    for (const Entry &entry : table) {
        if (qstrcmp(entry.key, key) == 0)
            return entry.text;
    }
    return nullptr;
}

} // namespace

QString localized(const char *key)
{
    const QString translated = QCoreApplication::translate(context, key);
    // translate() hands back its source text when it finds nothing, so equality means no
    // translation. An untranslated "OK" has no table entry either and comes out as "OK".
    if (translated != QLatin1String(key))
        return translated;
    if (const char *text = english(key))
        return QCoreApplication::translate(context, text);
    return translated;
}

QString linkErrorTitle()
{
    return localized("LinkErrorTitle");
}

QString notSignedIn()
{
    return localized("SSOErrorNotSignedIn");
}

QString tokenIsInvalid()
{
    return localized("SSOErrorTokenIsInvalid");
}

QString tokenNotAuthorized()
{
    return localized("SSOErrorTokenNotAuthorized");
}

QString ok()
{
    return localized("OK");
}

QString somethingWentWrong(const QString &domain, long long code)
{
    // Filled in after the lookup, so translations must keep the %1. Domain "Net" and code 42 give
    // "(Net - 42)".
    return localized("Something went wrong. Please try again later. (%1)")
        .arg(domain + QStringLiteral(" - ") + QString::number(code));
}

} // namespace pagemoor::SignInErrorText
