// A platform over temporary folders, a brand configuration with its own
// scheme, the sign-in page as the platform's address, and a stand-in
// browser window that records what it was asked to show.
#pragma once

#include "tessellor/platform/PlatformFixture.h"

#include "app/account/UserViewModel.h"
#include "app/account/WebAuthenticationSession.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "tessellor/platform/local/SignInPage.h"

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QDir>
#include <QTest>
#include <QUrlQuery>

namespace accounttest {

using namespace pagemoor;

// A browser window that shows nothing: it remembers its page and answers
// when told to.
class FakeBrowser : public pagemoor::WebAuthenticationSession
{
public:
    // Shared by the fixture and the FakeBrowser, so a test can still read the counts and the
    // address after the model has destroyed its window.
    struct Record
    {
        QUrl url;
        QString scheme;
        int started = 0;
        int cancelled = 0;
        pagemoor::WebAuthenticationSession::Completion completion;
    };

    FakeBrowser(std::shared_ptr<Record> record) : m_record(std::move(record)) { }
    bool start() override
    {
        ++m_record->started;
        return true;
    }
    // Drops the completion as well, so a cancelled attempt can no longer be answered through the
    // record; calling the empty function would throw std::bad_function_call.
    void cancel() override
    {
        ++m_record->cancelled;
        m_record->completion = nullptr;
    }

private:
    std::shared_ptr<Record> m_record;
};

class AccountFixture : public tessellor::testing::PlatformFixture
{
protected:
    static constexpr const char *kScheme = "pagemoorapp";

    void SetUp() override
    {
        auto config = std::make_shared<MockAppConfiguration>();
        config->values().brand = QStringLiteral("Moorbrand");
        config->values().urlScheme = QString::fromLatin1(kScheme);
        // The configuration is in place before the base fixture's set-up runs, so what that builds
        // finds this brand and scheme.
        tessellor::TessellorSession::configure(config, false);
        PlatformFixture::SetUp();
        m_dependencies = std::make_unique<DependencyScope>([this](DependencyValues &values) {
            LocationsClient locations;
            // A coroutine without captures: captures would live in the lambda object and not in
            // the coroutine's frame, and could be gone by the time it runs.
            locations.getOpalgateUrl
                = [](const QString &, const QString &returnAddress) -> LocationsClient::Result {
                co_return tessellor::SignInPage::signInUrl(returnAddress).toString();
            };
            values.set<LocationsClient>(locations);
            // Starts from the live client and replaces just the two functions that the tests count
            // with; the rest keeps its live behaviour.
            AnalyticsClient analytics = AnalyticsClient::liveValue();
            analytics.log = [this](AnalyticsEvent event, const AnalyticsParameters &) {
                m_events << int(event);
            };
            analytics.logNonFatalException = [this](const NonFatalError &) { ++m_nonFatal; };
            values.set<AnalyticsClient>(analytics);
        });
    }

    void TearDown() override
    {
        // The model goes first, while the session it was built on and the replaced clients still
        // exist. The dependency scope goes last, so that the platform's tear-down also runs with
        // the replacements.
        m_model.reset();
        PlatformFixture::TearDown();
        m_dependencies.reset();
    }

    // The view model, with the stand-in browser.
    pagemoor::UserViewModel &model()
    {
        if (!m_model) {
            m_model = std::make_unique<pagemoor::UserViewModel>(tessellor::TessellorSession::shared());
            // The factory captures copies of the shared pointers instead of the fixture, so it
            // keeps the record and the counter alive by itself.
            auto record = m_browser;
            auto count = m_browsers;
            m_model->setWebAuthenticationSessionFactory(
                [record, count](const QUrl &url, const QString &scheme, QWidget *,
                                pagemoor::WebAuthenticationSession::Completion completion) {
                    // All windows of a test share one record: the address, scheme and completion
                    // are those of the latest request, while started and cancelled add up over all
                    // of them.
                    ++*count;
                    record->url = url;
                    record->scheme = scheme;
                    record->completion = std::move(completion);
                    return std::make_unique<FakeBrowser>(record);
                });
        }
        return *m_model;
    }

    // What the sign-in page sends the browser to after `account` signed in
    // on the page at `page`.
    QUrl answerFor(const QUrl &page, const tessellor::PlatformAccount &account,
                   const QString &password = QString::fromLatin1(kPassword))
    {
        // Begins with the page's own query, so its parameters travel with the form: a page with
        // ?a=1 is submitted as ?a=1&email=...&password=...
        QUrlQuery form(page);
        form.addQueryItem(QStringLiteral("email"), account.email);
        form.addQueryItem(QStringLiteral("password"), password);
        QUrl submit = page;
        submit.setPath(QStringLiteral("/signin/submit"));
        submit.setQuery(form);
        tessellor::PlatformPageRequest request;
        request.url = submit;
        return tessellor::testing::await(m_platform->signInPage().handle(request)).redirect;
    }

    // Goes through model(), so the first call creates the model if the test has not done so yet.
    [[nodiscard]] bool waitForStatus(pagemoor::UserViewModel::Status status)
    {
        return testsupport::waitFor([&] { return model().status().value() == status; }, 5000);
    }

    // Where a screenshot of the test is saved for eyes.
    static QString shotPath(const QString &name)
    {
        return testsupport::artifactPath(name + QStringLiteral(".png"));
    }

    std::unique_ptr<DependencyScope> m_dependencies;
    std::unique_ptr<pagemoor::UserViewModel> m_model;
    std::shared_ptr<FakeBrowser::Record> m_browser = std::make_shared<FakeBrowser::Record>();
    std::shared_ptr<int> m_browsers = std::make_shared<int>(0);
    // The logged analytics events as integers, in the order they came.
    QList<int> m_events;
    int m_nonFatal = 0;
};

} // namespace accounttest
