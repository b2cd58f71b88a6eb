// The book view's own script in a section's page: the commands that lay the
// section out, move through it and ask what it shows. It runs in an isolated
// world of each section document, among the other parts of the engine's
// script (parts.js joins them): book scripts cannot see it or the bridge.
// The page reports positions as CFI steps; C++ turns them into locations and
// keeps the state that must answer at once.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.frameMark)
        return;
    const { ADDED, report, viewport, isText, resolveSteps, rectOf, shownRects, paginated, vertical, pagesOnScreen,
            layoutNow, setLayout, layoutShape, applyLayout, noteFirst, goTo, turn, mark, whenFacingShown,
            withoutScrollReports, reportState } = parts;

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
    function onCommand(command) {
        switch (command.type) {
        case 'open': {
            parts.move();
            // A place the reader jumped to is kept while the page settles.
            if (command.settle)
                parts.settleAt(command.target);
            setLayout(command.layout);
            withoutScrollReports(() => {
                applyLayout();
                layoutNow().applied = true;
                noteFirst('laidOutAt');
                // The view's size the section was first laid out at: a view
                // that changes size after it lays the section out again.
                if (parts.laidOutSize === undefined)
                    parts.laidOutSize = [window.innerWidth, window.innerHeight];
                goTo(command.target);
                noteFirst('placedAt');
            });
            parts.awaitLateContentOf(command.target);
            if (command.search)
                mark(command.search);
            // The state is reported from the layout just made, in this same
            // task: a later one would wait behind the engine's next frame.
            // The other parts hear of an opening the load carried first,
            // with the place known.
            const carried = parts.carriedOpening(command);
            reportState('navigate', carried ? () => parts.each('opened', carried) : null);
            return true;
        }
        case 'layout': {
            const keep = command.keep || null;
            const shown = layoutShape();
            setLayout(command.layout);
            layoutNow().applied = true;
            const move = parts.move();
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
                if (changed && keep && move === parts.moveCount())
                    withoutScrollReports(() => goTo(keep));
                reportState('relayout');
            }, 0);
            return true;
        }
        case 'goto':
            parts.move();
            // A place jumped to while the page settles is the one it settles
            // to; a link followed ends the settling.
            parts.settleOn(command.settle ? command.target : null);
            withoutScrollReports(() => parts.goToPlace(command.target));
            reportState('navigate');
            return true;
        case 'turn': {
            parts.move();
            let moved = false;
            withoutScrollReports(() => { moved = turn(command.delta); });
            if (moved)
                reportState('turn');
            else
                report({ type: 'edge', delta: command.delta });
            return true;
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
            return true;
        case 'search':
            report({ type: 'search', count: mark(command.text) });
            return true;
        case 'shown':
            // Made ahead, the page shows now: the formulas within reach of
            // its place follow those of its first screen, and the place
            // jumped to settles as a load's does.
            if (command.settle)
                parts.settleAt(command.settle, true);
            document.dispatchEvent(new Event('pagemoor-math-shown'));
            return true;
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
            return true;
        case 'clearSelection':
            for (const doc of parts.facingDocument() ? [document, parts.facingDocument()] : [document]) {
                const selection = doc.getSelection();
                if (selection)
                    selection.removeAllRanges();
            }
            return true;
        case 'probe':
            // Asked by tests and tools: where a location lies and what it shows.
            if (command.steps) {
                const target = resolveSteps(command.steps, command.offset);
                const text = isText(target.node) ? target.node.data.substr(Math.max(target.offset, 0), 24) : '';
                report({ type: 'probe', visible: shownOnScreen(target), text: text, tag: command.tag || '' });
            } else {
                report({ type: 'probe', tag: command.tag || '', text: document.body ? document.body.innerText.substr(0, 200) : '' });
            }
            return true;
        default:
            return false;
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


    parts.frameMark = frameMark;
    parts.add({
        start() {
            // The book view places every section itself: the engine does not
            // scroll a section opened again (the one shown, asked for anew)
            // back to where it was, after the page laid itself out at its place.
            history.scrollRestoration = 'manual';
        },
        command: onCommand,
    });
})();
