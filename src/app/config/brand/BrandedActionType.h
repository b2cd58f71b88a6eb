#pragma once

#include <QString>

#include <optional>

namespace pagemoor {

// The actions of the reader's tab-bar buttons; a button's name is one of the
// raw values.
enum class BrandedActionType {
    readerRequest,
    tocRequest,
    notebookRequest,
    bookmarksRequest,
    figuresRequest,
    flashcardRequest,
};

// "reader", "contents", "notebook", "bookmarks", "figures", "flashcards".
QString rawValue(BrandedActionType type);
// The action whose raw value equals the text exactly, or none.
std::optional<BrandedActionType> brandedActionTypeFromRawValue(const QString &text);
size_t qHash(BrandedActionType type, size_t seed = 0);

} // namespace pagemoor
