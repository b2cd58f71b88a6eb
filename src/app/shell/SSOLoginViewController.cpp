/*
 * Shows a heading with a busy indicator below it while a sign-in link is processed. loadView()
 * builds the heading and an empty holder widget, and viewDidLoad() then places a progress
 * controller from the Common storyboard into that holder, so the view has to be built first.
 */
#include "app/shell/SSOLoginViewController.h"

#include "app/views/ProgressIndicatorView.h"
#include "app/views/ProgressIndicatorViewController.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

SSOLoginViewController::SSOLoginViewController(QObject *parent) : ViewController(parent) { }

QWidget *SSOLoginViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SSOLoginView"));
    // A child widget does not paint its own background by default; this keeps what lies beneath
    // from showing through.
    view->setAutoFillBackground(true);
    m_title = new QLabel(tr("Processing sign in URL"), view);
    m_title->setObjectName(QStringLiteral("heading"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    m_title->setFont(font);
    m_progressView = new QWidget(view);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    auto *layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(m_title);
    layout->addWidget(m_progressView, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

void SSOLoginViewController::viewDidLoad()
{
    if (!m_commonStoryboard)
        m_commonStoryboard.emplace(AppStoryboard::Common);
    // Passing this controller as the parent ties the indicator's lifetime to it, which is why a
    // plain pointer is enough. ShellScenes::registerScenes() lists the indicator under the same
    // Common storyboard.
    m_progressIndicatorVC
        = m_commonStoryboard->instantiateViewController<ProgressIndicatorViewController>(this);
    // The indicator is set up in its holder before it gets its tooltip and starts to animate.
    m_progressIndicatorVC->setup(m_progressView);
    m_progressIndicatorVC->setToolTip(tr("Please Wait..."));
    m_progressIndicatorVC->animate(true);
}
