/*
 * Builds and runs the read-aloud bar: one row of controls, and a second row with "Recenter" and
 * "Read from here" that opens below it when the page stops following the spoken text. Button
 * presses go to the view model of the current `reader`, and the model's publishers come back as
 * titles, icons, row visibility and questions. Both directions keep their subscriptions in one
 * set, which bindControls() empties first, so it has to run before bindViewModel(), again after
 * each change of book. The bar's height follows from `m_bottom`, and the settings window gets its
 * three tab controllers from here while the bar keeps ownership of them.
 */
#include "app/readaloud/TTSControlViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/ImageTint.h"
#include "app/readaloud/ContentSettingsViewController.h"
#include "app/readaloud/ReadAloudBarButton.h"
#include "app/readaloud/ReadAloudCoordinator.h"
#include "app/readaloud/ReadAloudImages.h"
#include "app/readaloud/ReadAloudPreferencesViewController.h"
#include "app/readaloud/ReadAloudReader.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/readaloud/ReadAloudWindows.h"
#include "app/readaloud/SpeedViewController.h"
#include "app/readaloud/VoiceMenuBuilders.h"
#include "app/readaloud/VoiceViewController.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/shell/questions/QuestionHandler.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include "base/PublisherCombining.h"
#include "base/PublisherTiming.h"

#include <QAccessible>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>

namespace pagemoor {

namespace {

// In points. The main row takes 16 to 56 from the top, its middle at 36; the space below it is
// `m_bottom`, which grows and shrinks with the second row.
constexpr int barWidth = 320;
constexpr int rowTop = 16;
constexpr int rowHeight = 40;

// The class name is fixed here as the first argument, so callers give just a key and the English
// wording. Some texts use the English sentence as the key itself, so rewording such a key changes
// the lookup too.
QString text(const char *key, const char *english)
{
    return localizedKey("TTSControlViewController", key, english);
}

AttributedTitle pillTitle(const QString &title, const QColor &color)
{
    QFont font;
    font.setPointSizeF(13);
    font.setWeight(QFont::Medium);
    return { title, color, Qt::AlignCenter, font };
}

// The circle with the icon drawn into it, in points (a 40 x 40 button image).
QImage circleWith(const QImage &circle, const QImage &icon, const QRectF &iconRect)
{
    // 80 pixels at a ratio of 2 make 40 points. The ratio has to be set before the painter starts,
    // as the rectangles below are in points: a circle of 40 x 40 then covers the whole image. The
    // fill is needed because a new QImage holds undefined pixels, which would show outside the
    // circle.
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, 40, 40), circle);
    painter.drawImage(iconRect, icon);
    return image;
}

