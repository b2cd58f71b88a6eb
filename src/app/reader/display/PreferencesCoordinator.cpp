/*
 * Carries reader settings between the Display pages and the reader's view model, and assembles the
 * preferences sheet around those pages. bindContinuousScrolling starts the wiring: channels are
 * seeded from the open book and then bound, so that later sends count as user choices. Values
 * coming back from the reader land in separate published properties. The toggles first ask the
 * engine what the book can do, and mostly do nothing when it cannot. The Display pages are made
 * once, on first use, and are lent to each new sheet, so the previous sheet has to be closed
 * first.
 */
#include "app/reader/display/PreferencesCoordinator.h"

#include "app/reader/BookViewController.h"

#include "app/highlights/HighlightersCoordinator.h"
#include "app/highlights/ManageHighlightersViewController.h"

#include "app/reader/BookState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/display/ContentControlsViewController.h"
#include "app/reader/display/ReaderOptionsViewController.h"
#include "app/reader/display/ReaderPreferencesViewController.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/views/containers/PreferencesTabViewController.h"
#include "app/style/AppearanceService.h"

#include "app/reader/ReaderCoordinator.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace pagemoor {

// The row found is cast straight to FontName, so the order of this list must follow the
// enumeration: "Modern" is row 3 and gives the value 3. The match is case-sensitive, and text not
// in the list gives nominal.
FontName fontNameOfItem(const QString &fontItem)
{
    static const QStringList items { QStringLiteral("Default font"), QStringLiteral("SansSerif"),
                                     QStringLiteral("Old Style"),    QStringLiteral("Modern"),
                                     QStringLiteral("Humanist"),     QStringLiteral("Monospace"),
                                     QStringLiteral("Open Dyslexic") };
    const int row = items.indexOf(fontItem);
    return row < 0 ? FontName::nominal : static_cast<FontName>(row);
}

// Takes the first installed family from the row of `name` and falls back to the application's font
// when none is installed. The rows are indexed by FontName's value, so they need the same order as
// the items in fontNameOfItem.
QFont menuFont(FontName name)
{
    // First and second choice of each font, then the families a Linux
    // desktop usually has for the same style.
    static const QStringList choices[] = {
        {},
        { QStringLiteral("Helvetica"), QStringLiteral("Avenir-Book"), QStringLiteral("DejaVu Sans"),
          QStringLiteral("Liberation Sans") },
        { QStringLiteral("Palatino"), QStringLiteral("Palatino-Roman"), QStringLiteral("TeX Gyre Pagella"),
          QStringLiteral("P052"), QStringLiteral("DejaVu Serif") },
        { QStringLiteral("Georgia"), QStringLiteral("Didot"), QStringLiteral("Gelasio"),
          QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif") },
        { QStringLiteral("Arial"), QStringLiteral("GillSans"), QStringLiteral("Liberation Sans"),
          QStringLiteral("DejaVu Sans") },
        { QStringLiteral("Andale Mono"), QStringLiteral("Courier"), QStringLiteral("DejaVu Sans Mono"),
          QStringLiteral("Liberation Mono") },
        { QStringLiteral("OpenDyslexic-Regular"), QStringLiteral("OpenDyslexic") },
    };
    // Made on the first call and kept, so a later change of the application font does not reach
    // this fallback.
    static const QFont systemFont = [] {
        QFont font = QGuiApplication::font();
        font.setPointSizeF(14);
        return font;
    }();
    const int row = int(name);
    // Guards the array against a value outside the enumeration. Row 0 passes this test, but its
    // list is empty, so the loop finds nothing and the default font also ends at the fallback.
    if (row < 0 || row >= int(std::size(choices)))
        return systemFont;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : choices[row]) {
        if (families.contains(family, Qt::CaseInsensitive)) {
            QFont font(family);
            font.setPointSizeF(14);
            return font;
        }
    }
    return systemFont;
}

PreferencesCoordinator::PreferencesCoordinator(bool isEPUB, bool isSideloaded, Links links, QObject *parent)
    : QObject(parent)
    , isEPUB(isEPUB)
    , isSideloaded(isSideloaded)
    , m_links(std::move(links))
{
    // No value means that there is no engine or no facing-page choice, and the property then
    // starts as off.
    doublePage.set(isDoublePageOn().value_or(false));
}

PreferencesCoordinator::~PreferencesCoordinator() = default;

ReaderCoordinator *PreferencesCoordinator::readerCoordinator() const
{
    return m_links.readerCoordinator;
}

