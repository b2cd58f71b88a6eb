// Where a test saves pictures meant for people to look at: the folder the test
// command names in PAGEMOOR_TEST_ARTIFACTS (build/test-artifacts/<test>/), or
// test-artifacts/<program>/ under the working folder for a test started by hand.
//
//   view->grab().save(testsupport::artifactPath("library.png"));
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace testsupport {

inline QString artifactFolder()
{
    QString folder = qEnvironmentVariable("PAGEMOOR_TEST_ARTIFACTS");
    if (folder.isEmpty())
        folder = QDir::current().filePath(
            QStringLiteral("test-artifacts/")
            + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QDir().mkpath(folder);
    return folder;
}

inline QString artifactPath(const QString &fileName)
{
    return QDir(artifactFolder()).filePath(fileName);
}

} // namespace testsupport
