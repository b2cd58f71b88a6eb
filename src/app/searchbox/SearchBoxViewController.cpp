/*
 * Runs a search field with two panels beneath it, one for recent searches and one for type-ahead
 * suggestions, and turns keys, clicks and pointer moves into callbacks to the owner. loadView()
 * builds the widgets, then configure() takes the texts and callbacks, makes the suggestion rows
 * and has setupSubscriptions() wire the signals. Typed text goes out through
 * typeAheadTextChanged(); the owner answers by filling typeAheadItems and calling
 * showTypeAheadResults(). Return, a recent search or a show-all button ends in search(), which
 * keeps both panels closed for about a second. The panel height and the counts of shown entries
 * are shared state: the methods that open a panel set them, and layoutDropdowns() and keyOrder()
 * read them.
 */
#include "app/searchbox/SearchBoxViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/IndentedButton.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/config/logging/LogFunction.h"
#include "app/library/PreferedSearchResults.h"
#include "app/library/views/LibraryColors.h"
#include "app/style/AccessibilitySettings.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/windows/KeyboardMoveWatch.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace pagemoor {

namespace {

QColor color(const char *name, const char *fallback)
{
    return librarycolors::named(name, fallback);
}

// Draws at twice the resolution: 28 pixels at ratio 2 give a 14 by 14 canvas. The circle has its
// centre at 5.5 and radius 4, so its lower right edge lies near 8.3, and the handle runs on from
// 8.6 to 12.5, inside the canvas.
QIcon magnifier(const QColor &tint)
{
    QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that the coordinates below count in logical units and not
    // in pixels.
    image.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, so it must be filled before anything is drawn on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tint, 1.6));
    painter.drawEllipse(QRectF(1.5, 1.5, 8, 8));
    painter.drawLine(QPointF(8.6, 8.6), QPointF(12.5, 12.5));
    return QIcon(QPixmap::fromImage(image));
}

// The field is 28 high (collapsedHeight + 7), so a panel starts 2 below it. The open methods ask
// for the panel height plus 40: these 30 above the panel and 10 below it, where its shadow falls.
constexpr int kDropdownTop = 30;
constexpr int kRecentRowHeight = 32;
// Height of the recent panel without its rows. The first row starts 6 higher, at 40, which leaves
// 6 free under the last one: three rows end at 40 + 96 = 136 in a panel of 46 + 96 = 142.
constexpr int kRecentListBase = 46;
constexpr int kShowAllHeight = 34;

} // namespace

SearchBoxViewController::~SearchBoxViewController() = default;

// The widgets are children of m_searchBoxView, directly or through a panel, so Qt deletes them
// with it and the QPointer members turn null. No layout is used; layoutDropdowns() sets the
// positions by hand.
QWidget *SearchBoxViewController::loadView()
{
    m_searchBoxView = new BasicView;
    m_searchBoxView->setObjectName(QStringLiteral("searchBoxView"));
    m_searchField = new FocusEventSearchField(m_searchBoxView);
    m_searchField->setObjectName(QStringLiteral("searchField"));

    m_recentSearchesView = new BasicView(m_searchBoxView);
    m_recentSearchesView->setObjectName(QStringLiteral("recentSearchesView"));
    m_recentSearchesLabel = new QLabel(m_recentSearchesView);
    m_recentSearchesLabel->setObjectName(QStringLiteral("recentSearchesLabel"));
    // Five buttons are made once and reused. updateDropdown() fills and shows as many as there are
    // recent searches, so this count is also the upper limit of the list.
    for (int i = 0; i < 5; ++i) {
        auto *button = new IndentedButton(m_recentSearchesView);
        button->setObjectName(QStringLiteral("recentSearch%1").arg(i + 1));
        button->hide();
        m_recentSearchButtons.push_back(button);
    }
    m_typeAheadView = new BasicView(m_searchBoxView);
    m_typeAheadView->setObjectName(QStringLiteral("typeAheadView"));
    m_showAllType1ResultsButton = new IndentedButton(m_typeAheadView);
    m_showAllType1ResultsButton->setObjectName(QStringLiteral("showAllType1ResultsButton"));
    m_showAllType2ResultsButton = new IndentedButton(m_typeAheadView);
    m_showAllType2ResultsButton->setObjectName(QStringLiteral("showAllType2ResultsButton"));
    // The filter lets eventFilter() see the box being resized, which must move the children, and
    // the pointer entering or leaving it.
    m_searchBoxView->installEventFilter(this);
    return m_searchBoxView;
}