void PreferencesCoordinator::bindContinuousScrolling()
{
    auto *reader = readerViewModel();
    if (reader)
        reader->bindContinuousScrolling(continuousScrollIsOn.publisher());
    // Stays off unless the engine can change continuous scrolling, so a stored choice is not read
    // for a book that cannot use it.
    bool on = false;
    if (reader && reader->navigationProtocol() && reader->navigationProtocol()->canSetContinuousScroll())
        on = reader->bookContinuousScrolling();
    // Primes the binding, which applies only the values after this one.
    continuousScrollIsOn.send(on);
    bindSettings();
}

// Seeds each channel with the book's present value before binding it. The order matters: bound
// first, the reader would receive the seed as if the user had just chosen it.
void PreferencesCoordinator::bindSettings()
{
    QPointer<PreferencesCoordinator> self(this);
    auto *reader = readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;

    ccTextSize.send(engine ? engine->textSize() : 1);
    if (reader)
        // The size just sent is the book view's own: only later choices are applied.
        reader->bindTextSizeSelection(ccTextSize.publisher().dropFirst());

    // Only the path's item carries the font, and selectFont below receives just that. Without a
    // reader the first item is taken.
    selectedFontPath.send(FontPath { reader ? reader->bookContentFont() : 0, 0 });
    if (reader) {
        QPointer<ReaderViewModel> weakReader(reader);
        // These subscriptions are kept by the reader, not by this coordinator. Clearing them first
        // means that binding the same reader again replaces the old sinks, where otherwise one
        // choice would be applied twice.
        reader->fontSelectionSubscriptions.clear();
        selectedFontPath.publisher().dropFirst().sink([weakReader](const FontPath &path) {
            if (weakReader)
                weakReader->selectFont(path.item);
        }).store(reader->fontSelectionSubscriptions);
        // Cleared for the same reason as the font's set. The reset sink has no dropFirst, because
        // nothing is sent as a seed on this channel here.
        reader->resetToDefaultSubscriptions.clear();
        resetToDefault.publisher().sink([weakReader](const base::Unit &) {
            if (weakReader)
                weakReader->resetContentSettings();
        }).store(reader->resetToDefaultSubscriptions);

        // A change to the content settings in the reader becomes a reload request, which makes an
        // open page redraw from the stored values.
        reader->_contentControlsChanged.publisher().sink([self](const base::Unit &) {
            if (self)
                self->reloadNeeded.send(base::Unit {});
        }).store(m_subscriptions);

        // From here the flow is reversed, from reader to coordinator. The size goes to
        // publishedTextSize and not to ccTextSize, since the latter would send it back to the
        // reader as a new choice.
        reader->publishedTextSize.publisher().sink([self](int size) {
            if (self)
                self->publishedTextSize.set(size);
        }).store(m_subscriptions);
        reader->continuousScrollingIsOn().sink([self](bool on) {
            if (self)
                self->publishedContinuousScrolling.set(on);
        }).store(m_subscriptions);
        reader->publishedPrefersFacingPages.publisher().sink([self](bool on) {
            if (self)
                self->publishedPrefersFacingPages.set(on);
        }).store(m_subscriptions);
        reader->publishedFitToWidth.publisher().sink([self](bool on) {
            if (self)
                self->publishedFitToWidth.set(on);
        }).store(m_subscriptions);
        reader->publishedFitToHeight.publisher().sink([self](bool on) {
            if (self)
                self->publishedFitToHeight.set(on);
        }).store(m_subscriptions);
        reader->publishedScale.publisher().sink([self](double scale) {
            if (self)
                self->publishedScale.set(scale);
        }).store(m_subscriptions);
    }

    // The stored page mode, margin and line height are optional; a book without them starts at
    // false or 0. Unlike the text size, these publishers are passed on whole, so treatment of the
    // first value is left to the reader's bind methods.
    ccPaginated.send(reader ? reader->bookContentPaginated().value_or(false) : false);
    if (reader)
        reader->bindPaginated(ccPaginated.publisher());
    ccMargin.send(reader ? reader->bookContentMargin().value_or(0) : 0);
    if (reader)
        reader->bindMargin(ccMargin.publisher());
    ccLineHeight.send(reader ? reader->bookContentLineHeight().value_or(0) : 0);
    if (reader)
        reader->bindLineHeight(ccLineHeight.publisher());
    // The read-aloud language is mirrored once read aloud is part of the window.
}

