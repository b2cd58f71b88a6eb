#include "app/help/HelpAndOnboardingCoordinator.h"

#include "app/config/clients/OpenURLClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/help/HelpViewController.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"

#include <QUrl>
#include <QWidget>

namespace pagemoor {

HelpAndOnboardingCoordinator::HelpAndOnboardingCoordinator(QString supportUrlString,
                                                           std::function<QWidget *()> readerWindow,
                                                           std::function<void()> showReaderOverview, QObject *parent)
    : QObject(parent)
    , m_supportUrlString(std::move(supportUrlString))
    , m_readerWindow(std::move(readerWindow))
    , m_showReaderOverview(std::move(showReaderOverview))
{
}

HelpAndOnboardingCoordinator::~HelpAndOnboardingCoordinator()
{
    if (m_helpVC)
        m_helpVC->dismissSheet();
}

HelpViewController *HelpAndOnboardingCoordinator::helpVC() const
{
    return m_helpVC;
}

void HelpAndOnboardingCoordinator::prepareHelpViewController()
{
    if (m_helpVC) {
        if (m_helpVC->isViewLoaded() && m_helpVC->view()->window())
            m_helpVC->dismissSheet();
        m_helpVC->deleteLater();
    }
    auto *help = new HelpViewController(this);
    help->view();
    help->helpAndOnboardingCoordinator = this;
    m_helpVC = help;
}

void HelpAndOnboardingCoordinator::showHelp()
{
    prepareHelpViewController();
    QPointer<HelpViewController> help = m_helpVC;
    QWidget *window = m_readerWindow ? m_readerWindow() : nullptr;
    help->sheetTitlebarViewController()->show(window, help, [help] {
        if (help)
            help->dismissSheet();
    });
}

void HelpAndOnboardingCoordinator::showReaderOverview()
{
    if (m_showReaderOverview)
        m_showReaderOverview();
}

void HelpAndOnboardingCoordinator::openContactSupport()
{
    // Only a web address goes to the browser; anything else opens nothing.
    const QUrl url(m_supportUrlString);
    if (m_supportUrlString.isEmpty() || !url.isValid() || !OpenURLClient::openable(url))
        return;
    dependency<OpenURLClient>().open(url);
}

} // namespace pagemoor
