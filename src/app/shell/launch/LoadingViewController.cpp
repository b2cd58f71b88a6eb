/*
 * Builds a screen whose one container sits centred on a filled background, then puts an indicator
 * made from the Common storyboard into it. loadView creates the container and viewDidLoad hands it
 * to the indicator, so the view has to be built first. Storyboard and indicator are made on first
 * request and kept for later ones.
 */
#include "app/shell/launch/LoadingViewController.h"

#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QGridLayout>
#include <QWidget>

namespace pagemoor {

LoadingViewController::LoadingViewController(QObject *parent) : ViewController(parent) { }

const Storyboard &LoadingViewController::commonStoryboard()
{
    if (!m_commonStoryboard)
        m_commonStoryboard.emplace(AppStoryboard::Common);
    return *m_commonStoryboard;
}

ProgressIndicatorViewController *LoadingViewController::progressIndicatorVC()
{
    if (!m_progressIndicatorVC)
        m_progressIndicatorVC
            = commonStoryboard().instantiateViewController<ProgressIndicatorViewController>(this);
    return m_progressIndicatorVC;
}

QWidget *LoadingViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("LoadingView"));
    view->setAutoFillBackground(true);
    m_progressView = new QWidget(view);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    auto *layout = new QGridLayout(view);
    layout->addWidget(m_progressView, 0, 0, Qt::AlignCenter);
    return view;
}

void LoadingViewController::viewDidLoad()
{
    ProgressIndicatorViewController *indicator = progressIndicatorVC();
    // No progress type: the five dots; the indicator sizes its container.
    indicator->setup(m_progressView, std::nullopt, { true, true }, 1.0);
    // parentView may be null, so it is tested before it is used. When the container is not hidden,
    // neither call is made here.
    if (indicator->parentView() && indicator->parentView()->isHidden()) {
        indicator->setVisible(true);
        indicator->startAnimation();
    }
}

} // namespace pagemoor