// Gives 0 when the engine, its content controls or the reader is absent, when the controls are
// disabled, and when no mode is stored. A caller therefore cannot tell these cases from a stored
// 0.
int PreferencesCoordinator::currentContentMode() const
{
    auto *engine = tessellorBookVC();
    auto *controls = engine ? engine->contentControls() : nullptr;
    if (!controls || !controls->areContentControlsEnabled())
        return 0;
    auto *reader = readerViewModel();
    return reader ? reader->bookContentMode().value_or(0) : 0;
}

// `mode` counts only for an EPUB that does not follow the display. When it follows, the
// application's appearance decides: mode 2 passed in while the application is dark sends 1. Other
// books send 0.
void PreferencesCoordinator::updateFollowAppearance(int mode)
{
    int shown = mode;
    if (!isEPUB) {
        shown = 0;
    } else {
        const auto state = bookState();
        // A missing book state counts as following the display.
        const bool follows = !state || state->followDisplayForBackgroundColor();
        if (follows)
            shown = AppearanceService::instance().isDark() ? 1 : 0;
    }
    preferredContentMode.send(shown);
}

// Returns minimum, current and maximum in that order, all 0 without an engine. With content
// controls the values are positions 1 to 11; otherwise they are the engine's own sizes.
std::tuple<double, double, double> PreferencesCoordinator::textSizeRange() const
{
    auto *reader = readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    if (!engine)
        return { 0, 0, 0 };
    if (engine->contentControls()) {
        const int size = engine->textSize();
        // The engine reports -1 when no size is set, and position 4 is shown for it, the same as
        // unsetPosition in the content controls page.
        return { 1, size == -1 ? 4 : size, 11 };
    }
    return { double(engine->minTextSize()), double(engine->textSize()), double(engine->maxTextSize()) };
}

// Splits the range into about ten steps with integer division, and never returns less than 1. A
// range of 1 to 11 gives 1, 50 to 300 gives 25, and 5 to 9 would give 0 but is raised to 1, so a
// step always moves.
int PreferencesCoordinator::textSizeStep(int minimum, int maximum)
{
    return std::max(1, (maximum - minimum) / 10);
}

// Computes the size only and applies nothing. Negative `steps` make the text smaller, and the
// result stays in range: from position 10, three steps up in 1 to 11 give 13, which is cut to 11.
std::optional<int> PreferencesCoordinator::steppedTextSize(int steps) const
{
    auto *reader = readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    if (!engine || !engine->canResizeText())
        return std::nullopt;
    const auto [minimum, current, maximum] = textSizeRange();
    // std::clamp requires that the minimum does not exceed the maximum, so a reversed range must
    // be turned away before it is reached.
    if (maximum < minimum || minimum < 0)
        return std::nullopt;
    const int step = textSizeStep(int(minimum), int(maximum));
    return std::clamp(int(current) + steps * step, int(minimum), int(maximum));
}

void PreferencesCoordinator::toggleFitToWidth()
{
    toggleFit(true);
}

void PreferencesCoordinator::toggleFitToHeight()
{
    toggleFit(false);
}

// Switching a fit off means keeping the scale it produced as an explicit one, so the setting has a
// definite value to go on with. Switching it on is left to applyFit.
void PreferencesCoordinator::toggleFit(bool width)
{
    auto *reader = readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    if (!engine || !(width ? engine->canFitToWidth() : engine->canFitToHeight()))
        return;
    const auto state = bookState();
    if (width ? engine->isFitToWidth() : engine->isFitToHeight()) {
        // Without scaling there is nothing to put in place of the fit, so it stays on.
        if (!engine->canScale())
            return;
        const double scale = engine->scale();
        reader->setScale(scale);
        // The reader is changed even when there is no book state; only the record in the book is
        // skipped.
        if (state)
            state->setScale(scale);
        return;
    }
    applyFit(width);
}

// Tests the capability itself, so it does not depend on a check by the caller. The book state
// records which fit was chosen, not the scale it led to.
void PreferencesCoordinator::applyFit(bool width)
{
    auto *reader = readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    if (!engine || !(width ? engine->canFitToWidth() : engine->canFitToHeight()))
        return;
    const auto state = bookState();
    if (width) {
        reader->fitToWidth();
        if (state)
            state->setFitWidth();
    } else {
        reader->fitToHeight();
        if (state)
            state->setFitHeight();
    }
}

