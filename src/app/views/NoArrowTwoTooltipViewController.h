#pragma once

#include "app/views/TooltipWindowController.h"

class QLabel;

// A tooltip with a title and a description, starting at its anchor's right
// edge; the text column is as wide as the longer of the two on one line.
class NoArrowTwoTooltipViewController : public TooltipWindowController
{
    Q_OBJECT
public:
    explicit NoArrowTwoTooltipViewController(QObject *parent = nullptr);
    QLabel *titleTextField() const { return m_title; }
    QLabel *descriptionTextField() const { return m_description; }
    int descriptionWidth() const;
    virtual void showTooltip(const QString &title, const QString &description, QWidget *relativeTo);
    QPoint originFor(const QRect &anchorOnScreen, const QSize &tooltipSize) const override;

private:
    QLabel *m_title;
    QLabel *m_description;
};
