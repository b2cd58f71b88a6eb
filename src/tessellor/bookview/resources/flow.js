// Which way the section runs: the layout the book view asked for (scrolled or
// in pages, with its settings and colours), the directions and the writing
// mode the book gives its text, and how far the section scrolls along the
// way it reads. The engine's style of a document is one element of its own.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.paginated)
        return;
    const { ADDED, viewport } = parts;

    let layout = { mode: 'scrolled', columns: 1, settings: {} };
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

    Object.assign(parts, {
        // The layout asked for last; `applied` once the page laid itself out to it.
        layoutNow: () => layout,
        setLayout(asked) {
            layout = asked;
        },
        layoutStyle, paginated, contentDirection, vertical, verticalLinesLeftward, scrolledSideways,
        pagesRightToLeft, scrollRoot, scrolledAlong, scrollLength, viewLength, scrollAlongTo,
    });
})();
