#pragma once

#include <QObject>
#include <QString>

namespace tessellor {

// A book's files on the device: installed, or about to be removed. Emitted on
// the GUI thread with the book's id.
class QNAssetEventsMonitor : public QObject
{
    Q_OBJECT

public:
    static QNAssetEventsMonitor &shared();

Q_SIGNALS:
    void assetWasInstalled(const QString &fqid);
    void assetWillBeRemoved(const QString &fqid);

private:
    QNAssetEventsMonitor() = default;
};

} // namespace tessellor
