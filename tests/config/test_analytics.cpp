/*
 * Follows analytics calls from the client through its loggers to where they end: the local
 * service's records, the crash reporter, the log lines and the event file. Tests that look at the
 * service or the reporter create a TestServices first, which puts both into the dependency
 * container, and then watch through a ServiceRecorder or LogCapture. Those observers must be
 * destroyed before what they observe, which declaring them later ensures. The names, the limits
 * and the printing logger are tested directly, without the services.
 */
#include "ConfigTestSupport.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsLimits.h"
#include "app/config/analytics/AppAnalytics.h"
#include "app/config/analytics/LocalAnalyticsService.h"
#include "app/config/analytics/PrintAnalyticsLogger.h"
#include "app/config/analytics/ServiceAnalyticsLogger.h"
#include "app/config/logging/CrashReporter.h"
#include "app/config/logging/Log.h"
#include "app/config/logging/LoggerSetup.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// The calls that reached the local analytics service while it lives.
class ServiceRecorder
{
public:
    // The callback holds a pointer to this recorder, so it has to be removed when the recorder
    // goes. The service must outlive the recorder, because the destructor still calls it.
    explicit ServiceRecorder(LocalAnalyticsService &service)
        : m_service(service)
        , m_id(service.addObserver(
              [this](const LocalAnalyticsService::Record &record) { m_records.push_back(record); }))
    {
    }
    ~ServiceRecorder() { m_service.removeObserver(m_id); }
    const std::vector<LocalAnalyticsService::Record> &records() const { return m_records; }

private:
    LocalAnalyticsService &m_service;
    int m_id;
    std::vector<LocalAnalyticsService::Record> m_records;
};

// Keys are padded to two digits so that their text order is their number order: key02 comes before
// key10, where key2 would come after it. Tests of which parameters survive a limit depend on this.
AnalyticsParameters numbered(int count)
{
    AnalyticsParameters parameters;
    for (int i = 0; i < count; ++i)
        parameters.insert(QStringLiteral("key%1").arg(i, 2, 10, QLatin1Char('0')), i);
    return parameters;
}

} // namespace

TEST(AnalyticsEvent, NamesRoundTripAndLookupIsExact)
{
    // The cast works because the events are numbered from 0 without gaps. Each must come back from
    // its own name, so two events cannot share one.
    for (int i = 0; i < analyticsEventCount; ++i) {
        const auto event = static_cast<AnalyticsEvent>(i);
        EXPECT_EQ(analyticsEventFromName(name(event)), event) << i;
        EXPECT_LE(name(event).size(), 40);
    }
    // The longest permitted length is really used: this name has exactly 40 characters.
    EXPECT_EQ(name(AnalyticsEvent::firestore_insufficient_permissions_error).size(), 40);
    EXPECT_EQ(name(AnalyticsEvent::book_show_three_dot_menu), "book_show_three_dot_menu");
    EXPECT_EQ(name(AnalyticsEvent::app_memory_pressure_normal), "app_memory_pressure_normal");
    // Adding or removing an event means changing this number too.
    EXPECT_EQ(analyticsEventCount, 143);

    // Each miss is close to a real name: another case, a space at the end, a hyphen for an
    // underscore. The lookup must neither trim nor fold case.
    const char *misses[] = {"Book_delete", "book_delete ", "book-delete", "", "cc_reset"};
    for (const char *miss : misses)
        EXPECT_EQ(analyticsEventFromName(QString::fromLatin1(miss)), std::nullopt) << miss;
    EXPECT_EQ(analyticsEventFromName("CC_Reset"), AnalyticsEvent::CC_Reset);

    EXPECT_EQ(crashLogMessageCount, 25);
    for (int i = 0; i < crashLogMessageCount; ++i) {
        const auto message = static_cast<CrashLogMessage>(i);
        EXPECT_EQ(crashLogMessageFromName(name(message)), message);
    }
    EXPECT_EQ(crashLogMessageFromName("app_will_resign_active"), CrashLogMessage::app_will_resign_active);
    // Events and crash log messages have separate sets of names; an event's name is no message.
    EXPECT_EQ(crashLogMessageFromName("book_delete"), std::nullopt);

    QSet<AnalyticsEvent> set{AnalyticsEvent::book_delete, AnalyticsEvent::book_delete, AnalyticsEvent::CC_Reset};
    EXPECT_EQ(set.size(), 2);
}

