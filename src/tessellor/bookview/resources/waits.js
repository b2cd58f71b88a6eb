// What a section waits for before it shows: the formulas on its page, its
// fonts and its images. The reports of what it shows are held back meanwhile
// and told once they are in, of the page as it shows then.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.awaitShownFormulas)
        return;
    const { scrollRoot } = parts;

    // A section with formulas shows its page once those on it are typeset:
    // shown at once, its screen would change again a few hundred
    // milliseconds later, and the reader's bars would tell of a page the
    // reader has not seen yet. MathJax says when they are in (an event on
    // the document, which it shares with this part of the engine), and
    // tells each of its steps on the way the same way. A busy machine takes
    // seconds over its start and its first typeset (its files read and
    // compiled, the fonts looked up, the formulas set): while it works the
    // page waits for it, under the view's notice of a long load, rather
    // than show the formulas' source text and change a moment later. A page
    // whose MathJax fails, or goes quiet that long without finishing (a
    // file that never comes, a step that stopped), shows without them.
    // The same hold keeps a section waiting for its fonts and images (see
    // lateContent below): the events it held are told once all are in.
    let formulasAwaited = null;
    let openedWhileAwaited = null; // the opening's target, gone to again once they are in
    const formulasQuietMs = 4000;
    function awaitShownFormulas(script) {
        formulasAwaited = [];
        let timer = 0;
        const shown = () => {
            clearTimeout(timer);
            document.removeEventListener('pagemoor-formulas-working', working);
            formulasShown();
        };
        const working = () => {
            clearTimeout(timer);
            timer = setTimeout(shown, formulasQuietMs);
        };
        document.addEventListener('pagemoor-formulas-working', working);
        document.addEventListener('pagemoor-formulas-shown', shown, { once: true });
        // The application answers for MathJax's file either way, and the
        // page's own layout may come first: MathJax is waited for from the
        // moment its file has run.
        script.addEventListener('load', working, { once: true });
        script.addEventListener('error', shown, { once: true });
    }
    // A section shows once its fonts and images are in. The engine asks for
    // a font of the book only as it lays the section out, and for its
    // images only after the engine's script has laid it out: that first
    // layout is in the fallback fonts with no room for the images, and the
    // text would flow anew (another place, other page counts) a moment after
    // the page shows. What does not come in that long is shown without, as
    // the engine itself gives up on a font. Sections with formulas wait for
    // every font already.
    const lateContentWaitMs = 3000;
    function lateContent() {
        const waits = [];
        if (document.fonts && document.fonts.status === 'loading')
            waits.push(document.fonts.ready);
        for (const image of document.images) {
            // An image the book loads only near the screen would never come.
            if (image.complete || image.loading === 'lazy')
                continue;
            waits.push(new Promise(done => {
                image.addEventListener('load', done, { once: true });
                image.addEventListener('error', done, { once: true });
            }));
        }
        return waits;
    }
    function awaitLateContent(waits) {
        formulasAwaited = [];
        let timer = 0;
        let done = false;
        const shown = () => {
            if (done)
                return;
            done = true;
            clearTimeout(timer);
            formulasShown();
        };
        timer = setTimeout(shown, lateContentWaitMs);
        Promise.all(waits).then(shown, shown);
    }
    function formulasShown() {
        const events = formulasAwaited || [];
        formulasAwaited = null;
        // The formulas grew the page while its state waited: the page goes
        // to where it was opened at, as laid out now, or keeps its place,
        // and the state told is of the page as it shows now.
        const target = openedWhileAwaited;
        openedWhileAwaited = null;
        if (events.some(event => event.type === 'state')) {
            const applied = !!parts.layoutNow().applied;
            if (target && applied) {
                parts.withoutScrollReports(() => {
                    parts.fitToView();
                    parts.goTo(target.where);
                });
            } else if (applied && parts.extentChanged()) {
                parts.keepPlace();
            }
            if (applied)
                parts.withoutScrollReports(() => parts.holdRoomForFormulas(events.heightThen));
            for (let i = 0; i < events.length; ++i) {
                if (events[i].type === 'state')
                    events[i] = parts.stateNow(events[i].reason, events[i].sequence);
            }
        }
        for (const event of events)
            parts.report(event);
    }

    // The section's load is told at once; what it shows waits, with
    // whatever came after it.
    parts.setReportGate(event => {
        if (formulasAwaited && event.type !== 'loaded' && (event.type === 'state' || formulasAwaited.length)) {
            if (formulasAwaited.heightThen === undefined)
                formulasAwaited.heightThen = scrollRoot().scrollHeight;
            formulasAwaited.push(event);
            return true;
        }
        return false;
    });
    Object.assign(parts, {
        awaitShownFormulas,
        // The page's states are held back now, to be told anew once what the
        // section waits for is in.
        reportsHeld: () => !!formulasAwaited,
        // The opening's target (`where`) is laid out while the page waits:
        // the page goes there again once what it waits for is in.
        awaitLateContentOf(where) {
            if (!formulasAwaited) {
                const waits = lateContent();
                if (waits.length)
                    awaitLateContent(waits);
            }
            if (formulasAwaited)
                openedWhileAwaited = { where: where };
        },
    });
})();
