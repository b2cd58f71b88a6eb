#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>

#include <array>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QWidget;

namespace pagemoor {

class BasicBox;
class BasicButton;
class BasicPopupButton;
class BasicRadioButton;
class BasicView;
class BookViewController;
class CheckmarkButton;
class HighlightersCoordinator;
class NoArrowTwoTooltipViewController;
class PreferencesCoordinator;
class ReadAloudSlider;
class ReadAloudViewModel;
struct LanguageItem;
struct VoiceListSection;

// The settings window's tab of one open book: its display, read-aloud and
// practice-question settings. It stores nothing itself; every control
// writes through the book's own collaborators and follows their values.
// The rows it shows depend on what the book allows; they are stacked top to
// bottom in code, and constraintValue() is then the tab's content height.
// GUI thread only; the book's reader window controller is kept alive, every
// other collaborator is held weakly.
class BookSettingsViewController : public ViewController
{
    Q_OBJECT
public:
    explicit BookSettingsViewController(QObject *parent = nullptr);
    ~BookSettingsViewController() override;

    void populate(BookViewController *bookViewController,
                  PreferencesCoordinator *preferencesCoordinator,
                  HighlightersCoordinator *highlightersCoordinator,
                  ReadAloudViewModel *readAloudViewModel);
    // Lays the visible rows out; afterwards constraintValue() is the tab's content height.
    void updateControls();
    double constraintValue() const { return m_constraintValue; }
    // A read-aloud menu command while the settings window is in front.
    void readAloudMenuAction(QAction *sender);

    BookViewController *bookViewController() const;

    static constexpr double constraintStartValue = 36.0;
    static constexpr double dividerHeight = 6.0;

    // The last cloud-speech status seen (raw value); offline until the model tells.
    int cloudSpeechStatus() const { return m_cloudSpeechStatus; }
    // Whether AI-enhanced voices are offered for the status; fills the AI
    // row for the status (image, info button, "Not Available").
    bool updateAIVoicesAvailability();
    // The size a text-size slider value stands for: for a book with the
    // publisher's content controls one of the levels 1 to 11, else the
    // nearest of the book's own sizes.
    int textSizeLevel(double value) const;
    // The top of `row` (a control of the tab) as last laid out.
    double rowTop(const QWidget *row) const;