QIcon iconOf(const QImage &image)
{
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// The bare images serve until updateImages() puts the tinted ones in circles in their place, which
// happens while the view loads.
TTSControlViewController::TTSControlViewController(QObject *parent) : ViewController(parent)
{
    m_playImage = ReadAloudImages::named(QStringLiteral("tts_play_web"));
    m_pauseImage = ReadAloudImages::named(QStringLiteral("tts_pause"));
}

// Subscriptions end here, while the members their handlers use still exist. The voice tab has
// subscriptions of its own and is told separately.
TTSControlViewController::~TTSControlViewController()
{
    m_subscriptions.clear();
    if (m_voiceVC)
        m_voiceVC->clearSubscriptions();
}

// view() comes first because `m_theView` is filled in by loadView(); before that the pointer is
// null.
BasicView *TTSControlViewController::theView()
{
    view();
    return m_theView;
}

// Only creates and names the widgets; looks, texts and positions follow in viewDidLoad().
// Everything is a descendant of `m_theView`, so it goes when that view is deleted.
QWidget *TTSControlViewController::loadView()
{
    m_theView = new BasicView();
    m_theView->setObjectName(QStringLiteral("readAloudBar"));
    auto button = [this](const char *name) {
        auto *made = new ReadAloudBarButton(m_theView);
        made->setObjectName(QLatin1String(name));
        made->setFocusPolicy(Qt::StrongFocus);
        return made;
    };
    m_speedButton = button("speedButton");
    m_skipBackButton = button("skipBackButton");
    m_playPauseButton = button("playPauseButton");
    m_skipForwardButton = button("skipForwardButton");
    m_settingsButton = button("settingsButton");
    m_progressView = new QWidget(m_theView);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_buttonsView = new BasicView(m_theView);
    m_buttonsView->setObjectName(QStringLiteral("buttonsView"));
    m_dividerLine = new BasicBox(m_buttonsView);
    m_dividerLine->setObjectName(QStringLiteral("dividerLine"));
    m_recenterButton = new ReadAloudBarButton(m_buttonsView);
    m_recenterButton->setObjectName(QStringLiteral("recenterButton"));
    m_readFromHereButton = new ReadAloudBarButton(m_buttonsView);
    m_readFromHereButton->setObjectName(QStringLiteral("readFromHereButton"));
    // The keyboard order follows the bar from left to right and then the second row. Qt wants both
    // widgets of a call in the same window, so this waits until all have their parents.
    QWidget::setTabOrder(m_speedButton, m_skipBackButton);
    QWidget::setTabOrder(m_skipBackButton, m_playPauseButton);
    QWidget::setTabOrder(m_playPauseButton, m_skipForwardButton);
    QWidget::setTabOrder(m_skipForwardButton, m_settingsButton);
    QWidget::setTabOrder(m_settingsButton, m_recenterButton);
    QWidget::setTabOrder(m_recenterButton, m_readFromHereButton);
    return m_theView;
}

// Gives the new widgets their first state before any book is bound: speed shown as 1.0x, play icon
// chosen by the reading flag, second row hidden and the loading indicator stopped. The real speed
// arrives with bindViewModel().
void TTSControlViewController::viewDidLoad()
{
    updatePlayPauseButton();
    m_speedButton->setCornerRadius(6);
    m_recenterButton->setCornerRadius(6);
    m_readFromHereButton->setCornerRadius(6);
    applyLook();
    setRecenterVisible(false, false);

    const QString speed = QStringLiteral("1.0x");
    m_skipBackButton->setToolTip(text("Skip back a block of text", "Skip back a block of text"));
    m_skipBackButton->setAccessibleName(text("read_aloud_skip_back", "Skip back"));
    m_skipForwardButton->setToolTip(text("Skip this block of text", "Skip this block of text"));
    m_skipForwardButton->setAccessibleName(text("read_aloud_skip_forward", "Skip forward"));
    const QString settings = text("read_aloud_settings_screen_title", "Read Aloud Settings");
    m_settingsButton->setToolTip(settings);
    m_settingsButton->setAccessibleName(settings);
    m_settingsButton->setAccessibleDescription(QString());
    // The placeholder is replaced by hand because QString::arg() knows only the %1 form. "Reading
    // Speed: %@" becomes "Reading Speed: 1.0x"; a translation has to keep the %@ or the speed is
    // missing from it.
    m_speedButton->setToolTip(
        text("Reading Speed: %@", "Reading Speed: %@").replace(QStringLiteral("%@"), speed));
    m_speedButton->setAccessibleName(m_speedButton->toolTip());
    m_recenterButton->setToolTip(text("Tap here to re-center your screen with the audio",
                                      "Tap here to re-center your screen with the audio"));
    m_recenterButton->setAccessibleName(text("Recenter", "Recenter"));
    m_readFromHereButton->setAccessibleName(text("read_from_here_label", "Read from here"));

    // Half the button's height of 32, which makes its ends round. It replaces the radius of 6 set
    // above.
    m_speedButton->setCornerRadius(16);
    m_speedButton->setBorderWidth(2);

    m_buttonsView->setAcceptsFirst(false);
    m_dividerLine->setAcceptsFirst(false);
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_buttonsView, m_recenterButton,
                                                              m_readFromHereButton, m_dividerLine })
        hidden->setHidden(true);

    progressIndicatorVC()->setup(m_progressView, ProgressType::ThreeDots, {}, 1.0);
    progressIndicatorVC()->setToolTip(text("Please Wait...", "Please Wait..."));
    progressIndicatorVC()->animate(false);
    m_progressView->hide();
    // The colours of the light or dark look, again at every change of it.
    QPointer<TTSControlViewController> self(this);
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            [self] {
                if (self)
                    self->applyLook();
            });
    layOut();
}

