// Places in a section as CFI steps: element steps and text chunks over the
// section's logical DOM, in which the engine's own elements (the search's
// marks, what it added) are transparent, so that a place reads the same
// whatever the engine drew. A page of a spread has a document of its own.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.stepsFor)
        return;
    const { ADDED, MARK } = parts;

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
    // `indexes`, when given, keeps each parent's elements by their place
    // among its logical children for the places found with it: the places
    // of a chapter's thousand paragraphs walk the body's children once, not
    // once for each. It holds while the page does not change.
    function stepsFor(node, offset, indexes = null) {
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
            if (indexes) {
                let places = indexes.get(parent);
                if (!places) {
                    places = new Map();
                    for (const kid of logicalChildren(parent)) {
                        if (kid.nodeType === 1)
                            places.set(kid, places.size + 1);
                    }
                    indexes.set(parent, places);
                }
                index = places.get(node) || 0;
            } else {
                for (const kid of logicalChildren(parent)) {
                    if (kid.nodeType === 1)
                        index += 1;
                    if (kid === node)
                        break;
                }
            }
            steps.unshift({ index: index * 2, id: node.id || '' });
            node = parent;
        }
        return { steps: steps, offset: textOffset };
    }
    // The elements among an element's logical children. The engine's own
    // marks hold text only, so that marking text leaves them as they are.
    function logicalElements(parent) {
        return logicalChildren(parent).filter(kid => kid.nodeType === 1);
    }
    // `elements`, when given, keeps each element's logical elements for the
    // places resolved with it: a thousand highlights in a chapter without ids
    // walk the body's children once, not twice per highlight. It holds while
    // only the engine's marks change the page.
    function resolveSteps(steps, offset, doc = document, elements = null) {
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
            if (step.index % 2 === 0) {
                let list = elements ? elements.get(node) : undefined;
                if (!list) {
                    list = logicalElements(node);
                    if (elements)
                        elements.set(node, list);
                }
                const found = list[step.index / 2 - 1];
                if (!found)
                    return { node: node, offset: 0 };
                node = found;
            } else {
                const kids = logicalChildren(node);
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

    Object.assign(parts, { stepsFor, resolveSteps, isText });
})();
