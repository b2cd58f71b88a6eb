/*
 * Draws the reader toolbar's icons, gives the buttons their looks and turns presses into calls on
 * the panels, the commands or the popup menu. The button pointers and coordinators are filled in
 * from outside before setUpButtons styles and wires the buttons. Presses on the contents, search,
 * workbook and practice-question buttons only ask for a change of panel; their active look is set
 * through updateTOCButton and setTrailingPanelButtonActive. The Preferences and More Options
 * buttons light up on the press itself and are reset by popupsWillClose. Every styled button is
 * remembered in m_styled, so that a switch between light and dark can tint it again.
 */
#include "app/reader/layout/BookToolbarCoordinator.h"

#include "app/controls/buttons/TintedImageButton.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/layout/BasicSplitView.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/reader/layout/MoreOptionsMenuCoordinator.h"
#include "app/reader/layout/SplitviewViewController.h"
#include "app/style/PaletteColors.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pagemoor {

namespace {

QColor brightText(bool dark) { return PaletteColors::assetColor(QStringLiteral("PaletteBrightText"), dark); }
// The accent of an open panel's button; the dark look's is lighter, so
// that the icon stands out from the dark toolbar.
QColor accent(bool dark)
{
    return dark ? QColor(0x6f, 0xd0, 0xf5) : PaletteColors::assetColor(QStringLiteral("ThemeColor6A"));
}

} // namespace

// Draws in fractions of `size`, so one set of numbers serves any size: at 22 the pen is 22 / 11 =
// 2 pixels wide. The cache has no lock, so this belongs on the GUI thread.
QImage readerToolbarIcon(const QString &name, int size)
{
    static QHash<QString, QImage> cache;
    // The size is part of the key ("search@22"), so that the same icon at another size gets an
    // image of its own.
    const QString key = name + QLatin1Char('@') + QString::number(size);
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QPen pen(Qt::black, s / 11.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    if (name == QLatin1String("contents")) {
        // Three rows at 0.28, 0.50 and 0.72 of the height. The round pen cap turns each point into
        // a round bullet.
        for (int row = 0; row < 3; ++row) {
            const double y = s * (0.28 + 0.22 * row);
            painter.drawPoint(QPointF(s * 0.18, y));
            painter.drawLine(QPointF(s * 0.36, y), QPointF(s * 0.84, y));
        }
    } else if (name == QLatin1String("search")) {
        painter.drawEllipse(QPointF(s * 0.42, s * 0.42), s * 0.24, s * 0.24);
        painter.drawLine(QPointF(s * 0.60, s * 0.60), QPointF(s * 0.84, s * 0.84));
    } else if (name == QLatin1String("preferences")) {
        QFont font = painter.font();
        font.setPixelSize(int(s * 0.62));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("Aa"));
    } else if (name == QLatin1String("workbook")) {
        QPainterPath book;
        book.addRoundedRect(QRectF(s * 0.22, s * 0.14, s * 0.56, s * 0.72), s * 0.06, s * 0.06);
        painter.drawPath(book);
        painter.drawLine(QPointF(s * 0.36, s * 0.14), QPointF(s * 0.36, s * 0.86));
        painter.drawLine(QPointF(s * 0.46, s * 0.36), QPointF(s * 0.68, s * 0.36));
    } else if (name == QLatin1String("drillwise")) {
        painter.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.34, s * 0.34);
        QFont font = painter.font();
        font.setPixelSize(int(s * 0.5));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        // "more" and any name not matched above end here: three filled dots centred at 0.24, 0.50
        // and 0.76 of the width.
        painter.setBrush(Qt::black);
        for (int dot = 0; dot < 3; ++dot)
            painter.drawEllipse(QPointF(s * (0.24 + 0.26 * dot), s * 0.5), s * 0.05, s * 0.05);
    }
    // QImage makes a deep copy while a painter is active on it. Ending the painter first lets the
    // cache and the caller share one buffer.
    painter.end();
    cache.insert(key, image);
    return image;
}