// Colours are part of the attributed titles and of the drawn icons, so a change of look has to
// build those again and not just set backgrounds. It uses the widgets without checking them, so
// the view has to be loaded.
void TTSControlViewController::applyLook()
{
    m_theView->setBackgroundColor(PaletteColors::defaultBackground());
    m_buttonsView->setBackgroundColor(PaletteColors::defaultBackground());
    // The speed is read back from the button, because setting the title replaces text and colour
    // together. At 1.5x, a switch from light to dark would otherwise show 1.0x until the next
    // speed change. The fixed text applies just at the first call, when there is no title yet.
    const QString speed = m_speedButton->attributedTitle() ? m_speedButton->attributedTitle()->text
                                                           : QStringLiteral("1.0x");
    m_speedButton->setAttributedTitle(pillTitle(speed, PaletteColors::librarySelectTab()));
    m_speedButton->setBackgroundColor(PaletteColors::allOnes());
    m_speedButton->setBorderColor(PaletteColors::deleteBackground());
    m_recenterButton->setAttributedTitle(
        pillTitle(text("Recenter", "Recenter"), PaletteColors::linkText()));
    m_recenterButton->setBackgroundColor(PaletteColors::defaultBackground());
    m_readFromHereButton->setAttributedTitle(
        pillTitle(text("read_from_here_label", "Read from here"), PaletteColors::linkText()));
    m_readFromHereButton->setBackgroundColor(PaletteColors::defaultBackground());
    for (BasicButton *button :
         { m_skipBackButton, m_playPauseButton, m_skipForwardButton, m_settingsButton })
        button->setBackgroundColor(Qt::transparent);
    m_dividerLine->setBackgroundColor(PaletteColors::unselectedButton());
    updateImages();
}

// Made at first use and then kept. viewDidLoad() sets it up inside `m_progressView` and
// bindControls() connects to its clicks, so both rely on getting the same object.
ProgressIndicatorViewController *TTSControlViewController::progressIndicatorVC()
{
    if (!m_progressIndicatorVC)
        m_progressIndicatorVC = std::make_unique<ProgressIndicatorViewController>();
    return m_progressIndicatorVC.get();
}

// Places everything by hand from the constants and `m_bottom`. The main row is symmetrical around
// the play button: skip back ends at 118, play runs from 140 to 180 and skip forward starts at
// 202, a gap of 22 on each side. The loading indicator has the same rectangle as the play button,
// so just one of them may be visible.
void TTSControlViewController::layOut()
{
    if (!m_theView)
        return;
    // With `m_bottom` at 30 the bar would be 16 + 40 + 30 = 86 high. The size is fixed, so the bar
    // can't be resized except through here.
    const int height = rowTop + rowHeight + m_bottom;
    m_theView->setFixedSize(barWidth, height);
    const int middle = rowTop + rowHeight / 2;
    m_speedButton->setGeometry(16, middle - 16, 60, 32);
    m_skipBackButton->setGeometry(86, middle - 16, 32, 32);
    m_playPauseButton->setGeometry((barWidth - 40) / 2, rowTop, 40, 40);
    m_progressView->setGeometry((barWidth - 40) / 2, rowTop, 40, 40);
    m_skipForwardButton->setGeometry(barWidth - 118, middle - 16, 32, 32);
    m_settingsButton->setGeometry(barWidth - 16 - 32 - 4, middle - 16, 32, 32);
    // The second row below the main one, in the room the larger bottom gives.
    m_buttonsView->setGeometry(0, rowTop + rowHeight + 8, barWidth, recenterShownConstraint - 8);
    m_dividerLine->setGeometry(16, 0, barWidth - 32, 1);
    // Two equal buttons with margins of 16 outside and between: (320 - 48) / 2 = 136, so they run
    // from 16 to 152 and from 168 to 304.
    const int half = (barWidth - 16 * 3) / 2;
    m_recenterButton->setGeometry(16, 8, half, 32);
    m_readFromHereButton->setGeometry(32 + half, 8, half, 32);
    // The window takes the new size as well, which lets it grow and shrink with each animation
    // step. window() returns the view itself while it has no parent, and that case was handled
    // above.
    if (QWidget *window = m_theView->window(); window && window != m_theView.data())
        window->setFixedSize(m_theView->size());
}

