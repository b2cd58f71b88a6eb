/*
 * Shows each step of a software update in one reusable window and hands the person's answer back
 * through callbacks. Every public step goes through show(), which builds the window on first use,
 * swaps texts and buttons, and installs the callback for closing. A step is answered either by a
 * button or by the close, never both, because whichever comes first clears the window's close
 * handler. Download progress is the exception to a full rebuild: it updates the visible step in
 * place.
 */
#include "app/shell/updates/UpdateUserDriver.h"

#include "app/config/logging/LogFunction.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace pagemoor {

namespace {

// The one window of the updates: its close is the answer "later" or "cancel".
class UpdateWindow : public QWidget
{
public:
    // Run at most once per step; null means that closing needs no answer.
    std::function<void()> closed;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        // The handler is taken out before it runs, so it can call show() and install the next
        // step's handler without that one being wiped afterwards, and a second close finds nothing
        // to run.
        if (const auto handler = std::exchange(closed, nullptr))
            handler();
    }
    // Plain widgets, unlike dialogs, do not close on Escape; going through close() gives Escape
    // the same answer as the window's close button.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

} // namespace

UpdateUserDriver::UpdateUserDriver(QObject *parent) : QObject(parent) { }

// The window has no parent widget, so it is deleted here. Its handler is cleared first, so that
// tearing down the driver is not reported as an answer.
UpdateUserDriver::~UpdateUserDriver()
{
    if (m_window) {
        static_cast<UpdateWindow *>(m_window.data())->closed = nullptr;
        delete m_window.data();
    }
}

