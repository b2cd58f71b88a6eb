#pragma once

#include <QScrollBar>

class QAbstractScrollArea;

namespace pagemoor {

// A scroll bar that can take the keyboard focus (shown with the focus ring)
// and then scrolls its area with the arrow keys (Alt: four lines, Ctrl: to
// the end) and Space (a page down; Shift-Space a page up). Keys act on the
// key press; the release of a handled key is swallowed.
class BasicScroller : public QScrollBar
{
    Q_OBJECT
public:
    explicit BasicScroller(Qt::Orientation orientation, QWidget *parent = nullptr);

    bool overrideTabHandling() const { return m_overrideTabHandling; }
    void setOverrideTabHandling(bool on) { m_overrideTabHandling = on; }
    bool haveKeyDown() const { return m_haveKeyDown; }
    // What a page step keeps of the previous page.
    int pageOverlap() const { return m_pageOverlap; }
    void setPageOverlap(int overlap) { m_pageOverlap = overlap; }

    virtual bool handleScrollKey(QKeyEvent *event);
    // The scroll area the scroller belongs to, or nullptr.
    QAbstractScrollArea *scrollArea() const;

signals:
    void tabPressed();
    void backTabPressed();
    // Asked to show the scroll bars briefly (a move by keys).
    void flashScrollers();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_overrideTabHandling = false;
    bool m_haveKeyDown = false;
    int m_pageOverlap = 10;
};

} // namespace pagemoor
