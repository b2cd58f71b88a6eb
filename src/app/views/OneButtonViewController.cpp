/*
 * Fills a view with one flat button and changes the view's background while the pointer is over
 * it. Clicks and hover have an effect only after setupSubscriptions has connected them.
 */
#include "app/views/OneButtonViewController.h"

#include "app/views/BasicView.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor allOnes(0xFF, 0xFF, 0xFF); // PaletteAllOnes
}

OneButtonViewController::OneButtonViewController(QObject *parent)
    : QObject(parent)
    , m_view(new BasicView)
    , m_button(new QPushButton(m_view))
{
    m_view->setBackgroundColor(allOnes);
    m_button->setFlat(true);
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_view->setupTrackingArea();
}

OneButtonViewController::~OneButtonViewController()
{
    // Deletes the view only while no parent widget owns it.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

void OneButtonViewController::setupSubscriptions()
{
    // Dropping the old connections first keeps a repeated call from running the action twice per
    // click.
    for (const auto &connection : std::as_const(m_subscriptions))
        disconnect(connection);
    m_subscriptions.clear();
    m_subscriptions << connect(m_button, &QPushButton::clicked, this, [this] {
        // Read at click time, so the action can be set or replaced after subscribing; an empty one
        // does nothing.
        if (actionMethod)
            actionMethod();
    });
    m_subscriptions << connect(m_view, &BasicView::enteredTrackingArea, this, [this] {
        m_view->setBackgroundColor(m_view->palette().color(QPalette::Highlight)); // PaletteHoverBackgroundColor
    });
    m_subscriptions << connect(m_view, &BasicView::leftTrackingArea, this,
                               [this] { m_view->setBackgroundColor(allOnes); });
}
