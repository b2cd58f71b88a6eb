/*
 * Shows the voice tab of read aloud and keeps it in step with the reader's ReadAloudViewModel in
 * both directions. Values the model publishes fill the menus and set the radios; presses and menu
 * choices go back to it as select calls. bindControls() must run before bindViewModel(), because
 * it clears the subscription set both of them fill. A change of cloud status passes through
 * updateCloudSpeechStatus() and then updateAIVoiceSection(), which relies on the state the first
 * leaves. Positions come from layOut(), which reads the measured heights and the hidden flags set
 * by the other methods.
 */
#include "app/readaloud/VoiceViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/BasicPopupButton.h"
#include "app/controls/buttons/BasicRadioButton.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/text/LinkCursorTextView.h"
#include "app/readaloud/ReadAloudImages.h"
#include "app/readaloud/ReadAloudLabels.h"
#include "app/readaloud/ReadAloudReader.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/readaloud/RequestResizeProtocol.h"
#include "app/readaloud/VoiceMenuBuilders.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/TextMeasuring.h"
#include "app/views/basic/BasicView.h"
#include "app/views/popovers/NoArrowTwoTooltipViewController.h"

#include "base/PublisherCombining.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>

namespace pagemoor {

using tessellor::QNSpeechVoice;

namespace {

QString text(const char *key, const char *english)
{
    return localizedKey("VoiceViewController", key, english);
}

// For strings whose lookup key is the English text itself.
QString same(const char *english)
{
    return text(english, english);
}

// The colour is read at the time of the call, so a title has to be built again when the appearance
// changes; applyLook() does that.
AttributedTitle title(const QString &value)
{
    QFont font;
    font.setPointSizeF(13);
    return { value, PaletteColors::brightText(), Qt::AlignLeft | Qt::AlignVCenter, font };
}

// The asset drawn at the size the tab shows it, then tinted.
QImage sized(const QString &asset, QSize size, const QColor &tint)
{
    const QImage source = ReadAloudImages::named(asset);
    if (source.isNull())
        return source;
    // Twice the pixels at a device pixel ratio of 2: a size of 18 x 20 gives 36 x 40 pixels, while
    // the painter below still works in 18 x 20 units. The ratio must be set before painting starts
    // for that to hold.
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    {
        // The inner scope ends the painter before the image is read for tinting.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), source);
    }
    return tinted(image, tint);
}

int textHeight(const QString &value, const QFont &font, int width, int maxRows = 0)
{
    // Rounded up, since plain truncation could cut off the bottom of the last row.
    return int(std::ceil(TextMeasuring::heightForWidth(value, font, width, maxRows)));
}

const char *aiDescription = "AI-enhanced voices is a beta feature. Available on select titles and "
                            "requires an internet connection.";
const char *deviceDescriptionText = "Read Aloud uses your book\u2019s language settings. More "
                                    "voices come with the speech voices installed on "
                                    "this computer for its speech service.";
const QString feedbackLink = QStringLiteral("action://giveFeedback");

constexpr int margin = 24;
constexpr int popupHeight = 28;
constexpr int popupWidth = 260;

// The same three values form the usable branch of the switch in updateCloudSpeechStatus(). The two
// must change together, or the radios and the AI section would follow different rules.
bool isUsable(int status)
{
    return status == 0 || status == 5 || status == 6;
}

} // namespace

VoiceViewController::VoiceViewController(QObject *parent) : ViewController(parent) { }

VoiceViewController::~VoiceViewController() = default;

// Looked up on each use instead of being kept, so the result follows `reader`. It may be null, and
// callers have to test it.
ReadAloudViewModel *VoiceViewController::model() const
{
    return reader ? reader->readAloudViewModel() : nullptr;
}

NoArrowTwoTooltipViewController *VoiceViewController::noArrowTooltipVC()
{
    // Made on the first press of the info button. Its view is requested at once so that it exists
    // before the first showTooltip().
    if (!m_noArrowTooltipVC) {
        m_noArrowTooltipVC = std::make_unique<NoArrowTwoTooltipViewController>();
        m_noArrowTooltipVC->view();
    }
    return m_noArrowTooltipVC.get();
}

// Only creates the widgets, as children of the root. Texts and colours come from applyLook(),
// positions from layOut(), so the order of creation here does not set where things appear.
QWidget *VoiceViewController::loadView()
{
    auto *root = new BasicView();
    m_theView = root;
    root->setObjectName(QStringLiteral("voiceTab"));
    m_languageLabel = new QLabel(root);
    m_languagePopup = new BasicPopupButton(root);
    m_languagePopup->setObjectName(QStringLiteral("languagePopup"));
    m_voiceOptionsLabel = new QLabel(root);
    m_deviceVoicesLabel = new QLabel(root);
    m_aiVoicesButton = new BasicRadioButton(root);
    m_aiVoicesButton->setObjectName(QStringLiteral("aiVoicesButton"));
    m_infoButton = new BasicButton(root);
    m_infoButton->setObjectName(QStringLiteral("infoButton"));
    m_aiDescriptionTextView = new LinkCursorTextView(root);
    m_aiDescriptionTextView->setObjectName(QStringLiteral("aiDescription"));
    m_offlineLabel = new QLabel(root);
    m_offlineLabel->setObjectName(QStringLiteral("offlineLabel"));
    m_aiPopup = new BasicPopupButton(root);
    m_aiPopup->setObjectName(QStringLiteral("aiPopup"));
    m_deviceVoicesButton = new BasicRadioButton(root);
    m_deviceVoicesButton->setObjectName(QStringLiteral("deviceVoicesButton"));
    m_deviceDescription = new QLabel(root);
    m_deviceDescription->setObjectName(QStringLiteral("deviceDescription"));
    m_deviceDescription->setWordWrap(true);
    m_offlineLabel->setWordWrap(true);
    m_voicePopup = new BasicPopupButton(root);
    m_voicePopup->setObjectName(QStringLiteral("voicePopup"));
    m_systemSettingsButton = new BasicButton(root);
    m_systemSettingsButton->setObjectName(QStringLiteral("systemSettingsButton"));
    // Lets these controls take the keyboard focus both by Tab and by click.
    for (QWidget *control : std::initializer_list<QWidget *> {
             m_languagePopup, m_aiVoicesButton, m_infoButton, m_aiPopup, m_deviceVoicesButton,
             m_voicePopup, m_systemSettingsButton })
        control->setFocusPolicy(Qt::StrongFocus);
    // A starting size; requiredHeight() replaces the width and layOut() the height.
    root->resize(496, 400);
    return root;
}

void VoiceViewController::viewDidLoad()
{
    // The steps below depend on order: applyLook() supplies the title that the settings button's
    // accessible name is read from, and the offline text that voiceViewDidLoad() measures.
    clearMenus();
    m_aiPopup->clear();
    applyLook();
    m_aiVoicesButton->setAccessibleName(same("AI-Enhanced Voices"));
    m_deviceVoicesButton->setAccessibleName(same("Device Voices"));
    m_systemSettingsButton->setAccessibleName(m_systemSettingsButton->attributedTitle()->text);
    m_systemSettingsButton->setBorderWidth(1);
    m_systemSettingsButton->setCornerRadius(6);
    // Without a speech settings program to open, the button is not offered.
    m_systemSettingsButton->setVisible(!systemSettingsCommand().isEmpty());
    QPointer<VoiceViewController> self(this);
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            [self] {
                if (!self)
                    return;
                // The new colours go into texts first, then into the tinted images; the status
                // update comes last because it is what puts the fresh star or offline image on the
                // AI radio.
                self->applyLook();
                self->loadImages();
                self->updateCloudSpeechStatus();
            });
    voiceViewDidLoad();
}

