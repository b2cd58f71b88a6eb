#pragma once

#include "app/views/containers/ViewController.h"

class QLabel;

namespace pagemoor {

class BasicView;

// One message in place of a list, inset 20 px from the sides and the top.
class SingleStringViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int inset = 20;

    explicit SingleStringViewController(QObject *parent = nullptr);

    BasicView *theView();
    // Plain text, wrapped.
    QLabel *theStringTextField();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QLabel *m_label = nullptr;
};

} // namespace pagemoor