// Each change of `m_bottom` has to pass through here, or the widgets and the window keep the old
// height. The animation calls it for every step.
void TTSControlViewController::setPlayPauseBottomConstraint(int value)
{
    m_bottom = value;
    layOut();
}

// Looked up at each use and not stored, so that after a change of `reader` the handlers reach the
// new book's model. Callers have to expect null.
ReadAloudViewModel *TTSControlViewController::readAloudViewModel() const
{
    return reader ? reader->readAloudViewModel() : nullptr;
}

// Draws both play and pause images in the current colours, then shows the one that fits the
// reading state; updatePlayPauseButton() can later switch between them without drawing. Does
// nothing once the view is gone or before it is made.
void TTSControlViewController::updateImages()
{
    if (!m_theView)
        return;
    const QImage circle = tinted(ReadAloudImages::named(QStringLiteral("circle.fill")),
                                 PaletteColors::ttsBackground());
    const QColor foreground = PaletteColors::ttsForeground();
    // The icon rectangles differ on purpose of shape: pause sits centred, 10 + 20 + 10 = 40 in
    // both directions, while play is larger and its centre lies at 22.5, 19.5, a little right of
    // and above the middle.
    m_playImage = circleWith(
        circle, tinted(ReadAloudImages::named(QStringLiteral("tts_play_web")), foreground),
        QRectF(10, 7, 25, 25));
    m_pauseImage = circleWith(
        circle, tinted(ReadAloudImages::named(QStringLiteral("tts_pause")), foreground),
        QRectF(10, 10, 20, 20));
    m_playPauseButton->setIcon(iconOf(readAloudActivelyReading ? m_pauseImage : m_playImage));
    m_playPauseButton->setIconSize(QSize(40, 40));
    const QColor tint = PaletteColors::brighterText();
    const std::pair<BasicButton *, const char *> icons[] = {
        { m_skipBackButton, "IconsMiscellaneousrefresh Back" },
        { m_skipForwardButton, "IconsMiscellaneousrefresh" },
        { m_settingsButton, "IconsSettingsgear" },
    };
    for (const auto &[button, asset] : icons) {
        button->setIcon(iconOf(tinted(ReadAloudImages::named(QLatin1String(asset)), tint)));
        button->setIconSize(QSize(24, 24));
    }
}

// Icon, tooltip and accessible name all come from `readAloudActivelyReading` and name what a press
// will do: while reading, the button shows pause. Change the flag first, then call this.
void TTSControlViewController::updatePlayPauseButton()
{
    if (!m_playPauseButton)
        return;
    m_playPauseButton->setIcon(iconOf(readAloudActivelyReading ? m_pauseImage : m_playImage));
    m_playPauseButton->setIconSize(QSize(40, 40));
    m_playPauseButton->setToolTip(readAloudActivelyReading
                                      ? text("pause_read_aloud_hint", "Pause read aloud")
                                      : text("play_read_aloud_hint", "Play read aloud"));
    m_playPauseButton->setAccessibleName(readAloudActivelyReading ? text("Pause", "Pause")
                                                                  : text("Play", "Play"));
}

void TTSControlViewController::refreshPlayPauseButton()
{
    updatePlayPauseButton();
}