// Runs at load and again on each appearance change, so it may only set things that can safely be
// set repeatedly. It leaves visibility, selection and geometry alone.
void VoiceViewController::applyLook()
{
    styleLabel(m_languageLabel, same("Language"), 14, PaletteColors::lightText(), true);
    styleLabel(m_voiceOptionsLabel, text("voice_options_label", "Voice Options"), 14,
               PaletteColors::lightText(), true);
    styleLabel(m_deviceVoicesLabel, same("Device Voices"), 14, PaletteColors::lightText(), true);
    styleLabel(m_offlineLabel,
               text("ai_voices_offline_warning_msg",
                    "You are offline. Connect to the internet to use AI-enhanced voices."),
               14, PaletteColors::redError());
    styleLabel(m_deviceDescription, text("device_voices_description", deviceDescriptionText), 14,
               PaletteColors::brighterText());
    m_aiVoicesButton->setAttributedTitle(title(same("AI-Enhanced Voices")));
    m_deviceVoicesButton->setAttributedTitle(title(same("Device Voices")));
    m_systemSettingsButton->setAttributedTitle(
        title(text("Open System Settings", "Open Speech Settings")));
    m_systemSettingsButton->setBorderColor(PaletteColors::unselectedButton());
    m_languagePopup->setFillColor(PaletteColors::brandPrimary());
    m_voicePopup->setFillColor(PaletteColors::brandPrimary());
    auto *description = static_cast<LinkCursorTextView *>(m_aiDescriptionTextView);
    description->setText(same(aiDescription), same("Give Feedback"), feedbackLink);
}

