#pragma once

#include "app/help/OnboardingSheetViewController.h"

#include <QPointer>

class QLabel;

namespace pagemoor {

class BasicImageView;
class BasicView;
class BigButton;

// The one-time sheet of a user's first side-loaded book: on a dimmed
// backdrop a card says that some features may not be available and explains
// side-loading, over a picture, with one "Get Started!" button that closes
// it. Made once per reader window; when it shows is the help and onboarding
// coordinator's decision. GUI thread only.
class SideloadingOnboardingViewController : public OnboardingSheetViewController
{
    Q_OBJECT

public:
    // The instructions are measured at this width.
    static constexpr int instructionWidth = 432;

    explicit SideloadingOnboardingViewController(QObject *parent = nullptr);
    ~SideloadingOnboardingViewController() override;

    BasicView *innerView();
    QLabel *headerLabel();
    QLabel *noteLabel();
    BasicImageView *imageView();
    QLabel *descriptionLabel();
    BigButton *closeButton();

    // The instructions' height for their text at instructionWidth, never less than one line.
    static qreal instructionHeight(const QString &text, const QFont &font);

protected:
    BasicButton *closingButton() override;
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void applyColors();

    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_innerView;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_noteLabel;
    QPointer<BasicImageView> m_imageView;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<BigButton> m_closeButton;
    QMetaObject::Connection m_appearanceConnection;
};

} // namespace pagemoor
