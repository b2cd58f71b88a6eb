/*
 * Builds a transparent view around one centred, wrapping label.
 */
#include "app/views/NullViewController.h"

#include "app/views/BasicView.h"

#include <QLabel>
#include <QVBoxLayout>

NullViewController::NullViewController(QObject *parent)
    : QObject(parent)
    , m_view(new BasicView)
    , m_label(new QLabel(m_view))
{
    m_view->setBackgroundColor(Qt::transparent);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(m_view);
    layout->addWidget(m_label);
}

NullViewController::~NullViewController()
{
    // A view placed in a parent widget is that parent's to delete; the QPointer reads null if it
    // is already gone.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}