void VoiceViewController::voiceViewDidLoad()
{
    auto *description = static_cast<LinkCursorTextView *>(m_aiDescriptionTextView);
    description->setLinkTooltip(same("Go to our feedback page in your browser"));
    // With both kinds of opening off, a click only emits anchorClicked and clickedOnLink() decides
    // what happens. Otherwise the browser would try to load the action link as a document.
    description->setOpenLinks(false);
    description->setOpenExternalLinks(false);
    description->setFrameShape(QFrame::NoFrame);
    // No scroll bars are needed, as layOut() gives the view the full measured height of its text.
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPointer<VoiceViewController> self(this);
    connect(description, &QTextBrowser::anchorClicked, this, [self](const QUrl &link) {
        if (self)
            self->clickedOnLink(link);
    });

    // Measured once, for the starting width: 496 - 2 * 24 = 448, with a limit of three rows.
    // requiredHeight() does not measure this label again.
    m_offlineLabelHeight
        = textHeight(m_offlineLabel->text(), m_offlineLabel->font(), 496 - 2 * margin, 3);
    m_offlineLabel->hide();
    m_deviceVoiceTop = deviceVoiceTop;
    m_infoButton->setAccessibleName(same("Feature Not Available."));
    loadImages();

    // `activated` fires for a choice by the user and not for setCurrentIndex(), so selections made
    // on behalf of the model are not sent back to it.
    connect(m_voicePopup, &QComboBox::activated, this, [self] {
        if (self)
            self->voiceSelected();
    });
    connect(m_aiPopup, &QComboBox::activated, this, [self] {
        if (self)
            self->aiVoiceSelected();
    });
    connect(m_languagePopup, &QComboBox::activated, this, [self] {
        if (self)
            self->languageSelected();
    });
}

// The program comes first, its arguments after it. A missing setting gives an empty list, which
// hides the button and makes openSystemSettings() do nothing.
QStringList VoiceViewController::systemSettingsCommand()
{
    return QSettings().value(QStringLiteral("ReadAloud/SpeechSettingsCommand")).toStringList();
}

void VoiceViewController::clearMenus()
{
    // Requests the view first, since the pop-ups exist only once loadView() has run. The AI pop-up
    // is not emptied here.
    view();
    m_languagePopup->clear();
    m_voicePopup->clear();
}

void VoiceViewController::loadImages()
{
    // The offline and star images are only stored here; they reach the AI radio through
    // updateCloudSpeechStatus(), which therefore has to run afterwards. The info image goes
    // straight to its button.
    m_offlineImage
        = sized(QStringLiteral("offline-icon"), QSize(18, 20), PaletteColors::brightText());
    m_starImage = sized(QStringLiteral("star2"), QSize(18, 18), PaletteColors::brandPrimary());
    m_infoImage = sized(QStringLiteral("info.circle"), QSize(16, 16), PaletteColors::brightText());
    m_infoButton->setIcon(QIcon(QPixmap::fromImage(m_infoImage)));
    m_infoButton->setIconSize(QSize(16, 16));
}

bool VoiceViewController::aiSectionShown() const
{
    // Asks for the hidden flag and not isVisible(), which is also false while the window is not on
    // screen and would make an early layout drop the section.
    return !m_aiVoicesButton->isHidden();
}

