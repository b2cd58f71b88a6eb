/*
 * Shows one wrapping, plain-text message at the top of a view.
 */
#include "app/views/SingleStringViewController.h"

#include "app/views/BasicView.h"

#include <QLabel>
#include <QVBoxLayout>

SingleStringViewController::SingleStringViewController(QObject *parent)
    : QObject(parent)
    , m_view(new BasicView)
    , m_label(new QLabel(m_view))
{
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(inset, inset, inset, 0);
    layout->addWidget(m_label);
    // The stretch takes the spare height, which keeps the label at the top; the bottom margin can
    // therefore be 0.
    layout->addStretch(1);
}

SingleStringViewController::~SingleStringViewController()
{
    // A parent widget, once there is one, deletes the view itself.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}
