#include "ConfigTestSupport.h"

#include "app/config/clients/AppStorageRootEntityClient.h"
#include "app/config/clients/DateClient.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/clients/UserDefaultsClient.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/settings/LanguageCode.h"

#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

using namespace pagemoor;

TEST(DependencyValues, TestsRunInTheTestContext)
{
    EXPECT_EQ(DependencyValues::defaultContext(), DependencyContext::test);
    EXPECT_EQ(dependency<LanguageCode>().getCurrent(), "en");
}

TEST(DependencyValues, ScopesOverrideAndRestore)
{
    const auto fixedClock = [](int year) {
        return DateClient{[year] { return QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC); }};
    };
    const QDateTime before = dependency<DateClient>().now();
    EXPECT_GE(before.date().year(), 2024);

    withDependencies([&](DependencyValues &values) { values.set<DateClient>(fixedClock(2001)); },
                     [&] {
                         EXPECT_EQ(dependency<DateClient>().now().date().year(), 2001);
                         DependencyScope inner([&](DependencyValues &values) { values.set<DateClient>(fixedClock(2002)); });
                         EXPECT_EQ(dependency<DateClient>().now().date().year(), 2002);
                     });
    EXPECT_NE(dependency<DateClient>().now().date().year(), 2001);

    // The context can be chosen for a scope: live language instead of "en".
    DependencyScope live([](DependencyValues &values) { values.setContext(DependencyContext::live); });
    EXPECT_EQ(dependency<LanguageCode>().getCurrent(), LanguageCode::liveValue().getCurrent());
}

TEST(DependencyValues, DeclarationKeepsTheScopeItWasMadeIn)
{
    struct ViewModel
    {
        Dependency<DateClient> date;
    };
    std::unique_ptr<ViewModel> model;
    withDependencies(
        [](DependencyValues &values) {
            values.set<DateClient>(DateClient{[] { return QDateTime(QDate(1999, 12, 31), QTime(), Qt::UTC); }});
        },
        [&] { model = std::make_unique<ViewModel>(); });
    EXPECT_EQ(model->date->now().date().year(), 1999);

    // An override where it is read wins over the one it was made with.
    withDependencies(
        [](DependencyValues &values) {
            values.set<DateClient>(DateClient{[] { return QDateTime(QDate(2010, 1, 1), QTime(), Qt::UTC); }});
        },
        [&] { EXPECT_EQ(model->date->now().date().year(), 2010); });
}

TEST(DependencyClients, UnimplementedOperationsReportAndReturnNeutralValues)
{
    IssueCollector issues;
    UserDefaultsClient partial; // only the defaults of the record
    EXPECT_EQ(partial.string(QStringLiteral("k")), std::nullopt);
    EXPECT_FALSE(partial.boolean(QStringLiteral("k")));
    EXPECT_EQ(partial.integer(QStringLiteral("k")), 0);

    const AppStorageRootEntityClient root = dependency<AppStorageRootEntityClient>();
    EXPECT_EQ(root.getText(QStringLiteral("k")), QString());
    EXPECT_FALSE(root.getBool(QStringLiteral("k")));
    root.set(QByteArray("x"), QStringLiteral("k"));
    EXPECT_EQ(root.getOrCreateChild(QStringLiteral("c")), nullptr);

    EXPECT_EQ(issues.messages(), (QStringList{
                                     "Unimplemented: 'UserDefaultsClient.string'",
                                     "Unimplemented: 'UserDefaultsClient.bool'",
                                     "Unimplemented: 'UserDefaultsClient.integer'",
                                     "Unimplemented: 'AppStorageRootEntityClient.getText'",
                                     "Unimplemented: 'AppStorageRootEntityClient.getBool'",
                                     "Unimplemented: 'AppStorageRootEntityClient.set'",
                                     "Unimplemented: 'AppStorageRootEntityClient.getOrCreateChild'",
                                 }));
}

