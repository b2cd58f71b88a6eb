#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QToolButton;

namespace pagemoor {

class HorizontalScrollState;

// One horizontal row of content without scroll bars, navigable by mouse,
// keyboard and screen reader: a left and a right arrow page the row by one
// visible width, fades at the edges show that more lies beyond, and wheel
// gestures that are more vertical than horizontal go on to the enclosing
// vertical scroller.
class NavigableHorizontalScrollView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int arrowSize = 52;
    static constexpr int arrowTopPadding = 146;

    NavigableHorizontalScrollView(const QColor &fadeColor, qreal fadeWidth, QWidget *content,
                                  QWidget *parent = nullptr);

    HorizontalScrollState *scrollState() const { return m_state; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *content() const;
    QToolButton *leftArrow() const { return m_leftArrow; }
    QToolButton *rightArrow() const { return m_rightArrow; }
    QWidget *leftFade() const { return m_leftFade; }
    QWidget *rightFade() const { return m_rightFade; }
    bool isHovering() const { return m_isHovering; }

    void scrollLeft();
    void scrollRight();
    // Whether an arrow for a side whose flag is `canScroll` is present.
    bool showsArrow(bool canScroll) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void placeOverlays();

    QColor m_fadeColor;
    qreal m_fadeWidth;
    QScrollArea *m_scrollArea;
    HorizontalScrollState *m_state;
    QWidget *m_leftFade;
    QWidget *m_rightFade;
    QToolButton *m_leftArrow;
    QToolButton *m_rightArrow;
    bool m_isHovering = false;
};

} // namespace pagemoor
