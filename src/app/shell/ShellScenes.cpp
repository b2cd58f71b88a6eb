/*
 * Records which storyboard each of the shell's and the views kit's controllers belongs to. A
 * controller is listed once, under one storyboard, and code that wants an instance names the
 * controller type together with a storyboard, as SSOLoginViewController does for its progress
 * indicator.
 */
#include "app/shell/ShellScenes.h"

#include "app/shell/AskQuestionThreeViewController.h"
#include "app/shell/AskQuestionVerticalViewController.h"
#include "app/shell/AskQuestionViewController.h"
#include "app/shell/CornerMessageViewController.h"
#include "app/shell/LaunchViewController.h"
#include "app/shell/LoadingViewController.h"
#include "app/shell/PopupPanelViewController.h"
#include "app/shell/SSOLoginViewController.h"
#include "app/shell/SheetTitlebarViewController.h"
#include "app/shell/StoryboardScenes.h"
#include "app/shell/SwiftUIHostViewController.h"
#include "app/views/InfoViewController.h"
#include "app/views/NoArrowTooltipViewController.h"
#include "app/views/NoArrowTwoTooltipViewController.h"
#include "app/views/NoScrollStackViewController.h"
#include "app/views/OneButtonViewController.h"
#include "app/views/PanelPaneViewController.h"
#include "app/views/ProgressIndicatorView.h"
#include "app/views/ProgressIndicatorViewController.h"
#include "app/views/RoundWrapperViewController.h"
#include "app/views/SingleButtonViewController.h"
#include "app/views/SingleStringViewController.h"
#include "app/views/StackViewController.h"
#include "app/views/TabbedViewController.h"

namespace ShellScenes {

// Has to run before the first screen is asked for from a storyboard. A new controller needs its
// own line here, under the storyboard its callers will name; moving an entry means changing those
// callers as well.
void registerScenes()
{
    using S = StoryboardScenes;

    // The shell's own screens and presenters.
    S::registerScene<LaunchViewController>(AppStoryboard::Main);
    S::registerScene<LoadingViewController>(AppStoryboard::Library);
    // The link wait screen is listed under Auth, while the indicator it embeds comes from Common,
    // so that screen draws on two storyboards.
    S::registerScene<SSOLoginViewController>(AppStoryboard::Auth);
    S::registerScene<CornerMessageViewController>(AppStoryboard::Common);
    S::registerScene<PopupPanelViewController>(AppStoryboard::Common);
    // The three question layouts are separate controller types, so each needs an entry of its own.
    S::registerScene<AskQuestionViewController>(AppStoryboard::Common);
    S::registerScene<AskQuestionThreeViewController>(AppStoryboard::Common);
    S::registerScene<AskQuestionVerticalViewController>(AppStoryboard::Common);
    S::registerScene<SheetTitlebarViewController>(AppStoryboard::Common);
    S::registerScene<SwiftUIHostViewController>(AppStoryboard::OnBoarding);

    // The views kit's controllers, which every subsystem asks for.
    S::registerScene<NoArrowTooltipViewController>(AppStoryboard::Common);
    S::registerScene<NoArrowTwoTooltipViewController>(AppStoryboard::Common);
    S::registerScene<NoScrollStackViewController>(AppStoryboard::Common);
    S::registerScene<OneButtonViewController>(AppStoryboard::Common);
    S::registerScene<ProgressIndicatorViewController>(AppStoryboard::Common);
    S::registerScene<RoundWrapperViewController>(AppStoryboard::Common);
    S::registerScene<SingleButtonViewController>(AppStoryboard::Common);
    S::registerScene<SingleStringViewController>(AppStoryboard::Common);
    S::registerScene<StackViewController>(AppStoryboard::Common);
    S::registerScene<TabbedViewController>(AppStoryboard::Common);
    // This controller and the next come from the views kit too, but they are listed under
    // Highlighters and Navbar, so asking Common for them would not match their entries.
    S::registerScene<PanelPaneViewController>(AppStoryboard::Highlighters);
    S::registerScene<InfoViewController>(AppStoryboard::Navbar);
}

} // namespace ShellScenes