TEST(AnalyticsLimits, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(AnalyticsLimits::truncated("abcdef", 3), "abc");
    EXPECT_EQ(AnalyticsLimits::truncated("abc", 3), "abc");
    // "e" with a combining acute accent is one character; so is a flag.
    const QString accented = QStringLiteral("e\u0301e\u0301e\u0301");
    // The text has three characters in six UTF-16 units. Cutting to 2 must leave four units, each
    // accent still with its letter.
    EXPECT_EQ(AnalyticsLimits::truncated(accented, 2), QStringLiteral("e\u0301e\u0301"));
    // Two flags, each made of two code points and so of four UTF-16 units. A cut to 1 leaves four
    // of the eight units; a cut by code points would leave half a flag.
    const QString flags = QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7");
    EXPECT_EQ(AnalyticsLimits::truncated(flags, 1), QStringLiteral("\U0001F1E9\U0001F1EA"));
}

TEST(ServiceAnalyticsLogger, SendsAtMost25ParametersWithCutKeysAndTexts)
{
    TestServices services;
    struct Case
    {
        int count;
        int sent;
        int warnings;
    };
    // 25 is the last count that passes whole. Both 26 and 30 give one warning, so the warning is
    // per event, not per dropped parameter.
    const Case cases[] = {{0, 0, 0}, {25, 25, 0}, {26, 25, 1}, {30, 25, 1}};
    const AnalyticsClient analytics = dependency<AnalyticsClient>();
    for (const Case &c : cases) {
        // A new recorder and capture for each pass start the counts at zero and detach themselves
        // at its end.
        ServiceRecorder recorder(services.analyticsService);
        LogCapture warnings(Log::warning());
        analytics.log(AnalyticsEvent::search_perform, numbered(c.count));
        ASSERT_EQ(recorder.records().size(), 1u);
        EXPECT_EQ(recorder.records().front().name, "search_perform");
        EXPECT_EQ(recorder.records().front().parameters.size(), c.sent) << c.count;
        EXPECT_EQ(warnings.lines().size(), c.warnings) << c.count;
        if (c.count > 25) {
            EXPECT_EQ(recorder.records().front().parameters.lastKey(), "key24"); // the map's order
        }
    }

    ServiceRecorder recorder(services.analyticsService);
    // Both keys below have 45 characters and become this one when cut to 40. They are visited in
    // key order, AAAAA before BBBBB, so the second value replaces the first and four parameters
    // arrive as three.
    const QString longKey = QString(40, 'k');
    AnalyticsParameters parameters;
    parameters.insert(longKey + "AAAAA", QStringLiteral("first"));
    parameters.insert(longKey + "BBBBB", QStringLiteral("second"));
    parameters.insert("text", QString(150, 'x'));
    parameters.insert("number", 123456789012345LL);
    analytics.log(AnalyticsEvent::book_info, parameters);
    const AnalyticsParameters sent = recorder.records().front().parameters;
    EXPECT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.value(longKey), "second"); // two keys alike in their first 40: one entry, the later value
    // Texts are cut to 100 characters; the number beside it arrives unchanged.
    EXPECT_EQ(sent.value("text").toString(), QString(100, 'x'));
    EXPECT_EQ(sent.value("number").toLongLong(), 123456789012345LL);
}

TEST(ServiceAnalyticsLogger, DebugLineShowsEveryParameterUncut)
{
    LogCapture debug(LoggerSetup::appLogger());
    // 26 numbered parameters are already one more than the service takes, and the text is longer
    // than its 100 characters, so a line built after the cutting would lack key25 and part of the
    // text.
    AnalyticsParameters parameters = numbered(26);
    parameters.insert("search.text", QString(120, 'q'));
    dependency<AnalyticsClient>().log(AnalyticsEvent::search_perform, parameters);
    ASSERT_EQ(debug.lines().size(), 1);
    const QString line = debug.lines().first();
    EXPECT_TRUE(line.startsWith("Event search_perform [key00: 0, ")) << line.toStdString();
    EXPECT_TRUE(line.contains("key25: 25"));
    EXPECT_TRUE(line.contains("search.text: " + QString(120, 'q')));
}