TEST(DependencyClients, UnimplementedWithoutAScopedReporterGoesToTheDefaultOne)
{
    // The built-in default logs and the call returns.
    UserDefaultsClient partial;
    EXPECT_EQ(partial.integer(QStringLiteral("k")), 0);

    // A program's own default receives the issue, with where the operation was declared.
    std::vector<Issue> seen;
    IssueReporting::setDefaultReporter([&](const Issue &issue) { seen.push_back(issue); });
    EXPECT_FALSE(partial.boolean(QStringLiteral("k")));
    IssueReporting::setDefaultReporter({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().message, "Unimplemented: 'UserDefaultsClient.bool'");
    EXPECT_TRUE(QString::fromUtf8(seen.front().location.file_name()).endsWith("UserDefaultsClient.h"));
}

TEST(UserDefaultsClient, ReadsWritesAndRemovesInTheIsolatedStore)
{
    // The test programs run with their own home, so this is never a person's store.
    EXPECT_TRUE(QSettings().fileName().startsWith(qEnvironmentVariable("HOME")));
    const UserDefaultsClient defaults = dependency<UserDefaultsClient>();
    const QString key = QStringLiteral("DependencyTest/Key");

    EXPECT_FALSE(defaults.getValue(key).isValid());
    EXPECT_FALSE(defaults.boolean(key));
    EXPECT_EQ(defaults.integer(key), 0);
    EXPECT_EQ(defaults.string(key), std::nullopt);
    EXPECT_EQ(defaults.data(key), std::nullopt);

    defaults.set(QStringLiteral("hello"), key);
    EXPECT_EQ(defaults.string(key), QStringLiteral("hello"));
    EXPECT_EQ(defaults.data(key), std::nullopt); // text is not bytes

    defaults.set(QVariant(), key); // nothing removes, like removeObject
    EXPECT_FALSE(defaults.getValue(key).isValid());

    defaults.set(QByteArray("\x01\x02", 2), key);
    EXPECT_EQ(defaults.data(key), QByteArray("\x01\x02", 2));
    defaults.removeObject(key);
    EXPECT_EQ(defaults.data(key), std::nullopt);

    defaults.set(true, key);
    EXPECT_TRUE(defaults.boolean(key));
    defaults.set(42, key);
    EXPECT_EQ(defaults.integer(key), 42);
    EXPECT_EQ(defaults.string(key), QStringLiteral("42"));
    defaults.removeObject(key);
}

TEST(LanguageCode, ResolvesPreferredLocalizationThenLocale)
{
    struct Case
    {
        QStringList preferred;
        QString locale;
        QString expected;
    };
    const Case cases[] = {
        {{}, "pt_BR", "pt-BR"},
        {{"de", "en"}, "en_US", "de"},
        {{}, "en", "en"},
        {{"fr"}, "", "fr"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LanguageCode::resolve(c.preferred, c.locale), c.expected) << c.locale.toStdString();
    EXPECT_FALSE(LanguageCode::preferredLocalizations().isEmpty());
}

TEST(DateClient, ReadsTheClockOnEveryCall)
{
    const DateClient date = dependency<DateClient>();
    const QDateTime first = date.now();
    QThread::msleep(20);
    EXPECT_GT(date.now(), first);
}

TEST(OpenURLClient, HandsOnlyPlainWebAndMailAddressesToTheDesktop)
{
    struct Case
    {
        const char *url;
        const char *opened; // null: refused
    };
    const Case cases[] = {
        {"https://example.org/help", "https://example.org/help"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://EXAMPLE.ORG", "https://example.org"},
        {"mailto:help@example.org", "mailto:help@example.org"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
        {"fqk://book/123", nullptr},
        {"https://", nullptr},
        {"smb://server/share", nullptr},
        // A user name or a password: refused, however the address looks.
        {"https://user:secret@example.org/", nullptr},
        {"https://bank.example.org@elsewhere.example/", nullptr},
        {"http://user@example.org/", nullptr},
        // Mail: the address, the subject and the text, nothing else.
        {"mailto:help@example.org?subject=Hello%20there&body=Line%0Atwo&attach=/home/me/.ssh/id_rsa&cc=x@example.org",
         "mailto:help@example.org?subject=Hello%20there&body=Line%0Atwo"},
        {"mailto:help@example.org?Attach=%2Fetc%2Fpasswd&BODY=text", "mailto:help@example.org?body=text"},
        {"mailto:a@example.org,b@example.org?bcc=c@example.org", "mailto:a@example.org,b@example.org"},
        {"mailto:?to=x@example.org", nullptr},
        // The address is an address: an encoded "?" or "=" in it, a space, or no "@" is refused.
        {"mailto:help@example.org%3Fcc%3Dx@example.org", nullptr},
        {"mailto:help%3Fattach%3D%2Fetc%2Fpasswd@example.org", nullptr},
        {"mailto:help@example.org%26bcc=x@example.org", nullptr},
        {"mailto:help%20me@example.org", nullptr},
        {"mailto:nobody", nullptr},
        {"mailto:a@example.org,,b@example.org", nullptr},
        {"mailto:o'brien+books@mail.example.org", "mailto:o'brien+books@mail.example.org"},
    };
    for (const Case &c : cases) {
        const auto opened = OpenURLClient::openable(QUrl(QString::fromLatin1(c.url)));
        if (!c.opened) {
            EXPECT_FALSE(opened) << c.url << " opened as " << (opened ? opened->toString().toStdString() : "");
            continue;
        }
        ASSERT_TRUE(opened) << c.url;
        EXPECT_EQ(opened->toString(QUrl::FullyEncoded), QLatin1String(c.opened)) << c.url;
    }

    // A refused address never reaches the desktop and the call returns.
    dependency<OpenURLClient>().open(QUrl(QStringLiteral("file:///etc/passwd")));
}