void SearchBoxViewController::viewDidLoad()
{
    m_searchBoxView->setBackgroundColor(Qt::transparent);
    QFont small = m_recentSearchesLabel->font();
    small.setPixelSize(11);
    m_recentSearchesLabel->setFont(small);
    m_recentSearchesLabel->setText(tr("Recent Searches"));
    QPalette palette = m_recentSearchesLabel->palette();
    palette.setColor(QPalette::WindowText, color("PaletteLightText", "#646464"));
    m_recentSearchesLabel->setPalette(palette);
    m_recentSearchesLabel->setAccessibleName(tr("Recent Searches"));
    m_recentSearchesLabel->setAccessibleDescription(tr("heading level 1"));
    m_searchingTimer.setSingleShot(true);
    // Length of the window that search() opens through endSearchingLater(). Suggestions that
    // arrive within it collapse the box and do not open over the results.
    m_searchingTimer.setInterval(1000);
    // The timeout only lifts the flag. It opens no panel; that waits for the next key, focus
    // change or pointer move.
    connect(&m_searchingTimer, &QTimer::timeout, this, [this] {
        m_isSearching = false;
        PM_LOG(QStringLiteral("search box takes type-ahead again"));
    });
}

// Meant to run once: it appends rows to m_rows and connects lambdas, so a second run would add
// both again. The order matters: callbacks before the first height, rows before
// setupSubscriptions(), which wires just the rows it finds.
void SearchBoxViewController::configure(const QString &placeholder, const QString &type1SearchString,
                                        const std::optional<QString> &type1HelpString,
                                        const std::optional<QString> &type2SearchString,
                                        const std::optional<QString> &type2HelpString,
                                        std::function<void()> searchCanceled,
                                        std::function<void(const QString &, PreferedSearchResults)> doSearch,
                                        std::function<void(int)> setHeight,
                                        std::function<void(const QString &)> doTypeAheadSearch,
                                        std::function<void(const TypeAheadResults &)> handleTypeAhead,
                                        std::function<void()> clearSelectedBook)
{
    // Asks for the view first, because the widgets used below come from loadView().
    view();
    m_type1SearchString = type1SearchString;
    // A missing help text becomes an empty one, which showTypeAheadResults() replaces with the
    // title. The second kind stays optional, because whether it has a value decides if the second
    // show-all button exists.
    m_type1HelpString = type1HelpString.value_or(QString());
    m_type2SearchString = type2SearchString;
    m_type2HelpString = type2HelpString;
    m_searchCanceledMethod = std::move(searchCanceled);
    m_doSearchMethod = std::move(doSearch);
    m_setHeightMethod = std::move(setHeight);
    m_doTypeAheadSearchMethod = std::move(doTypeAheadSearch);
    m_handleTypeAheadMethod = std::move(handleTypeAhead);
    m_clearSelectedBook = std::move(clearSelectedBook);
    // Tells the owner the starting height, so it must follow the assignment of m_setHeightMethod.
    // The parameter setHeight hides the method of that name, hence "this->".
    this->setHeight(collapsedHeight);

    m_searchField->setAccessibleDescription(placeholder);
    m_searchField->setAccessibleName(placeholder);
    m_searchField->setPlaceholderText(placeholder);
    m_searchField->setBorderColor(color("PaletteBrightText", "#1C1C1C"));
    m_searchField->borderWidth = 1;
    m_searchField->cornerRadius = 5;
    m_searchField->setMyBackgroundColor(color("PaletteAllOnes", "#FFFFFF"));
    QFont font = m_searchField->font();
    font.setPixelSize(13);
    m_searchField->setFont(font);
    QPalette fieldPalette = m_searchField->palette();
    fieldPalette.setColor(QPalette::Text, color("PaletteNormalText", "#525252"));
    fieldPalette.setColor(QPalette::PlaceholderText, color("PaletteUnselectedButton", "#757575"));
    m_searchField->setPalette(fieldPalette);

    for (BasicView *dropdown : {m_typeAheadView.data(), m_recentSearchesView.data()}) {
        dropdown->setBackgroundColor(color("PaletteAllOnes", "#FFFFFF"));
        dropdown->setCornerRadius(6);
        dropdown->setShadowColor(QColor(0, 0, 0, 51));
        dropdown->setShadowOffset(QSizeF(0, 2));
        dropdown->setShadowRadius(6);
        dropdown->setShadowOpacity(1);
        dropdown->hide();
    }
    m_typeAheadSearchTerm.clear();
    m_lastSearchTerm.clear();
    for (BasicButton *button : {m_showAllType1ResultsButton.data(), m_showAllType2ResultsButton.data()}) {
        button->hide();
        button->setBackgroundColor(color("PaletteAllOnes", "#FFFFFF"));
        // The title stays empty here because it depends on the typed text; styleShowAllButton()
        // sets it when the panel opens.
        button->setupMouseOverBackground(QString(), color("PaletteBrightText", "#1C1C1C"),
                                         color("PaletteAllOnes", "#FFFFFF"),
                                         color("PaletteHoverBackgroundColor", "#DCE9F7"), font);
        button->overrideArrowHandling = true;
        button->overrideEscapeHandling = true;
        button->overrideTabHandling = true;
    }
    // Without makeRow, or once it returns null, the loop ends and the box works with the rows it
    // has, possibly none; the panel then shows only show-all buttons.
    for (int i = 0; i < 5; ++i) {
        TypeAheadResultViewController *row = makeRow ? makeRow(this) : nullptr;
        if (!row)
            break;
        row->view()->setParent(m_typeAheadView);
        row->view()->hide();
        m_rows.push_back(row);
        // A first height from the size hint, so that m_rowHeights keeps the same length as m_rows.
        // showTypeAheadResults() replaces it with the row's real height once the row has content.
        m_rowHeights.push_back(row->view()->sizeHint().height());
    }
    // The field's clear button cancels the search; its magnifier offers the recent searches.
    if (auto *clear = m_searchField->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        connect(clear, &QAction::triggered, this, [this] { cancelSearch(); });
    if (QAction *magnifier = m_searchField->searchButtonAction())
        connect(magnifier, &QAction::triggered, this, &SearchBoxViewController::clickSearchButton, Qt::UniqueConnection);
    setupSubscriptions();
    // Where the keys stand in the drop-down, for the log of a session driven by keys alone.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Qt reports a null widget when the keyboard goes to no widget of this application.
        if (!now || !m_searchField)
            return;
        // Asked afresh at each change, since the order holds a drop-down widget only while its
        // panel is open.
        const auto order = keyOrder();
        const auto inDropdown = [&](QWidget *widget) {
            return widget && widget != m_searchField && std::find(order.begin(), order.end(), widget) != order.end();
        };
        if (inDropdown(now))
            PM_LOG(QStringLiteral("search drop-down keys: ") + now->accessibleName());
        else if (now == m_searchField && inDropdown(old))
            PM_LOG(QStringLiteral("search drop-down keys: the field"));
    });
    if (AccessibilitySettings::instance().isFullKeyboardAccessEnabled())
        focusFieldLater(500);
    // With a screen reader running the list does not open by itself here; it waits for an event
    // such as the empty field taking the keyboard.
    if (!AccessibilitySettings::isScreenReaderRunning())
        updateDropdown();
}

