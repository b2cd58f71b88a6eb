#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

#include <memory>

#include "app/controls/buttons/CloseButton.h"
#include "app/views/basic/BasicView.h"

#include <QLabel>

namespace pagemoor {

class PopupWindows;

// A small card with a title and a description near the top corner of the
// application's first window (top-right, top-left in right-to-left layouts)
// for short notices. It closes when another window takes focus, on Escape or
// with its close button, which shows only while the pointer is over it.
class CornerMessageViewController : public ViewController
{
    Q_OBJECT

public:
    explicit CornerMessageViewController(QObject *parent = nullptr);
    ~CornerMessageViewController() override;

    void show(const QString &title, const QString &description);

    PopupWindows *currentPopup() const { return m_currentPopup.get(); }
    BasicView *theView() const { return m_theView; }
    BasicView *innerView() const { return m_innerView; }
    QLabel *titleTextField() const { return m_titleTextField; }
    QLabel *descriptionTextField() const { return m_descriptionTextField; }
    CloseButton *closeButton() const { return m_closeButton; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void setupSubscriptions();
    void closeCurrentPopup();

    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_innerView;
    QPointer<QLabel> m_titleTextField;
    QPointer<QLabel> m_descriptionTextField;
    QPointer<CloseButton> m_closeButton;
    std::unique_ptr<PopupWindows> m_currentPopup;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
