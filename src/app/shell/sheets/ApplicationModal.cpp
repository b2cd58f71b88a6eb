/*
 * Runs windows modally in nested event loops. Each runModal() call keeps a ModalRun on its own
 * stack frame and lists it in runs(), whose last entry is the innermost session. stopModal()
 * stores a code there and quits its loop, which lets runModal() return.
 */
#include "app/shell/sheets/ApplicationModal.h"

#include "app/shell/sheets/SheetEnding.h"

#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace pagemoor {

namespace {

// One running modal window: its loop and, once it ended, its code.
class ModalRun : public QObject
{
public:
    explicit ModalRun(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    ~ModalRun() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    QWidget *window() const { return m_window; }

    void stop(int code)
    {
        // The first code stands. Hiding the window after the answer also arrives here and must not
        // turn it into an abort.
        if (m_code)
            return;
        m_code = code;
        m_loop.quit();
    }

    int exec()
    {
        // The window may already have been hidden during show() or activation; quitting a loop
        // that is not running yet has no effect, so waiting then would not end.
        if (!m_code)
            m_loop.exec(QEventLoop::DialogExec);
        // A loop that was told to quit from outside (the application ending)
        // counts as ended from outside.
        return m_code.value_or(ModalResponse::abort);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous hides come from the window system, such as minimising, and leave the session
        // running.
        if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous())
            stop(ModalResponse::abort);
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QEventLoop m_loop;
    std::optional<int> m_code;
};

QList<ModalRun *> &runs()
{
    static QList<ModalRun *> stack;
    return stack;
}

} // namespace

namespace ApplicationModal {

int runModal(QWidget *window)
{
    if (!window)
        return ModalResponse::abort;
    // The window may be deleted while the nested loop runs.
    QPointer<QWidget> guard(window);
    ModalRun run(window);
    runs().append(&run);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    const int code = run.exec();
    runs().removeOne(&run);
    if (guard)
        guard->hide();
    return code;
}

// A run stays listed until its loop has returned, so a second call before that meets the same run
// and changes nothing.
void stopModal(int code)
{
    if (!runs().isEmpty())
        runs().last()->stop(code);
}

QWidget *modalWindow()
{
    return runs().isEmpty() ? nullptr : runs().last()->window();
}

} // namespace ApplicationModal

} // namespace pagemoor
