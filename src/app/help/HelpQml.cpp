/*
 * Registers the help types once per process, since the QML type registry is shared by all engines,
 * while the controls kit is installed on each call with the engine passed in.
 */
#include "app/help/HelpQml.h"

#include "app/controls/kit/KitQml.h"
#include "app/help/HelpResources.h"
#include "app/help/HelpTexts.h"

#include <QQmlEngine>
#include <QUrl>

#include <mutex>

namespace pagemoor {

void installHelpQml(QQmlEngine *engine)
{
    installKitQml(engine);
    static std::once_flag once;
    std::call_once(once, [] {
        // The qrc paths below resolve only once the resources are registered, so this comes first.
        ensureHelpResources();
        qmlRegisterType(QUrl(QStringLiteral("qrc:/pagemoor/help/OnBoardingView.qml")), "Pagemoor.Help", 1, 0,
                        "OnBoardingView");
        qmlRegisterType(QUrl(QStringLiteral("qrc:/pagemoor/help/AIEnhancedVoicesOnboardingCardView.qml")),
                        "Pagemoor.Help", 1, 0, "AIEnhancedVoicesOnboardingCardView");
        qmlRegisterSingletonType<HelpTexts>("Pagemoor.Help", 1, 0, "HelpTexts",
                                            [](QQmlEngine *, QJSEngine *) -> QObject * { return new HelpTexts; });
    });
}

} // namespace pagemoor
