#pragma once

#include "app/shell/questions/QuestionPanelController.h"

#include <QImage>

#include <functional>

class QHBoxLayout;

namespace pagemoor {

class BasicImageView;

// The question panel: a picture, a bold title, the question and one or two
// answers side by side (Cancel on the leading side, OK after it). OK ends the
// panel with ModalResponse::confirm, Cancel with ModalResponse::cancel; the
// panel runs as a sheet or, app-modal, in a window of its own. The button
// widths follow their titles (see configure()).
class AskQuestionViewController : public QuestionPanelController
{
    Q_OBJECT

public:
    explicit AskQuestionViewController(QObject *parent = nullptr);
    ~AskQuestionViewController() override;

    // Outlets besides the shared ones (the view loads on first use).
    BasicImageView *appImage();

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
    // An answer dismisses the panel.
    void answer(int code) override;

private:
    void applyWidths(bool twoButtons);
    void appearanceChanged();

    QPointer<BasicImageView> m_appImage;
    QHBoxLayout *m_buttonRow = nullptr;
    int m_cancelButtonWidth = 0;
    int m_okButtonWidth = 0;
    int m_okButtonLeading = 0;
    int m_okButtonTrailing = 0;
    bool m_appModal = false;
    // The last configure() call, repeated when light and dark change.
    std::function<void()> m_reconfigure;
};

} // namespace pagemoor
