// page_keys.js -- the page's keys: which of the browser's key presses, typed
// text and pastes are the program's, handed over as the browser names them
// (a key's name, Ctrl or not; a paste whole), for the program to make keys
// of (display_web.cpp asks the console). Full screen's key, and keys typed
// while a control of the page has the focus. Touches Page.keys, the typing
// field and the document's key events.
'use strict';

const Keys = {
  // Hands the program one key (name as KeyboardEvent.key spells it, or one
  // character) or a paste; the program takes it as it resumes.
  hand(item) {
    const state = Page.keys;
    if (!Page.running) return;
    state.handed.push(item);
    if (state.wakeUp) state.wakeUp();
  },

  typeText(text) {
    for (const c of text) Keys.hand({ name: c, ctrl: false });
  },

  // Whether the program makes a key of this name; before it runs it cannot
  // be asked, and no named key is taken from the browser.
  isKey(name, ctrl) {
    const keyOf = Page.keys.keyOf;
    return keyOf !== null && keyOf(name, ctrl) >= 0;
  },

  // What a key press means: {name, ctrl} for the program, 'fullscreen', or
  // null (not ours: the browser's). A key that types a character names it;
  // AltGr (Ctrl+Alt on some systems) and a Mac's Option type characters too,
  // and the program drops one its character set lacks. With Ctrl alone (not
  // the Mac's Command) the key is the program's only where it makes one, so
  // that the browser's shortcuts stay the browser's.
  meaning(event) {
    const { key, ctrlKey: ctrl, altKey: alt, metaKey: meta } = event;
    const typed = !meta && [...key].length === 1 && key >= ' ' ? { name: key, ctrl: false } : null;
    if (key === 'Enter' && alt && !ctrl && !meta) return 'fullscreen';
    if (ctrl && !alt && !meta) return Keys.isKey(key, true) ? { name: key, ctrl: true } : null;
    if (ctrl || alt || meta) return typed;
    return typed ?? (Keys.isKey(key, false) ? { name: key, ctrl: false } : null);
  },

  onKeyDown(event) {
    const what = Keys.meaning(event);
    if (what === null || event.isComposing) return;
    event.preventDefault();
    if (what === 'fullscreen') {
      if (!event.repeat) Layout.toggleFullscreen();
      return;
    }
    mark('K', event.timeStamp);
    Keys.hand(what);
  },

  // Pasted text goes whole: the program cuts it into lines and keys.
  onPaste(event) {
    event.preventDefault();
    Keys.hand({ paste: event.clipboardData?.getData('text/plain') ?? '' });
  },

  // A phone's keyboard sends text as input events, mostly with no key
  // codes; so does a key typed before the program can be asked about it.
  // The field holds the program's line (Words.showLine): what an input
  // changed is handed over, and the field given the line back.
  onInput(event) {
    if (event.isComposing) return;
    const field = Page.typing;
    if (event.inputType === 'deleteContentBackward') Keys.hand({ name: 'Backspace', ctrl: false });
    else if (event.inputType === 'insertFromPaste') Keys.hand({ paste: Words.insertedText(field.value) });
    else Keys.typeText(Words.insertedText(field.value));
    Words.showLine();
  },

  // Keys typed while the screen does not have the focus go to the program,
  // and the focus back to the screen: on a control of the page, all but the
  // control's own (Enter, the space, Escape; Tab and the arrows are no keys
  // of ours); anywhere, none with Ctrl or the Mac's Command, which stay the
  // browser's (Ctrl+C copies from the paper, and must not stop the program).
  onPageKeyDown(event) {
    if (event.defaultPrevented || event.target === Page.canvas || event.target === Page.typing) return;
    if (event.ctrlKey || event.metaKey) return;
    const onControl = event.target !== document.body && event.target !== document.documentElement;
    const what = Keys.meaning(event);
    if (what === null || event.isComposing) return;
    const controlsOwn = what === 'fullscreen' || ['Enter', ' ', 'Escape'].includes(what.name);
    if (onControl && controlsOwn) return;
    Layout.focusTyping();
    Keys.onKeyDown(event);
  },

  // What the program calls (through Page.programSide) to take what it was
  // handed: the oldest thing's size as UTF-8 (-1: none), then the thing
  // itself, copied into its memory: 0 a key, 1 a key with Ctrl, 2 a paste.
  handedSize() {
    const state = Page.keys;
    if (!state.handed.length) return -1;
    const item = state.handed[0];
    state.handedBytes = new TextEncoder().encode(item.paste ?? item.name);
    return state.handedBytes.length;
  },

  takeHanded(memory, at) {
    const state = Page.keys;
    const item = state.handed.shift();
    memory.set(state.handedBytes, at);
    state.handedBytes = null;
    return item.paste !== undefined ? 2 : item.ctrl ? 1 : 0;
  },

  install() {
    for (const target of [Page.canvas, Page.typing]) {
      target.addEventListener('keydown', Keys.onKeyDown);
      target.addEventListener('paste', Keys.onPaste);
    }
    addEventListener('keydown', Keys.onPageKeyDown);
    Page.typing.addEventListener('input', Keys.onInput);
    Page.typing.addEventListener('compositionend', () => {
      Keys.typeText(Words.insertedText(Page.typing.value));
      Words.showLine();
    });
  },
};