// Applies `cloudSpeechStatus` to the AI controls and tells whether AI voices can be used, which
// decides if updateAIVoiceSection() fills their menu. The field must be set before the call.
bool VoiceViewController::updateCloudSpeechStatus()
{
    view();
    // Back to the plain state first, so that nothing shown for the previous status survives; the
    // branches below switch on only what they need.
    m_offlineLabel->hide();
    m_infoButton->hide();
    m_deviceVoiceTop = deviceVoiceTop;
    bool usable = false;
    QImage trailing;
    // 0, 5 and 6 make the AI radio usable with a star beside it. 1 shows the offline text and
    // image, 2 and 3 show the info button, and other values just mark the voices as unavailable.
    switch (cloudSpeechStatus) {
    case 0:
    case 5:
    case 6: {
        m_aiVoicesButton->setEnabled(true);
        ReadAloudViewModel *readAloud = model();
        // Without a model the device voices are selected.
        setAIVoicesSelected(readAloud && readAloud->preferAIReadingVoice.value());
        trailing = m_starImage;
        usable = true;
        break;
    }
    case 1:
        m_offlineLabel->show();
        showAIVoicesUnavailable();
        m_deviceVoiceTop = m_offlineLabelHeight + deviceVoiceTop;
        m_deviceDescriptionTop = 160 + m_offlineLabelHeight + 60
            + (m_aiDescriptionTextView->isHidden() ? 0 : m_aiDescriptionHeight);
        trailing = m_offlineImage;
        break;
    case 2:
    case 3:
        m_infoButton->show();
        showAIVoicesUnavailable();
        break;
    default:
        showAIVoicesUnavailable();
        break;
    }
    m_trailingImage = trailing;
    // No image at all, rather than a null one, when the status has none or the asset could not be
    // found.
    m_aiVoicesButton->trailingImage
        = trailing.isNull() ? std::nullopt : std::optional<QImage>(trailing);
    m_aiVoicesButton->update();
    // Called for its effect, not its result: it measures the texts and lays out again at the
    // present width.
    requiredHeight(m_theView->width());
    QPointer<VoiceViewController> self(this);
    // Put off to the next turn of the event loop, so that an updateAIVoiceSection() following
    // directly has laid out the tab before the delegate is asked. The guard covers a controller
    // deleted in between.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->requestResize();
    });
    return usable;
}

void VoiceViewController::showAIVoicesUnavailable()
{
    m_aiPopup->clear();
    // This item carries no voice, so voiceOfItem() finds none in it and it can never be sent to
    // the model as a choice.
    m_aiPopup->addItem(same("Not Available"));
    setAIVoicesSelected(false);
    m_aiPopup->setEnabled(false);
    m_aiVoicesButton->setEnabled(false);
}

// Keeps the radios opposite to each other and enables only the menu of the chosen one. It touches
// widgets and never the model, so subscriptions to the model can call it without causing another
// change.
void VoiceViewController::setAIVoicesSelected(bool selected)
{
    m_aiVoicesButton->setIsOn(selected);
    m_deviceVoicesButton->setIsOn(!selected);
    m_aiPopup->setEnabled(selected);
    m_voicePopup->setEnabled(!selected);
}

// Expects updateCloudSpeechStatus() to have run for the same status, with its result passed as
// `aiVoicesUsable`. When that is false the "Not Available" item stays in the menu.
void VoiceViewController::updateAIVoiceSection(const QList<VoiceListSection> &sections,
                                               bool aiVoicesUsable)
{
    if (aiVoicesUsable) {
        ReadAloudViewModel *readAloud = model();
        if (!readAloud)
            return;
        populateAIVoiceMenu(sections, readAloud, m_aiPopup);
    }
    bool offered = true;
    const int offline = m_offlineLabel->isHidden() ? 0 : m_offlineLabelHeight;
    const int description = m_aiDescriptionTextView->isHidden() ? 0 : m_aiDescriptionHeight;
    if (isUsable(cloudSpeechStatus)) {
        // The section disappears only when AI voices could be used but there are none to list.
        // With an unusable status it stays, so that the offline text or the info button can give
        // the reason.
        offered = !sections.isEmpty();
        m_deviceDescriptionTop = (offered ? 160 : 49) + offline + description;
    } else {
        m_deviceDescriptionTop = 160 + (offline ? offline + 60 : 0) + description;
    }
    for (QWidget *part : std::initializer_list<QWidget *> { m_voiceOptionsLabel, m_aiVoicesButton,
                                                            m_aiDescriptionTextView, m_aiPopup,
                                                            m_deviceVoicesButton })
        part->setVisible(offered);
    // Takes the place of the "Voice Options" heading, so one of the two heads the voices in either
    // case.
    m_deviceVoicesLabel->setVisible(!offered);
    // With the radios gone the user cannot switch to device voices, so the voice shown in the
    // device menu is selected in the model here. This call passes false where the user's own
    // choices pass true. An empty device menu changes nothing.
    if (!offered) {
        const std::optional<QNSpeechVoice> voice
            = voiceOfItem(m_voicePopup, m_voicePopup->currentIndex());
        if (voice) {
            if (ReadAloudViewModel *readAloud = model())
                readAloud->selectVoice(voice->identifier(), false);
        }
    }
    layOut();
}

