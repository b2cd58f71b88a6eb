/*
 * Fills the scene registry with the controllers of the shell and the views kit, one registration
 * per class. StoryboardScenes runs it on the registry's first use, so these scenes are in place
 * before a lookup is answered or a subsystem's own scene is added. The group given here has to be
 * the one the owner opens its Storyboard with, because a lookup searches a single group.
 */
#include "app/shell/storyboards/ShellScenes.h"

#include "app/shell/launch/LaunchViewController.h"
#include "app/shell/launch/LoadingViewController.h"
#include "app/shell/launch/SSOLoginViewController.h"
#include "app/shell/popups/CornerMessageViewController.h"
#include "app/shell/popups/PopupPanelViewController.h"
#include "app/shell/questions/AskQuestionThreeViewController.h"
#include "app/shell/questions/AskQuestionVerticalViewController.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/storyboards/StoryboardScenes.h"
#include "app/shell/storyboards/SwiftUIHostViewController.h"
#include "app/views/containers/NoScrollStackViewController.h"
#include "app/views/containers/OneButtonViewController.h"
#include "app/views/containers/PanelPaneViewController.h"
#include "app/views/containers/RoundWrapperViewController.h"
#include "app/views/containers/SingleButtonViewController.h"
#include "app/views/containers/SingleStringViewController.h"
#include "app/views/containers/StackViewController.h"
#include "app/views/containers/TabbedViewController.h"
#include "app/views/popovers/InfoViewController.h"
#include "app/views/popovers/NoArrowTooltipViewController.h"
#include "app/views/popovers/NoArrowTwoTooltipViewController.h"
#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

namespace pagemoor {

namespace ShellScenes {

// Each call stores a factory; no controller is constructed until one is asked for. The bundle is
// left at its default, framework, which is the first place a Storyboard tries. Running this again
// would replace the entries under the same identifiers, not add duplicates.
void registerScenes()
{
    using S = StoryboardScenes;

    // The shell's own screens and presenters.
    S::registerScene<LaunchViewController>(AppStoryboard::Main);
    // The loading screen is in Library, not in Main with the launch screen: asking a Storyboard of
    // Main for it finds no scene and ends in the fatal error.
    S::registerScene<LoadingViewController>(AppStoryboard::Library);
    S::registerScene<SSOLoginViewController>(AppStoryboard::Auth);
    S::registerScene<CornerMessageViewController>(AppStoryboard::Common);
    S::registerScene<PopupPanelViewController>(AppStoryboard::Common);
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
    // This controller and InfoViewController are kept out of Common, so a Storyboard of Common
    // cannot make them.
    S::registerScene<PanelPaneViewController>(AppStoryboard::Highlighters);
    S::registerScene<InfoViewController>(AppStoryboard::Navbar);
}

} // namespace ShellScenes

} // namespace pagemoor
