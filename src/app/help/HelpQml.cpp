#include "app/help/HelpQml.h"

#include "app/controls/kit/KitQml.h"
#include "app/help/OnBoardingViewController.h"

#include <QQmlEngine>
#include <QUrl>

#include <mutex>

namespace pagemoor {

void installHelpQml(QQmlEngine *engine)
{
    installKitQml(engine);
    static std::once_flag once;
    std::call_once(once, [] {
        // Loads the help resources (the card's icons and QML) as a side effect.
        OnBoardingViewController::icon(QStringLiteral("home_icon"));
        qmlRegisterType(QUrl(QStringLiteral("qrc:/pagemoor/help/OnBoardingView.qml")), "Pagemoor.Help", 1, 0,
                        "OnBoardingView");
    });
}

} // namespace pagemoor
