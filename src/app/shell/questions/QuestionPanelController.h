#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Cancellable.h"

#include <QList>
#include <QPointer>

#include <utility>
#include <vector>

class QLabel;

namespace pagemoor {

class BasicButton;
class BasicView;

// What the question panels share: the panel view with room around it for its
// shadow, a title, the question, OK and Cancel, answer buttons that each end
// the panel with their code, and on appearing the window becoming key with OK
// taking the keyboard.
class QuestionPanelController : public ViewController
{
    Q_OBJECT

public:
    ~QuestionPanelController() override;

    // Outlets (the view loads on first use).
    BasicView *theView();
    QLabel *headerLabel();
    QLabel *questionLabel();
    BasicButton *cancelButton();
    BasicButton *okButton();

protected:
    explicit QuestionPanelController(QObject *parent);

    // The view to return from loadView(): a root holding the panel
    // (m_theView) with the shadow's margin on the sides and below.
    QWidget *makePanelRoot();
    // Each button ends the panel with its code through answer(); earlier
    // answers are let go.
    void wireAnswers(const QList<std::pair<BasicButton *, int>> &answers);
    // Ends the sheet the panel is in with `code`.
    virtual void answer(int code);
    // Watches the view for appearing; call from viewDidLoad().
    void watchAppearing();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The window becomes key and OK takes the keyboard.
    virtual void viewWillAppear();

    QPointer<BasicView> m_theView;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_questionLabel;
    QPointer<BasicButton> m_cancelButton;
    QPointer<BasicButton> m_okButton;
    std::vector<base::Cancellable> m_subscriptions;
};

} // namespace pagemoor
