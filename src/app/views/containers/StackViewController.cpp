/*
 * Hosts a scrolling column of child controllers' views. loadView() builds the scroll area and the
 * column widget, and a ControllerStack working on that widget does the adding and removing. The
 * list accessors load the view first because the stack does not exist before; scrollToItem() gives
 * up instead of loading anything.
 */
#include "app/views/containers/StackViewController.h"

#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/basic/ConstraintUtils.h"
#include "app/views/containers/ControllerStack.h"
#include "app/views/scrolling/BasicScrollView.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace pagemoor {

StackViewController::StackViewController(QObject *parent) : ViewController(parent) { }

// Defaulted here, where ControllerStack is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
StackViewController::~StackViewController() = default;

const QList<QPointer<ViewController>> &StackViewController::itemVCs()
{
    view();
    return m_items->items();
}

QWidget *StackViewController::loadView()
{
    auto *root = new BasicView;
    m_scrollView = new BasicScrollView(root);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget() below passes ownership to the scroll area.
    m_stackView = new QWidget;
    m_stackView->setObjectName(QStringLiteral("stackView"));
    m_items = std::make_unique<ControllerStack>(*this, m_stackView);
    m_scrollView->setWidget(m_stackView);
    ConstraintUtils::addFullViewConstraints(m_scrollView, root);
    return root;
}

void StackViewController::viewDidLoad()
{
    static_cast<BasicView *>(view())->setBackgroundColor(
        PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    m_scrollView->setAcceptsFirst(false);
    m_scrollView->viewport()->setFocusPolicy(Qt::NoFocus);
}

void StackViewController::removeAllItems()
{
    view();
    m_items->removeAll();
}

ViewController *StackViewController::addItem(ViewController *controller)
{
    view();
    return m_items->add(controller);
}

void StackViewController::scrollToItem(ViewController *controller)
{
    // A view that was never loaded cannot be in the list. The m_stackView test also covers a list
    // not yet built, so m_items can be used below.
    if (!controller || !controller->isViewLoaded() || !m_stackView)
        return;
    QWidget *item = controller->view();
    if (!m_items->contains(item))
        return;
    if (!m_scrollView->widget())
        return;
    // QRect::bottom() is one less than top plus height, hence the + 1: an item at 40 with height
    // 30 has bottom 69 and scrolls to 70. The scroll bar caps the value at its maximum, so items
    // near the end may stop lower down.
    m_scrollView->verticalScrollBar()->setValue(item->geometry().bottom() + 1);
    m_scrollView->updateAccessibilityAfterScroll();
}

} // namespace pagemoor
