#pragma once

#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

namespace pagemoor {

class AboutViewModel;

// Opens the pages the About window links to: the platform's terms of use,
// privacy and cookie policies in the browser (web addresses only), and the
// acknowledgements page installed with the application. Each About command
// makes a new one, which the window controller keeps until the next.
// GUI thread only.
class AboutCoordinator : public QObject
{
    Q_OBJECT

public:
    AboutCoordinator(AboutViewModel *aboutViewModel, QString appName, QString tessellorVersion,
                     QString signInLogoAbout, QObject *windowController = nullptr, QObject *parent = nullptr);
    ~AboutCoordinator() override;

    AboutViewModel *aboutViewModel() const { return m_aboutViewModel; }
    QString appName() const { return m_appName; }
    QString tessellorVersion() const { return m_tessellorVersion; }
    QString signInLogoAbout() const { return m_signInLogoAbout; }
    QObject *windowController() const { return m_windowController; }

    virtual QCoro::Task<> openTermsOfUse();
    virtual QCoro::Task<> openPrivacyPolicy();
    virtual QCoro::Task<> openCookiePolicy();
    // Opens the acknowledgements page with the desktop's application for it;
    // nothing when the page is not installed.
    void openAcknowledgements();

    // The installed acknowledgements page: beside the program in the build
    // tree, or in the data folder of the installation; empty when neither holds it.
    static QString acknowledgementsFile();

    // What opens a local page (the desktop, unless a test replaces it).
    std::function<void(const QUrl &)> openFile;
    // The acknowledgements page this coordinator opens (acknowledgementsFile()
    // when it is made).
    QString acknowledgementsPath;

private:
    QCoro::Task<> openPage(LocationsClient::Operation getter);

    Dependency<LocationsClient> m_locations;
    QPointer<AboutViewModel> m_aboutViewModel;
    QString m_appName;
    QString m_tessellorVersion;
    QString m_signInLogoAbout;
    QPointer<QObject> m_windowController;
};

} // namespace pagemoor
