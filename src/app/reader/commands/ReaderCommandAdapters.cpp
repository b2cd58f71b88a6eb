/*
 * Turns the reader's page and display commands into calls on the window's navigation bar and
 * display preferences. Both adapters hold their coordinator through a QPointer, which turns null
 * when the coordinator is destroyed; a command then does nothing and a query gives its empty
 * answer (false, 0 or no value). Paired methods such as bookEnd and canGoEnd read the same slider
 * or engine, which ties what can be chosen to what the command acts on.
 */
#include "app/reader/commands/ReaderCommandAdapters.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/navigation/BookNavBarCoordinator.h"
#include "app/reader/navigation/NavBarSlider.h"
#include "app/reader/navigation/NavBarViewController.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"

#include "tessellor/bookview/ViewerBookViewController.h"

#include <algorithm>

namespace pagemoor {

NavBarNavigationCommands::NavBarNavigationCommands(BookNavBarCoordinator *coordinator)
    : m_coordinator(coordinator)
{
}

void NavBarNavigationCommands::backToPreviousPage()
{
    if (m_coordinator)
        m_coordinator->navBarVC()->backToPreviousPage();
}

bool NavBarNavigationCommands::canGoBackToPreviousPage() const
{
    // The bar's own button is the record of whether there is a page to go back to. isHidden()
    // tells of the button's own hiding, so a bar that is itself out of sight does not make the
    // command unavailable.
    auto *button = m_coordinator ? m_coordinator->navBarVC()->backToPreviousPageButton() : nullptr;
    return button && !button->isHidden();
}

void NavBarNavigationCommands::showGoToPage()
{
    if (m_coordinator)
        m_coordinator->showGoToPage();
}

bool NavBarNavigationCommands::canGoToPage() const
{
    // A book without page labels has no page to type: its sheet would go nowhere.
    auto *bar = m_coordinator ? m_coordinator->navBarVC() : nullptr;
    return bar && bar->bookViewModel && bar->bookViewModel->hasPageLabels();
}

void NavBarNavigationCommands::bookHome()
{
    // The slider works in fractions of the book: 0 is its start and 1, in bookEnd, its end.
    if (auto *slider = m_coordinator ? m_coordinator->navBarVC()->bookLocationSlider() : nullptr)
        slider->moveTo(0);
}

void NavBarNavigationCommands::bookEnd()
{
    if (auto *slider = m_coordinator ? m_coordinator->navBarVC()->bookLocationSlider() : nullptr)
        slider->moveTo(1);
}

bool NavBarNavigationCommands::canGoHome() const
{
    auto *slider = m_coordinator ? m_coordinator->navBarVC()->bookLocationSlider() : nullptr;
    // At fraction 0 there is nothing before the place shown; at 0.25 both this and canGoEnd hold.
    // With no slider both are false.
    return slider && slider->fraction() > 0;
}

bool NavBarNavigationCommands::canGoEnd() const
{
    auto *slider = m_coordinator ? m_coordinator->navBarVC()->bookLocationSlider() : nullptr;
    return slider && slider->fraction() < 1;
}

void NavBarNavigationCommands::addBookmark()
{
    if (m_coordinator)
        m_coordinator->navBarVC()->addBookmark();
}

PreferencesDisplayCommands::PreferencesDisplayCommands(PreferencesCoordinator *coordinator)
    : m_coordinator(coordinator)
{
}

void PreferencesDisplayCommands::toggleFitToWidth()
{
    if (m_coordinator)
        m_coordinator->toggleFitToWidth();
}

void PreferencesDisplayCommands::toggleFitToHeight()
{
    if (m_coordinator)
        m_coordinator->toggleFitToHeight();
}

void PreferencesDisplayCommands::toggleDoublePage()
{
    if (m_coordinator)
        m_coordinator->toggleDoublePage();
}

std::optional<bool> PreferencesDisplayCommands::isDoublePageOn() const
{
    // No value means that there is nothing to ask, which a caller can tell from a double page that
    // is off.
    return m_coordinator ? m_coordinator->isDoublePageOn() : std::nullopt;
}

void PreferencesDisplayCommands::toggleContinuousScrolling()
{
    if (m_coordinator)
        m_coordinator->toggleContinuousScrolling();
}

void PreferencesDisplayCommands::actualSize()
{
    ReaderViewModel *model = m_coordinator ? m_coordinator->readerViewModel() : nullptr;
    auto *engine = model ? model->navigationProtocol() : nullptr;
    if (!engine)
        return;
    // Resizable text goes before zoom, and the target is brought into the engine's range: with a
    // smallest scale of 1.5, 1.0 becomes 1.5.
    if (engine->canResizeText())
        model->setTextSize(std::clamp(actualTextSize, engine->minTextSize(), engine->maxTextSize()));
    else if (engine->canScale())
        model->setScale(std::clamp(actualScale, engine->minScale(), engine->maxScale()));
}

bool PreferencesDisplayCommands::canActualSize() const
{
    ReaderViewModel *model = m_coordinator ? m_coordinator->readerViewModel() : nullptr;
    auto *engine = model ? model->navigationProtocol() : nullptr;
    if (!engine)
        return false;
    // A text size of -1 keeps the command off, and so does 4, the actual size itself; 6 turns it
    // on.
    if (engine->canResizeText())
        return engine->textSize() != -1 && engine->textSize() != actualTextSize;
    return engine->canScale() && engine->scale() != actualScale;
}

void PreferencesDisplayCommands::setPageColor(int mode)
{
    if (m_coordinator)
        m_coordinator->selectContentMode(mode);
}

int PreferencesDisplayCommands::pageColor() const
{
    return m_coordinator ? m_coordinator->selectedContentMode() : 0;
}

bool PreferencesDisplayCommands::hasPageColors() const
{
    auto *engine = m_coordinator ? m_coordinator->tessellorBookVC() : nullptr;
    return engine && engine->contentControls();
}

void PreferencesDisplayCommands::showReaderPreferences(QWidget *parentWindow)
{
    if (m_coordinator)
        m_coordinator->showReaderPreferences(ReaderPreferencesTab::display, nullptr, parentWindow, nullptr);
}

} // namespace pagemoor
