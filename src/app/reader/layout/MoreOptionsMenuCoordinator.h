#pragma once

#include "app/reader/ReaderPanels.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

namespace pagemoor {

class ButtonWithImageSpace;
class PopupWindows;
class ViewController;

// The reader window's "More book options" popup: one row per secondary
// command (read aloud, print, help, feedback and, when switched on, the
// account) that has something behind it. Choosing a row closes the popup
// and sends the row's action; the toolbar carries the commands out.
class MoreOptionsMenuCoordinator : public MoreOptionsMenu, public PopupsWillCloseProtocol
{
    Q_OBJECT
public:
    explicit MoreOptionsMenuCoordinator(QObject *parent = nullptr);
    ~MoreOptionsMenuCoordinator() override;

    base::PassthroughSubject<base::Unit> showMyAccount;
    base::PassthroughSubject<base::Unit> showBookHelp;
    base::PassthroughSubject<base::Unit> showPrintPage;
    base::PassthroughSubject<base::Unit> showReadAloud;
    base::PassthroughSubject<base::Unit> showReaderFeedback;

    static constexpr QSize popupSize { 260, 138 };
    static constexpr int rowHeight = 25;

    // The rows that have a command behind them: a subsystem that does not
    // exist yet shows no row. Feedback is always there.
    struct Rows
    {
        bool readAloud = false;
        bool print = false;
        bool help = false;
        bool account = false;
        // Only where a feedback survey is configured.
        bool feedback = false;
    };

    // Shows the popup with its top-left 30 points right of and 30 points
    // below `anchor` (screen coordinates of the More button). The print row
    // is enabled only when `canPrint`, with `printTooltip` telling why not.
    // The popup is 260 points wide and as tall as its rows, 138 points at most.
    void showPopup(QObject *willCloseDelegate, bool canPrint, const QString &printTooltip, Rows rows,
                   QPointF anchor);
    void popupsWillClose() override;

    PopupWindows *currentPopup() const { return m_currentPopup.get(); }
    QList<ButtonWithImageSpace *> rows() const;

private:
    void buildRows(bool canPrint, const QString &printTooltip, Rows rows);
    void closeCurrentPopup();
    ViewController *stackViewController();

    QPointer<QObject> m_willCloseDelegate;
    std::unique_ptr<PopupWindows> m_currentPopup;
    QPointer<ViewController> m_stackViewController;
    base::CancellableSet m_rowSubscriptions;
};

} // namespace pagemoor
