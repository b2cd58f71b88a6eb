/*
 * Keeps the program's recent steps and keys in static memory, so that a fatal signal can be
 * answered by copying ready bytes to a file. The logging and key methods do the costly work
 * beforehand: they redact, encode and store, and publishKeys turns the maps into flat text. The
 * handler calls writeReport on that memory, and reportText runs the same function on a temporary
 * file. A report left under the pending name tells the next start that the run before it crashed.
 */
#include "app/config/logging/CrashReporter.h"

#include "app/config/logging/LogRedaction.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace pagemoor {

namespace {

constexpr int keysBytes = 16 * 1024;
constexpr int pathBytes = 4096;
constexpr int errorCapacity = 32;
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Everything the signal handler reads lives in static storage and is written
// before a crash can need it.
struct Slot
{
    std::atomic<int> length{0};
    char bytes[CrashReporter::breadcrumbBytes];
};
Slot g_breadcrumbs[CrashReporter::breadcrumbCapacity];
// Counts the breadcrumbs logged since the last reset and is not capped; the remainder by the
// capacity picks the slot.
std::atomic<unsigned long long> g_breadcrumbCount{0};

// Two buffers of "key: value" lines; the handler reads the published one.
char g_keys[2][keysBytes];
std::atomic<int> g_keysLength[2];
std::atomic<int> g_publishedKeys{0};

// Kept as encoded bytes because building a path from a QString inside the handler could allocate.
char g_reportPath[pathBytes];
std::atomic<bool> g_handlersInstalled{false};

std::mutex g_mutex; // guards the maps below (not used by the handler)
QMap<QString, QString> g_customValues;
QString g_userID;
QStringList g_errors;

void writeAll(int fd, const char *bytes, size_t length)
{
    // write may accept only part of the bytes, so the loop goes on with the rest and gives up on
    // an error or a zero result.
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, long long number)
{
    char digits[24];
    int at = sizeof(digits);
    const bool negative = number < 0;
    // Negated as unsigned, since the smallest long long has no positive counterpart.
    unsigned long long value = negative ? 0ULL - static_cast<unsigned long long>(number)
                                        : static_cast<unsigned long long>(number);
    // Digits are filled in from the end of the buffer: -42 puts '2' at 23, '4' at 22 and '-' at
    // 21, then writes 3 bytes. Stopping at index 1 leaves room for the sign.
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && at > 1);
    if (negative)
        digits[--at] = '-';
    writeAll(fd, digits + at, sizeof(digits) - at);
}

// Only async-signal-safe calls from here on.
void writeReport(int fd, int signal)
{
    writeText(fd, "Crash report\nsignal: ");
    writeNumber(fd, signal);
    writeText(fd, "\n\n[keys]\n");
    const int published = g_publishedKeys.load();
    writeAll(fd, g_keys[published], static_cast<size_t>(g_keysLength[published].load()));
    writeText(fd, "\n[breadcrumbs]\n");
    const unsigned long long count = g_breadcrumbCount.load();
    // With 130 breadcrumbs logged, first is 2, and the loop reads slots 2 to 127, then 0 and 1,
    // which is oldest to newest.
    const unsigned long long first = count > CrashReporter::breadcrumbCapacity
                                         ? count - CrashReporter::breadcrumbCapacity
                                         : 0;
    for (unsigned long long i = first; i < count; ++i) {
        const Slot &slot = g_breadcrumbs[i % CrashReporter::breadcrumbCapacity];
        writeAll(fd, slot.bytes, static_cast<size_t>(slot.length.load()));
        writeText(fd, "\n");
    }
}

extern "C" void handleFatalSignal(int signal)
{
    if (g_reportPath[0] != '\0') {
        const int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeReport(fd, signal);
            ::close(fd);
        }
    }
    // The handler was installed to run once: the signal now ends the process.
    ::raise(signal);
}

void installHandlers()
{
    // The exchange lets just one caller through, so later starts leave the handlers alone.
    if (g_handlersInstalled.exchange(true))
        return;
    // A stack of its own, so a stack overflow can still be reported.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_handler = handleFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, so the raise at the handler's end kills
    // the process instead of running the handler again. SA_ONSTACK selects the alternate stack.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int signal : fatalSignals)
        ::sigaction(signal, &action, nullptr);
}

QString pendingReportName()
{
    return QStringLiteral("pending-crash.txt");
}

QString lastReportName()
{
    return QStringLiteral("last-crash.txt");
}

} // namespace

void CrashReporter::start(const QString &directory)
{
    QString folder = directory;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/crashes");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_directory = folder;

    const QString pending = QDir(folder).filePath(pendingReportName());
    const QString last = QDir(folder).filePath(lastReportName());
    m_crashedLastRun = QFile::exists(pending);
    if (m_crashedLastRun) {
        // QFile::rename refuses to overwrite an existing file, so the older report has to go
        // first.
        QFile::remove(last);
        QFile::rename(pending, last);
    }

    const QByteArray path = QFile::encodeName(pending);
    // Leaves one byte for the terminator that open needs.
    const auto length = std::min<qsizetype>(path.size(), pathBytes - 1);
    std::memcpy(g_reportPath, path.constData(), static_cast<size_t>(length));
    g_reportPath[length] = '\0';
    // Installed after the path is in place, because the handler writes nothing while the path is
    // empty.
    installHandlers();
    m_started = true;
}

