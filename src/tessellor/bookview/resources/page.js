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
    function resolveSteps(steps, offset, doc = document) {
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
            const kids = logicalChildren(node);
            if (step.index % 2 === 0) {
                const wanted = step.index / 2;
                let seen = 0;
                let found = null;
                for (const kid of kids) {
                    if (kid.nodeType === 1 && ++seen === wanted) {
                        found = kid;
                        break;
                    }
                }
                if (!found)
                    return { node: node, offset: 0 };
                node = found;
            } else {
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
    function candidates() {
        const walker = document.createTreeWalker(document.body || document.documentElement,
            NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
                acceptNode(node) {
                    if (node.nodeType === 1) {
                        const tag = node.localName;
                        if (tag === 'script' || tag === 'style' || tag === 'head')
                            return NodeFilter.FILTER_REJECT;
                        if (tag === 'img' || tag === 'svg' || tag === 'video' || tag === 'math' || tag === 'image')
                            return NodeFilter.FILTER_ACCEPT;
                        return NodeFilter.FILTER_SKIP;
                    }
                    return /\S/.test(node.data) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_REJECT;
                },
            });
        return walker;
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
    // `before(rect)` is true for rects that lie before the point of interest.
    function firstNotBefore(before) {
        const walker = candidates();
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            const rects = nodeRects(node).filter(r => r.width > 0 || r.height > 0);
            if (!rects.length || rects.every(before))
                continue;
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
            ownDirection = {
                html: getComputedStyle(document.documentElement).direction,
                body: document.body ? getComputedStyle(document.body).direction : 'ltr',
            };
        }
        return ownDirection;
    }
    function pagesRightToLeft() {
        const own = contentDirection();
        return paginated() && (!!layout.rightToLeft || own.html === 'rtl' || own.body === 'rtl');
    }
    function pageCount() {
        refitColumnsIfGrown();
        const vp = viewport();
        // Columns overflow to the right; the last spread may be partly filled.
        return Math.max(1, Math.ceil((document.documentElement.scrollWidth - 2) / vp.w));
    }
    function pagePosition() {
        const vp = viewport();
        const epsilon = 1;
        // A line cut at the top edge belongs to the page only when at least
        // half of it shows: glyph boxes may be taller than their lines, and a
        // page that starts at a place must read that place as its start.
        if (pagesRightToLeft()) {
            // What comes before lies to the right.
            return { start: firstNotBefore(r => r.left >= vp.w - epsilon), end: firstNotBefore(r => r.right > epsilon) };
        }
        const start = paginated()
            ? firstNotBefore(r => r.right <= epsilon)
            : firstNotBefore(r => r.bottom <= epsilon || r.top + r.height / 2 <= 0);
        const end = paginated()
            ? firstNotBefore(r => r.left < vp.w - epsilon)
            : firstNotBefore(r => r.top < vp.h - epsilon);
        return { start: start, end: end };
    }
    function state(reason) {
        if (stateProvider) {
            const other = stateProvider(reason);
            if (other)
                return other;
        }
        const vp = viewport();
        const root = document.scrollingElement || document.documentElement;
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
            atStart = root.scrollTop <= 1;
            atEnd = root.scrollTop + vp.h >= root.scrollHeight - 1;
            shorter = root.scrollHeight <= vp.h + 1;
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
            width: vp.w,
            height: vp.h,
        };
    }
    function report(event) {
        if (engine)
            engine.report(event);
    }
    // The start of the page last reported: the reader's place, which a new
    // width or content that grows keeps in view. Scrolling by the reader
    // makes it stale until the next report.
    let place = null;
    let placeRect = null; // where in the view it was then
    let placeScroll = null; // the scroll position it was reported at
    function placeNow() {
        return place ? rectOf(resolveSteps(place.steps, place.offset)) : null;
    }
    function reportState(reason) {
        const current = state(reason);
        const root = document.scrollingElement || document.documentElement;
        place = current.start;
        placeScroll = { x: root.scrollLeft, y: root.scrollTop };
        placeRect = placeNow();
        report(current);
    }
    // The view scrolled while the place stayed where it was on screen: the
    // web engine kept the content in place as something above it changed
    // size. That is no scrolling by the reader.
    function placeHeldOnScreen() {
        const rect = placeNow();
        return !!rect && !!placeRect && Math.abs(rect.left - placeRect.left) < 1
            && Math.abs(rect.top - placeRect.top) < 1;
    }

    // ---- layout ----
    const fonts = [
        '',
        '"Noto Sans", "DejaVu Sans", sans-serif',
        '"Linux Libertine O", "Liberation Serif", serif',
        '"Noto Serif", "DejaVu Serif", serif',
        '"Linux Biolinum O", "Noto Sans", sans-serif',
        '"DejaVu Sans Mono", "Liberation Mono", monospace',
        '"OpenDyslexic", sans-serif',
    ];
    const modes = [
        { background: '#ffffff', text: '' },
        { background: '#2f2f38', text: '#e6e6ea', link: '#9ec3ff' },
        { background: '#e7dcd1', text: '#3b2f24' },
        { background: '#d8e8f0', text: '#15262f' },
    ];
    const textSizes = { 1: 70, 2: 80, 3: 90, 4: 100, 5: 115, 6: 130, 7: 150, 8: 175, 9: 200, 10: 250, 11: 300 };

    function styleSheet() {
        const s = layout.settings || {};
        const margin = Math.max(0, Number(s.margin) || 2.5) * 2; // percent of the width
        const css = [];
        const size = textSizes[s.textSize];
        if (size)
            css.push(`html { font-size: ${size}% !important; }`);
        const font = fonts[s.font] || '';
        if (font)
            css.push(`body, body * { font-family: ${font} !important; }`);
        if (s.lineHeight && s.lineHeight > 0) {
            const lh = 1.2 + (Number(s.lineHeight) - 1) * 0.8;
            css.push(`body, body p, body li, body div, body span { line-height: ${lh} !important; }`);
        }
        const mode = modes[s.mode] || modes[0];
        css.push(`html, body { background: ${mode.background} !important; }`);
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
        // Another panel may show the scroller for the page.
        const hide = layout.hideScrollers || {};
        if (hide.vertical || hide.horizontal) {
            css.push(`html::-webkit-scrollbar { ${hide.vertical ? 'width: 0 !important;' : ''}
                ${hide.horizontal ? 'height: 0 !important;' : ''} }`);
        }
        if (paginated()) {
            const columns = layout.columns === 2 ? 2 : 1;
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
            css.push(`html { height: 100vh !important; width: 100vw !important; margin: 0 !important;
                padding: 3vh ${margin}vw !important; box-sizing: border-box !important;
                column-count: ${columns} !important; column-gap: ${2 * margin}vw !important;
                column-fill: auto !important; overflow: hidden !important; }`);
            css.push(`body { margin: 0 !important; padding: 0 !important; box-sizing: border-box !important;
                min-height: 100%; }`);
            css.push('img, svg, video { max-height: 92vh !important; object-fit: contain; break-inside: avoid; }');
        } else {
            css.push(`html { overflow-x: hidden !important; overflow-y: auto !important; }`);
            css.push(`body { margin: 0 !important; padding: 3vh ${margin}vw !important; box-sizing: border-box !important; }`);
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
        const count = Math.max(1, Math.ceil((document.documentElement.scrollWidth - 2) / vp.w));
        const left = pagesRightToLeft() ? -(count - 1) * vp.w : count * vp.w - 1;
        spacer.style.cssText = `display: block !important; position: absolute !important; top: 0 !important;
            left: ${left}px !important; width: 1px !important; height: 1px !important;
            margin: 0 !important; padding: 0 !important; border: 0 !important; visibility: hidden !important;`;
        spacer.dataset.right = String(count * vp.w);
    }
    // Content that grew past the mark (images, fonts, math) moves it on.
    function refitColumnsIfGrown() {
        const spacer = document.getElementById('pagemoor-spacer');
        if (paginated() && spacer && document.documentElement.scrollWidth > Number(spacer.dataset.right || 0) + 1)
            fitColumns();
    }

    function applyLayout() {
        contentDirection(); // read before the engine's style can change it
        let style = document.getElementById('pagemoor-layout');
        if (!style) {
            style = document.createElementNS(document.documentElement.namespaceURI || 'http://www.w3.org/1999/xhtml', 'style');
            style.id = 'pagemoor-layout';
            style.setAttribute(ADDED, '');
            (document.head || document.documentElement).appendChild(style);
        }
        style.textContent = styleSheet();
        fitColumns();
    }

    // ---- moving ----
    function scrollToPage(index) {
        const count = pageCount();
        page = Math.min(Math.max(index, 0), count - 1);
        window.scrollTo((pagesRightToLeft() ? -1 : 1) * page * viewport().w, 0);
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
    function showTarget(target) {
        const rect = rectOf(target);
        if (!rect)
            return;
        if (paginated()) {
            const x = rect.left + window.scrollX;
            const w = viewport().w;
            scrollToPage(pagesRightToLeft() ? Math.floor((w - 1 - x) / w) : Math.floor((x + 1) / w));
        } else {
            const root = document.scrollingElement || document.documentElement;
            root.scrollTop = Math.max(0, rect.top + root.scrollTop);
        }
    }
    function goTo(where) {
        if (!where || where.position === 'start') {
            if (paginated())
                scrollToPage(0);
            else
                window.scrollTo(0, 0);
        } else if (where.position === 'end') {
            if (paginated()) {
                scrollToPage(pageCount() - 1);
            } else {
                const root = document.scrollingElement || document.documentElement;
                root.scrollTop = root.scrollHeight;
            }
        } else if (where.fragment) {
            const element = document.getElementById(where.fragment);
            if (element)
                showTarget({ node: element, offset: -1 });
        } else if (where.steps) {
            showTarget(resolveSteps(where.steps, where.offset));
        }
    }
    function turn(delta) {
        const root = document.scrollingElement || document.documentElement;
        const vp = viewport();
        if (paginated()) {
            const next = page + delta;
            if (next < 0 || next >= pageCount())
                return false;
            scrollToPage(next);
            return true;
        }
        if (delta > 0 && root.scrollTop + vp.h >= root.scrollHeight - 1)
            return false;
        if (delta < 0 && root.scrollTop <= 1)
            return false;
        // Keep a line of the last page in view when scrolling a section.
        const stepSize = Math.max(vp.h - 40, vp.h * 0.8);
        root.scrollTop = Math.max(0, Math.min(root.scrollTop + delta * stepSize, root.scrollHeight - vp.h));
        return true;
    }

    // ---- search marks ----
    function clearMarks(doc = document) {
        const marks = Array.from(doc.querySelectorAll(`[${MARK}]`));
        for (const mark of marks) {
            const parent = mark.parentNode;
            while (mark.firstChild)
                parent.insertBefore(mark.firstChild, mark);
            parent.removeChild(mark);
            parent.normalize();
        }
    }
    function mark(text, doc = document) {
        clearMarks(doc);
        if (!text)
            return 0;
        const needle = text.toLocaleLowerCase();
        const walker = doc.createTreeWalker(doc.body || doc.documentElement, NodeFilter.SHOW_TEXT);
        const hits = [];
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            const tag = node.parentNode && node.parentNode.localName;
            if (tag === 'script' || tag === 'style')
                continue;
            const hay = node.data.toLocaleLowerCase();
            let at = hay.indexOf(needle);
            while (at >= 0) {
                hits.push({ node: node, at: at });
                at = hay.indexOf(needle, at + needle.length);
            }
        }
        // Wrap from the end so earlier offsets stay valid.
        for (let i = hits.length - 1; i >= 0; --i) {
            const range = doc.createRange();
            range.setStart(hits[i].node, hits[i].at);
            range.setEnd(hits[i].node, hits[i].at + needle.length);
            const span = doc.createElementNS(doc.documentElement.namespaceURI || 'http://www.w3.org/1999/xhtml', 'span');
            span.setAttribute(MARK, '');
            range.surroundContents(span);
        }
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
    function onClick(event) {
        const element = event.target.nodeType === 1 ? event.target : event.target.parentElement;
        if (!element)
            return;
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
        for (const extension of extensions) {
            if (extension.click && extension.click(event, element))
                return;
        }
        const vp = viewport();
        const image = element.closest('img, image');
        if (image) {
            report({
                type: 'image',
                url: imageUrl(image),
                alt: image.getAttribute('alt') || '',
                rect: menuRect(image.getBoundingClientRect()),
                location: stepsFor(image, 0),
            });
            return;
        }
        const selection = document.getSelection();
        if (selection && selection.toString())
            return;
        const root = document.scrollingElement || document.documentElement;
        report({
            type: 'tap',
            x: event.clientX, y: event.clientY, w: vp.w, h: vp.h,
            cx: event.clientX + window.scrollX, cy: event.clientY + window.scrollY,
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
        if (placeHeldOnScreen()) {
            placeScroll = { x: root.scrollLeft, y: root.scrollTop };
            return;
        }
        place = null;
        const now = performance.now();
        if (!gesture) {
            gesture = { top: root.scrollTop, time: now, fast: false };
            report({ type: 'scrollBegin', x: window.innerWidth / 2, y: window.innerHeight / 2 });
        } else {
            const elapsed = Math.max(now - gesture.time, 1);
            const velocity = (root.scrollTop - gesture.top) / elapsed; // pixels per millisecond
            gesture.top = root.scrollTop;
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
            const root = document.scrollingElement || document.documentElement;
            const vp = viewport();
            // How far past the edge, in the page's pixels, goes with it.
            const past = Math.abs(event.deltaMode === 1 ? event.deltaY * 16 : event.deltaMode === 2
                                  ? event.deltaY * vp.h : event.deltaY);
            if (event.deltaY > 0 && root.scrollTop + vp.h >= root.scrollHeight - 1)
                report({ type: 'wheelEdge', delta: 1, past: past, height: vp.h });
            else if (event.deltaY < 0 && root.scrollTop <= 1)
                report({ type: 'wheelEdge', delta: -1, past: past, height: vp.h });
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
    // fonts, math): the reader's place stays the start of the page. In a
    // scrolled section the web engine itself holds the content in place as
    // content above it changes size; a new width reflows the lines, and the
    // place keeps where it was in view.
    let lastViewport = null;
    function onResize() {
        if (!layout.applied)
            return;
        const vp = viewport();
        const viewportChanged = !lastViewport || lastViewport.w !== vp.w || lastViewport.h !== vp.h;
        lastViewport = vp;
        const root = document.scrollingElement || document.documentElement;
        // A place reported before a scroll whose event has not come yet is
        // no longer the reader's.
        const current = placeScroll && placeScroll.x === root.scrollLeft && placeScroll.y === root.scrollTop;
        const keep = place && current ? resolveSteps(place.steps, place.offset) : null;
        withoutScrollReports(() => {
            fitColumns();
            if (paginated()) {
                const target = keep || pagePosition().start;
                scrollToPage(page);
                if (target)
                    showTarget(target);
            } else if (keep && viewportChanged && placeRect) {
                const rect = rectOf(keep);
                if (rect && Math.abs(rect.top - placeRect.top) >= 1)
                    root.scrollTop += rect.top - placeRect.top;
            }
        });
        reportState('resize');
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
    function onCommand(command) {
        switch (command.type) {
        case 'open':
            layout = command.layout;
            withoutScrollReports(() => {
                applyLayout();
                layout.applied = true;
                goTo(command.target);
            });
            if (command.search)
                mark(command.search);
            setTimeout(() => reportState('navigate'), 0);
            break;
        case 'layout': {
            const keep = command.keep || null;
            layout = command.layout;
            layout.applied = true;
            withoutScrollReports(() => {
                applyLayout();
                if (keep)
                    goTo(keep);
            });
            setTimeout(() => reportState('relayout'), 0);
            break;
        }
        case 'goto':
            withoutScrollReports(() => goTo(command.target));
            reportState('navigate');
            break;
        case 'turn': {
            let moved = false;
            withoutScrollReports(() => { moved = turn(command.delta); });
            if (moved)
                reportState('turn');
            else
                report({ type: 'edge', delta: command.delta });
            break;
        }
        case 'search':
            report({ type: 'search', count: mark(command.text) });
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
        case 'clearSelection': {
            const selection = document.getSelection();
            if (selection)
                selection.removeAllRanges();
            break;
        }
        case 'probe':
            // Asked by tests and tools: where a location lies and what it shows.
            if (command.steps) {
                const target = resolveSteps(command.steps, command.offset);
                const rect = rectOf(target);
                const text = isText(target.node) ? target.node.data.substr(Math.max(target.offset, 0), 24) : '';
                const middle = rect ? { x: (rect.left + rect.right) / 2, y: (rect.top + rect.bottom) / 2 } : null;
                report({ type: 'probe', visible: !!middle && middle.x >= 0 && middle.x < viewport().w && middle.y >= 0 && middle.y < viewport().h, text: text, tag: command.tag || '' });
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

    function hasMath() {
        return document.getElementsByTagNameNS(MATHML, 'math').length > 0;
    }
    function loadMathJax() {
        const script = document.createElementNS('http://www.w3.org/1999/xhtml', 'script');
        script.setAttribute('src', 'pagemoor-book://app/mathjax/MathJax.js?config=MML_HTMLorMML');
        script.setAttribute(ADDED, '');
        (document.head || document.documentElement).appendChild(script);
    }

    function start() {
        const failed = document.getElementsByTagName('parsererror').length > 0;
        document.addEventListener('click', onClick, true);
        document.addEventListener('dblclick', onDoubleClick, true);
        started = true;
        for (const extension of extensions) {
            if (extension.start)
                extension.start();
        }
        window.addEventListener('scroll', onScroll, { passive: true });
        window.addEventListener('wheel', onWheel, { passive: false });
        if (window.ResizeObserver) {
            let resizeTimer = 0;
            const observer = new ResizeObserver(() => {
                clearTimeout(resizeTimer);
                resizeTimer = setTimeout(onResize, 50);
            });
            observer.observe(document.documentElement);
        }
        const math = hasMath();
        if (math && !failed)
            loadMathJax();
        new QWebChannel(qt.webChannelTransport, channel => {
            engine = channel.objects.engine;
            engine.command.connect(onCommand);
            report({ type: 'loaded', url: location.href, failed: failed, math: math });
        });
    }

    // Further parts of the engine's script (in this same isolated world) join
    // through this: they get the helpers above and are offered the commands
    // and clicks this part does not handle.
    const extensions = [];
    let started = false;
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
        withoutScrollReports: withoutScrollReports,
        setStateProvider(provider) {
            stateProvider = provider;
        },
        add(extension) {
            extensions.push(extension);
            if (started && extension.start)
                extension.start();
        },
    };

    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
    else
        start();
})();