// Empties the shared set first, so calling it again doesn't make a press act twice. That also
// drops what bindViewModel() stored, so bindViewModel() has to be called again afterwards.
void TTSControlViewController::bindControls()
{
    view();
    m_subscriptions.clear();
    QPointer<TTSControlViewController> self(this);
    // Wraps a step so that it runs only while the bar exists, and hands it the bar by reference.
    // The steps themselves therefore need no check of their own for it.
    auto act = [self](auto step) {
        return [self, step](const base::Unit &) {
            if (self)
                step(*self);
        };
    };
    m_settingsButton->pressed.publisher()
        .sink(act([](TTSControlViewController &bar) { bar.showSettings(); }))
        .store(m_subscriptions);
    m_speedButton->pressed.publisher()
        .sink(act([](TTSControlViewController &bar) { bar.showSettings(); }))
        .store(m_subscriptions);
    m_recenterButton->pressed.publisher()
        .sink(act([](TTSControlViewController &bar) { bar.recenter(); }))
        .store(m_subscriptions);
    // Finds the speech controller at the moment of the press, null without a reader or model. The
    // skip buttons also ask isSpeaking(), so a press does nothing when nothing is being spoken.
    auto speech = [](TTSControlViewController &bar) -> tessellor::QNBookSpeechController * {
        ReadAloudViewModel *model = bar.readAloudViewModel();
        return model ? model->speechController() : nullptr;
    };
    m_skipBackButton->pressed.publisher()
        .sink(act([speech](TTSControlViewController &bar) {
            if (auto *controller = speech(bar); controller && controller->isSpeaking())
                controller->skipBack();
        }))
        .store(m_subscriptions);
    m_skipForwardButton->pressed.publisher()
        .sink(act([speech](TTSControlViewController &bar) {
            if (auto *controller = speech(bar); controller && controller->isSpeaking())
                controller->skipForward();
        }))
        .store(m_subscriptions);
    auto playPause = [self] {
        if (!self)
            return;
        if (ReadAloudViewModel *model = self->readAloudViewModel())
            model->playPauseButtonTapHandler();
    };
    m_playPauseButton->pressed.publisher()
        .sink([playPause](const base::Unit &) { playPause(); })
        .store(m_subscriptions);
    // A click on the loading indicator acts like the button it stands for.
    const auto indicator = connect(progressIndicatorVC(), &ProgressIndicatorViewController::pressed,
                                   this, playPause);
    // A Qt connection isn't part of the set by itself. Wrapped like this it ends with the others;
    // left over from an earlier binding, it would call the play/pause handler twice for one click.
    base::Cancellable::fromFunction([indicator] {
        QObject::disconnect(indicator);
    }).store(m_subscriptions);
    m_readFromHereButton->pressed.publisher()
        .sink(act([](TTSControlViewController &bar) {
            if (ReadAloudViewModel *model = bar.readAloudViewModel())
                model->readFromHere();
        }))
        .store(m_subscriptions);
    const auto appearance
        = connect(m_theView, &BasicView::didChangeEffectiveAppearance, this, [self] {
              if (self)
                  self->updateImages();
          });
    // Escape closes the bar. A popover open beside it (the enhanced-voices
    // tip) takes Escape first, with the application-wide monitor it installs.
    const auto escape = connect(m_theView, &BasicView::escapePressed, this, [self] {
        if (self)
            self->close();
    });
    base::Cancellable::fromFunction([appearance, escape] {
        QObject::disconnect(appearance);
        QObject::disconnect(escape);
    }).store(m_subscriptions);
    m_theView->setOverrideEscapeHandling(true);
}

