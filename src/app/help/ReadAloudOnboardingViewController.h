#pragma once

#include "app/help/OnboardingSheetViewController.h"

#include <QList>
#include <QPointer>

class QLabel;

namespace pagemoor {

class BasicButton;
class BasicImageView;
class BasicView;

// The reader's What's New card: read aloud got better, in a heading, a line
// and three illustrated points, closed with "Got It". Made once per reader
// window and shown again at every What's New. GUI thread only.
class ReadAloudOnboardingViewController : public OnboardingSheetViewController
{
    Q_OBJECT

public:
    explicit ReadAloudOnboardingViewController(QObject *parent = nullptr);
    ~ReadAloudOnboardingViewController() override;

    QLabel *titleLabel();
    QLabel *descriptionLabel();
    // The three points: their pictures and texts, in order (settings, voice, move).
    QList<BasicImageView *> imageViews();
    QList<QLabel *> pointLabels();
    BasicButton *okButton();

protected:
    BasicButton *closingButton() override;
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void applyColors();

    QPointer<BasicView> m_theView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_descriptionLabel;
    QList<QPointer<BasicImageView>> m_imageViews;
    QList<QPointer<QLabel>> m_pointLabels;
    QPointer<BasicButton> m_okButton;
    QMetaObject::Connection m_appearanceConnection;
};

} // namespace pagemoor
