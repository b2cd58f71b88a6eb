#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Cancellable.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <vector>

class QLabel;

namespace pagemoor {

class BasicButton;
class BasicImageView;
class BasicView;

// The question panel: a picture, a bold title, the question and one or two
// answers side by side (Cancel on the leading side, OK after it). OK ends the
// panel with ModalResponse::confirm, Cancel with ModalResponse::cancel; the
// panel runs as a sheet or, app-modal, in a window of its own. The button
// widths follow their titles (see configure()).
class AskQuestionViewController : public ViewController
{
    Q_OBJECT

public:
    explicit AskQuestionViewController(QObject *parent = nullptr);
    ~AskQuestionViewController() override;

    // Outlets (the view loads on first use).
    BasicView *theView();
    BasicImageView *appImage();
    QLabel *headerLabel();
    QLabel *questionLabel();
    BasicButton *cancelButton();
    BasicButton *okButton();

    // What the width and position rules gave: the button widths and the OK
    // button's distances from the panel's leading and trailing edges.
    int cancelButtonWidth() const { return m_cancelButtonWidth; }
    int okButtonWidth() const { return m_okButtonWidth; }
    int okButtonLeading() const { return m_okButtonLeading; }
    int okButtonTrailing() const { return m_okButtonTrailing; }
    bool isAppModal() const { return m_appModal; }

    // Width rules, from the title widths. Two answers: the wider title
    // clamped to 120...250, plus 16 (136 below 120), for both buttons. One
    // answer: clamped to 180...250, plus 16 (196 below 180).
    static int twoButtonWidth(qreal widerTitleWidth);
    static int oneButtonWidth(qreal titleWidth);

    // Fills the panel; an empty `falseChoice` leaves one answer, an empty
    // tool-tip none. A null `overrideImage` shows the application's icon.
    virtual void configure(bool appModal, const QString &title, const QString &question,
                           const QString &trueChoice, const QString &trueTooltip,
                           const QString &falseChoice, const QString &falseToolTip,
                           const QImage &overrideImage);
    virtual void setupSubscriptions();
    // Ends the sheet or the modal window with `returnCode`.
    virtual void dismiss(int returnCode);

signals:
    // The code an answer button ended the panel with.
    void answered(int returnCode);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The window becomes key and OK takes the keyboard.
    virtual void viewWillAppear();

private:
    void applyWidths(bool twoButtons);
    void appearanceChanged();

    QPointer<BasicView> m_theView;
    QPointer<BasicImageView> m_appImage;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_questionLabel;
    QPointer<BasicButton> m_cancelButton;
    QPointer<BasicButton> m_okButton;
    class QHBoxLayout *m_buttonRow = nullptr;
    std::vector<base::Cancellable> m_subscriptions;
    int m_cancelButtonWidth = 0;
    int m_okButtonWidth = 0;
    int m_okButtonLeading = 0;
    int m_okButtonTrailing = 0;
    bool m_appModal = false;
    // The last configure() call, repeated when light and dark change.
    std::function<void()> m_reconfigure;
};

} // namespace pagemoor
