#pragma once

#include "app/views/popovers/TooltipWindowController.h"

class QLabel;

namespace pagemoor {

// A tooltip with a title and a description, starting at its anchor's right
// edge; the text column is as wide as the longer of the two on one line.
class NoArrowTwoTooltipViewController : public TooltipWindowController
{
    Q_OBJECT
public:
    explicit NoArrowTwoTooltipViewController(QObject *parent = nullptr);
    QLabel *titleTextField();
    QLabel *descriptionTextField();
    int descriptionWidth();
    virtual void showTooltip(const QString &title, const QString &description, QWidget *relativeTo);
    QPoint originFor(const QRect &anchorOnScreen, const QSize &tooltipSize) const override;

protected:
    QWidget *loadView() override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
};

} // namespace pagemoor
