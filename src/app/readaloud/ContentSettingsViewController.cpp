/*
 * Shows a choice between two reading modes and keeps it in step with the read-aloud model of the
 * current book. Loading the view builds the widgets and their first look; configure() then fits
 * texts and enabled state to the book and, for an EPUB, binds the buttons and the model. A press
 * only writes to the model, and the model's publisher sets the two radio buttons, so the model
 * decides what is shown. The layout is done by hand: requiredHeight() measures the texts, places
 * the widgets and returns the height to reserve.
 */
#include "app/readaloud/ContentSettingsViewController.h"

#include "app/controls/buttons/BasicRadioButton.h"
#include "app/readaloud/ReadAloudLabels.h"
#include "app/readaloud/ReadAloudReader.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/TextMeasuring.h"

#include <QLabel>

#include <cmath>

namespace pagemoor {

namespace {

QString text(const char *key, const char *english)
{
    return localizedKey("ContentSettingsViewController", key, english);
}

// For texts whose English wording serves as the lookup key too, so changing the wording also
// changes the key.
QString same(const char *english)
{
    return text(english, english);
}

AttributedTitle title(const QString &value, const QColor &color, bool underline = false)
{
    QFont font;
    font.setPointSizeF(13);
    font.setUnderline(underline);
    return { value, color, Qt::AlignLeft | Qt::AlignVCenter, font };
}

// Rounded up to whole pixels, so a fractional last line is not cut off.
int textHeight(const QLabel *label, int width)
{
    return int(std::ceil(TextMeasuring::heightForWidth(label->text(), label->font(), width, 0)));
}

constexpr int buttonHeight = 26;

} // namespace

ContentSettingsViewController::ContentSettingsViewController(QObject *parent)
    : ViewController(parent)
{
}

ContentSettingsViewController::~ContentSettingsViewController() = default;

QWidget *ContentSettingsViewController::loadView()
{
    // The widgets below are children of this view and are deleted with it, so the raw member
    // pointers hold only as long as it lives.
    m_theView = new QWidget();
    m_theView->setObjectName(QStringLiteral("contentSettingsTab"));
    m_descriptionLabel = new QLabel(m_theView);
    m_simplifiedButton = new BasicRadioButton(m_theView);
    m_simplifiedButton->setObjectName(QStringLiteral("simplifiedButton"));
    m_simplifiedDescription = new QLabel(m_theView);
    m_fullButton = new BasicRadioButton(m_theView);
    m_fullButton->setObjectName(QStringLiteral("fullButton"));
    m_fullDescription = new QLabel(m_theView);
    m_leaveFeedbackButton = new BasicButton(m_theView);
    m_leaveFeedbackButton->setObjectName(QStringLiteral("leaveFeedbackButton"));
    for (BasicButton *option : { m_simplifiedButton, m_fullButton })
        option->setFocusPolicy(Qt::StrongFocus);
    m_leaveFeedbackButton->setFocusPolicy(Qt::StrongFocus);
    m_leaveFeedbackButton->setCursor(Qt::PointingHandCursor);
    m_theView->resize(496, 240);
    return m_theView;
}

void ContentSettingsViewController::viewDidLoad()
{
    m_fullButton->setAccessibleName(same("Detailed Reading Mode"));
    m_simplifiedButton->setIsOn(false);
    m_fullButton->setIsOn(true);
    applyLook();
    QPointer<ContentSettingsViewController> self(this);
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            [self] {
                if (self)
                    self->applyLook();
            });
}

// Runs at load and again on each appearance change, because the colours are handed over as values
// and have to be fetched anew.
void ContentSettingsViewController::applyLook()
{
    styleLabel(m_descriptionLabel, same("Select your preferred reading mode."), 13,
               PaletteColors::brighterText(), false, true);
    m_fullButton->setAttributedTitle(
        title(same("Detailed Reading Mode"), PaletteColors::brightText()));
    m_leaveFeedbackButton->setAttributedTitle(
        title(same("Leave Feedback"), PaletteColors::brandPrimary(), true));
    // Both option descriptions are empty until configure() has run. Afterwards their present text
    // is styled again, since the Simplified one depends on the kind of book.
    if (!m_simplifiedDescription->text().isEmpty()) {
        styleLabel(m_simplifiedDescription, m_simplifiedDescription->text(), 11,
                   PaletteColors::lightText(), false, true);
        styleLabel(m_fullDescription, m_fullDescription->text(), 11, PaletteColors::lightText(),
                   false, true);
    }
    updateOptionTitles();
}

