/*
 * Shows the reading speed tab and keeps its slider and the served book's speed in step. The view
 * is built once with fixed children, styled by applyLook(), and positioned by hand in layOut(),
 * with requiredHeight() measuring the wrapped tip first. configure() attaches a reader: it sets
 * the slider's range, lays out again and binds both directions through m_subscriptions. Slider
 * input reaches the model through scrubberValue, and model changes move the knob. In right-to-left
 * layouts, sliderSpace() mirrors the speeds along the track.
 */
#include "app/readaloud/SpeedViewController.h"

#include "app/controls/images/ImageTint.h"
#include "app/readaloud/ReadAloudImages.h"
#include "app/readaloud/ReadAloudLabels.h"
#include "app/readaloud/ReadAloudReader.h"
#include "app/readaloud/ReadAloudSlider.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/readaloud/VoiceMenuBuilders.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/TextMeasuring.h"
#include "app/views/basic/BasicBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace pagemoor {

namespace {

QString text(const char *key, const char *english)
{
    return localizedKey("SpeedViewController", key, english);
}

// The tip's icon: the study tip on a white disc, 38 x 38 points.
QImage tipIcon()
{
    QImage image(76, 76, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter starts, so the drawing below uses points: 76 pixels at ratio 2 give a
    // 38 x 38 canvas.
    image.setDevicePixelRatio(2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#FFFFFF")));
    painter.drawEllipse(QRectF(3, 3, 32, 32));
    painter.drawImage(
        QRectF(5, 5, 28, 28),
        tinted(ReadAloudImages::named(QStringLiteral("study_tip")), PaletteColors::brandPrimary()));
    return image;
}

// Where the five ticks stand on the track: 0.5, 1, 2, 3 and 4 times.
constexpr double tickSpeeds[] = { 0.5, 1.0, 2.0, 3.0, 4.0 };
// Paired by index with tickSpeeds. The loops in loadView() and layOut() run to a literal 5, so a
// tick added or removed has to change both arrays and both loops.
constexpr const char *tickTexts[] = { "0.5x", "1x", "2x", "3x", "4x" };

constexpr int margin = 24;
constexpr int sliderTop = 40;

} // namespace

SpeedViewController::SpeedViewController(QObject *parent) : ViewController(parent) { }

SpeedViewController::~SpeedViewController() = default;

QWidget *SpeedViewController::loadView()
{
    m_theView = new QWidget();
    m_theView->setObjectName(QStringLiteral("speedTab"));
    m_speedTitleLabel = new QLabel(m_theView);
    m_slider = new ReadAloudSlider(m_theView);
    m_slider->setObjectName(QStringLiteral("readingSpeedSlider"));
    for (int i = 0; i < 5; ++i) {
        m_tickLines << new BasicBox(m_theView);
        m_tickLabels << new QLabel(QLatin1String(tickTexts[i]), m_theView);
    }
    m_slowerLabel = new QLabel(m_theView);
    m_fasterLabel = new QLabel(m_theView);
    m_dividingLine = new BasicBox(m_theView);
    m_tipImageView = new QLabel(m_theView);
    m_tipTextField = new QLabel(m_theView);
    m_tipTextField->setObjectName(QStringLiteral("speedTip"));
    m_tipTextField->setWordWrap(true);
    // This starting width is what viewDidLoad() measures the tip with, until a caller passes
    // another width to requiredHeight().
    m_theView->resize(496, 220);
    return m_theView;
}

void SpeedViewController::viewDidLoad()
{
    // Has to come before requiredHeight() below, because it gives the labels the texts and fonts
    // that are measured there.
    applyLook();
    m_fasterLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString sliderLabel = text("speech_rate_slider_label", "Reading speed");
    m_slider->setToolTip(sliderLabel);
    m_slider->setAccessibleName(sliderLabel);
    m_slider->setAccessibleDescription(QString());
    for (BasicBox *tick : m_tickLines)
        tick->setAcceptsFirst(false);
    m_tipImageView->setAccessibleName(QString());
    m_dividingLine->setAcceptsFirst(false);
    QPointer<SpeedViewController> self(this);
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            [self] {
                if (self)
                    self->applyLook();
            });
    requiredHeight(m_theView->width());
}

// Runs at load and again on each appearance change, since the palette colours are read at the
// moment of the call. It must therefore stay repeatable: the tick labels are restyled with their
// own current text, and the tip icon is redrawn because its tint comes from the palette.
void SpeedViewController::applyLook()
{
    styleLabel(m_speedTitleLabel, text("Speed", "Speed"), 13, PaletteColors::lightText());
    styleLabel(m_tipTextField,
               text("Tip: Start read aloud from a specific spot by selecting a word and choosing "
                    "\u2018Read aloud from here\u2019",
                    "Tip: Start read aloud from a specific spot by selecting a word and choosing "
                    "\u2018Read aloud from here\u2019"),
               13, PaletteColors::brighterText());
    m_slider->setColors(PaletteColors::theme4A(), PaletteColors::sliderEmpty(),
                        PaletteColors::theme9A());
    styleLabel(m_slowerLabel, text("Slower", "Slower"), 10, PaletteColors::brighterText());
    styleLabel(m_fasterLabel, text("Faster", "Faster"), 10, PaletteColors::brighterText());
    for (BasicBox *tick : m_tickLines)
        tick->setBackgroundColor(PaletteColors::unselectedButton());
    for (QLabel *label : m_tickLabels)
        styleLabel(label, label->text(), 10, PaletteColors::brighterText());
    m_tipImageView->setPixmap(QPixmap::fromImage(tipIcon()));
    m_dividingLine->setBackgroundColor(QColor(QStringLiteral("#DADADA")));
}

// Converts a speed to its position value on the slider. Right to left it is mirrored around
// clampTotal: with 4.5, speed 1 sits at 3.5, and the ends 0.5 and 4 swap places. The same
// subtraction turns a position back into a speed.
double SpeedViewController::sliderSpace(double speed) const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? m_slider->clampTotal - speed
                                                                 : speed;
}

