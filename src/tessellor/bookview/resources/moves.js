// Moving through the section: to a page of a section in columns, to a place
// (its start on the screen), to the section's start or end, and by a page.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.goTo)
        return;
    const { viewport, isText, resolveSteps, charRect, shownRects, candidateNodes, candidateIndexFrom, paginated,
            vertical, verticalLinesLeftward, scrolledSideways, pagesRightToLeft, scrollRoot, scrolledAlong,
            scrollLength, viewLength, scrollAlongTo, pageCount, pagesOnScreen, placeFacingPage } = parts;
    let page = 0; // the page shown of a section in columns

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
            const hidden = parts.formulaRoomAbove();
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

    Object.assign(parts, { pageIndex: () => page, scrollToPage, rectOf, startRect, showTarget, goTo, turn });
})();
