#pragma once

#include "app/reader/commands/BookMenuViewController.h"

#include <QPointer>

namespace pagemoor {

class BookNavBarCoordinator;
class PreferencesCoordinator;

// The page commands through the window's navigation bar.
class NavBarNavigationCommands : public ReaderNavigationCommands
{
public:
    explicit NavBarNavigationCommands(BookNavBarCoordinator *coordinator);

    void backToPreviousPage() override;
    bool canGoBackToPreviousPage() const override;
    void showGoToPage() override;
    bool canGoToPage() const override;
    void bookHome() override;
    void bookEnd() override;
    bool canGoHome() const override;
    bool canGoEnd() const override;
    void addBookmark() override;

private:
    QPointer<BookNavBarCoordinator> m_coordinator;
};

// The display commands through the window's display preferences.
class PreferencesDisplayCommands : public ReaderDisplayCommands
{
public:
    // The text size the book's text shows at its own size, and the zoom of
    // a page at its own size.
    static constexpr int actualTextSize = 4;
    static constexpr double actualScale = 1.0;

    explicit PreferencesDisplayCommands(PreferencesCoordinator *coordinator);

    void toggleFitToWidth() override;
    void toggleFitToHeight() override;
    void toggleDoublePage() override;
    std::optional<bool> isDoublePageOn() const override;
    void toggleContinuousScrolling() override;
    void actualSize() override;
    bool canActualSize() const override;
    void setPageColor(int mode) override;
    int pageColor() const override;
    bool hasPageColors() const override;
    void showReaderPreferences(QWidget *parentWindow) override;

private:
    QPointer<PreferencesCoordinator> m_coordinator;
};

} // namespace pagemoor
