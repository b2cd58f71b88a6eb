/*
 * Draws one contents entry as a row of the search drop-down and passes its presses and keys on.
 * configure keeps the result, turns its rich text into runs for the button, measures the row and
 * joins the button's signals to the controller's own. The methods share m_result and
 * m_resultsButton, so the result has to be stored before rowText or rowHeight is asked. Those that
 * touch the button call view() first, since loadView creates it.
 */
#include "app/search/WorkbookMatchViewController.h"

#include "app/controls/buttons/MouseMode.h"
#include "app/controls/text/PlainToolTip.h"
#include "app/search/SearchColors.h"
#include "app/style/SystemFonts.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace pagemoor {

namespace {

// Lets a QTextDocument parse the markup, so tags vanish and entities such as &amp; come back as
// characters.
QString plain(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

QImage WorkbookMatchViewController::contentsIcon(const QColor &tint)
{
    // Three lines of a list, each behind a dot.
    QImage image(QSize(14, 12) * 2, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens: the 28 by 24 pixel image is then drawn in 14 by 12 point
    // coordinates.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    for (int line = 0; line < 3; ++line) {
        // The lines start at 1.5, 5.5 and 9.5; the last bar ends at 11.1, inside the 12 points.
        const qreal y = 1.5 + line * 4;
        painter.drawEllipse(QRectF(0.5, y - 0.2, 2.2, 2.2));
        painter.drawRoundedRect(QRectF(4.5, y, 9, 1.6), 0.8, 0.8);
    }
    return image;
}

// Walks the parsed document block by block and makes one run of each fragment, a stretch of text
// in a single format. "<b>Ce</b>lls" gives a bold run "Ce" and a plain run "lls"; two paragraphs
// are joined by one line break.
AttributedString WorkbookMatchViewController::attributed(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    AttributedString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            out.append(QStringLiteral("\n"), {});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            TextAttributes attributes;
            attributes.font = format.font();
            // The colour is set when the markup names one; otherwise attributes.color keeps its
            // default.
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                attributes.color = format.foreground().color();
            out.append(fragment.text(), attributes);
        }
    }
    return out;
}

QWidget *WorkbookMatchViewController::loadView()
{
    m_resultsButton = new SearchTypeAheadButton;
    m_resultsButton->setObjectName(QStringLiteral("workbookMatchButton"));
    m_resultsButton->setAcceptsFirst(true);
    m_resultsButton->setFocusPolicy(Qt::StrongFocus);
    m_resultsButton->useBasicFocusMe = true;
    return m_resultsButton;
}

void WorkbookMatchViewController::viewDidLoad()
{
    m_resultsButton->sideImage = contentsIcon(paletteColor("PaletteBrightText", "#1C1C1C"));
}

SearchTypeAheadButton *WorkbookMatchViewController::resultsButton()
{
    // Builds the button if the view has not been loaded yet.
    view();
    return m_resultsButton;
}

QString WorkbookMatchViewController::rowText() const
{
    if (!m_result)
        return QString();
    const QString bottom = plain(m_result->bottomLine);
    // The comma depends on the text left after the markup is gone: "<b>Ce</b>lls" over "Page 12"
    // reads "Cells, Page 12", and without a bottom text just "Cells".
    return bottom.isEmpty() ? plain(m_result->topLine) : plain(m_result->topLine) + QStringLiteral(", ") + bottom;
}

// Fills the row for a result and may run again on the same row, so the steps that add something
// (hover area, subscriptions) first drop what the last run added.
void WorkbookMatchViewController::configure(const TypeAheadResults &result)
{
    view();
    // Stored before the calls below, because rowText and rowHeight read m_result and not the
    // argument.
    m_result = result;
    const QString text = rowText();
    SearchTypeAheadButton *button = m_resultsButton;
    button->sideImage = contentsIcon(paletteColor("PaletteBrightText", "#1C1C1C"));
    button->topString = attributed(result.topLine);
    // rowHeight also fixes the button's height and tells heightConstraint. Taking the padding off
    // leaves the title's share: a title 38.4 high gives a row of 39 + 25 = 64 and a topHeight of
    // 39.
    button->topHeight = rowHeight() - rowPadding;
    button->bottomString = result.bottomLine.isEmpty() ? std::nullopt : std::optional(attributed(result.bottomLine));
    const QColor white = paletteColor("PaletteAllOnes", "#FFFFFF");
    button->setBackgroundColor(white);
    button->update();
    // The row takes the hover colour while the pointer is on it.
    button->removeMouseModeTrackingAreas();
    button->addTrackingArea(QVariantHash {
        { QStringLiteral("mode"), QVariant::fromValue(MouseMode::backgroundOnMouseOver) },
        { QStringLiteral("backgroundColor"), white },
        { QStringLiteral("mouseOverBackgroundColor"), paletteColor("PaletteHoverBackgroundColor", "#DCE9F7") },
    });
    button->setToolTip(plainToolTip(fillFormat(tr("Go to %1"), text)));
    button->setAccessibleName(text);
    setupSubscriptions();
}

// Measures the title at the button's present width, so a row whose width has changed needs another
// call. Without a result or a title it returns 0 and leaves the button and the constraint alone.
int WorkbookMatchViewController::rowHeight()
{
    if (!m_result || m_result->topLine.isEmpty())
        return 0;
    view();
    // Before the first layout the button may have no width; 300 stands in, which leaves 250 less
    // the button's offset for the title.
    const int rowWidth = m_resultsButton->width() > 0 ? m_resultsButton->width() : 300;
    // The title's width where the button draws it.
    const qreal textWidth = std::max<qreal>(1, rowWidth - (m_resultsButton->offset + 31) - 19);
    const qreal text = attributed(m_result->topLine).height(textWidth, titleLines, SystemFonts::system16());
    const int height = int(std::ceil(text)) + rowPadding;
    m_resultsButton->setFixedHeight(height);
    if (heightConstraint)
        heightConstraint(height);
    return height;
}

void WorkbookMatchViewController::setupSubscriptions()
{
    // Drops the sinks of the previous configure; otherwise one press would be sent on twice.
    m_subscriptions.clear();
    SearchTypeAheadButton *button = m_resultsButton;
    button->overrideArrowHandling = true;
    button->overrideTabHandling = true;
    button->overrideEscapeHandling = true;
    QPointer<WorkbookMatchViewController> self(this);
    button->pressed.sink([self](const base::Unit &) {
        if (self)
            self->pressed.send();
    }).store(m_subscriptions);
    // The box moves the keyboard along its rows; the last row keeps it on Down.
    button->downArrowPressed.sink([self](const base::Unit &) {
        if (self && !self->isLastFocusableItem)
            self->downArrowPressed.send();
    }).store(m_subscriptions);
    button->upArrowPressed.sink([self](const base::Unit &) {
        if (self)
            self->upArrowPressed.send();
    }).store(m_subscriptions);
    button->tabPressed.sink([self](const base::Unit &) {
        if (self)
            self->tabPressed.send();
    }).store(m_subscriptions);
    button->backTabPressed.sink([self](const base::Unit &) {
        if (self)
            self->backTabPressed.send();
    }).store(m_subscriptions);
    button->escapePressed.sink([self](const base::Unit &) {
        if (self)
            self->escapePressed.send();
    }).store(m_subscriptions);
}

} // namespace pagemoor
