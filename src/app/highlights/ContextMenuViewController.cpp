/*
 * Builds the selection menu's widgets once, refills them for each target and turns their clicks
 * into work on the book view. configure() comes first: it stores the highlight or range, the text
 * and the highlighters, and decides which rows show; showPopup() then puts the view in a popup, or
 * moves the one already up. The row handlers work from that stored state and close with
 * closeThroughPopup(), after which popupsWillClose() tells the coordinator. The deck chooser and
 * the panel of further highlighters are windows of their own; the popup is told not to resign
 * while one is open, and that has to be undone when it goes.
 */
#include "app/highlights/ContextMenuViewController.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/controls/text/PlainToolTip.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/config/logging/LogFunction.h"
#include "app/highlights/ContextMenuCoordinator.h"
#include "app/highlights/FlashcardMenuViewController.h"
#include "app/highlights/FilterOverflowViewController.h"
#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/shell/notifications/NotificationBook.h"
#include "app/shell/notifications/Notifications.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/SingleButtonViewController.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"

#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

constexpr int swatchesPerRow = 5;
// At most three rows of swatches; more highlighters wait under the more button.
constexpr int swatchRows = 3;
// Five swatches of 40, four gaps of 4 and the grid's side margins of 12 add up to 200 + 16 + 24 =
// 240, so this width, the swatch size and swatchesPerRow have to change together.
constexpr int menuWidth = 240;

// An asset name that yields no valid colour gives the fallback, so callers can use the result
// without a check.
QColor paletteColor(const char *name, const QColor &fallback)
{
    const QColor color = PaletteColors::assetColor(QString::fromLatin1(name));
    return color.isValid() ? color : fallback;
}

// The colours are read once and written into the style sheet as text, so a row keeps the palette
// it was made with. The title also becomes the accessible name and the tool tip; callers that need
// other words set them afterwards.
QPushButton *menuRow(const QString &title, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(title);
    button->setToolTip(title);
    button->setMinimumHeight(28);
    const QColor text = paletteColor("PaletteBrighterText", QColor(0x1c, 0x1c, 0x1c));
    const QColor hover = paletteColor("PaletteHoverBackgroundColor", QColor(0xe8, 0xee, 0xf6));
    const QColor disabled = paletteColor("PaletteUnselectedButton", QColor(0x9a, 0x9a, 0x9a));
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px 16px; border: none; color: %1; "
                                         "font-size: 14px; background: transparent; }"
                                         "QPushButton:hover, QPushButton:focus { background: %2; }"
                                         "QPushButton:disabled { color: %3; }")
                              .arg(text.name(), hover.name(), disabled.name()));
    return button;
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #DADADA;"));
    return line;
}

// A null highlighter gives an empty label, which lets restingName() and the hover code pass on
// whatever they hold.
QString labelOf(const HighlighterRef &highlighter)
{
    return highlighter ? highlighter->getLabel() : QString();
}

// Highlighters match by GUID, not by pointer, so two objects for the same highlighter are equal
// here. Two null references do not match: with no highlight under the menu, no swatch is marked as
// selected.
bool sameGuid(const HighlighterRef &a, const HighlighterRef &b)
{
    return a && b && a->getGUID() == b->getGUID();
}

