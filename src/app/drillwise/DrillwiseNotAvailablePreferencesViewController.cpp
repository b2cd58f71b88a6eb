/*
 * Builds a pane with a switch set to off and a notice, in which the learn-more button is the one
 * control given an action. The rows on top come from helpers, addDrillwiseAbout and
 * addDrillwiseSwitchRow. The owner sets drillwiseLearnMoreUrl and then calls bindUI, which decides
 * whether the button shows and subscribes to it.
 */
#include "app/drillwise/DrillwiseNotAvailablePreferencesViewController.h"

#include "app/config/clients/OpenURLClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/controls/images/BasicImageView.h"
#include "app/drillwise/DrillwiseImages.h"
#include "app/drillwise/DrillwisePreferencesViewController.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwiseNotAvailablePreferencesViewController", text);
}

} // namespace

QWidget *DrillwiseNotAvailablePreferencesViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("drillwiseNotAvailablePreferences"));
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    // The helper adds its widgets to the column itself, so the order of these calls is the order
    // on the pane. Only the button is kept from its result, for bindUI.
    const DrillwiseAbout about = addDrillwiseAbout(root, column);
    m_learnMore = about.learnMore;
    // Shown off, and nothing behind it: the publisher has them off.
    m_show = addDrillwiseSwitchRow(root, column, tr("Show Drillwise questions in reader"));
    m_show->setToolTip(tr("Show Drillwise questions in reader"));
    m_show->setOn(false);
    auto *line = new QFrame(root);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *image = new BasicImageView(root);
    image->setImage(DrillwiseImages::exclamationmarkTriangle());
    image->setFixedSize(24, 24);
    row->addWidget(image, 0, Qt::AlignTop);
    const QString notice = tr("Drillwise practice questions have been disabled for this book. Drillwise questions "
                              "are powered by Quenlow artificial intellegence, and we are working on bringing this "
                              "feature back.");
    m_notice = new QLabel(notice, root);
    m_notice->setObjectName(QStringLiteral("drillwiseNotAvailableNotice"));
    m_notice->setWordWrap(true);
    QFont font = SystemFonts::systemFont(13);
    // Helvetica is tried first and the system font's family serves as the fallback; the size of 13
    // stays as it was.
    font.setFamilies({ QStringLiteral("Helvetica"), font.family() });
    font.setItalic(true);
    m_notice->setFont(font);
    m_notice->setToolTip(notice);
    setAppearanceColor(m_notice, QPalette::WindowText, &PaletteColors::brightText);
    row->addWidget(m_notice, 1);
    column->addLayout(row);
    column->addStretch();
    return root;
}

// Call it again after changing drillwiseLearnMoreUrl, since the button's visibility is settled
// only here. Clearing the subscriptions keeps a repeated call from opening the page twice for one
// press.
void DrillwiseNotAvailablePreferencesViewController::bindUI()
{
    view();
    m_subscriptions.clear();
    // The same function decides the visibility here and the target below, so the button shows just
    // when there is an address to open.
    m_learnMore->setVisible(drillwiseLearnMoreAddress(drillwiseLearnMoreUrl).has_value());
    QPointer<DrillwiseNotAvailablePreferencesViewController> self(this);
    m_learnMore->pressed.sink([self](base::Unit) {
        if (!self)
            return;
        // Worked out again at the press, so a URL changed since the binding is the one used;
        // without an address nothing opens.
        if (const auto address = drillwiseLearnMoreAddress(self->drillwiseLearnMoreUrl))
            dependency<OpenURLClient>().open(*address);
    }).store(m_subscriptions);
}

} // namespace pagemoor
