// The reader's own marks in a section: the selection (reported as CFI steps
// of its two ends), the highlights drawn over the text, taps on them and the
// practice-question icons. Part of the engine's script: it runs in the same
// isolated world, so book scripts can neither see it nor reach the bridge.
// It only draws what C++ sends and reports what the reader does; C++ turns
// the steps into locations and decides everything else.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.annotations)
        return;
    parts.annotations = true;

    const ADDED = parts.ADDED;
    const HIGHLIGHT = 'data-pagemoor-highlight';
    const MARKER = 'data-pagemoor-marker';
    const XHTML = 'http://www.w3.org/1999/xhtml';
    let selectionTimer = 0;
    // The marks this script made. A book script shares the document and could
    // copy their attributes, but it cannot reach this set: only real marks count.
    const ownMarks = new WeakSet();

    // The marks of one document: the section's own, or a fixed-layout page
    // of the pages document. `toView` turns a rectangle of the document into
    // the view's {x, y, w, h}.
    // `shown`, when given, tells which part of the document is on the
    // screen ({start, end} as steps, or null): a chapter with many
    // highlights draws those on it first and the rest in the tasks that
    // follow, telling `progress(count, complete)` after each.
    // With `boxes`, highlights are not marks in the text but boxes over it,
    // in a layer of their own, placed again whenever the text is laid out
    // anew (see highlightboxes.js).
    function annotator(document, toView, shown = null, progress = null, boxes = false) {
    let drawnSignature = null;
    // The icons placed, as their list's text: none until a drawing brings some.
    let drawnMarkers = '[]';
    let drawnCount = 0;
    // The highlights wanted, by id: what each was drawn from, whether it is
    // drawn yet (`pending` until then) and whether any of its text was found.
    const drawnHighlights = new Map();
    // The ids still to draw, in the order they will be drawn.
    let queue = [];
    let queueAt = 0;
    let queueScheduled = false;

    function element(name) {
        return document.createElementNS(document.documentElement.namespaceURI || XHTML, name);
    }
    function blank(text) {
        return !/\S/.test(text);
    }
    // Text the reader reads: not inside scripts, styles or the engine's own marks.
    function readable(node) {
        for (let p = node.parentNode; p && p.nodeType === 1; p = p.parentNode) {
            const tag = p.localName;
            if (tag === 'script' || tag === 'style' || tag === 'head' || p.hasAttribute(MARKER))
                return false;
        }
        return true;
    }
    function textWalker() {
        return document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_TEXT, {
            acceptNode(node) {
                return readable(node) && !blank(node.data) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP;
            },
        });
    }
    // The node that follows a boundary point (container, offset) in document
    // order, or null at the end of the document.
    function nodeAfter(container, offset) {
        if (container.nodeType === 1 && offset < container.childNodes.length)
            return container.childNodes[offset];
        let node = container;
        while (node && !node.nextSibling)
            node = node.parentNode;
        return node ? node.nextSibling : null;
    }
    // A boundary point moved onto readable text, so that its CFI ends in a
    // character offset: the start forward, the end backward.
    function textPoint(container, offset, isEnd) {
        if (parts.isText(container))
            return { node: container, offset: offset };
        const walker = textWalker();
        const after = nodeAfter(container, offset);
        if (!isEnd) {
            if (!after)
                return { node: container, offset: 0 };
            if (parts.isText(after) && readable(after) && !blank(after.data))
                return { node: after, offset: 0 };
            walker.currentNode = after;
            const next = walker.nextNode();
            return next ? { node: next, offset: 0 } : { node: container, offset: 0 };
        }
        if (after) {
            walker.currentNode = after;
        } else {
            let last = document.body || document.documentElement;
            while (last.lastChild)
                last = last.lastChild;
            walker.currentNode = last;
            if (parts.isText(last) && readable(last) && !blank(last.data))
                return { node: last, offset: last.length };
        }
        const previous = walker.previousNode();
        return previous ? { node: previous, offset: previous.length } : { node: container, offset: 0 };
    }

    // ---- the selection ----
    function currentSelection() {
        const selection = document.getSelection();
        const text = selection ? selection.toString() : '';
        if (!selection || selection.rangeCount === 0 || selection.isCollapsed || !text)
            return null;
        const range = selection.getRangeAt(0);
        const start = textPoint(range.startContainer, range.startOffset, false);
        const end = textPoint(range.endContainer, range.endOffset, true);
        return {
            text: text,
            rect: toView(range.getBoundingClientRect()),
            start: parts.stepsFor(start.node, start.offset),
            end: parts.stepsFor(end.node, end.offset),
        };
    }
    // ---- highlights ----
    // Takes out the marks of `attribute` (with `ids`, those whose value is
    // one of them), their text staying where it was: each mark goes in one
    // change, and the text it leaves is joined again once per parent.
    function removeMarks(attribute, ids) {
        const marks = Array.from(document.querySelectorAll(`[${attribute}]`))
            .filter(mark => ownMarks.has(mark) && (!ids || ids.has(Number(mark.getAttribute(attribute)))));
        const parents = new Set();
        for (const mark of marks) {
            const parent = mark.parentNode;
            if (!parent)
                continue;
            mark.replaceWith(...mark.childNodes);
            parents.add(parent);
        }
        for (const parent of parents) {
            if (parent.isConnected)
                parent.normalize();
        }
    }
    function point(end, isStart, elements) {
        if (end.position === 'start' || end.position === 'end') {
            const body = document.body || document.documentElement;
            return end.position === 'start' ? { node: body, offset: 0 } : { node: body, offset: body.childNodes.length };
        }
        const target = parts.resolveSteps(end.steps || [], end.offset, document, elements);
        if (parts.isText(target.node))
            return { node: target.node, offset: Math.max(target.offset, 0) };
        // An element: its start, or for an end the point after it.
        const parent = target.node.parentNode;
        if (!parent)
            return { node: target.node, offset: 0 };
        const index = Array.prototype.indexOf.call(parent.childNodes, target.node);
        return { node: parent, offset: isStart ? index : index + 1 };
    }
    // Marks blend with what lies under them, as the boxes over reflowable
    // text do: multiplied on a light page, screened on a dark one, so that
    // the words under a mark (its own text, or words drawn in a picture
    // beneath it) keep showing through it. A page that paints no ground of
    // its own is light.
    function markBlend() {
        for (const e of [document.documentElement, document.body]) {
            const m = e ? /rgba?\(\s*(\d+)[,\s]+(\d+)[,\s]+(\d+)(?:[,\s/]+([\d.]+))?/.exec(getComputedStyle(e).backgroundColor || '') : null;
            if (m && (m[4] === undefined || Number(m[4]) > 0))
                return 0.299 * m[1] + 0.587 * m[2] + 0.114 * m[3] >= 128 ? 'multiply' : 'screen';
        }
        return 'multiply';
    }
    // One span made per colour, copied for each mark: a copy takes its
    // attributes and style as they are, without reading them again.
    const markModels = new Map();
    function markModel(colour) {
        const blend = markBlend();
        let model = markModels.get(colour + blend);
        if (!model) {
            model = element('span');
            model.setAttribute(ADDED, '');
            model.style.setProperty('background-color', colour, 'important');
            model.style.setProperty('border-radius', '2px', 'important');
            model.style.setProperty('mix-blend-mode', blend, 'important');
            markModels.set(colour + blend, model);
        }
        return model;
    }
    // Puts the text from..to of a text node into a highlight's span: the
    // pieces are made apart from the page, which then changes once.
    function wrapText(node, from, to, id, colour) {
        const text = node.data;
        const span = markModel(colour).cloneNode(false);
        span.setAttribute(HIGHLIGHT, String(id));
        span.appendChild(document.createTextNode(text.slice(from, to)));
        ownMarks.add(span);
        const pieces = document.createDocumentFragment();
        if (from > 0)
            pieces.appendChild(document.createTextNode(text.slice(0, from)));
        pieces.appendChild(span);
        if (to < text.length)
            pieces.appendChild(document.createTextNode(text.slice(to)));
        node.replaceWith(pieces);
    }
    // The text between two boundary points, found without a Range: every
    // live Range is moved along with each change of its document, so the
    // ranges of a thousand highlights, alive until they are collected, would
    // make drawing them cost a thousand times a thousand moves.
    function clamped(p) {
        const length = p.node.nodeType === 1 ? p.node.childNodes.length : p.node.length;
        return { node: p.node, offset: Math.min(Math.max(p.offset, 0), length) };
    }
    // The text a reader reads, in document order, listed once per section
    // and again after the document changed: a highlight's text is then the
    // nodes of the list between its two ends. Only where the text is not
    // marked (boxes over it): marks change the document at each one.
    const indexed = boxes;
    let texts = null;
    const textsChanged = new MutationObserver(() => { texts = null; });
    function textIndex() {
        if (texts && textsChanged.takeRecords().length)
            texts = null;
        if (!texts) {
            // The text a walker with the reader's filter would give, walked
            // here without calling a filter for each node: the subtrees of
            // what is not read are passed over whole.
            const nodes = [];
            const at = new Map();
            const root = document.body || document.documentElement;
            let node = root.firstChild;
            while (node) {
                if (node.nodeType === 3) {
                    if (!blank(node.data)) {
                        at.set(node, nodes.length);
                        nodes.push(node);
                    }
                } else if (node.nodeType === 1 && node.firstChild) {
                    const tag = node.localName;
                    if (tag !== 'script' && tag !== 'style' && tag !== 'head' && !node.hasAttribute(MARKER)) {
                        node = node.firstChild;
                        continue;
                    }
                }
                while (node !== root && !node.nextSibling)
                    node = node.parentNode;
                node = node === root ? null : node.nextSibling;
            }
            texts = { nodes: nodes, at: at };
            textsChanged.disconnect();
            textsChanged.observe(document, { childList: true, subtree: true, characterData: true });
        }
        return texts;
    }
    // The pieces of text nodes a highlight covers, as [node, from, to].
    // Whether two places name the same text chunk (their steps alike).
    function sameChunk(a, b) {
        if (a.position || b.position)
            return false;
        const x = a.steps || [];
        const y = b.steps || [];
        if (x.length !== y.length || !x.length || x[x.length - 1].index % 2 === 0)
            return false;
        for (let i = 0; i < x.length; ++i) {
            if (x[i].index !== y[i].index || x[i].id !== y[i].id)
                return false;
        }
        return true;
    }
    function highlightPieces(item, elements) {
        const start = clamped(point(item.start, true, elements));
        // Most highlights end in the text node they start in: the end is
        // then found from the start, not looked for again from the root.
        const ahead = Number(item.end.offset) - Number(item.start.offset);
        const local = start.offset + ahead;
        const end = parts.isText(start.node) && ahead >= 0 && local <= start.node.length && sameChunk(item.start, item.end)
            && Number(item.start.offset) >= 0
            ? { node: start.node, offset: local }
            : clamped(point(item.end, false, elements));
        const from = textPoint(start.node, start.offset, false);
        const to = textPoint(end.node, end.offset, true);
        const pieces = [];
        if (!parts.isText(from.node) || !parts.isText(to.node))
            return pieces;
        const index = indexed ? textIndex() : null;
        const i = index ? index.at.get(from.node) : undefined;
        const j = index ? index.at.get(to.node) : undefined;
        if (i !== undefined && j !== undefined) {
            // Both ends in the listed text: the nodes between them are the
            // list's, each readable and not blank.
            if (i > j || (i === j && from.offset >= to.offset))
                return pieces;
            const take = (node, a, b) => {
                const parent = node.parentNode;
                if (parent.namespaceURI && parent.namespaceURI !== XHTML)
                    return; // text of SVG or math keeps its own drawing
                if (a < b && (a > 0 || b < node.length ? !blank(node.data.slice(a, b)) : true))
                    pieces.push([node, a, b]);
            };
            if (i === j) {
                take(from.node, from.offset, to.offset);
            } else {
                take(from.node, from.offset, from.node.length);
                for (let k = i + 1; k < j; ++k)
                    take(index.nodes[k], 0, index.nodes[k].length);
                take(to.node, 0, to.offset);
            }
            return pieces;
        }
        const following = Node.DOCUMENT_POSITION_FOLLOWING;
        if (from.node === to.node ? from.offset >= to.offset : !(from.node.compareDocumentPosition(to.node) & following))
            return pieces; // nothing between them
        const add = (node, a, b) => {
            const parent = node.parentNode;
            if (!parent || (parent.namespaceURI && parent.namespaceURI !== XHTML))
                return; // text of SVG or math keeps its own drawing
            if (a < b && readable(node) && !blank(node.data.slice(a, b)))
                pieces.push([node, a, b]);
        };
        if (from.node === to.node) {
            add(from.node, from.offset, to.offset);
        } else {
            add(from.node, from.offset, from.node.length);
            const walker = textWalker();
            walker.currentNode = from.node;
            for (let node = walker.nextNode(); node && node !== to.node; node = walker.nextNode()) {
                if (to.node.compareDocumentPosition(node) & following)
                    break;
                add(node, 0, node.length);
            }
            add(to.node, 0, to.offset);
        }
        return pieces;
    }
    function drawHighlight(item, elements) {
        const pieces = highlightPieces(item, elements);
        for (const [node, a, b] of pieces)
            wrapText(node, a, b, item.id, item.colour);
        return pieces.length > 0;
    }
    // Puts text a..b of a text node into a highlight's span, by splitting
    // the node: the node keeps the text before a, so that the pieces of one
    // node go in from its end backwards.
    function wrapSplit(node, a, b, id, colour) {
        let middle = node;
        if (b < middle.length)
            middle.splitText(b);
        if (a > 0)
            middle = middle.splitText(a);
        const span = markModel(colour).cloneNode(false);
        span.setAttribute(HIGHLIGHT, String(id));
        ownMarks.add(span);
        middle.parentNode.insertBefore(span, middle);
        span.appendChild(middle);
    }
    // Draws the highlights of `entries` at once: every end is found first,
    // in the page as it is, and then each text node is split once per piece,
    // from its end backwards, with no reading of the page between the
    // writes. Highlights that overlap others in the same text are drawn
    // after, one by one, inside the marks already there.
    function drawBatch(entries, elements) {
        const byNode = new Map();
        for (const entry of entries) {
            if (!entry.pieces)
                entry.pieces = highlightPieces(entry.item, elements);
            for (const piece of entry.pieces) {
                let list = byNode.get(piece[0]);
                if (!list)
                    byNode.set(piece[0], list = []);
                list.push([piece[1], piece[2], entry]);
            }
        }
        const overlapping = new Set();
        for (const list of byNode.values()) {
            if (list.length < 2)
                continue;
            list.sort((x, y) => x[0] - y[0] || x[1] - y[1]);
            let reach = 0;
            for (const piece of list) {
                if (overlapping.has(piece[2]))
                    continue;
                if (piece[0] < reach)
                    overlapping.add(piece[2]);
                else
                    reach = piece[1];
            }
        }
        for (const [node, list] of byNode) {
            for (let i = list.length - 1; i >= 0; --i) {
                const [a, b, entry] = list[i];
                if (!overlapping.has(entry))
                    wrapSplit(node, a, b, entry.item.id, entry.item.colour);
            }
        }
        for (const entry of entries) {
            entry.shown = overlapping.has(entry) ? drawHighlight(entry.item, elements) : entry.pieces.length > 0;
            entry.pieces = null;
            if (entry.shown)
                drawnCount += 1;
        }
    }
    // The entries of `ids` still to draw, marked as drawn.
    function take(ids) {
        const entries = [];
        for (const id of ids) {
            const entry = drawnHighlights.get(id);
            if (entry && entry.pending) {
                entry.pending = false;
                entries.push(entry);
            }
        }
        return entries;
    }

    // ---- highlights as boxes over the text (see highlightboxes.js) ----
    const boxLayer = boxes
        ? parts.highlightBoxes(document, {
            find: highlightPieces,
            sameHighlight: (a, b) => sameHighlight(a, b),
            compareSpots: (a, b) => compareSpots(a, b),
            progress: (count, complete) => { if (progress) progress(count, complete); },
        })
        : null;
    // The list the section's load carried, which a later drawing may name
    // instead of sending it again.
    let carriedList = null;

    // ---- practice-question icons ----
    function ensureMarkerStyle() {
        if (document.getElementById('pagemoor-marks'))
            return;
        const style = element('style');
        style.id = 'pagemoor-marks';
        style.setAttribute(ADDED, '');
        style.textContent = `
            [${MARKER}] { display: inline-block !important; position: relative !important;
                width: 1.25em !important; height: 1.25em !important; margin: 0 0.35em 0 0 !important;
                border-radius: 50% !important; background: #2372bc !important; vertical-align: -0.2em !important;
                cursor: pointer !important; user-select: none !important; -webkit-user-select: none !important; }
            [${MARKER}]::before { content: "?"; position: absolute; left: 0; right: 0; top: 0; bottom: 0;
                color: #ffffff; font: bold 0.85em/1.47em sans-serif; text-align: center; }`;
        (document.head || document.documentElement).appendChild(style);
    }
    function placeMarker(item) {
        const where = parts.resolveSteps(item.at.steps || [], item.at.offset, document);
        const marker = element('span');
        marker.setAttribute(ADDED, '');
        marker.setAttribute(MARKER, String(item.id));
        marker.setAttribute('role', 'button');
        marker.setAttribute('aria-label', 'Practice questions');
        ownMarks.add(marker);
        const node = where.node;
        if (parts.isText(node)) {
            const offset = Math.min(Math.max(where.offset, 0), node.length);
            if (offset > 0 && offset < node.length)
                node.parentNode.insertBefore(marker, node.splitText(offset));
            else
                node.parentNode.insertBefore(marker, offset === 0 ? node : node.nextSibling);
        } else if (node === document.documentElement) {
            const body = document.body || node;
            body.insertBefore(marker, body.firstChild);
        } else {
            node.insertBefore(marker, node.firstChild);
        }
    }

    // ---- the order of drawing ----
    // Where a highlight's end lies against a place of the page: both as CFI
    // steps over the same logical document, so the steps' indexes, then the
    // offset in the text, give the document's order. A place inside the
    // other (an element and its text) counts as the same place. An end
    // before or after the section lies before or after everything in it.
    function compareSpots(a, b) {
        const rank = spot => spot.position === 'start' ? -1 : spot.position === 'end' ? 1 : 0;
        if (rank(a) || rank(b))
            return rank(a) - rank(b);
        const x = a.steps || [];
        const y = b.steps || [];
        const n = Math.min(x.length, y.length);
        for (let i = 0; i < n; ++i) {
            if (x[i].index !== y[i].index)
                return x[i].index - y[i].index;
        }
        if (x.length !== y.length)
            return 0;
        return Math.max(Number(a.offset) || 0, 0) - Math.max(Number(b.offset) || 0, 0);
    }
    function sameSpot(a, b) {
        if (a.position !== b.position || a.offset !== b.offset)
            return false;
        const x = a.steps || [];
        const y = b.steps || [];
        if (x.length !== y.length)
            return false;
        for (let i = 0; i < x.length; ++i) {
            if (x[i].index !== y[i].index || x[i].id !== y[i].id)
                return false;
        }
        return true;
    }
    function sameHighlight(a, b) {
        return a.colour === b.colour && sameSpot(a.start, b.start) && sameSpot(a.end, b.end);
    }
    // The order to draw the highlights in: those on the screen, then those
    // after it (the reader reads on), then those before it.
    const manyHighlights = 64;
    function drawingOrder(ids) {
        const span = shown && ids.length > manyHighlights ? shown() : null;
        if (!span || !span.start || !span.end)
            return { now: ids, later: [] };
        const now = [];
        const after = [];
        const before = [];
        for (const id of ids) {
            const item = drawnHighlights.get(id).item;
            if (compareSpots(item.start, span.end) > 0)
                after.push(id);
            else if (compareSpots(item.end, span.start) < 0)
                before.push(id);
            else
                now.push(id);
        }
        return { now: now, later: after.concat(before.reverse()) };
    }
    // The next piece of the queue, for about `budget` ms: the page lays
    // out and paints what was drawn between two pieces, and the reader's
    // input is taken there too. Finding a highlight's ends costs about a
    // third of drawing it.
    const budget = 24;
    const tasks = new MessageChannel();
    tasks.port1.onmessage = () => {
        queueScheduled = false;
        const began = performance.now();
        const elements = new Map();
        const entries = [];
        while (queueAt < queue.length && performance.now() - began < budget / 3) {
            for (const entry of take(queue.slice(queueAt, queueAt + 4))) {
                entry.pieces = highlightPieces(entry.item, elements);
                entries.push(entry);
            }
            queueAt = Math.min(queue.length, queueAt + 4);
        }
        drawBatch(entries, elements);
        const complete = queueAt >= queue.length;
        if (complete) {
            queue = [];
            queueAt = 0;
        } else {
            scheduleQueue();
        }
        if (progress)
            progress(drawnCount, complete);
    };
    function scheduleQueue() {
        if (queueScheduled)
            return;
        queueScheduled = true;
        tasks.port2.postMessage(0);
    }

    // Draws the highlights and icons; gives how many highlights are drawn
    // and whether that is all of them. Only the highlights that came, went
    // or changed since the last drawing are drawn or taken out: one
    // highlight more in a chapter of a thousand changes the page once, not
    // a thousand times. Many new highlights are drawn those on the screen
    // first, the rest in the tasks that follow. The highlights come as a
    // list, or as the text of one.
    function draw(command) {
        // `carried`: the list the section's load carried, not sent again.
        const carried = command.carried === true;
        if (carried && !carriedList)
            return null;
        const listed = typeof command.highlights === 'string';
        const signature = (carried ? '\u0000carried' : listed ? command.highlights : JSON.stringify(command.highlights || []))
            + JSON.stringify(command.markers || []);
        if (signature === drawnSignature) {
            return boxLayer ? { count: boxLayer.count(), complete: boxLayer.complete() }
                            : { count: drawnCount, complete: queueAt >= queue.length };
        }
        const highlights = carried ? carriedList : listed ? JSON.parse(command.highlights) : command.highlights || [];
        if (boxLayer) {
            // The icons first: they go into the text, the boxes over it.
            const markers = JSON.stringify(command.markers || []);
            const relaid = markers !== drawnMarkers;
            if (relaid)
                placeMarkers(command);
            drawnMarkers = markers;
            drawnSignature = signature;
            return { count: boxLayer.draw(highlights, relaid), complete: boxLayer.complete() };
        }
        const wanted = new Map();
        for (const item of highlights)
            wanted.set(Number(item.id), item);
        const gone = new Set();
        for (const [id, drawnOne] of drawnHighlights) {
            const now = wanted.get(id);
            if (!now || !sameHighlight(now, drawnOne.item)) {
                if (!drawnOne.pending)
                    gone.add(id);
                if (drawnOne.shown)
                    drawnCount -= 1;
                drawnHighlights.delete(id);
            }
        }
        if (gone.size)
            removeMarks(HIGHLIGHT, gone);
        const pending = [];
        for (const [id, item] of wanted) {
            if (!drawnHighlights.has(id))
                drawnHighlights.set(id, { item: item, pending: true, shown: false });
            if (drawnHighlights.get(id).pending)
                pending.push(id);
        }
        const order = drawingOrder(pending);
        drawBatch(take(order.now), new Map());
        queue = order.later;
        queueAt = 0;
        if (queue.length)
            scheduleQueue();
        placeMarkers(command);
        drawnSignature = signature;
        return { count: drawnCount, complete: queue.length === 0 };
    }
    function placeMarkers(command) {
        removeMarks(MARKER);
        if ((command.markers || []).length)
            ensureMarkerStyle();
        for (const item of command.markers || [])
            placeMarker(item);
    }

    // Draws at once those on the screen of a part of the whole list (the
    // ones around the place a section opens at), which goes ahead of the
    // list: the list then finds them drawn and draws the others.
    function drawAhead(command) {
        if (boxLayer) {
            // Those near the screen are placed now, the others after.
            const list = Array.isArray(command.list) ? command.list : JSON.parse(command.highlights);
            return { count: boxLayer.drawAhead(list), complete: false };
        }
        const ids = [];
        const span = shown ? shown() : null;
        for (const item of JSON.parse(command.highlights)) {
            const id = Number(item.id);
            if (drawnHighlights.has(id))
                continue; // drawn already, or waiting: the list settles it
            if (span && span.start && span.end
                && (compareSpots(item.start, span.end) > 0 || compareSpots(item.end, span.start) < 0))
                continue; // not on the screen: it comes with the list
            drawnHighlights.set(id, { item: item, pending: true, shown: false });
            ids.push(id);
        }
        drawBatch(take(ids), new Map());
        return { count: drawnCount, complete: false };
    }

    // Where a menu's target is now: the selection, or a highlight's spans.
    function targetRect(command) {
        if (command.highlight === undefined) {
            const current = currentSelection();
            return current ? current.rect : null;
        }
        let box = null;
        for (const r of rectsOf(command.highlight)) {
            if (!box)
                box = { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
            else
                box = { left: Math.min(box.left, r.left), top: Math.min(box.top, r.top),
                        right: Math.max(box.right, r.right), bottom: Math.max(box.bottom, r.bottom) };
        }
        if (!box)
            return null;
        return toView({ left: box.left, top: box.top, width: box.right - box.left, height: box.bottom - box.top });
    }
    // The rectangles of a highlight's text in the view, line by line.
    function rectsOf(id) {
        if (boxLayer)
            return boxLayer.rectsOf(id);
        const rects = [];
        for (const span of document.querySelectorAll(`[${HIGHLIGHT}="${Number(id)}"]`)) {
            if (ownMarks.has(span))
                rects.push(...span.getClientRects());
        }
        return rects;
    }
    // A click on the reader's marks: reported, and true, when it was one.
    function click(event, target) {
        const own = attribute => {
            for (let e = target.closest(`[${attribute}]`); e; e = e.parentElement ? e.parentElement.closest(`[${attribute}]`) : null) {
                if (ownMarks.has(e))
                    return e;
            }
            return null;
        };
        const marker = own(MARKER);
        if (marker) {
            event.preventDefault();
            parts.report({ type: 'markerTap', id: Number(marker.getAttribute(MARKER)) });
            return true;
        }
        const selection = document.getSelection();
        if (selection && selection.toString())
            return false;
        if (boxLayer) {
            // The boxes take no pointer events: the one under the click is
            // looked for where it was.
            const id = boxLayer.at(event.clientX, event.clientY);
            if (id === null)
                return false;
            const rect = targetRect({ highlight: id });
            if (!rect)
                return false;
            parts.report({ type: 'highlightTap', id: id, rect: rect });
            return true;
        }
        const highlight = own(HIGHLIGHT);
        if (!highlight)
            return false;
        const id = Number(highlight.getAttribute(HIGHLIGHT));
        parts.report({ type: 'highlightTap', id: id, rect: targetRect({ highlight: id }) || toView(highlight.getBoundingClientRect()) });
        return true;
    }

    return {
        currentSelection: currentSelection, draw: draw, drawAhead: drawAhead, targetRect: targetRect, click: click,
        rectsOf: rectsOf, relaid: () => { if (boxLayer) boxLayer.relaid(); },
        drawing: id => boxLayer ? boxLayer.drawing(id) : null,
        placement: id => boxLayer ? boxLayer.placement(id) : null,
        carry: list => { carriedList = list; },
    };
    }
    parts.annotator = annotator;
    // A rectangle of the section's layout shows where the page that holds
    // it stands: a facing page's part of the layout lies under the view.
    const main = annotator(document, rect => parts.menuRect(parts.onScreen(rect)), () => parts.shownSpan(),
                           (count, complete) => parts.report({ type: 'drawn', highlights: count, complete: complete }),
                           true);
    // Tests and tools: what a highlight of the section is drawn over.
    parts.highlightDrawing = id => main.drawing(id);
    // Whether a highlight is placed in the layout as it is, without placing it.
    parts.highlightPlacement = id => main.placement(id);
    // The marks of the facing page's document (see facing.js), which draws
    // what the section's do; null while there is none.
    let facing = null;
    let carriedFacing = null; // the list the section's load carried
    let lastDrawing = null; // the last highlights and icons drawn, for a facing page that comes later
    // The reader's selection, in whichever document holds it.
    function selectionNow() {
        return main.currentSelection() || (facing ? facing.marks.currentSelection() : null);
    }

    // Reports a selection as currentSelection gives it, or that there is none.
    function reportSelection(current) {
        if (!current) {
            parts.report({ type: 'selection', hasText: false });
            return;
        }
        current.type = 'selection';
        current.hasText = true;
        parts.report(current);
    }
    parts.reportSelection = reportSelection;
    // While the mouse drags a selection out, its report waits for the
    // button to be let go: the menu of a selection shows once it is made.
    let buttonDown = false;
    let selectionWaits = false;
    function onSelectionChange() {
        clearTimeout(selectionTimer);
        if (buttonDown) {
            selectionWaits = true;
            return;
        }
        selectionTimer = setTimeout(() => reportSelection(selectionNow()), 120);
    }
    // One selection at a time: a selection made on one page clears the
    // other page's.
    function onDocumentSelection(doc) {
        const selection = doc.getSelection();
        const other = facing ? (doc === document ? facing.doc : document) : null;
        if (other && selection && !selection.isCollapsed) {
            const theirs = other.getSelection();
            if (theirs && !theirs.isCollapsed)
                theirs.removeAllRanges();
        }
        onSelectionChange();
    }
    function onMouseDown(event) {
        if (event.button === 0)
            buttonDown = true;
    }
    // A button let go in a document: once the selection has settled, a drag
    // that selected text is over.
    function selectionEnd(event, doc) {
        if (event.button !== 0)
            return;
        setTimeout(() => {
            const selection = doc.getSelection();
            if (selection && !selection.isCollapsed && selection.toString())
                parts.report({ type: 'selectionEnd' });
        }, 0);
    }
    parts.selectionEnd = selectionEnd;
    function onMouseUp(event) {
        if (event.button === 0) {
            buttonDown = false;
            if (selectionWaits) {
                selectionWaits = false;
                clearTimeout(selectionTimer);
                selectionTimer = setTimeout(() => reportSelection(selectionNow()), 0);
            }
        }
        selectionEnd(event, event.target.nodeType === 9 ? event.target : event.target.ownerDocument || document);
    }

    // ---- the notes' places, for the margin beside the page ----
    // Where each noted highlight's text starts in the content shown: the
    // first of its lines on the page (paginated: in the columns in view), in
    // the content's coordinates; with the content's height, its scroll
    // position and how many pages stand side by side.
    let watchScroll = false;
    let scrollFrame = 0;
    function notePoints(command) {
        const vp = parts.viewport();
        const root = document.scrollingElement || document.documentElement;
        const paged = !!command.paginated;
        const scroll = paged ? 0 : root.scrollTop;
        const pages = paged ? Math.max(1, Math.min(2, Number(command.columns) || 1)) : 1;
        const notes = [];
        for (const id of command.ids || []) {
            let first = null;
            for (const each of main.rectsOf(id)) {
                const r = paged ? parts.onScreen(each) : each;
                if (r.width <= 0 || r.height <= 0)
                    continue;
                if (paged && (r.right <= 0 || r.left >= vp.w || r.bottom <= 0 || r.top >= vp.h))
                    continue;
                first = r;
                break;
            }
            if (!first)
                continue;
            const page = pages === 2 && (first.left + first.right) / 2 >= vp.w / 2 ? 1 : 0;
            notes.push({ id: Number(id), y: first.top + scroll, page: page });
        }
        // The practice-question icons the engine placed: the bottom of each
        // icon's line.
        const drillwise = [];
        for (const marker of document.querySelectorAll('[' + MARKER + ']')) {
            if (!ownMarks.has(marker))
                continue;
            const box = marker.getBoundingClientRect();
            const r = paged ? parts.onScreen(box) : box;
            if (r.width <= 0 || r.height <= 0)
                continue;
            if (paged && (r.right <= 0 || r.left >= vp.w || r.bottom <= 0 || r.top >= vp.h))
                continue;
            drillwise.push({ id: Number(marker.getAttribute(MARKER)), y: r.bottom + scroll });
        }
        watchScroll = !paged;
        parts.report({
            type: 'notePoints', notes: notes, drillwise: drillwise, pages: pages, scroll: scroll,
            height: paged ? vp.h : Math.max(root.scrollHeight, vp.h),
        });
    }
    function onScrollForNotes() {
        if (!watchScroll || scrollFrame)
            return;
        scrollFrame = requestAnimationFrame(() => {
            scrollFrame = 0;
            const root = document.scrollingElement || document.documentElement;
            parts.report({ type: 'poiScroll', y: root.scrollTop });
        });
    }

    function visible(rect) {
        const vp = parts.viewport();
        return rect && rect.x + rect.w > 0 && rect.x < vp.w && rect.y + rect.h > 0 && rect.y < vp.h;
    }

    parts.add({
        start() {
            document.addEventListener('selectionchange', () => onDocumentSelection(document));
            document.addEventListener('mousedown', onMouseDown, true);
            document.addEventListener('mouseup', onMouseUp, true);
            window.addEventListener('scroll', onScrollForNotes, { passive: true });
        },
        command(command) {
            switch (command.type) {
            case 'annotations': {
                const ahead = command.ahead === true && typeof command.highlights === 'string';
                const drawn = ahead ? main.drawAhead(command) : main.draw(command);
                if (!ahead && drawn)
                    lastDrawing = command;
                if (facing && drawn && ahead)
                    facing.marks.drawAhead(command);
                else if (facing && drawn)
                    facing.marks.draw(command);
                if (!drawn) {
                    // Named the list the load carried, which this page never had.
                    parts.report({ type: 'drawn', highlights: 0, complete: false, missing: true });
                    return true;
                }
                parts.report({ type: 'drawn', highlights: drawn.count, complete: drawn.complete, ahead: ahead });
                return true;
            }
            case 'selectionQuery': {
                const answer = selectionNow() || { text: '' };
                answer.type = 'selectionAnswer';
                answer.request = command.request;
                parts.report(answer);
                return true;
            }
            case 'notePoints':
                notePoints(command);
                return true;
            case 'poiScrollTo': {
                const y = Number(command.y);
                if (isFinite(y) && watchScroll)
                    (document.scrollingElement || document.documentElement).scrollTop = y;
                return true;
            }
            case 'menuRect': {
                let rect = main.targetRect(command);
                if (facing && !visible(rect))
                    rect = facing.marks.targetRect(command) || rect;
                parts.report({ type: 'menuRect', found: visible(rect), rect: rect || {} });
                return true;
            }
            }
            return false;
        },
        click(event, target) {
            return main.click(event, target);
        },
        // The page was laid out anew (its layout, text size or font): the
        // highlights' boxes follow their text.
        relaid() {
            main.relaid();
            if (facing)
                facing.marks.relaid();
        },
        // The facing page's document came (or went, with null): it draws
        // what the section's does, and the reader selects on it too.
        facing(doc, toView) {
            facing = null;
            if (!doc)
                return null;
            const marks = annotator(doc, toView, () => parts.shownSpan(), null, true);
            if (carriedFacing) {
                marks.carry(carriedFacing);
                marks.drawAhead({ list: carriedFacing });
            }
            if (lastDrawing)
                marks.draw(lastDrawing);
            facing = { doc: doc, marks: marks };
            doc.addEventListener('selectionchange', () => onDocumentSelection(doc));
            doc.addEventListener('mousedown', onMouseDown, true);
            doc.addEventListener('mouseup', onMouseUp, true);
            return marks;
        },
        // The page laid itself out with what its load carried: the
        // highlights it carried that are on the screen are drawn, and told,
        // before the page reports itself shown.
        // The load carries the section's highlights: those near the screen
        // are placed before the page reports itself shown, the others after.
        opened(opening) {
            if (typeof opening.highlights !== 'string')
                return;
            const list = JSON.parse(opening.highlights);
            main.carry(list);
            carriedFacing = list;
            const drawn = main.drawAhead({ list: list });
            parts.report({ type: 'drawn', highlights: drawn.count, complete: false, ahead: true });
        },
    });
    parts.visible = visible;
})();