// Callers set m_dropdownHeight first, because layoutDropdowns() sizes both panels with it. The
// owner is told before the layout runs, so a width it changes in the callback is already in use.
// With three recent searches the panel is 142 high and the asked height 182.
void SearchBoxViewController::setHeight(int height)
{
    m_askedHeight = height;
    if (m_setHeightMethod)
        m_setHeightMethod(height);
    layoutDropdowns();
}

// Runs after each asked height and on each resize of the box. Both panels get the same place and
// size, which works because at most one is shown at a time.
void SearchBoxViewController::layoutDropdowns()
{
    // The box is null until loadView() has run and again after its view is deleted.
    if (!m_searchBoxView)
        return;
    const int width = m_searchBoxView->width();
    m_searchField->setGeometry(0, 0, width, collapsedHeight + 7);
    m_recentSearchesView->setGeometry(0, kDropdownTop, width, m_dropdownHeight);
    m_recentSearchesLabel->setGeometry(20, 12, width - 40, 22);
    for (int i = 0; i < int(m_recentSearchButtons.size()); ++i)
        m_recentSearchButtons[i]->setGeometry(0, kRecentListBase - 6 + i * kRecentRowHeight, width, kRecentRowHeight);
    m_typeAheadView->setGeometry(0, kDropdownTop, width, m_dropdownHeight);
    m_showAllType1ResultsButton->setGeometry(0, 5, width, kShowAllHeight);
    m_showAllType2ResultsButton->setGeometry(0, 5 + 39 + 1, width, kShowAllHeight);
    // Rows start 5 below the last show-all button: one button covers 5 to 39, so rows start at 44;
    // a second covers 45 to 79, so they start at 84.
    int y = m_type2SearchString ? 84 : 44;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        QWidget *row = m_rows[i] ? m_rows[i]->view() : nullptr;
        // Rows beyond m_shownRows are hidden and take no space, so they are not placed and do not
        // move y.
        if (!row || i >= m_shownRows)
            continue;
        // Rows may differ in height. With two kinds and heights of 50 and 60, the first row lands
        // at 84 and the second at 134.
        row->setGeometry(0, y, width, m_rowHeights[i]);
        y += m_rowHeights[i];
    }
}

