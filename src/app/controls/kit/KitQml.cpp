/*
 * Adds a second set of QML controls to the module that installControlsQml sets up.
 */
#include "app/controls/kit/KitQml.h"

#include "app/controls/kit/ControlsEnvironment.h"

#include <QQmlEngine>
#include <QUrl>

#include <mutex>

// Outside the namespace: the resource macro declares a global function.
static void initKitQmlResources()
{
    Q_INIT_RESOURCE(controlsqml2);
}

namespace pagemoor {

void installKitQml(QQmlEngine *engine)
{
    // Runs on every call, outside the once-block, because each engine needs its own image
    // provider; the types below are registered once per process.
    installControlsQml(engine);
    static std::once_flag once;
    std::call_once(once, [] {
        initKitQmlResources();
        for (const char *type : {"BorderedButton", "BannerView", "ToolbarButtonView", "TextTabsView"}) {
            qmlRegisterType(QUrl(QStringLiteral("qrc:/pagemoor/controls/%1.qml").arg(QLatin1String(type))),
                            "Pagemoor.Controls", 1, 0, type);
        }
    });
}

} // namespace pagemoor
