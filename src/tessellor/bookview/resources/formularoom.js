// The room held for the formulas still to come in a scrolled section, so
// that MathJax's batches neither move the page nor change the section's
// length until the last of them.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.holdRoomForFormulas)
        return;
    const { MATHML, ROOM_ABOVE, ROOM_BELOW, viewport, isText, paginated, vertical, pictureDocument, scrollRoot,
            firstNotBefore } = parts;
    const withoutScrollReports = work => parts.withoutScrollReports(work);

    // The formulas typeset after the page shows, away from it, make the
    // section longer batch by batch: in a scrolled section each batch would
    // move and shorten the scroll bar's knob, a change of the screen the
    // reader did not ask for, and those above the page would push it down
    // until it is put back. The room they will take, reckoned from those
    // typeset on the page, is held for them above and below the text from
    // the start, and given back as they take it: the section's length and
    // the page's place stay as they are until the last batch, which gives
    // back what is left.
    // Set on the root, a custom property that is inherited changes the
    // style of every element of the section each time the room changes
    // (a full recalculation of its style, every frame while the formulas
    // come): these are the root's own.
    for (const name of [ROOM_ABOVE, ROOM_BELOW]) {
        try {
            CSS.registerProperty({ name: name, syntax: '<length>', inherits: false, initialValue: '0px' });
        } catch (e) {
            // Registered already: the page script ran in this document before.
        }
    }
    let formulaRoom = null;
    function holdRoomForFormulas(heightThen) {
        if (paginated() || vertical() || pictureDocument() || heightThen === undefined)
            return;
        const root = scrollRoot();
        const typeset = document.getElementsByClassName('MathJax_CHTML').length;
        const waiting = Array.from(document.getElementsByTagNameNS(MATHML, 'math'));
        const each = typeset ? (root.scrollHeight - heightThen) / typeset : 0;
        if (!waiting.length || !(each > 0))
            return;
        let above = 0;
        for (const math of waiting) {
            const rect = (math.parentNode || math).getBoundingClientRect();
            if (rect.bottom <= 0)
                ++above;
        }
        formulaRoom = { above: above * each, below: (waiting.length - above) * each, height: 0, each: each,
                        anchor: null, top: 0, scroll: 0 };
        // The engine's own keeping of the view's content (scroll anchoring)
        // would scroll by what the formulas above take: the room does.
        root.style.setProperty('overflow-anchor', 'none');
        root.style.setProperty(ROOM_ABOVE, formulaRoom.above + 'px');
        root.style.setProperty(ROOM_BELOW, formulaRoom.below + 'px');
        root.scrollTop += formulaRoom.above;
        formulaRoom.height = root.scrollHeight;
        anchorRoom();
        // MathJax's steps change the page between the engine's frames: the
        // room is given back once a frame, as it is drawn, so that no frame
        // shows the page before.
        let asked = false;
        new MutationObserver((records, observer) => {
            if (!formulaRoom) {
                observer.disconnect();
            } else if (!asked) {
                asked = true;
                requestAnimationFrame(() => {
                    asked = false;
                    if (formulaRoom)
                        withoutScrollReports(giveBackRoom);
                });
            }
        }).observe(document.body || document.documentElement, { childList: true, subtree: true, attributes: true,
                                                                attributeFilter: ['class'] });
    }
    // The formulas far from the place may never be typeset: once those near
    // it are in, the room is held again for those still waiting, above the
    // view for those above it and below for the rest, so that a section
    // opened in its middle and read to its end (or its start) has no blank
    // room held past its text for formulas that lie on the other side. The
    // view scrolls by what the room above changed, in whole pixels, in the
    // same task: the text stays where it is on the screen.
    function roomForWaiting() {
        giveBackRoom();
        if (!formulaRoom)
            return;
        const root = scrollRoot();
        let above = 0;
        const waiting = document.getElementsByTagNameNS(MATHML, 'math');
        for (const math of waiting) {
            if ((math.parentNode || math).getBoundingClientRect().bottom <= 0)
                ++above;
        }
        const by = Math.round(above * formulaRoom.each - formulaRoom.above);
        const below = Math.max(0, (waiting.length - above) * formulaRoom.each);
        if (by) {
            formulaRoom.above += by;
            root.style.setProperty(ROOM_ABOVE, formulaRoom.above + 'px');
            root.scrollTop += by;
        }
        if (below !== formulaRoom.below) {
            formulaRoom.below = below;
            root.style.setProperty(ROOM_BELOW, below + 'px');
        }
        formulaRoom.height = root.scrollHeight;
        anchorRoom();
    }
    document.addEventListener('pagemoor-math-idle', () => {
        if (formulaRoom)
            withoutScrollReports(roomForWaiting);
    });
    // A batch of formulas changes the page in a task of its own, and the
    // room it took is given back with the next frame, before that frame is
    // drawn: a task between the two sees the page moved by the formulas,
    // where no frame shows it. A move or a report in such a task (a turn,
    // the place gone back to as the page settles, the report of a section
    // grown) would take that place for the reader's, and the room given
    // back with the frame would then move the page off it: such tasks give
    // the room back first.
    function formulaRoomTaken() {
        if (formulaRoom)
            withoutScrollReports(giveBackRoom);
    }
    // MathJax chooses its next batch by where the formulas lie in the view,
    // in a task of its own after the last batch: from the page as it will
    // show, not as that batch left it.
    document.addEventListener('pagemoor-math-choose', formulaRoomTaken);
    // The element at the top of the view, outside any formula still to be
    // typeset (MathJax takes those out of the page), where the view was.
    function anchorRoom() {
        const first = firstNotBefore(r => r.bottom <= 1);
        let element = first && first.node ? (isText(first.node) ? first.node.parentElement : first.node) : null;
        element = element || document.body;
        const math = element && element.closest ? element.closest('math') : null;
        if (math && math.parentElement)
            element = math.parentElement;
        formulaRoom.anchor = element;
        formulaRoom.top = element ? element.getBoundingClientRect().top : 0;
        formulaRoom.scroll = scrollRoot().scrollTop;
    }
    function giveBackRoom() {
        const root = scrollRoot();
        // MathJax takes a formula out of the page a few steps before it puts
        // the typeset one in.
        const finished = !document.getElementsByTagNameNS(MATHML, 'math').length
            && !document.querySelector('.MJXc-processing, .MJXc-processed');
        const anchored = formulaRoom.anchor && formulaRoom.anchor.isConnected;
        // Where the reader scrolled since is not the formulas' doing.
        const moved = anchored
            ? formulaRoom.anchor.getBoundingClientRect().top - formulaRoom.top + root.scrollTop - formulaRoom.scroll
            : 0;
        // What the formulas above took comes out of the room above them;
        // what they took beyond it, or the room left once all are in, is
        // scrolled past, so that the page keeps its place. The view scrolls
        // by whole pixels: the part of one left stays in the room.
        const left = formulaRoom.above - moved;
        const past = finished || left < 0 ? Math.ceil(-left) : 0;
        const above = left + past;
        if (above !== formulaRoom.above)
            root.style.setProperty(ROOM_ABOVE, above + 'px');
        if (past)
            root.scrollTop += past;
        formulaRoom.above = above;
        // The section keeps its length: what the others took comes out of
        // the room below.
        const below = finished ? 0 : Math.max(0, formulaRoom.below - (root.scrollHeight - formulaRoom.height));
        if (below !== formulaRoom.below)
            root.style.setProperty(ROOM_BELOW, below + 'px');
        formulaRoom.below = below;
        formulaRoom.height = root.scrollHeight;
        if (finished) {
            formulaRoom = null;
            root.style.removeProperty(ROOM_BELOW);
            root.style.removeProperty('overflow-anchor');
        } else if (anchored && Math.abs(formulaRoom.anchor.getBoundingClientRect().top) < viewport().h) {
            // Still at the top of the view: it stays the mark (finding the
            // page's first line anew each frame costs more).
            formulaRoom.top = formulaRoom.anchor.getBoundingClientRect().top;
            formulaRoom.scroll = root.scrollTop;
        } else {
            anchorRoom();
        }
    }
    // The start of the page last reported: the reader's place, which a new

    // The moves and questions that read the page's place.
    const placeCommands = new Set(['layout', 'goto', 'turn', 'probe']);
    Object.assign(parts, {
        holdRoomForFormulas, roomForWaiting, formulaRoomTaken,
        // Whether room is held now, and how much of it above the text.
        formulaRoomHeld: () => !!formulaRoom,
        formulaRoomAbove: () => (formulaRoom ? formulaRoom.above : 0),
    });
    parts.add({
        heard(command) {
            if (placeCommands.has(command.type))
                formulaRoomTaken();
        },
    });
})();
