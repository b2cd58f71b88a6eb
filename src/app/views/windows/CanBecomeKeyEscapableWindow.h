#pragma once

#include "app/views/windows/EscapableWindow.h"

namespace pagemoor {

// An escapable window that always takes keyboard focus, whatever its style:
// popup windows and app-modal questions.
class CanBecomeKeyEscapableWindow : public EscapableWindow
{
    Q_OBJECT

public:
    explicit CanBecomeKeyEscapableWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    bool canBecomeKeyWindow() const override { return true; }

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace pagemoor