void VoiceViewController::populateLanguageMenu(const QList<LanguageItem> &languages)
{
    m_languagePopup->clear();
    QFont font;
    font.setPointSizeF(13);
    font.setWeight(QFont::Medium);
    for (const LanguageItem &item : languages) {
        const QLocale::Language language = QLocale::codeToLanguage(item.code);
        // A code Qt does not know still gets an item, with an empty name; its data keeps the code,
        // so it can be matched and selected like the others.
        const QString name = language == QLocale::AnyLanguage || item.code.isEmpty()
            ? QString()
            : QLocale::languageToString(language);
        m_languagePopup->addItem(name, QVariant::fromValue(item));
        m_languagePopup->setItemData(m_languagePopup->count() - 1, font, Qt::FontRole);
    }
    // Clearing the menu lost the selection, so it is taken from the model again.
    if (ReadAloudViewModel *readAloud = model())
        selectLanguageItem(readAloud->selectedLanguage.value().code);
}

// Falls back to the first language when the code is not listed, and leaves an empty menu as it is.
// The model is not told of the fallback: setCurrentIndex() does not emit `activated`, so
// languageSelected() does not run.
void VoiceViewController::selectLanguageItem(const QString &code)
{
    int first = -1;
    for (int i = 0; i < m_languagePopup->count(); ++i) {
        const QVariant data = m_languagePopup->itemData(i);
        if (data.metaType() != QMetaType::fromType<LanguageItem>())
            continue;
        if (first < 0)
            first = i;
        if (data.value<LanguageItem>().code == code) {
            m_languagePopup->setCurrentIndex(i);
            return;
        }
    }
    if (first >= 0)
        m_languagePopup->setCurrentIndex(first);
}

void VoiceViewController::bindControls()
{
    // Drops the subscriptions of bindViewModel() as well, so that one has to be called again after
    // this. Without the clearing, a second binding would handle each press twice.
    m_subscriptions.clear();
    QPointer<VoiceViewController> self(this);
    m_aiVoicesButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (!self)
                return;
            // The radio selects whatever voice its menu currently shows. If the menu is empty or
            // holds only "Not Available", the press does not reach the model.
            const auto voice = voiceOfItem(self->m_aiPopup, self->m_aiPopup->currentIndex());
            ReadAloudViewModel *readAloud = self->model();
            if (voice && readAloud)
                readAloud->selectAIVoice(voice->identifier());
        })
        .store(m_subscriptions);
    m_infoButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->noArrowTooltipVC()->showTooltip(
                    same("Feature Not Available."),
                    same("This title does not allow for AI-enhanced voices."), self->m_infoButton);
        })
        .store(m_subscriptions);
    m_deviceVoicesButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (!self)
                return;
            // As with the AI radio, the press selects the voice showing in its own menu, here the
            // device one.
            const auto voice = voiceOfItem(self->m_voicePopup, self->m_voicePopup->currentIndex());
            ReadAloudViewModel *readAloud = self->model();
            if (voice && readAloud)
                readAloud->selectVoice(voice->identifier(), true);
        })
        .store(m_subscriptions);
    m_systemSettingsButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->openSystemSettings();
        })
        .store(m_subscriptions);
    const auto appearance = connect(static_cast<BasicView *>(m_theView.data()),
                                    &BasicView::didChangeEffectiveAppearance, this, [self] {
                                        if (!self)
                                            return;
                                        self->loadImages();
                                        self->updateCloudSpeechStatus();
                                    });
    // Wraps the Qt connection so that clearing the set also disconnects it, just like the
    // publisher subscriptions; otherwise each new binding would add another handler.
    base::Cancellable::fromFunction([appearance] {
        QObject::disconnect(appearance);
    }).store(m_subscriptions);
}

