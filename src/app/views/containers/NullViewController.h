#pragma once

#include "app/views/containers/ViewController.h"

class QLabel;

namespace pagemoor {

class BasicView;

// The plain empty-state screen: one centred message on a clear background.
class NullViewController : public ViewController
{
    Q_OBJECT
public:
    explicit NullViewController(QObject *parent = nullptr);

    BasicView *theView();
    // Plain text, centred, wrapped.
    QLabel *nullLabel();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QLabel *m_label = nullptr;
};

} // namespace pagemoor
