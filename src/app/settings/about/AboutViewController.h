#pragma once

#include "app/settings/about/AboutItem.h"
#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class QLabel;

namespace pagemoor {

class AboutCoordinator;
class AboutViewModel;
class BasicImageView;
class BasicView;
class LinkButton;

// The About window's content: the logo, the application's name and version,
// the reader framework's version, the copyright notice and four links
// (terms of use, privacy policy, cookie policy, acknowledgements). A link
// whose page the platform gives no web address for, or an acknowledgements
// page that is not installed, stays as plain text and disabled. Filled by
// populate() once per About command. GUI thread only.
class AboutViewController : public ViewController
{
    Q_OBJECT

public:
    explicit AboutViewController(QObject *parent = nullptr);
    ~AboutViewController() override;

    BasicImageView *appIcon();
    QLabel *appNameTextField();
    QLabel *appVersion();
    QLabel *tessellorVersion();
    QLabel *copyRight();
    // The links in their order: terms, privacy, cookies, acknowledgements.
    QList<LinkButton *> linkButtons();

    AboutViewModel *aboutViewModel() const;
    AboutCoordinator *aboutVCDelegate() const;
    QString appName() const { return m_appName; }

    virtual void populate(AboutViewModel *aboutViewModel, AboutCoordinator *delegate, const QString &appName,
                          const QString &tessellorVersion, const QString &logoName);
    virtual void bindButtons();
    virtual void configureButtons();
    virtual void bindViewModel();

    // Every link's address has been asked for since the last populate().
    bool linksReady() const { return m_linksSetGeneration == m_linkGeneration; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QCoro::Task<> setLinkTitles(int generation);
    void setLink(int index, bool linked);
    void applyColors();
    void open(AboutOptions option);

    QPointer<BasicView> m_theView;
    QPointer<BasicImageView> m_appIcon;
    QPointer<QLabel> m_appNameTextField;
    QPointer<QLabel> m_appVersion;
    QPointer<QLabel> m_tessellorVersion;
    QPointer<QLabel> m_copyRight;
    QList<QPointer<LinkButton>> m_buttons;
    QList<bool> m_linked;
    QPointer<AboutViewModel> m_aboutViewModel;
    QPointer<AboutCoordinator> m_aboutVCDelegate;
    QList<AboutItem> m_aboutItems;
    QString m_appName;
    int m_linkGeneration = 0;
    int m_linksSetGeneration = -1;
    base::CancellableSet m_subscriptions;
    QMetaObject::Connection m_appearanceConnection;
};

} // namespace pagemoor
