/*
 * Converts breadcrumb cases to their text and back through one array of names. The numeric value
 * of a case is its index in that array, and the reverse lookup and the hash are both derived from
 * it, so the array is the single place where the text is kept.
 */
#include "app/config/logging/CrashLogMessage.h"

#include <QHash>

#include <array>

namespace pagemoor {

namespace {

// The order must match the enum's numbers: index 16 holds the text of
// firestore_write_batch_failure = 16. A new case needs its name at the same index and a larger
// array size.
constexpr std::array<const char *, 25> names = {
    "app_will_resign_active",
    "app_did_become_active",
    "app_did_receive_memory_warning",
    "reader_present_scrolling_content_guide",
    "reader_dismiss_scrolling_content_guide",
    "reader_present_toolbars",
    "reader_hide_toolbars",
    "reader_ui_expanding_tablet",
    "reader_ui_collapsing_phone",
    "reader_prepare_for_popover_presentation_reader_options",
    "reader_prepare_for_popover_presentation_define_lookup",
    "reader_prepare_for_popover_presentation_content_controls",
    "reader_prepare_for_popover_presentation_content_controls_tooltip",
    "reader_prepare_for_popover_presentation_flashcard_deck_chooser",
    "reader_present_markup_ui",
    "reader_dismiss_markup_ui",
    "firestore_write_batch_failure",
    "firestore_write_batch_success",
    "reader_markup_page_updated",
    "markup_cache_setup_for_new_book",
    "markup_cache_unable_to_setup_for_new_book",
    "markup_cache_setup_for_new_user",
    "markup_cache_unable_to_setup_for_new_user",
    "markup_cache_unable_to_write_and_clear_cache",
    "markup_cache_write_and_clear_cache_successful",
};

} // namespace

QString name(CrashLogMessage value)
{
    const auto index = static_cast<size_t>(value);
    // A number outside the array gives a null string; a negative one becomes a huge size_t and
    // fails the same test.
    return index < names.size() ? QString::fromLatin1(names[index]) : QString();
}

std::optional<CrashLogMessage> crashLogMessageFromName(const QString &text)
{
    // Built once, on the first call, and only read afterwards.
    static const QHash<QString, CrashLogMessage> table = [] {
        QHash<QString, CrashLogMessage> made;
        for (size_t i = 0; i < names.size(); ++i)
            made.insert(QString::fromLatin1(names[i]), static_cast<CrashLogMessage>(i));
        return made;
    }();
    const auto it = table.constFind(text);
    if (it == table.constEnd())
        return std::nullopt;
    return it.value();
}

size_t qHash(CrashLogMessage value, size_t seed)
{
    return ::qHash(name(value), seed);
}

} // namespace pagemoor
