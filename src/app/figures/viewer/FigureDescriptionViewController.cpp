/*
 * Builds a pane from a title, a description and a link button, and sets them out by measuring the
 * text. configure() stores the texts, viewWillLayout() picks a nominal title height and
 * description top, and placeViews() turns these into geometry adjusted to the real font. The same
 * layout runs again when the pane is resized. Key presses and the button's press leave the pane as
 * subjects, wired in bindActions().
 */
#include "app/figures/viewer/FigureDescriptionViewController.h"

#include "app/config/clients/MainThread.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/figures/viewer/FigurePalette.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace pagemoor {

namespace {

// The text's height at `width`: the larger of the font's line height and the
// text's bounding height, with at most `maxRows` lines when given.
double heightForWidth(const QString &text, const QFont &font, double width, std::optional<int> maxRows)
{
    const QFontMetricsF metrics(font);
    const double line = metrics.height();
    // The box is practically unlimited in height, so only the width makes the text wrap. The lower
    // bound of 1 covers a pane narrower than the border that the caller subtracted, where the
    // width would be negative.
    double bounding = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, text).height();
    // Each row is allowed the rounded line height plus one. With a line of 18.6 and two rows the
    // cap is (19 + 1) * 2 = 40, so a text of three lines, 55.8 high, counts as 40.
    if (maxRows)
        bounding = std::min(bounding, (std::round(line) + 1) * *maxRows);
    return std::max(line, bounding);
}

// Used both to measure the title and to draw it. A different font in either place would make the
// measured wrapping disagree with the label.
QFont titleFont()
{
    return SystemFonts::systemFont(16, QFont::Bold);
}

QFont descriptionFont()
{
    return SystemFonts::systemFont(16);
}

constexpr int sideMargin = 20;

} // namespace

FigureDescriptionViewController::FigureDescriptionViewController(QObject *parent) : ViewController(parent) {}

FigureDescriptionViewController::~FigureDescriptionViewController() = default;

QWidget *FigureDescriptionViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("figureDescriptionView"));
    m_figureTitle = new QLabel(m_theView);
    m_figureTitle->setObjectName(QStringLiteral("figureTitle"));
    m_figureDescription = new QLabel(m_theView);
    m_figureDescription->setObjectName(QStringLiteral("figureDescription"));
    m_viewInBookButton = new LinkButton(m_theView);
    m_viewInBookButton->setObjectName(QStringLiteral("viewInBookButton"));
    // The pane's size is set from outside, so its resize events are watched to lay out the
    // children again.
    m_theView->installEventFilter(this);
    return m_theView;
}

void FigureDescriptionViewController::viewDidLoad()
{
    m_theView->setCornerRadius(4);
    m_theView->setShadowColor(figurepalette::color("PaletteDropShadow", "#DADADA"));
    m_theView->setShadowOffset(QSizeF(0, -4));
    m_theView->setShadowRadius(4);
    m_viewInBookButton->setToolTip(tr("View in Book navigates to the figure in the Book"));
    m_viewInBookButton->setAccessibleName(tr("View in Book"));
    m_viewInBookButton->setBorderWidth(0);
    m_viewInBookButton->setBackgroundColor(Qt::transparent);
    m_viewInBookButton->useBasicFocusMe = true;
    for (QLabel *label : { m_figureTitle.data(), m_figureDescription.data() }) {
        label->clear();
        label->setFocusPolicy(Qt::NoFocus);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Book text is shown literally. With the label's default format, a title that looks like
        // markup would be rendered as rich text.
        label->setTextFormat(Qt::PlainText);
    }
    m_figureTitle->setFont(titleFont());
    m_figureDescription->setFont(descriptionFont());
    applyColours();
    // The colours are looked up when applyColours() runs and then stored in the widgets, so a
    // change of appearance needs another run.
    connect(m_theView, &BasicView::didChangeEffectiveAppearance, this, &FigureDescriptionViewController::applyColours);
    bindActions();
}

void FigureDescriptionViewController::applyColours()
{
    m_theView->setBackgroundColor(figurepalette::color("PaletteAllOnes", "#FFFFFF"));
    const QColor text = figurepalette::color("PaletteBrighterText", "#000000");
    for (QLabel *label : { m_figureTitle.data(), m_figureDescription.data() }) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
    AttributedTitle link;
    link.text = tr("View in Book");
    link.font = SystemFonts::systemFont(13);
    link.color = figurepalette::color("PaletteLinkText", "#006C94");
    m_viewInBookButton->setAttributedTitle(link);
    m_viewInBookButton->adjustSize();
}

