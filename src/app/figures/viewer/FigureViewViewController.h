#pragma once

#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/views/containers/ViewController.h"
#include "app/views/scrolling/ScrollWheelView.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class QAction;

namespace pagemoor {

class BasicButton;
class BasicView;
class FigureScrollView;
class FigureViewerViewController;
class FigureWindowController;
class Popovers;
class ProgressIndicatorViewController;
class QNImageHandler;
class ScrollWheelView;
class KeyboardHelpViewController;

// The image pane of the figure viewer: the figure in a magnifiable view
// (25 % to 800 % in steps of 25 %), previous and next buttons over it whose
// arrows show under the pointer or with the keyboard on them, a busy
// indicator when an image takes longer than a second, the keys "=" and "-"
// (a beep at the limits), the arrows (scrolling a magnified image), Escape,
// a sideways swipe between figures, and the toolbar's zoom and help. It
// loads nothing itself: the viewer puts the images in. GUI thread only.
class FigureViewViewController : public ViewController, public PopupsWillCloseProtocol
{
    Q_OBJECT

public:
    static constexpr double maxFigureMagnification = 8.0;
    static constexpr double minFigureMagnification = 0.25;
    static constexpr double figureMagnificationStep = 0.25;

    explicit FigureViewViewController(QObject *parent = nullptr);
    ~FigureViewViewController() override;

    virtual void configure(FigureViewerViewController *delegate, FigureWindowController *windowController);

    virtual void updateZoomButtons();
    virtual void showHelp();
    virtual void zoomInWithBeep();
    virtual void zoomOutWithBeep();
    void zoomIn();
    void zoomOut();
    virtual void scrollLeftByLine();
    virtual void scrollRightByLine();
    virtual void scrollDownByLine();
    virtual void scrollUpByLine();
    virtual void showArrowButtons();

    // The loading indicator: armed for a second as a load starts, stopped as it ends.
    void armTimer();
    void stopLoadingIndicator();
    bool loadingIndicatorShown() const;

    void popupsWillClose() override;

    ScrollWheelView *figureView() const { return m_figureView; }
    FigureScrollView *figureScrollView() const { return m_scrollView; }
    BasicButton *nextFigure() const { return m_nextFigure; }
    BasicButton *previousFigure() const { return m_previousFigure; }
    ProgressIndicatorViewController *progressIndicatorVC();
    QNImageHandler *imageHandler() const { return m_imageHandler; }
    QTimer &timer() { return m_timer; }
    Popovers *currentPopup() const { return m_currentPopup.get(); }
    bool inTrackingArea() const { return m_inTrackingArea; }
    bool mouseOverByMouse() const { return m_mouseOverByMouse; }
    FigureViewerViewController *figureViewerVCDelegate() const;

    // Told when the magnification changed (by keys, toolbar, wheel or pinch).
    base::PassthroughSubject<double> magnificationChanged;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    virtual void bindActions();
    virtual void bindWindowActions();
    virtual void timerFired();

private:
    void closeWindow();
    void hideArrowButtons();
    void mouseEntered();
    // Moves a magnified image by lines (-1, 0 or 1 across and down).
    void scrollByLine(int across, int down);
    void mouseLeft();
    void toggleHelp();
    void closeCurrentPopup();
    void layoutOverlays();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<ScrollWheelView> m_figureView;
    QPointer<FigureScrollView> m_scrollView;
    QPointer<BasicButton> m_previousFigure;
    QPointer<BasicButton> m_nextFigure;
    QPointer<BasicView> m_progressView;
    std::unique_ptr<ProgressIndicatorViewController> m_progressIndicatorVC;
    std::unique_ptr<KeyboardHelpViewController> m_helpVC;
    std::unique_ptr<Popovers> m_currentPopup;
    QNImageHandler *m_imageHandler = nullptr;
    QPointer<FigureViewerViewController> m_figureViewerVCDelegate;
    QPointer<FigureWindowController> m_figureWindowController;
    QTimer m_timer;
    bool m_mouseOverByMouse = false;
    bool m_inTrackingArea = false;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
