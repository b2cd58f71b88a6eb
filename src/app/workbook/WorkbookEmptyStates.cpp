/*
 * Builds the scrolling columns of text that stand in for empty workbook lists, each from a Content
 * that a small subclass fills in. The base constructor adds only the parts whose Content is set,
 * so the pointers of absent parts stay null. A study tip is a flat button with a self-painted text
 * on it: the text finds the rectangles of its link phrase, an event filter notes where the mouse
 * was on the button, and the click handler joins the two to decide whether a press counts. What
 * follows is left to the closures the owner sets.
 */
#include "app/workbook/WorkbookEmptyStates.h"

#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLine>
#include <QVBoxLayout>

#include <utility>

namespace pagemoor {

namespace {

// Plain format keeps characters such as < in a translation from being read as markup. The size is
// scaled by 0.75 before it reaches the font, so 22 becomes 16.5 pt and 13 becomes 9.75 pt.
QLabel *textLabel(const QString &text, int points, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPointSizeF(points * 0.75);
    f.setWeight(weight);
    label->setFont(f);
    setAppearanceColor(label, QPalette::WindowText, PaletteColors::brightText);
    return label;
}

} // namespace

StudyTipText::StudyTipText(const QString &text, const QString &link, QWidget *parent)
    : QWidget(parent), m_text(text)
{
    // The link is the first place where the phrase stands letter for letter, so a translated tip
    // must contain the translated phrase. Otherwise the length stays 0, nothing is coloured and
    // isLink() is false everywhere.
    m_linkStart = link.isEmpty() ? -1 : text.indexOf(link);
    m_linkLength = m_linkStart >= 0 ? link.size() : 0;
    QFont f = font();
    f.setPointSizeF(13 * 0.75);
    f.setWeight(QFont::Light);
    setFont(f);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only of widgets whose policy says so; without it the text would
    // not grow taller as the column narrows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Keeps one layout, for the width last asked for, so that measuring, hit testing and painting at
// one width share the work. Another width replaces it, so code that reads m_layout first calls
// this with the width it means.
qreal StudyTipText::layOut(int width) const
{
    if (!m_layout || m_laidOutWidth != width) {
        m_layout = std::make_unique<QTextLayout>(m_text, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            // The floor of 20 gives line breaking something to work with while the widget has no
            // width yet.
            line.setLineWidth(std::max(width, 20));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout->endLayout();
        m_laidOutWidth = width;
    }
    return m_layout->boundingRect().height();
}

int StudyTipText::heightForWidth(int width) const
{
    // Rounded up, so that a text 40.2 high gets 41 and its last line is not cut.
    return int(std::ceil(layOut(width)));
}

QSize StudyTipText::sizeHint() const
{
    return { 280, heightForWidth(280) };
}

bool StudyTipText::isLink(QPointF point) const
{
    if (m_linkLength == 0)
        return false;
    for (const QRectF &rect : linkRects())
        if (rect.contains(point))
            return true;
    return false;
}

QList<QRectF> StudyTipText::linkRects() const
{
    QList<QRectF> rects;
    if (m_linkLength == 0)
        return rects;
    layOut(width());
    const qsizetype end = m_linkStart + m_linkLength;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // Cuts the link to this line's characters, ends exclusive. With a link from 100 to 123, a
        // line from 90 to 110 gets 100 to 110 and the next one gets 110 to 123; a line outside the
        // link ends up with from >= to and adds no rectangle.
        const qsizetype from = std::max<qsizetype>(m_linkStart, line.textStart());
        const qsizetype to = std::min<qsizetype>(end, line.textStart() + line.textLength());
        if (from >= to)
            continue;
        const qreal left = line.cursorToX(int(from));
        const qreal right = line.cursorToX(int(to));
        // In right-to-left text the later cursor position lies further left, so the edges are put
        // in order and the width made positive.
        rects.append(QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height()));
    }
    return rects;
}

void StudyTipText::paintEvent(QPaintEvent *)
{
    // The layout at hand may be for a width that was only measured, such as the 280 of sizeHint(),
    // and not the one on screen.
    layOut(width());
    QPainter p(this);
    p.setPen(PaletteColors::assetColor(QStringLiteral("PaletteBrightText")));
    QList<QTextLayout::FormatRange> formats;
    if (m_linkLength > 0) {
        QTextLayout::FormatRange link;
        link.start = int(m_linkStart);
        link.length = int(m_linkLength);
        link.format.setForeground(PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary")));
        formats.append(link);
    }
    m_layout->draw(&p, QPointF(0, 0), formats);
}

void StudyTipText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The cached layout keeps the font it was made with, and the width check in layOut() would not
    // notice the change.
    if (event->type() == QEvent::FontChange)
        m_layout.reset();
}

WorkbookEmptyState::WorkbookEmptyState(const Content &content, QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The column follows the viewport's width, so its texts wrap and no sideways scrolling is
    // needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("emptyStateColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(12);
    scroll->setWidget(column);

    if (!content.heading.isEmpty()) {
        m_heading = textLabel(content.heading, 22, QFont::DemiBold, column);
        m_heading->setAccessibleName(content.heading);
        m_heading->setAccessibleDescription(tr("heading level 1"));
        layout->addWidget(m_heading);
    }
    if (!content.instructions.isEmpty()) {
        auto *instructions = textLabel(content.instructions, content.centredInstructions ? 13 : 15,
                                       content.centredInstructions ? QFont::Medium : QFont::DemiBold, column);
        instructions->setObjectName(QStringLiteral("instructionsTextField"));
        if (content.centredInstructions)
            instructions->setAlignment(Qt::AlignHCenter);
        layout->addWidget(instructions);
    }
    if (content.clearFilter) {
        m_clear = new QPushButton(tr("Clear filter"), column);
        m_clear->setAccessibleName(tr("Clear filter"));
        // The closure is read at the click, so the owner can set or replace it after construction.
        connect(m_clear, &QPushButton::clicked, this, [this] {
            if (clearFiltersMethod)
                clearFiltersMethod();
        });
        layout->addWidget(m_clear, 0, Qt::AlignHCenter);
    }
    for (const QString &step : content.steps)
        layout->addWidget(textLabel(step, 13, QFont::Normal, column));
    if (!content.studyTip.isEmpty()) {
        layout->addWidget(textLabel(tr("Study Tip"), 13, QFont::Bold, column));
        m_tip = new QPushButton(column);
        m_tip->setFlat(true);
        m_tip->setToolTip(content.studyTip);
        m_tip->setAccessibleName(content.studyTip);
        m_tipLinkOnly = content.tipLinkOnly;
        m_tipText = new StudyTipText(content.studyTip, tr("Reader Preferences (Aa)"), m_tip);
        // The text lies over the button; this hands the mouse straight to the button, whose filter
        // and click handler do the work.
        m_tipText->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *tipLayout = new QVBoxLayout(m_tip);
        tipLayout->setContentsMargins(4, 4, 4, 4);
        tipLayout->addWidget(m_tipText);
        // The button has no text or icon of its own to take a size from, so its height comes from
        // the tip at 280 wide plus the margins of 4 above and 4 below.
        m_tip->setMinimumHeight(m_tipText->heightForWidth(280) + 8);
        m_tip->installEventFilter(this);
        connect(m_tip, &QPushButton::clicked, this, [this] {
            // A click counts on the link phrase alone where the screen says
            // so; a press of the keys always does.
            const std::optional<QPointF> press = std::exchange(m_tipPress, std::nullopt);
            // The position was noted in the button's coordinates, and the text starts 4 in and 4
            // down, so (10, 10) on the button is tested as (6, 6).
            if (m_tipLinkOnly && press && !m_tipText->isLink(m_tipText->mapFrom(m_tip, *press)))
                return;
            if (showDisplayPreferencesMethod)
                showDisplayPreferencesMethod();
        });
        layout->addWidget(m_tip);
    }
    layout->addStretch(1);
}

bool WorkbookEmptyState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tip) {
        // The filter runs before the button handles the release, so the position is there when
        // clicked fires, and the place of release overrides that of the press. A key press drops a
        // position left by a drag that ended off the button. The events still go on to the button.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            m_tipPress = static_cast<QMouseEvent *>(event)->position();
        else if (event->type() == QEvent::KeyPress)
            m_tipPress.reset();
    }
    return QWidget::eventFilter(watched, event);
}