void VoiceViewController::bindViewModel()
{
    // The starting state, and the lasting one when there is no model: device voices selected, AI
    // voices out of reach.
    m_aiVoicesButton->setIsOn(false);
    m_deviceVoicesButton->setIsOn(true);
    m_aiPopup->setEnabled(false);
    m_voicePopup->setEnabled(true);
    m_aiVoicesButton->setEnabled(false);
    ReadAloudViewModel *readAloud = model();
    if (!readAloud)
        return;
    QPointer<VoiceViewController> self(this);
    // An unchanged list does not rebuild the menu.
    readAloud->languageList.publisher()
        .removeDuplicates()
        .sink([self](const QList<LanguageItem> &languages) {
            if (self)
                self->populateLanguageMenu(languages);
        })
        .store(m_subscriptions);
    readAloud->voiceList.publisher()
        .sink([self](const QList<VoiceListSection> &sections) {
            if (!self)
                return;
            // The model is looked up at delivery, so the menu is filled for the reader's present
            // model. Filling can write back to it: if its voice is not in the list, the first one
            // may be adopted.
            if (ReadAloudViewModel *served = self->model())
                populateDeviceVoiceMenu(sections, served, self->m_voicePopup);
        })
        .store(m_subscriptions);
    // Either value changing runs both steps, since the section depends on the list and on the
    // status together.
    base::combineLatest(readAloud->aiVoiceList.publisher(),
                        readAloud->cloudSpeechStatus.publisher())
        .sink([self](const std::tuple<QList<VoiceListSection>, tessellor::QNCloudSpeechStatusEnum>
                         &value) {
            if (!self)
                return;
            // The field has to be stored first: updateCloudSpeechStatus() and
            // updateAIVoiceSection() read it instead of taking the status as an argument.
            self->cloudSpeechStatus = int(std::get<1>(value));
            const bool usable = self->updateCloudSpeechStatus();
            self->updateAIVoiceSection(std::get<0>(value), usable);
        })
        .store(m_subscriptions);
    // The AI radio shows the preference only where AI voices can be used, or
    // will be once the connection is back: for a title that does not allow
    // them, and where there are none at all (this platform), the device
    // voices speak and their radio and menu are the ones to use.
    readAloud->preferAIReadingVoice.publisher()
        .sink([self](const bool &prefer) {
            // With the preference on, status 1 or 5 selects the AI radio, while status 2 selects
            // the device radio. The status used is the one last stored by the subscription above.
            if (self)
                self->setAIVoicesSelected(
                    prefer && (isUsable(self->cloudSpeechStatus) || self->cloudSpeechStatus == 1));
        })
        .store(m_subscriptions);
    readAloud->selectedLanguage.publisher()
        .sink([self](const LanguageItem &item) {
            // If a language arrives before the list, the menu is still empty and nothing happens;
            // populateLanguageMenu() makes the selection once it has items.
            if (self)
                self->selectLanguageItem(item.code);
        })
        .store(m_subscriptions);
}

void VoiceViewController::voiceSelected()
{
    const auto voice = voiceOfItem(m_voicePopup, m_voicePopup->currentIndex());
    ReadAloudViewModel *readAloud = model();
    if (voice && readAloud)
        readAloud->selectVoice(voice->identifier(), true);
}

// Has the same effect as pressing the AI radio, and like it does nothing for an item without a
// voice.
void VoiceViewController::aiVoiceSelected()
{
    const auto voice = voiceOfItem(m_aiPopup, m_aiPopup->currentIndex());
    ReadAloudViewModel *readAloud = model();
    if (voice && readAloud)
        readAloud->selectAIVoice(voice->identifier());
}

void VoiceViewController::languageSelected()
{
    const QVariant data = m_languagePopup->currentData();
    ReadAloudViewModel *readAloud = model();
    // With no current item the data is invalid and has another type, so nothing is sent.
    if (data.metaType() == QMetaType::fromType<LanguageItem>() && readAloud)
        readAloud->selectLanguage(data.value<LanguageItem>().code);
}

bool VoiceViewController::clickedOnLink(const QUrl &link)
{
    // (Addresses compare as URLs: the host "giveFeedback" reads back in lower case.)
    if (link != QUrl(feedbackLink))
        return false;
    if (ReadAloudViewModel *readAloud = model())
        readAloud->openCloudReadAloudFeedback();
    // True means the link was recognised, even when there was no model to open the feedback page.
    return true;
}

