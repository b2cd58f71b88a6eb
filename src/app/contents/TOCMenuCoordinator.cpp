/*
 * Builds and shows the contents panel's small popup menu and runs the choice made in it. Showing
 * the menu hides the popup of the time before, empties the shared stack of its old rows, builds
 * new ones from what the contents coordinator can show at that moment, and sizes view and window
 * to fit. The stack view controller is made once and used for every menu, while popup and rows are
 * replaced each time. Rows are held through guarded pointers, so code that reads them has to
 * expect null.
 */
#include "app/contents/TOCMenuCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/contents/ContentsText.h"
#include "app/contents/TOCCoordinator.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/NoScrollStackViewController.h"
#include "app/views/containers/SingleButtonViewController.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

constexpr int rowHeight = 25;

// The rows' icons, drawn in black for tinting: a pair of quotation marks
// for the citation and two links of a chain for the address.
QImage rowIcon(const QString &name)
{
    // The canvas is 32 pixels square and gets a device pixel ratio of 2 only after the drawing, so
    // the coordinates below are pixels and the icon shows at 16 by 16 points.
    QImage image(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("icon_citation")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const qreal x : { 5.0, 17.0 }) {
            painter.drawEllipse(QRectF(x, 10, 10, 10));
            QPainterPath tail;
            tail.moveTo(x + 10, 15);
            tail.quadTo(x + 10, 26, x + 2, 28);
            tail.lineTo(x + 2, 25);
            tail.quadTo(x + 6, 23, x + 6, 17);
            tail.closeSubpath();
            painter.drawPath(tail);
        }
    } else {
        painter.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.translate(16, 16);
        painter.rotate(-45);
        // In the turned coordinates the two links reach from -13 to 1 and from -1 to 13, so they
        // overlap by 2 pixels at the centre and read as joined. Any name other than
        // "icon_citation" ends up here.
        painter.drawRoundedRect(QRectF(-13, -5, 14, 10), 5, 5);
        painter.drawRoundedRect(QRectF(-1, -5, 14, 10), 5, 5);
    }
    painter.end();
    image.setDevicePixelRatio(2.0);
    return image;
}

} // namespace

TOCMenuCoordinator::TOCMenuCoordinator(QObject *parent)
    : QObject(parent)
{
}

TOCMenuCoordinator::~TOCMenuCoordinator()
{
    // The popup goes first because it was built on the stack view controller: members are
    // destroyed in reverse order of declaration, which would otherwise take that controller before
    // the popup. Rows already gone are null by now, and deleting null does nothing.
    m_currentPopup.reset();
    for (const auto &row : std::exchange(m_rows, {}))
        delete row.data();
}

NoScrollStackViewController *TOCMenuCoordinator::stackViewController()
{
    if (!m_stackViewController) {
        m_stackViewController = std::make_unique<NoScrollStackViewController>();
        m_stackViewController->view();
        // Spacing and margins must stay at zero, because showMenu takes the menu's height as row
        // height times number of rows.
        m_stackViewController->stackView()->setSpacing(0);
        m_stackViewController->stackView()->setContentsMargins(0, 0, 0, 0);
    }
    return m_stackViewController.get();
}

QList<SingleButtonViewController *> TOCMenuCoordinator::rows() const
{
    QList<SingleButtonViewController *> shown;
    for (const auto &row : m_rows) {
        if (row)
            shown.append(row.data());
    }
    return shown;
}

bool TOCMenuCoordinator::hasRows() const
{
    // These are the conditions buildMenu filters its rows by; a row added there needs its
    // condition here too. Without a coordinator the answer is false.
    return tocCoordinator && (tocCoordinator->canShowCitation() || tocCoordinator->canShowCopyURL());
}

void TOCMenuCoordinator::closeCurrentPopup()
{
    if (!m_currentPopup)
        return;
    // The popup is only hidden, not destroyed: a row calls this from its own action, while it
    // still stands inside that popup. The object stays until the next showMenu replaces it.
    if (m_currentPopup->window())
        m_currentPopup->window()->hide();
    m_currentPopup->untintButton();
}

