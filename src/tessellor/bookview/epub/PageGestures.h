#pragma once

#include <QObject>
#include <QVariantMap>

namespace tessellor {

class EpubBookViewController;
class SectionPage;

// What the reader does on the page, told to the delegate: a tap, a picture
// clicked or double-clicked, the wheel turning a page or scrolling on past a
// section's edge, a scroll gesture (its start, whether it was fast, its end)
// and zooming with the wheel. It is handed the page shown and hears its
// reports. Scrolling on past either end of a section carries on into the
// next once it has gone the overscroll's share of a page beyond the edge;
// any move of the page starts that count anew.
class PageGestures : public QObject
{
    Q_OBJECT
public:
    // What the book view does for it.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Scrolling on past the section's end (+1) or start (-1) carries on
        // into the next or previous part of the book, and there is one.
        virtual bool scrollsOnPast(int delta) const = 0;
        virtual void scrollOnPast(int delta) = 0;
    };

    PageGestures(EpubBookViewController &view, Host &host);

    void setPage(SectionPage *page);
    // The page moved: the count of scrolling past its edge starts anew.
    void pageMoved();

private:
    void onReport(const QVariantMap &event);
    void onWheelPastEdge(const QVariantMap &event);
    void onImage(const QVariantMap &event);
    void onTap(const QVariantMap &event);
    template<typename F> void notify(F &&call);

    EpubBookViewController &m_view;
    Host &m_host;
    SectionPage *m_page = nullptr;
    int m_overscrollDirection = 0; // scrolling past an edge: +1 the end, -1 the start
    double m_overscrolled = 0;     // how far, in the page's pixels
};

} // namespace tessellor
