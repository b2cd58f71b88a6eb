// Read aloud in a section: its text in blocks (a paragraph, a heading, an
// item, a cell: the text between two boxes of the layout), in reading order,
// leaving out what does not show and what the reader asked to leave out; and
// the sentence spoken, marked with boxes over the text (highlightboxes.js)
// and brought into sight when the page is to follow it. Part of the engine's
// script: it runs in the same isolated world, so book scripts can neither
// see it nor reach the bridge. C++ (EpubSpeechTextSource) asks, and turns
// the steps into locations. The text of one document is `parts.speaker`'s:
// the section's here, each fixed-layout page's in fixed.js.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.speech)
        return;
    parts.speech = true;

    const XHTML = 'http://www.w3.org/1999/xhtml';
    const SKIPPED = new Set(['script', 'style', 'head', 'template', 'noscript', 'title']);
    // The mark's colour on a light page, and on the night mode's dark one
    // (where the boxes lighten what is under them: a deep blue keeps the
    // light letters readable).
    const MARK_COLOUR = '#9cc8ff';
    const NIGHT_MARK_COLOUR = '#1d4a80';

    function filterKey(filter) {
        return JSON.stringify(filter || {});
    }
    function epubTypes(element) {
        const type = element.getAttributeNS('http://www.idpf.org/2007/ops', 'type') || '';
        return (type + ' ' + (element.getAttribute('role') || '')).split(/\s+/);
    }
    // Whether the reader asked to leave an element out, with what is in it.
    // A formula, as the book has it or as the engine typeset it (MathJax's
    // frame, with the formula's MathML in the script after it).
    const TYPESET = ['MathJax_CHTML', 'MathJax_SVG', 'MathJax', 'MathJax_MathML'];
    function isMath(element) {
        return element.localName === 'math' || element.localName === 'mjx-container'
            || TYPESET.some(name => element.classList.contains(name));
    }
    // What a formula says: its own description, else its text.
    function mathText(element) {
        let math = element.localName === 'math' ? element : element.querySelector('math');
        if (!math) {
            for (let next = element.nextElementSibling; next; next = next.nextElementSibling) {
                if (next.localName === 'script' && /math\/mml/.test(next.getAttribute('type') || '')) {
                    const parsed = new DOMParser().parseFromString(next.textContent, 'application/xml');
                    math = parsed.documentElement && parsed.documentElement.localName === 'math' ? parsed.documentElement : null;
                    break;
                }
                if (isMath(next))
                    break;
            }
        }
        const text = (math && (math.getAttribute('alttext') || math.textContent)) || element.getAttribute('aria-label') || '';
        return text.trim().replace(/\s+/g, ' ');
    }
    function filteredOut(element, filter) {
        const tag = element.localName;
        if (filter.filterMath && isMath(element))
            return true;
        if (filter.filterTables && tag === 'table')
            return true;
        if (filter.filterFigures && tag === 'figure')
            return true;
        if (filter.filterHyperlinks && tag === 'a' && element.hasAttribute('href'))
            return true;
        if (filter.filterCitations) {
            if (tag === 'cite')
                return true;
            const types = epubTypes(element);
            if (types.some(t => t === 'noteref' || t === 'biblioref' || t === 'doc-noteref' || t === 'doc-biblioref'))
                return true;
        }
        return false;
    }

    // A document's text in blocks, in document order.
    function gather(doc, filter) {
        const view = doc.defaultView || window;
        const getComputedStyle = element => view.getComputedStyle(element);
        const blocks = [];
        let current = null;
        const close = () => {
            if (current) {
                current.text = current.text.replace(/\s+$/, '');
                if (current.text.length)
                    blocks.push(current);
            }
            current = null;
        };
        // A formula is one piece of its block: its own description, else its text.
        const appendMath = element => {
            const text = mathText(element);
            if (!text)
                return;
            if (!current)
                current = { text: '', segments: [] };
            if (current.text.length && !/\s$/.test(current.text))
                current.text += ' ';
            current.segments.push({ node: element, at: current.text.length, from: 0, length: 0 });
            current.text += text;
            current.spaceAfter = true;
        };
        const append = (node, from, text) => {
            if (!current)
                current = { text: '', segments: [] };
            if (!current.text.length) {
                const lead = /^\s*/.exec(text)[0].length;
                from += lead;
                text = text.slice(lead);
                if (!text.length)
                    return;
            }
            if (current.spaceAfter && !/^\s/.test(text))
                current.text += ' ';
            current.spaceAfter = false;
            current.segments.push({ node: node, at: current.text.length, from: from, length: text.length });
            // Each white space one space: a character of the block is one of its node.
            current.text += text.replace(/\s/g, ' ');
        };
        const walk = (element, visible) => {
            for (let node = element.firstChild; node; node = node.nextSibling) {
                if (node.nodeType === 3 || node.nodeType === 4) {
                    if (visible && node.length)
                        append(node, 0, node.data);
                    continue;
                }
                if (node.nodeType !== 1)
                    continue;
                const tag = node.localName;
                if (SKIPPED.has(tag) || (node.hasAttribute(parts.ADDED) && !node.hasAttribute(parts.MARK)))
                    continue;
                if (filteredOut(node, filter))
                    continue;
                const style = getComputedStyle(node);
                if (style.display === 'none')
                    continue;
                if (tag === 'br') {
                    if (current && visible)
                        current.text += ' ';
                    continue;
                }
                const shows = style.visibility === 'visible';
                const block = !/^(inline|ruby|contents)/.test(style.display);
                if (isMath(node)) {
                    if (block)
                        close();
                    if (shows)
                        appendMath(node);
                    if (block)
                        close();
                    continue;
                }
                if (block)
                    close();
                if (tag === 'img' && shows && !filter.filterImageAltText) {
                    const alt = (node.getAttribute('alt') || '').trim();
                    if (alt) {
                        // An image's description is a block of its own.
                        close();
                        current = { text: alt.replace(/\s/g, ' '), segments: [{ node: node, at: 0, from: 0, length: 0 }] };
                        close();
                    }
                    continue;
                }
                walk(node, shows);
                if (block)
                    close();
            }
        };
        const root = doc.body || doc.documentElement;
        if (root)
            walk(root, getComputedStyle(root).visibility === 'visible');
        close();
        return blocks;
    }
    // The text nodes gathered are still those of the page, as long as they were.
    function intact(blocks) {
        for (const block of blocks) {
            for (const segment of block.segments) {
                if (!segment.node.isConnected
                    || (segment.node.nodeType !== 1 && segment.node.length < segment.from + segment.length))
                    return false;
            }
        }
        return true;
    }

    // The block holding a point of the page (node, offset), and the
    // character of it the point is at; the first block after the point when
    // it is in none.
    function blockAt(blocks, node, offset) {
        const after = Node.DOCUMENT_POSITION_FOLLOWING | Node.DOCUMENT_POSITION_CONTAINED_BY;
        for (let i = 0; i < blocks.length; ++i) {
            const segments = blocks[i].segments;
            for (const segment of segments) {
                if (segment.node === node) {
                    const inside = Math.max(0, offset) - segment.from;
                    return { index: i, at: segment.at + Math.max(0, Math.min(inside, segment.length)) };
                }
            }
            const last = segments[segments.length - 1];
            if (node !== last.node && (node.compareDocumentPosition(last.node) & after))
                return { index: i, at: 0 }; // the point lies before the block's end
        }
        return null;
    }
    // The start of the sentence the character `at` of `text` is in.
    function sentenceStart(text, at) {
        for (let i = Math.min(at, text.length); i > 0; --i) {
            if (/[.!?\u2026]["'\u2019\u201d)\]]*\s$/.test(text.slice(Math.max(0, i - 4), i)) && text[i] !== ' ')
                return i;
        }
        return 0;
    }
    function blocksFrom(doc, blocks, where) {
        let first = { index: 0, at: 0 };
        if (where) {
            const point = where.position === 'end' ? null : parts.resolveSteps(where.steps || [], where.offset, doc);
            first = point ? blockAt(blocks, point.node, point.offset) : null;
        }
        if (!first)
            return [];
        const out = [];
        const indexes = new Map();
        for (let i = first.index; i < blocks.length; ++i) {
            const cut = i === first.index ? sentenceStart(blocks[i].text, first.at) : 0;
            const segment = segmentAt(blocks[i], cut);
            out.push({
                index: i,
                cut: cut,
                text: blocks[i].text.slice(cut),
                at: parts.stepsFor(segment.node, segment.node.nodeType === 1 ? 0 : segment.from + cut - segment.at, indexes),
            });
        }
        return out;
    }
    function segmentAt(block, at) {
        let found = block.segments[0];
        for (const segment of block.segments) {
            if (segment.at <= at)
                found = segment;
        }
        return found;
    }

    // The pieces of text [node, from, to] of characters [start, end) of a block.
    function pieces(block, start, end) {
        const out = [];
        for (const segment of block.segments) {
            if (segment.node.nodeType === 1)
                continue;
            const a = Math.max(start, segment.at);
            const b = Math.min(end, segment.at + segment.length);
            if (a < b)
                out.push([segment.node, segment.from + a - segment.at, segment.from + b - segment.at]);
        }
        return out;
    }
    // The read-aloud side of one document: its blocks as last gathered (with
    // the filter they were gathered by), and the mark drawn over its text.
    // `toScreen` puts a rectangle of its layout into the view's coordinates;
    // `colour` is the mark's colour over its text.
    function speaker(doc, toScreen, colour) {
        // Each block { text, segments: [{ node, at, from, length }] } (`at`
        // the segment's first character in the block's text, `from` in the node's).
        let gathered = null;
        let boxes = null;
        let marked = null; // { index, start, length } of the mark drawn

        function blocksFor(filter) {
            const key = filterKey(filter);
            if (!gathered || gathered.key !== key || !intact(gathered.blocks))
                gathered = { key: key, filter: filter || {}, blocks: gather(doc, filter || {}) };
            return gathered.blocks;
        }
        function layer() {
            if (!boxes) {
                boxes = parts.highlightBoxes(doc, {
                    find: item => item.pieces,
                    sameHighlight: (a, b) => a === b,
                    compareSpots: (a, b) => a - b,
                    progress: () => {},
                });
            }
            return boxes;
        }
        // Where the mark shows on the screen, in the view's coordinates.
        function markRects(block, start, end) {
            const range = doc.createRange();
            const rects = [];
            for (const [node, a, b] of pieces(block, start, end)) {
                range.setStart(node, a);
                range.setEnd(node, b);
                for (const r of range.getClientRects()) {
                    if (r.width > 0 && r.height > 0)
                        rects.push(toScreen(r));
                }
            }
            if (!rects.length) {
                const element = block.segments.find(s => s.node.nodeType === 1);
                if (element)
                    rects.push(toScreen(element.node.getBoundingClientRect()));
            }
            return rects;
        }
        function clear() {
            marked = null;
            if (boxes)
                boxes.draw([], false);
        }
        return {
            // The blocks from `where` (null: the start; else a place's
            // steps), the first cut at the sentence the place is in.
            // `timing`, when given, is told the time gathering and placing took.
            blocks(filter, where, timing) {
                const began = performance.now();
                const blocks = blocksFor(filter);
                const gatheredAt = performance.now();
                const list = blocksFrom(doc, blocks, where);
                if (timing)
                    Object.assign(timing, { gatherMs: gatheredAt - began, placesMs: performance.now() - gatheredAt });
                return list;
            },
            // Draws the mark; answers where it shows, and the place of its
            // start, or null when the block is not there.
            mark(command) {
                const block = blocksFor(command.filter)[command.index];
                if (!block) {
                    clear();
                    return null;
                }
                const start = command.start + (command.cut || 0);
                const end = start + command.length;
                marked = { index: command.index, start: start, length: command.length };
                const item = { id: 1, start: start, end: end, colour: colour(), pieces: pieces(block, start, end) };
                layer().draw([item], false);
                const rects = markRects(block, start, end);
                const segment = segmentAt(block, start);
                const from = segment.node.nodeType === 1 ? 0 : segment.from + start - segment.at;
                return { rects: rects, inSight: inSight(rects), at: parts.stepsFor(segment.node, from) };
            },
            clear: clear,
            // What is marked: the text under the mark and its boxes on the screen.
            drawing() {
                if (!marked || !gathered)
                    return null;
                const block = gathered.blocks[marked.index];
                if (!block)
                    return null;
                const end = marked.start + marked.length;
                const rects = markRects(block, marked.start, end);
                return {
                    text: pieces(block, marked.start, end).map(([node, a, b]) => node.data.slice(a, b)).join(''),
                    index: marked.index,
                    rects: rects.map(r => ({ x: r.left, y: r.top, w: r.width, h: r.height })),
                    inSight: inSight(rects),
                };
            },
            forget() {
                gathered = null;
                marked = null;
                boxes = null;
            },
        };
    }
    parts.speaker = speaker;

    // The section's own text. The mark's colour follows the page's look.
    function markColour() {
        const m = /rgba?\(\s*(\d+)[,\s]+(\d+)[,\s]+(\d+)/.exec(getComputedStyle(document.documentElement).backgroundColor || '');
        const light = !m || 0.299 * m[1] + 0.587 * m[2] + 0.114 * m[3] >= 128;
        return light ? MARK_COLOUR : NIGHT_MARK_COLOUR;
    }
    const section = speaker(document, r => parts.onScreen(r), markColour);
    parts.speechMarkColour = MARK_COLOUR; // on a page of the book's own colours

    function inSight(rects) {
        const vp = parts.viewport();
        return rects.some(r => r.bottom > 0 && r.top < vp.h && r.right > 0 && r.left < vp.w);
    }

    // What is marked (tests and tools): the text under the mark and its
    // boxes on the screen; fixed-layout pages tell their own.
    parts.speechDrawing = () => (parts.fixedSpeechDrawing ? parts.fixedSpeechDrawing() : null) || section.drawing();

    parts.add({
        stop() {
            section.forget();
        },
        command(command) {
            switch (command.type) {
            case 'speechBlocks': {
                const where = command.from === 'start' ? null
                    : command.from === 'shown' ? (parts.shownSpan() || { start: null }).start
                    : command.from;
                // The page's own time for the answer, for the tools that measure it.
                parts.speechTiming = {};
                const list = section.blocks(command.filter, where, parts.speechTiming);
                parts.report({ type: 'speechBlocks', request: command.request, blocks: list });
                return true;
            }
            case 'speechMark': {
                const drawn = section.mark(command);
                if (drawn && command.follow && !drawn.inSight)
                    parts.report({ type: 'speechFollow', at: drawn.at });
                return true;
            }
            case 'speechClear':
                section.clear();
                return true;
            }
            return false;
        },
    });
})();
