/*
 * Draws a help layer for the reader window: for the controls it explains, it places a picture, a
 * text and a line leading back to the control. configure rebuilds the callouts from the controls
 * the window has now, layoutCallouts places them and hands the lines to the view for painting, and
 * bindControls wires the ways to close. The view is made on first use and kept, while callouts
 * last until the next configure. Layout runs again on a resize and in viewDidAppear, because
 * positions are read from the live controls. The closing inputs meet in closeAction, which has the
 * coordinator hide the overview.
 */
#include "app/reader/layout/ReaderFeaturesOverlayViewController.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/layout/BookToolbarCoordinator.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pagemoor {

namespace {

QColor ring() { return PaletteColors::assetColor(QStringLiteral("ThemeColor4B")); }
QColor titleColour() { return PaletteColors::assetColor(QStringLiteral("ThemeColor3B")); }
QColor brandPrimary() { return PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")); }

// Changing this alone does not scale the ring: calloutIcon draws its circles and centre with
// literal coordinates that fit a canvas of 46.
constexpr int iconSize = 46;
// Used for the label's fixed width, its wrapped height and its placement; the three must agree, or
// the overlap test works with the wrong rectangles.
constexpr int labelWidth = 280;
constexpr int gap = 12;

QFont systemFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// An empty picture of `size` points for the screen's pixels.
QImage canvas(QSize size)
{
    // The image has more pixels than points on a dense screen: at a ratio of 2, 46 by 46 points
    // become 92 by 92 pixels. With the ratio set on the image, painters go on using point
    // coordinates. The fill is needed because a new QImage holds uninitialised pixels.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// A control's own picture: the image its button shows now.
QImage controlImage(QWidget *control)
{
    // A null control, one of another class, or a button without an image gives a null image.
    // calloutIcon turns that into a bare ring, so the callout still has a picture.
    auto *button = qobject_cast<TintedImageButton *>(control);
    if (!button)
        return QImage();
    return button->altImage().image.value_or(QImage());
}

// The go-to-page icon: a page number.
QImage pageNumberIcon()
{
    QImage image = canvas(QSize(24, 24));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(systemFont(10, QFont::DemiBold));
    painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("489"));
    return image;
}

// The back-to-page arrow, pointing to the reading direction's start.
QImage backArrow(const QColor &colour)
{
    QImage image = canvas(QSize(16, 16));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({ QPointF(10, 3), QPointF(5, 8), QPointF(10, 13) }));
    return image;
}

} // namespace

// The overlay's background: clear (the reader's cover lies below it), with
// the callouts' lines drawn on it; a click on it or Escape closes.
class ReaderFeaturesOverlayViewController::View : public BasicView
{
public:
    using BasicView::BasicView;
    // From a control's edge to its callout's icon.
    QList<QLineF> lines;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base paints first, so that the lines end up on top of its background.
        BasicView::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QPen(Qt::white, 1));
        for (const QLineF &line : std::as_const(lines))
            painter.drawLine(line);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        BasicView::resizeEvent(event);
        // The callouts are placed relative to the view's size, so a new size calls for a new
        // layout; the handler is empty until overlayView sets it.
        if (onResize)
            onResize();
    }

public:
    std::function<void()> onResize;
};

// One explained control. The pointers are guarded and own nothing: the two labels are children of
// the overlay's view and the control belongs to the reader, so dropping a Callout deletes no
// widget.
struct ReaderFeaturesOverlayViewController::Callout
{
    QString name;
    QPointer<QWidget> control;
    QPointer<QLabel> icon;
    QPointer<QLabel> label;
    QString title;
    QString detail;
    // Callouts of the toolbar hang below it, those of the bar at the bottom stand above it.
    bool below = true;
    // How far from the control, in rows of callouts.
    int row = 0;
};

ReaderFeaturesOverlayViewController::ReaderFeaturesOverlayViewController(QObject *parent)
    : ReaderFeaturesOverlay(parent)
{
}

ReaderFeaturesOverlayViewController::~ReaderFeaturesOverlayViewController()
{
    // A parent widget may have deleted the view already; the guarded pointer is then null and the
    // delete does nothing. Otherwise the labels and the Close button go with the view, as does the
    // resize handler that captures this controller.
    delete m_theView.data();
}

