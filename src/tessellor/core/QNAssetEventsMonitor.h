#pragma once

#include <QObject>
#include <QString>

namespace tessellor {

// A book's files on the device: installed, or about to be removed. Emitted on
// the GUI thread with the book's id.
// The session holds one (Session::assetEvents()).
class QNAssetEventsMonitor : public QObject
{
    Q_OBJECT

public:
    explicit QNAssetEventsMonitor(QObject *parent = nullptr) : QObject(parent) {}

Q_SIGNALS:
    void assetWasInstalled(const QString &fqid);
    void assetWillBeRemoved(const QString &fqid);
};

} // namespace tessellor