bool SearchBoxViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchBoxView) {
        if (event->type() == QEvent::Resize)
            layoutDropdowns();
        // The pointer entering the box reopens a drop-down, leaving it closes them.
        if (event->type() == QEvent::Enter && !isRecentListShown() && !isTypeAheadShown()) {
            // An empty field offers the recent searches. Otherwise the text needs two characters
            // and must not be blank, and the last typed term must differ from the last searched
            // one. After a search for "whale" both terms are equal, so hovering opens nothing;
            // typing on to "whales" makes them differ.
            const QString text = m_searchField->text();
            if (text.isEmpty())
                updateDropdown();
            else if (!text.trimmed().isEmpty() && text.size() > 1 && m_typeAheadSearchTerm != m_lastSearchTerm
                     && !m_isSearching)
                showTypeAheadResults();
        } else if (event->type() == QEvent::Leave) {
            // Qt sends no Leave to a parent when the pointer moves onto one of its children, so
            // going from the field down into the open panel does not close it.
            hideDropdowns();
        }
    }
    return ViewController::eventFilter(watched, event);
}

bool SearchBoxViewController::isRecentListShown() const
{
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the page around it is off the screen.
    return m_recentSearchesView && !m_recentSearchesView->isHidden();
}

bool SearchBoxViewController::isTypeAheadShown() const
{
    return m_typeAheadView && !m_typeAheadView->isHidden();
}

BasicButton *SearchBoxViewController::showAllButton(int kind) const
{
    // Any kind other than 1 gives the second button, which exists even in a box with one kind,
    // where it stays hidden.
    return kind == 1 ? m_showAllType1ResultsButton.data() : m_showAllType2ResultsButton.data();
}

BasicButton *SearchBoxViewController::recentButton(int index) const
{
    return index >= 0 && index < int(m_recentSearchButtons.size()) ? m_recentSearchButtons[index].data() : nullptr;
}

TypeAheadResultViewController *SearchBoxViewController::row(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? m_rows[index].data() : nullptr;
}

// Decides whether typed text is worth a request. "w" closes the panels, "wh" goes to the owner,
// and text equal to the last search closes them, since its results were already asked for. The
// panel itself opens only when the owner calls showTypeAheadResults().
void SearchBoxViewController::typeAheadTextChanged(const QString &text)
{
    if (!text.trimmed().isEmpty() && text.size() > 1) {
        m_typeAheadSearchTerm = text;
        if (text != m_lastSearchTerm) {
            if (m_doTypeAheadSearchMethod)
                m_doTypeAheadSearchMethod(text);
            return;
        }
    }
    hideDropdowns();
}

void SearchBoxViewController::endSearchingLater()
{
    m_searchingTimer.start();
}

// The one way to the owner's search callback. The steps before the callback make the box look
// settled: closed, without old suggestions, and with the field and both remembered terms holding
// the same text.
void SearchBoxViewController::search(const QString &text, PreferedSearchResults preference)
{
    // Set first, so that a handler set off by the steps below, such as the one for an emptied
    // field, finds the flag in updateDropdown() and keeps the list closed.
    m_isSearching = true;
    m_lastSearchTerm = text;
    hideDropdowns();
    // Old suggestions belong to the earlier text; left here, the down arrow in the field would
    // open them again.
    typeAheadItems.clear();
    // A recent search brings text the field does not hold yet. Equal text is left alone, because
    // QLineEdit::setText() moves the cursor to the end and clears the undo history. It does not
    // emit textEdited, so no suggestions are requested.
    if (m_searchField->text() != text)
        m_searchField->setText(text);
    m_typeAheadSearchTerm = text;
    // Blank text never reaches the owner. The flag is lifted at once and a timer still running
    // from an earlier search is stopped, so the recent list can open straight away.
    if (text.trimmed().isEmpty()) {
        m_searchingTimer.stop();
        m_isSearching = false;
        return;
    }
    if (m_doSearchMethod)
        m_doSearchMethod(text, preference);
    // Started after the callback returns, so the time a slow search spends inside it does not eat
    // into the window.
    endSearchingLater();
}