// Builds the window once and leaves the step's contents to show(). m_window is set last; the casts
// to UpdateWindow elsewhere rely on this being the only place that fills it.
void UpdateUserDriver::ensureWindow()
{
    if (m_window)
        return;
    auto *window = new UpdateWindow;
    window->setObjectName(QStringLiteral("softwareUpdateWindow"));
    window->setWindowTitle(tr("Software Update"));
    // Closing must only hide the window, since the next step uses the same widgets again.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setMinimumWidth(460);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(10);
    m_heading = new QLabel(window);
    m_heading->setObjectName(QStringLiteral("updateHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_heading->setFont(SystemFonts::systemFont(16, QFont::Bold));
    m_heading->setAccessibleDescription(tr("heading level 1"));
    m_message = new QLabel(window);
    m_message->setObjectName(QStringLiteral("updateMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(SystemFonts::system13());
    // Release notes are the feed's text: shown as text, never as a page.
    m_notes = new QPlainTextEdit(window);
    m_notes->setObjectName(QStringLiteral("updateNotes"));
    m_notes->setReadOnly(true);
    m_notes->setMinimumHeight(140);
    m_progress = new QProgressBar(window);
    m_progress->setObjectName(QStringLiteral("updateProgress"));
    m_buttonRow = new QWidget(window);
    auto *row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(m_heading);
    layout->addWidget(m_message);
    layout->addWidget(m_notes, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_buttonRow);
    m_window = window;
}

// Replaces the whole step: texts, optional notes and progress bar, buttons, then the close
// handler. Notes made only of white space are hidden. Exactly one default button is not required;
// without one the first button gets the focus.
void UpdateUserDriver::show(const QString &heading, const QString &message, const QList<Button> &buttons,
                            Callback closed, bool progress, const QString &notes)
{
    ensureWindow();
    auto *window = static_cast<UpdateWindow *>(m_window.data());
    // The former step's close answer is dropped before its contents are replaced.
    window->closed = nullptr;
    m_heading->setText(heading);
    m_heading->setAccessibleName(heading);
    m_message->setText(message);
    m_notes->setPlainText(notes);
    m_notes->setVisible(!notes.trimmed().isEmpty());
    m_progress->setVisible(progress);
    auto *row = static_cast<QHBoxLayout *>(m_buttonRow->layout());
    // The row also holds the stretch, whose item has no widget; deleting that null pointer does
    // nothing. Layout items do not own their widgets, so both are deleted.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    row->addStretch(1);
    QPushButton *focus = nullptr;
    for (const Button &b : buttons) {
        auto *button = new QPushButton(b.title, m_buttonRow);
        button->setObjectName(QStringLiteral("updateButton"));
        button->setDefault(b.isDefault);
        button->setAutoDefault(true);
        const Callback action = b.action;
        // The connection belongs to the driver and not to the window, so the window is watched
        // separately.
        QPointer<UpdateWindow> guard(window);
        connect(button, &QPushButton::clicked, this, [guard, action] {
            // Hiding comes before the action: an action that shows the next step brings the window
            // back, and hiding afterwards would take that step away.
            if (guard) {
                // The answer is the button's, not the window's close.
                guard->closed = nullptr;
                guard->hide();
            }
            if (action)
                action();
        });
        row->addWidget(button);
        // Made while the window may be up already: shown by hand.
        button->show();
        // The first button takes the focus until a default one is met. For Skip, Later and Install
        // (default), focus goes to Skip, stays there at Later, and ends on Install.
        if (b.isDefault || !focus)
            focus = button;
    }
    window->closed = std::move(closed);
    window->adjustSize();
    // Placed once, in the middle of the screen; later steps stay where it is.
    if (!window->isVisible() && !m_placed) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
        m_placed = true;
    }
    window->show();
    window->raise();
    window->activateWindow();
    if (focus)
        focus->setFocus();
    PM_LOG(QStringLiteral("software update window: ") + heading);
}

void UpdateUserDriver::showChecking(Callback cancel)
{
    show(tr("Checking for updates…"), QString(), { { tr("Cancel"), cancel, false } }, cancel, true);
    // An equal minimum and maximum make the bar a busy indicator. This follows show(), which
    // creates the bar on first use.
    m_progress->setRange(0, 0);
}

void UpdateUserDriver::showUpToDate(const QString &appName, const QString &version)
{
    // With an empty action and no close handler, OK and closing both just put the window away.
    show(tr("You're up to date!"), tr("%1 %2 is the newest version there is.").arg(appName, version),
         { { tr("OK"), {}, true } }, {});
}

void UpdateUserDriver::showError(const QString &title, const QString &message)
{
    show(title, message, { { tr("OK"), {}, true } }, {});
}

void UpdateUserDriver::showUpdateFound(const QString &appName, const QString &runningVersion, const AppcastItem &item,
                                       bool installable, std::function<void(UpdateChoice)> answer)
{
    // Binds one choice to the shared answer function, giving a callback without arguments as
    // buttons and the close handler need; an empty answer function is tolerated.
    const auto choose = [answer](UpdateChoice choice) {
        return [answer, choice] {
            if (answer)
                answer(choice);
        };
    };
    const QString heading = tr("A new version of %1 is available").arg(appName);
    if (installable) {
        show(heading,
             tr("%1 %2 is available; you have %3. Would you like to install it now?")
                 .arg(appName, item.shownVersion(), runningVersion),
             { { tr("Skip This Version"), choose(UpdateChoice::skip) },
               { tr("Remind Me Later"), choose(UpdateChoice::later) },
               { tr("Install Update"), choose(UpdateChoice::install), true } },
             choose(UpdateChoice::later), false, item.notes);
        return;
    }
    // Without an install button, OK maps to "later", so the offer is acknowledged but the version
    // is not skipped.
    show(heading,
         tr("%1 %2 is available; you have %3. This copy of %1 was installed by your system's package manager: "
            "update it there (in your software centre, or with apt).")
             .arg(appName, item.shownVersion(), runningVersion),
         { { tr("Skip This Version"), choose(UpdateChoice::skip) }, { tr("OK"), choose(UpdateChoice::later), true } },
         choose(UpdateChoice::later), false, item.notes);
}

// Meant to be called repeatedly as data arrives. While the step is on screen only the bar and the
// size text change, so the button keeps its focus and the window is not raised again; the cancel
// callback of the call that built the step stays in force.
void UpdateUserDriver::showDownloading(qint64 received, qint64 total, Callback cancel)
{
    // The heading tells this step from the check, which shows a progress bar as well.
    const bool shown = m_window && m_window->isVisible() && m_progress->isVisible()
        && m_heading->text() == tr("Downloading the update…");
    if (!shown)
        show(tr("Downloading the update…"), QString(), { { tr("Cancel"), cancel } }, cancel, true);
    // The bar counts in thousandths: 5 MB of 20 MB gives 250. Scaling also keeps sizes beyond the
    // range of int out of the bar. With no known total it becomes a busy indicator.
    m_progress->setRange(0, total > 0 ? 1000 : 0);
    if (total > 0)
        m_progress->setValue(int(received * 1000 / total));
    const QLocale locale;
    m_message->setText(tr("%1 of %2").arg(locale.formattedDataSize(received), locale.formattedDataSize(total)));
}

void UpdateUserDriver::showReadyToInstall(const AppcastItem &item, Callback install, Callback later)
{
    // Closing counts as "later", so installing takes an explicit click.
    show(tr("Ready to install"),
         tr("Version %1 was downloaded and checked. It takes the place of this one, which starts again.")
             .arg(item.shownVersion()),
         { { tr("Later"), later }, { tr("Install and Relaunch"), install, true } }, later);
}

// Puts the window away without giving any answer. The window itself is kept for the next step.
void UpdateUserDriver::dismiss()
{
    if (!m_window)
        return;
    static_cast<UpdateWindow *>(m_window.data())->closed = nullptr;
    m_window->hide();
}

QString UpdateUserDriver::heading() const
{
    return m_heading ? m_heading->text() : QString();
}

QString UpdateUserDriver::message() const
{
    return m_message ? m_message->text() : QString();
}

// Empty also when the notes are hidden, either by a step without notes or because the whole window
// is hidden.
QString UpdateUserDriver::notes() const
{
    return m_notes && m_notes->isVisible() ? m_notes->toPlainText() : QString();
}

QList<QPushButton *> UpdateUserDriver::buttons() const
{
    return m_buttonRow ? m_buttonRow->findChildren<QPushButton *>() : QList<QPushButton *>();
}

} // namespace pagemoor
