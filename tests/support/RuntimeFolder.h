// Fresh folders for the sockets of a test or of the application it starts.
// A Unix socket's address holds at most 107 bytes, and Qt binds a socket with
// access options in a folder beside it first: sockets live in the run's own
// runtime folder (XDG_RUNTIME_DIR, which the test main keeps short), never
// under the build folder, whose depth depends on the checkout.
//
//   QTemporaryDir runtime(testsupport::runtimeFolderTemplate("app"));
#pragma once

#include <QDir>
#include <QString>

namespace testsupport {

inline QString runtimeFolderTemplate(const QString &name)
{
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(name + QStringLiteral("-XXXXXX"));
}

} // namespace testsupport
