/*
 * Collects the visible window-modal dialogs that have a parent, then ends them one by one with the
 * given code.
 */
#include "app/shell/SheetEnding.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

int endAllSheets(int code)
{
    // Collected first, because ending a sheet runs its handlers, which may close or delete others
    // or open new ones. A sheet that is gone by its turn is not counted, and a new one stays open.
    QList<QPointer<QDialog>> sheets;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->parentWidget() && dialog->windowModality() == Qt::WindowModal) {
            sheets.append(dialog);
        }
    }
    int ended = 0;
    for (const QPointer<QDialog> &sheet : sheets) {
        if (sheet && sheet->isVisible()) {
            sheet->done(code);
            ++ended;
        }
    }
    return ended;
}
