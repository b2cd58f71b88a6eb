#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>

#include "app/views/basic/BasicView.h"

namespace pagemoor {

class ProgressIndicatorViewController;

// A pane of a header area, a content area and a progress area in which the
// busy indicator runs until the caller has content. A fresh pane shows only
// the running indicator; the header and content areas are hidden and the
// header is 0 high.
class PanelPaneViewController : public ViewController
{
    Q_OBJECT

public:
    explicit PanelPaneViewController(QObject *parent = nullptr);
    ~PanelPaneViewController() override;

    BasicView *headerView() const { return m_headerView; }
    BasicView *contentView() const { return m_contentView; }
    BasicView *progressView() const { return m_progressView; }

    ViewController *headerVC() const { return m_headerVC; }
    // The caller keeps its header controller alive through this reference.
    void setHeaderVC(ViewController *controller) { m_headerVC = controller; }
    ViewController *contentVC() const { return m_contentVC; }

    // Shows the controller's view in the content area, or hides the area.
    virtual void setContentVC(ViewController *controller);
    // The busy indicator, made once on first use.
    ProgressIndicatorViewController *progressIndicatorVC();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<BasicView> m_headerView;
    QPointer<BasicView> m_contentView;
    QPointer<BasicView> m_progressView;
    ProgressIndicatorViewController *m_progressIndicatorVC = nullptr;
    QPointer<ViewController> m_headerVC;
    QPointer<ViewController> m_contentVC;
};

// Shows the controller's view in `container`, sized to the view's current
// height when `fixHeight` is set (the container's height follows it); nil
// hides the container and sets that height to 0.
void embed(ViewController *controller, QWidget *container, bool fixHeight);

} // namespace pagemoor
