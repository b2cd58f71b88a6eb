// Gives a reader window its citation sheet, behind the reader's Cite command.
#pragma once

namespace pagemoor {

class BookPanelsCoordinator;
struct ReaderPanelsContext;

void installCitations(BookPanelsCoordinator &panels, const ReaderPanelsContext &context);

} // namespace pagemoor
