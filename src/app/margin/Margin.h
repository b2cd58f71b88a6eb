// Gives a reader window its margin beside the page.
#pragma once

namespace pagemoor {

class BookPanelsCoordinator;
struct ReaderPanelsContext;

void installMargin(BookPanelsCoordinator &panels, const ReaderPanelsContext &context);

} // namespace pagemoor