void TOCMenuCoordinator::showMenu(int x, int y)
{
    closeCurrentPopup();
    stackViewController()->removeAllItems();
    // The rows leave the stack first and are then deleted on a later turn of the event loop, so a
    // row still busy with an event is not destroyed under it.
    for (const auto &row : std::exchange(m_rows, {}))
        if (row)
            row->deleteLater();
    buildMenu();
    QWidget *view = stackViewController()->view();
    // The first row's width serves for the whole menu, since buildMenu gives each row the same
    // one. Two rows make a height of 2 * 25 = 50.
    const int width = m_rows.isEmpty() || !m_rows.first() ? 185 : m_rows.first()->theButton()->width();
    const int height = rowHeight * int(m_rows.size());
    view->resize(width, height);
    PopupWindowsOptions options;
    options.title = tr("More book options");
    m_currentPopup = std::make_unique<PopupWindows>(stackViewController(), PopupWindowStyle::noTitleBar, options);
    m_currentPopup->show(true, true, QPointF(x, y));
    if (QWidget *window = view->window(); window && window != view)
        window->resize(width, height);
    PM_LOG(QStringLiteral("contents menu opened with %1 rows").arg(m_rows.size()));
    focusFirstRow();
}

void TOCMenuCoordinator::buildMenu()
{
    struct Row
    {
        const char *name;
        QString title;
        QString tooltip;
        QString image;
        bool available;
        void (TOCCoordinator::*action)();
    };
    const bool citation = tocCoordinator && tocCoordinator->canShowCitation();
    const bool copyURL = tocCoordinator && tocCoordinator->canShowCopyURL();
    const Row all[] = {
        { "citation", tr("Citation"), tr("Show citations"), QStringLiteral("icon_citation"), citation,
          &TOCCoordinator::showCitation },
        { "copyURL", tr("Copy Link"), tr("Show copy url window"), QStringLiteral("icon_copy_link"), copyURL,
          &TOCCoordinator::showCopyURL },
    };
    // Both rows are as wide as the wider title and 68 points.
    const QFontMetricsF metrics(SystemFonts::system13());
    // Both titles are measured, even one whose row is left out below, so the width does not depend
    // on which rows are available. A widest title of 61.3 gives 62 + 68 = 130.
    qreal widest = 0;
    for (const Row &row : all)
        widest = std::max(widest, metrics.horizontalAdvance(row.title));
    const int width = int(std::ceil(widest)) + 68;

    QPointer<TOCMenuCoordinator> self(this);
    for (const Row &row : all) {
        if (!row.available)
            continue;
        auto *item = new SingleButtonViewController;
        const QImage icon = rowIcon(row.image);
        item->styleAsMenuRow(row.name, row.title, row.tooltip,
                             icon.isNull() ? std::nullopt : std::optional<QImage>(icon), width, rowHeight);
        item->theButton()->setToolTip(plainToolTip(row.tooltip));
        // The action and title are copied because `row` refers to a local array that is gone by
        // the time the row is chosen.
        const auto action = row.action;
        const QString name = row.title;
        item->actionMethod = [self, action, name](const QVariant &) {
            if (!self)
                return;
            // The popup goes first, then the sheet opens.
            self->closeCurrentPopup();
            PM_LOG(QStringLiteral("contents menu: %1").arg(name));
            if (self->tocCoordinator)
                (self->tocCoordinator.data()->*action)();
        };
        item->focusMethod = nullptr;
        item->theView()->setupTrackingArea();
        item->setupSubscriptions();
        stackViewController()->addItem(item);
        m_rows.append(item);
    }
}

void TOCMenuCoordinator::focusFirstRow()
{
    if (m_rows.isEmpty() || !m_rows.first())
        return;
    QPointer<SingleButtonViewController> first = m_rows.first();
    // Focus waits for the next turn of the event loop, when the popup has been shown. By then
    // another showMenu may have deleted the row, hence the guarded pointer.
    QTimer::singleShot(0, this, [first] {
        if (!first || !first->view()->window())
            return;
        first->view()->window()->activateWindow();
        first->theButton()->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace pagemoor
