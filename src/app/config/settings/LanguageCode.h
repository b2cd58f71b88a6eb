#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace pagemoor {

// The person's language for addresses of the platform: the first language
// the application is translated into that the person prefers, else the
// locale's name with "-" ("pt-BR"). Tests always get "en". Any thread.
struct LanguageCode
{
    using Value = LanguageCode;

    std::function<QString()> getCurrent;

    static LanguageCode liveValue();
    static LanguageCode previewValue() { return liveValue(); }
    static LanguageCode testValue();

    // The first preferred localization, else the locale name with "_" made "-".
    static QString resolve(const QStringList &preferredLocalizations, const QString &localeName);
    // The person's languages the application has translations for, in the
    // person's order; the development language (English) is always available.
    static QStringList preferredLocalizations();
};

} // namespace pagemoor
