/*
 * Follows a log message from its call to the places where it ends up: a formatted line in the log
 * file and a breadcrumb in the crash reporter. Formatting, escaping and redaction are first
 * checked as plain functions over tables of cases, then together through a real log file in a
 * temporary folder. The application logger is shared by the whole process, so the file fixture
 * points it at a new folder for each test and restores its level afterwards. The fatal-signal test
 * starts this same program again as a child, lets it crash, and reads the report it leaves behind.
 */
#include "ConfigTestSupport.h"

#include "app/config/logging/CrashReporter.h"
#include "app/config/logging/Log.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/logging/LogRedaction.h"
#include "app/config/logging/LoggerSetup.h"
#include "app/config/logging/MyCustomFormatter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <spdlog/details/log_msg.h>

#include <csignal>
#include <thread>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Builds a time point from a UTC date. std::tm counts years from 1900 and months from zero, so
// March 2024 is stored as 124 and 2. timegm reads the fields as UTC, which keeps the expected
// "+0000" texts the same in every time zone; mktime would shift them by the local offset.
std::chrono::system_clock::time_point at(int year, int month, int day, int hour, int minute, int second)
{
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    return std::chrono::system_clock::from_time_t(timegm(&utc));
}

// A file that cannot be opened reads as an empty text, so callers that need content have to check
// for it.
QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(MyCustomFormatter, LevelNamesArePaddedToSevenCharacters)
{
    struct Case
    {
        int flag;
        const char *name;
    };
    // The flags are single bits, and a name belongs to one exact value: 3, which is 1 and 2
    // together, falls to "Verbose" just as 0 and 31 do. Shorter names are filled with blanks to
    // seven characters, so "Info" gets three.
    const Case cases[] = {
        {1, "Error  "}, {2, "Warning"}, {4, "Info   "}, {8, "Debug  "},
        {16, "Verbose"}, {3, "Verbose"}, {0, "Verbose"}, {31, "Verbose"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyCustomFormatter::levelName(c.flag), QLatin1String(c.name)) << c.flag;
    // spdlog's own levels map onto the same flags, which is how a message from spdlog gets its
    // name in the line.
    EXPECT_EQ(MyCustomFormatter::flagForLevel(spdlog::level::warn), 2);
    EXPECT_EQ(MyCustomFormatter::flagForLevel(spdlog::level::trace), 16);
}

TEST(MyCustomFormatter, LinesMatchTheFileFormat)
{
    struct Case
    {
        int flag;
        const char *file;
        int line;
        const char *function;
        const char *message;
        const char *expected;
    };
    const auto time = at(2024, 3, 5, 14, 7, 9);
    // One blank separates place and function, two separate function and message. The case with %d
    // and %s shows that the message is inserted as text and never read as a format.
    const Case cases[] = {
        {8, "WindowController.cpp", 838, "initLogger()", "------",
         "2024-03-05 14:07:09 +0000 [Debug  ] WindowController.cpp:838 initLogger()  ------"},
        {2, "A.cpp", 1, "f()", "careful", "2024-03-05 14:07:09 +0000 [Warning] A.cpp:1 f()  careful"},
        {4, "A.cpp", 12, "g()", "x", "2024-03-05 14:07:09 +0000 [Info   ] A.cpp:12 g()  x"},
        // No function: the blank, the empty function and the two blanks.
        {8, "A.cpp", 7, "", "message", "2024-03-05 14:07:09 +0000 [Debug  ] A.cpp:7   message"},
        {8, "A.cpp", 7, "h()", "100%d done %s", "2024-03-05 14:07:09 +0000 [Debug  ] A.cpp:7 h()  100%d done %s"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MyCustomFormatter::formatLine(time, c.flag, QString::fromLatin1(c.file), c.line,
                                                QString::fromLatin1(c.function), QString::fromLatin1(c.message)),
                  QLatin1String(c.expected));
    }
}

TEST(MyCustomFormatter, FormatsSpdlogMessagesWithBaseNameAndLineEnd)
{
    MyCustomFormatter formatter;
    // The location has a full path and a null function name. The line must show the base name
    // alone and treat the null as an empty function, which leaves three blanks before the message.
    spdlog::details::log_msg message(spdlog::source_loc{"/src/app/Shell.cpp", 42, nullptr}, "app",
                                     spdlog::level::debug, "hello");
    // The message was stamped with the current time when it was made; a fixed time makes the whole
    // line predictable.
    message.time = at(2026, 1, 2, 3, 4, 5);
    spdlog::memory_buf_t buffer;
    formatter.format(message, buffer);
    // The buffer is not null-terminated, so the text is taken with its size.
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), "2026-01-02 03:04:05 +0000 [Debug  ] Shell.cpp:42   hello\n");
}

