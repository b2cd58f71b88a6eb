/*
 * Makes the account pages' scheme known to the web engine and answers requests for it with pages
 * from the session's platform. Each request starts a coroutine that waits for the platform, then
 * ends the job with a failure, a redirect or a body. Job and handler are held weakly, since either
 * can go during the wait.
 */
#include "app/account/PlatformPageScheme.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/SessionKey.h"
#include "tessellor/core/Session.h"
#include "tessellor/platform/Platform.h"
#include "tessellor/platform/PlatformPage.h"

#include <QBuffer>
#include <QPointer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <QCoroTask>

namespace pagemoor {

void registerPlatformPageScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(tessellor::kPlatformPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so the pages behave as served over https; not local, so they
    // reach no file.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PlatformPageSchemeHandler::PlatformPageSchemeHandler(RedirectTaker takeRedirect, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_takeRedirect(std::move(takeRedirect))
{
}

void PlatformPageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const auto platform = dependency<SessionKey>()->platform();
    if (!platform) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    tessellor::PlatformPageRequest request;
    request.url = job->requestUrl();
    request.method = job->requestMethod();
    // The job ends with its page or its browser; its answer is given only
    // while it lives.
    [](QPointer<QWebEngineUrlRequestJob> job, std::shared_ptr<tessellor::Platform> platform,
       tessellor::PlatformPageRequest request, QPointer<PlatformPageSchemeHandler> self)
        -> QCoro::Task<> {
        const tessellor::PlatformPageResponse response
            = co_await platform->handlePage(request);
        if (!job)
            co_return;
        if (response.redirect.isValid()) {
            // The taker is asked before the scheme is tested, because the test below would deny an
            // address of another scheme. Failing the job keeps the page from following an address
            // that was taken.
            if (self && self->m_takeRedirect && self->m_takeRedirect(response.redirect)) {
                job->fail(QWebEngineUrlRequestJob::RequestAborted);
                co_return;
            }
            if (response.redirect.scheme() != QLatin1String(tessellor::kPlatformPageScheme)) {
                // Only the platform's own pages are followed.
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
                co_return;
            }
            job->redirect(response.redirect);
            co_return;
        }
        // An error that brings its own page is still shown: a 403 with a body is replied as usual,
        // a 404 without one fails the job.
        if (response.status >= 400 && response.body.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            co_return;
        }
        // The job is the buffer's parent, so the data lasts as long as the engine can read it.
        auto *buffer = new QBuffer(job);
        buffer->setData(response.body);
        buffer->open(QIODevice::ReadOnly);
        // Everything goes in as arguments, not captures: by-value parameters live in the
        // coroutine's frame, while captures would end with this temporary lambda at the first
        // suspension.
        job->reply(response.contentType, buffer);
    }(job, platform, request, this);
}

} // namespace pagemoor