// Adds to the shared set without emptying it, so run bindControls() before each call; two calls in
// a row would subscribe twice. bindControls() also loads the view, whose buttons are used here
// directly. Without a reader or model nothing is bound.
void TTSControlViewController::bindViewModel()
{
    ReadAloudViewModel *model = readAloudViewModel();
    if (!reader || !model)
        return;
    model->bindReaderEvents(reader->readerEvents());
    QPointer<TTSControlViewController> self(this);

    // The second row shows while the page no longer follows the spoken text,
    // once reading has begun; a drag does not change it.
    using Scrolling = std::optional<std::pair<QPointF, bool>>;
    base::combineLatest(base::combineLatest(model->automaticallyScrolls.publisher(),
                                            model->scrollingState.publisher()),
                        model->initialBehavior.publisher())
        .map([](const std::tuple<std::tuple<bool, Scrolling>, bool> &value) {
            const auto &[scrolling, initial] = value;
            const auto &[automatically, drag] = scrolling;
            // While a drag is on, the flag carried with it counts instead of the current one.
            // Following and no drag: !(true) hides the row. Not following and no drag: !(false)
            // shows it. Not following, but a drag that carries true: it stays hidden. In the
            // initial state it is hidden in all these cases.
            return !initial && !(drag ? drag->second : automatically);
        })
        .removeDuplicates()
        .throttle(std::chrono::milliseconds(200), base::ThrottleKeep::latest)
        .sink([self](const bool &show) {
            if (self)
                self->setRecenterVisible(show, true);
        })
        .store(m_subscriptions);

    // The title set here is also where applyLook() later finds the current speed, so both have to
    // write it as plain text in the same form.
    model->readingSpeed.publisher()
        .sink([self](const double &speed) {
            if (!self)
                return;
            const QString title = formatReadingSpeed(speed);
            self->m_speedButton->setAttributedTitle(
                pillTitle(title, PaletteColors::librarySelectTab()));
            self->m_speedButton->setToolTip(text("Reading Speed: %@", "Reading Speed: %@")
                                                .replace(QStringLiteral("%@"), title));
            self->m_speedButton->setAccessibleName(self->m_speedButton->toolTip());
        })
        .store(m_subscriptions);

    // An empty value means there is no question to ask. The title key serves as its own English
    // text, while the message depends on the kind of alert.
    model->alert.publisher()
        .sink([self](const std::optional<ReadAloudViewModel::DataUsageAlert> &alert) {
            if (!self || !alert)
                return;
            using Action = ReadAloudViewModel::AlertAction;
            AlertDescription<Action> description;
            description.title = text(qPrintable(alert->titleKey), qPrintable(alert->titleKey));
            description.message
                = alert->kind == ReadAloudViewModel::DataUsageAlert::Kind::slowConnection
                ? text("slow_connection_msg",
                       "Your connection is slow. AI-enhanced voices may pause while they load. "
                       "Continue?")
                : text("use_cellular_data_msg", "AI-enhanced voices use cellular data. Continue?");
            // Cancel carries no action, so the handler below passes an empty optional to the
            // model. The model thus hears of a refusal too, not just of "Continue".
            description.buttons = { { QStringLiteral("cancel"), text("Cancel", "Cancel"),
                                      AlertButtonRole::cancel, std::nullopt },
                                    { QStringLiteral("continue"), text("Continue", "Continue"),
                                      AlertButtonRole::none, alert->continueAction } };
            QuestionHandler::alert<Action>(description, [self](std::optional<Action> action) {
                // On the next turn, as a task of the GUI thread.
                QTimer::singleShot(0, self, [self, action] {
                    // The model is looked up again, as the bar may be gone or serve another book
                    // by the time the question is answered.
                    if (ReadAloudViewModel *served = self ? self->readAloudViewModel() : nullptr)
                        served->handle(action);
                });
            });
        })
        .store(m_subscriptions);

    model->cloudSpeechStatus.publisher()
        .sink([self](const tessellor::QNCloudSpeechStatusEnum &status) {
            using S = tessellor::QNCloudSpeechStatusEnum;
            // The tip is shown for these three states only; other states leave the bar as it is.
            // It is opened on the next turn of the event loop, outside the publisher's delivery,
            // with the reader checked at that time.
            if (status != S::available && status != S::slowConnection && status != S::cellular)
                return;
            QTimer::singleShot(0, self, [self] {
                if (self && self->reader)
                    self->reader->showAIVoicesEnabledTip(self->theView());
            });
        })
        .store(m_subscriptions);

    base::combineLatest(model->showCloudVoiceLoadingIndicator.publisher().removeDuplicates(),
                        model->isReading.publisher().removeDuplicates())
        .sink([self](const std::tuple<bool, bool> &value) {
            if (!self)
                return;
            const auto &[loading, reading] = value;
            // Stored before the branch, because refreshPlayPauseButton() reads it. Reading may
            // also start or stop while loading; the hidden button then takes the right icon when
            // loading ends.
            self->readAloudActivelyReading = reading;
            if (loading) {
                self->m_playPauseButton->hide();
                // This also runs when only the reading state changes during loading. The check
                // keeps the indicator's animation from being started again in that case.
                if (self->m_progressView->isHidden()) {
                    self->m_progressView->show();
                    self->progressIndicatorVC()->animate(true);
                }
            } else {
                self->progressIndicatorVC()->animate(false);
                self->m_progressView->hide();
                self->m_playPauseButton->show();
                self->refreshPlayPauseButton();
            }
        })
        .store(m_subscriptions);
}