TEST(ServiceAnalyticsLogger, UserCrashContextAndErrorsReachTheCrashReporter)
{
    TestServices services;
    CrashReporter &reporter = services.crashReporter;
    ServiceRecorder recorder(services.analyticsService);
    LogCapture debug(LoggerSetup::appLogger());
    const AnalyticsClient analytics = dependency<AnalyticsClient>();

    // One call must reach three places: the crash reporter, the analytics service and the debug
    // log.
    analytics.setUser("user-42");
    EXPECT_EQ(reporter.userID(), "user-42");
    EXPECT_EQ(services.analyticsService.userID(), "user-42");
    EXPECT_EQ(debug.lines(), QStringList{"userID set: user-42"});

    analytics.setCrashContextString("9780000000001", "fqid");
    // The reporter keeps its values as text, so a bool is read back as "true".
    analytics.setCrashContextBool(true, "online");
    EXPECT_EQ(reporter.customValue("fqid"), "9780000000001");
    EXPECT_EQ(reporter.customValue("online"), "true");

    // Breadcrumbs go to the reporter alone; the count taken here shows that the call adds no log
    // line.
    const int before = debug.lines().size();
    analytics.crashLogPrint(CrashLogMessage::app_did_become_active);
    EXPECT_EQ(reporter.breadcrumbs().last(), "app_did_become_active");
    EXPECT_EQ(debug.lines().size(), before); // nothing logged

    // The error's domain, code and message are joined by spaces. The log line and the reporter's
    // entry have the same text, and only the log line has a prefix.
    analytics.logNonFatalException(NonFatalError{"NetworkErrorDomain", 1001, "No connection"});
    EXPECT_EQ(debug.lines().last(), "NonFatalException: NetworkErrorDomain 1001 No connection");
    EXPECT_EQ(reporter.recordedErrors().last(), "NetworkErrorDomain 1001 No connection");

    // The value comes before the name. They have limits of their own, 24 characters for the value
    // and 36 for the name, so 30 and 40 are both cut.
    AnalyticsClient::serviceLogger().setUserProperty(QString(30, 'v'), QString(40, 'n'));
    const auto &property = recorder.records().back();
    EXPECT_EQ(property.kind, LocalAnalyticsService::Record::Kind::userProperty);
    EXPECT_EQ(property.value, QString(24, 'v'));
    EXPECT_EQ(property.name, QString(36, 'n'));
    reporter.reset();
}

TEST(AppAnalytics, FrameworkEventsPassByNameAndUnknownOnesAreDropped)
{
    TestServices services;
    ServiceRecorder recorder(services.analyticsService);
    LogCapture errors(Log::error());
    AppAnalytics sink;

    sink.logTessellorEvent("tts_play", {{"book.fqid", "123"}});
    ASSERT_EQ(recorder.records().size(), 1u);
    EXPECT_EQ(recorder.records().front().name, "tts_play");
    EXPECT_EQ(recorder.records().front().parameters.value("book.fqid"), QStringLiteral("123"));

    // Names are matched exactly here too: the upper-case one adds no record, only a line in the
    // error log.
    sink.logTessellorEvent("TTS_PLAY", {});
    EXPECT_EQ(recorder.records().size(), 1u);
    EXPECT_EQ(errors.lines(), QStringList{"Unknown analytics event: TTS_PLAY"});

    sink.setTessellorCrashContextString("chapter", "3");
    sink.setTessellorCrashContextBool("offline", false);
    EXPECT_EQ(services.crashReporter.customValue("chapter"), "3");
    EXPECT_EQ(services.crashReporter.customValue("offline"), "false");
}

