#pragma once

#include "app/views/containers/ViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class QVBoxLayout;

namespace pagemoor {

class BasicView;
class ControllerStack;

// The body of a popup menu: its rows (child controllers) stacked top to
// bottom, each as wide as the menu, in the order they were added; the menu
// is as tall as its rows.
class NoScrollStackViewController : public ViewController
{
    Q_OBJECT
public:
    explicit NoScrollStackViewController(QObject *parent = nullptr);
    ~NoScrollStackViewController() override;

    BasicView *theView();
    // The stack's layout: menus set its spacing and margins.
    QVBoxLayout *stackView();
    const QList<QPointer<ViewController>> &itemVCs();

    // Takes every row out and drops every child controller.
    virtual void removeAllItems();
    // Appends a row at the bottom and returns it.
    virtual ViewController *addItem(ViewController *item);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<ControllerStack> m_items;
};

} // namespace pagemoor
