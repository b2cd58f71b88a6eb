// The book view's own script in a section's page is made of parts, each a
// script of its own (SectionPage::engineScriptParts lists them in order), all
// in one isolated world of each section document: book scripts cannot see
// them or the bridge. This one joins them: it holds the bridge to the book
// view, starts and stops the parts, and hands each command of the view
// (protocol.js) to them. A part is an object of
//   start()            the page's document is there (a part that joins
//                      later starts at once);
//   stop()             the document goes (the page loads another);
//   heard(command)     every command of the book view, before any part
//                      takes it;
//   command(command)   a command of the book view: true when the part took
//                      it; the parts are offered it in the order they joined,
//                      a part that shows the page first;
//   shows()            true while the part shows the page another way
//                      (fixed-layout pages);
//   opened(opening)    the opening the load carried is laid out, its place
//                      known, before the page reports itself shown;
//   relaid()           the section was laid out anew;
//   click(event, element)  the reader clicked the section: true when the
//                      part took the click;
//   facing(doc, toScreen)  the facing page's document came (null: it went);
//                      it may return what takes the reader's clicks on it;
// each optional, joined with `parts.add(part)`. The parts share their helpers
// through this registry, each adding its own (`parts.stepsFor`, ...), and
// report to the book view with `parts.report({ type: ... })`.
(function () {
    'use strict';
    if (window.top !== window || window.__pagemoorEngineParts)
        return;

    const MATHML = 'http://www.w3.org/1998/Math/MathML';
    const all = [];
    let started = false;
    let engine = null; // the bridge's end of the book view, once it answered
    let held = null; // reports of a page that opened itself before the bridge came
    let gate = null; // what holds reports back a while (see setReportGate)
    let failed = false; // the document is not well formed
    let opening = null; // the opening the load carried, when it is this document's
    let openingCommand = null; // that opening's command, while the page takes it
    // The number of the last command taken, told with each report of the
    // page's state: the application knows by it which of its moves a report
    // has seen.
    let sequence = 0;
    const protocol = window.__pagemoorProtocol;

    function report(event) {
        // Every report the page makes is one the book view knows (protocol.js).
        if (protocol && !protocol.reports.includes(event.type))
            console.warn('pagemoor: a report the book view does not know: ' + event.type);
        if (gate && gate(event))
            return;
        if (engine)
            engine.report(event);
        else if (held)
            held.push(event);
    }
    function onCommand(command) {
        if (typeof command.sequence === 'number')
            sequence = command.sequence;
        each('heard', command);
        // A part that shows the page another way (fixed-layout pages) takes
        // the commands for what shows first.
        for (const part of all) {
            if (part.shows && part.shows() && part.command && part.command(command))
                return;
        }
        for (const part of all) {
            if (part.command && part.command(command))
                return;
        }
    }
    // Calls `hook` of every part that has it, in the order they joined;
    // returns what they returned.
    function each(hook, ...args) {
        const answers = [];
        for (const part of all) {
            if (part[hook])
                answers.push(part[hook](...args));
        }
        return answers;
    }

    // When a step of the section's opening was first done, for the tools
    // that measure where a load's time goes.
    function noteFirst(step) {
        if (parts[step] === undefined)
            parts[step] = performance.now();
    }
    // The steps of the section's load in the page, in milliseconds of the
    // page's clock, for the tools that measure where a load's time goes.
    function loadTiming() {
        const timing = { entered: parts.enteredAt, laidOut: parts.laidOutAt, placed: parts.placedAt,
                         firstState: parts.firstStateAt, bridged: parts.bridgedAt, now: performance.now() };
        for (const [name, at] of Object.entries(parts.mathSteps || {}))
            timing['math-' + name] = at;
        const navigation = performance.getEntriesByType('navigation')[0];
        if (navigation) {
            timing.request = navigation.requestStart;
            timing.response = navigation.responseStart;
            timing.responseEnd = navigation.responseEnd;
            timing.parsed = navigation.domInteractive;
        }
        return timing;
    }

    function start() {
        parts.enteredAt = performance.now();
        if (window.__pagemoorOpening)
            parts.openingAt = window.__pagemoorOpening.at;
        failed = document.getElementsByTagName('parsererror').length > 0;
        // The load may carry its opening (layout, place, search): the page
        // lays itself out at once, and its reports wait for the bridge.
        const carried = window.__pagemoorOpening;
        if (!failed && !!carried && carried.url === location.href && !!carried.command) {
            opening = carried;
            held = [];
        }
        const math = parts.hasMath();
        started = true;
        for (const part of all) {
            if (part.start)
                part.start();
        }
        window.addEventListener('pagehide', () => each('stop'));
        // The bridge's handshake goes to the application and back: it is
        // asked for first, so that it is under way while the page lays
        // itself out. Its answer comes as a later task, after the layout.
        // When the bridge was asked for, the page laid out and the bridge
        // came are kept for the tools that measure where a load's time goes.
        parts.bridgeAskedAt = performance.now();
        new QWebChannel(qt.webChannelTransport, channel => {
            parts.bridgedAt = performance.now();
            engine = channel.objects.engine;
            engine.command.connect(command => {
                // The last command's own work, script and layout, for the
                // tools that measure the engine.
                const began = performance.now();
                try {
                    onCommand(command);
                } finally {
                    parts.lastCommand = { type: command.type, ms: performance.now() - began };
                }
            });
            report({ type: 'loaded', url: location.href, failed: failed, math: math, opened: !!opening,
                     timing: loadTiming() });
            const early = held || [];
            held = null;
            for (const event of early)
                report(event);
            parts.flushedAt = performance.now();
        });
        if (opening) {
            // Once the engine's parts all joined (later in this same
            // script), before any other task: they draw what the opening
            // carried for them before the page reports itself shown.
            queueMicrotask(() => {
                openingCommand = opening.command;
                try {
                    onCommand(opening.command);
                } finally {
                    openingCommand = null;
                }
            });
        }
        parts.startedAt = performance.now();
    }

    const parts = window.__pagemoorEngineParts = {
        ADDED: 'data-pagemoor-added', // elements the engine added, never counted
        MARK: 'data-pagemoor-mark', // the search's marks
        MATHML: MATHML,
        add(part) {
            all.push(part);
            if (started && part.start)
                part.start();
        },
        report: report,
        each: each,
        // The first part whose `hook` answers true, which then takes what it is given.
        first(hook, ...args) {
            return all.some(part => !!part[hook] && !!part[hook](...args));
        },
        // `take(event)` holds back each report it answers true for, until it
        // tells them itself (the section's state while its formulas, fonts
        // and images come); null lets every report go.
        setReportGate(take) {
            gate = take;
        },
        sequence: () => sequence,
        failed: () => failed,
        // The opening the load carried, when it is this document's.
        opening: () => opening,
        // That opening, while `command` is its command.
        carriedOpening: command => (command === openingCommand ? opening : null),
        noteFirst: noteFirst,
        hasMath: () => document.getElementsByTagNameNS(MATHML, 'math').length > 0,
        viewport: () => ({ w: window.innerWidth, h: window.innerHeight }),
        menuRect: rect => ({ x: rect.left, y: rect.top, w: rect.width, h: rect.height }),
    };

    // The registry's own command.
    parts.add({
        command(command) {
            switch (command.type) {
            case 'timing':
                // Asked by the tools that measure where a load's time goes,
                // once the section shows.
                report({ type: 'timing', timing: loadTiming() });
                return true;
            default:
                return false;
            }
        },
    });

    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
    else
        start();
})();
