#pragma once

#include "app/views/accessibility/RotorHandler.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabBar;

namespace pagemoor {

// What a person opens (Ctrl+Alt+U, see install()) to move through the
// window's navigation lists: one tab per list (headings, text fields, links,
// buttons, landmarks), a filter field and the matching items. Left and Right
// change the list, Up and Down move through it (each move announced),
// Return moves the focus to the chosen item, Escape closes.
class RotorPopup : public QWidget
{
    Q_OBJECT

public:
    RotorPopup(RotorHandler *handler, QWidget *window);

    // Adds the shortcut that opens the lists over `window`; a window has one
    // such shortcut, the last handler installed answers it.
    static void install(RotorHandler *handler, QWidget *window);

    void setRotorIndex(int index);
    int rotorIndex() const;
    QListWidget *list() const { return m_list; }
    QLineEdit *filterField() const { return m_filter; }

signals:
    void itemChosen(QObject *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void announceCurrent();
    void choose();

    QPointer<RotorHandler> m_handler;
    QTabBar *m_tabs;
    QLineEdit *m_filter;
    QListWidget *m_list;
    QList<QPointer<QWidget>> m_items;
};

} // namespace pagemoor
