#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QPointer>

class QLabel;

namespace pagemoor {

class BasicPopupButton;
class BasicView;
class CheckmarkButton;
class SettingsWindowHost;

// The general tab of the settings window: the application-wide switches
// (quit confirmation, automatic update checks and downloads, which things
// open in new windows) and the display appearance. It keeps no copy of any
// setting: each switch asks its owner to flip the setting and shows the
// owner's value. refresh() re-reads everything and binds anew before each
// show. GUI thread only.
class GeneralSettingsViewController : public ViewController
{
    Q_OBJECT
public:
    explicit GeneralSettingsViewController(QObject *parent = nullptr);
    ~GeneralSettingsViewController() override;

    // Re-reads the switches from `host` (the window controller; may be null:
    // then the switches stay as they are and act on nothing) and binds them.
    void refresh(SettingsWindowHost *host);

    CheckmarkButton *confirmQuitButton();
    CheckmarkButton *autoCheckForUpdatesButton();
    CheckmarkButton *autoDownloadUpdatesButton();
    CheckmarkButton *openBooksInNewWindowButton();
    CheckmarkButton *openFiguresInNewWindowButton();
    CheckmarkButton *openFlashcardReviewInNewWindowButton();
    QLabel *appearanceLabel();
    BasicPopupButton *appearancePopUp();

    // The popup's choice: sets and stores the appearance.
    void appearanceChanged();
    void selectCurrentAppearance();
    void applyColors();
    void updateAppearanceAccessibility();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void bindUI();

private:
    SettingsWindowHost *host() const;
    QList<CheckmarkButton *> switches() const;

    BasicView *m_theView = nullptr;
    CheckmarkButton *m_confirmQuitButton = nullptr;
    CheckmarkButton *m_autoCheckForUpdatesButton = nullptr;
    CheckmarkButton *m_autoDownloadUpdatesButton = nullptr;
    CheckmarkButton *m_openBooksInNewWindowButton = nullptr;
    CheckmarkButton *m_openFiguresInNewWindowButton = nullptr;
    CheckmarkButton *m_openFlashcardReviewInNewWindowButton = nullptr;
    QLabel *m_appearanceLabel = nullptr;
    BasicPopupButton *m_appearancePopUp = nullptr;
    SettingsWindowHost *m_host = nullptr;
    QPointer<QObject> m_hostObject;
    base::CancellableSet m_subscriptions;
    QMetaObject::Connection m_appearanceConnection;
    QMetaObject::Connection m_chosenAppearanceConnection;
};

} // namespace pagemoor