// Content is filled by position: the first false leaves the instructions uncentred at size 15, the
// second leaves out the filter button. A field inserted midway would shift the values after it.
AnnotationsNullViewController::AnnotationsNullViewController(QWidget *parent)
    : WorkbookEmptyState({ tr("Save important concepts, keywords or quotes all in one place."),
                           tr("Create your first highlight"),
                           false,
                           { tr("Click and drag to select text"), tr("Select a color from the context menu") },
                           false,
                           tr("Add new colors, name, and customize your highlighters to stay organized and improve "
                              "retention. Go to Reader Preferences (Aa) to add/edit highlighters.") },
                         parent)
{
}

// Without a heading, headerTextField() is null here. The last true limits mouse clicks on the tip
// to the link phrase.
AnnotationsHighlightFilterNullViewController::AnnotationsHighlightFilterNullViewController(QWidget *parent)
    : WorkbookEmptyState({ QString(),
                           tr("No highlights or notes with this color have been created"),
                           true,
                           {},
                           true,
                           tr("Give your highlighters new purpose! Label them to fit your study needs, or add up to "
                              "10 different colors. Manage highlighters from Reader Preferences (Aa) or select the + "
                              "above."),
                           true },
                         parent)
{
}

// The empty tip makes no tip button, so nothing here calls showDisplayPreferencesMethod.
AnnotationsNoteFilterNullViewController::AnnotationsNoteFilterNullViewController(QWidget *parent)
    : WorkbookEmptyState({ tr("Attach notes to your highlights for added context and reminders."),
                           tr("No highlights with notes have been created"),
                           true,
                           { tr("Click and drag to select text"), tr("Enter your comment into the text box in the margin"),
                             tr("View and edit your note by tapping on the icon in the margin of your book or in the "
                                "Workbook") },
                           true,
                           QString() },
                         parent)
{
}

// Has neither button, so nothing here calls either closure.
BookmarksNullViewController::BookmarksNullViewController(QWidget *parent)
    : WorkbookEmptyState({ tr("Quickly jump back to your most important pages!"),
                           tr("We will always save where you last left off! But you can use bookmarks to save:"),
                           false,
                           { tr("Your most visited pages"), tr("Glossary terms"), tr("Questions at the end of a section"),
                             tr("Whatever you want!") },
                           false,
                           QString() },
                         parent)
{
}

} // namespace pagemoor
