#pragma once

#include "app/views/containers/ViewController.h"

#include <QList>
#include <QPointer>

#include "app/views/scrolling/BasicScrollView.h"

#include <memory>

namespace pagemoor {

class ControllerStack;

// A vertical list of child controllers' views in a scroll area, with
// operations to empty the list, append an item and scroll to an item.
class StackViewController : public ViewController
{
    Q_OBJECT

public:
    explicit StackViewController(QObject *parent = nullptr);
    ~StackViewController() override;

    BasicScrollView *scrollView() const { return m_scrollView; }
    // The document of the scroll area; the items stand in its layout.
    QWidget *stackView() const { return m_stackView; }
    const QList<QPointer<ViewController>> &itemVCs();

    // Removes every item and every child controller, also children added by
    // other means.
    virtual void removeAllItems();
    // Appends the controller's view at the bottom; returns the controller.
    virtual ViewController *addItem(ViewController *controller);
    // Scrolls so that the item's bottom edge is at the top of the visible
    // area; an item not in the list changes nothing.
    virtual void scrollToItem(ViewController *controller);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<BasicScrollView> m_scrollView;
    QPointer<QWidget> m_stackView;
    std::unique_ptr<ControllerStack> m_items;
};

} // namespace pagemoor