// No value means that the book offers no choice, which differs from false, meaning off. Callers
// here turn both into false with value_or.
std::optional<bool> PreferencesCoordinator::isDoublePageOn() const
{
    auto *reader = readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    if (!engine)
        return std::nullopt;
    // Content controls are asked first, and they answer from the stored page mode. A book that is
    // not reflowable is reported as off whatever is stored.
    if (engine->contentControls())
        return engine->isBookReflowable() ? reader->bookContentPaginated().value_or(false) : false;
    if (engine->canSetFacingPages())
        return engine->preferFacingPages();
    return std::nullopt;
}

void PreferencesCoordinator::toggleDoublePage()
{
    auto *reader = readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    if (!engine)
        return;
    if (engine->contentControls()) {
        // The channel's own value is the state being flipped, and the send also drives the reader
        // through the binding made in bindSettings. doublePage can follow at once because the new
        // value is already known.
        ccPaginated.send(!ccPaginated.value());
        doublePage.set(ccPaginated.value());
        return;
    }
    if (!engine->canSetFacingPages())
        return;
    reader->setPrefersFacingPages(!engine->preferFacingPages());
    QPointer<PreferencesCoordinator> self(this);
    // Read back on the next pass of the event loop, so doublePage shows what the engine then
    // reports and not merely what was asked for. With `this` as context, the timer does not fire
    // after the coordinator is destroyed.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->doublePage.set(self->isDoublePageOn().value_or(false));
    });
}

void PreferencesCoordinator::toggleContinuousScrolling()
{
    auto *reader = readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    if (!engine || !reader->canBookContinuousScroll)
        return;
    // Taken before double page is touched, so the value sent at the end is the opposite of the
    // state at the time of the call.
    const bool current = engine->canSetContinuousScroll() ? reader->bookContinuousScrolling() : false;
    // Continuous scrolling and double page are never on together.
    if (isDoublePageOn().value_or(false) && !current)
        toggleDoublePage();
    continuousScrollIsOn.send(!current);
}

// The first call connects the page to the engine and reader of that moment; later calls return the
// same page without configuring it again. view() comes first so that the widgets are loaded before
// configure.
ReaderOptionsViewController *PreferencesCoordinator::readerOptionsVC()
{
    if (!m_readerOptionsVC) {
        m_readerOptionsVC = std::make_unique<ReaderOptionsViewController>();
        m_readerOptionsVC->view();
        m_readerOptionsVC->configure(tessellorBookVC(), this, readerViewModel());
    }
    return m_readerOptionsVC.get();
}

// Made and connected once, like the reader options page. The coordinator owns it, and callers
// receive a plain pointer that they must not delete.
ContentControlsViewController *PreferencesCoordinator::contentControlsVC()
{
    if (!m_contentControlsVC) {
        m_contentControlsVC = std::make_unique<ContentControlsViewController>();
        m_contentControlsVC->view();
        m_contentControlsVC->populate(tessellorBookVC(), this, bookState(), readerCoordinator());
    }
    return m_contentControlsVC.get();
}

// Goes through the page's button, so a mode chosen elsewhere takes the same path as a click. The
// page is created if it has not been shown yet.
void PreferencesCoordinator::selectContentMode(int mode)
{
    contentControlsVC()->selectMode(mode);
}

int PreferencesCoordinator::selectedContentMode()
{
    return contentControlsVC()->currentMode();
}

// Looks at the members and not at the accessors, which would create a page just to tell it that it
// has disappeared.
void PreferencesCoordinator::containerDidDisappear()
{
    if (m_contentControlsVC)
        m_contentControlsVC->viewDidDisappear();
    if (m_readerOptionsVC)
        m_readerOptionsVC->viewDidDisappear();
}

