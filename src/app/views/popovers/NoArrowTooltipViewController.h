/*
 * Puts one label into the base class's tooltip window: showTooltip() fills and shows it, and
 * originFor() tells the base where it goes.
 */
#pragma once

#include "app/views/popovers/TooltipWindowController.h"

class QLabel;

namespace pagemoor {

// A one-text tooltip centred above its anchor.
class NoArrowTooltipViewController : public TooltipWindowController
{
    Q_OBJECT
public:
    explicit NoArrowTooltipViewController(QObject *parent = nullptr);
    QLabel *descriptionTextField();
    virtual void showTooltip(const QString &text, QWidget *relativeTo);
    QPoint originFor(const QRect &anchorOnScreen, const QSize &tooltipSize) const override;

protected:
    QWidget *loadView() override;

private:
    // Null until loadView() runs, which is why descriptionTextField() calls view() first.
    QLabel *m_description = nullptr;
};

} // namespace pagemoor
