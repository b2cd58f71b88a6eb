#include "app/help/HelpResources.h"

#include <QFile>

// Outside the namespace: the resource macro declares a global function.
static void initHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace pagemoor {

void ensureHelpResources()
{
    static const bool loaded = [] {
        initHelpResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

QImage helpImage(const QString &name)
{
    ensureHelpResources();
    const QString path = QStringLiteral(":/pagemoor/help/icons/%1.svg").arg(name);
    return QFile::exists(path) ? QImage(path) : QImage();
}

} // namespace pagemoor
