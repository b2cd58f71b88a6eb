// Fixed-layout pages: each content document is one page of the size its
// viewport meta gives, scaled to fit the view, alone or beside another as a
// spread. The engine's pages document holds them as frames of the book's own
// documents; this part of the engine's script (in the same isolated world)
// lays them out, forwards what the reader does on them and tells the page's
// state. C++ decides which pages show and where they stand.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.fixed)
        return;
    parts.fixed = true;

    const XHTML = 'http://www.w3.org/1999/xhtml';
    const ADDED = parts.ADDED;
    // What shows: { serial, pages: [{ index, url, side, frame, doc, size, failed }],
    // fit, scale, background, search }.
    let shown = null;
    let shownScale = 1;
    let fitScale = 1;
    let wheelTotal = 0;
    let wheelTimer = 0;
    let selectionTimer = 0;

    // What the pages' opening goes through, told to the engine's trace.
    function trace(what, details) {
        if (shown && shown.trace) {
            parts.report(Object.assign({ type: 'trace', what: what, serial: shown.serial,
                                         ms: Math.round(performance.now() - shown.openedAt) }, details || {}));
        }
    }
    function sizeText(size) {
        return size ? size.w + 'x' + size.h : 'none';
    }

    // ---- the size of a page ----
    function numberOf(text) {
        const value = parseFloat(text);
        return isFinite(value) && value > 0 ? value : 0;
    }
    // The page size a document declares: its viewport meta, or an SVG
    // document's own size.
    function declaredSize(doc) {
        for (const meta of doc.getElementsByTagName('meta')) {
            if ((meta.getAttribute('name') || '').toLowerCase() !== 'viewport')
                continue;
            const size = { w: 0, h: 0 };
            for (const pair of (meta.getAttribute('content') || '').split(/[,;]/)) {
                const [key, value] = pair.split('=').map(part => (part || '').trim().toLowerCase());
                if (key === 'width')
                    size.w = numberOf(value);
                else if (key === 'height')
                    size.h = numberOf(value);
            }
            if (size.w && size.h)
                return size;
        }
        const root = doc.documentElement;
        if (root && root.localName === 'svg') {
            const box = (root.getAttribute('viewBox') || '').trim().split(/[\s,]+/).map(numberOf);
            const size = { w: numberOf(root.getAttribute('width')) || box[2] || 0,
                           h: numberOf(root.getAttribute('height')) || box[3] || 0 };
            if (size.w && size.h)
                return size;
        }
        return null;
    }
    // A page that is one picture and declares no size (a picture in the
    // reading order, or a document that holds one image alone) is as large
    // as the picture: fitted and zoomed like any page, the picture filling it.
    function lonePicture(doc) {
        const body = doc.body;
        if (!body || doc.documentElement.localName !== 'html')
            return null;
        const images = body.getElementsByTagName('img');
        if (images.length !== 1 || body.getElementsByTagName('svg').length || (body.textContent || '').trim())
            return null;
        const image = images[0];
        return image.naturalWidth > 0 && image.naturalHeight > 0 ? image : null;
    }

    // ---- layout ----
    function holder() {
        let box = document.getElementById('pagemoor-pages');
        if (!box) {
            box = document.createElementNS(XHTML, 'div');
            box.id = 'pagemoor-pages';
            box.setAttribute(ADDED, '');
            (document.body || document.documentElement).appendChild(box);
        }
        return box;
    }
    function clear() {
        const box = document.getElementById('pagemoor-pages');
        if (box)
            box.remove();
        shown = null;
        spoken = null;
    }
    // Slots in the order they stand, left to right: a spread keeps room for
    // a missing half, so a lone page stays on its side.
    function slots() {
        const pages = shown.pages;
        const known = pages.find(p => p.size);
        const vp = parts.viewport();
        const fallback = known ? known.size : { w: vp.w / (shown.spread ? 2 : 1), h: vp.h };
        const sizeOf = p => (p && p.size) || fallback;
        if (!shown.spread)
            return [{ page: pages[0], size: sizeOf(pages[0]) }];
        const left = pages.find(p => p.side === 'left') || null;
        const right = pages.find(p => p.side === 'right') || null;
        return [{ page: left, size: sizeOf(left || right) }, { page: right, size: sizeOf(right || left) }];
    }
    // The room for the pages: the view less its scrollers.
    function room() {
        const root = document.documentElement;
        return { w: root.clientWidth || parts.viewport().w, h: root.clientHeight || parts.viewport().h };
    }
    function layoutPages() {
        if (!shown)
            return;
        const before = room();
        placePages(before);
        // Pages larger than the view bring scrollers, which take room: lay
        // out once more for the room that is left.
        const after = room();
        if (after.w !== before.w || after.h !== before.h)
            placePages(after);
    }
    function placePages(vp) {
        const row = slots();
        const width = row.reduce((sum, slot) => sum + slot.size.w, 0);
        const height = Math.max(...row.map(slot => slot.size.h));
        fitScale = Math.min(vp.w / width, vp.h / height);
        let scale = fitScale;
        if (shown.fit === 'width')
            scale = vp.w / width;
        else if (shown.fit === 'height')
            scale = Math.min(vp.h / height, vp.w / width); // never past the view's sides: turns, not scrolls
        else if (shown.fit === 'none' && shown.scale > 0)
            scale = shown.scale;
        shownScale = scale;
        const x0 = Math.max(0, (vp.w - width * scale) / 2);
        const y0 = Math.max(0, (vp.h - height * scale) / 2);
        document.documentElement.style.cssText = `background: ${shown.background} !important; margin: 0 !important;
            padding: 0 !important; overflow: auto !important; scroll-behavior: auto !important;`;
        if (document.body)
            document.body.style.cssText = 'margin: 0 !important; padding: 0 !important;';
        scrollers(shown.hideScrollers || {});
        const box = holder();
        box.style.cssText = `position: relative !important; margin: 0 !important; padding: 0 !important;
            width: ${Math.max(vp.w, width * scale)}px !important; height: ${Math.max(vp.h, height * scale)}px !important;`;
        let x = 0;
        for (const slot of row) {
            const page = slot.page;
            if (page && page.frame) {
                page.frame.style.cssText = `position: absolute !important; border: 0 !important; margin: 0 !important;
                    padding: 0 !important; background: #ffffff; transform-origin: 0 0 !important;
                    width: ${slot.size.w}px !important; height: ${slot.size.h}px !important;
                    left: ${x0 + x * scale}px !important; top: ${y0 + (height - slot.size.h) / 2 * scale}px !important;
                    transform: scale(${scale}) !important; visibility: ${page.failed ? 'hidden' : 'visible'} !important;`;
            }
            x += slot.size.w;
        }
    }

    // Another panel may show the scroller for the pages.
    function scrollers(hide) {
        let style = document.getElementById('pagemoor-scrollers');
        if (!style) {
            style = document.createElementNS(XHTML, 'style');
            style.id = 'pagemoor-scrollers';
            style.setAttribute(ADDED, '');
            (document.head || document.documentElement).appendChild(style);
        }
        style.textContent = `html::-webkit-scrollbar { ${hide.vertical ? 'width: 0 !important;' : ''}
            ${hide.horizontal ? 'height: 0 !important;' : ''} }`;
    }

    // ---- state ----
    function fixedState(reason) {
        if (!shown)
            return null;
        const vp = parts.viewport();
        const root = document.scrollingElement || document.documentElement;
        return {
            type: 'state',
            reason: reason,
            fixed: true,
            serial: shown.serial,
            atStart: root.scrollTop <= 1 && root.scrollLeft <= 1,
            atEnd: root.scrollTop + vp.h >= root.scrollHeight - 1 && root.scrollLeft + vp.w >= root.scrollWidth - 1,
            shorter: root.scrollHeight <= vp.h + 1 && root.scrollWidth <= vp.w + 1,
            page: 0,
            pageCount: 1,
            width: vp.w,
            height: vp.h,
            scale: shownScale,
            fitScale: fitScale,
            failed: shown.pages.filter(p => p.failed).map(p => p.index),
        };
    }

    // ---- what the reader does on a page ----
    function pageOf(doc) {
        return shown ? shown.pages.find(p => p.doc === doc) || null : null;
    }
    // A rectangle of a page, in the view.
    function inView(page, rect) {
        const frame = page.frame.getBoundingClientRect();
        return { x: frame.left + rect.left * shownScale, y: frame.top + rect.top * shownScale,
                 w: rect.width * shownScale, h: rect.height * shownScale };
    }
    function onClick(event) {
        const page = pageOf(event.target.ownerDocument || event.target);
        const landed = event.target.nodeType === 1 ? event.target : event.target.parentElement;
        if (!page || !landed)
            return;
        if (landed.closest('a')) {
            // No link acts by itself, whether the click is its or not.
            event.preventDefault();
            event.stopImmediatePropagation();
        }
        const element = parts.meantElement(landed, event.clientX, event.clientY);
        const href = parts.linkTarget(element);
        if (href !== null || element.closest('a')) {
            // Links never act by themselves: the engine decides where they go,
            // and hears only of those the reader clicked, not of a script's.
            event.preventDefault();
            event.stopImmediatePropagation();
            if (href !== null && event.isTrusted)
                parts.report({ type: 'link', href: href });
            return;
        }
        if (!event.isTrusted)
            return;
        const image = element.closest('img, image');
        if (image) {
            parts.report({
                type: 'image', url: parts.imageUrl(image), alt: image.getAttribute('alt') || '',
                rect: inView(page, image.getBoundingClientRect()), location: parts.stepsFor(image, 0),
                section: page.index,
            });
            return;
        }
        if (page.marks && page.marks.click(event, element))
            return;
        const selection = page.doc.getSelection();
        if (selection && selection.toString())
            return;
        const vp = parts.viewport();
        const frame = page.frame.getBoundingClientRect();
        const x = frame.left + event.clientX * shownScale;
        const y = frame.top + event.clientY * shownScale;
        const root = document.scrollingElement || document.documentElement;
        parts.report({ type: 'tap', x: x, y: y, w: vp.w, h: vp.h, cx: x + window.scrollX, cy: y + window.scrollY,
                       cw: root.scrollWidth, ch: root.scrollHeight });
    }
    function onDoubleClick(event) {
        if (!event.isTrusted)
            return;
        const page = pageOf(event.target.ownerDocument || event.target);
        const element = event.target.nodeType === 1 ? event.target : event.target.parentElement;
        const image = element && element.closest ? element.closest('img, image') : null;
        if (!page || !image || parts.linkTarget(element) !== null)
            return;
        parts.report({ type: 'imageDouble', url: parts.imageUrl(image), location: parts.stepsFor(image, 0),
                       section: page.index });
    }
    // Zooming is the engine's; a page that fits turns with the wheel, a
    // larger one scrolls.
    function onWheel(event) {
        if (!shown)
            return;
        if (event.ctrlKey) {
            event.preventDefault();
            event.stopImmediatePropagation();
            parts.report({ type: 'zoom', delta: event.deltaY < 0 ? 1 : -1 });
            return;
        }
        const state = fixedState('wheel');
        // The section's own part does not scroll these pages.
        event.stopImmediatePropagation();
        if (!state.shorter) {
            // Pages larger than the view scroll, here: the wheel over a page
            // is its frame's, and the engine may hand it to a scroller it
            // held before (the pages shown before these). Scrolled on past
            // either end they may carry on into the next section, as a
            // section does.
            event.preventDefault();
            const root = document.scrollingElement || document.documentElement;
            const vp = parts.viewport();
            const pixels = (delta, length) => (event.deltaMode === 1 ? delta * 16
                                               : event.deltaMode === 2 ? delta * length : delta);
            const dy = pixels(event.deltaY, vp.h);
            if (event.deltaY > 0 && root.scrollTop + vp.h >= root.scrollHeight - 1)
                parts.report({ type: 'wheelEdge', delta: 1, past: Math.abs(dy), height: vp.h });
            else if (event.deltaY < 0 && root.scrollTop <= 1)
                parts.report({ type: 'wheelEdge', delta: -1, past: Math.abs(dy), height: vp.h });
            else
                root.scrollBy(pixels(event.deltaX, vp.w), dy);
            return;
        }
        event.preventDefault();
        wheelTotal += Math.abs(event.deltaY) > Math.abs(event.deltaX) ? event.deltaY : event.deltaX;
        clearTimeout(wheelTimer);
        wheelTimer = setTimeout(() => {
            if (Math.abs(wheelTotal) >= 20)
                parts.report({ type: 'wheelTurn', delta: wheelTotal > 0 ? 1 : -1 });
            wheelTotal = 0;
        }, 60);
    }

    // ---- the reader's selection and marks on the pages ----
    // One selection at a time: a selection made on one page of a spread
    // clears the other's. Reports carry the page's spine index.
    function pageSelection() {
        for (const page of shown ? shown.pages : []) {
            const current = page.marks ? page.marks.currentSelection() : null;
            if (current) {
                current.section = page.index;
                return current;
            }
        }
        return null;
    }
    function onPageSelection(page) {
        clearTimeout(selectionTimer);
        selectionTimer = setTimeout(() => {
            if (!shown || !shown.pages.includes(page))
                return;
            const own = page.marks ? page.marks.currentSelection() : null;
            if (own) {
                for (const other of shown.pages) {
                    const selection = other !== page && other.doc ? other.doc.getSelection() : null;
                    if (selection && !selection.isCollapsed)
                        selection.removeAllRanges();
                }
            }
            parts.reportSelection(own ? Object.assign(own, { section: page.index }) : pageSelection());
        }, 120);
    }
    // Draws what C++ last sent for the pages shown, once they are open.
    function drawMarks() {
        if (!shown || !shown.finished || !shown.annotations)
            return;
        let drawn = 0;
        for (const item of shown.annotations.pages || []) {
            const page = shown.pages.find(p => p.index === item.index);
            if (page && page.marks)
                drawn += page.marks.draw(item).count;
        }
        parts.report({ type: 'drawn', highlights: drawn });
    }
    function menuTarget(command) {
        for (const page of shown ? shown.pages : []) {
            const rect = page.marks ? page.marks.targetRect(command) : null;
            if (rect)
                return rect;
        }
        return null;
    }

    // ---- read aloud ----
    // Each page's text is its own document's (speech.js), read in the
    // book's order; a page shows whole, so its blocks from the page shown
    // are all of them. The sentence spoken is marked on its page, and
    // followed, the pages scroll to it when it is out of sight.
    let spoken = null; // the page whose text is marked
    function speakerOf(page) {
        if (!page || !page.doc || !parts.speaker)
            return null;
        if (!page.speaker) {
            page.speaker = parts.speaker(page.doc, rect => {
                const r = inView(page, rect);
                return new DOMRect(r.x, r.y, r.w, r.h);
            }, () => parts.speechMarkColour);
        }
        return page.speaker;
    }
    function speechPage(section) {
        return shown && shown.finished ? shown.pages.find(p => p.index === section && !p.failed) || null : null;
    }
    function speechBlocks(command) {
        const page = speechPage(command.section);
        const speaker = speakerOf(page);
        const where = command.from === 'start' || command.from === 'shown' ? null : command.from;
        parts.speechTiming = {};
        parts.report({ type: 'speechBlocks', request: command.request, section: command.section,
                       blocks: speaker ? speaker.blocks(command.filter, where, parts.speechTiming) : [] });
    }
    function speechClear() {
        for (const page of shown ? shown.pages : []) {
            if (page.speaker)
                page.speaker.clear();
        }
        spoken = null;
    }
    function speechMark(command) {
        const page = speechPage(command.section);
        const speaker = speakerOf(page);
        if (spoken !== page)
            speechClear();
        const drawn = speaker ? speaker.mark(command) : null;
        spoken = drawn ? page : null;
        if (!drawn || !command.follow || drawn.inSight || !drawn.rects.length)
            return;
        // Into sight: the mark a third down the view, at its left edge
        // when it lies beside what shows.
        const vp = parts.viewport();
        const r = drawn.rects[0];
        const dx = r.left < 0 || r.right > vp.w ? r.left - 20 : 0;
        const dy = r.top < 0 || r.bottom > vp.h ? r.top - vp.h / 3 : 0;
        window.scrollBy(dx, dy);
    }
    parts.fixedSpeechDrawing = () => {
        const drawing = spoken && shown && shown.pages.includes(spoken) ? spoken.speaker.drawing() : null;
        return drawing ? Object.assign(drawing, { section: spoken.index }) : null;
    };

    // ---- opening pages ----
    function prepare(page) {
        let doc = null;
        try {
            doc = page.frame.contentDocument;
        } catch (e) {
            doc = null;
        }
        const samePath = (a, b) => {
            try {
                return new URL(a).pathname === new URL(b).pathname;
            } catch (e) {
                return false;
            }
        };
        const loaded = doc && doc.documentElement && samePath(doc.URL, page.url)
            && doc.getElementsByTagName('parsererror').length === 0;
        if (!loaded) {
            page.failed = true;
            return;
        }
        page.doc = doc;
        page.size = declaredSize(doc);
        const picture = page.size ? null : lonePicture(doc);
        if (picture)
            page.size = { w: picture.naturalWidth, h: picture.naturalHeight };
        const style = doc.createElementNS(doc.documentElement.namespaceURI || XHTML, 'style');
        style.setAttribute(ADDED, '');
        style.textContent = `html, body { overflow: hidden !important; }
            [${parts.MARK}] { background: ${shown.markColour} !important; color: #000 !important; }`;
        if (picture) {
            picture.setAttribute('data-pagemoor-picture', '');
            style.textContent += `\nhtml, body { margin: 0 !important; padding: 0 !important; }
                img[data-pagemoor-picture] { position: fixed !important; left: 0 !important; top: 0 !important;
                width: 100vw !important; height: 100vh !important; max-width: none !important;
                max-height: none !important; margin: 0 !important; padding: 0 !important; border: 0 !important;
                object-fit: contain !important; }`;
        }
        (doc.head || doc.documentElement).appendChild(style);
        page.marks = parts.annotator(doc, rect => inView(page, rect));
        doc.addEventListener('selectionchange', () => onPageSelection(page));
        doc.addEventListener('mouseup', event => parts.selectionEnd(event, doc), true);
        doc.addEventListener('click', onClick, true);
        doc.addEventListener('dblclick', onDoubleClick, true);
        doc.addEventListener('wheel', onWheel, { passive: false, capture: true });
    }
    function finishOpening(serial) {
        if (!shown || shown.serial !== serial || shown.finished)
            return;
        shown.finished = true;
        parts.withoutScrollReports(() => {
            layoutPages();
            window.scrollTo(0, 0);
        });
        const vp = room();
        trace('finished', { sizes: shown.pages.map(p => p.index + ':' + sizeText(p.size)).join(' '),
                            room: vp.w + 'x' + vp.h, scale: shownScale });
        if (shown.search)
            search(shown.search, false);
        drawMarks();
        parts.reportState('navigate');
    }
    // What a page's frame holds as it is counted loaded.
    function frameDocument(page) {
        try {
            const doc = page.frame.contentDocument;
            return doc ? { url: doc.URL, readyState: doc.readyState } : { url: '(no document)' };
        } catch (e) {
            return { url: '(not readable)' };
        }
    }
    function pageLoaded(page, serial, why) {
        if (shown && shown.trace) {
            trace(why, Object.assign({ index: page.index, already: !!page.loaded,
                                       current: shown.serial === serial }, frameDocument(page)));
        }
        if (!shown || shown.serial !== serial || page.loaded)
            return;
        page.loaded = true;
        prepare(page);
        trace('prepared', { index: page.index, size: sizeText(page.size), failed: page.failed });
        if (--shown.waiting === 0)
            finishOpening(serial);
    }
    // A page that started a navigation of its own, which the engine refused,
    // may never finish loading: a moment later it opens with what it has.
    function settle(serial) {
        setTimeout(() => {
            if (!shown || shown.serial !== serial || shown.finished)
                return;
            for (const page of shown.pages)
                pageLoaded(page, serial, 'settled');
        }, 1000);
    }
    function open(command) {
        clear();
        shown = {
            serial: command.serial,
            spread: !!command.spread,
            fit: command.fit || 'page',
            scale: command.scale || 0,
            background: command.background || '#ffffff',
            hideScrollers: command.hideScrollers,
            markColour: command.markColour || '#f4ed75',
            search: command.search || '',
            pages: command.pages.map(p => ({ index: p.index, url: p.url, side: p.side, frame: null, doc: null,
                                            size: null, failed: false, loaded: false, marks: null, speaker: null })),
            annotations: null,
            openedAt: performance.now(),
            trace: !!command.trace,
        };
        trace('open', { pages: shown.pages.map(p => p.index).join(' ') });
        const box = holder();
        const serial = shown.serial;
        shown.waiting = shown.pages.length;
        for (const page of shown.pages) {
            const frame = document.createElementNS(XHTML, 'iframe');
            frame.setAttribute(ADDED, '');
            frame.setAttribute('title', '');
            page.frame = frame;
            frame.addEventListener('load', () => pageLoaded(page, serial, 'load'));
            frame.setAttribute('src', page.url);
            box.appendChild(frame);
        }
        layoutPages();
    }

    // ---- search and probes ----
    function search(text, answer) {
        let count = 0;
        for (const page of shown ? shown.pages : []) {
            if (page.doc)
                count += parts.mark(text, page.doc);
        }
        if (answer)
            parts.report({ type: 'search', count: count });
    }
    function probe(command) {
        const page = shown ? shown.pages.find(p => p.index === command.section) : null;
        if (!page || !page.doc || !command.steps) {
            const text = (shown ? shown.pages : []).map(p => (p.doc && p.doc.body ? p.doc.body.innerText : ''));
            parts.report({ type: 'probe', tag: command.tag || '', text: text.join('\n').substr(0, 200),
                           visible: !!page && !!page.doc });
            return;
        }
        const target = parts.resolveSteps(command.steps, command.offset, page.doc);
        const rect = parts.rectOf(target);
        const vp = parts.viewport();
        const where = rect ? inView(page, rect) : null;
        const middle = where ? { x: where.x + where.w / 2, y: where.y + where.h / 2 } : null;
        const text = parts.isText(target.node) ? target.node.data.substr(Math.max(target.offset, 0), 24) : '';
        parts.report({ type: 'probe', tag: command.tag || '', text: text,
                       visible: !!middle && middle.x >= 0 && middle.x < vp.w && middle.y >= 0 && middle.y < vp.h,
                       frame: inView(page, { left: 0, top: 0, width: page.size ? page.size.w : 0,
                                             height: page.size ? page.size.h : 0 }) });
    }

    parts.setStateProvider(fixedState);
    parts.add({
        // Once pages are open, this part shows the page: the commands for
        // what shows (search, probes, the reader's marks) are its own.
        shows() {
            return !!shown;
        },
        start() {
            window.addEventListener('resize', () => {
                if (!shown || !shown.finished)
                    return;
                parts.withoutScrollReports(layoutPages);
                parts.reportState('resize');
            });
            document.addEventListener('wheel', onWheel, { passive: false, capture: true });
        },
        command(command) {
            switch (command.type) {
            case 'openPages':
                open(command);
                return true;
            case 'pagesLayout':
                if (!shown)
                    return true;
                shown.fit = command.fit || 'page';
                shown.scale = command.scale || 0;
                shown.background = command.background || shown.background;
                shown.hideScrollers = command.hideScrollers;
                parts.withoutScrollReports(layoutPages);
                parts.reportState('relayout');
                return true;
            case 'search':
                if (shown)
                    shown.search = command.text || '';
                search(command.text || '', true);
                return true;
            case 'settlePages':
                if (shown && shown.serial === command.serial)
                    settle(shown.serial);
                return true;
            case 'pageFailed': {
                // A page whose file could not be served: it will not load.
                const page = shown && shown.serial === command.serial
                    ? shown.pages.find(p => p.index === command.index) : null;
                if (page && !page.loaded) {
                    page.loaded = true;
                    page.failed = true;
                    if (--shown.waiting === 0)
                        finishOpening(shown.serial);
                }
                return true;
            }
            case 'probe':
                probe(command);
                return true;
            case 'annotations':
                if (shown) {
                    shown.annotations = command;
                    drawMarks();
                }
                return true;
            case 'selectionQuery': {
                const answer = pageSelection() || { text: '' };
                answer.type = 'selectionAnswer';
                answer.request = command.request;
                parts.report(answer);
                return true;
            }
            case 'menuRect': {
                const rect = menuTarget(command);
                parts.report({ type: 'menuRect', found: !!rect && parts.visible(rect), rect: rect || {} });
                return true;
            }
            // Read aloud is the section's own (speech.js) while no pages show.
            case 'speechBlocks':
                if (!shown)
                    return false;
                speechBlocks(command);
                return true;
            case 'speechMark':
                if (!shown)
                    return false;
                speechMark(command);
                return true;
            case 'speechClear':
                if (!shown)
                    return false;
                speechClear();
                return true;
            case 'clearSelection':
                for (const page of shown ? shown.pages : []) {
                    const selection = page.doc ? page.doc.getSelection() : null;
                    if (selection)
                        selection.removeAllRanges();
                }
                return true;
            }
            return false;
        },
    });
})();
