/*
 * Builds the read aloud card in code and keeps its colours in step with the appearance. The
 * accessors load the view on first use: loadView() makes the empty controls, then viewDidLoad()
 * fills in the texts, calls applyColors(), subscribes to appearance changes and binds the button
 * last. applyColors() runs again at each such change. The three points live in two parallel lists,
 * so the row names, the texts and the picture names must keep the same order and number.
 */
#include "app/help/ReadAloudOnboardingViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/images/ImageTint.h"
#include "app/help/HeadingLabel.h"
#include "app/help/HelpResources.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

ReadAloudOnboardingViewController::ReadAloudOnboardingViewController(QObject *parent)
    : OnboardingSheetViewController(parent)
{
}

ReadAloudOnboardingViewController::~ReadAloudOnboardingViewController()
{
    // The service's signal is cut before the members go; QObject's own destructor would do it only
    // after them, too late to keep applyColors() from running on them.
    QObject::disconnect(m_appearanceConnection);
}

QLabel *ReadAloudOnboardingViewController::titleLabel()
{
    // Loading the view is what makes the label; before that the pointer is null.
    view();
    return m_titleLabel;
}

QLabel *ReadAloudOnboardingViewController::descriptionLabel()
{
    view();
    return m_descriptionLabel;
}

QList<BasicImageView *> ReadAloudOnboardingViewController::imageViews()
{
    view();
    QList<BasicImageView *> views;
    // The lists hold guarded pointers, so an entry comes out as null once its view is destroyed.
    for (const auto &image : std::as_const(m_imageViews))
        views << image.data();
    return views;
}

QList<QLabel *> ReadAloudOnboardingViewController::pointLabels()
{
    view();
    QList<QLabel *> labels;
    for (const auto &label : std::as_const(m_pointLabels))
        labels << label.data();
    return labels;
}

BasicButton *ReadAloudOnboardingViewController::okButton()
{
    view();
    return m_okButton;
}

QWidget *ReadAloudOnboardingViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("readAloudOnboarding"));
    m_theView->setFixedWidth(420);
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(12);
    m_titleLabel = new HeadingLabel(m_theView);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_descriptionLabel = new QLabel(m_theView);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_descriptionLabel);
    // Each name gives a row its object names: "settings" becomes settingsImageView and
    // settingsLabel.
    for (const char *name : { "settings", "voice", "move" }) {
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        auto *image = new BasicImageView(m_theView);
        image->setObjectName(QStringLiteral("%1ImageView").arg(QLatin1String(name)));
        image->setFixedSize(40, 40);
        auto *label = new QLabel(m_theView);
        label->setObjectName(QStringLiteral("%1Label").arg(QLatin1String(name)));
        row->addWidget(image, 0, Qt::AlignTop);
        // The stretch of 1 gives the text all the width the 40-pixel picture leaves, in which it
        // wraps.
        row->addWidget(label, 1);
        layout->addLayout(row);
        m_imageViews << image;
        m_pointLabels << label;
    }
    layout->addSpacing(6);
    m_okButton = new BasicButton(m_theView);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setFixedSize(120, 32);
    layout->addWidget(m_okButton, 0, Qt::AlignHCenter);
    installQuitCommand(m_theView);
    return m_theView;
}

void ReadAloudOnboardingViewController::viewDidLoad()
{
    m_titleLabel->setText(tr("Read Aloud just got better!"));
    m_titleLabel->setAccessibleName(m_titleLabel->text());
    m_descriptionLabel->setText(tr("We’ve made some major improvements:"));
    // One text per row made in loadView(), in the same order; at(i) below must not run past the
    // end of this list.
    const QStringList points = {
        tr("Customize content settings to fit your preferred Read Aloud style"),
        tr("Adjust speed and voice settings directly in the app"),
        tr("Move the new Read Aloud player window to anywhere on your desktop for greater listening flexibility"),
    };
    for (int i = 0; i < m_pointLabels.size(); ++i) {
        m_pointLabels.at(i)->setText(points.at(i));
        // The pictures go with their texts: they are not read out.
        m_imageViews.at(i)->setAccessibleName(QString());
        m_imageViews.at(i)->setAccessibleDescription(QString());
    }
    m_okButton->setText(tr("Got It"));
    m_okButton->setAccessibleName(m_okButton->text());
    m_okButton->setCornerRadius(6);
    m_okButton->useBasicFocusMe = true;
    auto *shadow = new QGraphicsDropShadowEffect(m_okButton);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(6);
    m_okButton->setGraphicsEffect(shadow);
    // Comes after the text and the shadow are set, because applyColors() copies the button's text
    // into its title and colours the shadow it finds.
    applyColors();
    m_appearanceConnection = connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged,
                                     this, [this](bool) { applyColors(); });
    // The button exists by now, which closingButton() needs.
    bindButtons();
}

void ReadAloudOnboardingViewController::applyColors()
{
    m_theView->setBackgroundColor(PaletteColors::defaultBackground());
    const QColor text = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"));
    const auto style = [&](QLabel *label, const QFont &font, bool centred) {
        label->setFont(font);
        // Keeps markup characters in a translation from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeading | Qt::AlignVCenter);
        // Starting from the label's own palette changes the text colour and leaves the other roles
        // alone.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    };
    QFont bold = SystemFonts::system13();
    bold.setBold(true);
    style(m_titleLabel, bold, true);
    style(m_descriptionLabel, SystemFonts::system13(), true);
    for (const auto &label : std::as_const(m_pointLabels))
        style(label, SystemFonts::system13(), false);
    AttributedTitle title;
    title.text = m_okButton->text();
    title.color = QColor(QStringLiteral("#FFFFFF"));
    title.font = SystemFonts::system13();
    m_okButton->setAttributedTitle(title);
    m_okButton->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")));
    const QStringList pictures = { QStringLiteral("icononboarding-settings"), QStringLiteral("icononboarding-voice"),
                                   QStringLiteral("iconmove") };
    const QColor ink = PaletteColors::assetColor(QStringLiteral("PaletteLinkText"));
    // Tinting starts from the help picture each time, so an appearance change does not colour over
    // the last tint.
    for (int i = 0; i < m_imageViews.size(); ++i)
        m_imageViews.at(i)->setImage(tinted(helpImage(pictures.at(i)), ink));
    // Null, and skipped, when the button has no shadow effect.
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(m_okButton->graphicsEffect()))
        shadow->setColor(PaletteColors::assetColor(QStringLiteral("PaletteDropShadowStyle10Percent")));
}

BasicButton *ReadAloudOnboardingViewController::closingButton()
{
    // Does not load the view, unlike okButton(), so it is null before loadView() has run.
    return m_okButton;
}

} // namespace pagemoor