void VoiceViewController::openSystemSettings()
{
    // A program and its arguments, never a line for a shell.
    const QStringList command = systemSettingsCommand();
    if (command.isEmpty())
        return;
    // Starts after the button's press has been handled. The command is captured by value and no
    // object is tied to the timer, so it does not depend on this controller still existing. A list
    // of one entry gives a program without arguments, and the detached program can outlive the
    // application.
    QTimer::singleShot(0, [command] { QProcess::startDetached(command.first(), command.mid(1)); });
}

void VoiceViewController::requestResize()
{
    // The cast gives null both for a missing delegate and for one that does not implement the
    // protocol; the request is then dropped.
    if (auto *delegate = dynamic_cast<RequestResizeProtocol *>(requestResizeDelegate.data()))
        delegate->requestResize();
}

// Not a plain query: it resizes the view to `width`, lays it out and returns the height that
// results.
int VoiceViewController::requiredHeight(int width)
{
    view();
    // Must match the width layOut() gives the two descriptions, or their measured heights would be
    // wrong: a tab 496 wide leaves 400 for text.
    const int textWidth = width - 96;
    m_aiDescriptionHeight = textHeight(m_aiDescriptionTextView->toPlainText(),
                                       m_aiDescriptionTextView->font(), textWidth);
    m_deviceDescriptionHeight
        = textHeight(m_deviceDescription->text(), m_deviceDescription->font(), textWidth);
    // The width goes in before layOut(), which reads it from the view and then sets the height
    // itself.
    m_theView->resize(width, m_theView->height());
    layOut();
    return m_theView->height();
}

// Places the parts from top to bottom with a running `y`, and hidden parts take no room. The
// description heights must already have been measured by requiredHeight().
void VoiceViewController::layOut()
{
    const int width = m_theView->width();
    // The fixed top part: language label at 16, its pop-up at 40, the heading at 40 + 28 + 20 =
    // 88, and what follows the heading at 116.
    int y = 16;
    m_languageLabel->setGeometry(margin, y, width - 2 * margin, 20);
    y += 24;
    m_languagePopup->setGeometry(margin, y, popupWidth, popupHeight);
    y += popupHeight + 20;
    const bool offered = aiSectionShown();
    QLabel *heading = offered ? m_voiceOptionsLabel : m_deviceVoicesLabel;
    heading->setGeometry(margin, y, width - 2 * margin, 20);
    y += 28;
    if (offered) {
        const int buttonWidth = std::max(m_aiVoicesButton->sizeHint().width(), 180);
        m_aiVoicesButton->setGeometry(margin, y, buttonWidth, 26);
        // Eight pixels past the end of the radio and centred on its row: with a button 180 wide, x
        // is 24 + 180 + 30 - 22 = 212, and (26 - 16) / 2 = 5 gives the vertical offset.
        m_infoButton->setGeometry(margin + buttonWidth + 30 - 22, y + 5, 16, 16);
        y += 30;
        m_aiDescriptionTextView->setGeometry(margin + 24, y, width - 96, m_aiDescriptionHeight + 4);
        y += m_aiDescriptionHeight + 8;
        if (!m_offlineLabel->isHidden()) {
            m_offlineLabel->setGeometry(margin + 24, y, width - 2 * margin - 24,
                                        m_offlineLabelHeight);
            y += m_offlineLabelHeight;
        }
        m_aiPopup->setGeometry(margin + 24, y, popupWidth, popupHeight);
        y += popupHeight + m_deviceVoiceTop;
        m_deviceVoicesButton->setGeometry(
            margin, y, std::max(m_deviceVoicesButton->sizeHint().width(), 180), 26);
        y += 26;
    }
    // Indented to 48 to sit under the device radio, or at the margin of 24 when there is no radio
    // above it.
    m_deviceDescription->setGeometry(margin + (offered ? 24 : 0), y, width - 96,
                                     m_deviceDescriptionHeight);
    y += m_deviceDescriptionHeight + 8;
    m_voicePopup->setGeometry(margin + (offered ? 24 : 0), y, popupWidth, popupHeight);
    y += popupHeight + 16;
    if (!m_systemSettingsButton->isHidden()) {
        m_systemSettingsButton->setGeometry(margin, y, 200, 28);
        y += 28 + 16;
    }
    // The height follows the content. Without the AI section and the settings button, a
    // description 40 high gives 116 + 40 + 8 + 28 + 16 = 208, and 216 with the last 8.
    m_theView->resize(width, y + 8);
}

} // namespace pagemoor
