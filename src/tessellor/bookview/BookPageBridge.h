#pragma once

#include <QObject>
#include <QVariantMap>

namespace tessellor {

// The one object the engine's page script sees over the web channel. It
// lives in the script's isolated world; book scripts cannot reach it.
class BookPageBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void report(const QVariantMap &event) { emit reported(event); }

signals:
    // To the page script: a command given as data, never as code.
    void command(const QVariantMap &command);
    void reported(const QVariantMap &event);
};

} // namespace tessellor
