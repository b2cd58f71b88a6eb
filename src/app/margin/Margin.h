// Gives a reader window its margin beside the page.
#pragma once

namespace pagemoor {

class BookPanelsCoordinator;
class GutterViewController;
struct ReaderPanelsContext;

GutterViewController *installMargin(BookPanelsCoordinator &panels, const ReaderPanelsContext &context);

} // namespace pagemoor
