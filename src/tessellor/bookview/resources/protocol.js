// What the book view and the engine's script say to each other over the
// page's bridge: the names of every command the view sends and of every
// report the page sends back. The view's list is PageProtocol.h: the two
// are kept the same (test_bookview_protocol). A part of the engine's script
// that takes a new command or makes a new report adds its name to both.
(function () {
    'use strict';
    if (window.top !== window || window.__pagemoorProtocol)
        return;
    window.__pagemoorProtocol = Object.freeze({
        commands: Object.freeze([
            'open', 'layout', 'goto', 'turn', 'frame', 'shown', 'search', 'pauseMedia', 'clearSelection',
            'probe', 'timing',
            'annotations', 'selectionQuery', 'menuRect', 'notePoints', 'poiScrollTo',
            'openPages', 'pagesLayout', 'settlePages', 'pageFailed',
            'speechBlocks', 'speechMark', 'speechClear',
        ]),
        reports: Object.freeze([
            'loaded', 'state', 'frame', 'edge', 'link', 'image', 'imageDouble', 'tap', 'search',
            'wheelTurn', 'wheelEdge', 'scrollBegin', 'scrollEnd', 'fastScroll', 'zoom', 'probe', 'timing',
            'trace',
            'drawn', 'selection', 'selectionEnd', 'selectionAnswer', 'menuRect', 'highlightTap', 'markerTap',
            'notePoints', 'poiScroll',
            'speechBlocks', 'speechFollow',
        ]),
    });
})();
