#pragma once

// What the book view and the engine's script in a section's page say to each
// other over the page's bridge: every command the view sends (a map whose
// "type" is one of the names below, numbered by its "sequence") and every
// report the page sends back. resources/protocol.js lists the same names for
// the page's side; test_bookview_protocol checks that the two lists and the
// page's parts agree. A new part of the page adds its names to both.
//
// Commands the part that shows the page answers (the section's own or the
// fixed-layout pages') are sent as they are: the page gives them to the part
// that shows.

#include <array>
#include <string_view>

namespace tessellor::pagecommand {

// The section: its opening (with the layout, the place and the search it
// carries), a new layout keeping a place, a place, a turn by a page.
inline constexpr char open[] = "open";
inline constexpr char layout[] = "layout";
inline constexpr char goTo[] = "goto";
inline constexpr char turn[] = "turn";
// The frame of the page's newest layout, with its mark (see FrameWatch).
inline constexpr char frame[] = "frame";
// A page made ahead now shows.
inline constexpr char shown[] = "shown";
inline constexpr char search[] = "search";
inline constexpr char pauseMedia[] = "pauseMedia";
inline constexpr char clearSelection[] = "clearSelection";
// Tests and tools: what a place shows; where a load's time went.
inline constexpr char probe[] = "probe";
inline constexpr char timing[] = "timing";
// The reader's marks (annotations.js, and fixed.js for its pages).
inline constexpr char annotations[] = "annotations";
inline constexpr char selectionQuery[] = "selectionQuery";
inline constexpr char menuRect[] = "menuRect";
inline constexpr char notePoints[] = "notePoints";
inline constexpr char poiScrollTo[] = "poiScrollTo";
// Fixed-layout pages (fixed.js).
inline constexpr char openPages[] = "openPages";
inline constexpr char pagesLayout[] = "pagesLayout";
inline constexpr char settlePages[] = "settlePages";
inline constexpr char pageFailed[] = "pageFailed";
// Read aloud (speech.js): the section's text in blocks from a place, the
// sentence spoken marked, the mark taken away.
inline constexpr char speechBlocks[] = "speechBlocks";
inline constexpr char speechMark[] = "speechMark";
inline constexpr char speechClear[] = "speechClear";

inline constexpr std::array<std::string_view, 23> all {
    open,           layout, goTo,   turn,        frame,          shown,    search,     pauseMedia,  clearSelection,
    probe,          timing, annotations, selectionQuery, menuRect, notePoints, poiScrollTo, openPages, pagesLayout,
    settlePages,    pageFailed, speechBlocks, speechMark, speechClear,
};

} // namespace tessellor::pagecommand

namespace tessellor::pagereport {

// The page's document is there and its bridge answers.
inline constexpr char loaded[] = "loaded";
// Where the page is and what it shows (PageState).
inline constexpr char state[] = "state";
inline constexpr char frame[] = "frame";
// A turn past the section's first or last page.
inline constexpr char edge[] = "edge";
inline constexpr char link[] = "link";
inline constexpr char image[] = "image";
inline constexpr char imageDouble[] = "imageDouble";
inline constexpr char tap[] = "tap";
inline constexpr char search[] = "search";
inline constexpr char wheelTurn[] = "wheelTurn";
inline constexpr char wheelEdge[] = "wheelEdge";
inline constexpr char scrollBegin[] = "scrollBegin";
inline constexpr char scrollEnd[] = "scrollEnd";
inline constexpr char fastScroll[] = "fastScroll";
inline constexpr char zoom[] = "zoom";
inline constexpr char probe[] = "probe";
inline constexpr char timing[] = "timing";
// The opening of fixed-layout pages, step by step, when asked for.
inline constexpr char trace[] = "trace";
// The reader's marks.
inline constexpr char drawn[] = "drawn";
inline constexpr char selection[] = "selection";
inline constexpr char selectionEnd[] = "selectionEnd";
inline constexpr char selectionAnswer[] = "selectionAnswer";
inline constexpr char menuRect[] = "menuRect";
inline constexpr char highlightTap[] = "highlightTap";
inline constexpr char markerTap[] = "markerTap";
inline constexpr char notePoints[] = "notePoints";
inline constexpr char poiScroll[] = "poiScroll";
// Read aloud: the blocks asked for; the sentence marked is out of sight.
inline constexpr char speechBlocks[] = "speechBlocks";
inline constexpr char speechFollow[] = "speechFollow";

inline constexpr std::array<std::string_view, 29> all {
    loaded,    state,       frame,     edge,      link,         image,           imageDouble,
    tap,       search,      wheelTurn, wheelEdge, scrollBegin,  scrollEnd,       fastScroll,
    zoom,      probe,       timing,    trace,     drawn,        selection,       selectionEnd,
    selectionAnswer, menuRect, highlightTap, markerTap, notePoints, poiScroll, speechBlocks, speechFollow
};

} // namespace tessellor::pagereport