BookToolbarCoordinator::BookToolbarCoordinator(QObject *parent)
    : ReaderToolbar(parent)
{
}

BookToolbarCoordinator::~BookToolbarCoordinator() = default;

// The base image is the active look and the alternative image the normal one; setActiveLook
// switches between them. With `disc` the active icon keeps the bright text colour and gains a
// disc, without it the icon takes the accent colour and has no disc.
void BookToolbarCoordinator::tintButton(TintedImageButton *button, const QString &icon, bool disc)
{
    const QImage image = readerToolbarIcon(icon);
    TintedImageButton::BaseImage base;
    base.image = image;
    base.tint = disc ? brightText(m_dark) : accent(m_dark);
    base.circle = disc ? TintedImageButton::Circle::disc : TintedImageButton::Circle::none;
    // The disc of the toolbar's ground, whose darkness follows the page.
    base.circleColor = PaletteColors::assetColor(QStringLiteral("PaletteCircleOver"), m_dark);
    button->setBaseImage(base);
    button->setAltImage(ImageAndTint { image, brightText(m_dark) });
    // The toolbar's own ground shows around the icon, whichever look it has.
    button->setBackgroundColor(Qt::transparent);
}

void BookToolbarCoordinator::setSurfacesDark(bool dark)
{
    // Set before the loop because tintButton reads m_dark for its colours.
    m_dark = dark;
    for (const Styled &styled : std::as_const(m_styled)) {
        // The list holds guarded pointers, so a button that has been destroyed is passed over.
        if (styled.button)
            tintButton(styled.button, styled.icon, styled.disc);
    }
}

// May be called again for the same button, as updateDrillwiseButton does: the known entry is
// replaced instead of a second one being added. It ends in the normal look, so a caller that wants
// the active one must set it afterwards.
void BookToolbarCoordinator::styleButton(TintedImageButton *button, const QString &icon, bool disc)
{
    auto known = std::find_if(m_styled.begin(), m_styled.end(), [button](const Styled &s) { return s.button == button; });
    if (known == m_styled.end())
        m_styled.append({ button, icon, disc });
    else
        *known = { button, icon, disc };
    tintButton(button, icon, disc);
    button->setText(QString());
    button->setToolTipDuration(-1);
    button->setMinimumSize(36, 32);
    button->setFocusPolicy(Qt::StrongFocus);
    setActiveLook(button, false);
}

// Accepts null, so callers can pass the content of a guarded pointer without checking it first.
void BookToolbarCoordinator::setActiveLook(TintedImageButton *button, bool active)
{
    if (!button)
        return;
    button->setUsingBaseImage(active);
    if (active && button->handledBaseImage())
        button->update();
    button->update();
}

