/*
 * Maps a storyboard case to the text that names it in log lines and exception messages; the scene
 * registry is keyed by the number of the case, so these strings take no part in finding a scene.
 */
#include "app/shell/storyboards/AppStoryboard.h"

namespace pagemoor {

QString storyboardName(AppStoryboard storyboard)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a case added to AppStoryboard without a name here.
    switch (storyboard) {
    case AppStoryboard::About:
        return QStringLiteral("About");
    case AppStoryboard::Auth:
        return QStringLiteral("Auth");
    case AppStoryboard::Book:
        return QStringLiteral("Book");
    case AppStoryboard::Drillwise:
        return QStringLiteral("Drillwise");
    case AppStoryboard::Common:
        return QStringLiteral("Common");
    case AppStoryboard::FigureViewer:
        return QStringLiteral("FigureViewer");
    case AppStoryboard::Flashcards:
        return QStringLiteral("Flashcards");
    case AppStoryboard::Gutter:
        return QStringLiteral("Gutter");
    case AppStoryboard::Home:
        return QStringLiteral("Home");
    case AppStoryboard::Highlighters:
        return QStringLiteral("Highlighters");
    case AppStoryboard::Library:
        return QStringLiteral("Library");
    case AppStoryboard::LibrarySearch:
        return QStringLiteral("LibrarySearch");
    case AppStoryboard::Main:
        return QStringLiteral("Main");
    case AppStoryboard::Navbar:
        return QStringLiteral("Navbar");
    case AppStoryboard::OnBoarding:
        return QStringLiteral("OnBoarding");
    case AppStoryboard::Preferences:
        return QStringLiteral("Preferences");
    case AppStoryboard::Print:
        return QStringLiteral("Print");
    case AppStoryboard::ReadAloud:
        return QStringLiteral("ReadAloud");
    case AppStoryboard::Search:
        return QStringLiteral("Search");
    case AppStoryboard::TOC:
        return QStringLiteral("TOC");
    case AppStoryboard::TOS:
        return QStringLiteral("TOS");
    case AppStoryboard::ViewPanel:
        return QStringLiteral("ViewPanel");
    case AppStoryboard::Workbook:
        return QStringLiteral("Workbook");
    }
    // Reached only by a value that matches no enumerator, such as one cast from 23, since the
    // cases run from 0 (About) to 22 (Workbook); the result is then a null QString.
    return QString();
}

} // namespace pagemoor
