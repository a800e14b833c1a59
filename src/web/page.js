// page.js -- the page around the program: runs it (afresh on "Start again"),
// hands it the keys, holds the paper its printer prints on and the printer
// switch, and answers the controls. The program reaches it as Module.page
// (display_web.cpp, printer_device_web.cpp). Nothing is stored anywhere.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  if (typeof WebAssembly !== 'object' || typeof createBiorhythm !== 'function') {
    $('desk').hidden = true;
    $('no-wasm').hidden = false;
    return;
  }

  // ---- Keys ----

  // The console's control keys (display.h); typed characters go as Unicode.
  const Key = { enter: 0x0d, backspace: 0x08, escape: 0x1b, ctrlA: 0x01, ctrlD: 0x04, ctrlF: 0x06, ctrlS: 0x13, brk: 0x03 };
  const KeyQueueLimit = 64;  // as the window: keys typed and not yet taken
  const CtrlKeys = { a: Key.ctrlA, d: Key.ctrlD, f: Key.ctrlF, s: Key.ctrlS, c: Key.brk,
                     pause: Key.brk, cancel: Key.brk, scrolllock: Key.brk };
  const PlainKeys = { Enter: Key.enter, Backspace: Key.backspace, Escape: Key.escape };

  const keys = [];     // keys typed, not yet taken by the program
  let wake = null;     // resolves the program's wait, while it waits
  let running = false;

  function typeKey(key) {
    if (!running || keys.length >= KeyQueueLimit) return;
    keys.push(key);
    if (wake) wake();
  }

  function typeText(text) {
    for (const c of text) typeKey(c === '\n' || c === '\r' ? Key.enter : c.codePointAt(0));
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
    else typeText(typing.value);
    typing.value = '';
  }

  // ---- Where the paper goes ----

  // Beside the screen, unless the screen would be larger above it (a narrow
  // or upright window): the whole factor of the picture either way.
  const printerWidth = $('printer').offsetWidth;  // measured beside, as the page starts
  function placePaper() {
    const ratio = devicePixelRatio || 1, width = innerWidth, height = innerHeight - $('screen-bar').offsetHeight;
    const factor = (w, h) => Math.min(Math.floor(h * ratio / 200), Math.floor(w * ratio * 3 / 800));
    const beside = factor(width - printerWidth, height) >= factor(width, Math.min(width * 3 / 4, height));
    document.body.classList.toggle('paper-below', !beside);
  }
  placePaper();
  addEventListener('resize', placePaper);

  // ---- The screen ----

  const canvas = $('screen'), box = $('screen-box'), typing = $('typing');
  const screen = new ProgramScreen(canvas, box);
  let lastPointer = 'mouse';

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

  for (const target of [canvas, typing]) target.addEventListener('keydown', onKeyDown);
  typing.addEventListener('input', onInput);
  typing.addEventListener('compositionend', () => { typeText(typing.value); typing.value = ''; });
  canvas.addEventListener('pointerdown', (event) => { lastPointer = event.pointerType; });
  // A tap brings up the on-screen keyboard on our text field; a click gives the screen its focus back.
  canvas.addEventListener('click', () => (lastPointer === 'touch' ? typing : canvas).focus({ preventScroll: true }));
  $('save-picture').addEventListener('click', () => screen.picture().then((blob) => download(blob, 'biorhythm.png')));

  // ---- The paper ----

  const paper = $('paper'), printerOn = $('printer-on');
  const printed = [];  // the bytes as printed, CR LF and all
  const paperText = paper.appendChild(document.createTextNode(''));
  const decoder = new TextDecoder();

  function printerWrite(bytes) {
    printed.push(bytes);
    // The printer gets UTF-8; the sheet shows lines without their CR.
    paperText.appendData(decoder.decode(bytes, { stream: true }).replace(/\r/g, ''));
    paper.scrollTop = paper.scrollHeight;
  }

  $('print').addEventListener('click', () => window.print());
  $('save-paper').addEventListener('click', () => download(new Blob(printed, { type: 'text/plain' }), 'biorhythm-report.txt'));

  // ---- Measuring ----

  // The benchmark sets window.BiorhythmTiming to an array before the page
  // loads; then each key, present, wait and Delay's end is noted in it.
  function mark(kind, at, value) {
    if (Array.isArray(window.BiorhythmTiming)) window.BiorhythmTiming.push({ kind, at, value });
  }

  // ---- Running the program ----

  const status = $('status'), again = $('again');
  const wasm = fetch('biorhythm.wasm').then((response) => WebAssembly.compileStreaming(response.clone())
    .catch(() => response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes))));
  let reads = 0, waits = 0;

  // What the program calls (display_web.cpp, printer_device_web.cpp).
  const programSide = {
    present(pixels) {
      if (screen.present(pixels)) mark('P', performance.now());
    },
    waitBegins(read, ms) {
      canvas.dataset.wait = read ? 'read' : 'delay';
      canvas.dataset.reads = read ? ++reads : reads;
      canvas.dataset.waits = ++waits;
      mark(read ? 'R' : 'D', performance.now(), ms);
    },
    deadlinePassed() { mark('E', performance.now()); },
    takeKey() { return keys.length ? keys.shift() : -1; },
    // Resumes the program by wakeUp, a moment after a key or the timeout (as
    // a promise's resolution would). The program's exit ends its run with an
    // ExitStatus thrown out of wakeUp once onExit has been called: caught here.
    awaitKey(timeoutMs, wakeUp) {
      const resume = () => {
        clearTimeout(timer);
        wake = null;
        queueMicrotask(() => {
          try {
            wakeUp();
          } catch (error) {
            if (error?.name !== 'ExitStatus') throw error;
          }
        });
      };
      const timer = timeoutMs >= 0 ? setTimeout(resume, timeoutMs) : 0;
      wake = resume;
    },
    printerReady() { return printerOn.checked; },
    printerWrite,
  };

  const Endings = {
    0: 'The program ended: no other chart was wanted (exit code 0).',
    255: 'The program was stopped by Ctrl-Break (exit code 255).',
  };

  function ended(text, code) {
    if (!running) return;
    running = false;
    keys.length = 0;
    document.body.dataset.state = 'ended';
    document.body.dataset.exit = code;
    status.textContent = text;
    again.hidden = false;
  }

  function start() {
    running = true;
    keys.length = 0;
    reads = waits = 0;
    document.body.dataset.state = 'running';
    delete document.body.dataset.exit;
    status.textContent = 'Running: type at the screen.';
    again.hidden = true;
    createBiorhythm({
      page: programSide,
      instantiateWasm(imports, receive) {
        wasm.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => receive(instance))
          .catch((error) => ended(`The program could not start: ${error}.`, 'none'));
        return {};
      },
      print: (line) => console.log(line),
      printErr: (line) => console.log(line),
      onExit: (code) => ended(Endings[code] ?? `The program ended with exit code ${code}.`, code),
      onAbort: (what) => ended(`The program stopped on an error: ${what}.`, 'abort'),
    }).catch(() => {});  // onAbort has said it
    canvas.focus({ preventScroll: true });
  }

  again.addEventListener('click', start);
  start();
})();