    CheckmarkButton *favoriteCheckbox() const { return m_favoriteCheckbox; }
    CheckmarkButton *fastHighlightCheckbox() const { return m_fastHighlightCheckbox; }
    CheckmarkButton *scrollingCheckbox() const { return m_scrollingCheckbox; }
    CheckmarkButton *doublePageCheckbox() const { return m_doublePageCheckbox; }
    BasicBox *pdfOptionsDividerLine() const { return m_pdfOptionsDividerLine; }
    BasicRadioButton *fitWidthRadio() const { return m_fitWidthRadio; }
    BasicRadioButton *fitHeightRadio() const { return m_fitHeightRadio; }
    BasicRadioButton *zoomRadio() const { return m_zoomRadio; }
    ReadAloudSlider *zoomSlider() const { return m_zoomSlider; }
    ReadAloudSlider *textSizeSlider() const { return m_textSizeSlider; }
    BasicBox *epubOptionsDividerLine() const { return m_epubOptionsDividerLine; }
    BasicPopupButton *fontPopUp() const { return m_fontPopUp; }
    BasicPopupButton *pageBackgroundDropdown() const { return m_pageBackgroundDropdown; }
    BasicPopupButton *marginDropdown() const { return m_marginDropdown; }
    BasicPopupButton *lineHeightDropdown() const { return m_lineHeightDropdown; }
    BasicButton *resetButton() const { return m_resetButton; }
    BasicPopupButton *languagePopup() const { return m_languagePopup; }
    BasicRadioButton *aiVoicesButton() const { return m_aiVoicesButton; }
    BasicButton *infoButton() const { return m_infoButton; }
    BasicPopupButton *aiPopup() const { return m_aiPopup; }
    BasicRadioButton *deviceVoicesButton() const { return m_deviceVoicesButton; }
    BasicPopupButton *voicePopup() const { return m_voicePopup; }
    ReadAloudSlider *readingSpeedSlider() const { return m_readingSpeedSlider; }
    CheckmarkButton *simplifiedCheckbox() const { return m_simplifiedCheckbox; }
    BasicBox *drillwiseDividerLine() const { return m_drillwiseDividerLine; }
    CheckmarkButton *showDrillwiseQuestionsCheckbox() const
    {
        return m_showDrillwiseQuestionsCheckbox;
    }
    CheckmarkButton *showDrillwiseNudgeCheckbox() const { return m_showDrillwiseNudgeCheckbox; }
    // The info button's tooltip, once it has been shown.
    NoArrowTwoTooltipViewController *noArrowTooltipVC() const { return m_noArrowTooltipVC; }
    const QImage &offlineImage() const { return m_offlineImage; }
    const QImage &starImage() const { return m_starImage; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    // Display settings.
    void loadImages();
    // Colours are read for the appearance they are set in: set again when it changes.
    void applyColors();
    void configureControls();
    void bindControls();
    void bindViewModels();
    void updateScrollingAndDoublePage();
    void updateFitAndHighlightStates();
    void setTextSizeSlider(int size);
    void setUpSlider(ReadAloudSlider *slider, double minimum, double value, double maximum,
                     const QString &label);
    void showSliderValue(ReadAloudSlider *slider, double value);
    void reloadFontMenu();
    void updateFontAccessibility();
    void sendSelectedFont();
    void updateMarginMenu(double margin);
    void reloadMarginMenu();
    void marginSelected(int index);
    void updateLineHeightMenu(double lineHeight);
    void reloadLineHeightMenu();
    void lineHeightSelected(int index);
    void fit(bool width);
    void zoomTo(double scale);
    bool hasContentControls() const;

    // Read aloud and practice questions.
    void updateVoiceSource(bool preferAI);
    void showAIVoicesNotAvailable();
    void updateAIVoices(const QList<VoiceListSection> &list, bool available);
    void reloadLanguageMenu(const QList<LanguageItem> &list);
    void selectLanguage(const QString &code);
    void languageChosen(int index);
    void voiceSelected(bool ai);
    void voiceSourcePressed(bool ai);
    void showInfoTooltip();
    void updateDrillwiseCheckboxes();
    QCoro::Task<> toggleDrillwiseQuestions();

    BasicView *m_theView = nullptr;
    CheckmarkButton *m_favoriteCheckbox = nullptr;
    CheckmarkButton *m_fastHighlightCheckbox = nullptr;
    CheckmarkButton *m_scrollingCheckbox = nullptr;
    CheckmarkButton *m_doublePageCheckbox = nullptr;
    BasicBox *m_pdfOptionsDividerLine = nullptr;
    BasicRadioButton *m_fitWidthRadio = nullptr;
    BasicRadioButton *m_fitHeightRadio = nullptr;
    BasicRadioButton *m_zoomRadio = nullptr;
    ReadAloudSlider *m_zoomSlider = nullptr;
    QLabel *m_textSizeLabel = nullptr;
    ReadAloudSlider *m_textSizeSlider = nullptr;
    BasicBox *m_epubOptionsDividerLine = nullptr;
    QLabel *m_fontLabel = nullptr;
    BasicPopupButton *m_fontPopUp = nullptr;
    QLabel *m_pageBackgroundLabel = nullptr;
    BasicPopupButton *m_pageBackgroundDropdown = nullptr;
    QLabel *m_marginLabel = nullptr;
    BasicPopupButton *m_marginDropdown = nullptr;
    QLabel *m_lineHeightLabel = nullptr;
    BasicPopupButton *m_lineHeightDropdown = nullptr;
    BasicButton *m_resetButton = nullptr;
    BasicBox *m_readAloudDividerLine = nullptr;
    QLabel *m_readAloudLabel = nullptr;
    QLabel *m_languageLabel = nullptr;
    BasicPopupButton *m_languagePopup = nullptr;
    BasicRadioButton *m_aiVoicesButton = nullptr;
    BasicButton *m_infoButton = nullptr;
    BasicPopupButton *m_aiPopup = nullptr;
    BasicRadioButton *m_deviceVoicesButton = nullptr;
    BasicPopupButton *m_voicePopup = nullptr;
    QLabel *m_speedTitleLabel = nullptr;
    ReadAloudSlider *m_readingSpeedSlider = nullptr;
    CheckmarkButton *m_simplifiedCheckbox = nullptr;
    BasicBox *m_drillwiseDividerLine = nullptr;
    QLabel *m_drillwiseLabel = nullptr;
    CheckmarkButton *m_showDrillwiseQuestionsCheckbox = nullptr;
    CheckmarkButton *m_showDrillwiseNudgeCheckbox = nullptr;

    double m_constraintValue = 0;
    QPointer<BookViewController> m_bookViewController;
    base::CancellableSet m_subscriptions;
    // While the text size slider shows a size the book already has.
    bool m_showingTextSize = false;
    int m_cloudSpeechStatus = 1;
    QImage m_infoImage;
    QImage m_offlineImage;
    QImage m_starImage;
    QPointer<PreferencesCoordinator> m_preferencesCoordinator;
    QPointer<ReadAloudViewModel> m_readAloudViewModel;
    QPointer<HighlightersCoordinator> m_highlightersCoordinator;
    NoArrowTwoTooltipViewController *m_noArrowTooltipVC = nullptr;
};

} // namespace pagemoor
