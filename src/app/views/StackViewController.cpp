/*
 * Stacks the views of child controllers in a vertically scrolling column. loadView builds the
 * scroll area and a layout that ends in a stretch; addItem and removeAllItems keep that stretch
 * last. The layout, the child controllers and m_itemVCs describe the same items, so they are
 * changed together.
 */
#include "app/views/StackViewController.h"

#include "app/controls/PaletteColors.h"
#include "app/views/BasicScrollView.h"
#include "app/views/BasicView.h"
#include "app/views/ConstraintUtils.h"

#include <QScrollBar>
#include <QVBoxLayout>

StackViewController::StackViewController(QObject *parent) : ViewController(parent)
{
}

QWidget *StackViewController::loadView()
{
    auto *root = new BasicView;
    m_scrollView = new BasicScrollView(root);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The stack follows the viewport's width, so rows need no horizontal scrolling.
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stackView = new QWidget;
    m_stackView->setObjectName(QStringLiteral("stackView"));
    m_layout = new QVBoxLayout(m_stackView);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    m_scrollView->setWidget(m_stackView);
    ConstraintUtils::addFullViewConstraints(m_scrollView, root);
    return root;
}

void StackViewController::viewDidLoad()
{
    static_cast<BasicView *>(view())->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    m_scrollView->setAcceptsFirst(false);
    m_scrollView->viewport()->setFocusPolicy(Qt::NoFocus);
}

void StackViewController::removeAllItems()
{
    // Loads the view first, because m_layout is created in loadView.
    view();
    // Stops at one entry, the closing stretch, which has to survive for the next addItem.
    while (m_layout->count() > 1) {
        QLayoutItem *item = m_layout->takeAt(0);
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // takeAt leaves the widget's parent in place, so it is detached here; the widget
            // itself is not deleted, only its layout item.
            widget->setParent(nullptr);
        }
        delete item;
    }
    // Loops over a copy, since removing a child can change the controller's own list.
    const auto children = childViewControllers();
    for (const auto &child : children) {
        if (child)
            child->removeFromParentViewController();
    }
    m_itemVCs.clear();
}

ViewController *StackViewController::addItem(ViewController *controller)
{
    if (!controller)
        return nullptr;
    view();
    // A controller that is already a child is not registered a second time.
    if (!hasChild(controller))
        addChildViewController(controller);
    QWidget *item = controller->view();
    // Above the closing stretch, so items stay at the top.
    m_layout->insertWidget(m_layout->count() - 1, item);
    item->show();
    m_itemVCs.append(controller);
    return controller;
}

void StackViewController::scrollToItem(ViewController *controller)
{
    // Checking isViewLoaded first keeps a scroll request from creating the item's view.
    if (!controller || !controller->isViewLoaded() || !m_stackView)
        return;
    QWidget *item = controller->view();
    // An item that was removed, or never added, is ignored.
    if (m_layout->indexOf(item) < 0)
        return;
    if (!m_scrollView->widget())
        return;
    m_scrollView->verticalScrollBar()->setValue(item->geometry().bottom() + 1);
    m_scrollView->updateAccessibilityAfterScroll();
}
