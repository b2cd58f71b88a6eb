#include "app/views/NoScrollStackViewController.h"

#include "app/views/BasicView.h"

#include <QVBoxLayout>

NoScrollStackViewController::NoScrollStackViewController(QObject *parent)
    : QObject(parent)
    , m_view(new BasicView)
    , m_stack(new QVBoxLayout(m_view))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_stack->setAlignment(Qt::AlignTop);
}

NoScrollStackViewController::~NoScrollStackViewController()
{
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

void NoScrollStackViewController::removeAllItems()
{
    while (QLayoutItem *item = m_stack->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_items.clear();
}

QWidget *NoScrollStackViewController::addItem(QWidget *item)
{
    if (!item)
        return nullptr;
    item->setParent(m_view);
    item->setSizePolicy(QSizePolicy::Expanding, item->sizePolicy().verticalPolicy());
    m_stack->addWidget(item);
    item->show();
    m_items.append(item);
    return item;
}
