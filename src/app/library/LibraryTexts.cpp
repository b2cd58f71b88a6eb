/*
 * Looks up library texts in two steps: Qt's installed translations first, then a built-in table of
 * English wordings for keys that do not read as text. A key found in neither comes back unchanged.
 */
#include "app/library/LibraryTexts.h"

#include <QCoreApplication>
#include <QHash>

namespace pagemoor {

namespace {

// Built on the first call and shared afterwards. The "%1" marks stay in the text for the caller to
// fill.
const QHash<QString, QString> &englishTexts()
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("book_added_to_favorites_alert"), QStringLiteral("“%1” was added to Favorites.")},
        {QStringLiteral("book_removed_from_favorites_alert"), QStringLiteral("“%1” was removed from Favorites.")},
        {QStringLiteral("LimitedNetworkDownloadWarningTitle"), QStringLiteral("Download on a limited network?")},
        {QStringLiteral("LimitedNetworkDownloadWarningText"),
         QStringLiteral("You are on a metered or limited network. Download “%1” anyway?")},
        {QStringLiteral("BookLinkOpenErrorTitle"), QStringLiteral("Book Not Available")},
        {QStringLiteral("BookLinkOpenErrorMsg"),
         QStringLiteral("The linked book is not in your library. Please check your account and try again.")},
        {QStringLiteral("empty_favorites_title"), QStringLiteral("Keep Your Favorites Close")},
        {QStringLiteral("empty_favorites_body_1"),
         QStringLiteral("Add books to Favorites from their options menu to find them here.")},
        {QStringLiteral("my_library_onboarding_banner_message"),
         QStringLiteral("Every book of your account and every book file you import shows up here.")},
        {QStringLiteral("LearnMore"), QStringLiteral("Learn More")},
    };
    return texts;
}

} // namespace

QString libraryText(const char *key)
{
    const QString translated = QCoreApplication::translate("Library", key);
    // Qt returns the key itself when it has no translation, so a different result means that one
    // was found.
    if (translated != QLatin1String(key))
        return translated;
    // "LearnMore" becomes "Learn More", while a key missing from the table is returned as its own
    // default.
    return englishTexts().value(translated, translated);
}

} // namespace pagemoor
