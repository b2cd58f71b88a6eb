#pragma once

namespace pagemoor {

// What a local notification is about: decides its category, the data handed
// back with its action and whether the book's cover is attached.
enum class MyNotificationCategories {
    openBook,
    appTextMsg,
    favoriteAdded,
    bookTextMsg,
    downloadBook,
};

} // namespace pagemoor
