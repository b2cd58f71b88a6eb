#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>

#include "app/views/basic/BasicView.h"

namespace pagemoor {

// Shows one child controller at a fixed size in a content view with rounded
// corners, casting a soft shadow.
class RoundWrapperViewController : public ViewController
{
    Q_OBJECT

public:
    explicit RoundWrapperViewController(QObject *parent = nullptr);

    BasicView *contentView() const { return m_contentView; }
    ViewController *contentVC() const { return m_contentVC; }

    // Wraps `controller` at width × height. The same controller again, at
    // any size, changes nothing; nullptr only forgets the controller (its
    // view stays where it is and it stays a child).
    virtual void setContentVC(ViewController *controller, int width, int height);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<BasicView> m_contentView;
    QPointer<ViewController> m_contentVC;
};

} // namespace pagemoor
