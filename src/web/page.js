// page.js -- the page around the program: the page's one record of state,
// the start and the end of a run (afresh on "Start again"), and what the
// program calls, as Module.page (display_web.cpp, printer_device_web.cpp),
// handed on to the page's parts: page_keys.js (the keys), page_words.js
// (what the screen says, in words), page_paper.js (the printer's paper) and
// page_layout.js (where things are, the focus, the guide). Loaded last, it
// starts the page. Nothing typed is stored anywhere; the service worker
// (sw.js) keeps only the site's files.
'use strict';

// Everything the page remembers, by part; each part writes only its own.
const Page = {
  running: false,  // a run is under way, from its start to its end: keys go to it
  canvas: null,    // the program's screen (#screen), its box (#screen-box),
  box: null,       // the typing field (#typing), and the screen's drawing
  typing: null,    // (ProgramScreen, screen.js); set as the page starts
  screen: null,
  run: {
    reads: 0,          // the run's line reads and waits so far (on the canvas,
    waits: 0,          // for the tests: data-reads, data-waits)
    shownOnce: false,  // the page has shown a frame since it loaded
    ended: null,       // how the program said it ended (its words and code), just before its exit
  },
  keys: {
    handed: [],         // what the page was handed since the program last looked: {name, ctrl} or {paste}
    handedBytes: null,  // the oldest of them as UTF-8, once the program has asked its size
    wakeUp: null,       // resumes the program's wait, while it waits (awaitKey)
    keyOf: null,        // the program's key function, once it runs: (name, ctrl) to its key code or -1
  },
  words: {
    decoder: new TextDecoder(),
    drawn: [],        // the program's texts since it last waited, trimmed, the empty left out
    notices: [],      // the page's own words not yet said
    charted: false,   // the chart's table came since the program last waited
    stepSaid: [],     // the entries said since the last read began (at its Delays)
    stepProgram: [],  // the program's texts among them, for the typing field's name
    spoken: '',       // the step's words said so far, as the screen's description has them
    typed: '',        // the line being typed, as the echo shows it (the typing field's value)
  },
  paper: {
    text: null,     // the paper's text node
    printed: [],    // the bytes as printed, CR LF and all
    decoder: new TextDecoder(),
    jobStart: null, // where on the paper the report being printed began
  },
  layout: {
    sideWidth: 0,     // the column beside the screen, measured as the page starts
    placed: null,     // the paper is beside the screen (true), below (false), not yet placed (null)
    runningText: '',  // the status bar's words while the typing field has the focus
  },
};

// The benchmark sets window.BiorhythmTiming to an array before the page
// loads; then the moments of the start (index.html's script notes the
// program's code compiled), each key, present (with the time its upload
// took), wait and Delay's end are noted in it.
function mark(kind, at, value) {
  if (Array.isArray(window.BiorhythmTiming)) window.BiorhythmTiming.push({ kind, at, value });
}

