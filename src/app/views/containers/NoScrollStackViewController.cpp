/*
 * Builds its view and row stack on first use and passes row changes on to a ControllerStack.
 * m_items is null until loadView has run, so each accessor that needs it calls view() first.
 */
#include "app/views/containers/NoScrollStackViewController.h"

#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ControllerStack.h"

#include <QVBoxLayout>

namespace pagemoor {

NoScrollStackViewController::NoScrollStackViewController(QObject *parent) : ViewController(parent)
{
}

// Defined here because the unique_ptr needs the complete ControllerStack type to delete it.
NoScrollStackViewController::~NoScrollStackViewController() = default;

BasicView *NoScrollStackViewController::theView()
{
    // The static cast holds because loadView makes the root a BasicView; an override returning
    // another type would break it.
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

} // namespace pagemoor
