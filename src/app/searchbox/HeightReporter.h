#pragma once

#include <QObject>

#include <functional>

namespace pagemoor {

// Tells the owner of a QML view how high its content is: the first
// positive height always, afterwards only changes of more than half a
// point. A height of 0 (not laid out yet, or collapsed) is never told.
class HeightReporter : public QObject
{
    Q_OBJECT

public:
    explicit HeightReporter(std::function<void(qreal)> onHeightChange, QObject *parent = nullptr);

    Q_INVOKABLE void reportHeightIfChanged(qreal height);
    void setOnHeightChange(std::function<void(qreal)> onHeightChange) { m_onHeightChange = std::move(onHeightChange); }
    qreal lastReportedHeight() const { return m_lastReportedHeight; }

private:
    std::function<void(qreal)> m_onHeightChange;
    qreal m_lastReportedHeight = -1.0;
};

} // namespace pagemoor
