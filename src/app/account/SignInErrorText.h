#pragma once

#include <QString>

namespace pagemoor {

// The texts of the sign-in alerts, each looked up by its key in the
// application's translations every time it is asked for (English when no
// translation has the key).
namespace SignInErrorText {

// The text of `key`: its translation, else the English wording the
// application ships, else the key itself.
QString localized(const char *key);

QString linkErrorTitle();
QString notSignedIn();
QString tokenIsInvalid();
QString tokenNotAuthorized();
QString ok();
// "Something went wrong. Please try again later. (<domain> - <code>)".
QString somethingWentWrong(const QString &domain, long long code);

} // namespace SignInErrorText

} // namespace pagemoor
