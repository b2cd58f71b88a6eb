/*
 * Lays highlighter swatches out as a wrapped grid of tool buttons in a popup frame and paints
 * their icons. The owner fills the public list and callbacks, calls layoutHighlighterButtons() to
 * rebuild the buttons, then popup() to show them; a later change to the list shows only after
 * another layout. m_highlightButtons and m_shown are filled together, so one index links a button
 * to its highlighter, which is how highlighterOf() serves the hover reports of eventFilter(). A
 * press closes the popup before the owner is called.
 */
#include "app/highlights/FilterOverflowViewController.h"

#include "app/controls/images/KitImages.h"
#include "app/controls/text/PlainToolTip.h"
#include "app/highlights/HighlighterColors.h"
#include "app/style/ColorHex.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"

#include "tessellor/annotations/QNHighlighter.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace pagemoor {

namespace {

constexpr int margin = 8;
// The step between the left edges of neighbouring cells, and between the tops of rows: 34 + 12 =
// 46.
constexpr int pitch = FilterOverflowViewController::buttonSize + FilterOverflowViewController::buttonSpacing;

// Rows of `count` cells: a cell whose left edge plus a swatch passes the
// widest grid starts a new row.
int rowsFor(int count)
{
    // Starts at one, so a count of zero still gives one row.
    int rows = 1;
    int x = 0;
    for (int i = 0; i < count; ++i) {
        // The sixth cell starts at 230 and ends at 264, within 266; a seventh would end at 310, so
        // it wraps. Nineteen cells give 4 rows. layoutHighlighterButtons() places its buttons by
        // the same test, and the two must stay alike.
        if (x + FilterOverflowViewController::buttonSize > FilterOverflowViewController::maxWidth) {
            ++rows;
            x = 0;
        }
        x += pitch;
    }
    return rows;
}

} // namespace

QIcon addHighlighterIcon()
{
    QImage image = KitImages::canvas(36, 36, 2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = PaletteColors::assetColor(QStringLiteral("PaletteBrighterText"));
    p.setPen(QPen(ink, 1));
    p.setBrush(PaletteColors::assetColor(QStringLiteral("PaletteDeleteBackground")));
    // The circle spans 4 to 30, so its centre is 17, the point on which both strokes of the plus
    // are centred.
    p.drawEllipse(QRectF(4, 4, 26, 26));
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 11.5), QPointF(17, 22.5));
    p.drawLine(QPointF(11.5, 17), QPointF(22.5, 17));
    return QIcon(QPixmap::fromImage(image));
}

QString publisherInitials(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList words;
    // SkipEmptyParts keeps empty words out, which front() needs. Words that start with a digit or
    // a sign are passed over: "Old 7 Press" gives OP, "7 Press" gives P.
    for (const QString &word : trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (word.front().isLetter())
            words.append(word);
    if (words.isEmpty())
        return trimmed.left(2).toUpper();
    QString initials = words.first().left(1).toUpper();
    if (words.size() > 1)
        initials += words.last().left(1).toUpper();
    return initials;
}

QIcon highlighterSwatch(const tessellor::QNHighlighter &highlighter, bool selected)
{
    const QString initials = highlighter.isSubscribed() ? publisherInitials(highlighter.publishedBy()) : QString();
    QImage image;
    if (initials.isEmpty()) {
        // The disc, with the sharing mark when it is shared.
        image = HighlighterColors::highlighterSwatchImage(highlighter, PaletteColors::sharedHighlight(), 36, 36);
    } else {
        image = KitImages::canvas(36, 36, 2);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colorFromHex(highlighter.getDarkHexColor()));
        // The darker disc is one unit larger on every side than the disc painted over it; what
        // stays uncovered is the rim.
        p.drawEllipse(QRectF(3, 3, 30, 30));
        p.setBrush(colorFromHex(highlighter.getHexColor()));
        p.drawEllipse(QRectF(4, 4, 28, 28));
        QFont font;
        font.setPointSizeF(11.2 * 0.75);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 36, 36), Qt::AlignCenter, initials);
    }
    if (selected) {
        // The painter of the initials ended with its block, as an image takes one active painter
        // at a time. With no brush set, the ring leaves the disc untouched.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colorFromHex(highlighter.getDarkHexColor()), 1));
        p.drawEllipse(QRectF(1, 1, 34, 34));
    }
    return QIcon(QPixmap::fromImage(image));
}

FilterOverflowViewController::FilterOverflowViewController(QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FilterOverflowViewController"));
    setAccessibleName(tr("More highlighters Menu"));
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setAccessibleName(tr("Highlighters"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    onAppearance(this, [this] {
        const QColor background = PaletteColors::defaultBackground();
        setStyleSheet(QStringLiteral("#FilterOverflowViewController { background: %1; border: 1px solid %2; }")
                          .arg(background.name(), PaletteColors::dropShadow().name()));
        m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; }")
                                        .arg(background.name()));
    });
    m_highlightersView = new QWidget;
    m_highlightersView->setObjectName(QStringLiteral("highlightersView"));
    m_scrollArea->setWidget(m_highlightersView);
    m_scrollArea->setWidgetResizable(false);
}

FilterOverflowViewController::~FilterOverflowViewController() = default;

