#include "app/shell/sheets/SheetEnding.h"

#include "app/shell/sheets/WindowSheets.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWindow>

namespace pagemoor {

int endAllSheets(int code)
{
    // The application's windows in the order they were made.
    QList<QPointer<QWidget>> windows;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWindow *handle : QGuiApplication::topLevelWindows()) {
        for (QWidget *widget : widgets) {
            if (widget->windowHandle() == handle)
                windows.append(widget);
        }
    }
    QList<QPointer<QWidget>> sheets;
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        // Sheets of sheets are not looked for: they end with their parent.
        if (!window || WindowSheets::sheetParent(window))
            continue;
        if (QWidget *sheet = WindowSheets::attachedSheet(window)) {
            sheets.append(sheet);
            continue;
        }
        // A plain window-modal dialog counts as a sheet of its parent.
        auto *dialog = qobject_cast<QDialog *>(window.data());
        if (dialog && dialog->isVisible() && dialog->parentWidget()
            && dialog->windowModality() == Qt::WindowModal)
            sheets.append(dialog);
    }
    int ended = 0;
    for (const QPointer<QWidget> &sheet : std::as_const(sheets)) {
        if (!sheet)
            continue;
        if (WindowSheets::sheetParent(sheet)) {
            WindowSheets::endSheet(sheet, code);
            ++ended;
        } else if (auto *dialog = qobject_cast<QDialog *>(sheet.data());
                   dialog && dialog->isVisible()) {
            dialog->done(code);
            ++ended;
        }
    }
    return ended;
}

} // namespace pagemoor
