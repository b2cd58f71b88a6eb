/*
 * Registers the built-in images once and finds pictures by name, with the icon theme as the last
 * resort.
 */
#include "app/shell/launch/ShellResources.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

// Outside the namespace: the resource macro declares a global function.
static void registerShellResources()
{
    Q_INIT_RESOURCE(pagemoor_shell_resources);
}

namespace pagemoor {

void ShellResources::ensureLoaded()
{
    // The initialiser of a static local runs on the first call only, and C++ makes concurrent
    // first calls wait for it.
    static const bool loaded = [] {
        registerShellResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

QPixmap ShellResources::namedImage(const QString &name, int size)
{
    ensureLoaded();
    if (name.isEmpty())
        return {};
    // The order decides: an SVG wins over a PNG of the same name.
    for (const char *suffix : { ".svg", ".png" }) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(suffix);
        if (QFile::exists(path))
            return QIcon(path).pixmap(QSize(size, size), qApp ? qApp->devicePixelRatio() : 1.0);
    }
    return QIcon::fromTheme(name).pixmap(QSize(size, size));
}

} // namespace pagemoor
