/*
 * Shows a notice in a popup window and manages that window's lifetime. loadView() builds the
 * widgets, viewDidLoad() fills in texts and colours, and show() binds the buttons and creates the
 * popup. m_currentPopup doubles as the sign that a toast exists: while it is set, show() only
 * raises the window. It is given up in one of two ways, by the close button or by
 * popupsWillClose(), and whichever comes first empties it so that the other does nothing.
 */
#include "app/drillwise/DrillwiseUnavilableToastViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/drillwise/DrillwiseImages.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwiseUnavilableToastViewController", text);
}

} // namespace

// The popup refers to this object as its content and its delegate, so it goes first, while the
// other members are still alive. reset() empties the pointer before deleting, so a
// popupsWillClose() call during the deletion finds nothing to release.
DrillwiseUnavilableToastViewController::~DrillwiseUnavilableToastViewController()
{
    m_currentPopup.reset();
}

QWidget *DrillwiseUnavilableToastViewController::loadView()
{
    auto *root = new BasicView;
    root->setObjectName(QStringLiteral("drillwiseUnavailableToast"));
    root->setCornerRadius(8);
    root->setBorderWidth(1);
    auto *row = new QHBoxLayout(root);
    row->setContentsMargins(16, 14, 10, 14);
    row->setSpacing(12);
    auto *icon = new BasicImageView(root);
    icon->setImage(DrillwiseImages::exclamationmarkTriangle());
    icon->setFixedSize(24, 24);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    m_header = new QLabel(root);
    m_header->setFont(SystemFonts::systemFont(16, QFont::Medium));
    column->addWidget(m_header);
    m_description = new QLabel(root);
    m_description->setObjectName(QStringLiteral("drillwiseUnavailableDescription"));
    m_description->setFont(SystemFonts::systemFont(16));
    m_description->setWordWrap(true);
    column->addWidget(m_description);
    m_moreInfoButton = new BasicButton(root);
    m_moreInfoButton->setObjectName(QStringLiteral("drillwiseMoreInfo"));
    m_moreInfoButton->setFixedHeight(24);
    column->addWidget(m_moreInfoButton, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    m_closeButton = new CloseButton(root);
    m_closeButton->setObjectName(QStringLiteral("drillwiseUnavailableClose"));
    m_closeButton->setFixedSize(22, 22);
    row->addWidget(m_closeButton, 0, Qt::AlignTop);
    root->setFixedWidth(400);
    return root;
}

void DrillwiseUnavilableToastViewController::viewDidLoad()
{
    // The cast relies on loadView() returning a BasicView; change both together.
    auto *root = static_cast<BasicView *>(view());
    onAppearance(root, [root = QPointer<BasicView>(root)] {
        if (!root)
            return;
        root->setBackgroundColor(PaletteColors::defaultBackground());
        root->setBorderColor(PaletteColors::defaultBackground());
    });
    m_header->setText(tr("Drillwise Update"));
    m_description->setText(tr("Drillwise practice questions have been disabled for this book."));
    setAppearanceColor(m_header, QPalette::WindowText, &PaletteColors::brightText);
    setAppearanceColor(m_description, QPalette::WindowText, &PaletteColors::brightText);
    m_closeButton->setup(tr("Close"));
    // The link colour is stored inside the title, so the whole title is rebuilt in the callback to
    // pick up the palette's current colour.
    onAppearance(m_moreInfoButton, [button = QPointer<BasicButton>(m_moreInfoButton)] {
        if (!button)
            return;
        AttributedTitle link;
        link.text = tr("More Info");
        link.color = PaletteColors::linkText();
        link.font = SystemFonts::systemFont(16);
        link.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        button->setAttributedTitle(link);
    });
    m_moreInfoButton->setBackgroundColor(Qt::transparent);
    m_moreInfoButton->setToolTip(tr("More Info"));
    m_moreInfoButton->setAccessibleName(tr("More Info"));
    m_moreInfoButton->setFocusPolicy(Qt::StrongFocus);
    // Has to follow the texts: the width is fixed at 400, so only the height adapts to the wrapped
    // description.
    view()->adjustSize();
}

void DrillwiseUnavilableToastViewController::bindUI()
{
    view();
    // show() calls this for each new popup while the buttons stay the same, so without clearing,
    // one press would run several handlers.
    m_subscriptions.clear();
    QPointer<DrillwiseUnavilableToastViewController> self(this);
    m_closeButton->pressed.sink([self](base::Unit) {
        if (!self || !self->m_currentPopup)
            return;
        // Forgotten on a later turn: the window is still closing.
        std::unique_ptr<PopupWindows> popup = std::move(self->m_currentPopup);
        // The member was emptied above, so if closing calls popupsWillClose(), that finds null and
        // the popup is not released twice.
        popup->closePopup();
        popup->untintButton();
        popup.release()->deleteLater();
    }).store(m_subscriptions);
    m_moreInfoButton->pressed.sink([self](base::Unit) {
        // The toast stays up.
        if (self && self->m_coordinator && self->m_coordinator->bookPanelsCoordinator())
            self->m_coordinator->showDrillwisePreferences();
    }).store(m_subscriptions);
}

// While a popup exists, the new source and coordinator are ignored and the earlier coordinator
// stays in use. Otherwise the coordinator is stored before the buttons are bound, since "More
// Info" needs it.
void DrillwiseUnavilableToastViewController::show(QWidget *source, DrillwiseCoordinator *coordinator)
{
    view();
    if (m_currentPopup) {
        if (CanBecomeKeyEscapableWindow *window = m_currentPopup->window()) {
            window->raise();
            window->activateWindow();
        }
        return;
    }
    m_coordinator = coordinator;
    bindUI();
    PopupWindows::Options options;
    options.title = tr("Drillwise Update");
    options.sourceView = source;
    m_currentPopup = std::make_unique<PopupWindows>(this, PopupWindowStyle::childPopup, options);
    m_currentPopup->setWillCloseDelegate(this);
    // A source in no window shows nothing; the popup stays, to come forward later.
    if (!source || !source->window() || !source->window()->isVisible())
        return;
    m_currentPopup->show(false, false, m_currentPopup->centeredOrigin());
}

// Covers closings that do not start at the close button. The popup is still running its own
// closing code here, so it is handed to deleteLater() and not deleted at once.
void DrillwiseUnavilableToastViewController::popupsWillClose()
{
    if (m_currentPopup)
        m_currentPopup.release()->deleteLater();
}

} // namespace pagemoor
