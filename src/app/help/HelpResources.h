#pragma once

#include <QImage>
#include <QString>

namespace pagemoor {

// The pictures and QML of help and onboarding, compiled into this library:
// a static library's resources are registered by hand before the first use.
void ensureHelpResources();

// The picture "icons/<name>.svg" of help and onboarding at its own size;
// null when there is none.
QImage helpImage(const QString &name);

} // namespace pagemoor
