// The section's layout as the page makes it: the engine's style sheet from
// the reader's settings and the page's colours (scrolled, or in columns of
// one page or two side by side, a picture alone fitted whole), and the page
// count of a section in columns.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.applyLayout)
        return;
    const { ADDED, MARK, viewport, paginated, vertical, pagesRightToLeft, contentDirection, layoutStyle } = parts;
    const layout = parts.layoutNow;
    // The room held for formulas still to come above and below the text of
    // a scrolled section (see formularoom.js).
    const ROOM_ABOVE = '--pagemoor-room-above';
    const ROOM_BELOW = '--pagemoor-room-below';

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
        return Math.max(0, Number((layout().settings || {}).margin) || 2.5) * 2;
    }
    // The size of the root's em: the reader's text size, or the book's own.
    function rootFontPx() {
        const size = textSizes[(layout().settings || {}).textSize];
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
        if (!paginated() || layout().columns !== 2)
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
        return paginated() ? 0 : Math.max(0, Number(layout().endRoom) || 0);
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
        const s = layout().settings || {};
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
        const mode = layout().colours || dayColours;
        // The root is an SVG document's own drawing too.
        css.push(`:root, body { background: ${mode.background} !important; }`);
        // The engine draws the page's scroll bars dark on a dark page.
        if (mode.dark)
            css.push('html { color-scheme: dark !important; }');
        if (mode.text)
            css.push(`body, body * { color: ${mode.text} !important; background-color: transparent !important; }`);
        if (mode.link)
            css.push(`body a, body a * { color: ${mode.link} !important; }`);
        const markColour = (layout().appearance && layout().appearance[8]) || '#f4ed75';
        css.push(`[${MARK}] { background: ${markColour} !important; color: #000 !important; }`);
        css.push('img, svg, video { max-width: 100% !important; height: auto; }');
        css.push('#MathJax_Message { display: none !important; }'); // its loading notes are not the book's
        // The engine's moves are instant.
        css.push('html { scroll-behavior: auto !important; }');
        if (pictureDocument())
            return pictureStyle(css);
        // Another panel may show the scroller for the page.
        const hide = layout().hideScrollers || {};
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
            parts.placeFacingPage();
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
            const shown = parts.pagesOnScreen();
            const count = shown * Math.ceil(Math.max(1, Math.ceil((document.documentElement.scrollHeight - 2) / vp.h)) / shown);
            spacer.style.cssText = `${box} right: 0 !important; top: ${count * vp.h - 1}px !important;`;
            spacer.dataset.right = String(count * vp.h);
            parts.placeFacingPage();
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
        return JSON.stringify([styleSheet(), layout().mode, layout().columns, !!layout().rightToLeft,
                               layout().hideScrollers || null]);
    }
    function applyLayout() {
        contentDirection(); // read before the engine's style can change it
        layoutStyle(document).textContent = styleSheet();
        // A picture's document held from showing until it is fitted shows now.
        for (const hold of document.querySelectorAll(`style[${ADDED}][data-pagemoor-hold]`))
            hold.remove();
        fitColumns();
        parts.each('relaid');
    }
    function pageCount() {
        refitColumnsIfGrown();
        const vp = viewport();
        // Columns overflow to the right (below, for vertical text); the last
        // spread may be partly filled.
        if (vertical())
            return Math.max(1, Math.ceil((document.documentElement.scrollHeight - 2) / vp.h / parts.pagesOnScreen()));
        return Math.max(1, Math.ceil((document.documentElement.scrollWidth - 2) / vp.w));
    }

    Object.assign(parts, {
        ROOM_ABOVE, ROOM_BELOW, rootFontPx, columnCount, appliedColumns: () => appliedColumns, endRoom,
        pictureDocument, fitColumns, refitColumnsIfGrown, layoutShape, applyLayout, pageCount,
    });
})();
