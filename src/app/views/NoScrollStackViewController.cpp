/*
 * Stacks rows without scrolling by forwarding to a ControllerStack built inside a BasicView root.
 * That stack is created in loadView, so the methods that use it call view() first to have it in
 * place.
 */
#include "app/views/NoScrollStackViewController.h"

#include "app/controls/PaletteColors.h"
#include "app/views/BasicView.h"
#include "app/views/ControllerStack.h"

#include <QVBoxLayout>

NoScrollStackViewController::NoScrollStackViewController(QObject *parent) : ViewController(parent)
{
}

// Defaulted here, where ControllerStack is a complete type, as its unique_ptr needs for deletion.
NoScrollStackViewController::~NoScrollStackViewController() = default;

BasicView *NoScrollStackViewController::theView()
{
    // The static_cast holds because loadView returns a BasicView as the root.
    return static_cast<BasicView *>(view());
}

QVBoxLayout *NoScrollStackViewController::stackView()
{
    view();
    return m_items->layout();
}

const QList<QPointer<ViewController>> &NoScrollStackViewController::itemVCs()
{
    view();
    return m_items->items();
}

QWidget *NoScrollStackViewController::loadView()
{
    auto *root = new BasicView;
    m_items = std::make_unique<ControllerStack>(*this, root);
    return root;
}

void NoScrollStackViewController::viewDidLoad()
{
    theView()->setBackgroundColor(PaletteColors::allOnes());
}

void NoScrollStackViewController::removeAllItems()
{
    view();
    m_items->removeAll();
}

ViewController *NoScrollStackViewController::addItem(ViewController *item)
{
    view();
    return m_items->add(item);
}
