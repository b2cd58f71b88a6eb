// The small window that tells a reader, once for a book, that its publisher
// switched its practice questions off: "Drillwise Update", the notice, a
// "More Info" link to the practice-question preferences and a close button.
#pragma once

#include "app/shell/popups/PopupWindows.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QLabel>
#include <QPointer>

#include <memory>

namespace pagemoor {

class BasicButton;
class CloseButton;
class DrillwiseCoordinator;
class PopupWindows;

// GUI thread only.
class DrillwiseUnavilableToastViewController : public ViewController, public PopupsWillCloseProtocol
{
    Q_OBJECT
public:
    using ViewController::ViewController;
    ~DrillwiseUnavilableToastViewController() override;

    // Shows the toast for the window of `source`; one that shows already
    // comes to the front instead.
    void show(QWidget *source, DrillwiseCoordinator *coordinator);
    void bindUI();
    void popupsWillClose() override;

    PopupWindows *currentPopup() const { return m_currentPopup.get(); }
    CloseButton *closeButton() const { return m_closeButton; }
    BasicButton *moreInfoButton() const { return m_moreInfoButton; }
    QLabel *descriptionTextField() const { return m_description; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QLabel> m_header;
    QPointer<QLabel> m_description;
    QPointer<CloseButton> m_closeButton;
    QPointer<BasicButton> m_moreInfoButton;
    QPointer<DrillwiseCoordinator> m_coordinator;
    std::unique_ptr<PopupWindows> m_currentPopup;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
