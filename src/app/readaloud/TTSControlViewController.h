#pragma once

#include "app/readaloud/ReadAloudMenuTag.h"
#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;

namespace pagemoor {

class BasicBox;
class BasicButton;
class BasicView;
class ContentSettingsViewController;
class ProgressIndicatorViewController;
class ReadAloudCoordinator;
class ReadAloudPreferencesViewController;
class ReadAloudReader;
class ReadAloudViewModel;
class ReadAloudWindows;
class SpeedViewController;
class VoiceViewController;

// The read-aloud bar: the one small floating window of read aloud in the
// application, with the speed, skip back, play/pause, skip forward and
// settings buttons, and a second row ("Recenter", "Read from here") that
// shows while the page no longer follows the spoken text. A loading
// indicator stands in for play/pause while a cloud voice loads.
//
// It serves the book whose read-aloud coordinator opened it last: all it
// does acts on that book's read-aloud model, through the book's reader
// (held weakly: a closed book leaves the bar's buttons doing nothing).
// While its window is in front it answers the read-aloud menu, and the
// reader's other menu items go to the served book's reader. GUI thread only.
class TTSControlViewController : public ViewController, public ReadAloudMenuTarget
{
    Q_OBJECT

public:
    static constexpr int recenterHiddenConstraint = 16;
    static constexpr int recenterShownConstraint = 56;

    explicit TTSControlViewController(QObject *parent = nullptr);
    ~TTSControlViewController() override;

    // The served book, set by ReadAloudCoordinator::openReadAloud().
    QPointer<ReadAloudCoordinator> readAloudCoordinator;
    QPointer<ReadAloudReader> reader;
    QPointer<ReadAloudWindows> windowController;
    bool isEPUB = false;
    QString fqid;
    // The last reading state seen: play or pause image, tooltip and label.
    bool readAloudActivelyReading = false;
    // The settings window opened from the bar.
    QPointer<ReadAloudPreferencesViewController> readAloudPreferencesViewController;

    BasicView *theView();
    BasicButton *speedButton() const { return m_speedButton; }
    BasicButton *skipBackButton() const { return m_skipBackButton; }
    BasicButton *playPauseButton() const { return m_playPauseButton; }
    BasicButton *skipForwardButton() const { return m_skipForwardButton; }
    BasicButton *settingsButton() const { return m_settingsButton; }
    BasicView *buttonsView() const { return m_buttonsView; }
    BasicButton *recenterButton() const { return m_recenterButton; }
    BasicButton *readFromHereButton() const { return m_readFromHereButton; }
    BasicBox *dividerLine() const { return m_dividerLine; }
    QWidget *progressView() const { return m_progressView; }
    ProgressIndicatorViewController *progressIndicatorVC();
    // The distance of the main row from the bar's bottom (16 or 56).
    int playPauseBottomConstraint() const { return m_bottom; }
    void setPlayPauseBottomConstraint(int value);
    const QImage &playImage() const { return m_playImage; }
    const QImage &pauseImage() const { return m_pauseImage; }

    // The served book's read-aloud model (made on first use), or null.
    ReadAloudViewModel *readAloudViewModel() const;

    virtual VoiceViewController *makeVoiceViewController();
    virtual void updateImages();
    virtual void updatePlayPauseButton();
    virtual void bindControls();
    virtual void recenter();
    virtual void bindViewModel();
    virtual void refreshPlayPauseButton();
    // The speed, skip, play/pause, recenter and read-from-here buttons.
    virtual void setControlsEnabled(bool enabled);
    virtual void showSettings();
    virtual bool canIncreaseSpeed() const;
    virtual bool canDecreaseSpeed() const;
    virtual void setRecenterVisible(bool show, bool animated);
    virtual void turnOff();
    // Turns read aloud off for the served book and closes the bar.
    virtual void close();
    void focusPlayPauseButton();

    SpeedViewController *speedVC();
    VoiceViewController *voiceVC() const { return m_voiceVC.get(); }
    ContentSettingsViewController *contentSettingsVC();

    // ReadAloudMenuTarget: the read-aloud menu while the bar is in front.
    void handleReadAloudMenu(QAction *item) override;
    bool validateReadAloudMenu(QAction *item) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    // The colours and images of the light or dark look.
    void applyLook();
    void layOut();

    QPointer<BasicView> m_theView;
    BasicButton *m_speedButton = nullptr;
    BasicButton *m_skipBackButton = nullptr;
    BasicButton *m_playPauseButton = nullptr;
    BasicButton *m_skipForwardButton = nullptr;
    BasicButton *m_settingsButton = nullptr;
    BasicView *m_buttonsView = nullptr;
    BasicButton *m_recenterButton = nullptr;
    BasicBox *m_dividerLine = nullptr;
    BasicButton *m_readFromHereButton = nullptr;
    QWidget *m_progressView = nullptr;
    std::unique_ptr<ProgressIndicatorViewController> m_progressIndicatorVC;
    int m_bottom = recenterHiddenConstraint;
    int m_bottomTarget = recenterHiddenConstraint;
    QImage m_playImage;
    QImage m_pauseImage;
    base::CancellableSet m_subscriptions;
    std::unique_ptr<SpeedViewController> m_speedVC;
    std::unique_ptr<VoiceViewController> m_voiceVC;
    std::unique_ptr<ContentSettingsViewController> m_contentSettingsVC;
};

} // namespace pagemoor