// Ends in one of three ways: closed while a search is settling, collapsed when there are no recent
// searches, or the list rebuilt from recentSearches. It does not look at the field's text, so
// callers decide when the list fits.
void SearchBoxViewController::updateDropdown()
{
    view();
    if (m_isSearching) {
        hideDropdowns();
        return;
    }
    m_typeAheadView->hide();
    // The list may be shorter than at the last opening, so old buttons are hidden before the
    // needed ones are shown.
    for (const auto &button : m_recentSearchButtons)
        button->hide();
    if (recentSearches.isEmpty()) {
        m_recentSearchesView->hide();
        m_dropdownHeight = 0;
        setHeight(collapsedHeight);
        return;
    }
    m_recentSearchesView->show();
    m_recentSearchesView->raise();
    QFont font = m_searchField->font();
    m_shownRecents = 0;
    for (int i = 0; i < int(recentSearches.size()) && i < int(m_recentSearchButtons.size()); ++i) {
        const QString text = recentSearches[i];
        BasicButton *button = m_recentSearchButtons[i];
        button->setupMouseOverBackground(text, color("PaletteBrightText", "#1C1C1C"),
                                         color("PaletteAllOnes", "#FFFFFF"),
                                         color("PaletteHoverBackgroundColor", "#DCE9F7"), font);
        // The button's text is also its data: the press handler reads it back and searches for it,
        // so it must stay exactly the recent search.
        button->setText(text);
        button->setToolTip(fillFormat(tr("Search for %1"), text));
        button->setAccessibleName(fillFormat(tr("Search for %1"), text));
        button->overrideArrowHandling = true;
        button->overrideEscapeHandling = true;
        button->overrideTabHandling = true;
        // The row with the keyboard shows its ring.
        button->useBasicFocusMe = true;
        button->show();
        ++m_shownRecents;
    }
    // Must be set before setHeight(), which lays the panel out with it. Two recent searches give
    // 46 + 64 = 110 and an asked height of 150.
    m_dropdownHeight = kRecentListBase + kRecentRowHeight * m_shownRecents;
    setHeight(m_dropdownHeight + 40);
    AccessibilityAnnouncer::announce(tr("Showing recent search history"));
}

void SearchBoxViewController::clickSearchButton()
{
    updateDropdown();
}

// Reports the collapsed height even when nothing was open, so the owner's callback must bear the
// same value repeatedly. The counts of shown entries keep their old values; keyOrder() reads them
// only after checking that the panel is open.
void SearchBoxViewController::hideDropdowns()
{
    view();
    m_dropdownHeight = 0;
    setHeight(collapsedHeight);
    m_recentSearchesView->hide();
    m_typeAheadView->hide();
}

void SearchBoxViewController::styleShowAllButton(BasicButton *button, const QString &title, const QString &help)
{
    QFont font = m_searchField->font();
    button->setupMouseOverBackground(title, color("PaletteBrightText", "#1C1C1C"), color("PaletteAllOnes", "#FFFFFF"),
                                     color("PaletteHoverBackgroundColor", "#DCE9F7"), font);
    button->setText(title);
    button->setIcon(magnifier(color("PaletteUnselectedButton", "#757575")));
    button->setToolTip(help);
    // Screen readers get the help text as the name, not the visible title. Callers pass the title
    // as help when there is no separate one.
    button->setAccessibleName(help);
    button->setAccessibleDescription(help == title ? QString() : help);
    // The row with the keyboard shows its ring.
    button->useBasicFocusMe = true;
    button->show();
}