void SpeedViewController::configure(ReadAloudReader *served)
{
    // Makes sure the widgets exist, as the slider is used below even if the tab has not been shown
    // yet.
    view();
    reader = served;
    ReadAloudViewModel *model = reader ? reader->readAloudViewModel() : nullptr;
    if (!model) {
        // Without a model the old bindings are dropped, so the slider no longer drives anything;
        // its range and last position stay as they were.
        m_subscriptions.clear();
        return;
    }
    const double speed = model->readingSpeed.value();
    m_slider->setTooltipValue(std::nullopt);
    // The tooltip method receives a slider position, so right to left it is mirrored back: 3.5 is
    // shown as speed 1. The 4.5 here has to stay equal to clampTotal below.
    m_slider->valueToTooltipMethod = [](double value) {
        return formatReadingSpeed(
            QGuiApplication::layoutDirection() == Qt::RightToLeft ? std::abs(4.5 - value) : value);
    };
    m_slider->setAccessibleName(text("speech_rate_slider_label", "Reading speed"));
    // The track is a little wider than the allowed speeds of 0.5 to 4. layOut() repeats 0.4 and
    // 4.15 to place the ticks, so the numbers must change together.
    m_slider->setMinValue(0.4);
    m_slider->setMaxValue(4.15);
    m_slider->shouldShowTooltip = false;
    m_slider->useCustomStyle = true;
    m_slider->clampMinValue = 0.5;
    m_slider->clampMaxValue = 4.0;
    m_slider->clampTotal = 4.5;
    // Needs clampTotal from the line above, because sliderSpace() mirrors with it.
    m_slider->setDoubleValue(sliderSpace(speed));
    m_slider->setupSlider();
    // The layout made at load may have placed the ticks before clampTotal was set, so they are
    // placed again. The tip keeps the height last measured by requiredHeight().
    layOut(m_theView->width());
    bindReadingSpeed();
}

void SpeedViewController::sliderChanged()
{
    m_slider->sliderValueChanged();
}

void SpeedViewController::bindReadingSpeed()
{
    // Ends the bindings of the reader served before; otherwise every call to configure() would add
    // another set.
    m_subscriptions.clear();
    ReadAloudViewModel *model = reader ? reader->readAloudViewModel() : nullptr;
    if (!model)
        return;
    // Seeded before the sink below is attached, so a value left from another book is not written
    // into this model. scrubberValue carries a speed, not a slider position, which is why neither
    // direction of this exchange uses sliderSpace().
    m_slider->scrubberValue = float(model->readingSpeed.value());
    QPointer<SpeedViewController> self(this);
    m_slider->scrubberValue.publisher()
        .sink([self](const float &value) {
            if (!self || !self->reader)
                return;
            // The model is looked up for each value instead of being captured, so a reader that no
            // longer has one is simply skipped.
            if (ReadAloudViewModel *served = self->reader->readAloudViewModel())
                served->readingSpeed = double(value);
        })
        .store(m_subscriptions);
    model->readingSpeed.publisher()
        .sink([self](const double &speed) {
            if (!self)
                return;
            // The model holds a plain speed, so it is converted to a slider position here.
            self->m_slider->setDoubleValue(self->sliderSpace(speed));
            self->m_slider->updateTooltip();
        })
        .store(m_subscriptions);
    const auto action = connect(m_slider, &ReadAloudSlider::sliderAction, this,
                                &SpeedViewController::sliderChanged);
    // Ties the Qt connection to m_subscriptions, so that clear() also disconnects it. Otherwise
    // each new configure() would make sliderChanged() run once more per slider action.
    base::Cancellable::fromFunction([action] {
        QObject::disconnect(action);
    }).store(m_subscriptions);
}

