#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace pagemoor {

// Whether what the person did from the watch's making on moved the
// keyboard: at their first key or button press anywhere in the application
// it notes where the keyboard was, and it counts as moved once the keyboard
// is elsewhere. A control that gives itself the keyboard a moment after it
// shows asks it first, so as not to pull the keyboard back from where the
// person took it meanwhile (Tab, a click). GUI thread only.
class KeyboardMoveWatch : public QObject
{
public:
    explicit KeyboardMoveWatch(QObject *parent = nullptr);

    bool movedByPerson() const;

    // Runs `action` `ms` from now, while `context` lives, unless the person
    // moved the keyboard meanwhile; then `whenMoved`, if given, runs instead.
    static void unlessMovedLater(QObject *context, int ms, std::function<void()> action,
                                 std::function<void()> whenMoved = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_pressed = false;
    QPointer<QWidget> m_focusAtPress;
};

} // namespace pagemoor
