#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QPointer>
#include <QString>

#include <functional>

class QGroupBox;
class QLabel;

namespace pagemoor {

class BasicButton;
class BasicRadioButton;
class BasicView;
class UpdateWrangler;

// The settings window's "Developer Options" tab while nobody is signed in:
// the login server, the sign-in method and the formula renderer, three
// start-up settings ("QNLoginServer", "QNOpalgateMethod", "QNWhichMathJax",
// one-character texts); Apply and Exit stores those changed and starts the
// application again; Software Update Debug opens the update debug window.
// Offered only by a brand that switches developer options on. GUI thread only.
class DeveloperOptionsViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr const char *loginServerKey = "QNLoginServer";
    static constexpr const char *opalgateMethodKey = "QNOpalgateMethod";
    static constexpr const char *whichMathJaxKey = "QNWhichMathJax";

    explicit DeveloperOptionsViewController(QObject *parent = nullptr);
    ~DeveloperOptionsViewController() override;

    // Set by the opener before the view loads: the values stored when the
    // tab opened ("0" when none), the wrangler, and what opens the debug
    // window, closes the tab's window and ends the application to start it again.
    QString initialServer = QStringLiteral("0");
    QString initialOpalgateMethod = QStringLiteral("0");
    QString initialMathJax = QStringLiteral("0");
    QString appName;
    QPointer<UpdateWrangler> updateWrangler;
    std::function<void(UpdateWrangler *)> openSWUpgradeDebug;
    std::function<void()> closeWindow;
    std::function<void()> relaunch;
    bool haveAppeared() const { return m_haveAppeared; }

    // The values stored under a key, as the tab reads them ("0" when none).
    static QString storedChoice(const char *key);

    QLabel *appVersionLabel();
    BasicButton *swUpgradeButton();
    BasicRadioButton *productionButton();
    BasicRadioButton *developmentButton();
    BasicRadioButton *ssoButton();
    BasicRadioButton *jwtButton();
    BasicRadioButton *platformButton();
    BasicRadioButton *mathJaxProductionButton();
    BasicRadioButton *mathJaxBetaButton();
    BasicButton *applyButton();
    BasicButton *cancelButton();
    QLabel *helpDescription();

    // The choices the buttons show now.
    QString currentServer() const;
    QString currentOpalgateMethod() const;
    QString currentMathJax() const;

    // The buttons set to the initial values, as the tab opens.
    void reload();
    virtual void updateApplyButton();
    virtual void apply();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<BasicView> m_theView;
    QPointer<QLabel> m_appVersionLabel;
    QPointer<BasicButton> m_swUpgradeButton;
    QPointer<QGroupBox> m_serverBox;
    QPointer<BasicRadioButton> m_productionButton;
    QPointer<BasicRadioButton> m_developmentButton;
    QPointer<QGroupBox> m_opalgateMethodBox;
    QPointer<BasicRadioButton> m_ssoButton;
    QPointer<BasicRadioButton> m_jwtButton;
    QPointer<BasicRadioButton> m_platformButton;
    QPointer<QGroupBox> m_mathJaxVersionBox;
    QPointer<BasicRadioButton> m_mathJaxProductionButton;
    QPointer<BasicRadioButton> m_mathJaxBetaButton;
    QPointer<BasicButton> m_applyButton;
    QPointer<BasicButton> m_cancelButton;
    QPointer<QLabel> m_helpDescription;
    base::CancellableSet m_subscriptions;
    bool m_haveAppeared = false;
};

} // namespace pagemoor
