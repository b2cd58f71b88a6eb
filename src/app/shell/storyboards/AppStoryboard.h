#pragma once

#include <QString>

#include <array>

namespace pagemoor {

// The groups in which the application's screens are made, one per area of
// the interface. A screen's controller is asked for by its class name from
// the group its owner chooses (see Storyboard).
enum class AppStoryboard {
    About = 0,
    Auth,
    Book,
    Drillwise,
    Common,
    FigureViewer,
    Flashcards,
    Gutter,
    Home,
    Highlighters,
    Library,
    LibrarySearch,
    Main,
    Navbar,
    OnBoarding,
    Preferences,
    Print,
    ReadAloud,
    Search,
    TOC,
    TOS,
    ViewPanel,
    Workbook,
};

// The group's name: "About", "Auth", ... "Workbook".
QString storyboardName(AppStoryboard storyboard);

// Every group, in declaration order.
inline constexpr std::array<AppStoryboard, 23> allStoryboards = {
    AppStoryboard::About,        AppStoryboard::Auth,     AppStoryboard::Book,
    AppStoryboard::Drillwise,    AppStoryboard::Common,   AppStoryboard::FigureViewer,
    AppStoryboard::Flashcards,   AppStoryboard::Gutter,   AppStoryboard::Home,
    AppStoryboard::Highlighters, AppStoryboard::Library,  AppStoryboard::LibrarySearch,
    AppStoryboard::Main,         AppStoryboard::Navbar,   AppStoryboard::OnBoarding,
    AppStoryboard::Preferences,  AppStoryboard::Print,    AppStoryboard::ReadAloud,
    AppStoryboard::Search,       AppStoryboard::TOC,      AppStoryboard::TOS,
    AppStoryboard::ViewPanel,    AppStoryboard::Workbook,
};

} // namespace pagemoor
