#include "app/shell/sheets/WindowSheets.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/LogFunction.h"
#include "app/shell/sheets/SheetEnding.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace pagemoor {

namespace {

// What keeps a sheet on its parent: the completion still to run, and the
// watch over both windows. Lives as a child of the sheet window.
class SheetAttachment : public QObject
{
public:
    SheetAttachment(QWidget *parent, QWidget *sheet, std::function<void(int)> completion)
        : QObject(sheet), m_parent(parent), m_sheet(sheet), m_completion(std::move(completion))
    {
        parent->installEventFilter(this);
        sheet->installEventFilter(this);
    }

    ~SheetAttachment() override
    {
        // The sheet window is going away while still attached: it ended from
        // outside. Its owner hears of it on the next turn, not in the middle
        // of the destruction.
        if (!m_completion)
            return;
        detach();
        QTimer::singleShot(
            0, [completion = std::move(m_completion)] { completion(ModalResponse::abort); });
    }

    QWidget *parentWindow() const { return m_parent; }
    bool isAttached() const { return bool(m_completion); }

    void place()
    {
        if (!m_parent || !m_sheet)
            return;
        const QRect frame = m_parent->geometry();
        m_sheet->move(frame.x() + (frame.width() - m_sheet->width()) / 2, frame.y());
    }

    void end(int code)
    {
        if (!m_completion)
            return;
        auto completion = std::move(m_completion);
        m_completion = nullptr;
        detach();
        if (m_sheet && m_sheet->isVisible()) {
            giveKeysBack();
            m_sheet->hide();
        }
        completion(code);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            place();
        } else if (watched == m_sheet && event->type() == QEvent::Hide && !event->spontaneous()
                   && m_completion) {
            // Closed or hidden by someone other than endSheet(). A window
            // manager hiding it along with a minimised parent does not count.
            QTimer::singleShot(0, this, [this] { end(ModalResponse::abort); });
        } else if (watched == m_sheet && event->type() == QEvent::Close && m_completion) {
            // A sheet closing by itself (Escape, its close button) is still on
            // the screen: its window takes the keyboard now, before it goes.
            giveKeysBack();
        }
        return false;
    }

private:
    void detach();

    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_sheet;
    // A sheet that has the keyboard gives it to its window, where the
    // control that had it before (a book's page) has it again. Done while the
    // sheet is still shown: once it is gone the display has put the keyboard
    // elsewhere, later than the window could ask for it back.
    void giveKeysBack()
    {
        // A sheet whose page took the keyboard into a window of its own (a
        // web view's) leaves the application with no active window.
        const QWidget *active = QApplication::activeWindow();
        if (!m_sheet || !m_parent || !m_parent->isVisible())
            return;
        const bool give = m_sheet->isActiveWindow() || !active;
        PM_LOG(QStringLiteral("sheet %1 ends: %2 the keyboard to its window (active: %3)")
                   .arg(m_sheet->windowTitle(), give ? QStringLiteral("gives") : QStringLiteral("leaves"),
                        active ? active->windowTitle() : QStringLiteral("none")));
        if (give)
            m_parent->activateWindow();
    }

    std::function<void(int)> m_completion;
};

// Attached sheets by their parent window and by their own window.
QHash<const QWidget *, QPointer<SheetAttachment>> &attachments()
{
    static QHash<const QWidget *, QPointer<SheetAttachment>> byParent;
    return byParent;
}

QHash<const QWidget *, QPointer<SheetAttachment>> &sheets()
{
    static QHash<const QWidget *, QPointer<SheetAttachment>> bySheet;
    return bySheet;
}

void SheetAttachment::detach()
{
    if (m_parent) {
        m_parent->removeEventFilter(this);
        if (attachments().value(m_parent) == this)
            attachments().remove(m_parent);
    }
    for (auto it = sheets().begin(); it != sheets().end();) {
        if (it.value() == this || it.value().isNull())
            it = sheets().erase(it);
        else
            ++it;
    }
}

SheetAttachment *attachmentOf(const QWidget *sheet)
{
    SheetAttachment *attachment = sheet ? sheets().value(sheet).data() : nullptr;
    return attachment && attachment->isAttached() ? attachment : nullptr;
}

SheetAttachment *attachmentOn(const QWidget *parent)
{
    SheetAttachment *attachment = parent ? attachments().value(parent->window()).data() : nullptr;
    return attachment && attachment->isAttached() && attachment->parentWindow() ? attachment
                                                                                : nullptr;
}

} // namespace

namespace WindowSheets {

bool beginSheet(QWidget *parent, QWidget *sheet, std::function<void(int)> completion)
{
    assertMainThread("WindowSheets::beginSheet");
    if (!parent || !sheet)
        return false;
    QWidget *window = parent->window();
    if (attachmentOn(window) || attachmentOf(sheet))
        return false;
    if (sheet->parentWidget() != window)
        sheet->setParent(window, sheet->windowFlags() | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    auto *attachment = new SheetAttachment(window, sheet, std::move(completion));
    attachments().insert(window, attachment);
    sheets().insert(sheet, attachment);
    QObject::connect(window, &QObject::destroyed, attachment,
                     [window] { attachments().remove(window); });
    sheet->adjustSize();
    attachment->place();
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return true;
}

void endSheet(QWidget *sheet, int code)
{
    if (SheetAttachment *attachment = attachmentOf(sheet))
        attachment->end(code);
}

QWidget *attachedSheet(const QWidget *window)
{
    SheetAttachment *attachment = attachmentOn(window);
    return attachment ? static_cast<QWidget *>(attachment->parent()) : nullptr;
}

QWidget *sheetParent(const QWidget *sheet)
{
    SheetAttachment *attachment = attachmentOf(sheet);
    return attachment ? attachment->parentWindow() : nullptr;
}

} // namespace WindowSheets

} // namespace pagemoor
