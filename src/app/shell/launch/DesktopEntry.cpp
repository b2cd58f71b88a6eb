/*
 * Finds or writes the desktop entry through which the desktop starts the application.
 * ensureInstalled() leaves an entry found outside the person's own applications folder alone;
 * otherwise it fills the bundled template with the program path quoted by execArgument() and saves
 * it. Entry and icon both go through writeFile(), but only a failure of the entry counts.
 */
#include "app/shell/launch/DesktopEntry.h"

#include "app/config/logging/LogFunction.h"
#include "app/shell/launch/ShellResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace pagemoor {

namespace {

// Creates missing folders first. QSaveFile writes to a temporary file and replaces the target on
// commit, so a failed write leaves the previous file whole.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Empty when the resource cannot be opened, which ensureInstalled() treats as a failure for the
// entry.
QByteArray resource(const QString &path)
{
    ShellResources::ensureLoaded();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::optional<QString> DesktopEntry::execArgument(const QString &program)
{
    if (program.contains(u'\n') || program.contains(u'\r'))
        return std::nullopt;
    // Field codes start with "%"; a literal one is doubled.
    QString argument = program;
    argument.replace(u'%', QStringLiteral("%%"));
    // Tested after the doubling, so "%" is allowed here: /opt/a%b becomes /opt/a%%b and needs no
    // quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+,=@%-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    // Quoted, with the quoting's own characters escaped, then the backslashes
    // of that escaping escaped once more as the key's value is read.
    QString quoted;
    for (const QChar c : std::as_const(argument)) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // For /my app/a$b the loop gives a\$b and this step a\\$b, all within quotes. A literal
    // backslash ends up as four.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

bool DesktopEntry::ensureInstalled(const QString &id, const QString &program)
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString installed = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (!installed.isEmpty() && QFileInfo(installed).absolutePath() != QFileInfo(own).absoluteFilePath()) {
        PM_LOG(QStringLiteral("desktop entry %1 installed with the application").arg(id));
        return true;
    }
    const auto exec = execArgument(program);
    const QByteArray entry = resource(QStringLiteral(":/desktop/pagemoor.desktop"));
    if (own.isEmpty() || !exec || entry.isEmpty()) {
        PM_LOG(QStringLiteral("⚠️ desktop entry %1 cannot be written").arg(id));
        return false;
    }
    QString text = QString::fromUtf8(entry);
    // Only the first word after "Exec=" is replaced, so arguments that follow it in the template
    // stay.
    text.replace(QRegularExpression(QStringLiteral("^Exec=\\S+"), QRegularExpression::MultilineOption),
                 QStringLiteral("Exec=") + *exec);
    // The icon the entry names, in the person's own icon theme.
    const QString icons = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!icons.isEmpty())
        writeFile(QDir(icons).filePath(QStringLiteral("icons/hicolor/scalable/apps/pagemoor.svg")),
                  resource(QStringLiteral(":/images/logo_sign_in_loader.svg")));
    if (!writeFile(QDir(own).filePath(id), text.toUtf8())) {
        PM_LOG(QStringLiteral("⚠️ desktop entry %1 could not be written").arg(id));
        return false;
    }
    PM_LOG(QStringLiteral("desktop entry %1 written to the applications folder").arg(id));
    return true;
}

} // namespace pagemoor