const Run = {
  StartAgain: 'To start again, press Enter.',

  // What the program calls, as Module.page.
  programSide: {
    present(pixels) {
      const began = performance.now();
      if (!Page.screen.present(pixels)) return;
      mark('P', performance.now(), performance.now() - began);
      if (!Page.run.shownOnce) setTimeout(Run.keepSiteFiles, 0);
      Page.run.shownOnce = true;
    },
    waitBegins(read, ms) {
      const run = Page.run;
      Words.sayWait({ read, title: read && run.reads === 0 });
      if (read) {
        Layout.setRunningText(run.reads === 0 ? 'The title is complete: press Enter to begin.' : 'Running: type at the screen.');
      }
      Page.canvas.dataset.wait = read ? 'read' : 'delay';
      Page.canvas.dataset.reads = read ? ++run.reads : run.reads;
      Page.canvas.dataset.waits = ++run.waits;
      mark(read ? 'R' : 'D', performance.now(), ms);
    },
    deadlinePassed() { mark('E', performance.now()); },
    programRuns(keyOf) { Page.keys.keyOf = keyOf; },
    handedSize: () => Keys.handedSize(),
    takeHanded: (memory, at) => Keys.takeHanded(memory, at),
    // Asyncify's resume continues the program; wakeUp calls it a moment after
    // a key or the timeout (as a promise's resolution would). The program's
    // exit ends its run with an ExitStatus thrown out of resume once onExit
    // has been called: caught here.
    awaitKey(timeoutMs, resume) {
      const keys = Page.keys;
      const timer = timeoutMs >= 0 ? setTimeout(() => keys.wakeUp(), timeoutMs) : 0;
      keys.wakeUp = () => {
        clearTimeout(timer);
        keys.wakeUp = null;
        queueMicrotask(() => {
          try {
            resume();
          } catch (error) {
            if (error?.name !== 'ExitStatus') throw error;
          }
        });
      };
    },
    // The program's words for how it ended (or null), as it ends.
    ends(code, words) { Page.run.ended = { code, words }; },
    printerReady: () => Paper.ready(),
    printerWrite: (bytes) => Paper.write(bytes),
    printerClosed: () => Paper.closed(),
    text: (kind, page, bytes) => Words.programText(kind, page, bytes),
  },

  // The end's sentence for an exit code: the program's words where it gave
  // them for this code.
  endingOf(code) {
    const ended = Page.run.ended;
    if (ended?.code === code && ended.words) return `${ended.words} (exit code ${code}).`;
    return `The program ended with exit code ${code}.`;
  },

  // At the end the focus is on "Start again", where Enter starts a new run.
  ended(text, code) {
    if (!Page.running) return;
    Page.running = false;
    Page.keys.handed.length = 0;
    Page.keys.keyOf = null;
    document.body.dataset.state = 'ended';
    document.body.dataset.exit = code;
    document.getElementById('status').textContent = text;
    Words.sayWait({ end: `${text} ${Run.StartAgain}` });
    const again = document.getElementById('again');
    again.hidden = false;
    again.focus({ preventScroll: true });
  },

  start() {
    Page.running = true;
    Object.assign(Page.keys, { handed: [], keyOf: null });
    Object.assign(Page.run, { reads: 0, waits: 0, ended: null });
    document.body.dataset.state = 'running';
    delete document.body.dataset.exit;
    Layout.setRunningText('Running: the title is being drawn.');
    document.getElementById('status').textContent = Page.layout.runningText;
    document.getElementById('again').hidden = true;
    Words.clear();
    if (typeof createBiorhythm !== 'function') {
      Run.ended('The program could not start: its script (biorhythm.js) did not load.', 'none');
      return;
    }
    // The program's code, fetched and compiled from the document's head on.
    const code = window.BiorhythmCode;
    createBiorhythm({
      page: Run.programSide,
      instantiateWasm(imports, receive) {
        code.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => {
          mark('instantiated', performance.now());
          receive(instance);
        }).catch((error) => Run.ended(`The program could not start: ${error}.`, 'none'));
        return {};
      },
      print: (line) => console.log(line),
      printErr: (line) => console.log(line),
      onExit: (code) => Run.ended(Run.endingOf(code), code),
      onAbort: (what) => Run.ended(`The program stopped on an error: ${what}.`, 'abort'),
    }).catch(() => {});  // onAbort has said it
    Layout.focusTyping();
  },

  // Offline once visited: the service worker keeps the site's files. A page
  // opened as a file, or in a browser without service workers, runs without.
  // Each visit asks the server for sw.js itself, never the HTTP cache (which
  // WebKit otherwise consults), so a new build is seen at the next visit.
  // Registered once the first frame is shown: a first visit's worker fetches
  // every file again to keep it, which would slow that frame. By then the
  // page has every file of its build, so a new build's worker, waiting
  // once it has kept the new files, is told it may take over (sw.js). It
  // is looked for each second: watching the registration's events missed
  // one now and then in Chromium, and a worker left waiting.
  keepSiteFiles() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then((registration) => {
      const loaded = () => registration.waiting?.postMessage('loaded');
      loaded();
      setInterval(loaded, 1000);
    }).catch(() => {});
  },

  // Why the program cannot run here, as the id of the words that say it, or
  // null. Opened as a file, the browser fetches nothing beside the page (and
  // a browser that allows it would need a server for the service worker
  // anyway). A browser that runs this script has WebAssembly unless it was
  // switched off: every browser that reads this script's syntax (2020 on)
  // has it.
  whyNot() {
    if (location.protocol === 'file:') return 'not-served';
    if (typeof WebAssembly !== 'object') return 'no-wasm';
    return null;
  },

  // The page's parts, in the order they need each other, then the first run.
  begin() {
    const $ = (id) => document.getElementById(id);
    const cannotRun = Run.whyNot();
    if (cannotRun) {
      $('desk').hidden = true;
      $(cannotRun).hidden = false;
      return;
    }
    mark('scripts', performance.now());
    Object.assign(Page, { canvas: $('screen'), box: $('screen-box'), typing: $('typing') });
    Layout.install();
    const fitBegan = performance.now();
    Page.screen = new ProgramScreen(Page.canvas, Page.box);
    mark('fit', performance.now(), performance.now() - fitBegan);
    Keys.install();
    Paper.install();
    $('again').addEventListener('click', Run.start);
    Run.start();
  },
};

Run.begin();
