// The section's formulas: MathML typeset by MathJax, which the page loads
// into the section's document (and into the facing page's) under the
// document's own script policy.
(function () {
    'use strict';
    const parts = window.__pagemoorEngineParts;
    if (!parts || parts.typesetFacing)
        return;
    const { ADDED, MATHML } = parts;

    // MathJax starts as soon as the section is parsed, in one file, with the
    // HTML output that needs no font detection; its settings travel in its
    // own element, where it reads them. It looks for math only in MathML
    // elements, and shows no menus, previews or loading notes. The formulas
    // on the screen are typeset first, in one piece, and the section's page
    // shows once they are in, long before the section is complete; the
    // others within three screens of the view, either way, after them in
    // batches, each of those nearest the place shown when it begins, so that
    // a turn or a jump meanwhile brings its own formulas next. Those farther
    // wait until the place comes near them: a long chapter's typesetting
    // (its layouts, MathJax's work, the memory both keep) grows with what is
    // read, and a chapter made ahead holds only its first screens' formulas
    // (a place made ahead for a jump only its first screen's, until it shows).
    // A batch comes on the page whole, at its end, and
    // MathJax's own pauses between its steps
    // (four of 50 ms a batch, which made a long section take seconds longer)
    // are left out. Its work yields every few tens of milliseconds instead
    // of every 250, which kept a turn waiting; after a scroll or a turn it
    // waits a moment, so that the new page is drawn first.
    // The document's policy lets only scripts with its nonce run: MathJax
    // gives the nonce to every file it loads (its one file too, so that is
    // named in its settings, which run first, not in its address), and reads
    // no settings from the book's own script elements (a book could put code
    // there for MathJax to run).
    // MathJax tells each of its steps by an event on the document (named
    // "pagemoor-math-" and the step), for the tools that measure where a
    // section's time goes: its file run, its settings file and output ready,
    // its fonts loaded, the first typeset's start and end (its page shown
    // once the fonts its layout asked for are in, "pagemoor-formulas-shown"),
    // and each time the formulas within reach are in and the rest wait for
    // the place ("pagemoor-math-idle", counted for the tests).
    const MATH_STEPS = ['run', 'configured', 'output', 'fonts-loaded', 'typeset', 'typeset-done', 'formulas-shown'];
    function mathJaxSettings(nonce, firstScreen) {
        return '(function () {'
            + 'function step(name) { document.dispatchEvent(new Event("pagemoor-math-" + name)); }'
            + 'step("run");'
            + 'MathJax.Hub.Register.StartupHook("Begin Jax", function () { step("configured"); });'
            + 'MathJax.Hub.Register.StartupHook("CommonHTML Jax Ready", function () { step("output"); });'
            + 'MathJax.Hub.Register.StartupHook("End", function () { step("typeset"); });'
            + '})();'
            + '(function () {'
            + 'var nonce = ' + JSON.stringify(nonce) + ', load = MathJax.Ajax.loader.JS;'
            + 'MathJax.Ajax.loader.JS = function (file, callback) {'
            + '  var create = document.createElement;'
            + '  document.createElement = function (name) {'
            + '    var element = create.apply(document, arguments);'
            + '    if (String(name).toLowerCase() === "script") element.setAttribute("nonce", nonce);'
            + '    return element;'
            + '  };'
            + '  try { return load.call(this, file, callback); } finally { document.createElement = create; }'
            + '};'
            + 'MathJax.Hub.Startup.ConfigBlocks = function () { MathJax.Ajax.config.root = MathJax.Hub.config.root; };'
            + '})();'
            // Each step of MathJax's start and of its typesetting (a file
            // read, a part started, a formula set) tells the page that it is
            // still at work, until the page's formulas are in.
            + '(function () {'
            + 'var startup = MathJax.Hub.Startup.signal, hub = MathJax.Hub.signal;'
            + 'var working = function () { document.dispatchEvent(new Event("pagemoor-formulas-working")); };'
            + 'var heard = [startup.Interest(working, true), hub.Interest(working, true)];'
            + 'document.addEventListener("pagemoor-formulas-shown", function () {'
            + '  startup.NoInterest(heard[0]);'
            + '  hub.NoInterest(heard[1]);'
            + '}, { once: true });'
            + '})();'
            + 'MathJax.Hub.Config({ config: ["MML_CHTML-full.js"],'
            + 'showMathMenu: false, showProcessingMessages: false, messageStyle: "none", skipStartupTypeset: true,'
            + '"fast-preview": { disabled: true }, menuSettings: { zoom: "None", assistiveMML: false },'
            + 'CommonHTML: { linebreaks: { automatic: true }, EqnChunk: 1000 }, MathML: { extensions: [] }'
            + '});'
            // MathJax reads these settings back as markup: in an XHTML section
            // "<", ">" and "&" would come back escaped, so the code has none.
            // The fonts of the formulas' glyphs are the system's, which the
            // engine looks up only when a layout first uses them: after the
            // first typeset, whose page would wait for them and then be laid
            // out again. They are asked for as soon as MathJax's styles name
            // them, and the first typeset waits for them (a moment: they are
            // on the machine).
            // The engine's script declared MathJax's font faces already: its
            // own are left out when every one of them is among those.
            + 'MathJax.Hub.Register.StartupHook("CommonHTML Jax Startup", function () {'
            + '  var styles = MathJax.OutputJax.CommonHTML.config.styles, faces = styles["@font-face"] || [];'
            + '  var ours = document.querySelector("style[' + ADDED + '][data-pagemoor-math-fonts]");'
            + '  var have = " " + (ours ? ours.getAttribute("data-pagemoor-math-fonts") : "") + " ", all = faces.length !== 0;'
            + '  for (var i = 0; i !== faces.length; ++i) {'
            + '    if (have.indexOf(" " + faces[i]["font-family"] + " ") === -1) all = false;'
            + '  }'
            + '  if (all) delete styles["@font-face"];'
            + '});'
            + 'MathJax.Hub.Register.StartupHook("CommonHTML Jax Ready", function () {'
            + '  var fonts = MathJax.OutputJax.CommonHTML.FONTDATA.FONTS, loads = [];'
            + '  for (var name in fonts) {'
            + '    if (fonts.hasOwnProperty(name) ? fonts[name].className : false)'
            + '      loads.push(document.fonts.load("1em " + fonts[name].className).catch(function () {}));'
            + '  }'
            + '  var ready = MathJax.Callback(function () {}), done = false;'
            + '  function go() { if (!done) { done = true; document.dispatchEvent(new Event("pagemoor-math-fonts-loaded")); ready(); } }'
            + '  Promise.all(loads).then(go);'
            + '  setTimeout(go, 250);'
            + '  return ready;'
            + '});'
            + 'MathJax.Hub.Register.StartupHook("End", function () {'
            + '  var hub = MathJax.Hub, waiting = [], seen = new Set(), reach = ' + (firstScreen ? 0 : 3) + ';'
            + '  Array.prototype.forEach.call(document.getElementsByTagNameNS("' + MATHML + '", "math"), function (math) {'
            + '    var holder = math.parentNode;'
            + '    if (!holder || seen.has(holder)) return;'
            + '    seen.add(holder);'
            + '    waiting.push(holder);'
            + '  });'
            // How far a formula lies outside the view, across and along; 0 on
            // it. And in screens, the farther of the two ways: the view's
            // height down or up, its width (a spread's two pages) across.
            + '  function away(holder) {'
            + '    var r = holder.getBoundingClientRect();'
            + '    var down = Math.max(0, r.top - innerHeight, -r.bottom), across = Math.max(0, r.left - innerWidth, -r.right);'
            + '    return { px: down + across, screens: Math.max(down / innerHeight, across / innerWidth) };'
            + '  }'
            // Those on the screen, or the batch nearest it within reach of
            // the view; they leave the waiting.
            + '  function nearest(onScreenOnly) {'
            + '    document.dispatchEvent(new Event("pagemoor-math-choose"));'
            + '    var far = waiting.map(function (holder) { var a = away(holder); return { holder: holder, away: a.px, screens: a.screens }; });'
            + '    far.sort(function (a, b) { return a.away - b.away; });'
            + '    var count = 0;'
            + '    for (var i = 0; i !== far.length; ++i) { if (far[i].away) break; ++count; }'
            + '    if (!onScreenOnly) {'
            + '      while (count !== far.length ? count !== 50 ? Math.max(far[count].screens, reach) === reach : false : false) ++count;'
            + '    }'
            + '    waiting = far.slice(count).map(function (entry) { return entry.holder; });'
            + '    return far.slice(0, count).map(function (entry) { return entry.holder; });'
            + '  }'
            + '  function typeset(batch, whole) {'
            + '    document.dispatchEvent(new Event("pagemoor-math-busy"));'
            + '    hub.processUpdateTime = whole ? Infinity : 40;'
            + '    hub.Queue(["Typeset", hub, batch, function () {}], function () {'
            + '      if (whole) { document.dispatchEvent(new Event("pagemoor-math-typeset-done")); shown(); }'
            + '      else setTimeout(next, pause());'
            + '    });'
            + '  }'
            // The page is complete once the fonts of their glyphs, which
            // its layout asks for, are in: at once when that layout asked for
            // none that is not (the engine tells that its fonts are ready
            // only with its next frame). The next batch waits until the
            // engine has drawn the page with them (or a second at most, where
            // the engine draws none), so that it does not hold that frame up.
            + '  function shown() {'
            + '    void document.body.offsetWidth;'
            + '    var loading = false;'
            + '    document.fonts.forEach(function (face) { if (face.status === "loading") loading = true; });'
            + '    if (loading) document.fonts.ready.then(complete);'
            + '    else complete();'
            + '  }'
            + '  function complete() {'
            + '    var going = false;'
            + '    function go() { if (!going) { going = true; next(); } }'
            + '    document.addEventListener("pagemoor-page-drawn", go, { once: true });'
            + '    setTimeout(go, 1000);'
            + '    document.dispatchEvent(new Event("pagemoor-formulas-shown"));'
            + '  }'
            + '  function next() {'
            + '    var batch = waiting.length ? nearest(false) : [];'
            + '    if (batch.length) typeset(batch, false);'
            + '    else if (waiting.length) {'
            + '      idle = true;'
            + '      hub.Queue(letGo, function () { document.dispatchEvent(new Event("pagemoor-math-idle")); }, rest);'
            + '      if (!collected) { collected = true; hub.Queue(collectSoon); }'
            + '    }'
            + '    else hub.Queue(done, rest);'
            + '  }'
            // Once the section is typeset, MathJax's record of each formula
            // (its source and the tree it was set from) goes: the page never
            // typesets a formula again (the output is sized in ems, so no
            // setting asks for it). After a section of many formulas the
            // engine collects what the typesetting left behind (the MathML
            // read, MathJax's measuring boxes, the layouts of the section that
            // the batches brought), in an idle moment once the last batch's
            // own layout is done: the page goes quiet after it, and tens of
            // megabytes would wait for a collection that comes only as the
            // page allocates more.
            // The same records of the formulas typeset so far go each time the
            // page stops short of the section's end.
            // The first time the page stops short of the end the garbage is
            // collected too, once: most of it is MathJax's start and the
            // first screens' typesetting, and left there a collection would
            // fall in a later turn, or in the load of the next section the
            // page's renderer takes.
            + '  var many = Math.min(waiting.length, 50) === 50, collected = false;'
            + '  function letGo() { hub.getAllJax().forEach(function (jax) { jax.Detach(); }); }'
            + '  function collectSoon() {'
            + '    var collect = many ? window.__pagemoorCollectGarbage : null;'
            + '    if (typeof collect === "function") setTimeout(function () {'
            + '      requestIdleCallback(function () { collect(); }, { timeout: 1000 });'
            + '    }, 1000);'
            + '  }'
            + '  function rest() { document.dispatchEvent(new Event("pagemoor-math-rest")); }'
            + '  function done() {'
            + '    letGo();'
            + '    collectSoon();'
            + '  }'
            // MathJax reads how long to yield each time it does.
            // Once the formulas within reach are in, the page waits for the
            // place to move (a turn, a scroll, a jump, a new layout) and then,
            // after the same moment, typesets those that came within reach.
            + '  var resume = 0, idle = false;'
            + '  function pause() { return Math.max(0, resume - performance.now()); }'
            + '  function wake() { var wait = pause(); if (wait) setTimeout(wake, wait); else next(); }'
            + '  function moved() {'
            + '    resume = performance.now() + 150;'
            + '    if (idle) { idle = false; setTimeout(wake, 150); }'
            + '  }'
            // A new layout (the reader's font, the view's size) may bring
            // formulas near without a scroll.
            + '  addEventListener("scroll", moved, { passive: true });'
            // A page made ahead for a jump holds its first screen's formulas
            // only, until it shows.
            + '  document.addEventListener("pagemoor-math-shown", function () { if (reach !== 3) { reach = 3; moved(); } });'
            + '  addEventListener("resize", moved);'
            + '  var relaid = new ResizeObserver(function () { if (idle) moved(); });'
            + '  relaid.observe(document.documentElement);'
            + '  if (document.body) relaid.observe(document.body);'
            + '  hub.processSectionDelay = 0;'
            + '  Object.defineProperty(hub, "processUpdateDelay", { get: pause, configurable: true });'
            + '  var onScreen = nearest(true);'
            + '  if (onScreen.length) typeset(onScreen, true);'
            + '  else shown();'
            + '});';
    }
    // The nonce the document's policy gives its scripts; none where it has no math.
    function scriptNonce(doc = document) {
        const policy = doc.querySelector('meta[' + ADDED + '][http-equiv="Content-Security-Policy"]');
        const match = policy && /'nonce-([A-Za-z0-9_-]+)'/.exec(policy.getAttribute('content') || '');
        return match ? match[1] : null;
    }
    // The font faces MathJax's HTML output declares for its TeX fonts, by
    // its own names: the system's copy of each, the same bold or italic by
    // its family's name, and MathJax's web font where the system has none.
    // Declared by MathJax at its first typeset, they change the fonts of the
    // whole document, whose style and layout the engine then makes anew
    // (60-90 ms in a chapter of formulas); declared before the section's
    // first layout, where no text uses them yet, they cost nothing, and
    // MathJax leaves its own out (when they are the same families).
    const MATH_FONTS = ['AMS', 'Caligraphic', 'Caligraphic-Bold', 'Fraktur', 'Fraktur-Bold', 'Main', 'Main-Bold',
                        'Main-Italic', 'Math-Italic', 'Math-BoldItalic', 'SansSerif', 'SansSerif-Bold',
                        'SansSerif-Italic', 'Script', 'Typewriter', 'Size1', 'Size2', 'Size3', 'Size4', 'Vector',
                        'Vector-Bold'];
    function mathFontFaces(doc) {
        const fonts = 'pagemoor-book://app/mathjax/fonts/HTML-CSS/TeX';
        const families = [];
        const rules = [];
        for (const font of MATH_FONTS) {
            const [name, variant = 'Regular'] = font.split('-');
            const base = 'MathJax_' + name;
            const family = 'MJXc-TeX-' + name.toLowerCase().replace(/(?:igraphic|serif|writer|tur|tor)$/, '') + '-'
                + variant.replace(/[^A-Z]/g, '');
            const local = variant === 'Regular' ? `local('${base}'), local('${base}-Regular')`
                                                : `local('${base} ${variant}'), local('${base}-${variant}')`;
            rules.push(`@font-face { font-family: ${family}; src: ${local}; }`);
            families.push(family);
            if (variant !== 'Regular') {
                const weight = /Bold/.test(variant) ? ' font-weight: bold;' : '';
                const style = /Italic/.test(variant) ? ' font-style: italic;' : '';
                rules.push(`@font-face { font-family: ${family}x; src: local('${base}');${weight}${style} }`);
                families.push(family + 'x');
            }
            rules.push(`@font-face { font-family: ${family}w; src: url('${fonts}/woff/${base}-${variant}.woff') format('woff'),`
                       + ` url('${fonts}/otf/${base}-${variant}.otf') format('opentype'); }`);
            families.push(family + 'w');
        }
        const style = doc.createElementNS('http://www.w3.org/1999/xhtml', 'style');
        style.setAttribute(ADDED, '');
        style.setAttribute('data-pagemoor-math-fonts', families.join(' '));
        style.textContent = rules.join('\n');
        return style;
    }
    function loadMathJax(nonce, doc = document, firstScreen = false) {
        if (doc === document) {
            const steps = parts.mathSteps = {};
            for (const name of MATH_STEPS) {
                const event = name === 'formulas-shown' ? 'pagemoor-formulas-shown' : 'pagemoor-math-' + name;
                doc.addEventListener(event, () => { steps[name] = performance.now(); }, { once: true });
            }
            // And how many times the text was gathered in an idle moment
            // by the first of those.
            parts.mathIdle = 0;
            doc.addEventListener('pagemoor-math-idle', () => {
                if (!parts.mathIdle++)
                    parts.gatheredByMathIdle = parts.textGathered;
            });
        }
        doc.documentElement.appendChild(mathFontFaces(doc));
        const script = doc.createElementNS('http://www.w3.org/1999/xhtml', 'script');
        script.setAttribute('src', 'pagemoor-book://app/mathjax/MathJax.js');
        script.setAttribute('nonce', nonce);
        script.setAttribute(ADDED, '');
        script.textContent = mathJaxSettings(nonce, firstScreen);
        // Last in the document: MathJax takes its settings from the last
        // script that names it, and a book may name it too.
        doc.documentElement.appendChild(script);
        return script;
    }

    Object.assign(parts, {
        // The facing page's formulas are typeset in its own document.
        typesetFacing(doc) {
            const nonce = parts.hasMath() ? scriptNonce(doc) : null;
            if (nonce)
                loadMathJax(nonce, doc);
        },
    });
    parts.add({
        start() {
            const nonce = parts.hasMath() && !parts.failed() ? scriptNonce() : null;
            if (!nonce)
                return;
            // MathJax's start changes the document: the text waits for the
            // formulas near the place.
            parts.typesettingBegins();
            const opening = parts.opening();
            parts.awaitShownFormulas(loadMathJax(nonce, document, !!opening && !!opening.command.firstScreen));
        },
    });
})();
