/*
 * Answers requests to the account URLs with HTML pages built in memory, and turns a submitted form
 * into a sign-in or a new account. handle() checks the URL, decodes the fields once, checks the
 * return address and then picks a form or a submit coroutine by path. Both submit coroutines hash
 * on a worker thread and end in redirectWithToken(), which issues the token or shows the account
 * page when no return address was given. The "redirect_uri" and "state" values live in no session:
 * they travel through hidden fields and links from page to page.
 */
#include "tessellor/platform/local/SignInPage.h"

#include "tessellor/platform/local/AccountStore.h"
#include "tessellor/platform/local/CatalogueFill.h"
#include "tessellor/platform/local/PasswordHasher.h"
#include "tessellor/platform/local/PlatformBackend.h"
#include "tessellor/platform/local/SignInThrottle.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tessellor {

Q_LOGGING_CATEGORY(lcSignInPage, "tessellor.platform.signin")

namespace {

QString tr(const char *text)
{
    // SignInPage is no QObject, so the translation context is named by hand. A text without a
    // translation comes back unchanged.
    return QCoreApplication::translate("SignInPage", text);
}

QString esc(const QString &text)
{
    // This escapes <, >, & and the double quote, but not the single quote. Attributes that take a
    // value from here must therefore stay in double quotes.
    return text.toHtmlEscaped();
}

QUrl pageUrl(const QString &path, const QString &returnAddress = {})
{
    QUrl url;
    url.setScheme(QString::fromLatin1(SignInPage::kScheme));
    url.setHost(QString::fromLatin1(SignInPage::kHost));
    url.setPath(path);
    if (!returnAddress.isEmpty())
        url.setQuery(QUrlQuery{{QStringLiteral("redirect_uri"), returnAddress}});
    return url;
}

// A hash to check against when no account matches, so that a wrong address
// takes as long as a wrong password.
const QByteArray &decoyHash()
{
    // Built on first use, then shared. Initialising a local static is thread-safe, which matters
    // because submitSignIn() calls this from worker threads.
    static const QByteArray hash = PasswordHasher::hash(QStringLiteral("decoy password of no account"));
    return hash;
}

// submitSignIn() lets both "right" values through and only tells them from `wrong`. Whether the
// password is hashed anew depends on the account's passwordExact, not on this value.
enum class PasswordCheck { wrong, right, rightAsStoredBefore };

QString field(const QUrlQuery &form, const char *name)
{
    // A missing field and an empty one both come back as an empty string, and of a repeated name
    // the first value counts. Percent-decoding happens here, so callers must not decode again.
    return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

QByteArray page(const QString &title, const QString &content)
{
    // The policy blocks scripts, images and other loads, allows the inline style, and lets forms
    // post only to the page's own scheme. The title is escaped here, but `content` goes in as
    // markup, so whoever builds it must escape its values first. A single arg() call fills the
    // three places, so a "%1" inside `content` is not taken for a placeholder.
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
        "form-action %1:\">"
        "<meta name=\"viewport\" content=\"width=device-width\"><title>%2</title><style>"
        "body{font-family:sans-serif;background:#f4f5f7;color:#1d2430;margin:0}"
        "main{max-width:360px;margin:48px auto;background:#fff;padding:28px 32px;border-radius:10px;"
        "box-shadow:0 1px 4px rgba(0,0,0,.15)}"
        "h1{font-size:22px;margin:0 0 18px}label{display:block;margin:12px 0 4px;font-size:14px}"
        "input[type=email],input[type=password]{width:100%;box-sizing:border-box;padding:8px;font-size:15px;"
        "border:1px solid #b8bec9;border-radius:6px}"
        "button{margin-top:20px;width:100%;padding:10px;font-size:15px;border:0;border-radius:6px;"
        "background:#2557a7;color:#fff;cursor:pointer}"
        ".error{color:#b3261e;background:#fdecea;padding:8px;border-radius:6px;font-size:14px}"
        "p.alt{font-size:14px;margin-top:18px}"
        "</style></head><body><main>%3</main></body></html>")
                             .arg(QString::fromLatin1(SignInPage::kScheme), esc(title), content);
    return html.toUtf8();
}

QString hiddenFields(const QUrlQuery &form)
{
    // These two values come back with the submit, where handle() checks the return address again
    // and redirectWithToken() reads both.
    return QStringLiteral("<input type=\"hidden\" name=\"redirect_uri\" value=\"%1\">"
                          "<input type=\"hidden\" name=\"state\" value=\"%2\">")
        .arg(esc(field(form, "redirect_uri")), esc(field(form, "state")));
}

// When the next try may come, for the person to read: in whole seconds under
// a minute, else in minutes, rounded up.
QString tryAgainIn(std::chrono::milliseconds wait)
{
    // Rounding up keeps a short rest from reading as 0 seconds: 1 ms gives 1 second. 59,001 ms
    // gives 60, which falls through to the minutes below and reads as 1 minute.
    const qint64 seconds = (wait.count() + 999) / 1000;
    if (seconds < 60) {
        return seconds == 1 ? tr("Too many wrong passwords: try again in 1 second.")
                            : tr("Too many wrong passwords: try again in %1 seconds.").arg(seconds);
    }
    // 61 seconds become 2 minutes, and the longest wait of 1800 seconds stays at exactly 30.
    const qint64 minutes = (seconds + 59) / 60;
    return minutes == 1 ? tr("Too many wrong passwords: try again in 1 minute.")
                        : tr("Too many wrong passwords: try again in %1 minutes.").arg(minutes);
}

QString errorBlock(const QString &error)
{
    // No error gives no markup at all, so the forms can insert the result without a test of their
    // own.
    return error.isEmpty() ? QString() : QStringLiteral("<p class=\"error\" role=\"alert\">%1</p>").arg(esc(error));
}

PlatformPageResponse htmlResponse(int status, const QString &title, const QString &content)
{
    // Forms shown again with an error also go out with status 200. The 400 and 404 answers are
    // made in handle().
    PlatformPageResponse response;
    response.status = status;
    response.body = page(title, content);
    return response;
}

} // namespace

