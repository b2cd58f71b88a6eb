/*
 * Turns a page's report map into a PageState with plain typed fields. Missing keys become
 * defaults, and a few values are forced into range here, so users of the state need not check them
 * again.
 */
#include "tessellor/bookview/epub/PageState.h"

#include <algorithm>
#include <cmath>

namespace tessellor {

PageState PageState::read(const QVariantMap &report)
{
    PageState state;
    state.reason = report.value("reason").toString();
    state.sequence = report.value("sequence").toInt();
    state.fixed = report.value("fixed").toBool();
    state.serial = report.value("serial").toInt();
    state.start = report.value("start").toMap();
    state.end = report.value("end").toMap();
    state.atStart = report.value("atStart").toBool();
    state.atEnd = report.value("atEnd").toBool();
    state.shorter = report.value("shorter").toBool();
    const double along = report.value("along").toDouble();
    // NaN passes through a clamp unchanged, so a value that is not finite becomes 0 first; 1.2
    // becomes 1.
    state.along = std::isfinite(along) ? std::clamp(along, 0.0, 1.0) : 0.0;
    state.page = report.value("page").toInt();
    // A missing count reads as 0 and is raised to 1, as are the columns below, so both can be
    // divided by.
    state.pageCount = std::max(1, report.value("pageCount").toInt());
    state.columns = std::max(1, report.value("columns").toInt());
    state.size = QSizeF(report.value("width").toDouble(), report.value("height").toDouble());
    state.bottomScrollBar = report.value("bottomScrollBar").toInt();
    // Scales fall back to 1.0 only when the key is missing.
    state.scale = report.value("scale", 1.0).toDouble();
    state.fitScale = report.value("fitScale", 1.0).toDouble();
    for (const QVariant &index : report.value("failed").toList())
        state.failed.append(index.toInt());
    return state;
}

} // namespace tessellor
