#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"
#include "base/PassthroughSubject.h"

#include <QPointer>

class QLabel;

namespace pagemoor {

class LinkButton;

// One row of the print sheet's Print History: the text of a range printed
// before and a "Print" link that prints it again. The row only reports: the
// sheet prints, and keeps a focused row in view.
class PrintHistoryItemViewController : public ViewController
{
    Q_OBJECT

public:
    explicit PrintHistoryItemViewController(QObject *parent = nullptr);
    ~PrintHistoryItemViewController() override;

    QLabel *printJobTextField();
    LinkButton *printButton();
    int itemNumber() const { return m_itemNumber; }

    // Sends itemNumber when the link is pressed.
    base::PassthroughSubject<int> itemSelected;
    // The link gained (true) or lost keyboard focus.
    base::PassthroughSubject<bool> focusChange;

    // The row's text and its place in the sheet's history; binds the link
    // (again, replacing the earlier subscriptions).
    void populate(const QString &text, int index);

protected:
    QWidget *loadView() override;

private:
    void bindButton();

    QPointer<QLabel> m_printJobTextField;
    QPointer<LinkButton> m_printButton;
    int m_itemNumber = -1;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
