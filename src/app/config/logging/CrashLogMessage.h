#pragma once

#include <QString>

#include <optional>

namespace pagemoor {

// The fixed breadcrumbs written to the crash reporter at points of the
// application's and the reader's life.
enum class CrashLogMessage : int {
    app_will_resign_active = 0,
    app_did_become_active = 1,
    app_did_receive_memory_warning = 2,
    reader_present_scrolling_content_guide = 3,
    reader_dismiss_scrolling_content_guide = 4,
    reader_present_toolbars = 5,
    reader_hide_toolbars = 6,
    reader_ui_expanding_tablet = 7,
    reader_ui_collapsing_phone = 8,
    reader_prepare_for_popover_presentation_reader_options = 9,
    reader_prepare_for_popover_presentation_define_lookup = 10,
    reader_prepare_for_popover_presentation_content_controls = 11,
    reader_prepare_for_popover_presentation_content_controls_tooltip = 12,
    reader_prepare_for_popover_presentation_flashcard_deck_chooser = 13,
    reader_present_markup_ui = 14,
    reader_dismiss_markup_ui = 15,
    firestore_write_batch_failure = 16,
    firestore_write_batch_success = 17,
    reader_markup_page_updated = 18,
    markup_cache_setup_for_new_book = 19,
    markup_cache_unable_to_setup_for_new_book = 20,
    markup_cache_setup_for_new_user = 21,
    markup_cache_unable_to_setup_for_new_user = 22,
    markup_cache_unable_to_write_and_clear_cache = 23,
    markup_cache_write_and_clear_cache_successful = 24,
};

inline constexpr int crashLogMessageCount = 25;

// The name of a case, exactly as it is sent.
QString name(CrashLogMessage value);
// The case whose name equals the text exactly (case and every character), or none.
std::optional<CrashLogMessage> crashLogMessageFromName(const QString &name);

// Cases hash as their names.
size_t qHash(CrashLogMessage value, size_t seed = 0);

} // namespace pagemoor
