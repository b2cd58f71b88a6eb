#pragma once

#include "tessellor/bookview/BookSpreads.h"
#include "tessellor/bookview/BookViewSource.h"

#include <QColor>
#include <QVariantMap>

namespace tessellor {

struct PageState;

// The fixed-layout pages of a book: the units a turn moves through (a page
// alone, or two as a spread, as the package, the reader's choice and the
// view's shape say), how they are fitted or zoomed, and the commands that
// open and lay them out in the engine's pages document, which holds them as
// frames of the book's own documents (fixed.js). A book may mix them with
// reflowable sections.
class FixedLayoutPages
{
public:
    enum class Fit { page, width, height, none };

    FixedLayoutPages(const QList<BookSpineItem> &spine, bool rightToLeft);

    const BookSpreads &spreads() const { return m_spreads; }
    bool any() const { return m_any; }
    bool all() const { return m_all; }
    // Some page leaves spreads to the reader.
    bool readerChoosesSpreads() const { return m_readerChoosesSpreads; }
    // Spreads anew for the reader's choice and the view's shape; true when
    // the units changed.
    bool rebuild(bool facing, bool landscape);

    Fit fit() const { return m_fit; }
    void setFit(Fit fit) { m_fit = fit; }
    // A zoom of the reader's own: the pages are no longer fitted.
    void zoom(double scale);
    static constexpr double minScale = 0.25;
    static constexpr double maxScale = 4.0;
    // The scale the pages show at, and the one that shows them whole, as
    // the pages last told.
    double scale() const { return m_scale; }
    double fitScale() const { return m_fitScale; }
    // Takes the pages' state report; true when either scale changed.
    bool takeScale(const PageState &state);

    // The pages document answers.
    bool isDocumentReady() const { return m_documentReady; }
    void setDocumentReady(bool ready) { m_documentReady = ready; }
    // Each opening is numbered: the pages' reports name the one they are of.
    int serial() const { return m_serial; }
    void beginOpening() { ++m_serial; }

    // The pages a unit shows, by spine index: left, then right (a single
    // page alone).
    QList<int> pagesOf(int unit) const;

    struct Look
    {
        QColor background;
        bool hideVertical = false;
        bool hideHorizontal = false;
    };
    QVariantMap layoutCommand(const Look &look) const;
    // Opens `unit`'s pages, with the search marked in `markColour`.
    QVariantMap openCommand(int unit, const Look &look, const QString &search, const QColor &markColour,
                            bool trace) const;

private:
    QList<BookSpineItem> m_spine;
    bool m_rightToLeft = false;
    BookSpreads m_spreads;
    bool m_any = false;
    bool m_all = false;
    bool m_readerChoosesSpreads = false;
    Fit m_fit = Fit::page;
    double m_scale = 1.0;
    double m_zoom = 1.0; // the scale asked for, when not fitted
    double m_fitScale = 1.0;
    bool m_documentReady = false;
    int m_serial = 0;
};

} // namespace tessellor