// Can be called again for another book: the old subscriptions are dropped first, so the former
// model no longer moves the buttons.
void ContentSettingsViewController::configure(ReadAloudReader *served, bool isEPUB)
{
    // Makes sure the view is loaded, as the widget pointers used below are null before that.
    view();
    m_isEPUB = isEPUB;
    m_subscriptions.clear();
    if (isEPUB) {
        m_simplifiedButton->setIsOn(false);
        m_fullButton->setIsOn(true);
        styleLabel(m_simplifiedDescription,
                   same("A focused listening experience that automatically skips content that may "
                        "be distracting "
                        "(i.e. figures, footnotes, etc.)"),
                   11, PaletteColors::lightText(), false, true);
    } else {
        styleLabel(m_simplifiedDescription, same("This setting is unavailable for this book type"),
                   11, PaletteColors::lightText(), false, true);
        m_simplifiedButton->setIsOn(false);
        m_fullButton->setIsOn(true);
    }
    m_fullButton->setEnabled(isEPUB);
    styleLabel(m_fullDescription,
               same("A comprehensive listening experience that reads all content in the book."), 11,
               PaletteColors::lightText(), false, true);
    m_simplifiedButton->setEnabled(isEPUB);
    m_simplifiedDescription->setEnabled(isEPUB);
    m_simplifiedButton->setAccessibleName(same("Simplified Reading Mode"));
    // Stays null for other books, so a reader from an earlier EPUB is not kept.
    reader = nullptr;
    if (isEPUB) {
        reader = served;
        // Has to come before bindViewModel(): bindButtons() clears the shared subscription set and
        // would drop the model's subscription with it.
        bindButtons();
        bindViewModel();
    }
    updateOptionTitles();
}

void ContentSettingsViewController::updateOptionTitles()
{
    m_simplifiedButton->setAttributedTitle(
        title(same("Simplified Reading Mode"),
              m_isEPUB ? PaletteColors::brightText() : PaletteColors::lightText()));
}

void ContentSettingsViewController::bindButtons()
{
    m_subscriptions.clear();
    if (!m_isEPUB)
        return;
    QPointer<ContentSettingsViewController> self(this);
    // Looks the model up at each press instead of keeping a pointer to it; once this controller or
    // the reader is gone it gives null, and the press does nothing.
    auto model = [self]() -> ReadAloudViewModel * {
        return self && self->reader ? self->reader->readAloudViewModel() : nullptr;
    };
    m_simplifiedButton->pressed.publisher()
        .sink([self, model](const base::Unit &) {
            if (ReadAloudViewModel *served = model())
                served->simplifiedContentFiltering = true;
        })
        .store(m_subscriptions);
    m_fullButton->pressed.publisher()
        .sink([self, model](const base::Unit &) {
            if (ReadAloudViewModel *served = model())
                served->simplifiedContentFiltering = false;
        })
        .store(m_subscriptions);
    m_leaveFeedbackButton->pressed.publisher()
        .sink([model](const base::Unit &) {
            if (ReadAloudViewModel *served = model())
                served->openReadAloudFeedback();
        })
        .store(m_subscriptions);
}

// Without a model nothing is subscribed, and the buttons stay as configure() set them, on
// Detailed.
void ContentSettingsViewController::bindViewModel()
{
    ReadAloudViewModel *model = m_isEPUB && reader ? reader->readAloudViewModel() : nullptr;
    if (!model)
        return;
    QPointer<ContentSettingsViewController> self(this);
    model->simplifiedContentFiltering.publisher()
        .sink([self](const bool &on) {
            if (!self)
                return;
            // One value drives both buttons, so exactly one is on: true gives Simplified on and
            // Detailed off.
            self->m_simplifiedButton->setIsOn(on);
            self->m_fullButton->setIsOn(!on);
            self->updateOptionTitles();
        })
        .store(m_subscriptions);
}

// Call it after configure(), which sets the option texts measured here, and again when the width
// changes, since it also moves the widgets.
int ContentSettingsViewController::requiredHeight(int width)
{
    view();
    m_descriptionHeight = textHeight(m_descriptionLabel, width - 32);
    // 72 is the left indent of 56 plus a right margin of 16, matching layOut(); at width 496 the
    // text gets 424.
    m_simplifiedHeight = textHeight(m_simplifiedDescription, width - 72);
    m_fullHeight = textHeight(m_fullDescription, width - 72);
    layOut(width);
    // The fixed parts add up to 167, while layOut() ends the last button at 142 plus the texts,
    // which leaves 25 below it. With texts of 16, 28 and 14 the result is 225 and the button ends
    // at 200. A changed gap in layOut() needs this sum checked too.
    return m_descriptionHeight + 16 + buttonHeight + 16 + m_simplifiedHeight + 4 + buttonHeight + 9
        + m_fullHeight + 4 + buttonHeight + 24 + 16;
}

// Relies on the three text heights that requiredHeight() has just stored for the same width.
void ContentSettingsViewController::layOut(int width)
{
    int y = 16;
    m_descriptionLabel->setGeometry(16, y, width - 32, m_descriptionHeight);
    y += m_descriptionHeight + 16;
    m_simplifiedButton->setGeometry(16, y, width - 32, buttonHeight);
    y += buttonHeight + 4;
    m_simplifiedDescription->setGeometry(56, y, width - 72, m_simplifiedHeight);
    y += m_simplifiedHeight + 12;
    m_fullButton->setGeometry(16, y, width - 32, buttonHeight);
    y += buttonHeight + 4;
    m_fullDescription->setGeometry(56, y, width - 72, m_fullHeight);
    y += m_fullHeight + 12;
    // At most 160 wide, less in a narrow tab: a width of 180 gives 148.
    m_leaveFeedbackButton->setGeometry(16, y, std::min(width - 32, 160), buttonHeight);
}

} // namespace pagemoor
