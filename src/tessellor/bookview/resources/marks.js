// The search's marks: the places of the text searched for in the section,
// folded as the book's search index folds text, wrapped in marks of the
// engine's own (CFI steps read through them).
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.mark)
        return;
    const { MARK, forgetCandidates } = parts;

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
            const facing = parts.facingDocument();
            if (facing)
                mark(text, facing);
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


    Object.assign(parts, {
        mark,
        // The facing page shows the section's marks too.
        markFacing(doc) {
            if (lastSearch)
                mark(lastSearch, doc);
        },
    });
})();
