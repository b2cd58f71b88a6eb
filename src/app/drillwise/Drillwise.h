// Gives a reader window its practice questions: a coordinator for a
// catalogue book (a book of the person's own files has none, and shows no
// practice-question control), bound to the window's panels, margin, toolbar
// and nudge area.
#pragma once

namespace pagemoor {

class BookPanelsCoordinator;
class DrillwiseCoordinator;
class GutterViewController;
struct ReaderPanelsContext;

DrillwiseCoordinator *installDrillwise(BookPanelsCoordinator &panels, const ReaderPanelsContext &context,
                                       GutterViewController *gutter);

} // namespace pagemoor