// Collects the available pages, makes one tab for each, selects the requested one and shows the
// sheet. The old sheet goes before the pages are fetched, because both sheets would use the same
// page widgets.
void PreferencesCoordinator::showReaderPreferences(ReaderPreferencesTab tab, QObject *presenterDelegate,
                                                   QWidget *parentWindow, QObject *anchorView)
{
    // The user's highlighters, when there are any to manage: the panel is
    // configured before the sheet is built.
    HighlightersCoordinator *highlighters = readerCoordinator() ? readerCoordinator()->highlightersCoordinator() : nullptr;
    ManageHighlightersViewController *manage = nullptr;
    if (highlighters && highlighters->highlighterListViewModel) {
        manage = highlighters->manageHighlightersVC();
        manage->configure(highlighters->showFastHighlighters, highlighters, highlighters->highlighterListViewModel);
    }
    if (auto *engine = tessellorBookVC())
        engine->clearTextSelection();
    // The sheet before (closed, if it is still up) gives its pages back first.
    if (m_readerPreferencesVC)
        m_readerPreferencesVC->close();
    m_readerPreferencesVC.reset();
    QWidget *display = nullptr;
    if (tessellorBookVC() && tessellorBookVC()->contentControls()) {
        // A page kept from an earlier showing redraws from the stored values here. One that does
        // not exist yet is populated when contentControlsVC creates it on the next line.
        reloadNeeded.send(base::Unit {});
        display = contentControlsVC()->view();
    } else {
        auto *options = readerOptionsVC();
        if (tessellorBookVC()) {
            options->updateControls();
            const auto book = tessellorBookVC()->book();
            // A missing book is laid out like any format other than PDF.
            if (book && book->contentKind() == tessellor::QNContentKind::pdf)
                options->layoutPDFGroups();
            else
                options->layoutGroups();
        }
        display = options->view();
    }
    struct Entry
    {
        // Page widgets are owned elsewhere, and the QPointer turns null if one is destroyed.
        QPointer<QWidget> page;
        QString title;
        std::function<void()> newCallback;
        ReaderPreferencesTab tab;
    };
    std::vector<Entry> entries;
    entries.push_back({ display, QCoreApplication::translate("PreferencesCoordinator", "Display"), {},
                        ReaderPreferencesTab::display });
    if (manage)
        entries.push_back({ manage->view(), QCoreApplication::translate("PreferencesCoordinator", "Highlighters"), {},
                            ReaderPreferencesTab::highlighters });
    if (drillwisePreferencesView) {
        std::function<void()> callback;
        const QString seenKey = QStringLiteral("UserHasSeenDrillwisePreferences");
        const auto store = dependency<AnonymousUserStorageEntityClient>();
        // The callback that records the page as seen is attached only while the stored flag is
        // false and the sheet opens on another tab. It captures the store and key by value, since
        // it may run after this method returns.
        if (tab != ReaderPreferencesTab::drillwise && !store.getBool(seenKey))
            callback = [store, seenKey] { store.setBool(true, seenKey); };
        entries.push_back({ drillwisePreferencesView, QCoreApplication::translate("PreferencesCoordinator", "Drillwise"),
                            callback, ReaderPreferencesTab::drillwise });
    }

    auto sheet = std::make_unique<ReaderPreferencesViewController>();
    sheet->view();
    sheet->bookToolbarCoordinator = presenterDelegate;
    // The reader's commands typed while the sheet is up go to the reader's menu target.
    Q_UNUSED(anchorView);
    sheet->bookMenuViewController = readerCoordinator() ? readerCoordinator()->bookViewController() : nullptr;
    sheet->preferencesCoordinator = this;
    sheet->parentWindow = parentWindow;
    std::vector<std::unique_ptr<PreferencesTabViewController>> tabs;
    std::vector<QPointer<QWidget>> pages;
    // Stays 0, the Display page, when the requested tab has no entry, for example when
    // highlighters are asked for but there is no panel for them.
    int selected = 0;
    // Tabs and pages are filled in the same pass, so an index means the same entry in both lists
    // and in `selected`.
    for (int i = 0; i < int(entries.size()); ++i) {
        auto button = std::make_unique<PreferencesTabViewController>();
        button->view();
        button->configure(sheet.get(), i, int(entries.size()), entries[size_t(i)].title, std::nullopt,
                          entries[size_t(i)].newCallback, false);
        tabs.push_back(std::move(button));
        pages.push_back(entries[size_t(i)].page);
        if (entries[size_t(i)].tab == tab)
            selected = i;
    }
    // selectTab refers to a tab by index, so the lists must be handed over before it is called.
    sheet->setTabs(std::move(tabs), std::move(pages));
    sheet->layoutTabs();
    sheet->selectTab(selected);
    m_readerPreferencesVC = std::move(sheet);
    if (manage) {
        // The panel's sheets are presented by the preferences sheet.
        manage->setPresenterDelegate(m_readerPreferencesVC->sheetTitlebarViewController());
        manage->bindHighlighters();
        manage->reloadRows();
    }
    // The close callback can outlive this sheet, which the next call to this method destroys. The
    // QPointer is then null and the callback does nothing.
    QPointer<ReaderPreferencesViewController> shown(m_readerPreferencesVC.get());
    m_readerPreferencesVC->sheetTitlebarViewController()->show(parentWindow, m_readerPreferencesVC.get(), [shown] {
        if (shown)
            shown->close();
    });
}

} // namespace pagemoor
