#pragma once

#include "app/views/containers/ViewController.h"
#include "app/views/support/SimpleStack.h"
#include "base/Reactive.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include "app/views/basic/BasicView.h"

namespace pagemoor {

// Shows one panel at a time out of a stack and slides between them: a pushed
// panel comes in from the right, a popped one goes out to the right. The
// stack keeps every panel alive; only the top panel is a child controller
// with its view in the content view once a step has finished. Callers await
// each step before starting the next.
class PopupPanelViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr qreal borderSize = 5.0;
    static constexpr double animationDuration = 0.5;

    explicit PopupPanelViewController(QObject *parent = nullptr);
    ~PopupPanelViewController() override;

    // The content view takes width × height; the own view twice the border more.
    void setContentSize(qreal width, qreal height);
    QCoro::Task<> pushPanel(ViewController *panel, bool animated);
    // False when fewer than two panels are stacked.
    QCoro::Task<bool> popPanel(bool animated);
    QCoro::Task<> popToRoot(ViewController *panel);

    // After each completed pop: how many panels the stack held before it.
    base::CurrentValueSubject<int> panelPopped{0};

    BasicView *theView() const { return m_theView; }
    BasicView *contentView() const { return m_contentView; }
    QList<ViewController *> panels() const;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QCoro::Task<> slide(QWidget *incoming, QPoint incomingTo, QWidget *outgoing, QPoint outgoingTo,
                        bool animated);

    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_contentView;
    // Owning references: a panel lives while it is stacked.
    SimpleStack<QPointer<ViewController>> m_panelStack;
};

} // namespace pagemoor