// Fills the panel from typeAheadItems and m_typeAheadSearchTerm, so the owner sets the items
// before calling. It can be called again while the panel is open; titles, rows and height are then
// worked out anew.
void SearchBoxViewController::showTypeAheadResults()
{
    view();
    // A box with one kind has nothing to offer without suggestions. With a second kind the panel
    // opens all the same, with just its two show-all buttons.
    if ((typeAheadItems.empty() && !m_type2SearchString) || m_isSearching) {
        hideDropdowns();
        return;
    }
    m_typeAheadView->show();
    m_typeAheadView->raise();
    const QString title1 = fillFormat(m_type1SearchString, m_typeAheadSearchTerm);
    const QString help1 = m_type1HelpString.isEmpty() ? title1 : fillFormat(m_type1HelpString, m_typeAheadSearchTerm);
    styleShowAllButton(m_showAllType1ResultsButton, title1, help1);
    // Running height of the panel, starting at the lower edge of the first button (5 + 34). With a
    // second button it is 79, that button's lower edge.
    int height = 39;
    if (m_type2SearchString) {
        const QString title2 = fillFormat(*m_type2SearchString, m_typeAheadSearchTerm);
        const QString help2 = m_type2HelpString ? fillFormat(*m_type2HelpString, m_typeAheadSearchTerm) : title2;
        styleShowAllButton(m_showAllType2ResultsButton, title2, help2);
        height = 79;
    } else {
        m_showAllType2ResultsButton->hide();
    }
    m_recentSearchesView->hide();
    m_shownRows = 0;
    if (!typeAheadItems.empty()) {
        // Suggestions beyond the number of rows are not shown: eight items and five rows give
        // five, three items give three and hide the other two rows.
        const int count = qMin<int>(int(typeAheadItems.size()), int(m_rows.size()));
        for (int i = 0; i < int(m_rows.size()); ++i) {
            TypeAheadResultViewController *row = m_rows[i];
            if (i >= count) {
                row->view()->hide();
                continue;
            }
            // The row gets its final width before it is configured and measured, so that a height
            // that depends on the width comes out right.
            row->view()->resize(m_searchBoxView->width(), row->view()->height());
            row->configure(typeAheadItems[i]);
            // Set on each pass, because a reused row can be last for one set of suggestions and
            // not for the next.
            row->isLastFocusableItem = i == count - 1;
            m_rowHeights[i] = row->rowHeight();
            row->view()->show();
            height += m_rowHeights[i];
            ++m_shownRows;
        }
        // The 35 covers the gap of 5 above the rows and 30 below them. Two kinds and two rows of
        // 50 give 79 + 100 + 35 = 214: the rows run from 84 to 184, and the asked height is 254.
        height += 35;
    } else {
        for (const auto &row : m_rows)
            row->view()->hide();
        height += 5;
    }
    // The height, m_shownRows and m_rowHeights must be complete here, since setHeight() places the
    // rows with them.
    m_dropdownHeight = height;
    setHeight(height + 40);
    AccessibilityAnnouncer::announce(tr("Showing %1 type ahead results").arg(m_shownRows));
}

void SearchBoxViewController::closeDropDownsForEscape()
{
    // An empty field that takes the keyboard normally opens the recent list. The flag holds that
    // handler back while setFocus() runs; without it Escape would close the list and open it again
    // at once.
    m_isClosingDropDownsForEscape = true;
    hideDropdowns();
    m_searchField->setFocus(Qt::OtherFocusReason);
    m_isClosingDropDownsForEscape = false;
}

void SearchBoxViewController::clearLibrarySelection()
{
    if (m_clearSelectedBook)
        m_clearSelectedBook();
}

// Emptying a focused field can open the recent list through the text-change handler, so
// hideDropdowns() comes after clear(). The owner hears of the cancel when the field is already
// empty.
void SearchBoxViewController::cancelSearch()
{
    view();
    m_searchField->clear();
    m_lastSearchTerm.clear();
    if (m_searchCanceledMethod)
        m_searchCanceledMethod();
    hideDropdowns();
    clearLibrarySelection();
}

void SearchBoxViewController::clearSearchField()
{
    view();
    m_searchField->clear();
    m_lastSearchTerm.clear();
    clearLibrarySelection();
}

// Only the keyboard focus waits, for a second. The list is refreshed at once, or not at all here
// when a screen reader runs.
void SearchBoxViewController::scheduleDropdownUpdate()
{
    focusFieldLater(1000);
    if (!AccessibilitySettings::isScreenReaderRunning())
        updateDropdown();
}

void SearchBoxViewController::focusFieldLater(int ms)
{
    // Only while the field is on the screen: its page may have gone
    // meanwhile (Find pressed again), and a hidden field that took the
    // keyboard would swallow every key typed after. Nor from where the
    // person moved it meanwhile (a click on a card, Tab): the keys they type
    // next belong there.
    const auto onScreen = [this] { return m_searchField && m_searchField->isVisible(); };
    KeyboardMoveWatch::unlessMovedLater(
        this,
        ms,
        [this, onScreen] {
            if (onScreen())
                m_searchField->setFocus(Qt::OtherFocusReason);
        },
        [onScreen] {
            if (onScreen())
                PM_LOG(QStringLiteral("the search field leaves the keyboard where the person moved it"));
        });
}

