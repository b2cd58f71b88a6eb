#pragma once

#include "app/reader/layout/BasicSplitView.h"
#include "app/views/containers/ViewController.h"

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <memory>
#include <optional>

namespace pagemoor {

// The controller of a reader window's split view: configures it once the
// book view exists, adds and removes the panels' controllers as its
// children, stores the panel widths the split view publishes (at most once
// per 5 seconds per side, the latest width), mirrors the dividers' state,
// refits the panels when its view is laid out again, and ends the book
// view's animated resize 1.5 seconds after the last panel change.
class SplitviewViewController : public ViewController, public BasicSplitViewProtocol
{
    Q_OBJECT
public:
    static constexpr int widthSaveIntervalMs = 5000;
    static constexpr int endAnimatedResizeDelayMs = 1500;

    explicit SplitviewViewController(QObject *parent = nullptr);
    ~SplitviewViewController() override;

    BasicSplitView *splitView();

    // With `reserveIndexPanel`, the index side keeps its open width, empty,
    // for the contents panel still coming; else both panels start closed.
    QCoro::Task<> configure(tessellor::ViewerBookViewController *tessellorBookVC, std::shared_ptr<BookState> bookState,
                            QColor tintColor, QColor hoverBackgroundColor, QSize windowSize,
                            bool reserveIndexPanel = false);
    void bindSplitView();
    void setAccessibilityRolesHidden(bool hidden);
    // The side panels' frames and the centre take the reader's dark or light look.
    void setSurfacesDark(bool dark);

    base::CurrentValueSubject<BasicSplitView::SplitterPair> splittersState {
        { SplitterSizability::none, SplitterSizability::none }
    };

    // BasicSplitViewProtocol.
    std::shared_ptr<BookState> splitViewBookState() const override { return m_bookState.lock(); }
    tessellor::ViewerBookViewController *splitViewBookVC() const override;
    void addChildIfNeeded(ViewController *controller) override;
    void remove(ViewController *controller) override;
    void endAnimatedResizeLater() override;
    // The page takes the view's size now; no later end is pending.
    void endAnimatedResizeNow();

    bool isEndOfAnimatedResizePending() const { return m_endAnimatedResizeTimer.isActive(); }

protected:
    QWidget *loadView() override;

private:
    QPointer<BasicSplitView> m_splitView;
    std::optional<bool> m_dark; // the look asked for before the split view was configured
    QPointer<tessellor::ViewerBookViewController> m_tessellorBookVC;
    std::weak_ptr<BookState> m_bookState;
    QTimer m_endAnimatedResizeTimer;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