void SpeedViewController::viewDidDisappear()
{
    // The slider is created in loadView(), so the check covers a tab whose view was never built.
    if (m_slider)
        m_slider->setTooltipValue(std::nullopt);
}

// Returns the height the tab needs at this width, and lays the tab out for that width on the way,
// because the result is read from the tip's final position. Call this rather than layOut() when
// the width changes, since only this method measures the tip again.
int SpeedViewController::requiredHeight(int width)
{
    view();
    // 74 is 62 to the left of the text (16 + 38 + 8, the icon with its gaps) and 12 to its right.
    // layOut() uses the same width; a different one would wrap the text to another height than
    // measured.
    const int tipWidth = width - 74;
    const int measured = int(std::ceil(TextMeasuring::heightForWidth(
        m_tipTextField->text(), m_tipTextField->font(), tipWidth, 0)));
    // Never lower than the 38 point icon beside it.
    m_tipHeight = std::max(measured, 38);
    layOut(width);
    // The tab's parts as laid out: the title, the slider with its ticks and
    // ends, the line, the tip, and a margin below.
    return m_tipTextField->geometry().top() + m_tipHeight + 10 + 10;
}

// Stacks the parts from top to bottom, each offset built on the one before. With a title 16 high
// and small labels 12 high, the slider is at 40, the ticks at 66, the end labels at 98, the line
// at 126 and the tip at 151; a 38 high tip then makes requiredHeight() return 209.
void SpeedViewController::layOut(int width)
{
    const int title = m_speedTitleLabel->sizeHint().height();
    m_speedTitleLabel->setGeometry(margin, 16, width - 2 * margin, title);
    const int trackLeft = margin;
    const int trackWidth = width - 2 * margin;
    const int sliderY = 16 + title + 8;
    m_slider->setGeometry(trackLeft, sliderY, trackWidth, 24);
    // The ticks under the track at their speeds (the track runs 0.4 to 4.15).
    const double minimum = 0.4;
    const double maximum = 4.15;
    const int tickY = sliderY + 24 + 2;
    for (int i = 0; i < 5; ++i) {
        const double at = sliderSpace(tickSpeeds[i]);
        // The ticks span the track less 10 at either end. At width 496 the track is 448 wide, so
        // left to right speed 1 gives 0.6 / 3.75 * 428, cut to 68, and x is 24 + 10 + 68 = 102.
        const int x
            = trackLeft + 10 + int((at - minimum) / (maximum - minimum) * (trackWidth - 20));
        m_tickLines.at(i)->setGeometry(x - 1, tickY, 3, 14);
        QLabel *label = m_tickLabels.at(i);
        const QSize size = label->sizeHint();
        label->setGeometry(x - size.width() / 2, tickY + 16, size.width(), size.height());
    }
    const int endsY = tickY + 16 + m_tickLabels.first()->sizeHint().height() + 4;
    const QSize slower = m_slowerLabel->sizeHint();
    m_slowerLabel->setGeometry(trackLeft, endsY, slower.width(), slower.height());
    const QSize faster = m_fasterLabel->sizeHint();
    m_fasterLabel->setGeometry(trackLeft + trackWidth - faster.width(), endsY, faster.width(),
                               faster.height());
    const int lineY = endsY + slower.height() + 16;
    m_dividingLine->setGeometry(margin, lineY, width - 2 * margin, 1);
    const int tipY = lineY + 1 + 24;
    m_tipImageView->setGeometry(16, tipY, 38, 38);
    m_tipTextField->setGeometry(16 + 38 + 8, tipY, width - 74, m_tipHeight);
}

} // namespace pagemoor
