/*
 * Chooses a language by comparing the locale's ordered interface languages with the translation
 * files in the resources. The live value repeats the whole search at each call, so a changed
 * default locale takes effect, while the test value is constant.
 */
#include "app/config/settings/LanguageCode.h"

#include <QDir>
#include <QLocale>

namespace pagemoor {

QString LanguageCode::resolve(const QStringList &preferredLocalizations, const QString &localeName)
{
    if (!preferredLocalizations.isEmpty())
        return preferredLocalizations.first();
    QString name = localeName;
    return name.replace(QLatin1Char('_'), QLatin1Char('-'));
}

QStringList LanguageCode::preferredLocalizations()
{
    // Translations are shipped as ":/i18n/pagemoor_<language>.qm".
    QStringList available{QStringLiteral("en")};
    const QStringList files = QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("pagemoor_*.qm")});
    // Drops the nine characters "pagemoor_" and the three of ".qm": "pagemoor_pt_BR.qm" gives
    // "pt-BR".
    for (const QString &file : files)
        available.append(file.mid(9, file.size() - 9 - 3).replace(QLatin1Char('_'), QLatin1Char('-')));

    QStringList preferred;
    for (const QString &language : QLocale().uiLanguages()) {
        // The full tag goes before its bare language, so "de-AT" can still match a "de"
        // translation.
        for (const QString &candidate : {language, language.section(QLatin1Char('-'), 0, 0)}) {
            if (available.contains(candidate) && !preferred.contains(candidate))
                preferred.append(candidate);
        }
    }
    if (preferred.isEmpty())
        preferred.append(QStringLiteral("en"));
    return preferred;
}

LanguageCode LanguageCode::liveValue()
{
    return LanguageCode{[] { return resolve(preferredLocalizations(), QLocale().name()); }};
}

LanguageCode LanguageCode::testValue()
{
    return LanguageCode{[] { return QStringLiteral("en"); }};
}

} // namespace pagemoor
