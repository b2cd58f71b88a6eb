#include "tessellor/core/StageTrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

Q_LOGGING_CATEGORY(lcStages, "tessellor.stages", QtInfoMsg)

namespace tessellor {

void watchGuiThreadHolds(int thresholdMs)
{
    if (!lcStages().isDebugEnabled() || !QCoreApplication::instance())
        return;
    // A timer due every few milliseconds: when it comes late, something held
    // the GUI thread that long, and has just let go.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(5);
    timer->setTimerType(Qt::PreciseTimer);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [clock, thresholdMs] {
        const qint64 held = clock->restart();
        if (held >= thresholdMs)
            TESSELLOR_STAGE << "the GUI thread was held " << held << " ms";
    });
    timer->start();
}

} // namespace tessellor
