#pragma once

#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"
#include "tessellor/speech/QNSpeechVoice.h"

#include <QImage>
#include <QPointer>

#include <memory>

class QLabel;
class QTextBrowser;

namespace pagemoor {

class BasicButton;
class BasicPopupButton;
class BasicRadioButton;
struct LanguageItem;
class NoArrowTwoTooltipViewController;
class ReadAloudReader;
class ReadAloudViewModel;
class RequestResizeProtocol;
struct VoiceListSection;

// The Voice tab of the read-aloud settings: the language whose voices are
// offered, the choice between the device's voices and AI-enhanced voices
// with a voice of each, whether AI-enhanced voices can be used now
// (usable, offline, not allowed for this title, unavailable), a short
// description of them with a "Give Feedback" link, and a button to the
// desktop's speech settings. It holds no voice state: everything comes from
// the book's read-aloud model, reached through its reader at each use, and
// every choice goes back to it. The bar makes a new one each time it opens
// the settings. GUI thread only.
class VoiceViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int deviceVoiceTop = 16;

    explicit VoiceViewController(QObject *parent = nullptr);
    ~VoiceViewController() override;

    QPointer<ReadAloudReader> reader;
    // Whom to ask to measure the tab again (a RequestResizeProtocol), held weakly.
    QPointer<QObject> requestResizeDelegate;
    // The last cloud status received; 1 (offline) until the model's arrives.
    int cloudSpeechStatus = 1;

    int requiredHeight(int width);
    // True when AI-enhanced voices can be used (status 0, 5 or 6).
    bool updateCloudSpeechStatus();
    void updateAIVoiceSection(const QList<VoiceListSection> &sections, bool aiVoicesUsable);
    void setAIVoicesSelected(bool selected);
    void showAIVoicesUnavailable();
    void populateLanguageMenu(const QList<LanguageItem> &languages);
    void selectLanguageItem(const QString &code);
    void loadImages();
    void bindControls();
    void bindViewModel();
    void requestResize();
    void openSystemSettings();
    void clearMenus();
    void clearSubscriptions() { m_subscriptions.clear(); }

    // The pop-ups' choices, as the person makes them.
    void voiceSelected();
    void aiVoiceSelected();
    void languageSelected();
    // True when the link was the feedback link (handled).
    bool clickedOnLink(const QUrl &link);

    BasicPopupButton *languagePopup() const { return m_languagePopup; }
    BasicPopupButton *voicePopup() const { return m_voicePopup; }
    BasicPopupButton *aiPopup() const { return m_aiPopup; }
    BasicRadioButton *aiVoicesButton() const { return m_aiVoicesButton; }
    BasicRadioButton *deviceVoicesButton() const { return m_deviceVoicesButton; }
    BasicButton *infoButton() const { return m_infoButton; }
    BasicButton *systemSettingsButton() const { return m_systemSettingsButton; }
    QLabel *offlineLabel() const { return m_offlineLabel; }
    QLabel *voiceOptionsLabel() const { return m_voiceOptionsLabel; }
    QLabel *deviceVoicesLabel() const { return m_deviceVoicesLabel; }
    QTextBrowser *aiDescriptionTextView() const { return m_aiDescriptionTextView; }
    int deviceVoiceTopConstraint() const { return m_deviceVoiceTop; }
    int deviceDescriptionTopConstraint() const { return m_deviceDescriptionTop; }
    const QImage &trailingImage() const { return m_trailingImage; }
    NoArrowTwoTooltipViewController *noArrowTooltipVC();

    // The command that opens the desktop's speech settings, or none.
    static QStringList systemSettingsCommand();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void applyLook();
    // The parts of the view's set-up that are not its look.
    void voiceViewDidLoad();
    ReadAloudViewModel *model() const;
    bool aiSectionShown() const;
    void layOut();

    QPointer<QWidget> m_theView;
    QLabel *m_languageLabel = nullptr;
    BasicPopupButton *m_languagePopup = nullptr;
    QLabel *m_voiceOptionsLabel = nullptr;
    QLabel *m_deviceVoicesLabel = nullptr;
    BasicRadioButton *m_aiVoicesButton = nullptr;
    BasicButton *m_infoButton = nullptr;
    QTextBrowser *m_aiDescriptionTextView = nullptr;
    QLabel *m_offlineLabel = nullptr;
    BasicPopupButton *m_aiPopup = nullptr;
    BasicRadioButton *m_deviceVoicesButton = nullptr;
    QLabel *m_deviceDescription = nullptr;
    BasicPopupButton *m_voicePopup = nullptr;
    BasicButton *m_systemSettingsButton = nullptr;
    int m_offlineLabelHeight = 0;
    int m_aiDescriptionHeight = 0;
    int m_deviceDescriptionHeight = 0;
    int m_deviceVoiceTop = deviceVoiceTop;
    int m_deviceDescriptionTop = 160;
    QImage m_offlineImage;
    QImage m_starImage;
    QImage m_infoImage;
    QImage m_trailingImage;
    std::unique_ptr<NoArrowTwoTooltipViewController> m_noArrowTooltipVC;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
