/*
 * Builds widgets shared by the Display pages and converts slider values for right-to-left layouts.
 * It keeps no state of its own, and a pane comes back without a parent, so the caller must place
 * it.
 */
#include "app/reader/display/DisplayPane.h"

#include "app/views/basic/BasicView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace pagemoor::displaypane {

BasicView *makePane(const QString &objectName, QVBoxLayout **column)
{
    auto *view = new BasicView();
    view->setObjectName(objectName);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(20, 16, 20, 16);
    if (column)
        *column = layout;
    return view;
}

QLabel *heading(const QString &text, qreal pointSize, QWidget *parent, bool accessibleHeading)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(true);
    label->setFont(font);
    if (accessibleHeading) {
        label->setAccessibleName(text);
        label->setAccessibleDescription(QCoreApplication::translate("DisplayPane", "heading level 1"));
    }
    return label;
}

void setTextSizeButtonFonts(QPushButton *smaller, QPushButton *larger)
{
    QFont small = smaller->font();
    small.setPointSizeF(12);
    smaller->setFont(small);
    QFont large = larger->font();
    large.setPointSizeF(22);
    larger->setFont(large);
}

bool rightToLeft()
{
    return QApplication::layoutDirection() == Qt::RightToLeft;
}

// Reflecting about the middle of the slider's range is its own inverse, so one function serves
// both directions. With a range of 1 to 11, 3 becomes 1 + 11 - 3 = 9, and 9 becomes 3 again.
int mirrored(const QSlider *slider, int value)
{
    return rightToLeft() ? slider->minimum() + slider->maximum() - value : value;
}

} // namespace pagemoor::displaypane