// The single source for moving with the arrows: the field first, then the entries of the open
// panel from top to bottom. With both panels closed it holds just the field. Two kinds and two
// rows give five entries.
std::vector<QWidget *> SearchBoxViewController::keyOrder() const
{
    std::vector<QWidget *> order{m_searchField.data()};
    if (isRecentListShown()) {
        for (int i = 0; i < m_shownRecents; ++i)
            order.push_back(m_recentSearchButtons[i]);
    } else if (isTypeAheadShown()) {
        order.push_back(m_showAllType1ResultsButton);
        if (m_type2SearchString)
            order.push_back(m_showAllType2ResultsButton);
        for (int i = 0; i < m_shownRows; ++i) {
            QWidget *row = m_rows[i]->view();
            // The entry must be the widget that really takes the keyboard, because
            // focusFollowing() and focusPreceding() look up the focused widget in this list. That
            // is a row's inner view if it has one, else the row's own view.
            QWidget *inner = row->findChild<BasicView *>();
            order.push_back(inner ? inner : row);
        }
    }
    return order;
}

// Does not wrap round: from the last entry, or from a widget that is not in the order, nothing
// happens.
void SearchBoxViewController::focusFollowing(QWidget *widget)
{
    const auto order = keyOrder();
    const auto at = std::find(order.begin(), order.end(), widget);
    if (at != order.end() && at + 1 != order.end())
        (*(at + 1))->setFocus(Qt::TabFocusReason);
}

// From the first entry of a panel this leads back to the field, and from the field nowhere.
void SearchBoxViewController::focusPreceding(QWidget *widget)
{
    const auto order = keyOrder();
    const auto at = std::find(order.begin(), order.end(), widget);
    if (at != order.end() && at != order.begin())
        (*(at - 1))->setFocus(Qt::BacktabFocusReason);
}

