/*
 * Builds the popup menu of book commands and reports the chosen row through one subject per
 * command. Each showPopup closes the former popup, rebuilds the rows inside one view that is kept
 * between showings, fits the size to them and wraps the view in a new PopupWindows. A click closes
 * the popup and then sends on the row's subject, to which the toolbar subscribes.
 */
#include "app/reader/layout/MoreOptionsMenuCoordinator.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/views/containers/ViewController.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <algorithm>
#include <QWidget>

namespace pagemoor {

MoreOptionsMenuCoordinator::MoreOptionsMenuCoordinator(QObject *parent)
    : MoreOptionsMenu(parent)
{
}

MoreOptionsMenuCoordinator::~MoreOptionsMenuCoordinator()
{
    // The popup goes first because it was built around this view controller. The controller is
    // created without a parent, so it is deleted here; deleting null is harmless if no menu was
    // ever built.
    m_currentPopup.reset();
    delete m_stackViewController.data();
}

ViewController *MoreOptionsMenuCoordinator::stackViewController()
{
    if (!m_stackViewController) {
        m_stackViewController = new ViewController;
        auto *layout = new QVBoxLayout(m_stackViewController->view());
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(0);
        m_stackViewController->view()->setObjectName(QStringLiteral("moreOptionsMenu"));
    }
    return m_stackViewController;
}

// Looks at direct children only, so a button nested deeper would not count as a row. Empty until
// the view has been made.
QList<ButtonWithImageSpace *> MoreOptionsMenuCoordinator::rows() const
{
    if (!m_stackViewController)
        return {};
    return m_stackViewController->view()->findChildren<ButtonWithImageSpace *>(QString(), Qt::FindDirectChildrenOnly);
}

// Closes the window but keeps the PopupWindows object, which lives until showPopup replaces it or
// the destructor runs.
void MoreOptionsMenuCoordinator::closeCurrentPopup()
{
    if (m_currentPopup) {
        m_currentPopup->closePopup();
        m_currentPopup->untintButton();
    }
}

void MoreOptionsMenuCoordinator::buildRows(bool canPrint, const QString &printTooltip, Rows rows)
{
    QWidget *stack = stackViewController()->view();
    m_rowSubscriptions.clear();
    // Deleted at once, not later: showPopup counts the children right after this, and old rows
    // still present would make the popup too tall.
    qDeleteAll(stack->findChildren<ButtonWithImageSpace *>(QString(), Qt::FindDirectChildrenOnly));
    struct Row
    {
        const char *name;
        QString title;
        QString tooltip;
        base::PassthroughSubject<base::Unit> *action;
        bool shown;
        bool enabled;
    };
    const QString readAloud = localizedKey("MoreOptionsMenuCoordinator", "tts_controls_label", "Read Aloud");
    // The order here is the order on screen. `shown` leaves a row out altogether, while `enabled`
    // greys it: a print row that is offered but cannot print stays visible, with the reason as its
    // tooltip.
    const Row table[] = {
        { "readAloudRow", readAloud, readAloud, &showReadAloud, rows.readAloud, true },
        { "printRow", localizedKey("MoreOptionsMenuCoordinator", "print_title", "Print"),
          canPrint ? QString() : printTooltip, &showPrintPage, rows.print, canPrint },
        { "helpRow", tr("Help"), tr("Open the help window"), &showBookHelp, rows.help, true },
        { "feedbackRow", tr("Feedback"), tr("Go to our feedback page in your browser"), &showReaderFeedback, rows.feedback, true },
        { "accountRow", tr("My Account"), tr("Go to your account page in your browser"), &showMyAccount,
          rows.account, true },
    };
    QPointer<MoreOptionsMenuCoordinator> self(this);
    for (const Row &row : table) {
        if (!row.shown)
            continue;
        auto *button = new ButtonWithImageSpace(row.title, stack);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setToolTip(row.tooltip);
        button->setAccessibleName(row.title);
        // Left empty where the tooltip only repeats the title, as for the first row, so that a
        // screen reader does not say it twice.
        button->setAccessibleDescription(row.tooltip == row.title ? QString() : row.tooltip);
        button->setEnabled(row.enabled);
        button->setFixedHeight(rowHeight);
        // Copied out because `table` ends with this call, while the handler runs later. The
        // subject belongs to the coordinator, which `self` guards.
        auto *subject = row.action;
        button->pressed.publisher().sink([self, subject](const base::Unit &) {
            if (!self)
                return;
            self->closeCurrentPopup();
            subject->send(base::Unit {});
        }).store(m_rowSubscriptions);
        stack->layout()->addWidget(button);
    }
}

void MoreOptionsMenuCoordinator::showPopup(QObject *willCloseDelegate, bool canPrint, const QString &printTooltip,
                                           Rows rows, QPointF anchor)
{
    // Cleared before the old popup closes, so a popupsWillClose arriving here in the meantime
    // reaches no delegate.
    m_willCloseDelegate = nullptr;
    closeCurrentPopup();
    buildRows(canPrint, printTooltip, rows);
    // With four or five rows the popup has its full size; fewer make it
    // shorter, never an empty band.
    const QMargins margins = stackViewController()->view()->layout()->contentsMargins();
    // The parameter `rows` hides the method of that name, hence `this->`.
    const int shown = int(this->rows().size());
    // Three rows, for example, give 3 * rowHeight plus the margins of 4 + 4, capped at the full
    // height.
    const QSize size(popupSize.width(), shown >= 4 ? popupSize.height()
                                                   : std::min(popupSize.height(),
                                                              shown * rowHeight + margins.top() + margins.bottom()));
    stackViewController()->view()->resize(size);
    PopupWindowsOptions options;
    options.title = tr("More book options");
    m_currentPopup = std::make_unique<PopupWindows>(stackViewController(), PopupWindowStyle::noTitleBar, options);
    m_currentPopup->setWillCloseDelegate(willCloseDelegate);
    m_willCloseDelegate = willCloseDelegate;
    m_currentPopup->show(true, true, anchor + QPointF(30, 30));
    if (QWidget *window = stackViewController()->view()->window())
        window->resize(size);
}

void MoreOptionsMenuCoordinator::popupsWillClose()
{
    // The delegate is held as a plain QObject, so the cast finds out whether it takes the notice;
    // null or another type is passed over.
    if (auto *delegate = dynamic_cast<PopupsWillCloseProtocol *>(m_willCloseDelegate.data()))
        delegate->popupsWillClose();
}

} // namespace pagemoor
