#pragma once

#include "tessellor/platform/PlatformPage.h"

#include <QDateTime>
#include <QString>
#include <QUrlQuery>

#include <functional>

#include <qcoro/qcorotask.h>

namespace tessellor {

class PlatformBackend;

// The platform's account pages under its own URL scheme: sign-in, registration
// and the account page. A successful sign-in or registration redirects to the
// application's return address with a short-lived signed "access_token" and
// the caller's "state". After a few wrong passwords an address waits before
// its next try (SignInThrottle), and the page says how long. No widgets: the
// application's browser window serves these answers through its URL scheme
// handler.
class SignInPage
{
public:
    static constexpr const char *kScheme = kPlatformPageScheme;
    static constexpr const char *kHost = "account";

    explicit SignInPage(PlatformBackend &backend);

    // The form fields travel in the query of a GET unless the web engine can hand
    // a POST body to scheme handlers; both are accepted.
    enum class FormMethod { get = 0, post = 1 };
    void setFormMethod(FormMethod method) { m_formMethod = method; }
    // The time the waits after wrong passwords are measured by (tests move it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    static QUrl signInUrl(const QString &returnAddress = {});
    static QUrl registrationUrl(const QString &returnAddress = {});
    static QUrl accountUrl();
    static QUrl forgotPasswordUrl();

    // Pass a named request: some compilers destroy a braced temporary argument
    // of a coroutine twice.
    QCoro::Task<PlatformPageResponse> handle(PlatformPageRequest request);

private:
    QCoro::Task<PlatformPageResponse> submitSignIn(QUrlQuery form);
    QCoro::Task<PlatformPageResponse> submitRegistration(QUrlQuery form);
    QCoro::Task<PlatformPageResponse> redirectWithToken(QString accountId, QUrlQuery form);
    PlatformPageResponse signInForm(const QUrlQuery &form, const QString &error) const;
    PlatformPageResponse registrationForm(const QUrlQuery &form, const QString &error) const;
    PlatformPageResponse accountPage() const;
    PlatformPageResponse forgotPasswordPage() const;
    bool acceptedReturnAddress(const QString &address) const;

    PlatformBackend &m_backend;
    FormMethod m_formMethod = FormMethod::get;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
};

} // namespace tessellor