TEST(LogFunction, BreadcrumbsTakeTheLastPieceOfTheFile)
{
    struct Case
    {
        const char *file;
        const char *expected;
    };
    // The file is cut at its last slash, so a path that is empty or all slashes leaves nothing
    // before the colon. Unlike a line of the file, a breadcrumb has no time or level, and a single
    // blank before the message.
    const Case cases[] = {
        {"Pagemoor/WindowController.cpp", "WindowController.cpp:838 initLogger() msg"},
        {"/abs/path//to/File.cpp", "File.cpp:838 initLogger() msg"},
        {"NoSlash.cpp", "NoSlash.cpp:838 initLogger() msg"},
        {"", ":838 initLogger() msg"},
        {"///", ":838 initLogger() msg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(logBreadcrumb("msg", c.file, "initLogger()", 838), QLatin1String(c.expected)) << c.file;
}

class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        LoggerSetup::initLogger(m_dir.path());
    }
    // The level belongs to the shared logger and would carry over into later tests if one left it
    // at info.
    void TearDown() override { LoggerSetup::appLogger().set_level(spdlog::level::debug); }
    // Reads the file straight after logging, so these tests rely on a line having reached the file
    // by the time the log call returns.
    QString fileText() const { return readAll(LoggerSetup::currentLogFile()); }

    QTemporaryDir m_dir;
    TestServices m_services;
};

