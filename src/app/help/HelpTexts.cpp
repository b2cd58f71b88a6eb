/*
 * Looks a symbolic key up in a fixed table of English texts and asks localizedKey for the
 * translation, handing it the English wording as well.
 */
#include "app/help/HelpTexts.h"

#include "app/shell/errors/LocalizedKey.h"

#include <QHash>

namespace pagemoor {

QString HelpTexts::text(const QString &key)
{
    // Built on the first call and only read afterwards. QT_TRANSLATE_NOOP leaves the literal as it
    // is and marks it for the translation tools, so a new text needs it to be picked up.
    static const QHash<QString, const char *> english = {
        { QStringLiteral("sideload_instruction_text"),
          QT_TRANSLATE_NOOP("HelpTexts",
                            "A book you add from your computer is read right here, on this computer. Highlights, "
                            "notes and bookmarks stay with it, but it has no online edition: features that need "
                            "the publisher's edition, such as practice questions, citations and updates of the "
                            "book, are not offered for it.") },
        { QStringLiteral("ai_voice_enabled_tip_heading"), QT_TRANSLATE_NOOP("HelpTexts", "AI-enhanced voices") },
        { QStringLiteral("ai_voice_onboarding_title"), QT_TRANSLATE_NOOP("HelpTexts", "Hello there %1") },
        { QStringLiteral("ai_voice_onboarding_msg"),
          QT_TRANSLATE_NOOP("HelpTexts",
                            "Read Aloud now offers AI-enhanced voices that sound natural and easy to follow. "
                            "Give them a listen!") },
    };
    // Kept in a local because constData points into it and must stay valid through the
    // localizedKey call.
    const QByteArray utf8 = key.toUtf8();
    const auto found = english.constFind(key);
    if (found == english.constEnd())
        return key;
    return localizedKey("HelpTexts", utf8.constData(), *found);
}

} // namespace pagemoor
