#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace pagemoor {

// Keeps the keyboard with a window whose native window is made anew. A
// window that is given its first GPU-drawn child (a web page, a Qt Quick
// view) after it was shown gets a new native window of another surface
// kind: the old one deactivates and goes within one call, and without a
// window manager to activate the new one the window is left without the
// keyboard, its shortcuts dead. The kept window's new native window is
// activated when the old one had the keyboard as it went; a window that
// did not have it is left as it is.
class KeyboardKeeper : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardKeeper(QObject *parent = nullptr);

    // The window watched; nullptr stops watching.
    void keep(QWidget *window);
    QWidget *window() const { return m_window; }

signals:
    // The new native window was asked to take the keyboard.
    void keyboardKept();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    bool m_justDeactivated = false;
    bool m_regainKeys = false;
};

} // namespace pagemoor
