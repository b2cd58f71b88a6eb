// The section's text and media as the page reads them: gathered once in
// document order (and again after the document changes, in an idle moment),
// and searched by halves for what the screen shows from a point on.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.candidateNodes)
        return;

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
            ++parts.textGathered;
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

    Object.assign(parts, {
        charRect, shownRects, candidateNodes, forgetCandidates, candidateIndexFrom, firstNotBefore,
        // MathJax starts: the text waits for the formulas near the place.
        typesettingBegins() {
            typesetting = true;
        },
        textGathered: 0, // the times the text was gathered in an idle moment, for the tests
        textHeld: () => !!candidateList, // whether the text is gathered now, by whichever road
    });
    parts.add({
        start() {
            new MutationObserver(() => {
                forgetCandidates();
                gatherWhenIdle();
            }).observe(document, { childList: true, subtree: true, characterData: true });
        },
    });
})();