void FigureDescriptionViewController::bindActions()
{
    // Dropping the earlier subscription keeps a repeated call from sending viewInBookPressed twice
    // for one press.
    m_subscriptions.clear();
    m_theView->setOverrideEscapeHandling(true);
    m_theView->setOverrideArrowHandling(true);
    QPointer<FigureDescriptionViewController> self(this);
    m_viewInBookButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->viewInBookPressed.send();
    }).store(m_subscriptions);
    // The key connections are not held in m_subscriptions, so clearing that does not remove them.
    // The mark on the view makes sure they are connected once per view; otherwise a second call
    // would send every key twice.
    if (m_theView->property("pagemoorBound").toBool())
        return;
    m_theView->setProperty("pagemoorBound", true);
    connect(m_theView, &BasicView::equalPressed, this, [this] { equalPressed.send(); });
    connect(m_theView, &BasicView::minusPressed, this, [this] { minusPressed.send(); });
    connect(m_theView, &BasicView::escapePressed, this, [this] { escapePressed.send(); });
    connect(m_theView, &BasicView::upArrowPressed, this, [this](bool repeat) { upArrowPressed.send(repeat); });
    connect(m_theView, &BasicView::downArrowPressed, this, [this](bool repeat) { downArrowPressed.send(repeat); });
    connect(m_theView, &BasicView::rightArrowPressed, this, [this](bool repeat) { rightArrowPressed.send(repeat); });
    connect(m_theView, &BasicView::leftArrowPressed, this, [this](bool repeat) { leftArrowPressed.send(repeat); });
}

void FigureDescriptionViewController::configure(const QString &title, const QString &description)
{
    // The labels used below are created in loadView(), so the view has to be there before any text
    // is set.
    view();
    m_titleText = title;
    m_descriptionText = description;
    m_figureTitle->setText(title);
    m_figureTitle->setToolTip(title);
    m_figureTitle->setAccessibleName(title);
    m_descriptionTop = title.isEmpty() ? 12 : 41;
    m_figureDescription->setText(description);
    m_figureDescription->setToolTip(description);
    m_figureDescription->setAccessibleName(description);
    viewWillLayout();
}

void FigureDescriptionViewController::viewWillLayout()
{
    // This method is public and may be called before the view is loaded. The pointer also becomes
    // null once the view is destroyed.
    if (!m_theView)
        return;
    const double width = m_theView->width();
    // Without a title the description moves up to the top margin. m_titleHeight keeps its last
    // value, which has no effect because placeViews() hides the title and leaves its height out of
    // the sum.
    if (m_titleText.isEmpty()) {
        m_descriptionTop = 12;
    } else {
        const double title = heightForWidth(m_titleText, titleFont(), width - titleBorder, 2);
        if (title <= singleLineTitleHeight) {
            m_titleHeight = singleLineTitleHeight;
            m_descriptionTop = 43;
        } else {
            const double d = heightForWidth(m_descriptionText, descriptionFont(), width - descriptionBorder, std::nullopt);
            // Two title lines are granted only if the whole description still fits below, that is
            // if the pane is higher than d + 24 + 38 + 12. For d = 80 the limit is 154, so a pane
            // 160 high gets two lines; for d = 90 it is 164, and the same pane keeps one.
            if (m_theView->height() > d + 24 + twoLineTitleHeight + descriptionBottomPadding) {
                m_titleHeight = twoLineTitleHeight;
                // The title starts at 12, so 12 + 38 leaves a gap of 12 above the description; the
                // one-line case, 12 + 19 + 12 = 43, has the same gap.
                m_descriptionTop = 62;
            } else {
                m_titleHeight = singleLineTitleHeight;
                m_descriptionTop = 43;
            }
        }
    }
    placeViews();
}

void FigureDescriptionViewController::placeViews()
{
    const int width = m_theView->width();
    const QSize link = m_viewInBookButton->sizeHint();
    m_viewInBookButton->setGeometry(width - sideMargin - link.width(), 12, link.width(), link.height());
    // The title's line height follows the font; the rows are the layout's.
    const int rows = m_titleHeight > singleLineTitleHeight ? 2 : 1;
    // With a line spacing of 20.3 and two rows this is ceil(40.6) + 2 = 43, more than the nominal
    // 38.
    const int titleHeight = int(std::ceil(QFontMetricsF(titleFont()).lineSpacing() * rows)) + 2;
    m_figureTitle->setGeometry(sideMargin, 12, std::max(10, width - 2 * sideMargin - link.width() - 12), titleHeight);
    m_figureTitle->setVisible(!m_titleText.isEmpty());
    // Moves the description by the difference between the real and the nominal title height, which
    // keeps the gap. With 43 against 38, a top of 62 becomes 67, again 12 below the title's end at
    // 55.
    const int top = int(m_descriptionTop) + (titleHeight - int(m_titleHeight)) * (m_titleText.isEmpty() ? 0 : 1);
    m_figureDescription->setGeometry(sideMargin, top, std::max(10, width - 2 * sideMargin),
                                     std::max(0, m_theView->height() - top - int(descriptionBottomPadding)));
}

bool FigureDescriptionViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The widget already has its new size when this event arrives, so the layout can read it. The
    // event is still passed on to the base class.
    if (watched == m_theView && event->type() == QEvent::Resize)
        viewWillLayout();
    return ViewController::eventFilter(watched, event);
}

} // namespace pagemoor
