/*
 * Builds the card about a side-loaded book: a heading, a note, a picture, the instructions and one
 * button on an inner view, with the outer view as backdrop. loadView() makes the controls and
 * viewDidLoad() fills them; there applyColors() has to run before the instructions are measured,
 * as it sets their font. applyColors() runs again when the appearance changes, while the texts and
 * the measured height stay. The accessors load the view on first use, and closing goes through the
 * base class.
 */
#include "app/help/SideloadingOnboardingViewController.h"

#include "app/controls/buttons/BigButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/images/ImageTint.h"
#include "app/help/HeadingLabel.h"
#include "app/help/HelpResources.h"
#include "app/help/HelpTexts.h"
#include "app/help/WrappedTextHeight.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// `color` is an asset name, looked up at each call, so calling this again after an appearance
// change brings in the new colour.
void styleText(QLabel *label, const QFont &font, const char *color)
{
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, PaletteColors::assetColor(QString::fromLatin1(color)));
    label->setPalette(palette);
}

} // namespace

SideloadingOnboardingViewController::SideloadingOnboardingViewController(QObject *parent)
    : OnboardingSheetViewController(parent)
{
}

SideloadingOnboardingViewController::~SideloadingOnboardingViewController()
{
    // Cut here so that an appearance change cannot reach applyColors() while the card is being
    // destroyed.
    QObject::disconnect(m_appearanceConnection);
}

// Makes an accessor that loads the view before it reads the member, which is null until then.
// PAGEMOOR_OUTLET(QLabel, noteLabel) defines noteLabel(), returning m_noteLabel.
#define PAGEMOOR_OUTLET(type, name)                                                                                    \
    type *SideloadingOnboardingViewController::name()                                                                  \
    {                                                                                                                  \
        view();                                                                                                        \
        return m_##name;                                                                                               \
    }
PAGEMOOR_OUTLET(BasicView, innerView)
PAGEMOOR_OUTLET(QLabel, headerLabel)
PAGEMOOR_OUTLET(QLabel, noteLabel)
PAGEMOOR_OUTLET(BasicImageView, imageView)
PAGEMOOR_OUTLET(QLabel, descriptionLabel)
PAGEMOOR_OUTLET(BigButton, closeButton)
#undef PAGEMOOR_OUTLET

QWidget *SideloadingOnboardingViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("sideloadingOnboarding"));
    auto *outer = new QVBoxLayout(m_theView);
    outer->setContentsMargins(12, 12, 12, 12);
    m_innerView = new BasicView(m_theView);
    m_innerView->setObjectName(QStringLiteral("sideloadingCard"));
    // The 64 are the layout's side margins, 32 + 32: the card is 432 + 64 = 496 wide and leaves
    // exactly instructionWidth for its contents.
    m_innerView->setFixedWidth(instructionWidth + 64);
    outer->addWidget(m_innerView);
    auto *layout = new QVBoxLayout(m_innerView);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(12);
    m_headerLabel = new HeadingLabel(m_innerView);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_noteLabel = new QLabel(m_innerView);
    m_noteLabel->setObjectName(QStringLiteral("noteLabel"));
    m_imageView = new BasicImageView(m_innerView);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setFixedSize(240, 120);
    m_descriptionLabel = new QLabel(m_innerView);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    // The label must be as wide as the width its height is measured at, or the lines would break
    // elsewhere and be cut off or leave a gap.
    m_descriptionLabel->setFixedWidth(instructionWidth);
    m_closeButton = new BigButton(m_innerView);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(m_headerLabel);
    layout->addWidget(m_noteLabel);
    layout->addWidget(m_imageView, 0, Qt::AlignHCenter);
    layout->addWidget(m_descriptionLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_closeButton, 0, Qt::AlignHCenter);
    installQuitCommand(m_theView);
    return m_theView;
}

void SideloadingOnboardingViewController::viewDidLoad()
{
    m_innerView->setCornerRadius(11);
    // An alpha of 77 out of 255 makes a black of about 30 percent.
    m_innerView->setShadowColor(QColor(0, 0, 0, 77));
    m_innerView->setShadowOffset(QSizeF(0, 2));
    m_innerView->setShadowRadius(2);
    m_innerView->setShadowOpacity(1);
    applyColors();
    m_headerLabel->setText(tr("You've sideloaded an ePub"));
    m_headerLabel->setAccessibleName(m_headerLabel->text());
    m_noteLabel->setText(tr("Some features may not be available"));
    m_descriptionLabel->setText(HelpTexts::text(QStringLiteral("sideload_instruction_text")));
    // The height comes back rounded up to a whole number, so int() cuts nothing off. Text and font
    // must both be set by now.
    m_descriptionLabel->setFixedHeight(int(instructionHeight(m_descriptionLabel->text(), m_descriptionLabel->font())));
    // A picture of the words beside it, not something to read out.
    m_imageView->setAccessibleName(QString());
    m_closeButton->configure(tr("Get Started!"), BigButton::Style::primary, std::nullopt,
                             Qt::Horizontal | Qt::Vertical);
    m_closeButton->useBasicFocusMe = true;
    // Connected after the controls are filled; from here on a change of appearance just repeats
    // applyColors().
    m_appearanceConnection = connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged,
                                     this, [this](bool) { applyColors(); });
    // Needs m_closeButton, which closingButton() hands to the base class without loading the view.
    bindButtons();
}

void SideloadingOnboardingViewController::applyColors()
{
    // A dimmed backdrop around the card.
    m_theView->setBackgroundColor(QColor(0, 0, 0, 204));
    m_innerView->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    styleText(m_headerLabel, SystemFonts::systemFont(20), "PaletteBrighterText");
    styleText(m_noteLabel, SystemFonts::system16(), "PaletteLightText");
    styleText(m_descriptionLabel, SystemFonts::system16(), "PaletteLightText");
    // The picture's lines in the link colour of the appearance.
    m_imageView->setImage(tinted(helpImage(QStringLiteral("sideload_graphic")),
                                 PaletteColors::assetColor(QStringLiteral("PaletteLinkText"))));
}

qreal SideloadingOnboardingViewController::instructionHeight(const QString &text, const QFont &font)
{
    // Needs no label and no loaded view, so a height can be asked for before a card exists.
    return wrappedTextHeight(text, font, instructionWidth);
}

BasicButton *SideloadingOnboardingViewController::closingButton()
{
    return m_closeButton;
}

} // namespace pagemoor
