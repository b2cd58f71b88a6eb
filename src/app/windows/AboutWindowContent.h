#pragma once

#include "app/windows/WindowContent.h"

#include <QPointer>

namespace pagemoor {

class AboutViewController;

// The About window's content as the window manager sees it: the About view,
// which each About command fills anew.
class AboutWindowContent : public WindowContent
{
    Q_OBJECT

public:
    explicit AboutWindowContent(QWidget *parent = nullptr);
    ~AboutWindowContent() override;

    AboutViewController *aboutViewController() const;

private:
    QPointer<AboutViewController> m_controller;
};

} // namespace pagemoor
