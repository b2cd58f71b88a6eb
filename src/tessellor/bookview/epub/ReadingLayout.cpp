/*
 * Works out how a section flows and packs the reader's settings, colours and page arrangement into
 * the map for the page. The flow is decided by flowOf(), while data() takes paginated or not from
 * its caller and does not ask flowOf() itself.
 */
#include "tessellor/bookview/epub/ReadingLayout.h"

#include "tessellor/bookview/QNAppearance.h"

namespace tessellor {

ReadingLayout::Flow ReadingLayout::flowOf(const BookSpineItem *section) const
{
    // The order ranks the choices: continuous reading wins over everything, then the reader's own
    // choice of pagination, then the book's wish for this section. A null section, or one whose
    // flow is automatic, falls through to the controls.
    if (continuous)
        return Flow::continuous;
    if (!controls.isPaginationChosen() && section) {
        switch (section->flow) {
        case BookFlow::paginated:
            return Flow::paginated;
        case BookFlow::scrolledDoc:
            return Flow::scrolled;
        case BookFlow::scrolledContinuous:
            return Flow::continuous;
        case BookFlow::automatic:
            break;
        }
    }
    return controls.isViewPaginated() ? Flow::paginated : Flow::scrolled;
}

QColor ReadingLayout::pageGround() const
{
    return QColor(QLatin1String(QNBookContentControls::pageColor(controls.getMode())));
}

QVariantMap ReadingLayout::data(bool paginated, const QNAppearance &appearance, bool rightToLeft) const
{
    const auto &v = controls.values();
    const QVariantMap settings { { "font", v.font },
                                 { "mode", v.mode },
                                 { "lineHeight", double(v.lineHeight) },
                                 { "margin", double(v.pageMargin) },
                                 { "textSize", textSize } };
    QVariantMap colours;
    // The map needs text keys, so the appearance's numeric keys become decimal strings; name()
    // gives a colour as "#rrggbb", without its alpha.
    for (auto it = appearance.colors().cbegin(); it != appearance.colors().cend(); ++it)
        colours.insert(QString::number(it.key()), it.value().name());
    const QNBookContentControls::PageColors page = QNBookContentControls::pageColors(v.mode);
    const QVariantMap pageColours { { "background", page.page },
                                    { "text", page.text ? page.text : "" },
                                    { "link", page.link ? page.link : "" },
                                    { "dark", page.dark } };
    return { { "mode", paginated ? "paginated" : "scrolled" },
             // Two pages side by side where the view is wide enough for them.
             { "columns", paginated && (facing || v.columnsMode == 2) ? 2 : 1 },
             { "rightToLeft", rightToLeft },
             { "endRoom", sectionEndRoom },
             { "hideScrollers",
               QVariantMap { { "vertical", hideVerticalScroller }, { "horizontal", hideHorizontalScroller } } },
             { "settings", settings },
             { "colours", pageColours },
             { "appearance", colours } };
}

} // namespace tessellor
