#pragma once

#include "app/reader/layout/BasicSplitView.h"
#include "app/views/containers/ViewController.h"

#include <QPointer>

class QLabel;

namespace pagemoor {

class BasicView;

// A developer's stand-in for a side panel, to watch panel sizes and show or
// hide signals while a window's layout is worked on: red until it is told
// it is shown, green while it is, with its own width written in its middle.
// No screen of the application makes one; a developer puts it where a side
// panel would go. GUI thread only.
class TestPanelViewController : public ViewController, public ShowPanelViewController
{
    Q_OBJECT

public:
    explicit TestPanelViewController(QObject *parent = nullptr);
    ~TestPanelViewController() override;

    BasicView *theView();
    QLabel *widthLabel();
    QLabel *minLabel();
    QLabel *maxLabel();

    void setPanelShown(bool shown);
    void panelVisibilityChanged(bool visible) override { setPanelShown(visible); }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewDidLayout();

    QPointer<BasicView> m_theView;
    QPointer<QLabel> m_widthLabel;
    QPointer<QLabel> m_minLabel;
    QPointer<QLabel> m_maxLabel;
};

} // namespace pagemoor
