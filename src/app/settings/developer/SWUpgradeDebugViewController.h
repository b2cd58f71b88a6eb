#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QPointer>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pagemoor {

class BasicButton;
class BasicRadioButton;
class UpdateWrangler;

// The developer window "Software Upgrade Debug": the values the update
// wrangler uses for a check (feed, edition, version, locale, system and the
// user agent made of them), editable, a check with the values shown, and the
// update debug log while the window is open. Nothing typed is stored; every
// update found is still checked against the brand's key. GUI thread only.
class SWUpgradeDebugViewController : public ViewController
{
    Q_OBJECT

public:
    explicit SWUpgradeDebugViewController(QObject *parent = nullptr);
    ~SWUpgradeDebugViewController() override;

    // The editions the edition box offers; a comment after " //" is no part of the identifier.
    static QStringList knownEditions();
    // An edition's identifier: the text up to its first "/", less the blank before it.
    static QString identifier(const QString &entry);

    QPointer<UpdateWrangler> updateWrangler;

    QLabel *descriptionLabel();
    BasicRadioButton *appcastRadioButton();
    BasicRadioButton *quenlowProductionRadioButton();
    BasicRadioButton *quenlowDevelopmentRadioButton();
    QLineEdit *urlTtextField();
    QLineEdit *appVersionTextField();
    QLineEdit *localeTextField();
    QLineEdit *osVersionTextField();
    QLabel *qnServerLabel();
    QComboBox *qnIDComboBox();
    QLineEdit *userAgentTextField();
    BasicButton *generateButton();
    BasicButton *resetButton();
    BasicButton *checkForUpdateButton();
    QPlainTextEdit *debugInfoTextView();

    virtual void bindUI();
    virtual void updateUserAgent();
    virtual void checkForUpdate();
    virtual void generateUserAgentFromFields();
    virtual void updateServerFields();
    void radioButtonChange(BasicRadioButton *sender);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QWidget> m_view;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<BasicRadioButton> m_appcastRadioButton;
    QPointer<BasicRadioButton> m_quenlowProductionRadioButton;
    QPointer<BasicRadioButton> m_quenlowDevelopmentRadioButton;
    QPointer<QLineEdit> m_urlTtextField;
    QPointer<QLineEdit> m_appVersionTextField;
    QPointer<QLineEdit> m_localeTextField;
    QPointer<QLineEdit> m_osVersionTextField;
    QPointer<QLabel> m_qnServerLabel;
    QPointer<QComboBox> m_qnIDComboBox;
    QPointer<QLineEdit> m_userAgentTextField;
    QPointer<BasicButton> m_generateButton;
    QPointer<BasicButton> m_resetButton;
    QPointer<BasicButton> m_checkForUpdateButton;
    QPlainTextEdit *m_debugInfoTextView = nullptr;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