void SearchBoxViewController::focusOutOfBox(bool forward)
{
    // The key view after (or before) the box: the field's neighbour outside it.
    hideDropdowns();
    QWidget *candidate = forward ? m_searchField->nextInFocusChain() : m_searchField->previousInFocusChain();
    // Qt's focus chain is a ring, so the walk ends when it comes back to the field. If no widget
    // outside fits, the keyboard stays where it is.
    while (candidate && candidate != m_searchField) {
        const bool inBox = m_searchBoxView->isAncestorOf(candidate);
        // Entries of the box are skipped even if they accept Tab, as are hidden or disabled
        // widgets and those that take focus only by a click.
        if (!inBox && candidate->isVisible() && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    }
}

// Uses two kinds of link. The sinks live in m_subscriptions and go when it is cleared; the Qt
// connections last as long as the field and this object, so clearing the set does not undo them.
void SearchBoxViewController::setupSubscriptions()
{
    m_subscriptions.clear();
    // The sinks are not Qt connections and do not end by themselves with this object, so each
    // handler checks this pointer before using it.
    QPointer<SearchBoxViewController> self = this;
    // The field: typing asks for suggestions, Return searches.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString &text) { typeAheadTextChanged(text); });
    connect(m_searchField, &QLineEdit::returnPressed, this,
            [this] { search(m_searchField->text(), PreferedSearchResults::contentIfAny); });
    // Covers an emptied field that already has the keyboard, where no focus change follows to open
    // the recent list.
    connect(m_searchField, &BasicSearchField::textChangedEvent, this, [this] {
        if (!m_isClosingDropDownsForEscape && m_searchField->text().isEmpty() && m_searchField->hasFocus())
            updateDropdown();
    });
    connect(m_searchField, &FocusEventSearchField::focusChange, this, [this](bool focused) {
        if (focused && m_searchField->window()->isActiveWindow())
            PM_LOG(QStringLiteral("search field has the keyboard"));
        if (focused && !m_isClosingDropDownsForEscape && m_searchField->text().isEmpty())
            updateDropdown();
    });
    connect(m_searchField, &BasicSearchField::tabPressed, this, [this] { hideDropdowns(); });
    // Escape works in stages. With "whale" typed and suggestions open, the first press closes the
    // panel and keeps the text, the second cancels the search and empties the field, and a third
    // calls escapeWithNothingOpen if the owner set it.
    connect(m_searchField, &BasicSearchField::editCanceled, this, [this] {
        const bool open = isRecentListShown() || isTypeAheadShown();
        if (!open && m_searchField->text().isEmpty() && escapeWithNothingOpen) {
            escapeWithNothingOpen();
            return;
        }
        if (!open && !m_searchField->text().isEmpty()) {
            cancelSearch();
            closeDropDownsForEscape();
            return;
        }
        closeDropDownsForEscape();
    });
    // One press both opens a closed panel and enters it. The panel is checked again after opening,
    // because the open methods leave it closed while a search is settling; the keyboard then stays
    // in the field.
    connect(m_searchField, &BasicSearchField::downArrowPressed, this, [this] {
        if (!isRecentListShown() && !isTypeAheadShown()) {
            if (!m_searchField->text().isEmpty() && !typeAheadItems.empty())
                showTypeAheadResults();
            else if (m_searchField->text().isEmpty() && !recentSearches.isEmpty())
                updateDropdown();
        }
        if (isRecentListShown() && m_shownRecents > 0)
            m_recentSearchButtons[0]->setFocus(Qt::TabFocusReason);
        else if (isTypeAheadShown())
            m_showAllType1ResultsButton->setFocus(Qt::TabFocusReason);
    });

    // The keys every button of the drop-down shares: up walks back, Escape
    // closes, Tab and Shift-Tab leave the box.
    const auto bindKeys = [this, self](BasicButton *button) {
        button->upArrowPressed.sink([self, button](const base::Unit &) {
            if (self)
                self->focusPreceding(button);
        }).store(m_subscriptions);
        button->escapePressed.sink([self](const base::Unit &) {
            if (self)
                self->closeDropDownsForEscape();
        }).store(m_subscriptions);
        button->tabPressed.sink([self](const base::Unit &) {
            if (self)
                self->focusOutOfBox(true);
        }).store(m_subscriptions);
        button->backTabPressed.sink([self](const base::Unit &) {
            if (self)
                self->focusOutOfBox(false);
        }).store(m_subscriptions);
    };

    // The recent searches; down stops at the last one shown.
    for (int i = 0; i < int(m_recentSearchButtons.size()); ++i) {
        BasicButton *button = m_recentSearchButtons[i];
        button->pressed.sink([self, button](const base::Unit &) {
            if (self && button)
                self->search(button->text(), PreferedSearchResults::content);
        }).store(m_subscriptions);
        button->downArrowPressed.sink([self, button, i](const base::Unit &) {
            // With three shown, the entry at index 2 stops here. The hidden buttons after it must
            // not take the keyboard.
            if (self && i < self->m_shownRecents - 1)
                self->focusFollowing(button);
        }).store(m_subscriptions);
        bindKeys(button);
    }

    // The show-all buttons; down from the second only into rows that are there.
    for (int kind = 1; kind <= 2; ++kind) {
        BasicButton *button = showAllButton(kind);
        // The first button asks for title matches and the second for content matches, while Return
        // in the field leaves the choice to contentIfAny.
        const auto preference = kind == 1 ? PreferedSearchResults::title : PreferedSearchResults::content;
        button->pressed.sink([self, preference](const base::Unit &) {
            if (!self)
                return;
            self->hideDropdowns();
            self->search(self->m_searchField->text(), preference);
        }).store(m_subscriptions);
        button->downArrowPressed.sink([self, button, kind](const base::Unit &) {
            if (self && (kind == 1 || self->m_shownRows > 0))
                self->focusFollowing(button);
        }).store(m_subscriptions);
        bindKeys(button);
    }

    // The rows.
    for (int i = 0; i < int(m_rows.size()); ++i) {
        TypeAheadResultViewController *row = m_rows[i];
        // The row passes on its index, not a stored item, so rows and typeAheadItems must stay in
        // the same order. The range check covers a list that has become shorter since the row was
        // filled.
        row->pressed.sink([self, i](const base::Unit &) {
            if (!self)
                return;
            self->hideDropdowns();
            if (i < int(self->typeAheadItems.size()) && self->m_handleTypeAheadMethod)
                self->m_handleTypeAheadMethod(self->typeAheadItems[i]);
        }).store(m_subscriptions);
        row->escapePressed.sink([self](const base::Unit &) {
            if (self)
                self->closeDropDownsForEscape();
        }).store(m_subscriptions);
        row->tabPressed.sink([self](const base::Unit &) {
            if (self)
                self->focusOutOfBox(true);
        }).store(m_subscriptions);
        row->backTabPressed.sink([self](const base::Unit &) {
            if (self)
                self->focusOutOfBox(false);
        }).store(m_subscriptions);
        // The row is a controller, not a widget, and the keyboard may sit on a view inside it. The
        // focused widget is therefore what gets looked up in keyOrder().
        row->downArrowPressed.sink([self](const base::Unit &) {
            if (self)
                self->focusFollowing(QApplication::focusWidget());
        }).store(m_subscriptions);
        row->upArrowPressed.sink([self](const base::Unit &) {
            if (self)
                self->focusPreceding(QApplication::focusWidget());
        }).store(m_subscriptions);
    }
}

} // namespace pagemoor
