#pragma once

namespace pagemoor {

// The two tabs of the library's search results: the title (and catalogue)
// results at index 0, the book-content results at index 1.
enum class ResultsTabs { Titles = 0, Content = 1 };

} // namespace pagemoor
