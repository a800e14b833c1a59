// page.js -- the page around the program: runs it (afresh on "Start again"),
// hands it the keys (whatever has the focus), says in words what its screen
// says (a live log, the chart as a table), holds the paper its printer prints
// on and the printer switch, and answers the controls. The program reaches it
// as Module.page (display_web.cpp, printer_device_web.cpp). Nothing typed is
// stored anywhere; the service worker (sw.js) keeps only the site's files.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  if (typeof WebAssembly !== 'object' || typeof createBiorhythm !== 'function') {
    $('desk').hidden = true;
    $('no-wasm').hidden = false;
    return;
  }
  mark('scripts', performance.now());

  // ---- Keys ----

  // The console's control keys (display.h); typed characters go as Unicode.
  const Key = { enter: 0x0d, backspace: 0x08, escape: 0x1b, ctrlA: 0x01, ctrlD: 0x04, ctrlF: 0x06, ctrlS: 0x13, brk: 0x03 };
  // A paste's lines are cut to the 126 characters a line takes, and a paste
  // hands over at most as many keys as the program's queue holds (it says
  // how many: keyLimit).
  const LineLength = 126;
  let keyLimit = 4 * (LineLength + 1);
  const CtrlKeys = { a: Key.ctrlA, d: Key.ctrlD, f: Key.ctrlF, s: Key.ctrlS, c: Key.brk,
                     pause: Key.brk, cancel: Key.brk, scrolllock: Key.brk };
  const PlainKeys = { Enter: Key.enter, Backspace: Key.backspace, Escape: Key.escape };

  // Each key is handed to the program as it comes; the program's key queue
  // (console) keeps it or not. A handler runs only while the program waits,
  // and the program takes what it was handed as it resumes, a moment later:
  // handed holds the keys of one event (or those typed before the program
  // first waits), never a queue of its own.
  const handed = [];
  let wakeUp = null;   // resumes the program's wait, while it waits (awaitKey)
  let running = false;

  function typeKey(key) {
    if (!running) return;
    handed.push(key);
    if (wakeUp) wakeUp();
  }

  function typeText(text) {
    for (const c of text) typeKey(c === '\n' || c === '\r' ? Key.enter : c.codePointAt(0));
  }

  // Pasted text: line by line, each cut to what a line takes (control
  // characters left out, not counted), up to what the program's queue
  // holds. Read in place, a line at a time and only up to its cut: a paste
  // of any size costs the keys it hands over and one look at each character
  // up to the last line used.
  function typePasted(text) {
    const lineEnd = /\r\n|\r|\n/g;
    let room = keyLimit;
    for (let start = 0; room > 0;) {
      lineEnd.lastIndex = start;
      const found = lineEnd.exec(text);
      const end = found ? found.index : text.length;
      for (let at = start, taken = 0; at < end && taken < LineLength && room > 0;) {
        const code = text.codePointAt(at);
        at += code > 0xffff ? 2 : 1;
        if (code < 32 || code === 0x7f) continue;
        typeKey(code);
        ++taken;
        --room;
      }
      if (!found) break;
      if (room-- > 0) typeKey(Key.enter);
      start = lineEnd.lastIndex;
    }
  }

  function onPaste(event) {
    event.preventDefault();
    typePasted(event.clipboardData?.getData('text/plain') ?? '');
  }

  // What a key press means: a console key, 'fullscreen', or null (not ours).
  function meaning(event) {
    const { key, ctrlKey: ctrl, altKey: alt, metaKey: meta } = event;
    // A key that types a character names it; AltGr (Ctrl+Alt on some
    // systems) and a Mac's Option type characters too.
    const typed = !meta && [...key].length === 1 && key >= ' ' ? key.codePointAt(0) : null;
    if (key === 'Enter' && alt && !ctrl && !meta) return 'fullscreen';
    if (ctrl && !alt && !meta) return CtrlKeys[key.toLowerCase()] ?? null;
    if (ctrl || alt || meta) return typed;
    return PlainKeys[key] ?? typed;
  }

  function onKeyDown(event) {
    const what = meaning(event);
    if (what === null || event.isComposing) return;
    event.preventDefault();
    if (what === 'fullscreen') {
      if (!event.repeat) toggleFullscreen();
      return;
    }
    mark('K', event.timeStamp);
    typeKey(what);
  }

  // A phone's keyboard sends text as input events, mostly with no key codes.
  function onInput(event) {
    if (event.isComposing) return;
    if (event.inputType === 'deleteContentBackward') typeKey(Key.backspace);
    else if (event.inputType === 'insertFromPaste') typePasted(typing.value);
    else typeText(typing.value);
    typing.value = '';
  }

  // Keys typed while the screen does not have the focus go to the program,
  // and the focus back to the screen: on a control of the page, all but the
  // control's own (Enter, the space, Escape; Tab and the arrows are no keys of ours);
  // anywhere, none with Ctrl or the Mac's Command, which stay the browser's
  // (Ctrl+C copies from the paper, and must not stop the program).
  function onPageKeyDown(event) {
    if (event.defaultPrevented || event.target === canvas || event.target === typing) return;
    if (event.ctrlKey || event.metaKey) return;
    const onControl = event.target !== document.body && event.target !== document.documentElement;
    const what = meaning(event);
    if (what === null || event.isComposing) return;
    if (onControl && (what === Key.enter || what === 32 || what === Key.escape || what === 'fullscreen')) return;
    typing.focus({ preventScroll: true });
    onKeyDown(event);
  }

  // ---- Where the paper goes ----

  // Beside the screen, where the screen there is as large as above the paper
  // or at least 800 CSS pixels wide (the whole factor of the picture either
  // way); otherwise below it, the screen leaving room for the heading's row
  // and the printer's bar where that costs it no factor (not on a phone on
  // its side). The guide is open beside, folded below.
  const sideWidth = $('printer').offsetWidth;  // the column beside, measured as the page starts
  const BigScreen = 800;
  let placed = null;
  function placePaper() {
    const ratio = devicePixelRatio || 1, bar = $('screen-bar').offsetHeight, width = innerWidth;
    const margins = 6;  // of the screen's box, where its focus ring lies
    const factor = (w, h) => Math.min(Math.floor(h * ratio / 200), Math.floor(w * ratio * 3 / 800));
    const below = (reserve) => factor(width - margins, Math.min(width * 3 / 4, innerHeight - bar - reserve - margins));
    const besideFactor = factor(width - sideWidth - margins, innerHeight - bar - margins);
    const reserve = below(2 * bar + 8) === below(0) ? 2 * bar + 8 : 0;
    const beside = besideFactor >= below(reserve) || (besideFactor * 800) / 3 / ratio >= BigScreen;
    document.body.style.setProperty('--reserve', `${reserve}px`);
    document.body.classList.toggle('paper-below', !beside);
    if (placed !== beside) $('guide').open = beside;
    placed = beside;
  }
  placePaper();
  addEventListener('resize', placePaper);

  // ---- The screen ----

  const canvas = $('screen'), box = $('screen-box'), typing = $('typing');
  const fitBegan = performance.now();
  const screen = new ProgramScreen(canvas, box);
  mark('fit', performance.now(), performance.now() - fitBegan);

  function toggleFullscreen() {
    const done = document.fullscreenElement ? document.exitFullscreen() : box.requestFullscreen();
    done.catch(() => {});  // refused: the page stays as it is
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  for (const target of [canvas, typing]) {
    target.addEventListener('keydown', onKeyDown);
    target.addEventListener('paste', onPaste);
  }
  addEventListener('keydown', onPageKeyDown);
  typing.addEventListener('input', onInput);
  typing.addEventListener('compositionend', () => { typeText(typing.value); typing.value = ''; });
  // The focus is on our text field whenever the program runs: a screen
  // reader finds an editable field there and hands the typing to the page
  // (its focus or forms mode), and a phone shows its keyboard for it. A
  // click on the screen or the black around it gives it the focus back.
  const focusTyping = () => typing.focus({ preventScroll: true });
  box.addEventListener('click', focusTyping);
  $('save-picture').addEventListener('click', () => screen.picture().then((blob) => download(blob, 'biorhythm.png')));

  // A control used with the mouse or a finger gives the focus back to the
  // screen at once (one used from the keyboard keeps it, for the next Tab).
  function backToScreen(event) {
    if (event.detail === 0 || !running) return;  // activated by a key
    setTimeout(focusTyping, 0);
  }
  for (const control of [$('save-picture'), $('print'), $('save-paper'), $('printer-on').parentElement])
    control.addEventListener('click', backToScreen);

  // The status bar says where typing goes, for the eye: a screen reader
  // hears the same through the log and the focus, so the bar is kept out of
  // its way (no second voice for the same words).
  let runningText = '';
  function showWhereTypingGoes() {
    if (!running) return;
    status.textContent = document.activeElement === typing ? runningText
      : 'The screen does not have the focus: typing a letter or a digit goes to it.';
  }
  addEventListener('focusin', showWhereTypingGoes);
  addEventListener('focusout', () => setTimeout(showWhereTypingGoes, 0));

  // ---- The paper ----

  const paper = $('paper'), printerOn = $('printer-on');
  const printed = [];  // the bytes as printed, CR LF and all
  const paperText = paper.appendChild(document.createTextNode(''));
  const decoder = new TextDecoder();
  let jobStart = null;  // where on the paper the report being printed began

  function printerWrite(bytes) {
    printed.push(bytes);
    if (jobStart === null) jobStart = paperText.length;
    // The printer gets UTF-8; the sheet shows lines without their CR.
    paperText.appendData(decoder.decode(bytes, { stream: true }).replace(/\r/g, ''));
  }

  // A report printed: the paper comes into view at its first line, and the
  // log says so.
  function printerClosed() {
    if (jobStart === null) return;
    const lines = paperText.data.slice(jobStart).split('\n').length - 1;
    const range = document.createRange();
    range.setStart(paperText, jobStart);
    range.setEnd(paperText, jobStart);
    const rect = range.getBoundingClientRect(), box = paper.getBoundingClientRect();
    paper.scrollTop += rect.top - box.top - parseFloat(getComputedStyle(paper).paddingTop);
    $('printer').scrollIntoView({ block: 'nearest' });
    toQuestion.hidden = screenShown();
    jobStart = null;
    notices.push(`The report was printed on the paper below the printer switch: ${lines} lines. ` +
        'A is high, B above the median, * at the median, C below, D low.');
  }

  // Where the paper in view pushed the screen and its question out of it (a
  // phone on its side), a link beside the printer switch leads back.
  const toQuestion = $('to-question');
  function screenShown() {
    const r = box.getBoundingClientRect();
    return r.top >= -1 && r.bottom <= innerHeight + 1;
  }
  new IntersectionObserver(() => { if (screenShown()) toQuestion.hidden = true; }, { threshold: [0.5, 0.9, 0.99, 1] })
    .observe(box);
  toQuestion.addEventListener('click', (event) => {
    event.preventDefault();
    $('monitor').scrollIntoView({ block: 'nearest' });
    focusTyping();
  });

  $('print').addEventListener('click', () => window.print());
  $('save-paper').addEventListener('click', () => download(new Blob(printed, { type: 'text/plain' }), 'biorhythm-report.txt'));

  // ---- What the screen says, in words ----

  // The program's text (display.h's TextKind, in its order) is said a step
  // at a time: what it draws from one read of a line to the next is one
  // entry of the live log, given as the next read begins, after the page's
  // own notices of the step (the chart drawn, the report printed). So a
  // screen reader hears each step whole, once, in order, with its question
  // last. At the chart the table after the screen stands for what the chart
  // draws, and of its texts the question alone is said. A screen reader
  // echoes keys itself: the line being typed is in no entry, only in the
  // screen's description (now-shown), after the step's words. The step's
  // words, without the page's notices, name the typing field.
  const TextKinds = ['drawn', 'typed', 'rubout', 'line-end', 'message', 'table'];
  const LogLimit = 200;  // entries kept; older ones leave the log
  const TitleDone = 'Press Enter to begin.';
  const StartingName = 'The program, starting';  // the field's name before the first read
  const said = $('said'), nowShown = $('now-shown'), chartWords = $('chart-words');
  const textDecoder = new TextDecoder();
  let drawn = [];        // the program's texts of this step, trimmed, the empty left out
  let notices = [];      // the page's own words of this step
  let charted = false;   // this step drew the chart (its table came)
  let words = '';        // the last step's words, as said
  let typed = '';        // the line being typed, as the echo shows it

  function say(text) {
    const entry = document.createElement('p');
    entry.textContent = text;
    said.append(entry);
    while (said.childElementCount > LogLimit) said.firstElementChild.remove();
  }

  function describeScreen() {
    nowShown.textContent = [words, typed].filter(Boolean).join(' ');
  }

  // A read begins (or the program ends): the step is said. The run's first
  // read is the title's, complete: the page adds what to do there.
  function sayStep({ title = false, end = '' } = {}) {
    const program = charted ? drawn.slice(-1) : drawn;
    const prompt = [...program, title ? TitleDone : ''].filter(Boolean).join(' ');
    const entry = [...notices, prompt, end].filter(Boolean).join(' ');
    drawn = [];
    notices = [];
    charted = false;
    if (!entry) return;
    if (prompt) typing.setAttribute('aria-label', title ? TitleDone : prompt);
    words = end || entry;
    say(entry);
    describeScreen();
  }

  function showTable(text) {
    const [caption, headings, ...rows] = text.split('\n').map((line) => line.split('\t'));
    const table = document.createElement('table');
    table.createCaption().textContent = caption.join(' ');
    const headRow = table.createTHead().insertRow();
    for (const heading of headings) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = heading;
      headRow.append(th);
    }
    const body = table.createTBody();
    for (const cells of rows) {
      const row = body.insertRow();
      cells.forEach((cell, i) => {
        const element = document.createElement(i === 0 ? 'th' : 'td');
        if (i === 0) element.scope = 'row';
        element.textContent = cell;
        row.append(element);
      });
    }
    chartWords.querySelector('table')?.remove();
    chartWords.append(table);
    chartWords.hidden = false;
    charted = true;
    notices.push(`The chart is drawn: ${caption.join(' ')}. Its table follows the screen.`);
  }

  function programText(kind, page, bytes) {
    const text = textDecoder.decode(bytes);
    switch (TextKinds[kind]) {
      case 'drawn':
      case 'message':
        if (text.trim()) drawn.push(text.trim());
        break;
      case 'typed':
        typed += text;
        break;
      case 'rubout':
        typed = [...typed].slice(0, -1).join('');
        break;
      case 'line-end':
        typed = '';
        break;
      case 'table':
        showTable(text);
        break;
    }
    describeScreen();
  }

  function clearWords() {
    said.replaceChildren();
    chartWords.querySelector('table')?.remove();
    chartWords.hidden = true;
    drawn = [];
    notices = [];
    charted = false;
    words = typed = '';
    typing.setAttribute('aria-label', StartingName);
    describeScreen();
  }

  // ---- Measuring ----

  // The benchmark sets window.BiorhythmTiming to an array before the page
  // loads; then the moments of the start (index.html's script notes the
  // program's code compiled), each key, present (with the time its upload
  // took), wait and Delay's end are noted in it.
  function mark(kind, at, value) {
    if (Array.isArray(window.BiorhythmTiming)) window.BiorhythmTiming.push({ kind, at, value });
  }

  // ---- Running the program ----

  const status = $('status'), again = $('again');
  // The program's code, fetched and compiled from the document's head on.
  const wasm = window.BiorhythmCode;
  let reads = 0, waits = 0, shownOnce = false;

  // What the program calls, as Module.page (display_web.cpp,
  // printer_device_web.cpp).
  const programSide = {
    present(pixels) {
      const began = performance.now();
      if (!screen.present(pixels)) return;
      mark('P', performance.now(), performance.now() - began);
      if (!shownOnce) setTimeout(keepSiteFiles, 0);
      shownOnce = true;
    },
    waitBegins(read, ms) {
      if (read) {
        sayStep({ title: reads === 0 });
        runningText = reads === 0 ? 'The title is complete: press Enter to begin.' : 'Running: type at the screen.';
        showWhereTypingGoes();
      }
      canvas.dataset.wait = read ? 'read' : 'delay';
      canvas.dataset.reads = read ? ++reads : reads;
      canvas.dataset.waits = ++waits;
      mark(read ? 'R' : 'D', performance.now(), ms);
    },
    deadlinePassed() { mark('E', performance.now()); },
    keyLimit(limit) { keyLimit = limit; },
    takeKey() { return handed.length ? handed.shift() : -1; },
    // Asyncify's resume continues the program; wakeUp calls it a moment after
    // a key or the timeout (as a promise's resolution would). The program's
    // exit ends its run with an ExitStatus thrown out of resume once onExit
    // has been called: caught here.
    awaitKey(timeoutMs, resume) {
      const timer = timeoutMs >= 0 ? setTimeout(() => wakeUp(), timeoutMs) : 0;
      wakeUp = () => {
        clearTimeout(timer);
        wakeUp = null;
        queueMicrotask(() => {
          try {
            resume();
          } catch (error) {
            if (error?.name !== 'ExitStatus') throw error;
          }
        });
      };
    },
    printerReady() { return printerOn.checked; },
    printerWrite,
    printerClosed,
    text: programText,
  };

  // At the end the focus is on "Start again", where Enter starts a new run.
  const StartAgain = 'To start again, press Enter.';
  const Endings = {
    0: 'The program ended: no other chart was wanted (exit code 0).',
    255: 'The program was stopped by Ctrl-Break (exit code 255).',
  };

  function ended(text, code) {
    if (!running) return;
    running = false;
    handed.length = 0;
    document.body.dataset.state = 'ended';
    document.body.dataset.exit = code;
    status.textContent = text;
    sayStep({ end: `${text} ${StartAgain}` });
    again.hidden = false;
    again.focus({ preventScroll: true });
  }

  function start() {
    running = true;
    handed.length = 0;
    reads = waits = 0;
    document.body.dataset.state = 'running';
    delete document.body.dataset.exit;
    runningText = 'Running: the title is being drawn.';
    status.textContent = runningText;
    again.hidden = true;
    clearWords();
    createBiorhythm({
      page: programSide,
      instantiateWasm(imports, receive) {
        wasm.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => {
          mark('instantiated', performance.now());
          receive(instance);
        }).catch((error) => ended(`The program could not start: ${error}.`, 'none'));
        return {};
      },
      print: (line) => console.log(line),
      printErr: (line) => console.log(line),
      onExit: (code) => ended(Endings[code] ?? `The program ended with exit code ${code}.`, code),
      onAbort: (what) => ended(`The program stopped on an error: ${what}.`, 'abort'),
    }).catch(() => {});  // onAbort has said it
    focusTyping();
  }

  again.addEventListener('click', start);
  start();

  // Offline once visited: the service worker keeps the site's files. A page
  // opened as a file, or in a browser without service workers, runs without.
  // Each visit asks the server for sw.js itself, never the HTTP cache (which
  // WebKit otherwise consults), so a new build is seen at the next visit.
  // Registered once the first frame is shown: a first visit's worker fetches
  // every file again to keep it, which would slow that frame.
  function keepSiteFiles() {
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
  }
})();
