#pragma once

#include <QCoreApplication>
#include <QString>

namespace pagemoor {

// A text stored under a symbolic key (such as "LinkErrorTitle"): its
// translation when the application has one, else the English wording.
inline QString localizedKey(const char *context, const char *key, const char *english)
{
    const QString text = QCoreApplication::translate(context, key);
    return text == QLatin1String(key) ? QCoreApplication::translate(context, english) : text;
}

} // namespace pagemoor