// The more button's three dots on a grey disc, 40 by 40.
QIcon moreHighlightersImage()
{
    // The image is allocated in device pixels but painted in logical ones: at a ratio of 2 it
    // holds 80 by 80 pixels, while the coordinates below still run from 0 to 40. Without the ratio
    // the icon would be blurred on dense screens.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QImage image(QSize(40, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paletteColor("PaletteDeleteBackground", QColor(0xe6, 0xe6, 0xe6)));
    painter.drawEllipse(QRectF(2, 2, 36, 36));
    painter.setBrush(paletteColor("PaletteBrightText", QColor(0x1c, 0x1c, 0x1c)));
    // The dots lie 9 apart around the disc's centre at 20.
    for (const qreal x : { 11.0, 20.0, 29.0 })
        painter.drawEllipse(QPointF(x, 20), 2, 2);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

HighlightButton::HighlightButton(QWidget *parent) : QAbstractButton(parent)
{
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets Tab as well as a click reach the swatch, which the tab order set in
    // layoutHighlighters() relies on.
    setFocusPolicy(Qt::StrongFocus);
}

void HighlightButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is read at each paint, so a cached button shows its present highlighter after an
    // update(). Yellow stands in while no highlighter is set.
    const QColor fill = highlighter ? QColor(highlighter->getHexColor()) : QColor(Qt::yellow);
    const QRectF swatch = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    // The highlighter in use, the keyboard focus and the pointer all draw the same ring. It is 38
    // across, while the disc below is 40 - 5 - 6 = 29 across, which leaves a gap between the two.
    if (isActive || hasFocus() || underMouse()) {
        painter.setPen(QPen(paletteColor("PaletteBrightText", QColor(0x1c, 0x1c, 0x1c)), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    painter.setPen(QPen(fill.darker(130), 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(swatch.adjusted(3, 3, -3, -3));
    if (isSelected) {
        // The highlight's own highlighter: pressing it removes the highlight.
        painter.setPen(QPen(QColor(0x1c, 0x1c, 0x1c), 2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = swatch.center();
        painter.drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
        painter.drawLine(c + QPointF(-6, 6), c + QPointF(6, -6));
    }
}

ContextMenuViewController::ContextMenuViewController() = default;

ContextMenuViewController::~ContextMenuViewController()
{
    // The flag goes first: should tearing down the popup lead to popupsWillClose(), that method
    // then returns before it calls the coordinator.
    m_highlightPopupShowing = false;
    m_highlightPopup.reset();
}

// Makes every row whatever the target is; configure() later shows, hides and renames them. Only
// signal connections and fixed properties belong here, since nothing about a target is known yet.
QWidget *ContextMenuViewController::loadView()
{
    auto *root = new QFrame;
    root->setObjectName(QStringLiteral("selectionMenu"));
    root->setFixedWidth(menuWidth);
    root->setStyleSheet(QStringLiteral("QFrame#selectionMenu { background: %1; border: 1px solid #c8c8c8; }")
                            .arg(paletteColor("PaletteAllOnes", Qt::white).name()));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, paletteColor("PaletteAllOnes", Qt::white));
    palette.setColor(QPalette::WindowText, paletteColor("PaletteNormalText", QColor(0x52, 0x52, 0x52)));
    root->setPalette(palette);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(4);

    m_sharedByLabel = new QLabel(root);
    m_sharedByLabel->setObjectName(QStringLiteral("selectionMenuSharedBy"));
    // Names are shown as they are typed: with Qt's automatic format a name that looks like markup
    // would be rendered as rich text. The highlighter's label below is set the same way.
    m_sharedByLabel->setTextFormat(Qt::PlainText);
    m_sharedByLabel->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(m_sharedByLabel);
    m_colorLabel = new QLabel(root);
    m_colorLabel->setObjectName(QStringLiteral("selectionMenuHighlighterName"));
    m_colorLabel->setTextFormat(Qt::PlainText);
    m_colorLabel->setContentsMargins(16, 0, 16, 0);
    QFont labelFont = m_colorLabel->font();
    labelFont.setPixelSize(13);
    labelFont.setWeight(QFont::Medium);
    m_colorLabel->setFont(labelFont);
    layout->addWidget(m_colorLabel);
    m_highlightersView = new QWidget(root);
    m_highlightersView->setObjectName(QStringLiteral("selectionMenuSwatches"));
    auto *grid = new QGridLayout(m_highlightersView);
    grid->setContentsMargins(12, 0, 12, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(8);
    // Keeps a row with few swatches packed to the left instead of spread over the menu's width.
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_highlightersView);
    // The manage button and the more button are children of the swatches' widget but are not in
    // the grid yet; layoutHighlighters() puts one of them in the last place.
    m_manageHighlightersButton = new QPushButton(QStringLiteral("+"), m_highlightersView);
    m_manageHighlightersButton->setObjectName(QStringLiteral("selectionMenuManageHighlighters"));
    m_manageHighlightersButton->setFixedSize(40, 40);
    m_manageHighlightersButton->setToolTip(tr("Add New Highlighter"));
    m_manageHighlightersButton->setAccessibleName(tr("Add New Highlighter"));
    m_manageHighlightersButton->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #b0b0b0; border-radius: 18px; "
                                                             "font-size: 20px; background: transparent; }"
                                                             "QPushButton:hover, QPushButton:focus { border: 2px solid #1c1c1c; }"));
    m_manageHighlightersButton->installEventFilter(this);
    m_moreHighlightersButton = new QToolButton(m_highlightersView);
    m_moreHighlightersButton->setObjectName(QStringLiteral("selectionMenuMoreHighlighters"));
    m_moreHighlightersButton->setFixedSize(40, 40);
    m_moreHighlightersButton->setAutoRaise(true);
    m_moreHighlightersButton->setIcon(moreHighlightersImage());
    m_moreHighlightersButton->setIconSize(QSize(40, 40));
    m_moreHighlightersButton->setToolTip(tr("Show more highlighters"));
    m_moreHighlightersButton->setAccessibleName(tr("Show more highlighters"));
    m_moreHighlightersButton->setFocusPolicy(Qt::StrongFocus);
    m_moreHighlightersButton->hide();
    m_topLine = separator(root);
    layout->addWidget(m_topLine);
    m_addViewNoteButton = menuRow(tr("Add Note"), QStringLiteral("selectionMenuNote"), root);
    m_copyButton = menuRow(tr("Copy"), QStringLiteral("selectionMenuCopy"), root);
    m_lookupButton = menuRow(tr("Define"), QStringLiteral("selectionMenuDefine"), root);
    m_wikipediaButton = menuRow(tr("Search with Wikipedia"), QStringLiteral("selectionMenuSearch"), root);
    m_createFlashcardButton = menuRow(tr("Create Flashcard") + QStringLiteral("  \u203A"),
                                      QStringLiteral("selectionMenuFlashcard"), root);
    // menuRow() took the accessible name from the whole title, so it is set again without the
    // trailing arrow.
    m_createFlashcardButton->setAccessibleName(tr("Create Flashcard"));
    // Lets eventFilter() see the pointer enter the row, which opens the deck chooser without a
    // click.
    m_createFlashcardButton->installEventFilter(this);
    for (QPushButton *button : { m_addViewNoteButton.data(), m_copyButton.data(), m_lookupButton.data(),
                                 m_wikipediaButton.data(), m_createFlashcardButton.data() })
        layout->addWidget(button);
    m_bottomLine = separator(root);
    layout->addWidget(m_bottomLine);
    m_readAloudFromHere = menuRow(tr("Read aloud from here"), QStringLiteral("selectionMenuReadAloud"), root);
    // This edits the style sheet that menuRow() wrote, so it depends on the exact words
    // "text-align: left" there. If they change, the replacement finds nothing and the row stays
    // aligned to the left.
    m_readAloudFromHere->setStyleSheet(m_readAloudFromHere->styleSheet().replace(QStringLiteral("text-align: left"),
                                                                                 QStringLiteral("text-align: center")));
    layout->addWidget(m_readAloudFromHere);

    connect(m_addViewNoteButton, &QPushButton::clicked, this, &ContextMenuViewController::noteAction);
    connect(m_copyButton, &QPushButton::clicked, this, &ContextMenuViewController::copyText);
    connect(m_lookupButton, &QPushButton::clicked, this, &ContextMenuViewController::lookUpText);
    connect(m_wikipediaButton, &QPushButton::clicked, this, &ContextMenuViewController::searchWeb);
    connect(m_readAloudFromHere, &QPushButton::clicked, this, &ContextMenuViewController::readAloudFromSelection);
    connect(m_createFlashcardButton, &QPushButton::clicked, this, &ContextMenuViewController::createFlashcardPressed);
    connect(m_manageHighlightersButton, &QPushButton::clicked, this, &ContextMenuViewController::openHighlighterSettings);
    connect(m_moreHighlightersButton, &QToolButton::clicked, this, &ContextMenuViewController::showMoreHighlighters);
    // The standard copy keys copy while the menu has them.
    auto *copy = new QAction(tr("Copy"), root);
    copy->setShortcuts(QKeySequence::Copy);
    // The shortcut works only while the menu or one of its children has the focus, so the copy
    // keys are left alone elsewhere in the application.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &ContextMenuViewController::copy);
    root->addAction(copy);
    // What has the keyboard in the menu, for the log of a session driven by
    // keys alone.
    connect(qApp, &QApplication::focusChanged, root, [root](QWidget *, QWidget *now) {
        // The signal reports every focus change in the application, with null when the focus
        // leaves it; only widgets inside the menu are logged. Having root as the connection's
        // context ends it with the menu, as qApp lives longer.
        if (!now || !root->isAncestorOf(now))
            return;
        QString name = now->accessibleName();
        if (auto *button = qobject_cast<QAbstractButton *>(now); name.isEmpty() && button)
            name = button->text();
        PM_LOG(QStringLiteral("selection menu focus: ") + name);
    });
    return root;
}

// Words are runs without white space: " house " and "well-known" count as one, "two words" as two.
// Empty or blank text gives none and so returns false.
bool ContextMenuViewController::hasOneWord(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size() == 1;
}

// The text is trimmed and then encoded before it enters the query. "R&D" becomes search=R%26D; a
// bare ampersand would end the value after the R and start a second item.
QUrl ContextMenuViewController::webSearchUrl(const QString &text)
{
    QUrl url(QStringLiteral("https://en.wikipedia.org/wiki/Special:Search"));
    QUrlQuery query;
    // Every character that means something in a query is encoded: the text
    // stays one value, whatever it holds.
    query.addQueryItem(QStringLiteral("search"), QString::fromLatin1(QUrl::toPercentEncoding(text.trimmed())));
    // The query is already fully encoded, so it is handed over as such and parsed strictly,
    // without the repairs of the tolerant mode.
    url.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

// Fills the menu for one target and must run before showPopup(). A null highlight means a
// selection; a missing text hides the rows that act on text. Each row's visibility is set again on
// every call, so nothing of the previous target is left over when the same view is used again.
void ContextMenuViewController::configure(const std::shared_ptr<HighlightItem> &highlight,
                                          const tessellor::QNPopupMenuLocation &location,
                                          const std::optional<tessellor::QNBookTextRange> &range,
                                          const std::optional<QString> &text, const HighlighterRef &activeHighlighter,
                                          const QList<HighlighterRef> &highlighters)
{
    // Loads the view on the first call; the label, button and grid members used below are set only
    // by loadView().
    view();
    m_highlight = highlight;
    m_targetRect = location.targetRect;
    m_targetView = location.view;
    m_range = range;
    m_bookText = text;
    m_activeHighlighter = activeHighlighter;
    // Stays null for a selection, so no swatch gets the delete mark and restingName() falls back
    // to the active highlighter.
    m_selectedHighlighter = highlight ? highlight->collection->getHighlighter(highlight->token) : nullptr;

    const bool isSubscribed = highlight && highlight->collection->isSubscribed(highlight->token);
    // Books imported from a file take no highlights from this menu.
    const auto book = tessellorBookVC ? tessellorBookVC->book() : nullptr;
    // Highlighting needs a book view with annotations. A book that is not there does not count as
    // imported, so it does not turn highlighting off by itself.
    const bool canHighlight = tessellorBookVC && tessellorBookVC->annotations() && !(book && book->isSideLoaded());
    // A subscribed highlight shows its publisher in place of the swatches and the note row, so
    // this menu offers no way to recolour, delete or annotate it. Where the book takes no
    // highlights, both the label and the swatches are hidden.
    const bool showSwatches = canHighlight && !isSubscribed;
    m_sharedByLabel->setVisible(canHighlight && isSubscribed);
    if (isSubscribed)
        m_sharedByLabel->setText(tr("Shared by: %1").arg(highlight->collection->publishedBy(highlight->token)));
    m_colorLabel->setVisible(showSwatches);
    m_highlightersView->setVisible(showSwatches);
    m_topLine->setVisible(canHighlight);
    if (showSwatches) {
        // The order is the highlight's own highlighter, the active one, then the rest as given,
        // each GUID once. With A, B, C, D, where C is the highlight's and B is active, the result
        // is C, B, A, D. The first two therefore stay in the grid when the tail moves to the more
        // panel. A highlighter missing from the given list gets no swatch.
        m_sortedHighlighters.clear();
        auto add = [&](const HighlighterRef &highlighter) {
            if (!highlighter)
                return;
            for (const auto &known : m_sortedHighlighters)
                if (known->getGUID() == highlighter->getGUID())
                    return;
            m_sortedHighlighters.append(highlighter);
        };
        for (const auto &candidate : highlighters)
            if (sameGuid(candidate, m_selectedHighlighter))
                add(candidate);
        for (const auto &candidate : highlighters)
            if (sameGuid(candidate, m_activeHighlighter))
                add(candidate);
        for (const auto &candidate : highlighters)
            add(candidate);
        layoutHighlighters();
    }

    // Note: a selection, or a highlight of the user's own highlighters.
    const bool hasNote = highlight && highlight->hasNote();
    // The note row follows the swatches, and needs the editor hook under either of its titles.
    m_addViewNoteButton->setVisible(showSwatches && openNoteEditor);
    m_addViewNoteButton->setText(hasNote ? tr("View note") : tr("Add Note"));
    m_addViewNoteButton->setAccessibleName(m_addViewNoteButton->text());
    m_addViewNoteButton->setToolTip(!highlight ? tr("Create a highlight of the selected text with a note")
                                    : hasNote  ? tr("View the note for the highlight")
                                               : tr("Add a note to the highlight"));
    const bool hasText = text.has_value();
    m_copyButton->setVisible(hasText);
    m_copyButton->setToolTip(highlight ? tr("Copy the highlight to the clipboard")
                                       : tr("Copy the selected text to the clipboard"));
    // Define and the web search are offered for a single word only; Copy and Create Flashcard take
    // text of any length.
    const bool oneWord = hasText && hasOneWord(*text);
    m_lookupButton->setVisible(oneWord && lookUp);
    m_lookupButton->setToolTip(highlight ? tr("Get the definition and more of the highlight")
                                         : tr("Get the definition and more of the selected text"));
    m_wikipediaButton->setVisible(oneWord);
    // Create Flashcard, with the copy row, where the window makes flashcards.
    closeChildPopup();
    const bool flashcards = hasText && flashcardDeckTitles && createFlashcard;
    m_createFlashcardButton->setVisible(flashcards);
    // The titles are a snapshot for this menu. The chooser reports an index into this list, and
    // chooseFlashcardDeck() checks the index against the same list.
    m_deckTitles = flashcards ? flashcardDeckTitles() : QStringList();
    if (flashcards && !m_deckTitles.isEmpty())
        flashcardMenuVC()->update(m_deckTitles);
    m_createFlashcardButton->setToolTip(highlight ? tr("Create a flashcard using the highlight text")
                                                  : tr("Create a flashcard using the selected text"));
    // Read aloud starts at the highlight, else at the selection.
    // The row is always there; it can start only where a start is known and
    // the window reads aloud.
    const bool startKnown = (highlight && highlight->collection->getBookLocation(highlight->token)) || range;
    m_bottomLine->setVisible(true);
    m_readAloudFromHere->setVisible(true);
    // A highlight without a book location can still start from the range, in the same order of
    // preference as in readAloudFromSelection().
    m_readAloudFromHere->setEnabled(startKnown && readAloud);
    // The rows shown have changed, so the view is sized again; showPopup() takes the window's size
    // from it.
    view()->adjustSize();
}

// Reads the swatches from the grid, so they come in screen order and without cached buttons that
// are not laid out now. The cast leaves out the manage and more buttons. Before the view is loaded
// the list is empty.
QList<HighlightButton *> ContextMenuViewController::swatches() const
{
    QList<HighlightButton *> list;
    if (!m_highlightersView)
        return list;
    auto *grid = static_cast<QGridLayout *>(m_highlightersView->layout());
    for (int i = 0; i < grid->count(); ++i)
        if (auto *button = qobject_cast<HighlightButton *>(grid->itemAt(i)->widget()))
            list.append(button);
    return list;
}

// Rebuilds the grid from m_sortedHighlighters. The target, the active and the selected highlighter
// must be stored before, as the marks and tool tips are derived from them.
void ContextMenuViewController::layoutHighlighters()
{
    auto *grid = static_cast<QGridLayout *>(m_highlightersView->layout());
    // takeAt() and the delete free only the layout item, not its widget. The buttons live on for
    // reuse, so they are hidden here; one that is not laid out again would otherwise stay visible
    // at its old place.
    while (grid->count() > 0) {
        QLayoutItem *item = grid->takeAt(0);
        if (item->widget())
            item->widget()->hide();
        delete item;
    }
    int index = 0;
    // The grid's last slot holds the manage button, or, when the
    // highlighters fill every slot, the more button.
    const int maxCount = swatchesPerRow * swatchRows;
    // One of the 5 * 3 = 15 slots is kept for the last button. With 14 highlighters, 14 swatches
    // and the manage button fill the grid; with 15, the first 14 are shown with the more button,
    // and the fifteenth goes to the panel.
    const bool overflows = m_sortedHighlighters.size() >= maxCount;
    const QList<HighlighterRef> shown = overflows ? m_sortedHighlighters.mid(0, maxCount - 1) : m_sortedHighlighters;
    for (const auto &highlighter : shown) {
        // Buttons are kept by GUID and reused from menu to menu. A new entry, or one whose button
        // has been destroyed, holds null and gets a fresh button.
        QPointer<HighlightButton> &button = m_buttonCache[highlighter->getGUID()];
        if (!button) {
            button = new HighlightButton(m_highlightersView);
            HighlightButton *made = button;
            // The handler is given the button, not the highlighter, so a reused button acts on the
            // highlighter it carries at the time of the click.
            connect(made, &QAbstractButton::clicked, this, [this, made] { highlightButtonPressed(made); });
            made->installEventFilter(this);
        }
        // A reused button still carries the marks of the last menu, so the highlighter and both
        // flags are set again each time.
        button->highlighter = highlighter;
        button->isActive = sameGuid(highlighter, m_activeHighlighter);
        button->isSelected = sameGuid(highlighter, m_selectedHighlighter);
        const QString label = labelOf(highlighter);
        const QString tip = button->isSelected ? tr("Delete %1 highlight").arg(label)
                          : m_highlight         ? tr("Change to %1 highlight").arg(label)
                                                : tr("Create %1 highlight").arg(label);
        // Qt shows a tool tip that looks like markup as rich text, and the label is part of this
        // one. The accessible name takes the text unchanged.
        button->setToolTip(plainToolTip(tip));
        button->setAccessibleName(tip);
        // Slots fill row by row: index 7 goes to row 1, column 2.
        grid->addWidget(button, index / swatchesPerRow, index % swatchesPerRow);
        button->show();
        button->update();
        ++index;
    }
    QWidget *last = overflows ? static_cast<QWidget *>(m_moreHighlightersButton.data())
                              : static_cast<QWidget *>(m_manageHighlightersButton.data());
    grid->addWidget(last, index / swatchesPerRow, index % swatchesPerRow);
    // Both buttons are set each time, since a change in the number of highlighters can swap them.
    // Without the settings hook the manage button stays hidden, though it keeps its slot.
    m_manageHighlightersButton->setVisible(!overflows && bool(showHighlighterSettings));
    m_moreHighlightersButton->setVisible(overflows);
    m_colorLabel->setText(restingName());
    // The keys walk the swatches first, then the rows, top to bottom.
    QList<QWidget *> order;
    for (HighlightButton *button : swatches())
        order.append(button);
    for (QWidget *widget : { last, static_cast<QWidget *>(m_addViewNoteButton.data()),
                             static_cast<QWidget *>(m_copyButton.data()), static_cast<QWidget *>(m_lookupButton.data()),
                             static_cast<QWidget *>(m_wikipediaButton.data()), static_cast<QWidget *>(m_createFlashcardButton.data()),
                             static_cast<QWidget *>(m_readAloudFromHere.data()) })
        order.append(widget);
    // Each call links one pair, so the pairs have to run from first to last. Hidden rows can be in
    // the chain, as Tab passes over them.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// The name shown while the pointer is on no swatch: the highlight's own highlighter, else the
// active one, else nothing.
QString ContextMenuViewController::restingName() const
{
    if (m_selectedHighlighter)
        return labelOf(m_selectedHighlighter);
    return labelOf(m_activeHighlighter);
}

// Watches the swatches, the manage and flashcard buttons and the more panel. Events are only
// observed: each path hands them on to the base class, so the buttons still get them.
bool ContextMenuViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer over a swatch names its highlighter above the grid; over the
    // manage button, the highlighters' settings; leaving either, the
    // highlighter in use again.
    if (watched == m_highlighterOverflowVC && event->type() == QEvent::Hide) {
        // The panel went: the menu closes again when it loses the keyboard.
        if (m_highlightPopup)
            m_highlightPopup->setNeverResign(false);
        // The panel can also hide because the whole menu is closing. Only a menu that still counts
        // as showing takes the keyboard back; otherwise it would pull the focus from the page.
        if (m_highlightPopupShowing && view()->window())
            view()->window()->activateWindow();
        return ViewController::eventFilter(watched, event);
    }
    // The pointer on Create Flashcard opens its deck chooser.
    if (watched == m_createFlashcardButton && event->type() == QEvent::Enter && m_highlightPopup) {
        // A chooser already on the screen is left alone, since showing it again would close and
        // rebuild it each time the pointer came back to the row.
        QWidget *child = m_highlightPopup->childWin();
        if (!child || !child->isVisible())
            showFlashcardDeckMenu();
    }
    if (m_colorLabel && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        if (event->type() == QEvent::Leave)
            m_colorLabel->setText(restingName());
        else if (watched == m_manageHighlightersButton)
            m_colorLabel->setText(tr("My Highlighters"));
        else if (auto *button = qobject_cast<HighlightButton *>(watched))
            m_colorLabel->setText(labelOf(button->highlighter));
    }
    return ViewController::eventFilter(watched, event);
}

void ContextMenuViewController::openHighlighterSettings()
{
    // Both the manage button and the more panel's add button end here. Without a book the event is
    // logged with an empty id.
    const auto book = tessellorBookVC ? tessellorBookVC->book() : nullptr;
    dependency<AnalyticsClient>().log(AnalyticsEvent::highlighter_settings,
                                      { { QStringLiteral("fqid"), book ? book->id() : QString() } });
    if (showHighlighterSettings)
        showHighlighterSettings();
    closeThroughPopup();
}

// Makes the panel on first use and keeps it as a child of the menu's view, so its callbacks are
// connected once and read the current target when they run.
FilterOverflowViewController *ContextMenuViewController::highlighterOverflowVC()
{
    if (!m_highlighterOverflowVC) {
        m_highlighterOverflowVC = new FilterOverflowViewController(view());
        m_highlighterOverflowVC->setObjectName(QStringLiteral("selectionMenuMoreHighlightersPanel"));
        QPointer<ContextMenuViewController> self(this);
        m_highlighterOverflowVC->onHighlighterSelected = [self](const HighlighterRef &highlighter) {
            if (!self)
                return;
            // The same choice as in highlightButtonPressed(), without the delete case: a highlight
            // is recoloured, a selection gets a new highlight. In both cases the chosen
            // highlighter becomes the active one.
            if (self->m_highlight) {
                self->m_highlight->collection->setHighlighter(self->m_highlight->token, highlighter);
                highlighter->makeActive();
            } else {
                highlighter->makeActive();
                if (self->tessellorBookVC)
                    self->tessellorBookVC->highlightSelectedText(QString());
            }
            PM_LOG(QStringLiteral("selection menu: a highlighter of the more panel"));
            self->closeThroughPopup();
        };
        m_highlighterOverflowVC->buttonTooltip = [self](const tessellor::QNHighlighter &highlighter) {
            if (!self)
                return highlighter.getLabel();
            return self->m_highlight ? tr("Change to %1 highlight").arg(highlighter.getLabel())
                                     : tr("Create %1 highlight").arg(highlighter.getLabel());
        };
        connect(m_highlighterOverflowVC, &FilterOverflowViewController::highlighterEntered, this,
                [this](const HighlighterRef &highlighter) { m_colorLabel->setText(labelOf(highlighter)); });
        connect(m_highlighterOverflowVC, &FilterOverflowViewController::highlighterLeft, this,
                [this] { m_colorLabel->setText(restingName()); });
        // Lets eventFilter() see the panel hide, which is where the popup is allowed to resign
        // again.
        m_highlighterOverflowVC->installEventFilter(this);
    }
    return m_highlighterOverflowVC;
}

void ContextMenuViewController::showMoreHighlighters()
{
    if (!m_highlightPopup || !m_moreHighlightersButton->window())
        return;
    closeChildPopup();
    FilterOverflowViewController *panel = highlighterOverflowVC();
    // Closing a panel that is still up hides it, and eventFilter() then lets the popup resign.
    // That is why setNeverResign(true) comes only further down.
    panel->close();
    const int maxCount = swatchesPerRow * swatchRows;
    // Starts where the grid stops: with 17 highlighters the grid shows indexes 0 to 13, and the
    // panel gets 14, 15 and 16. The same sum is used in layoutHighlighters(), and the two must
    // agree or a highlighter is lost or shown twice.
    panel->highlighters = m_sortedHighlighters.mid(maxCount - 1);
    QPointer<ContextMenuViewController> self(this);
    if (showHighlighterSettings) {
        panel->onAddNew = [self] {
            if (self)
                self->openHighlighterSettings();
        };
    } else {
        panel->onAddNew = nullptr;
    }
    panel->layoutHighlighterButtons(0, m_selectedHighlighter);
    // Four points under the more button, at its left edge; the menu stays
    // up while the panel has the keyboard.
    const QPoint below = m_moreHighlightersButton->mapToGlobal(QPoint(0, m_moreHighlightersButton->height() + 4));
    // Has to follow closeChildPopup() and panel->close(), as both can switch this off again, and
    // precede popup(), which moves the keyboard away from the menu.
    m_highlightPopup->setNeverResign(true);
    panel->popup(below);
    PM_LOG(QStringLiteral("selection menu: more highlighters, %1").arg(panel->highlighters.size()));
}

void ContextMenuViewController::copy()
{
    copyText();
}

int ContextMenuViewController::totalSize() const
{
    // Gives 0 before the view is loaded rather than loading it just to measure. The cast is needed
    // because view() is not const.
    return isViewLoaded() ? const_cast<ContextMenuViewController *>(this)->view()->sizeHint().height() : 0;
}

void ContextMenuViewController::showPopup(QPointF origin)
{
    view()->adjustSize();
    if (m_highlightPopup && m_highlightPopup->window() && m_highlightPopup->window()->isVisible()) {
        // The same menu moves; a new target gets it anew.
        m_highlightPopup->window()->resize(view()->sizeHint());
        m_highlightPopup->window()->move(origin.toPoint());
        m_highlightPopupShowing = true;
        return;
    }
    PopupWindowsOptions options;
    options.title = tr("Selection menu");
    m_highlightPopup = std::make_unique<PopupWindows>(this, PopupWindowStyle::noTitleBar, options);
    m_highlightPopup->setWillCloseDelegate(this);
    // Set once the previous popup has been replaced, so that its teardown cannot be reported as
    // the close of the new menu.
    m_highlightPopupShowing = true;
    m_highlightPopup->show(true, true, origin);
    if (QWidget *window = view()->window())
        window->resize(view()->sizeHint());
    // The keys go to the first swatch, else to the first row.
    const QList<HighlightButton *> buttons = swatches();
    // isVisible() holds only when the window is up as well, so the focus is chosen after show(). A
    // menu with neither swatches nor a Copy row gets no focus from here.
    if (!buttons.isEmpty() && m_highlightersView->isVisible())
        buttons.first()->setFocus(Qt::PopupFocusReason);
    else if (m_copyButton->isVisible())
        m_copyButton->setFocus(Qt::PopupFocusReason);
    PM_LOG(QStringLiteral("selection menu shown for a %1 with %2 swatches")
               .arg(m_highlight ? QStringLiteral("highlight") : QStringLiteral("selection"))
               .arg(m_highlightersView->isVisible() ? buttons.size() : 0));
}

// Closes without reporting back: with the flag cleared first, popupsWillClose() skips the
// coordinator. Compare closeThroughPopup(), which leaves the flag set.
void ContextMenuViewController::closeMenu()
{
    m_highlightPopupShowing = false;
    // Through the popup, which gives the keyboard back to the page's window.
    if (m_highlightPopup)
        m_highlightPopup->closePopup();
}

// The way out for the menu's own actions. The flag stays set until popupsWillClose() clears it, so
// the coordinator hears that the menu has closed. It does nothing when the menu is not showing.
void ContextMenuViewController::closeThroughPopup()
{
    if (m_popupDelegate && m_highlightPopupShowing)
        m_popupDelegate->closePopup();
}

void ContextMenuViewController::popupsWillClose()
{
    // Comes before the test of the flag, so the chooser's views are taken out of the child window
    // also when closeMenu() has already cleared it.
    closeChildPopup();
    if (!m_highlightPopupShowing)
        return;
    // Cleared before the call, so a close that starts from within contextMenuClosed() is not
    // reported a second time.
    m_highlightPopupShowing = false;
    if (contextMenuCoordinator)
        contextMenuCoordinator->contextMenuClosed();
}

// The book view does the copying, by the highlight's token or from its own selection; m_bookText
// is not used. The book is fetched first for the notification, which is shown after the menu
// closes and only if there is a book.
void ContextMenuViewController::copyText()
{
    const auto book = tessellorBookVC ? tessellorBookVC->book() : nullptr;
    if (tessellorBookVC) {
        if (m_highlight)
            tessellorBookVC->copyHighlightText(m_highlight->token);
        else
            tessellorBookVC->copySelectedText();
        PM_LOG(QStringLiteral("selection menu: text copied"));
    }
    closeThroughPopup();
    if (book)
        Notifications::showNotification(MyNotificationCategories::bookTextMsg, tr("Text Copied"),
                                        tr("Selected text copied to clipboard"), NotificationBook::fromBook(book));
}

void ContextMenuViewController::deleteHighlight()
{
    if (!m_highlight)
        return;
    if (highlightersCoordinator)
        highlightersCoordinator->deleteHighlight(m_highlight, true);
    closeThroughPopup();
}

void ContextMenuViewController::highlightButtonPressed(HighlightButton *button)
{
    if (!button || !button->highlighter)
        return;
    // Pressing the highlight's own swatch deletes the highlight, and returns early so that the
    // highlighter is not made active by it.
    if (sameGuid(m_selectedHighlighter, button->highlighter)) {
        deleteHighlight();
        return;
    }
    if (m_highlight) {
        m_highlight->collection->setHighlighter(m_highlight->token, button->highlighter);
        button->highlighter->makeActive();
    } else {
        // highlightSelectedText() is given no highlighter, so the chosen one has to be made active
        // before the call.
        button->highlighter->makeActive();
        if (tessellorBookVC)
            tessellorBookVC->highlightSelectedText(QString());
    }
    PM_LOG(QStringLiteral("selection menu: %1 with a highlighter")
               .arg(m_highlight ? QStringLiteral("highlight changed") : QStringLiteral("selection highlighted")));
    closeThroughPopup();
}

void ContextMenuViewController::noteAction()
{
    if (m_highlight) {
        // The item and its position are copied because closing runs other code, which may change
        // the stored target. The shared pointer keeps the highlight alive until the note opens.
        const auto item = m_highlight;
        const double y = m_targetRect.top();
        closeThroughPopup();
        if (item->hasNote()) {
            if (showNote)
                showNote(item);
        } else if (openNoteEditor) {
            openNoteEditor(item, y);
        }
        return;
    }
    // The new highlight's event carries the context: its note opens then.
    if (tessellorBookVC)
        tessellorBookVC->highlightSelectedText(QStringLiteral("Note2Edit"));
    closeThroughPopup();
}

void ContextMenuViewController::lookUpText()
{
    if (!m_bookText || !m_targetView)
        return;
    // The word, the place and the view are all taken before the menu closes; afterwards only these
    // copies are used. The view is held in a QPointer, which turns null if the view is destroyed
    // meanwhile.
    const QString word = m_bookText->trimmed();
    // The lower left corner of the target, turned from the view's coordinates into global ones.
    const QPoint at = m_targetView->mapToGlobal(QPointF(m_targetRect.left(), m_targetRect.bottom()).toPoint());
    const QPointer<QWidget> from = m_targetView;
    closeThroughPopup();
    if (lookUp)
        lookUp(word, at, from);
}

void ContextMenuViewController::searchWeb()
{
    if (!m_bookText)
        return;
    dependency<OpenURLClient>().open(webSearchUrl(*m_bookText));
    closeThroughPopup();
}

// The highlight's own location wins; the start of the range serves when there is no highlight or
// it has no location. With neither, the menu just closes.
void ContextMenuViewController::readAloudFromSelection()
{
    std::optional<tessellor::QNBookLocation> start;
    if (m_highlight)
        if (const auto at = m_highlight->collection->getBookLocation(m_highlight->token))
            start = *at;
    if (!start && m_range)
        start = m_range->startLocation;
    closeThroughPopup();
    if (start && readAloud) {
        // Reading starts from the event loop, after the click and the close have been dealt with.
        // The hook is tested again as it may have been cleared by then, and the call is dropped if
        // this controller is destroyed first.
        QTimer::singleShot(0, this, [this, at = *start] {
            if (readAloud)
                readAloud(at);
        });
    }
}

// --- Create Flashcard ---------------------------------------------------------

FlashcardMenuViewController *ContextMenuViewController::flashcardMenuVC()
{
    if (!m_flashcardMenuVC) {
        m_flashcardMenuVC = new FlashcardMenuViewController(this);
        m_flashcardMenuVC->view();
        m_flashcardMenuVC->setup(tr("Choose a Deck"), std::nullopt, tr("FLASHCARD DECKS"), tr("Flashcard decks scroll area"));
        // Connected once, when the chooser is made, and tied to its view. Later menus only replace
        // the titles through update(), so the index refers to the latest m_deckTitles.
        m_flashcardMenuVC->rowSelected.publisher().sink(m_flashcardMenuVC->view(), [this](int index) {
            chooseFlashcardDeck(index);
        });
    }
    return m_flashcardMenuVC;
}

SingleButtonViewController *ContextMenuViewController::flashcardButtonVC()
{
    if (!m_flashcardButtonVC) {
        m_flashcardButtonVC = new SingleButtonViewController(this);
        const QString message = tr("Go to your flashcards panel to create a new deck!");
        m_flashcardButtonVC->styleAsMenuRow("flashcardNoDeck", message, message, std::nullopt, 220, 48);
        m_flashcardButtonVC->theButton()->maxRows = 2;
        m_flashcardButtonVC->theButton()->setAccessibleName(message);
        // With no deck to choose, pressing the message still makes a flashcard request, with no
        // deck given.
        m_flashcardButtonVC->actionMethod = [this](const QVariant &) { chooseFlashcardDeck(std::nullopt); };
        m_flashcardButtonVC->theView()->setupTrackingArea();
        m_flashcardButtonVC->setupSubscriptions();
    }
    return m_flashcardButtonVC;
}

void ContextMenuViewController::createFlashcardPressed()
{
    if (!m_createFlashcardButton || m_createFlashcardButton->isHidden() || !m_highlightPopup)
        return;
    // The row works as a toggle. The pointer opens the chooser on entering the row, so a click
    // after that closes it; from the keyboard the first press opens it.
    if (QWidget *child = m_highlightPopup->childWin(); child && child->isVisible()) {
        closeChildPopup();
        return;
    }
    showFlashcardDeckMenu();
}

void ContextMenuViewController::showFlashcardDeckMenu()
{
    if (!m_createFlashcardButton || !m_createFlashcardButton->isEnabled() || !m_highlightPopup)
        return;
    // closeChildPopup() lets the popup resign again when it finds a child, so it has to run before
    // setNeverResign(true).
    closeChildPopup();
    m_highlightPopup->setNeverResign(true);
    const bool haveDecks = !m_deckTitles.isEmpty();
    ViewController *chooser = haveDecks ? static_cast<ViewController *>(flashcardMenuVC())
                                        : static_cast<ViewController *>(flashcardButtonVC());
    QWidget *chooserView = chooser->view();
    chooserView->adjustSize();
    QWidget *menuWindow = view()->window();
    // QRect::right() is the last column inside the window, so one is added to place the chooser
    // just beside it: a window at 100 that is 240 wide has right() = 339, and the chooser starts
    // at 340.
    const qreal x = menuWindow ? menuWindow->frameGeometry().right() + 1 : 0;
    const QPoint top = m_createFlashcardButton->mapToGlobal(QPoint(0, 0));
    QWidget *first = haveDecks ? flashcardMenuVC()->contentView() : static_cast<QWidget *>(flashcardButtonVC()->theButton());
    m_highlightPopup->showChildWindow(chooser, first, QPointF(x, top.y()));
    // Only the deck list has rows to focus, and it takes the focus once its window has been shown.
    if (haveDecks)
        flashcardMenuVC()->focusFirstRow();
    PM_LOG(QStringLiteral("selection menu: the deck chooser shows %1 decks").arg(m_deckTitles.size()));
}

void ContextMenuViewController::closeChildPopup()
{
    if (!m_highlightPopup)
        return;
    QPointer<QWidget> child = m_highlightPopup->childWin();
    if (!child)
        return;
    // The chooser's views outlive the child window that hosted them.
    for (ViewController *chooser : { static_cast<ViewController *>(m_flashcardMenuVC.data()),
                                     static_cast<ViewController *>(m_flashcardButtonVC.data()) }) {
        // Only the chooser hosted by this child is detached. Left in place, its view would be
        // deleted along with the window, and the next menu could not use it again.
        if (chooser && chooser->isViewLoaded() && child->isAncestorOf(chooser->view())) {
            chooser->view()->hide();
            chooser->view()->setParent(nullptr);
        }
    }
    // Undoes the setNeverResign(true) of showFlashcardDeckMenu(), so the menu can close again when
    // it loses the keyboard.
    m_highlightPopup->setNeverResign(false);
    child->hide();
    // Deletion waits for the event loop because this can run from a click on a button inside the
    // child, which must not be destroyed during its own signal.
    child->deleteLater();
}

void ContextMenuViewController::chooseFlashcardDeck(std::optional<int> deck)
{
    const std::optional<QString> text = m_bookText;
    const auto make = createFlashcard;
    // Checked before the menu closes, while m_deckTitles is still the list the user saw. With
    // three decks, 0 to 2 are kept; -1 or 3 turns into no deck.
    const std::optional<int> chosen = deck && *deck >= 0 && *deck < m_deckTitles.size() ? deck : std::nullopt;
    closeChildPopup();
    closeThroughPopup();
    if (!text || !make)
        return;
    PM_LOG(QStringLiteral("selection menu: Create Flashcard in %1").arg(chosen ? QStringLiteral("a chosen deck")
                                                                              : QStringLiteral("no deck")));
    // The hook, the deck and the text are captured by value, so the request does not depend on
    // what the menu holds by then. It runs from the event loop, once the menu's close has been
    // dealt with.
    QTimer::singleShot(0, this, [make, chosen, text] { make(chosen, *text); });
}

} // namespace pagemoor
