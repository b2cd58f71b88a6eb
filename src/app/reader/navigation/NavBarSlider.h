#pragma once

#include "base/Reactive.h"

#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTimer>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BookContainerViewController;
class BookReaderDelegate;
class ReaderViewModel;

// The small dark tooltip at the slider's knob naming the chapter and page,
// a part of the window the slider is in.
class SliderTooltipView : public QWidget
{
    Q_OBJECT
public:
    explicit SliderTooltipView(QWidget *parent = nullptr);
    // Shows `text` at least `minWidth` wide (600 at most); answers the width used.
    int setText(const QString &text, int minWidth);
    QString text() const { return m_label->text(); }
    QLabel *label() const { return m_label; }
    // Where its arrow points, from its left edge.
    void setArrowAt(int x);
    int arrowAt() const { return m_arrowAt >= 0 ? m_arrowAt : width() / 2; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label = nullptr;
    int m_arrowAt = -1; // its middle
};

// The navigation bar's location slider: its value is the reader's place as
// a fraction of the book (0 to 1). It publishes the reader's scrubbing; the
// reader view model turns it into tooltip texts while scrubbing and into a
// navigation on release, and publishes the place the slider shows. On the
// focused slider the arrow keys turn pages (Alt+arrow moves the knob by a
// step). GUI thread only.
class NavBarSlider : public QSlider
{
    Q_OBJECT
public:
    static constexpr int resolution = 1000;
    static constexpr int toolTipHideMs = 7000;

    explicit NavBarSlider(QWidget *parent = nullptr);
    ~NavBarSlider() override;

    base::Published<QString> pageToastValue { QString() };
    base::PassthroughSubject<base::Unit> nextPagePressed;
    base::PassthroughSubject<base::Unit> prevPagePressed;
    base::CurrentValueSubject<bool> scrubbing { false };
    base::CurrentValueSubject<bool> scrubberReleased { false };
    base::CurrentValueSubject<float> scrubberValue { 0 };

    QPointer<ReaderViewModel> readerViewModel;
    QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
    QPointer<BookReaderDelegate> bookReaderDelegate;
    QPointer<BookContainerViewController> bookContainerViewController;
    bool shouldShowToolTip = false;

    // The value as a fraction of the book: 0 at its start, 1 at its end, in
    // either direction of the application.
    float fraction() const;
    void setFraction(float value);

    void setUp();
    void sendValue();
    void bindReader();
    void beginScrollDrag(QPointF at);
    void endScrollDrag(QPointF at);
    void setScrubbingToast(const QString &title, const QString &pageLabel);
    void updateTooltip();
    void showTooltip();
    void hideTooltip();
    // A scrub made by the application to a fraction of the book (the Home
    // and End commands).
    void moveTo(float value);
    void setLocation(const QString &pageLabel, const QString &chapterTitle);
    // The bar's ground is dark (a dark page or the dark appearance): the
    // track takes that look's colours.
    bool surfacesDark() const { return m_surfacesDark; }
    void setSurfacesDark(bool dark);

    QString bookLocationTooltip() const { return m_bookLocationTooltip; }
    QString currentlyShowingTooltip() const { return m_currentlyShowingTooltip; }
    SliderTooltipView *tooltipView();
    bool isTooltipShown() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static QString locationText(const QString &title, const QString &pageLabel);
    QRect knobRect() const;
    // Puts the tooltip over the knob, inside the window.
    void placeTooltip();
    void restoreKeyFocus();
    void showTooltipWithPage();
    void valueChangedByUser(int action);

    QString m_bookLocationTooltip;
    QString m_currentlyShowingTooltip;
    int m_currentMinWidth = 100;
    bool m_haveShownMouseEnteredTooltip = false;
    bool m_programmatic = false;
    // A move to a place by a command: its tooltip shows with the page it
    // brings, not before the page is even asked for.
    bool m_movingTo = false;
    bool m_tooltipAfterLoad = false;
    bool m_surfacesDark = false;
    QPointer<SliderTooltipView> m_tooltip;
    QTimer m_clearTooltipTimer;
    QTimer m_restoreFocusTimer;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