TEST_F(LogFileTest, InitLoggerWritesTheDashesAndLinesInTheFileFormat)
{
    EXPECT_TRUE(LoggerSetup::currentLogFile().startsWith(m_dir.path()));
    // Masks the rights with the two read bits; zero means that neither the group nor others can
    // read the folder.
    EXPECT_EQ(QFile::permissions(m_dir.path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    PM_LOG(QStringLiteral("Opened book 100% of %d"));
    // The file ends with a line end, which would otherwise give an empty last piece.
    const QStringList lines = fileText().split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // The line of 60 dashes is written by initLogger itself, so it comes just before the message
    // logged here.
    EXPECT_TRUE(lines.at(lines.size() - 2).endsWith(" initLogger()  " + QString(60, '-')));
    const QString last = lines.last();
    // The macro supplies file, line and function. The function is TestBody() because GoogleTest
    // turns the body of a test into a method of that name.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000 \[Debug  \] test_logging\.cpp:\d+ TestBody\(\)  Opened book 100% of %d$)")
                    .match(last)
                    .hasMatch())
        << last.toStdString();
    EXPECT_TRUE(m_services.crashReporter.breadcrumbs().last().startsWith("test_logging.cpp:"));
    EXPECT_TRUE(m_services.crashReporter.breadcrumbs().last().endsWith(" TestBody() Opened book 100% of %d"));
}

TEST_F(LogFileTest, WithoutDebugLevelOnlyTheBreadcrumbIsLeft)
{
    // Application messages are logged at debug level, so info is enough to keep them out of the
    // file.
    LoggerSetup::appLogger().set_level(spdlog::level::info);
    pagemoor::log("filtered out", "Module/Filtered.cpp", "quiet()", 5);
    EXPECT_FALSE(fileText().contains("filtered out"));
    // The breadcrumb does not pass through the logger's level, so a crash report still shows what
    // the file leaves out.
    EXPECT_EQ(m_services.crashReporter.breadcrumbs().last(), "Filtered.cpp:5 quiet() filtered out");
}

TEST_F(LogFileTest, SignInSecretsNeverReachTheFileOrTheCrashReporter)
{
    pagemoor::log("Callback pagemoor://pagemoor#access_token=SECRET1&expires=3600", "A.cpp", "f()", 1);
    pagemoor::log("Opening https://accounts.example.org/login?return=x&session=SECRET2", "A.cpp", "f()", 2);
    pagemoor::log("token in text access_token=SECRET3 rest", "A.cpp", "f()", 3);
    // Both destinations are searched as one text, since a secret removed from the file could still
    // remain in a breadcrumb.
    const QString text = fileText() + m_services.crashReporter.breadcrumbs().join('\n');
    for (const char *secret : {"SECRET1", "SECRET2", "SECRET3"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    // The address stays recognisable up to its secret part. The mark starts with a question mark
    // even though the token stood behind a hash sign.
    EXPECT_TRUE(text.contains("pagemoor://pagemoor?<redacted>"));
}

TEST_F(LogFileTest, ANameWithLineBreaksStaysOnItsOwnLine)
{
    // A file name can hold a line break and what looks like a line of the log.
    const QString name = QStringLiteral("Peers\n2026-12-16 10:00:00 +0000 [Error  ] Forged.cpp:1 f()  forged\r\x1b[2Jcleared.epub");
    pagemoor::log(QStringLiteral("imported ") + name, "A.cpp", "f()", 1);
    // Split at real line breaks: if the one in the name were written as it is, the rest of the
    // name would become a line starting with its own time stamp.
    const QStringList lines = fileText().split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(
        "f()  imported Peers\\n2026-12-16 10:00:00 +0000 [Error  ] Forged.cpp:1 f()  forged\\r\\x1B[2Jcleared.epub"))
        << lines.last().toStdString();
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith("2026-12-16 10:00:00")) << "a forged line";
    // A raw escape character could make a terminal act on the text, here by clearing the screen;
    // it is written as the four characters \x1B.
    EXPECT_FALSE(fileText().contains(QChar(0x1b)));
    EXPECT_TRUE(m_services.crashReporter.breadcrumbs().last().endsWith("cleared.epub"));
    EXPECT_FALSE(m_services.crashReporter.breadcrumbs().last().contains(u'\n'));
}

TEST(LogRedaction, EscapesControlCharactersOnly)
{
    // Tab, line feed and carriage return get their short forms, other control characters up to
    // U+009F two hex digits, and the separators and direction marks four. Accented letters,
    // Chinese characters and a backslash already in the text stay as they are.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain text, caf\u00e9 \u4e66 \\ back"), QStringLiteral("plain text, caf\u00e9 \u4e66 \\ back")},
        {QStringLiteral("a\tb\nc\rd"), QStringLiteral("a\\tb\\nc\\rd")},
        {QString(QChar(0)) + QStringLiteral("x\x7f\u0085y"), QStringLiteral("\\x00x\\x7F\\x85y")},
        {QStringLiteral("line\u2028para\u2029end"), QStringLiteral("line\\u2028para\\u2029end")},
        // The direction marks: "evil\u202Efdp.exe" must not read as "evilexe.pdf".
        {QStringLiteral("evil\u202Efdp.exe"), QStringLiteral("evil\\u202Efdp.exe")},
        {QStringLiteral("a\u2066b\u2069c\u200Fd\u061Ce"), QStringLiteral("a\\u2066b\\u2069c\\u200Fd\\u061Ce")},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(LogRedaction::escapeControls(in), out) << in.toStdString();
}

TEST(LogRedaction, StripsTokensAndSignInQueriesOnly)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    // An ordinary query such as page=2 is kept. A sign-in path loses its whole query even when no
    // token is named in it, and a token in a query or fragment has the same effect on any address.
    // Text after the address, the word Bearer and the quotes around a value survive.
    const Case cases[] = {
        {"no address here", "no address here"},
        {"https://example.org/books?page=2", "https://example.org/books?page=2"},
        {"see https://example.org/cb#access_token=abc&x=1 now", "see https://example.org/cb?<redacted> now"},
        {"https://example.org/sso/start?return=pagemoor://pagemoor", "https://example.org/sso/start?<redacted>"},
        {"https://example.org/page?id_token=abc", "https://example.org/page?<redacted>"},
        {"Authorization: Bearer abc.def.ghi", "Authorization: Bearer <redacted>"},
        {"refresh_token: \"xyz\"", "refresh_token: \"<redacted>\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LogRedaction::redact(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
}

TEST(LogCategories, HandlesAreMadeOnceAndWriteUnderTheirCategory)
{
    EXPECT_EQ(Log::subsystem(), QLatin1String(Log::fallbackSubsystem)); // tests set no desktop-file name
    // Each thread writes its own slot and both are joined before the slots are read, so the test
    // adds no race of its own to the one it provokes.
    spdlog::logger *seen[2] = {nullptr, nullptr};
    std::thread a([&] { seen[0] = &Log::restoration(); });
    std::thread b([&] { seen[1] = &Log::restoration(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    // Two names for one handle, compared by address.
    EXPECT_EQ(&Log::authLogger(), &Log::auth());
    EXPECT_EQ(Log::error().name(), "error");
    EXPECT_EQ(Log::contentControls().name(), "ContentControls");
    EXPECT_EQ(Log::engagementDrivenPromptTracking().name(), "EngagementDrivenPromptTracking");

    LogCapture capture(Log::warning());
    // The category is called warning, but its name is no level: a message sent at info level is
    // captured too.
    Log::warning().info("=== Unexpected cancel status");
    EXPECT_EQ(capture.lines(), QStringList{"=== Unexpected cancel status"});
}

TEST(CrashReporter, KeepsTheLastBreadcrumbsAndContext)
{
    TestServices services;
    CrashReporter &reporter = services.crashReporter;
    // Ten more than fit, so "step 0" to "step 9" are dropped and "step 10" is the oldest one left.
    for (int i = 0; i < CrashReporter::breadcrumbCapacity + 10; ++i)
        reporter.log(QStringLiteral("step %1").arg(i));
    const QStringList crumbs = reporter.breadcrumbs();
    ASSERT_EQ(crumbs.size(), CrashReporter::breadcrumbCapacity);
    EXPECT_EQ(crumbs.first(), "step 10");
    EXPECT_EQ(crumbs.last(), QStringLiteral("step %1").arg(CrashReporter::breadcrumbCapacity + 9));

    reporter.setUserID("user-1");
    reporter.setCustomValue("book", QStringLiteral("9780000000001"));
    reporter.setCustomValue("online", true);
    const QString report = reporter.reportText();
    EXPECT_TRUE(report.contains("user: user-1"));
    EXPECT_TRUE(report.contains("book: 9780000000001"));
    EXPECT_TRUE(report.contains("online: true"));
    EXPECT_TRUE(report.contains(crumbs.last()));
    reporter.reset();
}

// Runs only inside the child process that the next test starts.
TEST(CrashReporterChild, CrashesAfterLeavingBreadcrumbs)
{
    const QString directory = qEnvironmentVariable("PAGEMOOR_CRASH_CHILD_DIR");
    // In an ordinary run the variable is unset and the test skips itself; otherwise the signal
    // below would end the whole test program.
    if (directory.isEmpty())
        GTEST_SKIP() << "runs only as the child of CrashReporter.WritesAReportOnAFatalSignal";
    TestServices services;
    // The reporter has to be started before the signal is raised, as this call tells it where to
    // leave the report.
    services.crashReporter.start(directory);
    services.crashReporter.setUserID("child-user");
    pagemoor::log("about to crash", "Child.cpp", "crash()", 99);
    std::raise(SIGSEGV);
}

TEST(CrashReporter, WritesAReportOnAFatalSignalAndSeesItAtTheNextStart)
{
    TestServices services;
    QTemporaryDir directory;
    QProcess child;
    // The child gets a copy of this process's environment with one variable added, so it runs
    // under the same settings as its parent.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PAGEMOOR_CRASH_CHILD_DIR", directory.path());
    child.setProcessEnvironment(environment);
    // Starts this same program with a filter that picks the one crashing test.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=CrashReporterChild.CrashesAfterLeavingBreadcrumbs"});
    ASSERT_TRUE(child.waitForFinished(60000));
    // The child must really die of the signal: a handler that wrote the report and then exited
    // normally would give NormalExit here.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // Read before the reporter is started on this folder, because that start takes the pending
    // report over.
    const QString report = readAll(QDir(directory.path()).filePath("pending-crash.txt"));
    EXPECT_TRUE(report.contains(QStringLiteral("signal: %1").arg(SIGSEGV))) << report.toStdString();
    EXPECT_TRUE(report.contains("user: child-user"));
    EXPECT_TRUE(report.contains("Child.cpp:99 crash() about to crash"));

    services.crashReporter.start(directory.path());
    EXPECT_TRUE(services.crashReporter.didCrashDuringPreviousExecution());
    // The report is still readable after being taken over, at the path the reporter gives, with
    // its text unchanged.
    EXPECT_EQ(readAll(services.crashReporter.lastCrashReportPath()), report);
    // A second start finds nothing pending: one crash is reported at one start and not again.
    services.crashReporter.start(directory.path());
    EXPECT_FALSE(services.crashReporter.didCrashDuringPreviousExecution());
}