// Shows or hides the second row and moves the bar's lower edge to match. The buttons change at
// once and only the height is animated, so on opening they are uncovered as the bar grows and on
// closing they vanish before it shrinks.
void TTSControlViewController::setRecenterVisible(bool show, bool animated)
{
    view();
    // isHidden() tells whether the widget itself was hidden, not whether it is on screen, so the
    // comparison also holds while the window isn't shown. A call for the state already set stops
    // here and starts no second animation.
    if (m_recenterButton->isHidden() == !show)
        return;
    for (QWidget *row : std::initializer_list<QWidget *> { m_recenterButton, m_buttonsView,
                                                           m_dividerLine, m_readFromHereButton })
        row->setHidden(!show);
    m_bottomTarget = show ? recenterShownConstraint : recenterHiddenConstraint;
    // Without animation, with no distance to cover, or when the system asks for reduced motion,
    // the final height is set directly.
    if (!animated || m_bottom == m_bottomTarget
        || AccessibilitySettings::instance().shouldReduceMotion()) {
        setPlayPauseBottomConstraint(m_bottomTarget);
        return;
    }
    QPointer<TTSControlViewController> self(this);
    auto *animation = new QVariantAnimation(this);
    // Starts from the present height, so a change of mind half way continues from there without a
    // jump back to the full or closed height.
    animation->setStartValue(m_bottom);
    animation->setEndValue(m_bottomTarget);
    animation->setDuration(500);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [self](const QVariant &value) {
        if (self)
            self->setPlayPauseBottomConstraint(value.toInt());
    });
    // Reads `m_bottomTarget` when it ends and not the value it was started with. If the row was
    // toggled meanwhile, the older animation thus finishes on the newer target. The animation
    // deletes itself once stopped.
    connect(animation, &QVariantAnimation::finished, this, [self] {
        if (self)
            self->setPlayPauseBottomConstraint(self->m_bottomTarget);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Hides the row straight away, without waiting for the model to report that the page follows
// again.
void TTSControlViewController::recenter()
{
    setRecenterVisible(false, true);
    if (ReadAloudViewModel *model = readAloudViewModel())
        model->recenter();
}

// The settings button is left out, so its state doesn't change when showSettings() turns the other
// controls off.
void TTSControlViewController::setControlsEnabled(bool enabled)
{
    view();
    for (BasicButton *button : { m_speedButton, m_skipBackButton, m_playPauseButton,
                                 m_skipForwardButton, m_recenterButton, m_readFromHereButton })
        button->setEnabled(enabled);
}

// Makes a new voice tab each time, unlike the other two. The old one is destroyed by the
// assignment, so pointers returned earlier are no longer valid; its subscriptions are ended before
// that. The reader has to be set before the bind calls, and the view loaded before the menus are
// cleared.
VoiceViewController *TTSControlViewController::makeVoiceViewController()
{
    if (m_voiceVC)
        m_voiceVC->clearSubscriptions();
    m_voiceVC = std::make_unique<VoiceViewController>();
    m_voiceVC->view();
    m_voiceVC->reader = reader;
    m_voiceVC->clearMenus();
    m_voiceVC->updateCloudSpeechStatus();
    m_voiceVC->bindControls();
    m_voiceVC->bindViewModel();
    return m_voiceVC.get();
}

// Made once and kept, so it still refers to the book it was last configured with until
// showSettings() configures it again.
SpeedViewController *TTSControlViewController::speedVC()
{
    if (!m_speedVC) {
        m_speedVC = std::make_unique<SpeedViewController>();
        m_speedVC->view();
    }
    return m_speedVC.get();
}

ContentSettingsViewController *TTSControlViewController::contentSettingsVC()
{
    if (!m_contentSettingsVC) {
        m_contentSettingsVC = std::make_unique<ContentSettingsViewController>();
        m_contentSettingsVC->view();
    }
    return m_contentSettingsVC.get();
}

void TTSControlViewController::showSettings()
{
    // Cleared first, so that if no window can be opened the member is null and doesn't point to an
    // earlier one. The controls then also stay as they were.
    readAloudPreferencesViewController = nullptr;
    ReadAloudPreferencesViewController *preferences = windowController
        ? windowController->openReadAloudPreferencesWindow(theView()->window())
        : nullptr;
    if (!preferences)
        return;
    // The tabs act on the book served now, also after the bar moved to
    // another book since they were made.
    speedVC()->configure(reader);
    VoiceViewController *voice = makeVoiceViewController();
    contentSettingsVC()->configure(reader, isEPUB);
    // Titles and controllers have to stay in the same order. The controllers are passed as plain
    // pointers and still belong to the bar.
    preferences->populate(
        this, windowController,
        { localizedKey("TTSControlViewController", "Speed", "Speed"),
          localizedKey("TTSControlViewController", "Voice", "Voice"),
          localizedKey("TTSControlViewController", "Content Settings", "Content Settings") },
        { m_speedVC.get(), voice, m_contentSettingsVC.get() }, { {}, {}, {} });
    readAloudPreferencesViewController = preferences;
    setControlsEnabled(false);
}

// False at the limit itself and without a speech controller. The limit is rounded to float before
// the comparison: 3.3 becomes about 3.29999995, so a speed that went through the same rounding
// counts as equal and can't be raised further.
bool TTSControlViewController::canIncreaseSpeed() const
{
    ReadAloudViewModel *model = readAloudViewModel();
    if (!model || !model->speechController())
        return false;
    return double(float(model->speechController()->getMaximumSpeechRate()))
        > model->readingSpeed.value();
}

bool TTSControlViewController::canDecreaseSpeed() const
{
    ReadAloudViewModel *model = readAloudViewModel();
    if (!model || !model->speechController())
        return false;
    return model->readingSpeed.value()
        > double(float(model->speechController()->getMinimumSpeechRate()));
}

// Drops the voice tab, and with it its subscriptions, before the model is stopped. A reader that
// has no model yet is left alone. The speed and content tabs are kept for the next opening.
void TTSControlViewController::turnOff()
{
    if (m_voiceVC)
        m_voiceVC->clearSubscriptions();
    m_voiceVC.reset();
    if (reader && reader->hasReadAloudViewModel()) {
        if (ReadAloudViewModel *model = reader->readAloudViewModel())
            model->turnOff();
    }
}

// Asks the coordinator's window controller for the bar in place, which may be another object than
// this one, and closes it only if it belongs to the coordinator's book. Speech is turned off
// before the window closes. Without a coordinator or window controller nothing happens.
void TTSControlViewController::close()
{
    if (!readAloudCoordinator || !readAloudCoordinator->windowController)
        return;
    TTSControlViewController *bar
        = readAloudCoordinator->windowController->existingTTSControlViewController(false);
    if (!bar || bar->fqid != readAloudCoordinator->fqid)
        return;
    bar->turnOff();
    if (QWidget *window = bar->theView()->window())
        window->close();
}

// Activation comes before the focus, because a widget gets keyboard input only while its window is
// the active one.
void TTSControlViewController::focusPlayPauseButton()
{
    QWidget *window = theView()->window();
    window->raise();
    window->activateWindow();
    m_playPauseButton->setFocus(Qt::OtherFocusReason);
}

// A choice is passed on only while there is a reader as well as a coordinator; otherwise it is
// dropped without a message.
void TTSControlViewController::handleReadAloudMenu(QAction *item)
{
    if (item && reader && readAloudCoordinator)
        readAloudCoordinator->handleReadAloudMenu(item);
}

// An item without a usable tag is refused before the coordinator is asked, and without a
// coordinator the answer is false too, so the item isn't offered.
bool TTSControlViewController::validateReadAloudMenu(QAction *item)
{
    if (!readAloudMenuItemTag(item))
        return false;
    return readAloudCoordinator && readAloudCoordinator->validateReadAloudMenuItem(item);
}

} // namespace pagemoor