// Only a reference is kept, so the backend must outlive this page and also its coroutines that are
// still suspended.
SignInPage::SignInPage(PlatformBackend &backend)
    : m_backend(backend)
{
}

QUrl SignInPage::signInUrl(const QString &returnAddress)
{
    // The paths in these URL builders must stay the same as those handle() compares against, or
    // the links lead to its 404 page.
    return pageUrl(QStringLiteral("/signin"), returnAddress);
}

QUrl SignInPage::registrationUrl(const QString &returnAddress)
{
    return pageUrl(QStringLiteral("/register"), returnAddress);
}

QUrl SignInPage::accountUrl()
{
    return pageUrl(QStringLiteral("/account"));
}

QUrl SignInPage::forgotPasswordUrl()
{
    return pageUrl(QStringLiteral("/forgot-password"));
}

bool SignInPage::acceptedReturnAddress(const QString &address) const
{
    // Tokens go to the application's own return address only, never to one a
    // page or link names.
    if (address.isEmpty() || m_backend.audience().isEmpty())
        return false;
    const QUrl url(address);
    const QUrl expected(m_backend.audience());
    return url.isValid() && url.scheme().compare(expected.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(expected.host(), Qt::CaseInsensitive) == 0
        && url.path() == expected.path() && !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty()
        && url.port() == expected.port();
}

QCoro::Task<PlatformPageResponse> SignInPage::handle(PlatformPageRequest request)
{
    const QUrl &url = request.url;
    if (url.scheme() != QLatin1String(kScheme) || url.host() != QLatin1String(kHost))
        co_return htmlResponse(404, tr("Page not found"), QStringLiteral("<h1>%1</h1>").arg(esc(tr("Page not found"))));

    // The fields are form-encoded in the body of a POST or the query of a GET
    // alike, a space as "+" and a "+" as "%2B": both are read one way, once.
    const bool post = request.method.compare("POST", Qt::CaseInsensitive) == 0;
    // The query is taken fully encoded so that "%2B" is still distinct when "+" is replaced on the
    // next line. "a+b%2Bc" becomes "a b%2Bc" there and "a b+c" in field(). Decoding first would
    // turn a typed plus into a space.
    const QString encoded = post ? QString::fromUtf8(request.body) : url.query(QUrl::FullyEncoded);
    const QUrlQuery form(QString(encoded).replace(QLatin1Char('+'), QLatin1Char(' ')));

    const QString path = url.path();
    if (path == QLatin1String("/account"))
        co_return accountPage();
    if (path == QLatin1String("/forgot-password"))
        co_return forgotPasswordPage();

    // The prefix test lets the form and its submit path share the return address check below. A
    // path such as "/signinx" gets through here too and ends at the last 404.
    const bool signIn = path.startsWith(QLatin1String("/signin"));
    const bool registration = path.startsWith(QLatin1String("/register"));
    if (!signIn && !registration)
        co_return htmlResponse(404, tr("Page not found"), QStringLiteral("<h1>%1</h1>").arg(esc(tr("Page not found"))));

    const QString returnAddress = field(form, "redirect_uri");
    // This runs before a form is shown and again on submit, since the hidden field comes back from
    // the browser and may have changed. An empty address is allowed: the sign-in then ends on the
    // account page.
    if (!returnAddress.isEmpty() && !acceptedReturnAddress(returnAddress)) {
        qCWarning(lcSignInPage) << "Refused a sign-in request for an unknown return address";
        co_return htmlResponse(400, tr("Sign-in request refused"),
                               QStringLiteral("<h1>%1</h1><p>%2</p>")
                                   .arg(esc(tr("Sign-in request refused")),
                                        esc(tr("This sign-in request came from an application the platform does not "
                                               "know."))));
    }
    if (path == QLatin1String("/signin"))
        co_return signInForm(form, {});
    if (path == QLatin1String("/register"))
        co_return registrationForm(form, {});
    if (path == QLatin1String("/signin/submit"))
        co_return co_await submitSignIn(form);
    if (path == QLatin1String("/register/submit"))
        co_return co_await submitRegistration(form);
    co_return htmlResponse(404, tr("Page not found"), QStringLiteral("<h1>%1</h1>").arg(esc(tr("Page not found"))));
}

QCoro::Task<PlatformPageResponse> SignInPage::submitSignIn(QUrlQuery form)
{
    const QString email = field(form, "email");
    const QString password = field(form, "password");
    // The password is held in its own variable from here on, so the form passed to the page
    // builders and to redirectWithToken() no longer carries it.
    form.removeAllQueryItems(QStringLiteral("password"));
    // The throttle keeps its counts in the database, so a new object for each request is enough.
    // Nothing suspends between the wait check and recordFailure(), so no other request on this
    // thread can slip in between them.
    SignInThrottle throttle(m_backend.database());
    // While the address waits, no password is checked, the right one neither.
    if (const auto wait = throttle.waitFor(email, m_clock()); wait.count() > 0) {
        qCInfo(lcSignInPage) << "A sign-in attempt came while its address waits";
        co_return signInForm(form, tryAgainIn(wait));
    }
    // A try counts before its password is checked, so that many tries sent at
    // once wait as one after another do; a right password clears the count.
    throttle.recordFailure(email, m_clock());
    const auto account = m_backend.accounts().findByEmail(email);
    // An empty hash stands for "no such account" and sends the worker to the decoy.
    const QByteArray hash = account ? account->passwordHash : QByteArray();
    // Accounts made before the form was read one way may hold "+" where
    // their owner typed a space: such a password is tried both ways once.
    const bool plusForSpace = account && !account->passwordExact && password.contains(QLatin1Char(' '));
    // Checking a password is slow by design, so it runs on a worker thread while this coroutine is
    // suspended. The lambda captures copies and touches neither the database nor the form.
    QFuture<PasswordCheck> checking = QtConcurrent::run([password, hash, plusForSpace] {
        if (hash.isEmpty()) {
            PasswordHasher::verify(password, decoyHash());
            return PasswordCheck::wrong;
        }
        if (PasswordHasher::verify(password, hash))
            return PasswordCheck::right;
        if (plusForSpace && PasswordHasher::verify(QString(password).replace(QLatin1Char(' '), QLatin1Char('+')), hash))
            return PasswordCheck::rightAsStoredBefore;
        return PasswordCheck::wrong;
    });
    co_await checking;
    const PasswordCheck check = checking.result();
    if (!account || check == PasswordCheck::wrong) {
        qCInfo(lcSignInPage) << "A sign-in attempt failed";
        // The wait is read again because this try has been counted already. After the fifth wrong
        // password in a row it is about 30 seconds, and the page says so at once instead of on the
        // next try.
        const auto wait = throttle.waitFor(email, m_clock());
        co_return signInForm(form, wait.count() > 0
                                       ? tr("The email address or password is not correct.") + u' ' + tryAgainIn(wait)
                                       : tr("The email address or password is not correct."));
    }
    // This also clears the failure that was recorded for this very try before the check.
    throttle.recordSuccess(email);
    // This covers each account not yet marked exact, also when the password matched without
    // swapping a plus for a space. The hash is made from the password as typed just now.
    if (!account->passwordExact) {
        // From now on the account holds the password as its owner types it.
        QFuture<QByteArray> hashing = QtConcurrent::run([password] { return PasswordHasher::hash(password); });
        co_await hashing;
        m_backend.accounts().setPasswordHash(account->id, hashing.result());
    }
    const QString accountId = account->id;
    co_return co_await redirectWithToken(accountId, form);
}

QCoro::Task<PlatformPageResponse> SignInPage::submitRegistration(QUrlQuery form)
{
    const QString email = field(form, "email");
    const QString password = field(form, "password");
    const QString confirmation = field(form, "password_confirmation");
    form.removeAllQueryItems(QStringLiteral("password"));
    form.removeAllQueryItems(QStringLiteral("password_confirmation"));
    // The cheap checks come before the hashing, so a taken address or a password that breaks the
    // rules is answered without that work.
    try {
        m_backend.accounts().checkNewEmail(email);
        AccountStore::checkPassword(password);
    } catch (const AccountError &error) {
        // The exception's text is used as the translation key. If no translation is found, the
        // person sees that text as it stands.
        co_return registrationForm(form, tr(error.what()));
    }
    if (password != confirmation)
        co_return registrationForm(form, tr("The two passwords differ."));

    QFuture<QByteArray> hashing = QtConcurrent::run([password] { return PasswordHasher::hash(password); });
    co_await hashing;
    const QByteArray hash = hashing.result();
    // A new account's books come from the catalogue: its first fill comes first.
    co_await m_backend.catalogueFill().asked();
    PlatformAccount account;
    // The address was checked above, but the coroutine has been suspended since, and another
    // registration may have taken it. createAccount() can therefore still fail, and the form is
    // shown again.
    try {
        account = m_backend.accounts().createAccount(email, hash);
    } catch (const AccountError &error) {
        co_return registrationForm(form, tr(error.what()));
    }
    qCInfo(lcSignInPage) << "A new account was created";
    const QString accountId = account.id;
    co_return co_await redirectWithToken(accountId, form);
}

QCoro::Task<PlatformPageResponse> SignInPage::redirectWithToken(QString accountId, QUrlQuery form)
{
    // handle() has already checked this address for the same form. A new caller must do so too,
    // because the token is sent to it.
    const QString returnAddress = field(form, "redirect_uri");
    if (returnAddress.isEmpty()) {
        // Signed in from a page of its own (no application asked): nothing to hand the token to.
        co_return accountPage();
    }
    const auto account = m_backend.accounts().findById(accountId);
    // The account is looked up afresh by its id. If it is gone by now, no token is issued and the
    // sign-in form is shown again.
    if (!account)
        co_return signInForm(form, tr("The email address or password is not correct."));
    const QString token = co_await m_backend.issueAccessToken(*account);
    QUrl target(returnAddress);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("access_token"), token);
    const QString state = field(form, "state");
    // QUrlQuery expects encoded text, so the state is encoded first. "a+b" goes out as "a%2Bb" and
    // "a&b" as "a%26b". Unencoded, the plus could be read as a space by the receiver.
    if (!state.isEmpty())
        query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
    // setQuery() replaces the whole query. Nothing is lost, since acceptedReturnAddress() refuses
    // an address that already has one.
    target.setQuery(query);
    PlatformPageResponse response;
    response.status = 302;
    response.redirect = target;
    co_return response;
}

