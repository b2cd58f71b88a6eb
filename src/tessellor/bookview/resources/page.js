// The book view's own script. It runs in an isolated world of each section
// document: book scripts cannot see it or the bridge. It lays the section out,
// moves through it, and reports positions as CFI steps; C++ turns them into
// locations and keeps the state that must answer at once.
(function () {
    'use strict';
    if (window.top !== window || window.__pagemoorEngine)
        return;
    window.__pagemoorEngine = true;

    const MARK = 'data-pagemoor-mark';
    const ADDED = 'data-pagemoor-added'; // elements the engine added, never counted
    const MATHML = 'http://www.w3.org/1998/Math/MathML';
    let engine = null;
    let layout = { mode: 'scrolled', columns: 1, settings: {} };
    let page = 0;
    let scrollTimer = 0;
    let wheelTotal = 0;
    let wheelTimer = 0;
    let ownScroll = null; // where the engine's own last move left the page

    // ---- CFI steps over the logical DOM (our own marks are transparent) ----
    function ignored(node) {
        return node && node.nodeType === 1 && (node.hasAttribute(MARK) || node.hasAttribute(ADDED));
    }
    function logicalChildren(parent) {
        const out = [];
        for (const child of parent.childNodes) {
            if (ignored(child))
                out.push(...logicalChildren(child));
            else
                out.push(child);
        }
        return out;
    }
    function logicalParent(node) {
        let parent = node.parentNode;
        while (ignored(parent))
            parent = parent.parentNode;
        return parent;
    }
    function isText(node) {
        return node.nodeType === 3 || node.nodeType === 4;
    }
    function stepsFor(node, offset) {
        const steps = [];
        let textOffset = -1;
        const root = (node.ownerDocument || document).documentElement; // a page of a spread has its own
        if (isText(node)) {
            const parent = logicalParent(node);
            let elements = 0;
            let chunk = 0;
            for (const kid of logicalChildren(parent)) {
                if (kid === node)
                    break;
                if (kid.nodeType === 1) {
                    elements += 1;
                    chunk = 0;
                } else if (isText(kid)) {
                    chunk += kid.length;
                }
            }
            steps.unshift({ index: elements * 2 + 1, id: '' });
            textOffset = chunk + offset;
            node = parent;
        }
        while (node && node !== root && node.nodeType === 1) {
            const parent = logicalParent(node);
            if (!parent)
                break;
            let index = 0;
            for (const kid of logicalChildren(parent)) {
                if (kid.nodeType === 1)
                    index += 1;
                if (kid === node)
                    break;
            }
            steps.unshift({ index: index * 2, id: node.id || '' });
            node = parent;
        }
        return { steps: steps, offset: textOffset };
    }
    // The elements among an element's logical children. The engine's own
    // marks hold text only, so that marking text leaves them as they are.
    function logicalElements(parent) {
        return logicalChildren(parent).filter(kid => kid.nodeType === 1);
    }
    // `elements`, when given, keeps each element's logical elements for the
    // places resolved with it: a thousand highlights in a chapter without ids
    // walk the body's children once, not twice per highlight. It holds while
    // only the engine's marks change the page.
    function resolveSteps(steps, offset, doc = document, elements = null) {
        let node = doc.documentElement;
        for (let i = 0; i < steps.length; ++i) {
            const step = steps[i];
            if (step.id) {
                const byId = doc.getElementById(step.id);
                if (byId) {
                    node = byId;
                    continue;
                }
            }
            if (step.index % 2 === 0) {
                let list = elements ? elements.get(node) : undefined;
                if (!list) {
                    list = logicalElements(node);
                    if (elements)
                        elements.set(node, list);
                }
                const found = list[step.index / 2 - 1];
                if (!found)
                    return { node: node, offset: 0 };
                node = found;
            } else {
                const kids = logicalChildren(node);
                // A text chunk: the text nodes after the n-th element.
                const before = (step.index - 1) / 2;
                let seen = 0;
                let rest = Math.max(offset, 0);
                let last = null;
                for (const kid of kids) {
                    if (kid.nodeType === 1) {
                        if (seen === before)
                            break;
                        seen += 1;
                        continue;
                    }
                    if (seen !== before || !isText(kid))
                        continue;
                    last = kid;
                    // An offset where one text node ends and the next begins
                    // (marks split text) is the start of the next one.
                    if (rest < kid.length)
                        return { node: kid, offset: rest };
                    rest -= kid.length;
                }
                if (last)
                    return { node: last, offset: last.length };
                return { node: node, offset: 0 };
            }
        }
        return { node: node, offset: -1 };
    }

    // ---- what is on the page ----
    function viewport() {
        return { w: window.innerWidth, h: window.innerHeight };
    }
    // The text with something to see and the media, in document order,
    // outside scripts and styles; what a media element holds comes after it.
    // The walk goes from node to node itself: a tree walker's filter is a
    // call into this script for every node, which made the walk of a
    // section of formulas (thousands of nodes of their markup) take 40-100 ms.
    function gatherCandidates() {
        const list = [];
        const root = document.body || document.documentElement;
        let node = root ? root.firstChild : null;
        while (node) {
            let inside = false;
            const type = node.nodeType;
            if (type === 1) {
                const tag = node.localName;
                if (tag !== 'script' && tag !== 'style' && tag !== 'head') {
                    if (tag === 'img' || tag === 'svg' || tag === 'video' || tag === 'math' || tag === 'image')
                        list.push(node);
                    inside = true;
                }
            } else if (type === 3 && /\S/.test(node.data)) {
                list.push(node);
            }
            let next = inside ? node.firstChild : null;
            while (!next && node && node !== root) {
                next = node.nextSibling;
                node = node.parentNode;
            }
            node = next;
        }
        return list;
    }
    function charRect(node, index) {
        const range = document.createRange();
        range.setStart(node, index);
        range.setEnd(node, Math.min(index + 1, node.length));
        const rects = range.getClientRects();
        return rects.length ? rects[0] : range.getBoundingClientRect();
    }
    function nodeRects(node) {
        if (node.nodeType === 1)
            return [node.getBoundingClientRect()];
        const range = document.createRange();
        range.selectNodeContents(node);
        return Array.from(range.getClientRects());
    }
    function shownRects(node) {
        return nodeRects(node).filter(r => r.width > 0 || r.height > 0);
    }
    // The text and media of the section in document order, gathered once and
    // gathered again after the document changes.
    let candidateList = null;
    function candidateNodes() {
        if (candidateList && candidateList.length && !candidateList[candidateList.length - 1].isConnected)
            candidateList = null;
        if (!candidateList)
            candidateList = gatherCandidates();
        return candidateList;
    }
    function forgetCandidates() {
        candidateList = null;
    }
    // Once the document changed (formulas typeset, marks drawn), the text is
    // gathered again while the page is idle, rather than by the next turn's
    // report (a walk of 10-20 ms in a chapter of typeset formulas). Not while
    // the formulas near the place are being typeset: MathJax's start and each
    // of its batches change the document again, and a walk in one of its
    // waits for a file or between its steps holds the section's first page
    // up by as long (a far jump into a chapter of formulas took some 40 ms
    // longer). The text is gathered once they are in.
    let gatherAsked = false;
    let gatherLater = false;
    let typesetting = false;
    function gatherWhenIdle() {
        if (typesetting) {
            gatherLater = true;
            return;
        }
        if (gatherAsked)
            return;
        gatherAsked = true;
        requestIdleCallback(() => {
            gatherAsked = false;
            if (candidateList || typesetting)
                return;
            candidateNodes();
            ++window.__pagemoorEngineParts.textGathered;
        });
    }
    document.addEventListener('pagemoor-math-busy', () => {
        typesetting = true;
    });
    document.addEventListener('pagemoor-math-rest', () => {
        typesetting = false;
        if (gatherLater) {
            gatherLater = false;
            gatherWhenIdle();
        }
    });
    // The index of the first candidate at or after `node` in document order
    // (inside it, for an element).
    function candidateIndexFrom(node) {
        const nodes = candidateNodes();
        const after = Node.DOCUMENT_POSITION_FOLLOWING | Node.DOCUMENT_POSITION_CONTAINED_BY;
        let lo = 0;
        let hi = nodes.length;
        while (lo < hi) {
            const mid = (lo + hi) >> 1;
            if (nodes[mid] === node || (node.compareDocumentPosition(nodes[mid]) & after))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    // The first shown node whose boxes do not all lie before the point of
    // interest. Content in document order lies in reading order on screen, so
    // the search halves the section instead of measuring it from its start.
    function firstShownNotBefore(before) {
        const nodes = candidateNodes();
        let lo = 0;
        let hi = nodes.length;
        let best = null;
        while (lo < hi) {
            const mid = (lo + hi) >> 1;
            let at = mid;
            let rects = shownRects(nodes[at]);
            while (!rects.length && ++at < hi)
                rects = shownRects(nodes[at]);
            if (!rects.length) {
                hi = mid; // nothing shown in [mid, hi)
            } else if (rects.every(before)) {
                lo = at + 1;
            } else {
                best = { node: nodes[at], rects: rects };
                hi = mid;
            }
        }
        return best;
    }
    // `before(rect)` is true for rects that lie before the point of interest.
    function firstNotBefore(before) {
        const found = firstShownNotBefore(before);
        if (found) {
            const node = found.node;
            if (node.nodeType === 1)
                return { node: node, offset: -1 };
            let lo = 0;
            let hi = node.length - 1;
            while (lo < hi) {
                const mid = (lo + hi) >> 1;
                const r = charRect(node, mid);
                if ((r.width > 0 || r.height > 0) && before(r))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            // Start a page on a visible character, not on the blank before it.
            while (lo < node.length - 1 && /\s/.test(node.data[lo]))
                lo += 1;
            return { node: node, offset: lo };
        }
        return null;
    }
    function paginated() {
        return layout.mode === 'paginated';
    }
    // Columns follow the book's page progression, or the content's own
    // direction: right to left, the first page is the rightmost and the
    // document scrolls to the left of its origin.
    let ownDirection = null; // html's and body's directions before the engine's style
    function contentDirection() {
        if (!ownDirection) {
            // Read off the root and the body alone: the body's content is
            // kept out of the style worked out for it (an element not shown
            // leaves its descendants without one), which the engine would
            // otherwise work out whole here, for every element of the
            // section, and again at once for the engine's own style. What is
            // read does not follow the body's display.
            const style = layoutStyle(document);
            const sheet = style.textContent;
            if (document.body)
                style.textContent = ':root > body { display: none !important; }';
            const html = getComputedStyle(document.documentElement);
            const body = document.body ? getComputedStyle(document.body) : null;
            // The body's writing mode is the document's (it inherits the root's).
            const writing = (body || html).writingMode || '';
            const fontPx = parseFloat(html.fontSize) || 16;
            const upright = writing.startsWith('vertical');
            ownDirection = {
                html: html.direction,
                body: body ? body.direction : 'ltr',
                writing: upright ? writing : '',
                fontPx: fontPx,
                measure: ownMeasure(html, upright, fontPx) || (body && ownMeasure(body, upright, fontPx)),
            };
            style.textContent = sheet;
        }
        return ownDirection;
    }
    // The longest line the book allows on its root or its body (its
    // max-width, or max-height in vertical writing), in units that follow the
    // text size: the engine lays the page out to it.
    function ownMeasure(style, upright, rootFontPx) {
        const value = upright ? style.maxHeight : style.maxWidth;
        const number = parseFloat(value);
        if (!isFinite(number) || number <= 0)
            return null;
        if (value.endsWith('%'))
            return { value: number, unit: upright ? 'vh' : 'vw' };
        return value.endsWith('px') ? { value: number / rootFontPx, unit: 'em' } : null;
    }
    // Vertical writing: lines run top to bottom and follow each other right
    // to left (vertical-rl) or left to right (vertical-lr).
    function vertical() {
        return !!contentDirection().writing;
    }
    function verticalLinesLeftward() {
        return contentDirection().writing === 'vertical-rl';
    }
    // A scrolled section of vertical text scrolls sideways, in the direction
    // its lines follow each other.
    function scrolledSideways() {
        return !paginated() && vertical();
    }
    function pagesRightToLeft() {
        const own = contentDirection();
        return paginated() && !vertical() && (!!layout.rightToLeft || own.html === 'rtl' || own.body === 'rtl');
    }
    // Scrolled layout: how far along the reading direction the view is, and
    // how far it can go.
    function scrollRoot() {
        return document.scrollingElement || document.documentElement;
    }
    function scrolledAlong() {
        const root = scrollRoot();
        if (!scrolledSideways())
            return root.scrollTop;
        return verticalLinesLeftward() ? -root.scrollLeft : root.scrollLeft;
    }
    function scrollLength() {
        const root = scrollRoot();
        return scrolledSideways() ? root.scrollWidth : root.scrollHeight;
    }
    function viewLength() {
        return scrolledSideways() ? viewport().w : viewport().h;
    }
    function scrollAlongTo(distance) {
        const root = scrollRoot();
        if (scrolledSideways())
            root.scrollLeft = verticalLinesLeftward() ? -distance : distance;
        else
            root.scrollTop = distance;
    }
    function pageCount() {
        refitColumnsIfGrown();
        const vp = viewport();
        // Columns overflow to the right (below, for vertical text); the last
        // spread may be partly filled.
        if (vertical())
            return Math.max(1, Math.ceil((document.documentElement.scrollHeight - 2) / vp.h / pagesOnScreen()));
        return Math.max(1, Math.ceil((document.documentElement.scrollWidth - 2) / vp.w));
    }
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
        if (paginated()) {
            const count = pageCount();
            atStart = page <= 0;
            atEnd = page >= count - 1;
            shorter = count <= 1;
        } else {
            atStart = scrolledAlong() <= 1;
            atEnd = scrolledAlong() + viewLength() >= scrollLength() - 1;
            shorter = scrollLength() <= viewLength() + 1;
        }
        return {
            type: 'state',
            reason: reason,
            start: position.start ? stepsFor(position.start.node, Math.max(position.start.offset, 0)) : null,
            end: position.end ? stepsFor(position.end.node, Math.max(position.end.offset, 0)) : null,
            atStart: atStart,
            atEnd: atEnd,
            shorter: shorter,
            page: paginated() ? page : 0,
            pageCount: paginated() ? pageCount() : 1,
            columns: paginated() ? appliedColumns : 1,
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
    let held = null; // reports of a page that opened itself before the bridge came
    const protocol = window.__pagemoorProtocol;
    function report(event) {
        // Every report the page makes is one the book view knows (protocol.js).
        if (protocol && !protocol.reports.includes(event.type))
            console.warn('pagemoor: a report the book view does not know: ' + event.type);
        // The section's load is told at once; what it shows waits, with
        // whatever came after it.
        if (formulasAwaited && event.type !== 'loaded' && (event.type === 'state' || formulasAwaited.length)) {
            if (formulasAwaited.heightThen === undefined)
                formulasAwaited.heightThen = scrollRoot().scrollHeight;
            formulasAwaited.push(event);
            return;
        }
        if (engine)
            engine.report(event);
        else if (held)
            held.push(event);
    }
    // A section with formulas shows its page once those on it are typeset:
    // shown at once, its screen would change again a few hundred
    // milliseconds later, and the reader's bars would tell of a page the
    // reader has not seen yet. MathJax says when they are in (an event on
    // the document, which it shares with this part of the engine), and
    // tells each of its steps on the way the same way. A busy machine takes
    // seconds over its start and its first typeset (its files read and
    // compiled, the fonts looked up, the formulas set): while it works the
    // page waits for it, under the view's notice of a long load, rather
    // than show the formulas' source text and change a moment later. A page
    // whose MathJax fails, or goes quiet that long without finishing (a
    // file that never comes, a step that stopped), shows without them.
    // The same hold keeps a section waiting for its fonts and images (see
    // lateContent below): the events it held are told once all are in.
    let formulasAwaited = null;
    let openedWhileAwaited = null; // the opening's target, gone to again once they are in
    const formulasQuietMs = 4000;
    function awaitShownFormulas(script) {
        formulasAwaited = [];
        let timer = 0;
        const shown = () => {
            clearTimeout(timer);
            document.removeEventListener('pagemoor-formulas-working', working);
            formulasShown();
        };
        const working = () => {
            clearTimeout(timer);
            timer = setTimeout(shown, formulasQuietMs);
        };
        document.addEventListener('pagemoor-formulas-working', working);
        document.addEventListener('pagemoor-formulas-shown', shown, { once: true });
        // The application answers for MathJax's file either way, and the
        // page's own layout may come first: MathJax is waited for from the
        // moment its file has run.
        script.addEventListener('load', working, { once: true });
        script.addEventListener('error', shown, { once: true });
    }
    // A section shows once its fonts and images are in. The engine asks for
    // a font of the book only as it lays the section out, and for its
    // images only after the engine's script has laid it out: that first
    // layout is in the fallback fonts with no room for the images, and the
    // text would flow anew (another place, other page counts) a moment after
    // the page shows. What does not come in that long is shown without, as
    // the engine itself gives up on a font. Sections with formulas wait for
    // every font already.
    const lateContentWaitMs = 3000;
    function lateContent() {
        const waits = [];
        if (document.fonts && document.fonts.status === 'loading')
            waits.push(document.fonts.ready);
        for (const image of document.images) {
            // An image the book loads only near the screen would never come.
            if (image.complete || image.loading === 'lazy')
                continue;
            waits.push(new Promise(done => {
                image.addEventListener('load', done, { once: true });
                image.addEventListener('error', done, { once: true });
            }));
        }
        return waits;
    }
    function awaitLateContent(waits) {
        formulasAwaited = [];
        let timer = 0;
        let done = false;
        const shown = () => {
            if (done)
                return;
            done = true;
            clearTimeout(timer);
            formulasShown();
        };
        timer = setTimeout(shown, lateContentWaitMs);
        Promise.all(waits).then(shown, shown);
    }
    function formulasShown() {
        const events = formulasAwaited || [];
        formulasAwaited = null;
        // The formulas grew the page while its state waited: the page goes
        // to where it was opened at, as laid out now, or keeps its place,
        // and the state told is of the page as it shows now.
        const target = openedWhileAwaited;
        openedWhileAwaited = null;
        if (events.some(event => event.type === 'state')) {
            if (target && layout.applied) {
                withoutScrollReports(() => {
                    fitToView();
                    goTo(target.where);
                });
            } else if (layout.applied && reportedExtent !== extentNow()) {
                keepPlace();
            }
            if (layout.applied)
                withoutScrollReports(() => holdRoomForFormulas(events.heightThen));
            for (let i = 0; i < events.length; ++i) {
                if (events[i].type === 'state')
                    events[i] = stateNow(events[i].reason, events[i].sequence);
            }
        }
        for (const event of events)
            report(event);
    }
    // The formulas typeset after the page shows, away from it, make the
    // section longer batch by batch: in a scrolled section each batch would
    // move and shorten the scroll bar's knob, a change of the screen the
    // reader did not ask for, and those above the page would push it down
    // until it is put back. The room they will take, reckoned from those
    // typeset on the page, is held for them above and below the text from
    // the start, and given back as they take it: the section's length and
    // the page's place stay as they are until the last batch, which gives
    // back what is left.
    const ROOM_ABOVE = '--pagemoor-room-above';
    const ROOM_BELOW = '--pagemoor-room-below';
    // Set on the root, a custom property that is inherited changes the
    // style of every element of the section each time the room changes
    // (a full recalculation of its style, every frame while the formulas
    // come): these are the root's own.
    for (const name of [ROOM_ABOVE, ROOM_BELOW]) {
        try {
            CSS.registerProperty({ name: name, syntax: '<length>', inherits: false, initialValue: '0px' });
        } catch (e) {
            // Registered already: the page script ran in this document before.
        }
    }
    let formulaRoom = null;
    function holdRoomForFormulas(heightThen) {
        if (paginated() || vertical() || pictureDocument() || heightThen === undefined)
            return;
        const root = scrollRoot();
        const typeset = document.getElementsByClassName('MathJax_CHTML').length;
        const waiting = Array.from(document.getElementsByTagNameNS(MATHML, 'math'));
        const each = typeset ? (root.scrollHeight - heightThen) / typeset : 0;
        if (!waiting.length || !(each > 0))
            return;
        let above = 0;
        for (const math of waiting) {
            const rect = (math.parentNode || math).getBoundingClientRect();
            if (rect.bottom <= 0)
                ++above;
        }
        formulaRoom = { above: above * each, below: (waiting.length - above) * each, height: 0, each: each,
                        anchor: null, top: 0, scroll: 0 };
        // The engine's own keeping of the view's content (scroll anchoring)
        // would scroll by what the formulas above take: the room does.
        root.style.setProperty('overflow-anchor', 'none');
        root.style.setProperty(ROOM_ABOVE, formulaRoom.above + 'px');
        root.style.setProperty(ROOM_BELOW, formulaRoom.below + 'px');
        root.scrollTop += formulaRoom.above;
        formulaRoom.height = root.scrollHeight;
        anchorRoom();
        // MathJax's steps change the page between the engine's frames: the
        // room is given back once a frame, as it is drawn, so that no frame
        // shows the page before.
        let asked = false;
        new MutationObserver((records, observer) => {
            if (!formulaRoom) {
                observer.disconnect();
            } else if (!asked) {
                asked = true;
                requestAnimationFrame(() => {
                    asked = false;
                    if (formulaRoom)
                        withoutScrollReports(giveBackRoom);
                });
            }
        }).observe(document.body || document.documentElement, { childList: true, subtree: true, attributes: true,
                                                                attributeFilter: ['class'] });
    }
    // The formulas far from the place may never be typeset: once those near
    // it are in, the room is held again for those still waiting, above the
    // view for those above it and below for the rest, so that a section
    // opened in its middle and read to its end (or its start) has no blank
    // room held past its text for formulas that lie on the other side. The
    // view scrolls by what the room above changed, in whole pixels, in the
    // same task: the text stays where it is on the screen.
    function roomForWaiting() {
        giveBackRoom();
        if (!formulaRoom)
            return;
        const root = scrollRoot();
        let above = 0;
        const waiting = document.getElementsByTagNameNS(MATHML, 'math');
        for (const math of waiting) {
            if ((math.parentNode || math).getBoundingClientRect().bottom <= 0)
                ++above;
        }
        const by = Math.round(above * formulaRoom.each - formulaRoom.above);
        const below = Math.max(0, (waiting.length - above) * formulaRoom.each);
        if (by) {
            formulaRoom.above += by;
            root.style.setProperty(ROOM_ABOVE, formulaRoom.above + 'px');
            root.scrollTop += by;
        }
        if (below !== formulaRoom.below) {
            formulaRoom.below = below;
            root.style.setProperty(ROOM_BELOW, below + 'px');
        }
        formulaRoom.height = root.scrollHeight;
        anchorRoom();
    }
    document.addEventListener('pagemoor-math-idle', () => {
        if (formulaRoom)
            withoutScrollReports(roomForWaiting);
    });
    // A batch of formulas changes the page in a task of its own, and the
    // room it took is given back with the next frame, before that frame is
    // drawn: a task between the two sees the page moved by the formulas,
    // where no frame shows it. A move or a report in such a task (a turn,
    // the place gone back to as the page settles, the report of a section
    // grown) would take that place for the reader's, and the room given
    // back with the frame would then move the page off it: such tasks give
    // the room back first.
    function formulaRoomTaken() {
        if (formulaRoom)
            withoutScrollReports(giveBackRoom);
    }
    // MathJax chooses its next batch by where the formulas lie in the view,
    // in a task of its own after the last batch: from the page as it will
    // show, not as that batch left it.
    document.addEventListener('pagemoor-math-choose', formulaRoomTaken);
    // The element at the top of the view, outside any formula still to be
    // typeset (MathJax takes those out of the page), where the view was.
    function anchorRoom() {
        const first = firstNotBefore(r => r.bottom <= 1);
        let element = first && first.node ? (isText(first.node) ? first.node.parentElement : first.node) : null;
        element = element || document.body;
        const math = element && element.closest ? element.closest('math') : null;
        if (math && math.parentElement)
            element = math.parentElement;
        formulaRoom.anchor = element;
        formulaRoom.top = element ? element.getBoundingClientRect().top : 0;
        formulaRoom.scroll = scrollRoot().scrollTop;
    }
    function giveBackRoom() {
        const root = scrollRoot();
        // MathJax takes a formula out of the page a few steps before it puts
        // the typeset one in.
        const finished = !document.getElementsByTagNameNS(MATHML, 'math').length
            && !document.querySelector('.MJXc-processing, .MJXc-processed');
        const anchored = formulaRoom.anchor && formulaRoom.anchor.isConnected;
        // Where the reader scrolled since is not the formulas' doing.
        const moved = anchored
            ? formulaRoom.anchor.getBoundingClientRect().top - formulaRoom.top + root.scrollTop - formulaRoom.scroll
            : 0;
        // What the formulas above took comes out of the room above them;
        // what they took beyond it, or the room left once all are in, is
        // scrolled past, so that the page keeps its place. The view scrolls
        // by whole pixels: the part of one left stays in the room.
        const left = formulaRoom.above - moved;
        const past = finished || left < 0 ? Math.ceil(-left) : 0;
        const above = left + past;
        if (above !== formulaRoom.above)
            root.style.setProperty(ROOM_ABOVE, above + 'px');
        if (past)
            root.scrollTop += past;
        formulaRoom.above = above;
        // The section keeps its length: what the others took comes out of
        // the room below.
        const below = finished ? 0 : Math.max(0, formulaRoom.below - (root.scrollHeight - formulaRoom.height));
        if (below !== formulaRoom.below)
            root.style.setProperty(ROOM_BELOW, below + 'px');
        formulaRoom.below = below;
        formulaRoom.height = root.scrollHeight;
        if (finished) {
            formulaRoom = null;
            root.style.removeProperty(ROOM_BELOW);
            root.style.removeProperty('overflow-anchor');
        } else if (anchored && Math.abs(formulaRoom.anchor.getBoundingClientRect().top) < viewport().h) {
            // Still at the top of the view: it stays the mark (finding the
            // page's first line anew each frame costs more).
            formulaRoom.top = formulaRoom.anchor.getBoundingClientRect().top;
            formulaRoom.scroll = root.scrollTop;
        } else {
            anchorRoom();
        }
    }
    // The start of the page last reported: the reader's place, which a new
    // width or content that grows keeps in view. Scrolling by the reader
    // makes it stale until the next report.
    let place = null;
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
    // The number of the last command taken, told with each report of the
    // page's state: the application knows by it which of its moves a report
    // has seen.
    let sequence = 0;
    // `before`, when given, runs once the page's place is known, before it
    // is reported.
    function reportState(reason, before = null) {
        const current = stateNow(reason, sequence);
        if (before)
            before();
        report(current);
    }
    // The page's state, which becomes the one last told.
    function stateNow(reason, sequenceSeen) {
        formulaRoomTaken();
        const current = state(reason);
        current.sequence = sequenceSeen;
        reportedExtent = extentNow();
        const root = document.scrollingElement || document.documentElement;
        place = current.start;
        placeEnd = current.end;
        placeScroll = { x: root.scrollLeft, y: root.scrollTop };
        placeRect = placeNow();
        if (window.__pagemoorEngineParts.firstStateAt === undefined)
            window.__pagemoorEngineParts.firstStateAt = performance.now();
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

    // ---- layout ----
    const fonts = [
        '',
        '"Noto Sans", "DejaVu Sans", "Noto Sans CJK JP", sans-serif',
        '"Linux Libertine O", "Liberation Serif", "Noto Serif CJK JP", serif',
        '"Noto Serif", "DejaVu Serif", "Noto Serif CJK JP", serif',
        '"Linux Biolinum O", "Noto Sans", "Noto Sans CJK JP", sans-serif',
        '"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono CJK JP", monospace',
        '"OpenDyslexic", "Noto Sans CJK JP", sans-serif',
    ];
    // The page's colours come with the layout (QNBookContentControls writes
    // them): its ground, its text and its links, and whether it is dark.
    const dayColours = { background: '#ffffff', text: '', link: '', dark: false };
    const textSizes = { 1: 70, 2: 80, 3: 90, 4: 100, 5: 115, 6: 130, 7: 150, 8: 175, 9: 200, 10: 250, 11: 300 };
    // A line a person reads with ease is at most this long (about 75 letters
    // of a Latin text), unless the book sets its own; pages stand side by
    // side only when each still holds lines of the shorter length.
    const readableMeasure = { value: 34, unit: 'em' };
    const shortestColumn = 18; // em

    // The page's margin at each side of the lines, in percent of the width.
    function marginShare() {
        return Math.max(0, Number((layout.settings || {}).margin) || 2.5) * 2;
    }
    // The size of the root's em: the reader's text size, or the book's own.
    function rootFontPx() {
        const size = textSizes[(layout.settings || {}).textSize];
        return size ? 16 * size / 100 : contentDirection().fontPx;
    }
    function measure() {
        return contentDirection().measure || readableMeasure;
    }
    function lengthPx(length) {
        if (length.unit === 'em')
            return length.value * rootFontPx();
        return length.value * (length.unit === 'vh' ? viewport().h : viewport().w) / 100;
    }
    // The room at each side of the lines of one of `count` pages across
    // the view: the reader's margin, or more where lines would run longer
    // than the measure.
    function sideRoom(count) {
        const m = measure();
        const along = vertical() ? 'vh' : 'vw';
        return `max(${marginShare()}${along}, calc((${100 / count}${along} - ${m.value}${m.unit}) / 2))`;
    }
    // Two pages side by side when the reader wants them and each still
    // holds lines of a readable length; one otherwise.
    function columnCount() {
        if (!paginated() || layout.columns !== 2)
            return 1;
        const half = viewport().w / 2;
        if (vertical()) {
            // Vertical lines keep their length on half the view: each page
            // then holds lines of the shorter length side by side.
            return half - 2 * viewport().w * 0.03 >= shortestColumn * rootFontPx() - 0.5 ? 2 : 1;
        }
        const side = Math.max(viewport().w * marginShare() / 100, (half - lengthPx(measure())) / 2);
        return half - 2 * side >= shortestColumn * rootFontPx() - 0.5 ? 2 : 1;
    }
    let appliedColumns = 1;

    // A picture placed in the reading order as it is, an SVG document or a
    // raster image (in the page the book view makes for it): one page with
    // the picture fitted whole in its middle.
    // The room a scrolled section keeps clear at its start and end, where
    // the reader's controls stand over the page; none on turned pages.
    function endRoom() {
        return paginated() ? 0 : Math.max(0, Number(layout.endRoom) || 0);
    }
    function pictureDocument() {
        return (document.contentType || '').startsWith('image/')
            || location.search === '?pagemoor-picture';
    }
    function pictureStyle(css) {
        // A picture alone is a section's start and end at once: it fits
        // between the room kept at both.
        css.push(`:root { width: 100vw !important; height: 100vh !important; max-width: none !important;
            max-height: none !important; margin: 0 !important; padding: ${endRoom()}px 0 !important;
            overflow: hidden !important; box-sizing: border-box !important; }`);
        css.push(`body { margin: 0 !important; padding: 0 !important; width: 100% !important; height: 100% !important; }`);
        css.push(`body > img { display: block !important; width: 100% !important; height: 100% !important;
            max-width: none !important; max-height: none !important; margin: 0 !important;
            object-fit: contain !important; background: transparent !important; cursor: default !important; }`);
        const root = document.documentElement;
        // An SVG page without a view box scales only once it has one.
        if (root.localName === 'svg' && !root.hasAttribute('viewBox')) {
            const w = parseFloat(root.getAttribute('width'));
            const h = parseFloat(root.getAttribute('height'));
            if (w > 0 && h > 0)
                root.setAttribute('viewBox', `0 0 ${w} ${h}`);
        }
        return css.join('\n');
    }

    function styleSheet() {
        const s = layout.settings || {};
        const margin = marginShare();
        const css = [];
        const size = textSizes[s.textSize];
        if (size)
            css.push(`html { font-size: ${size}% !important; }`);
        // MathJax builds a formula from boxes of no line height, each in its
        // own font, and places its parts from the glyphs' measures: a forced
        // line height pushes a fraction's numerator down onto its denominator.
        const notMath = ':not(.mjx-chtml, .mjx-chtml *)';
        const font = fonts[s.font] || '';
        if (font)
            css.push(`body, body *${notMath} { font-family: ${font} !important; }`);
        if (s.lineHeight && s.lineHeight > 0) {
            const lh = 1.2 + (Number(s.lineHeight) - 1) * 0.8;
            css.push(`body, body p, body li, body div, body span${notMath} { line-height: ${lh} !important; }`);
        }
        const mode = layout.colours || dayColours;
        // The root is an SVG document's own drawing too.
        css.push(`:root, body { background: ${mode.background} !important; }`);
        // The engine draws the page's scroll bars dark on a dark page.
        if (mode.dark)
            css.push('html { color-scheme: dark !important; }');
        if (mode.text)
            css.push(`body, body * { color: ${mode.text} !important; background-color: transparent !important; }`);
        if (mode.link)
            css.push(`body a, body a * { color: ${mode.link} !important; }`);
        const markColour = (layout.appearance && layout.appearance[8]) || '#f4ed75';
        css.push(`[${MARK}] { background: ${markColour} !important; color: #000 !important; }`);
        css.push('img, svg, video { max-width: 100% !important; height: auto; }');
        css.push('#MathJax_Message { display: none !important; }'); // its loading notes are not the book's
        // The engine's moves are instant.
        css.push('html { scroll-behavior: auto !important; }');
        if (pictureDocument())
            return pictureStyle(css);
        // Another panel may show the scroller for the page.
        const hide = layout.hideScrollers || {};
        if (hide.vertical || hide.horizontal) {
            css.push(`html::-webkit-scrollbar { ${hide.vertical ? 'width: 0 !important;' : ''}
                ${hide.horizontal ? 'height: 0 !important;' : ''} }`);
        }
        if (vertical()) {
            // The root takes the text's writing mode, so that columns and
            // scrolling follow the lines.
            css.push(`html { writing-mode: ${contentDirection().writing} !important; }`);
        }
        // The root is the engine's: its size is the view's, its margins are
        // the page's, and the book's measure is kept in the page's margins.
        css.push(`html { max-width: none !important; max-height: none !important; min-width: 0 !important;
            min-height: 0 !important; margin: 0 !important; }`);
        // A body the book makes narrower than the lines stands in their middle.
        const body = 'body { margin-block: 0 !important; margin-inline: auto !important; ';
        appliedColumns = columnCount();
        if (paginated() && vertical()) {
            // Columns of vertical text stack downwards, one per page; the
            // page's margin above and below is the gap between them. Two
            // pages side by side are each half the view wide: the root
            // stands where its lines start, the other page beside it (see
            // the facing page below).
            const side = sideRoom(1);
            const width = appliedColumns === 2 ? 50 : 100;
            css.push(`html { height: 100vh !important; width: ${width}vw !important;
                padding: ${side} 3vw !important; box-sizing: border-box !important;
                column-count: 1 !important; column-gap: calc(2 * ${side}) !important;
                column-fill: auto !important; overflow: hidden !important; }`);
            css.push(`${body} padding: 0 !important; box-sizing: border-box !important; }`);
            // An image fits one column with room for the line around it.
            css.push(`img, svg, video { max-height: calc(100vh - 2 * ${side} - 2em) !important;
                max-width: calc(${width - 6}vw - 2em) !important; object-fit: contain; break-inside: avoid; }`);
        } else if (paginated()) {
            const columns = appliedColumns;
            if (pagesRightToLeft()) {
                // The pages turn right to left: the columns follow the root,
                // the scrolling follows the body. The text keeps its own
                // direction, and any the book gives an element stands.
                css.push('html, body { direction: rtl !important; }');
                if (contentDirection().body !== 'rtl')
                    css.push(`body > :not([dir]) { direction: ${contentDirection().body}; }`);
            }
            // The root's padding is around every column, so each page keeps
            // a margin above and below its text, not the first page only.
            const side = sideRoom(columns);
            css.push(`html { height: 100vh !important; width: 100vw !important;
                padding: 3vh ${side} !important; box-sizing: border-box !important;
                column-count: ${columns} !important; column-gap: calc(2 * ${side}) !important;
                column-fill: auto !important; overflow: hidden !important; }`);
            css.push(`${body} padding: 0 !important; box-sizing: border-box !important; }`);
            // An image fits one column (94vh high) with room for the line
            // and the margins around it, so an image alone starts the page.
            css.push('img, svg, video { max-height: calc(94vh - 2.5em) !important; object-fit: contain; break-inside: avoid; }');
        } else {
            // Scrolled: a percentage of the root's padding is of the view's
            // length along the lines.
            const m = measure();
            const side = `max(${margin}${vertical() ? 'vh' : 'vw'}, calc((100% - ${m.value}${m.unit}) / 2))`;
            const room = endRoom();
            css.push(`${body} padding: 0 !important; }`);
            // A book that makes its root as tall as the view (a title page
            // standing in the middle) means the view, margins included:
            // else the root runs past the view by them and scrolls.
            css.push('html { box-sizing: border-box !important; }');
            if (vertical()) {
                // Vertical lines run the view's height: the room is above
                // and below every one of them.
                css.push(`html { overflow-x: auto !important; overflow-y: hidden !important;
                    padding: max(${side}, ${room}px) 3vw !important; }`);
                css.push(`img, svg, video { max-height: min(90vh, calc(100vh - 2 * ${room}px)) !important;
                    object-fit: contain; }`);
            } else {
                css.push(`html { overflow-x: hidden !important; overflow-y: auto !important;
                    padding: max(3vh, ${room}px) ${side} !important;
                    padding-top: calc(max(3vh, ${room}px) + var(${ROOM_ABOVE}, 0px)) !important;
                    padding-bottom: calc(max(3vh, ${room}px) + var(${ROOM_BELOW}, 0px)) !important; }`);
            }
        }
        return css.join('\n');
    }
    // Columns end where the text ends, so the last page may be cut short and
    // could not be scrolled to in full. A mark past the end makes the
    // document a whole number of pages wide.
    function fitColumns() {
        let spacer = document.getElementById('pagemoor-spacer');
        if (!paginated()) {
            if (spacer)
                spacer.remove();
            placeFacingPage();
            return;
        }
        if (!spacer) {
            spacer = document.createElementNS('http://www.w3.org/1999/xhtml', 'div');
            spacer.id = 'pagemoor-spacer';
            spacer.setAttribute(ADDED, '');
            document.documentElement.appendChild(spacer);
        }
        spacer.style.cssText = 'display: none !important';
        const vp = viewport();
        const box = 'width: 1px !important; height: 1px !important; margin: 0 !important; padding: 0 !important;'
            + ' border: 0 !important; visibility: hidden !important; display: block !important; position: absolute !important;';
        if (vertical()) {
            // Two pages side by side: an even number, so that the last
            // spread's left page can be shown, empty or not.
            const shown = pagesOnScreen();
            const count = shown * Math.ceil(Math.max(1, Math.ceil((document.documentElement.scrollHeight - 2) / vp.h)) / shown);
            spacer.style.cssText = `${box} right: 0 !important; top: ${count * vp.h - 1}px !important;`;
            spacer.dataset.right = String(count * vp.h);
            placeFacingPage();
            return;
        }
        const count = Math.max(1, Math.ceil((document.documentElement.scrollWidth - 2) / vp.w));
        const left = pagesRightToLeft() ? -(count - 1) * vp.w : count * vp.w - 1;
        spacer.style.cssText = `${box} top: 0 !important; left: ${left}px !important;`;
        spacer.dataset.right = String(count * vp.w);
    }
    // Content that grew past the mark (images, fonts, math) moves it on.
    function refitColumnsIfGrown() {
        const spacer = document.getElementById('pagemoor-spacer');
        const root = document.documentElement;
        const extent = vertical() ? root.scrollHeight : root.scrollWidth;
        if (paginated() && spacer && extent > Number(spacer.dataset.right || 0) + 1)
            fitColumns();
    }

    // What of a layout shows on the page: its style and how its pages run.
    function layoutShape() {
        return JSON.stringify([styleSheet(), layout.mode, layout.columns, !!layout.rightToLeft,
                               layout.hideScrollers || null]);
    }
    // The engine's style element of a document, made when it has none.
    function layoutStyle(doc) {
        let style = doc.getElementById('pagemoor-layout');
        if (!style) {
            style = doc.createElementNS(doc.documentElement.namespaceURI || 'http://www.w3.org/1999/xhtml', 'style');
            style.id = 'pagemoor-layout';
            style.setAttribute(ADDED, '');
            (doc.head || doc.documentElement).appendChild(style);
        }
        return style;
    }
    // The pixel the view looks for to know it holds a frame asked for: an
    // element of the engine's beside the body, fixed in the page's top left
    // corner, one pixel of a colour the view chose for that frame (a shade
    // of the page's ground). Its own style alone changes from frame to frame.
    // False where it cannot show: the root is no XHTML page's (a picture's
    // own document). Held here, not found by an id a book could give an
    // element of its own; where a book's style still hides it, the view
    // waits for the frame as long as it would without it.
    let frameMarkElement = null;
    function frameMark(colour) {
        const root = document.documentElement;
        if (!root || root.namespaceURI !== 'http://www.w3.org/1999/xhtml')
            return false;
        let mark = frameMarkElement;
        if (!mark || mark.parentNode !== root) {
            mark = frameMarkElement = document.createElementNS('http://www.w3.org/1999/xhtml', 'div');
            mark.setAttribute(ADDED, '');
            mark.setAttribute('aria-hidden', 'true');
            root.appendChild(mark);
        }
        // At least a whole pixel of the screen at any zoom, not a blend.
        const size = `${Math.max(1, Math.ceil(1 / (window.devicePixelRatio || 1)))}px`;
        mark.style.cssText = 'display: block !important; position: fixed !important; left: 0 !important;'
            + ` top: 0 !important; width: ${size} !important; height: ${size} !important; margin: 0 !important;`
            + ' padding: 0 !important; border: 0 !important; transform: none !important; opacity: 1 !important;'
            + ' visibility: visible !important; filter: none !important; clip-path: none !important;'
            + ' mix-blend-mode: normal !important;'
            + ' z-index: 2147483647 !important; pointer-events: none !important;'
            + ` background: ${colour} !important;`;
        return true;
    }
    function applyLayout() {
        contentDirection(); // read before the engine's style can change it
        layoutStyle(document).textContent = styleSheet();
        // A picture's document held from showing until it is fitted shows now.
        for (const hold of document.querySelectorAll(`style[${ADDED}][data-pagemoor-hold]`))
            hold.remove();
        fitColumns();
        for (const extension of extensions) {
            if (extension.relaid)
                extension.relaid();
        }
    }

    // ---- the facing page ----
    // Columns of vertical text stack downwards, never across, so two pages
    // side by side cannot be two columns of one layout. The page beside this
    // document's is a second document of the same section: a frame as large
    // as the view (the same text, style and viewport make the same layout,
    // to the pixel), moved by half the view to stand beside this page and
    // scrolled one page on. This document stays the one everything is read
    // from: places, counts and what is on the screen come from its layout,
    // where the facing page is the next page, under the view. The frame
    // draws that page, with the search's marks and the highlights, and takes
    // what the reader does on it. Book scripts run in neither document, and
    // the engine's script only in this one.
    let facing = null; // { frame, doc, marks, style, shown, waiting }
    function pagesOnScreen() {
        return paginated() && vertical() && appliedColumns === 2 ? 2 : 1;
    }
    // The facing page follows this one: on its left when lines follow each
    // other leftwards.
    function facingShift() {
        return (verticalLinesLeftward() ? -1 : 1) * viewport().w / 2;
    }
    // Where a rectangle of this document's layout shows: the facing page's
    // part of it lies a page under the view.
    function onScreen(rect) {
        const h = viewport().h;
        if (pagesOnScreen() !== 2 || rect.top < h - 1 || rect.top >= 2 * h - 1)
            return rect;
        return moved(rect, facingShift(), -h);
    }
    // A rectangle of the facing document, on the screen.
    function facingToScreen(rect) {
        return moved(rect, facingShift(), 0);
    }
    function moved(rect, dx, dy) {
        return { left: rect.left + dx, right: rect.right + dx, top: rect.top + dy, bottom: rect.bottom + dy,
                 x: rect.left + dx, y: rect.top + dy, width: rect.width, height: rect.height };
    }
    function placeFacingPage() {
        if (pagesOnScreen() !== 2) {
            closeFacing();
            return;
        }
        if (!facing)
            openFacing();
        const doc = facing.doc;
        if (!doc)
            return;
        const css = layoutStyle(document).textContent;
        if (css !== facing.style) {
            layoutStyle(doc).textContent = css;
            facing.style = css;
        }
        // The same end, so that its last page can be scrolled to as soon
        // as this one's.
        const spacer = document.getElementById('pagemoor-spacer');
        let own = doc.getElementById('pagemoor-spacer');
        if (spacer && !own) {
            own = doc.createElementNS('http://www.w3.org/1999/xhtml', 'div');
            own.id = 'pagemoor-spacer';
            own.setAttribute(ADDED, '');
            doc.documentElement.appendChild(own);
        }
        if (own && spacer && own.style.cssText !== spacer.style.cssText)
            own.style.cssText = spacer.style.cssText;
        doc.defaultView.scrollTo(0, (2 * page + 1) * viewport().h);
    }
    // The section's address, told apart: the engine loads no frame at the
    // address of a document that holds it.
    function facingUrl() {
        const url = new URL(location.href);
        url.hash = '';
        url.search = '?facing';
        return url.href;
    }
    function openFacing() {
        const frame = document.createElementNS('http://www.w3.org/1999/xhtml', 'iframe');
        frame.setAttribute(ADDED, '');
        frame.setAttribute('title', '');
        // Its text is this document's, which assistive tools read already.
        frame.setAttribute('aria-hidden', 'true');
        frame.setAttribute('tabindex', '-1');
        frame.style.cssText = `all: initial !important; position: fixed !important; display: block !important;
            top: 0 !important; left: ${verticalLinesLeftward() ? -50 : 50}vw !important; width: 100vw !important;
            height: 100vh !important; border: 0 !important; margin: 0 !important; padding: 0 !important;
            visibility: visible !important; z-index: 2147483647 !important;`;
        const opened = facing = { frame: frame, doc: null, marks: null, style: null, shown: false, waiting: [],
                                  openedAt: performance.now() };
        frame.addEventListener('load', () => facingLoaded(opened));
        frame.setAttribute('src', facingUrl());
        // Its load ends in a load event, with the section or without
        // (an error page is no document of the book's).
        document.documentElement.appendChild(frame);
    }
    function closeFacing() {
        if (!facing)
            return;
        const closing = facing;
        facing = null;
        closing.frame.remove();
        for (const extension of extensions) {
            if (extension.facing)
                extension.facing(null);
        }
        facingShown(closing);
    }
    function facingLoaded(opened) {
        if (facing !== opened || opened.doc)
            return;
        let doc = null;
        try {
            doc = opened.frame.contentDocument;
        } catch (e) {
            doc = null;
        }
        if (!doc || !doc.documentElement || doc.URL !== facingUrl()) {
            facingShown(opened);
            return;
        }
        opened.doc = doc;
        opened.loadedAt = performance.now();
        // Its sound is this document's.
        for (const media of doc.querySelectorAll('audio, video')) {
            media.muted = true;
            media.pause();
        }
        const nonce = hasMath() ? scriptNonce(doc) : null;
        if (nonce)
            loadMathJax(nonce, doc);
        doc.addEventListener('click', event => onClick(event, doc), true);
        doc.addEventListener('dblclick', event => onDoubleClick(event), true);
        doc.addEventListener('wheel', onWheel, { passive: false });
        for (const extension of extensions) {
            if (extension.facing)
                opened.marks = extension.facing(doc, rect => menuRect(facingToScreen(rect))) || opened.marks;
        }
        if (lastSearch)
            mark(lastSearch, doc);
        placeFacingPage();
        // What comes in late (images, fonts, typeset math) lays it out anew
        // as it does this document: it keeps to its page.
        const view = doc.defaultView;
        if (view.ResizeObserver) {
            let queued = false;
            const observer = new view.ResizeObserver(() => {
                if (queued)
                    return;
                queued = true;
                view.requestAnimationFrame(() => {
                    queued = false;
                    if (facing === opened)
                        placeFacingPage();
                });
            });
            observer.observe(doc.documentElement);
            if (doc.body)
                observer.observe(doc.body);
        }
        view.requestAnimationFrame(() => facingShown(opened));
    }
    function facingShown(opened) {
        if (opened.shown)
            return;
        opened.shown = true;
        // For the tools that measure what the facing page costs.
        window.__pagemoorEngineParts.facingTiming = { loaded: (opened.loadedAt || NaN) - opened.openedAt,
                                                      shown: performance.now() - opened.openedAt };
        for (const work of opened.waiting.splice(0))
            work();
    }
    // Runs `work` once the facing page, if there is one, shows its page.
    function whenFacingShown(work) {
        if (facing && !facing.shown)
            facing.waiting.push(work);
        else
            work();
    }

    // ---- moving ----
    function scrollToPage(index) {
        const count = pageCount();
        page = Math.min(Math.max(index, 0), count - 1);
        if (vertical()) {
            window.scrollTo(0, page * pagesOnScreen() * viewport().h);
            placeFacingPage();
        } else {
            window.scrollTo((pagesRightToLeft() ? -1 : 1) * page * viewport().w, 0);
        }
    }
    function rectOf(target) {
        if (!target)
            return null;
        if (isText(target.node)) {
            const index = Math.min(Math.max(target.offset, 0), Math.max(target.node.length - 1, 0));
            const r = charRect(target.node, index);
            if (r.width > 0 || r.height > 0)
                return r;
            return target.node.parentNode.getBoundingClientRect();
        }
        return target.node.getBoundingClientRect();
    }
    // Where a target begins on screen: a place in text is its character; an
    // element begins where its first shown content does (a body or section
    // spans many columns, and its box's edge is the last of them when pages
    // turn right to left); an element with no box of its own (a page break
    // hidden by the book's style) begins where the content after it does.
    function startRect(target) {
        if (!target)
            return null;
        if (isText(target.node)) {
            const r = rectOf(target);
            if (r && (r.width > 0 || r.height > 0))
                return r;
        }
        const node = target.node;
        const nodes = candidateNodes();
        const from = candidateIndexFrom(node);
        for (let i = from; i < nodes.length; ++i) {
            const rects = shownRects(nodes[i]);
            if (!rects.length)
                continue;
            const inside = nodes[i] === node || (node.nodeType === 1 && node.contains(nodes[i]));
            if (!inside && node.nodeType === 1) {
                // A box of its own with nothing inside it: its own edge.
                const own = Array.from(node.getClientRects()).filter(r => r.width > 0 || r.height > 0);
                if (own.length)
                    return own[0];
            }
            if (isText(nodes[i])) {
                const text = nodes[i].data;
                const first = Math.max(0, text.search(/\S/));
                const r = charRect(nodes[i], first);
                return r.width > 0 || r.height > 0 ? r : rects[0];
            }
            return rects[0];
        }
        // Nothing shown after it: the end of what is shown before it.
        for (let i = from - 1; i >= 0; --i) {
            const rects = shownRects(nodes[i]);
            if (rects.length)
                return rects[rects.length - 1];
        }
        return rectOf(target);
    }
    function showTarget(target) {
        const rect = startRect(target);
        if (!rect)
            return;
        if (paginated() && vertical()) {
            const h = viewport().h * pagesOnScreen();
            scrollToPage(Math.floor((rect.top + window.scrollY + 1) / h));
        } else if (paginated()) {
            const x = rect.left + window.scrollX;
            const w = viewport().w;
            scrollToPage(pagesRightToLeft() ? Math.floor((w - 1 - x) / w) : Math.floor((x + 1) / w));
        } else if (scrolledSideways()) {
            // The target's line comes to the edge the text starts from.
            // The target's line comes to the page's margin at the edge the
            // text starts from.
            const margin = viewport().w * 0.03;
            const edge = verticalLinesLeftward() ? viewport().w - margin - rect.right : rect.left - margin;
            const next = scrolledAlong() + edge;
            scrollAlongTo(next <= 2 * margin ? 0 : next); // the first line shows the start
        } else {
            // A target at the section's start shows the start, with the
            // room kept above it (a chapter's title, where the contents go).
            const root = scrollRoot();
            const next = Math.max(0, rect.top + root.scrollTop);
            // Room held above the text for formulas still to come stays
            // out of sight.
            const hidden = formulaRoom ? formulaRoom.above : 0;
            const room = (parseFloat(getComputedStyle(document.documentElement).paddingTop) || 0) - hidden;
            root.scrollTop = next - hidden <= 2 * room ? hidden : next;
        }
    }
    function goTo(where) {
        if (!where || where.position === 'start') {
            if (paginated())
                scrollToPage(0);
            else
                window.scrollTo(0, 0);
        } else if (where.position === 'end') {
            if (paginated())
                scrollToPage(pageCount() - 1);
            else
                scrollAlongTo(scrollLength());
        } else if (where.fragment) {
            const element = document.getElementById(where.fragment);
            if (element)
                showTarget({ node: element, offset: -1 });
        } else if (where.steps) {
            showTarget(resolveSteps(where.steps, where.offset));
        }
    }
    function turn(delta) {
        if (paginated()) {
            const next = page + delta;
            if (next < 0 || next >= pageCount())
                return false;
            scrollToPage(next);
            return true;
        }
        const along = scrolledAlong();
        const length = viewLength();
        if (delta > 0 && along + length >= scrollLength() - 1)
            return false;
        if (delta < 0 && along <= 1)
            return false;
        // Keep a line of the last page in view when scrolling a section.
        const stepSize = Math.max(length - 40, length * 0.8);
        scrollAlongTo(Math.max(0, Math.min(along + delta * stepSize, scrollLength() - length)));
        return true;
    }

    // ---- search marks ----
    function clearMarks(doc = document) {
        forgetCandidates();
        const marks = Array.from(doc.querySelectorAll(`[${MARK}]`));
        for (const mark of marks) {
            const parent = mark.parentNode;
            while (mark.firstChild)
                parent.insertBefore(mark.firstChild, mark);
            parent.removeChild(mark);
            parent.normalize();
        }
    }
    // Text folded for finding as the book's search index folds it: case,
    // compatibility forms, the marks readers leave out (accents, Arabic and
    // Hebrew vowel marks), format characters and the tatweel; each run of
    // white space is one space. `map[i]` is where folded character i came
    // from; one more entry holds the end.
    const DROPPED = /[\u0300-\u036f\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f\u0591-\u05bd\u05bf\u05c1\u05c2\u05c4\u05c5\u05c7\u0610-\u061a\u064b-\u065f\u0670\u06d6-\u06dc\u06df-\u06e4\u06e7\u06e8\u06ea-\u06ed\u08d3-\u08ff\u0640\p{Cf}]/u;
    const foldedCharacters = new Map();
    function foldCharacter(ch) {
        let folded = foldedCharacters.get(ch);
        if (folded !== undefined)
            return folded;
        const keep = (text) => Array.from(text.normalize('NFKD')).filter((part) => !DROPPED.test(part)).join('');
        folded = keep(keep(ch).toLowerCase().replace(/\u00df/g, 'ss').replace(/\u03c2/g, '\u03c3'));
        foldedCharacters.set(ch, folded);
        return folded;
    }
    function fold(text) {
        let out = '';
        const map = [];
        let space = -1;
        let end = 0;
        for (let i = 0; i < text.length;) {
            const ch = String.fromCodePoint(text.codePointAt(i));
            const start = i;
            i += ch.length;
            if (/\s/u.test(ch)) {
                if (space < 0)
                    space = start;
                continue;
            }
            const folded = foldCharacter(ch);
            if (!folded) {
                if (space < 0 && out)
                    end = i;
                continue;
            }
            if (space >= 0 && out) {
                out += ' ';
                map.push(space);
            }
            space = -1;
            for (let k = 0; k < folded.length; ++k)
                map.push(start);
            out += folded;
            end = i;
        }
        map.push(end);
        return { text: out, map: map };
    }
    let lastSearch = ''; // what the section's marks show, for the facing page too
    function mark(text, doc = document) {
        if (doc === document) {
            lastSearch = text || '';
            if (facing && facing.doc)
                mark(text, facing.doc);
        }
        clearMarks(doc);
        forgetCandidates();
        const needle = text ? fold(text).text : '';
        if (!needle)
            return 0;
        const walker = doc.createTreeWalker(doc.body || doc.documentElement, NodeFilter.SHOW_TEXT);
        const hits = [];
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            const tag = node.parentNode && node.parentNode.localName;
            if (tag === 'script' || tag === 'style')
                continue;
            const hay = fold(node.data);
            let at = hay.text.indexOf(needle);
            while (at >= 0) {
                hits.push({ node: node, from: hay.map[at], to: hay.map[at + needle.length] });
                at = hay.text.indexOf(needle, at + needle.length);
            }
        }
        // Wrap from the end so earlier offsets stay valid.
        for (let i = hits.length - 1; i >= 0; --i) {
            const range = doc.createRange();
            range.setStart(hits[i].node, hits[i].from);
            range.setEnd(hits[i].node, hits[i].to);
            const span = doc.createElementNS(doc.documentElement.namespaceURI || 'http://www.w3.org/1999/xhtml', 'span');
            span.setAttribute(MARK, '');
            range.surroundContents(span);
        }
        forgetCandidates();
        return hits.length;
    }

    // ---- events from the reader ----
    function menuRect(rect) {
        return { x: rect.left, y: rect.top, w: rect.width, h: rect.height };
    }
    function linkTarget(element) {
        const link = element.closest ? element.closest('a') : null;
        if (!link)
            return null;
        const href = link.getAttribute('href') || link.getAttributeNS('http://www.w3.org/1999/xlink', 'href');
        if (!href)
            return null;
        try {
            return new URL(href, link.baseURI || document.baseURI).href;
        } catch (e) {
            return null;
        }
    }
    // The address of an image's file; the engine turns it into the file's
    // place in the book.
    function imageUrl(image) {
        const src = image.currentSrc || image.getAttribute('src')
            || image.getAttributeNS('http://www.w3.org/1999/xlink', 'href') || '';
        try {
            return new URL(src, image.baseURI || document.baseURI).href;
        } catch (e) {
            return '';
        }
    }
    function onDoubleClick(event) {
        if (!event.isTrusted)
            return; // made by a script, not by the reader
        const element = event.target.nodeType === 1 ? event.target : event.target.parentElement;
        const image = element && element.closest ? element.closest('img, image') : null;
        if (!image || (element.closest('a') && linkTarget(element) !== null))
            return;
        report({ type: 'imageDouble', url: imageUrl(image), location: stepsFor(image, 0) });
    }
    // A click on this document, or on the facing page's (`facing`): its
    // places are the screen's.
    function onClick(event, facingDoc = null) {
        const element = event.target.nodeType === 1 ? event.target : event.target.parentElement;
        if (!element)
            return;
        const doc = facingDoc || document;
        const toScreen = facingDoc ? facingToScreen : rect => rect;
        const href = linkTarget(element);
        if (href !== null || (element.closest && element.closest('a'))) {
            // Links never act by themselves: the engine decides where they go,
            // and hears only of those the reader clicked, not of a script's.
            event.preventDefault();
            event.stopImmediatePropagation();
            if (href !== null && event.isTrusted)
                report({ type: 'link', href: href });
            return;
        }
        if (!event.isTrusted)
            return;
        if (facingDoc) {
            if (facing && facing.marks && facing.marks.click(event, element))
                return;
        } else {
            for (const extension of extensions) {
                if (extension.click && extension.click(event, element))
                    return;
            }
        }
        const vp = viewport();
        const image = element.closest('img, image');
        if (image) {
            report({
                type: 'image',
                url: imageUrl(image),
                alt: image.getAttribute('alt') || '',
                rect: menuRect(toScreen(image.getBoundingClientRect())),
                location: stepsFor(image, 0),
            });
            return;
        }
        const selection = doc.getSelection();
        if (selection && selection.toString())
            return;
        const root = document.scrollingElement || document.documentElement;
        const at = toScreen({ left: event.clientX, top: event.clientY, right: event.clientX, bottom: event.clientY,
                              width: 0, height: 0 });
        report({
            type: 'tap',
            x: at.left, y: at.top, w: vp.w, h: vp.h,
            cx: at.left + window.scrollX, cy: at.top + window.scrollY,
            cw: root.scrollWidth, ch: root.scrollHeight,
        });
    }
    // A run of scroll events is one scroll gesture: it begins, may be fast,
    // and ends when the events stop.
    let gesture = null;
    function onScroll() {
        const root = document.scrollingElement || document.documentElement;
        if (ownScroll && root.scrollLeft === ownScroll.x && root.scrollTop === ownScroll.y)
            return; // the engine's own move, whenever its scroll event comes
        ownScroll = null;
        if (movedByContent()) {
            placeScroll = { x: root.scrollLeft, y: root.scrollTop };
            return;
        }
        place = null;
        const now = performance.now();
        if (!gesture) {
            gesture = { top: scrolledAlong(), time: now, fast: false };
            report({ type: 'scrollBegin', x: window.innerWidth / 2, y: window.innerHeight / 2 });
        } else {
            const elapsed = Math.max(now - gesture.time, 1);
            const velocity = (scrolledAlong() - gesture.top) / elapsed; // pixels per millisecond
            gesture.top = scrolledAlong();
            gesture.time = now;
            if (Math.abs(velocity) > 4 && !gesture.fast) {
                gesture.fast = true;
                report({ type: 'fastScroll', velocity: velocity });
            }
        }
        clearTimeout(scrollTimer);
        scrollTimer = setTimeout(() => {
            const fast = gesture && gesture.fast;
            gesture = null;
            reportState('scroll');
            report({ type: 'scrollEnd', fast: fast, x: window.innerWidth / 2, y: window.innerHeight / 2,
                     w: window.innerWidth, h: window.innerHeight });
        }, 80);
    }
    function onWheel(event) {
        if (event.ctrlKey) {
            // Zooming is the engine's: the page keeps its own zoom level out of it.
            event.preventDefault();
            report({ type: 'zoom', delta: event.deltaY < 0 ? 1 : -1 });
            return;
        }
        if (!paginated()) {
            // Scrolling on at either end of a section may carry on into the next.
            const length = viewLength();
            const along = scrolledAlong();
            // How far past the edge, in the page's pixels, goes with it.
            const pixels = event.deltaMode === 1 ? event.deltaY * 16 : event.deltaMode === 2
                ? event.deltaY * length : event.deltaY;
            const past = Math.abs(pixels);
            if (event.deltaY > 0 && along + length >= scrollLength() - 1)
                report({ type: 'wheelEdge', delta: 1, past: past, height: length });
            else if (event.deltaY < 0 && along <= 1)
                report({ type: 'wheelEdge', delta: -1, past: past, height: length });
            else if (scrolledSideways() && Math.abs(event.deltaY) > Math.abs(event.deltaX)) {
                // The wheel moves on through vertical text, sideways.
                event.preventDefault();
                scrollAlongTo(Math.max(0, Math.min(along + pixels, scrollLength() - length)));
            }
            return;
        }
        // Columns do not scroll freely: a wheel gesture turns one page.
        event.preventDefault();
        wheelTotal += Math.abs(event.deltaY) > Math.abs(event.deltaX) ? event.deltaY : event.deltaX;
        clearTimeout(wheelTimer);
        wheelTimer = setTimeout(() => {
            if (Math.abs(wheelTotal) >= 20)
                report({ type: 'wheelTurn', delta: wheelTotal > 0 ? 1 : -1 });
            wheelTotal = 0;
        }, 60);
    }
    // A new size of the view, or content that grows or shrinks (images,
    // fonts, math, a new layout): the reader's place stays the start of the
    // page. In a scrolled section the place keeps where it was in view, also
    // when content above it changed size and the web engine did not hold it.
    function fitToView() {
        // A new width may hold two pages side by side, or no longer.
        if (columnCount() !== appliedColumns)
            applyLayout();
        else
            fitColumns();
    }
    function onResize() {
        if (!layout.applied || reportedExtent === extentNow())
            return;
        // The room held for formulas keeps the place while they come.
        if (formulaRoom || keepPlace())
            reportState('resize');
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
                scrollToPage(page);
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
    // The moves taken (opening, layout, place, turn): a move finished later
    // knows by it whether another came since.
    let moves = 0;
    // The moves and questions that read the page's place.
    const placeCommands = new Set(['layout', 'goto', 'turn', 'probe']);
    function onCommand(command) {
        if (typeof command.sequence === 'number')
            sequence = command.sequence;
        if (placeCommands.has(command.type))
            formulaRoomTaken();
        // A part that shows the page another way (fixed-layout pages) takes
        // the commands for what shows first.
        for (const extension of extensions) {
            if (extension.shows && extension.shows() && extension.command && extension.command(command))
                return;
        }
        switch (command.type) {
        case 'open': {
            ++moves;
            layout = command.layout;
            withoutScrollReports(() => {
                applyLayout();
                layout.applied = true;
                noteFirst('laidOutAt');
                // The view's size the section was first laid out at: a view
                // that changes size after it lays the section out again.
                if (window.__pagemoorEngineParts.laidOutSize === undefined)
                    window.__pagemoorEngineParts.laidOutSize = [window.innerWidth, window.innerHeight];
                goTo(command.target);
                noteFirst('placedAt');
            });
            if (!formulasAwaited) {
                const waits = lateContent();
                if (waits.length)
                    awaitLateContent(waits);
            }
            if (formulasAwaited)
                openedWhileAwaited = { where: command.target };
            if (command.search)
                mark(command.search);
            // The state is reported from the layout just made, in this same
            // task: a later one would wait behind the engine's next frame.
            // The other parts hear of an opening the load carried first,
            // with the place known.
            const carried = command === openingCommand ? window.__pagemoorOpening : null;
            reportState('navigate', carried ? () => {
                for (const extension of extensions) {
                    if (extension.opened)
                        extension.opened(carried);
                }
            } : null);
            break;
        }
        case 'layout': {
            const keep = command.keep || null;
            const shown = layoutShape();
            layout = command.layout;
            layout.applied = true;
            const move = ++moves;
            // A layout that draws the page as it stands (a colour the page
            // does not use, a setting given again) moves nothing.
            const changed = layoutShape() !== shown;
            if (changed) {
                withoutScrollReports(() => {
                    applyLayout();
                    if (keep)
                        goTo(keep);
                });
            }
            setTimeout(() => {
                // The text may flow anew after the layout made in the
                // command's task (another column may take a line at its
                // foot): the place is looked for again in the layout the
                // report reads, unless another move came since.
                if (changed && keep && move === moves)
                    withoutScrollReports(() => goTo(keep));
                reportState('relayout');
            }, 0);
            break;
        }
        case 'goto':
            ++moves;
            withoutScrollReports(() => {
                goTo(command.target);
                // The room for the formulas still to come goes to their side
                // of the place gone to before the page is drawn there: a jump
                // to a section's end shows no blank room past it.
                if (formulaRoom)
                    roomForWaiting();
            });
            reportState('navigate');
            break;
        case 'turn': {
            ++moves;
            let moved = false;
            withoutScrollReports(() => { moved = turn(command.delta); });
            if (moved)
                reportState('turn');
            else
                report({ type: 'edge', delta: command.delta });
            break;
        }
        case 'frame':
            // Once the engine drew the page's next frame: the task after its
            // animation frame comes after that frame's paint. The facing page
            // is drawn in the same frame as this one.
            // Told once the engine's compositor has taken that frame: the
            // paint is only its start (a long page's tiles are still drawn
            // after it), and the engine gives the page its next animation
            // frame only once the frame before has gone to the compositor.
            // MathJax's next batch waits for that answer: started after the
            // paint, its typesetting and the layout it brings held up the
            // next animation frame, and so the answer, by a batch's work
            // (the view's wait for the frame ran out on a section of many
            // formulas, which then showed without it).
            // The frame carries a mark the view can read off what it holds:
            // one pixel in the page's top left corner, of a colour the view
            // chose for this frame (a shade of the page's ground).
            const marked = /^#[0-9a-f]{6}$/i.test(command.mark || '') && frameMark(command.mark);
            whenFacingShown(() => requestAnimationFrame(() => setTimeout(() => {
                requestAnimationFrame(() => setTimeout(() => {
                    report({ type: 'frame', serial: command.serial, marked });
                    document.dispatchEvent(new Event('pagemoor-page-drawn'));
                }, 0));
            }, 0)));
            break;
        case 'search':
            report({ type: 'search', count: mark(command.text) });
            break;
        case 'timing':
            // Asked by the tools that measure where a load's time goes, once
            // the section shows.
            report({ type: 'timing', timing: loadTiming() });
            break;
        case 'shown':
            // Made ahead, the page shows now: the formulas within reach of
            // its place follow those of its first screen.
            document.dispatchEvent(new Event('pagemoor-math-shown'));
            break;
        case 'pauseMedia':
            // In the section, and in the pages of a spread.
            for (const doc of [document].concat(Array.from(document.querySelectorAll('iframe'), frame => {
                try {
                    return frame.contentDocument;
                } catch (e) {
                    return null;
                }
            }))) {
                for (const media of doc ? doc.querySelectorAll('audio, video') : [])
                    media.pause();
            }
            break;
        case 'clearSelection':
            for (const doc of facing && facing.doc ? [document, facing.doc] : [document]) {
                const selection = doc.getSelection();
                if (selection)
                    selection.removeAllRanges();
            }
            break;
        case 'probe':
            // Asked by tests and tools: where a location lies and what it shows.
            if (command.steps) {
                const target = resolveSteps(command.steps, command.offset);
                const text = isText(target.node) ? target.node.data.substr(Math.max(target.offset, 0), 24) : '';
                report({ type: 'probe', visible: shownOnScreen(target), text: text, tag: command.tag || '' });
            } else {
                report({ type: 'probe', tag: command.tag || '', text: document.body ? document.body.innerText.substr(0, 200) : '' });
            }
            break;
        default:
            for (const extension of extensions) {
                if (extension.command && extension.command(command))
                    break;
            }
        }
    }

    // A place is shown when some box of it lies on the screen and its style
    // does not hide it.
    function shownOnScreen(target) {
        const element = isText(target.node) ? target.node.parentElement : target.node;
        if (!element || element.nodeType !== 1)
            return false;
        const style = getComputedStyle(element);
        if (style.visibility !== 'visible' || Number(style.opacity) === 0)
            return false;
        let rects = [];
        if (isText(target.node) && target.offset >= 0) {
            const r = rectOf(target);
            rects = r && (r.width > 0 || r.height > 0) ? [r] : shownRects(target.node);
        } else {
            // The boxes of its content, line by line and column by column;
            // an empty element's own box.
            const range = document.createRange();
            range.selectNodeContents(target.node);
            rects = Array.from(range.getClientRects()).filter(r => r.width > 0 || r.height > 0);
            if (!rects.length && !isText(target.node))
                rects = Array.from(element.getClientRects());
        }
        const vp = viewport();
        const h = paginated() && vertical() ? pagesOnScreen() * vp.h : vp.h; // the left page lies under the view
        return rects.some(r => (r.width > 0 || r.height > 0) && r.right > 0 && r.bottom > 0 && r.left < vp.w && r.top < h);
    }

    function hasMath() {
        return document.getElementsByTagNameNS(MATHML, 'math').length > 0;
    }
    // MathJax starts as soon as the section is parsed, in one file, with the
    // HTML output that needs no font detection; its settings travel in its
    // own element, where it reads them. It looks for math only in MathML
    // elements, and shows no menus, previews or loading notes. The formulas
    // on the screen are typeset first, in one piece, and the section's page
    // shows once they are in, long before the section is complete; the
    // others within three screens of the view, either way, after them in
    // batches, each of those nearest the place shown when it begins, so that
    // a turn or a jump meanwhile brings its own formulas next. Those farther
    // wait until the place comes near them: a long chapter's typesetting
    // (its layouts, MathJax's work, the memory both keep) grows with what is
    // read, and a chapter made ahead holds only its first screens' formulas
    // (a place made ahead for a jump only its first screen's, until it shows).
    // A batch comes on the page whole, at its end, and
    // MathJax's own pauses between its steps
    // (four of 50 ms a batch, which made a long section take seconds longer)
    // are left out. Its work yields every few tens of milliseconds instead
    // of every 250, which kept a turn waiting; after a scroll or a turn it
    // waits a moment, so that the new page is drawn first.
    // The document's policy lets only scripts with its nonce run: MathJax
    // gives the nonce to every file it loads (its one file too, so that is
    // named in its settings, which run first, not in its address), and reads
    // no settings from the book's own script elements (a book could put code
    // there for MathJax to run).
    // MathJax tells each of its steps by an event on the document (named
    // "pagemoor-math-" and the step), for the tools that measure where a
    // section's time goes: its file run, its settings file and output ready,
    // its fonts loaded, the first typeset's start and end (its page shown
    // once the fonts its layout asked for are in, "pagemoor-formulas-shown"),
    // and each time the formulas within reach are in and the rest wait for
    // the place ("pagemoor-math-idle", counted for the tests).
    const MATH_STEPS = ['run', 'configured', 'output', 'fonts-loaded', 'typeset', 'typeset-done', 'formulas-shown'];
    function mathJaxSettings(nonce, firstScreen) {
        return '(function () {'
            + 'function step(name) { document.dispatchEvent(new Event("pagemoor-math-" + name)); }'
            + 'step("run");'
            + 'MathJax.Hub.Register.StartupHook("Begin Jax", function () { step("configured"); });'
            + 'MathJax.Hub.Register.StartupHook("CommonHTML Jax Ready", function () { step("output"); });'
            + 'MathJax.Hub.Register.StartupHook("End", function () { step("typeset"); });'
            + '})();'
            + '(function () {'
            + 'var nonce = ' + JSON.stringify(nonce) + ', load = MathJax.Ajax.loader.JS;'
            + 'MathJax.Ajax.loader.JS = function (file, callback) {'
            + '  var create = document.createElement;'
            + '  document.createElement = function (name) {'
            + '    var element = create.apply(document, arguments);'
            + '    if (String(name).toLowerCase() === "script") element.setAttribute("nonce", nonce);'
            + '    return element;'
            + '  };'
            + '  try { return load.call(this, file, callback); } finally { document.createElement = create; }'
            + '};'
            + 'MathJax.Hub.Startup.ConfigBlocks = function () { MathJax.Ajax.config.root = MathJax.Hub.config.root; };'
            + '})();'
            // Each step of MathJax's start and of its typesetting (a file
            // read, a part started, a formula set) tells the page that it is
            // still at work, until the page's formulas are in.
            + '(function () {'
            + 'var startup = MathJax.Hub.Startup.signal, hub = MathJax.Hub.signal;'
            + 'var working = function () { document.dispatchEvent(new Event("pagemoor-formulas-working")); };'
            + 'var heard = [startup.Interest(working, true), hub.Interest(working, true)];'
            + 'document.addEventListener("pagemoor-formulas-shown", function () {'
            + '  startup.NoInterest(heard[0]);'
            + '  hub.NoInterest(heard[1]);'
            + '}, { once: true });'
            + '})();'
            + 'MathJax.Hub.Config({ config: ["MML_CHTML-full.js"],'
            + 'showMathMenu: false, showProcessingMessages: false, messageStyle: "none", skipStartupTypeset: true,'
            + '"fast-preview": { disabled: true }, menuSettings: { zoom: "None", assistiveMML: false },'
            + 'CommonHTML: { linebreaks: { automatic: true }, EqnChunk: 1000 }, MathML: { extensions: [] }'
            + '});'
            // MathJax reads these settings back as markup: in an XHTML section
            // "<", ">" and "&" would come back escaped, so the code has none.
            // The fonts of the formulas' glyphs are the system's, which the
            // engine looks up only when a layout first uses them: after the
            // first typeset, whose page would wait for them and then be laid
            // out again. They are asked for as soon as MathJax's styles name
            // them, and the first typeset waits for them (a moment: they are
            // on the machine).
            // The engine's script declared MathJax's font faces already: its
            // own are left out when every one of them is among those.
            + 'MathJax.Hub.Register.StartupHook("CommonHTML Jax Startup", function () {'
            + '  var styles = MathJax.OutputJax.CommonHTML.config.styles, faces = styles["@font-face"] || [];'
            + '  var ours = document.querySelector("style[' + ADDED + '][data-pagemoor-math-fonts]");'
            + '  var have = " " + (ours ? ours.getAttribute("data-pagemoor-math-fonts") : "") + " ", all = faces.length !== 0;'
            + '  for (var i = 0; i !== faces.length; ++i) {'
            + '    if (have.indexOf(" " + faces[i]["font-family"] + " ") === -1) all = false;'
            + '  }'
            + '  if (all) delete styles["@font-face"];'
            + '});'
            + 'MathJax.Hub.Register.StartupHook("CommonHTML Jax Ready", function () {'
            + '  var fonts = MathJax.OutputJax.CommonHTML.FONTDATA.FONTS, loads = [];'
            + '  for (var name in fonts) {'
            + '    if (fonts.hasOwnProperty(name) ? fonts[name].className : false)'
            + '      loads.push(document.fonts.load("1em " + fonts[name].className).catch(function () {}));'
            + '  }'
            + '  var ready = MathJax.Callback(function () {}), done = false;'
            + '  function go() { if (!done) { done = true; document.dispatchEvent(new Event("pagemoor-math-fonts-loaded")); ready(); } }'
            + '  Promise.all(loads).then(go);'
            + '  setTimeout(go, 250);'
            + '  return ready;'
            + '});'
            + 'MathJax.Hub.Register.StartupHook("End", function () {'
            + '  var hub = MathJax.Hub, waiting = [], seen = new Set(), reach = ' + (firstScreen ? 0 : 3) + ';'
            + '  Array.prototype.forEach.call(document.getElementsByTagNameNS("' + MATHML + '", "math"), function (math) {'
            + '    var holder = math.parentNode;'
            + '    if (!holder || seen.has(holder)) return;'
            + '    seen.add(holder);'
            + '    waiting.push(holder);'
            + '  });'
            // How far a formula lies outside the view, across and along; 0 on
            // it. And in screens, the farther of the two ways: the view's
            // height down or up, its width (a spread's two pages) across.
            + '  function away(holder) {'
            + '    var r = holder.getBoundingClientRect();'
            + '    var down = Math.max(0, r.top - innerHeight, -r.bottom), across = Math.max(0, r.left - innerWidth, -r.right);'
            + '    return { px: down + across, screens: Math.max(down / innerHeight, across / innerWidth) };'
            + '  }'
            // Those on the screen, or the batch nearest it within reach of
            // the view; they leave the waiting.
            + '  function nearest(onScreenOnly) {'
            + '    document.dispatchEvent(new Event("pagemoor-math-choose"));'
            + '    var far = waiting.map(function (holder) { var a = away(holder); return { holder: holder, away: a.px, screens: a.screens }; });'
            + '    far.sort(function (a, b) { return a.away - b.away; });'
            + '    var count = 0;'
            + '    for (var i = 0; i !== far.length; ++i) { if (far[i].away) break; ++count; }'
            + '    if (!onScreenOnly) {'
            + '      while (count !== far.length ? count !== 50 ? Math.max(far[count].screens, reach) === reach : false : false) ++count;'
            + '    }'
            + '    waiting = far.slice(count).map(function (entry) { return entry.holder; });'
            + '    return far.slice(0, count).map(function (entry) { return entry.holder; });'
            + '  }'
            + '  function typeset(batch, whole) {'
            + '    document.dispatchEvent(new Event("pagemoor-math-busy"));'
            + '    hub.processUpdateTime = whole ? Infinity : 40;'
            + '    hub.Queue(["Typeset", hub, batch, function () {}], function () {'
            + '      if (whole) { document.dispatchEvent(new Event("pagemoor-math-typeset-done")); shown(); }'
            + '      else setTimeout(next, pause());'
            + '    });'
            + '  }'
            // The page is complete once the fonts of their glyphs, which
            // its layout asks for, are in: at once when that layout asked for
            // none that is not (the engine tells that its fonts are ready
            // only with its next frame). The next batch waits until the
            // engine has drawn the page with them (or a second at most, where
            // the engine draws none), so that it does not hold that frame up.
            + '  function shown() {'
            + '    void document.body.offsetWidth;'
            + '    var loading = false;'
            + '    document.fonts.forEach(function (face) { if (face.status === "loading") loading = true; });'
            + '    if (loading) document.fonts.ready.then(complete);'
            + '    else complete();'
            + '  }'
            + '  function complete() {'
            + '    var going = false;'
            + '    function go() { if (!going) { going = true; next(); } }'
            + '    document.addEventListener("pagemoor-page-drawn", go, { once: true });'
            + '    setTimeout(go, 1000);'
            + '    document.dispatchEvent(new Event("pagemoor-formulas-shown"));'
            + '  }'
            + '  function next() {'
            + '    var batch = waiting.length ? nearest(false) : [];'
            + '    if (batch.length) typeset(batch, false);'
            + '    else if (waiting.length) {'
            + '      idle = true;'
            + '      hub.Queue(letGo, function () { document.dispatchEvent(new Event("pagemoor-math-idle")); }, rest);'
            + '      if (!collected) { collected = true; hub.Queue(collectSoon); }'
            + '    }'
            + '    else hub.Queue(done, rest);'
            + '  }'
            // Once the section is typeset, MathJax's record of each formula
            // (its source and the tree it was set from) goes: the page never
            // typesets a formula again (the output is sized in ems, so no
            // setting asks for it). After a section of many formulas the
            // engine collects what the typesetting left behind (the MathML
            // read, MathJax's measuring boxes, the layouts of the section that
            // the batches brought), in an idle moment once the last batch's
            // own layout is done: the page goes quiet after it, and tens of
            // megabytes would wait for a collection that comes only as the
            // page allocates more.
            // The same records of the formulas typeset so far go each time the
            // page stops short of the section's end.
            // The first time the page stops short of the end the garbage is
            // collected too, once: most of it is MathJax's start and the
            // first screens' typesetting, and left there a collection would
            // fall in a later turn, or in the load of the next section the
            // page's renderer takes.
            + '  var many = Math.min(waiting.length, 50) === 50, collected = false;'
            + '  function letGo() { hub.getAllJax().forEach(function (jax) { jax.Detach(); }); }'
            + '  function collectSoon() {'
            + '    var collect = many ? window.__pagemoorCollectGarbage : null;'
            + '    if (typeof collect === "function") setTimeout(function () {'
            + '      requestIdleCallback(function () { collect(); }, { timeout: 1000 });'
            + '    }, 1000);'
            + '  }'
            + '  function rest() { document.dispatchEvent(new Event("pagemoor-math-rest")); }'
            + '  function done() {'
            + '    letGo();'
            + '    collectSoon();'
            + '  }'
            // MathJax reads how long to yield each time it does.
            // Once the formulas within reach are in, the page waits for the
            // place to move (a turn, a scroll, a jump, a new layout) and then,
            // after the same moment, typesets those that came within reach.
            + '  var resume = 0, idle = false;'
            + '  function pause() { return Math.max(0, resume - performance.now()); }'
            + '  function wake() { var wait = pause(); if (wait) setTimeout(wake, wait); else next(); }'
            + '  function moved() {'
            + '    resume = performance.now() + 150;'
            + '    if (idle) { idle = false; setTimeout(wake, 150); }'
            + '  }'
            // A new layout (the reader's font, the view's size) may bring
            // formulas near without a scroll.
            + '  addEventListener("scroll", moved, { passive: true });'
            // A page made ahead for a jump holds its first screen's formulas
            // only, until it shows.
            + '  document.addEventListener("pagemoor-math-shown", function () { if (reach !== 3) { reach = 3; moved(); } });'
            + '  addEventListener("resize", moved);'
            + '  var relaid = new ResizeObserver(function () { if (idle) moved(); });'
            + '  relaid.observe(document.documentElement);'
            + '  if (document.body) relaid.observe(document.body);'
            + '  hub.processSectionDelay = 0;'
            + '  Object.defineProperty(hub, "processUpdateDelay", { get: pause, configurable: true });'
            + '  var onScreen = nearest(true);'
            + '  if (onScreen.length) typeset(onScreen, true);'
            + '  else shown();'
            + '});';
    }
    // The nonce the document's policy gives its scripts; none where it has no math.
    function scriptNonce(doc = document) {
        const policy = doc.querySelector('meta[' + ADDED + '][http-equiv="Content-Security-Policy"]');
        const match = policy && /'nonce-([A-Za-z0-9_-]+)'/.exec(policy.getAttribute('content') || '');
        return match ? match[1] : null;
    }
    // The font faces MathJax's HTML output declares for its TeX fonts, by
    // its own names: the system's copy of each, the same bold or italic by
    // its family's name, and MathJax's web font where the system has none.
    // Declared by MathJax at its first typeset, they change the fonts of the
    // whole document, whose style and layout the engine then makes anew
    // (60-90 ms in a chapter of formulas); declared before the section's
    // first layout, where no text uses them yet, they cost nothing, and
    // MathJax leaves its own out (when they are the same families).
    const MATH_FONTS = ['AMS', 'Caligraphic', 'Caligraphic-Bold', 'Fraktur', 'Fraktur-Bold', 'Main', 'Main-Bold',
                        'Main-Italic', 'Math-Italic', 'Math-BoldItalic', 'SansSerif', 'SansSerif-Bold',
                        'SansSerif-Italic', 'Script', 'Typewriter', 'Size1', 'Size2', 'Size3', 'Size4', 'Vector',
                        'Vector-Bold'];
    function mathFontFaces(doc) {
        const fonts = 'pagemoor-book://app/mathjax/fonts/HTML-CSS/TeX';
        const families = [];
        const rules = [];
        for (const font of MATH_FONTS) {
            const [name, variant = 'Regular'] = font.split('-');
            const base = 'MathJax_' + name;
            const family = 'MJXc-TeX-' + name.toLowerCase().replace(/(?:igraphic|serif|writer|tur|tor)$/, '') + '-'
                + variant.replace(/[^A-Z]/g, '');
            const local = variant === 'Regular' ? `local('${base}'), local('${base}-Regular')`
                                                : `local('${base} ${variant}'), local('${base}-${variant}')`;
            rules.push(`@font-face { font-family: ${family}; src: ${local}; }`);
            families.push(family);
            if (variant !== 'Regular') {
                const weight = /Bold/.test(variant) ? ' font-weight: bold;' : '';
                const style = /Italic/.test(variant) ? ' font-style: italic;' : '';
                rules.push(`@font-face { font-family: ${family}x; src: local('${base}');${weight}${style} }`);
                families.push(family + 'x');
            }
            rules.push(`@font-face { font-family: ${family}w; src: url('${fonts}/woff/${base}-${variant}.woff') format('woff'),`
                       + ` url('${fonts}/otf/${base}-${variant}.otf') format('opentype'); }`);
            families.push(family + 'w');
        }
        const style = doc.createElementNS('http://www.w3.org/1999/xhtml', 'style');
        style.setAttribute(ADDED, '');
        style.setAttribute('data-pagemoor-math-fonts', families.join(' '));
        style.textContent = rules.join('\n');
        return style;
    }
    function loadMathJax(nonce, doc = document, firstScreen = false) {
        if (doc === document) {
            const steps = window.__pagemoorEngineParts.mathSteps = {};
            for (const name of MATH_STEPS) {
                const event = name === 'formulas-shown' ? 'pagemoor-formulas-shown' : 'pagemoor-math-' + name;
                doc.addEventListener(event, () => { steps[name] = performance.now(); }, { once: true });
            }
            // And how many times the text was gathered in an idle moment
            // by the first of those.
            window.__pagemoorEngineParts.mathIdle = 0;
            doc.addEventListener('pagemoor-math-idle', () => {
                const parts = window.__pagemoorEngineParts;
                if (!parts.mathIdle++)
                    parts.gatheredByMathIdle = parts.textGathered;
            });
        }
        doc.documentElement.appendChild(mathFontFaces(doc));
        const script = doc.createElementNS('http://www.w3.org/1999/xhtml', 'script');
        script.setAttribute('src', 'pagemoor-book://app/mathjax/MathJax.js');
        script.setAttribute('nonce', nonce);
        script.setAttribute(ADDED, '');
        script.textContent = mathJaxSettings(nonce, firstScreen);
        // Last in the document: MathJax takes its settings from the last
        // script that names it, and a book may name it too.
        doc.documentElement.appendChild(script);
        return script;
    }

    // When a step of the section's opening was first done, for the tools
    // that measure where a load's time goes: the layout and the search for
    // the place come apart from the state read off them.
    function noteFirst(step) {
        if (window.__pagemoorEngineParts[step] === undefined)
            window.__pagemoorEngineParts[step] = performance.now();
    }
    // The steps of the section's load in the page, in milliseconds of the
    // page's clock, for the tools that measure where a load's time goes.
    function loadTiming() {
        const parts = window.__pagemoorEngineParts;
        const timing = { entered: parts.enteredAt, laidOut: parts.laidOutAt, placed: parts.placedAt,
                         firstState: parts.firstStateAt, bridged: parts.bridgedAt, now: performance.now() };
        for (const [name, at] of Object.entries(parts.mathSteps || {}))
            timing['math-' + name] = at;
        const navigation = performance.getEntriesByType('navigation')[0];
        if (navigation) {
            timing.request = navigation.requestStart;
            timing.response = navigation.responseStart;
            timing.responseEnd = navigation.responseEnd;
            timing.parsed = navigation.domInteractive;
        }
        return timing;
    }

    function start() {
        // The book view places every section itself: the engine does not
        // scroll a section opened again (the one shown, asked for anew) back
        // to where it was, after the page laid itself out at its place.
        history.scrollRestoration = 'manual';
        window.__pagemoorEngineParts.enteredAt = performance.now();
        if (window.__pagemoorOpening)
            window.__pagemoorEngineParts.openingAt = window.__pagemoorOpening.at;
        const failed = document.getElementsByTagName('parsererror').length > 0;
        document.addEventListener('click', onClick, true);
        document.addEventListener('dblclick', onDoubleClick, true);
        started = true;
        for (const extension of extensions) {
            if (extension.start)
                extension.start();
        }
        window.addEventListener('pagehide', () => {
            for (const extension of extensions) {
                if (extension.stop)
                    extension.stop();
            }
        });
        window.addEventListener('scroll', onScroll, { passive: true });
        window.addEventListener('wheel', onWheel, { passive: false });
        // The root keeps the view's size in columns; the body grows with
        // what comes in late (images without a size, fonts, typeset math),
        // and the page count and the reader's place follow it.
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
        new MutationObserver(() => {
            forgetCandidates();
            gatherWhenIdle();
        }).observe(document, { childList: true, subtree: true, characterData: true });
        const math = hasMath();
        const nonce = math && !failed ? scriptNonce() : null;
        // MathJax's start changes the document: the text waits for the
        // formulas near the place.
        typesetting = !!nonce;
        // The load may carry its opening (layout, place, search): the page
        // lays itself out now, and its reports wait for the bridge.
        const opening = window.__pagemoorOpening;
        const openedEarly = !failed && !!opening && opening.url === location.href && !!opening.command;
        if (nonce)
            awaitShownFormulas(loadMathJax(nonce, document, openedEarly && !!opening.command.firstScreen));
        if (openedEarly)
            held = [];
        // The bridge's handshake goes to the application and back: it is
        // asked for first, so that it is under way while the page lays
        // itself out. Its answer comes as a later task, after the layout.
        // When the bridge was asked for, the page laid out and the bridge
        // came are kept for the tools that measure where a load's time goes.
        window.__pagemoorEngineParts.bridgeAskedAt = performance.now();
        new QWebChannel(qt.webChannelTransport, channel => {
            window.__pagemoorEngineParts.bridgedAt = performance.now();
            engine = channel.objects.engine;
            engine.command.connect(command => {
                // The last command's own work, script and layout, for the
                // tools that measure the engine.
                const began = performance.now();
                try {
                    onCommand(command);
                } finally {
                    window.__pagemoorEngineParts.lastCommand = { type: command.type, ms: performance.now() - began };
                }
            });
            report({ type: 'loaded', url: location.href, failed: failed, math: math, opened: openedEarly,
                     timing: loadTiming() });
            const early = held || [];
            held = null;
            for (const event of early)
                report(event);
            window.__pagemoorEngineParts.flushedAt = performance.now();
        });
        if (openedEarly) {
            // Once the engine's other parts joined (later in this same
            // script), before any other task: they draw what the opening
            // carried for them before the page reports itself shown.
            queueMicrotask(() => {
                openingCommand = opening.command;
                try {
                    onCommand(opening.command);
                } finally {
                    openingCommand = null;
                }
            });
        }
        window.__pagemoorEngineParts.startedAt = performance.now();
    }

    // Further parts of the engine's script (in this same isolated world) join
    // through this: they get the helpers above and are offered the commands
    // and clicks this part does not handle. A part is an object of
    //   start()            the page's document is there (or, for a part that
    //                      joins later, at once);
    //   stop()             the document goes (the page loads another);
    //   command(command)   a command of the book view (protocol.js); true
    //                      when the part took it;
    //   opened(opening)    the opening the load carried is laid out;
    //   shows()            true while the part shows the page (it is then
    //                      offered every command first);
    // each optional.
    const extensions = [];
    let started = false;
    let openingCommand = null; // the opening the load carried, while the page takes it
    // A part that shows the page another way (fixed-layout pages) tells the
    // page's state while it does; null leaves it to this part.
    let stateProvider = null;
    window.__pagemoorEngineParts = {
        ADDED: ADDED,
        MARK: MARK,
        stepsFor: stepsFor,
        resolveSteps: resolveSteps,
        isText: isText,
        report: report,
        reportState: reportState,
        menuRect: menuRect,
        viewport: viewport,
        linkTarget: linkTarget,
        imageUrl: imageUrl,
        mark: mark,
        rectOf: rectOf,
        shownSpan: shownSpan,
        withoutScrollReports: withoutScrollReports,
        onScreen: onScreen,
        setStateProvider(provider) {
            stateProvider = provider;
        },
        add(extension) {
            extensions.push(extension);
            if (started && extension.start)
                extension.start();
        },
        textGathered: 0, // the times the text was gathered in an idle moment, for the tests
        textHeld: () => !!candidateList, // whether the text is gathered now, by whichever road
    };

    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
    else
        start();
})();