QString CrashReporter::lastCrashReportPath() const
{
    if (!m_crashedLastRun)
        return QString();
    return QDir(m_directory).filePath(lastReportName());
}

void CrashReporter::log(const QString &line)
{
    // Redacted and encoded here, so the handler can copy the bytes as they are.
    const QByteArray bytes = LogRedaction::redact(line).toUtf8();
    const unsigned long long index = g_breadcrumbCount.fetch_add(1);
    // Index 130 lands in slot 2 and replaces breadcrumb 2.
    Slot &slot = g_breadcrumbs[index % breadcrumbCapacity];
    // Zero while the bytes change, so a reader that loads the length during the copy gets an empty
    // line; the real length is stored last.
    slot.length.store(0);
    const int length = static_cast<int>(std::min<qsizetype>(bytes.size(), breadcrumbBytes));
    std::memcpy(slot.bytes, bytes.constData(), static_cast<size_t>(length));
    slot.length.store(length);
}

void CrashReporter::setCustomValue(const QString &key, const QString &value)
{
    {
        // The lock ends with this block because publishKeys takes the same non-recursive mutex and
        // would deadlock.
        std::lock_guard lock(g_mutex);
        g_customValues.insert(key, LogRedaction::redact(value));
    }
    publishKeys();
}

void CrashReporter::setCustomValue(const QString &key, bool value)
{
    setCustomValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void CrashReporter::setUserID(const QString &id)
{
    {
        std::lock_guard lock(g_mutex);
        g_userID = id;
    }
    publishKeys();
}

void CrashReporter::recordError(const QString &domain, long long code, const QString &description)
{
    const QString entry = QStringLiteral("%1 %2 %3").arg(domain).arg(code).arg(LogRedaction::redact(description));
    {
        std::lock_guard lock(g_mutex);
        g_errors.append(entry);
        // Drops the oldest entries beyond 32.
        while (g_errors.size() > errorCapacity)
            g_errors.removeFirst();
    }
    log(QStringLiteral("Non-fatal error: ") + entry);
}

void CrashReporter::publishKeys()
{
    // Held to the end, since two publishers at once would pick the same target buffer.
    std::lock_guard lock(g_mutex);
    // The user line comes first and the errors last, so text beyond 16 KiB loses its errors before
    // its keys.
    QByteArray text;
    if (!g_userID.isEmpty())
        text += "user: " + g_userID.toUtf8() + '\n';
    for (auto it = g_customValues.cbegin(); it != g_customValues.cend(); ++it)
        text += it.key().toUtf8() + ": " + it.value().toUtf8() + '\n';
    for (const QString &error : std::as_const(g_errors))
        text += "non-fatal: " + error.toUtf8() + '\n';
    // Fills the buffer the handler is not reading: with 0 published, the target is 1. The index
    // switches only after the bytes and length are stored, so a crash midway still finds the
    // previous text.
    const int target = 1 - g_publishedKeys.load();
    const int length = static_cast<int>(std::min<qsizetype>(text.size(), keysBytes));
    std::memcpy(g_keys[target], text.constData(), static_cast<size_t>(length));
    g_keysLength[target].store(length);
    g_publishedKeys.store(target);
}

QStringList CrashReporter::breadcrumbs() const
{
    QStringList result;
    const unsigned long long count = g_breadcrumbCount.load();
    const unsigned long long first = count > breadcrumbCapacity ? count - breadcrumbCapacity : 0;
    for (unsigned long long i = first; i < count; ++i) {
        const Slot &slot = g_breadcrumbs[i % breadcrumbCapacity];
        result.append(QString::fromUtf8(slot.bytes, slot.length.load()));
    }
    return result;
}

QString CrashReporter::customValue(const QString &key) const
{
    std::lock_guard lock(g_mutex);
    return g_customValues.value(key);
}

QString CrashReporter::userID() const
{
    std::lock_guard lock(g_mutex);
    return g_userID;
}

QStringList CrashReporter::recordedErrors() const
{
    std::lock_guard lock(g_mutex);
    return g_errors;
}

void CrashReporter::reset()
{
    {
        std::lock_guard lock(g_mutex);
        g_customValues.clear();
        g_userID.clear();
        g_errors.clear();
    }
    // The old bytes stay in their slots, but readers go by the count and no longer reach them.
    g_breadcrumbCount.store(0);
    publishKeys();
}

QString CrashReporter::reportText() const
{
    // Written by the same code the signal handler runs.
    std::FILE *file = std::tmpfile();
    if (!file)
        return QString();
    // writeReport works on the bare descriptor and leaves the offset at the end, hence the seek
    // back before reading. Closing the temporary file also deletes it.
    const int fd = ::fileno(file);
    writeReport(fd, 0);
    ::lseek(fd, 0, SEEK_SET);
    QByteArray text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof(buffer))) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return QString::fromUtf8(text);
}

} // namespace pagemoor
