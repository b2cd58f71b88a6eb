// Runs GoogleTest inside a QApplication. Every run of a test program gets a
// fresh folder of its own inside TMPDIR (the test command gives each test its
// own TMPDIR) and points TMPDIR there, so temporary files of tests running side
// by side never meet. Its home, settings, data and caches live in that folder
// too, never in a person's own. Its runtime folder, where sockets go, is a
// fresh folder of its own in the session's runtime folder (or the system's
// temporary folder): a socket's address must stay short, and the build folder
// may lie deep. Both are removed at exit. Like the application's main, it makes
// the desktop settings the process has one of (appearance, accessibility).
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "base/WebEngineEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    // The folder must exist before Qt is asked for it: Qt reads a TMPDIR that
    // does not exist as no temporary folder at all.
    QString base = qEnvironmentVariable("TMPDIR");
    if (base.isEmpty()) // started by hand: a fresh folder in the system's temporary folder
        base = QDir::tempPath();
    QDir().mkpath(base);
    QTemporaryDir run(QDir(base).absoluteFilePath(QStringLiteral("run-XXXXXX")));
    if (!run.isValid()) {
        std::fprintf(stderr, "No temporary folder in %s: %s\n", qPrintable(base),
                     qPrintable(run.errorString()));
        return 1;
    }
    QString runtimeBase = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtimeBase.isEmpty() || !QFileInfo(runtimeBase).isDir() || !QFileInfo(runtimeBase).isWritable())
        runtimeBase = QString::fromLocal8Bit(P_tmpdir);
    QTemporaryDir runtimeFolder(QDir(runtimeBase).absoluteFilePath(QStringLiteral("pagemoor-test-XXXXXX")));
    if (!runtimeFolder.isValid()) {
        std::fprintf(stderr, "No runtime folder in %s: %s\n", qPrintable(runtimeBase),
                     qPrintable(runtimeFolder.errorString()));
        return 1;
    }
    const QString root = QFileInfo(run.path()).canonicalFilePath(); // as QDir::tempPath() gives it
    const QString home = root + QStringLiteral("/home");
    const QString runtime = runtimeFolder.path(); // made readable by its owner alone
    QDir().mkpath(home);
    qputenv("TMPDIR", root.toUtf8());
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    base::prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName("Pagemoor");
    QCoreApplication::setApplicationName("PagemoorTests");

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // What the process has one of, as the application's main makes it.
    pagemoor::AppearanceService appearance;
    pagemoor::AccessibilitySettings accessibility;
    return RUN_ALL_TESTS();
}
