// The reader's place in the section: the page's state as it is reported
// (the first place on the screen and the first after it, the page, the
// section's ends), the place last reported, which a new size of the view or
// content that grows or shrinks keeps at the start of the page, and the
// engine's own moves told apart from the reader's scrolling.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.reportState)
        return;
    const { viewport, stepsFor, resolveSteps, firstNotBefore, paginated, vertical, verticalLinesLeftward,
            scrolledSideways, pagesRightToLeft, scrollRoot, scrolledAlong, scrollLength, viewLength, scrollAlongTo,
            pageCount, pagesOnScreen, pictureDocument, rectOf, scrollToPage, showTarget, goTo } = parts;
    let ownScroll = null; // where the engine's own last move left the page
    // A part that shows the page another way (fixed-layout pages) tells the
    // page's state while it does; null leaves it to this part.
    let stateProvider = null;

    function pagePosition() {
        const vp = viewport();
        const epsilon = 1;
        // A line cut at the top edge belongs to the page only when at least
        // half of it shows: glyph boxes may be taller than their lines, and a
        // page that starts at a place must read that place as its start.
        if (pagesRightToLeft() || (scrolledSideways() && verticalLinesLeftward())) {
            // What comes before lies to the right.
            return {
                start: firstNotBefore(r => r.left >= vp.w - epsilon || (!paginated() && r.left + r.width / 2 >= vp.w)),
                end: firstNotBefore(r => r.right > epsilon),
            };
        }
        if (scrolledSideways()) {
            return {
                start: firstNotBefore(r => r.right <= epsilon || r.right - r.width / 2 <= 0),
                end: firstNotBefore(r => r.left < vp.w - epsilon),
            };
        }
        if (paginated() && vertical()) {
            // Pages of vertical text follow each other downwards; the left
            // page of two is this layout's next one.
            return {
                start: firstNotBefore(r => r.bottom <= epsilon),
                end: firstNotBefore(r => r.top < pagesOnScreen() * vp.h - epsilon),
            };
        }
        const start = paginated()
            ? firstNotBefore(r => r.right <= epsilon)
            : firstNotBefore(r => r.bottom <= epsilon || r.top + r.height / 2 <= 0);
        const end = paginated()
            ? firstNotBefore(r => r.left < vp.w - epsilon)
            : firstNotBefore(r => r.top < vp.h - epsilon);
        return { start: start, end: end };
    }
    // The part of the section on the screen when the page was last
    // reported, as the steps of its first place and of the first place
    // after it (or the section's end); null before the first report.
    function shownSpan() {
        return place ? { start: place, end: placeEnd || { position: 'end' } } : null;
    }
    function state(reason) {
        if (stateProvider) {
            const other = stateProvider(reason);
            if (other)
                return other;
        }
        const vp = viewport();
        const position = pagePosition();
        let atStart;
        let atEnd;
        let shorter;
        let along; // how far into the section the screen begins, 0 to 1
        if (paginated()) {
            const count = pageCount();
            atStart = parts.pageIndex() <= 0;
            atEnd = parts.pageIndex() >= count - 1;
            shorter = count <= 1;
            along = Math.max(0, parts.pageIndex()) / count;
        } else {
            atStart = scrolledAlong() <= 1;
            atEnd = scrolledAlong() + viewLength() >= scrollLength() - 1;
            shorter = scrollLength() <= viewLength() + 1;
            along = scrollLength() > 0 ? Math.max(0, scrolledAlong()) / scrollLength() : 0;
        }
        return {
            type: 'state',
            reason: reason,
            start: position.start ? stepsFor(position.start.node, Math.max(position.start.offset, 0)) : null,
            end: position.end ? stepsFor(position.end.node, Math.max(position.end.offset, 0)) : null,
            atStart: atStart,
            atEnd: atEnd,
            shorter: shorter,
            along: Math.min(1, along),
            page: paginated() ? parts.pageIndex() : 0,
            pageCount: paginated() ? pageCount() : 1,
            columns: paginated() ? parts.appliedColumns() : 1,
            width: vp.w,
            height: vp.h,
            bottomScrollBar: bottomScrollBar(),
        };
    }
    // The height of the page's own scroll bar along the view's bottom, where
    // a scrolled section whose lines run down scrolls across: the part of
    // the view the root does not lay out in.
    function bottomScrollBar() {
        if (paginated() || pictureDocument())
            return 0;
        return Math.max(0, window.innerHeight - document.documentElement.clientHeight);
    }
    // width or content that grows keeps in view. Scrolling by the reader
    // makes it stale until the next report.
    let place = null;
    let lastStart = null; // the same, whatever the reader did since
    let placeEnd = null; // and the first place after the page
    let placeRect = null; // where in the view it was then
    let placeScroll = null; // the scroll position it was reported at
    function placeNow() {
        return place ? rectOf(resolveSteps(place.steps, place.offset)) : null;
    }
    // The view's and the content's size when the page was last reported:
    // a resize or a load that changed neither moves nothing.
    let reportedExtent = null;
    function extentNow() {
        const root = document.documentElement;
        const body = document.body || root;
        return [window.innerWidth, window.innerHeight, root.scrollWidth, root.scrollHeight,
                body.scrollWidth, body.scrollHeight].join();
    }
    // `before`, when given, runs once the page's place is known, before it
    // is reported.
    function reportState(reason, before = null) {
        const current = stateNow(reason, parts.sequence());
        if (before)
            before();
        parts.report(current);
    }
    // The page's state, which becomes the one last told. While the page
    // settles, a state off the place it settles to is not told: the page
    // goes back there and tells that (a state held back until what the
    // section waits for is in is looked at once it goes).
    function stateNow(reason, sequenceSeen) {
        parts.formulaRoomTaken();
        let current = state(reason);
        if (!current.fixed && !parts.reportsHeld() && settledBack(current)) {
            parts.move();
            withoutScrollReports(() => goToPlace(settling.place));
            current = state('navigate');
            settledBack(current);
        }
        current.sequence = sequenceSeen;
        reportedExtent = extentNow();
        const root = document.scrollingElement || document.documentElement;
        place = current.start;
        lastStart = current.start;
        placeEnd = current.end;
        placeScroll = { x: root.scrollLeft, y: root.scrollTop };
        placeRect = placeNow();
        if (parts.firstStateAt === undefined)
            parts.firstStateAt = performance.now();
        return current;
    }
    // The view scrolled while the place stayed where it was on screen: the
    // web engine kept the content in place as something above it changed
    // size. That is no scrolling by the reader.
    function placeHeldOnScreen() {
        const rect = placeNow();
        return !!rect && !!placeRect && Math.abs(rect.left - placeRect.left) < 1
            && Math.abs(rect.top - placeRect.top) < 1;
    }
    // Nor is a scroll to the content's new end from a position past it: the
    // content got shorter than where the view was, and the web engine
    // brought the view back within it, where no reader could have been.
    function cutShortByContent() {
        if (!placeScroll)
            return false;
        const root = scrollRoot();
        const broughtBack = (was, now, size, view) => {
            const end = Math.max(0, size - view);
            return was === now || (Math.abs(was) > end + 1 && Math.abs(Math.abs(now) - end) <= 1);
        };
        return (placeScroll.x !== root.scrollLeft || placeScroll.y !== root.scrollTop)
            && broughtBack(placeScroll.x, root.scrollLeft, root.scrollWidth, root.clientWidth)
            && broughtBack(placeScroll.y, root.scrollTop, root.scrollHeight, root.clientHeight);
    }
    function movedByContent() {
        return placeHeldOnScreen() || cutShortByContent();
    }
    // The place a section's load or a jump was asked to show, kept while the
    // page settles: content that comes late (fonts, pictures, formulas, a
    // new layout) may move the page off it, and the page then goes back
    // there. The first state told after it was asked for tells where the
    // place lands (a page may start before or after a place that is no
    // text: an empty mark, a picture); only a later state from somewhere
    // else is a move to take back. The reader's own turn or scroll, another
    // place gone to, the settling's time or its corrections end it.
    const settleMs = 2000;
    const maxCorrections = 3;
    // { place, landing (undefined until the first state told), since, corrections }
    let settling = null;
    function settle(place, landing, since) {
        settling = { place: place, landing: landing, since: since, corrections: 0 };
    }
    // The order of two places as CFI steps (null: the section's start): the
    // start of a node comes before everything inside it, and no offset is
    // the node's start.
    function comparePlaces(a, b) {
        const x = a ? a.steps : [];
        const y = b ? b.steps : [];
        for (let i = 0; i < Math.min(x.length, y.length); ++i) {
            if (x[i].index !== y[i].index)
                return x[i].index < y[i].index ? -1 : 1;
        }
        if (x.length !== y.length)
            return x.length < y.length ? -1 : 1;
        const p = Math.max(a && x.length ? a.offset : 0, 0);
        const q = Math.max(b && y.length ? b.offset : 0, 0);
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    // True when the page, about to tell `current`, has moved off the place
    // it settles to and goes back there.
    function settledBack(current) {
        if (!settling)
            return false;
        const now = performance.now();
        // The page settles from the first state it tells on, however long
        // its load took (held back while its formulas, fonts or images come).
        if (settling.since === null)
            settling.since = now;
        const byTheReader = current.reason === 'turn' || current.reason === 'scroll';
        if (byTheReader || now - settling.since >= settleMs || settling.corrections >= maxCorrections) {
            settling = null;
            return false;
        }
        if (settling.landing === undefined) {
            settling.landing = current.start;
            return false;
        }
        if (comparePlaces(current.start, settling.landing) === 0)
            return false;
        const place = settling.place;
        const pastIt = comparePlaces(place, current.start) < 0;
        const shortOfIt = !!current.end && comparePlaces(place, current.end) > 0;
        if (pastIt || shortOfIt) {
            ++settling.corrections;
            // The state told on going back tells where the place lands now.
            settling.landing = undefined;
            return true;
        }
        // Moved, yet still showing the place: where it shows now counts.
        settling.landing = current.start;
        return false;
    }
    // Goes to a place as a jump does: the room for the formulas still to come
    // goes to their side of the place before the page is drawn there, so
    // that a jump to a section's end shows no blank room past it.
    function goToPlace(where) {
        goTo(where);
        if (parts.formulaRoomHeld())
            parts.roomForWaiting();
    }
    // The moves taken (opening, layout, place, turn, a place settled back
    // to): a move finished later knows by it whether another came since.
    let moves = 0;

    // A new size of the view, or content that grows or shrinks (images,
    // fonts, math, a new layout): the reader's place stays the start of the
    // page. In a scrolled section the place keeps where it was in view, also
    // when content above it changed size and the web engine did not hold it.
    function fitToView() {
        // A new width may hold two pages side by side, or no longer.
        if (parts.columnCount() !== parts.appliedColumns())
            parts.applyLayout();
        else
            parts.fitColumns();
    }
    // False when the change is the reader's own scrolling's, which its
    // report tells.
    function keepPlace() {
        const root = document.scrollingElement || document.documentElement;
        // A place reported before a scroll whose event has not come yet is
        // no longer the reader's.
        const current = placeScroll && placeScroll.x === root.scrollLeft && placeScroll.y === root.scrollTop;
        // The reader scrolled since, and that scroll's report is still to
        // come (its event with the view's next frame, which a busy machine
        // may bring after the content grew, or the end of the gesture): that
        // report tells the new extent with the place the reader went to.
        // Taken now for the page's own move, the scroll would be no reader's.
        const own = ownScroll && ownScroll.x === root.scrollLeft && ownScroll.y === root.scrollTop;
        if (!paginated() && placeScroll && !current && !own && !movedByContent()) {
            fitToView();
            return false;
        }
        const keep = place && current ? resolveSteps(place.steps, place.offset) : null;
        withoutScrollReports(() => {
            fitToView();
            if (paginated()) {
                const target = keep || pagePosition().start;
                scrollToPage(parts.pageIndex());
                if (target)
                    showTarget(target);
            } else if (keep && placeRect) {
                const rect = rectOf(keep);
                if (rect && scrolledSideways()) {
                    const moved = verticalLinesLeftward() ? placeRect.right - rect.right : rect.left - placeRect.left;
                    if (Math.abs(moved) >= 1)
                        scrollAlongTo(scrolledAlong() + moved);
                } else if (rect && Math.abs(rect.top - placeRect.top) >= 1) {
                    root.scrollTop += rect.top - placeRect.top;
                }
            }
        });
        return true;
    }

    // Scroll events of the engine's own moves are not the reader's scrolling:
    // they are known by the place the move left, however late they come.
    function withoutScrollReports(work) {
        try {
            work();
        } finally {
            const root = document.scrollingElement || document.documentElement;
            ownScroll = { x: root.scrollLeft, y: root.scrollTop };
        }
    }
    // A scroll of the page: false when it is no reader's (the engine's own
    // move, whenever its scroll event comes, or the content's), true when
    // it is, and the place last reported is then no longer the reader's.
    function scrolledByReader() {
        const root = document.scrollingElement || document.documentElement;
        if (ownScroll && root.scrollLeft === ownScroll.x && root.scrollTop === ownScroll.y)
            return false;
        ownScroll = null;
        if (movedByContent()) {
            placeScroll = { x: root.scrollLeft, y: root.scrollTop };
            return false;
        }
        place = null;
        return true;
    }
    function onResize() {
        if (!parts.layoutNow().applied || reportedExtent === extentNow())
            return;
        // The room held for formulas keeps the place while they come.
        if (parts.formulaRoomHeld() || keepPlace())
            reportState('resize');
    }

    Object.assign(parts, {
        shownSpan, pagePosition, reportState, stateNow, fitToView, keepPlace, withoutScrollReports,
        scrolledByReader, goToPlace,
        move: () => ++moves,
        moveCount: () => moves,
        // The opening or the jump to `place` (CFI steps) settles there from
        // the page's next state told; `landed`: the page already shows it
        // (made ahead, it shows now), where it last told, and settles from now.
        settleAt(place, landed = false) {
            if (landed)
                settle(place, lastStart, performance.now());
            else
                settle(place, undefined, null);
        },
        // A place asked for while the page still settles is the one it
        // settles to; any other move of the page ends the settling.
        settleOn(place) {
            if (settling && place) {
                settling.place = place;
                settling.landing = undefined;
            } else {
                settling = null;
            }
        },
        // The view or the content changed size since the page was last reported.
        extentChanged: () => reportedExtent !== extentNow(),
        setStateProvider(provider) {
            stateProvider = provider;
        },
    });
    parts.add({
        start() {
            // The root keeps the view's size in columns; the body grows with
            // what comes in late (images without a size, fonts, typeset
            // math), and the page count and the reader's place follow it.
            let resizeTimer = 0;
            const later = () => {
                clearTimeout(resizeTimer);
                resizeTimer = setTimeout(onResize, 50);
            };
            // The lines' room may stay as it is when the view changes size
            // (lines at their longest): the view's own size is watched too.
            window.addEventListener('resize', later);
            if (window.ResizeObserver) {
                const observer = new ResizeObserver(later);
                observer.observe(document.documentElement);
                if (document.body)
                    observer.observe(document.body);
            }
        },
    });
})();
