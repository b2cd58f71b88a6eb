/*
 * Maps AnalyticsEvent values to their text names and back. The names array is the single source:
 * name() indexes it by the enum's numeric value, and analyticsEventFromName() searches a hash
 * built from it on first use. Hashing an event goes through its name too.
 */
#include "app/config/analytics/AnalyticsEvent.h"

#include <QHash>

#include <array>

namespace pagemoor {

namespace {

// An entry's position is the numeric value of its event, so the order must match the enum: value 0
// gives "book_show_three_dot_menu" and value 3 "book_delete". An entry inserted here alone would
// shift each later name to the wrong event. With the size fixed at 143, one entry too many fails
// to compile, but one too few compiles and leaves a null pointer in the last place.
constexpr std::array<const char *, 143> names = {
    "book_show_three_dot_menu",
    "book_download_error",
    "book_download_avg_speed",
    "book_delete",
    "library_help_how_to",
    "explore_library",
    "book_info",
    "a11y_claims",
    "whats_new",
    "main_menu_sign_out",
    "main_menu_about",
    "main_menu_support_articles",
    "main_menu_sync_books",
    "main_menu_my_account",
    "user_sign_in",
    "explore_menu",
    "search_open",
    "search_perform",
    "search_scope_library",
    "search_scope_book",
    "search_scope_book_contents",
    "search_scope_book_contents_navigate",
    "search_scope_book_figures",
    "search_scope_book_figures_navigate",
    "search_scope_book_workbook",
    "search_scope_book_workbook_navigate",
    "search_scope_book_recent_search",
    "search_scope_book_TOC",
    "book_view_memory_warning",
    "tts_speed",
    "tts_play",
    "tts_pause",
    "tts_stop",
    "tts_recenter",
    "tts_play_from_location",
    "tts_play_next_page",
    "tts_device_utterance_finished",
    "tts_cloud_utterance_finished",
    "tts_cloud_utterance_synthesized",
    "dash_scroll_mode",
    "toc_show",
    "notebook_show",
    "figures_show",
    "flashcards_show",
    "more_show",
    "scrubber_change",
    "font_decrease",
    "font_increase",
    "fit_to_screen",
    "bookmark_add",
    "page_load_limit_exceeded",
    "page_load_avg_speed",
    "book_goto_page",
    "bookmark_select",
    "highlight_make",
    "note_make",
    "dictionary_lookup",
    "selection_copy",
    "highlight_copy",
    "CC_Reset",
    "CC_Open",
    "CC_Selected",
    "CC_size",
    "CC_font",
    "CC_mode",
    "CC_height",
    "CC_margin",
    "notebook_select",
    "notebook_edit",
    "notebook_gotobook",
    "notebook_filter",
    "figures_select",
    "figures_gotobook",
    "toc_select",
    "toc_gotobook",
    "reviewmode_opened",
    "reviewmode_started",
    "reviewmode_completed",
    "reviewmode_abandoned",
    "review_prompt_request",
    "outcome_reported",
    "flashcards_deck_create",
    "flashcards_card_create",
    "flashcards_frontback_toggle",
    "flashcards_create_keyboard",
    "flashcards_goto_reader",
    "flashcards_edit_card",
    "flashcards_filter_all",
    "flashcards_filter_weak",
    "flashcards_deck",
    "flashcards_study",
    "flashcards_flipcard",
    "flashcards_image_keyboard",
    "flashcards_add_image",
    "flashcards_image_reader",
    "flashcards_deck_reader",
    "flashcards_deckcreate_reader",
    "highlight_color_change",
    "highlight_fast",
    "highlight_delete",
    "highlighter_settings",
    "highlighter_add",
    "highlighter_edit_name",
    "highlighter_manage_delete",
    "show_survey",
    "cscroll_on",
    "cscroll_off",
    "jump_previous",
    "jump_next",
    "facing_pages_on",
    "facing_pages_off",
    "arrow_L",
    "arrow_R",
    "page_vertical",
    "page_horizontal",
    "vertical_scroll_view_mode",
    "horizontal_chapter_swipe_view_mode",
    "paginated_view_mode",
    "markupEnabled",
    "markupToolChanged",
    "markupUndo",
    "markupRedo",
    "firestore_insufficient_permissions_error",
    "markup_stats_for_reader_session",
    "toc_navigate",
    "toc_expand",
    "toc_collapse",
    "reader_how_to_guide",
    "reader_feedback",
    "reader_myaccount",
    "reader_annotation_metrics",
    "legacy_data_migration",
    "legacy_data_migration_error",
    "activityservice_error",
    "note_sync_error",
    "note_sync_data_loss",
    "note_sync_bad_data",
    "app_exception",
    "app_version",
    "os_version",
    "app_memory_pressure_warning",
    "app_memory_pressure_critical",
    "app_memory_pressure_normal",
};

} // namespace

QString name(AnalyticsEvent value)
{
    const auto index = static_cast<size_t>(value);
    // Index 142 is the last valid one; 143 or more gives a null string instead of a read past the
    // array. A negative value turns into a huge size_t and fails the same test.
    return index < names.size() ? QString::fromLatin1(names[index]) : QString();
}

// The match is exact, including case: "CC_Open" is found, while "cc_open" or an empty text gives
// nullopt.
std::optional<AnalyticsEvent> analyticsEventFromName(const QString &text)
{
    // Built by the lambda on the first call. The language runs this initialization once even when
    // threads race to it, and later calls only read the table.
    static const QHash<QString, AnalyticsEvent> table = [] {
        QHash<QString, AnalyticsEvent> made;
        // Casting the index back to the enum inverts name(). Names must stay unique: for a
        // repeated text insert() would keep the later event, and the earlier one would no longer
        // survive the round trip.
        for (size_t i = 0; i < names.size(); ++i)
            made.insert(QString::fromLatin1(names[i]), static_cast<AnalyticsEvent>(i));
        return made;
    }();
    const auto it = table.constFind(text);
    if (it == table.constEnd())
        return std::nullopt;
    return it.value();
}

// Qt's hash containers find this overload through the namespace of AnalyticsEvent when it is used
// as a key.
size_t qHash(AnalyticsEvent value, size_t seed)
{
    // The leading :: selects Qt's own qHash for QString. Equal events have equal names and so
    // equal hashes.
    return ::qHash(name(value), seed);
}

} // namespace pagemoor