PlatformPageResponse SignInPage::signInForm(const QUrlQuery &form, const QString &error) const
{
    const QString method = m_formMethod == FormMethod::post ? QStringLiteral("post") : QStringLiteral("get");
    // The link to registration carries the return address and state along, so someone who creates
    // an account instead still gets back to the application.
    QUrl registration = registrationUrl(field(form, "redirect_uri"));
    if (!field(form, "state").isEmpty()) {
        QUrlQuery q(registration);
        q.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(field(form, "state"))));
        registration.setQuery(q);
    }
    const QString content = QStringLiteral(
        "<h1>%1</h1>%2<form method=\"%3\" action=\"%4\" autocomplete=\"off\">%5"
        "<label for=\"email\">%6</label><input id=\"email\" name=\"email\" type=\"email\" required value=\"%7\" autofocus>"
        "<label for=\"password\">%8</label><input id=\"password\" name=\"password\" type=\"password\" required>"
        "<button type=\"submit\">%9</button></form>"
        "<p class=\"alt\"><a href=\"%10\">%11</a></p>")
                                .arg(esc(tr("Sign In")), errorBlock(error), method,
                                     esc(pageUrl(QStringLiteral("/signin/submit")).toString()), hiddenFields(form),
                                     esc(tr("Email address")), esc(field(form, "email")), esc(tr("Password")),
                                     esc(tr("Sign In")))
                                .arg(esc(registration.toString(QUrl::FullyEncoded)), esc(tr("Create an account")));
    return htmlResponse(200, tr("Sign In"), content);
}