// Needs all six buttons and wires none of them if one is missing. The more-options coordinator
// should be set by then too, since bindMoreOptionsMenu at the end returns early without it. The
// subscriptions add up in m_subscriptions, so a second call would give the same button a second
// press handler.
void BookToolbarCoordinator::setUpButtons()
{
    if (!toggleTOCButton || !searchButton || !readerPreferencesButton || !workbookButton || !drillwiseButton || !menuButton)
        return;
    QPointer<BookToolbarCoordinator> self(this);
    // Takes the press method as a member pointer, so one helper serves the buttons wired here. The
    // guarded `self` turns a press into nothing once the coordinator is gone.
    auto onPress = [this, self](TintedImageButton *button, void (BookToolbarCoordinator::*press)()) {
        button->pressed.publisher()
            .sink([self, press](const base::Unit &) {
                if (self)
                    (self.data()->*press)();
            })
            .store(m_subscriptions);
    };

    styleButton(toggleTOCButton, QStringLiteral("contents"), false);
    toggleTOCButton->setAccessibleName(tr("Contents"));
    // Comes after styleButton, which would otherwise put the button back into its normal look.
    updateTOCButton(m_tocVisible);
    onPress(toggleTOCButton, &BookToolbarCoordinator::pressContents);

    styleButton(searchButton, QStringLiteral("search"), true);
    searchButton->setToolTip(tr("Search Book"));
    searchButton->setAccessibleName(tr("Open %1 Panel").arg(tr("Search Book")));
    onPress(searchButton, &BookToolbarCoordinator::pressSearch);

    styleButton(readerPreferencesButton, QStringLiteral("preferences"), true);
    readerPreferencesButton->setToolTip(QStringLiteral("Reader Preferences"));
    readerPreferencesButton->setAccessibleName(tr("Reader Preferences"));
    onPress(readerPreferencesButton, &BookToolbarCoordinator::pressReaderPreferences);

    styleButton(workbookButton, QStringLiteral("workbook"), true);
    workbookButton->setToolTip(tr("Highlights, Notes, Bookmarks, & Flashcards"));
    workbookButton->setAccessibleName(tr("Open %1 Panel").arg(tr("Workbook")));
    onPress(workbookButton, &BookToolbarCoordinator::pressWorkbook);

    // Stays hidden, unstyled and without a press handler until updateDrillwiseButton runs; the
    // offset of the menu button has to match that.
    drillwiseButton->hide();
    m_menuButtonOffset = menuButtonOffsetWithoutDrillwise;

    styleButton(menuButton, QStringLiteral("more"), true);
    menuButton->setToolTip(tr("More Options"));
    menuButton->setAccessibleName(tr("More Options"));
    onPress(menuButton, &BookToolbarCoordinator::pressMoreOptions);

    for (TintedImageButton *button : { toggleTOCButton.data(), searchButton.data(), readerPreferencesButton.data(),
                                       workbookButton.data(), menuButton.data() })
        button->setAccessibleDescription(QString());
    showPanelButtons();
    bindMoreOptionsMenu();
}

// Can be called again whenever a panel is added. Without a panels coordinator the three buttons
// are hidden. The practice-question button is left alone, as updateDrillwiseButton decides about
// it.
void BookToolbarCoordinator::showPanelButtons()
{
    // A panel that no subsystem gives yet has no button to open it.
    BookPanelsCoordinator *panels = bookPanelsCoordinator;
    if (toggleTOCButton)
        toggleTOCButton->setVisible(panels && panels->hasContentsPanel());
    if (searchButton)
        searchButton->setVisible(panels && panels->hasDetailsPanel(TrailingPanelType::search));
    if (workbookButton)
        workbookButton->setVisible(panels && panels->hasDetailsPanel(TrailingPanelType::workbook));
}

void BookToolbarCoordinator::bindPanelState()
{
    if (!bookPanelsCoordinator)
        return;
    QPointer<BookToolbarCoordinator> self(this);
    bookPanelsCoordinator->tocVisiblePublisher()
        .sink([self](const std::optional<bool> &visible) {
            // An empty value means that the state is not known yet and leaves m_tocVisible as it
            // was. pressContents relies on this field to choose between opening and closing.
            if (self && visible)
                self->m_tocVisible = *visible;
        })
        .store(m_subscriptions);
    // The first value delivered is skipped, so the button and m_hasDrillwise stay as they are
    // until a further one arrives.
    bookPanelsCoordinator->hasDrillwise()
        .dropFirst()
        .sink([self](bool has) {
            if (!self)
                return;
            self->m_hasDrillwise = has;
            // m_hasDrillwise must be stored first, because updateDrillwiseButton combines it with
            // the argument. Without a reader coordinator the argument is false and the button is
            // hidden.
            self->updateDrillwiseButton(self->readerCoordinator && self->readerCoordinator->shouldNudgeForEachQuestion());
        })
        .store(m_subscriptions);
}

