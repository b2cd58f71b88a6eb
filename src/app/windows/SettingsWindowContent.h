#pragma once

#include "app/windows/WindowContent.h"

#include <QPointer>

namespace pagemoor {

class SettingsViewController;

// The settings window's content as the window manager sees it: the settings
// view with its tab strip, which the settings coordinator fills.
class SettingsWindowContent : public WindowContent
{
    Q_OBJECT

public:
    explicit SettingsWindowContent(QWidget *parent = nullptr);
    ~SettingsWindowContent() override;

    SettingsViewController *settingsViewController() const;

private:
    QPointer<SettingsViewController> m_controller;
};

} // namespace pagemoor