// Counts the rows first, since the scroll bar policy, the visible size and the view's height all
// follow from them. The returned size leaves out the scroll bar and side margins, but its height
// includes 16 for the margins above and below.
QSize FilterOverflowViewController::layoutHighlighterButtons(int from,
                                                            const std::shared_ptr<tessellor::QNHighlighter> &selected)
{
    // The buttons of the last layout go, with their connections.
    qDeleteAll(m_highlightButtons);
    m_highlightButtons.clear();
    m_shown.clear();
    delete m_addButton;
    m_addButton = nullptr;

    // A start past the end leaves no swatches, just the add cell when onAddNew is set.
    from = std::clamp(from, 0, int(highlighters.size()));
    const int count = int(highlighters.size()) - from + (onAddNew ? 1 : 0);
    const int rows = rowsFor(count);
    const int visibleRows = std::min(rows, maxVisibleRows);
    m_scrollArea->setVerticalScrollBarPolicy(rows > maxVisibleRows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QSize visible;
    // One row shrinks to its cells: 3 give 34 * 3 + 12 * 2 + 16 = 142 wide, while 6 would give 280
    // and are held to 266. Three visible rows are 128 high, the bottom of a 36 high cell placed at
    // 92.
    if (rows == 1)
        visible = QSize(std::min(maxWidth, buttonSize * count + buttonSpacing * (count - 1) + 16), 36);
    else
        visible = QSize(maxWidth, buttonSize * visibleRows + buttonSpacing * (visibleRows - 1) + 2);

    // From the top row down, each row from the left.
    int x = 0, row = 0;
    for (int i = 0; i < count; ++i) {
        if (x + buttonSize > maxWidth) {
            ++row;
            x = 0;
        }
        const QRect frame(x, row * pitch, 36, 36);
        x += pitch;
        const int index = from + i;
        if (index < highlighters.size()) {
            const auto &h = highlighters[index];
            // Matched by GUID, so another object for the same highlighter gets the ring too.
            const bool marked = selected && h && h->getGUID() == selected->getGUID();
            m_highlightButtons.append(makeHighlighterButton(h, marked, frame));
            m_shown.append(h);
            continue;
        }
        m_addButton = new QToolButton(m_highlightersView);
        m_addButton->setObjectName(QStringLiteral("addHighlighterButton"));
        m_addButton->setAutoRaise(true);
        m_addButton->setGeometry(frame);
        m_addButton->setIcon(addHighlighterIcon());
        m_addButton->setIconSize(QSize(36, 36));
        m_addButton->setToolTip(tr("Add New Highlighter"));
        m_addButton->setAccessibleName(tr("Add New Highlighter"));
        // The button keeps the callback as it was at this layout; a new onAddNew counts from the
        // next one.
        const auto add = onAddNew;
        connect(m_addButton, &QToolButton::clicked, this, [this, add] {
            close();
            if (add)
                add();
        });
        m_addButton->show();
    }
    m_highlightersView->resize(visible.width(), buttonSize * rows + buttonSpacing * (rows - 1) + 2);
    const int scrollBar = rows > maxVisibleRows ? m_scrollArea->verticalScrollBar()->sizeHint().width() : 0;
    m_scrollArea->setGeometry(margin, margin, visible.width() + scrollBar, visible.height());
    m_scrollArea->verticalScrollBar()->setValue(0);
    resize(visible.width() + scrollBar + 2 * margin, visible.height() + 2 * margin);
    return { visible.width(), visible.height() + 16 };
}

QToolButton *FilterOverflowViewController::makeHighlighterButton(
    const std::shared_ptr<tessellor::QNHighlighter> &highlighter, bool selected, const QRect &frame)
{
    auto *button = new QToolButton(m_highlightersView);
    button->setAutoRaise(true);
    button->setGeometry(frame);
    button->setIconSize(QSize(36, 36));
    // A null entry still takes up a cell, but without icon or name, and a press on it does
    // nothing.
    if (highlighter) {
        button->setIcon(highlighterSwatch(*highlighter, selected));
        const QString tip = buttonTooltip ? buttonTooltip(*highlighter) : tr("Filter by: %1").arg(highlighter->getLabel());
        button->setToolTip(plainToolTip(tip));
        button->setAccessibleName(tip);
    }
    button->installEventFilter(this);
    // The captured pointer keeps the highlighter alive as long as this connection, even if the
    // owner empties its list.
    connect(button, &QToolButton::clicked, this, [this, highlighter] { selectHighlighter(highlighter); });
    button->show();
    return button;
}

// Compares addresses only; the add button, a foreign object and a null entry all give null.
std::shared_ptr<tessellor::QNHighlighter> FilterOverflowViewController::highlighterOf(const QObject *button) const
{
    for (int i = 0; i < m_highlightButtons.size(); ++i)
        if (m_highlightButtons[i] == button)
            return m_shown.value(i);
    return nullptr;
}

void FilterOverflowViewController::selectHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter)
{
    if (!highlighter)
        return;
    // Closed first: the choice may open something of its own.
    close();
    if (onHighlighterSelected)
        onHighlighterSelected(highlighter);
}

void FilterOverflowViewController::popup(QPoint globalTopLeft)
{
    move(globalTopLeft);
    show();
    if (!m_highlightButtons.isEmpty())
        m_highlightButtons.first()->setFocus(Qt::PopupFocusReason);
    else if (m_addButton)
        m_addButton->setFocus(Qt::PopupFocusReason);
}

bool FilterOverflowViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A Leave is reported without asking for the active window, so highlighterLeft can arrive with
    // no highlighterEntered before it. Both events still go on to the base class.
    if (event->type() == QEvent::Enter && isActiveWindow()) {
        if (const auto h = highlighterOf(watched))
            emit highlighterEntered(h);
    } else if (event->type() == QEvent::Leave && highlighterOf(watched)) {
        emit highlighterLeft();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace pagemoor
