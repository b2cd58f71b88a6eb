/*
 * Lays out two labels and a progress container as a centred column, then fills in their texts,
 * look and indicator. loadView only creates and names the widgets; viewDidLoad works through the
 * pointers it leaves behind and so has to run after it.
 */
#include "app/shell/launch/SSOLoginViewController.h"

#include "app/style/PaletteColors.h"
#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace pagemoor {

SSOLoginViewController::SSOLoginViewController(QObject *parent) : ViewController(parent) { }

QWidget *SSOLoginViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SSOLoginView"));
    view->setAutoFillBackground(true);
    m_headerLabel = new QLabel(view);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_descriptionLabel = new QLabel(view);
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_progressView = new QWidget(view);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    auto *layout = new QVBoxLayout(view);
    // This stretch and the one at the end share the spare height equally, which keeps the column
    // in the vertical middle.
    layout->addStretch();
    layout->addWidget(m_headerLabel);
    layout->addWidget(m_descriptionLabel);
    layout->addSpacing(12);
    layout->addWidget(m_progressView, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

void SSOLoginViewController::viewDidLoad()
{
    // Font and palette start as copies of the label's own, so everything but size, weight and text
    // colour stays as it was.
    const auto style = [](QLabel *label, const QString &text, qreal points, QFont::Weight weight) {
        label->setText(text);
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPointSizeF(points);
        font.setWeight(weight);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         PaletteColors::assetColor(QStringLiteral("PaletteBrightText")));
        label->setPalette(palette);
    };
    style(m_headerLabel, tr("Signing In"), 15, QFont::DemiBold);
    style(m_descriptionLabel, tr("Processing sign in URL"), 13, QFont::Normal);
    // Taken from the label after style has set the text; any earlier the name would be empty.
    m_headerLabel->setAccessibleName(m_headerLabel->text());
    // The accessible role is left as it is, so the heading level is carried by this text alone.
    m_headerLabel->setAccessibleDescription(tr("heading level 1"));
    if (!m_commonStoryboard)
        m_commonStoryboard.emplace(AppStoryboard::Common);
    m_progressIndicatorVC
        = m_commonStoryboard->instantiateViewController<ProgressIndicatorViewController>(this);
    m_progressIndicatorVC->setup(m_progressView, std::nullopt, { true, true }, 1.0);
    m_progressIndicatorVC->setToolTip(tr("Please Wait..."));
    m_progressIndicatorVC->animate(true);
}

} // namespace pagemoor