PlatformPageResponse SignInPage::registrationForm(const QUrlQuery &form, const QString &error) const
{
    // `minlength` is only a hint to the browser. The rule itself is applied by
    // AccountStore::checkPassword() on submit.
    const QString method = m_formMethod == FormMethod::post ? QStringLiteral("post") : QStringLiteral("get");
    const QString content = QStringLiteral(
        "<h1>%1</h1>%2<form method=\"%3\" action=\"%4\" autocomplete=\"off\">%5"
        "<label for=\"email\">%6</label><input id=\"email\" name=\"email\" type=\"email\" required value=\"%7\" autofocus>"
        "<label for=\"password\">%8</label><input id=\"password\" name=\"password\" type=\"password\" minlength=\"8\" required>"
        "<label for=\"password_confirmation\">%9</label>"
        "<input id=\"password_confirmation\" name=\"password_confirmation\" type=\"password\" minlength=\"8\" required>"
        "<button type=\"submit\">%10</button></form>")
                                .arg(esc(tr("Create an account")), errorBlock(error), method,
                                     esc(pageUrl(QStringLiteral("/register/submit")).toString()), hiddenFields(form),
                                     esc(tr("Email address")), esc(field(form, "email")),
                                     esc(tr("Password (at least 8 characters)")), esc(tr("Repeat the password")))
                                .arg(esc(tr("Create Account")));
    return htmlResponse(200, tr("Create an account"), content);
}

PlatformPageResponse SignInPage::accountPage() const
{
    // Fixed text with no account data, so the page can be shown without knowing who is signed in.
    const QString content =
        QStringLiteral("<h1>%1</h1><p>%2</p>")
            .arg(esc(tr("Your account")),
                 esc(tr("Your account lives on this computer. Its books, collections and reading places are kept "
                        "here and are not sent anywhere.")));
    return htmlResponse(200, tr("Your account"), content);
}

PlatformPageResponse SignInPage::forgotPasswordPage() const
{
    const QString content =
        QStringLiteral("<h1>%1</h1><p>%2</p>")
            .arg(esc(tr("Forgot your password?")),
                 esc(tr("Accounts on this computer have no email service to reset a password. Create a new account "
                        "to go on reading.")));
    return htmlResponse(200, tr("Forgot your password?"), content);
}

} // namespace tessellor