void BookToolbarCoordinator::bindMoreOptionsMenu()
{
    if (!moreOptionsMenuCoordinator)
        return;
    QPointer<BookToolbarCoordinator> self(this);
    // Holds a pointer to the member, not a copy of the function, so the command is looked up at
    // the moment of the click. It may therefore be set or replaced after this binding; an empty
    // one is skipped.
    auto forward = [self](std::function<void()> BookToolbarCoordinator::*command) {
        return [self, command](const base::Unit &) {
            if (self && (self.data()->*command))
                (self.data()->*command)();
        };
    };
    moreOptionsMenuCoordinator->showMyAccount.publisher().sink(forward(&BookToolbarCoordinator::showMyAccount)).store(m_subscriptions);
    moreOptionsMenuCoordinator->showBookHelp.publisher().sink(forward(&BookToolbarCoordinator::showBookHelp)).store(m_subscriptions);
    moreOptionsMenuCoordinator->showReaderFeedback.publisher()
        .sink([self](const base::Unit &) {
            if (self && self->readerCoordinator)
                self->readerCoordinator->showReaderFeedback();
        })
        .store(m_subscriptions);
    moreOptionsMenuCoordinator->showPrintPage.publisher().sink(forward(&BookToolbarCoordinator::showPrintPage)).store(m_subscriptions);
    moreOptionsMenuCoordinator->showReadAloud.publisher().sink(forward(&BookToolbarCoordinator::showReadAloud)).store(m_subscriptions);
}

// Changes only what the button shows and tells assistive tools. The state that pressContents
// toggles is m_tocVisible, which bindPanelState keeps up to date.
void BookToolbarCoordinator::updateTOCButton(bool visible)
{
    if (!toggleTOCButton)
        return;
    setActiveLook(toggleTOCButton, visible);
    toggleTOCButton->setProperty("accessibilityValue", visible ? 1 : 0);
    // A Qt button ignores setChecked(true) while it is not checkable, so this has to come first.
    toggleTOCButton->setCheckable(true);
    toggleTOCButton->setChecked(visible);
    // The inner text fills the placeholder: an open panel gives "Close Contents Panel", a closed
    // one "Open Contents Panel".
    toggleTOCButton->setToolTip((visible ? tr("Close %1 Panel") : tr("Open %1 Panel")).arg(tr("Contents")));
    toggleTOCButton->setAccessibleName(tr("Contents"));
    toggleTOCButton->setAccessibleDescription(QString());
}

// Shows the button only if it is enabled and the book has practice questions, and keeps
// m_menuButtonOffset in step: 86 with the button in sight, 23 without.
void BookToolbarCoordinator::updateDrillwiseButton(bool enabled)
{
    if (!drillwiseButton) {
        m_menuButtonOffset = menuButtonOffsetWithoutDrillwise;
        return;
    }
    // This method runs repeatedly, and dropping the former handler keeps it at one. With two, a
    // single click would toggle the panel twice and seem to do nothing. That is why this button
    // has its own subscription set.
    m_drillwiseSubscriptions.clear();
    styleButton(drillwiseButton, QStringLiteral("drillwise"), true);
    drillwiseButton->setToolTip(tr("Drillwise"));
    drillwiseButton->setAccessibleName(tr("Drillwise"));
    if (enabled && m_hasDrillwise) {
        drillwiseButton->show();
        QPointer<BookToolbarCoordinator> self(this);
        drillwiseButton->pressed.publisher()
            .sink([self](const base::Unit &) {
                if (self)
                    self->pressDrillwise();
            })
            .store(m_drillwiseSubscriptions);
        m_menuButtonOffset = menuButtonOffsetWithDrillwise;
    } else {
        drillwiseButton->hide();
        m_menuButtonOffset = menuButtonOffsetWithoutDrillwise;
    }
}

// Leaves the contents button out, since the contents panel opens independently of the right-hand
// one.
void BookToolbarCoordinator::resetTrailingPanelButtons()
{
    for (TintedImageButton *button : { searchButton.data(), workbookButton.data(), drillwiseButton.data() })
        setActiveLook(button, false);
}

void BookToolbarCoordinator::setTrailingPanelButtonActive(TrailingPanelType panel)
{
    // Clearing first means that at most one of the three buttons is active; `none` simply leaves
    // them all normal.
    resetTrailingPanelButtons();
    switch (panel) {
    case TrailingPanelType::search:
        setActiveLook(searchButton, true);
        break;
    case TrailingPanelType::workbook:
        setActiveLook(workbookButton, true);
        break;
    case TrailingPanelType::drillwise:
        setActiveLook(drillwiseButton, true);
        break;
    case TrailingPanelType::none:
        break;
    }
}

