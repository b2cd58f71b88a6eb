#pragma once

#include "base/Reactive.h"

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace pagemoor {

// Where a scroll-wheel gesture met the end of what it scrolls.
struct OverscrollEdge
{
    enum class Kind { top, bottom, noScrollRange };
    Kind kind;
    // The scroll area the gesture was over; null for a page that scrolls
    // itself (the book view's web page).
    QPointer<QWidget> scrollView;
    friend bool operator==(const OverscrollEdge &a, const OverscrollEdge &b)
    {
        return a.kind == b.kind && a.scrollView == b.scrollView;
    }
};

// Watches scroll-wheel gestures over `rootView` and its descendants and
// reports a gesture at the top or bottom of a scroll area, or inside content
// that cannot scroll. Events pass on unchanged. The filter goes with the watcher.
class ScrollLimitWatcher : public QObject
{
    Q_OBJECT
public:
    explicit ScrollLimitWatcher(QWidget *rootView);
    ~ScrollLimitWatcher() override;

    base::PassthroughSubject<OverscrollEdge> subject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_rootView;
};

} // namespace pagemoor
