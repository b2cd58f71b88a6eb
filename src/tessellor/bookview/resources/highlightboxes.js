// Highlights drawn as boxes over the text of a section. Part of the engine's
// script: it runs in the same isolated world, so book scripts can neither
// see it nor reach the bridge.
//
// Each highlight is drawn as boxes from the rectangles of its text, in one
// layer appended to the root: a host element styled inline (the book's style
// sheets cannot move or hide it) whose drawing lives in a closed shadow tree
// (no selector of the book reaches it, no script of the book can find it).
// The text itself is never changed, so its layout is not either. The layer
// blends with what is under it (the letters stay as dark, or as light in the
// night mode) and takes no pointer events, so selection and links work
// through it; clicks are matched with the boxes where they were placed.
//
// Placing a highlight (finding its text, measuring its rectangles) costs
// some tens of microseconds; a chapter may hold a thousand. Those on the
// screen or within a screen of it are placed at once, in the frame the page
// shows in; the others in short slices after it, between which the page
// takes the reader's input and moves. A move of the page (a turn, a jump, a
// scroll) places those it brings near before its frame is drawn, and asking
// for a highlight's boxes places it. The layout changing (text size, font,
// view size, fonts or images loaded, the document changed) places them all
// again, in the same order. The boxes are grouped: the highlights that came
// together share one shape per colour (a path of rectangles), and only the
// shapes of groups whose rectangles changed are written again.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.highlightBoxes)
        return;

    const SVG = 'http://www.w3.org/2000/svg';
    const XHTML = 'http://www.w3.org/1999/xhtml';
    const GROUP = 32; // highlights per shape
    const SLICE = 4; // ms of placing in one task

    // `find(item, cache)` gives the pieces of text a highlight covers, as
    // [node, from, to]; `sameHighlight` whether two items draw the same;
    // `compareSpots` the order of two places as CFI steps; `progress(count,
    // complete)` is told when every highlight is placed.
    parts.highlightBoxes = function (document, { find, sameHighlight, compareSpots, progress }) {
        const window = document.defaultView;
        // By id: { item, pieces (null until found), rects (in the layer's
        // coordinates), placed (measured in the layout as it is now), group,
        // drawing (its number) }.
        const entries = new Map();
        let order = []; // the entries in the order of their starts in the section
        let sorted = true;
        let cursor = 0; // where the slices go on from
        let host = null;
        let canvas = null;
        const groups = new Map(); // group → Map(shape's key → path)
        const members = new Map(); // group → Set of its entries
        const dirty = new Set(); // groups whose shapes are to be written again
        // Of them, those whose shapes show a box that is no longer so (moved,
        // gone, blended otherwise), not only fewer boxes than are placed.
        const stale = new Set();
        let unplaced = 0;
        let frame = 0;
        let sliceQueued = false;
        // The drawing was told not complete, and its end not yet: the
        // last highlight may be placed or written by a move or a click as
        // well as by a slice, and whichever does tells it.
        let endUntold = false;
        let blend = '';
        let drawings = 0; // each highlight drawn anew gets the next number
        let added = 0; // highlights taken in so far: their group follows it
        let refind = false; // every piece to be found again (text changed)
        // The elements of the section as its places are found: kept from
        // one placing to the next while the document stays as it is.
        let cache = new Map();
        // One range, moved to each piece in turn: ranges stay tied to their
        // document until collected, and each change of the page moves them all.
        const measurer = document.createRange();
        const hex = /^#[0-9a-fA-F]{6}$/;
        // Where the placing's time goes, for the tools that measure it: the
        // last placing near the screen (when, how long, how many) and the
        // slices since (how many, their time, when the first began and the
        // last ended, and their time finding, measuring and writing).
        const fresh = () => ({ nearAt: 0, nearMs: 0, nearPlaced: 0, slices: 0, sliceMs: 0, firstSliceAt: 0, doneAt: 0,
                               findMs: 0, measureMs: 0, writeMs: 0 });
        const timings = fresh();
        if (window === window.top)
            parts.highlightTimings = timings; // the section's own, not a facing page's
        const hostStyle = 'all: initial !important; position: absolute !important; left: 0 !important;'
            + ' top: 0 !important; width: 0 !important; height: 0 !important; display: block !important;'
            + ' overflow: visible !important; pointer-events: none !important; visibility: visible !important;'
            + ' user-select: none !important; -webkit-user-select: none !important; z-index: auto !important;';

        function layer() {
            if (host && host.isConnected && host.parentNode === document.documentElement)
                return;
            if (!host) {
                host = document.createElementNS(XHTML, 'div');
                host.setAttribute(parts.ADDED, '');
                const shadow = host.attachShadow({ mode: 'closed' });
                canvas = document.createElementNS(SVG, 'svg');
                canvas.setAttribute('width', '1');
                canvas.setAttribute('height', '1');
                canvas.style.cssText = 'position: absolute; left: 0; top: 0; overflow: visible; pointer-events: none;';
                shadow.append(canvas);
                blend = '';
            }
            document.documentElement.appendChild(host);
            host.style.cssText = hostStyle + (blend ? ` mix-blend-mode: ${blend} !important;` : '');
        }
        // The page's background is dark in the night mode: the boxes then
        // lighten what is under them, and the light letters stay light. A
        // page that paints no ground of its own (a fixed-layout page's root
        // and body often do not) is light.
        function blendMode() {
            for (const e of [document.documentElement, document.body]) {
                const m = e ? /rgba?\(\s*(\d+)[,\s]+(\d+)[,\s]+(\d+)(?:[,\s/]+([\d.]+))?/.exec(getComputedStyle(e).backgroundColor || '') : null;
                if (m && (m[4] === undefined || Number(m[4]) > 0))
                    return 0.299 * m[1] + 0.587 * m[2] + 0.114 * m[3] >= 128 ? 'multiply' : 'screen';
            }
            return 'multiply';
        }
        function ready() {
            layer();
            const mode = blendMode();
            if (mode !== blend) {
                blend = mode;
                host.style.setProperty('mix-blend-mode', mode, 'important');
                for (const shapes of groups.values()) {
                    for (const [key, shape] of shapes) {
                        if (key.length > 7)
                            shape.style.mixBlendMode = mode;
                    }
                }
            }
        }
        // Pieces hold while their text nodes are in the page and as long as
        // they were (search marks split text, and join it again).
        function holds(pieces) {
            for (const [node, , b] of pieces) {
                if (!node.isConnected || node.length < b)
                    return false;
            }
            return true;
        }
        function sameRects(a, b) {
            if (a.length !== b.length)
                return false;
            for (let i = 0; i < a.length; ++i) {
                const x = a[i];
                const y = b[i];
                if (x[0] !== y[0] || x[1] !== y[1] || x[2] !== y[2] || x[3] !== y[3])
                    return false;
            }
            return true;
        }
        function colourOf(entry) {
            return hex.test(entry.item.colour) ? entry.item.colour.toLowerCase() : '#f4ed75';
        }
        // A number as a path writes it (never in exponent form).
        function n(value) {
            return (Math.round(value * 100) / 100).toFixed(2);
        }
        function setRects(entry, rects) {
            if (sameRects(rects, entry.rects))
                return;
            if (entry.rects.length)
                stale.add(entry.group);
            entry.rects = rects;
            dirty.add(entry.group);
        }
        // The shapes of the groups whose rectangles changed: per colour, the
        // rectangles of the group's highlights. The layer as a whole blends
        // with the page; inside it, the shapes of highlights that overlap
        // another blend with what is under them too, so that a highlight
        // inside another shows. Only those: a shape that blends is painted
        // apart and then laid over the rest, in every frame that paints
        // it, which for a thousand highlights made each of the page's
        // frames several times as long.
        function shapeKey(entry) {
            return entry.overlaps ? entry.colour + '*' : entry.colour;
        }
        // `only`: the groups to write now, besides the stale ones; `until`:
        // a time to stop at, the rest left for later.
        function writeShapes(only = null, until = Infinity) {
            for (const group of dirty) {
                if (only && !only.has(group) && !stale.has(group))
                    continue;
                const own = new Map();
                for (const entry of members.get(group) || []) {
                    if (!entry.rects.length)
                        continue;
                    const key = shapeKey(entry);
                    let path = own.get(key) || '';
                    for (const [x, y, w, h] of entry.rects)
                        path += `M${n(x)} ${n(y)}h${n(w)}v${n(h)}h${n(-w)}z`;
                    own.set(key, path);
                }
                let shapes = groups.get(group);
                if (!shapes)
                    groups.set(group, shapes = new Map());
                for (const [key, shape] of shapes) {
                    if (!own.get(key)) {
                        shape.remove();
                        shapes.delete(key);
                    }
                }
                for (const [key, path] of own) {
                    let shape = shapes.get(key);
                    if (!shape) {
                        shape = document.createElementNS(SVG, 'path');
                        shape.setAttribute('fill', key.slice(0, 7));
                        if (key.length > 7)
                            shape.style.mixBlendMode = blend || 'multiply';
                        canvas.appendChild(shape);
                        shapes.set(key, shape);
                    }
                    if (shape.getAttribute('d') !== path)
                        shape.setAttribute('d', path);
                }
                if (!shapes.size)
                    groups.delete(group);
                dirty.delete(group);
                stale.delete(group);
                if (performance.now() >= until)
                    break;
            }
        }
        // The groups with boxes near the screen, in the view's coordinates
        // `view`: a move writes those before its frame, and leaves the others
        // placed by the slices to be written with their last.
        function groupsNear(view, origin) {
            const meets = ([x, y, w, h]) => x + origin.left + w >= view.left && x + origin.left <= view.right
                && y + origin.top + h >= view.top && y + origin.top <= view.bottom;
            const near = new Set();
            for (const group of dirty) {
                for (const entry of members.get(group) || []) {
                    if (entry.rects.some(meets)) {
                        near.add(group);
                        break;
                    }
                }
            }
            return near;
        }

        // Changes of the document that may have left some pieces behind
        // (search marks split text, a book's script rewrites it) are taken
        // before any placing: the pieces of what changed are found again.
        // The engine's own elements restyled (the mark that makes the
        // columns whole pages, set again with each count of the pages) move
        // no text either.
        const ownChange = record => record.target === host
            || (record.type === 'attributes' && record.target.nodeType === 1 && record.target.hasAttribute(parts.ADDED))
            || (record.type === 'childList'
                && Array.prototype.every.call(record.addedNodes, node => node === host)
                && Array.prototype.every.call(record.removedNodes, node => node === host));
        function changed(records) {
            if (records.some(record => record.type === 'characterData'))
                refind = true;
            return !records.every(ownChange);
        }
        const observer = new MutationObserver(records => {
            if (changed(records))
                placeSoon();
        });
        function found(entry, cache) {
            if (!entry.pieces || (refind && !entry.found) || !holds(entry.pieces)) {
                entry.pieces = find(entry.item, cache);
                entry.found = true;
            }
            return entry.pieces;
        }
        function measure(entry, origin) {
            const rects = [];
            for (const [node, a, b] of entry.pieces) {
                measurer.setStart(node, a);
                measurer.setEnd(node, b);
                for (const r of measurer.getClientRects()) {
                    if (r.width > 0 && r.height > 0)
                        rects.push([r.left - origin.left, r.top - origin.top, r.width, r.height]);
                }
            }
            entry.placed = true;
            unplaced -= 1;
            setRects(entry, rects);
        }
        // The screen and a screen on each side of it, in the view's
        // coordinates: in pages, scrolled, across or down, either way; or,
        // for a move about to be drawn, the screen alone.
        function nearView(screen) {
            const w = window.innerWidth;
            const h = window.innerHeight;
            return screen ? { left: 0, top: 0, right: w, bottom: h } : { left: -w, top: -h, right: 2 * w, bottom: 2 * h };
        }
        // Whether a highlight's text lies there, by the boxes of the
        // elements that hold its ends: an element's box costs little to read
        // once the page is laid out, the text's own rectangles much more. A
        // box reaches over all the lines and columns of its element, so a
        // highlight may count as near that is not yet: never the other way.
        function near(entry, view) {
            const pieces = entry.pieces;
            if (!pieces.length)
                return true; // nothing to measure: placed at once
            const first = pieces[0][0].parentNode;
            const last = pieces[pieces.length - 1][0].parentNode;
            const a = first.getBoundingClientRect();
            let left = a.left;
            let top = a.top;
            let right = a.right;
            let bottom = a.bottom;
            if (last !== first) {
                const b = last.getBoundingClientRect();
                left = Math.min(left, b.left);
                top = Math.min(top, b.top);
                right = Math.max(right, b.right);
                bottom = Math.max(bottom, b.bottom);
            }
            return right >= view.left && left <= view.right && bottom >= view.top && top <= view.bottom;
        }
        // The layout the placed highlights were measured in, as far as a
        // few sizes tell it: the view's, the content's and the body's, and
        // where the body lies in the document. An image that gets its size,
        // a style sheet or a font that comes, lays the text out anew before
        // any event tells of it.
        let placedIn = null;
        function layoutNow() {
            const root = document.documentElement;
            const body = document.body || root;
            const b = body.getBoundingClientRect();
            return [window.innerWidth, window.innerHeight, root.scrollWidth, root.scrollHeight,
                    b.width, b.height, b.left + window.scrollX, b.top + window.scrollY].join();
        }
        // What changed since the last placing, taken now: a placing that
        // waits for its frame, changes of the document not yet told, or a
        // new layout have every highlight placed again.
        function settle() {
            const records = observer.takeRecords();
            if (records.length)
                cache = new Map();
            let moved = records.length > 0 && changed(records);
            if (!moved && placedIn !== null && layoutNow() !== placedIn)
                moved = true;
            if (placedIn === null)
                placedIn = layoutNow();
            if (frame) {
                cancelAnimationFrame(frame);
                frame = 0;
                moved = true;
            }
            if (moved)
                relayout();
            return moved;
        }
        // The layout changed: every highlight is to be placed again, those
        // left unplaced show no box meanwhile (where their text was may now
        // hold other text).
        function relayout() {
            cache = new Map();
            placedIn = layoutNow();
            for (const entry of order) {
                if (entry.placed) {
                    entry.placed = false;
                    unplaced += 1;
                }
                if (refind)
                    entry.found = false;
                setRects(entry, []);
            }
        }
        // Places the highlights near the screen that are not placed yet; the
        // others follow in the slices.
        // The part of the section on the screen, as CFI steps: as the page
        // last reported it (its moves report it before their frame), or,
        // while the reader scrolls, the text at the middle of the view.
        function shownPart() {
            const span = parts.shownSpan();
            if (span)
                return span;
            const x = window.innerWidth / 2;
            for (const y of [0.5, 0.25, 0.75]) {
                const caret = document.caretRangeFromPoint ? document.caretRangeFromPoint(x, window.innerHeight * y) : null;
                if (caret && parts.isText(caret.startContainer)) {
                    const at = parts.stepsFor(caret.startContainer, caret.startOffset);
                    return { start: at, end: at };
                }
            }
            return null;
        }
        // The highlights that may lie near the screen, by their places
        // alone: those that reach into the part on the screen, and as many
        // again (at least a few) on each side of them in the section's order.
        function candidates(screen) {
            const span = shownPart();
            if (!span || !span.start)
                return order;
            const end = span.end || { position: 'end' };
            let first = -1;
            let last = -1;
            let after = order.length;
            for (let i = 0; i < order.length; ++i) {
                const item = order[i].item;
                if (compareSpots(item.start, end) > 0) {
                    if (after === order.length)
                        after = i;
                    continue;
                }
                if (compareSpots(item.end, span.start) < 0)
                    continue;
                if (first < 0)
                    first = i;
                last = i;
            }
            if (first < 0)
                first = last = Math.min(after, order.length - 1);
            const more = screen ? 8 : Math.max(last - first + 1, 8);
            return order.slice(Math.max(0, first - more), Math.min(order.length, last + more + 1));
        }
        // Places the highlights near the screen that are not placed yet; the
        // others follow in the slices.
        // A move of the page places what its screen shows, in the frame
        // that draws it; the screens around it follow in the slices, first.
        function placeNear(screen = false) {
            settle();
            if (!unplaced) {
                // All placed, some shapes still to write: a move writes those near its screen.
                if (screen && dirty.size)
                    writeShapes(groupsNear(nearView(false), host.getBoundingClientRect()));
                else
                    writeShapes();
                tellIfComplete();
                return;
            }
            const began = performance.now();
            const before = unplaced;
            ready();
            const view = nearView(screen);
            const origin = host.getBoundingClientRect();
            let last = null;
            for (const entry of candidates()) {
                if (entry.placed)
                    continue;
                found(entry, cache);
                if (near(entry, view)) {
                    measure(entry, origin);
                    last = entry;
                }
            }
            if (last)
                cursor = order.indexOf(last) + 1;
            writeShapes(screen ? groupsNear(nearView(false), origin) : null);
            if (before > unplaced) {
                Object.assign(timings, fresh(), { nearAt: began, nearMs: performance.now() - began,
                                                  nearPlaced: before - unplaced });
            }
            queueSlice();
            tellIfComplete();
        }
        // The next slice of the highlights not placed yet, from the ones
        // after the screen on (the reader reads on), then those before it.
        const tasks = new MessageChannel();
        tasks.port1.onmessage = () => {
            sliceQueued = false;
            if (frame)
                return; // a placing waits for its frame, and goes on from there
            if (!(unplaced || dirty.size)) {
                tellIfComplete(); // a move or a click did the rest
                return;
            }
            if (settle()) {
                placeNear(); // the layout changed: those near the screen first again
                return;
            }
            ready();
            const began = performance.now();
            if (!timings.firstSliceAt)
                timings.firstSliceAt = began;
            const origin = host.getBoundingClientRect();
            let seen = 0;
            const batch = [];
            while (unplaced > batch.length && seen < order.length) {
                // A few found, then measured: finding reads the text, measuring the layout.
                const f0 = performance.now();
                for (let k = 0; k < 4 && unplaced > batch.length && seen < order.length; ++seen) {
                    if (cursor >= order.length)
                        cursor = 0;
                    const entry = order[cursor++];
                    if (entry.placed)
                        continue;
                    found(entry, cache);
                    batch.push(entry);
                    ++k;
                }
                const f1 = performance.now();
                for (const entry of batch)
                    measure(entry, origin);
                batch.length = 0;
                const f2 = performance.now();
                timings.findMs += f1 - f0;
                timings.measureMs += f2 - f1;
                if (f2 - began >= SLICE)
                    break;
            }
            // The slices place highlights away from the screen, and write
            // their shapes once all are placed, a slice's time at a time:
            // each write has the page laid out and painted again, and the
            // page's frames between the slices held them back. A move, a
            // click or a reading of the boxes writes what is placed before it
            // shows or reads them.
            if (unplaced === 0) {
                const w0 = performance.now();
                writeShapes(null, Math.max(w0, began + SLICE));
                timings.writeMs += performance.now() - w0;
            }
            timings.slices += 1;
            timings.sliceMs += performance.now() - began;
            timings.doneAt = performance.now();
            if (unplaced > 0 || dirty.size)
                queueSlice(true);
            else {
                refind = false;
                tellComplete();
            }
        };
        // The first slice after a placing near the screen waits for the
        // frame that shows it (or a while, when the page draws no frames).
        let sliceWait = 0;
        function tellComplete() {
            endUntold = false;
            progress(count(), true);
        }
        function tellIfComplete() {
            if (endUntold && unplaced === 0 && !dirty.size)
                tellComplete();
        }
        function queueSlice(next = false) {
            if (sliceQueued || !(unplaced || dirty.size))
                return;
            sliceQueued = true;
            if (next) {
                tasks.port2.postMessage(0);
                return;
            }
            const go = () => {
                if (!sliceWait)
                    return;
                cancelAnimationFrame(sliceWait);
                clearTimeout(sliceTimer);
                sliceWait = 0;
                tasks.port2.postMessage(0);
            };
            sliceWait = requestAnimationFrame(() => setTimeout(go, 0));
            const sliceTimer = setTimeout(go, 100);
        }
        // The layout may have changed: placed again in the next frame,
        // before it is drawn.
        function placeSoon() {
            if (frame || !entries.size)
                return;
            frame = requestAnimationFrame(() => {
                frame = 0;
                relayout();
                placeNear();
            });
        }
        // What may move the text: watched from the first drawing on.
        let watching = false;
        function watch() {
            if (watching)
                return;
            watching = true;
            window.addEventListener('resize', placeSoon);
            if (window.ResizeObserver) {
                // An observer tells each element's size once as it starts
                // watching it: that first word is no change unless the
                // layout the boxes were placed in is no longer the one now.
                const told = new WeakSet();
                const resized = new ResizeObserver(records => {
                    let first = true;
                    for (const record of records) {
                        if (told.has(record.target))
                            first = false;
                        told.add(record.target);
                    }
                    if (!first || (placedIn !== null && layoutNow() !== placedIn))
                        placeSoon();
                });
                resized.observe(document.documentElement);
                if (document.body)
                    resized.observe(document.body);
            }
            if (document.fonts)
                document.fonts.addEventListener('loadingdone', placeSoon);
            // Images and style sheets that came, and boxes of the book that
            // scroll on their own. A style element's sheet applies as it is
            // put in (a change the observer or the engine tells of): its
            // load, told a while after, moves nothing.
            document.addEventListener('load', event => {
                if (!(event.target && event.target.localName === 'style'))
                    placeSoon();
            }, true);
            document.addEventListener('scroll', event => {
                if (event.target !== document)
                    placeSoon();
            }, true);
            // The page moved: what came near is placed before the frame
            // that shows it (scroll events come before the frame's drawing).
            window.addEventListener('scroll', () => {
                if (unplaced || frame || dirty.size)
                    placeNear(true);
            }, { passive: true });
            observer.observe(document, { childList: true, subtree: true, characterData: true, attributes: true,
                                         attributeFilter: ['class', 'style', 'hidden', 'dir', 'lang'] });
        }
        // Whether any came.
        function add(list) {
            let came = false;
            for (const item of list) {
                const id = Number(item.id);
                if (entries.has(id))
                    continue;
                const entry = { item: item, pieces: null, found: false, rects: [], placed: false,
                                group: Math.floor(added++ / GROUP), drawing: ++drawings };
                entry.colour = colourOf(entry);
                entries.set(id, entry);
                let group = members.get(entry.group);
                if (!group)
                    members.set(entry.group, group = new Set());
                group.add(entry);
                order.push(entry);
                unplaced += 1;
                sorted = false;
                came = true;
            }
            // Kept in the section's order (the list comes in it, so this
            // costs a look over it), which the placing near the screen reads.
            if (!sorted) {
                order.sort((a, b) => compareSpots(a.item.start, b.item.start));
                sorted = true;
                findOverlaps();
            }
            return came;
        }
        // Which highlights overlap another: in the order of their starts,
        // those still open where one starts overlap it.
        function findOverlaps() {
            let open = [];
            const overlapping = new Set();
            for (const entry of order) {
                open = open.filter(other => compareSpots(other.item.end, entry.item.start) > 0);
                if (open.length) {
                    overlapping.add(entry);
                    for (const other of open)
                        overlapping.add(other);
                }
                open.push(entry);
            }
            for (const entry of order) {
                const overlaps = overlapping.has(entry);
                if (overlaps !== !!entry.overlaps) {
                    entry.overlaps = overlaps;
                    if (entry.rects.length) {
                        dirty.add(entry.group);
                        stale.add(entry.group);
                    }
                }
            }
        }
        function remove(id, entry) {
            entries.delete(id);
            const group = members.get(entry.group);
            group.delete(entry);
            if (!group.size)
                members.delete(entry.group);
            if (!entry.placed)
                unplaced -= 1;
            if (entry.rects.length) {
                dirty.add(entry.group);
                stale.add(entry.group);
            }
        }
        function sync(list) {
            const wanted = new Map();
            for (const item of list)
                wanted.set(Number(item.id), item);
            let gone = false;
            for (const [id, entry] of entries) {
                const now = wanted.get(id);
                if (now !== entry.item && (!now || !sameHighlight(now, entry.item))) {
                    remove(id, entry);
                    gone = true;
                }
            }
            if (gone) {
                order = order.filter(entry => entries.get(Number(entry.item.id)) === entry);
                cursor = 0;
                findOverlaps();
            }
            return add(wanted.values()) || gone;
        }
        function count() {
            let placed = 0;
            for (const entry of order) {
                if (entry.placed && entry.pieces && entry.pieces.length)
                    placed += 1;
            }
            return placed;
        }
        // The highlights as they are now: those that came or changed are
        // placed (near the screen at once, the others after). `relaid`:
        // the page changed since the last drawing (its icons).
        // A drawing that changes nothing (the list the section's load
        // carried, named again once it shows) leaves the slices to go on: a
        // placing near the screen would write every shape placed so far.
        function draw(list, relaid) {
            watch();
            const moved = settle();
            const changed = sync(list);
            if (relaid)
                relayout();
            if (moved || changed || relaid)
                placeNear();
            else
                queueSlice();
            return count();
        }
        // More highlights, the others staying.
        function drawAhead(list) {
            watch();
            settle();
            add(list);
            placeNear();
            return count();
        }
        // Places a highlight now if it is not yet (its boxes are asked for).
        function placeOne(entry) {
            if (settle())
                placeNear();
            if (entry.placed) {
                writeShapes(); // its shape, if a slice left it to write
                return;
            }
            ready();
            found(entry, cache);
            measure(entry, host.getBoundingClientRect());
            writeShapes();
            if (!unplaced)
                tellComplete();
        }
        // Whether every highlight is placed and written; when not, its end is told later.
        function complete() {
            const done = unplaced === 0 && !dirty.size;
            if (!done)
                endUntold = true;
            return done;
        }
        // The rectangles of a highlight in the view, as they are now.
        function rectsOf(id) {
            const entry = entries.get(Number(id));
            if (!entry)
                return [];
            placeOne(entry);
            const origin = host.getBoundingClientRect();
            return entry.rects.map(([x, y, w, h]) => ({ left: x + origin.left, top: y + origin.top, width: w, height: h,
                                                        right: x + origin.left + w, bottom: y + origin.top + h }));
        }
        // The highlight at a point of the view: of those whose boxes hold
        // it, the one of least area (a highlight inside another is found).
        // Those near the screen are all placed first.
        function at(clientX, clientY) {
            if (!entries.size)
                return null;
            placeNear();
            if (!host)
                return null;
            const origin = host.getBoundingClientRect();
            const x = clientX - origin.left;
            const y = clientY - origin.top;
            let found = null;
            let least = Infinity;
            for (const [id, entry] of entries) {
                let area = 0;
                let hit = false;
                for (const [left, top, w, h] of entry.rects) {
                    area += w * h;
                    hit = hit || (x >= left && x < left + w && y >= top && y < top + h);
                }
                if (hit && area < least) {
                    found = id;
                    least = area;
                }
            }
            return found;
        }
        // Whether a highlight is placed in the layout as it is, and its
        // boxes as they are drawn now, without placing it (tests and tools).
        function placement(id) {
            const entry = entries.get(Number(id));
            if (!entry || !host)
                return null;
            const origin = host.getBoundingClientRect();
            return {
                placed: entry.placed && !frame && !dirty.has(entry.group),
                rects: entry.rects.map(([x, y, w, h]) => ({ x: x + origin.left, y: y + origin.top, w: w, h: h })),
            };
        }
        // What a highlight is drawn over (tests and tools): its text, its
        // boxes in the view's coordinates and their colour as drawn.
        function drawing(id) {
            const entry = entries.get(Number(id));
            if (!entry)
                return null;
            const rects = rectsOf(id);
            const shapes = groups.get(entry.group);
            const shape = entry.rects.length && shapes ? shapes.get(shapeKey(entry)) : null;
            const fill = shape ? getComputedStyle(shape).fill : '';
            return {
                text: (entry.pieces || []).map(([node, a, b]) => node.data.slice(a, b)).join(''),
                pieces: (entry.pieces || []).length,
                rects: rects.map(r => ({ x: r.left, y: r.top, w: r.width, h: r.height })),
                colour: fill,
                blend: blend,
                drawing: entry.drawing,
                layerShown: !!host && host.isConnected,
            };
        }
        return {
            draw: draw, drawAhead: drawAhead, rectsOf: rectsOf, at: at, drawing: drawing, placement: placement,
            relaid: placeSoon, count: count, complete: complete,
        };
    };
})();