TEST(AppAnalytics, UsesTheAnalyticsClientOfItsScope)
{
    // The replaced log function writes to this list by reference, so the list is declared before
    // the sink and outlives it.
    QStringList seen;
    std::unique_ptr<AppAnalytics> sink;
    withDependencies(
        [&](DependencyValues &values) {
            // A copy of the live client with only its log function replaced; its other functions
            // stay as they were.
            AnalyticsClient client = AnalyticsClient::liveValue();
            client.log = [&](AnalyticsEvent event, const AnalyticsParameters &) { seen.append(name(event)); };
            values.set<AnalyticsClient>(client);
        },
        [&] { sink = std::make_unique<AppAnalytics>(); });
    // The scope has ended by now, yet the event reaches the replaced client: the sink takes its
    // client when it is made, not at each call.
    sink->logTessellorEvent("page_load_avg_speed", {});
    EXPECT_EQ(seen, QStringList{"page_load_avg_speed"});
}

TEST(LocalAnalyticsService, WritesJsonLinesOnlyWhenTurnedOn)
{
    TestServices services;
    // A file left by something earlier would make the checks for its absence fail.
    QFile::remove(services.analyticsService.eventFilePath());
    dependency<AnalyticsClient>().log(AnalyticsEvent::book_delete, {});
    EXPECT_FALSE(QFile::exists(services.analyticsService.eventFilePath()));

    // Writing needs both this setting and start(). The event with fqid 0 is logged with the
    // setting alone and must create no file; the one with fqid 1 follows start() and is written.
    QSettings().setValue(LocalAnalyticsService::writeEventFileKey, true);
    // Not before the application started collecting.
    dependency<AnalyticsClient>().log(AnalyticsEvent::book_delete, {{"fqid", "0"}});
    EXPECT_FALSE(QFile::exists(services.analyticsService.eventFilePath()));
    services.analyticsService.start();
    dependency<AnalyticsClient>().log(AnalyticsEvent::book_delete, {{"fqid", "1"}});
    // The setting is removed before the first ASSERT after it was set, because a failed ASSERT
    // leaves the test at once and would leave file writing on for later tests.
    QSettings().remove(LocalAnalyticsService::writeEventFileKey);
    QFile file(services.analyticsService.eventFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The service is still running, so the line must be in the file when log returns, not only
    // once the service ends.
    const QByteArray line = file.readAll();
    EXPECT_TRUE(line.contains("\"event\":\"book_delete\"")) << line.constData();
    EXPECT_TRUE(line.contains("\"fqid\":\"1\""));
    // Neither the group nor others may read the recorded events.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(PrintAnalyticsLogger, PrintsOneLinePerCallAndPerParameter)
{
    QTemporaryFile output;
    ASSERT_TRUE(output.open());
    // fclose() below closes the descriptor it was given. The stream gets a duplicate, so the
    // temporary file's own handle stays open for reading.
    std::FILE *stream = fdopen(dup(output.handle()), "w");
    PrintAnalyticsLogger printer(stream);
    printer.logEvent(AnalyticsEvent::toc_select, {{"a", 1}, {"b", "two"}});
    printer.setUserID("u");
    printer.setUserProperty("v", "n");
    printer.setCrashContext(true, "k");
    printer.crashLog(CrashLogMessage::reader_hide_toolbars, "detail");
    printer.logNonFatalException(NonFatalError{"D", 7, "broken"});
    // Closing writes out what the stream still buffers; without it the file could be read back
    // incomplete.
    std::fclose(stream);
    // The duplicate shares its file position with the original, which now stands at the end of
    // what was written.
    output.seek(0);
    // The last line break would give an empty entry at the end; skipping empty parts leaves just
    // the printed lines. The parameters come in key order, a before b.
    EXPECT_EQ(QString::fromUtf8(output.readAll()).split('\n', Qt::SkipEmptyParts),
              (QStringList{
                  "ANALYTICS: Logging analytics event toc_select",
                  "   w/data: a = 1",
                  "   w/data: b = two",
                  "ANALYTICS: Set user ID [u]",
                  "ANALYTICS: Set analytics user property v for name n",
                  "ANALYTICS: Set crash context true for key k",
                  "ANALYTICS: Crash log message: reader_hide_toolbars - detail",
                  "ANALYTICS: Log Non-Fatal Exception: D 7 broken",
              }));
}
