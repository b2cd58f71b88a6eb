// The facing page of a section of vertical text in two pages side by side.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.placeFacingPage)
        return;
    const { ADDED, viewport, menuRect, paginated, vertical, verticalLinesLeftward, layoutStyle } = parts;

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
        return paginated() && vertical() && parts.appliedColumns() === 2 ? 2 : 1;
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
        doc.defaultView.scrollTo(0, (2 * parts.pageIndex() + 1) * viewport().h);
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
        parts.each('facing', null);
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
        parts.typesetFacing(doc);
        parts.hearReaderIn(doc);
        for (const marks of parts.each('facing', doc, rect => menuRect(facingToScreen(rect))))
            opened.marks = marks || opened.marks;
        parts.markFacing(doc);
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
        parts.facingTiming = { loaded: (opened.loadedAt || NaN) - opened.openedAt,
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

    Object.assign(parts, {
        pagesOnScreen, onScreen, facingToScreen, placeFacingPage, whenFacingShown,
        // The facing page's document while it shows, and what takes the
        // reader's clicks on it.
        facingDocument: () => (facing && facing.doc) || null,
        facingMarks: () => (facing && facing.marks) || null,
    });
})();
