/*
 * Filters the heights a QML view reports, remembering the last one accepted.
 */
#include "app/searchbox/HeightReporter.h"

#include <cmath>

namespace pagemoor {

HeightReporter::HeightReporter(std::function<void(qreal)> onHeightChange, QObject *parent)
    : QObject(parent)
    , m_onHeightChange(std::move(onHeightChange))
{
}

void HeightReporter::reportHeightIfChanged(qreal height)
{
    // The negated test also refuses NaN; after 100, a height of 100.5 is dropped and 100.6 is
    // told.
    if (!(height > 0) || std::abs(height - m_lastReportedHeight) <= 0.5)
        return;
    m_lastReportedHeight = height;
    if (m_onHeightChange)
        m_onHeightChange(height);
}

} // namespace pagemoor
