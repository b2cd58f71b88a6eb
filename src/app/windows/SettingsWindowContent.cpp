/*
 * Places the settings controller's view, edge to edge, in a page of the settings kind.
 */
#include "app/windows/SettingsWindowContent.h"

#include "app/settings/SettingsViewController.h"

#include <QVBoxLayout>

namespace pagemoor {

SettingsWindowContent::SettingsWindowContent(QWidget *parent)
    : WindowContent(Kind::settings, nullptr, parent), m_controller(new SettingsViewController(this))
{
    setObjectName(QStringLiteral("settingsContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes the layout's minimum size this widget's own, so the page cannot be squeezed below what
    // the view needs.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(m_controller->view());
}

SettingsWindowContent::~SettingsWindowContent() = default;

SettingsViewController *SettingsWindowContent::settingsViewController() const
{
    return m_controller;
}

} // namespace pagemoor