// Asks the split view for the opposite of m_tocVisible and does not change the field itself; the
// new value comes back through tocVisiblePublisher.
void BookToolbarCoordinator::pressContents()
{
    QPointer<BookPanelsCoordinator> panels = bookPanelsCoordinator;
    if (!panels)
        return;
    const bool visible = m_tocVisible;
    panels->splitviewVC()->splitView()->setIndexPanelVisible(!visible, true);
}

void BookToolbarCoordinator::pressSearch()
{
    if (!bookPanelsCoordinator)
        return;
    // A click on the button opens the panel ready to type in; a second closes it.
    if (bookPanelsCoordinator->trailingPanelType() == TrailingPanelType::search)
        bookPanelsCoordinator->toggleSearchPanel();
    else
        bookPanelsCoordinator->find();
}

void BookToolbarCoordinator::pressWorkbook()
{
    if (bookPanelsCoordinator)
        bookPanelsCoordinator->toggleWorkbookPanel();
}

// The subsystem's own toggle goes first if it is set. Otherwise the right side is switched
// directly, provided that the book has questions: with the drillwise panel open the target is
// `none`, with the search panel open it is `drillwise`.
void BookToolbarCoordinator::pressDrillwise()
{
    if (bookPanelsCoordinator && bookPanelsCoordinator->toggleDrillwisePanel)
        bookPanelsCoordinator->toggleDrillwisePanel();
    else if (bookPanelsCoordinator && bookPanelsCoordinator->hasDrillwiseValue())
        bookPanelsCoordinator->setTrailingVC(bookPanelsCoordinator->trailingPanelType() == TrailingPanelType::drillwise
                                                 ? TrailingPanelType::none
                                                 : TrailingPanelType::drillwise,
                                             true, false, false);
}

void BookToolbarCoordinator::pressReaderPreferences()
{
    setActiveLook(readerPreferencesButton, true);
    // Remembered so that popupsWillClose can give the keyboard focus back to this button.
    m_lastPressedButton = readerPreferencesButton.data();
    if (showReaderPreferences)
        showReaderPreferences(readerPreferencesButton);
}

void BookToolbarCoordinator::pressMoreOptions()
{
    if (!menuButton)
        return;
    setActiveLook(menuButton, true);
    m_lastPressedButton = menuButton.data();
    if (!menuButton->window() || !menuButton->isVisible())
        return;
    // The popup hangs below the button, its right edge under the button's.
    const QPointF anchor = menuButton->mapToGlobal(
        QPointF(menuButton->width() - MoreOptionsMenuCoordinator::popupSize.width(), menuButton->height()));
    if (!moreOptionsMenuCoordinator)
        return;
    // Without a printState function printing counts as unavailable and has no explaining tooltip.
    const auto print = printState ? printState() : std::pair<bool, QString> { false, QString() };
    // A row whose command no subsystem carries out yet is not offered.
    MoreOptionsMenuCoordinator::Rows rows;
    rows.readAloud = bool(showReadAloud);
    rows.print = bool(showPrintPage);
    rows.help = bool(showBookHelp);
    rows.feedback = feedbackEnabled;
    rows.account = showAccountEnabled && bool(showMyAccount);
    // showPopup adds (30, 30) to the point it is given, so the same amount is taken off here: an
    // anchor of (500, 80) is passed as (470, 50) and the popup still appears at (500, 80). Change
    // both places together.
    moreOptionsMenuCoordinator->showPopup(this, print.first, print.second, rows, anchor - QPointF(30, 30));
}

// Does not learn which popup is closing, so it resets both buttons that can open one.
void BookToolbarCoordinator::popupsWillClose()
{
    setActiveLook(readerPreferencesButton, false);
    setActiveLook(menuButton, false);
    if (m_lastPressedButton && m_lastPressedButton->window())
        m_lastPressedButton->setFocus(Qt::PopupFocusReason);
}

} // namespace pagemoor
