// What the reader does on the page: clicks on links, images and the text,
// right and double clicks on images, scroll gestures and the wheel, each
// reported to the book view, which decides what they do. Links never act
// by themselves.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.linkTarget)
        return;
    const { report, stepsFor, viewport, menuRect, facingToScreen, paginated, scrolledSideways, scrolledAlong,
            scrollLength, viewLength, scrollAlongTo } = parts;
    let scrollTimer = 0;
    let wheelTotal = 0;
    let wheelTimer = 0;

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
    // Whether a click at (x, y) of the link's document lands on something
    // the link shows: a run of its text or one of its pictures, drawn where
    // it can be seen. A link with nothing to see there (an empty one
    // stretched over the page, one whose text is hidden or transparent)
    // takes no click. A few pixels around a run count, for small footnote
    // marks.
    const pictures = 'img, image, svg, video, canvas, object, embed, input, button';
    const drawings = 'path, rect, circle, ellipse, line, polyline, polygon, text, use';
    function showsAt(link, x, y) {
        const view = link.ownerDocument.defaultView;
        if (!view)
            return false;
        const slack = 3;
        const hit = rects => Array.from(rects).some(r => r.width > 0 && r.height > 0 && x >= r.left - slack
            && x <= r.right + slack && y >= r.top - slack && y <= r.bottom + slack);
        const seen = element => {
            for (let at = element; at; at = at.parentElement) {
                const style = view.getComputedStyle(at);
                if (style.visibility !== 'visible' || style.display === 'none' || parseFloat(style.opacity) === 0)
                    return false;
            }
            return true;
        };
        const clear = color => /^rgba\(.*,\s*0\)$/.test(color) || color === 'transparent';
        const walker = link.ownerDocument.createTreeWalker(link, NodeFilter.SHOW_TEXT);
        for (let text = walker.nextNode(); text; text = walker.nextNode()) {
            if (!text.data.trim() || !text.parentElement)
                continue;
            const style = view.getComputedStyle(text.parentElement);
            if (clear(style.color) && style.textShadow === 'none' && !parseFloat(style.webkitTextStrokeWidth))
                continue;
            const range = link.ownerDocument.createRange();
            range.selectNodeContents(text);
            if (hit(range.getClientRects()) && seen(text.parentElement))
                return true;
        }
        for (const picture of link.querySelectorAll(pictures + ', ' + drawings)) {
            if (picture.matches(drawings)) {
                const style = view.getComputedStyle(picture);
                if (style.fill === 'none' && style.stroke === 'none')
                    continue;
            }
            if (hit([picture.getBoundingClientRect()]) && seen(picture))
                return true;
        }
        return false;
    }
    // The element a click at (x, y) of its document means: the one it
    // landed on, unless that lies in a link with nothing to see there; then
    // the first beneath it at that point that is no such link (none: the
    // document's root).
    function meantElement(element, x, y) {
        const linkOf = at => (at.closest ? at.closest('a') : null);
        const link = linkOf(element);
        if (!link || linkTarget(element) === null || showsAt(link, x, y))
            return element;
        const doc = element.ownerDocument;
        const passed = [link];
        for (const beneath of doc.elementsFromPoint(x, y)) {
            if (passed.some(p => p.contains(beneath)))
                continue;
            const other = linkOf(beneath);
            if (!other || linkTarget(beneath) === null || showsAt(other, x, y))
                return beneath;
            passed.push(other);
        }
        return doc.documentElement;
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
    function reportImage(image, toScreen) {
        report({
            type: 'image',
            url: imageUrl(image),
            alt: image.getAttribute('alt') || '',
            rect: menuRect(toScreen(image.getBoundingClientRect())),
            location: stepsFor(image, 0),
        });
    }
    // A right click on a picture (not in a link) asks for its menu, as a click does.
    function onContextMenu(event, facingDoc = null) {
        const element = event.target.nodeType === 1 ? event.target : event.target.parentElement;
        const image = element && element.closest ? element.closest('img, image') : null;
        if (!event.isTrusted || !image || element.closest('a'))
            return;
        event.preventDefault();
        reportImage(image, facingDoc ? facingToScreen : rect => rect);
    }
    // A click on this document, or on the facing page's (`facing`): its
    // places are the screen's.
    function onClick(event, facingDoc = null) {
        const landed = event.target.nodeType === 1 ? event.target : event.target.parentElement;
        if (!landed)
            return;
        const doc = facingDoc || document;
        const toScreen = facingDoc ? facingToScreen : rect => rect;
        if (landed.closest && landed.closest('a')) {
            // No link acts by itself, whether the click is its or not.
            event.preventDefault();
            event.stopImmediatePropagation();
        }
        const element = meantElement(landed, event.clientX, event.clientY);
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
            const marks = parts.facingMarks();
            if (marks && marks.click(event, element))
                return;
        } else if (parts.first('click', event, element)) {
            return;
        }
        const vp = viewport();
        const image = element.closest('img, image');
        if (image) {
            reportImage(image, toScreen);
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
        if (!parts.scrolledByReader())
            return;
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
            parts.reportState('scroll');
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

    Object.assign(parts, {
        linkTarget, imageUrl, meantElement,
        // What the reader does on the facing page's document is done on the section.
        hearReaderIn(doc) {
            doc.addEventListener('click', event => onClick(event, doc), true);
            doc.addEventListener('dblclick', event => onDoubleClick(event), true);
            doc.addEventListener('contextmenu', event => onContextMenu(event, doc), true);
            doc.addEventListener('wheel', onWheel, { passive: false });
        },
    });
    parts.add({
        start() {
            document.addEventListener('click', onClick, true);
            document.addEventListener('dblclick', onDoubleClick, true);
            document.addEventListener('contextmenu', event => onContextMenu(event), true);
            window.addEventListener('scroll', onScroll, { passive: true });
            window.addEventListener('wheel', onWheel, { passive: false });
        },
    });
})();
