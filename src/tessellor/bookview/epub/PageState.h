#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

namespace tessellor {

// A page's report of where it is and what it shows, read once from the
// report's map. A section's page tells its place as CFI steps (start, and the
// first place after the page); fixed-layout pages tell their scale and the
// pages that failed.
struct PageState
{
    QString reason; // "navigate", "turn", "scroll", "resize", "relayout", ...
    // The last command the page had taken when it made the report.
    int sequence = 0;
    bool fixed = false;
    int serial = 0; // of the fixed-layout pages' opening
    QVariantMap start; // steps and offset; empty: none
    QVariantMap end;
    bool atStart = false;
    bool atEnd = false;
    bool shorter = false; // the whole section fits the view
    double along = 0; // how far into the section the screen begins, 0 to 1
    int page = 0;
    int pageCount = 1;
    int columns = 1;
    QSizeF size; // the page's, in its own pixels
    int bottomScrollBar = 0;
    double scale = 1.0;
    double fitScale = 1.0;
    QList<int> failed;

    static PageState read(const QVariantMap &report);
    // Whether it tells of no place yet (none reported).
    bool isNull() const { return reason.isEmpty(); }
    // Reported by the page for a move of the reader's own.
    bool byTheReader() const { return reason == QLatin1String("turn") || reason == QLatin1String("scroll"); }
    // Tells only that the page scrolled or grew.
    bool onlyMoved() const { return reason == QLatin1String("scroll") || reason == QLatin1String("resize"); }
};

} // namespace tessellor
