#pragma once

#include "app/library/views/InfoPanelTab.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

#include <memory>

class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace pagemoor {

class BookViewModel;
struct DownloadState;
class LibraryCoordinator;

// The Details tab of the information panel: authors, publisher, copyright,
// format, identifier and web address (the last two not for side-loaded
// books) with a Copy URL button, and while the book is on the device
// "Check for Book Updates" (store books) and "Remove from Device" (which
// closes the panel and asks first). Empty facts take no row.
class BookDetailsViewController : public ViewController, public InfoPanelTab
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    void populate(std::shared_ptr<BookViewModel> book, LibraryCoordinator *coordinator);
    int contentHeight() const override;

    // The value shown in a row ("Author(s)", "Publisher", "Copyright",
    // "Format", "FQID", "URL"), or none when the row is hidden.
    std::optional<QString> rowValue(const QString &header) const;
    QPushButton *checkForUpdatesButton() const { return m_checkButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    QToolButton *copyButton() const { return m_copyButton; }

protected:
    QWidget *loadView() override;

private:
    void updateBottomButtons(const std::optional<DownloadState> &state);
    void setRow(int row, const QString &value, bool shown);

    std::shared_ptr<BookViewModel> m_book;
    QPointer<LibraryCoordinator> m_coordinator;
    QList<QPointer<QLabel>> m_headers;
    QList<QPointer<QLabel>> m_values;
    QPointer<QToolButton> m_copyButton;
    QPointer<QWidget> m_divider;
    QPointer<QPushButton> m_checkButton;
    QPointer<QPushButton> m_removeButton;
    quint64 m_generation = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