// Paints a coloured disc and then a white one 2 points smaller on each side, which leaves the
// ring; the order matters. The icon is centred on (23, 23) at its own size: a 24-point icon covers
// 11 to 35, inside the white disc's 3 to 43. Larger icons are not scaled down.
QImage ReaderFeaturesOverlayViewController::calloutIcon(const QImage &icon)
{
    QImage image = canvas(QSize(iconSize, iconSize));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring());
    painter.drawEllipse(QRectF(1, 1, 44, 44));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(3, 3, 40, 40));
    const QSizeF size = icon.deviceIndependentSize();
    painter.drawImage(QRectF(QPointF(23 - size.width() / 2, 23 - size.height() / 2), size), icon);
    return image;
}

// With an arrow 16 wide and a text 80 wide the pill is 80 + 16 + 36 = 132 wide: the arrow covers
// 12 to 28, the text 40 to 120, and 12 points stay free at the end. The 36 must follow the offsets
// used for the arrow and the text below.
QImage ReaderFeaturesOverlayViewController::backToPageImage(const QImage &arrow, const QString &text)
{
    const QFont font = systemFont(12, QFont::Medium);
    const QFontMetrics metrics(font);
    const QSizeF arrowSize = arrow.deviceIndependentSize();
    // The pill is always as wide as its text and icon need, plus 36.
    const int width = metrics.horizontalAdvance(text) + int(arrowSize.width()) + 36;
    QImage image = canvas(QSize(width, 28));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring());
    painter.drawRoundedRect(QRectF(1, 1, width - 2, 26), 14, 14);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(3, 3, width - 6, 22), 14, 14);
    painter.drawImage(QPointF(12, 14 - arrowSize.height() / 2), arrow);
    painter.setFont(font);
    painter.setPen(brandPrimary());
    painter.drawText(QRectF(arrowSize.width() + 24, 0, metrics.horizontalAdvance(text) + 2, 28),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

QWidget *ReaderFeaturesOverlayViewController::overlayView()
{
    // Made once and returned again on later calls. If the view was deleted from outside, the
    // guarded pointer is null and a new one is built.
    if (m_theView)
        return m_theView;
    m_theView = new View();
    m_theView->setObjectName(QStringLiteral("readerFeaturesOverlay"));
    m_theView->setBackgroundColor(Qt::transparent);
    // Capturing this is fine here because the destructor deletes the view, and the handler with
    // it.
    m_theView->onResize = [this] { layoutCallouts(); };
    m_closeButton = new ButtonWithImageSpace(tr("Close"), m_theView);
    m_closeButton->setObjectName(QStringLiteral("overviewCloseButton"));
    m_closeButton->setToolTip(tr("Close"));
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->setAccessibleDescription(QString());
    m_closeButton->textColor = PaletteColors::assetColor(QStringLiteral("PaletteAllOnes"));
    m_closeButton->mouseOffTextColor = m_closeButton->textColor;
    m_closeButton->mouseOverTextColor = PaletteColors::brighterText();
    m_closeButton->disabledTextColor = PaletteColors::unselectedButton();
    m_closeButton->setFont(systemFont(13));
    m_closeButton->setFixedSize(110, 36);
    return m_theView;
}

ButtonWithImageSpace *ReaderFeaturesOverlayViewController::closeButton()
{
    // The button is made together with the view, so the view has to exist first.
    overlayView();
    return m_closeButton;
}

QStringList ReaderFeaturesOverlayViewController::calloutNames() const
{
    QStringList names;
    for (const auto &callout : m_callouts)
        names << callout->name;
    return names;
}

// Returns the plain title and explanation, not the label's HTML; a name without a callout gives a
// null string.
QString ReaderFeaturesOverlayViewController::calloutText(const QString &name) const
{
    for (const auto &callout : m_callouts)
        if (callout->name == name)
            return callout->title + QLatin1Char('\n') + callout->detail;
    return QString();
}

// Null when the callout is not shown or its label has been deleted.
QWidget *ReaderFeaturesOverlayViewController::calloutIcon(const QString &name) const
{
    for (const auto &callout : m_callouts)
        if (callout->name == name)
            return callout->icon;
    return nullptr;
}

void ReaderFeaturesOverlayViewController::configure(ReaderCoordinator *readerCoordinator, bool hasDrillwise,
                                                    bool showAccountEnabled, bool hasGutter)
{
    Q_UNUSED(showAccountEnabled);
    overlayView();
    // Stored before the null check below, so that a null coordinator also turns closeAction into a
    // no-op.
    m_readerCoordinator = readerCoordinator;
    // The view is kept between showings, so the old labels would stay on it if they were not
    // deleted here; clearing the list frees just the records.
    for (const auto &callout : m_callouts) {
        delete callout->icon.data();
        delete callout->label.data();
    }
    m_callouts.clear();
    if (!readerCoordinator)
        return;
    const ReaderOutlets &outlets = readerCoordinator->outlets();
    auto *toolbar = qobject_cast<BookToolbarCoordinator *>(readerCoordinator->bookToolbarCoordinator());
    QWidget *root = outlets.theView;
    // Finds a control by object name anywhere below the reader's root. Renaming such an object
    // makes the lookup return null, and its callout disappears without an error.
    const auto find = [root](const char *name) -> QWidget * {
        return root ? root->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
    };
    // The More Options popup's rows, as the popup offers them now.
    QStringList rows;
    if (toolbar && toolbar->showReadAloud)
        rows << localizedKey("ReaderFeaturesOverlayViewController", "tts_controls_label", "Read Aloud");
    if (toolbar && toolbar->showPrintPage)
        rows << tr("Print");
    if (toolbar && toolbar->showBookHelp)
        rows << tr("Help");
    // Added without a condition, so the list is never empty and first() and last() below have an
    // element to return.
    rows << tr("Feedback");
    if (toolbar && toolbar->showAccountEnabled && toolbar->showMyAccount)
        rows << tr("My Account");
    // Joins the rows as a sentence: Read Aloud, Print and Feedback give "Read Aloud, Print and
    // Feedback", while a single row stands alone without the "and".
    const QString moreDetail = rows.size() == 1
        ? rows.first()
        : rows.mid(0, rows.size() - 1).join(QStringLiteral(", ")) + tr(" and ") + rows.last();

    struct Entry
    {
        const char *name;
        QWidget *control;
        QImage icon;
        QString title;
        QString detail;
        bool below;
        int row;
    };
    const QString contents = localizedKey("ReaderFeaturesOverlayViewController", "toc_tag", "Contents");
    const QString search = localizedKey("ReaderFeaturesOverlayViewController", "search_tag", "Search");
    // The order here is the order of calloutNames and of the overlap pass in layoutCallouts. The
    // last two values are the direction and the row: true hangs the callout below its control, and
    // row 3 starts 40 + 3 * 104 = 352 points away from it. An empty QImage asks for the pill with
    // the arrow and title instead of a ring.
    const std::vector<Entry> entries = {
        { "addBookmark", find("bookmarkButton"), calloutIcon(controlImage(find("bookmarkButton"))),
          tr("Add Bookmark"), tr("Select to save current page in your bookmarks."), false, 0 },
        { "backToPage", find("backToPreviousPageButton"), QImage(), tr("Back to Page"),
          tr("Navigate back to the previous page you were on. This button appears after jumping to a page using any "
             "method other than previous/next page arrows"), false, 1 },
        { "contents", outlets.toggleTOCButton, calloutIcon(readerToolbarIcon(QStringLiteral("contents"))), contents,
          tr("Open and close the table of contents to view and jump to specific chapters."), true, 0 },
        { "search", outlets.searchButton, calloutIcon(readerToolbarIcon(QStringLiteral("search"))), search,
          tr("Find content, figures, highlights, and notes"), true, 2 },
        { "readerPreferences", outlets.readerPreferencesButton,
          calloutIcon(readerToolbarIcon(QStringLiteral("preferences"))), tr("Reader Preferences"),
          tr("Adjust your reading view and manage your highlighters"), true, 1 },
        { "workbook", outlets.workbookButton, calloutIcon(readerToolbarIcon(QStringLiteral("workbook"))),
          tr("Workbook"), tr("View your highlights, notes, bookmarks, and flashcards"), true, 3 },
        { "moreOptions", outlets.menuButton, calloutIcon(readerToolbarIcon(QStringLiteral("more"))),
          tr("More Options"), moreDetail, true, 0 },
        { "margin", hasGutter ? find("gutterDisclosureButton") : nullptr, QImage(), tr("Margin notes"),
          tr("Open and close the side margin to view your notes inline"), true, 4 },
        { "goToPage", find("pageLabel"), calloutIcon(pageNumberIcon()), tr("Go to Page"),
          tr("Enter a page number to navigate to, or click the adjacent Next page and Previous page buttons to "
             "navigate forward or back."), false, 0 },
        { "drillwiseTop", hasDrillwise ? outlets.drillwiseButton.data() : nullptr,
          calloutIcon(readerToolbarIcon(QStringLiteral("drillwise"))), tr("Drillwise Progress"),
          tr("View your Drillwise question progress."), true, 2 },
    };
    for (const Entry &entry : entries) {
        QWidget *control = entry.control;
        // isVisibleTo asks whether the control would show if the root did, so the answer does not
        // depend on the reader window itself being on screen.
        if (!control || !control->isVisibleTo(root)) {
            // A control the window does not show has nothing to explain; the
            // back-to-page button shows only after a jump, and its callout
            // stands by the bar anyway.
            if (QLatin1String(entry.name) != QLatin1String("backToPage") || !(control = find("navBar")))
                continue;
        }
        auto callout = std::make_unique<Callout>();
        callout->name = QString::fromLatin1(entry.name);
        // For the back-to-page callout this may be the navigation bar found above, and the callout
        // then centres on the bar.
        callout->control = control;
        callout->title = entry.title;
        callout->detail = entry.detail;
        callout->below = entry.below;
        callout->row = entry.row;
        callout->icon = new QLabel(m_theView);
        callout->icon->setObjectName(callout->name + QStringLiteral("Icon"));
        callout->icon->setPixmap(QPixmap::fromImage(
            entry.icon.isNull() ? backToPageImage(backArrow(brandPrimary()), entry.title)
                                : entry.icon));
        // The picture carries the title and explanation for assistive tools, as a name and a
        // description.
        callout->icon->setToolTip(entry.title);
        callout->icon->setAccessibleName(entry.title);
        callout->icon->setAccessibleDescription(entry.detail);
        callout->label = new QLabel(m_theView);
        callout->label->setObjectName(callout->name + QStringLiteral("Label"));
        callout->label->setWordWrap(true);
        callout->label->setTextFormat(Qt::RichText);
        callout->label->setFixedWidth(labelWidth);
        // The label takes rich text, so title and explanation are escaped; a "<" or "&" in a
        // translation would otherwise be read as markup. The three-argument arg() replaces the
        // markers in one pass, so a "%1" inside a text stays as it is.
        callout->label->setText(
            QStringLiteral("<div style=\"font-size:17px; font-weight:600; color:%1\">%2</div>"
                           "<div style=\"font-size:15px; color:#FFFFFF\">%3</div>")
                .arg(titleColour().name(), entry.title.toHtmlEscaped(), entry.detail.toHtmlEscaped()));
        callout->label->setAccessibleName(QString());
        // Children added to a parent that is already visible stay hidden until they are shown
        // explicitly.
        callout->icon->show();
        callout->label->show();
        m_callouts.push_back(std::move(callout));
    }
    layoutCallouts();
    m_subscriptions.clear();
    bindControls();
}

void ReaderFeaturesOverlayViewController::layoutCallouts()
{
    if (!m_theView)
        return;
    const QRect area = m_theView->rect();
    QList<QLineF> lines;
    const int rowHeight = 104;
    struct Placed
    {
        Callout *callout;
        QRect icon;
        QRect label;
        bool leftOfIcon;
    };
    // Placement works on rectangles first and moves the widgets at the end, so the overlap pass
    // can compare the final places of the icons and change labels freely.
    std::vector<Placed> placed;
    const auto labelBeside = [&](const QRect &icon, int labelHeight, bool left) {
        // The label is kept 8 points inside the view. In a view 1000 wide its left edge may lie
        // from 8 to 712. The inner max keeps the upper bound from falling below 8 in a narrow
        // view, since std::clamp requires ordered bounds. The vertical place is not clamped.
        const int labelLeft = left ? icon.left() - gap - labelWidth : icon.right() + gap;
        return QRect(std::clamp(labelLeft, 8, std::max(8, area.width() - labelWidth - 8)),
                     icon.center().y() - labelHeight / 2, labelWidth, labelHeight);
    };
    for (const auto &callout : m_callouts) {
        if (!callout->control || !callout->icon || !callout->label)
            continue;
        // The overlay may lie in a window of its own over the reader's.
        const QRect control(m_theView->mapFromGlobal(callout->control->mapToGlobal(QPoint(0, 0))),
                            callout->control->size());
        const QSize iconSize = callout->icon->sizeHint();
        const int low = iconSize.width() / 2 + 8;
        // Keeps the icon 8 points inside the view: for an icon 46 wide, a control centred at 10
        // gives a centre of 31, and the icon starts at 8. The max again keeps the bounds in order.
        const int centreX = std::clamp(control.center().x(), low, std::max(low, area.width() - iconSize.width() / 2 - 8));
        const int distance = 40 + callout->row * rowHeight;
        // A row-1 callout lies 40 + 104 = 144 points from its control. Above a control the icon's
        // own height is taken off as well, so that its lower edge, not its upper one, keeps the
        // distance.
        const int iconTop = callout->below ? control.bottom() + distance
                                           : control.top() - distance - iconSize.height();
        const QRect icon(QPoint(centreX - iconSize.width() / 2, iconTop), iconSize);
        // The label on the side with room: left of a control on the window's right half.
        const bool leftOfIcon = control.center().x() > area.width() / 2;
        placed.push_back({ callout.get(), icon, labelBeside(icon, callout->label->heightForWidth(labelWidth), leftOfIcon),
                           leftOfIcon });
        // The line uses the icon's centre, not the control's, so it stays vertical when the icon
        // was moved in from the view's edge.
        const QPointF from(centreX, callout->below ? control.bottom() + 1 : control.top() - 1);
        const QPointF to(centreX, callout->below ? icon.top() : icon.bottom());
        lines << QLineF(from, to);
    }
    // A label that would cover another callout goes to the other side of its
    // icon, where that is clear: in a low window the back-to-page and the
    // go-to-page callouts stand close together.
    const auto covers = [&](const Placed &self, const QRect &label) {
        // A label is tested against the icons, its own included, and against the other labels. Its
        // own label is skipped by address, so self must refer to an element of placed and not to a
        // copy.
        return std::any_of(placed.cbegin(), placed.cend(), [&](const Placed &other) {
            return other.icon.intersects(label) || (&other != &self && other.label.intersects(label));
        });
    };
    // Labels are changed in place, so later callouts are tested against those already moved. If
    // both sides are covered, the label keeps its first side.
    for (Placed &callout : placed) {
        if (!covers(callout, callout.label))
            continue;
        const QRect other = labelBeside(callout.icon, callout.label.height(), !callout.leftOfIcon);
        if (!covers(callout, other))
            callout.label = other;
    }
    for (const Placed &callout : placed) {
        callout.callout->icon->setGeometry(callout.icon);
        callout.callout->label->setGeometry(callout.label);
    }
    // The lines are painted by the view and not by the labels, so they need the update() below to
    // appear.
    m_theView->lines = lines;
    if (m_closeButton)
        m_closeButton->move((area.width() - m_closeButton->width()) / 2, (area.height() - m_closeButton->height()) / 2);
    m_theView->update();
}

void ReaderFeaturesOverlayViewController::bindControls()
{
    // Every configure comes here while the view and button live on; without clearing the
    // subscriptions and disconnecting the view, one click would run closeAction once for each
    // showing so far.
    m_subscriptions.clear();
    QPointer<ReaderFeaturesOverlayViewController> self(this);
    const auto close = [self] {
        if (self)
            self->closeAction();
    };
    m_closeButton->pressed.publisher().sink([close](const base::Unit &) { close(); }).store(m_subscriptions);
    m_theView->disconnect(this);
    // Passing this as the context is what lets disconnect(this) above find the connection again.
    connect(m_theView, &BasicView::pressed, this, close);
    // The keyboard stays on the Close button: Tab only beeps.
    m_closeButton->overrideTabHandling = true;
    m_closeButton->tabPressed.publisher().sink([](const base::Unit &) { QApplication::beep(); }).store(m_subscriptions);
    m_closeButton->backTabPressed.publisher().sink([](const base::Unit &) { QApplication::beep(); }).store(m_subscriptions);
    m_closeButton->overrideEscapeHandling = true;
    m_closeButton->escapePressed.publisher().sink([close](const base::Unit &) { close(); }).store(m_subscriptions);
    m_theView->setOverrideEscapeHandling(true);
    // Escape is wired on the view as well as on the button, so it closes whichever of the two has
    // the focus.
    connect(m_theView, &BasicView::escapePressed, this, close);
}

void ReaderFeaturesOverlayViewController::viewDidAppear()
{
    // The windows may have moved or been resized since configure, and the places are computed
    // through global coordinates.
    layoutCallouts();
    if (m_closeButton && m_closeButton->window()) {
        // The window is activated before the focus is set, because a widget receives keys only
        // while its window is active.
        m_closeButton->window()->activateWindow();
        m_closeButton->setFocus(Qt::OtherFocusReason);
    }
}

void ReaderFeaturesOverlayViewController::closeAction()
{
    // A local guarded copy, because hiding the overview may delete the coordinator or this
    // controller. After the call the code uses this copy alone and tests it again.
    QPointer<ReaderCoordinator> reader = m_readerCoordinator;
    if (!reader)
        return;
    reader->hideReaderOverview();
    // The keyboard goes back to the More button.
    if (QWidget *more = reader ? reader->outlets().menuButton.data() : nullptr; more && more->window()) {
        more->window()->activateWindow();
        more->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace pagemoor
