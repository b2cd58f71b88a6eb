#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>

#include <functional>

class QLabel;
class QToolButton;

namespace pagemoor {

// The workbook panel's frame: a rounded card with the title, a close button
// and the content area in which the coordinator puts the tabs.
class WorkbookViewController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;

    void configure(const QString &title, std::function<void()> closeMethod);
    // Gives the close button the keyboard a second later, when the panel is
    // in a window by then.
    void focusCloseButton();

    QWidget *contentView();
    QLabel *headerLabel();
    QToolButton *closeButton();

protected:
    QWidget *loadView() override;

private:
    std::function<void()> m_panelCloseMethod;
    QPointer<QLabel> m_headerLabel;
    QPointer<QToolButton> m_closeButton;
    QPointer<QWidget> m_contentView;
};

} // namespace pagemoor
